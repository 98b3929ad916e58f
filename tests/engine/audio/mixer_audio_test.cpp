// The SDL2_mixer device on SDL's disk driver, which writes what the mixer
// makes to a file in real time: what plays, what a pause holds, and that the
// mixer's callback never allocates.
#include "engine/audio/mixer/mixer_audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "tests/engine/prefs/temp_folder.h"
#include "tests/support/allocation_watch.h"


namespace engine {
namespace {

constexpr int kRate = 22050;

// Writes a 44-byte header field by field, then the samples. The helpers copy each number in the
// host's byte order, which matches WAV on a little-endian machine.
void WriteWav(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  o.write("RIFF", 4);
  // Counts everything after this field: 4 bytes of WAVE, 24 of the fmt chunk, 8 of the data
  // chunk's header, then the samples. Tone(0.1f, 220) gives 2205 samples, so 4410 bytes and 4446
  // here.
  u32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);  // PCM
  u16(o, 1);  // mono
  u32(o, kRate);
  u32(o, kRate * 2);
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, bytes);
  o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// A sine peaking at 8000, well inside int16_t and well above the 2000 that the tests count as
// heard. At 220 Hz, 0.1 s holds 22 whole waves, so the loop joins without a jump.
std::vector<int16_t> Tone(float seconds, float hz) {
  std::vector<int16_t> s(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / kRate));
  return s;
}

class DiskMixer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    ASSERT_FALSE(dir_.path().empty());
    output_ = dir_.path() / "mix.raw";
    // SDL looks at these variables when audio starts and the device opens, so both must be set
    // before Open.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    DeviceAudioDef def;
    def.voices = 4;
    std::string error;
    audio_ = MixerAudio::Open(def, error);
    ASSERT_TRUE(audio_) << error;
    tone_ = dir_.path() / "tone.wav";
    WriteWav(tone_, Tone(1.5f, 440));
    loop_ = dir_.path() / "loop.wav";
    WriteWav(loop_, Tone(0.1f, 220));
    ASSERT_TRUE(audio_->Load("tone", tone_));
    ASSERT_TRUE(audio_->Load("loop", loop_));
  }
  void TearDown() override { audio_.reset(); }

  // Waits for `n` more mixer callbacks (about 12 ms each).
  void Callbacks(int n) {
    // The target is relative to the count at entry, so callbacks that ran earlier don't shorten
    // the wait. The deadline keeps a stalled device from hanging the test.
    const long until = audio_->callbacks() + n;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio_->callbacks() < until && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(audio_->callbacks(), until) << "the mixer stopped calling back";
  }
  // The samples written so far.
  std::vector<int16_t> Output() const {
    // Reads the whole file afresh on each call, so a later call sees a longer vector. The halved
    // size drops an odd last byte if the file is caught in mid-write.
    std::ifstream in(output_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
  }
  // Gives the highest absolute sample in [from, to), with `to` cut to the vector's end. An empty
  // range gives 0, the same as silence.
  static int Loudest(const std::vector<int16_t>& s, size_t from, size_t to) {
    int top = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) top = std::max(top, std::abs(static_cast<int>(s[i])));
    return top;
  }

  // Declared before audio_, so the folder is destroyed after the device that writes into it.
  TempFolder dir_;
  std::filesystem::path output_, tone_, loop_;
  std::unique_ptr<MixerAudio> audio_;
};

TEST_F(DiskMixer, SoundsTakeFreeVoicesAndTheOldestMakesWayWhenAllAreBusy) {
  audio_->Play("tone");
  audio_->Play("tone", {0.5f, 1.5f});
  EXPECT_EQ(audio_->BusyVoices(), 2);
  audio_->Play("no such sound");
  audio_->Play("tone", {0.0f, 1.0f});
  EXPECT_EQ(audio_->BusyVoices(), 2) << "an unknown name and a silent volume play nothing";
  // Two voices are busy, so five more plays make seven for four voices: two fill the free ones and
  // three must replace a playing sound. The 1.5 s tone is long enough that none ends by itself
  // meanwhile.
  for (int i = 0; i < 5; ++i) audio_->Play("tone");
  EXPECT_EQ(audio_->BusyVoices(), 4) << "four voices, none left idle, none doubled";
  audio_->StopSounds();
  EXPECT_EQ(audio_->BusyVoices(), 0);
}

