#pragma once
// `hoopsort-levels stats DIR [--plot FILE.svg]`: the measures and the
// difficulty score of every level of a folder, one line per level, and a
// picture of them against the level number drawn by gnuplot.
#include <string>
#include <vector>

#include "puzzle/level_data.h"
#include "puzzle/level_measures.h"

namespace hoopsort {

// What a level brings that no level before it had: "4 colours",
// "capacity 5", "mixed capacities", "three rows", "one free post". Empty
// when nothing is new.
struct LevelFeatures {
  int colours = 0;
  int largestCapacity = 0;
  bool mixedCapacities = false;
  int rows = 0;
  bool oneFreePost = false;  // the free places make up one post's worth
};
LevelFeatures FeaturesOf(const Data& level);
// The elements `now` introduces over everything in `seen`; `seen` grows.
std::vector<std::string> NewElements(const LevelFeatures& now, LevelFeatures& seen);

struct LevelStats {
  std::string name;  // data12
  LevelMeasures measures;
  std::vector<std::string> newElements;
};

// One line: name, par, positions, dead-end share, open first moves, free
// places, the simulated player and the score.
std::string StatsLine(const LevelStats& s);

// Draws score, par, dead-end share and the simulated player's success rate
// against the level number, with a line where each new element enters.
// Runs gnuplot; false with `error` when it cannot.
bool PlotStats(const std::vector<LevelStats>& stats, const std::string& svgPath, std::string& error);

int RunStats(const std::vector<std::string>& args);

}  // namespace hoopsort
