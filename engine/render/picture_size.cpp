/*
 * Reads a file's first 24 bytes, checks that they begin a PNG and takes the size from them. On
 * failure only error is set; width and height keep their old values.
 */
#include "engine/render/picture_size.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {
namespace {
// Combines bytes by shifts, so the host's byte order doesn't matter: 0, 0, 1, 0 gives 256.
// Widening first keeps a high top byte from shifting into a signed int's sign bit.
uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

bool ReadPngSize(const std::filesystem::path& file, int& width, int& height, std::string& error) {
  // Signature (8), then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
  std::array<unsigned char, 24> head{};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The count catches files shorter than 24 bytes, whose missing tail would still be zeros.
  if (in.gcount() != static_cast<std::streamsize>(head.size()) || std::memcmp(head.data(), kSignature, 8) != 0 ||
      std::memcmp(head.data() + 12, "IHDR", 4) != 0) {
    error = file.string() + " is not a PNG picture";
    return false;
  }
  const uint32_t w = BigEndian(head.data() + 16), h = BigEndian(head.data() + 20);
  constexpr uint32_t kMax = 16384;
  // The upper limit also keeps the casts to int below from overflowing; 16384 itself passes.
  if (w == 0 || h == 0 || w > kMax || h > kMax) {
    error = file.string() + " has an impossible size " + std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace engine
