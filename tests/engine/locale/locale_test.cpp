// Message catalogues, plural rules, the lookups and local numbers: the
// parts every shown text goes through, tested without a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/locale/catalog.h"
#include "engine/locale/languages.h"
#include "engine/locale/locale.h"
#include "engine/locale/plural_rule.h"

namespace {

using engine::Catalog;
using engine::PluralRule;

// Form 0 is for 1, 21 or 31 but not 11, form 1 for endings 2 to 4 outside the teens, form 2 for
// the rest. So 111 takes form 2, because 111 % 100 is 11.
constexpr const char* kRussian =
    "nplurals=3; plural=(n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= "
    "20) ? 1 : 2);";
// Unlike the Russian rule, only 1 itself takes form 0: 21 falls through to form 2. 104 takes form
// 1, as 104 % 10 is 4 and 104 % 100 is below 10.
constexpr const char* kPolish =
    "nplurals=3; plural=(n == 1 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2);";

TEST(PluralRule, PicksEachLanguagesForm) {
  struct Case {
    const char* header;
    uint64_t n;
    int form;
  };
  // The last rows also test precedence. In "n-1 <= 1 ? n : 2" with n = 1 the subtraction comes
  // first, then the comparison, so the answer is n, form 1.
  const Case cases[] = {
      {kRussian, 1, 0},  {kRussian, 21, 0}, {kRussian, 11, 2},  {kRussian, 3, 1},     {kRussian, 14, 2},
      {kRussian, 22, 1}, {kRussian, 5, 2},  {kRussian, 0, 2},   {kRussian, 111, 2},   {kPolish, 1, 0},
      {kPolish, 21, 2},  {kPolish, 22, 1},  {kPolish, 12, 2},   {kPolish, 104, 1},    {kPolish, 0, 2},
      {"nplurals=2; plural=(n > 1);", 0, 0},  {"nplurals=2; plural=(n > 1);", 1, 0}, {"nplurals=2; plural=(n > 1);", 2, 1},
      {"nplurals=1; plural=0;", 7, 0},        {"nplurals=2; plural=n != 1;", 1, 0},   {"nplurals=2; plural=n != 1;", 0, 1},
      // a rule naming a form past the last gets the last; n/0 is form 0
      {"nplurals=2; plural=n;", 9, 1},        {"nplurals=2; plural=(n / 0) + (n % 0);", 5, 0},
      {"nplurals=3; plural=!(n == 1) ? 2 : 0;", 1, 0},  {"nplurals=3; plural=n-1 <= 1 ? n : 2;", 1, 1},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<PluralRule> rule = PluralRule::Parse(c.header, &error);
    ASSERT_TRUE(rule) << c.header << ": " << error;
    EXPECT_EQ(rule->FormFor(c.n), c.form) << c.header << " n=" << c.n;
  }
  // A rule built without a header chooses as English does: 1 takes the first form, 2 the second.
  EXPECT_EQ(PluralRule().FormFor(1), 0);
  EXPECT_EQ(PluralRule().FormFor(2), 1);
}

TEST(PluralRule, RefusesWhatDoesNotParse) {
  // The brackets balance, so it is the nesting 200 deep that has to be refused. The run of 5000
  // "!" does the same with an operator instead of brackets.
  std::string deep(200, '(');
  deep = "nplurals=2; plural=" + deep + "n" + std::string(200, ')') + ";";
  std::string nots = "nplurals=2; plural=" + std::string(5000, '!') + "n;";
  for (const std::string& header : {std::string("plural=n != 1;"), std::string("nplurals=0; plural=0;"),
                                    std::string("nplurals=2; plural=(n != 1;"), std::string("nplurals=2; plural=n ! 1;"),
                                    std::string("nplurals=2; plural=n ? 1;"), std::string("nplurals=2; plural=x;"),
                                    std::string("nplurals=2; plural=n != 1 n;"), deep, nots}) {
    std::string error;
    // Cut to 60 characters, since the longest header would put over 5000 into a failure message.
    EXPECT_FALSE(PluralRule::Parse(header, &error)) << header.substr(0, 60);
    EXPECT_NE(error, "") << header.substr(0, 60);
  }
}

// In a raw string \n and \" stay as backslash pairs, so the reader has to decode them itself, as
// it would from a file. Adding or removing a message here changes the size expected below.
constexpr const char* kFixture = R"po(# a comment
msgid ""
msgstr ""
"Language: ru\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

#. ui.scene: title
msgid "paused"
msgstr "пауза"

msgctxt "month and year"
msgid "%1$s %2$s"
msgstr "%1$s %2$s г."

msgid "%d star"
msgid_plural "%d stars"
msgstr[0] "%d звезда"
msgstr[1] "%d звезды"
msgstr[2] "%d звёзд"

msgid ""
"two\n"
"lines \"quoted\""
msgstr "две\nстроки \"в кавычках\" \\ "

#, fuzzy
msgid "resume"
msgstr "вернуть"

msgid "sound"
msgstr ""

#~ msgid "music"
#~ msgstr "музыка"
)po";

