/*
 * Checks when position and scale tweens write to an object, when their start and end actions run,
 * and what happens when the object or the host is gone. Tests start most tweens through a queued
 * call that runs in a component's Update, then step whole frames and compare positions, scales and
 * a log of actions stamped with frame numbers. A tween started this way takes its first step
 * inside the call and its second at the end of the same frame, so frame counts here run one lower
 * than step counts. The host is found through shared Util state, which is reset around each test.
 */
#include "motion/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/log/log.h"
#include "services/util.h"
#include "services/touch_feed.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;
using engine::SceneObject;
using engine::Vec3;

// Makes one queued call from its Update, the way game code starts tweens.
struct Caller : engine::BehaviourOf<Caller> {
  std::function<void()> once;
  void Update() override {
    // The exchange empties the slot before the call runs, so a queued call runs in one Update and
    // is not repeated on later frames.
    if (once) std::exchange(once, nullptr)();
  }
};

const Vec3 kAway{-100, -100, -100};  // written between frames to see each step's write

// Scene, clock and log are new for each test. The step of 1/64 s is exact in binary, so summed
// times carry no rounding and the tests can compare many floats for equality.
struct Tweens : ::testing::Test {
  engine::Scene scene;
  engine::Application app{scene, engine::AppOptions{1.0f / 64.0f}};
  Caller* caller = nullptr;
  SceneObject* go = nullptr;
  std::vector<std::string> log;

  void SetUp() override {
    // Util's state outlives a fixture, so it is cleared before the new TouchFeed starts and again
    // in TearDown. Otherwise a tween could look for its host in an earlier test's scene.
    Util::Reset();
    scene.CreateObject("utility")->AddComponent<TouchFeed>();
    caller = scene.CreateObject("caller")->AddComponent<Caller>();
    go = scene.CreateObject("go");
    app.Frame();  // everything has started
  }
  void TearDown() override { Util::Reset(); }

  // One frame whose Update phase makes the call, as game code would.
  void InFrame(std::function<void()> call) {
    caller->once = std::move(call);
    app.Frame();
  }
  // The frame number is read when the action runs, not when the note is made, so an entry such as
  // "done@12" tells which frame ran it.
  SOE::Action Note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(engine::Time::frameCount())); };
  }
  std::string At(int frame) const { return "@" + std::to_string(frame); }
};

TEST_F(Tweens, WritesEachFrameThenTheExactStopOneStepLater) {
  // 0.125 s at 1/64 s: eight interpolated writes, the eighth at progress 1.
  std::vector<float> xs;
  int first = 0;
  InFrame([&] {
    first = engine::Time::frameCount();
    SOE::To(go, {8, 0, 0}, 0.125f, -1, Motion::LINEAR, Note("pre"), Note("done"));
    xs.push_back(go->position().x);  // the first step ran inside the call
    // Moving the object away after each reading shows that every step writes a full position
    // worked out from the tween's own start. A step that added to the current position would give
    // values near -100.
    go->SetPosition(kAway);
  });
  EXPECT_EQ(log, std::vector<std::string>{"pre" + At(first)});
  // The call's own end-of-frame phase already ran the second step.
  xs.push_back(go->position().x);
  go->SetPosition(kAway);
  for (int i = 0; i < 6; ++i) {
    app.Frame();
    xs.push_back(go->position().x);
    go->SetPosition(kAway);
  }
  EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(log.size(), 1u);
  // The eighth write reached progress 1 without ending the tween. This further frame writes the
  // exact stop and runs the end action, seven frames after the call: six from the loop and this
  // one.
  app.Frame();
  EXPECT_EQ(go->position(), Vec3(8, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"pre" + At(first), "done" + At(first + 7)}));
  // Extra frames would show an end action that ran twice or a routine that never finished.
  app.RunFrames(3);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(scene.routines().PendingCount(), 0u);
}

