#pragma once
// The hoop skins, which are the store's items: one per item, in store order.
// Item 0 is owned from the start; the others are won by a random unlock that
// costs kUnlockPrice gems.
#include <array>
#include <cstddef>

#include "puzzle/level_data.h"

namespace hoopsort {

struct Skin {
  const char* templateName;  // the scene's template hoop of this skin
  BallColor storeColor;      // the colour its model is drawn in on the store page
};

inline constexpr Skin kSkins[] = {
    {"hoop", BallColor::DarkGreen},        {"hoop_sphere", BallColor::Yellow},
    {"hoop_pop", BallColor::Pink},         {"hoop_hoop", BallColor::LightGrey},
    {"hoop_skull", BallColor::Cornflower}, {"hoop_spike", BallColor::Magenta},
    {"hoop_boxes", BallColor::Orange},     {"hoop_tack", BallColor::DarkGreen},
    {"hoop_smile", BallColor::Yellow},
};
inline constexpr int kSkinCount = static_cast<int>(std::size(kSkins));

inline constexpr std::array<const char*, kSkinCount> kSkinTemplateNames = [] {
  std::array<const char*, kSkinCount> names{};
  for (int i = 0; i < kSkinCount; ++i) names[i] = kSkins[i].templateName;
  return names;
}();

inline constexpr int kUnlockPrice = 300;

}  // namespace hoopsort
