#include "play/assist.h"

#include <gtest/gtest.h>

#include "puzzle/board.h"
#include "puzzle/solver.h"

namespace hoopsort {
namespace {

using C = BallColor;

// Steps until the search answers (each step a slice, as frames give it).
Assist::Step AnswerOf(Assist& assist, const Board& board, int par = -1) {
  for (int frame = 0; frame < 1000; ++frame) {
    const Assist::Step step = assist.Analyse(board, par, 0.004);
    if (step.answered) return step;
  }
  ADD_FAILURE() << "no answer in 1000 slices";
  return {};
}

// A start the game has no par for: the search of the start proves it, and a
// later position of a level proven solvable is searched only for a hint,
// whose answer is its first move, given once.
TEST(Assist, TheStartGivesParAndLaterPositionsAreSearchedOnlyForAHint) {
  Board board = Board::FromColors({2, 2, 2}, {{C::Red, C::Blue}, {C::Blue, C::Red}, {}});
  const SolveResult proof = Solve(board);
  ASSERT_EQ(proof.status, SolveStatus::Solved);
  Assist assist;
  assist.Start();
  const Assist::Step start = AnswerOf(assist, board);
  EXPECT_EQ(start.par, proof.moves);
  EXPECT_FALSE(start.firstDeadEnd);
  EXPECT_EQ(assist.TakeHintAnswer(), nullptr) << "no hint was asked for";

  ASSERT_TRUE(board.ApplyMove({0, 2}));
  const Assist::Step moved = assist.Analyse(board, proof.moves, 0.004);
  EXPECT_TRUE(moved.moved);
  EXPECT_FALSE(moved.answered);
  EXPECT_EQ(assist.Analysis(), nullptr) << "a level proven solvable is not searched unasked";

  assist.AskHint();
  const Assist::Step hint = AnswerOf(assist, board, proof.moves);
  EXPECT_EQ(hint.par, -1) << "par is the start's, not this position's";
  const SolveResult* answer = assist.TakeHintAnswer();
  ASSERT_NE(answer, nullptr);
  ASSERT_EQ(answer->status, SolveStatus::Solved);
  ASSERT_FALSE(answer->path.empty());
  Board after = board.Position();
  EXPECT_TRUE(after.ApplyMove(answer->path.front())) << "the hint is a legal move here";
  EXPECT_EQ(assist.TakeHintAnswer(), nullptr) << "an answer is given once";
}

// Three reds cannot fill posts of two: no position of this level sorts. The
// dead end is known at once and said once a level, and a new level says it
// again.
TEST(Assist, ADeadEndIsSaidOnceALevel) {
  Board board = Board::FromColors({2, 2, 2}, {{C::Red, C::Blue}, {C::Blue, C::Red}, {C::Red}});
  Assist assist;
  assist.Start();
  EXPECT_TRUE(AnswerOf(assist, board).firstDeadEnd);
  EXPECT_TRUE(assist.deadEnd());

  ASSERT_TRUE(board.ApplyMove({0, 2}));
  const Assist::Step moved = assist.Analyse(board, -1, 0.004);
  EXPECT_TRUE(moved.moved);
  const Assist::Step later = moved.answered ? moved : AnswerOf(assist, board);
  EXPECT_FALSE(later.firstDeadEnd);
  EXPECT_TRUE(assist.deadEnd());

  assist.AskHint();
  AnswerOf(assist, board);
  const SolveResult* answer = assist.TakeHintAnswer();
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->status, SolveStatus::Unsolvable);

  assist.Start();
  EXPECT_FALSE(assist.deadEnd());
  EXPECT_TRUE(AnswerOf(assist, board).firstDeadEnd);
}

}  // namespace
}  // namespace hoopsort
