// The level-bridge receiver under load, over loopback: uploads per second and
// the 99th-percentile answer time with 100 clients uploading at once, and the
// receiver's memory while it refuses a 1 GiB chunked upload.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "levels/level_bridge.h"
#include "puzzle/level_writer.h"

namespace {

using namespace hoopsort;
using Clock = std::chrono::steady_clock;

// mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of the string, which
// afterwards holds the real name. An empty path means the folder could not be made.
std::filesystem::path FreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hoopsort-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// The largest resident set of this process so far, in MiB.
double PeakResidentMiB() {
  // Linux reports VmHWM in kB, e.g. "VmHWM:    20480 kB". substr(6) drops the label, stod skips
  // the blanks and stops at the unit, and 20480 / 1024 gives 20 MiB.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  // Reached when the status file can't be read or has no such line.
  return 0;
}

// A receiver on a free loopback port for the benchmark's lifetime.
struct Receiver {
  // Members initialise in declaration order, and each needs the one before: the folder for the
  // bridge, the bridge for the bind, and a bound port before the thread serves. Keep this order.
  std::filesystem::path dir = FreshFolder();
  LevelBridge bridge{dir};
  int port = bridge.Bind("127.0.0.1", 0);
  std::thread serving{[this] { bridge.Serve(); }};
  ~Receiver() {
    bridge.Stop();
    // Destroying a std::thread that is still joinable ends the process, and Serve uses the bridge,
    // so the join must finish before any member goes.
    serving.join();
    std::filesystem::remove_all(dir);
  }
};

std::string LevelBytes() {
  using C = BallColor;
  const Data level{{{C::Null, C::Blue}, {C::Blue, C::Red}, {C::Null, C::Red}}, {{-2, 0}, {0, 0}, {2, 0}}};
  std::vector<unsigned char> b = EncodeLevel(level);
  return std::string(b.begin(), b.end());
}

// Each iteration: 100 clients connect at once and upload one level each.
void BM_HundredParallelUploads(benchmark::State& state) {
  constexpr int kClients = 100;
  Receiver receiver;
  receiver.bridge.LogTo(nullptr);
  const std::string level = LevelBytes();
  std::vector<double> latencies;
  int failed = 0;
  for (auto _ : state) {
    // -1 marks an upload without a 200 answer. Each thread writes only its own slot, so no lock is
    // needed.
    std::vector<double> took(kClients, -1);
    std::barrier start(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
      // i is copied because the loop changes it; the rest is captured by reference and outlives
      // the threads, which are joined within the iteration.
      clients.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", receiver.port);
        c.set_connection_timeout(10);
        c.set_read_timeout(10);
        httplib::MultipartFormDataItems form = {{"media", level, "upload.dat", ""},
                                                {"media_name", "data" + std::to_string(i + 1), "", ""}};
        // Client and form are ready before the barrier opens, so the latency covers only the Post.
        start.arrive_and_wait();
        const auto t0 = Clock::now();
        auto res = c.Post("/level", form);
        if (res && res->status == 200) took[i] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      });
    }
    for (std::thread& t : clients) t.join();
    // The cast to void gives both branches the same type, as push_back returns nothing.
    for (double t : took) (t < 0 ? (void)++failed : latencies.push_back(t));
  }
  std::sort(latencies.begin(), latencies.end());
  // With all 2000 uploads answered (20 iterations of 100) this reads index 1980 of the sorted
  // times.
  const double p99 = latencies.empty() ? 0 : latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.counters["uploads/s"] = benchmark::Counter(static_cast<double>(latencies.size()), benchmark::Counter::kIsRate);
  state.counters["p99_ms"] = p99;
  state.counters["failed"] = failed;
}
// Real time, because the work happens in other threads while this one mostly waits in join.
BENCHMARK(BM_HundredParallelUploads)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// One client offers a 1 GiB chunked upload as fast as loopback takes it; the
// receiver must refuse it early and stay small.
void BM_GigabyteChunkedUploadRefused(benchmark::State& state) {
  Receiver receiver;
  receiver.bridge.LogTo(nullptr);
  // The peak never falls, so the growth reported below is only what exceeds the highest point
  // reached before this line.
  const double before = PeakResidentMiB();
  const std::string block(64 * 1024, 'x');
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", block.size());
  // 65536 bytes make the size line "10000", in hex as chunked encoding requires; the data and a
  // closing CRLF follow.
  const std::string chunk = size + block + "\r\n";
  constexpr size_t kOffered = size_t{1} << 30;
  size_t sent = 0;
  bool refused = false;
  for (auto _ : state) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(receiver.port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      state.SkipWithError("cannot connect");
      close(fd);
      break;
    }
    const std::string head =
        "POST /level HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
        "Transfer-Encoding: chunked\r\n\r\n";
    // No closing boundary is ever sent, so every later chunk counts as more content of this one
    // file part.
    const std::string part = "--B\r\nContent-Disposition: form-data; name=\"media\"; filename=\"a\"\r\n\r\n";
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    std::string first = head + size + part + "\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would kill the benchmark.
    send(fd, first.data(), first.size(), MSG_NOSIGNAL);
    sent = 0;
    // Offer the whole gigabyte until the answer arrives or the server stops taking it.
    while (sent < kOffered) {
      pollfd p{fd, POLLIN | POLLOUT, 0};
      // Readable means an answer or a close has arrived, so offering more is pointless; two
      // seconds without any event also ends the loop.
      if (poll(&p, 1, 2000) <= 0 || (p.revents & (POLLIN | POLLERR | POLLHUP))) break;
      const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    // Zero-filled and read one byte short, so the text is always terminated.
    char answer[64] = {};
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) > 0 && recv(fd, answer, sizeof answer - 1, 0) > 0)
      refused = std::string(answer).rfind("HTTP/1.1 413", 0) == 0;
    close(fd);
  }
  if (!refused) state.SkipWithError("the upload was not refused with 413");
  state.counters["sent_MiB"] = static_cast<double>(sent) / (1 << 20);
  state.counters["peak_rss_MiB"] = PeakResidentMiB();
  state.counters["rss_growth_MiB"] = PeakResidentMiB() - before;
}
BENCHMARK(BM_GigabyteChunkedUploadRefused)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
