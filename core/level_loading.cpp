/*
 * Turns a level number into a decoded level by way of a file number and an asset name. A missing
 * or undecodable file is logged and gives nullopt, so callers must test the result.
 */
#include "core/level_loading.h"

#include <string>

#include "puzzle/level_file.h"
#include "engine/log/log.h"
#include "engine/random/random.h"

namespace hoopsort {

int CountLevels(engine::ResourceStore& store) {
  int levelCount = 0;
  // By name alone: counting reads no file.
  engine::LogDebug("-----------------");
  // The result is a count, not the highest number: data1, data2 and data4 give 3, so files must be
  // numbered without gaps.
  for (const std::string& name : store.Names(""))
    if (LevelNumberOfName(name)) ++levelCount;
  engine::LogDebug("-----------------");
  store.UnloadUnusedAssets();
  return levelCount;
}

std::optional<Data> GetData(engine::ResourceStore& store, int levelNum, int levelCount) {
  return GetData(store, levelNum, levelCount,
                 [](int minInclusive, int maxExclusive) { return engine::Random::Range(minInclusive, maxExclusive); });
}

std::optional<Data> GetData(engine::ResourceStore& store, int levelNum, int levelCount, const RangeDraw& draw) {
  return LoadLevelFile(store, LevelFileFor(levelNum, levelCount, draw));
}

std::optional<Data> LoadLevelFile(engine::ResourceStore& store, int fileNumber) {
  const std::string name = LevelName(fileNumber);
  auto asset = store.Load(name);
  if (!asset) {
    engine::Log("no level file " + name);
    return std::nullopt;
  }
  LevelDecodeResult decoded = DecodeLevel(asset->bytes);
  if (!decoded.data) {
    engine::Log("error deserializing: " + decoded.error);
    return std::nullopt;
  }
  // A member of a local is not moved implicitly on return; without std::move the level would be
  // copied.
  return std::move(decoded.data);
}

}  // namespace hoopsort
