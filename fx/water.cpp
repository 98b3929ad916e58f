/*
 * Moves a mesh's vertices up and down as waves. Start rewrites the filter's shared mesh in place
 * so that triangles share no vertices, noting in corners which old vertex each new one came from.
 * CalcWave then sets the heights in verts, a working copy, puts them into the mesh and recomputes
 * normals and bounds; without a mesh it does nothing.
 */
#include "fx/water.h"

#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "services/settings.h"

namespace hoopsort {
namespace {

constexpr float kTwoPi = 2.0f * 3.14159265f;

// Every per-vertex attribute of the welded mesh, unwelded the same way so
// colours and texture coordinates stay with their corners.
template <class T>
void Unweld(std::vector<T>& values, const std::vector<uint32_t>& list, size_t vertexCount) {
  // An attribute that does not match the vertices one to one is emptied, as list could index past
  // its end.
  if (values.size() != vertexCount) {
    values.clear();
    return;
  }
  std::vector<T> out(list.size());
  for (size_t i = 0; i < list.size(); i++) out[i] = values[list[i]];
  values = std::move(out);
}

}  // namespace

void Water::Start() {
  if (engine::Camera* main = engine::Camera::main()) main->depthTextureMode |= engine::DepthTextureDepth;
  auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
  if (!filter || !filter->sharedMesh) {
    engine::LogError("Water on '" + sceneObject()->name + "' has no mesh to move");
    return;
  }
  makeMeshLowPoly(filter);
}

engine::MeshFilter* Water::makeMeshLowPoly(engine::MeshFilter* mf) {
  mesh = mf->sharedMesh;
  const std::vector<engine::Vec3>& old = mesh->vertices;
  std::vector<uint32_t> list = mesh->AllTriangles();
  for (uint32_t index : list) {
    if (index >= old.size()) {
      engine::LogError("Water on '" + sceneObject()->name + "': mesh '" + mesh->name + "' has index " +
                       std::to_string(index) + " past its " + std::to_string(old.size()) + " vertices");
      // The mesh is still untouched here. With verts filled but corners not, CalcWave works out a
      // height for each welded vertex by itself.
      verts = mesh->vertices;
      return mf;
    }
  }
  const size_t welded = old.size();
  std::vector<engine::Vec3> positions(list.size());
  for (size_t i = 0; i < list.size(); i++) {
    positions[i] = old[list[i]];
    list[i] = static_cast<uint32_t>(i);
  }
  // list now reads 0, 1, 2 and so on, so the original indices are fetched again. A quad with
  // indices 0 1 2 0 2 3 gets six vertices, and source[3] = 0 ties the fourth to corner 0. old
  // refers to mesh->vertices, so it is copied before those are replaced.
  std::vector<uint32_t> source = mesh->AllTriangles();
  cornerPositions = old;
  corners = source;
  Unweld(mesh->uv, source, welded);
  Unweld(mesh->colors32, source, welded);
  Unweld(mesh->tangents, source, welded);
  mesh->vertices = std::move(positions);
  mesh->SetTriangles(std::move(list));
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  mesh->MarkDynamic();
  verts = mesh->vertices;
  return mf;
}

float Water::WaveHeight(engine::Vec3 p, float t) const {
  const float d = glm::distance(engine::Vec3(p.x, 0.0f, p.z), waveSource1);
  const float a = std::fmod(d, waveLength) / waveLength;
  // fmod keeps the sign: z = -0.2 with length 0.71 gives about -0.28. The sine repeats over whole
  // turns, so the wave shows no seam where the fraction wraps.
  const float b = std::fmod(p.z, linearWaveLength) / linearWaveLength;
  const float c = std::fmod(p.z, linear2WaveLength) / linear2WaveLength;
  float h = waveHeight * std::sin(kTwoPi * waveFrequency * t + kTwoPi * a);
  h += linearWaveHeight * std::sin(kTwoPi * linearWaveFrequency * t + kTwoPi * b);
  h += linear2WaveHeight * std::sin(kTwoPi * linear2WaveFrequency * t + kTwoPi * c);
  return calm_ ? h * kCalmHeight : h;
}

void Water::CalcWave() {
  if (!mesh) return;
  // Set before any height is worked out, since WaveHeight reads it.
  calm_ = Settings::Get(Setting::ReduceMotion);
  const float t = engine::Time::time() * (calm_ ? kCalmPace : 1.0f);
  if (corners.size() == verts.size()) {
    // Each corner of the grid is shared by up to six triangles: its height is
    // worked out once and given to all of them.
    heights.resize(cornerPositions.size());
    for (size_t i = 0; i < cornerPositions.size(); i++) heights[i] = WaveHeight(cornerPositions[i], t);
    for (size_t i = 0; i < verts.size(); i++) verts[i].y = heights[corners[i]];
  } else {
    for (engine::Vec3& p : verts) p.y = WaveHeight(p, t);
  }
  mesh->vertices = verts;
  mesh->RecalculateNormals();
  // The waves rise and fall past the still surface's bounds.
  mesh->RecalculateBounds();
  if (auto* filter = sceneObject()->GetComponent<engine::MeshFilter>()) filter->sharedMesh = mesh;
}

}  // namespace hoopsort
