#pragma once
// What the level editor says about the level on its board: whether the game
// could ship it, and how hard it is. A level can be saved as a playable level
// only when it has no problem: it must be valid, stand inside the board the
// camera shows, not be sorted already, not repeat a level of the folder (up
// to renaming colours and reordering posts) and be proven solvable within the
// editor's time budget.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzle/level_data.h"
#include "puzzle/solver.h"

namespace hoopsort {

// The solver's budget for one verdict: long enough for every shipped level,
// short enough that a designer never waits on a hopeless board.
inline constexpr double kEditorSolveSeconds = 4.0;

// Why a level cannot be saved, by kind (the page marks each kind its own way).
struct VerdictProblem {
  std::string kind;  // "invalid", "layout", "solved", "duplicate", "unsolvable", "limit"
  std::string text;
};

struct EditorVerdict {
  std::vector<VerdictProblem> problems;
  SolveResult solve;                       // when the solver ran
  bool solverRan = false;
  std::optional<std::string> duplicateOf;  // "data12"
  double solveMs = 0;
  // The level's code (level_code.h), once it is proven solvable: a player
  // opens it with hoopsort --play CODE or the game's page at #play=CODE.
  std::string code;
  bool saveable() const { return problems.empty(); }
};

// The canonical key of every level in the folder by name, so a verdict can
// tell a repeat; the level being edited is left out by its name.
using FolderKeys = std::map<std::string, std::string>;

// The key two levels share exactly when one is the other with colours renamed
// and posts reordered.
std::string LevelKey(const Data& level);

EditorVerdict JudgeLevel(const Data& level, const FolderKeys& folder,
                         const std::optional<std::string>& editing, double solveSeconds = kEditorSolveSeconds);

// The verdict as the page reads it.
nlohmann::json VerdictToJson(const EditorVerdict& verdict);

struct LevelMeasures;
// The measures and the score of a level, in the order the page lists them,
// as [name, value] pairs. They take longer than the verdict, so the page asks
// for them once the verdict is in.
nlohmann::json MeasuresToJson(const LevelMeasures& measures);

}  // namespace hoopsort
