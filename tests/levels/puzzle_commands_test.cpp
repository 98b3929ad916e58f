// hoopsort-levels solve, generate and check, run in-process with their
// output captured.
#include "levels/puzzle_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "levels/level_check.h"
#include "levels/level_files.h"
#include "puzzle/level_manifest.h"
#include "puzzle/level_writer.h"
#include "tests/levels/command_outcome.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;
using C = BallColor;
// An empty place, which need not come first in a row: kTwoMoves writes post 2 as two reds and then
// `_`, and a third red still goes there.
constexpr C _ = C::Null;

using testing::Outcome;
using testing::RunCommand;

// Replaces what the file held, so a test can swap one level for another by writing over it. The
// temporary stream closes with the statement, so the bytes are written out before the next call
// reads them.
void WriteBytes(const fs::path& p, const std::vector<unsigned char>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// Two moves: post 0's Red onto post 2, then post 0's Blue onto post 1.
const Data kTwoMoves{{{_, C::Red, C::Blue}, {_, C::Blue, C::Blue}, {C::Red, C::Red, _}},
                     {{-2, 0}, {0, 0}, {2, 0}}};
// Two more levels, each unlike the others: red over blue on both posts of
// two, and red over blue beside blue over red (three moves each).
const Data kRedsOnTop{{{C::Red, C::Blue}, {C::Red, C::Blue}, {_, _}}, {{-2, 0}, {0, 0}, {2, 0}}};
// Post 0's Red goes to the empty post 2, post 1's Blue onto post 0's Blue, then the Red on post 2
// onto post 1, which makes three moves.
const Data kCrossed{{{C::Red, C::Blue}, {C::Blue, C::Red}, {_, _}}, {{-2, 0}, {0, 0}, {2, 0}}};
// kTwoMoves with its colours renamed and its posts in another order.
const Data kTwoMovesAgain{{{C::Green, C::Green, _}, {_, C::Green, C::Yellow}, {_, C::Yellow, C::Yellow}},
                          {{-2, 0}, {0, 0}, {2, 0}}};
const Data kSorted{{{C::Red, C::Red}, {C::Blue, C::Blue}, {_, _}}, {{-2, 0}, {0, 0}, {2, 0}}};
// Post 2's Blue onto post 1 finishes it. A folder may hold such a level only as data1.
const Data kOneMove{{{C::Red, C::Red, C::Red}, {_, C::Blue, C::Blue}, {_, _, C::Blue}}, {{-2, 0}, {0, 0}, {2, 0}}};
// Three reds can never fill a post of four.
const Data kUnsolvable{{{_, C::Red, C::Red, C::Red}, {_, _, _, _}}, {{-1, 0}, {1, 0}}};

// GoogleTest builds a new fixture object for each test, so every test writes into a TempFolder of
// its own.
class Commands : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return dir.path() / name; }
  TempFolder dir;
};

TEST_F(Commands, SolvePrintsTheMoveCountAndOneOptimalMovePerLine) {
  WriteBytes(Path("data1.bytes"), EncodeLevel(kTwoMoves));
  const Outcome o = RunCommand(RunSolve, {Path("data1.bytes").string()});
  EXPECT_EQ(o.code, 0) << o.err;
  // Moves are printed as from and to, counting posts from 0. The text can be compared exactly
  // because post 0's Red lies on its Blue: the Red has to leave first, so no other pair of moves
  // sorts the level.
  EXPECT_EQ(o.out, "moves: 2\n0 2\n0 1\n");
}

