// Levels off the level files: a level given by a code, a daily puzzle, a
// custom puzzle. They are built like any level but leave the stored level
// number and the level files' best counts alone.
#include <chrono>
#include <string>

#include "core/game.h"
#include "ui/language_page.h"
#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "puzzle/level_code.h"
#include "puzzle/puzzle_maker.h"
#include "services/util.h"

namespace hoopsort {
namespace {

constexpr float kSayingSeconds = 8.0f;

engine::Routine HideSayingLater(engine::Ref<Game> game, uint64_t said, const uint64_t* latest) {
  co_await engine::WaitSeconds{kSayingSeconds};
  if (game && *latest == said) game->text("message", false);
}

}  // namespace

void Game::PlayOffered(OfferedLevel level) {
  replayLevel = 0;  // one level off the frontier at a time
  offered = std::move(level);
  StartLevel();
}

bool Game::PlayCode(std::string_view code) {
  LevelCodeResult decoded = LevelFromCode(code);
  std::string problem = decoded.error;
  std::string shown = problem;
  if (decoded.data && levelCheck) {
    if (std::optional<std::string> why = levelCheck(*decoded.data, {})) {
      problem = "the code's level cannot be played: " + *why;
      shown = engine::Format(engine::Tr("the code's level cannot be played: %s"), {*why});
    }
  }
  if (!problem.empty()) {
    engine::LogWarning(problem);
    SayOnScreen(shown);
    return false;
  }
  OfferedLevel shared;
  shared.kind = OfferKind::Shared;
  shared.level = std::move(*decoded.data);
  PlayOffered(std::move(shared));
  return true;
}

bool Game::LevelPays() const {
  if (!offered) return true;
  // A daily pays on its own day, the first time it is solved.
  return offered->kind == OfferKind::Daily && offered->day == Today() && DailyRecordOf(offered->day).stars == 0;
}

std::string Game::LevelCodeText() const { return LevelCode(builtLevel_).value_or(""); }

std::string Game::LevelLink() const {
  const std::string code = LevelCodeText();
  return linkBase.empty() ? "hoopsort --play " + code : linkBase + "#play=" + code;
}

std::string Game::OfferTitle() const {
  if (!offered) return "";
  switch (offered->kind) {
    case OfferKind::Daily: return engine::Format(engine::Tr("daily %s"), {LocalDateText(CivilFromDays(offered->day))});
    case OfferKind::Custom: return engine::Tr("custom puzzle");
    case OfferKind::Shared: break;
  }
  return engine::Tr("shared level");
}

void Game::SayOnScreen(std::string_view line) {
  text("message", std::string(line));
  text("message", true);
  StartRoutine(HideSayingLater(engine::Ref<Game>(this), ++sayings_, &sayings_));
}

void Game::PassOffered() {
  offerPaid_ = LevelPays();
  bestBefore = 0;  // no level file's best: the stars are this solve's
  std::vector<engine::PreferenceWrite> writes = DailySolveWrites();
  if (offerPaid_) {
    const int hoops = static_cast<int>(Hoop::pool.size());
    writes.push_back(Util::Added(Keys::gemcount, hoops));
    writes.push_back(Util::Added(Keys::statGemsEarned, hoops));
    // Paid now; the gems still fly to the counter.
    wallet.Prepaid(hoops);
  }
  for (engine::PreferenceWrite& w : PlayTimeWrites()) writes.push_back(std::move(w));
  Util::Together(writes);
}

void Game::ShowOfferOnEnding() {
  const bool daily = offered && offered->kind == OfferKind::Daily;
  const bool withCode = offered && offered->kind != OfferKind::Daily;
  button("share", daily);
  text("shared", false);
  text("code", withCode);
  if (withCode) text("code", engine::Format(engine::Tr("code %s"), {LevelCodeText()}) + "\n" + LevelLink());
}

int64_t Game::Today() const {
  const int64_t now = clock ? clock()
                            : std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  return DaysFromCivil(UtcDate(now));
}

}  // namespace hoopsort
