// Stars from a best count against par, at the edges of each band.
#include <gtest/gtest.h>

#include "puzzle/stars.h"

namespace hoopsort {
namespace {

TEST(Stars, BandsOfBestAgainstPar) {
  struct Case {
    int best, par, stars;
  };
  for (const Case& c : {
           Case{0, 10, 0},    // not solved
           Case{-3, 10, 0},   // a damaged count is not a solution
           Case{7, -1, 1},    // solved, par unknown
           Case{10, 10, 3},   // in par
           Case{9, 10, 3},    // under par (a par known too high) still three
           Case{11, 10, 2},   // just over
           Case{12, 10, 2},   // two over: the least allowance
           Case{13, 10, 1},   // a quarter of 10 rounds below the two moves
           Case{5, 3, 2},     // small par: two over still two stars
           Case{6, 3, 1},
           Case{50, 40, 2},   // exactly a quarter over
           Case{51, 40, 1},   // one past the quarter
           Case{62, 50, 2},   // a quarter of 50 is 12 whole moves
           Case{63, 50, 1},
           Case{200, 20, 1},  // far over
       }) {
    SCOPED_TRACE(::testing::Message() << "best " << c.best << " par " << c.par);
    EXPECT_EQ(StarsFor(c.best, c.par), c.stars);
  }
}

}  // namespace
}  // namespace hoopsort
