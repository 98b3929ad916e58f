/*
 * Turns the progress held in the preferences into a checksummed JSON text and back. The entry
 * table and the numbered families define what counts as progress for both directions: Progress
 * reads the store by them, and WritesOf checks a parsed file against them and lists the writes and
 * removals. ImportBackup runs its checks first and touches the store in one call at the end. An
 * import replaces progress rather than merging it, so what the file lacks is removed. The
 * remaining functions move text to and from disk and know nothing of its content.
 */
#include "services/backup.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "services/skins.h"
#include "puzzle/kept_position.h"
#include "services/preference_keys.h"

namespace hoopsort {
namespace {

using nlohmann::json;

enum class Kind { Int, Bool, String };

// One preference of the progress. Integers must lie in [min, max]; strings
// must pass `valid` and be at most `maxBytes` long.
struct Entry {
  std::string_view name;
  Kind kind = Kind::Int;
  int min = 0;
  int max = INT_MAX;
  // Counts for strings alone, as min and max count for integers alone.
  size_t maxBytes = 0;
  bool (*valid)(std::string_view) = nullptr;
};

// Accepts an empty text or exactly 16 lower-case hexadecimal digits; an upper-case digit fails.
bool IsStartPrint(std::string_view s) {
  return s.empty() || (s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       }));
}
// Decodes the whole list just to see whether it can be decoded, so callers test the length first.
bool IsMoveList(std::string_view s) { return DecodeMoves(s).has_value(); }

constexpr Entry Int(const IntKey& k) { return {k.name, Kind::Int, k.min, k.max}; }
// Leaves the range at its defaults, which are not looked at for this kind: a flag is stored as the
// integer 1 or 0.
constexpr Entry Bool(const BoolKey& k) { return {k.name, Kind::Bool}; }

// Every preference that is progress, and nothing else.
const Entry kEntries[] = {
    Int(Keys::level),
    Int(Keys::gemcount),
    {Keys::paperIndex.name, Kind::Int, 0, kSkinCount - 1},
    Bool(Keys::sound),
    Bool(Keys::music),
    Bool(Keys::haptics),
    Bool(Keys::symbols),
    Bool(Keys::fastPlay),
    Bool(Keys::reduceMotion),
    Int(Keys::keptLevel),
    Int(Keys::keptFile),
    {Keys::keptStart.name, Kind::String, 0, 0, 16, IsStartPrint},
    {Keys::keptMoves.name, Kind::String, 0, 0, 1 << 20, IsMoveList},
    Int(Keys::keptHints),
    Int(Keys::keptUndos),
    Int(Keys::statMoves),
    Int(Keys::statHints),
    Int(Keys::statUndos),
    Int(Keys::statSeconds),
    Int(Keys::statGemsEarned),
    Int(Keys::statGemsSpent),
    Int(Keys::dailyLongest),
};

// The families: "best"N (N from 1, a move count of at least 1) and
// "drawn"N (the level file a level past the last one drew, from 1) as
// objects by N, and "unlock"N (store items 1 .. kSkinCount-1 owned) as a
// list of N.
constexpr std::string_view kBest = Keys::best.key.name;
constexpr std::string_view kDrawn = Keys::drawn.key.name;
constexpr std::string_view kUnlock = Keys::unlock.key.name;
// "daily"N (N days since 1970-01-01) as an object by N: that day's record,
// its stars (1-3), plus 10 when solved on the day itself.
constexpr std::string_view kDaily = Keys::daily.key.name;
// The gap matters: 3 and 11 are records, while 4 to 10 are not.
bool IsDailyRecord(int v) { return (v >= 1 && v <= 3) || (v >= 11 && v <= 13); }
constexpr int kMaxLevel = INT_MAX;

