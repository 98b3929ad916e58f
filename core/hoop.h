#pragma once
// Hoop: the scene's view of one hoop of the level's board (puzzle/board.h
// knows it by id: Hoop::pool[id]). This header holds the record of its flight
// and drag; the scene side (building a hoop from a skin template and
// colouring it) lives beside it in hoop_object.cpp. A hoop with an empty `go`
// is a pure record, as tests use it.
#include <memory>
#include <vector>

#include "puzzle/level_data.h"
#include "services/skins.h"
#include "engine/math/math.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
}

namespace hoopsort {

struct Post;

struct Hoop {
  engine::Ref<engine::SceneObject> go;  // empty for a pure record
  BallColor color = BallColor::Red;
  bool rising = false;       // being lifted off its post
  bool transfering = false;  // flying to a post, until it has landed
  bool hasMoved = false;     // dragged far enough since it was lifted
  engine::Vec3 startingPostPosition{0.0f};   // where it was taken off its post
  engine::Vec3 startingPointPosition{0.0f};  // first drag point; zero = none yet
  // Reads true while the flights under way belong to the hoop's current
  // trip; a flight landed at once clears it, which stops its tweens.
  std::shared_ptr<bool> flight = std::make_shared<bool>(true);

  Hoop() = default;
  explicit Hoop(BallColor c) : color(c) {}

  // Every hoop created since the last reset, in creation order. The pool owns
  // the records; posts only refer to them.
  static std::vector<std::unique_ptr<Hoop>> pool;
  // Skin templates, in skin-index order, and the colour drawn for each
  // BallColor value; filled by the scene side at its set-up.
  static std::vector<engine::Ref<engine::SceneObject>> templates;
  static std::vector<engine::Color> hoopColorValues;

  // A pure hoop of colour `c`, registered in `pool`.
  static Hoop& Create(BallColor c);

  // Scene side (hoop_object.cpp). The number of skins and their template
  // names, in skin-index order.
  static constexpr int kSkinCount = hoopsort::kSkinCount;
  static constexpr const auto& kTemplateNames = kSkinTemplateNames;

  // A hoop of the level: registered in `pool`, cloned from skin template
  // `skinIndex` (0..8), turned randomly about y, and drawn in colour `c`
  // (every mesh renderer except those on objects named "no").
  static Hoop& Create(BallColor c, int32_t skinIndex);
  // Runs the set-up on its first use in a scene: empties `pool`, finds the
  // nine skin templates, generates those that carry a RoundedCube at their
  // scene size, and takes `hoopColorValues` from the Game behaviour on
  // "Game". Create calls it; tests call it to start afresh.
  static void SetUp();
  // Destroys the scene object of every hoop, in pool order, then empties
  // the pool.
  static void Reset();
};

}  // namespace hoopsort