TEST_F(Tweens, ProgressIsClampedOnlyWhenInterpolating) {
  // 0.1 s at 1/64 s: the seventh write is at progress 1.09375.
  struct Case {
    Motion flavor;
    bool lastShortOfStop;  // the curve falls back below 1 past progress 1
  };
  // The curve receives progress 1.09375 as it is, and only its result is limited to 1. LINEAR then
  // lands on 12 one step early, while a curve that has turned back below 1 leaves the object a
  // little short.
  for (Case c : {Case{Motion::LINEAR, false}, Case{Motion::DECELERATE, false}, Case{Motion::QUAD, false},
                 Case{Motion::SMOOTH, true}, Case{Motion::ACCELERATE, true}, Case{Motion::SIN, true}}) {
    SCOPED_TRACE(static_cast<int>(c.flavor));
    log.clear();
    go->SetPosition({2, 0, 0});
    InFrame([&] { SOE::To(go, {12, 0, 0}, 0.1f, -1, c.flavor, nullptr, Note("done")); });
    // Two steps ran in the calling frame, so five more frames make the seventh write. The frame
    // after that sets the exact stop whatever the curve gave.
    app.RunFrames(5);
    EXPECT_TRUE(log.empty());
    float last = go->position().x;
    if (c.lastShortOfStop) {
      EXPECT_LT(last, 12.0f);
      EXPECT_GT(last, 11.5f);
    } else {
      EXPECT_EQ(last, 12.0f);
    }
    app.Frame();
    EXPECT_EQ(go->position().x, 12.0f);
    EXPECT_EQ(log.size(), 1u);
  }
  // A negative DAMP value holds the object at its start.
  go->SetPosition({2, 0, 0});
  InFrame([&] {
    SOE::To(go, {12, 0, 0}, 0.1f, -1, Motion::DAMP);
    EXPECT_EQ(go->position().x, 2.0f);
  });
}

TEST_F(Tweens, NoDurationEndsInsideTheCall) {
  go->SetPosition({1, 1, 1});
  Vec3 atPre, atDone;
  // With neither a duration nor a speed above zero there is nothing to wait for. The start action
  // still sees the old position, the end action sees the stop, and no frame has to run in between.
  SOE::To(go, {5, 6, 7}, -1, -1, Motion::LINEAR, [&] { atPre = go->position(); log.push_back("pre"); },
          [&] { atDone = go->position(); log.push_back("done"); });
  EXPECT_EQ(log, (std::vector<std::string>{"pre", "done"}));
  EXPECT_EQ(atPre, Vec3(1, 1, 1));
  EXPECT_EQ(atDone, Vec3(5, 6, 7));

  log.clear();
  SOE::ToScale(go, {2, 3, 4}, 0, Motion::LINEAR, [&] { atPre = go->localScale(); log.push_back("pre"); },
               [&] { atDone = go->localScale(); log.push_back("done"); });
  EXPECT_EQ(log, (std::vector<std::string>{"pre", "done"}));
  EXPECT_EQ(atPre, Vec3(1, 1, 1));
  EXPECT_EQ(atDone, Vec3(2, 3, 4));
  EXPECT_EQ(scene.routines().PendingCount(), 0u);
}

TEST_F(Tweens, SpeedGivesTheDuration) {
  SceneObject* timed = scene.CreateObject("timed");
  int first = 0;
  InFrame([&] {
    first = engine::Time::frameCount();
    SOE::To(go, {4, 0, 0}, -1, 2, Motion::LINEAR, nullptr, Note("by speed"));  // 4 units at 2/s
    SOE::To(timed, {4, 0, 0}, 2, -1, Motion::LINEAR, nullptr, Note("by duration"));
  });
  // The calling frame made two of the 128 steps, so 62 more frames bring the tween to step 64,
  // halfway at x = 2. The next 64 frames reach step 128, and one more ends both tweens.
  app.RunFrames(62);
  EXPECT_EQ(go->position().x, 2.0f);  // 64 steps: one second
  app.RunFrames(64);
  EXPECT_TRUE(log.empty());
  app.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"by speed" + At(first + 127), "by duration" + At(first + 127)}));
}

