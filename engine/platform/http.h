#pragma once
// HttpClient: the platform's HTTP service. A request never blocks the frame
// loop: it runs in the background, and its completion callback is delivered
// on the main thread through MainThread::Post, so the frame loop runs it
// before the behaviours' Update of a later frame. Every request completes
// exactly once, with a response or with an error (refused, timed out, shut
// down); the client logs failed requests.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// One part of a multipart form. A part with a file name is a file part; no
// content type is given for it, the receiver decides.
struct FormPart {
  std::string name;      // field name
  std::string fileName;  // empty for a text part
  std::string data;      // the file's bytes or the text

  static FormPart Text(std::string name, std::string text) {
    return {std::move(name), {}, std::move(text)};
  }
  static FormPart File(std::string name, std::string fileName, std::string bytes) {
    return {std::move(name), std::move(fileName), std::move(bytes)};
  }
  bool IsFile() const { return !fileName.empty(); }
};

struct HttpRequest {
  std::string url;
  std::vector<FormPart> parts;
  int connectTimeoutMs = 5000;
  int timeoutMs = 30000;  // the whole exchange
};

struct HttpResponse {
  int status = 0;     // HTTP status; 0 when no answer arrived
  std::string body;   // at most the first MiB
  std::string error;  // empty when an answer arrived (whatever its status)
  bool ok() const { return error.empty(); }
};

using HttpDone = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // POSTs the parts as multipart/form-data with a known length (no chunked
  // transfer encoding). Returns at once; `done` runs later on the main thread.
  virtual void PostMultipart(HttpRequest request, HttpDone done) = 0;
};

// Keeps every request for tests; a test completes them when it likes.
class RecordingHttpClient : public HttpClient {
 public:
  struct Call {
    HttpRequest request;
    HttpDone done;
    bool completed = false;
  };
  void PostMultipart(HttpRequest request, HttpDone done) override;
  // Hands the answer of call `index` to the main thread, as the real client
  // does; it runs at the next MainThread::Drain (the next frame).
  void Complete(size_t index, HttpResponse response);
  std::vector<Call> calls;
};

}  // namespace engine
