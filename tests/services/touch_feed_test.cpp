/*
 * Tests of how the touches of each frame reach Util, in three states: normal, throttled and just
 * released. The harness is fed one frame of touches at a time and runs the scene for that frame;
 * TouchFeed fills the static lists in Util, and a second behaviour records what game code would
 * read in the same frame. Because Util's state is static and outlives a test, it is reset before
 * and after each one.
 */
#include <gtest/gtest.h>

#include "app/scene_types.h"
#include "engine/assets/scene_loader.h"
#include "engine/time/time.h"
#include "services/util.h"
#include "services/touch_feed.h"
#include "tests/support/harness.h"

namespace hoopsort {
namespace {

using engine::TouchPhase;
using engine::TouchPoint;

TouchPoint Finger(int id, float x, TouchPhase phase = TouchPhase::Began) {
  TouchPoint t;
  t.fingerId = id;
  t.position = {x, 100.0f};
  t.phase = phase;
  return t;
}

// Reads Util::touches in its own Update, as the move engine does.
struct Reader : engine::BehaviourOf<Reader> {
  std::vector<int> seen;  // finger id of element 0 each frame, -1 for none
  void Update() override { seen.push_back(Util::touches->empty() ? -1 : (*Util::touches)[0].fingerId); }
};

class TouchFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Util::Reset();
    // The reader exists first, yet the feed still runs before it.
    reader = h.scene().CreateObject("reader")->AddComponent<Reader>();
    utility = h.scene().CreateObject("utility")->AddComponent<TouchFeed>();
  }
  void TearDown() override { Util::Reset(); }
  // Queues one frame of input and runs exactly one frame on it, so each call also adds one entry
  // to `reader->seen`. An empty list still counts as a frame.
  void Frame(std::vector<TouchPoint> touches) {
    h.touches().PushFrame(std::move(touches));
    h.Frames(1);
  }

  testing::Harness h;
  Reader* reader = nullptr;
  TouchFeed* utility = nullptr;
};

TEST_F(TouchFeedTest, CreationRegistersTheHostAndAsksForSixtyFrames) {
  engine::Time::SetTargetFrameRate(30);
  // The fixture's own feed stays in the scene; after the reset and one frame the newer feed must
  // hold the registration, and the target of 30 must have become 60.
  Util::Reset();
  TouchFeed* second = h.scene().CreateObject("second")->AddComponent<TouchFeed>();
  h.Frames(1);
  EXPECT_EQ(Util::utility.Get(), second);
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
}

TEST(UtilityInTheScene, TheSceneFileMakesItByNameAndItRegisters) {
  Util::Reset();
  RegisterSceneTypes();
  testing::Harness h;
  auto r = engine::LoadSceneFromText(
      h.scene(), R"({ "objects": [ { "name": "utility", "components": [ { "type": "TouchFeed" } ] } ] })");
  ASSERT_TRUE(r.ok()) << r.error;
  h.Frames(1);
  ASSERT_TRUE(Util::utility);
  EXPECT_EQ(Util::utility->sceneObject()->name, "utility");
  Util::Reset();
}

TEST_F(TouchFeedTest, EachFrameInstallsANewListOfThatFramesTouches) {
  Frame({Finger(4, 10), Finger(5, 20)});
  // Copies the handle and not the touches, so it keeps pointing at the first frame's list while
  // the next frame puts another in Util.
  TouchList held = Util::touches;
  ASSERT_EQ(held->size(), 2u);
  Frame({Finger(6, 30)});
  EXPECT_EQ(Util::touches->size(), 1u);
  EXPECT_EQ((*Util::touches)[0].fingerId, 6);
  // Last frame's list is untouched.
  ASSERT_EQ(held->size(), 2u);
  EXPECT_EQ((*held)[0].fingerId, 4);
  EXPECT_EQ((*held)[1].position.x, 20.0f);
  // A frame without touches leaves the list empty.
  Frame({});
  EXPECT_TRUE(Util::touches->empty());
  EXPECT_EQ(reader->seen, (std::vector<int>{4, 6, -1}));
}

TEST_F(TouchFeedTest, ThrottledFramesQueueTheirFirstTouchOnly) {
  Frame({Finger(1, 10)});
  TouchList held = Util::touches;
  Util::Throttle();
  Frame({Finger(7, 10), Finger(8, 20), Finger(9, 30)});
  EXPECT_TRUE(Util::touches->empty());
  EXPECT_TRUE(held->empty()) << "the list in place is emptied, not replaced";
  ASSERT_EQ(Util::queuedTouches.size(), 1u);
  EXPECT_EQ(Util::queuedTouches[0].fingerId, 7);
  // A finger held across throttled frames adds one entry per frame; a frame
  // without touches adds none.
  Frame({Finger(7, 11, TouchPhase::Stationary)});
  Frame({});
  Frame({Finger(7, 12, TouchPhase::Moved)});
  // Finger 7 is queued by the first throttled frame, again as Stationary and again as Moved; the
  // empty frame adds nothing, so index 2 is the Moved entry.
  ASSERT_EQ(Util::queuedTouches.size(), 3u);
  EXPECT_EQ(Util::queuedTouches[2].phase, TouchPhase::Moved);
  EXPECT_EQ(reader->seen, (std::vector<int>{1, -1, -1, -1, -1}));
}

TEST_F(TouchFeedTest, ReleaseDropsTheQueueAtTheNextFrame) {
  Util::Throttle();
  Frame({Finger(2, 10)});
  Frame({Finger(3, 10)});
  Util::Release();
  EXPECT_EQ(Util::queuedTouches.size(), 2u) << "release takes effect at the next frame";
  // One frame does both jobs: it drops the two queued touches, fingers 2 and 3, and delivers
  // finger 4 through the normal list.
  Frame({Finger(4, 40)});
  EXPECT_TRUE(Util::queuedTouches.empty());
  ASSERT_EQ(Util::touches->size(), 1u);
  EXPECT_EQ((*Util::touches)[0].fingerId, 4);
}

}  // namespace
}  // namespace hoopsort
