#pragma once
// Where the posts of a generated level stand. The camera never moves, so every
// level is laid out inside one fixed board area, and the board's camera is
// fitted to the largest layout these rules allow.
//
// The rule:
// - posts stand in up to three rows of at most six, the top row first, each
//   row left to right; rows are filled as evenly as possible;
// - within a row posts are spaced kPostSpacing apart (less only when six
//   posts need it, never below kMinPostSpacing) and centred on x = 0;
// - rows are a full physical tube of the tallest post apart, plus kRowGap,
//   so posts of one row never reach into the next whether the tube hangs
//   from its position, stands on it or is centred on it;
// - all positions lie within x in [kBoardMinX, kBoardMaxX] and y in
//   [kBoardMinY, kBoardMaxY]; the rows are centred on kBoardCenterY.
// A tube of capacity c is (floor(6.9 c) + 7) grid cells of kGridCell tall
// (the physical tube; the visible one is five cells shorter), which limits
// three rows to capacity 4 and two rows to capacity 6.
#include <optional>
#include <string>
#include <vector>

#include "puzzle/level_data.h"

namespace hoopsort {

inline constexpr float kBoardMinX = -4.5f;
inline constexpr float kBoardMaxX = 4.5f;
inline constexpr float kBoardMinY = -3.0f;
inline constexpr float kBoardMaxY = 4.0f;
inline constexpr float kBoardCenterY = 0.5f;
inline constexpr float kPostSpacing = 2.2f;
inline constexpr float kMinPostSpacing = 1.6f;
inline constexpr int kMaxPostsPerRow = 6;
inline constexpr int kMaxRows = 3;
inline constexpr float kGridCell = 0.1f;
inline constexpr float kRowGap = 0.1f;
// The tallest post the camera has room for (two rows of it, or one).
inline constexpr int kMaxBoardCapacity = 6;

// Height of the physical tube of a post with `capacity` places.
float PostTubeHeight(int capacity);

// What keeps a level's layout from being played, or nothing: a post standing
// outside the board area or taller than kMaxBoardCapacity, or two posts whose
// tubes overlap (closer than kMinPostSpacing across while within the taller
// one's tube height of each other), so a tap could not tell them apart.
// Every layout LayoutPosts makes passes.
std::optional<std::string> LayoutProblem(const Data& level);

// Positions for `posts` posts whose tallest has `maxCapacity` places, or
// nothing when they cannot fit the board by the rule above.
std::optional<std::vector<V2>> LayoutPosts(int posts, int maxCapacity);

}  // namespace hoopsort
