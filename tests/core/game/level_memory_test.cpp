// Memory over a long session: every level start hands back the pages the
// last level's scene and the new level's playability check left free, and
// leaves nothing behind that piles up over starts.
#include "engine/diagnostics/memory_use.h"
#include "tests/core/game/play_helpers.h"

namespace hoopsort::testing {
namespace {

// A small level, and one whose check searches far more states than the
// hints' own tables hold (its tables pass 8 MB).
constexpr int kSmallLevel = 10;
constexpr int kLargeCheckLevel = 635;

struct Session : Started {
  Session() {
    // The recording fakes keep every pulse, sound and event; only the
    // game's own memory is measured.
    Util::SetHaptics(nullptr);
    engine::Audio::SetCurrent(nullptr);
    engine::Attribution::SetCurrent(nullptr);
    Begin(2);
  }
  void Start(int level) {
    Util::Set(Keys::level, level);
    h->game().StartLevel();
    h->Frames(2);  // the old scene goes at the end of the first
  }
};

TEST(LevelMemory, AStartAfterALargeCheckKeepsNoneOfItsTables) {
  if (engine::MeasureMemory().heapInUse == 0) GTEST_SKIP() << "the allocator gives no figures here";
  Session s;
  s.Start(kSmallLevel);
  const engine::MemoryUse before = engine::MeasureMemory();
  // Twice: after the first, the allocator serves tables of that size from
  // its heap rather than from maps of their own that go when freed.
  for (int i = 0; i < 2; ++i) {
    s.Start(kLargeCheckLevel);
    s.Start(kSmallLevel);
  }
  const engine::MemoryUse after = engine::MeasureMemory();
  // Without handing the pages back this is about 1.5 MB; with it, 0.3.
  EXPECT_LT(after.anonymousKb - before.anonymousKb, 1024)
      << "before: " << engine::Describe(before) << "\nafter: " << engine::Describe(after);
}

TEST(LevelMemory, RestartingALevelManyTimesGrowsNothing) {
  if (engine::MeasureMemory().heapInUse == 0) GTEST_SKIP() << "the allocator gives no figures here";
  Session s;
  for (int i = 0; i < 3; ++i) s.Start(kSmallLevel);
  const engine::MemoryUse before = engine::MeasureMemory();
  // Whatever a level start leaves behind (a scene part never destroyed, a
  // routine never ended, a record kept per start) adds up here.
  for (int i = 0; i < 20; ++i) s.Start(kSmallLevel);
  const engine::MemoryUse after = engine::MeasureMemory();
  // What does grow (tables sized by use) stops below 20 KB however many
  // starts follow; the hoops of a level left behind are tens of KB a start.
  EXPECT_LT(after.heapInUse - before.heapInUse, 32 * 1024)
      << "before: " << engine::Describe(before) << "\nafter: " << engine::Describe(after);
}

}  // namespace
}  // namespace hoopsort::testing
