// The move engine: once per frame, check for a solved level, then turn the
// first touch into a lift, a drop or a drag. The decisions are the board's
// rules; this file only finds what a touch is over and starts the flights.
#include <algorithm>
#include <limits>
#include <vector>

#include "core/game.h"
#include "engine/locale/locale.h"
#include "core/layers.h"
#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"
#include "motion/scene_object_extension.h"
#include "play/tap_targets.h"
#include "services/util.h"

namespace hoopsort {
namespace {

constexpr engine::LayerMask kTapLayer = engine::LayerMaskOf(Layers::kTap);
constexpr engine::LayerMask kPlatformLayer = engine::LayerMaskOf(Layers::kPlatform);
constexpr engine::LayerMask kTargetLayer = engine::LayerMaskOf(Layers::kTarget);
constexpr float kDragThreshold = 0.4f;
// How far below a carried hoop a post still takes it when it is let go.
constexpr float kOverPostReach = 0.9f;

// Index in Post::pool of the post whose root object is `go`; kNoPost for
// anything else.
int PostIndex(const engine::SceneObject* go) {
  if (!go) return kNoPost;
  for (size_t i = 0; i < Post::pool.size(); ++i)
    if (Post::pool[i]->go == go) return static_cast<int>(i);
  return kNoPost;
}

}  // namespace

// The board's index is checked against the pool's size as well as the board's own range, so a
// board and pool of different sizes give null rather than a read past the end.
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
  if (PageShown("settings")) ShowInstallOffer();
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

namespace {

// Where post i's tap collider lies on screen; an empty rectangle far off
// screen when it has none.
ScreenRect PostTapRect(const engine::Camera& camera, int post) {
  constexpr float kFar = -1e9f;
  ScreenRect r{engine::Vec2(std::numeric_limits<float>::max()), engine::Vec2(std::numeric_limits<float>::lowest())};
  engine::SceneObject* go = Post::pool[post]->go.Get();
  engine::SceneObject* box = go && go->activeInHierarchy() ? SceneObjectExtension::Child(go, "box") : nullptr;
  auto* c = box ? box->GetComponent<engine::BoxCollider>() : nullptr;
  if (!c) return {engine::Vec2(kFar), engine::Vec2(kFar)};
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vec3 local = c->center + c->size * 0.5f *
                                               engine::Vec3(corner & 1 ? 1.0f : -1.0f, corner & 2 ? 1.0f : -1.0f,
                                                            corner & 4 ? 1.0f : -1.0f);
    const engine::Vec3 s = camera.WorldToScreenPoint(box->TransformPoint(local));
    r.min = glm::min(r.min, engine::Vec2(s.x, s.y));
    r.max = glm::max(r.max, engine::Vec2(s.x, s.y));
  }
  return r;
}

}  // namespace

int Game::PostAtScreen(engine::Vec2 screen) const {
  if (!camera) return kNoPost;
  auto hit = engine::Physics::Raycast(camera->ScreenPointToRay({screen, 0}), 1000, kTapLayer);
  if (hit)
    if (int p = PostIndex(hit->sceneObject ? hit->sceneObject->parent() : nullptr); p != kNoPost) return p;
  // Beside the posts: the nearest within its reach.
  std::vector<ScreenRect> rects;
  for (size_t i = 0; i < Post::pool.size(); ++i) rects.push_back(PostTapRect(*camera, static_cast<int>(i)));
  const int p = PostForTap(rects, screen, kMinTapSide * engine::Screen::pixelRatio());
  return p >= 0 ? p : kNoPost;
}

void Game::TouchBegan(const engine::TouchPoint& t) {
  // A tap on a button is the button's alone.
  if (engine::EventSystem::Pick(t.position)) return;
  const int post = PostAtScreen(t.position);
  // Empty board under a held hoop: a tap there puts it back (at the
  // release), a drag from there drags it.
  emptyBoardPress_ = post == kNoPost && board.held != kNoHoop;
  if (post != kNoPost) TapPost(post);
}

void Game::TapPost(Post* post) {
  for (size_t i = 0; i < Post::pool.size(); ++i)
    if (Post::pool[i].get() == post) TapPost(static_cast<int>(i));
}

void Game::TapPost(int post) {
  if (!board.ValidPost(post)) return;
  if (board.held != kNoHoop) {
    const DropTarget drop = board.TapDrop(post);
    if (post != board.activePost && drop.destination == board.activePost) RefusePost(post, engine::Tr("that post is full"));
    DropHeld(drop);
    return;
  }
  // A tap never waits for a flight: hoops still flying to this post land
  // now, and the tap lifts the top one from where it is.
  if (!board.CanLift(post) && LandFlightsTo(post) && board.LevelComplete()) return;
  const HoopId id = board.Lift(post);
  if (id == kNoHoop) return;
  SyncBoardView();
  Hoop& hoop = *Hoop::pool[id];
  if (engine::SceneObject* go = hoop.go.Get()) {
    SceneObjectExtension::Orphan(go);
    // A drag moves the hoop from where it is held.
    hoop.startingPostPosition = Post::pool[post]->HeldHoopPos(&hoop);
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
    // From a first hit at x = 1.0, a hit at 1.3 is ignored and one at 1.5 starts the drag. Since
    // hasMoved then stays set, coming back within the threshold does not stop it.
    if (glm::distance(h, hoop->startingPointPosition) <= kDragThreshold) return;
    hoop->hasMoved = true;
  }
  engine::SceneObject* go = hoop->go.Get();
  if (!go) return;
  // Adding the finger's displacement keeps the hoop from jumping to the finger: lifted at x = 2.0,
  // with the finger going from 1.0 to 1.5, its goal is 2.5.
  engine::Vec3 goal = hoop->startingPostPosition + (h - hoop->startingPointPosition);
  engine::Vec3 current = go->position();
  // Covers half the remaining way on each call, here 2.0, 2.25, 2.375 towards 2.5. Depth is
  // averaged with itself, so z stays as it was.
  go->SetPosition((current + engine::Vec3(goal.x, goal.y, current.z)) * 0.5f);
}

void Game::TouchReleased() {
  Hoop* hoop = heldHoop();
  const bool putBack = emptyBoardPress_;
  emptyBoardPress_ = false;
  if (hoop && !hoop->hasMoved && !hoop->transfering && putBack) {
    TapPost(board.activePost);
    return;
  }
  if (!hoop || !hoop->hasMoved) return;
  std::vector<int> found;
  if (engine::SceneObject* go = hoop->go.Get()) {
    // The posts the hoop is over: those it is in front of, and the one just
    // under it (a held hoop is carried above the tubes).
    const engine::Ray rays[] = {{go->position() + engine::Vec3(0, 0, -10), engine::Vec3(0, 0, 1)},
                                {go->position(), engine::Vec3(0, -1, 0)}};
    const float lengths[] = {100.0f, kOverPostReach};
    for (int r = 0; r < 2; ++r)
      for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(rays[r], lengths[r], kTargetLayer)) {
        engine::SceneObject* o = hit.sceneObject;
        if (!o || !o->Alive() || o->name != "box2") continue;
        const int p = PostIndex(o->parent());
        if (p != kNoPost && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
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
