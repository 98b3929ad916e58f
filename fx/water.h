#pragma once
// Water: turns its object's mesh into a flat-shaded low-poly surface at
// start (every triangle gets vertices of its own) and then lifts every
// vertex each frame by the sum of three sine waves of game time: a circular
// wave around waveSource1 and two straight waves along z. Vertices at the
// same x and z always get the same height, so the faces stay joined. At
// start it also asks the main camera for a depth texture, which the water's
// material may read. While the player asks for less motion the waves run at
// kCalmPace of their speed and kCalmHeight of their height.
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/behaviour.h"

namespace hoopsort {

class Water : public engine::BehaviourOf<Water> {
 public:
  engine::Vec3 waveSource1{2.0f, 0.0f, 2.0f};
  float waveFrequency = 0.53f;
  float waveHeight = 0.48f;
  float waveLength = 0.71f;
  float linearWaveFrequency = 0.53f;
  float linearWaveHeight = 0.48f;
  float linearWaveLength = 0.71f;
  float linear2WaveFrequency = 0.53f;
  float linear2WaveHeight = 0.48f;
  float linear2WaveLength = 0.71f;
  static constexpr float kCalmPace = 0.5f;
  static constexpr float kCalmHeight = 0.35f;
  bool edgeBlend = true;         // carried for the material; nothing reads it
  bool forceFlatShading = true;  // carried for the material; nothing reads it
  engine::MeshPtr mesh;
  std::vector<engine::Vec3> verts;

  void Start() override;
  void Update() override { CalcWave(); }

  // Gives every triangle of the filter's shared mesh three vertices of its
  // own (index list 0, 1, 2, …) and keeps the positions in `verts`. A mesh
  // whose index list points past its vertices is left as it is (logged).
  engine::MeshFilter* makeMeshLowPoly(engine::MeshFilter* mf);
  // One wave step at the current game time.
  void CalcWave();

 private:
  float WaveHeight(engine::Vec3 p, float t) const;
  // The welded mesh's corners, and for each vertex of `verts` the corner it
  // was cut from, so a corner's height is worked out once per step.
  std::vector<engine::Vec3> cornerPositions;
  std::vector<uint32_t> corners;
  std::vector<float> heights;
  bool calm_ = false;  // this step's waves are the calm ones
};

}  // namespace hoopsort
