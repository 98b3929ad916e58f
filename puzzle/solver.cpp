#include "puzzle/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <set>

#include <optional>

#include "puzzle/packed_position.h"

namespace hoopsort {
namespace {

using Word = PostWord;

// Whether the colour counts can fill whole posts at all: every colour must
// end on posts whose capacities add up to its count, no post shared. The
// look-up is bounded; past the bound it answers "maybe" and leaves the
// question to the search.
class CountCheck {
 public:
  CountCheck(const std::vector<int>& capacity, std::vector<int> counts)
      : counts_(std::move(counts)) {
    for (int c : capacity) {
      if (c > 0) ++avail_[c];
    }
  }
  bool Feasible() { return Assign(0) || steps_ > kMaxSteps; }

 private:
  using Avail = std::array<int, kSolverMaxCapacity + 1>;

  bool Assign(size_t colour) {
    if (colour == counts_.size()) return true;
    std::string key(reinterpret_cast<const char*>(avail_.data()), sizeof(Avail));
    key += static_cast<char>(colour);
    if (failed_.count(key)) return false;
    bool ok = Fill(colour, counts_[colour], kSolverMaxCapacity);
    if (!ok) failed_.insert(key);
    return ok;
  }
  // Chooses posts of capacity `maxCap` or less adding up to `left`.
  bool Fill(size_t colour, int left, int maxCap) {
    if (++steps_ > kMaxSteps) return false;
    if (left == 0) return Assign(colour + 1);
    for (int cap = std::min(left, maxCap); cap >= 1; --cap) {
      if (avail_[cap] == 0) continue;
      --avail_[cap];
      bool ok = Fill(colour, left - cap, cap);
      ++avail_[cap];
      if (ok) return true;
    }
    return false;
  }

  static constexpr size_t kMaxSteps = 200'000;
  std::vector<int> counts_;
  Avail avail_{};
  std::set<std::string> failed_;
  size_t steps_ = 0;
};

// The fixed shape of a search: slot capacities (ascending), the capacity
// class each slot belongs to, and the hoop count of every colour.
struct Layout {
  std::vector<int> cap;
  std::vector<int> segBegin;  // first slot of the slot's capacity class
  std::vector<int> segEnd;    // one past its last slot
  std::array<int, kColorCount + 1> count{};  // by nibble value (colour + 1)
  size_t keyBytes = 0;

