#pragma once
// The level solver: the fewest moves that sort a board, and one move list
// that does it. It searches with the board's own move rules: a move takes the
// top hoop of one post onto any other post with a free place; colour never
// restricts a move. A board is sorted when every post is complete.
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

// The search behind a hint. A hint is the first move of a proven optimal
// solution whenever one is known:
// - a position on the latest proven line (a suffix of an optimal solution is
//   optimal) is answered at once, so following hints, or the line of the
//   level's start, costs nothing;
// - otherwise A* within kHintLimits, with the stronger bound, proves the
//   fewest moves, or stops with a lower bound; a weighted search then finds
//   a solution, which is optimal too when it is no longer than that bound.
// When neither proves it, the answer says so (`optimal == false`): the hint is
// then a move of a good solution, not always of the best. An Unsolvable
// answer is always a proof. Runs a slice at a time on the solver it is given.
// The state counts are the working limits (the same answer on every
// machine); the times only guard a slow one.
inline constexpr SolveLimits kHintLimits{
    .maxStates = 20'000, .maxBytes = Solver::kRetainBytes, .maxSeconds = 0.5, .strongBound = true};
inline constexpr SolveLimits kHintFallbackLimits{
    .maxStates = 200'000, .maxBytes = Solver::kRetainBytes, .maxSeconds = 1.0, .weight = 3};

// The dead-end check: any way out of a position (a weighted search; the
// moves it finds are not the fewest), or a proof that there is none.
inline constexpr SolveLimits kWayOutLimits = kHintFallbackLimits;

// A level's start whose fewest moves are known (its par) and whose line was
// not recorded with it is checked for no shorter line and then searched for
// a line of that length, each within these limits; the answer is then
// proven here, not taken on trust. (A recorded line is proven by the level
// tool's check of the set and replayed on the board before it is taken.)
inline constexpr SolveLimits kKnownFewestLimits{
    .maxStates = 100'000, .maxBytes = Solver::kRetainBytes, .maxSeconds = 1.0};

class HintSearch {
 public:
  explicit HintSearch(Solver& solver) : solver_(solver) {}
  // `fewest`, when known (the level's par for its start), lets the search
  // rule out anything shorter and take the first line of that length.
  void Start(const Board& position, int fewest = -1);
  // The dead-end check alone (kWayOutLimits): Solved or Unsolvable, never
  // a hint to show.
  void StartWayOut(const Board& position);
  // Searches for at most `seconds`; true once done.
  bool Continue(double seconds);
  bool Done() const { return done_; }
  const SolveResult& result() const { return answer_; }
  // The whole search at once.
  const SolveResult& Run(const Board& position);
  // Drops the proven line (a new level).
  void Forget();
  // Takes `line` as the proven line from `position` (a level set records an
  // optimal line of each level, proven when the set was checked) when it
  // sorts the board; false, and nothing kept, when it does not.
  bool AdoptLine(const Board& position, const std::vector<SolveMove>& line);
  // The answer came from the proven line, without a search.
  bool FromLine() const { return fromLine_; }
  // The position was one move off the proven line and answered from there.
  bool NearLine() const { return nearLineAnswer_; }

 private:
  enum class Stage { NearShorter, NearAsLong, Below, Known, Proof, Fallback, WayOut };
  void Begin(Stage stage, const SolveLimits& limits);
  void Finish(SolveResult r);
  void KeepLine(const Board& from, const std::vector<SolveMove>& line);
  bool AnswerFromLine();
  bool NextToLine();

  Solver& solver_;
  Board position_;
  SolveResult answer_;
  int proven_ = 0;  // the first stage's lower bound
  int known_ = -1;  // the fewest moves the caller knows of
  Stage stage_ = Stage::Proof;
  bool fromLine_ = false;
  bool nearLineAnswer_ = false;
  bool done_ = true;
  // The latest proven optimal line: the positions it passes (colours per
  // post) and the move taken from each.
  std::vector<int32_t> lineCapacity_;
  std::vector<std::vector<std::vector<BallColor>>> linePositions_;
  std::vector<SolveMove> lineMoves_;
  std::vector<SolveMove> nearLine_;  // one move back onto the line, then the line
};

// One search with tables of its own (tools, the generator, tests).
SolveResult Solve(const Board& board, const SolveLimits& limits = {});
SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits = {});
SolveResult Solve(const Data& level, const SolveLimits& limits = {});

// Posts up to this capacity, and up to this many posts, can be searched.
inline constexpr int kSolverMaxCapacity = 16;
inline constexpr int kSolverMaxPosts = 255;

}  // namespace hoopsort
