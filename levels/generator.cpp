#include "levels/generator.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "levels/board_layout.h"

namespace hoopsort {
namespace {

// A uniform draw in [0, n): rejection sampling on the raw 64-bit output, so a
// seed gives the same levels with every standard library.
int Below(LevelRng& rng, int n) {
  const uint64_t bound = static_cast<uint64_t>(n);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t x = rng();
  while (x >= limit) x = rng();
  return static_cast<int>(x % bound);
}

template <class T>
void Shuffle(std::vector<T>& v, LevelRng& rng) {
  for (int i = static_cast<int>(v.size()) - 1; i > 0; --i) std::swap(v[i], v[Below(rng, i + 1)]);
}

// One stretch of the curve, as a share of the levels after the tutorial.
// Colours grow from `fromColours` to `toColours` across it; every
// `altEvery`-th level uses `altCapacity` instead of `capacity`.
struct Stage {
  double end;
  int fromColours, toColours;
  int capacity;
  int altCapacity, altEvery;
  bool dealAcross;
  int minMoves;
  size_t stateBudget;
};

constexpr std::array<Stage, 8> kCurve = {{
    {0.02, 2, 3, 3, 3, 1, true, 2, 5'000},     // first steps: lots of room
    {0.06, 3, 3, 3, 4, 2, true, 4, 5'000},
    {0.15, 3, 5, 4, 3, 4, true, 6, 10'000},
    {0.30, 5, 6, 4, 5, 3, false, 8, 15'000},   // taller posts appear
    {0.50, 6, 7, 4, 6, 5, false, 10, 20'000},  // up to six places
    {0.70, 7, 9, 4, 3, 3, false, 14, 60'000},  // three rows
    {0.85, 9, 11, 3, 4, 4, false, 18, 100'000},
    {1.00, 11, 12, 3, 3, 1, false, 22, 100'000},  // every colour in play
}};

// Rows list places from the top down; free places come first.
std::vector<BallColor> RowOf(const std::vector<BallColor>& bottomFirst, int capacity) {
  std::vector<BallColor> row(capacity - bottomFirst.size(), BallColor::Null);
  row.insert(row.end(), bottomFirst.rbegin(), bottomFirst.rend());
  return row;
}

Data LevelOf(const Board& b) {
  Data level;
  int maxCapacity = 0;
  const std::vector<std::vector<BallColor>> stacks = b.Stacks();
  for (size_t i = 0; i < stacks.size(); ++i) {
    level.vialContents.push_back(RowOf(stacks[i], b.capacity[i]));
    maxCapacity = std::max(maxCapacity, b.capacity[i]);
  }
  std::optional<std::vector<V2>> layout = LayoutPosts(static_cast<int>(stacks.size()), maxCapacity);
  assert(layout && "the curve asks only for shapes that fit the board");
  level.vialPositions = std::move(*layout);
  return level;
}

Board Deal(const LevelShape& shape, LevelRng& rng) {
  std::vector<BallColor> palette;
  for (int c = 0; c < kColorCount; ++c) palette.push_back(static_cast<BallColor>(c));
  Shuffle(palette, rng);
  std::vector<BallColor> hoops;
  for (int c = 0; c < shape.colours; ++c) hoops.insert(hoops.end(), shape.capacity, palette[c]);
  Shuffle(hoops, rng);

  const int posts = shape.colours + shape.spare;
  std::vector<std::vector<BallColor>> stacks(posts);
  for (size_t k = 0; k < hoops.size(); ++k) {
    int post = static_cast<int>(k) / shape.capacity;
    if (shape.dealAcross) {
      post = Below(rng, posts);
      while (static_cast<int>(stacks[post].size()) >= shape.capacity) post = (post + 1) % posts;
    }
    stacks[post].push_back(hoops[k]);
  }
  Shuffle(stacks, rng);  // the spare posts may stand anywhere
  return Board::FromColors(std::vector<int32_t>(posts, shape.capacity), stacks);
}

}  // namespace

LevelShape ShapeFor(int levelNumber) {
  const double t = std::clamp(static_cast<double>(levelNumber - 2) / (kCurveLevels - 2), 0.0, 1.0);
  size_t s = 0;
  while (s + 1 < kCurve.size() && t > kCurve[s].end) ++s;
  const Stage& stage = kCurve[s];
  const double begin = s == 0 ? 0.0 : kCurve[s - 1].end;
  const double within = std::clamp((t - begin) / (stage.end - begin), 0.0, 1.0);

  LevelShape shape;
  shape.colours = stage.fromColours +
                  static_cast<int>(std::floor(within * (stage.toColours - stage.fromColours + 1)));
  shape.colours = std::min(shape.colours, stage.toColours);
  shape.capacity = levelNumber % stage.altEvery == 0 ? stage.altCapacity : stage.capacity;
  shape.spare = 2;
  // Tall posts need two rows at most, and deep stacks of many colours are
  // beyond what the solver proves quickly.
  if (shape.colours + shape.spare > kMaxPostsPerRow * 2) shape.capacity = std::min(shape.capacity, 4);
  if (shape.capacity >= 6) shape.colours = std::min(shape.colours, 5);
  if (shape.capacity == 5) shape.colours = std::min(shape.colours, 6);
  if (shape.capacity == 4) shape.colours = std::min(shape.colours, 9);
  shape.dealAcross = stage.dealAcross;
  shape.minMoves = stage.minMoves;
  shape.stateBudget = stage.stateBudget;
  return shape;
}

GeneratedLevel TutorialLevel() {
  using C = BallColor;
  const Board p = Board::FromColors({3, 3, 3}, {{C::Red, C::Red, C::Red}, {C::Blue, C::Blue}, {C::Blue}});
  GeneratedLevel level;
  level.data = LevelOf(p);
  const SolveResult r = Solve(p);
  assert(r.status == SolveStatus::Solved && r.moves == 1);
  level.moves = r.moves;
  level.shape = {2, 3, 1, false, 1, 1'000};
  level.stats = r.stats;
  return level;
}

std::optional<GeneratedLevel> GenerateLevel(const LevelShape& shape, LevelRng& rng, int candidates,
                                            int maxDeals) {
  std::optional<GeneratedLevel> best;
  Solver solver;  // one set of tables for every deal
  int found = 0;
  for (int deal = 0; deal < maxDeals && found < candidates; ++deal) {
    const Board p = Deal(shape, rng);
    const SolveResult r = solver.Solve(p, SolveLimits{shape.stateBudget});
    if (r.status != SolveStatus::Solved || r.moves < shape.minMoves) continue;
    ++found;
    const bool better = !best || r.moves > best->moves ||
                        (r.moves == best->moves && r.stats.statesStored < best->stats.statesStored);
    if (better) best = GeneratedLevel{LevelOf(p), r.moves, shape, r.stats};
  }
  return best;
}

GeneratedSet GenerateSet(int count, LevelRng& rng) {
  GeneratedSet set;
  if (count >= 1) set.levels.push_back(TutorialLevel());
  for (int n = 2; n <= count; ++n) {
    const LevelShape shape = ShapeFor(n);
    std::optional<GeneratedLevel> level = GenerateLevel(shape, rng);
    // A shape the budget rarely proves falls back to one colour fewer.
    for (LevelShape easier = shape; !level && easier.colours > 2;) {
      --easier.colours;
      level = GenerateLevel(easier, rng);
    }
    if (!level) {
      set.error = "level " + std::to_string(n) + ": no deal of " + std::to_string(shape.colours) +
                  " colours on posts of " + std::to_string(shape.capacity) +
                  " was proven within the budget";
      return set;
    }
    set.levels.push_back(std::move(*level));
  }
  return set;
}

}  // namespace hoopsort
