/*
 * Tests of the typed settings in Util and of its haptic pulses. The settings tests put an
 * in-memory store in place as the current one, then write through Util and read the raw store, or
 * the other way round, so that both the returned value and the stored form are checked. Odd values
 * are expected to be replaced in the store at the first read, which is why several tests read
 * twice and count log lines. The haptics test records pulses instead of playing them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "engine/log/log.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/memory_preferences.h"
#include "services/util.h"

namespace hoopsort {
namespace {

class UtilPrefs : public ::testing::Test {
 protected:
  // Util's functions are static and find their store through the current one, so it is set before
  // each test and cleared while `prefs` still exists.
  void SetUp() override { engine::Preferences::SetCurrent(&prefs); }
  void TearDown() override { engine::Preferences::SetCurrent(nullptr); }
  engine::MemoryPreferences prefs;
};

TEST_F(UtilPrefs, ABoolIsTrueOnlyWhenTheStoredIntegerIsOne) {
  struct Case {
    int stored;
    bool defaultValue;
    bool reads;
  };
  // The default matters only for an absent key: a stored 0, 2 or -1 reads false even where the
  // default is true, and 2 reads false with either default.
  const Case cases[] = {{1, false, true}, {0, true, false}, {2, true, false},
                        {-1, true, false}, {2, false, false}};
  for (const Case& c : cases) {
    prefs.SetInt("unlock5", c.stored);
    EXPECT_EQ(Util::Get(BoolKey{"unlock5", c.defaultValue}), c.reads) << "stored " << c.stored;
  }
}

TEST_F(UtilPrefs, AbsentBoolsReadTheirDefaultAndWriteNothing) {
  EXPECT_TRUE(Util::Get(BoolKey{"unlock0", true}));
  EXPECT_FALSE(Util::Get(BoolKey{"unlock3", false}));
  EXPECT_EQ(prefs.Size(), 0u);
}

TEST_F(UtilPrefs, BoolsAreStoredAsOneAndZero) {
  Util::Set(BoolKey{"unlock4"}, true);
  Util::Set(BoolKey{"unlock6"}, false);
  // The fallback of -1 is neither 1 nor 0, so a key that was never written fails both checks.
  EXPECT_EQ(prefs.GetInt("unlock4", -1), 1);
  EXPECT_EQ(prefs.GetInt("unlock6", -1), 0);
  // A bool stored as a string is not the integer 1.
  prefs.SetString("unlock7", "1");
  EXPECT_FALSE(Util::Get(BoolKey{"unlock7", false}));
}

TEST_F(UtilPrefs, TypedValuesGoToTheCurrentStore) {
  const FloatKey volume{"volume"};
  const StringKey name{"name"};
  Util::Set(Keys::level, 12);
  Util::Set(volume, 0.5f);
  Util::Set(name, "hoops");
  EXPECT_EQ(prefs.GetInt("level", 0), 12);
  EXPECT_EQ(Util::Get(Keys::level), 12);
  EXPECT_EQ(Util::Get(volume), 0.5f);
  EXPECT_EQ(Util::Get(name), "hoops");
  EXPECT_EQ(Util::Get(Keys::gemcount), 0);
}

TEST_F(UtilPrefs, KeysReadTheirDefaultsUntilWritten) {
  EXPECT_EQ(Util::Get(Keys::level), 1);
  EXPECT_EQ(Util::Get(Keys::gemcount), 0);
  EXPECT_EQ(Util::Get(Keys::paperIndex), 0);
  EXPECT_TRUE(Util::Get(Keys::unlock0));
  // An indexed key joins its name and the index: index 3 is stored under "unlock3", as the raw
  // read further down shows.
  EXPECT_FALSE(Util::Get(Keys::unlock, 3));
  EXPECT_EQ(prefs.Size(), 0u);
  Util::Set(Keys::unlock, 3, true);
  Util::Set(Keys::gemcount, 40);
  EXPECT_EQ(prefs.GetInt("unlock3", -1), 1);
  EXPECT_EQ(prefs.GetInt("gemcount", -1), 40);
  EXPECT_TRUE(Util::Get(Keys::unlock, 3));
}

// A value of another type under a key (hand-edited, or left by an older
// game) is refused like one out of range: logged once, the default stored.
TEST_F(UtilPrefs, AStoredValueOfAnotherTypeIsCorrectedOnce) {
  struct Case {
    const char* key;
    // A plain function pointer is enough because the two lambdas that fill it capture nothing.
    void (*store)(engine::Preferences&, const std::string&);
    std::function<bool()> readsDefault;
  };
  auto aString = [](engine::Preferences& p, const std::string& k) { p.SetString(k, "3"); };
  auto aFloat = [](engine::Preferences& p, const std::string& k) { p.SetFloat(k, 4.0f); };
  const Case cases[] = {
      {"paperIndex", aString, [] { return Util::Get(Keys::paperIndex) == 0; }},
      {"level", aFloat, [] { return Util::Get(Keys::level) == 1; }},
      {"gemcount", aString, [] { return Util::Get(Keys::gemcount) == 0; }},
      {"sound", aString, [] { return Util::Get(Keys::sound); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    c.store(prefs, c.key);
    // Capturing starts after the odd value is stored and spans both reads. One line in total means
    // the first read corrected the store and the second found nothing to report.
    engine::LogCapture log;
    EXPECT_TRUE(c.readsDefault());
    EXPECT_TRUE(c.readsDefault());
    EXPECT_EQ(log.Lines().size(), 1u);
    // The key has to exist and yet give no string, so the refused value was overwritten, not just
    // removed.
    EXPECT_TRUE(prefs.GetString(c.key, "").empty()) << "the default took its place";
    EXPECT_TRUE(prefs.HasKey(c.key));
  }
  engine::LogCapture log;
  prefs.SetInt("gemcount", 0);
  EXPECT_EQ(Util::Get(Keys::gemcount), 0);
  EXPECT_TRUE(log.Lines().empty()) << "a stored default is no odd value";
}

TEST_F(UtilPrefs, StoredProgressOutOfRangeIsCorrectedOnce) {
  struct Case {
    IntKey key;
    int stored;
    int reads;
  };
  // A value out of range becomes the key's default, which need not be the nearest bound:
  // paperIndex accepts 0 to kSkinCount - 1, and kSkinCount itself reads 0. For level the lowest
  // accepted value is 1, so -3 and 0 both read 1, while INT_MAX is kept.
  const Case cases[] = {
      {Keys::level, -3, 1},         {Keys::level, 0, 1},           {Keys::level, 1, 1},
      {Keys::level, 57, 57},        {Keys::level, INT_MAX, INT_MAX}, {Keys::gemcount, -5000, 0},
      {Keys::gemcount, -1, 0},      {Keys::gemcount, 0, 0},        {Keys::gemcount, INT_MAX, INT_MAX},
      {Keys::level, INT_MIN, 1},    {Keys::paperIndex, -1, 0},     {Keys::paperIndex, kSkinCount - 1, kSkinCount - 1},
      {Keys::paperIndex, kSkinCount, 0},
  };
  for (const Case& c : cases) {
    const std::string name(c.key.name);
    prefs.SetInt(name, c.stored);
    engine::LogCapture log;
    EXPECT_EQ(Util::Get(c.key), c.reads) << name << " " << c.stored;
    EXPECT_EQ(prefs.GetInt(name, 12345), c.reads) << "the store holds the corrected value";
    EXPECT_EQ(Util::Get(c.key), c.reads);
    const bool corrected = c.stored != c.reads;
    EXPECT_EQ(log.Lines().size(), corrected ? 1u : 0u) << name << " " << c.stored;
    if (corrected) EXPECT_TRUE(log.Contains(name + " " + std::to_string(c.stored))) << log.Lines()[0];
  }
}

TEST_F(UtilPrefs, AddingStopsAtTheEndsOfTheKeysRange) {
  struct Case {
    IntKey key;
    int stored, amount, after;
  };
  // Sums that leave the key's range, or that of int, stop at the end they passed: INT_MAX - 1 plus
  // 5 gives INT_MAX, and 3 minus 10 would be -7 but gives gemcount's lower end, 0.
  const Case cases[] = {
      {Keys::level, 4, 1, 5},           {Keys::level, INT_MAX, 1, INT_MAX},
      {Keys::gemcount, INT_MAX - 1, 5, INT_MAX}, {Keys::gemcount, 3, -10, 0},
      {Keys::gemcount, 0, INT_MIN, 0},  {Keys::gemcount, 10, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    Util::Set(c.key, c.stored);
    EXPECT_EQ(Util::Add(c.key, c.amount), c.after) << c.key.name << " " << c.stored << " + " << c.amount;
    EXPECT_EQ(Util::Get(c.key), c.after);
  }
}

TEST(UtilHaptic, EachStrengthSendsItsOneShotPulse) {
  engine::RecordingHaptics haptics;
  Util::SetHaptics(&haptics);
  struct Case {
    int strength;
    int durationMs;
    int amplitude;
  };
  const Case cases[] = {{0, 20, 50}, {1, 30, 60}, {2, 50, 100}};
  for (const Case& c : cases) {
    haptics.pulses.clear();
    Util::Haptic(static_cast<HapticStrength>(c.strength));
    ASSERT_EQ(haptics.pulses.size(), 1u) << c.strength;
    EXPECT_EQ(haptics.pulses[0].durationMs, c.durationMs);
    EXPECT_EQ(haptics.pulses[0].amplitude, c.amplitude);
    EXPECT_FALSE(haptics.pulses[0].cancelPrevious);
  }
  haptics.pulses.clear();
  // Values outside the three strengths are cast in on purpose: 3 and -1 lie just past either end
  // and must send no pulse at all.
  Util::Haptic(static_cast<HapticStrength>(3));
  Util::Haptic(static_cast<HapticStrength>(-1));
  EXPECT_TRUE(haptics.pulses.empty());
  // Takes the local recorder out of Util before it goes out of scope; the null service then serves
  // the last call.
  Util::SetHaptics(nullptr);
  Util::Haptic(HapticStrength::Heavy);  // no service: nothing happens
}

}  // namespace
}  // namespace hoopsort
