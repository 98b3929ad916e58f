#pragma once
// Catalog: the translations of one language, read from a gettext message
// catalogue (.po). The game ships its catalogues as .po text and reads them
// as they are: the same file is what translators edit, what msgfmt checks
// and what the game and the browser build load, with no compiled copy to
// keep in step. Entries marked fuzzy, obsolete ones (#~) and ones whose
// translation is empty are left out, as gettext leaves them out: their
// message shows in English.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/locale/plural_rule.h"

namespace engine {

class Catalog {
 public:
  // The catalogue in `po`; nothing, with `error` naming the line and what
  // was wrong, when the text is not a catalogue (an unterminated string, a
  // keyword out of place, a plural header that does not parse).
  static std::optional<Catalog> FromPo(std::string_view po, std::string* error = nullptr);

  // The translation of `msgid` (in `context`, empty for none); null when the
  // catalogue has none.
  const std::string* Find(std::string_view context, std::string_view msgid) const;
  // The plural form of `msgid` for `n`; null when the catalogue has none.
  const std::string* FindPlural(std::string_view context, std::string_view msgid, uint64_t n) const;

  // The header's Language (e.g. "pt_BR"); empty when it names none.
  const std::string& language() const { return language_; }
  const PluralRule& plural() const { return plural_; }
  size_t size() const { return entries_.size(); }

 private:
  static std::string Key(std::string_view context, std::string_view msgid);
  std::unordered_map<std::string, std::vector<std::string>> entries_;
  PluralRule plural_;
  std::string language_;
};

}  // namespace engine
