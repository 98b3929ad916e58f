// A solved level is passed at its solving frame: its gems, the next level
// and its best count are stored in one write, so leaving on the ending (a
// kill, a closed window) neither replays nor repays it; and from that frame
// until the next level starts, no page or button plays it again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "engine/prefs/sqlite_preferences.h"
#include "tests/core/game/play_helpers.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort::testing {
namespace {

namespace fs = std::filesystem;

// Plays every move of the solver's solution but the last; the last is
// lifted and dropped, and returns once its hoop flies to the post: the level
// is solved when it lands. Returns the level's hoop count.
int StartTheLastDrop(GameHarness& h) {
  SolveResult plan = Solve(h.game().board);
  EXPECT_EQ(plan.status, SolveStatus::Solved) << plan.detail;
  if (plan.path.empty()) return -1;
  for (size_t i = 0; i + 1 < plan.path.size(); ++i) {
    h.TapPost(plan.path[i].from);
    h.TapPost(plan.path[i].to);
    EXPECT_TRUE(h.RunUntil(AllLanded, 120));
  }
  h.TapPost(plan.path.back().from);
  h.TapPost(plan.path.back().to);
  EXPECT_TRUE(h.RunUntil(
      [] { return std::any_of(Hoop::pool.begin(), Hoop::pool.end(), [](const auto& hoop) { return hoop->transfering; }); },
      60));
  return static_cast<int>(Hoop::pool.size());
}

enum class Leave { KilledAtTheSolve, KilledOnTheEnding, WindowClosedOnTheEnding };

// The child plays level 3 on a store in `dir` and leaves as told; any other
// end is an exit code saying where it stopped.
[[noreturn]] void SolveLevelThreeAndLeave(const fs::path& dir, Leave leave) {
  engine::SetLogEcho(false);
  engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(dir));
  store.SetInt("level", 3);
  GameHarness h;
  engine::Preferences::SetCurrent(&store);
  if (!h.loaded()) _exit(2);
  h.Frames(30);
  if (StartTheLastDrop(h) < 1) _exit(3);
  if (!h.RunUntil([&] { return h.game().completed; }, 120)) _exit(4);
  if (leave != Leave::KilledAtTheSolve) {
    // The ending page with some gems still flying to the counter.
    if (!h.RunUntil([&] { return h.game().page("ending")->activeSelf(); }, 120)) _exit(5);
    if (h.game().button("nextlevel").front()->activeInHierarchy()) _exit(6);
  }
  if (h.ratePrompt().shown != 0) _exit(7);  // a rating is asked for once the gems have landed
  if (leave == Leave::WindowClosedOnTheEnding) {
    h.session().app().Quit();
    _exit(0);
  }
  kill(getpid(), SIGKILL);
  _exit(8);
}

TEST(PassedLevel, LeavingOnTheEndingNeitherReplaysNorRepaysTheLevel) {
  for (Leave leave : {Leave::KilledAtTheSolve, Leave::KilledOnTheEnding, Leave::WindowClosedOnTheEnding}) {
    SCOPED_TRACE(static_cast<int>(leave));
    TempFolder dir;
    ASSERT_FALSE(dir.path().empty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SolveLevelThreeAndLeave(dir.path(), leave);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (leave == Leave::WindowClosedOnTheEnding)
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "code " << WEXITSTATUS(status);
    else
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "the child stopped early, code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    engine::SetLogEcho(false);
    engine::SqlitePreferences store(engine::SqlitePreferences::FileIn(dir.path()));
    EXPECT_EQ(store.GetInt("level", 0), 4);
    const int paid = store.GetInt("gemcount", -1);
    EXPECT_GT(paid, 0);
    EXPECT_GT(store.GetInt("best3", 0), 0);

    // The next start plays level 4, and the gems stay as they were.
    GameHarness h;
    engine::Preferences::SetCurrent(&store);
    ASSERT_TRUE(h.loaded()) << h.error();
    h.Frames(30);
    EXPECT_EQ(Shown(h.game(), "level#"), "level 4");
    EXPECT_EQ(Shown(h.game(), "gemcount"), std::to_string(paid));
    EXPECT_FALSE(h.game().completed);
    EXPECT_EQ(h.ratePrompt().shown, 0);
  }
}

// The level's gems and the next level are stored together in the solving
// frame, before any gem lands.
TEST(PassedLevel, TheSolvingFrameStoresTheGemsTheNextLevelAndTheBestCount) {
  Started s(1, 10);
  s.Begin();
  GameHarness& h = *s.h;
  const int hoops = StartTheLastDrop(h);
  ASSERT_GT(hoops, 0);
  ASSERT_TRUE(h.RunUntil([&] { return s.game().completed; }, 120));
  EXPECT_EQ(h.prefs().GetInt("gemcount", 0), 10 + hoops);
  EXPECT_EQ(h.prefs().GetInt("level", 0), 2);
  EXPECT_EQ(h.prefs().GetInt("best1", 0), s.game().MovesMade());
  EXPECT_EQ(Shown(s.game(), "gemcount"), "10") << "the counter counts the gems as they land";
}

// Every way back from a page that was open at the solve: the solved level
// is not played again, its ending plays once the board shows, and it is
// paid once.
TEST(PassedLevel, NoPageOrButtonPlaysASolvedLevelAgain) {
  struct Route {
    const char* during;  // pressed while the last hoop flies
    const char* after;   // pressed once the level is solved
  };
  for (const Route& r : {Route{"store", "home"}, Route{"store", "paperunlock (0)"}, Route{"burger", "x"},
                         Route{"burger", "resume"}}) {
    SCOPED_TRACE(std::string(r.during) + " then " + (r.after ? r.after : "nothing"));
    Started s(1);
    s.Begin();
    GameHarness& h = *s.h;
    Game& game = s.game();
    const int hoops = StartTheLastDrop(h);
    ASSERT_GT(hoops, 0);
    ASSERT_TRUE(h.PressButton(r.during));
    ASSERT_FALSE(game.completed) << "the test wants the press before the last hoop lands";
    ASSERT_TRUE(h.RunUntil([&] { return game.completed; }, 120));
    h.Frames(60);
    ASSERT_TRUE(h.PressButton(r.after));

    ASSERT_TRUE(h.RunUntil([&] { return game.button("nextlevel").front()->activeInHierarchy(); }, 60 * 5));
    EXPECT_TRUE(game.completed) << "the solved level was started again";
    EXPECT_TRUE(game.page("ending")->activeSelf());
    for (const char* page : {"game", "store", "settings"}) EXPECT_FALSE(game.page(page)->activeSelf()) << page;
    EXPECT_EQ(static_cast<int>(Hoop::pool.size()), hoops);
    for (const auto& hoop : Hoop::pool) EXPECT_FALSE(hoop->go->activeSelf()) << "a hoop the ending hid shows";
    EXPECT_EQ(Util::Get(Keys::gemcount), hoops);
    EXPECT_EQ(Shown(game, "gemcount"), std::to_string(hoops));
    EXPECT_EQ(h.attribution().events.size(), 1u) << "the ending played once";

    ASSERT_TRUE(h.PressButton("nextlevel"));
    h.Frames(2);
    EXPECT_FALSE(game.completed);
    EXPECT_EQ(Shown(game, "level#"), "level 2");
    EXPECT_EQ(Util::Get(Keys::level), 2);
    EXPECT_EQ(Util::Get(Keys::gemcount), hoops);
  }
}

}  // namespace
}  // namespace hoopsort::testing
