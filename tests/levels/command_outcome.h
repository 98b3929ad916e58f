#pragma once
// Runs one of the level tool's commands in the test's own process and keeps
// its exit code and everything it printed.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace hoopsort::testing {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

inline Outcome RunCommand(int (*command)(const std::vector<std::string>&), std::vector<std::string> args) {
  std::ostringstream out, err;
  auto* oldOut = std::cout.rdbuf(out.rdbuf());
  auto* oldErr = std::cerr.rdbuf(err.rdbuf());
  const int code = command(args);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  return {code, out.str(), err.str()};
}

}  // namespace hoopsort::testing
