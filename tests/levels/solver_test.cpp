#include "levels/solver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <random>

#include "core/post.h"
#include "levels/generator.h"
#include "play/move_rules.h"

namespace hoopsort {
namespace {

using C = BallColor;
constexpr C _ = C::Null;

// Plain breadth-first search over raw states (no symmetry, no bound): the
// reference the solver's move counts are checked against. -1 = unsolvable.
int BruteForceMoves(const Puzzle& start) {
  std::map<std::vector<std::vector<BallColor>>, int> dist{{start.stacks, 0}};
  std::deque<Puzzle> queue{start};
  while (!queue.empty()) {
    Puzzle p = queue.front();
    queue.pop_front();
    const int d = dist[p.stacks];
    if (IsSorted(p)) return d;
    for (int from = 0; from < static_cast<int>(p.stacks.size()); ++from) {
      for (int to = 0; to < static_cast<int>(p.stacks.size()); ++to) {
        Puzzle next = p;
        if (!ApplyMove(next, {from, to})) continue;
        if (dist.emplace(next.stacks, d + 1).second) queue.push_back(next);
      }
    }
  }
  return -1;
}

// Replays a path through the model's own rules and says whether it sorts.
bool PathSorts(Puzzle p, const std::vector<SolveMove>& path) {
  for (SolveMove m : path) {
    if (!ApplyMove(p, m)) return false;
  }
  return IsSorted(p);
}

// Small random puzzles, mostly solvable: colours own whole posts (mixed
// capacities) and their hoops are dealt at random; some mixed ones get one hoop recoloured.
// With `uniform`, like shipped levels: 4 posts of 3 places, one or two spare.
Puzzle RandomPuzzle(std::mt19937_64& rng, bool uniform) {
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  Puzzle p;
  const int posts = uniform ? 4 : 2 + below(3);
  const int spare = 1 + below(2);
  std::vector<BallColor> hoops;
  int colour = 0;
  for (int i = 0; i < posts; ++i) {
    p.capacity.push_back(uniform ? 3 : 1 + below(posts == 4 ? 3 : 4));
    if (uniform ? i >= spare : below(3) > 0) {
      for (int k = 0; k < p.capacity[i]; ++k) hoops.push_back(static_cast<BallColor>(colour));
      colour = (colour + 1) % 3;
    }
  }
  if (!uniform && !hoops.empty() && below(5) == 0) hoops[below(static_cast<int>(hoops.size()))] = C::Pink;
  std::shuffle(hoops.begin(), hoops.end(), rng);
  p.stacks.assign(posts, {});
  for (BallColor h : hoops) {
    int i = below(posts);
    while (static_cast<int>(p.stacks[i].size()) >= p.capacity[i]) i = (i + 1) % posts;
    p.stacks[i].push_back(h);
  }
  return p;
}

TEST(Solver, MatchesBruteForceOnSmallPuzzles) {
  std::mt19937_64 rng(7);
  int solvable = 0, unsolvable = 0, longest = 0;
  for (int round = 0; round < 500; ++round) {
    const Puzzle p = RandomPuzzle(rng, round % 5 == 4);
    const int expected = BruteForceMoves(p);
    const SolveResult r = Solve(p);
    if (expected < 0) {
      ++unsolvable;
      EXPECT_EQ(r.status, SolveStatus::Unsolvable) << "round " << round;
      continue;
    }
    ++solvable;
    longest = std::max(longest, expected);
    ASSERT_EQ(r.status, SolveStatus::Solved) << "round " << round;
    EXPECT_EQ(r.moves, expected) << "round " << round;
    EXPECT_EQ(static_cast<int>(r.path.size()), r.moves) << "round " << round;
    EXPECT_TRUE(PathSorts(p, r.path)) << "round " << round;
  }
  // The sample must exercise both outcomes and real searches.
  EXPECT_GT(solvable, 200);
  EXPECT_GT(unsolvable, 20);
  EXPECT_GE(longest, 6);
  std::printf("solvable %d, unsolvable %d, longest %d moves\n", solvable, unsolvable, longest);
}

TEST(Solver, ReadsLevelRowsFromTheTopPlaceDown) {
  // Rows list places top first: [Null, Red, Blue] is Blue at the bottom.
  Data level;
  level.vialContents = {{_, C::Red, C::Blue}, {_, C::Blue, C::Blue}, {C::Red, C::Red, _}};
  level.vialPositions.resize(3);
  const Puzzle p = PuzzleFromData(level);
  EXPECT_EQ(p.capacity, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(p.stacks[0], (std::vector<C>{C::Blue, C::Red}));
  EXPECT_EQ(p.stacks[2], (std::vector<C>{C::Red, C::Red}));
  // Post 0's top Red goes to post 2, then post 0's Blue to post 1.
  const SolveResult r = Solve(level);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.moves, 2);
  EXPECT_EQ(r.path, (std::vector<SolveMove>{{0, 2}, {0, 1}}));
}

TEST(Solver, SortedStartNeedsNoMoves) {
  const Puzzle p{{3, 2, 4}, {{C::Red, C::Red, C::Red}, {}, {C::Blue, C::Blue, C::Blue, C::Blue}}};
  const SolveResult r = Solve(p);
  EXPECT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.moves, 0);
  EXPECT_TRUE(r.path.empty());
}

TEST(Solver, ReportsUnsolvableLevels) {
  struct Case {
    const char* name;
    Puzzle puzzle;
  };
  const Case cases[] = {
      // Three reds can never fill a post of four.
      {"counts do not fill posts", {{4, 4}, {{C::Red, C::Red, C::Red}, {}}}},
      // Counts fit, but every post is full and none is sorted: no move at all.
      {"no free place", {{2, 2}, {{C::Red, C::Blue}, {C::Blue, C::Red}}}},
      // Counts fit, moves exist, yet the one free place never lets Red reach
      // the bottom of a post on its own (found by exhausting the states).
      {"locked with one free place",
       {{3, 3, 1}, {{C::Red, C::Blue, C::Blue}, {C::Blue, C::Red, C::Red}, {}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BruteForceMoves(c.puzzle), -1) << c.name;
    EXPECT_EQ(Solve(c.puzzle).status, SolveStatus::Unsolvable) << c.name;
  }
}

TEST(Solver, StopsClearlyAtTheStateLimit) {
  // Eight colours on ten posts takes far more than 50 states to prove.
  Puzzle p;
  std::mt19937_64 rng(3);
  std::vector<BallColor> hoops;
  for (int c = 0; c < 8; ++c) hoops.insert(hoops.end(), 4, static_cast<BallColor>(c));
  std::shuffle(hoops.begin(), hoops.end(), rng);
  p.capacity.assign(10, 4);
  p.stacks.assign(10, {});
  for (size_t k = 0; k < hoops.size(); ++k) p.stacks[k / 4].push_back(hoops[k]);
  const SolveResult r = Solve(p, SolveLimits{.maxStates = 50});
  EXPECT_EQ(r.status, SolveStatus::LimitExceeded);
  EXPECT_LE(r.stats.statesStored, 50u);
  EXPECT_FALSE(r.detail.empty());
  EXPECT_TRUE(r.path.empty());

  // The largest level the reader accepts has big states: memory stops it.
  Puzzle big;
  big.capacity.assign(64, kSolverMaxCapacity);
  big.stacks.assign(64, {});
  for (int i = 0; i < 60; ++i) {
    for (int k = 0; k < kSolverMaxCapacity; ++k) big.stacks[i].push_back(static_cast<BallColor>((i + k) % 12));
  }
  const SolveResult capped = Solve(big, SolveLimits{.maxBytes = 4u << 20});
  EXPECT_EQ(capped.status, SolveStatus::LimitExceeded);
  EXPECT_LE(capped.stats.peakBytes, 8u << 20);
}

TEST(Solver, RejectsMalformedPuzzles) {
  const Puzzle cases[] = {
      {{2}, {{C::Red, C::Red, C::Red}}},                 // more hoops than places
      {{2, 2}, {{C::Red}}},                              // a post without a stack
      {{3}, {{static_cast<BallColor>(12)}}},             // colour out of range
      {{kSolverMaxCapacity + 1}, {{C::Red}}},            // too tall to pack
  };
  for (const Puzzle& p : cases) {
    const SolveResult r = Solve(p);
    EXPECT_EQ(r.status, SolveStatus::Invalid);
    EXPECT_FALSE(r.detail.empty());
  }
}

TEST(Solver, ReadsLivePostsRestingHoopsOnly) {
  std::vector<std::unique_ptr<Post>> posts;
  std::vector<std::unique_ptr<Hoop>> hoops;
  auto hoop = [&](C c) { return hoops.emplace_back(std::make_unique<Hoop>(c)).get(); };
  posts.push_back(std::make_unique<Post>(2));
  posts.push_back(std::make_unique<Post>(2));
  posts[0]->hoops = {hoop(C::Green), hoop(C::Yellow)};
  posts[1]->hoops = {hoop(C::Yellow)};
  posts[1]->Project(hoop(C::Red));
  const Puzzle p = PuzzleFromPosts(posts);
  EXPECT_EQ(p.capacity, (std::vector<int>{2, 2}));
  EXPECT_EQ(p.stacks[0], (std::vector<C>{C::Green, C::Yellow}));
  EXPECT_EQ(p.stacks[1], (std::vector<C>{C::Yellow}));
}

TEST(Solver, PathPlaysThroughTheMoveRules) {
  // Build posts as the level start does and play each solver move as a tap
  // on the source and a tap on the destination would.
  LevelRng rng(21);
  const std::optional<GeneratedLevel> level = GenerateLevel(ShapeFor(60), rng);
  ASSERT_TRUE(level);
  std::vector<std::unique_ptr<Post>> posts;
  std::vector<std::unique_ptr<Hoop>> hoops;
  for (const std::vector<BallColor>& row : level->data.vialContents) {
    Post& post = *posts.emplace_back(std::make_unique<Post>(static_cast<int>(row.size())));
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
      if (*it != C::Null) post.hoops.push_back(hoops.emplace_back(std::make_unique<Hoop>(*it)).get());
    }
  }
  const SolveResult r = Solve(level->data);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  ASSERT_GT(r.moves, 5);
  for (size_t k = 0; k < r.path.size(); ++k) {
    const SolveMove m = r.path[k];
    Post& from = *posts[m.from];
    Post& to = *posts[m.to];
    ASSERT_TRUE(CanLift(from, nullptr));
    Hoop* held = from.Pop();
    const DropTarget drop = TapDrop(to, from);
    ASSERT_EQ(drop.destination, &to);
    ASSERT_EQ(drop.flight, FlightKind::DropFromAbove);
    to.Project(held);
    to.Push(held);
    EXPECT_EQ(LevelComplete(posts), k + 1 == r.path.size()) << "after move " << k + 1;
  }
}

}  // namespace
}  // namespace hoopsort
