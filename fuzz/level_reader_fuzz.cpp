// libFuzzer target for the level-file reader. Besides never crashing, every
// accepted file must be a valid level, and writing it out again must give a
// file that reads back as the same level.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "puzzle/level_file.h"
#include "puzzle/nrbf_reader.h"
#include "puzzle/level_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const unsigned char> bytes(data, size);
  hoopsort::LevelDecodeResult level = hoopsort::DecodeLevel(bytes);
  if (!level.data) {
    if (level.error.empty()) std::abort();
    return 0;
  }
  if (hoopsort::ValidateLevel(*level.data)) std::abort();
  std::vector<unsigned char> again = hoopsort::EncodeLevel(*level.data);
  hoopsort::LevelDecodeResult back = hoopsort::DecodeLevel(again);
  if (!back.data || !(*back.data == *level.data)) std::abort();
  return 0;
}
