/*
 * Turns a level into a list of reasons it cannot be saved, together with the solver's findings,
 * and writes these as JSON. JudgeLevel gathers problems rather than stopping at the first, except
 * that an invalid level ends it at once; the solver comes last. VerdictToJson checks solverRan
 * before it trusts the solve result, which holds only defaults until the solver has run.
 */
#include "levels/editor_verdict.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "puzzle/level_file.h"
#include "puzzle/board_layout.h"
#include "puzzle/level_code.h"
#include "puzzle/level_measures.h"
#include "puzzle/position_key.h"

namespace hoopsort {
namespace {

const char* SolveProblem(SolveStatus status) {
  switch (status) {
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::LimitExceeded: return "limit";
    case SolveStatus::Invalid: return "invalid";
    case SolveStatus::Solved: break;
  }
  return "";
}

}  // namespace

nlohmann::json MeasuresToJson(const LevelMeasures& m) {
  // The array is asked for by name because a plain list of string and value pairs would become a
  // JSON object, whose sorted keys would lose the page's order. Scores keep one decimal and the
  // dead-end share three, so 0.1234 is shown as 0.123.
  nlohmann::json j = nlohmann::json::array({
      {"score", std::round(m.score * 10) / 10},
      {"reachable positions", std::to_string(m.reachable) + (m.reachableAll ? "" : "+")},
      {"dead-end share", std::round(m.deadEndShare * 1000) / 1000},
      {"open first moves", std::to_string(m.openFirstMoves) + " of " + std::to_string(m.firstMoves)},
      {"free places", m.freePlaces},
      {"simulated player solves", std::to_string(static_cast<int>(std::round(m.player.successRate * 100))) + "%"},
      {"simulated player moves", std::round(m.player.meanMoves * 10) / 10},
  });
  if (!m.complete) j.push_back({"cut short", m.detail});
  return j;
}

std::string LevelKey(const Data& level) { return PositionKey(PuzzleFromData(level)); }

EditorVerdict JudgeLevel(const Data& level, const FolderKeys& folder, const std::optional<std::string>& editing,
                         double solveSeconds) {
  EditorVerdict v;
  if (auto problem = ValidateLevel(level)) {
    v.problems.push_back({"invalid", *problem});
    // The steps below build a puzzle from the level, so they need one that passed validation.
    // solverRan stays false.
    return v;
  }
  if (auto problem = LayoutProblem(level)) v.problems.push_back({"layout", *problem});
  const Puzzle puzzle = PuzzleFromData(level);
  if (LevelComplete(puzzle)) v.problems.push_back({"solved", "every post is already empty or full of one colour"});
  const std::string key = LevelKey(level);
  for (const auto& [name, other] : folder) {
    // A level being edited would otherwise match its own stored copy. The map is ordered by name
    // as text, so with several matches data10 is reported before data2.
    if (other == key && (!editing || name != *editing)) {
      v.duplicateOf = name;
      v.problems.push_back({"duplicate", "the same level as " + name + " (up to colours and post order)"});
      break;
    }
  }
  SolveLimits limits;
  limits.maxSeconds = solveSeconds;
  const auto start = std::chrono::steady_clock::now();
  v.solve = Solve(puzzle, limits);
  v.solveMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  v.solverRan = true;
  switch (v.solve.status) {
    case SolveStatus::Solved: break;
    case SolveStatus::Unsolvable: v.problems.push_back({"unsolvable", "no sequence of moves sorts this level"}); break;
    case SolveStatus::LimitExceeded:
      v.problems.push_back({"limit", "the solver could not decide within its budget (" + v.solve.detail + ")"});
      break;
    case SolveStatus::Invalid: v.problems.push_back({"invalid", v.solve.detail}); break;
  }
  // An empty code stands for none, and VerdictToJson turns it into null.
  if (v.solve.status == SolveStatus::Solved) v.code = LevelCode(level).value_or("");
  return v;
}

nlohmann::json VerdictToJson(const EditorVerdict& v) {
  nlohmann::json problems = nlohmann::json::array();
  for (const VerdictProblem& p : v.problems) problems.push_back({{"kind", p.kind}, {"text", p.text}});
  nlohmann::json j = {{"saveable", v.saveable()}, {"problems", problems}, {"solveMs", std::round(v.solveMs)}};
  const bool solved = v.solverRan && v.solve.status == SolveStatus::Solved;
  // Three answers: true when solved, false when proven unsolvable, and null when undecided, as
  // after a hit limit or when the solver never ran. It is separate from saveable: a duplicate
  // level can be solvable and still be refused.
  j["solvable"] = solved                                                 ? nlohmann::json(true)
                  : v.solverRan && v.solve.status == SolveStatus::Unsolvable ? nlohmann::json(false)
                                                                         : nlohmann::json(nullptr);
  j["status"] = !v.solverRan ? "invalid" : solved ? "solved" : SolveProblem(v.solve.status);
  j["par"] = solved ? nlohmann::json(v.solve.moves) : nlohmann::json(nullptr);
  // The path is tested as well because a solve that needs no moves has no first step to show.
  j["hint"] = solved && !v.solve.path.empty()
                  ? nlohmann::json({{"from", v.solve.path[0].from}, {"to", v.solve.path[0].to}})
                  : nlohmann::json(nullptr);
  j["duplicateOf"] = v.duplicateOf ? nlohmann::json(*v.duplicateOf) : nlohmann::json(nullptr);
  j["code"] = v.code.empty() ? nlohmann::json(nullptr) : nlohmann::json(v.code);
  return j;
}

}  // namespace hoopsort
