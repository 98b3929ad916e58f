/*
 * Checks the board's move rules on small hand-built boards, with no scene or running game. A hoop
 * is an index into `colors`, and it rests in `hoops` or flies in `projectedHoops`; many cases
 * differ only in which of the two holds it. A move runs Lift, Send, Land, and the tests stop
 * between these steps to ask what is allowed there. Later tests go through ApplyMove and
 * BeginUndo, which build on the same state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "puzzle/board.h"

namespace hoopsort {
namespace {

using C = BallColor;

// Three posts of capacity 4; hoops 0.. in the order stacked.
Board ThreePosts(std::vector<std::vector<C>> stacks) {
  // Pads with empty posts, so the stacks match the three capacities even when a test names only
  // one.
  stacks.resize(3);
  return Board::FromColors({4, 4, 4}, stacks);
}

// A hoop of colour `c` added to the board and sent flying to `post`.
HoopId FlyTo(Board& b, int post, C c) {
  // The id is the index the colour is about to get, so it is taken before the push. Going round
  // Lift and Send leaves `moves` and `receivingPost` as they were.
  const HoopId id = static_cast<HoopId>(b.colors.size());
  b.colors.push_back(c);
  b.projectedHoops[post].push_back(id);
  return id;
}

TEST(BoardRules, CanLiftNeedsARestingHoopNothingInboundAndNotTheReceivingPost) {
  Board b = ThreePosts({{C::Red}});
  EXPECT_TRUE(b.CanLift(0));
  // Set by hand to test this condition apart from a real flight: another post receiving does not
  // matter, the same post does.
  b.receivingPost = 1;
  EXPECT_TRUE(b.CanLift(0));
  b.receivingPost = 0;
  EXPECT_FALSE(b.CanLift(0)) << "the post receiving the latest drop";
  b.receivingPost = kNoPost;
  EXPECT_FALSE(b.CanLift(1)) << "an empty post";
  EXPECT_FALSE(b.CanLift(7)) << "no such post";

  // `receivingPost` is clear again, so the inbound hoop alone makes the refusal; the red still
  // rests on post 0.
  FlyTo(b, 0, C::Blue);
  EXPECT_FALSE(b.CanLift(0)) << "a hoop is flying to it";
  FlyTo(b, 2, C::Blue);
  EXPECT_FALSE(b.CanLift(2)) << "only a flying hoop";
}

TEST(BoardRules, TapDropGoesToTheTappedPostUnlessItIsFullOrTheOrigin) {
  Board b = ThreePosts({{C::Red, C::Red, C::Red, C::Blue}, {C::Red, C::Red, C::Red}});
  // Takes the blue on top. TapDrop needs a hoop in the hand, since its fallback is the post that
  // hoop came from.
  ASSERT_NE(b.Lift(0), kNoHoop);  // the origin now holds three reds
  EXPECT_EQ(b.TapDrop(1), (DropTarget{1, FlightKind::DropFromAbove})) << "three reds take a hoop of any colour";
  EXPECT_EQ(b.TapDrop(2), (DropTarget{2, FlightKind::DropFromAbove})) << "an empty post";
  EXPECT_EQ(b.TapDrop(0), (DropTarget{0, FlightKind::ShortPutBack})) << "its own post";

  // Three resting and one flying fill the four places, so a tap on post 1 now sends the hoop home
  // instead.
  FlyTo(b, 1, C::Blue);  // post 1 is now full counting the hoop in flight
  EXPECT_EQ(b.TapDrop(1), (DropTarget{0, FlightKind::ShortPutBack}));

  // The origin itself is full (a hoop flew in meanwhile): tapping it still puts back.
  FlyTo(b, 0, C::Red);
  // Three resting reds and the one flying in make four. The lifted hoop still has to go back
  // somewhere, so a full origin must not refuse it.
  ASSERT_TRUE(b.Full(0));
  EXPECT_EQ(b.TapDrop(0), (DropTarget{0, FlightKind::ShortPutBack}));
}

TEST(BoardRules, ReleaseDropTakesTheLastPostWithRoomElseTheOrigin) {
  Board b = ThreePosts({{C::Red, C::Blue}, {C::Red, C::Blue, C::Green, C::Pink}});
  ASSERT_NE(b.Lift(0), kNoHoop);  // origin 0 keeps one red; post 1 is full; post 2 empty
  struct Case {
    const char* name;
    std::vector<int> found;
    int expected;
  };
  // Candidates run in the order found and the last one that qualifies wins: in {2, 1}, post 1 is
  // full, so 2 stays; in {2, 1, 0}, the origin 0 comes later and replaces 2.
  const Case cases[] = {
      {"nothing under the hoop", {}, 0},
      {"only a full post", {1}, 0},
      {"its own origin", {0}, 0},
      {"an empty post", {2}, 2},
      {"later qualifying post wins", {2, 1, 0}, 0},
      {"full post after one with room", {2, 1}, 2},
      {"an entry that is no post is skipped", {2, kNoPost, 9}, 2},
  };
  for (const Case& k : cases) EXPECT_EQ(b.ReleaseDrop(k.found), k.expected) << k.name;

  // The origin counts even when it is full.
  FlyTo(b, 0, C::Red);
  // With the one red left at rest, three flying hoops fill the origin's four places.
  FlyTo(b, 0, C::Red);
  FlyTo(b, 0, C::Red);
  ASSERT_TRUE(b.Full(0));
  EXPECT_EQ(b.ReleaseDrop(std::vector<int>{1, 0}), 0);
}

// One post of resting hoops (bottom first) and hoops flying to it: Full and
// Empty count both lists, Complete the resting hoops alone.
TEST(BoardRules, FullEmptyAndCompleteCountTheRightLists) {
  struct Case {
    const char* name;
    int capacity;
    std::vector<C> resting, flying;
    bool full, empty, complete;
  };
  // A flying hoop takes up a place but does not finish a post: three resting reds and a fourth in
  // flight are full yet not complete. A post with nothing at rest is complete even with a hoop
  // inbound, and one with no places is full and empty at once.
  const Case cases[] = {
      {"empty", 4, {}, {}, false, true, true},
      {"three resting one flying is full", 4, {C::Red, C::Blue, C::Red}, {C::Red}, true, false, false},
      {"only a flying hoop", 4, {}, {C::Red}, false, false, true},
      {"three reds short of capacity", 4, {C::Red, C::Red, C::Red}, {}, false, false, false},
      {"fourth red still flying", 4, {C::Red, C::Red, C::Red}, {C::Red}, true, false, false},
      {"four reds", 4, {C::Red, C::Red, C::Red, C::Red}, {}, true, false, true},
      {"mixed full post", 4, {C::Red, C::Red, C::Blue, C::Red}, {}, true, false, false},
      {"one place one hoop", 1, {C::DarkGrey}, {}, true, false, true},
      {"no places", 0, {}, {}, true, true, true},
  };
  for (const Case& c : cases) {
    Board b = Board::FromColors({c.capacity}, {c.resting});
    for (C colour : c.flying) FlyTo(b, 0, colour);
    EXPECT_EQ(b.Full(0), c.full) << c.name;
    EXPECT_EQ(b.Empty(0), c.empty) << c.name;
    EXPECT_EQ(b.Complete(0), c.complete) << c.name;
  }
}

TEST(BoardRules, LevelCompleteWhenEveryPostIsEmptyOrFullOfOneColour) {
  EXPECT_TRUE(Board{}.LevelComplete()) << "a board without posts";
  Board b = Board::FromColors({3, 3}, {{C::Green, C::Green}, {C::Blue, C::Blue}});
  EXPECT_FALSE(b.LevelComplete()) << "fewer than capacity hoops of one colour";
  EXPECT_FALSE(b.Complete(0));
  // Landing moves the third green from flight to rest, which is what completes the post.
  ASSERT_TRUE(b.Land(FlyTo(b, 0, C::Green)));
  EXPECT_TRUE(b.Complete(0));
  const HoopId last = FlyTo(b, 1, C::Blue);
  EXPECT_FALSE(b.LevelComplete()) << "the last hoop is still flying";
  EXPECT_TRUE(b.Land(last));
  EXPECT_TRUE(b.LevelComplete());

  // Full, but of two colours, so being full is not enough.
  const Board mixed = Board::FromColors({2}, {{C::Red, C::Orange}});
  EXPECT_FALSE(mixed.LevelComplete());
}

// A move step by step: lift, send, land; a put-back is no move; Send
// refuses a full post; undo takes the latest move back by a flight.
TEST(BoardRules, MoveStepsRecordMovesAndUndoTakesThemBack) {
  // Ids count up post by post from the bottom: 0 red and 1 blue on post 0, 2 blue and 3 red on
  // post 1. The ids expected below follow from this.
  Board b = Board::FromColors({2, 2, 2}, {{C::Red, C::Blue}, {C::Blue, C::Red}, {}});
  const Board start = b;
  EXPECT_FALSE(b.CanUndo()) << "nothing to undo at the start";

  const HoopId top = b.Lift(0);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(b.Lift(1), kNoHoop) << "one hoop in the hand at a time";
  EXPECT_FALSE(b.Settled());
  // A refused Send leaves the hoop in the hand, so the Send to post 0 that follows can still put
  // it back.
  EXPECT_FALSE(b.Send(1)) << "post 1 is full";
  ASSERT_TRUE(b.Send(0));
  EXPECT_TRUE(b.moves.empty()) << "a put-back is no move";
  EXPECT_EQ(b.receivingPost, 0);
  EXPECT_EQ(b.DestinationOf(top), 0);
  ASSERT_TRUE(b.Land(top));
  EXPECT_FALSE(b.Land(top)) << "it has landed already";
  EXPECT_EQ(b.receivingPost, kNoPost);
  EXPECT_EQ(b.Position(), start.Position());

  // Hoop 1 and then hoop 3 go to post 2, which fills its two places; that is why {1, 2} is refused
  // a second time.
  ASSERT_TRUE(b.ApplyMove({0, 2}));
  ASSERT_TRUE(b.ApplyMove({1, 2}));
  EXPECT_FALSE(b.ApplyMove({0, 0})) << "onto its own post";
  EXPECT_FALSE(b.ApplyMove({1, 2})) << "onto a full post";
  // The two refused moves left nothing in the history.
  EXPECT_EQ(b.moves, (std::vector<BoardMove>{{0, 2}, {1, 2}}));
  EXPECT_EQ(b.Stacks(), (std::vector<std::vector<C>>{{C::Red}, {C::Blue}, {C::Blue, C::Red}}));

  ASSERT_TRUE(b.Lift(0) != kNoHoop);
  EXPECT_FALSE(b.CanUndo()) << "not while a hoop is held";
  EXPECT_FALSE(b.BeginUndo());
  b.Send(0);
  // The argument is a hoop id, not a post: hoop 0 is the red that was left on post 0.
  b.Land(0);

  // BeginUndo only sends the hoop back on its way; it has to land before the next undo can begin.
  std::optional<Board::Undoing> undo = b.BeginUndo();
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->move, (BoardMove{1, 2}));
  EXPECT_EQ(undo->hoop, 3) << "the red that came from post 1";
  EXPECT_EQ(b.DestinationOf(undo->hoop), 1);
  EXPECT_FALSE(b.CanUndo()) << "the undone hoop is still flying";
  b.Land(undo->hoop);
  undo = b.BeginUndo();
  ASSERT_TRUE(undo);
  b.Land(undo->hoop);
  EXPECT_TRUE(b.moves.empty());
  EXPECT_EQ(b.Position(), start.Position());
  EXPECT_EQ(b.Hash(), start.Hash()) << "undone back to the start";
  EXPECT_FALSE(b.BeginUndo()) << "undo stops at the level's start";
}

// The move is in the history, but two reds fill post 1 and post 0 is empty, so the solved board
// refuses to give it back.
TEST(BoardRules, ASolvedBoardCannotBeUndone) {
  Board b = Board::FromColors({2, 2}, {{C::Red}, {C::Red}});
  ASSERT_TRUE(b.ApplyMove({0, 1}));
  ASSERT_TRUE(b.LevelComplete());
  EXPECT_FALSE(b.CanUndo());
  EXPECT_FALSE(b.BeginUndo());
}

TEST(BoardRules, FromDataReadsRowsFromTheTopPlaceDownWithIdsInCreationOrder) {
  constexpr C _ = C::Null;
  Data level;
  // A row's first entry is its top place, while `hoops` lists a post from the bottom, so the ids
  // come out reversed.
  level.vialContents = {{_, C::Red, C::Blue}, {C::Green, C::Blue, C::Blue}};
  const Board b = Board::FromData(level);
  // Capacity is the length of the row, with the Null place counted.
  EXPECT_EQ(b.capacity, (std::vector<int32_t>{3, 3}));
  // Ids follow each row from its top place: 0 Red, 1 Blue, 2 Green, 3 Blue, 4 Blue.
  EXPECT_EQ(b.hoops[0], (std::vector<HoopId>{1, 0}));
  EXPECT_EQ(b.hoops[1], (std::vector<HoopId>{4, 3, 2}));
  EXPECT_EQ(b.Stacks()[0], (std::vector<C>{C::Blue, C::Red}));
}

TEST(BoardRules, PositionLandsFlyingHoopsAndPutsTheHeldOneBack) {
  // Ids are 0 red, 1 blue and 2 blue. Once Send has emptied the hand, a second hoop can be lifted
  // while the first still flies.
  Board b = Board::FromColors({3, 3, 3}, {{C::Red, C::Blue}, {C::Blue}, {}});
  b.Lift(0);
  b.Send(2);  // the blue flies to post 2
  b.Lift(1);  // the other blue is held
  const Board rest = b.Position();
  EXPECT_TRUE(rest.Settled());
  EXPECT_EQ(rest.Stacks(), (std::vector<std::vector<C>>{{C::Red}, {C::Blue}, {C::Blue}}));
  // The move counts from Send on, before the hoop lands; the held hoop has made none.
  EXPECT_EQ(rest.moves, (std::vector<BoardMove>{{0, 2}}));
  // The hash tells a board with hoops in the air or in the hand from the same board at rest.
  EXPECT_NE(b.Hash(), rest.Hash());
}

}  // namespace
}  // namespace hoopsort
