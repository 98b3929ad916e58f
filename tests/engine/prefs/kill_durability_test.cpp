// A writer killed at an arbitrary moment leaves a store that opens cleanly and
// holds every write it had finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

#include "engine/prefs/memory_preferences.h"
#include "engine/prefs/sqlite_preferences.h"
#include "tests/engine/prefs/temp_folder.h"

namespace engine {
namespace {

constexpr int kKeysPerType = 16;

// Write number i of the stream: the three types in turn, over a few keys, so
// later writes overwrite earlier ones.
void ApplyWrite(Preferences& p, int i) {
  const std::string slot = std::to_string(i % kKeysPerType);
  switch (i % 3) {
    case 0: p.SetInt("i" + slot, i); break;
    case 1: p.SetFloat("f" + slot, static_cast<float>(i) + 0.5f); break;
    case 2: p.SetString("s" + slot, "written " + std::to_string(i)); break;
  }
}

// True when both stores hold the same value under every key of the stream.
bool SameContents(const Preferences& a, const Preferences& b) {
  for (int k = 0; k < kKeysPerType; ++k) {
    const std::string slot = std::to_string(k);
    if (a.HasKey("i" + slot) != b.HasKey("i" + slot) ||
        a.HasKey("f" + slot) != b.HasKey("f" + slot) ||
        a.HasKey("s" + slot) != b.HasKey("s" + slot) ||
        a.GetInt("i" + slot, -1) != b.GetInt("i" + slot, -1) ||
        a.GetFloat("f" + slot, -1) != b.GetFloat("f" + slot, -1) ||
        a.GetString("s" + slot, "-") != b.GetString("s" + slot, "-"))
      return false;
  }
  return true;
}

// The child: opens the store and writes from `first` on, reporting each
// finished write's number on the pipe, until it is killed.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int first, int reportFd) {
  SqlitePreferences store(file);
  for (int i = first; i < first + 1000000; ++i) {
    ApplyWrite(store, i);
    int32_t done = i;
    if (write(reportFd, &done, sizeof done) != sizeof done) _exit(2);
  }
  _exit(0);
}

TEST(KillDurability, EveryFinishedWriteSurvivesSigkill) {
  TempFolder folder;
  const auto file = SqlitePreferences::FileIn(folder.path());
  std::mt19937 rng(20261222);
  MemoryPreferences expected;  // every write the children reported finished
  int next = 0;

  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(file, next, fds[1]);
    }
    close(fds[1]);

    // Let the child run for a random number of writes, then kill it while it
    // is busy with the next ones.
    const int wanted = std::uniform_int_distribution<int>(5, 120)(rng);
    int reported = 0;
    int32_t done = 0;
    while (reported < wanted) {
      ssize_t n = read(fds[0], &done, sizeof done);
      if (n < 0 && errno == EINTR) continue;
      ASSERT_EQ(n, static_cast<ssize_t>(sizeof done)) << "the writer stopped early";
      ASSERT_EQ(done, next + reported);
      ++reported;
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Writes finished between the last read and the kill are reported too.
    while (read(fds[0], &done, sizeof done) == sizeof done) {
      ASSERT_EQ(done, next + reported);
      ++reported;
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    for (int i = next; i < next + reported; ++i) ApplyWrite(expected, i);
    next += reported;

    // The write under way at the kill may or may not have landed; nothing
    // else may differ.
    SqlitePreferences reopened(file);
    ASSERT_TRUE(reopened.OnDisk());
    ASSERT_TRUE(reopened.SetAsideFile().empty()) << "round " << round;
    MemoryPreferences withInFlight = expected;
    ApplyWrite(withInFlight, next);
    const bool inFlightLanded = SameContents(reopened, withInFlight);
    ASSERT_TRUE(SameContents(reopened, expected) || inFlightLanded) << "round " << round;
    if (inFlightLanded) {
      expected = withInFlight;
      ++next;
    }
  }
  EXPECT_GT(next, 6 * 5);
}

TEST(KillDurability, AStoreKilledWhileBeingCreatedOpensCleanly) {
  std::mt19937 rng(7);
  for (int attempt = 0; attempt < 12; ++attempt) {
    TempFolder folder;
    const auto file = SqlitePreferences::FileIn(folder.path());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SqlitePreferences store(file);
      store.SetInt("level", 2);
      _exit(0);
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(rng));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    SqlitePreferences reopened(file);
    EXPECT_TRUE(reopened.OnDisk());
    EXPECT_TRUE(reopened.SetAsideFile().empty()) << "attempt " << attempt;
    const int level = reopened.GetInt("level", 1);
    EXPECT_TRUE(level == 1 || level == 2);
    reopened.SetInt("level", 3);
    EXPECT_EQ(reopened.GetInt("level", 1), 3);
  }
}

}  // namespace
}  // namespace engine
