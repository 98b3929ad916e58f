#include "play/hint_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "levels/generator.h"
#include "puzzle/solver.h"
#include "tests/puzzle/deals.h"

namespace hoopsort {
namespace {

using C = BallColor;

TEST(HintSearch, ProvesTheFewestWhenItCanAndElseStillFindsAWay) {
  Solver solver;
  HintSearch hint(solver);
  LevelRng rng(8);
  const std::optional<GeneratedLevel> small = GenerateLevel(ShapeFor(30), rng);
  ASSERT_TRUE(small);
  const Board level = Board::FromData(small->data);
  const SolveResult& near = hint.Run(level);
  ASSERT_EQ(near.status, SolveStatus::Solved);
  EXPECT_TRUE(near.optimal);
  EXPECT_EQ(near.moves, small->moves);

  // Fourteen colours over sixteen posts: far past what the first stage proves.
  const Board big = Dealt(16, 4, 14, 4, 21);
  const SolveResult& far = hint.Run(big);
  ASSERT_EQ(far.status, SolveStatus::Solved) << far.detail;
  EXPECT_FALSE(far.optimal);
  EXPECT_TRUE(PathSorts(big, far.path));
  EXPECT_EQ(static_cast<int>(far.path.size()), far.moves);

  // In slices it gives the same answer.
  hint.Start(big);
  while (!hint.Continue(0)) {
  }
  EXPECT_EQ(hint.result().path, far.path);
}

TEST(HintSearch, OnTheProvenLineAnswersAtOnceAndSearchesOthersAreAnsweredAtOnceAndOthersAreSearched) {
  Solver solver;
  HintSearch hint(solver);
  LevelRng rng(8);
  const std::optional<GeneratedLevel> level = GenerateLevel(ShapeFor(40), rng);
  ASSERT_TRUE(level);
  const Board start = Board::FromData(level->data);
  const SolveResult first = hint.Run(start);
  ASSERT_EQ(first.status, SolveStatus::Solved);
  ASSERT_TRUE(first.optimal);
  ASSERT_GE(first.moves, 4);
  EXPECT_FALSE(hint.FromLine());
  EXPECT_EQ(first.lowerBound, first.moves);

  // Along the line every later hint is its rest.
  Board along = start;
  for (size_t k = 1; k < first.path.size(); ++k) {
    ASSERT_TRUE(along.ApplyMove(first.path[k - 1]));
    const SolveResult& r = hint.Run(along);
    EXPECT_TRUE(hint.FromLine()) << "after " << k << " moves";
    EXPECT_TRUE(r.optimal);
    EXPECT_EQ(r.path, std::vector<SolveMove>(first.path.begin() + static_cast<std::ptrdiff_t>(k), first.path.end()));
  }

  // Off the line the position is searched, and its answer is the new line.
  Board off = start;
  for (int to = 0; to < off.PostCount(); ++to) {
    Board b = start;
    if (!(BoardMove{first.path[0].from, to} == first.path[0]) && b.ApplyMove({first.path[0].from, to})) {
      off = b;
      break;
    }
  }
  ASSERT_NE(off.Stacks(), start.Stacks());
  const SolveResult detour = hint.Run(off);
  EXPECT_FALSE(hint.FromLine());
  EXPECT_EQ(detour.moves, Solve(off).moves);
  Board afterDetour = off;
  ASSERT_TRUE(afterDetour.ApplyMove(detour.path[0]));
  hint.Run(afterDetour);
  EXPECT_TRUE(hint.FromLine());

  // One move off the line, every way: the fewest moves, proven, whether the
  // way on is one shorter than back on the line, as long, or back onto it.
  std::set<int> againstLine;
  Board on = start;
  for (size_t k = 0; k < first.path.size(); on.ApplyMove(first.path[k++]))
    for (int from = 0; from < start.PostCount(); ++from)
      for (int to = 0; to < start.PostCount(); ++to) {
        Board stray = on;
        if (BoardMove{from, to} == first.path[k] || !stray.ApplyMove({from, to})) continue;
        hint.Forget();
        hint.Run(start);
        const SolveResult& r = hint.Run(stray);
        const int fewest = Solve(stray).moves;
        const std::string where = "after " + std::to_string(k) + ", " + std::to_string(from) + " to " + std::to_string(to);
        EXPECT_EQ(r.moves, fewest) << where;
        EXPECT_TRUE(r.optimal) << where;
        EXPECT_TRUE(hint.NearLine() || hint.FromLine()) << where;  // or taken straight back onto it
        EXPECT_TRUE(PathSorts(stray, r.path)) << where;
        againstLine.insert(fewest - static_cast<int>(first.path.size() - k));
      }
  EXPECT_TRUE(againstLine.count(1)) << "some stray move is best taken back";
  EXPECT_TRUE(againstLine.count(-1) || againstLine.count(0));

  // A new level forgets the line.
  hint.Forget();
  EXPECT_EQ(hint.Run(afterDetour).moves, detour.moves - 1);
  EXPECT_FALSE(hint.FromLine());

  // A known count of the fewest moves (a level's par) is proven, not trusted:
  // a count that is wrong either way still gives the fewest.
  for (int claimed : {first.moves, first.moves + 1, first.moves - 1}) {
    hint.Forget();
    hint.Start(start, claimed);
    while (!hint.Continue(0)) {
    }
    EXPECT_EQ(hint.result().moves, first.moves) << "par given as " << claimed;
    EXPECT_TRUE(hint.result().optimal) << "par given as " << claimed;
    EXPECT_TRUE(PathSorts(start, hint.result().path)) << "par given as " << claimed;
  }

  // The dead-end check answers whether there is a way out, not the fewest moves.
  hint.Forget();
  hint.StartWayOut(off);
  while (!hint.Continue(0)) {
  }
  EXPECT_EQ(hint.result().status, SolveStatus::Solved);
  EXPECT_TRUE(PathSorts(off, hint.result().path));
  const Board locked = Board::FromColors({3, 3, 1}, {{C::Red, C::Blue, C::Blue}, {C::Blue, C::Red, C::Red}, {}});
  hint.StartWayOut(locked);
  while (!hint.Continue(0)) {
  }
  EXPECT_EQ(hint.result().status, SolveStatus::Unsolvable);
}


}  // namespace
}  // namespace hoopsort
