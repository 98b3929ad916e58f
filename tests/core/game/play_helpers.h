#pragma once
// Small helpers for driving whole levels through the harness: a game started
// at a stored level, platform points for drags, hoop states, and playing a
// solver's moves through real taps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "fx/rotato.h"
#include "puzzle/solver.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"
#include "tests/support/game_harness.h"
#include "tests/support/stored_prefs.h"

namespace hoopsort::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

// A game whose first level is `level` (stored before the creation step),
// with the first frames run so the board stands.
struct Started {
  std::unique_ptr<GameHarness> h;
  explicit Started(int level = 1, int gems = 0, uint32_t seed = 7) {
    engine::SetLogEcho(false);
    engine::Random::Seed(seed);
    h = std::make_unique<GameHarness>();
    EXPECT_TRUE(h->loaded()) << h->error();
    if (level != 1) stored::SetInt("level", level);
    if (gems != 0) stored::SetInt("gemcount", gems);
  }
  // Runs the creation step and lets the stacks settle.
  void Begin(int frames = 30) { h->Frames(frames); }
  Game& game() { return h->game(); }
};

inline Post* P(int i) { return Post::pool.at(i).get(); }

// The index of a post of the level; -1 for none.
inline int Index(const Post* p) {
  for (size_t i = 0; i < Post::pool.size(); ++i)
    if (Post::pool[i].get() == p) return static_cast<int>(i);
  return -1;
}

inline bool Physical(const Hoop* hoop) {
  engine::SceneObject* go = hoop->go.Get();
  if (!go) return false;
  auto* body = go->GetComponent<engine::Rigidbody>();
  if (!body || body->isKinematic) return false;
  for (engine::Collider* c : go->GetComponentsInChildren<engine::Collider>(true))
    if (!c->enabled) return false;
  return true;
}

inline bool Lifted(const Hoop* hoop) {
  engine::SceneObject* go = hoop->go.Get();
  if (!go) return false;
  auto* body = go->GetComponent<engine::Rigidbody>();
  if (!body || !body->isKinematic) return false;
  for (engine::Collider* c : go->GetComponentsInChildren<engine::Collider>(true))
    if (c->enabled) return false;
  auto* spin = go->GetComponent<Rotato>();
  return spin && spin->on;
}

inline bool Spinning(const Hoop* hoop) {
  auto* spin = hoop->go ? hoop->go->GetComponent<Rotato>() : nullptr;
  return spin && spin->on;
}

// Nothing is flying: every hoop rests in some post's stack.
inline bool AllLanded() {
  for (const auto& p : Post::pool)
    if (!p->projectedHoops.empty()) return false;
  for (const auto& hoop : Hoop::pool)
    if (hoop->transfering) return false;
  return true;
}

// A world point on the front face of the "platform" at (x, y).
inline engine::Vec3 PlatformPoint(float x, float y) {
  engine::SceneObject* platform = engine::Find("platform");
  auto* box = platform->GetComponent<engine::BoxCollider>();
  engine::Vec3 front = platform->TransformPoint(box->center - engine::Vec3(0, 0, box->size.z * 0.5f));
  return {x, y, front.z};
}

// The text shown under a key (plain text first, then rich text).
inline std::string Shown(Game& game, const std::string& key) {
  if (auto it = game.ui.texts.find(key); it != game.ui.texts.end() && !it->second.empty() && it->second.front())
    return it->second.front()->text;
  if (auto it = game.ui.proTexts.find(key); it != game.ui.proTexts.end() && !it->second.empty() && it->second.front())
    return it->second.front()->text;
  return "<none>";
}

inline bool TextActive(Game& game, const std::string& key) {
  if (auto it = game.ui.texts.find(key); it != game.ui.texts.end() && !it->second.empty() && it->second.front())
    return it->second.front()->sceneObject()->activeSelf();
  if (auto it = game.ui.proTexts.find(key); it != game.ui.proTexts.end() && !it->second.empty() && it->second.front())
    return it->second.front()->sceneObject()->activeSelf();
  return false;
}

// A source post with a liftable top and a destination with room that already
// holds hoops; false when the level has no such pair.
inline bool FindMove(Game& game, int& from, int& to) {
  for (int s = 0; s < static_cast<int>(Post::pool.size()); ++s) {
    if (!game.board.CanLift(s)) continue;
    for (int d = 0; d < static_cast<int>(Post::pool.size()); ++d)
      if (d != s && !game.board.Full(d) && !game.board.hoops[d].empty()) {
        from = s;
        to = d;
        return true;
      }
  }
  return false;
}

// A level with several posts that have room, many moves from solved, started
// and settled; `from` can give its top hoop to `to`, which already holds some.
class BoardWithAMove : public ::testing::Test {
 protected:
  static constexpr int kLevel = 10;
  void SetUp() override {
    s.Begin();
    ASSERT_TRUE(FindMove(s.game(), from, to));
  }
  GameHarness& h() { return *s.h; }
  Game& game() { return s.game(); }

  Started s{kLevel};
  int from = -1, to = -1;
};

// Plays the solver's moves through taps, each landing before the next.
inline void PlaySolution(GameHarness& h) {
  SolveResult plan = Solve(h.game().board);
  ASSERT_EQ(plan.status, SolveStatus::Solved) << plan.detail;
  for (const auto& m : plan.path) {
    h.TapPost(m.from);
    h.TapPost(m.to);
    ASSERT_TRUE(h.RunUntil(AllLanded, 120));
  }
}

}  // namespace hoopsort::testing