  explicit Layout(std::vector<int> sortedCap) : cap(std::move(sortedCap)) {
    const int n = static_cast<int>(cap.size());
    segBegin.resize(n);
    segEnd.resize(n);
    int nibbles = 0;
    for (int i = 0; i < n; ++i) {
      segBegin[i] = (i > 0 && cap[i - 1] == cap[i]) ? segBegin[i - 1] : i;
      nibbles += cap[i];
    }
    for (int i = n - 1; i >= 0; --i) {
      segEnd[i] = (i + 1 < n && cap[i + 1] == cap[i]) ? segEnd[i + 1] : i + 1;
    }
    keyBytes = std::max<size_t>(1, (static_cast<size_t>(nibbles) + 1) / 2);
  }
};

// Per colour, the bottom runs of the posts that colour may end on and those
// posts' capacities, in one block sized for the board and emptied for each
// state (the bounds work this out for every state they see).
class BottomRuns {
 public:
  void Fit(size_t posts) {
    posts_ = posts;
    runs_.resize((kColorCount + 1) * posts);
    caps_.resize((kColorCount + 1) * posts);
    Clear();
  }
  void Clear() { size_.fill(0); }
  void Add(int colour, int run, int cap) {
    const size_t at = static_cast<size_t>(colour) * posts_ + static_cast<size_t>(size_[colour]++);
    runs_[at] = run;
    caps_[at] = cap;
  }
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
  int Excess(int colour, int count) {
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

 private:
  // A colour is at the bottom of a few posts: insertion sort, short of many.
  static void Sort(int* v, int size) {
    if (size > 16) return std::sort(v, v + size);
    for (int i = 1; i < size; ++i) {
      const int x = v[i];
      int j = i;
      for (; j > 0 && v[j - 1] > x; --j) v[j] = v[j - 1];
      v[j] = x;
    }
  }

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

  int operator()(const Word* s) {
    candidate_.fill(-1);
    int bound = runs_.Scan(layout_, s, [this](int colour, int, int post) { candidate_[colour] = post; });
    if (layout_.cap.size() <= 64) bound += TwiceMoved(s);
    return bound;
  }

 private:
  // The extra moves of hoops that cannot go straight home (see above).
  int TwiceMoved(const Word* s) {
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

  // Vertex-disjoint cycles of the graph `out_` within `alive`, found
  // greedily: two-home cycles first, then any other.
  int Cycles(uint64_t alive) {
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
  void Use(const Layout& layout) {
    layout_ = &layout;
    runs_.Fit(layout.cap.size());
  }
  // Sets up its table of parts already worked out (a fixed size).
  void Prepare() { known_.resize(kKnownParts); }

  // The bound in two steps, the second the costlier: Homes counts the homes
  // of the colours that have one of their own; WithPlaces (for the same
  // state, right after) also tries the places of the colours without.
  int Homes(const Word* s) {
    best_.fill({});
    base_ = runs_.Scan(*layout_, s, [this](int colour, int r, int post) {
      Base& b = best_[colour];
      if (layout_->cap[post] != layout_->count[colour]) b.fits = false;
      if (r > b.run) {
        b.second = b.run;
        b.run = r;
        b.post = post;
      } else {
        b.second = std::max(b.second, r);
      }
    });
    return base_ + TwiceMoved(s);
  }
  int WithPlaces() {
    if (ties_.empty() && loose_.empty()) return base_ + least_;
    // Past kMaxChoices places nothing is tried: the places are counted
    // first, and only as few as that are ordered.
    found_ = kNever;
    choices_ = 0;
    counting_ = true;
    Place(0, sinks_, 0);
    counting_ = false;
    if (choices_ > kMaxChoices) return base_ + least_;
    choices_ = 0;
    Place(0, sinks_, 0);
    return base_ + (found_ >= kNever ? least_ : found_);
  }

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
  int TwiceMoved(const Word* s) {
    s_ = s;
    const int n = static_cast<int>(layout_->cap.size());
    used_.assign(n, 0);
    ties_.clear();
    loose_.clear();
    homes_.clear();
    for (int colour = 1; colour <= kColorCount; ++colour) {
      const Base& b = best_[colour];
      if (layout_->count[colour] == 0) continue;
      if (b.post >= 0) {
        if (!b.fits) continue;
        if (b.run > b.second) {
          homes_.push_back({colour, b.post, b.run, b.run - b.second});
          used_[b.post] = 1;
        } else {
          ties_.push_back(colour);
        }
      } else if (loose_.empty() || layout_->count[colour] == layout_->count[loose_[0]]) {
        loose_.push_back(colour);
      }
    }
    // A colour without a run could share smaller posts between them: then
    // nothing is known of where it ends.
    sinks_ = 0;
    for (int i = 0; i < n && !loose_.empty(); ++i) {
      const int need = layout_->count[loose_[0]];
      if (layout_->cap[i] > 0 && layout_->cap[i] < need) loose_.clear();
      if (layout_->cap[i] == need && Height(s[i]) == 0) ++sinks_;
    }
    if (static_cast<int>(loose_.size()) <= sinks_) loose_.clear();
    least_ = Ordered(0);
    ownHomes_ = static_cast<int>(homes_.size());
    ownCosts_ = homes_.empty() ? Costs{0, kNever, kNever} : last_;
    return least_;
  }

  static constexpr int kMaxChoices = 8;
  static constexpr int kNever = 1 << 20;  // the cost of giving up what cannot be left
  static constexpr int kMostGivenUp = 2;  // homes given up for colours without a run, counted

  // Tries the places of the k-th colour without a home and on, with `sinks`
  // empty posts left and `taken` homes given up for those colours. Stops
  // early once nothing cheaper can come.
  void Place(size_t k, int sinks, int taken) {
    if (found_ == least_ || choices_ > kMaxChoices) return;
    const size_t ties = ties_.size();
    if (k == ties + loose_.size()) {
      ++choices_;
      if (!counting_ && AtLeast(taken) < found_) found_ = std::min(found_, Ordered(taken));
      return;
    }
    const int n = static_cast<int>(layout_->cap.size());
    if (k < ties) {
      const int colour = ties_[k];
      const int run = best_[colour].run;
      bool placed = false;
      for (int i = 0; i < n; ++i) {
        const int h = Height(s_[i]);
        if (used_[i] || h == 0 || NibbleAt(s_[i], 0) != colour || BottomRun(s_[i], h) != run) continue;
        used_[i] = 1;
        homes_.push_back({colour, i, run, 1});
        Place(k + 1, sinks, taken);
        homes_.pop_back();
        used_[i] = 0;
        placed = true;
      }
      if (!placed) Place(k + 1, sinks, taken);
      return;
    }
    // An empty post is the best place there is, so every one is taken: only
    // the colours beyond them go anywhere else.
    const int left = static_cast<int>(ties + loose_.size() - k);
    if (sinks > 0) Place(k + 1, sinks - 1, taken);
    if (left <= sinks) return;
    const int colour = loose_[k - ties];
    for (int i = 0; i < n; ++i) {
      if (used_[i] || layout_->cap[i] != layout_->count[colour] || Height(s_[i]) == 0) continue;
      used_[i] = 1;
      homes_.push_back({colour, i, 0, kNever});
      Place(k + 1, sinks, taken);
      homes_.pop_back();
      used_[i] = 0;
    }
    Place(k + 1, sinks, std::min(taken + 1, kMostGivenUp));
  }

  // The fewest extra moves of the homes in homes_, with at least `taken` of
  // them given up.
  int Ordered(int taken) {
    const int m = static_cast<int>(homes_.size());
    if (m == 0) return taken > 0 ? kNever : 0;
    if (m > kColorCount) return 0;
    std::array<int, kColorCount + 1> vertex;
    vertex.fill(-1);
    for (int v = 0; v < m; ++v) {
      vertex[homes_[v].colour] = v;
      loops_[v] = 0;
      arcs_[v] = 0;
      weight_[v].fill(0);
      giveUp_[v] = homes_[v].giveUp;
    }
    for (int v = 0; v < m; ++v) {
      const Word w = s_[homes_[v].post];
      const int h = Height(w);
      for (int k = homes_[v].run; k < h; ++k) {
        const int u = vertex[NibbleAt(w, k)];
        if (u == v) {
          ++loops_[v];
        } else if (u >= 0) {
          ++weight_[v][u];
          arcs_[v] |= 1u << u;
        }
      }
    }
    // What each home reaches; homes that reach each other form one part.
    std::array<uint32_t, kColorCount> reach = arcs_;
    for (int via = 0; via < m; ++via)
      for (int v = 0; v < m; ++v)
        if (reach[v] & (1u << via)) reach[v] |= reach[via];
    // total[j]: the parts so far with at least j homes given up.
    Costs total{0, kNever, kNever};
    uint32_t done = 0;
    for (int v = 0; v < m; ++v) {
      if (done & (1u << v)) continue;
      uint32_t part = 1u << v;
      for (uint32_t t = reach[v]; t; t &= t - 1) {
        const int u = std::countr_zero(t);
        if (reach[u] & (1u << v)) part |= 1u << u;
      }
      done |= part;
      const Costs c = Cheapest(part);
      Costs sum{kNever, kNever, kNever};
      for (int a = 0; a <= kMostGivenUp; ++a)
        for (int b = 0; b <= kMostGivenUp; ++b) {
          const int j = std::min(a + b, kMostGivenUp);
          sum[j] = std::min(sum[j], std::min(total[a] + c[b], kNever));
        }
      for (int j = kMostGivenUp; j > 0; --j) sum[j - 1] = std::min(sum[j - 1], sum[j]);
      total = sum;
    }
    last_ = total;
    return total[taken];
  }

  // What Ordered(taken) comes to at least for homes_, from the state's own
  // homes (the first ownHomes_, whose cost ownCosts_ is known) and the homes
  // added for the colours without: each added home is kept, costing its own
  // hoops above a stranger at least, or given up at its cost; the state's
  // own homes, with their arcs among themselves unchanged, cost no less than
  // alone, with that many fewer of them given up. Only while every part is
  // ordered exactly (a larger part counts less than that).
  int AtLeast(int taken) const {
    const int m = static_cast<int>(homes_.size());
    const int added = m - ownHomes_;
    if (m > kMaxExact || added > 4) return 0;
    std::array<int, 4> kept{}, gone{};
    for (int a = 0; a < added; ++a) {
      const Home& home = homes_[ownHomes_ + a];
      const Word w = s_[home.post];
      const int h = Height(w);
      for (int k = home.run; k < h; ++k) kept[a] += NibbleAt(w, k) == home.colour;
      gone[a] = home.giveUp;
    }
    int least = kNever;
    for (uint32_t given = 0; given < (1u << added); ++given) {
      int cost = ownCosts_[std::max(0, taken - std::popcount(given))];
      for (int a = 0; a < added; ++a) cost += (given >> a) & 1 ? gone[a] : kept[a];
      least = std::min(least, cost);
    }
    return std::min(least, kNever);
  }

  // By the least number of homes given up (0, 1, kMostGivenUp or more).
  using Costs = std::array<int, kMostGivenUp + 1>;

  // The fewest extra moves that break every cycle within `part`: over the
  // kept homes, the order with the least weight of arcs against it; the
  // homes given up cost theirs.
  Costs Cheapest(uint32_t part) {
    const int k = std::popcount(part);
    if (k == 1) {
      const int v = std::countr_zero(part);
      return {std::min(loops_[v], giveUp_[v]), giveUp_[v], kNever};
    }
    std::array<int, kColorCount> at{};
    int j = 0;
    for (uint32_t t = part; t; t &= t - 1) at[j++] = std::countr_zero(t);
    if (k > kMaxExact) {
      // Too many to order exactly: the loops alone still count.
      int loops = 0;
      for (int i = 0; i < k; ++i) loops += std::min(loops_[at[i]], giveUp_[at[i]]);
      return {loops, loops, loops};
    }
    // States a few moves apart share most of their parts: the answer for a
    // part is looked up by what it is made of before it is worked out.
    PartKey key{};
    key[0] = static_cast<uint8_t>(k);
    size_t len = 1;
    for (int i = 0; i < k; ++i) {
      key[len++] = static_cast<uint8_t>(loops_[at[i]]);
      key[len++] = static_cast<uint8_t>(std::min(giveUp_[at[i]], 255));
      for (int u = 0; u < k; ++u)
        if (u != i) key[len++] = weight_[at[i]][at[u]];
    }
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (size_t b = 0; b < len; b += 8) {
      uint64_t word = 0;
      std::memcpy(&word, &key[b], 8);
      hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
      hash ^= hash >> 29;
    }
    if (known_.empty()) Prepare();
    KnownPart& slot = known_[hash & (kKnownParts - 1)];
    if (slot.key == key) return slot.costs;
    slot.key = key;
    slot.costs = Order(k, at);
    return slot.costs;
  }

  // Cheapest for a part of k homes (at: their vertices), worked out.
  Costs Order(int k, const std::array<int, kColorCount>& at) {
    // The arcs from the part's i-th home to a set of the others, in two
    // halves: towardLow_[i] by the set's first kHalf homes, towardHigh_[i]
    // by the rest.
    const int lowBits = std::min(k, kHalf);
    for (int i = 0; i < k; ++i) {
      towardLow_[i][0] = towardHigh_[i][0] = 0;
      for (uint32_t m = 1; m < (1u << lowBits); ++m)
        towardLow_[i][m] = towardLow_[i][m & (m - 1)] + weight_[at[i]][at[std::countr_zero(m)]];
      for (uint32_t m = 1; m < (1u << (k - lowBits)); ++m)
        towardHigh_[i][m] = towardHigh_[i][m & (m - 1)] + weight_[at[i]][at[kHalf + std::countr_zero(m)]];
    }
    // order_[S]: the cheapest order of the homes in S, all kept; given_[S]:
    // the cost of giving up those of S; size_[S]: how many homes S holds.
    const uint32_t all = (1u << k) - 1;
    const uint32_t lowMask = (1u << kHalf) - 1;
    order_[0] = 0;
    given_[0] = 0;
    size_[0] = 0;
    for (uint32_t set = 1; set <= all; ++set) {
      const uint32_t higher = set & (set - 1);
      given_[set] = std::min(given_[higher] + giveUp_[at[std::countr_zero(set)]], kNever);
      size_[set] = static_cast<uint8_t>(size_[higher] + 1);
      int cheapest = INT32_MAX;
      for (uint32_t t = set; t; t &= t - 1) {
        // Placed after the rest: its arcs back to them are against the order.
        const int i = std::countr_zero(t);
        const uint32_t rest = set & ~(1u << i);
        cheapest = std::min(cheapest, order_[rest] + loops_[at[i]] + towardLow_[i][rest & lowMask] +
                                          towardHigh_[i][rest >> kHalf]);
      }
      order_[set] = cheapest;
    }
    Costs best{kNever, kNever, kNever};
    for (uint32_t kept = 0; kept <= all; ++kept) {
      const uint32_t gone = all & ~kept;
      const int g = std::min<int>(size_[gone], kMostGivenUp);
      best[g] = std::min(best[g], std::min(order_[kept] + given_[gone], kNever));
    }
    for (int g = kMostGivenUp; g > 0; --g) best[g - 1] = std::min(best[g - 1], best[g]);
    return best;
  }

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


uint32_t HashState(const Word* s, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (size_t i = 0; i < n; ++i) {
    h ^= s[i];
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  h ^= h >> 29;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 32;
  return static_cast<uint32_t>(h);
}

// A* over canonical states. Nodes live in parallel arrays; the hash table
// maps a packed state to its node. A node may be reopened when a shorter way
// to it turns up, so the result stays optimal even where the bound is not
// consistent. Every table grows through Reserve, which keeps the whole of
// them, old and new buffer together while one grows, within maxBytes.
class Search {
 public:
  // Empties the tables for a search of `layout` (their memory is kept) and
  // opens the root. False when not even the root fits.
  bool Begin(const Layout& layout, const SolveLimits& limits, const std::vector<Word>& root) {
    layout_ = &layout;
    limits_ = limits;
    bound_.emplace(layout);
    if (limits.strongBound) {
      if (!strong_) strong_ = std::make_unique<HomeOrderBound>();
      strong_->Use(layout);
    }
    n_ = layout.cap.size();
    if (Bytes() > limits_.maxBytes) Release();
    arena_.clear();
    hashes_.clear();
    g_.clear();
    parent_.clear();
    move_.clear();
    closed_.clear();
    open_.clear();
    heads_.clear();
    std::fill(table_.begin(), table_.end(), 0u);
    freeOpen_ = kNone;
    minF_ = 0;
    // Room to order by the bound up to 63 (past that, ties stay as they come),
    // so the buckets stay few on huge boards.
    stride_ = 1;
    for (int c : layout.count) stride_ += 2 * static_cast<size_t>(c);
    stride_ = std::min<size_t>(stride_, 64);
    expanded_ = 0;
    spent_ = 0;
    peak_ = Bytes();
    found_ = kNone;
    if (!Reserve(state_, n_) || !Reserve(child_, n_) || !Reserve(key_, layout.keyBytes)) return false;
    state_.assign(root.begin(), root.end());
    child_.resize(n_);
    key_.resize(layout.keyBytes);
    uint32_t rootId = 0;
    if (FindOrAdd(root.data(), rootId) == Seat::NoRoom) return false;
    g_[rootId] = 0;
    return Open(rootId, 0, (*bound_)(root.data()), Strong() ? kQuick : kWhole);
  }

  // Runs until `until` passes (checked every few states) or the search
  // ends; true once it has ended, with `result` filled in.
  bool Step(std::chrono::steady_clock::time_point until, SolveResult& result) {
    const auto began = std::chrono::steady_clock::now();
    if (limits_.maxSeconds > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(std::max(0.0, limits_.maxSeconds - spent_)));
      until = std::min(until, began + left);
    }
    // A state costs more with the stronger bound: the clock is read sooner.
    const size_t every = limits_.strongBound ? 8 : 32;
    bool ended = false;
    for (size_t k = 0; !ended; ++k) {
      if (k > 0 && k % every == 0 && std::chrono::steady_clock::now() >= until) break;
      ended = StepOnce(result);
    }
    spent_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (!ended && limits_.maxSeconds > 0 && spent_ >= limits_.maxSeconds) {
      Stop(result, "search stopped after " + std::to_string(limits_.maxSeconds) + " s");
      ended = true;
    }
    result.stats = {expanded_, g_.size(), peak_};
    return ended;
  }

  // The canonical moves (in each parent's slot order) to the sorted state found.
  std::vector<SolveMove> CanonicalPath() const {
    std::vector<SolveMove> moves;
    for (uint32_t id = found_; id != kNone && parent_[id] != kNone; id = parent_[id])
      moves.push_back({move_[id] >> 8, move_[id] & 0xFF});
    std::reverse(moves.begin(), moves.end());
    return moves;
  }

  size_t Bytes() const {
    return Cap(arena_) + Cap(hashes_) + Cap(g_) + Cap(parent_) + Cap(move_) + Cap(closed_) + Cap(table_) +
           Cap(open_) + Cap(heads_) + Cap(state_) + Cap(child_) + Cap(key_);
  }

  void Preallocate(size_t states, size_t keyBytes) {
    if (!strong_) strong_ = std::make_unique<HomeOrderBound>();
    strong_->Prepare();
    Touch(arena_, states * keyBytes);
    Touch(hashes_, states);
    Touch(g_, states);
    Touch(parent_, states);
    Touch(move_, states);
    Touch(closed_, states);
    Touch(open_, states);
    size_t table = 1024;
    while (table < states * 2) table *= 2;
    if (table_.size() < table) table_.assign(table, 0);
  }

  // Gives every table's memory back. (Assigning `{}` to a vector would pick
  // the initializer-list assignment, which empties it and keeps its memory.)
  void Release() {
    Free(arena_);
    Free(hashes_);
    Free(g_);
    Free(parent_);
    Free(move_);
    Free(closed_);
    Free(table_);
    Free(open_);
    Free(heads_);
    Free(state_);
    Free(child_);
    Free(key_);
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  // How far the bound of an open entry is worked out, where the search
  // wants HomeOrderBound: all of it, LowerBound's alone, or the homes alone.
  enum Worked : uint32_t { kWhole = 0, kQuick = 1, kHomes = 2 };
  struct OpenNode {
    uint32_t id;
    uint32_t g : 30;
    uint32_t worked : 2;
    uint32_t next;  // the next entry of the same bucket, or of the free list
  };
  enum class Seat { Found, Added, NoRoom };

  template <class T>
  static void Touch(std::vector<T>& v, size_t n) {
    if (v.capacity() >= n) return;
    v.resize(n);
    v.clear();
  }
  template <class T>
  static void Free(std::vector<T>& v) {
    std::vector<T>().swap(v);
  }
  template <class T>
  static size_t Cap(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
  }

  // Room for `need` elements in `v` without passing maxBytes, counting the
  // old buffer while the new one is filled.
  template <class T>
  bool Reserve(std::vector<T>& v, size_t need) {
    if (v.capacity() >= need) return true;
    const size_t held = Bytes();
    const size_t budget = limits_.maxBytes > held ? (limits_.maxBytes - held) / sizeof(T) : 0;
    const size_t want = std::min(std::max({need, v.capacity() * 2, size_t{16}}), budget);
    if (want < need) return false;
    peak_ = std::max(peak_, held + want * sizeof(T));
    v.reserve(want);
    return true;
  }

  bool StepOnce(SolveResult& result) {
    OpenNode e{};
    if (!PopOpen(e)) {
      if (Bounded()) {
        // Every state that could lie on a line of that length was seen.
        Stop(result, "no solution in " + std::to_string(limits_.fewest) + " moves");
        result.lowerBound = limits_.fewest + 1;
        return true;
      }
      result.status = SolveStatus::Unsolvable;
      return true;
    }
    if (e.g != g_[e.id] || closed_[e.id]) return false;
    Unpack(e.id, state_.data());
    if (e.worked != kWhole) {
      // The stronger bound, worked out now that the state comes up, a step
      // at a time: a state that a step puts further back goes back in line
      // (every bound holds, so the largest counts), and the costlier step
      // waits until it comes up again.
      const int homes = strong_->Homes(state_.data());
      const int h = e.worked == kQuick ? homes : strong_->WithPlaces();
      size_t later = 0;
      if (!Bucket(e.g, h, later)) return false;  // no line of that length passes here
      if (later > minF_) {
        if (Open(e.id, e.g, h, e.worked == kQuick ? kHomes : kWhole)) return false;
        Stop(result, "search stopped: the open list has no room (" + std::to_string(Bytes() >> 20) + " MiB)");
        return true;
      }
      if (e.worked == kQuick) {
        size_t whole = 0;
        const int all = strong_->WithPlaces();
        if (!Bucket(e.g, all, whole)) return false;
        if (whole > minF_) {
          if (Open(e.id, e.g, all, kWhole)) return false;
          Stop(result, "search stopped: the open list has no room (" + std::to_string(Bytes() >> 20) + " MiB)");
          return true;
        }
      }
    }
    closed_[e.id] = 1;
    if (LevelComplete(state_, layout_->cap)) {
      result.status = SolveStatus::Solved;
      result.moves = static_cast<int>(e.g);
      result.optimal = Bounded() ? result.moves == limits_.fewest : limits_.weight <= 1;
      if (result.optimal) result.lowerBound = result.moves;
      found_ = e.id;
      return true;
    }
    ++expanded_;
    if (!Expand(e.id)) {
      Stop(result, "search stopped after " + std::to_string(g_.size()) + " states (" +
                       std::to_string(Bytes() >> 20) + " MiB, " + std::to_string(expanded_) + " expanded)");
      return true;
    }
    return false;
  }

  void Stop(SolveResult& result, std::string why) {
    result.status = SolveStatus::LimitExceeded;
    result.detail = std::move(why);
    // Some state of an optimal line is always open with its true distance
    // from the root, and its f never overestimates; the lowest bucket holds
    // the least f, so no solution is shorter. (Weighted f proves nothing.)
    if (limits_.weight <= 1 && !Bounded()) result.lowerBound = static_cast<int>(minF_ / stride_);
  }
  bool Bounded() const { return limits_.fewest >= 0 && limits_.weight <= 1; }

  // Generates every distinct move of the state in state_; false once a limit is hit.
  bool Expand(uint32_t id) {
    const uint32_t g = g_[id] + 1;
    const int n = static_cast<int>(n_);
    const std::vector<Word>& s = state_;
    for (int i = 0; i < n; ++i) {
      if (s[i] == 0) continue;
      if (i > layout_->segBegin[i] && s[i - 1] == s[i]) continue;  // same as the post before
      for (int j = 0; j < n; ++j) {
        if (!CanMove(s, layout_->cap, i, j) || SameAsEarlierTarget(s, i, j)) continue;
        child_ = s;
        MoveTop(child_[i], child_[j]);
        SortClass(child_, i);
        if (layout_->segBegin[j] != layout_->segBegin[i]) SortClass(child_, j);
        if (!Relax(id, g, static_cast<uint16_t>((i << 8) | j))) return false;
      }
    }
    return true;
  }

  // Identical posts of one class sit next to each other: a target equal to
  // an earlier target (other than the source) gives the same child.
  bool SameAsEarlierTarget(const std::vector<Word>& s, int i, int j) const {
    for (int k = j - 1; k >= layout_->segBegin[j] && s[k] == s[j]; --k) {
      if (k != i) return true;
    }
    return false;
  }

  void SortClass(std::vector<Word>& s, int slot) const {
    std::sort(s.begin() + layout_->segBegin[slot], s.begin() + layout_->segEnd[slot]);
  }

  bool Relax(uint32_t parent, uint32_t g, uint16_t move) {
    uint32_t id = 0;
    const Seat seat = FindOrAdd(child_.data(), id);
    if (seat == Seat::NoRoom) return false;
    if (seat == Seat::Found && g >= g_[id]) return true;
    g_[id] = g;
    parent_[id] = parent;
    move_[id] = move;
    closed_[id] = 0;
    return Open(id, g, (*bound_)(child_.data()), Strong() ? kQuick : kWhole);
  }

  // --- open list: buckets by f = g + bound, then by the bound; newest first
  // within a bucket ---
  bool Open(uint32_t id, uint32_t g, int h, Worked worked) {
    size_t f = 0;
    if (!Bucket(g, h, f)) return true;  // no line of that length passes here
    if (f >= heads_.size()) {
      if (!Reserve(heads_, f + 1)) return false;
      heads_.resize(f + 1, kNone);
    }
    uint32_t at = freeOpen_;
    if (at != kNone) {
      freeOpen_ = open_[at].next;
    } else {
      if (!Reserve(open_, open_.size() + 1)) return false;
      at = static_cast<uint32_t>(open_.size());
      open_.emplace_back();
    }
    open_[at] = {id, g, worked, heads_[f]};
    heads_[f] = at;
    minF_ = std::min(minF_, f);
    return true;
  }
  // The open list's bucket of a state at g with bound h; false when a
  // search for lines of a known length need not open it at all. A larger h
  // never gives an earlier bucket.
  bool Bucket(uint32_t g, int h, size_t& bucket) const {
    size_t f = limits_.weight > 1
                   ? 4 * static_cast<size_t>(g) + static_cast<size_t>(std::lround(4 * h * limits_.weight))
                   : g + static_cast<size_t>(h);
    if (Bounded()) {
      if (f > static_cast<size_t>(limits_.fewest)) return false;
      // Depth first, and of one state's children the nearest the end first.
      bucket = static_cast<size_t>(limits_.fewest - static_cast<int>(g)) * (static_cast<size_t>(limits_.fewest) + 1) +
               static_cast<size_t>(h);
    } else {
      // Of equal f, the state nearest the end (the deepest) first.
      bucket = f * stride_ + std::min(static_cast<size_t>(h), stride_ - 1);
    }
    return true;
  }
  bool Strong() const { return limits_.strongBound; }

  bool PopOpen(OpenNode& e) {
    while (minF_ < heads_.size() && heads_[minF_] == kNone) ++minF_;
    if (minF_ >= heads_.size()) return false;
    const uint32_t at = heads_[minF_];
    e = open_[at];
    heads_[minF_] = e.next;
    open_[at].next = freeOpen_;
    freeOpen_ = at;
    return true;
  }

  // --- node table ---
  // Each post's places, 4 bits each, one after another: byte b holds
  // nibbles 2b (low half) and 2b + 1.
  void Pack(const Word* s, unsigned char* out) const {
    unsigned __int128 bits = 0;
    int held = 0;
    for (size_t i = 0; i < n_; ++i) {
      bits |= static_cast<unsigned __int128>(s[i]) << held;
      held += 4 * layout_->cap[i];
      if (held >= 64) {
        const uint64_t low = static_cast<uint64_t>(bits);
        if constexpr (std::endian::native == std::endian::little) {
          std::memcpy(out, &low, 8);
          out += 8;
        } else {
          for (int b = 0; b < 8; ++b) *out++ = static_cast<unsigned char>(low >> (8 * b));
        }
        bits >>= 64;
        held -= 64;
      }
    }
    for (int b = 0; b < held; b += 8) *out++ = static_cast<unsigned char>(bits >> b);
  }
  void Unpack(uint32_t id, Word* s) const {
    const unsigned char* in = &arena_[static_cast<size_t>(id) * layout_->keyBytes];
    const unsigned char* end = in + layout_->keyBytes;
    unsigned __int128 bits = 0;
    int held = 0;
    for (size_t i = 0; i < n_; ++i) {
      const int width = 4 * layout_->cap[i];
      while (held < width && in < end) {
        bits |= static_cast<unsigned __int128>(*in++) << held;
        held += 8;
      }
      s[i] = width >= 64 ? static_cast<Word>(bits) : static_cast<Word>(bits) & ((Word{1} << width) - 1);
      bits >>= width;
      held -= width;
    }
  }
  Seat FindOrAdd(const Word* s, uint32_t& id) {
    const size_t keyBytes = layout_->keyBytes;
    Pack(s, key_.data());
    const uint32_t h = HashState(s, n_);
    if (!table_.empty()) {
      const size_t mask = table_.size() - 1;
      for (size_t slot = h & mask; table_[slot] != 0; slot = (slot + 1) & mask) {
        const uint32_t at = table_[slot];
        if (hashes_[at - 1] == h && std::memcmp(&arena_[(at - 1) * keyBytes], key_.data(), keyBytes) == 0) {
          id = at - 1;
          return Seat::Found;
        }
      }
    }
    // A new state: room in every node array and a table at most half full.
    const size_t count = g_.size();
    if (count >= limits_.maxStates || count >= kNone - 1) return Seat::NoRoom;
    if ((table_.empty() || (count + 1) * 2 > table_.size()) && !GrowTable()) return Seat::NoRoom;
    if (!Reserve(arena_, (count + 1) * keyBytes) || !Reserve(hashes_, count + 1) || !Reserve(g_, count + 1) ||
        !Reserve(parent_, count + 1) || !Reserve(move_, count + 1) || !Reserve(closed_, count + 1))
      return Seat::NoRoom;
    arena_.insert(arena_.end(), key_.begin(), key_.end());
    hashes_.push_back(h);
    g_.push_back(UINT32_MAX);
    parent_.push_back(kNone);
    move_.push_back(0);
    closed_.push_back(0);
    id = static_cast<uint32_t>(count);
    SeatId(id);
    return Seat::Added;
  }
  bool GrowTable() {
    const size_t size = std::max<size_t>(1024, table_.size() * 2);
    std::vector<uint32_t> bigger;
    if (!Reserve(bigger, size)) return false;
    bigger.assign(size, 0);
    table_.swap(bigger);
    for (size_t id = 0; id < g_.size(); ++id) SeatId(id);
    return true;
  }
  void SeatId(size_t id) {
    const size_t mask = table_.size() - 1;
    size_t slot = hashes_[id] & mask;
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = static_cast<uint32_t>(id + 1);
  }

  const Layout* layout_ = nullptr;
  SolveLimits limits_;
  std::optional<LowerBound> bound_;
  std::unique_ptr<HomeOrderBound> strong_;  // made for the first search that wants it
  size_t n_ = 0;
  std::vector<unsigned char> arena_;  // packed states, keyBytes each
  std::vector<uint32_t> hashes_, g_, parent_;
  std::vector<uint16_t> move_;  // (slot from << 8) | slot to, in the parent's order
  std::vector<unsigned char> closed_;
  std::vector<uint32_t> table_;  // node id + 1, 0 = free
  std::vector<OpenNode> open_;   // entries of the open list and its free list
  std::vector<uint32_t> heads_;  // per f, the newest entry of that bucket
  std::vector<Word> state_, child_;
  std::vector<unsigned char> key_;
  uint32_t freeOpen_ = kNone;
  uint32_t found_ = kNone;
  size_t minF_ = 0;    // the open list's lowest bucket, f * stride_ + h
  size_t stride_ = 1;  // sub-buckets per f
  size_t expanded_ = 0;
  size_t peak_ = 0;
  double spent_ = 0;
};

std::string Validate(const Board& b) {
  if (b.capacity.size() != b.hoops.size() || b.capacity.size() != b.projectedHoops.size())
    return "capacity and stack counts differ";
  if (b.capacity.size() > static_cast<size_t>(kSolverMaxPosts)) {
    return "more than " + std::to_string(kSolverMaxPosts) + " posts";
  }
  auto known = [&](HoopId h) { return h >= 0 && static_cast<size_t>(h) < b.colors.size(); };
  if (b.held != kNoHoop && (!known(b.held) || !b.ValidPost(b.activePost))) return "the held hoop has no post";
  for (size_t i = 0; i < b.capacity.size(); ++i) {
    const std::string post = "post " + std::to_string(i) + ": ";
    if (b.capacity[i] < 0 || b.capacity[i] > kSolverMaxCapacity) {
      return post + "capacity " + std::to_string(b.capacity[i]) + " outside 0.." +
             std::to_string(kSolverMaxCapacity);
    }
    size_t count = b.hoops[i].size() + b.projectedHoops[i].size();
    if (b.held != kNoHoop && b.activePost == static_cast<int>(i)) ++count;
    if (count > static_cast<size_t>(b.capacity[i])) return post + "more hoops than places";
    for (const auto* list : {&b.hoops[i], &b.projectedHoops[i]}) {
      for (HoopId h : *list) {
        if (!known(h)) return post + "hoop id " + std::to_string(h) + " has no colour";
        const int c = static_cast<int>(b.colors[h]);
        if (c < 0 || c >= kColorCount) return post + "hoop colour " + std::to_string(c) + " outside 0..11";
      }
    }
  }
  return {};
}

}  // namespace

bool LineSorts(const Board& board, const std::vector<SolveMove>& line) {
  Board b = board.Position();
  for (SolveMove m : line)
    if (!b.ApplyMove(m)) return false;
  return b.LevelComplete();
}

std::optional<std::string> LineProblem(const Board& board, const std::vector<SolveMove>& line, int moves) {
  if (line.empty()) return "it records no line";
  if (static_cast<int>(line.size()) != moves)
    return "its line has " + std::to_string(line.size()) + " moves, not " + std::to_string(moves);
  Board b = board.Position();
  b.moves.clear();
  std::map<std::vector<std::vector<BallColor>>, size_t> passed{{b.Stacks(), 0}};
  for (size_t k = 0; k < line.size(); ++k) {
    const SolveMove m = line[k];
    if (b.LevelComplete()) return "its line sorts the board after " + std::to_string(k) + " moves";
    if (!b.ApplyMove(m))
      return "move " + std::to_string(k + 1) + " of its line (post " + std::to_string(m.from + 1) + " to post " +
             std::to_string(m.to + 1) + ") cannot be made";
    auto [at, isNew] = passed.emplace(b.Stacks(), k + 1);
    if (!isNew)
      return "its line comes back after " + std::to_string(k + 1) + " moves to the position after " +
             std::to_string(at->second) + (at->second == 1 ? " move" : " moves");
  }
  if (!b.LevelComplete()) return "its line does not sort the board";
  return std::nullopt;
}

Puzzle PuzzleFromData(const Data& level) {
  const Board b = Board::FromData(level);
  return {std::vector<int>(b.capacity.begin(), b.capacity.end()), b.Stacks()};
}

Board BoardOf(const Puzzle& p) {
  return Board::FromColors(std::vector<int32_t>(p.capacity.begin(), p.capacity.end()), p.stacks);
}

bool LevelComplete(const Puzzle& p) {
  for (size_t i = 0; i < p.stacks.size() && i < p.capacity.size(); ++i) {
    const std::vector<BallColor>& s = p.stacks[i];
    if (!StackComplete(p.capacity[i], s.size(), [&](size_t k) { return s[k]; })) return false;
  }
  return true;
}

struct Solver::Impl {
  Search search;
  SolveResult result;
  bool done = true;
  // What Preallocate set up; a search that outgrew it gives the extra back.
  size_t keptStates = 0, keptKeyBytes = 0, keptBytes = 0;
  // The board's resting position, packed; the search lays its posts out in
  // canonical order.
  PackedPosition position;
  std::optional<Layout> layout;

  // A solver set up for a size goes back to it after a search that needed
  // more (and before the next one, if that search was left unfinished), so a
  // session's largest search does not stay in its memory to the end: the
  // game keeps one solver for all its hints.
  void ShrinkToKept() {
    if (keptBytes == 0 || search.Bytes() <= keptBytes) return;
    search.Release();
    search.Preallocate(keptStates, keptKeyBytes);
  }

  void Begin(const Board& board, const SolveLimits& limits) {
    result = {};
    done = true;
    layout.reset();
    ShrinkToKept();
    if (std::string why = Validate(board); !why.empty()) {
      result.detail = why;
      return;
    }
    position = PackedPosition::Of(board);
    const size_t n = static_cast<size_t>(position.PostCount());
    std::array<int, kColorCount + 1> count{};
    for (PostWord w : position.posts())
      for (int k = 0; k < Height(w); ++k) ++count[NibbleAt(w, k)];
    if (position.LevelComplete()) {
      result.status = SolveStatus::Solved;
      result.moves = 0;
      return;
    }
    std::vector<int> counts;
    for (int c = 1; c <= kColorCount; ++c) {
      if (count[c] > 0) counts.push_back(count[c]);
    }
    if (!CountCheck(position.capacity(), counts).Feasible()) {
      result.status = SolveStatus::Unsolvable;
      result.detail = "the hoops of some colour cannot fill whole posts";
      return;
    }
    const std::vector<int> order = position.CanonicalOrder();
    std::vector<int> slotCap(n);
    std::vector<Word> root(n);
    for (size_t k = 0; k < n; ++k) {
      slotCap[k] = position.capacity()[order[k]];
      root[k] = position.posts()[order[k]];
    }
    layout.emplace(slotCap);
    layout->count = count;
    if (!search.Begin(*layout, limits, root)) {
      result.status = SolveStatus::LimitExceeded;
      result.detail = "the search tables do not fit in " + std::to_string(limits.maxBytes) + " bytes";
      return;
    }
    done = false;
  }

  bool Continue(std::chrono::steady_clock::time_point until) {
    if (done) return true;
    if (!search.Step(until, result)) return false;
    done = true;
    if (result.status == SolveStatus::Solved) Replay(search.CanonicalPath());
    if (search.Bytes() > kRetainBytes) search.Release();
    ShrinkToKept();
    return true;
  }

  // The canonical moves replayed on the real posts.
  void Replay(const std::vector<SolveMove>& canonical) {
    for (SolveMove m : canonical) {
      const std::vector<int> order = position.CanonicalOrder();
      const SolveMove real{order[m.from], order[m.to]};
      position.ApplyMove(real);
      result.path.push_back(real);
    }
  }
};

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
Solver::~Solver() = default;

void Solver::Start(const Board& board, const SolveLimits& limits) { impl_->Begin(board, limits); }

bool Solver::Continue(double seconds) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(std::max(0.0, seconds)));
  return impl_->Continue(until);
}

bool Solver::Done() const { return impl_->done; }
const SolveResult& Solver::result() const { return impl_->result; }
size_t Solver::RetainedBytes() const { return impl_->search.Bytes(); }
void Solver::Preallocate(size_t states, size_t keyBytes) {
  impl_->search.Preallocate(states, keyBytes);
  impl_->keptStates = states;
  impl_->keptKeyBytes = keyBytes;
  impl_->keptBytes = impl_->search.Bytes();
}

SolveResult Solver::Solve(const Board& board, const SolveLimits& limits) {
  Start(board, limits);
  while (!impl_->Continue(std::chrono::steady_clock::time_point::max())) {
  }
  return impl_->result;
}

void HintSearch::Start(const Board& position, int fewest) {
  position_ = position.Position();
  position_.moves.clear();
  answer_ = {};
  proven_ = 0;
  fromLine_ = false;
  done_ = false;
  if (AnswerFromLine()) return;
  known_ = fewest;
  nearLineAnswer_ = false;
  if (fewest < 0 && NextToLine()) return;
  if (fewest >= 1) {
    // First that no shorter line exists, then a line of that length.
    SolveLimits below = kKnownFewestLimits;
    below.fewest = fewest - 1;
    Begin(Stage::Below, below);
  } else {
    Begin(Stage::Proof, kHintLimits);
  }
}

// One move off the proven line, the fewest moves differ from those of the
// line's position by at most one (every move can be taken back): a line one
// shorter, or as long, is searched for depth first; when neither exists,
// taking the move back and following the line is proven the fewest.
bool HintSearch::NextToLine() {
  if (lineMoves_.empty() || position_.capacity != lineCapacity_) return false;
  // The line's position nearest its end that one move reaches.
  size_t best = linePositions_.size();
  SolveMove back{};
  for (int from = 0; from < position_.PostCount(); ++from)
    for (int to = 0; to < position_.PostCount(); ++to) {
      Board b = position_;
      if (!b.ApplyMove({from, to})) continue;
      const std::vector<std::vector<BallColor>> there = b.Stacks();
      for (size_t k = linePositions_.size(); k-- > 0 && (best == linePositions_.size() || k > best);) {
        if (linePositions_[k] != there) continue;
        best = k;
        back = {from, to};
        break;
      }
    }
  if (best == linePositions_.size()) return false;
  nearLine_.assign(1, back);
  nearLine_.insert(nearLine_.end(), lineMoves_.begin() + static_cast<std::ptrdiff_t>(best), lineMoves_.end());
  known_ = static_cast<int>(nearLine_.size()) - 2;
  SolveLimits shorter = kKnownFewestLimits;
  shorter.fewest = known_;
  Begin(Stage::NearShorter, shorter);
  return true;
}

void HintSearch::StartWayOut(const Board& position) {
  position_ = position.Position();
  position_.moves.clear();
  answer_ = {};
  proven_ = 0;
  fromLine_ = false;
  nearLineAnswer_ = false;
  done_ = false;
  if (AnswerFromLine()) return;
  Begin(Stage::WayOut, kWayOutLimits);
}

void HintSearch::Begin(Stage stage, const SolveLimits& limits) {
  stage_ = stage;
  solver_.Start(position_, limits);
  if (solver_.Done()) Continue(0);
}

bool HintSearch::Continue(double seconds) {
  if (done_) return true;
  if (!solver_.Continue(seconds)) return false;
  SolveResult r = solver_.result();
  switch (stage_) {
    case Stage::NearShorter:
    case Stage::NearAsLong:
      nearLineAnswer_ = true;
      if (r.status == SolveStatus::Solved && r.optimal) break;
      nearLineAnswer_ = false;
      if (r.status != SolveStatus::LimitExceeded || r.lowerBound != known_ + 1) {
        Begin(Stage::Proof, kHintLimits);
        return done_;
      }
      if (stage_ == Stage::NearShorter) {
        SolveLimits asLong = kKnownFewestLimits;
        asLong.fewest = ++known_;
        Begin(Stage::NearAsLong, asLong);
        return done_;
      }
      // Nothing as short as the line's position: back onto the line.
      nearLineAnswer_ = true;
      r = {};
      r.status = SolveStatus::Solved;
      r.path = nearLine_;
      r.moves = static_cast<int>(r.path.size());
      r.lowerBound = r.moves;
      break;
    case Stage::Below:
      if (r.status == SolveStatus::LimitExceeded && r.lowerBound == known_) {
        SolveLimits known = kKnownFewestLimits;
        known.fewest = known_;
        Begin(Stage::Known, known);
      } else {
        Begin(Stage::Proof, kHintLimits);
      }
      return done_;
    case Stage::Known:
      // Found in the proven count: the answer. Otherwise (past the budget,
      // or the count was not right after all) search as for any position.
      if (r.status == SolveStatus::Solved && r.optimal) break;
      Begin(Stage::Proof, kHintLimits);
      return done_;
    case Stage::Proof:
      if (r.status != SolveStatus::LimitExceeded) break;
      proven_ = r.lowerBound;
      Begin(Stage::Fallback, kHintFallbackLimits);
      return done_;
    case Stage::Fallback:
      if (r.status == SolveStatus::Solved) {
        r.lowerBound = std::max(r.lowerBound, proven_);
        r.optimal = r.moves <= r.lowerBound;
      }
      break;
    case Stage::WayOut:
      break;
  }
  Finish(std::move(r));
  return true;
}

void HintSearch::Finish(SolveResult r) {
  answer_ = std::move(r);
  done_ = true;
  if (answer_.status == SolveStatus::Solved && answer_.optimal) KeepLine(position_, answer_.path);
}

void HintSearch::KeepLine(const Board& from, const std::vector<SolveMove>& line) {
  lineCapacity_ = from.capacity;
  linePositions_.clear();
  lineMoves_ = line;
  Board at = from;
  for (SolveMove m : lineMoves_) {
    linePositions_.push_back(at.Stacks());
    at.ApplyMove(m);
  }
}

bool HintSearch::AdoptLine(const Board& position, const std::vector<SolveMove>& line) {
  Board start = position.Position();
  start.moves.clear();
  if (!LineSorts(start, line)) return false;
  KeepLine(start, line);
  return true;
}

bool HintSearch::AnswerFromLine() {
  if (lineMoves_.empty() || position_.capacity != lineCapacity_) return false;
  const std::vector<std::vector<BallColor>> here = position_.Stacks();
  for (size_t k = 0; k < linePositions_.size(); ++k) {
    if (linePositions_[k] != here) continue;
    answer_.status = SolveStatus::Solved;
    answer_.path.assign(lineMoves_.begin() + static_cast<std::ptrdiff_t>(k), lineMoves_.end());
    answer_.moves = static_cast<int>(answer_.path.size());
    answer_.lowerBound = answer_.moves;
    answer_.optimal = true;
    fromLine_ = true;
    done_ = true;
    return true;
  }
  return false;
}

void HintSearch::Forget() {
  lineCapacity_.clear();
  linePositions_.clear();
  lineMoves_.clear();
}

const SolveResult& HintSearch::Run(const Board& position) {
  Start(position);
  while (!Continue(3600)) {
  }
  return result();
}

SolveResult Solve(const Board& board, const SolveLimits& limits) {
  Solver solver;
  return solver.Solve(board, limits);
}

SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits) { return Solve(BoardOf(puzzle), limits); }

SolveResult Solve(const Data& level, const SolveLimits& limits) {
  return Solve(Board::FromData(level), limits);
}

}  // namespace hoopsort
