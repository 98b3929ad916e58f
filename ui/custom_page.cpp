// The custom puzzle page: the player chooses the colours, the places per
// post and the empty posts; "make" scrambles a board of that size from
// sorted and proves it with its par (puzzle/puzzle_maker.h). It plays with
// hints and undo and pays no gems. A choice that cannot be made, or not
// proven within the maker's states, says so and offers a smaller one.
#include <string>

#include "core/game.h"
#include "engine/locale/locale.h"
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
  return engine::Format(engine::Tr("%1$d colours, %2$d places, %3$d empty"),
                        {engine::LocalNumber(c.colours), engine::LocalNumber(c.capacity), engine::LocalNumber(c.spare)});
}

// The puzzle maker's refusals, as the player reads them: the ones it says
// in so many words are looked up; a choice that does not fit the board is
// said afresh with its numbers.
constexpr const char* kMakerProblems[] = {engine::TrMark("no puzzle of this size could be proven in time"),
                                          engine::TrMark("no puzzle of this size came out hard enough")};

std::string ShownProblem(const PuzzleChoice& c, const std::string& problem) {
  for (const char* known : kMakerProblems)
    if (problem == known) return engine::Tr(known);
  if (problem.ends_with("do not fit the board"))
    return engine::Format(engine::Tr("%1$d posts of %2$d places do not fit the board"),
                          {engine::LocalNumber(c.colours + c.spare), engine::LocalNumber(c.capacity)});
  return problem;
}

}  // namespace

void Game::ShowCustom() {
  for (const Setting& s : kSettings) {
    text(s.name, std::to_string(customChoice.*s.field));
    button(std::string(s.name) + " -", customChoice.*s.field > s.min);
    button(std::string(s.name) + " +", customChoice.*s.field < s.max);
  }
  const std::optional<std::string> problem = ChoiceProblem(customChoice);
  text("custommessage", problem ? ShownProblem(customChoice, *problem) : "");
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
    engine::Log("custom puzzle: " + made.problem);
    std::string line = ShownProblem(customChoice, made.problem);
    if (made.smaller) {
      customChoice = *made.smaller;
      line = engine::Format(engine::Tr("%1$s; try %2$s"), {line, Describe(customChoice)});
    }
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