TEST_F(Tweens, MissingObjectsStartNothing) {
  SceneObject* gone = scene.CreateObject("gone");
  // The Ref is taken while the object still exists, so the calls below cover a reference whose
  // object has died as well as a plain null.
  engine::Ref<SceneObject> ref = gone;
  scene.Destroy(gone);
  SOE::To(ref, {1, 1, 1}, 0.5f, -1, Motion::LINEAR, Note("pre"), Note("done"));
  SOE::To(nullptr, {1, 1, 1}, 0, -1, Motion::LINEAR, Note("pre"), Note("done"));
  SOE::Go(ref, {1, 1, 1});
  SOE::ToScale(ref, {2, 2, 2}, 0.5f, Motion::LINEAR, Note("pre"), Note("done"));
  SOE::ToScale(nullptr, {2, 2, 2}, 0, Motion::LINEAR, Note("pre"), Note("done"));
  SOE::GoScale(ref, {2, 2, 2}, 0.5f, Note("pre"), Note("done"));
  SOE::SlowScale(ref, {2, 2, 2}, 0.5f, Note("pre"), Note("done"));
  SOE::GoByScale(ref, 2, 0.5f, Note("pre"), Note("done"));
  SOE::SlowByScale(ref, 2, 0.5f, Note("pre"), Note("done"));
  // Half a second is 32 steps, so 40 frames would outlast any tween that had started by mistake.
  app.RunFrames(40);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(scene.routines().PendingCount(), 0u);

  // Without a TouchFeed to run on, nothing starts either: no action, no write.
  Util::Reset();
  engine::LogCapture capture;
  // A duration of 0 would otherwise finish inside the call, so this shows that even the immediate
  // path needs the host.
  SOE::To(go, {1, 1, 1}, 0, -1, Motion::LINEAR, Note("pre"), Note("done"));
  SOE::ToScale(go, {2, 2, 2}, 0, Motion::LINEAR, Note("pre"), Note("done"));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(go->position(), Vec3(0, 0, 0));
  EXPECT_EQ(go->localScale(), Vec3(1, 1, 1));
  EXPECT_TRUE(capture.Contains("no TouchFeed"));
}

