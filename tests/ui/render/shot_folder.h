#pragma once
// Where the render tests keep their pictures for looking at: the folder
// HOOPSORT_UI_SHOTS names, or else a fresh folder of this run
// (hoopsort-ui-XXXXXX under the temporary folder), so runs side by side never
// write over each other's pictures. A run's own folder is removed when every
// test of the run passed; after a failure it stays for looking at.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace hoopsort::testing {

class RunShotFolder {
 public:
  RunShotFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "hoopsort-ui-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~RunShotFolder() {
    if (path_.empty()) return;
    if (!::testing::UnitTest::GetInstance()->Passed()) {
      std::fprintf(stderr, "the pictures of this run are in %s\n", path_.c_str());
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  RunShotFolder(const RunShotFolder&) = delete;
  RunShotFolder& operator=(const RunShotFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::filesystem::path ShotFolder() {
  if (const char* wanted = std::getenv("HOOPSORT_UI_SHOTS"); wanted && *wanted) {
    std::filesystem::create_directories(wanted);
    return wanted;
  }
  static RunShotFolder run;
  if (run.path().empty()) ADD_FAILURE() << "no folder for this run's pictures under " << ::testing::TempDir();
  return run.path();
}

}  // namespace hoopsort::testing
