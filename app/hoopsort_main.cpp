// hoopsort: the game. Plays in a window; headless with --headless (and a bot
// with --autoplay N); renders off-screen pictures with --screenshot; lists and
// delivers reminders with --reminders.
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/locale/languages.h"
#include "engine/platform/sdl/sdl_clipboard.h"
#include "app/autoplay.h"
#include "puzzle/playable.h"
#include "app/game_session.h"
#include "engine/app/screen.h"
#include "engine/audio/device_audio.h"
#include "engine/assets/resource_store.h"
#include "engine/log/log.h"
#include "engine/platform/attribution.h"
#include "engine/prefs/data_folder.h"
#include "engine/prefs/memory_preferences.h"
#include "engine/prefs/sqlite_preferences.h"
#include "services/backup.h"
#include "services/backup_port.h"
#include "engine/platform/rate_dialog.h"
#include "engine/platform/sdl/gl_app.h"
#include "engine/platform/sdl/sdl_haptics.h"
#include "engine/time/time.h"
#include "services/desktop_services.h"
#include "services/level_folder_option.h"
#include "services/reminders_command.h"
#include "services/settings.h"
#include "services/util.h"
#include "ui/rate_style.h"

namespace {

// Filled by Parse and then read by main. For the numbers that start at 0 and for the strings, 0 or
// empty means the option was not given; Parse accepts no such number below 1, so the two can't be
// confused.
struct Options {
  bool headless = false;
  int frames = 180;
  int autoplay = 0;
  bool shop = false;
  bool memory = false;
  std::string screenshot;
  int level = 0;
  // Has no option of its own: --frames sets it together with frames, so 90 holds only when
  // --frames is absent.
  int screenshotFrames = 90;
  bool reminders = false;
  std::string dataDir;
  std::string bridgeHost;
  int bridgePort = 0;
  int postLevel = 0;
  int width = 0, height = 0;  // --size; 0: the remembered window, or a phone's screen
  std::string levelsDir;
  std::string exportFile;  // --export: write a backup of the progress there
  std::string importFile;  // --import: replace the progress with that backup
  std::string play;  // --play CODE
};

void Usage() {
  std::fprintf(stderr,
               "usage: hoopsort [options]\n"
               "  (no option)          play in a window\n"
               "  --headless           run the game without a window (fixed 1/60 s frames)\n"
               "  --frames N           frames to run headless (default 180)\n"
               "  --autoplay N         headless: a bot plays N levels (1 or more) through touches\n"
               "  --shop               with --autoplay: the bot also buys skins in the store\n"
               "  --memory             with --autoplay: each level's line also shows the memory held\n"
               "  --screenshot FILE    render off-screen and write a PNG\n"
               "  --level N            with --screenshot: the level to show (default: the stored one);\n"
               "                       with --levels: the level of that folder to play\n"
               "  --levels DIR         play the level files of DIR instead of the shipped ones;\n"
               "                       the folder's progress is kept apart from the player's\n"
               "  --size WxH           the window's or the picture's size in pixels (default: the\n"
               "                       window as it was left; pictures 540x960)\n"
               "  --play CODE          play the level of a level code (pays no gems, keeps progress)\n"
               "  --reminders          list pending reminders and deliver the due ones\n"
               "  --data-dir DIR       where progress is stored\n"
               "  --export FILE        write a backup of the progress to FILE\n"
               "  --import FILE        replace the progress with the backup in FILE (checked whole first)\n"
               "  --bridge-host HOST   level-bridge server for development uploads\n"
               "  --bridge-port P      its port (default 3000)\n"
               "  --post-level N       headless: post level N's files of the data folder to the bridge\n");
}

// Reads a whole decimal number from lo to hi into out and leaves out untouched on failure, after
// telling the user why.
bool ParseCount(const char* what, const char* v, int lo, int hi, int& out) {
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // strtol stops at the first character it can't use, so *end catches "12x" and !*v catches an
  // empty value. A number too large for long comes back as the largest or smallest long, which the
  // range test refuses.
  if (!*v || *end || n < lo || n > hi) {
    std::fprintf(stderr, "hoopsort: %s wants a number from %d to %d, got '%s'\n", what, lo, hi, v);
    return false;
  }
  out = static_cast<int>(n);
  return true;
}

// "WxH" with each side from 64 to 16384.
bool ParseSize(const char* v, int& width, int& height) {
  char* end = nullptr;
  long w = std::strtol(v, &end, 10);
  long h = 0;
  // For "800x600" the first strtol stops at the x and the second reads 600. Without an x, as in
  // "800", h stays 0 and fails the range test below; "x600" fails because end still points at the
  // x.
  if (end != v && (*end == 'x' || *end == 'X')) {
    const char* rest = end + 1;
    h = std::strtol(rest, &end, 10);
    if (end == rest) h = 0;
  }
  if (*end || w < 64 || w > 16384 || h < 64 || h > 16384) {
    std::fprintf(stderr, "hoopsort: --size wants WIDTHxHEIGHT, each from 64 to 16384, got '%s'\n", v);
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Returns false after printing the reason, and main then exits with 2; --help leaves the program
// here with 0. Rules that join two options are checked after the loop, so the order on the command
// line doesn't matter.
bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument as the option's value and moves i onto it. After a successful call
    // argv[i] is the value and argv[i - 1] the option's name; null means the command line ended.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "hoopsort: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    const char* v = nullptr;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--shop") {
      o.shop = true;
    } else if (a == "--memory") {
      o.memory = true;
    } else if (a == "--reminders") {
      o.reminders = true;
    } else if (a == "--frames" || a == "--autoplay" || a == "--level" || a == "--post-level") {
      if (!(v = value(argv[i]))) return false;
      // i now points at the value, but a still views the option's own text, so it can go on
      // choosing the field.
      int& target = a == "--frames" ? o.frames : a == "--autoplay" ? o.autoplay : a == "--level" ? o.level : o.postLevel;
      // Only --frames may be 0; the other three start at 1 because 0 stands for "not given" in
      // Options.
      if (!ParseCount(argv[i - 1], v, a == "--frames" ? 0 : 1, 10'000'000, target)) return false;
      if (a == "--frames") o.screenshotFrames = o.frames;
    } else if (a == "--screenshot") {
      if (!(v = value("--screenshot"))) return false;
      o.screenshot = v;
    } else if (a == "--data-dir") {
      if (!(v = value("--data-dir"))) return false;
      o.dataDir = v;
    } else if (a == "--export" || a == "--import") {
      if (!(v = value(argv[i]))) return false;
      (a == "--export" ? o.exportFile : o.importFile) = v;
    } else if (a == "--play") {
      if (!(v = value("--play"))) return false;
      o.play = v;
    } else if (a == "--levels") {
      if (!(v = value("--levels"))) return false;
      o.levelsDir = v;
    } else if (a == "--bridge-host") {
      if (!(v = value("--bridge-host"))) return false;
      o.bridgeHost = v;
    } else if (a == "--bridge-port") {
      if (!(v = value("--bridge-port")) || !ParseCount("--bridge-port", v, 1, 65535, o.bridgePort)) return false;
    } else if (a == "--size") {
      if (!(v = value("--size"))) return false;
      if (!ParseSize(v, o.width, o.height)) return false;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "hoopsort: unknown option '%s'\n", argv[i]);
      Usage();
      return false;
    }
  }
  // --level on its own is refused, so a normal run can't be made to jump over the player's stored
  // level.
  if (o.level > 0 && o.screenshot.empty() && o.levelsDir.empty()) {
    std::fprintf(stderr, "hoopsort: --level goes with --screenshot or --levels\n");
    return false;
  }
  if (!o.exportFile.empty() && !o.importFile.empty()) {
    std::fprintf(stderr, "hoopsort: --export and --import go one at a time\n");
    return false;
  }
  // Both modes run without a window, so the tests of headless in main also keep sound and the
  // service timers off for them.
  if (o.autoplay > 0 || o.postLevel > 0) o.headless = true;
  return true;
}

