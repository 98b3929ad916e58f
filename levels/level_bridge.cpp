#include "levels/level_bridge.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <span>
#include <thread>

#include "puzzle/level_file.h"
#include "puzzle/level_name.h"
#include "levels/folder_write.h"
#include "puzzle/playable.h"

namespace hoopsort {
namespace {

using Clock = std::chrono::steady_clock;

bool LabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// How long and how much a closing connection is drained (see Answer): room
// for the rest of a refused body several times the cap.
constexpr size_t kLingerBytes = 4 * kMaxRequestBytes;
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr int kLingerSilenceMs = 250;

std::string TooLargeMessage() {
  return "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes";
}

// The request line and headers, at most: a head that does not end within
// them goes to a worker as it is, which refuses it.
constexpr size_t kHeadRoom = 64 * 1024;

// One accepted connection as httplib reads and writes it: every wait is
// bounded by the per-operation timeout and by the request's deadline, and no
// more than kMaxRequestBytes of body (plus room for the request's head) is
// ever read from it.
class Connection final : public httplib::Stream {
 public:
  // `received`: what the server's reader took off the connection already
  // (the head, often the body too), read again before anything new.
  Connection(int fd, const BridgeLimits& limits, std::string received, Clock::time_point accepted)
      : fd_(fd), limits_(limits), deadline_(accepted + limits.requestDeadline), received_(std::move(received)) {
    budget_ -= std::min(budget_, received_.size());
  }

  bool overBudget() const { return overBudget_; }

  bool is_readable() const override {
    return buffered_ > 0 || taken_ < received_.size() || Wait(POLLIN, limits_.readTimeout);
  }
  bool is_writable() const override { return Wait(POLLOUT, limits_.writeTimeout); }

