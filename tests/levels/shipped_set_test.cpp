// The shipped level set as its manifest records it: the first level is the
// tutorial as the game has always had it, every element of the curve enters
// where the curve says and gently, climbs end in a rest, and the score rises
// over the set.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "engine/assets/resource_store.h"
#include "levels/generator.h"
#include "levels/level_files.h"
#include "puzzle/level_manifest.h"
#include "puzzle/level_writer.h"

namespace hoopsort {
namespace {

class ShippedSet : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const auto bytes = ReadFileBytes(dir / kManifestFileName, error);
    ASSERT_TRUE(bytes) << error;
    auto read = ManifestFromJson(std::string(bytes->begin(), bytes->end()), error);
    ASSERT_TRUE(read) << error;
    manifest = std::move(*read);
    for (const ManifestEntry& e : manifest.levels) {
      ASSERT_TRUE(e.measures) << e.name << " has no measures";
      scores.push_back(e.measures->score);
    }
  }
  double Mean(size_t from, size_t to) const {  // levels [from, to), 0-based
    return std::accumulate(scores.begin() + from, scores.begin() + to, 0.0) / static_cast<double>(to - from);
  }

  const std::filesystem::path dir = engine::DefaultAssetsRoot() / "levels";
  LevelManifest manifest;
  std::vector<double> scores;
};

TEST_F(ShippedSet, StartsWithTheTutorialUnchanged) {
  std::string error;
  const auto bytes = ReadFileBytes(dir / "data1.bytes", error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(*bytes, EncodeLevel(TutorialLevel().data));
  ASSERT_FALSE(manifest.levels.empty());
  EXPECT_EQ(manifest.levels[0].moves, 1);
}

TEST_F(ShippedSet, EveryElementEntersWhereTheCurveSaysAndGently) {
  ASSERT_EQ(manifest.levels.size(), 1000u);
  std::map<int, std::string> elementAt;
  for (const CurveElement& e : CurveElements()) elementAt[e.level] = e.element.Name();
  for (size_t i = 0; i < manifest.levels.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    auto it = elementAt.find(n);
    EXPECT_EQ(manifest.levels[i].element, it == elementAt.end() ? "" : it->second) << "level " << n;
  }
  for (const auto& [n, name] : elementAt) {
    // Gentler than most of the climb that follows it.
    std::vector<double> next(scores.begin() + n, scores.begin() + n + 8);
    std::sort(next.begin(), next.end());
    EXPECT_LE(scores[n - 1], next[next.size() / 2]) << name << " at level " << n;
  }
}

TEST_F(ShippedSet, ScoreRisesWithARestAfterEachClimb) {
  ASSERT_EQ(scores.size(), 1000u);
  // The mean score climbs from the first hundred levels to the last and
  // from the first half to the second, and every hundred levels are harder
  // than the hundred before: a curve to the end, not a plateau.
  EXPECT_GT(Mean(900, 1000), Mean(1, 100) + 25);
  EXPECT_GT(Mean(500, 1000), Mean(0, 500) + 12);
  for (size_t h = 1; h < 10; ++h) {
    EXPECT_GT(Mean(h * 100, h * 100 + 100), Mean(h * 100 - 100, h * 100) + 1)
        << "levels " << h * 100 + 1 << " to " << h * 100 + 100;
  }
  // Rest levels (every tenth of a stretch) are easier than the climb before them.
  std::vector<int> starts{2};
  for (const CurveElement& e : CurveElements()) starts.push_back(e.level);
  starts.push_back(1001);
  int rests = 0, restful = 0;
  for (size_t s = 0; s + 1 < starts.size(); ++s) {
    for (int rest = starts[s] + 9; rest < starts[s + 1]; rest += 10) {
      const double peak = *std::max_element(scores.begin() + rest - 9, scores.begin() + rest - 1);
      ++rests;
      restful += scores[rest - 1] < peak;
    }
  }
  EXPECT_GE(rests, 90);
  EXPECT_GE(restful, rests * 9 / 10) << restful << " of " << rests << " rests are easier than their climb";
}

// The game's hints from a level's start follow the manifest's line (the
// level check holds each line to its level and par).
TEST_F(ShippedSet, EveryLevelRecordsALineOfItsPar) {
  for (const ManifestEntry& e : manifest.levels) EXPECT_EQ(static_cast<int>(e.line.size()), e.moves) << e.name;
}

TEST_F(ShippedSet, NoBoardIsLargerThanTheLargestTheGameIsMeasuredOn) {
  // The hint search and the frame rate are measured on the largest level:
  // at most 40 hoops, 14 posts and 6 places a post, and a board of three
  // rows holds no more than 36 hoops.
  for (const ManifestEntry& e : manifest.levels) {
    std::string error;
    const std::optional<Data> level = ReadLevelFile(dir / (e.name + ".bytes"), error);
    ASSERT_TRUE(level) << e.name << ": " << error;
    int hoops = 0, capacity = 0;
    for (const auto& row : level->vialContents) {
      capacity = std::max(capacity, static_cast<int>(row.size()));
      hoops += static_cast<int>(std::count_if(row.begin(), row.end(), [](BallColor c) { return c != BallColor::Null; }));
    }
    const int posts = static_cast<int>(level->vialContents.size());
    EXPECT_LE(posts, 14) << e.name;
    EXPECT_LE(capacity, 6) << e.name;
    EXPECT_LE(hoops, posts > 12 ? 36 : 40) << e.name;
  }
}

}  // namespace
}  // namespace hoopsort
