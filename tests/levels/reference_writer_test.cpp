// Our reader and writer against the runtime's own serializer (LevelGraphs.cs
// under mono): every layout it writes decodes to the level it was given, and
// the files we write are the ones it writes, byte for byte, and load in it.
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "puzzle/level_file.h"
#include "puzzle/level_writer.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

#ifdef LEVEL_GRAPHS_DIR
constexpr const char* kGraphsDir = LEVEL_GRAPHS_DIR;
constexpr const char* kMono = MONO_EXECUTABLE;
#else
// Null marks a build without the reference; SetUp turns it into a failure of each test.
constexpr const char* kGraphsDir = nullptr;
constexpr const char* kMono = nullptr;
#endif

// The declarations of the level classes the reference is built with.
const char* const kVariants[] = {"", "Struct", "Swapped", "Extra"};

// The library name is stored inside the file, so a byte for byte comparison needs exactly this
// text.
std::string LibraryName(const std::string& variant) {
  return "LevelGraphs" + variant + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

char Hex(unsigned v) { return "0123456789abcdef"[v & 15]; }

// The float's bits as eight hex digits, filled from the last one back: 1.5f gives "3fc00000".
// Unlike decimal text this loses nothing, and it tells -0.0f (80000000) from 0.0f (00000000).
std::string Bits(float f) {
  uint32_t b = std::bit_cast<uint32_t>(f);
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, b >>= 4) s[i] = Hex(b);
  return s;
}

// The reference's text form of a level (see LevelGraphs.cs).
std::string ToText(const Data& d) {
  std::string out;
  for (const auto& row : d.vialContents) {
    out += "row";
    for (BallColor c : row) out += " " + std::to_string(static_cast<int>(c));
    out += "\n";
  }
  for (const V2& p : d.vialPositions) out += "pos " + Bits(p.x) + " " + Bits(p.y) + "\n";
  return out;
}

// A file that cannot be opened gives an empty vector, not an error, so callers have to notice the
// emptiness themselves.
std::vector<unsigned char> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReferenceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so Run never builds a
    // string from the null paths.
    if (!kGraphsDir) GTEST_FAIL() << "the reference level writer was not built: mono and mcs are needed (scripts/setup)";
  }

  std::filesystem::path Path(const std::string& name) const { return dir_.path() / name; }

  // Runs the reference and returns what it printed.
  std::string Run(const std::string& variant, const std::string& args) const {
    // Error output is folded into the normal output, so a failing run shows its reason in the
    // message below.
    std::string cmd = std::string(kMono) + " '" + kGraphsDir + "/LevelGraphs" + variant + ".exe' " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "cannot start " + cmd;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    int status = pclose(p);
    if (status != 0) ADD_FAILURE() << cmd << " failed:\n" << out;
    return out;
  }

  // Writes each text level with the reference; returns the file paths.
  std::vector<std::filesystem::path> Write(const std::string& variant, bool untyped, const std::vector<std::string>& texts) {
    std::string args = untyped ? "write untyped" : "write";
    std::vector<std::filesystem::path> files;
    for (size_t i = 0; i < texts.size(); ++i) {
      // The stem carries variant, mode and index, as in "refStructu0", so several calls within one
      // test do not overwrite each other's files.
      std::string stem = "ref" + variant + (untyped ? "u" : "t") + std::to_string(i);
      // The temporary stream closes at the end of the statement, so the text is on disk before Run
      // starts the reference.
      std::ofstream(Path(stem + ".txt")) << texts[i];
      files.push_back(Path(stem + ".bin"));
      args += " '" + Path(stem + ".txt").string() + "' '" + files.back().string() + "'";
    }
    Run(variant, args);
    return files;
  }

  // Loads each file in the reference; one text level (or "error ...") each.
  std::vector<std::string> Read(const std::vector<std::filesystem::path>& files) {
    std::string args = "read";
    for (const auto& f : files) args += " '" + f.string() + "'";
    std::istringstream out(Run("", args));
    // Starts with one open level; each "end" closes it and opens the next. Two levels thus leave
    // three entries, and the last is dropped after the loop. Output cut off before its "end" loses
    // that level, which shows as a wrong count.
    std::vector<std::string> levels(1);
    for (std::string line; std::getline(out, line);) {
      if (line == "end") {
        levels.emplace_back();
      } else {
        levels.back() += line + "\n";
      }
    }
    levels.pop_back();
    return levels;
  }

  // Levels chosen for the format, not for play: an ordinary one, one with rows of 3, 0 and 1
  // places and awkward floats (-0.0f, a tiny one, the largest finite one), the smallest useful
  // one, and one at the limits of posts and places.
  static std::vector<Data> Levels() {
    constexpr BallColor N = BallColor::Null;
    using C = BallColor;
    Data large;
    for (int i = 0; i < kMaxPosts; ++i) {
      large.vialContents.emplace_back(kMaxCapacity, static_cast<BallColor>(i % kColorCount));
      large.vialContents.back()[0] = N;
      large.vialPositions.push_back({i * 0.75f, -i * 1.25f});
    }
    return {
        {{{N, N, C::Red, C::Blue}, {C::Red, C::Red, C::Blue, C::Blue}, {N, N, N, N}, {C::Pink, C::Purple, C::DarkGrey, C::Red}},
         {{-1.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {1.5f, 0.5f}}},
        {{{C::Red, N, C::Blue}, {}, {C::LightGrey}}, {{0.1f, -3}, {-0.0f, 1e-30f}, {std::numeric_limits<float>::max(), 2}}},
        {{{C::Yellow}}, {{0, 0}}},
        large,
    };
  }

  static std::vector<std::string> Texts(const std::vector<Data>& levels) {
    std::vector<std::string> t;
    for (const Data& d : levels) t.push_back(ToText(d));
    return t;
  }

  // gtest builds a new fixture for each test, so each test writes to its own folder.
  TempFolder dir_;
};

