#pragma once
// KeptPosition: the level in play as the preferences keep it after every
// move, so a game that is closed, killed or crashes comes back to the same
// position. It names the level and the file it plays (for levels past the
// last file, the file drawn), a fingerprint of that file's starting board,
// the moves made from the start (undone ones taken out) and the level's
// counts of hints and undos.
//
// Text form of the moves: "from-to" pairs of post indices, separated by
// spaces ("0-2 1-0"). Decoding accepts exactly that; anything else is no
// list of moves.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/board.h"

namespace hoopsort {

struct KeptPosition {
  int level = 0;        // 0: nothing kept
  int file = 0;         // the level file on the board; 0 for the built-in level
  std::string start;    // StartPrint of the file's board
  std::vector<BoardMove> moves;
  int hints = 0;
  int undos = 0;
};

std::string EncodeMoves(const std::vector<BoardMove>& moves);
std::optional<std::vector<BoardMove>> DecodeMoves(std::string_view text);

// The capacities and colours of a board at rest, hashed (16 hex digits): two
// level files with the same print start the same board.
std::string StartPrint(const Board& start);

// The board after playing `moves` from `start` by the move rules; the moves
// are kept as its history. Nothing when one of them is no legal move there.
std::optional<Board> Replay(const Board& start, const std::vector<BoardMove>& moves);

}  // namespace hoopsort
