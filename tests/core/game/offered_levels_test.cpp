// Levels off the level files, played through the real interface: a shared
// code, the daily puzzle over a few days of a test clock, a custom puzzle,
// and "watch the best". None of them moves the stored level or writes a
// level file's best; only today's daily, the first time, pays.
#include "tests/core/game/play_helpers.h"

#include <map>

#include "engine/time/time.h"
#include "puzzle/level_code.h"
#include "levels/level_files.h"
#include "puzzle/puzzle_maker.h"

namespace hoopsort::testing {
namespace {

// In seconds, the unit of the test clock, so adding it to a time moves to the same hour of the
// next day.
constexpr int64_t kDay = 86'400;
// 2027-01-04 (a Monday), noon UTC.
constexpr int64_t kMonday = 1'799'064'000;

// Reads a level straight from the shipped assets, past the game's own loading. A failed read is
// recorded as a test failure and gives an empty level, since a function that returns a value
// cannot use the fatal ASSERT macros.
Data ShippedLevel(int n) {
  std::string error;
  std::optional<Data> level =
      ReadLevelFile(engine::DefaultAssetsRoot() / "levels" / ("data" + std::to_string(n) + ".bytes"), error);
  EXPECT_TRUE(level) << error;
  return level.value_or(Data{});
}

int Gems() { return Util::Get(Keys::gemcount); }

// Solves the level on the board and waits for the way on.
void SolveAndWaitForTheEnding(GameHarness& h) {
  // A failed ASSERT in here returns from this helper only; the test that called it runs on.
  PlaySolution(h);
  ASSERT_TRUE(h.RunUntil([&] { return h.game().completed; }, 10));
  // The list is checked for being empty first, because front() on an empty one is undefined.
  ASSERT_TRUE(h.RunUntil([&] { return !h.game().button("nextlevel").empty() &&
                                      h.game().button("nextlevel").front()->activeInHierarchy(); },
                         900));
}

// Level 5 is the stored level and 10 the gems at the start, so both figures must stand unchanged
// after the shared level is solved.
TEST(SharedCode, PlaysTheLevelOfTheCodeForNoGemsAndGoesBackToTheStoredLevel) {
  Started s(5, 10);
  s.Begin();
  Game& game = s.game();
  const Data level7 = ShippedLevel(7);
  const std::string code = *LevelCode(level7);
  ASSERT_TRUE(game.PlayCode(code));
  s.h->Frames(30);
  EXPECT_EQ(Shown(game, "level#"), "shared level");
  EXPECT_EQ(Board::FromData(level7).hoops, game.board.hoops);

  SolveAndWaitForTheEnding(*s.h);
  EXPECT_EQ(Gems(), 10) << "a shared level pays nothing";
  EXPECT_EQ(Util::Get(Keys::level), 5);
  EXPECT_EQ(Util::Get(Keys::best, 5), 0) << "the stored level's best is its own";
  EXPECT_TRUE(TextActive(game, "code"));
  EXPECT_NE(Shown(game, "code").find(code), std::string::npos);
  EXPECT_NE(Shown(game, "code").find("hoopsort --play " + code), std::string::npos);

  // The way on from a shared level leads back to level 5, not on to 6, and clears the offer.
  ASSERT_TRUE(s.h->PressButton("nextlevel"));
  s.h->Frames(5);
  EXPECT_FALSE(game.offered);
  EXPECT_EQ(Shown(game, "level#"), "level 5");
  EXPECT_EQ(Util::Get(Keys::level), 5);
}

TEST(SharedCode, ABadCodeSaysWhyAndTheLevelOnTheBoardPlaysOn) {
  Started s(4);
  s.Begin();
  Game& game = s.game();
  const auto before = game.board.hoops;
  // One character short, so the code is well formed up to a missing end.
  std::string cut = *LevelCode(ShippedLevel(9));
  cut.pop_back();
  // One post full of red and one empty: this level encodes without trouble and is refused only for
  // being solved from the start.
  const Data sorted{{{BallColor::Red, BallColor::Red}, {BallColor::Null, BallColor::Null}}, {{-1, 0}, {1, 0}}};
  // The solved level comes last on purpose: the check after the loop reads the message that the
  // last code left.
  for (const std::string& code : {cut, std::string("hello!"), *LevelCode(sorted)}) {
    EXPECT_FALSE(game.PlayCode(code)) << code;
    EXPECT_TRUE(TextActive(game, "message"));
    EXPECT_FALSE(Shown(game, "message").empty());
    EXPECT_FALSE(game.offered);
    EXPECT_EQ(game.board.hoops, before);
  }
  EXPECT_NE(Shown(game, "message").find("already solved"), std::string::npos) << Shown(game, "message");
  EXPECT_EQ(Shown(game, "level#"), "level 4");
}

// Plays dailies under a clock the tests set. The game asks the clock through a callback that reads
// `now`, so a test moves to another day just by adding to `now`, with the same game and its stored
// records carried along.
class DailyFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<Started>(12, 0);
    s->game().clock = [this] { return now; };
    s->Begin();
  }
  Game& game() { return s->game(); }
  // The date of `now` in UTC as a running day number, the key of the daily records; yesterday is
  // this less one.
  int64_t Today() const { return DaysFromCivil(UtcDate(now)); }
  // Opens the calendar from the game page and plays day `n` of the month
  // shown (today's through "play today" when n is 0), solving it in par.
  void PlayAndSolve(int n) {
    // After an earlier solve the ending still covers the game page, so it is left first to reach
    // the daily button.
    if (game().page("ending")->activeSelf()) ASSERT_TRUE(s->h->PressButton("nextlevel"));
    ASSERT_TRUE(s->h->PressButton("daily"));
    ASSERT_TRUE(game().page("daily")->activeSelf());
    ASSERT_TRUE(s->h->PressButton(n == 0 ? "play today" : "day " + std::to_string(n)));
    s->h->Frames(30);
    ASSERT_TRUE(game().offered);
    ASSERT_EQ(game().offered->kind, Game::OfferKind::Daily);
    SolveAndWaitForTheEnding(*s->h);
  }
  DayRecord Record(int64_t day) { return game().DailyRecordOf(day); }

