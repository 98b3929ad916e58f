#pragma once
// The statistics page's numbers, read from the preferences: what the stored
// best counts say (levels solved, their stars, those in par) and what play
// counted as it happened (moves, hints, undos, time, gems, skins).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/preferences.h"

namespace hoopsort {

struct Statistics {
  int solved = 0;         // levels with a stored best count
  int stars = 0;          // their stars, from best against par
  int starsPossible = 0;  // three for each of them
  int inPar = 0;          // solved in par at best
  int moves = 0;
  int hints = 0;
  int undos = 0;
  int seconds = 0;
  int gemsEarned = 0;
  int gemsSpent = 0;
  int skinsOwned = 0;  // item 0 included
  int skins = 0;       // the store's items
};

// `parOf(level)` gives the par of a level number (< 0 when unknown).
Statistics ReadStatistics(const engine::Preferences& prefs, const std::function<int(int level)>& parOf);

// "45 s", "12 min", "3 h 05 min".
std::string PlayTimeText(int seconds);

// The page's rows, label and value, in order.
std::vector<std::pair<std::string, std::string>> StatisticsRows(const Statistics& s);

}  // namespace hoopsort
