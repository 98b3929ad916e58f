#pragma once
// HideIfAndroid: switches its own object off at creation in the phone build
// (HOOPSORT_ANDROID); on the desktop it does nothing.
#include "engine/scene/behaviour.h"

namespace hoopsort {

#if defined(HOOPSORT_ANDROID) && HOOPSORT_ANDROID
inline constexpr bool kPhoneBuild = true;
#else
inline constexpr bool kPhoneBuild = false;
#endif

class HideIfAndroid : public engine::BehaviourOf<HideIfAndroid> {
 public:
  void Awake() override;
};

}  // namespace hoopsort
