#include "levels/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <numeric>
#include <set>

#include "core/post.h"

namespace hoopsort {
namespace {

// One post packed in a word: nibble k holds (colour + 1) of the hoop at
// height k, bottom first; 0 marks a free place. Hoops always fill a post from
// the bottom, so the height is the number of used nibbles.
using Word = uint64_t;

int Height(Word w) { return (std::bit_width(w) + 3) / 4; }
int NibbleAt(Word w, int k) { return static_cast<int>((w >> (4 * k)) & 0xF); }

Word PackStack(const std::vector<BallColor>& stack) {
  Word w = 0;
  for (size_t k = 0; k < stack.size(); ++k) {
    w |= static_cast<Word>(static_cast<int>(stack[k]) + 1) << (4 * k);
  }
  return w;
}

// Length of the run of the bottom hoop's colour, counted from the bottom.
int BottomRun(Word w, int height) {
  const int bottom = NibbleAt(w, 0);
  int r = 1;
  while (r < height && NibbleAt(w, r) == bottom) ++r;
  return r;
}

// The order in which posts are laid out in a canonical state: by capacity,
// then by content. Slot k of the canonical state is post order[k].
std::vector<int> CanonicalOrder(const std::vector<int>& capacity, const std::vector<Word>& posts) {
  std::vector<int> order(posts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    if (capacity[a] != capacity[b]) return capacity[a] < capacity[b];
    return posts[a] < posts[b];
  });
  return order;
}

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

// A lower bound on the moves still needed:
// - a hoop resting above a hoop of another colour must move at least once;
// - the bottom runs of colour c can stay only on posts that end full of c, so
//   at most as many of them as there are posts whose capacities fit in c's
//   hoop count; the smallest of the others must move too.
// Each move changes the bound by at most one, which keeps A* exact.
class LowerBound {
 public:
  explicit LowerBound(const Layout& layout) : layout_(layout) {}

  int operator()(const Word* s) {
    for (auto& v : runs_) v.clear();
    for (auto& v : caps_) v.clear();
    int bound = 0;
    const int n = static_cast<int>(layout_.cap.size());
    for (int i = 0; i < n; ++i) {
      const int h = Height(s[i]);
      if (h == 0) continue;
      const int r = BottomRun(s[i], h);
      bound += h - r;
      const int colour = NibbleAt(s[i], 0);
      if (layout_.cap[i] > layout_.count[colour]) {
        bound += r;
      } else {
        runs_[colour].push_back(r);
        caps_[colour].push_back(layout_.cap[i]);
      }
    }
    for (int colour = 1; colour <= kColorCount; ++colour) {
      bound += Excess(colour);
    }
    return bound;
  }

 private:
  int Excess(int colour) {
    std::vector<int>& runs = runs_[colour];
    std::vector<int>& caps = caps_[colour];
    if (runs.size() <= 1) return 0;
    std::sort(caps.begin(), caps.end());
    size_t keep = 0;
    int used = 0;
    while (keep < caps.size() && used + caps[keep] <= layout_.count[colour]) used += caps[keep++];
    if (keep >= runs.size()) return 0;
    std::sort(runs.begin(), runs.end());
    return std::accumulate(runs.begin(), runs.begin() + (runs.size() - keep), 0);
  }

  const Layout& layout_;
  std::array<std::vector<int>, kColorCount + 1> runs_;
  std::array<std::vector<int>, kColorCount + 1> caps_;
};

bool IsSortedState(const Layout& layout, const Word* s) {
  for (size_t i = 0; i < layout.cap.size(); ++i) {
    const int h = Height(s[i]);
    if (h == 0) continue;
    if (h != layout.cap[i] || BottomRun(s[i], h) != h) return false;
  }
  return true;
}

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
// consistent.
class Search {
 public:
  Search(const Layout& layout, const SolveLimits& limits)
      : layout_(layout), limits_(limits), bound_(layout), n_(layout.cap.size()) {}

