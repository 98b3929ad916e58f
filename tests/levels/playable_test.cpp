// Which decoded levels can be played, and that the game's tools refuse the
// same files for the same reasons.
#include "puzzle/playable.h"

#include <gtest/gtest.h>

#include <fstream>

#include "puzzle/level_file.h"
#include "puzzle/board_layout.h"
#include "levels/level_bridge.h"
#include "levels/level_check.h"
#include "puzzle/level_writer.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;
using C = BallColor;
// An empty place. Rows list a post's places from the top down, so {_, C::Blue} is one blue ball
// with room for one more above it.
constexpr C _ = C::Null;

// Two moves: post 1's Blue onto post 0, then post 2's Red onto post 1.
const Data kTwoMoves{{{_, C::Blue}, {C::Blue, C::Red}, {_, C::Red}}, {{-2, 0}, {0, 0}, {2, 0}}};

// Takes its own copy of the level, so kTwoMoves stays as it is and calls can be nested to move two
// posts. The index counts from 0 and must be within vialPositions, as it is not checked here.
Data WithPosition(Data level, size_t post, V2 at) {
  level.vialPositions[post] = at;
  return level;
}

struct Unplayable {
  const char* what;
  Data level;
  const char* reason;  // the start of the reason given
};

// Built once, on the first call, then shared. The reasons number posts from 1 while WithPosition
// counts from 0: moving index 2 to (9, 0) is reported as post 3 at (9, 0).
const std::vector<Unplayable>& UnplayableLevels() {
  static const std::vector<Unplayable> cases = {
      {"rows without positions", {{{C::Red}, {C::Red}}, {{0, 0}}}, "1 positions for 2 rows"},
      {"three reds for posts of four", {{{_, C::Red, C::Red, C::Red}, {_, _, _, _}}, {{-1, 0}, {1, 0}}},
       "unsolvable"},
      {"capacities that fit no colour",
       {{{C::Red, C::Blue}, {_, C::Red, C::Blue, C::Red}, {_, _, C::Blue}}, {{-2, 0}, {0, 0}, {2, 0}}},
       "unsolvable"},
      {"a single mixed post", {{{C::Red, C::Blue}}, {{0, 0}}}, "unsolvable"},
      {"already sorted", {{{C::Red, C::Red}, {C::Blue, C::Blue}, {_, _}}, {{-2, 0}, {0, 0}, {2, 0}}},
       "already solved"},
      {"only posts without places", {{{}, {}}, {{-1, 0}, {1, 0}}}, "already solved"},
      {"every post on one spot", WithPosition(WithPosition(kTwoMoves, 0, {0, 0}), 2, {0, 0}),
       "post 1 at (0, 0) and post 2 at (0, 0) overlap"},
      {"two posts closer than a tube", WithPosition(kTwoMoves, 2, {1, 1.5f}),
       "post 2 at (0, 0) and post 3 at (1, 1.5) overlap"},
      {"a post off the side of the board", WithPosition(kTwoMoves, 2, {9, 0}),
       "post 3 at (9, 0) is outside the board"},
      {"a post below the board", WithPosition(kTwoMoves, 0, {-2, -3.5f}),
       "post 1 at (-2, -3.5) is outside the board"},
      {"a post taller than the board", {{{_, _, _, _, _, _, C::Red}, {_, C::Red}}, {{-2, 0}, {2, 0}}},
       "post 1 at (-2, 0) has 7 places"},
  };
  return cases;
}

TEST(Playable, APlayableLevelPassesWithItsSolution) {
  const PlayableVerdict v = CheckPlayable(kTwoMoves);
  // The problem is read only when the check fails, so an empty optional is not dereferenced on a
  // pass.
  EXPECT_TRUE(v.ok()) << *v.problem;
  EXPECT_EQ(v.solve.status, SolveStatus::Solved);
  EXPECT_EQ(v.solve.moves, 2);
  // Posts exactly at the spacing and the board's edges still count as apart and on it.
  const Data edges{{{_, C::Blue}, {C::Blue, C::Red}, {_, C::Red}},
                   {{kBoardMinX, kBoardMinY}, {kBoardMinX + kMinPostSpacing, kBoardMinY}, {kBoardMaxX, kBoardMaxY}}};
  EXPECT_EQ(WhyUnplayable(edges), std::nullopt);
}

