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
#include "core/level_file.h"
#include "engine/assets/resource_store.h"
#include "engine/audio/mixer/mixer_audio.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "levels/solver.h"
#include "play/landing_sounds.h"
#include "services/settings.h"
#include "services/sound.h"
#include "services/util.h"
#include "tests/support/allocation_watch.h"
#include "tests/support/game_harness.h"


namespace hoopsort {
namespace {

int LargestLevel() {
  int best = 1, most = -1;
  for (int n = 1;; ++n) {
    auto asset = engine::ResourceStore::Default().Load("data" + std::to_string(n));
    if (!asset) break;
    LevelDecodeResult r = DecodeLevel(asset->bytes);
    if (!r.data) continue;
    int hoops = 0;
    for (const auto& row : r.data->vialContents)
      for (BallColor c : row) hoops += c != BallColor::Null;
    if (hoops > most) most = hoops, best = n;
  }
  return best;
}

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
  const int level = LargestLevel();
  testing::GameHarness h;
  h.prefs().SetInt("level", level);
  Util::Set(Keys::music, true);
  // The harness plays on its recording device; this run plays on the mixer.
  engine::Audio::SetCurrent(&audio);
  Sound::LoadAll();
  h.Frames(120);  // built, settled, the music faded in
  Game& game = h.game();
  SolveResult plan = Solve(game.board);
  size_t next = 0;
  int64_t frames = 0;
  const long playsBefore = audio.plays;
  testing::WatchAllocations(mixer->mixerThread());
  for (auto _ : state) {
    state.PauseTiming();
    if (game.board.held == kNoHoop && next < plan.path.size() && game.board.CanLift(plan.path[next].from)) {
      h.TapPost(plan.path[next].from);
      h.TapPost(plan.path[next].to);
      ++next;
    }
    if (game.completed || next == plan.path.size()) {
      h.prefs().SetInt("level", level);
      game.StartLevel();
      h.Frames(60);
      plan = Solve(game.board);
      next = 0;
    }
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
  h.prefs().SetInt("level", LargestLevel());
  Util::Set(Keys::music, true);
  h.Frames(120);
  SolveResult plan = Solve(h.game().board);
  for (size_t i = 0; i < plan.path.size() && i < 3; ++i) {
    h.TapPost(plan.path[i].from);
    h.TapPost(plan.path[i].to);
  }
  LandingSounds landings;
  for (auto _ : state) {
    landings.Update();
    Sound::Update(1.0f / 60.0f);
  }
  state.counters["hoops"] = static_cast<double>(Hoop::pool.size());
}

BENCHMARK(BM_SoundWorkOfAFrameLargestLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SteadyFrameWithSoundWhileHoopsFly)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace hoopsort

BENCHMARK_MAIN();
