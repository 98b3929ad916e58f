/*
 * Carries backups between the game and the browser page, and tracks whether the browser keeps the
 * site's storage. Calls go out through the EM_JS functions, and answers come back through the
 * exported C functions at the end, which pass them to static methods. Those exports receive no
 * object, so the waiting callback, the picked bytes and the last storage answer live in file-wide
 * variables. A pick has a fixed order: Open stores the callback, the page asks for a buffer, fills
 * it, then reports its length and name, or a refusal.
 */
#include "app/web_backup.h"

#include <emscripten.h>

#include <string>

#include "engine/locale/locale.h"
#include "engine/log/log.h"
#include "services/backup.h"

namespace hoopsort::web {
namespace {

int g_persisted = -1;
// Holds one waiting callback at a time: a second Open before the first is answered replaces it.
BackupPort::Opened g_opened;
std::string g_picked;  // the picked file's bytes, written by the page

// A download of `text` named `name`, as a link clicked for the player.
EM_JS(void, PageDownload, (const char* name, const char* text), {
  const blob = new Blob([UTF8ToString(text)], {type: "application/json"});
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = UTF8ToString(name);
  a.style.display = "none";
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(function() { URL.revokeObjectURL(a.href); }, 60000);
});

// A file picker for a backup; its bytes go to hoopsort_backup_picked (a
// file past `limit` bytes is not read). The press that opens it is the
// player's own, so the browser lets it open.
EM_JS(void, PagePickFile, (int limit), {
  const input = document.createElement("input");
  input.type = "file";
  input.accept = ".json,application/json";
  input.style.display = "none";
  document.body.appendChild(input);
  input.addEventListener("change", function() {
    const file = input.files && input.files[0];
    input.remove();
    if (!file) return;
    // A file of exactly `limit` bytes still passes; the check comes before any byte is read into
    // memory.
    if (file.size > limit) {
      Module.ccall("hoopsort_backup_refused", null, ["string"], [file.name + " is larger than a backup can be"]);
      return;
    }
    file.arrayBuffer().then(function(buffer) {
      const bytes = new Uint8Array(buffer);
      const at = Module._hoopsort_backup_buffer(bytes.length);
      // HEAPU8 is looked up after the buffer call because that call can grow the memory, which may
      // replace the view.
      HEAPU8.set(bytes, at);
      Module.ccall("hoopsort_backup_picked", null, ["number", "string"], [bytes.length, file.name]);
    }, function(err) {
      Module.ccall("hoopsort_backup_refused", null, ["string"], [file.name + ": " + String(err)]);
    });
  });
  input.click();
});

// Whether the browser keeps the storage now, and a request that it does.
EM_JS(void, PagePersisted, (), {
  if (!navigator.storage || !navigator.storage.persisted) return Module._hoopsort_storage_persisted(0);
  navigator.storage.persisted().then(function(kept) { Module._hoopsort_storage_persisted(kept ? 1 : 0); },
                                     function() { Module._hoopsort_storage_persisted(0); });
});
EM_JS(void, PagePersist, (), {
  if (!navigator.storage || !navigator.storage.persist) return Module._hoopsort_storage_persisted(0);
  navigator.storage.persist().then(function(kept) { Module._hoopsort_storage_persisted(kept ? 1 : 0); },
                                   function() { Module._hoopsort_storage_persisted(0); });
});

}  // namespace

// Only queries, without requesting anything. Where the browser lacks the call, the answer 0 is in
// before the constructor returns; otherwise a promise brings it and the state stays -1 until then.
WebBackupPort::WebBackupPort() { PagePersisted(); }
// A pick answered after this finds no callback and is dropped in OnPicked.
WebBackupPort::~WebBackupPort() { g_opened = nullptr; }

std::string WebBackupPort::Save(const std::string& name, const std::string& text) {
  PageDownload(name.c_str(), text.c_str());
  return engine::Format(engine::Tr("backed up: %s (a download)"), {name});
}

void WebBackupPort::Open(Opened done) {
  g_opened = std::move(done);
  PagePickFile(static_cast<int>(kBackupMaxBytes));
}

std::string WebBackupPort::StorageNote() const {
  switch (g_persisted) {
    case 1: return engine::Tr("this browser keeps the game's storage");
    case 0:
      // A 0 from the constructor's query alone shows no note; the warning waits until the browser
      // has been asked.
      return asked_ ? engine::Tr("this browser may clear the game's storage after a while: back up to keep it safe")
                    : "";
    default: return "";
  }
}

void WebBackupPort::AskToKeepStorage() {
  // An unknown state (-1) still asks; a known 1 returns without marking the request as made.
  if (asked_ || g_persisted == 1) return;
  asked_ = true;
  engine::Log("storage: asking the browser to keep this site's storage");
  PagePersist();
}

int WebBackupPort::persisted() { return g_persisted; }
bool WebBackupPort::asked() { return asked_; }

void WebBackupPort::OnPersisted(int kept) {
  // Logs changes only, so a request answered with the same 0 as the first query adds no second
  // line.
  if (kept != g_persisted) engine::Log(kept ? "storage: the browser keeps it" : "storage: the browser may clear it");
  g_persisted = kept;
}

// An empty `from` marks a refusal, with `text` then holding the reason instead of the file's
// contents.
void WebBackupPort::OnPicked(std::string text, std::string from) {
  if (!g_opened) return;
  // The callback may start another pick; this one is done.
  Opened done = std::move(g_opened);
  // Cleared explicitly, since a move need not leave its source empty, and before the call, so that
  // a pick started inside the callback is not wiped.
  g_opened = nullptr;
  if (from.empty())
    done(std::nullopt, text);
  else
    done(std::move(text), from);
}

}  // namespace hoopsort::web

extern "C" {
EMSCRIPTEN_KEEPALIVE char* hoopsort_backup_buffer(int size) {
  // The returned pointer holds until g_picked next changes; a negative size counts as 0.
  hoopsort::web::g_picked.assign(static_cast<size_t>(size > 0 ? size : 0), '\0');
  return hoopsort::web::g_picked.data();
}
EMSCRIPTEN_KEEPALIVE void hoopsort_backup_picked(int size, const char* name) {
  std::string text = std::move(hoopsort::web::g_picked);
  text.resize(static_cast<size_t>(size > 0 ? size : 0));
  // A missing or empty name gets a substitute, because OnPicked would take an empty one for a
  // refusal.
  hoopsort::web::WebBackupPort::OnPicked(std::move(text), name && *name ? name : "the picked file");
}
EMSCRIPTEN_KEEPALIVE void hoopsort_backup_refused(const char* why) {
  hoopsort::web::WebBackupPort::OnPicked(why ? why : "the file could not be read", "");
}
EMSCRIPTEN_KEEPALIVE void hoopsort_storage_persisted(int kept) { hoopsort::web::WebBackupPort::OnPersisted(kept); }
EMSCRIPTEN_KEEPALIVE int hoopsort_storage_persist_state() { return hoopsort::web::WebBackupPort::persisted(); }
EMSCRIPTEN_KEEPALIVE int hoopsort_storage_asked() { return hoopsort::web::WebBackupPort::asked() ? 1 : 0; }
}
