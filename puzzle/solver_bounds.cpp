/*
 * Judges colour counts before a search and, for each state given to it, works out a lower bound on
 * the moves left. `Homes` scans the posts, sorts colours into those with a home, tied ones and
 * loose ones, and orders the homes. `WithPlaces` must follow for the same state: it reuses the
 * word pointer, homes and base count left in the members. There `Place` recurses over the open
 * colours, and `Ordered` prices each full choice: it splits the homes into strongly connected
 * parts and adds up what `Cheapest` returns for them, from a table or from `Order`.
 */
#include "puzzle/solver_bounds.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace hoopsort::solver {

// `avail_` is indexed by capacity, so no capacity may exceed kSolverMaxCapacity. Posts of capacity
// 0 hold nothing and are left out.
CountCheck::CountCheck(const std::vector<int>& capacity, std::vector<int> counts)
    : counts_(std::move(counts)) {
  for (int c : capacity) {
    if (c > 0) ++avail_[c];
  }
}

// Whether the colours from `colour` on can be filled depends only on the posts still free, so a
// failure is remembered under those two. Once the step bound is passed, entries may be mere
// give-ups, but Feasible then answers "maybe" whatever is returned here.
bool CountCheck::Assign(size_t colour) {
  if (colour == counts_.size()) return true;
  std::string key(reinterpret_cast<const char*>(avail_.data()), sizeof(Avail));
  key += static_cast<char>(colour);
  if (failed_.count(key)) return false;
  bool ok = Fill(colour, counts_[colour], kSolverMaxCapacity);
  if (!ok) failed_.insert(key);
  return ok;
}

// Capacities are taken in falling order, so a set of posts is tried once and not in each of its
// orders. With posts 4, 2, 2 and counts 4, 4, the first colour takes the 4, then the second takes
// 2 and 2. `avail_` is restored on success as well as on failure.
bool CountCheck::Fill(size_t colour, int left, int maxCap) {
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

Layout::Layout(std::vector<int> sortedCap) : CapacityClasses(std::move(sortedCap)) {
  const int nibbles = std::accumulate(cap.begin(), cap.end(), 0);
  // Two places share a byte, rounded up: 15 places need 8 bytes.
  keyBytes = std::max<size_t>(1, (static_cast<size_t>(nibbles) + 1) / 2);
}

// Keeps only a pointer, so `layout` has to outlive the bound's use of it.
void HomeOrderBound::Use(const Layout& layout) {
  layout_ = &layout;
  runs_.Fit(layout.cap.size());
}

int HomeOrderBound::Homes(const Word* s) {
  best_.fill({});
  base_ = runs_.Scan(*layout_, s, [this](int colour, int r, int post) {
    Base& b = best_[colour];
    if (layout_->cap[post] != layout_->count[colour]) b.fits = false;
    if (r > b.run) {
      b.second = b.run;
      b.run = r;
      b.post = post;
    } else {
      // An equal run lands here too, so a tie shows as `second == run`: runs 2, 3, 3 end as run 3,
      // second 3.
      b.second = std::max(b.second, r);
    }
  });
  return base_ + TwiceMoved(s);
}

int HomeOrderBound::WithPlaces() {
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

int HomeOrderBound::TwiceMoved(const Word* s) {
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
      // With a post of another capacity at its bottom, the colour might end spread over several
      // posts, so no single home can be claimed.
      if (!b.fits) continue;
      if (b.run > b.second) {
        homes_.push_back({colour, b.post, b.run, b.run - b.second});
        used_[b.post] = 1;
      } else {
        ties_.push_back(colour);
      }
    } else if (loose_.empty() || layout_->count[colour] == layout_->count[loose_[0]]) {
      // Loose colours are kept only while they share one hoop count, since `sinks_` counts empty
      // posts of a single capacity.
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
  // An empty post for each of them means they add no cost and need no trying.
  if (static_cast<int>(loose_.size()) <= sinks_) loose_.clear();
  least_ = Ordered(0);
  ownHomes_ = static_cast<int>(homes_.size());
  // `Ordered` returns before setting `last_` when there are no homes, so that case is spelled out
  // here instead of reading an older state's costs.
  ownCosts_ = homes_.empty() ? Costs{0, kNever, kNever} : last_;
  return least_;
}

void HomeOrderBound::Place(size_t k, int sinks, int taken) {
  if (found_ == least_ || choices_ > kMaxChoices) return;
  const size_t ties = ties_.size();
  if (k == ties + loose_.size()) {
    ++choices_;
    // AtLeast is the cheap test; the full ordering runs only if this choice could still beat the
    // best found.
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
  // With enough empty posts for the colours left, the call above has covered the best case. With 2
  // colours left and 1 empty post, this colour also tries other places, leaving the empty post to
  // the next.
  if (left <= sinks) return;
  const int colour = loose_[k - ties];
  for (int i = 0; i < n; ++i) {
    if (used_[i] || layout_->cap[i] != layout_->count[colour] || Height(s_[i]) == 0) continue;
    used_[i] = 1;
    // Run 0 makes every hoop on the post count as one that must leave. Giving up is priced at
    // kNever because this branch stands for the colour ending here.
    homes_.push_back({colour, i, 0, kNever});
    Place(k + 1, sinks, taken);
    homes_.pop_back();
    used_[i] = 0;
  }
  Place(k + 1, sinks, std::min(taken + 1, kMostGivenUp));
}

int HomeOrderBound::Ordered(int taken) {
  const int m = static_cast<int>(homes_.size());
  // With no homes there is none to give up, so a choice that relies on one is impossible.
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
  // `via` has to be the outer loop: by its turn, `reach` already covers paths through the
  // lower-numbered homes, so one pass is enough.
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
        // Homes given up in separate parts add up, and the last entry stands for that many or
        // more: 1 and 2 go to entry 2.
        const int j = std::min(a + b, kMostGivenUp);
        sum[j] = std::min(sum[j], std::min(total[a] + c[b], kNever));
      }
    // Turns "exactly j" into "at least j" by letting a cheaper later entry flow down: 5, 3, 9
    // becomes 3, 3, 9.
    for (int j = kMostGivenUp; j > 0; --j) sum[j - 1] = std::min(sum[j - 1], sum[j]);
    total = sum;
  }
  last_ = total;
  return total[taken];
}

int HomeOrderBound::AtLeast(int taken) const {
  const int m = static_cast<int>(homes_.size());
  const int added = m - ownHomes_;
  // Returning 0 prunes nothing. Past kMaxExact homes a part might be priced by its loops alone,
  // below what this sum assumes, and the arrays hold four added homes.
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
    // Added homes given up count towards `taken`, and the state's own homes supply the rest: with
    // 2 wanted and one added home given up, entry 1 is read.
    int cost = ownCosts_[std::max(0, taken - std::popcount(given))];
    for (int a = 0; a < added; ++a) cost += (given >> a) & 1 ? gone[a] : kept[a];
    least = std::min(least, cost);
  }
  return std::min(least, kNever);
}

