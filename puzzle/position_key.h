#pragma once
// The canonical form of a position: a key that two positions share exactly
// when one turns into the other by renaming colours and reordering posts.
// The level tools use it to refuse a level that repeats another one, whatever
// colours it was dealt in and wherever its posts stand.
#include <string>

#include "puzzle/solver.h"

namespace hoopsort {

// The key of `puzzle`. Different positions never share a key. Two equal
// positions always do unless their colours are so alike that more than a few
// hundred colour orders tie after refinement (a board of nothing but sorted
// posts and the like); the search then keeps the smallest key it has seen.
std::string PositionKey(const Puzzle& puzzle);

}  // namespace hoopsort
