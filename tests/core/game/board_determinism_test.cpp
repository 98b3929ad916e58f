// The game's board against the value alone: a move list played through real
// touches (taps, drags, put-backs) and the same list applied to a copy of the
// starting board give the same hash after every move.
#include "tests/core/game/play_helpers.h"

namespace hoopsort::testing {
namespace {

enum class Kind { Tap, Drag, PutBack };
struct Step {
  Kind kind;
  BoardMove move;  // a put-back uses move.from only
};

// The solver's moves of the level, every third one dragged, with a put-back
// on the source before every fourth.
std::vector<Step> StepsFor(const Board& board) {
  const SolveResult plan = Solve(board);
  std::vector<Step> steps;
  for (size_t k = 0; k < plan.path.size(); ++k) {
    if (k % 4 == 1) steps.push_back({Kind::PutBack, plan.path[k]});
    steps.push_back({k % 3 == 2 ? Kind::Drag : Kind::Tap, plan.path[k]});
  }
  return steps;
}

void PlayOnValue(Board& b, const Step& s) {
  const HoopId hoop = b.Lift(s.move.from);
  ASSERT_NE(hoop, kNoHoop);
  const int to = s.kind == Kind::PutBack ? s.move.from : s.move.to;
  const int destination =
      s.kind == Kind::Drag ? b.ReleaseDrop(std::vector<int>{to}) : b.TapDrop(to).destination;
  ASSERT_TRUE(b.Send(destination));
  ASSERT_TRUE(b.Land(hoop));
}

void PlayThroughTouches(GameHarness& h, const Step& s) {
  if (s.kind != Kind::Drag) {
    h.TapPost(s.move.from);
    h.TapPost(s.kind == Kind::PutBack ? s.move.from : s.move.to);
    return;
  }
  // Down on the source, across the platform by the offset between the two
  // posts, held there until the hoop has caught up, and up.
  const engine::Vec3 at = P(s.move.from)->hoops.back()->go->position();
  const engine::Vec3 start = PlatformPoint(at.x, at.y);
  const engine::Vec3 delta = P(s.move.to)->go->position() - P(s.move.from)->go->position();
  h.Touch(h.PostPoint(s.move.from), engine::TouchPhase::Began);
  h.Frames(1);
  for (int i = 0; i <= 30; ++i) {
    h.Touch(start + engine::Vec3(delta.x, delta.y, 0) * std::min(1.0f, i / 10.0f), engine::TouchPhase::Moved);
    h.Frames(1);
  }
  h.Touch(start + engine::Vec3(delta.x, delta.y, 0), engine::TouchPhase::Ended);
  h.Frames(1);
}

TEST(BoardDeterminism, TouchesAndTheValueAloneHashAlikeAfterEveryMove) {
  Started s{68};
  s.Begin();
  Game& game = s.game();
  Board value = game.board;
  const std::vector<Step> steps = StepsFor(value);
  ASSERT_GT(steps.size(), 8u);
  int drags = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    PlayThroughTouches(*s.h, steps[k]);
    ASSERT_TRUE(s.h->RunUntil(AllLanded, 120)) << "step " << k;
    PlayOnValue(value, steps[k]);
    ASSERT_EQ(game.board.Hash(), value.Hash()) << "step " << k;
    // The scene shows what the board says.
    for (int p = 0; p < value.PostCount(); ++p) {
      ASSERT_EQ(P(p)->hoops.size(), value.hoops[p].size()) << "step " << k << ", post " << p;
      for (size_t i = 0; i < value.hoops[p].size(); ++i)
        ASSERT_EQ(P(p)->hoops[i], Hoop::pool[value.hoops[p][i]].get());
    }
    drags += steps[k].kind == Kind::Drag;
  }
  EXPECT_GT(drags, 2);
  const auto moves = std::count_if(steps.begin(), steps.end(), [](const Step& st) { return st.kind != Kind::PutBack; });
  EXPECT_EQ(static_cast<long>(game.board.moves.size()), moves) << "put-backs are no moves";
  EXPECT_TRUE(value.LevelComplete());
  EXPECT_TRUE(s.h->RunUntil([&] { return game.completed; }, 5));
}

}  // namespace
}  // namespace hoopsort::testing
