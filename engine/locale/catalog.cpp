/*
 * Parses .po text into a map from context and message to translated forms, and looks messages up
 * in it. PoReader walks the text line by line and gathers one Entry at a time; Flush hands a
 * finished entry to the callback in FromPo, which keeps the header aside and stores the complete
 * translations. After the whole text is read, the header gives the language and the plural rule
 * that FindPlural uses to pick a form. A failing line or plural header gives no catalogue at all.
 */
#include "engine/locale/catalog.h"

#include <cctype>
#include <functional>

namespace engine {
namespace {

struct Entry {
  std::string context, msgid, plural;
  std::vector<std::string> forms;
  bool hasContext = false, hasId = false, fuzzy = false;
};

// One parse of the file, line by line: comments and flags, keywords with a
// quoted string, and strings continuing the keyword before them.
class PoReader {
 public:
  explicit PoReader(std::string_view text) : text_(text) {}

  bool Read(const std::function<void(Entry&)>& done);
  std::string error;

 private:
  enum class Field { None, Context, Id, Plural, Form };
  bool Line(std::string_view line, const std::function<void(Entry&)>& done);
  bool Quoted(std::string_view rest, std::string& out);
  bool Fail(const std::string& why) {
    error = "line " + std::to_string(lineNo_) + ": " + why;
    return false;
  }
  // An entry without a msgid is not handed over, so several blank lines in a row report nothing.
  // The callback may move strings out of the entry, since it is reset right after.
  void Flush(const std::function<void(Entry&)>& done) {
    if (entry_.hasId) done(entry_);
    entry_ = {};
    field_ = Field::None;
  }
  std::string* Target() {
    switch (field_) {
      case Field::Context: return &entry_.context;
      case Field::Id: return &entry_.msgid;
      case Field::Plural: return &entry_.plural;
      // back() is valid because the field is Form only once a form was added, and Flush clears
      // both together.
      case Field::Form: return &entry_.forms.back();
      case Field::None: return nullptr;
    }
    return nullptr;
  }

