// The scene side of Post: cloning the post template for a level, sizing its
// tubes and colliders, stacking the level's hoops on it, and finding a post
// by its scene object.
#include <algorithm>
#include <string>

#include "core/level_positions.h"
#include "core/post.h"
#include "core/rounded_cube.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"
#include "motion/scene_object_extension.h"

namespace hoopsort {

namespace SOE = SceneObjectExtension;
using engine::SceneObject;
using engine::Vec3;

namespace {

const Vec3 kUp{0.0f, 1.0f, 0.0f};
// The gap between a held hoop and the top of its tube, where there is room
// for it, and at least.
constexpr float kHeldClearance = 0.3f;
constexpr float kHeldMinClearance = 0.05f;
bool g_setUp = false;

void EnsureSetUp() {
  // Once per scene: a template that was found and has died belonged to a
  // scene that is gone.
  const bool templateGone = !(Post::postTemplate == nullptr) && !Post::postTemplate;
  if (!g_setUp || templateGone) Post::SetUp();
}

// World-space height of the generated mesh of `o` (the mesh its collider
// takes).
float MeshHeight(const SceneObject* o) {
  const auto* filter = o->GetComponent<engine::MeshFilter>();
  if (!filter || !filter->sharedMesh) return 0.0f;
  const engine::Mat4 m = o->LocalToWorld();
  const engine::Bounds& local = filter->sharedMesh->bounds;
  float e = 0.0f;
  for (int axis = 0; axis < 3; axis++) e += std::abs(m[axis][1]) * local.extents[axis];
  return e * 2.0f;
}

// The tap collider on "box" and the target collider on "box2", 0.1 larger on
// every axis, both around the post's measured box.
void AddTargetColliders(SceneObject* box, SceneObject* box2, const engine::Bounds& b) {
  box->SetLocalPosition(Vec3(0.0f));
  box->SetLocalScale(Vec3(1.0f));
  box->AddComponent<engine::BoxCollider>(engine::BoxColliderDef{b.center, b.Size()});
  if (!box2) {
    engine::LogError("post template: \"box\" without \"box2\"");
    return;
  }
  box2->SetLocalPosition(Vec3(0.0f));
  box2->SetLocalScale(Vec3(1.0f));
  box2->AddComponent<engine::BoxCollider>(engine::BoxColliderDef{b.center, b.Size() + Vec3(0.1f)});
}

void GenerateTubes(SceneObject* obj, int32_t capacity) {
  SceneObject* vis = SOE::Child(obj, "vis");
  SceneObject* phys = SOE::Child(obj, "phys");
  RoundedCube* visCube = vis ? vis->GetComponent<RoundedCube>() : nullptr;
  RoundedCube* physCube = phys ? phys->GetComponent<RoundedCube>() : nullptr;
  if (!visCube || !physCube) {
    engine::LogError("post template: \"obj\" needs \"vis\" and \"phys\" with a RoundedCube");
    return;
  }
  visCube->Generate(capacity, false);
  physCube->Generate(capacity, true);
  // The physical tube is taller; it shares its bottom with the visible one.
  phys->SetPosition(SOE::Bottom(vis) + kUp * (MeshHeight(phys) * 0.5f));
}

}  // namespace

void Post::SetUp() {
  pool.clear();
  postTemplate = engine::Find("post");
  if (!postTemplate) engine::LogError("the scene has no active post template \"post\"");
  g_setUp = true;
}

void Post::CreateLevel(const Board& board, const std::vector<V2>& positions, int skin) {
  std::vector<Hoop*> hoops;
  for (BallColor c : board.colors) hoops.push_back(&Hoop::Create(c, skin));
  // Loaded levels have a position for every row; a record built in code may not.
  const size_t posts = std::min(positions.size(), board.hoops.size());
  for (size_t i = 0; i < posts; ++i) {
    // Create stacks the row's last hoop first: the board's top first.
    std::vector<Hoop*> row;
    for (auto id = board.hoops[i].rbegin(); id != board.hoops[i].rend(); ++id) row.push_back(hoops[*id]);
    Create(ToVector2(positions[i]), row, board.capacity[i]);
  }
}

void Post::CreateLevel(const Data& level, int skin) { CreateLevel(Board::FromData(level), level.vialPositions, skin); }

Post& Post::Create(engine::Vec2 pos, const std::vector<Hoop*>& bs, int32_t _capacity) {
  EnsureSetUp();
  pool.push_back(std::make_unique<Post>());
  Post& post = *pool.back();
  post.capacity = _capacity;
  if (!postTemplate) return post;

  SceneObject* go = engine::Instantiate(*postTemplate);
  post.go = go;
  engine::LogDebug("new post with: " + std::to_string(_capacity));

  SceneObject* obj = SOE::Child(go, "obj");
  if (!obj) {
    engine::LogError("post template: no child \"obj\"");
    return post;
  }
  GenerateTubes(obj, _capacity);

  if (SceneObject* box = SOE::Child(go, "box")) {
    const engine::Bounds b = SOE::Bounds(go);
    AddTargetColliders(box, SOE::Child(go, "box2"), b);
  }

  for (int k = std::max(_capacity, 0); k < 5; k++)
    if (SceneObject* rod = SOE::Child(obj, "rod" + std::to_string(k))) rod->SetActive(false);

  go->SetPosition({pos.x, pos.y, 0.0f});

  // The last hoop of the row stands on the bottom; the first ends on top.
  post.hoops.clear();
  post.projectedHoops.clear();
  for (auto it = bs.rbegin(); it != bs.rend(); ++it) {
    Hoop* hoop = *it;
    if (hoop->go) {
      if (post.hoops.empty() || !post.hoops.back()->go)
        SOE::Above(hoop->go, SOE::Bottom(go), false, false, false, 0.0f);
      else
        SOE::Above(hoop->go, post.hoops.back()->go, false, false, false, 0.2f);
    }
    post.hoops.push_back(hoop);
  }
  return post;
}

void Post::Reset() {
  EnsureSetUp();
  for (const auto& post : pool)
    if (post->go) engine::Destroy(post->go.Get());
  pool.clear();
}

Post* Post::Go(const SceneObject* go) {
  if (!go) return nullptr;
  for (const auto& post : pool)
    if (post->go == go) return post.get();
  return nullptr;
}

Post* Post::Go(const engine::Ref<SceneObject>& go) { return Go(go.Get()); }

Vec3 Post::GetNewHoopPos(const Hoop* h) const {
  auto at = std::find(projectedHoops.begin(), projectedHoops.end(), h);
  // A hoop that was not projected here has no slot: it stays where it is.
  if (projectedHoops.empty() || at == projectedHoops.end() || !go) return h->go ? h->go->position() : Vec3(0.0f);
  const Hoop* first = projectedHoops.front();
  const Hoop* top = Peek(false);
  const Vec3 base = hoops.empty() || !top->go ? GetAboveEmpty()
                                              : SOE::GetAbove(first->go, top->go, false, false, false, 0.0f);
  if (projectedHoops.size() == 1) return base;
  const float height = SOE::Bounds(h->go).Size().y;
  return base + Vec3(0.0f, height, 0.0f) * static_cast<float>(at - projectedHoops.begin());
}

Vec3 Post::HeldHoopPos(const Hoop* h) const {
  const Vec3 resting = h && h->go ? h->go->position() : Vec3(0.0f);
  SceneObject* obj = go ? SOE::Child(go.Get(), "obj") : nullptr;
  SceneObject* vis = obj ? SOE::Child(obj, "vis") : nullptr;
  if (!vis || !h || !h->go) return resting;
  const engine::Bounds tube = SOE::Bounds(vis);
  const float top = tube.Max().y;
  const float height = SOE::Bounds(h->go).Size().y;
  // As high as the room under the next row's posts allows, up to a gap that
  // reads at a glance.
  float room = kHeldClearance;
  for (const auto& other : pool) {
    SceneObject* otherObj = other.get() != this && other->go ? SOE::Child(other->go.Get(), "obj") : nullptr;
    SceneObject* otherVis = otherObj ? SOE::Child(otherObj, "vis") : nullptr;
    if (!otherVis) continue;
    const engine::Bounds b = SOE::Bounds(otherVis);
    const bool above = b.Min().y > top && std::abs(b.center.x - tube.center.x) < b.extents.x + tube.extents.x;
    if (above) room = std::min(room, b.Min().y - top - height - kHeldMinClearance);
  }
  return {go->position().x, top + std::max(room, kHeldMinClearance) + height * 0.5f, resting.z};
}

Vec3 Post::GetAboveEmpty() const {
  return SOE::GetAbove(projectedHoops.front()->go, SOE::Bottom(go), false, false, false, 0.0f) + kUp * 0.1f;
}

}  // namespace hoopsort
