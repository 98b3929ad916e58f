#pragma once
// Writes a level as a level file: the same records in the same order as the
// game's own serializer writes a `Game+Data` graph (MS-NRBF), so files made by
// our tools and files made by the game are interchangeable.
#include <string_view>
#include <vector>

#include "puzzle/level_data.h"

namespace hoopsort {

// The library the level classes are declared in, as named in our files.
inline constexpr std::string_view kLevelLibraryName =
    "hoopsort, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<unsigned char> EncodeLevel(const Data& level);
// The same with another library name (files written by other builds).
std::vector<unsigned char> EncodeLevel(const Data& level, std::string_view libraryName);

}  // namespace hoopsort