TEST_F(Tweens, DestroyedObjectsLoseTheirWritesButMostStillFinish) {
  struct Case {
    const char* what;
    bool scale;
    bool inPre;  // destroyed by the start action, else after two frames
    bool done;
  };
  // Only a position tween whose object dies in its own start action drops the end action. The
  // other three run it on the usual frame, seven after the call.
  const Case cases[] = {
      {"position, destroyed in pre", false, true, false},
      {"scale, destroyed in pre", true, true, true},
      {"position, destroyed in flight", false, false, true},
      {"scale, destroyed in flight", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    engine::Ref<SceneObject> victim = scene.CreateObject("victim");
    SOE::Action pre = nullptr;
    if (c.inPre) pre = [&] { scene.Destroy(victim.Get()); };
    int first = 0;
    InFrame([&] {
      first = engine::Time::frameCount();
      if (c.scale)
        SOE::ToScale(victim, {3, 3, 3}, 0.125f, Motion::LINEAR, pre, Note("done"));
      else
        SOE::To(victim, {3, 3, 3}, 0.125f, -1, Motion::LINEAR, pre, Note("done"));
    });
    app.Frame();
    scene.Destroy(victim.Get());  // no-op when already gone
    // These frames go past the normal end at seven, so a missing end action is truly missing and
    // not just late.
    app.RunFrames(10);
    if (c.done)
      EXPECT_EQ(log, std::vector<std::string>{"done" + At(first + 7)});
    else
      EXPECT_TRUE(log.empty());
    EXPECT_EQ(scene.routines().PendingCount(), 0u);
  }
}

TEST_F(Tweens, TweensOnOneObjectAllFinish) {
  InFrame([&] {
    SOE::To(go, {1, 0, 0}, 0.1f, -1, Motion::LINEAR, nullptr, Note("short"));
    SOE::To(go, {0, 5, 0}, 0.2f, -1, Motion::LINEAR, nullptr, Note("long"));
    SOE::GoScale(go, {2, 2, 2}, 0.1f, nullptr, Note("scale"));
  });
  // Both position tweens write each frame; the one started last writes last
  // (the first alone never leaves y = 0).
  EXPECT_GT(go->position().y, 0.0f);
  go->SetActive(false);  // the host runs the tweens, not the object
  app.RunFrames(20);
  ASSERT_EQ(log.size(), 3u);
  // The long tween ends last, so its stop replaces the (1, 0, 0) that the short one wrote earlier.
  EXPECT_EQ(go->position(), Vec3(0, 5, 0));
  EXPECT_EQ(go->localScale(), Vec3(2, 2, 2));
}

TEST_F(Tweens, ChainedTweenStartsInsideTheEndOfTheFirst) {
  int doneFrame = 0;
  InFrame([&] {
    SOE::Go(go, {1, 0, 0}, 2 / 64.0f, -1, nullptr, [&] {
      doneFrame = engine::Time::frameCount();
      // The new tween starts from the exact stop (1, 0, 0), and its first of four steps raises y
      // by 1. It starts in the end-of-frame phase, so no second step follows in this frame and it
      // ends four frames later, where a start from Update would take three.
      SOE::To(go, {1, 4, 0}, 4 / 64.0f, -1, Motion::LINEAR, nullptr, Note("second"));
      EXPECT_EQ(go->position(), Vec3(1, 1, 0));  // its first step, inside the call
    });
  });
  app.RunFrames(10);
  EXPECT_EQ(log, std::vector<std::string>{"second" + At(doneFrame + 4)});
  EXPECT_EQ(go->position(), Vec3(1, 4, 0));
}

TEST_F(Tweens, ScaleByAFactor) {
  struct Case {
    // Default arguments are not available through a function pointer, so the call below passes all
    // five.
    void (*tween)(SOE::GoRef, float, float, SOE::Action, SOE::Action);
    const char* what;
  };
  for (Case c : {Case{&SOE::GoByScale, "GoByScale"}, Case{&SOE::SlowByScale, "SlowByScale"}}) {
    SCOPED_TRACE(c.what);
    log.clear();
    go->SetLocalScale({1, 2, 1});
    InFrame([&] { c.tween(go, 1.2f, 0.1f, nullptr, Note("done")); });
    app.RunFrames(10);
    EXPECT_EQ(go->localScale(), Vec3(1.2f, 2.4f, 1.2f));
    EXPECT_EQ(log.size(), 1u);
  }
}

// Presses in quick succession, whatever their spacing within one pulse, never
// grow the object past one pulse's peak and leave it at its resting scale.
TEST_F(Tweens, PulsesInQuickSuccessionReturnToTheRestingScale) {
  // The press itself takes a frame, so these gaps put presses 1, 5 and 12 frames apart.
  for (int gap : {0, 4, 11}) {
    SCOPED_TRACE(gap);
    go->SetLocalScale(Vec3(2.0f));
    float peak = 0.0f;
    auto frame = [&] {
      app.Frame();
      peak = std::max(peak, go->localScale().x);
    };
    for (int press = 0; press < 5; ++press) {
      InFrame([&] { SOE::Pulse(go, 1.1f, 0.1f); });
      // InFrame runs its frame without the lambda above, so the scale after a press is sampled
      // here.
      peak = std::max(peak, go->localScale().x);
      for (int i = 0; i < gap; ++i) frame();
    }
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(go->localScale(), Vec3(2.0f));
    // One pulse from 2 peaks at 2 x 1.1 = 2.2. If each press grew from the current scale, five
    // could compound to about 3.2. The lower limit below shows that the object really grew.
    EXPECT_LE(peak, 2.2f + 1e-4f);
    EXPECT_GT(peak, 2.1f);
  }
}

}  // namespace
}  // namespace hoopsort
