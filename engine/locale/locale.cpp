/*
 * Keeps the catalogue and language now shown in one shared state and translates through it. The Tr
 * functions return a copy of the translation, or of the text passed in when there is no catalogue
 * or no match, so results outlive a change of catalogue. Format fills placeholders in such texts,
 * and the short LocalNumber and LocalDate use the shown language.
 */
#include "engine/locale/locale.h"

#include <vector>

#include "engine/locale/languages.h"

namespace engine {
namespace {

struct Shown {
  std::shared_ptr<const Catalog> catalog;
  std::string language = "en";
  std::function<void(const std::string&)> listener;
};

Shown& Current() {
  static Shown shown;
  return shown;
}

}  // namespace

void UseCatalog(std::shared_ptr<const Catalog> catalog, std::string language) {
  Shown& shown = Current();
  shown.catalog = std::move(catalog);
  shown.language = language.empty() ? std::string("en") : std::move(language);
  // Called last, so a listener that translates already gets the new catalogue.
  if (shown.listener) shown.listener(shown.language);
}

void OnLanguageShown(std::function<void(const std::string& code)> listener) { Current().listener = std::move(listener); }

const std::string& ShownLanguage() { return Current().language; }

std::string Tr(std::string_view msgid) { return TrP({}, msgid); }

std::string TrP(std::string_view context, std::string_view msgid) {
  if (const Catalog* c = Current().catalog.get())
    if (const std::string* found = c->Find(context, msgid)) return *found;
  return std::string(msgid);
}

std::string TrN(std::string_view singular, std::string_view plural, uint64_t n) {
  if (const Catalog* c = Current().catalog.get())
    if (const std::string* found = c->FindPlural({}, singular, n)) return *found;
  // Without a translation the English rule applies: 1 takes the singular, 0 and 2 the plural.
  return std::string(n == 1 ? singular : plural);
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> list(args);
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    if (pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    size_t j = i + 1;
    size_t index = next;
    bool numbered = false;
    if (pattern[j] >= '1' && pattern[j] <= '9' && j + 2 < pattern.size() && pattern[j + 1] == '$') {
      index = static_cast<size_t>(pattern[j] - '1');
      j += 2;
      numbered = true;
    }
    const char kind = pattern[j];
    // Only the % is copied and the loop goes on with the next character, so an unknown
    // placeholder, or one without an argument, appears as written.
    if ((kind != 's' && kind != 'd') || index >= list.size()) {
      out += pattern[i];
      continue;
    }
    out += list[index];
    // Numbered placeholders do not move the count: "%2$s %s" with a and b gives "b a".
    if (!numbered) ++next;
    i = j;
  }
  return out;
}

std::string LocalNumber(int64_t value) { return LocalNumber(value, ShownLanguage()); }
std::string LocalDate(int year, int month, int day) { return LocalDate(year, month, day, ShownLanguage()); }

}  // namespace engine
