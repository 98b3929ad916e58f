/*
 * Carries strings and events between the game and the page around it. Text going out is passed as
 * a C string and decoded in JavaScript; text coming back is written to a _malloc buffer that the
 * C++ side copies and frees. Page hooks are checked before they are called, so a page without them
 * still works.
 */
#include "engine/platform/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine::web {
namespace {

EM_JS(void, PageNotice, (const char* text), {
  var message = UTF8ToString(text);
  if (Module.hoopsortNotice) Module.hoopsortNotice(message);
  else console.warn(message);
});

EM_JS(void, PageFirstFrame, (), {
  if (Module.hoopsortFirstFrame) Module.hoopsortFirstFrame();
});

// A missing name and an empty value both come back as "". The size is counted in UTF-8 bytes plus
// one for the terminator, since value.length would count UTF-16 units and cut off non-ASCII text.
EM_JS(char*, PageQuery, (const char* name), {
  var value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
  var size = lengthBytesUTF8(value) + 1;
  var out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

EM_JS(char*, PageHash, (const char* name), {
  var value = new URLSearchParams(location.hash.slice(1)).get(UTF8ToString(name)) || "";
  var size = lengthBytesUTF8(value) + 1;
  var out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

EM_JS(char*, PageLanguages, (), {
  var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
  var value = list.join("\n");
  var size = lengthBytesUTF8(value) + 1;
  var out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

// For "pt_BR" the lang attribute becomes "pt-BR", while storage and the page's hook get the code
// unchanged. setItem can throw when storage is blocked or full; the catch lets the hook run
// anyway.
EM_JS(void, PageLanguage, (const char* code), {
  var lang = UTF8ToString(code);
  document.documentElement.lang = lang.replace("_", "-");
  try { localStorage.setItem("hoopsort-language", lang); } catch (e) {}
  if (window.hoopsortPageLanguage) window.hoopsortPageLanguage(lang);
});

EM_JS(char*, PageHref, (), {
  var value = location.href.split("#")[0];
  var size = lengthBytesUTF8(value) + 1;
  var out = _malloc(size);
  stringToUTF8(value, out, size);
  return out;
});

EM_JS(void, ListenForHash, (), {
  window.addEventListener("hashchange", function() {
    if (Module._hoopsort_hash_changed) Module._hoopsort_hash_changed();
  });
});

// Takes ownership of the buffer, so a pointer may be passed here only once.
std::string Taken(char* value) {
  std::string out = value ? value : "";
  std::free(value);
  return out;
}

}  // namespace

std::string HashValue(const std::string& name) { return Taken(PageHash(name.c_str())); }

std::vector<std::string> BrowserLanguages() {
  std::vector<std::string> tags;
  const std::string all = Taken(PageLanguages());
  size_t at = 0;
  // With "de\nen" the ends are 2 and 5, giving "de" and "en"; then at is 6 and the loop stops.
  // Empty pieces are skipped, so an empty list gives no tags.
  while (at <= all.size()) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    if (end > at) tags.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return tags;
}

void ShowPageLanguage(const std::string& code) { PageLanguage(code.c_str()); }

std::string PageAddress() { return Taken(PageHref()); }

void ListenForHashChange() { ListenForHash(); }

void ShowNotice(const std::string& text) { PageNotice(text.c_str()); }

void FirstFrameDrawn() { PageFirstFrame(); }

std::string QueryValue(const std::string& name) {
  char* value = PageQuery(name.c_str());
  std::string out = value ? value : "";
  std::free(value);
  return out;
}

}  // namespace engine::web