// Renders one picture and returns the exit code. main calls it before the data folder is locked,
// so a picture can be made while a game is being played on that folder.
int Screenshot(const Options& o) {
  // A picture never touches the player's progress.
  engine::MemoryPreferences prefs;
  engine::Preferences::SetCurrent(&prefs);
  if (o.level > 0) hoopsort::Util::Set(hoopsort::Keys::level, o.level);
  if (o.width > 0) engine::Screen::SetSize(o.width, o.height);
  // The last argument 0 keeps a value that is already in the environment, so a user can still
  // choose another video driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  hoopsort::GameSessionDef sessionDef;
  sessionDef.levelCheck = hoopsort::WhyUnplayable;
  // A designer asking for a level of their folder sees that very file.
  if (!o.levelsDir.empty()) sessionDef.askedLevel = o.level;
  hoopsort::GameSession session(sessionDef);
  if (!session.Load()) return 1;
  std::string error;
  // --frames 0 is a valid option value, but here it is raised to 1 so that at least one frame is
  // run before the picture is taken.
  if (!engine::RenderScreenshot(session.app(), std::max(1, o.screenshotFrames), o.screenshot, error)) {
    std::fprintf(stderr, "hoopsort: screenshot failed: %s\n", error.c_str());
    return 1;
  }
  engine::Preferences::SetCurrent(nullptr);
  std::printf("wrote %s\n", o.screenshot.c_str());
  return 0;
}