TEST(Catalog, ReadsWhatGettextReads) {
  std::string error;
  std::optional<Catalog> c = Catalog::FromPo(kFixture, &error);
  ASSERT_TRUE(c) << error;
  // FromPo is given nothing but the text, so the code can only come from the header's Language
  // field.
  EXPECT_EQ(c->language(), "ru");
  // Counted are "paused", the month and year pattern, the stars and the two-line text. The header
  // entry, whose msgid is empty, does not count.
  EXPECT_EQ(c->size(), 4u);  // the fuzzy, the empty and the obsolete ones left out
  // Asserted, because the next line dereferences the result.
  ASSERT_TRUE(c->Find("", "paused"));
  EXPECT_EQ(*c->Find("", "paused"), "пауза");
  EXPECT_FALSE(c->Find("", "%1$s %2$s"));  // only in its context
  EXPECT_EQ(*c->Find("month and year", "%1$s %2$s"), "%1$s %2$s г.");
  EXPECT_EQ(*c->Find("", "two\nlines \"quoted\""), "две\nстроки \"в кавычках\" \\ ");
  EXPECT_FALSE(c->Find("", "resume"));
  EXPECT_FALSE(c->Find("", "sound"));
  EXPECT_FALSE(c->Find("", "music"));
  // Plurals are found by the singular msgid alone, and the header's rule picks the form: 21 takes
  // form 0 like 1. The first pair is spelled out to fix the element type for the braced ones.
  for (auto [n, want] : {std::pair{1, "%d звезда"}, {2, "%d звезды"}, {5, "%d звёзд"}, {21, "%d звезда"}})
    EXPECT_EQ(*c->FindPlural("", "%d star", n), want) << n;
}

