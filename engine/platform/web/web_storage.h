#pragma once
// WebStorage: the data folder in the browser. The folder lives in memory and
// is mirrored to IndexedDB (emscripten's IDBFS): it is read back once at
// start, and written out again after every transaction a SQLite store
// commits and whenever the page is hidden. A write queues a flush that
// starts on the next turn of the browser's event loop; one flush runs at a
// time, and a write made while one runs queues another after it, so the last
// write always reaches IndexedDB, normally within milliseconds.
//
// When IndexedDB cannot be had (a private window that refuses it, no quota,
// storage blocked) the folder stays plain memory for this visit: the game
// plays on, available() is false, and the page shows why progress will not
// be kept. A flush that fails, or that has not finished after ten seconds
// (a write refused for quota can leave it hanging), makes storage
// unavailable the same way.
#include <functional>
#include <string>

namespace engine::web {

class WebStorage {
 public:
  static constexpr const char* kFolder = "/hoopsort-data";

  // Mounts the folder and reads it back from IndexedDB; `ready` runs once
  // that finished, on a later turn of the event loop, with available().
  static void Start(std::function<void(bool available)> ready);

  static bool available();
  // Why storage is unavailable ("" while it works).
  static const std::string& problem();

  // Queues a flush of the folder to IndexedDB; returns at once.
  static void QueueFlush();
  // Flushes now (page hide): started before this returns.
  static void FlushNow();

  static int flushesDone();  // completed flushes

  // Runs once when storage turns out unavailable, at start or when a flush
  // fails later (quota), with the browser's reason.
  static void OnUnavailable(std::function<void(const std::string& why)> handler);
};

}  // namespace engine::web
