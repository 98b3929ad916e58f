/*
 * Sends multipart POST requests through libcurl, one at a time, on a worker thread that takes jobs
 * from a queue. The mutex guards the queue and the stopping flag, and the condition variable wakes
 * the worker for either. Results leave through Deliver(), which posts them to the main thread. On
 * shutdown the transfer under way is aborted from its progress callback, and the destructor
 * answers the jobs still queued.
 */
#include "engine/platform/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/app/main_thread.h"
#include "engine/log/log.h"

namespace engine {
namespace {

constexpr size_t kMaxBody = 1 << 20;

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct HeaderDeleter {
  void operator()(curl_slist* h) const { curl_slist_free_all(h); }
};

// Keeps the first MiB and drops the rest, yet reports the whole chunk as consumed, because curl
// fails a transfer whose callback returns a smaller count. With 1,048,000 bytes held, a chunk of
// 1,000 adds 576.
size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  size_t n = size * count;
  if (body->size() < kMaxBody) body->append(data, std::min(n, kMaxBody - body->size()));
  return n;
}

// A non-zero answer aborts the transfer: the client is shutting down.
int Progress(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CurlHttpClient*>(client)->Stopping() ? 1 : 0;
}

// The function-local static makes the global setup run once, even with several clients.
void InitCurlOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  InitCurlOnce();
  // Started in the body, when the mutex, queue and flag that Run() uses already exist.
  worker_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // After the join no other thread touches the queue, so the loop below reads it without the lock.
  worker_.join();
  for (Job& job : jobs_) {
    HttpResponse r;
    r.error = "the HTTP client shut down before sending";
    Deliver(job.request, std::move(job.done), std::move(r));
  }
}

void CurlHttpClient::PostMultipart(HttpRequest request, HttpDone done) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(request), std::move(done)});
  }
  wake_.notify_one();
}

void CurlHttpClient::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Checked before the queue, so waiting jobs are left for the destructor to answer.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with the mutex released: the progress callback locks it through Stopping() on this same
    // thread, and PostMultipart() must not wait for a transfer.
    HttpResponse response = Perform(job.request);
    Deliver(job.request, std::move(job.done), std::move(response));
  }
}

// The log is the main thread's, so failures are logged where the completion
// runs.
void CurlHttpClient::Deliver(const HttpRequest& request, HttpDone done, HttpResponse response) {
  // The task owns a copy of the URL and the moved callback and response, so it can run after the
  // job and the client are gone.
  MainThread::Post([url = request.url, done = std::move(done), response = std::move(response)] {
    if (!response.ok()) LogWarning("http: POST " + url + " failed: " + response.error);
    if (done) done(response);
  });
}

bool CurlHttpClient::Stopping() {
  std::lock_guard lock(mutex_);
  return stopping_;
}

HttpResponse CurlHttpClient::Perform(const HttpRequest& request) {
  HttpResponse response;
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) {
    response.error = "cannot start a transfer";
    return response;
  }
  CURL* c = easy.get();
  // Declared after the easy handle and so freed before it, as is the header list below.
  std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
  for (const FormPart& part : request.parts) {
    curl_mimepart* p = curl_mime_addpart(mime.get());
    curl_mime_name(p, part.name.c_str());
    // Data with a known size, so the body goes with a Content-Length.
    curl_mime_data(p, part.data.data(), part.data.size());
    if (part.IsFile()) curl_mime_filename(p, part.fileName.c_str());
  }
  // No chunked upload and no 100-continue round trip.
  curl_slist* raw = curl_slist_append(nullptr, "Transfer-Encoding:");
  raw = curl_slist_append(raw, "Expect:");
  std::unique_ptr<curl_slist, HeaderDeleter> headers(raw);

  char errors[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeoutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);
  // Progress callbacks are off by default; without them a shutdown would wait for the transfer to
  // finish or time out.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);

  CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    if (rc == CURLE_ABORTED_BY_CALLBACK)
      response.error = "the HTTP client shut down during the request";
    else
      response.error = errors[0] ? errors : curl_easy_strerror(rc);
    return response;
  }
  // A finished exchange counts as ok() whatever its status: a 404 sets status to 404 and leaves
  // error empty.
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace engine
