#pragma once
// FetchHttpClient: the browser's HttpClient over fetch(). The parts go as a
// FormData body (the browser picks the boundary and sends the length); the
// timeout aborts the exchange. Each completion, answer or error, is posted to
// the main thread like the desktop client's, at most the first MiB of the
// body is kept, and failures are logged. A page may only reach hosts that
// allow it (CORS): a refused request completes with the browser's error.
#include <cstdint>
#include <map>

#include "engine/platform/http.h"

namespace engine::web {

class FetchHttpClient : public HttpClient {
 public:
  FetchHttpClient();
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  void PostMultipart(HttpRequest request, HttpDone done) override;

  // Called from the page's script when request `id` finished.
  void Finished(int id, int status, std::string body, std::string error);

 private:
  struct Pending {
    std::string url;
    HttpDone done;
  };
  std::map<int, Pending> pending_;
  int nextId_ = 1;
};

}  // namespace engine::web
