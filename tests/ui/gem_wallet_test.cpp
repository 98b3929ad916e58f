#include "ui/gem_wallet.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace hoopsort {
namespace {

// Scripts of rewards, landings and pauses: "S3" a solve pays 3 gems with its
// own write and sends them flying, "V2" a video's 2 gems fly unpaid, "L" one
// gem lands, "P" the game pauses. Whatever the order, the counter shows the
// gems landed so far, and once all have landed every gem is stored once.
TEST(GemWallet, EveryRewardGemIsStoredOnceAndShownAsItLands) {
  struct Case {
    const char* name;
    const char* script;
  };
  const Case cases[] = {
      {"a solve's gems land", "S3 L L L"},
      {"a video's gems land", "V2 L L"},
      {"a pause while a video's gems fly", "V3 L P L L"},
      {"two pauses before any lands", "V2 P P L L"},
      {"a solve's and a video's gems fly together", "S2 V2 L L P L L"},
      {"a pause with nothing owed", "S1 P L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GemWallet wallet;
    int stored = 0, landed = 0, rewarded = 0;
    std::istringstream in(c.script);
    for (std::string step; in >> step;) {
      const int n = step.size() > 1 ? std::stoi(step.substr(1)) : 0;
      switch (step[0]) {
        case 'S': stored += n; rewarded += n; wallet.Prepaid(n); break;
        case 'V': rewarded += n; wallet.Owe(n); break;
        case 'L': stored += wallet.Land(); ++landed; break;
        case 'P': stored += wallet.PayOwed(); break;
      }
      EXPECT_EQ(wallet.Shown(stored), landed) << "after " << step;
    }
    EXPECT_EQ(landed, rewarded);
    EXPECT_EQ(stored, rewarded);
    EXPECT_EQ(wallet.owed(), 0);
    EXPECT_EQ(wallet.prepaid(), 0);
  }
}

}  // namespace
}  // namespace hoopsort
