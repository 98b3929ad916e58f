// hoopsort-levels decode and encode, run in-process with their output captured.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "puzzle/level_file.h"
#include "levels/level_commands.h"
#include "levels/puzzle_commands.h"
#include "levels/level_json.h"
#include "puzzle/level_writer.h"
#include "tests/levels/command_outcome.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

using testing::Outcome;
using testing::RunCommand;

// Gives each test a temporary folder of its own, in which files go by short names. The write
// helpers use unnamed streams that close at the end of the statement, so a file is complete on
// disk before the next command opens it.
class LevelCommandsTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  void WriteText(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
  void WriteBytes(const std::string& name, const std::vector<unsigned char>& b) const {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  // A file that cannot be opened reads as no bytes, so a comparison with expected bytes fails
  // instead of stopping the test.
  std::vector<unsigned char> ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  TempFolder dir_;
};

TEST_F(LevelCommandsTest, DecodePrintsTheLevelAsOneLineOfJson) {
  Data level{{{BallColor::Null, BallColor::Red, BallColor::Blue}, {}}, {{1.5f, -2}, {0.1f, 3}}};
  WriteBytes("data1", EncodeLevel(level));
  Outcome o = RunCommand(RunDecode, {Path("data1")});
  EXPECT_EQ(o.code, 0) << o.err;
  // An empty place prints as -1 and colours as their numbers, here red 0 and blue 3. Positions are
  // floats printed in their shortest form, 0.1 and not 0.10000000149, and whole ones keep a .0.
  EXPECT_EQ(o.out, "{\"vialContents\": [[-1, 0, 3], []], \"vialPositions\": [[1.5, -2.0], [0.1, 3.0]]}\n");
}

TEST_F(LevelCommandsTest, EncodeWritesWhatDecodeReads) {
  // Colour names and {x, y} objects are accepted as well as numbers and pairs.
  WriteText("in.json", R"({"vialContents": [[-1, "Red", 11], [null, 4]],
                          "vialPositions": [[0.1, -2.5], {"x": 3, "y": 1e-3}]})");
  Outcome e = RunCommand(RunEncode, {Path("in.json"), Path("out")});
  ASSERT_EQ(e.code, 0) << e.err;
  // A null in the JSON means an empty place just as -1 does, 11 is DarkGrey and 4 Cornflower.
  Data expected{{{BallColor::Null, BallColor::Red, BallColor::DarkGrey}, {BallColor::Null, BallColor::Cornflower}},
                {{0.1f, -2.5f}, {3, 1e-3f}}};
  EXPECT_EQ(ReadBytes("out"), EncodeLevel(expected));
  Outcome d = RunCommand(RunDecode, {Path("out")});
  EXPECT_EQ(d.out, LevelToJsonText(expected) + "\n");
  // What decode prints, encode takes back unchanged.
  WriteText("again.json", d.out);
  ASSERT_EQ(RunCommand(RunEncode, {Path("again.json"), Path("again")}).code, 0);
  EXPECT_EQ(ReadBytes("again"), ReadBytes("out"));
}

TEST_F(LevelCommandsTest, RejectedFilesFailWithTheDecoderMessage) {
  std::vector<unsigned char> bad = EncodeLevel({{{BallColor::Red}}, {{0, 0}}});
  // One byte more than the level needs is enough for a refusal: the decoder does not ignore what
  // is left over at the end.
  bad.push_back(0);
  WriteBytes("bad", bad);
  Outcome o = RunCommand(RunDecode, {Path("bad")});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.out, "");
  // Takes the expected text from DecodeLevel itself, so the command must pass the decoder's
  // message on and add only the prefix.
  EXPECT_EQ(o.err, "error deserializing: " + DecodeLevel(bad).error + "\n");
  EXPECT_EQ(RunCommand(RunDecode, {Path("missing")}).code, 1);
  EXPECT_EQ(RunCommand(RunDecode, {}).code, 2);
}

