// Level files through our writer and reader, and the checks a level must pass.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "puzzle/level_file.h"
#include "puzzle/level_writer.h"

namespace hoopsort {
namespace {

// Short names keep the rows in the tables readable; N marks a place with no hoop.
constexpr BallColor N = BallColor::Null;
constexpr BallColor R = BallColor::Red;
constexpr BallColor B = BallColor::Blue;
constexpr BallColor G = BallColor::DarkGrey;

// Builds a level of full rows in one colour, with one position per row as the checks demand. It
// serves both sides of the limits: at kMaxPosts and kMaxCapacity the level must pass, one above
// either it must fail.
Data Uniform(int posts, int capacity, BallColor c) {
  Data d;
  for (int i = 0; i < posts; ++i) {
    d.vialContents.emplace_back(capacity, c);
    // Dividing by 3 gives coordinates such as -1/3 that have no exact float form, so a loss of
    // precision on the way would show.
    d.vialPositions.push_back({static_cast<float>(i), -static_cast<float>(i) / 3});
  }
  return d;
}

struct RoundTripCase {
  const char* name;
  Data level;
};

// Each level is written, read back and compared, and must pass the validator too. The cases are
// unusual but allowed: a gap between colours, a row with no places, the extremes of float and the
// largest size.
TEST(LevelFile, WrittenLevelsReadBackUnchanged) {
  const RoundTripCase cases[] = {
      {"nulls above colours", {{{N, N, R, B}, {R, R, B, B}, {N, N, N, N}}, {{-1.5f, 0}, {0, 0}, {1.5f, 0}}}},
      {"null between colours", {{{R, N, B}}, {{0.25f, -3}}}},
      {"empty row", {{{}, {G}}, {{0, 0}, {1, 1}}}},
      {"odd floats",
       {{{R}, {B}, {G}},
        {{-0.0f, std::numeric_limits<float>::denorm_min()},
         {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()},
         {0.1f, 1e-30f}}}},
      {"largest level", Uniform(kMaxPosts, kMaxCapacity, G)},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> file = EncodeLevel(c.level);
    LevelDecodeResult back = DecodeLevel(file);
    // Stops here on failure, as the lines below read through `back.data`.
    ASSERT_TRUE(back.data) << c.name << ": " << back.error;
    EXPECT_EQ(*back.data, c.level) << c.name;
    EXPECT_FALSE(ValidateLevel(c.level)) << c.name;
    // -0.0f compares equal to 0.0f; the sign must survive too.
    for (size_t i = 0; i < c.level.vialPositions.size(); ++i) {
      EXPECT_EQ(std::signbit(back.data->vialPositions[i].x), std::signbit(c.level.vialPositions[i].x)) << c.name;
    }
  }
}

// A level that breaks one rule, with the words that must name the broken bound.
struct InvalidCase {
  const char* name;
  Data level;
  std::string message;  // part of both the decoder's and the validator's message
};

// The decoder and the validator must agree: each bad level is refused by both, with the same
// wording.
TEST(LevelFile, InvalidLevelsAreRejectedWithTheirBounds) {
  // Each is one past a single limit and within the other, so only the intended check can fail.
  Data tooManyPosts = Uniform(kMaxPosts + 1, 2, R);
  Data tooDeep = Uniform(2, kMaxCapacity + 1, R);
  const InvalidCase cases[] = {
      {"colour past the last", {{{R, static_cast<BallColor>(12)}}, {{0, 0}}}, "colour 12 in row 0 out of range (Null or 0 to 11)"},
      {"colour below Null", {{{R}, {static_cast<BallColor>(-2)}}, {{0, 0}, {1, 0}}}, "colour -2 in row 1 out of range"},
      {"no posts", {}, "post count 0 out of bounds (1 to " + std::to_string(kMaxPosts) + ")"},
      {"too many posts", tooManyPosts, "post count " + std::to_string(kMaxPosts + 1) + " out of bounds"},
      {"too deep", tooDeep, "row 0 has capacity " + std::to_string(kMaxCapacity + 1) + ", out of bounds (at most " +
                                std::to_string(kMaxCapacity) + ")"},
      {"fewer positions", {{{R}, {B}}, {{0, 0}}}, "1 positions for 2 rows"},
      {"more positions", {{{R}}, {{0, 0}, {1, 1}}}, "2 positions for 1 rows"},
      {"nan position", {{{R}}, {{std::nanf(""), 0}}}, "position 0 has a coordinate that is not finite"},
      {"infinite position", {{{R}}, {{0, -std::numeric_limits<float>::infinity()}}}, "not finite"},
  };
  for (const auto& c : cases) {
    // EncodeLevel writes bad levels without refusing them, which is how they reach the decoder
    // here.
    LevelDecodeResult decoded = DecodeLevel(EncodeLevel(c.level));
    EXPECT_FALSE(decoded.data) << c.name;
    EXPECT_NE(decoded.error.find(c.message), std::string::npos) << c.name << ": " << decoded.error;
    // The decoder must also say where in the file it stopped; the validator works on a level in
    // memory and is not asked for a byte.
    EXPECT_NE(decoded.error.find(" at byte "), std::string::npos) << c.name << ": " << decoded.error;
    auto problem = ValidateLevel(c.level);
    ASSERT_TRUE(problem) << c.name;
    EXPECT_NE(problem->find(c.message), std::string::npos) << c.name << ": " << *problem;
  }
}

TEST(LevelFile, OversizedFileIsRejectedBeforeReading) {
  // One byte over the limit and filled with zeros. The error must speak of the size, so the length
  // is judged before the content.
  std::vector<unsigned char> huge(kMaxLevelFileBytes + 1, 0);
  LevelDecodeResult r = DecodeLevel(huge);
  EXPECT_FALSE(r.data);
  EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace hoopsort
