// The custom puzzle page: the player chooses the colours, the places per
// post and the empty posts; "make" scrambles a board of that size from
// sorted and proves it with its par (puzzle/puzzle_maker.h). It plays with
// hints and undo and pays no gems. A choice that cannot be made, or not
// proven within the maker's states, says so and offers a smaller one.
#include <string>

#include "core/game.h"
#include "engine/log/log.h"
#include "engine/random/random.h"

namespace hoopsort {
namespace {

struct Setting {
  const char* name;  // the buttons are "NAME -" and "NAME +", the count "_NAME"
  int PuzzleChoice::*field;
  int min, max;
};

constexpr Setting kSettings[] = {
    {"colours", &PuzzleChoice::colours, kChoiceColoursMin, kChoiceColoursMax},
    {"places", &PuzzleChoice::capacity, kChoiceCapacityMin, kChoiceCapacityMax},
    {"empty", &PuzzleChoice::spare, kChoiceSpareMin, kChoiceSpareMax},
};

std::string Describe(const PuzzleChoice& c) {
  return std::to_string(c.colours) + " colours, " + std::to_string(c.capacity) + " places, " +
         std::to_string(c.spare) + " empty";
}

}  // namespace

void Game::ShowCustom() {
  for (const Setting& s : kSettings) {
    text(s.name, std::to_string(customChoice.*s.field));
    button(std::string(s.name) + " -", customChoice.*s.field > s.min);
    button(std::string(s.name) + " +", customChoice.*s.field < s.max);
  }
  const std::optional<std::string> problem = ChoiceProblem(customChoice);
  text("custommessage", problem ? *problem : "");
  ShowPage("custom", true);
  ShowPage("game", false);
  ShowPage("settings", false);
  SetBoardVisible(false);
}

void Game::MakeCustom() {
  const uint64_t seed = static_cast<uint64_t>(engine::Random::Range(0, 1 << 30)) * 2654435761u +
                        static_cast<uint64_t>(engine::Random::Range(0, 1 << 30));
  MakeResult made = MakePuzzle(CustomRecipe(customChoice), seed);
  if (!made.puzzle) {
    std::string line = made.problem;
    if (made.smaller) {
      customChoice = *made.smaller;
      line += "; try " + Describe(customChoice);
    }
    engine::Log("custom puzzle: " + line);
    ShowCustom();
    text("custommessage", line);
    return;
  }
  ShowPage("custom", false);
  SetBoardVisible(true);
  OfferedLevel custom;
  custom.kind = OfferKind::Custom;
  custom.level = std::move(made.puzzle->level);
  custom.par = made.puzzle->par;
  custom.line = std::move(made.puzzle->line);
  PlayOffered(std::move(custom));
}

bool Game::OnCustomButton(const std::string& name) {
  if (name == "custom puzzle") {
    ShowCustom();
    return true;
  }
  if (name == "close custom") {
    ShowPage("custom", false);
    ShowPage("game", true);
    SetBoardVisible(true);
    return true;
  }
  if (name == "make") {
    MakeCustom();
    return true;
  }
  for (const Setting& s : kSettings) {
    const int step = name == std::string(s.name) + " +" ? 1 : name == std::string(s.name) + " -" ? -1 : 0;
    if (step == 0) continue;
    customChoice.*s.field = std::clamp(customChoice.*s.field + step, s.min, s.max);
    ShowCustom();
    return true;
  }
  return false;
}

}  // namespace hoopsort
