/*
 * Finds the biggest level by decoding "data1", "data2" and so on until a number is missing,
 * scoring each by its posts and hoops.
 */
#include "tests/support/shipped_levels.h"

#include <string>
#include <utility>

#include "puzzle/level_file.h"
#include "engine/assets/resource_store.h"

namespace hoopsort::testing {

namespace {

// The first level whose (first, second) measure is the greatest.
template <class Measure>
int FirstGreatest(Measure measure) {
  int best = 1;
  // Pairs compare by first, then second; -1 lies below any count, so the first level that decodes
  // replaces it.
  std::pair<int, int> most{-1, -1};
  for (int n = 1;; ++n) {
    auto asset = engine::ResourceStore::Default().Load("data" + std::to_string(n));
    if (!asset) break;
    LevelDecodeResult r = DecodeLevel(asset->bytes);
    if (!r.data) continue;
    int hoops = 0;
    for (const auto& row : r.data->vialContents)
      for (BallColor c : row) hoops += c != BallColor::Null;
    const std::pair<int, int> m = measure(static_cast<int>(r.data->vialContents.size()), hoops);
    // Strictly greater keeps the earlier level on a tie: {40, 0} at 7 and 9 gives 7.
    if (m > most) most = m, best = n;
  }
  return best;
}

}  // namespace

int LevelWithMostHoops() {
  return FirstGreatest([](int, int hoops) { return std::pair{hoops, 0}; });
}

int LevelWithMostPosts() {
  return FirstGreatest([](int posts, int hoops) { return std::pair{posts, hoops}; });
}

}  // namespace hoopsort::testing
