// The daily puzzle: one level a day for everyone, made on the device from
// the UTC date (puzzle/puzzle_maker.h); its calendar page of the month with
// the days solved and their stars, the streak, and the share text of a
// solved daily. Today's puzzle is made in the frames after the game starts,
// so opening it never waits for the maker.
#include <chrono>
#include <future>
#include <string>

#include "core/game.h"
#include "puzzle/stars.h"
#include "ui/language_page.h"
#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "engine/platform/share.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

constexpr const char* kMonths[] = {
    engine::TrMark("January"), engine::TrMark("February"), engine::TrMark("March"),     engine::TrMark("April"),
    engine::TrMark("May"),     engine::TrMark("June"),     engine::TrMark("July"),      engine::TrMark("August"),
    engine::TrMark("September"), engine::TrMark("October"), engine::TrMark("November"), engine::TrMark("December")};

// The calendar's cells: seven columns from Monday, six rows.
constexpr float kCellLeft = -198.0f, kCellTop = 176.0f, kCellWide = 66.0f, kCellHigh = 84.0f;

void SetChildText(engine::SceneObject* go, const char* child, const std::string& value) {
  if (engine::SceneObject* c = SOE::Child(go, child))
    if (auto* t = c->GetComponent<engine::Text>()) t->text = value;
}

std::string StarMarks(int stars) { return std::string(static_cast<size_t>(stars), '*'); }

engine::Color DayColour(const DayRecord& r, int64_t day, int64_t today) {
  if (r.onTheDay) return engine::Color(0.37f, 0.8f, 0.27f, 1.0f);    // solved on the day
  if (r.stars > 0) return engine::Color(0.62f, 0.83f, 0.54f, 1.0f);  // solved later
  if (day == today) return engine::Color(1.0f, 0.7f, 0.22f, 1.0f);   // today's, still open
  if (day > today) return engine::Color(0.95f, 0.93f, 0.89f, 1.0f);  // to come
  return engine::Color(0.91f, 0.85f, 0.77f, 1.0f);                   // missed
}

}  // namespace

DayRecord Game::DailyRecordOf(int64_t day) const {
  return DayFromStored(Util::Get(Keys::daily, static_cast<int>(day)));
}

int Game::DailyStreak() const {
  return StreakAt(Today(), [this](int64_t day) { return DailyRecordOf(day); });
}

void Game::ShowDaily() {
  if (calendarMonth == 0) calendarMonth = Today();
  ShowCalendar();
  ShowPage("daily", true);
  ShowPage("game", false);
  ShowPage("settings", false);
  SetBoardVisible(false);
}

void Game::ShowCalendar() {
  const int64_t today = Today();
  const CivilDate shown = CivilFromDays(calendarMonth);
  const CivilDate first{shown.year, shown.month, 1};
  const int64_t firstDay = DaysFromCivil(first);
  const int offset = Weekday(first);
  const int days = DaysInMonth(shown.year, shown.month);
  // TRANSLATORS: the calendar's title: a month's name (%1$s) and its year (%2$s).
  text("dailytitle", engine::Format(engine::TrP("month and year", "%1$s %2$s"),
                                    {engine::Tr(kMonths[shown.month - 1]), std::to_string(shown.year)}));
  text("streak", engine::Format(engine::Tr("streak %1$d · longest %2$d"),
                                {engine::LocalNumber(DailyStreak()), engine::LocalNumber(Util::Get(Keys::dailyLongest))}));
  for (int n = 1; n <= 31; ++n) {
    for (engine::SceneObject* cell : button("day " + std::to_string(n))) {
      cell->SetActive(n <= days);
      if (n > days) continue;
      const int index = offset + n - 1;
      cell->SetLocalPosition({kCellLeft + kCellWide * static_cast<float>(index % 7),
                              kCellTop - kCellHigh * static_cast<float>(index / 7), 0.0f});
      const int64_t day = firstDay + n - 1;
      const DayRecord r = DailyRecordOf(day);
      if (auto* img = cell->GetComponent<engine::Image>()) img->color = DayColour(r, day, today);
      SetChildText(cell, "label", std::to_string(n));
      SetChildText(cell, "stars", StarMarks(r.stars));
    }
  }
  // No month to come; the month back goes as far as anyone likes.
  button("month on", CivilFromDays(today).month != shown.month || CivilFromDays(today).year != shown.year);
}