  // 1,799,064,000 / 86,400 is 20,822.5 days, and the half is noon: whole days added keep well away
  // from midnight. Declared before `s`, it also outlives the game whose clock reads it.
  int64_t now = kMonday;
  std::unique_ptr<Started> s;
};

TEST_F(DailyFlow, TodaysDailyIsTheDaysPuzzleAndPaysOnce) {
  // Made here from the date alone and compared with the board the game shows, so the same date
  // must give the same puzzle each time.
  const MakeResult expected = MakeDaily({2027, 1, 4});
  ASSERT_TRUE(expected.puzzle);
  ASSERT_TRUE(s->h->PressButton("daily"));
  ASSERT_TRUE(s->h->PressButton("play today"));
  s->h->Frames(30);
  EXPECT_EQ(game().board.hoops, Board::FromData(expected.puzzle->level).hoops);
  EXPECT_EQ(game().par, expected.puzzle->par);
  EXPECT_EQ(Shown(game(), "level#"), "daily 2027-01-04");
  // Counted while the daily is on the board, as the pool changes with the level; the count serves
  // again after the second play.
  const int hoops = static_cast<int>(Hoop::pool.size());
  SolveAndWaitForTheEnding(*s->h);
  EXPECT_EQ(Gems(), hoops) << "today's daily pays a gem a hoop";
  // Three stars for a solve in par, and true for one made on the puzzle's own day.
  EXPECT_EQ(Record(Today()), (DayRecord{3, true}));

  ASSERT_TRUE(s->h->PressButton("share"));
  ASSERT_EQ(s->h->share().shared.size(), 1u);
  const std::string par = std::to_string(expected.puzzle->par);
  EXPECT_EQ(s->h->share().shared[0],
            "hoopsort daily 2027-01-04 · " + par + " moves · par " + par + " · \u2605\u2605\u2605");
  EXPECT_TRUE(TextActive(game(), "shared"));

  // Played again the same day: no more gems.
  ASSERT_TRUE(s->h->PressButton("nextlevel"));
  s->h->Frames(5);
  EXPECT_EQ(Shown(game(), "level#"), "level 12");
  PlayAndSolve(0);
  // The total still equals one payment, the game having started with no gems.
  EXPECT_EQ(Gems(), hoops);
  EXPECT_EQ(Util::Get(Keys::level), 12);
}

