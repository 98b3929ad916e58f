/*
 * Simulates a burst of paper bits on the CPU and rebuilds one mesh from them each frame. Play
 * draws random launch values for the bits and resets the age; Update then advances them with Step
 * and hands the result to WriteMesh. The playing flag ties these together: once Step clears it,
 * WriteMesh empties the mesh and later updates do nothing.
 */
#include "fx/confetti_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/random/random.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"

namespace hoopsort {

using engine::Vec3;

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// Adding 0.5 rounds to the nearest byte: 0.85 becomes 217.25 and is stored as 217.
engine::Color32 ToColor32(engine::Color c) {
  const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// An even height and an even angle give directions spread evenly over the sphere; the max keeps
// rounding from passing a negative to sqrt.
Vec3 RandomUnit() {
  const float z = engine::Random::Range(-1.0f, 1.0f);
  const float a = engine::Random::Range(0.0f, 360.0f) * kDegrees;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

}  // namespace

void ConfettiBurst::Awake() {
  if (sceneObject()->activeInHierarchy()) Play();
}

// A switch-on that arrives before Awake is ignored here, because Awake starts the burst itself.
void ConfettiBurst::OnActiveChanged(bool activeInHierarchy) {
  if (activeInHierarchy && awoken()) Play();
}

void ConfettiBurst::Play() {
  bits_.assign(std::max(count, 0), Bit{});
  for (Bit& b : bits_) {
    const float tilt = engine::Random::Range(0.0f, spread) * kDegrees;
    const float turn = engine::Random::Range(0.0f, 360.0f) * kDegrees;
    const Vec3 dir(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
    b.position = Vec3(0.0f);
    b.velocity = dir * speed * engine::Random::Range(0.6f, 1.0f);
    b.axis = RandomUnit();
    b.angle = engine::Random::Range(0.0f, 360.0f);
    b.spin = engine::Random::Range(180.0f, 720.0f);
    b.color = colors.empty() ? engine::Color32(255)
                             : ToColor32(colors[engine::Random::Range(0, static_cast<int>(colors.size()))]);
  }
  age_ = 0.0f;
  playing_ = !bits_.empty();
  // Written at once so that the mesh shows the new bits, or none when count is zero or less,
  // without waiting for an update.
  WriteMesh();
}

void ConfettiBurst::Update() {
  if (!playing_) return;
  Step(engine::Time::deltaTime());
  // Also runs in the frame where Step ends the burst, which is what clears the last bits.
  WriteMesh();
}

void ConfettiBurst::Step(float dt) {
  age_ += dt;
  if (age_ >= lifetime) {
    playing_ = false;
    return;
  }
  for (Bit& b : bits_) {
    b.velocity.y -= gravity * dt;
    // The exponential makes the drag independent of frame rate: two half steps slow a bit as much
    // as one whole step.
    b.velocity *= std::exp(-1.2f * dt);  // paper drags in the air
    b.position += b.velocity * dt;
    b.angle += b.spin * dt;
  }
}

void ConfettiBurst::WriteMesh() {
  auto* filter = sceneObject()->GetComponent<engine::MeshFilter>();
  if (!filter) return;
  // A mesh put on the filter from elsewhere is replaced, not overwritten.
  if (!mesh_ || filter->sharedMesh != mesh_) {
    mesh_ = std::make_shared<engine::Mesh>();
    mesh_->name = "Confetti";
    mesh_->MarkDynamic();
    filter->sharedMesh = mesh_;
  }
  const size_t n = playing_ ? bits_.size() : 0;
  // Bits shrink away over the last third of their life.
  const float fade = std::clamp((lifetime - age_) / (lifetime / 3.0f), 0.0f, 1.0f);
  // With a lifetime of 2 and an age of 1.5, fade is 0.5 / 0.667 = 0.75, so half is 0.0675 for a
  // size of 0.18.
  const float half = size * 0.5f * fade;
  mesh_->vertices.resize(n * 4);
  mesh_->normals.resize(n * 4);
  mesh_->colors32.resize(n * 4);
  std::vector<uint32_t> triangles(n * 12);
  for (size_t i = 0; i < n; i++) {
    const Bit& b = bits_[i];
    const engine::Quat q = glm::angleAxis(b.angle * kDegrees, glm::normalize(b.axis));
    const Vec3 u = q * Vec3(half, 0, 0), v = q * Vec3(0, half, 0);
    const uint32_t k = static_cast<uint32_t>(i * 4);
    mesh_->vertices[k] = b.position - u - v;
    mesh_->vertices[k + 1] = b.position - u + v;
    mesh_->vertices[k + 2] = b.position + u + v;
    mesh_->vertices[k + 3] = b.position + u - v;
    for (int c = 0; c < 4; c++) {
      mesh_->normals[k + c] = q * Vec3(0, 0, -1);
      mesh_->colors32[k + c] = b.color;
    }
    // Both sides of the paper face someone.
    const uint32_t quad[12] = {k, k + 1, k + 2, k, k + 2, k + 3, k, k + 2, k + 1, k, k + 3, k + 2};
    std::copy(quad, quad + 12, triangles.begin() + static_cast<long>(i * 12));
  }
  mesh_->SetTriangles(std::move(triangles));
  mesh_->RecalculateBounds();
}

}  // namespace hoopsort