// --export FILE / --import FILE on the data folder's progress.
int Backup(const Options& o) {
  // Opens the preferences straight from the data folder, with no services or scene. main must have
  // set the folder and taken its lock by now.
  engine::SqlitePreferences prefs(engine::SqlitePreferences::FileIn(engine::DataFolder()));
  // An export goes ahead even when the store can't be written; only an import asks WhyNotSaved.
  if (!o.exportFile.empty()) {
    const std::string text = hoopsort::ExportBackup(prefs, hoopsort::NowUtc());
    std::string why;
    if (!hoopsort::WriteFileWhole(o.exportFile, text, &why)) {
      std::fprintf(stderr, "hoopsort: cannot write the backup %s: %s\n", o.exportFile.c_str(), why.c_str());
      return 1;
    }
    std::printf("exported the progress to %s\n", o.exportFile.c_str());
    return 0;
  }
  // Asked before the backup is read: an import into a store that can't save would report success
  // and then be lost.
  if (!prefs.WhyNotSaved().empty()) {
    std::fprintf(stderr, "hoopsort: not imported: progress cannot be saved (%s)\n", prefs.WhyNotSaved().c_str());
    return 1;
  }
  std::string text, why;
  if (!hoopsort::ReadBackupFile(o.importFile, &text, &why)) {
    std::fprintf(stderr, "hoopsort: cannot read the backup %s: %s\n", o.importFile.c_str(), why.c_str());
    return 1;
  }
  if (!hoopsort::ImportBackup(prefs, text, &why)) {
    std::fprintf(stderr, "hoopsort: %s: %s\n", o.importFile.c_str(), why.c_str());
    return 1;
  }
  std::printf("imported the progress from %s (level %d, %d gems)\n", o.importFile.c_str(),
              prefs.GetInt(hoopsort::Keys::level.name, 1), prefs.GetInt(hoopsort::Keys::gemcount.name, 0));
  return 0;
}

// Posts the two files of a level through the game's own bridge upload and
// runs frames until both uploads have ended (each is a routine of the scene).
int PostLevel(hoopsort::GameSession& session, int level) {
  engine::Scene& scene = session.app().scene();
  // Counted before the uploads start, since the scene may have routines of its own. With 3 pending
  // before and 5 after, the loop below runs until the count is back at 3.
  const size_t before = scene.routines().PendingCount();
  const int failedBefore = hoopsort::Util::BridgeFailures();
  hoopsort::Util::PostLevel(level);
  // Real time, not game time: headless frames run faster than 1/60 s, so a limit counted in frames
  // would pass too soon for a network transfer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (scene.routines().PendingCount() > before) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "hoopsort: the level-bridge uploads did not end within 30 s\n");
      return 1;
    }
    // The uploads are routines of the scene, so they advance only while frames run; the short
    // sleep after it keeps the loop from taking a whole processor core.
    session.app().RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // BridgeFailures keeps a running count, so only the growth since the start belongs to this
  // level: from 1 to 2 means one of the two uploads failed.
  if (const int failed = hoopsort::Util::BridgeFailures() - failedBefore; failed > 0) {
    std::fprintf(stderr, "hoopsort: level %d was not posted: %d of its 2 uploads failed (see above)\n", level,
                 failed);
    return 1;
  }
  std::printf("posted level %d\n", level);
  return 0;
}

}  // namespace

