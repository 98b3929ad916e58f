/*
 * Tests the HTTP bridge that takes uploaded levels and stores them in one folder. The rules for
 * labels, page origins and host names are plain functions and are tested with tables. The rest
 * runs against a live server on the loopback address, which the BridgeServer fixture serves from a
 * thread of its own. Well-formed requests go through the httplib client; RawClient writes bytes to
 * the socket itself for endless bodies, slow senders and requests cut in pieces. Refusals are
 * checked by their status and, where something could have been stored, also on disk.
 */
#include "levels/level_bridge.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <latch>
#include <chrono>
#include <fstream>
#include <thread>

#include "puzzle/level_writer.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort {
namespace {

namespace fs = std::filesystem;

// A playable level: two moves sort it.
std::string LevelBytes() {
  using C = BallColor;
  // Slots are listed from the top, with Null for an empty one. The middle post's blue goes onto
  // the first post, and then its red onto the third.
  const Data level{{{C::Null, C::Blue}, {C::Blue, C::Red}, {C::Null, C::Red}}, {{-2, 0}, {0, 0}, {2, 0}}};
  std::vector<unsigned char> b = EncodeLevel(level);
  return std::string(b.begin(), b.end());
}

std::string ReadAll(const fs::path& p) {
  // Binary mode and a string with its own length keep zero bytes and line ends as they are.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t FilesUnder(const fs::path& root) {
  size_t n = 0;
  // Goes through subfolders as well, so a file stored in the wrong place below the root is counted
  // too.
  for (const auto& e : fs::recursive_directory_iterator(root)) n += e.is_regular_file() ? 1 : 0;
  return n;
}

TEST(LevelBridge, LabelsNameOnlyPlainFilesInTheFolder) {
  // The label with a zero byte is built with its length, 6, because a plain literal would end at
  // that byte. The literal is split so that the 7 is not read as part of the escape.
  const struct {
    std::string label;
    const char* stored;  // null: refused
  } cases[] = {
      {"data7", "data7.bytes"},
      {"edit7", "edit7.bytes"},
      {"My_level-2", "My_level-2.bytes"},
      {"", nullptr},
      {"..", nullptr},
      {"../data7", nullptr},
      {"sub/data7", nullptr},
      {"sub\\data7", nullptr},
      {"/etc/passwd", nullptr},
      {"data7.dat", nullptr},
      {".hidden", nullptr},
      {"data\n7", nullptr},
      {std::string("data\0" "7", 6), nullptr},
      {"dat\xc3\xa9", nullptr},
      {std::string(kMaxLabelLength + 1, 'a'), nullptr},
  };
  for (const auto& c : cases) {
    std::string why;
    std::optional<std::string> name = StoredNameFor(c.label, why);
    if (c.stored) {
      // On a refusal the reason takes the place of the name, so a failing case prints why.
      EXPECT_EQ(name.value_or("(refused: " + why + ")"), c.stored);
    } else {
      EXPECT_FALSE(name) << c.label << " was accepted as " << name.value_or("");
      // A refusal without a reason would leave the page with nothing to show its user.
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(LevelBridgeOrigins, PagesOfThisMachineOrOfTheBridgesHostMayReadAnswers) {
  struct Case {
    const char* origin;
    const char* host;
    bool mayRead;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1:3000", true},
      {"http://127.0.0.1:8080", "", true},
      {"http://127.10.0.1", "192.168.1.5:3000", true},
      {"http://localhost:8080", "127.0.0.1:3000", true},
      {"http://LOCALHOST:8080", "127.0.0.1:3000", true},
      {"http://[::1]:8080", "[::1]:3000", true},
      {"http://192.168.1.5:8080", "192.168.1.5:3000", true},  // a phone on the LAN, page and bridge on one machine
      {"https://dev.example:8443", "DEV.example:3000", true},
      {"http://192.168.1.6:8080", "192.168.1.5:3000", false},
      {"http://evil.example", "127.0.0.1:3000", false},
      {"http://127.0.0.1.evil.example", "127.0.0.1:3000", false},
      {"http://localhost.evil.example", "127.0.0.1:3000", false},
      {"null", "127.0.0.1:3000", false},
      {"file://", "127.0.0.1:3000", false},
      {"http://", "127.0.0.1:3000", false},
      {"http://127.0.0.1:8080/path", "127.0.0.1:3000", false},
      {"ftp://127.0.0.1", "127.0.0.1:3000", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OriginMayRead(c.origin, c.host), c.mayRead) << c.origin << " via " << c.host;
}

// Runs a real bridge for each test, on a folder inside a temporary root. Bind comes before the
// serving thread starts, so a client can connect as soon as Start returns.
class BridgeServer : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void Start(BridgeLimits limits) {
    // SetUp has already started a bridge with default limits; a test that wants others calls Start
    // again, and the first one is stopped here.
    if (bridge) TearDown();
    // One level below the root, so that a label which climbed out of the folder would still land
    // where the tests look.
    dir = root.path() / "levels";
    fs::create_directories(dir);
    bridge = std::make_unique<LevelBridge>(dir, limits);
    // Port 0 lets the system pick a free one, which Bind returns; test runs at the same time do
    // not collide.
    port = bridge->Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    serving = std::thread([this] { bridge->Serve(); });
    client = std::make_unique<httplib::Client>("127.0.0.1", port);
    // A server that hangs makes a request fail after five seconds instead of blocking the test
    // run.
    client->set_connection_timeout(5);
    client->set_read_timeout(5);
  }
  void TearDown() override {
    // The order matters: Stop ends Serve, the join waits until the thread has left the bridge, and
    // the bridge is destroyed after that.
    bridge->Stop();
    if (serving.joinable()) serving.join();
    bridge.reset();
  }
  int Upload(const std::string& label, const std::string& content) {
    // The file name sent with the form is always the same, so the stored name can come from the
    // label alone.
    httplib::MultipartFormDataItems form = {{"media", content, "upload.dat", ""},
                                            {"media_name", label, "", ""}};
    auto res = client->Post("/level", form);
    // -1 means that no answer came at all, which no expected status matches.
    return res ? res->status : -1;
  }

  TempFolder root;
  fs::path dir;
  std::unique_ptr<LevelBridge> bridge;
  int port = 0;
  std::thread serving;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(BridgeServer, StoresAnUploadUnderItsLabel) {
  const std::string level = LevelBytes();
  EXPECT_EQ(Upload("data7", level), 200);
  EXPECT_EQ(ReadAll(dir / "data7.bytes"), level);
  // A second upload of the same label replaces the first in one piece.
  const std::string edit = "edit file contents";
  // Plain text is taken here because the label does not name a level; under a data label the
  // content would have to decode.
  EXPECT_EQ(Upload("edit7", edit), 200);
  EXPECT_EQ(Upload("edit7", edit + "!"), 200);
  EXPECT_EQ(ReadAll(dir / "edit7.bytes"), edit + "!");
  // Counts data7.bytes and the one edit7.bytes that was written twice.
  EXPECT_EQ(FilesUnder(root.path()), 2u) << "no temporary files left behind";
}

TEST_F(BridgeServer, AnswersCarryTheReadPermissionOnlyForPagesThatMayRead) {
  httplib::MultipartFormDataItems form = {{"media", LevelBytes(), "upload.dat", ""}, {"media_name", "data7", "", ""}};
  auto local = client->Post("/level", {{"Origin", "http://127.0.0.1:8080"}}, form);
  ASSERT_TRUE(local);
  EXPECT_EQ(local->status, 200);
  // The header repeats the page's own origin. Without it a browser keeps the answer from the
  // page's script.
  EXPECT_EQ(local->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
  auto foreign = client->Post("/level", {{"Origin", "http://evil.example"}}, form);
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(foreign->has_header("Access-Control-Allow-Origin"));
  // The form has no media field, so this request is refused for its content while its origin is
  // allowed.
  auto refused = client->Post("/level", {{"Origin", "http://localhost:8080"}},
                              httplib::MultipartFormDataItems{{"media_name", "data7", "", ""}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 400);
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8080")
      << "a page must be able to read why its upload was refused";
}

TEST_F(BridgeServer, RefusesBadUploadsAndStoresNothing) {
  const std::string level = LevelBytes();
  EXPECT_EQ(Upload("../data7", level), 400);
  EXPECT_EQ(Upload("/tmp/data7", level), 400);
  EXPECT_EQ(Upload("..", level), 400);
  EXPECT_EQ(Upload("a/../../x", level), 400);
  // The label is in order but the bytes are not a level, hence a status of its own, 422 instead of
  // 400.
  EXPECT_EQ(Upload("data7", "not a level file"), 422) << "a level upload must decode";
  // A label that reads as a level is a level name exactly.
  for (const char* label : {"data-1", "data-0", "data07", "data0", "DATA7", "Data7", "data", "data7x"})
    EXPECT_EQ(Upload(label, level), 400) << label;
  // One byte past the cap, then far past it: both must give the same status.
  EXPECT_EQ(Upload("edit7", std::string(kMaxUploadBytes + 1, 'x')), 413);
  EXPECT_EQ(Upload("edit7", std::string(kMaxUploadBytes + 200'000, 'x')), 413);

  // A form without both fields, and a body that is no form at all.
  httplib::MultipartFormDataItems onlyMedia = {{"media", level, "data7.dat", ""}};
  auto res = client->Post("/level", onlyMedia);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  res = client->Post("/level", level, "application/octet-stream");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);

  // Counted from the root, so a file written beside the level folder would be found as well.
  EXPECT_EQ(FilesUnder(root.path()), 0u);
  EXPECT_FALSE(fs::exists(root.path() / "data7.bytes"));
}

// A plain TCP client, to send what an HTTP library would not.
class RawClient {
 public:
  explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connection is kept as a flag, since a constructor cannot use the fatal test checks;
    // callers assert on it.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { close(fd_); }
  bool connected() const { return connected_; }
  // Sends all of `data` unless the peer stops taking it for `patience`.
  bool Send(std::string_view data, std::chrono::milliseconds patience = std::chrono::milliseconds(2000)) {
    while (!data.empty()) {
      pollfd p{fd_, POLLOUT, 0};
      // Poll does the waiting: zero means the peer took nothing for the whole patience, and an
      // error or hang-up ends the send as well.
      if (poll(&p, 1, static_cast<int>(patience.count())) <= 0 || (p.revents & (POLLERR | POLLHUP))) return false;
      // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the test
      // program. MSG_DONTWAIT keeps send from blocking longer than the poll above allows.
      const ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      // Nothing was sent in these cases, so the loop waits again with the same data.
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      // The kernel may take just a part; the rest goes in the next round.
      data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // Whether an answer (or the close) is waiting to be read.
  bool AnswerWaiting(int waitMs = 0) {
    pollfd p{fd_, POLLIN, 0};
    // A close by the peer also counts as readable, so this turns true when the server hangs up
    // without a word.
    return poll(&p, 1, waitMs) > 0;
  }
  // Everything the server sends until it closes, or until `waitMs` of silence.
  std::string Receive(int waitMs = 5000) {
    std::string got;
    char buffer[4096];
    while (AnswerWaiting(waitMs)) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      // Zero is an orderly close and a negative value an error; both end the answer. An empty
      // result after AnswerWaiting was true therefore means that the connection was closed.
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int fd_;
  bool connected_ = false;
};

std::string ChunkOf(const std::string& data) {
  char size[32];
  // A chunk is its size in hex, a line end, the data and a line end: 64 KiB is announced as 10000.
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + data + "\r\n";
}

TEST_F(BridgeServer, ABodyPastTheCapIsRefusedAsSoonAsItPassesWhateverTheFraming) {
  // Opens the media field without ever closing it, so the server cannot find the end of the form
  // and has to stop by counting bytes.
  const std::string part =
      "--B\r\nContent-Disposition: form-data; name=\"media\"; filename=\"a\"\r\n\r\n";
  const std::string block(64 * 1024, 'x');
  constexpr size_t kOffered = 256u << 20;  // far more than the server may read
  for (const bool chunked : {true, false}) {
    SCOPED_TRACE(chunked ? "chunked" : "no length at all");
    RawClient c(port);
    ASSERT_TRUE(c.connected());
    std::string head = "POST /level HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=B\r\n";
    // Without this header there is neither a length nor chunks, and the body would last until the
    // connection closes.
    if (chunked) head += "Transfer-Encoding: chunked\r\n";
    ASSERT_TRUE(c.Send(head + "\r\n" + (chunked ? ChunkOf(part) : part)));
    const std::string piece = chunked ? ChunkOf(block) : block;
    // Counts what was handed to the kernel, which is more than the server has read. The loop stops
    // as soon as an answer waits or the server takes no more.
    size_t sent = 0;
    while (sent < kOffered && !c.AnswerWaiting() && c.Send(piece)) sent += block.size();
    const std::string answer = c.Receive();
    // Finding the text at position 0 means that the answer starts with it.
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 80);
    // What the kernel's buffers hold on top of the cap is a few megabytes.
    EXPECT_LT(sent, 32u << 20) << "the server read on past the cap";
  }
  EXPECT_EQ(FilesUnder(root.path()), 0u);
}

TEST_F(BridgeServer, ADeclaredLengthPastTheCapIsRefusedBeforeTheBody) {
  RawClient c(port);
  ASSERT_TRUE(c.connected());
  // Announces 1 GiB and sends none of it, so the refusal has to come from the header alone.
  ASSERT_TRUE(c.Send("POST /level HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                     "Content-Length: 1073741824\r\n\r\n"));
  const std::string answer = c.Receive();
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 80);
}

// A client that writes its whole body before it reads (as most HTTP clients
// do) still gets the refusal: the server drains what it sends after the
// answer instead of resetting the connection under it.
TEST_F(BridgeServer, ARefusalReachesAClientThatKeepsSendingItsBody) {
  // 3 MiB is past the cap, yet small enough to be sent to its end after the refusal.
  const std::string body(3u << 20, 'x');
  for (int attempt = 0; attempt < 20; ++attempt) {  // the reset was a race
    RawClient c(port);
    ASSERT_TRUE(c.connected());
    // The send itself is asserted: a reset in the middle of the body would already fail here,
    // before the answer is read.
    ASSERT_TRUE(c.Send("POST /level HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body))
        << "the connection was reset while the body was sent";
    const std::string answer = c.Receive();
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 80);
  }
}

TEST_F(BridgeServer, SlowClientsAreClosedAndDoNotHoldUpOthers) {
  BridgeLimits limits;
  limits.workers = 4;
  limits.readTimeout = std::chrono::milliseconds(600);
  limits.requestDeadline = std::chrono::milliseconds(3000);
  // Replaces the bridge from SetUp; its port is new too, so the slow clients are created
  // afterwards.
  Start(limits);
  // Many more slow clients than workers: they hold none while they send.
  const int slowCount = 50;
  std::vector<std::unique_ptr<RawClient>> silent, trickling;
  for (int i = 0; i < slowCount; ++i) {
    silent.push_back(std::make_unique<RawClient>(port));
    trickling.push_back(std::make_unique<RawClient>(port));
    ASSERT_TRUE(silent.back()->connected() && trickling.back()->connected());
  }
  const auto t0 = std::chrono::steady_clock::now();
  const auto elapsed = [&] { return std::chrono::steady_clock::now() - t0; };
  // The trickling ones send a byte of their request line every 200 ms.
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    // About 1030 bytes at one every 200 ms take more than three minutes, so the head is never
    // complete before the deadline. The gap stays below the 600 ms read timeout, which leaves the
    // deadline to end these clients.
    const std::string line = "POST /level HTTP/1.1\r\nX-Slow: " + std::string(1000, 'z');
    for (size_t k = 0; k < line.size() && !done; ++k) {
      for (auto& c : trickling) c->Send(line.substr(k, 1), std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  // Meanwhile everyone else is answered, well before the slow ones'
  // deadline would free a worker.
  for (int i = 0; i < 5; ++i) {
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(Upload("edit" + std::to_string(i), "x"), 200);
    EXPECT_EQ(Upload("data" + std::to_string(i + 1), LevelBytes()), 200);
    // Each pair of uploads has 1.5 s. If the slow clients held the workers, it would have to wait
    // for the 3 s deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - before, limits.requestDeadline / 2);
  }
  // A silent client goes at the read timeout, a trickling one at the deadline.
  auto closedWithin = [&](RawClient& c, std::chrono::milliseconds limit) {
    while (elapsed() < limit) {
      // Empty means closed with nothing left to read. If the server sent something first, this
      // round reads it and a later one sees the close.
      if (c.AnswerWaiting(50) && c.Receive(50).empty()) return true;
    }
    return false;
  };
  // The limit of 2.5 s lies below the 3 s request deadline, so a close in time must come from the
  // read timeout.
  for (auto& c : silent) EXPECT_TRUE(closedWithin(*c, std::chrono::milliseconds(2500)));
  for (auto& c : trickling) EXPECT_TRUE(closedWithin(*c, std::chrono::milliseconds(6000)));
  // Set before the join, or the thread would go on through the rest of its line.
  done = true;
  trickle.join();
}

TEST(BridgeHost, OnlyNamesOfThisServerAreTaken) {
  struct Case {
    const char* host;
    const char* local;
    const char* bound;
    bool taken;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", "127.0.0.1", "127.0.0.1", true},
      {"localhost:8080", "127.0.0.1", "127.0.0.1", true},
      {"LOCALHOST", "127.0.0.1", "127.0.0.1", true},
      {"127.1.2.3:9", "127.0.0.1", "127.0.0.1", true},
      {"[::1]:8080", "::1", "::1", true},
      {"", "127.0.0.1", "127.0.0.1", true},
      {"192.168.1.5:8080", "192.168.1.5", "0.0.0.0", true},
      {"192.168.1.5:8080", "::ffff:192.168.1.5", "::", true},
      {"[fe80::1]:8080", "fe80::1", "::", true},
      {"studio.lan:8080", "192.168.1.5", "studio.lan", true},
      {"evil.example", "127.0.0.1", "127.0.0.1", false},
      {"evil.example:8080", "127.0.0.1", "0.0.0.0", false},
      {"127.0.0.1.evil.example", "127.0.0.1", "127.0.0.1", false},
      {"localhost.evil.example", "127.0.0.1", "127.0.0.1", false},
      {"192.168.1.6:8080", "192.168.1.5", "0.0.0.0", false},
      {"[::1", "127.0.0.1", "127.0.0.1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HostNamesServer(c.host, c.local, c.bound), c.taken) << c.host;
}

TEST_F(BridgeServer, ARequestForAnotherHostIsRefusedWhateverItsOrigin) {
  httplib::MultipartFormDataItems form = {{"media", LevelBytes(), "upload.dat", ""}, {"media_name", "data7", "", ""}};
  // Host and origin agree here, so a comparison of the two would let the page through. The host
  // must be checked on its own against the names of this server.
  auto rebound = client->Post("/level", {{"Host", "evil.example"}, {"Origin", "http://evil.example"}}, form);
  ASSERT_TRUE(rebound);
  EXPECT_EQ(rebound->status, 403);
  EXPECT_FALSE(fs::exists(dir / "data7.bytes"));
  // The same form with the client's own Host header is stored, so the refusal was not about the
  // content.
  auto ours = client->Post("/level", {{"Origin", "http://127.0.0.1:" + std::to_string(port)}}, form);
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->status, 200);
}

TEST_F(BridgeServer, SolverWorkPastTheQueueIsAnswered503WhileOtherRequestsAreAnswered) {
  BridgeLimits limits;
  // One solver job at a time and no queue: while one runs, the next is refused at once.
  limits.solves.running = 1;
  limits.solves.waiting = 0;
  Start(limits);
  // The first latch tells the test that the job has the slot, the second keeps the job there until
  // the test lets go.
  std::latch held(1), release(1);
  std::thread busy([&] {
    bridge->RunSolverWork([&] {
      held.count_down();
      release.wait();
    });
  });
  // Without this wait the upload could reach the solver before the job does and be accepted.
  held.wait();
  httplib::MultipartFormDataItems form = {{"media", LevelBytes(), "upload.dat", ""}, {"media_name", "data7", "", ""}};
  auto refused = client->Post("/level", form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  // A missing header reads as 0, so this checks both that it is there and that it asks for a wait
  // of a second or more.
  EXPECT_GE(std::atoi(refused->get_header_value("Retry-After").c_str()), 1) << refused->get_header_value("Retry-After");
  EXPECT_FALSE(fs::exists(dir / "data7.bytes"));
  // Uploads that need no solver are taken meanwhile.
  EXPECT_EQ(Upload("edit7", "x"), 200);
  // The join comes before the last upload, so the slot is free again and the same level is now
  // taken.
  release.count_down();
  busy.join();
  EXPECT_EQ(Upload("data7", LevelBytes()), 200);
}

// The reader takes a request in however it is cut: byte by byte, the head's
// blank line split across reads, the body after a pause.
TEST_F(BridgeServer, ARequestSentInPiecesIsTakenWhole) {
  const std::string level = LevelBytes();
  // Written by hand because the pieces are cut at byte positions; Content-Length below must match
  // this body exactly.
  const std::string body = "--b\r\nContent-Disposition: form-data; name=\"media_name\"\r\n\r\ndata3\r\n"
                           "--b\r\nContent-Disposition: form-data; name=\"media\"; filename=\"u.dat\"\r\n\r\n" +
                           level + "\r\n--b--\r\n";
  const std::string head = "POST /level HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  struct Case {
    const char* what;
    std::vector<size_t> cuts;  // where the request is cut, each piece sent after a pause
  };
  // The head ends with two line ends of two bytes each, so this cut falls between them.
  const size_t blank = head.size() - 2;
  const Case cases[] = {
      {"whole", {}},
      {"the blank line split", {blank}},
      {"every byte of the head", {}},
      {"the body later, in two", {head.size(), head.size() + body.size() / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must store the file itself; one left by the case before would hide a failure.
    fs::remove(dir / "data3.bytes");
    std::vector<size_t> cuts = c.cuts;
    if (std::string(c.what) == "every byte of the head")
      for (size_t k = 1; k <= head.size(); ++k) cuts.push_back(k);
    const std::string request = head + body;
    RawClient raw(port);
    ASSERT_TRUE(raw.connected());
    size_t from = 0;
    for (size_t cut : cuts) {
      // Sends the bytes from the last cut up to this one, so the cuts have to be in ascending
      // order.
      ASSERT_TRUE(raw.Send(std::string_view(request).substr(from, cut - from)));
      from = cut;
      // The byte by byte case has over a hundred cuts and gets short pauses; the others wait
      // longer so that the pieces arrive in separate reads.
      std::this_thread::sleep_for(std::chrono::milliseconds(cuts.size() > 10 ? 1 : 60));
    }
    ASSERT_TRUE(raw.Send(std::string_view(request).substr(from)));
    const std::string answer = raw.Receive();
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer;
    EXPECT_EQ(ReadAll(dir / "data3.bytes"), level);
  }
}

TEST_F(BridgeServer, AHundredParallelUploadsAreAllAnswered) {
  constexpr int kClients = 100;
  const std::string level = LevelBytes();
  // Each thread writes its own element and the vector does not grow, so no lock is needed; the
  // joins make the values visible here.
  std::vector<int> status(kClients, 0);
  std::barrier start(kClients);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      // Every thread has a client of its own, so the requests go over separate connections at the
      // same time.
      httplib::Client c("127.0.0.1", port);
      c.set_connection_timeout(10);
      c.set_read_timeout(10);
      httplib::MultipartFormDataItems form = {{"media", level, "upload.dat", ""},
                                              {"media_name", "data" + std::to_string(i + 1), "", ""}};
      // Holds each thread until all hundred are ready, so that thread start-up does not spread the
      // requests out.
      start.arrive_and_wait();
      auto res = c.Post("/level", form);
      status[i] = res ? res->status : -1;
    });
  }
  for (std::thread& t : clients) t.join();
  for (int i = 0; i < kClients; ++i) EXPECT_EQ(status[i], 200) << "client " << i;
  // The labels run from data1 to data100 without repeats, so each upload must leave exactly one
  // file.
  EXPECT_EQ(FilesUnder(dir), static_cast<size_t>(kClients));
}

}  // namespace
}  // namespace hoopsort