TEST(Playable, EveryLayoutTheGeneratorMakesIsOnTheBoard) {
  for (int posts = 1; posts <= kMaxPostsPerRow * kMaxRows; ++posts) {
    for (int capacity = 1; capacity <= kMaxBoardCapacity; ++capacity) {
      std::optional<std::vector<V2>> layout = LayoutPosts(posts, capacity);
      if (!layout) continue;
      // The posts hold no balls, so only their places and positions matter, and LayoutProblem is
      // asked instead of the full verdict.
      Data level{std::vector<std::vector<BallColor>>(posts, std::vector<BallColor>(capacity, _)), *layout};
      EXPECT_EQ(LayoutProblem(level), std::nullopt) << posts << " posts of " << capacity;
    }
  }
}

TEST(Playable, RefusesLevelsThatCannotBePlayedAndSaysWhy) {
  for (const Unplayable& c : UnplayableLevels()) {
    const std::optional<std::string> problem = WhyUnplayable(c.level);
    ASSERT_TRUE(problem) << c.what;
    // rfind with position 0 matches only at the start, so text after the listed reason is allowed.
    EXPECT_EQ(problem->rfind(c.reason, 0), 0u) << c.what << ": " << *problem;
  }
  // A level the solver cannot finish within its budget is not proven playable.
  SolveLimits tiny;
  // Too few states for big, whose three colours are mixed over three full posts. The same level
  // passes under the default limits below, so the budget alone causes the refusal.
  tiny.maxStates = 3;
  const Data big{{{C::Red, C::Blue, C::Green}, {C::Blue, C::Green, C::Red}, {C::Green, C::Red, C::Blue}, {_, _, _}},
                 {{-3, 0}, {-1, 0}, {1, 0}, {3, 0}}};
  const PlayableVerdict v = CheckPlayable(big, tiny);
  ASSERT_FALSE(v.ok());
  EXPECT_EQ(v.problem->rfind("not proven solvable within the solver's budget", 0), 0u) << *v.problem;
  EXPECT_TRUE(CheckPlayable(big).ok());

  // A line that sorts it proves it solvable, with no search at all; one that
  // does not is passed over for the solver.
  const std::vector<SolveMove> line = Solve(big).path;
  const PlayableVerdict lined = CheckPlayable(big, tiny, line);
  EXPECT_TRUE(lined.ok()) << *lined.problem;
  EXPECT_EQ(lined.solve.path, line);
  // Nothing expanded shows that the verdict came from the line, under limits that had just failed
  // the same level.
  EXPECT_EQ(lined.solve.stats.statesExpanded, 0u);
  std::vector<SolveMove> wrong = line;
  // Without its last move the line stops short of the sorted position. The verdict then rests on
  // the solver: refused with three states, accepted with kPlayableSolveLimits.
  wrong.pop_back();
  EXPECT_FALSE(CheckPlayable(big, tiny, wrong).ok());
  EXPECT_TRUE(CheckPlayable(big, kPlayableSolveLimits, wrong).ok());
  // A line does not excuse any other fault.
  for (const Unplayable& c : UnplayableLevels())
    EXPECT_EQ(WhyUnplayable(c.level, line), WhyUnplayable(c.level)) << c.what;
}

TEST(Playable, TheFolderCheckAndTheBridgeRefuseTheSameFilesForTheSameReasons) {
  TempFolder root;
  for (const Unplayable& c : UnplayableLevels()) {
    SCOPED_TRACE(c.what);
    if (ValidateLevel(c.level)) continue;  // no level file holds a malformed level
    // The whole text is kept, as both tools must repeat it word for word and not just its start.
    const std::string reason = *WhyUnplayable(c.level);
    const fs::path folder = root.path() / "set";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<unsigned char> bytes = EncodeLevel(c.level);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // folder is checked.
    std::ofstream(folder / "data1.bytes", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const FolderCheck check = CheckLevelFolder(folder);
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.problem, (folder / "data1.bytes").string() + ": " + reason);

    const fs::path uploads = root.path() / "uploads";
    fs::create_directories(uploads);
    const BridgeReply reply = StoreUpload(uploads, "data1", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(reply.status, 422);
    EXPECT_EQ(reply.message, reason);
    // uploads is not cleared between cases, so this holds only if no refused file so far was left
    // there.
    EXPECT_TRUE(fs::is_empty(uploads));
  }
}

}  // namespace
}  // namespace hoopsort
