// hoopsort: the game. Until the board can be played, a run drives the
// headless frame loop for a few seconds and reports what it did.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "services/desktop_services.h"

namespace {

struct Options {
  bool headless = false;
  int frames = 180;
  std::string dataDir;
  std::string bridgeHost;
};

void Usage() {
  std::fprintf(stderr,
               "usage: hoopsort [--headless] [--frames N] [--data-dir DIR] [--bridge-host HOST]\n"
               "  --headless     run the frame loop without a window (fixed 1/60 s frames)\n"
               "  --frames N     frames to run headless (default 180)\n"
               "  --data-dir DIR where progress is stored\n"
               "  --bridge-host HOST  level-bridge server for development uploads\n");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "hoopsort: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      if (*end || n < 0 || n > 10'000'000) {
        std::fprintf(stderr, "hoopsort: --frames wants a number of frames, got '%s'\n", v);
        return false;
      }
      o.frames = static_cast<int>(n);
    } else if (a == "--data-dir") {
      const char* v = value("--data-dir");
      if (!v) return false;
      o.dataDir = v;
    } else if (a == "--bridge-host") {
      const char* v = value("--bridge-host");
      if (!v) return false;
      o.bridgeHost = v;
    } else if (a == "--help" || a == "-h") {
      Usage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "hoopsort: unknown option '%s'\n", argv[i]);
      Usage();
      return false;
    }
  }
  return true;
}

// Counts what the frame loop did, for the report at the end of a run.
struct Heartbeat : engine::BehaviourOf<Heartbeat> {
  int updates = 0;
  int routineSteps = 0;
  void Start() override { StartRoutine(Tick(this)); }
  void Update() override { ++updates; }
  static engine::Routine Tick(Heartbeat* self) {
    engine::Ref<Heartbeat> me(self);
    for (;;) {
      co_await engine::WaitSeconds{0.5f};
      if (!me) co_return;
      ++me->routineSteps;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;

  hoopsort::DesktopServices services({options.dataDir, options.bridgeHost});
  engine::Scene scene;
  engine::Application app(scene);
  auto* beat = scene.CreateObject("heartbeat")->AddComponent<Heartbeat>();

  auto t0 = std::chrono::steady_clock::now();
  app.RunFrames(options.frames);
  app.Quit();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  std::printf("hoopsort: the board is not playable yet; ran the headless frame loop\n");
  std::printf("frames=%d game_time=%.3fs updates=%d half_second_routine_steps=%d wall=%.1fms\n",
              engine::Time::frameCount(), engine::Time::time(), beat->updates, beat->routineSteps, ms);
  return 0;
}
