// The move engine: once per frame, check for a solved level, then turn the
// first touch into a lift, a drop or a drag. The decisions are the board's
// rules; this file only finds what a touch is over and starts the flights.
#include "core/game.h"
#include "core/layers.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

namespace hoopsort {
namespace {

constexpr engine::LayerMask kTapLayer = engine::LayerMaskOf(Layers::kTap);
constexpr engine::LayerMask kPlatformLayer = engine::LayerMaskOf(Layers::kPlatform);
constexpr engine::LayerMask kTargetLayer = engine::LayerMaskOf(Layers::kTarget);
constexpr float kDragThreshold = 0.4f;

// Index in Post::pool of the post whose root object is `go`; kNoPost for
// anything else.
int PostIndex(const engine::SceneObject* go) {
  if (!go) return kNoPost;
  for (size_t i = 0; i < Post::pool.size(); ++i)
    if (Post::pool[i]->go == go) return static_cast<int>(i);
  return kNoPost;
}

}  // namespace

Post* Game::activePost() const {
  return board.ValidPost(board.activePost) && static_cast<size_t>(board.activePost) < Post::pool.size()
             ? Post::pool[board.activePost].get()
             : nullptr;
}

Post* Game::receivingPost() const {
  return board.ValidPost(board.receivingPost) && static_cast<size_t>(board.receivingPost) < Post::pool.size()
             ? Post::pool[board.receivingPost].get()
             : nullptr;
}

Hoop* Game::heldHoop() const {
  return board.held >= 0 && static_cast<size_t>(board.held) < Hoop::pool.size() ? Hoop::pool[board.held].get()
                                                                                 : nullptr;
}

void Game::Update() {
  CountPlayTime(engine::Time::unscaledDeltaTime());
  if (!saveNoticeShown) ShowSaveNotice();
  if (completed) return;
  if (board.LevelComplete()) {
    engine::Log("level " + std::to_string(level) + " solved in " + std::to_string(MovesMade()) +
                (MovesMade() == 1 ? " move" : " moves"));
    StartRoutine(End(PassLevel()));
    interactable = false;
    completed = true;
    return;
  }
  if (!interactable) return;
  StepAssist();
  if (DialogOpen()) return;
  if (!Util::touches || Util::touches->empty()) return;
  const engine::TouchPoint t = Util::touches->front();
  if (!camera) return;

  switch (t.phase) {
    case engine::TouchPhase::Began:
      TouchBegan(t);
      return;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      TouchDragged(t);
      return;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      TouchReleased();
      return;
  }
}

void Game::TouchBegan(const engine::TouchPoint& t) {
  auto hit = engine::Physics::Raycast(camera->ScreenPointToRay({t.position, 0}), 1000, kTapLayer);
  if (!hit) return;
  TapPost(PostIndex(hit->sceneObject ? hit->sceneObject->parent() : nullptr));
}

void Game::TapPost(Post* post) {
  for (size_t i = 0; i < Post::pool.size(); ++i)
    if (Post::pool[i].get() == post) TapPost(static_cast<int>(i));
}

void Game::TapPost(int post) {
  if (!board.ValidPost(post)) return;
  if (board.held != kNoHoop) {
    DropHeld(board.TapDrop(post));
    return;
  }
  const HoopId id = board.Lift(post);
  if (id == kNoHoop) return;
  SyncBoardView();
  Hoop& hoop = *Hoop::pool[id];
  if (engine::SceneObject* go = hoop.go.Get()) {
    SceneObjectExtension::Orphan(go);
    hoop.startingPostPosition = go->position();
  }
  hoop.startingPointPosition = engine::Vec3(0.0f);
  OutOfPost(post, id);
}

void Game::TouchDragged(const engine::TouchPoint& t) {
  Hoop* hoop = heldHoop();
  if (!hoop || hoop->transfering) return;
  auto hit = engine::Physics::Raycast(camera->ScreenPointToRay({t.position, 0}), 100, kPlatformLayer);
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
}

void Game::TouchReleased() {
  Hoop* hoop = heldHoop();
  if (!hoop || !hoop->hasMoved) return;
  std::vector<int> found;
  if (engine::SceneObject* go = hoop->go.Get()) {
    engine::Ray ray{go->position() + engine::Vec3(0, 0, -10), engine::Vec3(0, 0, 1)};
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, 100, kTargetLayer)) {
      engine::SceneObject* o = hit.sceneObject;
      if (!o || !o->Alive() || o->name != "box2") continue;
      if (int p = PostIndex(o->parent()); p != kNoPost) found.push_back(p);
    }
  }
  DropHeld({board.ReleaseDrop(found), FlightKind::DropFromAbove});
}

void Game::DropHeld(DropTarget drop) {
  const HoopId id = board.held;
  const size_t movesBefore = board.moves.size();
  if (!board.Send(drop.destination)) return;
  SyncBoardView();
  if (board.moves.size() > movesBefore) KeepPosition({Util::Added(Keys::statMoves, 1)});
  UpdateMoveTexts();
  if (drop.flight == FlightKind::ShortPutBack)
    ToPostShort(drop.destination, id);
  else
    ToPost(drop.destination, id);
}

}  // namespace hoopsort
