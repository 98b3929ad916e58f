// hoopsort-levels serve under load, over loopback: a server process (on the
// cores given, all by default) takes N parallel uploads or editor verdicts of
// one hard level (18 posts of 4 places, 16 of them full in 12 colours, 2
// empty) while a plain GET of the folder listing is asked every 20 ms; and
// takes honest uploads while 200 slow clients each send a byte every 50 ms.
// Printed per run: answered (the check's own answer: 200, or 422 for a
// level not proven within the check's budget) / refused (503) / failed
// (anything else, or no answer), the 99th percentile of the answer time, the server's peak
// resident memory, and the longest GET meanwhile.
//
//   bench_level_server_load [--cores "0,1;all"] [--clients 64,200] [--kinds upload,verdict] [--slow 200]
//
// Every loop is bounded: each client sends one request, with a 120 s read
// timeout; the slow clients stop after 200 bytes.
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "puzzle/level_file.h"
#include "puzzle/board_layout.h"
#include "levels/level_bridge.h"
#include "levels/level_json.h"
#include "puzzle/level_writer.h"
#include "puzzle/playable.h"

extern char** environ;

namespace {

using namespace hoopsort;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The hard level: 16 posts full of 4, 12 colours (four of them on two posts),
// 2 empty posts, shuffled by a fixed seed.
Data HardLevel() {
  std::vector<BallColor> hoops;
  for (int set = 0; set < 16; ++set)
    for (int k = 0; k < 4; ++k) hoops.push_back(static_cast<BallColor>(set % kColorCount));
  std::mt19937 random(20270104);
  std::shuffle(hoops.begin(), hoops.end(), random);
  Data level;
  for (int post = 0; post < 18; ++post) {
    std::vector<BallColor> row(4, BallColor::Null);
    if (post < 16)
      for (int k = 0; k < 4; ++k) row[k] = hoops[post * 4 + k];
    level.vialContents.push_back(row);
  }
  level.vialPositions = *LayoutPosts(18, 4);
  return level;
}

// A server process on a fresh folder, pinned to `cores` when given.
class Server {
 public:
  Server(const std::string& tool, const std::string& cores) {
    std::string pattern = (std::filesystem::temp_directory_path() / "hoopsort-load-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : "";
    int out[2];
    if (dir_.empty() || pipe(out) != 0) return;
    std::vector<std::string> args;
    if (!cores.empty()) args = {"/usr/bin/taskset", "-c", cores};
    for (const char* a : {"serve", "--port", "0", "--dir"}) args.emplace_back(a);
    args.insert(args.begin() + (cores.empty() ? 0 : 3), tool);
    args.push_back(dir_.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // "level bridge listening on 127.0.0.1:PORT, ..."; later lines (one per
    // upload) are read and dropped so the server never blocks on them.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    const size_t colon = line.find(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    drain_ = std::thread([fd = out[0]] {
      char buffer[4096];
      while (read(fd, buffer, sizeof buffer) > 0) {
      }
      close(fd);
    });
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (drain_.joinable()) drain_.join();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  int port() const { return port_; }
  // The server's peak resident memory so far, in MiB.
  double PeakMiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
  }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = -1;
  std::thread drain_;
};

// A plain GET of the listing every 20 ms until stopped; the longest wait.
class Prober {
 public:
  explicit Prober(int port)
      : thread_([this, port] {
          while (!stop_) {
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(120);
            const auto t0 = Clock::now();
            auto res = c.Get("/edit/api/folder");
            const double ms = Ms(Clock::now() - t0);
            worst_ = std::max(worst_.load(), ms);
            times_.push_back(ms);
            if (!res || res->status != 200) ++failed_;
            ++asked_;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  std::pair<double, int> Stop() {
    stop_ = true;
    thread_.join();
    return {worst_.load(), failed_.load()};
  }
  // The 99th percentile of the GETs' waits (after Stop).
  double P99() {
    if (times_.empty()) return 0;
    std::sort(times_.begin(), times_.end());
    return times_[std::min(times_.size() - 1, static_cast<size_t>(times_.size() * 0.99))];
  }
  int asked() const { return asked_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> worst_{0};
  std::atomic<int> failed_{0}, asked_{0};
  std::vector<double> times_;  // the prober thread's own until Stop
  std::thread thread_;
};

void LoadRun(const std::string& tool, const std::string& cores, const std::string& kind, int clients,
             const Data& hard) {
  Server server(tool, cores);
  if (server.port() <= 0) {
    std::cout << "the server did not start\n";
    return;
  }
  const std::vector<unsigned char> bytes = EncodeLevel(hard);
  const std::string file(bytes.begin(), bytes.end());
  const std::string verdict = nlohmann::json({{"level", LevelToJson(hard)}}).dump();
  std::vector<int> status(clients, 0);
  std::vector<double> took(clients, 0);
  Prober prober(server.port());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::barrier start(clients);
  std::vector<std::thread> threads;
  const auto t0 = Clock::now();
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", server.port());
      c.set_connection_timeout(30);
      c.set_read_timeout(120);
      start.arrive_and_wait();
      const auto began = Clock::now();
      httplib::Result res = kind == "upload"
                                ? c.Post("/level", httplib::MultipartFormDataItems{
                                                       {"media", file, "upload.dat", ""},
                                                       {"media_name", "data" + std::to_string(i + 1), "", ""}})
                                : c.Post("/edit/api/verdict", verdict, "application/json");
      took[i] = Ms(Clock::now() - began);
      status[i] = res ? res->status : -1;
    });
  }
  for (std::thread& t : threads) t.join();
  const double wall = Ms(Clock::now() - t0);
  const auto [worstGet, failedGets] = prober.Stop();
  // Answered: the check's own answer (200, or 422 when the level is not
  // proven within its budget); 503: refused as busy; failed: no answer, or
  // any other.
  int answered = 0, accepted = 0, busy = 0, failed = 0;
  for (int s : status) {
    if (s == 200 || s == 422) {
      ++answered;
      accepted += s == 200;
    } else {
      (s == 503 ? busy : failed)++;
    }
  }
  std::vector<double> sorted = took;
  std::sort(sorted.begin(), sorted.end());
  const double p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(sorted.size() * 0.99))];
  std::printf("%-8s cores %-5s %4d clients: %4d answered (%d with 200), %4d 503, %3d failed; p99 %7.0f ms, "
              "all in %6.0f ms; peak RSS %6.0f MiB; GET p99 %4.0f ms, worst %5.0f ms (%d asked, %d failed)\n",
              kind.c_str(), cores.empty() ? "all" : cores.c_str(), clients, answered, accepted, busy, failed, p99,
              wall, server.PeakMiB(), prober.P99(), worstGet, prober.asked(), failedGets);
  std::fflush(stdout);
}

