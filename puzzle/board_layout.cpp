/*
 * Answers two questions about the fixed board area: where a given number of posts goes, and
 * whether a level's own positions can be used. Both measure vertical room with PostTubeHeight, so
 * the row distance the placement leaves and the overlap the check looks for come from one formula.
 * Comparisons at the edges carry a small slack, because a full board lands right on its limits.
 */
#include "puzzle/board_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hoopsort {

float PostTubeHeight(int capacity) {
  // The cast drops the fraction before 7 is added: capacity 4 gives 27 + 7 = 34 cells, 3.4 high;
  // capacity 6 gives 41 + 7 = 48 cells, 4.8 high.
  const int cells = static_cast<int>(static_cast<float>(capacity) * 6.9f) + 7;
  return static_cast<float>(cells) * kGridCell;
}

namespace {

std::string Where(size_t i, const V2& p) {
  char text[96];
  std::snprintf(text, sizeof text, "post %zu at (%g, %g)", i + 1, static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

}  // namespace

std::optional<std::string> LayoutProblem(const Data& level) {
  const size_t posts = std::min(level.vialContents.size(), level.vialPositions.size());
  constexpr float kSlack = 1e-4f;  // positions written as decimals round a little
  for (size_t i = 0; i < posts; ++i) {
    const V2& p = level.vialPositions[i];
    // Written as a negated "inside" test so that a NaN coordinate, which fails these comparisons,
    // is refused too.
    if (!(p.x >= kBoardMinX - kSlack && p.x <= kBoardMaxX + kSlack && p.y >= kBoardMinY - kSlack &&
          p.y <= kBoardMaxY + kSlack)) {
      char bounds[96];
      std::snprintf(bounds, sizeof bounds, "x %g to %g, y %g to %g", static_cast<double>(kBoardMinX),
                    static_cast<double>(kBoardMaxX), static_cast<double>(kBoardMinY),
                    static_cast<double>(kBoardMaxY));
      return Where(i, p) + " is outside the board the camera shows (" + bounds + ")";
    }
    const size_t capacity = level.vialContents[i].size();
    if (capacity > static_cast<size_t>(kMaxBoardCapacity)) {
      return Where(i, p) + " has " + std::to_string(capacity) + " places; the board shows posts of at most " +
             std::to_string(kMaxBoardCapacity);
    }
  }
  for (size_t i = 0; i < posts; ++i) {
    for (size_t j = i + 1; j < posts; ++j) {
      const V2& a = level.vialPositions[i];
      const V2& b = level.vialPositions[j];
      const int taller = static_cast<int>(std::max(level.vialContents[i].size(), level.vialContents[j].size()));
      // Posts clash only when they are close in both directions; one may stand straight above the
      // other once the taller tube fits between them.
      if (std::abs(a.x - b.x) < kMinPostSpacing - kSlack && std::abs(a.y - b.y) < PostTubeHeight(taller) - kSlack) {
        char rule[96];
        std::snprintf(rule, sizeof rule, "%g apart across or a tube's height (%g) apart up and down",
                      static_cast<double>(kMinPostSpacing), static_cast<double>(PostTubeHeight(taller)));
        return Where(i, a) + " and " + Where(j, b) + " overlap: posts stand at least " + rule;
      }
    }
  }
  return std::nullopt;
}

std::optional<std::vector<V2>> LayoutPosts(int posts, int maxCapacity) {
  if (posts < 1 || posts > kMaxPostsPerRow * kMaxRows) return std::nullopt;
  const int rows = (posts + kMaxPostsPerRow - 1) / kMaxPostsPerRow;
  const float pitch = PostTubeHeight(maxCapacity) + kRowGap;
  const float span = pitch * static_cast<float>(rows - 1);
  const float top = kBoardCenterY + span / 2.0f;
  // Three rows of capacity 4 have pitch 3.5 and span 7, so they reach from 4 down to -3 exactly;
  // without the tolerance, rounding could refuse them.
  if (top > kBoardMaxY + 1e-4f || top - span < kBoardMinY - 1e-4f) return std::nullopt;

  std::vector<V2> out;
  int placed = 0;
  for (int r = 0; r < rows; ++r) {
    // Shares the posts left among the rows left, rounding up: 13 posts make rows of 5, 4 and 4.
    const int inRow = (posts - placed) / (rows - r) + ((posts - placed) % (rows - r) ? 1 : 0);
    const float width = kBoardMaxX - kBoardMinX;
    // Six posts get 9 / 5 = 1.8; five could have 2.25, so they keep 2.2.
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
