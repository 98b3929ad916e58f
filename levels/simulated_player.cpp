#include "levels/simulated_player.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <random>

namespace hoopsort {
namespace {

int BottomRun(const std::vector<BallColor>& s) {
  int r = 0;
  while (r < static_cast<int>(s.size()) && s[r] == s.front()) ++r;
  return r;
}

// A uniform draw in [0, n) from the raw output, the same on every library.
int Below(std::mt19937_64& rng, int n) {
  const uint64_t bound = static_cast<uint64_t>(n);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t x = rng();
  while (x >= limit) x = rng();
  return static_cast<int>(x % bound);
}

bool CanMove(const Puzzle& p, int from, int to) {
  return from != to && !p.stacks[from].empty() &&
         static_cast<int>(p.stacks[to].size()) < p.capacity[to];
}

void Move(Puzzle& p, int from, int to) {
  p.stacks[to].push_back(p.stacks[from].back());
  p.stacks[from].pop_back();
}

// The value of a move: what is left out of place after it, or after the best
// move that follows it. A move that sorts the level beats everything.
int MoveValue(Puzzle& p, int from, int to) {
  Move(p, from, to);
  int best = IsSorted(p) ? -1 : HoopsOutOfPlace(p);
  const int n = static_cast<int>(p.stacks.size());
  for (int i = 0; i < n && best > -1; ++i) {
    for (int j = 0; j < n; ++j) {
      if ((i == to && j == from) || !CanMove(p, i, j)) continue;
      Move(p, i, j);
      best = std::min(best, IsSorted(p) ? -1 : HoopsOutOfPlace(p));
      Move(p, j, i);
    }
  }
  Move(p, to, from);
  return best;
}

// One run: the number of moves it took, or -1 when the player gave up.
int PlayOnce(Puzzle p, int patience, std::mt19937_64& rng) {
  const int n = static_cast<int>(p.stacks.size());
  SolveMove last{-1, -1};
  std::vector<SolveMove> ties;
  for (int moves = 0; moves < patience; ++moves) {
    if (IsSorted(p)) return moves;
    int best = INT32_MAX;
    ties.clear();
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (!CanMove(p, i, j) || (i == last.to && j == last.from)) continue;
        const int v = MoveValue(p, i, j);
        if (v < best) ties.clear(), best = v;
        if (v == best) ties.push_back({i, j});
      }
    }
    if (ties.empty()) return -1;  // no move at all but the undo (or none)
    last = ties[Below(rng, static_cast<int>(ties.size()))];
    Move(p, last.from, last.to);
  }
  return IsSorted(p) ? patience : -1;
}

}  // namespace

int HoopsOutOfPlace(const Puzzle& puzzle) {
  std::array<int, kColorCount> runTotal{}, runLongest{};
  int out = 0;
  for (const auto& s : puzzle.stacks) {
    if (s.empty()) continue;
    const int r = BottomRun(s);
    out += static_cast<int>(s.size()) - r;
    const int c = static_cast<int>(s.front());
    runTotal[c] += r;
    runLongest[c] = std::max(runLongest[c], r);
  }
  for (int c = 0; c < kColorCount; ++c) out += runTotal[c] - runLongest[c];
  return out;
}

PlayerOutcome SimulatePlayer(const Puzzle& start, const PlayerDef& def, double deadlineSeconds) {
  const auto began = std::chrono::steady_clock::now();
  const int patience = def.patience > 0 ? def.patience : 2 * def.par + 4;
  PlayerOutcome out;
  long total = 0;
  for (int r = 0; r < def.runs; ++r) {
    if (deadlineSeconds > 0 && r > 0) {
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
      if (spent.count() > deadlineSeconds) break;
    }
    std::mt19937_64 rng(def.seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(r));
    const int moves = PlayOnce(start, patience, rng);
    ++out.runs;
    if (moves >= 0) ++out.solved, total += moves;
  }
  if (out.runs > 0) out.successRate = static_cast<double>(out.solved) / out.runs;
  if (out.solved > 0) out.meanMoves = static_cast<double>(total) / out.solved;
  return out;
}

}  // namespace hoopsort