  // Fills status, canonical moves (in each parent's slot order) and stats.
  SolveResult Run(const std::vector<Word>& root, std::vector<SolveMove>& canonicalMoves) {
    SolveResult result;
    std::vector<Word> state(root), child(n_);
    bool isNew = false;
    const uint32_t rootId = FindOrAdd(root.data(), isNew);
    g_[rootId] = 0;
    Open(rootId, 0, bound_(root.data()));
    result.status = SolveStatus::Unsolvable;  // unless the loop finds better

    Entry e;
    while (PopOpen(e)) {
      if (e.g != g_[e.id] || closed_[e.id]) continue;
      closed_[e.id] = 1;
      Unpack(e.id, state.data());
      if (IsSortedState(layout_, state.data())) {
        result.status = SolveStatus::Solved;
        result.moves = static_cast<int>(e.g);
        for (uint32_t id = e.id; parent_[id] != kNone; id = parent_[id]) {
          canonicalMoves.push_back({move_[id] >> 8, move_[id] & 0xFF});
        }
        std::reverse(canonicalMoves.begin(), canonicalMoves.end());
        break;
      }
      ++expanded_;
      if (!Expand(e.id, state, child) || OutOfTime()) {
        result.status = SolveStatus::LimitExceeded;
        result.detail = "search stopped after " + std::to_string(g_.size()) + " states (" +
                        std::to_string(Bytes() >> 20) + " MiB, " + std::to_string(expanded_) +
                        " expanded)";
        break;
      }
    }
    result.stats = {expanded_, g_.size(), Bytes()};
    return result;
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  struct Entry {
    uint32_t id;
    uint32_t g;
  };

  // Generates every distinct move of a state; false once the state limit is hit.
  bool Expand(uint32_t id, const std::vector<Word>& s, std::vector<Word>& child) {
    const uint32_t g = g_[id] + 1;
    const int n = static_cast<int>(n_);
    for (int i = 0; i < n; ++i) {
      const int hi = Height(s[i]);
      if (hi == 0) continue;
      if (i > layout_.segBegin[i] && s[i - 1] == s[i]) continue;  // same as the post before
      const Word top = static_cast<Word>(NibbleAt(s[i], hi - 1));
      for (int j = 0; j < n; ++j) {
        const int hj = Height(s[j]);
        if (j == i || hj >= layout_.cap[j] || SameAsEarlierTarget(s, i, j)) continue;
        child = s;
        child[i] &= ~(Word{0xF} << (4 * (hi - 1)));
        child[j] |= top << (4 * hj);
        SortClass(child, i);
        if (layout_.segBegin[j] != layout_.segBegin[i]) SortClass(child, j);
        if (!Relax(child, id, g, static_cast<uint16_t>((i << 8) | j))) return false;
      }
    }
    return true;
  }

  // Identical posts of one class sit next to each other: a target equal to
  // an earlier target (other than the source) gives the same child.
  bool SameAsEarlierTarget(const std::vector<Word>& s, int i, int j) const {
    for (int k = j - 1; k >= layout_.segBegin[j] && s[k] == s[j]; --k) {
      if (k != i) return true;
    }
    return false;
  }

  void SortClass(std::vector<Word>& s, int slot) const {
    std::sort(s.begin() + layout_.segBegin[slot], s.begin() + layout_.segEnd[slot]);
  }

  bool Relax(const std::vector<Word>& child, uint32_t parent, uint32_t g, uint16_t move) {
    if (Full() && !Find(child.data())) return false;
    bool isNew = false;
    const uint32_t id = FindOrAdd(child.data(), isNew);
    if (!isNew && g >= g_[id]) return true;
    g_[id] = g;
    parent_[id] = parent;
    move_[id] = move;
    closed_[id] = 0;
    Open(id, g, bound_(child.data()));
    return true;
  }

  // Room for one more state within the limits? Each state costs its key,
  // its node fields and two table slots.
  bool Full() const {
    const size_t perState = layout_.keyBytes + 4 * 4 + 2 + 1 + 2 * 4;
    return g_.size() >= limits_.maxStates || (g_.size() + 1) * perState > limits_.maxBytes;
  }
  bool OutOfTime() const {
    if (limits_.maxSeconds <= 0 || expanded_ % 256 != 0) return false;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started_;
    return spent.count() > limits_.maxSeconds;
  }

  // --- open list: buckets by f = g + bound, newest first within a bucket ---
  void Open(uint32_t id, uint32_t g, int h) {
    const size_t f = g + static_cast<size_t>(h);
    if (f >= open_.size()) open_.resize(f + 1);
    open_[f].push_back({id, g});
    minF_ = std::min(minF_, f);
  }
  bool PopOpen(Entry& e) {
    while (minF_ < open_.size() && open_[minF_].empty()) ++minF_;
    if (minF_ >= open_.size()) return false;
    e = open_[minF_].back();
    open_[minF_].pop_back();
    return true;
  }

  // --- node table ---
  void Pack(const Word* s, unsigned char* out) const {
    std::memset(out, 0, layout_.keyBytes);
    size_t nib = 0;
    for (size_t i = 0; i < n_; ++i) {
      for (int k = 0; k < layout_.cap[i]; ++k, ++nib) {
        out[nib / 2] |= static_cast<unsigned char>(NibbleAt(s[i], k) << (4 * (nib % 2)));
      }
    }
  }
  void Unpack(uint32_t id, Word* s) const {
    const unsigned char* in = &arena_[static_cast<size_t>(id) * layout_.keyBytes];
    size_t nib = 0;
    for (size_t i = 0; i < n_; ++i) {
      s[i] = 0;
      for (int k = 0; k < layout_.cap[i]; ++k, ++nib) {
        s[i] |= static_cast<Word>((in[nib / 2] >> (4 * (nib % 2))) & 0xF) << (4 * k);
      }
    }
  }
  bool Find(const Word* s) {
    std::vector<unsigned char> key(layout_.keyBytes);
    Pack(s, key.data());
    const uint32_t h = HashState(s, n_);
    const size_t mask = table_.size() - 1;
    for (size_t slot = h & mask; table_[slot] != 0; slot = (slot + 1) & mask) {
      const uint32_t at = table_[slot];
      if (hashes_[at - 1] == h &&
          std::memcmp(&arena_[(at - 1) * layout_.keyBytes], key.data(), layout_.keyBytes) == 0) {
        return true;
      }
    }
    return false;
  }
  uint32_t FindOrAdd(const Word* s, bool& isNew) {
    if (table_.empty() || (g_.size() + 1) * 2 > table_.size()) Grow();
    const uint32_t h = HashState(s, n_);
    const size_t id = g_.size();
    arena_.resize((id + 1) * layout_.keyBytes);
    unsigned char* key = &arena_[id * layout_.keyBytes];
    Pack(s, key);
    const size_t mask = table_.size() - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
      const uint32_t at = table_[slot];
      if (at == 0) {
        table_[slot] = static_cast<uint32_t>(id + 1);
        hashes_.push_back(h);
        g_.push_back(UINT32_MAX);
        parent_.push_back(kNone);
        move_.push_back(0);
        closed_.push_back(0);
        isNew = true;
        return static_cast<uint32_t>(id);
      }
      if (hashes_[at - 1] == h &&
          std::memcmp(&arena_[(at - 1) * layout_.keyBytes], key, layout_.keyBytes) == 0) {
        arena_.resize(id * layout_.keyBytes);
        isNew = false;
        return at - 1;
      }
    }
  }
  void Grow() {
    table_.assign(std::max<size_t>(1024, table_.size() * 2), 0);
    for (size_t id = 0; id < g_.size(); ++id) Seat(id);
  }
  void Seat(size_t id) {
    const size_t mask = table_.size() - 1;
    size_t slot = hashes_[id] & mask;
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = static_cast<uint32_t>(id + 1);
  }

