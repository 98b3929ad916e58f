#include "engine/platform/web/web_storage.h"

#include <emscripten.h>

#include <utility>

#include "engine/log/log.h"

namespace engine::web {
namespace {

std::function<void(bool)> g_ready;
bool g_available = false;
std::string g_problem;
int g_flushes = 0;
std::function<void(const std::string&)> g_onUnavailable;

void BecameUnavailable(const std::string& why) {
  g_available = false;
  g_problem = why;
  if (auto handler = std::move(g_onUnavailable)) handler(why);
}

// The JavaScript half keeps its state on Module.hoopStorage: whether the
// folder is mirrored, whether a flush runs, and whether another is due.
EM_JS(void, StorageMount, (const char* folder), {
  var dir = UTF8ToString(folder);
  var s = Module.hoopStorage = {dir: dir, mirrored: false, running: false, again: false, queued: false,
                                patienceMs: 10000};
  s.flush = function() {
    s.queued = false;
    if (!s.mirrored) return;
    if (s.running) { s.again = true; return; }
    s.running = true;
    // A write the browser refuses for quota may abort without a word to
    // IDBFS, whose callback then never comes: a flush that takes this long
    // counts as failed, and the next write tries again.
    var settled = false;
    var settle = function(text) {
      if (settled) return;
      settled = true;
      clearTimeout(watchdog);
      s.running = false;
      var ptr = allocateUTF8(text);
      _hoopsort_storage_flushed(ptr);
      _free(ptr);
      if (s.again) { s.again = false; s.flush(); }
    };
    var watchdog = setTimeout(function() {
      settle("IndexedDB did not finish writing within " + (s.patienceMs / 1000) + " s; is the storage full?");
    }, s.patienceMs);
    FS.syncfs(false, function(err) { settle(err ? String(err.message || err.name || err) : ""); });
  };
  var loaded = function(text) {
    var ptr = allocateUTF8(text);
    _hoopsort_storage_loaded(ptr);
    _free(ptr);
  };
  try { FS.mkdir(dir); } catch (e) {}
  var problem = "";
  try {
    if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser gives the page no IndexedDB");
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    problem = String(e.message || e);
  }
  if (problem) { setTimeout(function() { loaded(problem); }, 0); return; }
  FS.syncfs(true, function(err) {
    if (err) { loaded(String(err.message || err.name || err) || "IndexedDB refused the page"); return; }
    s.mirrored = true;
    loaded("");
  });
});

EM_JS(void, StorageQueueFlush, (), {
  var s = Module.hoopStorage;
  if (!s || !s.mirrored || s.queued) return;
  s.queued = true;
  setTimeout(s.flush, 0);
});

EM_JS(void, StorageFlushNow, (), {
  var s = Module.hoopStorage;
  if (s && s.mirrored) s.flush();
});

}  // namespace

void WebStorage::Start(std::function<void(bool)> ready) {
  g_ready = std::move(ready);
  StorageMount(kFolder);
}

bool WebStorage::available() { return g_available; }
const std::string& WebStorage::problem() { return g_problem; }
void WebStorage::QueueFlush() { StorageQueueFlush(); }
void WebStorage::FlushNow() { StorageFlushNow(); }
int WebStorage::flushesDone() { return g_flushes; }
void WebStorage::OnUnavailable(std::function<void(const std::string&)> handler) {
  g_onUnavailable = std::move(handler);
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void hoopsort_storage_loaded(const char* problem) {
  using namespace engine::web;
  const std::string why = problem ? problem : "";
  g_available = why.empty();
  if (g_available) {
    engine::Log("storage: progress is kept in this browser's IndexedDB");
  } else {
    engine::LogWarning("storage: IndexedDB is unavailable (" + why + "); progress lasts only this visit");
    BecameUnavailable(why);
  }
  if (auto ready = std::move(g_ready)) ready(g_available);
}

EMSCRIPTEN_KEEPALIVE void hoopsort_storage_flushed(const char* error) {
  using namespace engine::web;
  if (error && *error) {
    // A quota or a revoked permission: say so once, keep playing in memory.
    if (g_available) {
      engine::LogWarning(std::string("storage: writing to IndexedDB failed (") + error + ")");
      BecameUnavailable(error);
    }
    return;
  }
  ++g_flushes;
}

}  // extern "C"