TEST_F(Commands, SolveSaysWhenALevelCannotBeSolvedOrRead) {
  WriteBytes(Path("stuck.bytes"), EncodeLevel(kUnsolvable));
  Outcome o = RunCommand(RunSolve, {Path("stuck.bytes").string()});
  // An unsolvable level is an answer, given on standard output with a code of its own; 1 is for a
  // file that cannot be read and 2 for wrong arguments.
  EXPECT_EQ(o.code, 3);
  EXPECT_EQ(o.out, "unsolvable\n");

  WriteText(Path("junk.bytes"), "these are not the bytes of a level");
  o = RunCommand(RunSolve, {Path("junk.bytes").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err.rfind("error deserializing: ", 0), 0u) << o.err;
  EXPECT_TRUE(o.out.empty());

  o = RunCommand(RunSolve, {Path("missing.bytes").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(RunCommand(RunSolve, {}).code, 2);
  EXPECT_EQ(RunCommand(RunSolve, {Path("stuck.bytes").string(), "--max-states"}).code, 2);
}

TEST_F(Commands, GeneratedFolderPassesCheck) {
  const fs::path out = Path("set");
  Outcome o = RunCommand(RunGenerate, {"--count", "8", "--seed", "5", "--out", out.string()});
  ASSERT_EQ(o.code, 0) << o.err;
  for (int n = 1; n <= 8; ++n) EXPECT_TRUE(fs::exists(out / ("data" + std::to_string(n) + ".bytes")));
  EXPECT_TRUE(fs::exists(out / kManifestFileName));
  std::string error;
  const auto bytes = ReadFileBytes(out / kManifestFileName, error);
  ASSERT_TRUE(bytes) << error;
  const auto manifest = ManifestFromJson(std::string(bytes->begin(), bytes->end()), error);
  ASSERT_TRUE(manifest) << error;
  for (const ManifestEntry& e : manifest->levels)
    EXPECT_EQ(static_cast<int>(e.line.size()), e.moves) << e.name << ": the generator records each level's line";
  o = RunCommand(RunCheck, {out.string()});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("8 levels"), std::string::npos) << o.out;

  // A stale level beyond the new count would be counted by the game: refused.
  WriteBytes(out / "data9.bytes", EncodeLevel(kTwoMoves));
  // Same count and seed as before, so data9.bytes is the only thing added since the run that
  // succeeded.
  o = RunCommand(RunGenerate, {"--count", "8", "--seed", "5", "--out", out.string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("data9.bytes"), std::string::npos) << o.err;
}

// A good folder of three levels with a manifest, then one fault at a time.
class CheckFolder : public ::testing::Test {
 public:
  // The move counts are the fewest each level needs: 2, 3 and 3. The fixture's members are public
  // because the fault cases reach them through a CheckFolder&, which protected would not allow
  // from the test's derived class. The fault loop also calls this again to rebuild the folder.
  void SetUp() override {
    WriteBytes(Level(1), EncodeLevel(kTwoMoves));
    WriteBytes(Level(2), EncodeLevel(kRedsOnTop));
    WriteBytes(Level(3), EncodeLevel(kCrossed));
    WriteManifest({{"data1", 2}, {"data2", 3}, {"data3", 3}});
  }
  fs::path Level(int n) const { return dir.path() / ("data" + std::to_string(n) + ".bytes"); }
  // Entries carry a name and a move count but no line, so cases that need a recorded line fill in
  // a LevelManifest themselves. The counts are written as given, which lets a case state a wrong
  // one.
  void WriteManifest(std::vector<std::pair<std::string, int>> levels) {
    LevelManifest m;
    for (auto& [name, moves] : levels) m.levels.push_back({name, moves});
    WriteText(dir.path() / kManifestFileName, ManifestToJson(m));
  }
  TempFolder dir;
};

TEST_F(CheckFolder, AcceptsAGoodFolder) {
  const FolderCheck check = CheckLevelFolder(dir.path());
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.levels, 3);
  EXPECT_EQ(check.fewestMoves, 2);
  EXPECT_EQ(check.mostMoves, 3);

  // The first level may be a one-move tutorial.
  WriteBytes(Level(1), EncodeLevel(kOneMove));
  WriteManifest({{"data1", 1}, {"data2", 3}, {"data3", 3}});
  const FolderCheck tutorial = CheckLevelFolder(dir.path());
  EXPECT_TRUE(tutorial.ok) << tutorial.problem;
}

// lines records an optimal line of every level, which check then holds the
// levels to; a stale line is replaced, not held against the folder.
TEST_F(CheckFolder, LinesRecordsAnOptimalLineOfEveryLevel) {
  LevelManifest stale{0, {{"data1", 2}, {"data2", 3}, {"data3", 3}}};
  // Three moves, as many as the level needs, but post 1 of kCrossed is full at the start, so the
  // first cannot be made. Only playing the line shows it to be stale.
  stale.levels[2].line = {{0, 1}, {1, 0}, {0, 1}};
  WriteText(dir.path() / kManifestFileName, ManifestToJson(stale));
  Outcome o = RunCommand(RunLines, {dir.path().string()});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("3 optimal lines"), std::string::npos) << o.out;

  std::string error;
  const auto bytes = ReadFileBytes(dir.path() / kManifestFileName, error);
  ASSERT_TRUE(bytes) << error;
  const auto manifest = ManifestFromJson(std::string(bytes->begin(), bytes->end()), error);
  ASSERT_TRUE(manifest) << error;
  ASSERT_EQ(manifest->levels.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    const ManifestEntry& e = manifest->levels[n - 1];
    // Length alone does not make a line valid, nor does sorting make it shortest. The two checks
    // together, with move counts that the folder check confirms below, show an optimal line.
    EXPECT_EQ(static_cast<int>(e.line.size()), e.moves) << e.name;
    const auto level = ReadLevelFile(Level(n), error);
    ASSERT_TRUE(level) << error;
    EXPECT_TRUE(LineSorts(Board::FromData(*level), e.line)) << e.name;
  }
  const FolderCheck check = CheckLevelFolder(dir.path());
  EXPECT_TRUE(check.ok) << check.problem;

  // A folder without a manifest, or one that does not check, is left alone.
  fs::remove(dir.path() / kManifestFileName);
  o = RunCommand(RunLines, {dir.path().string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find(kManifestFileName), std::string::npos) << o.err;
  // kRedsOnTop needs 3 moves, so the 4 for data2 makes the folder fail its check.
  WriteManifest({{"data1", 2}, {"data2", 4}, {"data3", 3}});
  // WriteManifest leaves the seed at its default, so this text matches the file only while that
  // default is 0.
  const std::string before = ManifestToJson({0, {{"data1", 2}, {"data2", 4}, {"data3", 3}}});
  o = RunCommand(RunLines, {dir.path().string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("the manifest says 4"), std::string::npos) << o.err;
  const auto after = ReadFileBytes(dir.path() / kManifestFileName, error);
  ASSERT_TRUE(after) << error;
  EXPECT_EQ(std::string(after->begin(), after->end()), before);
  EXPECT_EQ(RunCommand(RunLines, {}).code, 2);
}

// Each case pairs one change to the good folder with the file the report must name and words it
// must contain. The named file can differ from the one touched: with data2 gone, data3.bytes is
// named. Manifest entries count from 0, so data2 in second and fourth place is reported as entries
// 1 and 3.
TEST_F(CheckFolder, StopsAtTheFirstProblemAndNamesItsFile) {
  const struct {
    const char* name;
    std::function<void(CheckFolder&)> spoil;
    const char* file;
    const char* says;
  } cases[] = {
      {"undecodable", [](CheckFolder& f) { WriteText(f.Level(2), "garbage"); }, "data2.bytes",
       "error deserializing: "},
      {"unsolvable", [](CheckFolder& f) { WriteBytes(f.Level(3), EncodeLevel(kUnsolvable)); },
       "data3.bytes", "unsolvable"},
      {"gap", [](CheckFolder& f) { fs::remove(f.Level(2)); }, "data3.bytes", "level 2 is missing"},
      {"bad name", [](CheckFolder& f) { WriteText(f.dir.path() / "data_extra.txt", "x"); },
       "data_extra.txt", "not named dataN"},
      {"a sign in the name", [](CheckFolder& f) { WriteBytes(f.dir.path() / "data-4.bytes", EncodeLevel(kOneMove)); },
       "data-4.bytes", "not named dataN"},
      {"a leading zero", [](CheckFolder& f) { WriteBytes(f.dir.path() / "data04.bytes", EncodeLevel(kOneMove)); },
       "data04.bytes", "not named dataN"},
      {"a move count too large for its field",
       [](CheckFolder& f) {
         // 4294967298 is 2^32 + 2. Cut to 32 bits it would become 2, the right count for data1, so
         // the range has to be checked before the value is narrowed.
         WriteText(f.dir.path() / kManifestFileName,
                   R"({"levels":[{"name":"data1","moves":4294967298},{"name":"data2","moves":3},)"
                   R"({"name":"data3","moves":3}]})");
       },
       "manifest.json", "\"moves\" must be a whole number from 0 to"},
      {"same name twice",
       [](CheckFolder& f) { WriteBytes(f.dir.path() / "data1.txt", EncodeLevel(kTwoMoves)); },
       "data1", "a second file"},
      {"wrong moves", [](CheckFolder& f) { f.WriteManifest({{"data1", 2}, {"data2", 4}, {"data3", 3}}); },
       "data2.bytes", "the manifest says 4"},
      {"unlisted", [](CheckFolder& f) { f.WriteManifest({{"data1", 2}, {"data2", 3}}); },
       "data3.bytes", "not listed"},
      {"a recorded line that does not sort it",
       [](CheckFolder& f) {
         LevelManifest m{0, {{"data1", 2}, {"data2", 3}, {"data3", 3}}};
         // Post 1 is full at the start, so the first move cannot be made. The line has the 3 moves
         // the manifest states, which leaves its failure to sort as the only fault.
         m.levels[1].line = {{0, 1}, {1, 0}, {0, 1}};
         WriteText(f.dir.path() / kManifestFileName, ManifestToJson(m));
       },
       "data2.bytes", "does not sort it in 3 moves"},
      {"a recorded line that comes back to where it was",
       [](CheckFolder& f) {
         // Unlike the line in the case above, this one can be played move by move, so the report
         // is about the repeated position.
         LevelManifest m{0, {{"data1", 2}, {"data2", 3}, {"data3", 3}}};
         m.levels[1].line = {{0, 2}, {2, 0}, {0, 2}};  // a red to the empty post and back
         WriteText(f.dir.path() / kManifestFileName, ManifestToJson(m));
       },
       "data2.bytes", "comes back after 2 moves to the position after 0 moves"},
      {"a level listed twice",
       [](CheckFolder& f) { f.WriteManifest({{"data1", 2}, {"data2", 3}, {"data3", 3}, {"data2", 3}}); },
       "manifest.json", "lists data2 twice (entries 1 and 3)"},
      {"a line that is not a list of moves",
       [](CheckFolder& f) {
         // The second pair holds one number. The manifest also leaves out data2 and data3, yet the
         // report has to be about the line and name the manifest, not an unlisted level.
         WriteText(f.dir.path() / kManifestFileName,
                   R"({"levels":[{"name":"data1","moves":2,"line":[[0,1],[2]]}]})");
       },
       "manifest.json", "\"line\" must be a list of [from, to] post pairs"},
      {"listed, no file",
       [](CheckFolder& f) { f.WriteManifest({{"data1", 2}, {"data2", 3}, {"data3", 3}, {"data4", 5}}); },
       "manifest.json", "data4"},
      {"a level repeated in other colours and post order",
       [](CheckFolder& f) { WriteBytes(f.Level(3), EncodeLevel(kTwoMovesAgain)); }, "data3.bytes",
       "the same level as data1"},
      {"already solved", [](CheckFolder& f) { WriteBytes(f.Level(2), EncodeLevel(kSorted)); }, "data2.bytes",
       "already solved"},
      {"one move past the tutorial", [](CheckFolder& f) { WriteBytes(f.Level(2), EncodeLevel(kOneMove)); },
       "data2.bytes", "one move"},
      {"broken manifest", [](CheckFolder& f) { WriteText(f.dir.path() / kManifestFileName, "{"); },
       "manifest.json", "not a level manifest"},
  };
  for (const auto& c : cases) {
    // Some cases add files such as data04.bytes that SetUp does not overwrite, so the folder is
    // emptied first; otherwise one case's fault could be reported in the next.
    for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
    SetUp();
    c.spoil(*this);
    const FolderCheck check = CheckLevelFolder(dir.path());
    EXPECT_FALSE(check.ok) << c.name;
    EXPECT_NE(check.problem.find(c.file), std::string::npos) << c.name << ": " << check.problem;
    EXPECT_NE(check.problem.find(c.says), std::string::npos) << c.name << ": " << check.problem;

    const Outcome o = RunCommand(RunCheck, {dir.path().string()});
    EXPECT_EQ(o.code, 1) << c.name;
    EXPECT_NE(o.err.find(c.file), std::string::npos) << c.name << ": " << o.err;
  }
}

}  // namespace
}  // namespace hoopsort
