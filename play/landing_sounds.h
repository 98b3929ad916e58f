#pragma once
// Landing sounds: a hoop the player sent down a post clacks when it meets the
// hoop below and knocks when it meets the post's floor, as loud as it hit. A
// landing is a sudden loss of falling speed between two frames. Only a hoop
// just back from a flight sounds, and only once: the stacks settling at a
// level's start, the hoops below a landing that give a little, and the hoops
// that drop when the ending takes others away stay quiet. A landing that
// fills a post with one colour is followed by the post's chime.
#include <vector>

#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
}

namespace hoopsort {

struct Board;

struct LandingDef {
  float listenSeconds = 1.5f;  // after a flight, how long a landing is waited for
  float minImpact = 0.8f;   // speed lost (units/s) below which nothing sounds
  float fullImpact = 6.0f;  // speed lost at which a landing is at full loudness
  float softest = 0.2f;     // loudness of a landing just above minImpact
};

// Loudness (0..1) of a landing of a body that fell at `fallBefore` and now
// falls at `fallNow` (speeds down the post, units per second); 0 when it is
// no landing.
float LandingLoudness(float fallBefore, float fallNow, const LandingDef& def = {});

// Follows every hoop of the level from frame to frame and plays the
// landings of those back from a flight.
class LandingSounds {
 public:
  explicit LandingSounds(LandingDef def = {}) : def_(def) {}
  // Once a frame, after the physics steps. `board` is the level's board,
  // whose posts the scene's posts show (Post::pool[i] is post i); it says
  // whether a landing sorted its post. Null: no chime.
  void Update(const Board* board);

 private:
  struct Tracked {
    engine::Ref<engine::SceneObject> go;
    float fall = 0.0f;
    float listening = 0.0f;  // seconds left to wait for its landing
  };
  Tracked& Track(size_t index, engine::SceneObject* go);

  LandingDef def_;
  std::vector<Tracked> tracked_;
};

}  // namespace hoopsort
