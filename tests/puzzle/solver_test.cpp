#include "puzzle/solver.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <deque>
#include <map>
#include <random>
#include <set>

#include "levels/generator.h"
#include "tests/puzzle/deals.h"

namespace hoopsort {
namespace {

using C = BallColor;
constexpr C _ = C::Null;

// Plain breadth-first search over raw states (no symmetry, no bound): the
// reference the solver's move counts are checked against. -1 = unsolvable.
int BruteForceMoves(const Board& start) {
  std::map<std::vector<std::vector<BallColor>>, int> dist{{start.Stacks(), 0}};
  std::deque<Board> queue{start};
  while (!queue.empty()) {
    Board p = queue.front();
    queue.pop_front();
    const int d = dist[p.Stacks()];
    if (p.LevelComplete()) return d;
    for (int from = 0; from < p.PostCount(); ++from) {
      for (int to = 0; to < p.PostCount(); ++to) {
        Board next = p;
        if (!next.ApplyMove({from, to})) continue;
        if (dist.emplace(next.Stacks(), d + 1).second) queue.push_back(next);
      }
    }
  }
  return -1;
}


// Small random puzzles, mostly solvable: colours own whole posts (mixed
// capacities) and their hoops are dealt at random; some mixed ones get one hoop recoloured.
// With `uniform`, like shipped levels: 4 posts of 3 places, one or two spare.
Board RandomPuzzle(std::mt19937_64& rng, bool uniform) {
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  std::vector<int32_t> capacity;
  const int posts = uniform ? 4 : 2 + below(3);
  const int spare = 1 + below(2);
  std::vector<BallColor> hoops;
  int colour = 0;
  for (int i = 0; i < posts; ++i) {
    capacity.push_back(uniform ? 3 : 1 + below(posts == 4 ? 3 : 4));
    if (uniform ? i >= spare : below(3) > 0) {
      for (int k = 0; k < capacity[i]; ++k) hoops.push_back(static_cast<BallColor>(colour));
      colour = (colour + 1) % 3;
    }
  }
  if (!uniform && !hoops.empty() && below(5) == 0) hoops[below(static_cast<int>(hoops.size()))] = C::Pink;
  std::shuffle(hoops.begin(), hoops.end(), rng);
  std::vector<std::vector<BallColor>> stacks(posts);
  for (BallColor h : hoops) {
    int i = below(posts);
    while (static_cast<int>(stacks[i].size()) >= capacity[i]) i = (i + 1) % posts;
    stacks[i].push_back(h);
  }
  return Board::FromColors(capacity, stacks);
}

TEST(Solver, MatchesBruteForceOnSmallPuzzles) {
  std::mt19937_64 rng(7);
  int solvable = 0, unsolvable = 0, longest = 0;
  for (int round = 0; round < 500; ++round) {
    const Board p = RandomPuzzle(rng, round % 5 == 4);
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
  const Board p = Board::FromData(level);
  EXPECT_EQ(p.capacity, (std::vector<int32_t>{3, 3, 3}));
  EXPECT_EQ(p.Stacks()[0], (std::vector<C>{C::Blue, C::Red}));
  EXPECT_EQ(p.Stacks()[2], (std::vector<C>{C::Red, C::Red}));
  // Post 0's top Red goes to post 2, then post 0's Blue to post 1.
  const SolveResult r = Solve(level);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.moves, 2);
  EXPECT_EQ(r.path, (std::vector<SolveMove>{{0, 2}, {0, 1}}));
}

TEST(Solver, SortedStartNeedsNoMoves) {
  const Board p = Board::FromColors({3, 2, 4}, {{C::Red, C::Red, C::Red}, {}, {C::Blue, C::Blue, C::Blue, C::Blue}});
  const SolveResult r = Solve(p);
  EXPECT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.moves, 0);
  EXPECT_TRUE(r.path.empty());
}

TEST(Solver, ReportsUnsolvableLevels) {
  struct Case {
    const char* name;
    Board puzzle;
  };
  const Case cases[] = {
      // Three reds can never fill a post of four.
      {"counts do not fill posts", Board::FromColors({4, 4}, {{C::Red, C::Red, C::Red}, {}})},
      // Counts fit, but every post is full and none is sorted: no move at all.
      {"no free place", Board::FromColors({2, 2}, {{C::Red, C::Blue}, {C::Blue, C::Red}})},
      // Counts fit, moves exist, yet the one free place never lets Red reach
      // the bottom of a post on its own (found by exhausting the states).
      {"locked with one free place",
       Board::FromColors({3, 3, 1}, {{C::Red, C::Blue, C::Blue}, {C::Blue, C::Red, C::Red}, {}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BruteForceMoves(c.puzzle), -1) << c.name;
    EXPECT_EQ(Solve(c.puzzle).status, SolveStatus::Unsolvable) << c.name;
  }
}


// Every position of a few small boards against exact distances: a
// breadth-first search from the deal finds the positions, a second one from
// the sorted ones among them measures each position's fewest moves (every
// move can be taken back, so distances run both ways). Dense boards like
// these have colours whose only post holds a stranger whose own post holds
// one of theirs, where the bound counts hoops that must move twice.
TEST(Solver, EveryPositionOfSmallBoardsGetsTheFewestMovesAndAStoppedSearchNeverOverstates) {
  struct Shape {
    int posts, capacity, colours;
    uint64_t seed;
  };
  for (const Shape& shape : {Shape{4, 3, 3, 2}, Shape{5, 2, 4, 3}, Shape{4, 3, 3, 11}}) {
    SCOPED_TRACE(std::to_string(shape.posts) + " posts of " + std::to_string(shape.capacity));
    const Board deal = Dealt(shape.posts, shape.capacity, shape.colours, shape.capacity, shape.seed);
    using Stacks = std::vector<std::vector<BallColor>>;
    const std::vector<int32_t> capacity = deal.capacity;
    auto next = [&](const Stacks& at, auto visit) {
      for (int from = 0; from < shape.posts; ++from)
        for (int to = 0; to < shape.posts; ++to) {
          Board b = Board::FromColors(capacity, at);
          if (b.ApplyMove({from, to})) visit(b.Stacks());
        }
    };
    std::map<Stacks, int> dist;
    std::vector<Stacks> positions{deal.Stacks()}, frontier;
    std::set<Stacks> seen{deal.Stacks()};
    for (size_t k = 0; k < positions.size(); ++k)
      next(Stacks(positions[k]), [&](const Stacks& n) {
        if (seen.insert(n).second) positions.push_back(n);
      });
    for (const Stacks& p : positions)
      if (Board::FromColors(capacity, p).LevelComplete()) dist[p] = 0, frontier.push_back(p);
    ASSERT_FALSE(frontier.empty());
    for (size_t k = 0; k < frontier.size(); ++k) {
      const int d = dist[frontier[k]];
      next(Stacks(frontier[k]), [&](const Stacks& n) {
        if (dist.emplace(n, d + 1).second) frontier.push_back(n);
      });
    }
    ASSERT_EQ(dist.size(), positions.size());

    int checked = 0, longest = 0;
    Solver solver;
    for (size_t k = 0; k < positions.size(); k += positions.size() / 150 + 1) {
      const Board p = Board::FromColors(capacity, positions[k]);
      const int d = dist[positions[k]];
      const SolveResult r = solver.Solve(p);
      ASSERT_EQ(r.status, SolveStatus::Solved);
      EXPECT_EQ(r.moves, d) << "position " << k;
      EXPECT_TRUE(PathSorts(p, r.path)) << "position " << k;
      for (bool strong : {false, true}) {
        const SolveResult cut = solver.Solve(p, SolveLimits{.maxStates = 12, .strongBound = strong});
        if (cut.status == SolveStatus::LimitExceeded) {
          EXPECT_LE(cut.lowerBound, d) << "position " << k;
        }
      }
      const SolveResult strong = solver.Solve(p, SolveLimits{.strongBound = true});
      ASSERT_EQ(strong.status, SolveStatus::Solved);
      EXPECT_EQ(strong.moves, d) << "position " << k << ", the stronger bound";
      EXPECT_TRUE(PathSorts(p, strong.path)) << "position " << k << ", the stronger bound";
      ++checked;
      longest = std::max(longest, d);
    }
    EXPECT_GT(checked, 100);
    EXPECT_GE(longest, 6);
  }
}

// Both bounds against exact distances on every position of small boards,
// the distances measured by a breadth-first search from the sorted positions
// (every move can be taken back, so they run both ways). A search held to
// its first state stops with the bound of its root. The shapes hold colours
// whose longest runs tie, colours with no run at the bottom of any post,
// full boards without an empty post, and mixed capacities where a colour
// may end split over small posts: where the stronger bound tries the places
// a colour may end.
TEST(Solver, NeitherBoundExceedsTheFewestMovesOnAnyPositionOfSmallBoards) {
  struct Shape {
    std::vector<int32_t> capacity;
    std::vector<int> perColour;
  };
  const Shape shapes[] = {
      {{3, 3, 3, 3}, {3, 3, 3}},    {{2, 2, 2, 2, 2}, {2, 2, 2, 2}}, {{3, 3, 3, 3, 3}, {3, 3, 3}},
      {{3, 3, 2, 2, 1}, {3, 3, 2}}, {{4, 2, 2, 3, 1}, {4, 2, 3}},    {{3, 3, 3, 1, 1}, {3, 3, 1}},
  };
  using Stacks = std::vector<std::vector<BallColor>>;
  int strongerSomewhere = 0;
  for (const Shape& shape : shapes) {
    const int posts = static_cast<int>(shape.capacity.size());
    SCOPED_TRACE(::testing::PrintToString(shape.capacity));
    Stacks deal(posts);
    for (size_t c = 0, at = 0; c < shape.perColour.size(); ++c)
      for (int k = 0; k < shape.perColour[c]; ++k) {
        while (static_cast<int>(deal[at].size()) >= shape.capacity[at]) ++at;
        deal[at].push_back(static_cast<BallColor>(c));
      }
    auto next = [&](const Stacks& at, auto visit) {
      for (int from = 0; from < posts; ++from)
        for (int to = 0; to < posts; ++to) {
          if (from == to || at[from].empty() || static_cast<int>(at[to].size()) >= shape.capacity[to]) continue;
          Stacks n = at;
          n[to].push_back(n[from].back());
          n[from].pop_back();
          visit(std::move(n));
        }
    };
    std::vector<Stacks> positions{deal};
    std::set<Stacks> seen{deal};
    for (size_t k = 0; k < positions.size(); ++k)
      next(Stacks(positions[k]), [&](Stacks n) {
        if (seen.insert(n).second) positions.push_back(std::move(n));
      });
    std::map<Stacks, int> dist;
    std::vector<Stacks> frontier;
    for (const Stacks& p : positions)
      if (Board::FromColors(shape.capacity, p).LevelComplete()) dist[p] = 0, frontier.push_back(p);
    for (size_t k = 0; k < frontier.size(); ++k) {
      const int d = dist[frontier[k]];
      next(Stacks(frontier[k]), [&](Stacks n) {
        if (dist.emplace(n, d + 1).second) frontier.push_back(std::move(n));
      });
    }
    ASSERT_EQ(dist.size(), positions.size());
    Solver solver;
    auto bound = [&](const Stacks& stacks, bool strong) {
      const SolveResult r = solver.Solve(Board::FromColors(shape.capacity, stacks),
                                         SolveLimits{.maxStates = 1, .strongBound = strong});
      return r.status == SolveStatus::Solved ? r.moves : r.lowerBound;
    };
    int over = 0, exact = 0, stronger = 0, longest = 0;
    for (const auto& [stacks, d] : dist) {
      const int quick = bound(stacks, false);
      const int strong = bound(stacks, true);
      if (std::max(quick, strong) > d && ++over <= 3)
        ADD_FAILURE() << "bound " << quick << " / " << strong << " over " << d << " moves";
      exact += strong == d;
      stronger += strong > quick;
      longest = std::max(longest, d);
    }
    EXPECT_EQ(over, 0);
    EXPECT_GE(longest, 7);
    // Not a bound that says nothing: it is the exact count on many positions.
    EXPECT_GT(exact, static_cast<int>(dist.size()) / 8);
    strongerSomewhere += stronger;
  }
  // The stronger bound is at work: it counts more than the quick one somewhere.
  EXPECT_GT(strongerSomewhere, 0);
}

TEST(Solver, StopsClearlyAtTheStateLimit) {
  // Eight colours on ten posts takes far more than 50 states to prove.
  const Board p = Dealt(10, 4, 8, 4, 3);
  const SolveResult r = Solve(p, SolveLimits{.maxStates = 50});
  EXPECT_EQ(r.status, SolveStatus::LimitExceeded);
  EXPECT_LE(r.stats.statesStored, 50u);
  EXPECT_FALSE(r.detail.empty());
  EXPECT_TRUE(r.path.empty());
}

TEST(Solver, RejectsMalformedPuzzles) {
  struct Case {
    const char* name;
    Board board;
  };
  Board unknownHoop = Board::FromColors({3}, {{C::Red}});
  unknownHoop.hoops[0].push_back(5);
  Board heldNowhere = Board::FromColors({3}, {{C::Red}});
  heldNowhere.held = 0;
  heldNowhere.hoops[0].clear();
  const Case cases[] = {
      {"more hoops than places", Board::FromColors({2}, {{C::Red, C::Red, C::Red}})},
      {"colour out of range", Board::FromColors({3}, {{static_cast<BallColor>(12)}})},
      {"too tall to pack", Board::FromColors({kSolverMaxCapacity + 1}, {{C::Red}})},
      {"a hoop without a colour", unknownHoop},
      {"a held hoop without a post", heldNowhere},
  };
  for (const Case& c : cases) {
    const SolveResult r = Solve(c.board);
    EXPECT_EQ(r.status, SolveStatus::Invalid) << c.name;
    EXPECT_FALSE(r.detail.empty()) << c.name;
  }
}

TEST(Solver, SearchesTheRestingPositionOfALiveBoard) {
  // Post 0 gave its top yellow to post 1 (still flying), and post 2's green
  // is held: at rest that is one move from sorted.
  Board live = Board::FromColors({2, 2, 2}, {{C::Green, C::Yellow}, {C::Yellow}, {C::Green}});
  live.Lift(0);
  live.Send(1);
  ASSERT_NE(live.Lift(2), kNoHoop);
  const SolveResult r = Solve(live);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  EXPECT_EQ(r.moves, 1);
  EXPECT_TRUE(PathSorts(live.Position(), r.path));
}

// Live bytes on the heap, counted while `g_counting` is set (operator new is
// replaced for this test program).
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_live{0}, g_peak{0};

}  // namespace
}  // namespace hoopsort

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (hoopsort::g_counting.load(std::memory_order_relaxed)) {
    const int64_t live = hoopsort::g_live += static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = hoopsort::g_peak.load();
    while (live > peak && !hoopsort::g_peak.compare_exchange_weak(peak, live)) {
    }
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (p && hoopsort::g_counting.load(std::memory_order_relaxed))
    hoopsort::g_live -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace hoopsort {
namespace {

// The heap the call to `f` took at its largest, beyond what it found.
template <class F>
int64_t PeakHeap(F&& f) {
  g_live = 0;
  g_peak = 0;
  g_counting = true;
  f();
  g_counting = false;
  return g_peak.load();
}

TEST(Solver, MemoryBoundHoldsForEveryTableWhateverTheLevel) {
  struct Case {
    const char* name;
    Board board;
    size_t maxBytes;
  };
  // The largest level the reader accepts has big states.
  std::vector<std::vector<BallColor>> tall(64);
  for (int i = 0; i < 60; ++i)
    for (int k = 0; k < kSolverMaxCapacity; ++k) tall[i].push_back(static_cast<BallColor>((i + k) % 12));
  const Case cases[] = {
      {"32 posts of 8", Dealt(32, 8, 24, 8, 11), 6u << 20},
      {"32 posts of 8, a tighter bound", Dealt(32, 8, 24, 8, 12), 1u << 20},
      {"64 posts of 16", Board::FromColors(std::vector<int32_t>(64, kSolverMaxCapacity), tall), 4u << 20},
      {"10 posts of 4", Dealt(10, 4, 8, 4, 3), 256u << 10},
  };
  // Beyond the tables a search holds its input, a few small vectors and the answer.
  constexpr int64_t kBesideTables = 64 << 10;
  for (const Case& c : cases) {
    SolveResult r;
    const int64_t peak = PeakHeap([&] { r = Solve(c.board, SolveLimits{.maxBytes = c.maxBytes}); });
    EXPECT_EQ(r.status, SolveStatus::LimitExceeded) << c.name;
    EXPECT_LE(r.stats.peakBytes, c.maxBytes) << c.name;
    EXPECT_GT(r.stats.peakBytes, c.maxBytes / 2) << c.name << ": the search used its room";
    EXPECT_LE(peak, static_cast<int64_t>(c.maxBytes) + kBesideTables) << c.name << ": heap at its largest";
  }
}

// Seven colours on posts of four: a search of many states (an empty board
// if the generator found none).
Board ManyStatesBoard() {
  LevelShape shape;
  shape.colours = 7;
  shape.capacity = 4;
  shape.minMoves = 12;
  shape.stateBudget = 200'000;
  LevelRng rng(5);
  const std::optional<GeneratedLevel> level = GenerateLevel(shape, rng);
  return level ? Board::FromData(level->data) : Board{};
}

TEST(Solver, KeepsItsTablesBetweenSearchesAndSlicesGiveTheSameAnswer) {
  const Board board = ManyStatesBoard();
  ASSERT_FALSE(board.capacity.empty());
  const SolveResult whole = Solve(board);
  ASSERT_EQ(whole.status, SolveStatus::Solved);

  Solver solver;
  const SolveResult first = solver.Solve(board);
  const size_t kept = solver.RetainedBytes();
  EXPECT_GT(kept, 0u);
  EXPECT_LE(kept, Solver::kRetainBytes);
  int64_t again = PeakHeap([&] { EXPECT_EQ(solver.Solve(board).path, first.path); });
  EXPECT_EQ(solver.RetainedBytes(), kept) << "the second search grew no table";
  EXPECT_LT(again, 64 << 10) << "the second search allocated its tables again";

  solver.Start(board);
  int slices = 0;
  while (!solver.Continue(0)) ++slices;
  EXPECT_GT(slices, 1) << "a search of this size takes more than one slice";
  EXPECT_EQ(solver.result().path, whole.path);
  EXPECT_EQ(solver.result().moves, whole.moves);
}

// The game keeps one solver for every hint of a session: a search larger
// than what it was set up for must give the extra back, or the session grows
// with the largest level it has met.
TEST(Solver, ASearchPastThePreallocatedSizeGivesTheExtraBack) {
  const Board board = ManyStatesBoard();
  ASSERT_FALSE(board.capacity.empty());

  Solver solver;
  solver.Preallocate(1'000, 14);
  const size_t setUp = solver.RetainedBytes();
  const SolveResult r = solver.Solve(board);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  ASSERT_GT(r.stats.peakBytes, 2 * setUp) << "the search must outgrow the tables it was given";
  EXPECT_EQ(solver.RetainedBytes(), setUp);

  // An unfinished search is cut back when the next one starts.
  solver.Start(board);
  while (solver.RetainedBytes() <= 2 * setUp && !solver.Continue(0)) {
  }
  ASSERT_GT(solver.RetainedBytes(), 2 * setUp);
  solver.Start(board);
  EXPECT_LT(solver.RetainedBytes(), setUp + setUp / 4) << "beside the tables, only the root's own room";
}

TEST(Solver, PathPlaysThroughTheMoveRules) {
  // Play each solver move as a tap on the source and a tap on the
  // destination would, through the board's rules.
  LevelRng rng(21);
  const std::optional<GeneratedLevel> level = GenerateLevel(ShapeFor(60), rng);
  ASSERT_TRUE(level);
  Board board = Board::FromData(level->data);
  const SolveResult r = Solve(level->data);
  ASSERT_EQ(r.status, SolveStatus::Solved);
  ASSERT_GT(r.moves, 5);
  for (size_t k = 0; k < r.path.size(); ++k) {
    const SolveMove m = r.path[k];
    ASSERT_TRUE(board.CanLift(m.from));
    const HoopId held = board.Lift(m.from);
    ASSERT_EQ(board.TapDrop(m.to), (DropTarget{m.to, FlightKind::DropFromAbove}));
    ASSERT_TRUE(board.Send(m.to));
    ASSERT_TRUE(board.Land(held));
    EXPECT_EQ(board.LevelComplete(), k + 1 == r.path.size()) << "after move " << k + 1;
  }
  EXPECT_EQ(static_cast<int>(board.moves.size()), r.moves);
}

}  // namespace
}  // namespace hoopsort

namespace hoopsort {
namespace {

// A recorded line proves a par only when it sorts the board in exactly that
// many moves and never comes back to a position it passed.
TEST(LineProblem, SaysWhyALineProvesNoPar) {
  // Two crossed posts and an empty one; the cases are made from the
  // solver's own line.
  const Board start = Board::FromColors({2, 2, 2}, {{C::Blue, C::Red}, {C::Red, C::Blue}, {}});
  const SolveResult best = Solve(start);
  ASSERT_EQ(best.status, SolveStatus::Solved);
  const std::vector<SolveMove> line = best.path;
  const int n = best.moves;
  ASSERT_GE(n, 3);
  std::vector<SolveMove> roundTrip = {line[0], {line[0].to, line[0].from}};
  roundTrip.insert(roundTrip.end(), line.begin(), line.end());
  std::vector<SolveMove> pastSorted = line;  // sorted, then one move more
  std::vector<SolveMove> extra;
  {
    Board end = start;
    for (SolveMove m : line) ASSERT_TRUE(end.ApplyMove(m));
    for (int from = 0; from < end.PostCount() && extra.empty(); ++from)
      for (int to = 0; to < end.PostCount() && extra.empty(); ++to)
        if (Board b = end; b.ApplyMove({from, to})) extra.push_back({from, to});
    ASSERT_FALSE(extra.empty());
    pastSorted.push_back(extra[0]);
  }
  const struct {
    const char* what;
    std::vector<SolveMove> line;
    int moves;
    std::string says;  // empty: the line proves the par
  } cases[] = {
      {"the solver's line", line, n, ""},
      {"no line", {}, n, "it records no line"},
      {"a par it is not as long as", line, n + 1, "its line has"},
      {"a move that cannot be made", {{2, 0}}, 1, "move 1 of its line (post 3 to post 1) cannot be made"},
      {"a line that stops short", {line.begin(), line.end() - 1}, n - 1, "does not sort the board"},
      {"a line that goes on past sorted", pastSorted, n + 1, "sorts the board after " + std::to_string(n) + " moves"},
      {"there and back first", roundTrip, n + 2, "comes back after 2 moves to the position after 0 moves"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> problem = LineProblem(start, c.line, c.moves);
    if (c.says.empty()) {
      EXPECT_FALSE(problem) << c.what << ": " << problem.value_or("");
      continue;
    }
    ASSERT_TRUE(problem) << c.what;
    EXPECT_NE(problem->find(c.says), std::string::npos) << c.what << ": " << *problem;
  }
}

}  // namespace
}  // namespace hoopsort
