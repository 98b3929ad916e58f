/*
 * Writes a game's moves as text, reads them back and plays them again on a starting board.
 * DecodeMoves checks only the form of the text, as it knows no board; Replay then holds each move
 * to the rules of the position reached so far. StartPrint condenses the starting board, so a
 * caller can tell whether the moves still belong to it.
 */
#include "puzzle/kept_position.h"

#include <charconv>
#include <cstdio>

namespace hoopsort {
namespace {

// FNV-1a, 64 bits.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(uint64_t v) {
    // Feeds the low byte first by shifting, so the result does not depend on the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211ull;
    }
  }
};

bool ReadIndex(std::string_view& text, int& out) {
  const char* end = text.data() + text.size();
  // from_chars would take a minus sign, so the first character must be a digit. The text advances
  // only on success.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [p, ec] = std::from_chars(text.data(), end, out);
  if (ec != std::errc() || out > 255) return false;
  text.remove_prefix(static_cast<size_t>(p - text.data()));
  return true;
}

}  // namespace

std::string EncodeMoves(const std::vector<BoardMove>& moves) {
  std::string text;
  text.reserve(moves.size() * 5);
  for (const BoardMove& m : moves) {
    if (!text.empty()) text += ' ';
    text += std::to_string(m.from);
    text += '-';
    text += std::to_string(m.to);
  }
  return text;
}

std::optional<std::vector<BoardMove>> DecodeMoves(std::string_view text) {
  std::vector<BoardMove> moves;
  while (!text.empty()) {
    // A space is expected only between pairs. After a trailing space the next index has nothing to
    // read, so "0-2 " is refused; an empty text is an empty list.
    if (!moves.empty()) {
      if (text.front() != ' ') return std::nullopt;
      text.remove_prefix(1);
    }
    BoardMove m;
    if (!ReadIndex(text, m.from) || text.empty() || text.front() != '-') return std::nullopt;
    text.remove_prefix(1);
    if (!ReadIndex(text, m.to)) return std::nullopt;
    moves.push_back(m);
  }
  return moves;
}

std::string StartPrint(const Board& start) {
  Fnv f;
  const std::vector<std::vector<BallColor>> stacks = start.Stacks();
  f.Add(start.capacity.size());
  for (size_t i = 0; i < stacks.size(); ++i) {
    f.Add(static_cast<uint64_t>(start.capacity[i]));
    // The stack's size goes in before its colours, so the same colours divided differently among
    // the posts feed different numbers.
    f.Add(stacks[i].size());
    for (BallColor c : stacks[i]) f.Add(static_cast<uint64_t>(c));
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(f.h));
  return hex;
}

std::optional<Board> Replay(const Board& start, const std::vector<BoardMove>& moves) {
  // Works on a copy with its history emptied, so the result lists the replayed moves and `start`
  // stays as it was.
  Board b = start.Position();
  b.moves.clear();
  for (const BoardMove& m : moves)
    if (!b.ValidPost(m.to) || !b.ApplyMove(m)) return std::nullopt;
  return b;
}

}  // namespace hoopsort