// Exits with 2 for a bad command line or an unusable --levels folder and with 1 for a run that
// failed. The modes are tested in a fixed order, reminders, screenshot, backup, then those that
// need a session, and the first match wins when several are given.
int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  // The game speaks the desktop's language unless the player chose one.
  engine::SetSystemLanguageTags(engine::EnvironmentLanguageTags());
  // Comes before the --levels block, so the reminders are those of the data folder as given, not
  // of a level folder.
  if (options.reminders) return hoopsort::RunRemindersCommand(options.dataDir);

  // A designer's folder of levels: its level files replace the shipped ones
  // and its progress lives apart from the player's.
  std::optional<engine::ResourceStore> levelStore;
  if (!options.levelsDir.empty()) {
    std::string error;
    if (!hoopsort::HoldsLevelFiles(options.levelsDir, error)) {
      std::fprintf(stderr, "hoopsort: --levels %s\n", error.c_str());
      return 2;
    }
    levelStore.emplace(engine::DefaultAssetsRoot(), options.levelsDir);
    // The default store is set by pointer, so levelStore is declared at the top level of main,
    // where it outlives the session that loads from it.
    engine::ResourceStore::SetDefault(&*levelStore);
    // The base is worked out first and the result replaces options.dataDir, so the lock, the
    // backup and the services below use the level folder's own progress without a special case.
    const std::filesystem::path base = options.dataDir.empty() ? engine::DataFolder() : std::filesystem::path(options.dataDir);
    options.dataDir = hoopsort::LevelFolderDataDir(base, options.levelsDir).string();
  }
  if (!options.screenshot.empty()) return Screenshot(options);

  // One game a data folder: a second one (a bot started beside the
  // player's window) would play on the same progress. Posting a level to
  // the bridge only reads the folder.
  if (!options.dataDir.empty()) engine::SetDataFolder(options.dataDir);
  // Declared outside the if so that the lock is held until main returns. If the data folder can't
  // be made, no lock is taken and the run goes on.
  std::optional<engine::DataFolderLock> folderLock;
  if (options.postLevel == 0 && engine::EnsureDataFolder()) {
    folderLock.emplace(engine::DataFolder());
    if (folderLock->busy()) {
      std::fprintf(stderr,
                   "hoopsort: another hoopsort is playing with the data folder %s; choose another one with "
                   "--data-dir\n",
                   engine::DataFolder().c_str());
      return 1;
    }
  }
  // Placed after the lock, so an import can't replace the progress under a running game.
  if (!options.exportFile.empty() || !options.importFile.empty()) return Backup(options);

  hoopsort::DesktopServicesDef servicesDef;
  servicesDef.dataDir = options.dataDir;
  servicesDef.bridgeHost = options.bridgeHost;
  servicesDef.serviceTimers = !options.headless;  // the player's runs, not the bot's
  hoopsort::DesktopServices services(servicesDef);
  // Written once the services are up and before the session loads. It changes the level folder's
  // progress, not the player's, because dataDir was redirected above.
  if (levelStore && options.level > 0) hoopsort::Util::Set(hoopsort::Keys::level, options.level);
  // The settings page's backups go to the user's documents folder, else the
  // data folder.
  hoopsort::FolderBackupPort backups(hoopsort::FolderBackupPort::DocumentsOr(engine::DataFolder()));
  hoopsort::BackupPort::SetCurrent(&backups);
  engine::FileAttribution attribution(engine::DataFolder() / "attribution.log");
  engine::Attribution::SetCurrent(&attribution);

  // A window plays sound; headless runs stay silent. The device is in place
  // before the scene loads its sounds.
  std::unique_ptr<engine::Audio> audio;
  // A missing sound device is no error: audio stays null, the reason is logged and the game plays
  // on silently.
  if (!options.headless) {
    std::string why;
    audio = engine::OpenDeviceAudio({}, why);
    if (audio)
      engine::Audio::SetCurrent(audio.get());
    else
      engine::Log("no sound: " + why);
  }

  hoopsort::GameSessionDef sessionDef;
  sessionDef.levelCheck = hoopsort::WhyUnplayable;
  // A designer asking for a level of their folder plays that very file.
  if (levelStore) sessionDef.askedLevel = options.level;
  sessionDef.playCode = options.play;
  hoopsort::GameSession session(sessionDef);
  if (!session.Load()) {
    engine::Audio::SetCurrent(nullptr);
    std::fprintf(stderr, "hoopsort: %s\n", session.error().c_str());
    return 1;
  }

  // 0 means --bridge-port was not given, and the default port stays.
  if (options.bridgePort > 0) hoopsort::Util::SetBridgePort(options.bridgePort);
  int code = 0;
  // Posting and autoplay come before the plain headless branch because Parse sets headless for
  // both; tested first, headless would hide them.
  if (options.postLevel > 0) {
    code = PostLevel(session, options.postLevel);
    session.app().Quit();
  } else if (options.autoplay > 0) {
    engine::SetLogEcho(false);
    // RunAutoplay hands the app a pointer to this object, so no frame may run after this block
    // ends.
    engine::ScriptedTouches touches;
    hoopsort::AutoplayDef def;
    // frameBudgetPerLevel keeps its default of 60 * 120 = 7200 frames, which is 120 s of game time
    // a level at 1/60 s a frame.
    def.levels = options.autoplay;
    def.shop = options.shop;
    def.memory = options.memory;
    code = hoopsort::RunAutoplay(session, touches, def);
    session.app().Quit();
  } else if (options.headless) {
    // The wall time covers the frames and Quit but not the loading of the scene. The default 180
    // frames stand for about 3 s of game time, so the two figures show how much faster than real
    // time the run was.
    auto t0 = std::chrono::steady_clock::now();
    session.app().RunFrames(options.frames);
    session.app().Quit();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("frames=%d game_time=%.3fs level=%d gemcount=%d wall=%.1fms\n", engine::Time::frameCount(),
                engine::Time::time(), hoopsort::Util::Get(hoopsort::Keys::level), hoopsort::Util::Get(hoopsort::Keys::gemcount), ms);
  } else {
    std::string error;
    engine::WindowDef def;
    // ParseSize sets both sides or neither, so the window never mixes a given width with a
    // remembered height.
    def.width = options.width > 0 ? options.width : hoopsort::Util::Get(hoopsort::Keys::windowWidth);
    def.height = options.height > 0 ? options.height : hoopsort::Util::Get(hoopsort::Keys::windowHeight);
    def.softwareDrawing = true;
    auto window = engine::GlApp::Open(def, error);
    if (!window) {
      // Sets the code instead of returning, so that the clean-up at the end of main still runs.
      std::fprintf(stderr, "hoopsort: no window (%s); try --headless\n", error.c_str());
      code = 1;
    } else {
      // A window's own stand-ins: pulses rumble a game controller, and the
      // rate prompt is a dialog the player answers.
      engine::SdlHaptics haptics;
      hoopsort::Util::SetHaptics(&haptics);
      engine::RateDialog ratePrompt;
      ratePrompt.style = hoopsort::kRateDialogStyle;
      engine::RatePrompt::SetCurrent(&ratePrompt);
      // A daily's result goes to the system clipboard.
      engine::SdlClipboardShare clipboard;
      engine::TextShare::SetCurrent(&clipboard);
      window->Attach(session.app());
      // Given as a function, so the setting is read when the window asks rather than once here.
      window->bestQuality = [] { return hoopsort::Settings::Get(hoopsort::Setting::BestQuality); };
      window->Run(session.app());
      // The next start opens the window as the player left it.
      if (window->window().windowedWidth() > 0 && window->window().windowedHeight() > 0) {
        // Stored only when both sides are known, so the last good size is kept otherwise. A size
        // given with --size is remembered in the same way.
        hoopsort::Util::Set(hoopsort::Keys::windowWidth, window->window().windowedWidth());
        hoopsort::Util::Set(hoopsort::Keys::windowHeight, window->window().windowedHeight());
      }
      // The haptics, the dialog and the clipboard live only in this block, so their pointers are
      // withdrawn before it ends.
      engine::TextShare::SetCurrent(nullptr);
      engine::RatePrompt::SetCurrent(nullptr);
      hoopsort::Util::SetHaptics(nullptr);
    }
  }
  // These point at locals of main, so they are cleared before the return destroys the objects. A
  // new service set by pointer above needs its line here too.
  engine::Attribution::SetCurrent(nullptr);
  hoopsort::BackupPort::SetCurrent(nullptr);
  engine::Audio::SetCurrent(nullptr);
  engine::ResourceStore::SetDefault(nullptr);
  return code;
}