  std::string_view text_;
  int lineNo_ = 0;
  Entry entry_;
  Field field_ = Field::None;
  bool sawForm_ = false;  // a msgstr of the entry: a new keyword starts the next
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Appends to `out` rather than replacing it, which is how continued strings join: msgstr ""
// followed by "Good " and "day" gives "Good day".
bool PoReader::Quoted(std::string_view rest, std::string& out) {
  rest = Trim(rest);
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return Fail("a quoted string expected");
  rest = rest.substr(1, rest.size() - 2);
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') return Fail("a quote inside a string must be written \\\"");
    if (c != '\\') {
      out += c;
      continue;
    }
    // A closing quote that was itself escaped ends up here: in "a\" the text between the quotes is
    // a\, with nothing after the backslash.
    if (++i == rest.size()) return Fail("a string ends in a backslash");
    switch (rest[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default: return Fail(std::string("unknown escape \\") + rest[i]);
    }
  }
  return true;
}

bool PoReader::Line(std::string_view line, const std::function<void(Entry&)>& done) {
  line = Trim(line);
  if (line.empty()) {
    Flush(done);
    return true;
  }
  if (line.starts_with("#~")) return true;  // obsolete
  if (line.starts_with("#,")) {
    // Flags stand before the entry they describe, so the previous one is finished first. Clearing
    // sawForm_ keeps the coming msgid from flushing again, which would wipe the fuzzy mark set
    // here.
    if (sawForm_ || entry_.hasId) Flush(done), sawForm_ = false;
    if (line.find("fuzzy") != std::string_view::npos) entry_.fuzzy = true;
    return true;
  }
  if (line.front() == '#') return true;
  if (line.front() == '"') {
    std::string* target = Target();
    if (!target) return Fail("a string that continues no keyword");
    return Quoted(line, *target);
  }
  size_t space = line.find_first_of(" \t");
  if (space == std::string_view::npos) return Fail("a keyword without its string");
  std::string_view keyword = line.substr(0, space), rest = line.substr(space);
  const bool starts = keyword == "msgctxt" || keyword == "msgid";
  // Only a msgstr seen before makes the keyword open a new entry, so a msgid after its own msgctxt
  // stays in the same one.
  if (starts && sawForm_) {
    Flush(done);
    sawForm_ = false;
  }
  if (keyword == "msgctxt") {
    if (entry_.hasContext || entry_.hasId) return Fail("msgctxt out of place");
    entry_.hasContext = true;
    field_ = Field::Context;
  } else if (keyword == "msgid") {
    if (entry_.hasId) return Fail("a second msgid without a msgstr");
    entry_.hasId = true;
    field_ = Field::Id;
  } else if (keyword == "msgid_plural") {
    if (!entry_.hasId || sawForm_) return Fail("msgid_plural out of place");
    field_ = Field::Plural;
  } else if (keyword == "msgstr" || keyword.starts_with("msgstr[")) {
    if (!entry_.hasId) return Fail("msgstr without a msgid");
    size_t index = 0;
    if (keyword != "msgstr") {
      std::string_view digits = keyword.substr(7);
      if (digits.size() < 2 || digits.back() != ']') return Fail("msgstr[N] expected");
      digits.remove_suffix(1);
      for (char d : digits) {
        // The test runs before the digit is added, so the index is 99 at most and cannot overflow:
        // in msgstr[123] the 3 is refused because index is already 12.
        if (!std::isdigit(static_cast<unsigned char>(d)) || index > 9) return Fail("msgstr[N] expected");
        index = index * 10 + static_cast<size_t>(d - '0');
      }
    }
    // A plain msgstr counts as form 0, so a second one in the same entry fails here too: index 0
    // against 1 form read.
    if (index != entry_.forms.size()) return Fail("msgstr forms out of order");
    entry_.forms.emplace_back();
    field_ = Field::Form;
    sawForm_ = true;
  } else {
    return Fail("unknown keyword " + std::string(keyword));
  }
  return Quoted(rest, *Target());
}

bool PoReader::Read(const std::function<void(Entry&)>& done) {
  size_t at = 0;
  while (at <= text_.size()) {
    size_t end = text_.find('\n', at);
    if (end == std::string_view::npos) end = text_.size();
    ++lineNo_;
    if (!Line(text_.substr(at, end - at), done)) return false;
    at = end + 1;
  }
  Flush(done);
  return true;
}

// A header field's value ("Language: de\n" -> "de").
std::string HeaderField(const std::string& header, std::string_view name) {
  size_t at = 0;
  while (at < header.size()) {
    size_t end = header.find('\n', at);
    if (end == std::string::npos) end = header.size();
    std::string_view line(header.data() + at, end - at);
    // The colon must follow the name at once, or "Language" would also match "Language-Team".
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
      return std::string(Trim(line.substr(name.size() + 1)));
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string Catalog::Key(std::string_view context, std::string_view msgid) {
  std::string key(context);
  // Without a mark between them, context "a" with "bc" and context "ab" with "c" would share a
  // key.
  key += '\x04';  // gettext's own separator of context and message
  key += msgid;
  return key;
}

std::optional<Catalog> Catalog::FromPo(std::string_view po, std::string* error) {
  Catalog catalog;
  std::string header;
  bool sawHeader = false;
  PoReader reader(po);
  const bool read = reader.Read([&](Entry& e) {
    // Tested before the fuzzy mark, so a header flagged fuzzy is still read.
    if (e.msgid.empty() && !e.hasContext) {
      sawHeader = true;
      if (!e.forms.empty()) header = e.forms[0];
      return;
    }
    if (e.fuzzy || e.forms.empty()) return;
    // One empty form drops the whole entry. Each stored list therefore has at least one form,
    // which front() and back() in the lookups rely on.
    for (const std::string& f : e.forms)
      if (f.empty()) return;  // untranslated
    catalog.entries_[Key(e.context, e.msgid)] = std::move(e.forms);
  });
  if (!read) {
    if (error) *error = reader.error;
    return std::nullopt;
  }
  (void)sawHeader;
  catalog.language_ = HeaderField(header, "Language");
  if (std::string forms = HeaderField(header, "Plural-Forms"); !forms.empty()) {
    std::optional<PluralRule> rule = PluralRule::Parse(forms, error);
    if (!rule) return std::nullopt;
    catalog.plural_ = *rule;
  }
  return catalog;
}

const std::string* Catalog::Find(std::string_view context, std::string_view msgid) const {
  auto it = entries_.find(Key(context, msgid));
  return it == entries_.end() ? nullptr : &it->second.front();
}

const std::string* Catalog::FindPlural(std::string_view context, std::string_view msgid, uint64_t n) const {
  auto it = entries_.find(Key(context, msgid));
  if (it == entries_.end()) return nullptr;
  const size_t form = static_cast<size_t>(plural_.FormFor(n));
  // A message with fewer forms than the rule asks for gives its last one: form 2 from a list of
  // two yields index 1.
  return form < it->second.size() ? &it->second[form] : &it->second.back();
}

}  // namespace engine
