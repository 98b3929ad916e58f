/*
 * Implements the code, decode-code and daily commands, which turn a level file into a code, a code
 * into level JSON and a date into that day's puzzle. Each takes exactly one argument and returns
 * as soon as a step fails, with the reason on standard error.
 */
#include "levels/share_commands.h"

#include <iostream>

#include "puzzle/level_code.h"
#include "levels/level_files.h"
#include "levels/level_json.h"
#include "puzzle/playable.h"
#include "puzzle/puzzle_maker.h"

namespace hoopsort {

int RunCode(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: hoopsort-levels code FILE\n";
    return 2;
  }
  std::string error;
  std::optional<Data> level = ReadLevelFile(args[0], error);
  if (!level) {
    std::cerr << error << "\n";
    return 1;
  }
  // Whatever the reader accepts is valid, so it has a code.
  std::cout << *LevelCode(*level) << "\n";
  return 0;
}

int RunDecodeCode(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: hoopsort-levels decode-code CODE\n";
    return 2;
  }
  LevelCodeResult decoded = LevelFromCode(args[0]);
  if (!decoded.data) {
    std::cerr << decoded.error << "\n";
    return 1;
  }
  // A code that decodes can still hold a level that is already sorted or has no solution, so it is
  // solved before it is printed.
  if (std::optional<std::string> problem = WhyUnplayable(*decoded.data)) {
    std::cerr << "the code's level cannot be played: " << *problem << "\n";
    return 1;
  }
  std::cout << LevelToJsonText(*decoded.data) << "\n";
  return 0;
}

int RunDaily(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: hoopsort-levels daily YYYY-MM-DD\n";
    return 2;
  }
  // Text that is not a date counts as bad usage (2); a date whose puzzle could not be made returns
  // 1.
  std::optional<CivilDate> date = ParseDate(args[0]);
  if (!date) {
    std::cerr << "\"" << args[0] << "\" is not a date (YYYY-MM-DD)\n";
    return 2;
  }
  MakeResult made = MakeDaily(*date);
  if (!made.puzzle) {
    std::cerr << DateText(*date) << ": " << made.problem << "\n";
    return 1;
  }
  std::cout << LevelToJsonText(made.puzzle->level) << "\n";
  // Kept off standard output so that it carries the JSON alone.
  std::cerr << "par: " << made.puzzle->par << "\ncode: " << *LevelCode(made.puzzle->level) << "\n";
  return 0;
}

}  // namespace hoopsort
