#pragma once
// The shipped level files, as the tests and benchmarks that need the biggest
// board choose them.

namespace hoopsort::testing {

// The number of the shipped level with the most hoops (the first of them).
int LevelWithMostHoops();
// The number of the shipped level with the most posts (the first of them
// with the most hoops).
int LevelWithMostPosts();

}  // namespace hoopsort::testing
