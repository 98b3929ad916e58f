#pragma once
// The receiving end of the level bridge: an HTTP server that takes the level
// uploads the game's development build posts (POST /level, a multipart form
// with the file under "media" and its label under "media_name") and stores
// each file in one folder.
//
// The label comes from the network, so it only ever names a file directly in
// that folder: it must be 1 to 64 letters, digits, '_' or '-' (no dots, path
// separators, control characters or anything else), and the file is stored
// as "<label>.bytes" (so "data7" lands as "data7.bytes", ready for the
// assets folder). A label starting with "data" in any case ("DATA7" lands on
// a file system that ignores case as the game's "data7") must carry a level
// file that decodes and is playable (CheckPlayable), or it is refused with
// the check's reason. Uploads larger than kMaxUploadBytes are refused. A refused upload
// gets a 4xx answer and stores nothing; a stored one replaces any earlier
// file of that name in one rename, so readers never see half a file.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hoopsort {

inline constexpr size_t kMaxUploadBytes = 1 << 20;
inline constexpr size_t kMaxLabelLength = 64;

// The file name an upload label is stored under, or nothing (with `why`)
// when the label is not acceptable.
std::optional<std::string> StoredNameFor(std::string_view label, std::string& why);

// What became of one upload: an HTTP status and a one-line message.
struct BridgeReply {
  int status = 400;
  std::string message;
};

// Whether an upload label names a level file: it starts with "data" in any case.
bool IsLevelLabel(std::string_view label);

// Checks and stores one upload into `dir` (the server's request handler,
// callable without a network for tests).
BridgeReply StoreUpload(const std::filesystem::path& dir, std::string_view label,
                        const std::string& content);

class LevelBridge {
 public:
  explicit LevelBridge(std::filesystem::path dir);
  ~LevelBridge();
  LevelBridge(const LevelBridge&) = delete;
  LevelBridge& operator=(const LevelBridge&) = delete;

  // Binds to `host`:`port` (port 0 picks a free one); the bound port, or -1.
  int Bind(const std::string& host, int port);
  // Answers requests until Stop() is called (from another thread).
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hoopsort
