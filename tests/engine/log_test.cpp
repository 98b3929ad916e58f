// The log: what reaches the console and what a capture records, by kind.
#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct DebugLogSwitch {  // leaves the switch as the run had it
  bool was = DebugLogOn();
  ~DebugLogSwitch() { SetDebugLog(was); }
};

TEST(Log, DebugLinesReachTheConsoleOnlyWhenTheDebugLogIsOn) {
  DebugLogSwitch keep;
  SetLogEcho(true);
  for (bool on : {false, true}) {
    SetDebugLog(on);
    ::testing::internal::CaptureStderr();
    Log("level 3 started: data3");
    LogDebug("establish ui");
    LogError("the disk is full");
    const std::string console = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(console, on ? "level 3 started: data3\nestablish ui\nerror: the disk is full\n"
                          : "level 3 started: data3\nerror: the disk is full\n");
  }
}

TEST(Log, CapturesRecordDebugLinesOnlyWhenAskedWhateverTheConsoleShows) {
  DebugLogSwitch keep;
  SetLogEcho(false);
  SetDebugLog(true);
  LogCapture plain;
  LogCapture everything(DebugLines::kKeep);
  Log("a");
  LogDebug("b");
  LogWarning("c");
  EXPECT_EQ(plain.Lines(), (std::vector<std::string>{"a", "warning: c"}));
  EXPECT_EQ(everything.Lines(), (std::vector<std::string>{"a", "b", "warning: c"}));
  SetLogEcho(true);
}

}  // namespace
}  // namespace engine
