/*
 * Keeps a level's posts as lists of hoop ids and changes them in small steps. A move runs through
 * Lift, Send and Land: the top hoop leaves hoops for held, enters the destination's
 * projectedHoops, then joins that post's hoops. BeginUndo puts a hoop straight into flight the
 * other way, and Land finishes that flight too. ApplyMove runs the three steps at once, while
 * Position and Stacks work on copies.
 */
#include "puzzle/board.h"

#include <algorithm>

namespace hoopsort {
namespace {

// Folds one value into a running hash; the result depends on the order of the calls, so swapped
// stacks or moves mix differently.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

bool Erase(std::vector<HoopId>& list, HoopId hoop) {
  auto it = std::find(list.begin(), list.end(), hoop);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

Board Board::FromData(const Data& level) {
  Board b;
  for (const std::vector<BallColor>& row : level.vialContents) {
    b.capacity.push_back(static_cast<int32_t>(row.size()));
    std::vector<HoopId> ids;
    for (BallColor c : row) {
      if (c == BallColor::Null) continue;
      ids.push_back(static_cast<HoopId>(b.colors.size()));
      b.colors.push_back(c);
    }
    // A row of Null, A, B has capacity 3 and gives A id 0 and B id 1; reversed, the stack is {1,
    // 0}, so back() is the top hoop.
    b.hoops.emplace_back(ids.rbegin(), ids.rend());  // the row's last hoop is the bottom
  }
  b.projectedHoops.resize(b.capacity.size());
  return b;
}

Board Board::FromColors(std::vector<int32_t> capacity, const std::vector<std::vector<BallColor>>& stacks) {
  Board b;
  b.capacity = std::move(capacity);
  for (const std::vector<BallColor>& stack : stacks) {
    std::vector<HoopId>& ids = b.hoops.emplace_back();
    for (BallColor c : stack) {
      ids.push_back(static_cast<HoopId>(b.colors.size()));
      b.colors.push_back(c);
    }
  }
  // Posts without a stack of their own become empty ones, so hoops can be indexed by any valid
  // post.
  b.hoops.resize(b.capacity.size());
  b.projectedHoops.resize(b.capacity.size());
  return b;
}

bool Board::Full(int post) const {
  // A flying hoop takes its place from the moment it is sent: with capacity 4, three resting and
  // one flying make the post full.
  return static_cast<int64_t>(hoops[post].size() + projectedHoops[post].size()) == capacity[post];
}

bool Board::Empty(int post) const { return hoops[post].empty() && projectedHoops[post].empty(); }

bool Board::Complete(int post) const {
  const std::vector<HoopId>& s = hoops[post];
  return StackComplete(capacity[post], s.size(), [&](size_t k) { return ColorOf(s[k]); });
}

bool Board::LevelComplete() const {
  for (int p = 0; p < PostCount(); ++p)
    if (!Complete(p)) return false;
  return true;
}

bool Board::Settled() const {
  if (held != kNoHoop) return false;
  return std::all_of(projectedHoops.begin(), projectedHoops.end(),
                     [](const std::vector<HoopId>& l) { return l.empty(); });
}

bool Board::CanLift(int post) const {
  return ValidPost(post) && projectedHoops[post].empty() && !hoops[post].empty() && receivingPost != post;
}

DropTarget Board::TapDrop(int tapped) const {
  if (tapped == activePost || !ValidPost(tapped)) return {activePost, FlightKind::ShortPutBack};
  if (!Full(tapped)) return {tapped, FlightKind::DropFromAbove};
  return {activePost, FlightKind::ShortPutBack};
}

int Board::ReleaseDrop(std::span<const int> found) const {
  int destination = activePost;
  for (int p : found) {
    if (!ValidPost(p)) continue;
    if (p == activePost || Empty(p) || !Full(p)) destination = p;
  }
  return destination;
}

HoopId Board::Lift(int post) {
  if (held != kNoHoop || !CanLift(post)) return kNoHoop;
  held = hoops[post].back();
  hoops[post].pop_back();
  activePost = post;
  return held;
}

bool Board::Send(int destination) {
  if (held == kNoHoop || !ValidPost(destination)) return false;
  // Checked before anything changes, so after a refusal the hoop is still held and can be sent
  // elsewhere.
  if (destination != activePost && Full(destination)) return false;
  projectedHoops[destination].push_back(held);
  // A put-back adds no move, so undo has nothing to take back for it.
  if (destination != activePost) moves.push_back({activePost, destination});
  receivingPost = destination;
  held = kNoHoop;
  activePost = kNoPost;
  return true;
}

bool Board::Land(HoopId hoop) {
  const int post = DestinationOf(hoop);
  if (post == kNoPost) return false;
  Erase(projectedHoops[post], hoop);
  hoops[post].push_back(hoop);
  // Cleared even if another hoop is still flying; CanLift keeps refusing that hoop's post because
  // its projectedHoops is not empty.
  receivingPost = kNoPost;
  return true;
}

int Board::DestinationOf(HoopId hoop) const {
  for (int p = 0; p < PostCount(); ++p)
    if (std::find(projectedHoops[p].begin(), projectedHoops[p].end(), hoop) != projectedHoops[p].end())
      return p;
  return kNoPost;
}

bool Board::CanUndo() const { return !moves.empty() && Settled() && !LevelComplete(); }

std::optional<Board::Undoing> Board::BeginUndo() {
  if (!CanUndo()) return std::nullopt;
  const BoardMove move = moves.back();
  // Moves are undone newest first, so the hoop of the latest move is on top
  // of its destination; a board edited by hand may break that.
  if (!ValidPost(move.to) || !ValidPost(move.from) || hoops[move.to].empty() ||
      static_cast<int64_t>(hoops[move.from].size()) >= capacity[move.from])
    return std::nullopt;
  moves.pop_back();
  const HoopId hoop = hoops[move.to].back();
  hoops[move.to].pop_back();
  // Put into flight directly rather than through Send, which would record the way back as a new
  // move.
  projectedHoops[move.from].push_back(hoop);
  receivingPost = move.from;
  return Undoing{hoop, move};
}

bool Board::ApplyMove(BoardMove move) {
  // Everything is tested before Lift, so a refusal leaves the board untouched and the three steps
  // below cannot fail halfway.
  if (held != kNoHoop || move.from == move.to || !CanLift(move.from) || !ValidPost(move.to) || Full(move.to))
    return false;
  const HoopId hoop = Lift(move.from);
  Send(move.to);
  Land(hoop);
  return true;
}

Board Board::Position() const {
  Board b = *this;
  for (int p = 0; p < b.PostCount(); ++p) {
    // Flying hoops land in send order, which is the order of the list.
    for (HoopId h : b.projectedHoops[p]) b.hoops[p].push_back(h);
    b.projectedHoops[p].clear();
  }
  if (b.held != kNoHoop && b.ValidPost(b.activePost)) b.hoops[b.activePost].push_back(b.held);
  b.held = kNoHoop;
  b.activePost = kNoPost;
  b.receivingPost = kNoPost;
  return b;
}

std::vector<std::vector<BallColor>> Board::Stacks() const {
  const Board rest = Position();
  std::vector<std::vector<BallColor>> out;
  for (const std::vector<HoopId>& s : rest.hoops) {
    std::vector<BallColor>& colours = out.emplace_back();
    for (HoopId h : s) colours.push_back(ColorOf(h));
  }
  return out;
}

uint64_t Board::Hash() const {
  uint64_t h = Mix(0, capacity.size());
  for (int p = 0; p < PostCount(); ++p) {
    h = Mix(h, static_cast<uint64_t>(capacity[p]));
    // The length goes in before the ids, so a hoop resting on a post hashes differently from the
    // same hoop flying to it.
    h = Mix(h, hoops[p].size());
    for (HoopId id : hoops[p]) h = Mix(h, static_cast<uint64_t>(id));
    h = Mix(h, projectedHoops[p].size());
    for (HoopId id : projectedHoops[p]) h = Mix(h, static_cast<uint64_t>(id));
  }
  // Adding 1 turns the -1 of "none" into 0 before the cast to unsigned.
  h = Mix(h, static_cast<uint64_t>(held + 1));
  h = Mix(h, static_cast<uint64_t>(activePost + 1));
  h = Mix(h, static_cast<uint64_t>(receivingPost + 1));
  h = Mix(h, moves.size());
  for (const BoardMove& m : moves) h = Mix(Mix(h, static_cast<uint64_t>(m.from)), static_cast<uint64_t>(m.to));
  return h;
}

}  // namespace hoopsort
