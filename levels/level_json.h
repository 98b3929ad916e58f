#pragma once
// The text form of a level used by the level tools:
//   {"vialContents": [[-1, 0, 3], ...], "vialPositions": [[x, y], ...]}
// Colours are numbers (-1 for Null); on input a colour name ("Red", "Null")
// and a position object {"x": .., "y": ..} are accepted as well.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "puzzle/level_data.h"

namespace hoopsort {

nlohmann::json LevelToJson(const Data& level);
// One line, with a space after every colon and comma; coordinates are written
// with the fewest digits that read back as the same float.
std::string LevelToJsonText(const Data& level);

struct LevelJsonResult {
  std::optional<Data> data;
  std::string error;
};
// Reads the structure only; range checks are ValidateLevel's.
LevelJsonResult LevelFromJson(const nlohmann::json& j);
LevelJsonResult LevelFromJsonText(std::string_view text);

}  // namespace hoopsort