TEST_F(DailyFlow, TheStreakCountsDaysSolvedOnTheirDayAndTheLongestIsKept) {
  PlayAndSolve(0);  // Monday
  now += kDay;
  PlayAndSolve(0);  // Tuesday
  EXPECT_EQ(game().DailyStreak(), 2);
  EXPECT_EQ(Util::Get(Keys::dailyLongest), 2);

  // Wednesday is missed; on Thursday the streak of Tuesday is over.
  now += 2 * kDay;
  // It is now the 7th. The last solve was on the 5th and the 6th has none, so the run is broken;
  // only today may still be open without ending a streak.
  EXPECT_EQ(game().DailyStreak(), 0);
  const int gems = Gems();
  PlayAndSolve(6);  // Wednesday's, from the calendar
  EXPECT_EQ(Gems(), gems) << "a missed day pays nothing";
  // Stars are kept for a late solve too, but the flag stays false, and the streak goes by the
  // flag.
  EXPECT_EQ(Record(Today() - 1), (DayRecord{3, false}));
  EXPECT_EQ(game().DailyStreak(), 0) << "a missed day played later does not count";
  PlayAndSolve(0);  // Thursday
  // Thursday counts, and Wednesday's late solve stops the count there, so Tuesday and Monday are
  // not joined on.
  EXPECT_EQ(game().DailyStreak(), 1);
  EXPECT_EQ(Util::Get(Keys::dailyLongest), 2);
  EXPECT_GT(Gems(), gems);

  // Replaying a day solved on its day keeps it so.
  PlayAndSolve(4);
  // Three days before the 7th is Monday the 4th, whose flag survives a replay on a later day.
  EXPECT_EQ(Record(Today() - 3), (DayRecord{3, true}));

  // The calendar: days to come cannot be played.
  ASSERT_TRUE(s->h->PressButton("nextlevel"));
  ASSERT_TRUE(s->h->PressButton("daily"));
  // The press itself succeeds; that the calendar stays open shows no level was started.
  ASSERT_TRUE(s->h->PressButton("day 20"));
  EXPECT_TRUE(game().page("daily")->activeSelf());
  EXPECT_EQ(Shown(game(), "streak"), "streak 1 · longest 2");
  EXPECT_EQ(Shown(game(), "dailytitle"), "January 2027");
}

TEST(DailyRecords, WithSolveAndStreak) {
  std::map<int64_t, DayRecord> days;
  // Looks before indexing, since operator[] on a map would insert a record for each day asked
  // about.
  auto of = [&](int64_t d) { return days.count(d) ? days[d] : DayRecord{}; };
  // The arguments are the record so far, the puzzle's day, the day it was solved and the stars.
  days[10] = WithSolve({}, 10, 10, 2);
  days[11] = WithSolve({}, 11, 11, 3);
  EXPECT_EQ(StreakAt(11, of), 2);
  EXPECT_EQ(StreakAt(12, of), 2) << "today still open";
  EXPECT_EQ(StreakAt(13, of), 0);
  // Day 12 solved on day 14 is late, so from day 13, still open, the count meets day 12 and stops
  // at 0.
  days[12] = WithSolve({}, 12, 14, 3);
  EXPECT_EQ(StreakAt(13, of), 0);
  // Day 10 held 2 stars and true; a replay on day 20 with 1 star changes neither.
  EXPECT_EQ(WithSolve(days[10], 10, 20, 1), (DayRecord{2, true})) << "the best stars stay";
  for (const DayRecord& r : {DayRecord{}, DayRecord{1, false}, DayRecord{3, true}, DayRecord{2, true}})
    EXPECT_EQ(DayFromStored(StoredDay(r)), r);
  EXPECT_EQ(DayFromStored(7), DayRecord{}) << "a damaged value reads as not solved";
}

