#pragma once
// The language the game's texts are shown in, and the lookups every shown
// text goes through. English is written in the sources and the scene file
// as it is shown; a catalogue (engine/locale/catalog.h) gives the other
// languages. A message missing from the catalogue shows in English.
//
// The message tools find the texts by these names: Tr("..."), TrN("...",
// "...", n), TrP("context", "...") and TrMark("...") for a text kept in a
// table and looked up where it is shown.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "engine/locale/catalog.h"

namespace engine {

// The catalogue of the language shown (null: English). Every lookup reads it.
void UseCatalog(std::shared_ptr<const Catalog> catalog, std::string language);
// The language shown: a code of Languages() ("en" for English).
const std::string& ShownLanguage();
// Called with the code after every UseCatalog (the web page takes the
// language for its own lines and its lang attribute); none by default.
void OnLanguageShown(std::function<void(const std::string& code)> listener);

std::string Tr(std::string_view msgid);
// The translation in a context, for an English text that means two things.
std::string TrP(std::string_view context, std::string_view msgid);
// The form for `n` of a message with a plural: `singular` and `plural` in
// English.
std::string TrN(std::string_view singular, std::string_view plural, uint64_t n);
constexpr const char* TrMark(const char* msgid) { return msgid; }

// `pattern` with its directives replaced by `args`, in order: %s and %d
// take the next argument, %1$s / %2$d a numbered one, %% is a percent sign.
// The arguments are text already (numbers through LocalNumber); a directive
// without its argument is left as written, so a catalogue's mistake shows
// and never reads past the arguments.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

// A whole number written the way the language shown writes it.
std::string LocalNumber(int64_t value);
// A date in the language shown.
std::string LocalDate(int year, int month, int day);

}  // namespace engine
