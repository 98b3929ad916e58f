#pragma once
// The lower bounds of the solver's search, on its packed states: the fewest
// moves still needed from a state, never more than there are, so the search
// that orders states by them finds the fewest moves. Also the check, before
// any search, that the colour counts can fill whole posts at all. Used by
// the search alone (puzzle/solver.cpp).
#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "puzzle/level_data.h"
#include "puzzle/packed_position.h"
#include "puzzle/solver.h"

namespace hoopsort::solver {

using Word = PostWord;

// Whether the colour counts can fill whole posts at all: every colour must
// end on posts whose capacities add up to its count, no post shared. The
// look-up is bounded; past the bound it answers "maybe" and leaves the
// question to the search.
class CountCheck {
 public:
  CountCheck(const std::vector<int>& capacity, std::vector<int> counts);
  bool Feasible() { return Assign(0) || steps_ > kMaxSteps; }

 private:
  using Avail = std::array<int, kSolverMaxCapacity + 1>;

  bool Assign(size_t colour);
  // Chooses posts of capacity `maxCap` or less adding up to `left`.
  bool Fill(size_t colour, int left, int maxCap);

  static constexpr size_t kMaxSteps = 200'000;
  std::vector<int> counts_;
  Avail avail_{};
  std::set<std::string> failed_;
  size_t steps_ = 0;
};

// The fixed shape of a search: slot capacities (ascending), the capacity
// class each slot belongs to, and the hoop count of every colour.
struct Layout : CapacityClasses {
  std::array<int, kColorCount + 1> count{};  // by nibble value (colour + 1)
  size_t keyBytes = 0;

  explicit Layout(std::vector<int> sortedCap);
};

// Per colour, the bottom runs of the posts that colour may end on and those
// posts' capacities, in one block sized for the board and emptied for each
// state (the bounds work this out for every state they see).
class BottomRuns {
 public:
  void Fit(size_t posts);
  void Clear() { size_.fill(0); }
  void Add(int colour, int run, int cap);
  int Size(int colour) const { return size_[colour]; }

  // What every bound starts from, for the state `s`: each hoop above a
  // stranger moves, a bottom run on a post larger than its colour's hoop
  // count moves, and so do the runs of a colour that cannot all stay
  // (Excess). Collects the runs that may stay, showing each to
  // `kept(colour, run, post)` as it comes.
  template <typename Kept>
  int Scan(const Layout& layout, const Word* s, Kept&& kept) {
    Clear();
    int bound = 0;
    const int n = static_cast<int>(layout.cap.size());
    for (int i = 0; i < n; ++i) {
      const int h = Height(s[i]);
      if (h == 0) continue;
      const int r = BottomRun(s[i], h);
      bound += h - r;
      const int colour = NibbleAt(s[i], 0);
      if (layout.cap[i] > layout.count[colour]) {
        bound += r;
      } else {
        Add(colour, r, layout.cap[i]);
        kept(colour, r, i);
      }
    }
    for (int colour = 1; colour <= kColorCount; ++colour) bound += Excess(colour, layout.count[colour]);
    return bound;
  }

  // The bottom runs of colour c can stay only on posts that end full of c:
  // at most as many as there are posts whose capacities fit in c's hoop
  // count `count`; the smallest of the others must move.
  int Excess(int colour, int count);

 private:
  // A colour is at the bottom of a few posts: insertion sort, short of many.
  static void Sort(int* v, int size);