TEST(CustomPage, MakesAPuzzleOfTheChoiceThatPaysNothing) {
  Started s(6, 3);
  s.Begin();
  Game& game = s.game();
  ASSERT_TRUE(s.h->PressButton("burger"));
  ASSERT_TRUE(s.h->PressButton("custom puzzle"));
  ASSERT_TRUE(game.page("custom")->activeSelf());
  // A copy, because the presses below change the game's own choice.
  const PuzzleChoice start = game.customChoice;
  ASSERT_TRUE(s.h->PressButton("colours +"));
  ASSERT_TRUE(s.h->PressButton("empty -"));
  EXPECT_EQ(Shown(game, "colours"), std::to_string(start.colours + 1));
  ASSERT_TRUE(s.h->PressButton("make"));
  s.h->Frames(30);
  ASSERT_TRUE(game.offered);
  EXPECT_EQ(game.offered->kind, Game::OfferKind::Custom);
  // One post for each colour plus the spare ones, after one press up and one down: from 4 colours
  // and 2 spare, say, 5 + 1 = 6 posts.
  EXPECT_EQ(game.board.PostCount(), start.colours + 1 + start.spare - 1);
  EXPECT_GT(game.par, 0);
  SolveAndWaitForTheEnding(*s.h);
  EXPECT_EQ(game.MovesMade(), game.par);
  EXPECT_EQ(Gems(), 3);
  EXPECT_EQ(Util::Get(Keys::level), 6);
  EXPECT_TRUE(TextActive(game, "code"));
  const std::string code = game.LevelCodeText();
  // The code must read back as a level with as many posts as the board.
  EXPECT_EQ(LevelFromCode(code).data->vialContents.size(), static_cast<size_t>(game.board.PostCount()));
}

TEST(CustomPage, AChoiceTooLargeForTheBoardSaysSoAndOffersASmallerOne) {
  Started s(6);
  s.Begin();
  Game& game = s.game();
  game.customChoice = {12, 6, 3};
  game.ShowCustom();
  ASSERT_TRUE(s.h->PressButton("make"));
  EXPECT_FALSE(game.offered);
  EXPECT_NE(Shown(game, "custommessage").find("try"), std::string::npos) << Shown(game, "custommessage");
  // The refused choice has been replaced by one with no problem, and the page already shows its
  // colours.
  EXPECT_FALSE(ChoiceProblem(game.customChoice));
  EXPECT_EQ(Shown(game, "colours"), std::to_string(game.customChoice.colours));
}

TEST(WatchTheBest, ReplaysAnOptimalLineAtDoubleSpeedAndReturnsToTheEnding) {
  Started s(10, 0);
  s.Begin();
  Game& game = s.game();
  int from = -1, to = -1;
  ASSERT_TRUE(FindMove(game, from, to));
  // Over par: a move and its way back first.
  s.h->TapPost(from);
  s.h->TapPost(to);
  // The hoop must land before it is tapped again, as a post with a hoop on its way gives none up.
  ASSERT_TRUE(s.h->RunUntil(AllLanded, 120));
  s.h->TapPost(to);
  s.h->TapPost(from);
  ASSERT_TRUE(s.h->RunUntil(AllLanded, 120));
  // The board is back as it opened, so the shortest solution follows the two wasted moves and the
  // total is par plus two.
  SolveAndWaitForTheEnding(*s.h);
  ASSERT_GT(game.MovesMade(), game.par);
  const int gems = Gems();
  const int stored = Util::Get(Keys::level);  // passed at the solve
  // Kept from before the replay, which starts the level and its move count afresh.
  const int par = game.par;

  ASSERT_TRUE(s.h->PressButton("watch best"));
  EXPECT_TRUE(game.watchingBest);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
  EXPECT_FALSE(game.page("ending")->activeSelf());
  EXPECT_EQ(game.MovesMade(), 0);
  ASSERT_TRUE(s.h->RunUntil([&] { return !game.watchingBest; }, 3000));
  EXPECT_TRUE(game.board.LevelComplete());
  // The count is the replay's own: par exactly, where the player's solve took more.
  EXPECT_EQ(game.MovesMade(), par);
  // The time scale is shared by the whole engine, so a replay that left it at 2 would speed up
  // whatever is played next.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_TRUE(game.page("ending")->activeSelf());
  // Two more seconds of frames, so that a payment or level step arriving late would show in the
  // checks below.
  s.h->Frames(120);
  EXPECT_EQ(Gems(), gems) << "watching pays nothing";
  EXPECT_EQ(Util::Get(Keys::level), stored);
  ASSERT_TRUE(s.h->PressButton("nextlevel"));
  s.h->Frames(3);
  EXPECT_EQ(Util::Get(Keys::level), stored);
  EXPECT_EQ(Shown(game, "level#"), "level " + std::to_string(stored));
}

}  // namespace
}  // namespace hoopsort::testing
