#include "puzzle/simulated_player.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <random>

#include "puzzle/packed_position.h"

namespace hoopsort {
namespace {

// A uniform draw in [0, n) from the raw output, the same on every library.
int Below(std::mt19937_64& rng, int n) {
  const uint64_t bound = static_cast<uint64_t>(n);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  uint64_t x = rng();
  while (x >= limit) x = rng();
  return static_cast<int>(x % bound);
}

// The board as the player sees it, packed one word per post. Each post also
// keeps its height, bottom colour and bottom run, so judging a position after
// a move or two costs a pass over the posts and nothing more.
class Table {
 public:
  explicit Table(const Puzzle& p) : n_(static_cast<int>(p.stacks.size())), cap_(p.capacity) {
    words_.resize(n_);
    posts_.resize(n_);
    for (int i = 0; i < n_; ++i) {
      words_[i] = PackStack(p.stacks[i]);
      Refresh(i);
    }
  }

  int Posts() const { return n_; }
  bool CanMove(int from, int to) const { return hoopsort::CanMove(words_, cap_, from, to); }
  bool Tidy(int from, int to) const {
    return CanMove(from, to) && (words_[to] == 0 || TopNibble(words_[to]) == TopNibble(words_[from]));
  }
  void Move(int from, int to) {
    MoveTop(words_[from], words_[to]);
    Refresh(from);
    Refresh(to);
  }

  // Hoops out of place (see HoopsOutOfPlace), or -1 when sorted.
  int Judge() const {
    std::array<int, kColorCount + 1> total{}, longest{};
    int out = 0;
    bool sorted = true;
    for (int i = 0; i < n_; ++i) {
      const Post& p = posts_[i];
      if (p.height == 0) continue;
      out += p.height - p.run;
      total[p.bottom] += p.run;
      longest[p.bottom] = std::max(longest[p.bottom], p.run);
      sorted = sorted && PostComplete(p.height, p.run, cap_[i]);
    }
    if (sorted) return -1;
    for (int c = 1; c <= kColorCount; ++c) out += total[c] - longest[c];
    return out;
  }

 private:
  struct Post {
    int height = 0, bottom = 0, run = 0;
  };

  void Refresh(int i) {
    Post& p = posts_[i];
    p.height = Height(words_[i]);
    p.bottom = NibbleAt(words_[i], 0);
    p.run = BottomRun(words_[i], p.height);
  }

  int n_;
  std::vector<int> cap_;
  std::vector<PostWord> words_;
  std::vector<Post> posts_;
};

// The value of a move: what is left out of place after it, or after the best
// tidy move that follows it (a hoop onto an empty post or onto its own
// colour: what a player sees coming). Sorting the level beats everything.
int MoveValue(Table& t, int from, int to) {
  t.Move(from, to);
  int best = t.Judge();
  const int n = t.Posts();
  for (int i = 0; i < n && best > -1; ++i) {
    for (int j = 0; j < n; ++j) {
      if ((i == to && j == from) || !t.Tidy(i, j)) continue;
      t.Move(i, j);
      best = std::min(best, t.Judge());
      t.Move(j, i);
    }
  }
  t.Move(to, from);
  return best;
}

// One run: the number of moves it took, or -1 when the player gave up; the
// moves go to `played` when it is given.
int PlayOnce(const Puzzle& start, int patience, std::mt19937_64& rng, std::vector<SolveMove>* played = nullptr) {
  Table t(start);
  const int n = t.Posts();
  SolveMove last{-1, -1};
  std::vector<SolveMove> ties;
  for (int moves = 0; moves < patience; ++moves) {
    if (t.Judge() == -1) return moves;
    int best = INT32_MAX;
    ties.clear();
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        if (!t.CanMove(i, j) || (i == last.to && j == last.from)) continue;
        const int v = MoveValue(t, i, j);
        if (v < best) ties.clear(), best = v;
        if (v == best) ties.push_back({i, j});
      }
    }
    if (ties.empty()) return -1;  // no move at all but the undo (or none)
    last = ties[Below(rng, static_cast<int>(ties.size()))];
    t.Move(last.from, last.to);
    if (played) played->push_back(last);
  }
  return t.Judge() == -1 ? patience : -1;
}

int Patience(const PlayerDef& def) { return def.patience > 0 ? def.patience : 2 * def.par + 4; }

std::mt19937_64 RunRng(const PlayerDef& def, int run) {
  return std::mt19937_64(def.seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(run));
}

}  // namespace

int HoopsOutOfPlace(const Puzzle& puzzle) { return std::max(0, Table(puzzle).Judge()); }

std::vector<SolveMove> PlayedMoves(const Puzzle& start, const PlayerDef& def, int run) {
  std::mt19937_64 rng = RunRng(def, run);
  std::vector<SolveMove> played;
  PlayOnce(start, Patience(def), rng, &played);
  return played;
}

PlayerOutcome SimulatePlayer(const Puzzle& start, const PlayerDef& def, double deadlineSeconds) {
  const auto began = std::chrono::steady_clock::now();
  const int patience = Patience(def);
  PlayerOutcome out;
  long total = 0;
  for (int r = 0; r < def.runs; ++r) {
    if (deadlineSeconds > 0 && r > 0) {
      const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
      if (spent.count() > deadlineSeconds) break;
    }
    std::mt19937_64 rng = RunRng(def, r);
    const int moves = PlayOnce(start, patience, rng);
    ++out.runs;
    if (moves >= 0) ++out.solved, total += moves;
  }
  if (out.runs > 0) out.successRate = static_cast<double>(out.solved) / out.runs;
  if (out.solved > 0) out.meanMoves = static_cast<double>(total) / out.solved;
  return out;
}

}  // namespace hoopsort
