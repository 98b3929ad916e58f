/*
 * Shows a notification by running an external program, or by printing a line to a stream.
 * SystemNotifier combines the two: it decides once, at construction, whether the service looks
 * usable, then tries it on each call and prints when it is absent or fails. Show() on the service
 * path blocks until the child process exits.
 */
#include "engine/platform/desktop_notifier.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "engine/log/log.h"

extern char** environ;

namespace engine {
namespace {

// Walks the colon-separated list and skips empty entries: "/usr/bin::/bin" tries /usr/bin, then
// /bin. An unset PATH finds nothing.
bool OnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest = path;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(dir) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

bool PrintNotifier::Show(const std::string& title, const std::string& text) {
  out_ << "reminder: " << title << " \u2014 " << text << '\n';
  out_.flush();
  return static_cast<bool>(out_);
}

std::vector<std::string> NotifySendNotifier::Argv(const std::string& title, const std::string& text) const {
  return {program_, "--app-name=hoopsort", "--", title, text};
}

bool NotifySendNotifier::Show(const std::string& title, const std::string& text) {
  std::vector<std::string> args = Argv(title, text);
  std::vector<char*> argv;
  // These pointers refer into args, which must stay alive and unchanged until the spawn; the null
  // entry ends the vector.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The error number is the return value here, not errno.
  int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    LogWarning("notifications: cannot run " + program_ + ": " + std::strerror(rc));
    return false;
  }
  int status = 0;
  // Retries when a signal interrupts the wait; it also reaps the child, so no zombie remains.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // This is the raw wait status, so on Linux an exit code of 1 is logged as 256.
  LogWarning("notifications: " + program_ + " failed (status " + std::to_string(status) + ")");
  return false;
}

SystemNotifier::SystemNotifier(std::ostream& out) : print_(out) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  hasService_ = bus && *bus && OnPath("notify-send");
}

bool SystemNotifier::Show(const std::string& title, const std::string& text) {
  if (hasService_ && notifySend_.Show(title, text)) return true;
  return print_.Show(title, text);
}

}  // namespace engine
