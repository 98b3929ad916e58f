#pragma once
// The level solver: the fewest moves that sort a board, and one move list
// that does it. It searches packed positions (puzzle/packed_position.h),
// whose rules are the board's: a move takes the top hoop of one post onto any
// other post with a free place; colour never restricts a move. A board is
// sorted when every post is empty or full of one colour.
//
// The search is A* over states in which posts of the same capacity are
// interchangeable (they are sorted before hashing), with a lower bound that
// never overestimates, so the move count it reports is optimal. Memory and
// time are bounded by `SolveLimits`; a search that reaches a bound says so.
// The memory bound covers every table of the search, including the moment a
// table grows (old and new buffers both count).
//
// A `Solver` keeps its tables between searches, so a long session that asks
// for many solutions (hints, dead-end checks) does not grow; it can also run
// a search a slice at a time, so a frame never waits for it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/level_data.h"

namespace hoopsort {

using SolveMove = BoardMove;

// Each move of `line` is legal in turn from the board's resting position,
// and the last leaves it sorted.
bool LineSorts(const Board& board, const std::vector<SolveMove>& line);
// Why `line` does not show that the board sorts in `moves` moves (nothing
// when it does): it is not that long, a move of it cannot be made, the board
// is sorted before its end or not at its end, or it comes back to a position
// it passed (then a shorter line exists, and hints along it would go round).
std::optional<std::string> LineProblem(const Board& board, const std::vector<SolveMove>& line, int moves);

// A position in colours alone: per post its capacity and its hoops' colours,
// bottom first. The level tools measure and compare positions in this form;
// Board::FromColors(capacity, stacks) makes it a board.
struct Puzzle {
  std::vector<int> capacity;
  std::vector<std::vector<BallColor>> stacks;
  bool operator==(const Puzzle&) const = default;
};
// Rows run from the top place down and Null places are skipped.
Puzzle PuzzleFromData(const Data& level);
Board BoardOf(const Puzzle& puzzle);
// Every post empty or full of one colour.
bool LevelComplete(const Puzzle& puzzle);

enum class SolveStatus {
  Solved,         // `path` sorts the board in `moves` (the fewest, unless weighted)
  Unsolvable,     // no move sequence sorts the board
  LimitExceeded,  // the search stopped at one of the SolveLimits
  Invalid,        // the board is malformed or too large to represent
};

struct SolveLimits {
  size_t maxStates = 2'000'000;   // distinct states kept
  size_t maxBytes = 256u << 20;   // memory of the search tables (big levels have big states)
  double maxSeconds = 0;          // time spent searching; 0 = no time limit
  // Above 1 the bound counts this many times over (in quarter steps): a
  // solution comes far sooner but may take up to that factor more moves
  // than the fewest.
  double weight = 1;
  // The fewest moves when already proven (a level's par): the search then
  // goes depth first through the states that may lie on a line of that
  // length and takes the first solution it meets. A solution of exactly
  // that length is optimal by the proof; finding none rules the count out.
  int fewest = -1;
  // A stronger lower bound (it also orders the posts where colours end):
  // far fewer states to a proof, at several times the work for each state
  // the search takes up. For searches held to few states (hints); the level
  // tools' long searches go faster without it.
  bool strongBound = false;
};

struct SolveStats {
  size_t statesExpanded = 0;
  size_t statesStored = 0;
  size_t peakBytes = 0;  // memory held by the search tables at their largest
};

struct SolveResult {
  SolveStatus status = SolveStatus::Invalid;
  int moves = -1;  // move count of `path` when Solved
  bool optimal = true;  // `moves` is the fewest (always so unless the limits set a weight)
  // No solution has fewer moves: `moves` once proven optimal, else what an
  // unweighted search had proven when it stopped (0 when nothing is known).
  int lowerBound = 0;
  std::vector<SolveMove> path;
  SolveStats stats;
  std::string detail;  // why, for Invalid and LimitExceeded
};

class Solver {
 public:
  Solver();
  ~Solver();
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;

  // The whole search at once. The board is searched from its resting
  // position (Board::Position): hoops in flight landed, a held hoop back on
  // its post.
  SolveResult Solve(const Board& board, const SolveLimits& limits = {});

  // The same search a slice at a time: Start, then Continue until it says
  // done; the answer is then in result(). Starting again drops a search
  // under way.
  void Start(const Board& board, const SolveLimits& limits = {});
  // Searches for at most `seconds` (at least one state); true once done.
  bool Continue(double seconds);
  bool Done() const;
  const SolveResult& result() const;

  // Memory the tables hold now, kept for the next search.
  size_t RetainedBytes() const;
  // Sets the tables up once for searches of up to `states` states of
  // `keyBytes` bytes each (a board of p posts of capacity c packs into
  // p * c / 2 bytes), their pages written, so a session's later, larger
  // searches find them ready instead of growing the process. A later search
  // that needs more grows them for its own run and gives the extra back when
  // it ends. The stronger bound's own table (a fixed quarter megabyte, made
  // by the first search that uses it otherwise) is set up here too.
  void Preallocate(size_t states, size_t keyBytes);
  // Tables larger than this after a search are given back, so one huge
  // search does not pin its memory for the rest of the session.
  static constexpr size_t kRetainBytes = 16u << 20;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One search with tables of its own (tools, the generator, tests).
SolveResult Solve(const Board& board, const SolveLimits& limits = {});
SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits = {});
SolveResult Solve(const Data& level, const SolveLimits& limits = {});

// Posts up to this capacity, and up to this many posts, can be searched.
inline constexpr int kSolverMaxCapacity = 16;
inline constexpr int kSolverMaxPosts = 255;

}  // namespace hoopsort
