#pragma once
// A folder of stand-ins for commands, put first on PATH for its lifetime.
// Each command writes its name and arguments (one a line, then a blank line)
// to one record file, and exits with the status given for it.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/prefs/temp_folder.h"

namespace engine::testing {

class StandInPath {
 public:
  StandInPath() : oldPath_(getenv("PATH") ? getenv("PATH") : "") {
    setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
  }
  ~StandInPath() { setenv("PATH", oldPath_.c_str(), 1); }
  void Add(const std::string& name, int status) {
    const std::filesystem::path script = dir_.path() / name;
    std::ofstream(script) << "#!/bin/sh\n{ printf '%s\\n' \"" << name << "\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                          << "done; echo; } >> '" << Record().string() << "'\nexit " << status << "\n";
    chmod(script.c_str(), 0755);
  }
  std::filesystem::path Record() const { return dir_.path() / "record"; }
  std::string Recorded() const {
    std::ifstream in(Record());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  TempFolder dir_;
  std::string oldPath_;
};

}  // namespace engine::testing
