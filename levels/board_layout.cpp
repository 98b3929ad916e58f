/*
 * Places posts in rows from the top down, the rows centred together on kBoardCenterY and each row
 * on x = 0, and gives nothing when the count or the rows' height does not fit.
 */
#include "levels/board_layout.h"

#include <algorithm>
#include <cmath>

namespace hoopsort {

float PostTubeHeight(int capacity) {
  // The cast drops the fraction: capacity 4 gives 27.6, so 27 + 7 = 34 cells.
  const int cells = static_cast<int>(static_cast<float>(capacity) * 6.9f) + 7;
  return static_cast<float>(cells) * kGridCell;
}

std::optional<std::vector<V2>> LayoutPosts(int posts, int maxCapacity) {
  if (posts < 1 || posts > kMaxPostsPerRow * kMaxRows) return std::nullopt;
  const int rows = (posts + kMaxPostsPerRow - 1) / kMaxPostsPerRow;
  const float pitch = PostTubeHeight(maxCapacity) + kRowGap;
  const float span = pitch * static_cast<float>(rows - 1);
  const float top = kBoardCenterY + span / 2.0f;
  if (top > kBoardMaxY + 1e-4f || top - span < kBoardMinY - 1e-4f) return std::nullopt;

  std::vector<V2> out;
  int placed = 0;
  for (int r = 0; r < rows; ++r) {
    // The posts left are shared over the rows left, rounded up, so upper rows take the extra: 11
    // posts in two rows stand as 6 and 5.
    const int inRow = (posts - placed) / (rows - r) + ((posts - placed) % (rows - r) ? 1 : 0);
    const float width = kBoardMaxX - kBoardMinX;
    const float spacing = inRow > 1 ? std::min(kPostSpacing, width / static_cast<float>(inRow - 1))
                                    : 0.0f;
    const float left = -spacing * static_cast<float>(inRow - 1) / 2.0f;
    for (int k = 0; k < inRow; ++k) {
      out.push_back({left + spacing * static_cast<float>(k), top - pitch * static_cast<float>(r)});
    }
    placed += inRow;
  }
  return out;
}

}  // namespace hoopsort
