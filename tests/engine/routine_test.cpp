/*
 * Checks when the steps of a coroutine run: the first inside StartRoutine, later ones in an app
 * frame after the host's Update, or once enough scaled time has passed. The fixture advances a
 * scene frame by frame while the routines write to a log, a list of times or a counter owned by
 * the test. They take these by reference, so the target has to outlive the suspended routine.
 */
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {
namespace {

struct Host : BehaviourOf<Host> {
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back("update"); }
};

struct Fixture : ::testing::Test {
  Scene scene;
  // 1/64 is exact in binary, so 32 steps add up to exactly 0.5 and no rounding shifts a resume by
  // a frame.
  Application app{scene, AppOptions{1.0f / 64.0f}};
  std::vector<std::string> log;
  Host* host = nullptr;
  void SetUp() override {
    host = scene.CreateObject("host")->AddComponent<Host>();
    host->log = &log;
  }
};

Routine Steps(std::vector<std::string>& log) {
  log.push_back("first");
  co_await NextFrame{};
  log.push_back("next");
  co_await EndOfFrame{};
  log.push_back("end");
}

TEST_F(Fixture, FirstStepRunsInsideStartThenFrameOrder) {
  app.Frame();  // host started
  log.clear();
  host->StartRoutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  app.Frame();
  // Next-frame routines resume after Update, end-of-frame ones after that.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "update", "next", "end"}));
}

Routine StartedInUpdate(std::vector<std::string>& log) {
  co_await NextFrame{};
  log.push_back("resumed frame " + std::to_string(Time::frameCount()));
}

TEST_F(Fixture, NextFrameNeverResumesInTheFrameItWasAwaited) {
  app.Frame();
  int f = Time::frameCount();
  host->StartRoutine(StartedInUpdate(log));  // as if from this frame's Update
  app.Frame();
  // The resume comes after the host's Update, so its line is the last one, behind "update".
  EXPECT_EQ(log.back(), "resumed frame " + std::to_string(f + 1));
}

Routine Waits(std::vector<float>& at, float seconds) {
  co_await WaitSeconds{seconds};
  at.push_back(Time::time());
}

TEST_F(Fixture, WaitSecondsUsesScaledTime) {
  std::vector<float> at;
  host->StartRoutine(Waits(at, 0.5f));
  app.RunFrames(31);
  EXPECT_TRUE(at.empty());  // 31/64 s < 0.5 s
  app.Frame();
  ASSERT_EQ(at.size(), 1u);
  EXPECT_FLOAT_EQ(at[0], 0.5f);

  Time::SetTimeScale(0.5f);
  // At half scale a frame adds 1/128 s, so 0.25 s takes 32 frames again.
  host->StartRoutine(Waits(at, 0.25f));
  app.RunFrames(31);
  EXPECT_EQ(at.size(), 1u);
  app.Frame();
  EXPECT_EQ(at.size(), 2u);
  Time::SetTimeScale(1.0f);
}

Routine Forever(int& steps) {
  for (;;) {
    ++steps;
    co_await EndOfFrame{};
  }
}

TEST_F(Fixture, RoutinesStopWithTheirHost) {
  int steps = 0;
  host->StartRoutine(Forever(steps));
  app.RunFrames(3);
  // One step ran inside StartRoutine and one in each of 3 frames: 1 + 3 = 4.
  EXPECT_EQ(steps, 4);
  scene.Destroy(host->sceneObject());
  app.RunFrames(3);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(scene.routines().PendingCount(), 0u);
}

Routine Nested(Behaviour* host, std::vector<std::string>& log) {
  log.push_back("outer");
  host->StartRoutine(Steps(log));
  log.push_back("outer after start");
  // With no co_await in the body, this co_return is what makes the function a coroutine.
  co_return;
}

TEST_F(Fixture, StartingARoutineFromARoutineRunsItsFirstStepAtOnce) {
  host->StartRoutine(Nested(host, log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "first", "outer after start"}));
}

}  // namespace
}  // namespace engine
