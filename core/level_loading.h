#pragma once
// Which level files the game has and which one a level number plays: the
// levels 1 .. levelCount in order, and past levelCount a random one of them
// (LevelFileFor).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/level_data.h"
#include "puzzle/level_name.h"
#include "engine/assets/resource_store.h"

namespace hoopsort {

// Why a decoded level cannot be played (nothing when it can). The game asks it
// of every level it loads, with the line the level set records for it (empty
// when none); the level tools install their playability check.
using LevelCheck = std::function<std::optional<std::string>(const Data& level, const std::vector<BoardMove>& line)>;

// The level count scan: the number of text assets named as levels (data1,
// data2, ...; see level_name.h).
int CountLevels(engine::ResourceStore& store);

// The level file data<fileNumber>, decoded. A file that cannot be decoded is
// logged ("error deserializing: " + message), a missing one too; both give
// nothing.
std::optional<Data> LoadLevelFile(engine::ResourceStore& store, int fileNumber);

// The level to play as levelNum: the file LevelFileFor picks (a new draw each
// call past the last file, by engine::Random unless `draw` is given), loaded.
std::optional<Data> GetData(engine::ResourceStore& store, int levelNum, int levelCount);
std::optional<Data> GetData(engine::ResourceStore& store, int levelNum, int levelCount, const RangeDraw& draw);

}  // namespace hoopsort
