// hoopsort-levels serve as a process: one server per folder, and a folder
// saved into from many clients at once stays one that check accepts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <barrier>
#include <chrono>
#include <fstream>
#include <thread>

#include "levels/level_check.h"
#include "levels/level_files.h"
#include "levels/level_json.h"
#include "puzzle/level_manifest.h"
#include "tests/engine/prefs/temp_folder.h"

extern char** environ;

namespace hoopsort {
namespace {

namespace fs = std::filesystem;

// One run of the level tool, its standard output and error read through pipes.
class ToolProcess {
 public:
  explicit ToolProcess(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> all{HOOPSORT_LEVELS_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ToolProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      Wait(std::chrono::seconds(10));
    }
    close(out_);
    close(err_);
  }
  // The first line on standard output, waiting at most `patience`.
  std::string FirstLine(std::chrono::milliseconds patience) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + patience;
    char c;
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      if (read(out_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }
  // The exit code, or -1 when it has not ended within `patience`.
  int Wait(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string Errors() {
    std::string text;
    char buffer[4096];
    pollfd p{err_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      const ssize_t n = read(err_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool exited_ = false;
};

// A loopback port no one listens on now.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

// The port of "level bridge listening on HOST:PORT, ...".
int PortOf(const std::string& line) {
  const size_t colon = line.find(':');
  return colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
}

TEST(LevelServer, TwoServersOnOneFolderAndFiftyRacingSavesLeaveAFolderCheckAccepts) {
  TempFolder root;
  const fs::path dir = root.path() / "levels";
  fs::create_directories(dir);
  std::ofstream(dir / kManifestFileName) << "{\"seed\": 0, \"levels\": []}\n";

  ToolProcess first({"serve", "--port", "0", "--dir", dir.string()});
  ASSERT_TRUE(first.started());
  const int port = PortOf(first.FirstLine(std::chrono::seconds(20)));
  ASSERT_GT(port, 0) << first.Errors();
  // The second is refused with a line that says why; the first serves on.
  const int otherPort = FreePort();
  ASSERT_GT(otherPort, 0);
  ToolProcess second({"serve", "--port", std::to_string(otherPort), "--dir", dir.string()});
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.Wait(std::chrono::seconds(20)), 1);
  EXPECT_NE(second.Errors().find("is served already by another hoopsort-levels serve"), std::string::npos);

  // Fifty different levels saved at once (shipped ones past the one-move
  // tutorial, which only a first level may be).
  constexpr int kSaves = 50;
  std::vector<std::string> bodies;
  for (int n = 2; n <= kSaves + 1; ++n) {
    std::string error;
    std::optional<Data> level =
        ReadLevelFile(fs::path(HOOPSORT_SOURCE_DIR) / "assets/levels" / ("data" + std::to_string(n) + ".bytes"), error);
    ASSERT_TRUE(level) << error;
    bodies.push_back(nlohmann::json({{"level", LevelToJson(*level)}}).dump());
  }
  std::vector<int> status(kSaves, 0);
  std::barrier start(kSaves);
  std::vector<std::thread> clients;
  for (int i = 0; i < kSaves; ++i) {
    clients.emplace_back([&, i] {
      // Half of them to where the second server would have listened.
      httplib::Client c("127.0.0.1", i % 2 ? otherPort : port);
      c.set_connection_timeout(10);
      c.set_read_timeout(60);
      start.arrive_and_wait();
      auto res = c.Post("/edit/api/save", bodies[i], "application/json");
      status[i] = res ? res->status : -1;
    });
  }
  for (std::thread& t : clients) t.join();
  int saved = 0;
  for (int s : status) saved += s == 200;
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().extension() == ".bytes";
  EXPECT_GE(saved, kSaves / 2) << "every save sent to the first server is stored";
  EXPECT_EQ(files, static_cast<size_t>(saved)) << "every save answered 200 is a file, and only those";
  const FolderCheck check = CheckLevelFolder(dir);
  EXPECT_TRUE(check.ok) << check.problem;
  EXPECT_EQ(check.levels, saved);
}

}  // namespace
}  // namespace hoopsort
