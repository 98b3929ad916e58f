// hoopsort in a browser page. The game is the desktop's; what the browser
// gives differs: the data folder is mirrored to IndexedDB (flushed after every
// stored write and when the page hides), pulses go to the vibration API, the
// sound plays through Web Audio from the player's first touch or key (and
// rests while the page is hidden), and the level bridge posts through
// fetch(), to the host and port the page's address names
// ("?bridge-host=HOST&bridge-port=P"; at the browser's console
// Module._hoopsort_post_level(N) uploads level N of the data folder).
// "?level=N" plays level N in a session that saves nothing; "?redraw=full"
// draws every frame whole instead of only what changed, and "?draws=alone"
// each object alone instead of those alike together (for comparing
// figures).
// Backups are downloads and picked files, and once a level is solved the
// browser is asked to keep the storage (app/web_backup.h). The menu's
// install button asks the page for the browser's install offer
// (app/web/install.js).
// Reminders are kept but not delivered: a closed page cannot show them
// without a push service. The ad simulator, the rate prompt and the
// attribution log are the desktop's stand-ins; log lines go to the console.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/game.h"
#include "app/game_session.h"
#include "core/post.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "motion/scene_object_extension.h"
#include "engine/locale/languages.h"
#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "engine/platform/ad_simulator.h"
#include "engine/platform/attribution.h"
#include "engine/platform/rate_dialog.h"
#include "engine/platform/stored_notifications.h"
#include "engine/platform/web/fetch_http_client.h"
#include "engine/platform/web/web_app.h"
#include "engine/platform/web/web_audio.h"
#include "engine/platform/web/web_haptics.h"
#include "engine/platform/web/web_install.h"
#include "engine/platform/web/web_motion.h"
#include "engine/platform/web/web_page.h"
#include "engine/platform/web/web_share.h"
#include "engine/platform/web/web_storage.h"
#include "engine/prefs/data_folder.h"
#include "engine/prefs/sqlite_file.h"
#include "engine/prefs/sqlite_preferences.h"
#include "engine/time/time.h"
#include "app/web_backup.h"
#include "puzzle/level_code.h"
#include "puzzle/playable.h"
#include "puzzle/puzzle_maker.h"
#include "puzzle/solver.h"
#include "ui/language_page.h"
#include "services/preference_keys.h"
#include "services/settings.h"
#include "services/util.h"
#include "ui/rate_style.h"

namespace {

using engine::web::WebStorage;

// Attribution events go to the stored log (flushed like any stored write)
// and, as on the desktop, to the log, which here is the console.
class WebAttribution : public engine::Attribution {
 public:
  explicit WebAttribution(std::filesystem::path file) : log_(std::move(file)) {}
  void SendEvent(const std::string& name, const engine::EventValues& values) override {
    log_.SendEvent(name, values);
    WebStorage::QueueFlush();
  }

