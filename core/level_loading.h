#pragma once
// Which level files the game has and which one a level number plays: the
// levels 1 .. levelCount-1 in order, and from levelCount on a random one of them.
#include <functional>
#include <optional>

#include "core/level_data.h"
#include "engine/assets/resource_store.h"

namespace hoopsort {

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
