#pragma once
// Which level files the game has and which one a level number plays: the
// levels 1 .. levelCount-1 in order, and from levelCount on a random one of them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/level_data.h"
#include "engine/assets/resource_store.h"

namespace hoopsort {

// Why a decoded level cannot be played (nothing when it can). The game asks it
// of every level it loads, with the line the level set records for it (empty
// when none); the level tools install their playability check.
using LevelCheck = std::function<std::optional<std::string>(const Data& level, const std::vector<BoardMove>& line)>;

// The level count scan: the number of text assets whose name starts with "data".
int CountLevels(engine::ResourceStore& store);

// A draw of an integer in [minInclusive, maxExclusive).
using RangeDraw = std::function<int(int minInclusive, int maxExclusive)>;

// The level to play as levelNum: the file "data<levelNum>", or for
// levelNum >= levelCount the file of a random level 1 .. levelCount-1 (a new
// draw each call, by engine::Random unless `draw` is given). A file that
// cannot be decoded is logged ("error deserializing: " + message), a missing
// one too; both give nothing.
std::optional<Data> GetData(engine::ResourceStore& store, int levelNum, int levelCount);
std::optional<Data> GetData(engine::ResourceStore& store, int levelNum, int levelCount, const RangeDraw& draw);

}  // namespace hoopsort
