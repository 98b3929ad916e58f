// Sound in the game's frame: the steady frame of the largest shipped level
// while hoops fly (logic, tweens, physics and every sound the frame makes,
// played on the SDL2_mixer device; no rendering), and how often the mixer's
// own thread allocates meanwhile (it must never).
//
// The device is SDL's dummy driver unless SDL_AUDIODRIVER names another:
// the mixer mixes in real time on its own thread, only no one hears it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

#include "core/game.h"
#include "engine/audio/mixer/mixer_audio.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "puzzle/solver.h"
#include "play/landing_sounds.h"
#include "services/settings.h"
#include "services/sound.h"
#include "services/util.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/flying_moves.h"
#include "tests/support/game_harness.h"
#include "tests/support/shipped_levels.h"


namespace hoopsort {
namespace {

// Counts the plays that reach the device.
class CountingAudio : public engine::Audio {
 public:
  explicit CountingAudio(engine::Audio& device) : device_(device) {}
  bool Load(std::string_view name, const std::filesystem::path& f) override { return device_.Load(name, f); }
  void Play(std::string_view name, const engine::SoundPlay& p) override {
    ++plays;
    device_.Play(name, p);
  }
  void StopSounds() override { device_.StopSounds(); }
  void PlayMusic(std::string_view name) override { device_.PlayMusic(name); }
  void StopMusic() override { device_.StopMusic(); }
  void SetMusicVolume(float v) override { device_.SetMusicVolume(v); }
  void Pause(bool p) override { device_.Pause(p); }
  long plays = 0;

 private:
  engine::Audio& device_;
};

void BM_SteadyFrameWithSoundWhileHoopsFly(benchmark::State& state) {
  engine::SetLogEcho(false);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto mixer = engine::MixerAudio::Open({}, error);
  if (!mixer) {
    state.SkipWithError(("no mixer: " + error).c_str());
    return;
  }
  CountingAudio audio(*mixer);
  engine::Random::Seed(3);
  const int level = testing::LevelWithMostHoops();
  testing::GameHarness h;
  h.prefs().SetInt("level", level);
  Util::Set(Keys::music, true);
  // The harness plays on its recording device; this run plays on the mixer.
  engine::Audio::SetCurrent(&audio);
  Sound::LoadAll();
  h.Frames(120);  // built, settled, the music faded in
  testing::FlyingMoves moves(h, level);
  int64_t frames = 0;
  const long playsBefore = audio.plays;
  testing::WatchAllocations(mixer->mixerThread());
  for (auto _ : state) {
    state.PauseTiming();
    moves.Next();
    state.ResumeTiming();
    h.Frames(1);
    ++frames;
  }
  const long allocations = testing::StopWatchingAllocations();
  state.counters["level"] = level;
  state.counters["hoops"] = static_cast<double>(Hoop::pool.size());
  state.counters["sounds_per_frame"] = static_cast<double>(audio.plays - playsBefore) / std::max<int64_t>(1, frames);
  state.counters["mixer_callbacks"] = static_cast<double>(mixer->callbacks());
  state.counters["mixer_thread_allocations"] = static_cast<double>(allocations);
  engine::Audio::SetCurrent(&h.audio());
}

// The sound's own share of a frame: following every hoop of the largest
// level for landings and moving the music's fade, with hoops in the air.
void BM_SoundWorkOfAFrameLargestLevel(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::Random::Seed(3);
  testing::GameHarness h;
  h.prefs().SetInt("level", testing::LevelWithMostHoops());
  Util::Set(Keys::music, true);
  h.Frames(120);
  SolveResult plan = Solve(h.game().board);
  for (size_t i = 0; i < plan.path.size() && i < 3; ++i) {
    h.TapPost(plan.path[i].from);
    h.TapPost(plan.path[i].to);
  }
  LandingSounds landings;
  for (auto _ : state) {
    landings.Update(&h.game().board);
    Sound::Update(1.0f / 60.0f);
  }
  state.counters["hoops"] = static_cast<double>(Hoop::pool.size());
}

BENCHMARK(BM_SoundWorkOfAFrameLargestLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyFrameWithSoundWhileHoopsFly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace hoopsort

BENCHMARK_MAIN();