  size_t posts_ = 0;
  std::vector<int> runs_, caps_;
  std::array<int, kColorCount + 1> size_{};
};

// A lower bound on the moves still needed:
// - a hoop resting above a hoop of another colour must move at least once;
// - the bottom runs of colour c can stay only on posts that end full of c, so
//   at most as many of them as there are posts whose capacities fit in c's
//   hoop count; the smallest of the others must move too;
// - some hoops must move twice. Call a post the home of colour c when it is
//   the only post whose bottom run is c and its capacity is c's hoop count:
//   c ends there, or its bottom run moves too (one move more either way). A
//   hoop moved once only goes straight home, which is clean (holds c alone)
//   only after the lowest stranger above its run has left. So a hoop of c
//   above a stranger on c's own home moves twice (or the run moves), and
//   around a cycle of homes, each holding a stranger whose home is the next,
//   someone moves twice: every home's stranger would have to leave after the
//   next home's. Self-loops and cycles are counted on distinct homes, so
//   their extra moves are distinct too.
// The bound never overestimates; the search reopens states, so it need not
// be consistent for the answer to be the fewest moves.
class LowerBound {
 public:
  explicit LowerBound(const Layout& layout) : layout_(layout) { runs_.Fit(layout.cap.size()); }

  int operator()(const Word* s);

 private:
  // The extra moves of hoops that cannot go straight home (see above).
  int TwiceMoved(const Word* s);

  // Vertex-disjoint cycles of the graph `out_` within `alive`, found
  // greedily: two-home cycles first, then any other.
  int Cycles(uint64_t alive);

  const Layout& layout_;
  BottomRuns runs_;
  std::array<int, kColorCount + 1> candidate_{};
  std::array<uint64_t, 64> out_{};
};

// The same bound with a stronger count of the hoops that move twice, for
// searches that want a proof within few states (hints): several times the
// work of LowerBound per state, so the search works it out only for the
// states it takes up, not for every state it opens. The first two parts are
// LowerBound's; the third:
// - where every post whose bottom run is c holds exactly c's hoop count,
//   only one of those runs stays; call the post of the longest the home of
//   c. Ending anywhere else costs the difference to the next longest run
//   (all of it when there is none), so it is a home only when that is at
//   least one move. A hoop moved once goes straight to its home, which must
//   be clean by then (every stranger above the run gone). So in the graph
//   with an arc from home A to home B for each hoop of B's colour above A's
//   run (a loop for A's own colour), the hoops that move once cannot close a
//   cycle: B's hoop leaves A before A is clean, A's hoops land after that.
//   Every cycle costs a hoop of it a second move, or one of its homes is
//   given up (at its cost). The fewest such moves are found exactly: the
//   cheapest order of the homes of each strongly connected part (arcs
//   against the order are hoops that move twice), with each home either
//   kept or given up.
class HomeOrderBound {
 public:
  // Kept between searches (its tables are large): `Use` sets the layout of
  // the next one.
  void Use(const Layout& layout);
  // Sets up its table of parts already worked out (a fixed size).
  void Prepare() { known_.resize(kKnownParts); }

  // The bound in two steps, the second the costlier: Homes counts the homes
  // of the colours that have one of their own; WithPlaces (for the same
  // state, right after) also tries the places of the colours without.
  int Homes(const Word* s);
  int WithPlaces();

 private:
  // The longest bottom run of a colour on a post of its hoop count.
  struct Base {
    int post = -1;
    int run = 0;
    int second = 0;     // the next longest run of that colour at the bottom of a post
    bool fits = true;   // every post with that colour at the bottom holds its count
  };
  static constexpr int kMaxExact = 10;  // the largest part ordered exactly

  // The extra moves of hoops that cannot go straight home (see above). A
  // colour whose longest runs tie, or that has no run at the bottom of any
  // post, has no home of its own: each place it may end is tried and the
  // cheapest counts. A tied colour keeps one of its tied runs (ending
  // anywhere else costs a move). A colour without a run ends on an empty
  // post (which holds nothing that has to leave first), on a post all of
  // whose hoops move, or on the post of a home given up. Where there are
  // empty posts enough, those colours change nothing; past kMaxChoices
  // places they are left out, which only counts less.
  int TwiceMoved(const Word* s);

  static constexpr int kMaxChoices = 8;
  static constexpr int kNever = 1 << 20;  // the cost of giving up what cannot be left
  static constexpr int kMostGivenUp = 2;  // homes given up for colours without a run, counted

