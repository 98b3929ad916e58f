// hoopsort-levels: the level tool. Each subcommand is one entry of the table.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "levels/level_commands.h"
#include "levels/puzzle_commands.h"
#include "levels/share_commands.h"
#include "levels/stats_command.h"

namespace {

// One subcommand: name is what the user types, usage is its help line and repeats the name, and
// run gets the arguments after the name and returns the process exit code.
struct Command {
  std::string_view name;
  std::string_view usage;
  int (*run)(const std::vector<std::string>& args);
};

// Both the lookup and the help text walk this table, so a new subcommand needs only a row here.
// Names must differ, since the first match is run; the help keeps the order of the rows.
constexpr Command kCommands[] = {
    {"decode", "decode FILE              print a level file as JSON", hoopsort::RunDecode},
    {"encode", "encode IN.json OUT       write a JSON level as a level file", hoopsort::RunEncode},
    {"code", "code FILE                print a level file's code (for a link)", hoopsort::RunCode},
    {"decode-code", "decode-code CODE         check a level code and print its level as JSON", hoopsort::RunDecodeCode},
    {"daily", "daily YYYY-MM-DD         print that day's daily puzzle as JSON (par and code on stderr)",
     hoopsort::RunDaily},
    {"solve", "solve FILE [--max-states N] [--max-seconds S]  print the optimal move count and moves", hoopsort::RunSolve},
    {"generate", "generate --count N --seed S --out DIR  write a solver-proven level set",
     hoopsort::RunGenerate},
    {"check", "check DIR                decode, validate and solve every level of DIR", hoopsort::RunCheck},
    {"lines", "lines DIR                record an optimal line of every level in DIR's manifest", hoopsort::RunLines},
    {"stats", "stats DIR [--plot FILE.svg]  print the measures and score of every level; draw them",
     hoopsort::RunStats},
    {"serve", "serve --port P --dir DIR [--host H]  receive level-bridge uploads into DIR and serve the level editor at /edit",
     hoopsort::RunServe},
};

// Returns 2 so that main can hand it straight back, both when no command is given and when it is
// unknown.
int Usage() {
  std::cerr << "usage: hoopsort-levels COMMAND [ARGS]\n";
  for (const Command& c : kCommands) std::cerr << "  " << c.usage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string_view name = argv[1];
  for (const Command& c : kCommands) {
    // Program and command name are dropped: "solve FILE" has argc 3 and passes just FILE. With
    // argc 2 both ends of the range are equal and the list is empty, so each command has to check
    // its own arguments.
    if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::cerr << "hoopsort-levels: unknown command \"" << name << "\"\n";
  return Usage();
}