TEST_F(ReferenceWriterTest, EveryLayoutOfTheReferenceDecodesToItsLevel) {
  const std::vector<Data> levels = Levels();
  for (std::string variant : kVariants) {
    for (bool untyped : {false, true}) {
      // One run of the reference writes all the levels of a variant and mode.
      std::vector<std::filesystem::path> files = Write(variant, untyped, Texts(levels));
      for (size_t i = 0; i < levels.size(); ++i) {
        std::string what = "LevelGraphs" + variant + (untyped ? " untyped" : "") + " level " + std::to_string(i);
        LevelDecodeResult r = DecodeLevel(ReadAll(files[i]));
        if (untyped && variant == "Extra") {
          // Untyped records leave the types of unknown primitive members out,
          // so the extra members cannot be stepped over: a clean rejection.
          EXPECT_FALSE(r.data) << what;
          EXPECT_NE(r.error.find(" at byte "), std::string::npos) << what << ": " << r.error;
          continue;
        }
        ASSERT_TRUE(r.data) << what << ": " << r.error;
        // Compared as text, so coordinates must match bit for bit; comparing floats with == would
        // let -0.0f pass for 0.0f.
        EXPECT_EQ(ToText(*r.data), ToText(levels[i])) << what;
      }
    }
  }
}

TEST_F(ReferenceWriterTest, OurFilesAreTheReferencesByteForByte) {
  const std::vector<Data> levels = Levels();
  std::vector<std::filesystem::path> files = Write("", false, Texts(levels));
  for (size_t i = 0; i < levels.size(); ++i) {
    std::vector<unsigned char> theirs = ReadAll(files[i]);
    // Tells a file the reference never wrote from one whose bytes differ.
    ASSERT_FALSE(theirs.empty()) << i;
    EXPECT_TRUE(EncodeLevel(levels[i], LibraryName("")) == theirs) << "level " << i;
  }
}

TEST_F(ReferenceWriterTest, TheReferenceLoadsOurFiles) {
  const std::vector<Data> levels = Levels();
  std::vector<std::filesystem::path> ours;
  for (size_t i = 0; i < levels.size(); ++i) {
    ours.push_back(Path("ours" + std::to_string(i) + ".bin"));
    // No library name is passed here, so this also checks that the reference accepts files
    // carrying the default one.
    std::vector<unsigned char> bytes = EncodeLevel(levels[i]);
    std::ofstream(ours.back(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<std::string> back = Read(ours);
  // Fatal, since the loop below indexes both lists by the same number.
  ASSERT_EQ(back.size(), levels.size());
  for (size_t i = 0; i < levels.size(); ++i) EXPECT_EQ(back[i], ToText(levels[i])) << "level " << i;
}

TEST_F(ReferenceWriterTest, WellFormedFilesThatAreNoLevelAreRejected) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Each case breaks one rule only, so the message can be tied to it. 7fc00000 is the bit pattern
  // of a NaN.
  const Case cases[] = {
      {"row 0\nnullrow\npos 00000000 00000000\npos 00000000 00000000\n", "row 1 is null"},
      {"row 0\nnullpos\n", "position 0 is null"},
      {"row 0 12\npos 00000000 00000000\n", "colour 12 in row 0 out of range (Null or 0 to 11)"},
      {"row 0\npos 7fc00000 00000000\n", "position 0 has a coordinate that is not finite"},
      {"row 0\nrow 1\npos 00000000 00000000\n", "1 positions for 2 rows"},
  };
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(c.text);
  std::vector<std::filesystem::path> files = Write("", false, texts);
  std::vector<std::string> loaded = Read(files);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // rfind from position 0 can match only at the start, so this is a prefix test. The reference
    // loading the file shows that the rejection below comes from our own level rules and not from
    // a damaged file.
    EXPECT_EQ(loaded[i].rfind("error", 0), std::string::npos) << "the reference itself loads it: " << loaded[i];
    LevelDecodeResult r = DecodeLevel(ReadAll(files[i]));
    EXPECT_FALSE(r.data) << cases[i].message;
    EXPECT_NE(r.error.find(cases[i].message), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace hoopsort
