#pragma once
// What a level file is called and which file a level number plays: the one
// naming rule of the game, the level tools and the level server.
//
// A level's name is "data" followed by its number in plain decimal: digits
// only, no sign, no leading zero, from 1 up to kMaxLevelNumber ("data1",
// "data250"). Nothing else is a level name: not "data", "data0", "data-1",
// "data07", "data+3", "Data3" or "data3x".
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hoopsort {

inline constexpr std::string_view kLevelNamePrefix = "data";
// The largest level number a name may carry (six digits).
inline constexpr int kMaxLevelNumber = 999'999;

// "data<number>", for a number from 1 to kMaxLevelNumber.
std::string LevelName(int number);

// The number of a level name, or nothing for any other text.
std::optional<int> LevelNumberOfName(std::string_view name);

// Whether `name` starts with "data" in any case: a file a reader could take
// for a level (and a file system that ignores case would store over one),
// which must then be a level name exactly.
bool LooksLikeLevelName(std::string_view name);

// A draw of an integer in [minInclusive, maxExclusive).
using RangeDraw = std::function<int(int minInclusive, int maxExclusive)>;

// The number of the level file level `levelNumber` plays when there are
// `fileCount` level files (data1 .. data<fileCount>): levels 1 to fileCount
// play their own files; later levels play one of all the files, drawn anew
// each call. With no files, or for a number below 1, the number itself.
int LevelFileFor(int levelNumber, int fileCount, const RangeDraw& draw);

}  // namespace hoopsort