 private:
  engine::FileAttribution log_;
};

// Everything the run keeps, for as long as the page lives.
struct WebRun {
  std::unique_ptr<engine::SqlitePreferences> prefs;
  std::unique_ptr<engine::StoredNotificationScheduler> reminders;
  std::unique_ptr<WebAttribution> attribution;
  std::unique_ptr<engine::Audio> audio;  // null: the silent one plays
  engine::web::WebHaptics haptics;
  hoopsort::web::WebBackupPort backups;
  engine::web::FetchHttpClient http;
  engine::web::WebShare share;
  engine::web::WebInstall install;
  engine::AdSimulator ads;
  engine::RateDialog ratePrompt;
  std::unique_ptr<hoopsort::GameSession> session;
  std::unique_ptr<engine::web::WebApp> page;
};

WebRun* g_run = nullptr;

void Fail(const std::string& what) {
  engine::LogError(what);
  engine::web::ShowNotice(what);
}

// Where a session that saves nothing keeps its files: the page's memory.
constexpr const char* kSessionFolder = "/hoopsort-session";

// The level "?level=N" asks for; none when absent or not a level number.
std::optional<int> LinkedLevel() {
  const std::string level = engine::web::QueryValue("level");
  if (level.empty()) return std::nullopt;
  char* end = nullptr;
  const long n = std::strtol(level.c_str(), &end, 10);
  if (*end != '\0' || n < 1 || n > 1000000) {
    engine::LogWarning("level wants a level number, got '" + level + "'");
    return std::nullopt;
  }
  return static_cast<int>(n);
}

void Start(bool) {
  auto* run = g_run = new WebRun();
  // "?level=N" plays level N in a session that saves nothing (benchmarks,
  // tests, level designers): its data folder lives in the page's memory
  // alone, so no address moves or touches this browser's progress.
  const std::optional<int> linked = LinkedLevel();
  if (linked) {
    std::error_code ec;
    std::filesystem::create_directories(kSessionFolder, ec);
    engine::SetDataFolder(kSessionFolder);
  } else {
    engine::SetDataFolder(WebStorage::kFolder);
    engine::SetStoreCommitListener([] { WebStorage::QueueFlush(); });
  }

  run->prefs = std::make_unique<engine::SqlitePreferences>(
      engine::SqlitePreferences::FileIn(engine::DataFolder()));
  engine::Preferences::SetCurrent(run->prefs.get());
  hoopsort::Util::SetHaptics(&run->haptics);
  hoopsort::Util::SetHttp(&run->http);
  if (std::string host = engine::web::QueryValue("bridge-host"); !host.empty())
    hoopsort::Util::SetBridgeHost(host);
  if (std::string port = engine::web::QueryValue("bridge-port"); !port.empty()) {
    char* end = nullptr;
    const long n = std::strtol(port.c_str(), &end, 10);
    if (*end == '\0' && n > 0 && n < 65536)
      hoopsort::Util::SetBridgePort(static_cast<int>(n));
    else
      engine::LogWarning("level bridge: bridge-port wants a port number, got '" + port + "'");
  }
  if (linked) {
    hoopsort::Util::Set(hoopsort::Keys::level, *linked);
    engine::Log("level " + std::to_string(*linked) + " from the address: a session that saves nothing");
    engine::web::ShowNotice(engine::Format(
        engine::Tr("Level %d from the link: nothing of this game is kept, and your own progress stays as it was."),
        {std::to_string(*linked)}));
  }
  engine::AdService::SetCurrent(&run->ads);
  engine::AppInstall::SetCurrent(&run->install);
  engine::TextShare::SetCurrent(&run->share);
  run->ratePrompt.style = hoopsort::kRateDialogStyle;
  engine::RatePrompt::SetCurrent(&run->ratePrompt);
  run->attribution = std::make_unique<WebAttribution>(engine::DataFolder() / "attribution.log");
  engine::Attribution::SetCurrent(run->attribution.get());
  run->reminders = std::make_unique<engine::StoredNotificationScheduler>(
      engine::StoredNotificationScheduler::FileIn(engine::DataFolder()));
  engine::NotificationScheduler::SetCurrent(run->reminders.get());
  engine::Log("reminders: kept with the progress, but a closed web page cannot deliver them");

  // The device is in place before the scene loads its sounds.
  std::string why;
  run->audio = engine::web::OpenPageAudio(why);
  if (run->audio)
    engine::Audio::SetCurrent(run->audio.get());
  else
    engine::Log("no sound: " + why);

  hoopsort::GameSessionDef sessionDef;
  sessionDef.levelCheck = hoopsort::WhyUnplayable;
  sessionDef.lowDetail = true;
  // "#play=CODE" opens the level of a code (a shared link).
  sessionDef.playCode = engine::web::HashValue("play");
  run->session = std::make_unique<hoopsort::GameSession>(sessionDef);
  std::string error;
  run->page = engine::web::WebApp::Open("#canvas", error);
  if (!run->page) return Fail("hoopsort cannot draw here: " + error);
  if (!run->session->Load()) return Fail("hoopsort could not start: " + run->session->error());
  // Backups are downloads and picked files. Once a level is solved the
  // progress is worth keeping: the browser is asked to keep the storage.
  hoopsort::BackupPort::SetCurrent(&run->backups);
  if (hoopsort::Game* game = run->session->game())
    game->onLevelPassed = [] {
      if (g_run) g_run->backups.AskToKeepStorage();
    };
  if (hoopsort::Util::Get(hoopsort::Keys::level) > 1) run->backups.AskToKeepStorage();
  run->page->onHidden = [](bool hidden) {
    // The game has paused (or resumed) its sounds and music; the page's
    // audio context rests with it.
    engine::web::SuspendPageAudio(hidden);
    // What was written goes out before the page may be frozen or closed.
    if (hidden) WebStorage::FlushNow();
  };
  run->page->onFirstFrame = [] { engine::web::FirstFrameDrawn(); };
  if (hoopsort::Game* game = run->session->game()) game->linkBase = engine::web::PageAddress();
  engine::web::ListenForHashChange();
  run->page->bestQuality = [] { return hoopsort::Settings::Get(hoopsort::Setting::BestQuality); };
  // Less motion is on from the start where the browser asks for it, until
  // the player sets the switch.
  hoopsort::Settings::SetDeviceDefault(hoopsort::Setting::ReduceMotion, engine::web::PrefersReducedMotion());
  engine::web::ListenForMotionWish();
  run->page->Run(run->session->app());
}

}  // namespace

