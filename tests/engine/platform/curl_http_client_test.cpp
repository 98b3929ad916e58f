/*
 * Posts multipart forms to a loopback server and checks both what arrives there and what the
 * caller is told. PostMultipart returns before the answer is in; the callback waits as main-thread
 * work until DrainUntil runs it on the test's own thread. Each test therefore posts, drains, and
 * only then judges the result. The callbacks hold references to test locals, so those locals must
 * outlive the last drain.
 */
#include "engine/platform/curl_http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/app/main_thread.h"
#include "engine/log/log.h"
#include "tests/engine/platform/loopback_server.h"

namespace engine {
namespace {

using hoopsort::testing::DrainUntil;
using hoopsort::testing::LoopbackServer;

HttpRequest LevelForm(const std::string& url) {
  std::string bytes;
  // The first byte is already NUL, so code treating the data as a C string would send an empty
  // file. The 3000 bytes run through all 256 values eleven times and end at 183.
  for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(i % 256));  // NULs included
  return {url, {FormPart::File("media", "data7.dat", bytes), FormPart::Text("media_name", "data7")}};
}

TEST(CurlHttpClient, PostsTheFormAndCompletesOnTheMainThread) {
  LoopbackServer server;
  std::optional<HttpResponse> answer;
  std::thread::id ranOn;
  {
    CurlHttpClient client;
    HttpRequest request = LevelForm(server.Url("/level"));
    const std::string sent = request.parts[0].data;
    client.PostMultipart(request, [&](const HttpResponse& r) {
      answer = r;
      ranOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(answer) << "the call must not wait for the answer";
    ASSERT_TRUE(server.WaitForPosts(1));
    ASSERT_TRUE(DrainUntil([&] { return answer.has_value(); }));

    const auto post = server.posts().at(0);
    EXPECT_EQ(post.path, "/level");
    // Searching from position 0 makes rfind a starts-with test; the boundary itself is not
    // checked.
    EXPECT_EQ(post.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << post.contentType;
    EXPECT_FALSE(post.contentLength.empty());
    EXPECT_EQ(post.transferEncoding, "");
    ASSERT_EQ(post.parts.count("media"), 1u);
    ASSERT_EQ(post.parts.count("media_name"), 1u);
    EXPECT_EQ(post.parts.at("media").fileName, "data7.dat");
    EXPECT_EQ(post.parts.at("media").contentType, "");
    EXPECT_TRUE(post.parts.at("media").data == sent) << "file bytes differ";
    EXPECT_EQ(post.parts.at("media_name").fileName, "");
    EXPECT_EQ(post.parts.at("media_name").data, "data7");
  }
  // A default thread id equals no running thread, so this holds only if the callback ran here.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(answer->ok());
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "stored");
}

TEST(CurlHttpClient, ARefusedConnectionCompletesWithAnErrorAndALogLine) {
  LogCapture log;
  CurlHttpClient client;
  const std::string url =
      "http://127.0.0.1:" + std::to_string(hoopsort::testing::UnusedPort()) + "/level";
  std::optional<HttpResponse> answer;
  client.PostMultipart(LevelForm(url), [&](const HttpResponse& r) { answer = r; });
  ASSERT_TRUE(DrainUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(answer->ok());
  EXPECT_EQ(answer->status, 0);
  EXPECT_TRUE(log.Contains("http: POST " + url + " failed: ")) << answer->error;
}

TEST(CurlHttpClient, OnlyHttpUrlsAreFetched) {
  CurlHttpClient client;
  std::optional<HttpResponse> answer;
  client.PostMultipart(LevelForm("file:///etc/passwd"), [&](const HttpResponse& r) { answer = r; });
  ASSERT_TRUE(DrainUntil([&] { return answer.has_value(); }));
  EXPECT_FALSE(answer->ok());
}

TEST(CurlHttpClient, ShuttingDownCompletesEveryRequestStillOpen) {
  LoopbackServer server;
  // Held before the first post, so that no answer is ready when the client is destroyed.
  server.Hold();
  int failed = 0;
  {
    CurlHttpClient client;
    for (int i = 0; i < 3; ++i)
      client.PostMultipart(LevelForm(server.Url("/level")), [&](const HttpResponse& r) {
        if (!r.ok()) ++failed;
      });
    ASSERT_TRUE(server.WaitForPosts(1));  // the first is under way, two wait
  }
  // The client is gone by now, so its callbacks must have been queued no later than its
  // destructor; they still need a drain to run.
  server.Release();
  ASSERT_TRUE(DrainUntil([&] { return failed == 3; }));
}

}  // namespace
}  // namespace engine
