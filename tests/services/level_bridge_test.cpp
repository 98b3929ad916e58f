/*
 * Uploads level files from the data folder to an HTTP bridge and follows each upload to its end.
 * Util sends a form through the client given to SetHttp, and a scene routine then waits over the
 * frames for the answer. Some tests use the curl client against a loopback server or a closed
 * port; others use a recording client and complete its calls by hand. Client, host, port and the
 * known TouchFeed are shared state in Util, so the fixture sets and clears them around each test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "engine/log/log.h"
#include "engine/platform/curl_http_client.h"
#include "engine/prefs/data_folder.h"
#include "services/util.h"
#include "services/touch_feed.h"
#include "tests/engine/platform/loopback_server.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

// The temporary stream closes at the end of the statement, so the file is complete before an
// upload reads it.
void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Steps of 31 modulo 256 go through all 256 byte values before repeating: from seed 0 they run 0,
// 31, 62 and so on. Data of 256 bytes or more therefore contains zeros and line breaks, and a
// transfer that treats it as text would show.
std::string Bytes(char seed, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(seed + i * 31));
  return s;
}

class LevelBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the TouchFeed is made. Reset makes Util forget the one it knows, and it
    // does not search the scene for it again.
    Util::Reset();
    h.scene().CreateObject("utility")->AddComponent<TouchFeed>();
    engine::SetDataFolder(folder.path());
    Util::SetBridgeHost("127.0.0.1");
  }
  void TearDown() override {
    // The clients are locals of the tests and already gone by now, so Util must not keep the
    // pointer.
    Util::SetHttp(nullptr);
    Util::SetBridgeHost({});
    Util::SetBridgePort(Util::kBridgePort);
    engine::SetDataFolder({});
    Util::Reset();
  }
  size_t Routines() { return h.scene().routines().PendingCount(); }
  // Runs frames (each a little apart in real time, so the worker can answer)
  // until every routine has ended.
  bool FramesUntilRoutinesEnd() {
    // The sleeps alone give the worker about ten seconds (5000 * 2 ms) before the wait is given
    // up.
    for (int i = 0; i < 5000; ++i) {
      h.Frames(1);
      if (Routines() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  testing::Harness h;
  TempFolder folder;
  engine::LogCapture log;
};

TEST_F(LevelBridge, PostLevelSendsTheDataThenTheEditFileOfTheDataFolder) {
  testing::LoopbackServer server;
  engine::CurlHttpClient http;
  Util::SetHttp(&http);
  // The server's port is known only once it runs, so it is set here and put back to kBridgePort in
  // TearDown.
  Util::SetBridgePort(server.port());
  const std::string data = Bytes('\0', 5000), edit = Bytes('e', 700);
  WriteFile(folder.path() / "data7.dat", data);
  WriteFile(folder.path() / "edit7.dat", edit);

  Util::PostLevel(7);
  ASSERT_TRUE(FramesUntilRoutinesEnd());

  const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.port()) + "/level";
  EXPECT_EQ(log.Count("posting to: " + endpoint), 2);
  const auto posts = server.posts();
  ASSERT_EQ(posts.size(), 2u);
  struct Expected {
    const char* label;
    const char* file;
    // Refers to data or edit above, which live until the test ends.
    const std::string& bytes;
  };
  const Expected expected[] = {{"data7", "data7.dat", data}, {"edit7", "edit7.dat", edit}};
  // The order counts: the data file has to arrive first and the edit file second.
  for (size_t i = 0; i < 2; ++i) {
    const auto& parts = posts[i].parts;
    EXPECT_EQ(posts[i].path, "/level");
    EXPECT_FALSE(posts[i].contentLength.empty()) << "sent with a length, not chunked";
    // Stops the test here if a part is missing, because at() below would throw.
    ASSERT_TRUE(parts.count("media") && parts.count("media_name")) << i;
    EXPECT_EQ(parts.at("media_name").data, expected[i].label);
    EXPECT_EQ(parts.at("media").fileName, expected[i].file);
    EXPECT_EQ(parts.at("media").contentType, "");
    // Compared inside EXPECT_TRUE, so a mismatch names the file and does not print thousands of
    // raw bytes.
    EXPECT_TRUE(parts.at("media").data == expected[i].bytes) << expected[i].file << " bytes differ";
  }
}

TEST_F(LevelBridge, TheRoutineWaitsForTheCompletionWithoutHoldingTheFrame) {
  engine::RecordingHttpClient http;
  Util::SetHttp(&http);
  WriteFile(folder.path() / "level.dat", "bytes");
  Util::PostToBridge("mine", (folder.path() / "level.dat").string());
  ASSERT_EQ(http.calls.size(), 1u) << "the form is sent inside the call";
  EXPECT_EQ(http.calls[0].request.url, "http://127.0.0.1:3000/level");
  h.Frames(3);
  // Still one routine after three frames, since nothing has answered yet.
  EXPECT_EQ(Routines(), 1u);
  // An error answer ends the wait just as a good one does; the status matters only for the failure
  // count.
  http.Complete(0, engine::HttpResponse{500, "broken", ""});
  h.Frames(1);
  EXPECT_EQ(Routines(), 0u);
}

TEST_F(LevelBridge, AMissingFileSendsNothingAndSaysSo) {
  engine::RecordingHttpClient http;
  Util::SetHttp(&http);
  // Each of the two files is tried and reported by itself, so a missing data file does not keep
  // the edit file from being looked for.
  Util::PostLevel(9);  // neither file exists
  EXPECT_TRUE(http.calls.empty());
  EXPECT_EQ(Routines(), 0u);
  EXPECT_EQ(log.Count("posting to: http://127.0.0.1:3000/level"), 0);
  EXPECT_TRUE(log.Contains("cannot read " + folder.path().string() + "/data9.dat"));
  EXPECT_TRUE(log.Contains("cannot read " + folder.path().string() + "/edit9.dat"));
}

TEST_F(LevelBridge, ARefusedConnectionEndsTheRoutineWithALogLine) {
  engine::CurlHttpClient http;
  Util::SetHttp(&http);
  Util::SetBridgePort(testing::UnusedPort());
  WriteFile(folder.path() / "data3.dat", "x");
  WriteFile(folder.path() / "edit3.dat", "y");
  Util::PostLevel(3);
  ASSERT_TRUE(FramesUntilRoutinesEnd());
  EXPECT_TRUE(log.Contains("failed: ")) << "the refusal is logged";
}

TEST_F(LevelBridge, WithoutAUtilityNothingStartsAndNothingCrashes) {
  engine::RecordingHttpClient http;
  Util::SetHttp(&http);
  // The TouchFeed from SetUp is still in the scene, but Util no longer knows it and so has nothing
  // to run a routine on.
  Util::Reset();
  WriteFile(folder.path() / "data1.dat", "x");
  Util::PostLevel(1);
  EXPECT_TRUE(http.calls.empty());
  EXPECT_TRUE(log.Contains("no TouchFeed"));
}

TEST_F(LevelBridge, TheHostComesFromTheCommandLineThenTheEnvironment) {
  // Clears the host set in SetUp, which would win over the environment and the default.
  Util::SetBridgeHost({});
  unsetenv("HOOPSORT_BRIDGE_HOST");
  EXPECT_EQ(Util::BridgeEndpoint(), "http://127.0.0.1:3000/level");
  setenv("HOOPSORT_BRIDGE_HOST", "studio-mac.local", 1);
  EXPECT_EQ(Util::BridgeEndpoint(), "http://studio-mac.local:3000/level");
  // The variable is still set at this point, so the answer shows that the given host goes before
  // it.
  Util::SetBridgeHost("devbox.local");
  EXPECT_EQ(Util::BridgeEndpoint(), "http://devbox.local:3000/level");
  // The environment belongs to the process, so the variable is removed for the tests that follow.
  unsetenv("HOOPSORT_BRIDGE_HOST");
}

// What `hoopsort --post-level` reports: every upload that did not reach the
// bridge with a 2xx answer counts, a stored one does not.
TEST_F(LevelBridge, UploadsThatDidNotReachTheBridgeAreCounted) {
  engine::RecordingHttpClient http;
  Util::SetHttp(&http);
  WriteFile(folder.path() / "data1.dat", "x");
  WriteFile(folder.path() / "edit1.dat", "y");
  struct Case {
    const char* what;
    int level;
    engine::HttpResponse answer;
    int failures;
  };
  const Case cases[] = {
      {"stored", 1, {200, "stored", ""}, 0},
      {"refused", 1, {413, "too large", ""}, 2},
      {"no answer", 1, {0, "", "Couldn't connect to server"}, 2},
      {"no files", 9, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count keeps running from case to case, so only the difference belongs to this one.
    const int before = Util::BridgeFailures();
    http.calls.clear();
    Util::PostLevel(c.level);
    // Level 9 has no files and makes no calls, so nothing is completed here, yet its two unsent
    // uploads count as failures.
    for (size_t i = 0; i < http.calls.size(); ++i) http.Complete(i, c.answer);
    ASSERT_TRUE(FramesUntilRoutinesEnd());
    EXPECT_EQ(Util::BridgeFailures() - before, c.failures);
  }
}

}  // namespace
}  // namespace hoopsort