// What the stored progress says (under "?level=N", the session's own), for the
// page's tests and tools (read only).
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_stored_level() {
  return g_run ? hoopsort::Util::Get(hoopsort::Keys::level) : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_stored_gems() {
  return g_run ? hoopsort::Util::Get(hoopsort::Keys::gemcount) : -1;
}
// The browser's wish for less motion changed: the switch follows it unless
// the player has set it.
extern "C" EMSCRIPTEN_KEEPALIVE void hoopsort_motion_wish_changed() {
  if (g_run) hoopsort::Settings::SetDeviceDefault(hoopsort::Setting::ReduceMotion, engine::web::PrefersReducedMotion());
}
// Whether the game plays with less motion now (1) or not (0); -1 before it runs.
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_reduce_motion() {
  return g_run ? hoopsort::Settings::Get(hoopsort::Setting::ReduceMotion) : -1;
}
// For level designers at the browser's console: uploads data<n> and edit<n>
// of the data folder to the level bridge, as the desktop's tools do.
extern "C" EMSCRIPTEN_KEEPALIVE void hoopsort_post_level(int n) {
  if (g_run) hoopsort::Util::PostLevel(n);
}
// For the benchmark: a move that can be made and then made back (from a
// post with hoops to one with room), as from * 1000 + to; -1 when none.
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_reversible_move() {
  if (!g_run || !g_run->session->game()) return -1;
  const hoopsort::Board& board = g_run->session->game()->board;
  if (!board.Settled()) return -1;
  auto room = [&](int p) { return static_cast<int32_t>(board.hoops[p].size()) < board.capacity[p]; };
  for (int from = 0; from < board.PostCount(); ++from) {
    if (!board.CanLift(from)) continue;
    for (int to = 0; to < board.PostCount(); ++to)
      if (to != from && room(to)) return from * 1000 + to;
  }
  return -1;
}
// For the tests: a move of the settled board that leaves the level
// unsolved, as from * 1000 + to; -1 when none.
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_unsolving_move() {
  if (!g_run || !g_run->session->game()) return -1;
  const hoopsort::Board& board = g_run->session->game()->board;
  if (!board.Settled()) return -1;
  for (int from = 0; from < board.PostCount(); ++from)
    for (int to = 0; to < board.PostCount(); ++to) {
      hoopsort::Board after = board;
      if (after.ApplyMove({from, to}) && !after.LevelComplete()) return from * 1000 + to;
    }
  return -1;
}
// The first move of a solution of the board at rest; -1 when none.
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_solution_move() {
  if (!g_run || !g_run->session->game()) return -1;
  const hoopsort::Board& board = g_run->session->game()->board;
  if (!board.Settled()) return -1;
  const hoopsort::SolveResult plan = hoopsort::Solve(board.Position());
  if (plan.status != hoopsort::SolveStatus::Solved || plan.path.empty()) return -1;
  return plan.path.front().from * 1000 + plan.path.front().to;
}
// Where post `post` is tapped, in canvas pixels from the top left (x, then
// y with axis 1); -1 when there is no such post.
extern "C" EMSCRIPTEN_KEEPALIVE double hoopsort_post_pixel(int post, int axis) {
  const engine::Camera* camera = engine::Camera::main();
  if (!g_run || !camera || post < 0 || post >= static_cast<int>(hoopsort::Post::pool.size())) return -1;
  const hoopsort::Post& p = *hoopsort::Post::pool[static_cast<size_t>(post)];
  engine::Vec3 at = p.go->position();
  if (engine::SceneObject* box = hoopsort::SceneObjectExtension::Child(p.go.Get(), "box"))
    if (auto* c = box->GetComponent<engine::BoxCollider>()) at = box->TransformPoint(c->center);
  const engine::Vec3 screen = camera->WorldToScreenPoint(at);
  return axis == 0 ? screen.x : g_run->page->height() - screen.y;
}
// The level on the board: the moves made from its start, and a hash of its
// position at rest (the same after a reload that resumed it).
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_moves_made() {
  return g_run && g_run->session->game() ? g_run->session->game()->MovesMade() : -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE double hoopsort_position_hash() {
  if (!g_run || !g_run->session->game()) return -1;
  // Fifty-two bits, which a double holds exactly.
  return static_cast<double>(g_run->session->game()->board.Position().Hash() & ((1ull << 52) - 1));
}
// A link to the page opened in the same tab: its level code is played.
extern "C" EMSCRIPTEN_KEEPALIVE void hoopsort_hash_changed() {
  if (!g_run || !g_run->session->game()) return;
  if (std::string code = engine::web::HashValue("play"); !code.empty()) g_run->session->game()->PlayCode(code);
}
// For the browser tests: the daily puzzle of a date as this build makes it
// (its code in window.hoopsortDaily; its par returned, -1 when none was made).
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_make_daily(int year, int month, int day) {
  const hoopsort::MakeResult made = hoopsort::MakeDaily({year, month, day});
  if (!made.puzzle) return -1;
  const std::string code = hoopsort::LevelCode(made.puzzle->level).value_or("");
  EM_ASM({ window.hoopsortDaily = UTF8ToString($0); }, code.c_str());
  return made.puzzle->par;
}
// 1 while nothing is held or flying (the next tap of a line may come).
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_settled() {
  const hoopsort::Game* game = g_run && g_run->session ? g_run->session->game() : nullptr;
  if (!game || !game->board.Settled()) return 0;
  for (const auto& post : hoopsort::Post::pool)
    for (const hoopsort::Hoop* h : post->hoops)
      if (h->transfering) return 0;
  return 1;
}
// What plays: 0 a level file, 1 a shared code, 2 a daily, 3 a custom puzzle.
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_offered() {
  const hoopsort::Game* game = g_run && g_run->session ? g_run->session->game() : nullptr;
  if (!game || !game->offered) return 0;
  return 1 + static_cast<int>(game->offered->kind);
}
// Where the first active button of a few the tests press is, in canvas
// pixels from the top left (as hoopsort_post_pixel); -1 when not shown.
extern "C" EMSCRIPTEN_KEEPALIVE double hoopsort_button_pixel(int which, int axis) {
  static const char* const kButtons[] = {"daily", "play today", "share", "nextlevel", "watch best"};
  const engine::Camera* camera = engine::Camera::main();
  if (!g_run || !camera || which < 0 || which >= 5 || !g_run->session->game()) return -1;
  for (engine::SceneObject* b : g_run->session->game()->button(kButtons[which])) {
    if (!b->activeInHierarchy()) continue;
    const engine::Vec3 screen = camera->WorldToScreenPoint(b->position());
    return axis == 0 ? screen.x : g_run->page->height() - screen.y;
  }
  return -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE double hoopsort_game_time() { return engine::Time::time(); }
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_storage_kept() { return WebStorage::available() ? 1 : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE int hoopsort_flushes_done() { return WebStorage::flushesDone(); }

int main() {
  // The browser's languages, until the stored choice is read with the progress.
  engine::SetSystemLanguageTags(engine::web::BrowserLanguages());
  engine::OnLanguageShown(engine::web::ShowPageLanguage);
  hoopsort::LoadLanguage(engine::MatchLanguage(engine::SystemLanguageTags()));
  WebStorage::OnUnavailable([](const std::string& why) {
    engine::web::ShowNotice(engine::Format(
        engine::Tr("This browser does not let the game keep your progress (%s). You can play on; progress lasts "
                   "until the page closes."),
        {why}));
  });
  WebStorage::Start(Start);
  return 0;  // the browser's event loop goes on; Start runs once storage is read
}