  // Tries the places of the k-th colour without a home and on, with `sinks`
  // empty posts left and `taken` homes given up for those colours. Stops
  // early once nothing cheaper can come.
  void Place(size_t k, int sinks, int taken);

  // The fewest extra moves of the homes in homes_, with at least `taken` of
  // them given up.
  int Ordered(int taken);

  // What Ordered(taken) comes to at least for homes_, from the state's own
  // homes (the first ownHomes_, whose cost ownCosts_ is known) and the homes
  // added for the colours without: each added home is kept, costing its own
  // hoops above a stranger at least, or given up at its cost; the state's
  // own homes, with their arcs among themselves unchanged, cost no less than
  // alone, with that many fewer of them given up. Only while every part is
  // ordered exactly (a larger part counts less than that).
  int AtLeast(int taken) const;

  // By the least number of homes given up (0, 1, kMostGivenUp or more).
  using Costs = std::array<int, kMostGivenUp + 1>;

  // The fewest extra moves that break every cycle within `part`: over the
  // kept homes, the order with the least weight of arcs against it; the
  // homes given up cost theirs.
  Costs Cheapest(uint32_t part);

  // Cheapest for a part of k homes (at: their vertices), worked out.
  Costs Order(int k, const std::array<int, kColorCount>& at);

  const Layout* layout_ = nullptr;
  BottomRuns runs_;
  std::array<Base, kColorCount + 1> best_{};
  // A home of the bound: its colour, post, the run that stays and the cost
  // of ending elsewhere.
  struct Home {
    int colour, post, run, giveUp;
  };
  const Word* s_ = nullptr;
  std::vector<Home> homes_;
  std::vector<int> ties_;   // colours whose longest runs tie
  std::vector<int> loose_;  // colours with no run at the bottom of a post
  std::vector<char> used_;  // posts taken by a home
  int base_ = 0;  // the first two parts of the bound
  int sinks_ = 0, least_ = 0, found_ = 0, choices_ = 0;
  bool counting_ = false;  // Place only counts the places
  // By vertex (homes_ index): cost of giving it up, own hoops above a
  // stranger, hoops of each other home above its run.
  std::array<int, kColorCount> giveUp_{}, loops_{};
  std::array<uint32_t, kColorCount> arcs_{};
  std::array<std::array<uint8_t, kColorCount>, kColorCount> weight_{};
  std::array<int, 1u << kMaxExact> order_{}, given_{};
  static constexpr int kHalf = kMaxExact / 2;
  std::array<uint8_t, 1u << kMaxExact> size_{};
  std::array<std::array<int, 1u << kHalf>, kMaxExact> towardLow_{};
  std::array<std::array<int, 1u << (kMaxExact - kHalf)>, kMaxExact> towardHigh_{};
  // What a part is made of (its size, then per home its loops, the cost of
  // giving it up and its arcs to the others), zero-padded; and what it costs.
  using PartKey = std::array<uint8_t, 8 * ((1 + kMaxExact * (kMaxExact + 1) + 7) / 8)>;
  struct KnownPart {
    PartKey key{};  // all zero: empty (no part has size 0)
    Costs costs{};
  };
  static constexpr size_t kKnownParts = 2048;
  std::vector<KnownPart> known_;
  // The costs by homes given up of the latest Ordered, and of the state's
  // own homes (the first ownHomes_ of homes_).
  Costs last_{}, ownCosts_{};
  int ownHomes_ = 0;
};

// What the search asks of every state it opens, kept inline: the bound of
// each child is worked out in the search's own loop.

inline void BottomRuns::Fit(size_t posts) {
  posts_ = posts;
  runs_.resize((kColorCount + 1) * posts);
  caps_.resize((kColorCount + 1) * posts);
  Clear();
}

inline void BottomRuns::Add(int colour, int run, int cap) {
  const size_t at = static_cast<size_t>(colour) * posts_ + static_cast<size_t>(size_[colour]++);
  runs_[at] = run;
  caps_[at] = cap;
}

inline int BottomRuns::Excess(int colour, int count) {
  const int size = size_[colour];
  if (size <= 1) return 0;
  int* caps = &caps_[static_cast<size_t>(colour) * posts_];
  int* runs = &runs_[static_cast<size_t>(colour) * posts_];
  Sort(caps, size);
  int keep = 0;
  int used = 0;
  while (keep < size && used + caps[keep] <= count) used += caps[keep++];
  if (keep >= size) return 0;
  Sort(runs, size);
  return std::accumulate(runs, runs + (size - keep), 0);
}

inline void BottomRuns::Sort(int* v, int size) {
  if (size > 16) return std::sort(v, v + size);
  for (int i = 1; i < size; ++i) {
    const int x = v[i];
    int j = i;
    for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
    v[j] = x;
  }
}

inline int LowerBound::operator()(const Word* s) {
  candidate_.fill(-1);
  int bound = runs_.Scan(layout_, s, [this](int colour, int, int post) { candidate_[colour] = post; });
  if (layout_.cap.size() <= 64) bound += TwiceMoved(s);
  return bound;
}

inline int LowerBound::TwiceMoved(const Word* s) {
  std::array<int, kColorCount + 1> home;
  home.fill(-1);
  for (int colour = 1; colour <= kColorCount; ++colour) {
    const int i = candidate_[colour];
    if (i >= 0 && runs_.Size(colour) == 1 && layout_.cap[i] == layout_.count[colour]) home[colour] = i;
  }
  int extra = 0;
  uint64_t alive = 0;
  for (int colour = 1; colour <= kColorCount; ++colour) {
    const int i = home[colour];
    if (i < 0) continue;
    const int h = Height(s[i]);
    const int r = BottomRun(s[i], h);
    int own = 0;
    uint64_t next = 0;
    for (int k = r; k < h; ++k) {
      const int c = NibbleAt(s[i], k);
      if (c == colour) {
        ++own;
      } else if (home[c] >= 0) {
        next |= uint64_t{1} << home[c];
      }
    }
    out_[i] = next;
    if (own > 0) {
      extra += std::min(own, r);
    } else if (next != 0) {
      alive |= uint64_t{1} << i;
    }
  }
  return extra + Cycles(alive);
}

inline int LowerBound::Cycles(uint64_t alive) {
  int cycles = 0;
  for (;;) {
    // Homes no cycle can pass through go: those with no way out or in.
    for (bool trimmed = true; trimmed && alive;) {
      trimmed = false;
      uint64_t reached = 0;
      for (uint64_t m = alive; m; m &= m - 1) reached |= out_[std::countr_zero(m)] & alive;
      for (uint64_t m = alive; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        if ((out_[i] & alive) == 0 || (reached & (uint64_t{1} << i)) == 0) {
          alive &= ~(uint64_t{1} << i);
          trimmed = true;
        }
      }
    }
    if (!alive) return cycles;
    bool pair = false;
    for (uint64_t m = alive; m && !pair; m &= m - 1) {
      const int i = std::countr_zero(m);
      for (uint64_t t = out_[i] & alive; t; t &= t - 1) {
        const int j = std::countr_zero(t);
        if (out_[j] & (uint64_t{1} << i)) {
          alive &= ~((uint64_t{1} << i) | (uint64_t{1} << j));
          pair = true;
          break;
        }
      }
    }
    if (!pair) {
      // Every home left has a way out within `alive`: walking them must
      // come back to one already passed, closing a cycle.
      uint64_t seen = 0;
      int at = std::countr_zero(alive);
      std::array<int, 64> trail{};
      int length = 0;
      while (!(seen & (uint64_t{1} << at))) {
        seen |= uint64_t{1} << at;
        trail[length++] = at;
        at = std::countr_zero(out_[at] & alive);
      }
      for (int k = length - 1; k >= 0; --k) {
        alive &= ~(uint64_t{1} << trail[k]);
        if (trail[k] == at) break;
      }
    }
    ++cycles;
  }
}

}  // namespace hoopsort::solver
