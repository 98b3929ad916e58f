// The sounds on disk and the list of them in the code are the same set, and
// every file is what the game's devices read: a small 16-bit mono PCM WAV.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/resource_store.h"
#include "services/sound.h"

namespace hoopsort {
namespace {

// A non-empty `problem` means reading stopped early, and the fields not yet filled keep their
// defaults.
struct WavInfo {
  bool pcm16mono = false;
  int rate = 0;
  double seconds = 0;
  std::string problem;
};

WavInfo ReadWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  WavInfo w;
  // Copying the bytes out avoids an unaligned read. The values are taken in the machine's own byte
  // order, which matches WAV on a little-endian one.
  auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, &b[at], 4); return v; };
  auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, &b[at], 2); return v; };
  // The size is tested first, so every fixed header offset read below, up to byte 43, is in
  // bounds.
  if (b.size() < 44 || std::memcmp(&b[0], "RIFF", 4) || std::memcmp(&b[8], "WAVEfmt ", 8)) {
    w.problem = "not a WAV file";
    return w;
  }
  // Format tag 1 is PCM, followed by the channel count; the bits per sample stand at 34.
  w.pcm16mono = u16(20) == 1 && u16(22) == 1 && u16(34) == 16;
  w.rate = static_cast<int>(u32(24));
  // The samples must follow straight after a 16-byte format chunk, and their stated length must
  // fit in the file.
  if (std::memcmp(&b[36], "data", 4) || u32(40) + 44 > b.size()) {
    w.problem = "no data chunk where expected";
    return w;
  }
  // Two bytes a sample: 44100 bytes at 22050 Hz last one second. The max keeps a rate of zero from
  // dividing.
  w.seconds = u32(40) / 2.0 / std::max(1, w.rate);
  return w;
}

TEST(SoundFiles, EveryListedSoundHasItsFileAndNoFileIsUnlisted) {
  const auto folder = engine::ResourceStore::Default().PathOf(std::string(kSoundFolder));
  // The music goes in by hand first, so an effect that shared its name would also be reported as
  // listed twice.
  std::set<std::string> listed{std::string(kMusicName)}, onDisk;
  for (const SfxInfo& info : kSfx) EXPECT_TRUE(listed.insert(std::string(info.name)).second) << info.name << " twice";
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".wav") onDisk.insert(e.path().stem().string());
  EXPECT_EQ(listed, onDisk);

  std::uintmax_t total = 0;
  for (const std::string& name : listed) {
    SCOPED_TRACE(name);
    const auto path = folder / (name + ".wav");
    // The comparison above has already reported a missing file; skipping it lets the others still
    // be checked.
    if (!std::filesystem::exists(path)) continue;
    total += std::filesystem::file_size(path);
    WavInfo w = ReadWav(path);
    ASSERT_EQ(w.problem, "");
    EXPECT_TRUE(w.pcm16mono);
    EXPECT_GE(w.rate, 11025);
    if (name == kMusicName)
      EXPECT_GT(w.seconds, 4.0) << "a loop long enough not to nag";
    else
      EXPECT_LT(w.seconds, 2.0) << "an effect is short";
  }
  EXPECT_LT(total, 600u * 1024) << "the sounds stay small";
}

}  // namespace
}  // namespace hoopsort
