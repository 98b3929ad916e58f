/*
 * Holds a fixed table of languages and uses it to choose one from locale tags and to write numbers
 * and dates. Tags come from the environment or from what the program stored with
 * SetSystemLanguageTags, and the caller hands them to MatchLanguage. The code it returns lets
 * LanguageOf find the grouping, date order and marks that LocalNumber and LocalDate apply.
 */
#include "engine/locale/languages.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

// The narrow no-break space French and Polish put between digit groups, and
// the no-break space of Russian, so a number never breaks over two lines.
constexpr std::string_view kNarrowNbsp = "\u202f";
constexpr std::string_view kNbsp = "\u00a0";

// English must stay first, because LanguageOf falls back to entry 0.
constexpr std::array<LanguageInfo, 10> kLanguages{{
    {"en", "English", "English", ",", 4, ".", "ymd", "-", true},
    {"es", "Español", "Español", ".", 5, ",", "dmy", "/", false},
    {"pt_BR", "Português (Brasil)", "Português", ".", 4, ",", "dmy", "/", true},
    {"fr", "Français", "Français", kNarrowNbsp, 4, ",", "dmy", "/", true},
    {"de", "Deutsch", "Deutsch", ".", 4, ",", "dmy", ".", true},
    {"it", "Italiano", "Italiano", ".", 4, ",", "dmy", "/", true},
    {"pl", "Polski", "Polski", kNbsp, 5, ",", "dmy", ".", true},
    {"tr", "Türkçe", "Türkçe", ".", 4, ",", "dmy", ".", true},
    {"ru", "Русский", "Русский", kNbsp, 4, ",", "dmy", ".", true},
    {"ja", "日本語", "日本語", ",", 4, ".", "ymd", "/", true},
}};

std::string Lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "de_AT.UTF-8@euro" -> language "de", region "at"; "pt-BR" -> "pt", "br".
void SplitTag(std::string_view tag, std::string& language, std::string& region) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  const size_t mark = tag.find_first_of("_-");
  language = Lower(tag.substr(0, mark));
  region = mark == std::string_view::npos ? std::string() : Lower(tag.substr(mark + 1));
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::vector<std::string>& SystemTags() {
  static std::vector<std::string> tags;
  return tags;
}

}  // namespace

std::span<const LanguageInfo> Languages() { return kLanguages; }

const LanguageInfo& LanguageOf(std::string_view code) {
  for (const LanguageInfo& l : kLanguages)
    if (l.code == code) return l;
  return kLanguages[0];
}

std::string MatchLanguage(std::span<const std::string> tags) {
  for (const std::string& tag : tags) {
    std::string language, region;
    SplitTag(tag, language, region);
    if (language.empty() || language == "c" || language == "posix") continue;
    const LanguageInfo* byLanguage = nullptr;
    for (const LanguageInfo& l : kLanguages) {
      std::string code, codeRegion;
      SplitTag(l.code, code, codeRegion);
      if (code != language) continue;
      if (codeRegion == region) return std::string(l.code);
      if (!byLanguage) byLanguage = &l;
    }
    // The order of the tags outranks an exact match: pt-PT before de gives pt_BR, since a match by
    // language alone returns before the next tag is tried.
    if (byLanguage) return std::string(byLanguage->code);
  }
  return "en";
}

void SetSystemLanguageTags(std::vector<std::string> tags) { SystemTags() = std::move(tags); }
const std::vector<std::string>& SystemLanguageTags() { return SystemTags(); }

std::vector<std::string> EnvironmentLanguageTags() {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) {
      locale = v;
      break;
    }
  std::string language, region;
  SplitTag(locale, language, region);
  // "C.UTF-8" also splits to "c", and with no variable set the language is empty; both return
  // before LANGUAGE is read.
  if (language.empty() || language == "c" || language == "posix") return {"C"};
  std::vector<std::string> tags;
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t colon = rest.find(':');
      // Empty items are skipped, so "de::fr" gives de and fr. With no colon left, find gives npos
      // and the whole rest is the tag.
      if (colon != 0) tags.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // The locale itself goes last: LANGUAGE "de:fr" with LANG "pt_BR.UTF-8" gives de, fr,
  // pt_BR.UTF-8.
  tags.push_back(locale);
  return tags;
}

std::string LocalNumber(int64_t value, std::string_view language) {
  const LanguageInfo& l = LanguageOf(language);
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  // Taking the sign off the text instead of negating the value also works for the lowest int64_t.
  // It keeps the sign out of the digit count too: -1234 in Spanish stays ungrouped.
  if (negative) digits.erase(0, 1);
  std::string out;
  const bool grouped = !l.group.empty() && static_cast<int>(digits.size()) >= l.groupFrom;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A mark goes where a multiple of three digits is left: 12345 in German gets it at i = 2,
    // giving 12.345. The i > 0 test keeps 123456 from starting with one.
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out += l.group;
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string LocalDate(int year, int month, int day, std::string_view language) {
  const LanguageInfo& l = LanguageOf(language);
  auto part = [&](char which) {
    if (which == 'y') return std::to_string(year);
    const int v = which == 'm' ? month : day;
    // 4 January 2027 is 04.01.2027 in German but 4/1/2027 in Spanish.
    return l.twoDigitDay ? TwoDigits(v) : std::to_string(v);
  };
  std::string out;
  for (char which : l.dateOrder) {
    if (!out.empty()) out += l.dateMark;
    out += part(which);
  }
  return out;
}

}  // namespace engine
