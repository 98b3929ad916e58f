#include "puzzle/level_measures.h"

#include <gtest/gtest.h>

#include "puzzle/position_key.h"
#include "puzzle/simulated_player.h"

namespace hoopsort {
namespace {

using C = BallColor;
constexpr C R = C::Red, B = C::Blue, G = C::Green, Y = C::Yellow;

TEST(PositionKey, RenamedColoursAndReorderedPostsShareTheKey) {
  const Puzzle level{{4, 4, 4, 3}, {{R, B, R}, {B, B, G}, {G, R, G, B}, {R}}};
  // The same position, its colours renamed and its posts in another order.
  const Puzzle renamed{{3, 4, 4, 4}, {{Y}, {B, Y, B, R}, {Y, R, Y}, {R, R, B}}};
  EXPECT_EQ(PositionKey(level), PositionKey(renamed));

  const struct {
    const char* what;
    Puzzle other;
  } differ[] = {
      {"two hoops swapped", {{4, 4, 4, 3}, {{B, R, R}, {B, B, G}, {G, R, G, B}, {R}}}},
      {"one hoop on another post", {{4, 4, 4, 3}, {{R, B, R, R}, {B, B, G}, {G, R, G, B}, {}}}},
      {"another capacity", {{4, 4, 4, 4}, {{R, B, R}, {B, B, G}, {G, R, G, B}, {R}}}},
      {"a colour merged into another", {{4, 4, 4, 3}, {{R, B, R}, {B, B, R}, {R, R, R, B}, {R}}}},
  };
  for (const auto& d : differ) EXPECT_NE(PositionKey(level), PositionKey(d.other)) << d.what;
}

TEST(PositionKey, SymmetricPositionsAreStillMatched) {
  // Every colour looks alike until one is picked: the search must try them.
  const Puzzle a{{2, 2, 2}, {{R, B}, {B, G}, {G, R}}};
  const Puzzle b{{2, 2, 2}, {{G, B}, {R, G}, {B, R}}};
  const Puzzle mirrored{{2, 2, 2}, {{B, R}, {G, B}, {R, G}}};
  EXPECT_EQ(PositionKey(a), PositionKey(b));
  EXPECT_EQ(PositionKey(a), PositionKey(mirrored));  // a cycle run the other way is a renaming too
  const Puzzle sortedA{{3, 3, 3, 3}, {{R, R, R}, {B, B, B}, {G, G, G}, {}}};
  const Puzzle sortedB{{3, 3, 3, 3}, {{}, {Y, Y, Y}, {R, R, R}, {G, G, G}}};
  EXPECT_EQ(PositionKey(sortedA), PositionKey(sortedB));
}

// No tidy move at all: the free places are on a green and a red post, and
// no other top is green or red. Solvable, but only by burying a hoop.
const Puzzle kDeadEndStart{{3, 3, 3, 3}, {{G}, {G, R, B}, {R, G, B}, {B, R}}};

TEST(TidySolvable, TellsDeadEndsFromOpenPositions) {
  const struct {
    const char* what;
    Puzzle position;
    bool open;
  } cases[] = {
      {"sorted already", {{2, 2, 2}, {{R, R}, {B, B}, {}}}, true},
      {"blue onto the empty post, blue onto blue, red onto red", {{2, 2, 2}, {{R, B}, {R, B}, {}}}, true},
      {"no tidy move at all", kDeadEndStart, false},
      {"full board, unsorted", {{2, 2}, {{R, B}, {B, R}}}, false},
  };
  for (const auto& c : cases) {
    const std::optional<bool> open = TidySolvable(c.position, 1'000);
    ASSERT_TRUE(open.has_value()) << c.what;
    EXPECT_EQ(*open, c.open) << c.what;
  }
}

TEST(LevelMeasures, SmallLevelWithoutDeadEnds) {
  // Red over blue on two posts of two, and two empty posts. Whatever the
  // player does there is an empty post or every post holds one hoop, so a
  // tidy move always helps: no position is a dead end.
  const Puzzle level{{2, 2, 2, 2}, {{B, R}, {B, R}, {}, {}}};
  const LevelMeasures m = MeasureLevel(level);
  ASSERT_TRUE(m.complete) << m.detail;
  EXPECT_EQ(m.status, SolveStatus::Solved);
  EXPECT_EQ(m.par, 3);  // both reds onto one empty post, then blue onto blue
  EXPECT_TRUE(m.reachableAll);
  EXPECT_GT(m.reachable, 5u);
  EXPECT_EQ(m.freePlaces, 4);
  EXPECT_DOUBLE_EQ(m.room, 2.0);
  // The only first move, up to post order: a red onto an empty post.
  EXPECT_EQ(m.firstMoves, 1);
  EXPECT_EQ(m.openFirstMoves, 1);
  EXPECT_EQ(m.deadEndsAsked, m.reachable);
  EXPECT_EQ(m.deadEndShare, 0.0);
  EXPECT_EQ(m.player.successRate, 1.0);
  EXPECT_GE(m.player.meanMoves, 3.0);

  // A tidy search that runs past its limit proves no trap: the first move
  // counts as neither open nor closed, and the score does not rise for it.
  MeasureLimits blind;
  blind.tidyStates = 1;
  const LevelMeasures unanswered = MeasureLevel(level, blind);
  EXPECT_EQ(unanswered.openFirstMoves + unanswered.closedFirstMoves, 0);
  EXPECT_DOUBLE_EQ(unanswered.score, m.score);
}

TEST(LevelMeasures, SmallLevelWithAKnownDeadEnd) {
  MeasureLimits everyPosition;
  everyPosition.deadEndSample = 1'000'000;
  const LevelMeasures m = MeasureLevel(kDeadEndStart, everyPosition);
  ASSERT_TRUE(m.complete) << m.detail;
  EXPECT_EQ(m.status, SolveStatus::Solved);
  EXPECT_GT(m.par, 3);
  EXPECT_TRUE(m.reachableAll);
  EXPECT_EQ(m.deadEndsAsked, m.reachable);
  // The start is one of the positions, and is a dead end.
  EXPECT_GE(m.deadEndShare, 1.0 / static_cast<double>(m.reachable));
  EXPECT_LT(m.deadEndShare, 1.0);
  // Green onto the red post, red onto the green one, and either blue top
  // onto either of them; each of these buries a hoop.
  EXPECT_EQ(m.firstMoves, 6);
  EXPECT_EQ(m.openFirstMoves + m.closedFirstMoves, m.firstMoves);
  EXPECT_GT(m.closedFirstMoves, 0);
  EXPECT_EQ(m.freePlaces, 3);

  // Asked of a sample spread over the positions, the share stays close.
  const LevelMeasures sampled = MeasureLevel(kDeadEndStart);
  EXPECT_LT(sampled.deadEndsAsked, m.deadEndsAsked);
  EXPECT_NEAR(sampled.deadEndShare, m.deadEndShare, 0.05);
}

TEST(LevelMeasures, ScoreRisesWithWhatMakesLevelsHard) {
  const LevelMeasures easy = MeasureLevel(Puzzle{{2, 2, 2, 2}, {{B, R}, {B, R}, {}, {}}});
  const LevelMeasures trap = MeasureLevel(kDeadEndStart);
  EXPECT_LT(easy.score, trap.score);
  LevelMeasures never = easy;
  never.player.successRate = 0;
  never.player.solved = 0;
  EXPECT_GE(DifficultyScore(never), easy.score + 35 - 1e-9) << "a level the player never solves";
  EXPECT_GE(easy.score, 0);
  EXPECT_LE(DifficultyScore(never), 100);
}

TEST(LevelMeasures, TimeBudgetCutsShortAndSaysSo) {
  // Twelve colours on fourteen posts: far too many positions to visit.
  Puzzle big;
  for (int c = 0; c < 12; ++c) {
    big.capacity.push_back(4);
    big.stacks.push_back({static_cast<C>(c), static_cast<C>((c + 1) % 12), static_cast<C>((c + 5) % 12),
                          static_cast<C>((c + 7) % 12)});
  }
  big.capacity.insert(big.capacity.end(), {4, 4});
  big.stacks.insert(big.stacks.end(), {{}, {}});
  MeasureLimits limits;
  limits.maxSeconds = 0.3;
  limits.maxPositions = 1'000'000;
  const auto t0 = std::chrono::steady_clock::now();
  const LevelMeasures m = MeasureLevel(big, limits);
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(spent, 3.0) << "the budget is kept, give or take one step";
  EXPECT_FALSE(m.complete);
  EXPECT_FALSE(m.detail.empty());
  EXPECT_FALSE(m.reachableAll);
}

TEST(SimulatedPlayer, SeededRunsRepeatAndSeedsDiffer) {
  const Puzzle level{{3, 3, 3, 3, 3}, {{R, B, G}, {G, R, B}, {B, G, R}, {}, {}}};
  PlayerDef def;
  def.runs = 20;
  def.par = Solve(level).moves;
  def.seed = 7;
  const PlayerOutcome a = SimulatePlayer(level, def);
  const PlayerOutcome again = SimulatePlayer(level, def);
  EXPECT_EQ(a.runs, 20);
  EXPECT_EQ(a.solved, again.solved);
  EXPECT_DOUBLE_EQ(a.meanMoves, again.meanMoves);
  EXPECT_GT(a.solved, 0);
  EXPECT_GE(a.meanMoves, def.par);
  // Other seeds break ties otherwise: across a few, the outcome moves.
  bool differs = false;
  for (uint64_t seed = 8; seed < 16 && !differs; ++seed) {
    def.seed = seed;
    const PlayerOutcome b = SimulatePlayer(level, def);
    differs = b.solved != a.solved || b.meanMoves != a.meanMoves;
  }
  EXPECT_TRUE(differs);
}

// The moves of each run are the ones the outcome counts: a solved run's
// moves sort the board, in as many moves as its count.
TEST(SimulatedPlayer, PlayedMovesAreTheRunsOwn) {
  const Puzzle level{{3, 3, 3, 3, 3}, {{R, B, G}, {G, R, B}, {B, G, R}, {}, {}}};
  PlayerDef def;
  def.par = Solve(level).moves;
  def.seed = 7;
  int solved = 0;
  for (int run = 0; run < 20; ++run) {
    const std::vector<SolveMove> moves = PlayedMoves(level, def, run);
    Board b = BoardOf(level);
    bool legal = true;
    for (SolveMove m : moves) legal = legal && b.ApplyMove(m);
    EXPECT_TRUE(legal) << "run " << run;
    if (!b.LevelComplete()) {
      EXPECT_EQ(static_cast<int>(moves.size()), 2 * def.par + 4) << "run " << run << " gave up at its patience";
      continue;
    }
    ++solved;
    EXPECT_TRUE(LineSorts(BoardOf(level), moves)) << "run " << run;
  }
  def.runs = 20;
  EXPECT_EQ(solved, SimulatePlayer(level, def).solved);
}

TEST(SimulatedPlayer, GivesUpAfterItsPatience) {
  const Puzzle level{{3, 3, 3, 3, 3}, {{R, B, G}, {G, R, B}, {B, G, R}, {}, {}}};
  PlayerDef def;
  def.runs = 5;
  def.patience = 1;  // no level of three colours sorts in one move
  const PlayerOutcome o = SimulatePlayer(level, def);
  EXPECT_EQ(o.runs, 5);
  EXPECT_EQ(o.solved, 0);
  EXPECT_EQ(o.successRate, 0.0);
  EXPECT_EQ(HoopsOutOfPlace(level), 6);
}

}  // namespace
}  // namespace hoopsort
