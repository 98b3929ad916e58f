#include "levels/level_bridge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <span>

#include "core/level_file.h"
#include "levels/playable.h"

namespace hoopsort {
namespace {

bool LabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Writes `content` to a fresh temporary file in `dir` (created exclusively,
// never through an existing name or link) and renames it onto `name`.
bool WriteInto(const std::filesystem::path& dir, const std::string& name, const std::string& content,
               std::string& error) {
  std::string tmp = (dir / ("." + name + ".upload-XXXXXX")).string();
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = std::string("cannot create a file in the level folder: ") + std::strerror(errno);
    return false;
  }
  fchmod(fd, 0644);  // readable like any other asset, not private to the receiver
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool written = done == content.size() && fsync(fd) == 0;
  close(fd);
  if (written && std::rename(tmp.c_str(), (dir / name).c_str()) == 0) return true;
  error = std::string("cannot store ") + name + ": " + std::strerror(errno);
  unlink(tmp.c_str());
  return false;
}

}  // namespace

bool IsLevelLabel(std::string_view label) {
  constexpr std::string_view kPrefix = "data";
  if (label.size() < kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(label[i])) != kPrefix[i]) return false;
  return true;
}

std::optional<std::string> StoredNameFor(std::string_view label, std::string& why) {
  if (label.empty()) {
    why = "the media_name is empty";
    return std::nullopt;
  }
  if (label.size() > kMaxLabelLength) {
    why = "the media_name is longer than " + std::to_string(kMaxLabelLength) + " characters";
    return std::nullopt;
  }
  for (char c : label) {
    if (!LabelChar(c)) {
      why = "the media_name may hold only letters, digits, '_' and '-'";
      return std::nullopt;
    }
  }
  return std::string(label) + ".bytes";
}

BridgeReply StoreUpload(const std::filesystem::path& dir, std::string_view label,
                        const std::string& content) {
  std::string why;
  std::optional<std::string> name = StoredNameFor(label, why);
  if (!name) return {400, why};
  if (content.size() > kMaxUploadBytes) {
    return {413, "the file is larger than " + std::to_string(kMaxUploadBytes) + " bytes"};
  }
  if (IsLevelLabel(label)) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
    LevelDecodeResult decoded = DecodeLevel(std::span(bytes, content.size()));
    if (!decoded.data) return {422, "error deserializing: " + decoded.error};
    if (std::optional<std::string> problem = WhyUnplayable(*decoded.data)) return {422, *problem};
  }
  static std::mutex storing;  // one upload at a time per process
  std::lock_guard lock(storing);
  if (!WriteInto(dir, *name, content, why)) return {500, why};
  return {200, "stored " + *name};
}

struct LevelBridge::Impl {
  std::filesystem::path dir;
  httplib::Server server;
};

LevelBridge::LevelBridge(std::filesystem::path dir) : impl_(std::make_unique<Impl>()) {
  impl_->dir = std::move(dir);
  httplib::Server& s = impl_->server;
  // Room for the file, the label and the form's own framing; anything larger
  // is answered 413 before it is read.
  s.set_payload_max_length(kMaxUploadBytes + 64 * 1024);
  s.Post("/level", [this](const httplib::Request& req, httplib::Response& res) {
    BridgeReply reply;
    if (!req.is_multipart_form_data()) {
      reply = {400, "expected a multipart form"};
    } else if (!req.has_file("media") || !req.has_file("media_name")) {
      reply = {400, "the form needs the fields media and media_name"};
    } else {
      reply = StoreUpload(impl_->dir, req.get_file_value("media_name").content,
                          req.get_file_value("media").content);
    }
    std::cout << "level bridge: " << reply.status << " " << reply.message << std::endl;
    res.status = reply.status;
    res.set_content(reply.message + "\n", "text/plain");
  });
}

LevelBridge::~LevelBridge() { Stop(); }

int LevelBridge::Bind(const std::string& host, int port) {
  if (port == 0) return impl_->server.bind_to_any_port(host);
  return impl_->server.bind_to_port(host, port) ? port : -1;
}

void LevelBridge::Serve() { impl_->server.listen_after_bind(); }

void LevelBridge::Stop() { impl_->server.stop(); }

}  // namespace hoopsort
