/*
 * Loads pictures from disk into GL textures, once per path, and hands out their names. Get() looks
 * in the map first and otherwise goes through Load(), which decodes with SDL_image, packs the rows
 * and passes them to Upload(). A one-pixel white texture stands for an empty path or an unreadable
 * picture. The cache owns the textures in its map, and a GL context must be current from
 * construction to destruction.
 */
#include "engine/render/gl/gl_textures.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/assets/resource_store.h"
#include "engine/log/log.h"

namespace engine::gl {

TextureCache::TextureCache() {
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = Upload(1, 1, white, false);
}

TextureCache::~TextureCache() {
  // Failed paths all share white_, so it is skipped here and deleted once afterwards.
  for (auto& [path, entry] : byPath_)
    if (entry.texture != white_) glDeleteTextures(1, &entry.texture);
  glDeleteTextures(1, &white_);
}

GLuint TextureCache::Get(const std::string& path) {
  if (path.empty()) return white_;
  auto it = byPath_.find(path);
  if (it != byPath_.end()) return it->second.texture;
  Entry entry = Load(path);
  // Failures are stored too, so a bad path is tried and logged only once; a file that appears
  // later is not picked up.
  byPath_.emplace(path, entry);
  return entry.texture;
}

bool TextureCache::Size(const std::string& path, int& width, int& height) const {
  auto it = byPath_.find(path);
  // A failed load is stored with width 0, so it counts as unknown although Get() returns a texture
  // for it.
  if (it == byPath_.end() || it->second.width <= 0) return false;
  width = it->second.width;
  height = it->second.height;
  return true;
}

TextureCache::Entry TextureCache::Load(const std::string& path) {
  ++loads_;
  std::filesystem::path file(path);
  if (file.is_relative()) file = ResourceStore::Default().PathOf(path);
  SDL_Surface* picture = IMG_Load(file.string().c_str());
  if (!picture) {
    LogWarning("texture '" + path + "' could not be read: " + IMG_GetError());
    return {white_, 0, 0};
  }
  // RGBA32 means the bytes R, G, B, A in memory on any byte order, which is what GL_RGBA with
  // GL_UNSIGNED_BYTE reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(picture);
  if (!rgba) {
    LogWarning("texture '" + path + "' could not be converted: " + SDL_GetError());
    return {white_, 0, 0};
  }
  // Rows tightly packed for the upload.
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  // SDL may pad its rows, so the source steps by pitch and the target by width * 4.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  Entry entry{Upload(rgba->w, rgba->h, pixels.data(), true), rgba->w, rgba->h};
  SDL_FreeSurface(rgba);
  return entry;
}

GLuint TextureCache::Upload(int width, int height, const uint8_t* rgba, bool mipmaps) {
  // GL's first row is the bottom one.
  std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
  const size_t row = static_cast<size_t>(width) * 4;
  // With height 3, target rows 0, 1, 2 take source rows 2, 1, 0.
  for (int y = 0; y < height; ++y) std::memcpy(&flipped[y * row], rgba + (height - 1 - y) * row, row);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  // A mipmap filter on a texture without mipmaps would leave it incomplete, and it would sample as
  // black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The active unit ends with no 2D texture bound, so fetch a texture that may still need loading
  // before binding others there.
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

}  // namespace engine::gl
