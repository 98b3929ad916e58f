/*
 * Sends multipart POSTs through the browser's fetch() and hands each result back to its C++
 * callback. PostMultipart packs the parts into one byte buffer and files the callback in pending_
 * under a fresh id; the script unpacks the buffer, runs the request and calls hoopsort_fetch_done
 * with that id. That function finds the client through g_client, and Finished takes the entry out
 * of pending_ and posts the callback to the main thread.
 */
#include "engine/platform/web/fetch_http_client.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/app/main_thread.h"
#include "engine/log/log.h"

namespace engine::web {
namespace {

constexpr size_t kMaxBody = 1 << 20;
FetchHttpClient* g_client = nullptr;

// The parts travel to the script as one buffer: for each part its name, its
// file name (empty for a text part) and its bytes, each as a 32-bit length
// and the bytes.
void PutField(std::string& out, const std::string& field) {
  // The length is in WebAssembly's little-endian order, which the script's getUint32(at, true)
  // expects: "abc" becomes 3 0 0 0 and then its three bytes, seven in all.
  const uint32_t n = static_cast<uint32_t>(field.size());
  out.append(reinterpret_cast<const char*>(&n), sizeof n);
  out.append(field);
}

// slice() copies the parts before returning, because PostMultipart's buffer is gone by the time
// the request completes.
EM_JS(void, FetchPost, (int id, const char* url, const uint8_t* parts, int size, int count, int timeoutMs), {
  var bytes = HEAPU8.slice(parts, parts + size);
  var view = new DataView(bytes.buffer);
  var at = 0;
  var field = function() {
    var n = view.getUint32(at, true);
    var out = bytes.subarray(at + 4, at + 4 + n);
    at += 4 + n;
    return out;
  };
  var text = function(b) { return new TextDecoder().decode(b); };
  var form = new FormData();
  for (var i = 0; i < count; i++) {
    var name = text(field());
    var fileName = text(field());
    var data = field();
    if (fileName) form.append(name, new Blob([data]), fileName);
    else form.append(name, text(data));
  }
  var target = UTF8ToString(url);
  var finish = function(status, body, error) {
    // The extra byte keeps the allocation above zero for an empty body. Both pointers can be freed
    // right after the call, since hoopsort_fetch_done copies them into strings.
    var bodyPtr = _malloc(body.length + 1);
    HEAPU8.set(body, bodyPtr);
    var errorPtr = allocateUTF8(error);
    _hoopsort_fetch_done(id, status, bodyPtr, body.length, errorPtr);
    _free(bodyPtr);
    _free(errorPtr);
  };
  var abort = new AbortController();
  var timer = setTimeout(function() { abort.abort(); }, timeoutMs);
  fetch(target, {method: "POST", body: form, signal: abort.signal})
      .then(function(response) {
        return response.arrayBuffer().then(function(buffer) {
          // The timer is cleared only once the whole body has arrived, so the timeout covers the
          // download too. A 404 also comes this way, with its status and an empty error; a failed
          // exchange reports status 0.
          clearTimeout(timer);
          finish(response.status, new Uint8Array(buffer, 0, Math.min(buffer.byteLength, 1048576)), "");
        });
      })
      .catch(function(e) {
        clearTimeout(timer);
        var why = e && e.name === "AbortError" ? "timed out after " + timeoutMs + " ms" : String((e && e.message) || e);
        finish(0, new Uint8Array(0), why || "the request failed");
      });
});

}  // namespace

FetchHttpClient::FetchHttpClient() { g_client = this; }

FetchHttpClient::~FetchHttpClient() {
  if (g_client == this) g_client = nullptr;
  // Nobody waits for ever: what is still under way ends with an error.
  for (auto& [id, p] : pending_) {
    HttpResponse r;
    r.error = "shut down";
    MainThread::Post([done = std::move(p.done), r] {
      if (done) done(r);
    });
  }
  pending_.clear();
}

void FetchHttpClient::PostMultipart(HttpRequest request, HttpDone done) {
  const int id = nextId_++;
  std::string buffer;
  for (const FormPart& part : request.parts) {
    PutField(buffer, part.name);
    PutField(buffer, part.fileName);
    PutField(buffer, part.data);
  }
  // Filed before the script starts, so that the completion can find its callback by id.
  pending_[id] = {request.url, std::move(done)};
  FetchPost(id, request.url.c_str(), reinterpret_cast<const uint8_t*>(buffer.data()),
            static_cast<int>(buffer.size()), static_cast<int>(request.parts.size()),
            std::max(1, request.timeoutMs));
}

void FetchHttpClient::Finished(int id, int status, std::string body, std::string error) {
  auto it = pending_.find(id);
  // An id already taken out is ignored, so a callback is not posted twice.
  if (it == pending_.end()) return;
  Pending p = std::move(it->second);
  pending_.erase(it);
  HttpResponse r;
  r.status = status;
  if (body.size() > kMaxBody) body.resize(kMaxBody);
  r.body = std::move(body);
  r.error = std::move(error);
  MainThread::Post([url = std::move(p.url), done = std::move(p.done), r = std::move(r)] {
    if (!r.ok()) LogWarning("http: POST " + url + " failed: " + r.error);
    if (done) done(r);
  });
}

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void hoopsort_fetch_done(int id, int status, const char* body, int size,
                                                        const char* error) {
  if (!engine::web::g_client) return;
  engine::web::g_client->Finished(id, status, std::string(body, static_cast<size_t>(size)),
                                  error ? error : "");
}
