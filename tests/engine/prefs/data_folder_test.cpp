/*
 * Checks how the data folder is chosen from the environment or an explicit override, and that a
 * folder can be held by one lock at a time. The environment and the override outlast a single
 * call, so the tests put them back: ScopedEnv on leaving scope, the override by setting an empty
 * path.
 */
#include "engine/prefs/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/engine/prefs/temp_folder.h"

namespace engine {
namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  // A null value unsets the variable, while "" sets it to empty; the cases below need both. The
  // old value is copied first, since setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was unset, so the destructor unsets it again.
  std::optional<std::string> old_;
};

TEST(DataFolder, FollowsTheEnvironmentUnlessOverridden) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/srv/data", "/home/pat", "/srv/data/hoopsort"},
      {nullptr, "/home/pat", "/home/pat/.local/share/hoopsort"},
      {"", "/home/pat", "/home/pat/.local/share/hoopsort"},
      {"relative/dir", "/home/pat", "/home/pat/.local/share/hoopsort"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataFolder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
  SetDataFolder("/tmp/elsewhere");
  EXPECT_EQ(DataFolder(), "/tmp/elsewhere");
  EXPECT_EQ(UserDataFolder(), "/srv/data/hoopsort");
  // An empty path lifts the override, and the environment decides again.
  SetDataFolder({});
  EXPECT_EQ(DataFolder(), "/srv/data/hoopsort");
}

TEST(DataFolder, OneGameAtATimeHoldsAFolder) {
  TempFolder folder;
  {
    DataFolderLock first(folder.path());
    EXPECT_FALSE(first.busy());
    DataFolderLock second(folder.path());
    EXPECT_TRUE(second.busy());
  }
  DataFolderLock after(folder.path());
  EXPECT_FALSE(after.busy()) << "the first game's hold ends with it";
  // Where no lock file can be made there is nothing to share either.
  EXPECT_FALSE(DataFolderLock(folder.path() / "missing").busy());
}

}  // namespace
}  // namespace engine