  ssize_t read(char* ptr, size_t size) override {
    if (taken_ < received_.size()) {
      const size_t n = std::min(size, received_.size() - taken_);
      std::memcpy(ptr, received_.data() + taken_, n);
      taken_ += n;
      return static_cast<ssize_t>(n);
    }
    if (buffered_ == 0) {
      if (budget_ == 0) {
        overBudget_ = true;
        return -1;
      }
      if (!Wait(POLLIN, limits_.readTimeout)) return -1;
      ssize_t n;
      do n = recv(fd_, buffer_, std::min(sizeof buffer_, budget_), 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      budget_ -= static_cast<size_t>(n);
      start_ = 0;
      buffered_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, buffered_);
    std::memcpy(ptr, buffer_ + start_, n);
    start_ += n;
    buffered_ -= n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!Wait(POLLOUT, limits_.writeTimeout)) return -1;
    ssize_t n;
    do n = send(fd_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(getsockname, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  // Waits for `events` no longer than `timeout` and the time left before the
  // deadline; false when neither came in time.
  bool Wait(short events, std::chrono::milliseconds timeout) const {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
      const auto wait = std::min(timeout, left);
      if (wait.count() <= 0) return false;
      pollfd p{fd_, events, 0};
      const int r = poll(&p, 1, static_cast<int>(wait.count()));
      if (r < 0 && errno == EINTR) continue;
      return r > 0 && (p.revents & (events | POLLHUP | POLLERR));
    }
  }

  void Address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    char host[NI_MAXHOST] = "";
    char serv[NI_MAXSERV] = "";
    if (query(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
        getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, serv, sizeof serv,
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
      ip = host;
      port = std::atoi(serv);
    }
  }

  int fd_;
  const BridgeLimits& limits_;
  Clock::time_point deadline_;
  std::string received_;
  size_t taken_ = 0;
  size_t budget_ = kMaxRequestBytes + kHeadRoom;
  bool overBudget_ = false;
  char buffer_[16 * 1024];
  size_t start_ = 0, buffered_ = 0;
};

// Accepted connections being read or waiting for a worker, at most.
constexpr size_t kMaxWaiting = 4096;
// What the reader holds of the bodies it reads ahead, at most: past that a
// request goes to a worker once its head is in and the worker reads the body.
constexpr size_t kMaxReadAhead = 64u << 20;

// The connection a worker thread is answering, for the routing hooks.
thread_local Connection* t_connection = nullptr;

// A request whose head (and body, when its length is declared and small
// enough) the reader took in, ready for a worker.
struct Received {
  int fd = -1;
  std::string bytes;
  Clock::time_point accepted;
};

// A connection the reader is still taking the request from.
struct Incoming {
  int fd = -1;
  std::string bytes;
  Clock::time_point accepted, lastBytes;
  size_t headEnd = 0;   // past the head's blank line, once it came
  size_t wanted = 0;    // the whole request's bytes, when the body is read ahead
  size_t counted = 0;   // of the body read ahead
  bool readable = false;
};

// Whether `head` holds a header `name` (any case), and its value.
std::optional<std::string_view> HeaderOf(std::string_view head, std::string_view name) {
  size_t at = head.find("\r\n");
  while (at != std::string_view::npos && at + 2 < head.size()) {
    const size_t start = at + 2;
    const size_t end = head.find("\r\n", start);
    const std::string_view line = head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (line.size() > name.size() && line[name.size()] == ':') {
      bool same = true;
      for (size_t i = 0; i < name.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(line[i])) == std::tolower(static_cast<unsigned char>(name[i]));
      if (same) {
        std::string_view value = line.substr(name.size() + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        return value;
      }
    }
    at = end;
  }
  return std::nullopt;
}

// How many bytes the whole request holds when the reader should take its
// body too: a declared length within the cap, no other framing and no
// "100 Continue" to wait for. Nothing: hand it on once the head is in.
std::optional<size_t> ReadAheadLength(std::string_view head) {
  if (HeaderOf(head, "Transfer-Encoding") || HeaderOf(head, "Expect")) return std::nullopt;
  const std::optional<std::string_view> length = HeaderOf(head, "Content-Length");
  if (!length) return head.size();
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(length->data(), length->data() + length->size(), n);
  if (ec != std::errc() || end != length->data() + length->size() || n > kMaxRequestBytes) return std::nullopt;
  return head.size() + static_cast<size_t>(n);
}

}  // namespace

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

BridgeReply StoreUpload(const std::filesystem::path& dir, std::string_view label, const std::string& content,
                        const UploadOptions& options) {
  std::string why;
  std::optional<std::string> name = StoredNameFor(label, why);
  if (!name) return {400, why};
  if (content.size() > kMaxUploadBytes) {
    return {413, "the file is larger than " + std::to_string(kMaxUploadBytes) + " bytes"};
  }
  std::optional<Data> level;
  PlayableVerdict verdict;
  if (LooksLikeLevelName(label)) {
    if (!LevelNumberOfName(label)) {
      return {400, "a level's media_name is data followed by its number (data1, data2, ...), not " +
                       std::string(label)};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
    LevelDecodeResult decoded = DecodeLevel(std::span(bytes, content.size()));
    if (!decoded.data) return {422, "error deserializing: " + decoded.error};
    verdict = CheckPlayable(*decoded.data, options.limits, options.line);
    if (verdict.problem) return {422, *verdict.problem};
    level = std::move(decoded.data);
  }
  std::vector<FolderFile> files{{*name, content, options.fresh}};
  std::lock_guard lock(FolderWriteLock());
  if (level && options.alongside) {
    if (std::optional<std::string> problem = options.alongside(std::string(label), *level, verdict.solve, files))
      return {500, "not stored: " + *problem};
  }
  if (std::optional<std::string> problem = WriteFolderFiles(dir, files)) {
    const bool taken = options.fresh && problem->ends_with("is there already");
    return {taken ? 409 : 500, "not stored: " + *problem};
  }
  return {200, "stored " + *name};
}

// httplib parses and routes; the accepting, the workers and the connections'
// limits are ours (httplib's own loop listens with a backlog of 5 and gives a
// connection no deadline).
class BridgeServer final : public httplib::Server {
 public:
  explicit BridgeServer(const BridgeLimits& limits) : limits_(limits) {}

  bool Answer(Connection& connection) {
    bool closed = false;
    return process_request(connection, true, closed, nullptr);
  }

 private:
  const BridgeLimits& limits_;
};

struct LevelBridge::Impl {
  std::filesystem::path dir;
  BridgeLimits limits;
  BridgeServer server{limits};
  int listener = -1;
  std::ostream* log = &std::cout;
  std::atomic<bool> stopping{false};
  std::string boundHost;
  std::unique_ptr<SolveQueue> solves;
  std::mutex mutex;
  std::condition_variable waiting;
  std::deque<Received> accepted;
  std::function<void(const std::string&)> stored;
  AlongsideFiles alongside;

  void Work();
  void Answer(Received request);
  void Read(std::vector<Incoming>& incoming, size_t& readAhead);
  void HandOn(Incoming& connection);
  void Upload(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read);
};

void LevelBridge::Impl::Upload(const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& read) {
  size_t received = 0;
  bool tooLarge = false;
  auto within = [&](size_t n) {
    received += n;
    tooLarge = received > kMaxRequestBytes;
    return !tooLarge;
  };
  BridgeReply reply;
  if (!req.is_multipart_form_data()) {
    read([&](const char*, size_t n) { return within(n); });
    reply = {400, "expected a multipart form"};
  } else {
    std::string media, label;
    bool hasMedia = false, hasLabel = false;
    std::string* into = nullptr;
    const bool whole = read(
        [&](const httplib::MultipartFormData& part) {
          into = nullptr;
          if (part.name == "media") {
            into = &media;
            hasMedia = true;
          } else if (part.name == "media_name") {
            into = &label;
            hasLabel = true;
          }
          return true;
        },
        [&](const char* data, size_t n) {
          if (!within(n)) return false;
          if (into) into->append(data, n);
          return true;
        });
    if (!whole) {
      reply = {400, "the form could not be read"};
    } else if (!hasMedia || !hasLabel) {
      reply = {400, "the form needs the fields media and media_name"};
    } else {
      UploadOptions options;
      options.alongside = alongside;
      // A level upload is proven solvable: solver work, which waits its turn.
      if (LooksLikeLevelName(label)) {
        if (!solves->Run([&] { reply = StoreUpload(dir, label, media, options); })) {
          res.set_header("Retry-After", std::to_string(solves->RetryAfterSeconds()));
          reply = {503, "the server is busy checking other levels; try again in " +
                            std::to_string(solves->RetryAfterSeconds()) + " s"};
        }
      } else {
        reply = StoreUpload(dir, label, media, options);
      }
      if (reply.status == 200 && stored) stored(label);
    }
  }
  if (tooLarge) reply = {413, TooLargeMessage()};
  res.status = reply.status;
  res.set_content(reply.message + "\n", "text/plain");
}

void LevelBridge::Impl::Answer(Received request) {
  const int fd = request.fd;
  Connection connection(fd, limits, std::move(request.bytes), request.accepted);
  t_connection = &connection;
  server.Answer(connection);
  t_connection = nullptr;
  // A lingering close: a client refused while still sending (a body past
  // the cap, a declared length answered before its body) keeps writing
  // until its body is out and only then reads the answer; closing on unread
  // bytes would reset the connection and lose the answer. So stop writing,
  // then read and drop what it still sends until it closes, bounded in bytes,
  // in total time and in silence, so a trickling client cannot hold the
  // worker here.
  shutdown(fd, SHUT_WR);
  char sink[16 * 1024];
  size_t drained = 0;
  const auto until = Clock::now() + kLingerTime;
  pollfd p{fd, POLLIN, 0};
  while (drained < kLingerBytes && Clock::now() < until && poll(&p, 1, kLingerSilenceMs) > 0) {
    const ssize_t n = recv(fd, sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    drained += static_cast<size_t>(n);
  }
  close(fd);
}

void LevelBridge::Impl::Work() {
  for (;;) {
    Received request;
    {
      std::unique_lock lock(mutex);
      waiting.wait(lock, [&] { return stopping || !accepted.empty(); });
      if (accepted.empty()) return;
      request = std::move(accepted.front());
      accepted.pop_front();
    }
    if (stopping) {
      close(request.fd);
      continue;
    }
    Answer(std::move(request));
  }
}

namespace {

// The host of "host:port", "[v6]:port" or "host" (lower case).
std::string HostPart(std::string_view hostPort) {
  std::string host;
  if (!hostPort.empty() && hostPort.front() == '[') {
    const size_t close = hostPort.find(']');
    host = std::string(hostPort.substr(0, close == std::string_view::npos ? hostPort.size() : close + 1));
  } else {
    host = std::string(hostPort.substr(0, hostPort.find(':')));
  }
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return host;
}

}  // namespace

bool OriginMayRead(std::string_view origin, std::string_view host) {
  std::string_view rest;
  if (origin.starts_with("http://")) {
    rest = origin.substr(7);
  } else if (origin.starts_with("https://")) {
    rest = origin.substr(8);
  } else {
    return false;  // "null", file pages and anything odd
  }
  if (rest.empty() || rest.find('/') != std::string_view::npos) return false;
  const std::string from = HostPart(rest);
  if (from.empty()) return false;
  if (from == "localhost" || from == "[::1]") return true;
  if (from.starts_with("127.") && from.find_first_not_of("0123456789.") == std::string::npos) return true;
  return !host.empty() && from == HostPart(host);
}

bool HostNamesServer(std::string_view host, std::string_view local, std::string_view bound) {
  if (host.empty()) return true;
  const std::string name = HostPart(host);
  if (name.empty()) return false;
  if (name == "localhost" || name == "[::1]") return true;
  auto numericV4 = [](std::string_view n) {
    return !n.empty() && n.find_first_not_of("0123456789.") == std::string_view::npos;
  };
  if (name.starts_with("127.") && numericV4(name)) return true;
  // An address as a Host names it: IPv6 in brackets, an IPv4 address seen
  // through an IPv6 socket as itself.
  auto asHost = [](std::string address) {
    for (char& ch : address) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (address.starts_with("::ffff:") && address.find('.') != std::string::npos) return address.substr(7);
    if (address.find(':') != std::string::npos && !address.starts_with("[")) return "[" + address + "]";
    return address;
  };
  if (!local.empty() && name == asHost(std::string(local))) return true;
  return !bound.empty() && name == asHost(std::string(bound));
}

LevelBridge::LevelBridge(std::filesystem::path dir, BridgeLimits limits) : impl_(std::make_unique<Impl>()) {
  impl_->dir = std::move(dir);
  impl_->limits = limits;
  // Solver work waiting its turn holds a worker: as many may wait as leave
  // a quarter of the workers, at least 16, to the cheap requests.
  SolveQueueLimits solves = limits.solves;
  if (solves.waiting < 0) {
    solves = Resolved(solves);
    const int spare = std::max(16, limits.workers / 4);
    solves.waiting = std::max(0, limits.workers - spare - solves.running);
  }
  impl_->solves = std::make_unique<SolveQueue>(solves);
  httplib::Server& s = impl_->server;
  s.set_payload_max_length(kMaxRequestBytes);
  // A declared length over the cap is answered before its body is read (and
  // before "100 Continue" invites it).
  auto declaredTooLarge = [](const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return false;
    const std::string text = req.get_header_value("Content-Length");
    uint64_t length = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    return ec == std::errc::result_out_of_range || (ec == std::errc() && length > kMaxRequestBytes);
  };
  s.set_expect_100_continue_handler(
      [declaredTooLarge](const httplib::Request& req, httplib::Response& res) {
        if (!declaredTooLarge(req)) return 100;
        res.status = 413;
        res.set_content(TooLargeMessage() + "\n", "text/plain");
        return 413;
      });
  s.set_pre_routing_handler([this, declaredTooLarge](const httplib::Request& req, httplib::Response& res) {
    // A page that rebinds a name of its own to this machine must not reach
    // the routes: only requests that name this server are answered.
    std::string local;
    int localPort = 0;
    if (t_connection) t_connection->get_local_ip_and_port(local, localPort);
    if (!HostNamesServer(req.get_header_value("Host"), local, impl_->boundHost)) {
      res.status = 403;
      res.set_content("the Host header names neither this machine nor the address this server listens on\n",
                      "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!declaredTooLarge(req)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 413;
    res.set_content(TooLargeMessage() + "\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  // A body of any other route that ran past the cap while httplib read it.
  s.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (t_connection && t_connection->overBudget() && res.status != 413) {
      res.status = 413;
      res.set_content(TooLargeMessage() + "\n", "text/plain");
    }
    // The web build's page may read the answer when it comes from this
    // machine or from the host the bridge is reached by; other pages'
    // uploads still arrive, as any form post would, but stay unanswered.
    const std::string origin = req.get_header_value("Origin");
    if (!origin.empty() && OriginMayRead(origin, req.get_header_value("Host"))) {
      res.set_header("Access-Control-Allow-Origin", origin);
      res.set_header("Vary", "Origin");
    }
  });
  s.Post("/level", [this](const httplib::Request& req, httplib::Response& res,
                          const httplib::ContentReader& read) {
    impl_->Upload(req, res, read);
    if (impl_->log) *impl_->log << ("level bridge: " + std::to_string(res.status) + " " + res.body) << std::flush;
  });
}

LevelBridge::~LevelBridge() {
  Stop();
  if (impl_->listener >= 0) close(impl_->listener);
}

void LevelBridge::LogTo(std::ostream* out) { impl_->log = out; }

httplib::Server& LevelBridge::routes() { return impl_->server; }

void LevelBridge::OnStored(std::function<void(const std::string&)> listener) {
  impl_->stored = std::move(listener);
}

void LevelBridge::StoreAlongside(AlongsideFiles alongside) { impl_->alongside = std::move(alongside); }

bool LevelBridge::RunSolverWork(const std::function<void()>& work) { return impl_->solves->Run(work); }

int LevelBridge::BusyRetryAfter() const { return impl_->solves->RetryAfterSeconds(); }

int LevelBridge::Bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
  int bound = -1;
  for (addrinfo* a = found; a && bound < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, impl_->limits.backlog) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      impl_->listener = fd;
      impl_->boundHost = host;
      // The reader takes every connection waiting at once, never blocking.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      bound = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    } else {
      close(fd);
    }
  }
  freeaddrinfo(found);
  return bound;
}

// The reader: one thread takes every request in, head and (when small and
// framed by its length) body, from all connections at once, and hands a
// request to a worker only once it is in. A slow client holds no worker
// while it trickles its request; it holds a place here until its read
// timeout or its deadline.
void LevelBridge::Serve() {
  if (impl_->listener < 0) return;
  std::vector<std::thread> workers;
  for (int i = 0; i < std::max(1, impl_->limits.workers); ++i) workers.emplace_back([this] { impl_->Work(); });
  std::vector<Incoming> incoming;
  size_t readAhead = 0;
  std::vector<pollfd> polled;
  while (!impl_->stopping) {
    polled.assign(1, pollfd{impl_->listener, POLLIN, 0});
    for (const Incoming& c : incoming) polled.push_back({c.fd, POLLIN, 0});
    if (poll(polled.data(), polled.size(), 50) < 0 && errno != EINTR) break;
    for (size_t i = 0; i < incoming.size(); ++i) incoming[i].readable = polled[i + 1].revents != 0;
    impl_->Read(incoming, readAhead);
    if (!(polled[0].revents & POLLIN)) continue;
    for (int taken = 0; taken < 256; ++taken) {
      const int fd = accept4(impl_->listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors: give the workers a moment to close some
        // instead of spinning.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
      }
      const int yes = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      size_t queued;
      {
        std::lock_guard lock(impl_->mutex);
        queued = impl_->accepted.size();
      }
      if (incoming.size() + queued >= kMaxWaiting) {
        close(fd);  // a flood: the ones already here are served first
        continue;
      }
      const auto now = Clock::now();
      incoming.push_back({fd, {}, now, now});
    }
  }
  for (Incoming& c : incoming) close(c.fd);
  impl_->waiting.notify_all();
  for (std::thread& t : workers) t.join();
  for (Received& r : impl_->accepted) close(r.fd);
  impl_->accepted.clear();
}

void LevelBridge::Impl::Read(std::vector<Incoming>& incoming, size_t& readAhead) {
  const auto now = Clock::now();
  char buffer[16 * 1024];
  for (size_t i = 0; i < incoming.size();) {
    Incoming& c = incoming[i];
    bool gone = false, ready = false;
    if (c.readable) {
      c.lastBytes = now;
      const size_t room = c.wanted ? c.wanted - c.bytes.size() : kHeadRoom + 1 - c.bytes.size();
      ssize_t n;
      do n = recv(c.fd, buffer, std::clamp<size_t>(room, 1, sizeof buffer), MSG_DONTWAIT);
      while (n < 0 && errno == EINTR);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) gone = true;
      if (n > 0) {
        const size_t before = c.bytes.size();
        c.bytes.append(buffer, static_cast<size_t>(n));
        if (c.headEnd) {
          c.counted += static_cast<size_t>(n);
          readAhead += static_cast<size_t>(n);
        } else if (size_t end = c.bytes.find("\r\n\r\n", before >= 3 ? before - 3 : 0); end != std::string::npos) {
          c.headEnd = end + 4;
          const std::optional<size_t> whole = ReadAheadLength(std::string_view(c.bytes).substr(0, c.headEnd));
          if (whole && *whole - c.headEnd + readAhead <= kMaxReadAhead) {
            c.wanted = std::max(*whole, c.bytes.size());
            c.counted = c.bytes.size() - c.headEnd;
            readAhead += c.counted;
          } else {
            ready = true;  // the worker reads the rest
          }
        } else if (c.bytes.size() > kHeadRoom) {
          ready = true;
        }
        if (c.wanted && c.bytes.size() >= c.wanted) ready = true;
      }
    } else if (now - c.lastBytes > limits.readTimeout || now - c.accepted > limits.requestDeadline) {
      gone = true;  // silent, or slower than the deadline allows
    }
    if (!gone && !ready) {
      ++i;
      continue;
    }
    readAhead -= c.counted;
    if (gone) {
      close(c.fd);
    } else {
      HandOn(c);
    }
    incoming[i] = std::move(incoming.back());
    incoming.pop_back();
  }
}

void LevelBridge::Impl::HandOn(Incoming& c) {
  std::lock_guard lock(mutex);
  accepted.push_back({c.fd, std::move(c.bytes), c.accepted});
  waiting.notify_one();
}

void LevelBridge::Stop() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->waiting.notify_all();
}

}  // namespace hoopsort