TEST_F(LevelCommandsTest, BadJsonFailsAndLeavesTheOutputAlone) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The cases go from damaged text, through wrong shapes, to levels that read well but break a
  // level rule. The first lacks its closing brace; 1e309 is valid grammar but beyond a double,
  // whose largest value is near 1.8e308.
  const Case cases[] = {
      {R"({"vialContents": [[0]], "vialPositions": [[0, 0]])", "not valid JSON"},
      {R"({"vialContents": [[0]], "vialPositions": [[1e309, 0]]})", "not valid JSON: "},
      {R"([1, 2])", "a level is a JSON object"},
      {R"({"vialPositions": [[0, 0]]})", "missing \"vialContents\""},
      {R"({"vialContents": [[0]], "vialPositions": 3})", "\"vialPositions\" is not an array"},
      {R"({"vialContents": [0], "vialPositions": [[0, 0]]})", "vialContents[0]: expected an array of colours"},
      {R"({"vialContents": [["Mauve"]], "vialPositions": [[0, 0]]})", "vialContents[0][0]: unknown colour name \"Mauve\""},
      {R"({"vialContents": [[1.5]], "vialPositions": [[0, 0]]})", "vialContents[0][0]: expected a colour number or name"},
      {R"({"vialContents": [[0]], "vialPositions": [[0]]})", "vialPositions[0]: expected [x, y]"},
      {R"({"vialContents": [[0]], "vialPositions": [["a", 0]]})", "vialPositions[0][0]: expected a number"},
      {R"({"vialContents": [[12]], "vialPositions": [[0, 0]]})", "invalid level: colour 12 in row 0 out of range"},
      {R"({"vialContents": [], "vialPositions": []})", "invalid level: post count 0 out of bounds"},
  };
  const std::vector<unsigned char> before = {1, 2, 3};
  for (const Case& c : cases) {
    WriteText("in.json", c.json);
    // Put back for each case, so one that did overwrite the output cannot make the following ones
    // fail too.
    WriteBytes("out", before);
    Outcome o = RunCommand(RunEncode, {Path("in.json"), Path("out")});
    EXPECT_EQ(o.code, 1) << c.json;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.json << ": " << o.err;
    EXPECT_EQ(ReadBytes("out"), before) << c.json;
  }
}

TEST_F(LevelCommandsTest, PathsThatAreNotSmallRegularFilesAreRefusedByName) {
  // A folder, a FIFO nobody writes to, an endless device and a file past the
  // size limit: each gets its own message and exit 1, without hanging or
  // reading the whole thing.
  std::filesystem::create_directory(Path("folder"));
  // Opening a FIFO for reading normally blocks until someone opens it for writing, so a command
  // that opened first and checked later would hang here.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  WriteText("huge", "");
  // Grows the empty file to one byte past the limit, the smallest size that must be refused,
  // without writing the contents.
  std::filesystem::resize_file(Path("huge"), kMaxLevelFileBytes + 1);
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {Path("folder"), "is a folder, not a file"},
      {Path("fifo"), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {Path("huge"), "larger than " + std::to_string(kMaxLevelFileBytes) + " bytes"},
  };
  for (const Case& c : cases) {
    // Decode and solve refuse a path with the same words, so one expected message serves both.
    for (auto command : {RunDecode, RunSolve}) {
      Outcome o = RunCommand(command, {c.path});
      EXPECT_EQ(o.code, 1) << c.path;
      EXPECT_EQ(o.err, c.path + ": " + c.message + "\n");
    }
    if (c.path == Path("huge")) continue;  // a JSON level may be larger than a level file
    Outcome e = RunCommand(RunEncode, {c.path, Path("out")});
    EXPECT_EQ(e.code, 1) << c.path;
    EXPECT_EQ(e.err, c.path + ": " + c.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out")));
  }
}

TEST_F(LevelCommandsTest, EncodeStopsReadingAnEndlessStandardInput) {
  std::ifstream zeros("/dev/zero", std::ios::binary);
  // The command reads std::cin when the path is -, so its buffer is swapped for an endless source.
  // It is put back before the checks: zeros ends with the test, and std::cin would be left with a
  // dangling buffer.
  auto* oldIn = std::cin.rdbuf(zeros.rdbuf());
  Outcome o = RunCommand(RunEncode, {"-", Path("out")});
  std::cin.rdbuf(oldIn);
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("standard input: larger than"), std::string::npos) << o.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out")));
}

}  // namespace
}  // namespace hoopsort
