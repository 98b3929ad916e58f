#include "engine/render/gl/instanced_batch.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {
namespace {

bool Mirrored(const DrawItem& item) { return glm::determinant(glm::mat3(item.model)) < 0; }

// Everything of a material a draw sets but its colour; the colour's alpha
// only where it decides the blending.
bool SameLook(const Material& a, const Material& b) {
  auto blended = [](const Material& m) { return m.shading == Shading::Unlit && m.color.a < 1.0f; };
  return a.shading == b.shading && a.useVertexColor == b.useVertexColor && a.smoothness == b.smoothness &&
         a.vertexLighting == b.vertexLighting && a.texture == b.texture && blended(a) == blended(b);
}

bool SameSurface(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.subMesh == b.subMesh && a.receivesShadows == b.receivesShadows &&
         Mirrored(a) == Mirrored(b) && SameLook(*a.material, *b.material);
}

bool SameDepth(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.subMesh == b.subMesh && Mirrored(a) == Mirrored(b);
}

// Each item joins the first run whose first item it matches. The runs of a
// frame are a few dozen, so a scan is enough.
template <typename Same>
void Group(std::span<const DrawItem* const> items, std::vector<DrawRun>& runs, Same same) {
  runs.clear();
  for (const DrawItem* item : items) {
    DrawRun* run = nullptr;
    for (DrawRun& r : runs)
      if (same(*r.front(), *item)) {
        run = &r;
        break;
      }
    if (run)
      run->push_back(item);
    else
      runs.push_back({item});
  }
}

bool SameBody(std::span<const DrawItem> items, const Body& a, const Body& b) {
  if (a.end - a.begin != b.end - b.begin || items[a.begin].owner == nullptr || items[b.begin].owner == nullptr)
    return false;
  for (size_t k = 0; k < a.end - a.begin; ++k)
    if (!SameSurface(items[a.begin + k], items[b.begin + k])) return false;
  return true;
}

// World units between two boxes beyond which their surfaces cannot meet
// at one depth: many steps of the depth buffer at the board's distance.
constexpr float kMeetingGap = 0.01f;

// Floats per instance: the world matrix, the normal matrix, the colour and
// the colour in linear values.
constexpr int kModelFloats = 16, kNormalFloats = 9, kColorFloats = 4, kLinearFloats = 3;
constexpr int kInstanceFloats = kModelFloats + kNormalFloats + kColorFloats + kLinearFloats;
constexpr GLsizei kStride = kInstanceFloats * sizeof(float);

}  // namespace

void GroupSurfaces(std::span<const DrawItem* const> items, std::span<const PixelRect> rects,
                   std::vector<DrawRun>& runs) {
  runs.clear();
  std::vector<std::vector<size_t>> members;  // indices into `items`, by run
  // Whether two surfaces may meet at the same depth somewhere: they share
  // pixels and their boxes touch (with room for the depth buffer's steps).
  auto mayMeet = [&](size_t a, size_t b) {
    if (!rects[a].Touches(rects[b])) return false;
    const Bounds& x = items[a]->bounds;
    const Bounds& y = items[b]->bounds;
    const Vec3 gap = glm::abs(x.center - y.center) - x.extents - y.extents;
    return glm::all(glm::lessThan(gap, Vec3(kMeetingGap)));
  };
  for (size_t i = 0; i < items.size(); ++i) {
    // From the latest run back: it may join a run of its kind (drawn after
    // that run's items, as before) as long as it passes no surface it meets.
    size_t joined = runs.size();
    for (size_t r = runs.size(); r-- > 0;) {
      if (SameSurface(*runs[r].front(), *items[i])) joined = r;
      bool meets = false;
      for (size_t m : members[r]) meets = meets || mayMeet(m, i);
      if (meets) break;
    }
    if (joined == runs.size()) {
      runs.emplace_back();
      members.emplace_back();
    }
    runs[joined].push_back(items[i]);
    members[joined].push_back(i);
  }
}

void GroupDepths(std::span<const DrawItem* const> items, std::vector<DrawRun>& runs) { Group(items, runs, SameDepth); }

void GroupBodies(std::span<const DrawItem> items, std::span<const Body> bodies, std::span<const PixelRect> rects,
                 std::vector<std::vector<Body>>& batches) {
  batches.clear();
  std::vector<std::vector<size_t>> members;  // indices into `bodies`, by batch
  for (size_t i = 0; i < bodies.size(); ++i) {
    // From the latest batch back: the body may move ahead of every body of
    // the batches it passes, and join one whose bodies it does not touch.
    size_t joined = batches.size();
    for (size_t b = batches.size(); b-- > 0;) {
      bool touches = false;
      for (size_t m : members[b]) touches = touches || rects[m].Touches(rects[i]);
      if (touches) break;
      if (SameBody(items, bodies[members[b].front()], bodies[i])) joined = b;
    }
    if (joined == batches.size()) {
      batches.emplace_back();
      members.emplace_back();
    }
    batches[joined].push_back(bodies[i]);
    members[joined].push_back(i);
  }
}

InstanceBuffer::~InstanceBuffer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

GLuint InstanceBuffer::Buffer() {
  if (!buffer_) glGenBuffers(1, &buffer_);
  return buffer_;
}

void InstanceBuffer::Upload(std::span<const DrawItem* const> run) {
  scratch_.resize(run.size() * kInstanceFloats);
  float* out = scratch_.data();
  for (const DrawItem* item : run) {
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(item->model));
    const Color& c = item->material->color;
    const Vec3 linear = glm::pow(glm::max(Vec3(c), Vec3(0.0f)), Vec3(2.2f));
    out = std::copy_n(glm::value_ptr(item->model), kModelFloats, out);
    out = std::copy_n(glm::value_ptr(normal), kNormalFloats, out);
    out = std::copy_n(glm::value_ptr(c), kColorFloats, out);
    out = std::copy_n(glm::value_ptr(linear), kLinearFloats, out);
  }
  glBindBuffer(GL_ARRAY_BUFFER, Buffer());
  // A new store each time: the draws of the last upload may still read the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
               GL_STREAM_DRAW);
}

GLuint InstanceBuffer::VertexArrayFor(const GpuMesh& gpu) {
  if (gpu.instancedVao) return gpu.instancedVao;
  glGenVertexArrays(1, &gpu.instancedVao);
  glBindVertexArray(gpu.instancedVao);
  BindVertexAttributes(gpu);
  glBindBuffer(GL_ARRAY_BUFFER, Buffer());
  auto attribute = [](GLuint slot, GLint size, size_t floats) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(floats * sizeof(float)));
    glVertexAttribDivisor(slot, 1);
  };
  for (GLuint c = 0; c < 4; ++c) attribute(kInstanceModel + c, 4, c * 4);
  for (GLuint c = 0; c < 3; ++c) attribute(kInstanceNormal + c, 3, kModelFloats + c * 3);
  attribute(kInstanceColor, 4, kModelFloats + kNormalFloats);
  attribute(kInstanceLinearColor, 3, kModelFloats + kNormalFloats + kColorFloats);
  glBindVertexArray(0);
  return gpu.instancedVao;
}

}  // namespace engine::gl