TEST(Catalog, NamesTheLineOfWhatIsWrong) {
  struct Case {
    const char* po;
    const char* error;
  };
  // Lines count from 1. The last case shows the plural rule's own parse error passed on under the
  // name of its header field.
  const Case cases[] = {
      {"msgid \"a\"\nmsgstr \"b", "line 2: a quoted string expected"},
      {"msgid \"a\"\nmsgstr \"b\\q\"", "line 2: unknown escape \\q"},
      {"msgstr \"b\"", "line 1: msgstr without a msgid"},
      {"msgid \"a\"\nmsgid \"b\"", "line 2: a second msgid without a msgstr"},
      {"\"x\"", "line 1: a string that continues no keyword"},
      {"msgid \"a\"\nmsgstr[1] \"b\"", "line 2: msgstr forms out of order"},
      {"msgid \"a\"\nmsgtext \"b\"", "line 2: unknown keyword msgtext"},
      {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=(n;\\n\"", "Plural-Forms: ')' expected"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Catalog::FromPo(c.po, &error)) << c.po;
    // Looked for as a part of the message, so the reader may put more text around it.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.po << " -> " << error;
  }
}

TEST(Lookup, ShowsTheCatalogueOrElseEnglish) {
  std::optional<Catalog> c = Catalog::FromPo(kFixture);
  ASSERT_TRUE(c);
  // The catalogue is shared by Tr, TrN and LocalNumber, which take no catalogue of their own.
  engine::UseCatalog(std::make_shared<const Catalog>(*c), "ru");
  EXPECT_EQ(engine::ShownLanguage(), "ru");
  EXPECT_EQ(engine::Tr("paused"), "пауза");
  EXPECT_EQ(engine::Tr("not in it"), "not in it");
  EXPECT_EQ(engine::TrN("%d star", "%d stars", 3), "%d звезды");
  // Without an entry the result is one of the two English texts passed in, here the plural for 3.
  EXPECT_EQ(engine::TrN("%d move", "%d moves", 3), "%d moves");
  EXPECT_EQ(engine::LocalNumber(1234567), "1\u00a0234\u00a0567");
  // No catalogue means English again. It also undoes the shared state, so that a later test in
  // this process does not start in Russian.
  engine::UseCatalog(nullptr, "");
  EXPECT_EQ(engine::ShownLanguage(), "en");
  EXPECT_EQ(engine::Tr("paused"), "paused");
  EXPECT_EQ(engine::TrN("%d star", "%d stars", 1), "%d star");
}

TEST(Format, PutsTheArgumentsWhereThePatternSays) {
  struct Case {
    const char* pattern;
    const char* out;
  };
  // Numbered directives pick by position, which lets a translation reorder the arguments. An
  // unknown one such as %x stays as text and uses up no argument, so the %s after it still gets
  // the first, "7".
  const Case cases[] = {
      {"moves %d · par %d", "moves 7 · par 9"},
      {"%2$s, %1$s", "9, 7"},
      {"100%% of %s", "100% of 7"},
      {"%s %s %s", "7 9 %s"},  // no third argument: the directive stays
      {"%3$s", "%3$s"},
      {"ends in %", "ends in %"},
      {"%x and %s", "%x and 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Format(c.pattern, {"7", "9"}), c.out) << c.pattern;
}

TEST(Languages, TheSystemsTagsFindTheGamesLanguage) {
  struct Case {
    std::vector<std::string> tags;
    const char* code;
  };
  // Tags are tried in order and the first with a language in the game wins: zh-CN has none, so
  // ru-RU is taken ahead of de. Encoding, modifier and letter case do not matter, and pt-PT
  // settles for pt_BR. "C" and "POSIX" are passed over when another tag follows; with nothing left
  // the answer is en.
  const Case cases[] = {
      {{"de_AT.UTF-8"}, "de"},         {{"pt-PT"}, "pt_BR"},       {{"pt_BR.UTF-8@x"}, "pt_BR"},
      {{"C"}, "en"},                   {{"C.UTF-8", "fr_CA"}, "fr"}, {{"zh-CN", "ru-RU", "de"}, "ru"},
      {{"ja-JP"}, "ja"},               {{}, "en"},                  {{"xx", ""}, "en"},
      {{"EN-us"}, "en"},               {{"POSIX", "tr"}, "tr"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::MatchLanguage(c.tags), c.code) << ::testing::PrintToString(c.tags);
}

TEST(Languages, TheEnvironmentIsReadAsGettextReadsIt) {
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : names) {
    const char* v = std::getenv(name);
    // Copied into a string, as setenv may invalidate what getenv returned. nullopt keeps an unset
    // variable apart from an empty one.
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  struct Case {
    const char* language;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG ("" unset)
    const char* all;
    const char* messages;
    const char* lang;
    const char* code;
  };
  // LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE, a list split at colons, goes before
  // them, but not when the locale in force is C or POSIX: "ru" with LANG=C.UTF-8 still gives en.
  const Case cases[] = {
      {"", "", "", "de_DE.UTF-8", "de"},          {"", "", "ja_JP.UTF-8", "de_DE.UTF-8", "ja"},
      {"", "fr_FR", "ja_JP.UTF-8", "de_DE", "fr"}, {"", "C", "", "de_DE.UTF-8", "en"},
      {"ru:de", "", "", "pl_PL.UTF-8", "ru"},     {"xx:it", "", "", "pl_PL.UTF-8", "it"},
      {"ru", "", "", "C.UTF-8", "en"},             {"ru", "POSIX", "", "pl_PL", "en"},
      {"", "", "", "", "en"},                      {"", "", "", "zh_CN.UTF-8", "en"},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.language, c.all, c.messages, c.lang};
    // The order of values must match names. An empty column unsets the variable rather than
    // setting it to an empty string.
    for (int i = 0; i < 4; ++i) *values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
    EXPECT_EQ(engine::MatchLanguage(engine::EnvironmentLanguageTags()), c.code)
        << c.language << " | " << c.all << " | " << c.messages << " | " << c.lang;
  }
  // The environment belongs to the whole process, so it is put back. The checks above are EXPECTs,
  // which let a failing case go on to this line.
  for (const auto& [name, value] : saved) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

TEST(Languages, NumbersAndDatesTheLocalWay) {
  struct Case {
    const char* code;
    int64_t number;
    const char* written;
    const char* date;  // 2027-01-04
  };
  // Spanish and Polish leave four digits ungrouped and group from five: 1234 but 12.345 in
  // Spanish. The minus sign is no part of the grouping, and Spanish dates drop the leading zeros.
  const Case cases[] = {
      {"en", 1234567, "1,234,567", "2027-01-04"},        {"en", 999, "999", "2027-01-04"},
      {"de", 12345, "12.345", "04.01.2027"},             {"es", 1234, "1234", "4/1/2027"},
      {"es", 12345, "12.345", "4/1/2027"},               {"pl", 1234, "1234", "04.01.2027"},
      {"pl", 12345, "12\u00a0345", "04.01.2027"},        {"fr", 1234, "1\u202f234", "04/01/2027"},
      {"ru", -1234, "-1\u00a0234", "04.01.2027"},        {"ja", 1234, "1,234", "2027/01/04"},
      {"pt_BR", 1000000, "1.000.000", "04/01/2027"},     {"tr", 0, "0", "04.01.2027"},
      {"xx", 1234, "1,234", "2027-01-04"},  // a language the game lacks writes as English does
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::LocalNumber(c.number, c.code), c.written) << c.code;
    EXPECT_EQ(engine::LocalDate(2027, 1, 4, c.code), c.date) << c.code;
  }
}

// The game's own catalogues read with this reader as msgfmt reads them:
// the language the file is named for, each message of the template
// translated (the catalogue check holds them complete), and no plural of
// a message without its forms.
TEST(ShippedCatalogues, EveryOneReadsWhole) {
  const std::filesystem::path folder = std::filesystem::path(HOOPSORT_SOURCE_DIR) / "assets" / "locale";
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string templateText = read(folder / "hoopsort.pot");
  // One msgstr (or msgstr[0]) an entry, the header's among them.
  size_t messages = 0;
  // The leading newline ties the mark to the start of a line, so obsolete "#~ msgstr" lines do not
  // count. Further forms such as msgstr[1] match neither mark, so a plural message counts once.
  for (const char* mark : {"\nmsgstr ", "\nmsgstr[0] "})
    for (size_t at = templateText.find(mark); at != std::string::npos; at = templateText.find(mark, at + 1)) ++messages;
  // The header was counted as well, but Catalog::size leaves it out.
  --messages;
  ASSERT_GT(messages, 100u);
  int catalogues = 0;
  for (const engine::LanguageInfo& l : engine::Languages()) {
    // Messages are looked up by their English text, so English has no catalogue.
    if (l.code == "en") continue;
    SCOPED_TRACE(std::string(l.code));
    const std::filesystem::path file = folder / (std::string(l.code) + ".po");
    ASSERT_TRUE(std::filesystem::exists(file)) << "every language of the menu has its catalogue";
    std::string error;
    std::optional<Catalog> c = Catalog::FromPo(read(file), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->language(), l.code);
    // Fuzzy and empty entries are left out of size, so one untranslated message is enough to fail
    // here.
    EXPECT_EQ(c->size(), messages) << "messages read, against the template's";
    ++catalogues;
  }
  // Has to change whenever a language joins or leaves Languages().
  EXPECT_EQ(catalogues, 9);
}

}  // namespace
