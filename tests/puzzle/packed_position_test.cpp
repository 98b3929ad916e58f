// The packed rules every search uses, held to Board's on random positions.
#include "puzzle/packed_position.h"

#include <gtest/gtest.h>

#include <random>

#include "puzzle/board.h"

namespace hoopsort {
namespace {

// Positions where the rules' edges come up often: few colours (so posts full
// of one colour are common), full, empty and zero-place posts, and the
// tallest post a word holds.
Board RandomBoard(std::mt19937& rng) {
  // The remainder is taken by hand because the standard fixes the output of mt19937 but not that
  // of its distributions, so a seed gives the same boards with every library. n must be above 0.
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int posts = 1 + below(7);
  const int colours = 1 + below(3);
  std::vector<int32_t> capacity;
  std::vector<std::vector<BallColor>> stacks;
  for (int p = 0; p < posts; ++p) {
    const int cap = below(10) == 0 ? kPackedMaxCapacity : below(6);
    capacity.push_back(cap);
    // A third of the posts are filled on purpose; the others get 0 to cap hoops. The + 1 makes a
    // full post possible there too and keeps the argument above 0 for a post without places.
    const int hoops = below(3) == 0 ? cap : below(cap + 1);
    const BallColor base = static_cast<BallColor>(below(kColorCount));
    std::vector<BallColor>& stack = stacks.emplace_back();
    // Three hoops in four take the post's base colour. The fourth is shifted by less than colours,
    // so with colours at 1 every post has a single colour.
    for (int k = 0; k < hoops; ++k)
      stack.push_back(below(4) == 0 ? static_cast<BallColor>((static_cast<int>(base) + below(colours)) % kColorCount)
                                    : base);
  }
  return Board::FromColors(capacity, stacks);
}

TEST(PackedPosition, MovesAndCompletionAgreeWithTheBoardOnRandomPositions) {
  std::mt19937 rng(20240611);
  int moves = 0, refused = 0, complete = 0;
  for (int round = 0; round < 3000; ++round) {
    const Board board = RandomBoard(rng);
    // Packing is asserted first, as Of is meant for boards that fit.
    ASSERT_TRUE(PackedPosition::Packable(board));
    const PackedPosition packed = PackedPosition::Of(board);
    ASSERT_EQ(packed.Stacks(), board.Stacks()) << "round " << round;
    ASSERT_EQ(packed.LevelComplete(), board.LevelComplete()) << "round " << round;
    complete += board.LevelComplete();
    for (int p = 0; p < board.PostCount(); ++p) ASSERT_EQ(packed.Complete(p), board.Complete(p)) << "round " << round;
    // Every move, with posts that are not there too.
    for (int from = -1; from <= board.PostCount(); ++from)
      for (int to = -1; to <= board.PostCount(); ++to) {
        // Both copies start from the untouched position, so moves do not build on each other.
        // CanMove is asked before ApplyMove changes q, and the stacks are compared after refused
        // moves too, which must leave them as they were.
        Board b = board;
        PackedPosition q = packed;
        const bool made = b.ApplyMove({from, to});
        ASSERT_EQ(q.CanMove({from, to}), made) << "round " << round << " move " << from << "->" << to;
        ASSERT_EQ(q.ApplyMove({from, to}), made) << "round " << round << " move " << from << "->" << to;
        ASSERT_EQ(q.Stacks(), b.Stacks()) << "round " << round << " move " << from << "->" << to;
        ASSERT_EQ(q.LevelComplete(), b.LevelComplete()) << "round " << round << " move " << from << "->" << to;
        made ? ++moves : ++refused;
      }
  }
  // The positions reached both sides of every rule.
  EXPECT_GT(moves, 10'000);
  // Without these counts the test could pass on boards where hardly a move is legal or hardly one
  // is complete.
  EXPECT_GT(refused, 10'000);
  EXPECT_GT(complete, 100);
}

TEST(PackedPosition, BottomRunAndTopOfTheTallestPost) {
  using C = BallColor;
  struct Case {
    std::vector<C> stack;
    // run counts the equal hoops from the bottom up; top is the last hoop's colour number plus
    // one, so that 0 can mean an empty post: Red is 1, Blue 4, DarkGrey 12.
    int run, top;
  };
  const std::vector<Case> cases = {
      {{}, 0, 0},
      {{C::Red}, 1, 1},
      {{C::Red, C::Red, C::Blue}, 2, 4},
      {{C::DarkGrey, C::Red}, 1, 1},
      {std::vector<C>(16, C::DarkGrey), 16, 12},
      {[] { std::vector<C> s(16, C::Red); s.back() = C::Orange; return s; }(), 15, 2},
  };
  for (const Case& c : cases) {
    const PostWord w = PackStack(c.stack);
    EXPECT_EQ(Height(w), static_cast<int>(c.stack.size()));
    EXPECT_EQ(BottomRun(w), c.run) << c.stack.size() << " hoops";
    EXPECT_EQ(TopNibble(w), c.top) << c.stack.size() << " hoops";
  }
}

}  // namespace
}  // namespace hoopsort
