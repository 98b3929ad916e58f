#pragma once
// Runs a test body where permissions apply: the tests may run as root, whom
// no mode bit stops, so the body runs in a child process that becomes
// "nobody" when the test is root. What the body returns is handed back.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/log/log.h"

namespace hoopsort::testing {

// What `body` returned in the child, or why the child failed.
inline std::string AsUserBoundByPermissions(const std::function<std::string()>& body) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    engine::SetLogEcho(false);
    const std::string said = body();
    [[maybe_unused]] ssize_t n = write(out[1], said.data(), said.size());
    _exit(0);
  }
  close(out[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed (" + std::to_string(status) + ")";
  return said;
}

}  // namespace hoopsort::testing
