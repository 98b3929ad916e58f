/*
 * Builds and parses level names and picks the file a level number plays, all from the one prefix
 * constant.
 */
#include "puzzle/level_name.h"

#include <cctype>

namespace hoopsort {

// The number is not checked here: 0 gives "data0", which LevelNumberOfName refuses.
std::string LevelName(int number) { return std::string(kLevelNamePrefix) + std::to_string(number); }

std::optional<int> LevelNumberOfName(std::string_view name) {
  if (!name.starts_with(kLevelNamePrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kLevelNamePrefix.size());
  // Six digits at most, so the number fits before it is converted.
  if (digits.empty() || digits.size() > 6 || digits.front() == '0') return std::nullopt;
  int number = 0;
  // "250" builds up as 2, 25, 250.
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

bool LooksLikeLevelName(std::string_view name) {
  if (name.size() < kLevelNamePrefix.size()) return false;
  for (size_t i = 0; i < kLevelNamePrefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kLevelNamePrefix[i]) return false;
  return true;
}

int LevelFileFor(int levelNumber, int fileCount, const RangeDraw& draw) {
  if (levelNumber <= fileCount || fileCount < 1) return levelNumber;
  // The upper bound is exclusive: with 5 files, level 9 calls draw(1, 6) for 1 to 5.
  return draw(1, fileCount + 1);
}

}  // namespace hoopsort
