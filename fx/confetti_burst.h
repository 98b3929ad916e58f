#pragma once
// ConfettiBurst: a burst of paper bits that plays every time its object is
// switched on. The bits fly out upwards in a cone, tumble, fall under
// gravity and shrink away at the end of their life. They are drawn as one
// mesh on the object's own mesh filter (rewritten every frame, coloured per
// bit through the vertex colours), so a burst is one scene object however
// many bits it has.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/scene/behaviour.h"

namespace hoopsort {

class ConfettiBurst : public engine::BehaviourOf<ConfettiBurst> {
 public:
  int count = 60;              // bits per burst
  float speed = 7.0f;          // launch speed, units per second
  float spread = 35.0f;        // half-angle of the launch cone about +y, degrees
  float gravity = 9.0f;        // units per second squared, downwards
  float lifetime = 2.0f;       // seconds until a bit has shrunk away
  float size = 0.18f;          // edge of a bit
  std::vector<engine::Color> colors{{1.0f, 0.3f, 0.3f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f},
                                    {0.3f, 0.7f, 1.0f, 1.0f}, {0.5f, 0.9f, 0.4f, 1.0f}};

  void Awake() override;
  void OnActiveChanged(bool activeInHierarchy) override;
  void Update() override;

  // Starts the burst afresh (switching the object on does this).
  void Play();
  // True while bits are still flying.
  bool Playing() const { return playing_; }

 private:
  struct Bit {
    engine::Vec3 position;
    engine::Vec3 velocity;
    engine::Vec3 axis;  // tumble axis
    float angle = 0.0f;
    float spin = 0.0f;  // degrees per second
    engine::Color32 color;
  };
  void Step(float dt);
  void WriteMesh();

  std::vector<Bit> bits_;
  engine::MeshPtr mesh_;
  float age_ = 0.0f;
  bool playing_ = false;
};

}  // namespace hoopsort