engine::Routine Game::MakeDailyAhead() {
  co_await engine::NextFrame{};
  const int64_t today = Today();
  if (dailyAhead_ && dailyAhead_->first == today) co_return;
#ifdef __EMSCRIPTEN__
  // The browser build has one thread: the day's puzzle is made in the frame
  // after the start, before anyone can have opened it.
  MakeResult made = MakeDaily(CivilFromDays(today));
#else
  // Made on a thread of its own (it takes up to a tenth of a second), so no
  // frame waits for it; the frames go on until it is there.
  std::future<MakeResult> making = std::async(std::launch::async, MakeDaily, CivilFromDays(today));
  while (making.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await engine::NextFrame{};
  MakeResult made = making.get();
#endif
  if (made.puzzle)
    dailyAhead_.emplace(today, std::move(*made.puzzle));
  else
    engine::LogWarning("today's daily puzzle could not be made: " + made.problem);
}

void Game::PlayDaily(int64_t day) {
  if (day > Today()) return;  // a day to come has no puzzle yet
  std::optional<MadePuzzle> puzzle;
  if (dailyAhead_ && dailyAhead_->first == day) {
    puzzle = dailyAhead_->second;
  } else {
    MakeResult made = MakeDaily(CivilFromDays(day));
    if (!made.puzzle) {
      SayOnScreen(engine::Format(engine::Tr("the daily of %1$s could not be made: %2$s"),
                                 {LocalDateText(CivilFromDays(day)), engine::Tr(made.problem)}));
      return;
    }
    puzzle = std::move(made.puzzle);
  }
  ShowPage("daily", false);
  SetBoardVisible(true);
  OfferedLevel daily;
  daily.kind = OfferKind::Daily;
  daily.level = std::move(puzzle->level);
  daily.par = puzzle->par;
  daily.line = std::move(puzzle->line);
  daily.day = day;
  PlayOffered(std::move(daily));
}

std::vector<engine::PreferenceWrite> Game::DailySolveWrites() const {
  if (!offered || offered->kind != OfferKind::Daily) return {};
  const int64_t day = offered->day;
  const int64_t today = Today();
  const DayRecord before = DailyRecordOf(day);
  const DayRecord after = WithSolve(before, day, today, StarsFor(MovesMade(), par));
  std::vector<engine::PreferenceWrite> writes;
  if (after != before) writes.push_back({Keys::daily.Name(static_cast<int>(day)), StoredDay(after)});
  const int streak = StreakAt(today, [&](int64_t d) { return d == day ? after : DailyRecordOf(d); });
  if (streak > Util::Get(Keys::dailyLongest)) writes.push_back({std::string(Keys::dailyLongest.name), streak});
  return writes;
}

std::string Game::DailyShareText() const {
  if (!offered || offered->kind != OfferKind::Daily) return "";
  std::string stars;
  for (int i = 0; i < StarsFor(MovesMade(), par); ++i) stars += "\u2605";
  return engine::Format(engine::TrN("hoopsort daily %1$s · %2$d move · par %3$d · %4$s",
                                    "hoopsort daily %1$s · %2$d moves · par %3$d · %4$s", MovesMade()),
                        {LocalDateText(CivilFromDays(offered->day)), engine::LocalNumber(MovesMade()),
                         engine::LocalNumber(par), stars});
}

bool Game::OnDailyButton(const std::string& name) {
  if (name == "daily" || name == "daily puzzle") {
    calendarMonth = Today();
    ShowDaily();
  } else if (name == "close daily") {
    ShowPage("daily", false);
    ShowPage("game", true);
    SetBoardVisible(true);
  } else if (name == "play today") {
    PlayDaily(Today());
  } else if (name == "month back" || name == "month on") {
    const CivilDate shown = CivilFromDays(calendarMonth);
    CivilDate next{shown.year, shown.month + (name == "month on" ? 1 : -1), 1};
    if (next.month == 0) next = {next.year - 1, 12, 1};
    if (next.month == 13) next = {next.year + 1, 1, 1};
    if (DaysFromCivil(next) > Today()) return true;
    calendarMonth = DaysFromCivil(next);
    ShowCalendar();
  } else if (name.starts_with("day ")) {
    const CivilDate shown = CivilFromDays(calendarMonth);
    const int n = std::atoi(name.c_str() + 4);
    if (n >= 1 && n <= DaysInMonth(shown.year, shown.month)) PlayDaily(DaysFromCivil({shown.year, shown.month, n}));
  } else if (name == "share") {
    const std::string shareText = DailyShareText();
    if (!shareText.empty()) {
      // The interface font has no star: the line on screen counts them.
      const int stars = StarsFor(MovesMade(), par);
      std::string shown = shareText.substr(0, shareText.rfind(" · ")) + " · " +
                          engine::Format(engine::TrN("%d star", "%d stars", stars), {engine::LocalNumber(stars)});
      // TRANSLATORS: what became of the share ("shared", "copied") and the line shared.
      text("shared", engine::Format(engine::TrP("share result", "%1$s: %2$s"),
                                    {engine::Tr(engine::TextShare::Current().Share(shareText)), shown}));
      text("shared", true);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace hoopsort