  size_t Bytes() const {
    size_t b = arena_.capacity() + hashes_.capacity() * 4 + g_.capacity() * 4 +
               parent_.capacity() * 4 + move_.capacity() * 2 + closed_.capacity() +
               table_.capacity() * 4 + open_.capacity() * sizeof(std::vector<Entry>);
    for (const auto& bucket : open_) b += bucket.capacity() * sizeof(Entry);
    return b;
  }

  const Layout& layout_;
  const SolveLimits& limits_;
  LowerBound bound_;
  const size_t n_;
  std::vector<unsigned char> arena_;  // packed states, keyBytes each
  std::vector<uint32_t> hashes_, g_, parent_;
  std::vector<uint16_t> move_;  // (slot from << 8) | slot to, in the parent's order
  std::vector<unsigned char> closed_;
  std::vector<uint32_t> table_;  // node id + 1, 0 = free
  std::vector<std::vector<Entry>> open_;
  size_t minF_ = 0;
  size_t expanded_ = 0;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

std::string Validate(const Puzzle& p) {
  if (p.capacity.size() != p.stacks.size()) return "capacity and stack counts differ";
  if (p.capacity.size() > static_cast<size_t>(kSolverMaxPosts)) {
    return "more than " + std::to_string(kSolverMaxPosts) + " posts";
  }
  for (size_t i = 0; i < p.capacity.size(); ++i) {
    const std::string post = "post " + std::to_string(i) + ": ";
    if (p.capacity[i] < 0 || p.capacity[i] > kSolverMaxCapacity) {
      return post + "capacity " + std::to_string(p.capacity[i]) + " outside 0.." +
             std::to_string(kSolverMaxCapacity);
    }
    if (p.stacks[i].size() > static_cast<size_t>(p.capacity[i])) return post + "more hoops than places";
    for (BallColor c : p.stacks[i]) {
      if (static_cast<int>(c) < 0 || static_cast<int>(c) >= kColorCount) {
        return post + "hoop colour " + std::to_string(static_cast<int>(c)) + " outside 0..11";
      }
    }
  }
  return {};
}

}  // namespace

Puzzle PuzzleFromData(const Data& level) {
  Puzzle p;
  for (const std::vector<BallColor>& row : level.vialContents) {
    p.capacity.push_back(static_cast<int>(row.size()));
    std::vector<BallColor>& stack = p.stacks.emplace_back();
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
      if (*it != BallColor::Null) stack.push_back(*it);
    }
  }
  return p;
}

