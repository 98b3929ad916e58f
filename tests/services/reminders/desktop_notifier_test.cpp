// Delivery to the desktop: notify-send is run with an argument vector, so a
// text reaches it verbatim whatever it holds; with no service it is printed.
#include "engine/platform/desktop_notifier.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/prefs/temp_folder.h"

namespace engine {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A stand-in for notify-send that writes its arguments, one a line, to a file.
std::filesystem::path StandIn(const std::filesystem::path& dir, const std::string& body) {
  std::filesystem::path script = dir / "notify-stand-in";
  std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
  chmod(script.c_str(), 0755);
  return script;
}

TEST(DesktopNotifier, NotifySendGetsTheTextsAsArgumentsAndNoShellSeesThem) {
  TempFolder dir;
  const auto args = dir.path() / "args";
  const auto canary = dir.path() / "canary";
  NotifySendNotifier notifier(StandIn(dir.path(), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.string() + "'"));
  const std::string title = "-u critical $(touch " + canary.string() + ")";
  const std::string text = "; touch " + canary.string() + " | `id` 🧩";
  ASSERT_TRUE(notifier.Show(title, text));
  EXPECT_EQ(ReadFile(args), "--app-name=hoopsort\n--\n" + title + "\n" + text + "\n");
  EXPECT_FALSE(std::filesystem::exists(canary));
}

TEST(DesktopNotifier, AFailingOrMissingServiceIsAFailure) {
  TempFolder dir;
  EXPECT_FALSE(NotifySendNotifier(StandIn(dir.path(), "exit 3")).Show("t", "x"));
  EXPECT_FALSE(NotifySendNotifier((dir.path() / "no-such-program").string()).Show("t", "x"));
}

TEST(DesktopNotifier, WithoutASessionBusTheReminderIsPrinted) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = bus ? bus : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::ostringstream out;
  SystemNotifier notifier(out);
  EXPECT_FALSE(notifier.HasService());
  EXPECT_TRUE(notifier.Show("Time to chill", "now"));
  EXPECT_EQ(out.str(), "reminder: Time to chill \u2014 now\n");
  if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

}  // namespace
}  // namespace engine
