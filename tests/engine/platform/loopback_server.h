#pragma once
// A small HTTP server on 127.0.0.1 and a free port, for tests of the HTTP
// client and the level bridge. It records every multipart POST it receives.
// Handlers may be held back (Hold) until the test releases them.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/main_thread.h"

namespace hoopsort::testing {

struct ReceivedPart {
  std::string fileName;
  std::string contentType;
  std::string data;
};

struct ReceivedPost {
  std::string path;
  std::string contentType;
  std::string contentLength;
  std::string transferEncoding;
  std::map<std::string, ReceivedPart> parts;
};

class LoopbackServer {
 public:
  LoopbackServer() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      std::unique_lock lock(mutex_);
      // Bounded: a held handler gives up after ten seconds.
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !hold_; });
      res.set_content("stored", "text/plain");
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Hold() {
    std::lock_guard lock(mutex_);
    hold_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      hold_ = false;
    }
    changed_.notify_all();
  }
  // Waits (at most `timeout`) until `count` posts have arrived.
  bool WaitForPosts(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return posts_.size() >= count; });
  }
  std::vector<ReceivedPost> posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }

 private:
  void Record(const httplib::Request& req) {
    ReceivedPost post;
    post.path = req.path;
    post.contentType = req.get_header_value("Content-Type");
    post.contentLength = req.get_header_value("Content-Length");
    post.transferEncoding = req.get_header_value("Transfer-Encoding");
    for (const auto& [name, file] : req.files)
      post.parts[name] = {file.filename, file.content_type, file.content};
    {
      std::lock_guard lock(mutex_);
      posts_.push_back(std::move(post));
    }
    changed_.notify_all();
  }

  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false;
  std::vector<ReceivedPost> posts_;
};

// A port on 127.0.0.1 that nothing listens on: bound without listening,
// then closed, so a connection to it is refused.
inline int UnusedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = -1;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

// Runs the work posted to the main thread, as the frame loop does, until
// `done` holds; false if it still does not after `timeout`.
template <class Done>
bool DrainUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    engine::MainThread::Drain();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace hoopsort::testing
