#include "puzzle/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "puzzle/packed_position.h"
#include "puzzle/solver_bounds.h"

namespace hoopsort {
namespace {

using Word = PostWord;
using solver::CountCheck;
using solver::HomeOrderBound;
using solver::Layout;
using solver::LowerBound;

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

// The search: A* over canonical states. Nodes live in parallel arrays; the hash table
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

  void SortClass(std::vector<Word>& s, int slot) const { layout_->SortClass(s, slot); }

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

SolveResult Solve(const Board& board, const SolveLimits& limits) {
  Solver solver;
  return solver.Solve(board, limits);
}

SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits) { return Solve(BoardOf(puzzle), limits); }

SolveResult Solve(const Data& level, const SolveLimits& limits) {
  return Solve(Board::FromData(level), limits);
}

}  // namespace hoopsort