// N of a family member's name, e.g. 12 for "best12"; nothing for any other
// name (no digits, a sign, a leading zero, out of range).
std::optional<int> IndexIn(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view digits = name.substr(prefix.size());
  // INT_MAX has ten digits, so a longer number cannot fit. Refusing a leading zero leaves one
  // spelling per number: "best7" is level 7 and "best07" is nothing.
  if (digits.empty() || digits.front() == '0' || digits.size() > 10) return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Ten digits can still overflow, as 2147483648 does, and from_chars reports that in ec. The end
  // test refuses trailing characters, as in "best12x".
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

// Looser than IndexIn on purpose of its use: it picks the names an import removes, so "best007" or
// "best0", which an export skips, are cleared as well.
bool IsFamilyMember(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The integer stored under `name`, when it holds one.
std::optional<int> StoredInt(const engine::Preferences& prefs, std::string_view name) {
  // A missing name gives back each call's own default, and those differ. A stored value comes back
  // the same both times, even when it equals one of the defaults.
  const int a = prefs.GetInt(name, INT_MIN), b = prefs.GetInt(name, INT_MAX);
  if (a != b) return std::nullopt;
  return a;
}

std::optional<std::string> StoredString(const engine::Preferences& prefs, std::string_view name) {
  // The same two-default test as in StoredInt, with two texts that differ from each other.
  std::string a = prefs.GetString(name, "\x01"), b = prefs.GetString(name, "\x02");
  if (a != b) return std::nullopt;
  return a;
}

// Leaves out a value that is missing or fails its check instead of failing, so one bad preference
// does not block the export of the rest.
json Progress(const engine::Preferences& prefs) {
  json progress = json::object();
  for (const Entry& e : kEntries) {
    if (e.kind == Kind::String) {
      std::optional<std::string> s = StoredString(prefs, e.name);
      // The length is tested before `valid`, which keeps an oversized text away from the move
      // decoder.
      if (s && s->size() <= e.maxBytes && e.valid(*s)) progress[std::string(e.name)] = *s;
      continue;
    }
    std::optional<int> v = StoredInt(prefs, e.name);
    if (!v) continue;
    // A stored value other than 1 is exported as false.
    if (e.kind == Kind::Bool)
      progress[std::string(e.name)] = *v == 1;
    else if (*v >= e.min && *v <= e.max)  // a value out of range reads as the default anyway
      progress[std::string(e.name)] = *v;
  }
  json best = json::object(), drawn = json::object();
  json daily = json::object();
  std::vector<int> unlocked;
  for (const std::string& name : prefs.KeyNames()) {
    // IndexIn wants a number right after the prefix, so a fixed name that merely begins like a
    // family falls through the whole chain and is left to the table above.
    if (std::optional<int> n = IndexIn(name, kBest); n && *n >= 1) {
      if (std::optional<int> moves = StoredInt(prefs, name); moves && *moves >= 1) best[std::to_string(*n)] = *moves;
    } else if (std::optional<int> n = IndexIn(name, kDrawn); n && *n >= 1) {
      if (std::optional<int> file = StoredInt(prefs, name); file && *file >= 1) drawn[std::to_string(*n)] = *file;
    } else if (std::optional<int> n = IndexIn(name, kUnlock); n && *n >= 1 && *n < kSkinCount) {
      // An empty optional compares unequal to 1, so a name without an integer does not count as
      // owned.
      if (StoredInt(prefs, name) == 1) unlocked.push_back(*n);
    } else if (std::optional<int> n = IndexIn(name, kDaily); n && *n >= 1) {
      if (std::optional<int> v = StoredInt(prefs, name); v && IsDailyRecord(*v)) daily[std::to_string(*n)] = *v;
    }
  }
  // Sorting by number makes the list, and with it the checksum, independent of the order in which
  // the store names its keys.
  std::sort(unlocked.begin(), unlocked.end());
  progress[std::string(kBest)] = best;
  progress[std::string(kDrawn)] = drawn;
  progress[std::string(kUnlock)] = unlocked;
  // The other families are written even when empty, but this one is left out. On import both forms
  // mean the same: the stored members are removed.
  if (!daily.empty()) progress[std::string(kDaily)] = daily;
  return progress;
}

// Checks one integer: true and `out` set, or false with `why`.
bool ReadInt(const json& v, const std::string& what, int min, int max, int* out, std::string* why) {
  // A number with a fraction part is refused even when it is whole in value, such as 3.0.
  if (!v.is_number_integer()) {
    *why = what + " is not a whole number";
    return false;
  }
  // A number written without a sign reads as unsigned, and may be past
  // every signed one.
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(max) && static_cast<int64_t>(v.get<uint64_t>()) >= min
                        : v.get<int64_t>() >= min && v.get<int64_t>() <= max;
  // The unsigned branch compares with max before it converts, so 18446744073709551615 is refused
  // rather than read as -1. This needs a max that is not negative, since the cast would turn a
  // negative one into a huge bound.
  if (!fits) {
    *why = what + " is out of range (" + v.dump() + "; from " + std::to_string(min) + " to " + std::to_string(max) + ")";
    return false;
  }
  *out = static_cast<int>(v.get<int64_t>());
  return true;
}

// The writes that make `progress` the whole progress of `prefs`; false with
// `why` at the first thing that is wrong.
bool WritesOf(const json& progress, const engine::Preferences& prefs, std::vector<engine::PreferenceWrite>* writes,
              std::string* why) {
  // A progress preference that is absent from kEntries is not exported, is refused here as unknown
  // when a file names it, and is left in place by an import.
  std::map<std::string_view, const Entry*> entries;
  for (const Entry& e : kEntries) entries[e.name] = &e;
  // Holds the full stored name of each accepted value. It serves to find repeated items, to demand
  // 'level', to check that the selected item is owned, and to decide what is removed at the end.
  std::set<std::string> written;
  for (const auto& [name, v] : progress.items()) {
    if (name == kBest || name == kDrawn) {
      const bool best = name == kBest;
      const auto& family = best ? Keys::best : Keys::drawn;
      if (!v.is_object())
        return *why = "'" + name + "' is not an object of " + (best ? "move counts" : "level files") + " by level", false;
      for (const auto& [level, value] : v.items()) {
        // The family name is put back in front so that IndexIn applies the same rules as on
        // export: "12" becomes "best12" and gives 12, while "012" is refused.
        std::optional<int> n = IndexIn(std::string(name) + level, name);
        // The comma operator stores the message first and then yields false for the return; the
        // refusals below use the same form.
        if (!n || *n < 1 || *n > kMaxLevel) return *why = "'" + name + "' names no level: '" + level + "'", false;
        int count = 0;
        if (!ReadInt(value, (best ? "the best count of level " : "the file drawn for level ") + level, 1, INT_MAX,
                     &count, why))
          return false;
        writes->push_back({family.Name(*n), count});
        written.insert(family.Name(*n));
      }
      continue;
    }
    if (name == kDaily) {
      if (!v.is_object()) return *why = "'daily' is not an object of records by day", false;
      for (const auto& [day, record] : v.items()) {
        std::optional<int> n = IndexIn("daily" + day, kDaily);
        if (!n || *n < 1) return *why = "'daily' names no day: '" + day + "'", false;
        int value = 0;
        if (!ReadInt(record, "the daily record of day " + day, 1, 13, &value, why)) return false;
        // ReadInt has only narrowed the value to 1 to 13, so a 7 gets this far and is refused
        // here.
        if (!IsDailyRecord(value)) return *why = "the daily record of day " + day + " is not one", false;
        writes->push_back({Keys::daily.Name(*n), value});
        written.insert(Keys::daily.Name(*n));
      }
      continue;
    }
    if (name == kUnlock) {
      if (!v.is_array()) return *why = "'unlock' is not a list of store items", false;
      if (v.size() > static_cast<size_t>(kSkinCount)) return *why = "'unlock' lists more items than the store has", false;
      for (const json& item : v) {
        int n = 0;
        if (!ReadInt(item, "an item of 'unlock'", 1, kSkinCount - 1, &n, why)) return false;
        // The insert fails for a name already present, so [3, 3] is refused at its second item.
        if (!written.insert(Keys::unlock.Name(n)).second) return *why = "'unlock' lists item " + std::to_string(n) + " twice", false;
        // 1 is the value Progress looks for when it lists owned items.
        writes->push_back({Keys::unlock.Name(n), 1});
      }
      continue;
    }
    // The family names have been dealt with above, so only single preferences are looked up here.
    auto it = entries.find(name);
    if (it == entries.end()) return *why = "unknown entry '" + name + "'", false;
    const Entry& e = *it->second;
    const std::string what = "'" + name + "'";
    switch (e.kind) {
      case Kind::Bool:
        if (!v.is_boolean()) return *why = what + " is not true or false", false;
        // Written as an integer, since that is how Progress reads a flag back.
        writes->push_back({name, v.get<bool>() ? 1 : 0});
        break;
      case Kind::Int: {
        int value = 0;
        if (!ReadInt(v, what, e.min, e.max, &value, why)) return false;
        writes->push_back({name, value});
        break;
      }
      case Kind::String: {
        if (!v.is_string()) return *why = what + " is not text", false;
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() > e.maxBytes) return *why = what + " is too long (" + std::to_string(s.size()) + " bytes)", false;
        if (!e.valid(s)) return *why = what + " is not of its form", false;
        writes->push_back({name, s});
        break;
      }
    }
    written.insert(name);
  }
  // This is the one entry a file must have. Any other may be absent, and its stored value is then
  // removed.
  if (!written.contains(std::string(Keys::level.name))) return *why = "the file holds no 'level'", false;
  // This waits until the loop is done because the object's keys come in sorted order, which puts
  // 'paperIndex' before 'unlock'. The loop has already checked the value as an integer in range,
  // so get<int> cannot throw.
  if (progress.contains(Keys::paperIndex.name)) {
    const int skin = progress[std::string(Keys::paperIndex.name)].get<int>();
    // Item 0 needs no owner's mark: the 'unlock' list starts at 1 and cannot name it.
    if (skin != 0 && !written.contains(Keys::unlock.Name(skin)))
      return *why = "'paperIndex' selects item " + std::to_string(skin) + ", which 'unlock' does not own", false;
  }
  // Whatever progress the store holds and the file does not goes.
  for (const std::string& name : prefs.KeyNames()) {
    const bool progressKey = entries.contains(name) || IsFamilyMember(name, kBest) || IsFamilyMember(name, kDrawn) ||
                             IsFamilyMember(name, kUnlock) || IsFamilyMember(name, kDaily);
    // A write that holds monostate stands for removal. Names outside the progress are not touched.
    if (progressKey && !written.contains(name)) writes->push_back({name, std::monostate{}});
  }
  return true;
}

}  // namespace

