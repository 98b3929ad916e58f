// The move engine: once per frame, check for a solved level, then turn the
// first touch into a lift, a drop or a drag.
#include "core/game.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "motion/scene_object_extension.h"
#include "play/move_rules.h"
#include "services/util.h"

namespace hoopsort {
namespace {

constexpr uint32_t kTapLayer = 1u << 10;
constexpr uint32_t kPlatformLayer = 1u << 11;
constexpr uint32_t kTargetLayer = 1u << 12;
constexpr float kDragThreshold = 0.4f;

}  // namespace

void Game::TapPost(Post* post) {
  if (!activePost) {
    if (!CanLift(*post, receivingPost)) return;
    Hoop* hoop = post->Pop();
    activeHoops.push_back(hoop);
    SceneObjectExtension::Orphan(hoop->go.Get());
    hoop->startingPostPosition = hoop->go->position();
    hoop->startingPointPosition = engine::Vec3(0.0f);
    OutOfPost(post, hoop);
    activePost = post;
  } else {
    Hoop* hoop = activeHoops.front();
    activeHoops.pop_front();
    DropTarget drop = TapDrop(*post, *activePost);
    if (drop.flight == FlightKind::ShortPutBack)
      ToPostShort(drop.destination, hoop);
    else
      ToPost(drop.destination, hoop);
    receivingPost = drop.destination;
    activePost = nullptr;
  }
}

void Game::Update() {
  if (completed) return;
  if (LevelComplete(Post::pool)) {
    StartRoutine(End());
    interactable = false;
    completed = true;
    return;
  }
  if (!interactable) return;
  if (auto it = pages.find("settings"); it != pages.end() && it->second && it->second->activeSelf()) return;
  if (!Util::touches || Util::touches->empty()) return;
  const engine::TouchPoint t = Util::touches->front();
  engine::Camera* cam = camera.Get();
  if (!cam) return;

  switch (t.phase) {
    case engine::TouchPhase::Began: {
      auto hit = engine::Physics::Raycast(cam->ScreenPointToRay({t.position, 0}), 1000, kTapLayer);
      if (!hit) return;
      if (Post* post = Post::Go(hit->sceneObject ? hit->sceneObject->parent() : nullptr)) TapPost(post);
      return;
    }
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary: {
      if (activeHoops.empty()) return;
      Hoop* hoop = activeHoops.front();
      if (hoop->transfering) return;
      auto hit = engine::Physics::Raycast(cam->ScreenPointToRay({t.position, 0}), 100, kPlatformLayer);
      if (!hit || !hit->sceneObject || hit->sceneObject->name != "platform") return;
      engine::Vec3 h = hit->point;
      if (hoop->startingPointPosition == engine::Vec3(0.0f)) hoop->startingPointPosition = h;
      if (!hoop->hasMoved) {
        if (glm::distance(h, hoop->startingPointPosition) <= kDragThreshold) return;
        hoop->hasMoved = true;
      }
      engine::SceneObject* go = hoop->go.Get();
      if (!go) return;
      engine::Vec3 goal = hoop->startingPostPosition + (h - hoop->startingPointPosition);
      engine::Vec3 current = go->position();
      go->SetPosition((current + engine::Vec3(goal.x, goal.y, current.z)) * 0.5f);
      return;
    }
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled: {
      if (activeHoops.empty()) return;
      Hoop* hoop = activeHoops.front();
      if (!hoop->hasMoved) return;
      engine::SceneObject* go = hoop->go.Get();
      std::vector<Post*> found;
      if (go) {
        engine::Ray ray{go->position() + engine::Vec3(0, 0, -10), engine::Vec3(0, 0, 1)};
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, 100, kTargetLayer)) {
          engine::SceneObject* o = hit.sceneObject;
          if (!o || !o->Alive() || o->name != "box2") continue;
          if (Post* p = Post::Go(o->parent())) found.push_back(p);
        }
      }
      Post* destination = &ReleaseDrop(*hoop->originPost, found);
      receivingPost = destination;
      activeHoops.pop_front();
      ToPost(destination, hoop);
      activePost = nullptr;
      return;
    }
  }
}

}  // namespace hoopsort
