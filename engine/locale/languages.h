#pragma once
// The languages the game ships a catalogue for, how each writes numbers,
// dates and times, and which of them a system or a browser asks for.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LanguageInfo {
  std::string_view code;     // the catalogue's name: assets/locale/CODE.po ("en": none)
  std::string_view ownName;  // the language's name in itself ("Deutsch")
  std::string_view shortName;  // the same where a small button has room for less ("Português")
  // Numbers: the mark between groups of three digits ("" for none), the
  // fewest digits a number has before it is grouped (Spanish and Polish
  // write 1234 but 12 345), and the decimal mark.
  std::string_view group = ",";
  int groupFrom = 4;
  std::string_view decimal = ".";
  // Dates from day, month and year: the order (any of "dmy", "mdy", "ymd"),
  // the mark between the parts and whether day and month take two digits.
  std::string_view dateOrder = "ymd";
  std::string_view dateMark = "-";
  bool twoDigitDay = true;
};

// Every language, English first.
std::span<const LanguageInfo> Languages();
// The language of `code`; English for a code the game has no catalogue for.
const LanguageInfo& LanguageOf(std::string_view code);

// The first of `tags` the game speaks, as a code of Languages(): tags as a
// system or a browser writes them ("de_AT.UTF-8", "pt-BR", "ja", "C"). A
// tag matches its language with the same region first, then by language
// alone ("pt_PT" plays in Brazilian Portuguese, the only Portuguese); no
// match at all gives "en".
std::string MatchLanguage(std::span<const std::string> tags);
// The tags the desktop's environment names, most wanted first, read as
// gettext reads them: the locale of messages is the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; unless that is "C" or
// "POSIX" (English, whatever else is set), GNU's LANGUAGE list
// ("de:fr") comes before it.
std::vector<std::string> EnvironmentLanguageTags();

// The tags of the languages the system or the browser asks for, set by the
// program at its start (none by default: English).
void SetSystemLanguageTags(std::vector<std::string> tags);
const std::vector<std::string>& SystemLanguageTags();

// A whole number written the way `language` writes it ("12 345", "1.234").
std::string LocalNumber(int64_t value, std::string_view language);
// A day written as `language` writes dates ("04.01.2027", "2027/01/04").
std::string LocalDate(int year, int month, int day, std::string_view language);

}  // namespace engine
