#pragma once
// Textures: pictures under the assets folder, read through SDL2_image and
// kept by path, plus a plain white texture for materials without one.
#include "engine/render/gl/gl_api.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine::gl {

class TextureCache {
 public:
  TextureCache();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of a picture path (relative to the assets folder, or
  // absolute), loaded once; white when the picture cannot be read.
  GLuint Get(const std::string& path);
  // The picture's size in pixels once Get has loaded it; false when it
  // could not be read (or was never asked for).
  bool Size(const std::string& path, int& width, int& height) const;
  GLuint white() const { return white_; }
  uint64_t loads() const { return loads_; }

  // RGBA pixels, top row first; texture coordinate v = 0 is the bottom row.
  static GLuint Upload(int width, int height, const uint8_t* rgba, bool mipmaps);

 private:
  struct Entry {
    GLuint texture = 0;
    int width = 0, height = 0;  // 0 when the picture could not be read
  };
  Entry Load(const std::string& path);

  GLuint white_ = 0;
  std::map<std::string, Entry, std::less<>> byPath_;
  uint64_t loads_ = 0;
};

}  // namespace engine::gl
