#pragma once
// CurlHttpClient: the desktop HttpClient over libcurl. One worker thread runs
// the requests in order; each completion (answer or error) is posted to the
// main thread. Destroying the client aborts the request under way and
// completes every request still waiting with an error, so no caller waits
// for ever.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/platform/http.h"

namespace engine {

class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void PostMultipart(HttpRequest request, HttpDone done) override;
  // True once the client is being destroyed (asked by the transfer under way).
  bool Stopping();

 private:
  struct Job {
    HttpRequest request;
    HttpDone done;
  };
  void Run();
  HttpResponse Perform(const HttpRequest& request);
  static void Deliver(const HttpRequest& request, HttpDone done, HttpResponse response);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
