/*
 * Gathers the stored preferences into one Statistics value and renders that as label and value
 * text. ReadStatistics scans the key names for best counts through LevelOf, asks the caller for
 * each level's par, then takes the running totals through Counter. It writes nothing back: a total
 * out of range is replaced by its default in the result alone, unlike in Util::Get. StatisticsRows
 * works from the finished value and does not touch the store.
 */
#include "services/statistics.h"
#include "engine/locale/locale.h"

#include <charconv>
#include <climits>

#include "services/skins.h"
#include "puzzle/stars.h"
#include "services/preference_keys.h"

namespace hoopsort {
namespace {

// N of "best"N; 0 for any other name.
int LevelOf(std::string_view name) {
  const std::string_view prefix = Keys::best.key.name;
  // A leading zero is refused so that a level has one spelling: "best07" would otherwise count
  // level 7 a second time beside "best7".
  if (!name.starts_with(prefix) || name.size() == prefix.size() || name[prefix.size()] == '0') return 0;
  int n = 0;
  const char* end = name.data() + name.size();
  auto [p, ec] = std::from_chars(name.data() + prefix.size(), end, n);
  // "best12x" stops at the x, and a number too big for int sets ec; both give 0.
  return ec == std::errc() && p == end ? n : 0;
}

int Counter(const engine::Preferences& prefs, const IntKey& key) {
  const int v = prefs.GetInt(key.name, key.defaultValue);
  return v < key.min || v > key.max ? key.defaultValue : v;
}

}  // namespace

Statistics ReadStatistics(const engine::Preferences& prefs, const std::function<int(int level)>& parOf) {
  Statistics s;
  for (const std::string& name : prefs.KeyNames()) {
    const int level = LevelOf(name);
    const int best = level > 0 ? prefs.GetInt(name, 0) : 0;
    if (best <= 0) continue;
    const int par = parOf(level);
    ++s.solved;
    s.stars += StarsFor(best, par);
    if (par >= 0 && best <= par) ++s.inPar;
  }
  s.starsPossible = kMaxStars * s.solved;
  s.moves = Counter(prefs, Keys::statMoves);
  s.hints = Counter(prefs, Keys::statHints);
  s.undos = Counter(prefs, Keys::statUndos);
  s.seconds = Counter(prefs, Keys::statSeconds);
  s.gemsEarned = Counter(prefs, Keys::statGemsEarned);
  s.gemsSpent = Counter(prefs, Keys::statGemsSpent);
  s.skins = kSkinCount;
  s.skinsOwned = 1;
  // Item 0 is counted without an unlock key, so the count starts at 1 and the loop skips it.
  for (int i = 1; i < kSkinCount; ++i)
    if (prefs.GetInt(Keys::unlock.Name(i), 0) == 1) ++s.skinsOwned;
  return s;
}

std::string PlayTimeText(int seconds) {
  if (seconds < 60) return engine::Format(engine::Tr("%d s"), {engine::LocalNumber(seconds)});
  const int minutes = seconds / 60;
  if (minutes < 60) return engine::Format(engine::Tr("%d min"), {engine::LocalNumber(minutes)});
  // 11100 s is 185 min, so 3 h with m = 5, padded to "05"; it is passed as a string because a
  // number would lose the zero.
  const int m = minutes % 60;
  return engine::Format(engine::Tr("%1$d h %2$s min"),
                        {engine::LocalNumber(minutes / 60), (m < 10 ? "0" : "") + std::to_string(m)});
}

std::vector<std::pair<std::string, std::string>> StatisticsRows(const Statistics& s) {
  auto n = [](int v) { return engine::LocalNumber(v); };
  using engine::Tr;
  return {
      {Tr("levels solved"), n(s.solved)},
      {Tr("stars"), n(s.stars) + " / " + n(s.starsPossible)},
      {Tr("levels in par"), n(s.inPar)},
      {Tr("moves made"), n(s.moves)},
      {Tr("hints used"), n(s.hints)},
      {Tr("undos used"), n(s.undos)},
      {Tr("time played"), PlayTimeText(s.seconds)},
      {Tr("gems earned"), n(s.gemsEarned)},
      {Tr("gems spent"), n(s.gemsSpent)},
      {Tr("skins owned"), n(s.skinsOwned) + " / " + n(s.skins)},
  };
}

}  // namespace hoopsort