HomeOrderBound::Costs HomeOrderBound::Cheapest(uint32_t part) {
  const int k = std::popcount(part);
  if (k == 1) {
    const int v = std::countr_zero(part);
    // A lone home has no cycle, only its loops, and cannot supply two homes given up.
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
    // kNever becomes 255 to fit a byte. It cannot be confused with a real cost, which is at most a
    // run's length.
    key[len++] = static_cast<uint8_t>(std::min(giveUp_[at[i]], 255));
    for (int u = 0; u < k; ++u)
      if (u != i) key[len++] = weight_[at[i]][at[u]];
  }
  uint64_t hash = 0x9E3779B97F4A7C15ull;
  for (size_t b = 0; b < len; b += 8) {
    uint64_t word = 0;
    // The key's size is a multiple of 8, so the last read stays inside it: 10 homes use 111 bytes
    // of 112.
    std::memcpy(&word, &key[b], 8);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 29;
  }
  if (known_.empty()) Prepare();
  KnownPart& slot = known_[hash & (kKnownParts - 1)];
  // The whole key is compared, so parts that share a slot replace each other but never borrow a
  // wrong cost.
  if (slot.key == key) return slot.costs;
  slot.key = key;
  slot.costs = Order(k, at);
  return slot.costs;
}

HomeOrderBound::Costs HomeOrderBound::Order(int k, const std::array<int, kColorCount>& at) {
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
  // Counting upwards means each smaller set used below is already worked out.
  for (uint32_t set = 1; set <= all; ++set) {
    const uint32_t higher = set & (set - 1);
    given_[set] = std::min(given_[higher] + giveUp_[at[std::countr_zero(set)]], kNever);
    size_[set] = static_cast<uint8_t>(size_[higher] + 1);
    int cheapest = INT32_MAX;
    for (uint32_t t = set; t; t &= t - 1) {
      // Placed after the rest: its arcs back to them are against the order.
      const int i = std::countr_zero(t);
      const uint32_t rest = set & ~(1u << i);
      // Trying each home as the last one covers all orders. For two homes without loops, with arcs
      // of weight 1 one way and 2 the other, the results are 1 and 2, so breaking the cycle costs
      // 1.
      cheapest = std::min(cheapest, order_[rest] + loops_[at[i]] + towardLow_[i][rest & lowMask] +
                                        towardHigh_[i][rest >> kHalf]);
    }
    order_[set] = cheapest;
  }
  Costs best{kNever, kNever, kNever};
  for (uint32_t kept = 0; kept <= all; ++kept) {
    const uint32_t gone = all & ~kept;
    const int g = std::min<int>(size_[gone], kMostGivenUp);
    // Each split into kept and given up homes is priced from the two tables; the cap at kNever
    // keeps impossible splits from growing in later sums.
    best[g] = std::min(best[g], std::min(order_[kept] + given_[gone], kNever));
  }
  for (int g = kMostGivenUp; g > 0; --g) best[g - 1] = std::min(best[g - 1], best[g]);
  return best;
}

}  // namespace hoopsort::solver