// A client that sends the head of a request a byte at a time.
class Trickler {
 public:
  explicit Trickler(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Trickler() { close(fd_); }
  bool Send(char c) { return connected_ && send(fd_, &c, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1; }
  bool connected() const { return connected_; }

 private:
  int fd_;
  bool connected_ = false;
};

void SlowRun(const std::string& tool, const std::string& cores, int slow) {
  Server server(tool, cores);
  if (server.port() <= 0) return;
  std::vector<std::unique_ptr<Trickler>> tricklers;
  for (int i = 0; i < slow; ++i) tricklers.push_back(std::make_unique<Trickler>(server.port()));
  std::atomic<bool> stop{false};
  std::atomic<int> sending{0};
  std::thread trickle([&] {
    const std::string head = "POST /level HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(200, 'z');
    for (size_t k = 0; k < head.size() && !stop; ++k) {
      int n = 0;
      for (auto& t : tricklers) n += t->Send(head[k]);
      sending = n;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));  // all of them well under way
  using C = BallColor;
  const Data small{{{C::Null, C::Blue}, {C::Blue, C::Red}, {C::Null, C::Red}}, {{-2, 0}, {0, 0}, {2, 0}}};
  const std::vector<unsigned char> bytes = EncodeLevel(small);
  double worst = 0;
  int ok = 0;
  constexpr int kHonest = 10;
  for (int i = 0; i < kHonest; ++i) {
    httplib::Client c("127.0.0.1", server.port());
    c.set_read_timeout(30);
    const auto t0 = Clock::now();
    auto res = c.Post("/level", httplib::MultipartFormDataItems{{"media", std::string(bytes.begin(), bytes.end()), "u.dat", ""},
                                                                {"media_name", "data" + std::to_string(i + 1), "", ""}});
    worst = std::max(worst, Ms(Clock::now() - t0));
    ok += res && res->status == 200;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const int still = sending.load();
  stop = true;
  trickle.join();
  std::printf("slow     cores %-5s %4d slow clients (%d still sending): %d of %d honest uploads answered 200, "
              "the slowest in %.0f ms\n",
              cores.empty() ? "all" : cores.c_str(), slow, still, ok, kHonest, worst);
  std::fflush(stdout);
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ';');) parts.push_back(part);
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tool = HOOPSORT_LEVELS_TOOL;
  std::vector<std::string> coreSets{"0,1", ""};
  std::vector<int> counts{64, 200};
  std::vector<std::string> kinds{"upload", "verdict"};
  int slow = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i], value = argv[i + 1];
    if (flag == "--cores") {
      coreSets = Split(value);
      for (std::string& c : coreSets)
        if (c == "all") c.clear();
    }
    if (flag == "--clients") {
      counts.clear();
      std::stringstream in(value);
      for (std::string n; std::getline(in, n, ',');) counts.push_back(std::stoi(n));
    }
    if (flag == "--kinds") {
      kinds.clear();
      std::stringstream in(value);
      for (std::string k; std::getline(in, k, ',');) kinds.push_back(k);
    }
    if (flag == "--slow") slow = std::stoi(value);
    if (flag == "--tool") tool = value;
  }
  if (coreSets.empty()) coreSets = {""};
  signal(SIGPIPE, SIG_IGN);
  const Data hard = HardLevel();
  const auto t0 = Clock::now();
  const PlayableVerdict alone = CheckPlayable(hard, kUploadSolveLimits);
  std::printf("hard level alone: %s, %d moves, %zu states, %.0f MiB of tables, %.0f ms\n",
              alone.ok() ? "playable" : alone.problem->c_str(), alone.solve.moves, alone.solve.stats.statesStored,
              alone.solve.stats.peakBytes / 1048576.0, Ms(Clock::now() - t0));
  std::printf("this machine: %u cores\n", std::thread::hardware_concurrency());
  for (const std::string& cores : coreSets) {
    for (const std::string& kind : kinds)
      for (int n : counts) LoadRun(tool, cores, kind, n, hard);
    if (slow > 0) SlowRun(tool, cores, slow);
  }
}
