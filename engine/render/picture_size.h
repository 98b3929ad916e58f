#pragma once
// The size in pixels of a PNG picture, read from its header alone (the
// picture is not decoded), for sprites whose size comes from their picture.
#include <filesystem>
#include <string>

namespace engine {

// False with the reason in `error` when the file cannot be read or is not a
// PNG with a sensible size.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height, std::string& error);

}  // namespace engine
