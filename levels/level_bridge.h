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
// a file system that ignores case as the game's "data7") must be a level
// name exactly (level_name.h) and carry a level file that decodes and is
// playable (CheckPlayable), or it is refused with the reason. Uploads larger than kMaxUploadBytes are refused. A
// refused upload gets a 4xx answer and stores nothing; a stored one replaces
// any earlier file of that name in one rename, so readers never see half a
// file.
//
// Under load: no request body is read past kMaxRequestBytes whatever its
// framing (a declared length over it is answered 413 before its body is
// read; a chunked or unframed one is cut off and answered 413 as soon as it
// passes); every connection has read and write timeouts and a deadline for
// its whole request, after which it is closed; one reader takes requests in
// from every connection at once (the head, and a body of a declared length
// within the cap) and hands each to a pool of workers only once it is in, so
// slow clients hold no worker however many there are; the listening backlog
// holds bursts of parallel clients without resets. Solver work (level
// uploads, the editor's verdicts, measures and saves) waits its turn in a
// SolveQueue and is answered 503 with a Retry-After past it, so the cheap
// requests (listings, levels, the editor's files) are never behind it.
//
// Only requests that name this server in their Host header are answered
// (HostNamesServer); the rest get 403.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/level_data.h"
#include "levels/folder_write.h"
#include "levels/solve_queue.h"
#include "puzzle/solver.h"

namespace httplib {
class Server;
}

namespace hoopsort {

inline constexpr size_t kMaxUploadBytes = 1 << 20;
// The lock file one server holds in the folder it serves (a second one is refused).
inline constexpr const char* kServeLockFileName = ".hoopsort-levels-serve.lock";
inline constexpr size_t kMaxLabelLength = 64;
// Room for the largest upload, its label and the form's own framing.
inline constexpr size_t kMaxRequestBytes = kMaxUploadBytes + 64 * 1024;

// The file name an upload label is stored under, or nothing (with `why`)
// when the label is not acceptable.
std::optional<std::string> StoredNameFor(std::string_view label, std::string& why);

// Whether a page of `origin` (scheme://host[:port], from the request's Origin
// header) may read the bridge's answers: pages served from this machine
// (127.0.0.0/8, localhost, [::1]) and pages of the host the request was sent
// to (`host`, the Host header, port aside), which is where scripts/web serves
// the game. Other web pages may not.
bool OriginMayRead(std::string_view origin, std::string_view host);

// Whether a request's Host header (`host`, port aside) names this server:
// a loopback name (localhost, 127.0.0.0/8, [::1]), the address the
// connection came in on (`local`, numeric) or the host the server was told
// to listen on (`bound`). Any other name could be one a page rebinds to this
// machine. An empty Host (a client of HTTP/1.0) is taken.
bool HostNamesServer(std::string_view host, std::string_view local, std::string_view bound);

// What became of one upload: an HTTP status and a one-line message.
struct BridgeReply {
  int status = 400;
  std::string message;
};

// The check of a level upload: the playability check's state and memory
// budget, and a time budget, so no upload holds the server for long.
inline constexpr double kUploadSolveSeconds = 10.0;
inline constexpr SolveLimits kUploadSolveLimits{.maxSeconds = kUploadSolveSeconds};

// Files to store with a checked level upload, computed under the folder's
// write lock (FolderWriteLock): the manifest's new text, say. Appends them
// to `more`, or says why the upload must not be stored.
using AlongsideFiles = std::function<std::optional<std::string>(const std::string& label, const Data& level,
                                                                const SolveResult& proof,
                                                                std::vector<FolderFile>& more)>;

struct UploadOptions {
  SolveLimits limits = kUploadSolveLimits;
  std::vector<SolveMove> line;  // a line known to sort the level: the check then needs no search
  bool fresh = false;           // a new file: refused (409) when one of its name is there
  AlongsideFiles alongside;     // for level uploads
};

// Checks and stores one upload into `dir`: the one checked save path, used by
// the server's request handler and by anything else that saves levels there
// (callable without a network for tests). The file and whatever `alongside`
// adds go in together or not at all.
BridgeReply StoreUpload(const std::filesystem::path& dir, std::string_view label, const std::string& content,
                        const UploadOptions& options = {});

struct BridgeLimits {
  int workers = 256;    // requests answered at once; more wait their turn
  int backlog = 1024;   // connections the kernel queues before a worker takes them
  std::chrono::milliseconds readTimeout{5000};       // longest wait for the next bytes
  std::chrono::milliseconds writeTimeout{5000};      // longest wait to send more
  std::chrono::milliseconds requestDeadline{30000};  // the whole request, taken to answered
  // The solver work of uploads and the editor. Unless set, as many pieces
  // wait as leave a quarter of the workers (at least 16) to other requests.
  SolveQueueLimits solves;
};

class LevelBridge {
 public:
  explicit LevelBridge(std::filesystem::path dir, BridgeLimits limits = {});
  ~LevelBridge();
  LevelBridge(const LevelBridge&) = delete;
  LevelBridge& operator=(const LevelBridge&) = delete;

  // Binds to `host`:`port` (port 0 picks a free one); the bound port, or -1.
  int Bind(const std::string& host, int port);
  // Answers requests until Stop() is called (from another thread).
  void Serve();
  void Stop();

  // Where each answer is logged as one line (standard output unless changed;
  // null: nowhere).
  void LogTo(std::ostream* out);

  // The routes, for other development endpoints served beside the upload.
  // Their requests get the same limits: bodies of at most kMaxRequestBytes
  // (413 past it, whatever the framing), timeouts and the deadline.
  httplib::Server& routes();
  // Called on a server thread after each upload is stored, with its label
  // (set before Serve()).
  void OnStored(std::function<void(const std::string& label)> listener);
  // Files stored with each level upload (set before Serve()).
  void StoreAlongside(AlongsideFiles alongside);

  // Runs a request's solver work in the server's solver queue; false when
  // the queue refused it (the server is busy): the request is then
  // answered 503 with a Retry-After of BusyRetryAfter() seconds.
  bool RunSolverWork(const std::function<void()>& work);
  int BusyRetryAfter() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hoopsort