// Gives 64 lower-case digits. The import compares this text exactly, so the letter case is part of
// the file format.
std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
  std::string hex;
  hex.reserve(2 * SHA256_DIGEST_SIZE);
  for (uint8_t b : digest) {
    // Two digits and the terminating null that snprintf adds.
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

std::string ExportBackup(const engine::Preferences& prefs, std::string_view exported) {
  const json progress = Progress(prefs);
  json file = json::object();
  file["format"] = kBackupFormat;
  file["version"] = kBackupVersion;
  file["exported"] = exported;
  file["progress"] = progress;
  // The checksum covers the compact dump of the progress alone, not the indented text that is
  // written. The import parses and dumps again, and the library keeps object keys sorted, so new
  // indentation or key order in the file does not break the match. The other fields are not
  // covered by it.
  file["sha256"] = Sha256Hex(progress.dump());
  return file.dump(1) + "\n";
}

// On failure `why` holds a full sentence for the player; on success it is emptied.
bool ImportBackup(engine::Preferences& prefs, std::string_view text, std::string* why) {
  auto refuse = [&](std::string reason) {
    *why = "not imported: " + reason + "; the progress is unchanged";
    return false;
  };
  // Tested before parsing, so an oversized text costs no parse.
  if (text.size() > kBackupMaxBytes)
    return refuse("the file is larger than a backup can be (" + std::to_string(text.size()) + " bytes)");
  json file;
  try {
    file = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    return refuse("the file is not a whole backup (cut short or damaged: byte " + std::to_string(e.byte) + ")");
  }
  // The order of the tests counts: is_object guards the lookups. A format of another JSON type
  // simply compares unequal and does not throw.
  if (!file.is_object() || !file.contains("format") || file["format"] != kBackupFormat)
    return refuse("the file is not a hoopsort backup");
  if (!file.contains("version") || !file["version"].is_number_integer())
    return refuse("the backup has no version");
  if (file["version"] != kBackupVersion)
    return refuse("the backup's version " + file["version"].dump() + " is not one this game reads (it reads " +
                  std::to_string(kBackupVersion) + ")");
  if (!file.contains("progress") || !file["progress"].is_object()) return refuse("the backup holds no progress");
  if (!file.contains("sha256") || !file["sha256"].is_string()) return refuse("the backup has no checksum");
  // Comes before WritesOf, so a damaged value is reported as damage and not as an odd entry.
  if (file["sha256"].get<std::string>() != Sha256Hex(file["progress"].dump()))
    return refuse("the checksum does not match (the file was changed or damaged)");
  std::vector<engine::PreferenceWrite> writes;
  std::string wrong;
  if (!WritesOf(file["progress"], prefs, &writes, &wrong)) return refuse(wrong);
  // The sole write to the store. The refusal says that the progress is unchanged, which relies on
  // WriteTogether keeping all of the writes or none.
  if (!prefs.WriteTogether(writes)) return refuse("the progress could not be stored");
  why->clear();
  return true;
}

bool ReadBackupFile(const std::string& path, std::string* text, std::string* why) {
  std::error_code ec;
  // A directory is turned away too, so what follows deals with a regular file that has a size.
  if (!std::filesystem::is_regular_file(path, ec)) {
    *why = ec ? ec.message() : "no such file";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    *why = ec.message();
    return false;
  }
  // Known from the file system before a byte is read, so an oversized file is not loaded into
  // memory. ImportBackup tests again because its text may come from elsewhere.
  if (size > kBackupMaxBytes) {
    *why = "the file is larger than a backup can be (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = std::strerror(errno);
    return false;
  }
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    *why = "read error";
    return false;
  }
  return true;
}

bool WriteFileWhole(const std::string& path, std::string_view text, std::string* why) {
  // The text goes to a neighbour of the target first, so a failed write leaves an existing file at
  // `path` as it was. Being in the same directory lets a plain rename put it in place.
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      *why = std::strerror(errno);
      return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes out the buffered bytes now, so that a full disk shows in the test below and not
    // unnoticed in the destructor. The enclosing block then closes the file before the rename.
    out.flush();
    if (!out) {
      *why = "write error (is the disk full?)";
      out.close();
      std::filesystem::remove(temporary);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    *why = ec.message();
    // Reuses `ec`, so the rename's message has to be taken before this call.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

std::string NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // Fills the local struct, unlike gmtime, which returns shared storage.
  gmtime_r(&now, &tm);
  char text[32];
  // The result has 20 characters and a null, which fits the buffer. Its first ten are the date
  // that BackupFileName uses.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Keeps the date and drops the time, so two exports on one day get the same name. A text shorter
// than ten characters is used whole.
std::string BackupFileName(std::string_view exported) {
  return "hoopsort-backup-" + std::string(exported.substr(0, std::min<size_t>(10, exported.size()))) + ".json";
}

}  // namespace hoopsort
