/*
 * Implements the solve, generate, check, lines and serve commands. Each one parses its arguments
 * first and prints its usage if they are wrong, then does its work and maps the outcome to an exit
 * code. Results go to standard output, while errors and progress go to standard error. Generate
 * writes the level files and then their manifest; lines rewrites that manifest with freshly proven
 * lines. Serve holds a lock on its folder and runs the bridge on a second thread until a signal
 * arrives.
 */
#include "levels/puzzle_commands.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "puzzle/level_name.h"
#include "engine/prefs/data_folder.h"
#include "levels/generator.h"
#include "levels/level_bridge.h"
#include "levels/level_check.h"
#include "levels/level_editor.h"
#include "levels/level_files.h"
#include "puzzle/level_manifest.h"
#include "puzzle/level_writer.h"
#include "puzzle/solver.h"

namespace hoopsort {
namespace {

constexpr int kRejected = 1;
constexpr int kUsage = 2;
constexpr int kUnsolvable = 3;
constexpr int kLimit = 4;

// "--name value" pairs after the positional arguments; false on a stray word
// or a flag without its value.
bool ParseFlags(const std::vector<std::string>& args, size_t from,
                std::map<std::string, std::string>& flags) {
  // Steps over a name and its value together. The value is taken as it stands, even if it begins
  // with "--", and a repeated flag keeps its last value. Names are not checked here, so one that a
  // command does not look up has no effect.
  for (size_t i = from; i < args.size(); i += 2) {
    if (args[i].rfind("--", 0) != 0 || i + 1 >= args.size()) return false;
    flags[args[i].substr(2)] = args[i + 1];
  }
  return true;
}

template <class T>
std::optional<T> Number(const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end must be compared too: "12x"
  // parses 12 but is refused. Empty text is refused through ec, as is "-1" for an unsigned type.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

int PostsIn(const Data& d) { return static_cast<int>(d.vialContents.size()); }

int Usage(const char* usage) {
  std::cerr << "usage: hoopsort-levels " << usage << "\n";
  return kUsage;
}

}  // namespace

int RunSolve(const std::vector<std::string>& args) {
  constexpr const char* kUsageText = "solve FILE [--max-states N] [--max-seconds S]";
  std::map<std::string, std::string> flags;
  if (args.empty() || !ParseFlags(args, 1, flags)) return Usage(kUsageText);
  SolveLimits limits;
  if (flags.count("max-states")) {
    auto n = Number<size_t>(flags["max-states"]);
    // Zero is refused as bad usage rather than passed on as a budget.
    if (!n || *n == 0) return Usage(kUsageText);
    limits.maxStates = *n;
  }
  if (flags.count("max-seconds")) {
    char* end = nullptr;
    limits.maxSeconds = std::strtod(flags["max-seconds"].c_str(), &end);
    // A character left at end means trailing text, as in "5s". Empty text converts to 0 and fails
    // the second test, which is negated so that NaN fails it too.
    if (*end != '\0' || !(limits.maxSeconds > 0)) return Usage(kUsageText);
  }
  std::string error;
  std::optional<Data> level = ReadLevelFile(args[0], error);
  if (!level) {
    std::cerr << error << "\n";
    return kRejected;
  }
  const SolveResult r = Solve(*level, limits);
  switch (r.status) {
    case SolveStatus::Solved:
      std::cout << "moves: " << r.moves << "\n";
      for (SolveMove m : r.path) std::cout << m.from << " " << m.to << "\n";
      return 0;
    case SolveStatus::Unsolvable:
      std::cout << "unsolvable\n";
      return kUnsolvable;
    case SolveStatus::LimitExceeded:
      std::cerr << args[0] << ": " << r.detail << " without a solution\n";
      return kLimit;
    // Leaves the switch for the message below it, so an invalid level ends with the same exit code
    // as an unreadable file.
    case SolveStatus::Invalid:
      break;
  }
  std::cerr << args[0] << ": cannot be solved here: " << r.detail << "\n";
  return kRejected;
}

int RunGenerate(const std::vector<std::string>& args) {
  constexpr const char* kUsageText = "generate --count N --seed S --out DIR";
  std::map<std::string, std::string> flags;
  if (!ParseFlags(args, 0, flags) || !flags.count("count") || !flags.count("seed") ||
      !flags.count("out")) {
    return Usage(kUsageText);
  }
  auto count = Number<int>(flags["count"]);
  auto seed = Number<uint64_t>(flags["seed"]);
  // Number returns nothing for text that does not fit its type, so count is tested before it is
  // dereferenced.
  if (!count || *count < 1 || *count > 100'000 || !seed) return Usage(kUsageText);
  const std::filesystem::path out = flags["out"];

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // This test decides, not the error from create_directories, so a folder that already exists is
  // fine.
  if (!std::filesystem::is_directory(out, ec)) {
    std::cerr << out.string() << ": cannot create the folder\n";
    return kRejected;
  }
  // A level file beyond the new count would be counted by the game too.
  for (const auto& entry : std::filesystem::directory_iterator(out, ec)) {
    // The stem drops the extension, so data7.bytes is tested as data7. With a count of 5 it stops
    // the command, while data3.bytes passes and is overwritten later. A name that looks like a
    // level but yields no number stops it as well.
    const std::string stem = entry.path().stem().string();
    if (!LooksLikeLevelName(stem)) continue;
    std::optional<int> n = LevelNumberOfName(stem);
    if (!n || *n > *count) {
      std::cerr << entry.path().string() << ": already there and not one of the " << *count
                << " levels; remove it or generate more\n";
      return kRejected;
    }
  }

  // Progress on the error stream, a line per level as it is made (in the
  // order the threads finish them).
  std::mutex progressLock;
  GeneratedSet set = GenerateSet(*count, *seed, 0, [&](int level, double seconds) {
    // The callback can run on several threads at once; the lock keeps the parts of one line
    // together.
    std::lock_guard<std::mutex> hold(progressLock);
    std::cerr << "made data" << level << " in " << std::lround(seconds * 1000) << " ms\n";
  });
  if (!set.error.empty()) {
    std::cerr << "generate: " << set.error << "\n";
    return kRejected;
  }
  // Starts with the seed and no levels. Entries are added as the files are written, and the
  // manifest itself is written last, so it names no level whose file failed to write.
  LevelManifest manifest{*seed, {}};
  for (size_t i = 0; i < set.levels.size(); ++i) {
    const GeneratedLevel& level = set.levels[i];
    // Levels are numbered from 1, so index 0 becomes level 1.
    const std::string name = LevelName(static_cast<int>(i + 1));
    std::string error;
    if (!WriteFileBytes(out / (name + ".bytes"), EncodeLevel(level.data), error)) {
      std::cerr << error << "\n";
      return kRejected;
    }
    manifest.levels.push_back({name, level.moves, level.shape.colours, PostsIn(level.data),
                               level.shape.LargestCapacity(), level.shape.element.Name(), level.measures, level.line});
    // With tall colours both post sizes are shown: a capacity of 4 prints as "4 and 5".
    std::cout << name << ": " << level.shape.colours << " colours, " << PostsIn(level.data) << " posts of "
              << level.shape.capacity << (level.shape.tallColours > 0 ? " and " + std::to_string(level.shape.capacity + 1) : "")
              << ", " << level.moves << " moves, score " << std::lround(level.measures.score)
              << (level.shape.element ? ", new: " + level.shape.element.Name() : "") << "\n";
  }
  const std::string text = ManifestToJson(manifest);
  std::string error;
  if (!WriteFileBytes(out / kManifestFileName, std::vector<unsigned char>(text.begin(), text.end()),
                      error)) {
    std::cerr << error << "\n";
    return kRejected;
  }
  return 0;
}

int RunCheck(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("check DIR");
  const FolderCheck check = CheckLevelFolder(args[0]);
  if (!check.ok) {
    std::cerr << "check: " << check.problem << "\n";
    return kRejected;
  }
  std::cout << "check: " << check.levels << " levels in " << args[0]
            << " solved, optimal moves " << check.fewestMoves << " to " << check.mostMoves << "\n";
  return 0;
}

// Reads the manifest, proves the folder, replaces the line of each entry and writes the manifest
// back. Nothing is written unless the whole folder passes.
int RunLines(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("lines DIR");
  const std::filesystem::path dir = args[0];
  const std::filesystem::path path = dir / kManifestFileName;
  std::string error;
  std::optional<std::vector<unsigned char>> bytes = ReadFileBytes(path, error);
  std::optional<LevelManifest> manifest;
  // Reading and parsing share one error string, so the single test below reports whichever of them
  // failed.
  if (bytes) manifest = ManifestFromJson(std::string(bytes->begin(), bytes->end()), error);
  if (!manifest) {
    std::cerr << "lines: " << path.string() << ": " << error << "\n";
    return kRejected;
  }
  // The same proof as check's, which also holds each listed level to its
  // recorded move count; only the old lines are not held against it.
  const FolderCheck check = CheckLevelFolder(dir, kPlayableSolveLimits, ManifestLines::Ignore);
  if (!check.ok) {
    std::cerr << "lines: " << check.problem << "\n";
    return kRejected;
  }
  // at() throws for a name without a line, so this relies on the check having passed for the same
  // folder.
  for (ManifestEntry& e : manifest->levels) e.line = check.lines.at(e.name);
  const std::string text = ManifestToJson(*manifest);
  if (!WriteFileBytes(path, std::vector<unsigned char>(text.begin(), text.end()), error)) {
    std::cerr << "lines: " << error << "\n";
    return kRejected;
  }
  std::cout << "lines: " << check.levels << " optimal lines recorded in " << path.string() << "\n";
  return 0;
}

int RunServe(const std::vector<std::string>& args) {
  constexpr const char* kUsageText = "serve --port P --dir DIR [--host H]";
  std::map<std::string, std::string> flags;
  if (!ParseFlags(args, 0, flags) || !flags.count("port") || !flags.count("dir")) {
    return Usage(kUsageText);
  }
  auto port = Number<int>(flags["port"]);
  // Port 0 is let through. The address printed later uses the port that Bind returned, not the one
  // asked for.
  if (!port || *port < 0 || *port > 65535) return Usage(kUsageText);
  const std::string host = flags.count("host") ? flags["host"] : "127.0.0.1";
  const std::filesystem::path dir = flags["dir"];
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::cerr << dir.string() << ": not a folder\n";
    return kRejected;
  }
  // One server per folder: two would each number new levels and rewrite the
  // manifest without seeing the other's saves.
  engine::DataFolderLock folderLock(dir, kServeLockFileName);
  // The lock is a local of this function, so it is held until the serving thread has been joined
  // and the function returns.
  if (!folderLock.held()) {
    std::cerr << "serve: " << dir.string()
              << (folderLock.busy() ? " is served already by another hoopsort-levels serve (" + folderLock.why() + ")"
                                    : ": cannot be held by this server alone (" + folderLock.why() + ")")
              << "\n";
    return kRejected;
  }
  LevelBridge bridge(dir);
  EditorOptions editorOptions;
  // An absolute path keeps the editor's folder independent of the working directory.
  editorOptions.dir = std::filesystem::absolute(dir);
  LevelEditor editor(editorOptions);
  // Mounted before the bridge binds and serves. The bridge and the editor are locals used by the
  // serving thread, so no return may come between starting that thread and joining it.
  editor.Mount(bridge);
  const int bound = bridge.Bind(host, *port);
  if (bound < 0) {
    std::cerr << "serve: cannot listen on " << host << ":" << *port << "\n";
    return kRejected;
  }
  std::cout << "level bridge listening on " << host << ":" << bound << ", storing into "
            << dir.string() << "; the level editor is at http://" << host << ":" << bound << "/edit"
            << std::endl;
  // The server answers on its own thread; this one waits for Ctrl-C or a
  // termination request and then shuts it down cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before the thread is started, because a new thread inherits the signal mask.
  // Otherwise Ctrl-C could reach the serving thread and end the process at once instead of waiting
  // for sigwait.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::thread serving([&bridge] { bridge.Serve(); });
  int received = 0;
  sigwait(&stopSignals, &received);
  // join waits for Serve to return, so Stop has to come first.
  bridge.Stop();
  serving.join();
  return 0;
}

}  // namespace hoopsort