TEST_F(DiskMixer, AFileThatIsNoSoundLoadsNothingAndSaysWhy) {
  std::filesystem::path bad = dir_.path() / "bad.wav";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(bad) << "not a sound";
  LogCapture log;
  EXPECT_FALSE(audio_->Load("bad", bad));
  EXPECT_FALSE(audio_->Load("missing", dir_.path() / "missing.wav"));
  EXPECT_TRUE(log.Contains(bad.string()));
  EXPECT_TRUE(log.Contains("missing.wav"));
  audio_->Play("bad");
  EXPECT_EQ(audio_->BusyVoices(), 0);
}

TEST_F(DiskMixer, APauseSilencesTheOutputAndResumingCarriesOn) {
  audio_->Play("tone");
  audio_->PlayMusic("loop");
  // All the waits in this test add up to 32 callbacks, roughly 0.4 s, so the 1.5 s tone can't run
  // out before the last check.
  Callbacks(8);
  const size_t before = Output().size();
  EXPECT_GT(Loudest(Output(), 0, before), 2000) << "the tone and the music are heard";

  audio_->Pause(true);
  audio_->Play("tone");  // refused while paused
  audio_->PlayMusic("loop");
  Callbacks(3);  // what was mixed before the pause took hold
  const size_t pausedFrom = Output().size();
  Callbacks(12);
  const size_t pausedTo = Output().size();
  // Without new samples the silence check below would look at an empty range and pass on nothing.
  ASSERT_GT(pausedTo, pausedFrom);
  EXPECT_EQ(Loudest(Output(), pausedFrom, pausedTo), 0) << "nothing sounds while paused";
  EXPECT_EQ(audio_->BusyVoices(), 1) << "the held tone keeps its voice; the play while paused got none";
  EXPECT_TRUE(audio_->MusicPlaying());

  audio_->Pause(false);
  Callbacks(3);
  const size_t resumedFrom = Output().size();
  Callbacks(6);
  EXPECT_GT(Loudest(Output(), resumedFrom, Output().size()), 2000) << "the held sounds carry on";
}

TEST_F(DiskMixer, TheMusicLoopsUntilStoppedAndFollowsItsVolume) {
  audio_->PlayMusic("loop");
  audio_->SetMusicVolume(1.0f);
  Callbacks(20);  // about 0.25 s: the 0.1 s loop went round
  EXPECT_TRUE(audio_->MusicPlaying());
  audio_->SetMusicVolume(0.0f);
  Callbacks(3);
  const size_t quietFrom = Output().size();
  Callbacks(6);
  EXPECT_EQ(Loudest(Output(), quietFrom, Output().size()), 0) << "volume 0 is silence";
  // Checked while the music has been started and not yet stopped, so a voice taken by it would
  // show in the count.
  EXPECT_EQ(audio_->BusyVoices(), 0) << "the music is no sound voice";
  audio_->StopMusic();
  EXPECT_FALSE(audio_->MusicPlaying());
  LogCapture log;
  audio_->PlayMusic("no such music");
  EXPECT_FALSE(audio_->MusicPlaying());
  EXPECT_TRUE(log.Contains("no such music"));
}

TEST_F(DiskMixer, TheMixerCallbackNeverAllocates) {
  // The mixer has to have called back before its thread is asked for; a default id stands for no
  // thread and would leave nothing to watch.
  Callbacks(3);
  ASSERT_NE(audio_->mixerThread(), std::thread::id{});
  hoopsort::testing::WatchAllocations(audio_->mixerThread());
  // Everything a game does to the device in a busy moment, over ~0.5 s.
  audio_->PlayMusic("loop");
  for (int round = 0; round < 40; ++round) {
    // The volume climbs from 0.3 to 0.69 and the pitch from 0.5 through 1 at round 20 to about
    // 1.93, so the rounds ask for many different ratios.
    audio_->Play("tone", {0.3f + 0.01f * round, std::exp2(round / 20.0f - 1.0f)});
    audio_->SetMusicVolume(0.5f + 0.01f * round);
    if (round == 20) audio_->Pause(true);
    if (round == 25) audio_->Pause(false);
    if (round == 30) audio_->StopSounds();
    // One callback per round lets the mixer run between the changes instead of meeting them all at
    // once.
    Callbacks(1);
  }
  EXPECT_EQ(hoopsort::testing::StopWatchingAllocations(), 0);
}

}  // namespace
}  // namespace engine
