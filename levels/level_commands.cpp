/*
 * Converts one level between a level file and JSON text, with problems told on standard error.
 * Both commands return 2 for a wrong number of arguments, 1 when reading, parsing or writing fails
 * and 0 on success.
 */
#include "levels/level_commands.h"

#include <iostream>
#include <span>

#include "puzzle/level_file.h"
#include "levels/level_files.h"
#include "levels/level_json.h"
#include "puzzle/level_writer.h"

namespace hoopsort {

int RunDecode(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: hoopsort-levels decode FILE\n";
    return 2;
  }
  std::string error;
  std::optional<Data> level = ReadLevelFile(args[0], error);
  if (!level) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << LevelToJsonText(*level) << "\n";
  return 0;
}

int RunEncode(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: hoopsort-levels encode IN.json OUT\n";
    return 2;
  }
  std::string text;
  std::string error;
  // Both branches only fill `text`, so a file and standard input go through the same parsing and
  // checks below.
  if (args[0] == "-") {
    auto in = ReadStreamText(std::cin, "standard input", error);
    if (!in) {
      std::cerr << error << "\n";
      return 1;
    }
    text = std::move(*in);
  } else {
    auto bytes = ReadFileBytes(args[0], error);
    if (!bytes) {
      std::cerr << error << "\n";
      return 1;
    }
    text.assign(bytes->begin(), bytes->end());
  }
  LevelJsonResult parsed = LevelFromJsonText(text);
  if (!parsed.data) {
    std::cerr << args[0] << ": " << parsed.error << "\n";
    return 1;
  }
  // Text can parse and still describe an invalid level, so this check comes before encoding; a
  // refused level leaves OUT untouched.
  if (auto problem = ValidateLevel(*parsed.data)) {
    std::cerr << args[0] << ": invalid level: " << *problem << "\n";
    return 1;
  }
  if (!WriteFileBytes(args[1], EncodeLevel(*parsed.data), error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace hoopsort