Puzzle PuzzleFromPosts(std::span<const std::unique_ptr<Post>> posts) {
  Puzzle p;
  for (const std::unique_ptr<Post>& post : posts) {
    p.capacity.push_back(post->capacity);
    std::vector<BallColor>& stack = p.stacks.emplace_back();
    for (const Hoop* h : post->hoops) stack.push_back(h->color);
  }
  return p;
}

bool IsSorted(const Puzzle& puzzle) {
  for (size_t i = 0; i < puzzle.stacks.size(); ++i) {
    const std::vector<BallColor>& s = puzzle.stacks[i];
    if (s.empty()) continue;
    if (static_cast<int>(s.size()) != puzzle.capacity[i]) return false;
    if (std::any_of(s.begin(), s.end(), [&](BallColor c) { return c != s.front(); })) return false;
  }
  return true;
}

bool ApplyMove(Puzzle& puzzle, SolveMove move) {
  const int n = static_cast<int>(puzzle.stacks.size());
  if (move.from < 0 || move.from >= n || move.to < 0 || move.to >= n || move.from == move.to) {
    return false;
  }
  std::vector<BallColor>& from = puzzle.stacks[move.from];
  std::vector<BallColor>& to = puzzle.stacks[move.to];
  if (from.empty() || static_cast<int>(to.size()) >= puzzle.capacity[move.to]) return false;
  to.push_back(from.back());
  from.pop_back();
  return true;
}

SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits) {
  SolveResult result;
  if (std::string why = Validate(puzzle); !why.empty()) {
    result.detail = why;
    return result;
  }
  const size_t n = puzzle.stacks.size();
  std::vector<Word> posts(n);
  std::array<int, kColorCount + 1> count{};
  for (size_t i = 0; i < n; ++i) {
    posts[i] = PackStack(puzzle.stacks[i]);
    for (BallColor c : puzzle.stacks[i]) ++count[static_cast<int>(c) + 1];
  }
  if (IsSorted(puzzle)) {
    result.status = SolveStatus::Solved;
    result.moves = 0;
    return result;
  }
  std::vector<int> counts;
  for (int c = 1; c <= kColorCount; ++c) {
    if (count[c] > 0) counts.push_back(count[c]);
  }
  if (!CountCheck(puzzle.capacity, counts).Feasible()) {
    result.status = SolveStatus::Unsolvable;
    result.detail = "the hoops of some colour cannot fill whole posts";
    return result;
  }

  // Search in canonical slot order, then replay the moves on the real posts.
  std::vector<int> order = CanonicalOrder(puzzle.capacity, posts);
  std::vector<int> slotCap(n);
  std::vector<Word> root(n);
  for (size_t k = 0; k < n; ++k) {
    slotCap[k] = puzzle.capacity[order[k]];
    root[k] = posts[order[k]];
  }
  Layout layout(slotCap);
  layout.count = count;
  Search search(layout, limits);
  std::vector<SolveMove> canonical;
  result = search.Run(root, canonical);
  if (result.status != SolveStatus::Solved) return result;

  for (SolveMove m : canonical) {
    order = CanonicalOrder(puzzle.capacity, posts);
    SolveMove real{order[m.from], order[m.to]};
    const int h = Height(posts[real.from]);
    const Word top = static_cast<Word>(NibbleAt(posts[real.from], h - 1));
    posts[real.from] &= ~(Word{0xF} << (4 * (h - 1)));
    posts[real.to] |= top << (4 * Height(posts[real.to]));
    result.path.push_back(real);
  }
  return result;
}

SolveResult Solve(const Data& level, const SolveLimits& limits) {
  return Solve(PuzzleFromData(level), limits);
}

}  // namespace hoopsort
