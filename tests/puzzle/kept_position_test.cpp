// The kept position's pieces on their own: the moves' text form and the
// replay of moves on a starting board.
#include <gtest/gtest.h>

#include "puzzle/kept_position.h"

namespace hoopsort {
namespace {

// The form is strict: `from-to` pairs with exactly one space between them. Signs, stray spaces,
// other separators, a third number, a post number of 256 and one too long for an integer each
// refuse the whole text.
TEST(KeptMoves, TextFormRoundTripsAndRefusesAnythingElse) {
  const std::vector<BoardMove> moves{{0, 2}, {11, 3}, {2, 0}};
  EXPECT_EQ(EncodeMoves(moves), "0-2 11-3 2-0");
  EXPECT_EQ(DecodeMoves(EncodeMoves(moves)), moves);
  EXPECT_EQ(DecodeMoves(""), std::vector<BoardMove>{});
  for (const char* bad : {"0-", "-1", "0-2 ", " 0-2", "0-2  1-0", "0-2,1-0", "a-b", "0-256", "1-2-3",
                          "99999999999-1", "+1-2"})
    EXPECT_FALSE(DecodeMoves(bad)) << bad;
}

// One illegal move anywhere makes Replay return nothing, not the board reached so far. In the
// four-move case the first three moves fill post 2 and the fourth finds no room.
TEST(KeptMoves, ReplayPlaysTheRulesAndRefusesAnIllegalMove) {
  const Board start = Board::FromColors({3, 3, 3}, {{BallColor::Red, BallColor::Blue},
                                                   {BallColor::Blue, BallColor::Red},
                                                   {}});
  // The blue leaves post 0 first, so it lies under the red from post 1.
  std::optional<Board> b = Replay(start, {{0, 2}, {1, 2}});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Stacks(), (std::vector<std::vector<BallColor>>{{BallColor::Red}, {BallColor::Blue},
                                                              {BallColor::Blue, BallColor::Red}}));
  EXPECT_EQ(b->moves, (std::vector<BoardMove>{{0, 2}, {1, 2}}));
  // onto itself, from an empty post, onto a full post, a post that is not there
  for (const std::vector<BoardMove>& bad : std::vector<std::vector<BoardMove>>{
           {{0, 0}}, {{2, 0}}, {{0, 2}, {0, 2}, {1, 2}, {1, 2}}, {{0, 7}}, {{-1, 0}}})
    EXPECT_FALSE(Replay(start, bad)) << EncodeMoves(bad);
}

// The print depends on content alone: a board built again prints the same, while another order of
// hoops or another capacity under the same hoops changes it.
TEST(KeptMoves, StartPrintTellsBoardsApart) {
  const Board a = Board::FromColors({2, 2}, {{BallColor::Red, BallColor::Blue}, {}});
  const Board swapped = Board::FromColors({2, 2}, {{BallColor::Blue, BallColor::Red}, {}});
  const Board wider = Board::FromColors({3, 2}, {{BallColor::Red, BallColor::Blue}, {}});
  EXPECT_EQ(StartPrint(a), StartPrint(Board::FromColors({2, 2}, {{BallColor::Red, BallColor::Blue}, {}})));
  EXPECT_NE(StartPrint(a), StartPrint(swapped));
  EXPECT_NE(StartPrint(a), StartPrint(wider));
  // The length is fixed at 16 characters.
  EXPECT_EQ(StartPrint(a).size(), 16u);
}

}  // namespace
}  // namespace hoopsort
