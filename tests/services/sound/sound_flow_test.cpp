// The game's sounds through the recording device, frame by frame: what a
// played level sounds like and in which order, quiet settled stacks, the
// switches, the music's fades and the pause.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_preferences.h"
#include "play/landing_sounds.h"
#include "services/settings.h"
#include "services/sound.h"
#include "tests/core/game/play_helpers.h"
#include "tests/engine/prefs/temp_folder.h"

namespace hoopsort::testing {
namespace {

// Keeps only the landing sounds, on the floor and on a hoop alike, in the order they were played.
std::vector<std::string> Landings(const engine::RecordingAudio& audio) {
  std::vector<std::string> out;
  for (const std::string& n : audio.Names())
    if (n.starts_with("land_")) out.push_back(n);
  return out;
}

// Plays the solver's moves through taps and says which sounds each should
// make: a lift, a drop, the landing on the floor or on a hoop, and the
// chime when a post fills with one colour. The last move's hoop is still
// falling when the ending's fanfare starts.
std::vector<std::string> PlaySolutionExpecting(GameHarness& h) {
  SolveResult plan = Solve(h.game().board);
  EXPECT_EQ(plan.status, SolveStatus::Solved) << plan.detail;
  std::vector<std::string> expected;
  for (size_t i = 0; i < plan.path.size(); ++i) {
    const auto& m = plan.path[i];
    // Read before the taps, because afterwards the moved hoop itself stands on the post.
    const bool onFloor = P(m.to)->hoops.empty();
    h.TapPost(m.from);
    h.TapPost(m.to);
    EXPECT_TRUE(h.RunUntil(AllLanded, 120));
    h.Frames(40);  // the hoop falls and settles
    const char* landing = onFloor ? "land_floor" : "land_hoop";
    // The last move leaves the loop here, before the check for a filled post, so no chime is
    // expected beside the fanfare.
    if (i + 1 == plan.path.size()) {
      expected.insert(expected.end(), {"lift", "drop", "complete", landing});
      break;
    }
    expected.insert(expected.end(), {"lift", "drop", landing});
    // The board is read after the move, so this asks whether this very hoop finished its post.
    const Board& board = h.game().board;
    if (!board.hoops[m.to].empty() && board.Complete(m.to)) expected.push_back("sorted");
  }
  return expected;
}

TEST(GameSounds, ASolvedLevelSoundsEveryMoveThenTheFanfareAndRisingGems) {
  for (int level : {1, 7}) {
    SCOPED_TRACE(level);
    Started s(level);
    s.Begin(90);
    GameHarness& h = *s.h;
    EXPECT_TRUE(h.audio().played.empty()) << "a level standing up makes no sound";
    // Counted while the level stands, before the ending; one gem tick is expected for each hoop.
    const int hoops = static_cast<int>(Hoop::pool.size());

    std::vector<std::string> expected = PlaySolutionExpecting(h);
    // The button list can be empty, so that is tested before front() is used. The button must also
    // be active, not merely present.
    ASSERT_TRUE(h.RunUntil([&] { return !s.game().button("nextlevel").empty() &&
                                        s.game().button("nextlevel").front()->activeInHierarchy(); },
                           600));
    h.Frames(40);  // the last gem lands beside the button
    expected.insert(expected.end(), hoops, "gem");
    ASSERT_TRUE(h.PressButton("nextlevel"));
    expected.push_back("button");
    h.Frames(60);  // the next level stands up in silence
    // The whole list is compared at once, so a missing sound, an extra one or a changed order
    // fails here, including any sound from the next level standing up.
    EXPECT_EQ(h.audio().Names(), expected);

    std::vector<float> gemPitches;
    for (const auto& p : h.audio().played)
      if (p.name == "gem") gemPitches.push_back(p.play.pitch);
    ASSERT_EQ(static_cast<int>(gemPitches.size()), hoops);
    // The ticks start at the sound's own pitch and end at twice that, and doubling the pitch is
    // one octave.
    EXPECT_FLOAT_EQ(gemPitches.front(), 1.0f);
    EXPECT_NEAR(gemPitches.back(), 2.0f, 1e-4f) << "an octave over the ending";
    EXPECT_TRUE(std::is_sorted(gemPitches.begin(), gemPitches.end(), std::less_equal<float>{}) &&
                std::adjacent_find(gemPitches.begin(), gemPitches.end()) == gemPitches.end())
        << "every gem a little higher than the last";
  }
}

TEST(GameSounds, ASettledStackStaysQuietAndALandingSoundsOnce) {
  Started s(7);
  s.Begin(30);
  GameHarness& h = *s.h;
  // Resting hoops must not count as landing again and again; the harness runs 60 frames to the
  // second.
  h.Frames(600);
  EXPECT_TRUE(Landings(h.audio()).empty()) << "ten seconds of standing stacks";

  int from = 0, to = 0;
  ASSERT_TRUE(FindMove(s.game(), from, to));
  h.TapPost(from);
  h.TapPost(to);
  ASSERT_TRUE(h.RunUntil(AllLanded, 120));
  // Another ten seconds after the move, long enough for a repeated landing sound to show up in the
  // list.
  h.Frames(600);
  EXPECT_EQ(Landings(h.audio()), std::vector<std::string>{"land_hoop"}) << "one landing, no chatter after it";
  const auto& landing = *std::find_if(h.audio().played.begin(), h.audio().played.end(),
                                      [](const auto& p) { return p.name == "land_hoop"; });
  EXPECT_GT(landing.play.volume, 0.0f);
}

TEST(GameSounds, AnUndoFliesBackWithItsOwnSoundAndAHintChimes) {
  Started s(7);
  s.Begin(30);
  GameHarness& h = *s.h;
  int from = 0, to = 0;
  ASSERT_TRUE(FindMove(s.game(), from, to));
  h.TapPost(from);
  h.TapPost(to);
  ASSERT_TRUE(h.RunUntil(AllLanded, 120));
  h.Frames(40);
  // Forgets the sounds of the move itself, so that the list below holds the undo alone.
  h.audio().Clear();
  s.game().Undo();
  // Both must hold: the move is off the record and every hoop is down again.
  ASSERT_TRUE(h.RunUntil([&] { return s.game().board.moves.empty() && AllLanded(); }, 120));
  h.Frames(60);
  // The hoop is back on its old post by now, so a size of one means it lies there alone and landed
  // on the floor.
  const char* landing = P(from)->hoops.size() == 1 ? "land_floor" : "land_hoop";
  EXPECT_EQ(h.audio().Names(), (std::vector<std::string>{"undo", "drop", landing}));

  h.audio().Clear();
  s.game().Hint();
  // The hint need not chime in the frame it is asked for, so the game runs until the first sound
  // comes.
  ASSERT_TRUE(h.RunUntil([&] { return !h.audio().played.empty(); }, 300));
  EXPECT_EQ(h.audio().Names(), std::vector<std::string>{"hint"});
}

TEST(GameSounds, LandingsAreAsLoudAsTheyHit) {
  struct Case {
    float before, now, loudness;
  };
  const LandingDef def;  // 0.8 .. 6 units/s lost, the softest at 0.2
  // Loudness grows evenly with the speed lost. From 3.4 to 0 loses 3.4, halfway between 0.8 and 6,
  // which gives 0.6, halfway between 0.2 and 1. From 3.0 to 2.5 loses only 0.5, below the least
  // that sounds.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},  {0.5f, 0.0f, 0.0f},   {3.0f, 2.5f, 0.0f},  // still or falling on
      {1.0f, 3.0f, 0.0f},                                             // speeding up
      {0.8f, 0.0f, 0.2f},  {6.0f, 0.0f, 1.0f},   {9.0f, 0.0f, 1.0f},  // the ends
      {3.4f, 0.0f, 0.6f},  {6.0f, -2.0f, 1.0f},                       // between; a bounce is no louder
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LandingLoudness(c.before, c.now, def), c.loudness, 1e-5f) << c.before << " -> " << c.now;
}

TEST(GameSounds, OneSoundOfAKindAFrameAndNoneWhilePaused) {
  Started s(1);
  s.Begin(5);
  GameHarness& h = *s.h;
  // The second gem falls in the same frame and is dropped although its pitch differs; the button
  // is another kind and sounds.
  Sound::Play(Sfx::Gem);
  Sound::Play(Sfx::Gem, 1.0f, 1.5f);
  Sound::Play(Sfx::Button);
  EXPECT_EQ(h.audio().Names(), (std::vector<std::string>{"gem", "button"}));
  h.Frames(1);
  Sound::Play(Sfx::Gem);
  EXPECT_EQ(h.audio().Names().size(), 3u) << "the next frame may sound it again";

  s.h->session().app().Pause(true);
  EXPECT_TRUE(h.audio().paused);
  // A new frame rules out the limit of one a frame as the reason for the silence, which leaves
  // only the pause.
  h.Frames(1);
  Sound::Play(Sfx::Gem);
  EXPECT_EQ(h.audio().Names().size(), 3u);
  EXPECT_EQ(h.audio().refused, 0) << "the game keeps quiet itself; the device is not asked";
  s.h->session().app().Pause(false);
  EXPECT_FALSE(h.audio().paused);
  h.Frames(1);
  Sound::Play(Sfx::Gem);
  EXPECT_EQ(h.audio().Names().size(), 4u);
}

TEST(GameSounds, TheEndingPausedHoldsItsGemsTicksAndTheMusic) {
  Started s(1);
  // Music is off on a fresh install, so it is switched on before the level begins; otherwise there
  // would be no fade to hold.
  Util::Set(Keys::music, true);
  s.Begin(120);
  GameHarness& h = *s.h;
  PlaySolution(h);
  ASSERT_TRUE(h.RunUntil([&] { return s.game().completed; }, 5));
  // Lets the ending get under way, so that the pause falls among its gems and the music's fade.
  h.Frames(20);
  h.session().app().Pause(true);
  // Taken after the pause, so whatever sounded earlier in the ending does not count.
  const size_t before = h.audio().played.size();
  const float volume = h.audio().musicVolume;
  h.Frames(180);  // the gems fly and land while the game is hidden
  EXPECT_EQ(h.audio().played.size(), before) << "nothing sounds while paused";
  EXPECT_FLOAT_EQ(h.audio().musicVolume, volume) << "the music's fade holds too";
  // One entry: the device is told of the pause once, not in every frame that it lasts.
  EXPECT_EQ(h.audio().pauses, std::vector<bool>{true});
  h.session().app().Pause(false);
  ASSERT_TRUE(h.PressButton("nextlevel"));
  EXPECT_EQ(h.audio().Names().back(), "button");
  EXPECT_EQ(h.audio().pauses, (std::vector<bool>{true, false}));
}

// The switch of `setting` on the settings page: its pill's colour (green
// when on) and its knob's side.
bool SwitchShowsOn(Game& game, Setting setting) {
  auto pills = game.button(Settings::Info(setting).button);
  EXPECT_EQ(pills.size(), 1u);
  if (pills.empty()) return false;
  const auto* image = pills.front()->GetComponent<engine::Image>();
  engine::SceneObject* knob = SceneObjectExtension::Child(pills.front(), "knob");
  // The colour is judged by proportion, not by exact values: green 0.6 with red 0.3 is on, while
  // equal parts are off. A missing image or knob reads as off.
  const bool green = image && image->color.g > image->color.r * 1.5f;
  const bool right = knob && knob->localPosition().x > 0;
  EXPECT_EQ(green, right) << "colour and knob agree";
  return green && right;
}

TEST(GameSounds, AFreshInstallHasSoundAndVibrationOnAndEachSwitchFlipsItsSetting) {
  Started s(1);
  s.Begin(5);
  GameHarness& h = *s.h;
  ASSERT_TRUE(h.PressButton("burger"));
  for (const SettingInfo& info : kSettings) {
    SCOPED_TRACE(std::string(info.key.name));
    if (info.button.empty()) continue;  // no switch on the page
    EXPECT_EQ(Settings::Get(info.setting), info.key.defaultValue);
    EXPECT_EQ(SwitchShowsOn(s.game(), info.setting), info.key.defaultValue);
    // The counter is compared with its value just before the press, since the earlier rounds of
    // the loop have already raised it.
    const int changes = Settings::changes();
    ASSERT_TRUE(h.PressButton(std::string(info.button)));
    // The fallback of -1 tells a setting that was not stored from one stored as 0.
    EXPECT_EQ(h.prefs().GetInt(info.key.name, -1), info.key.defaultValue ? 0 : 1) << "stored at once";
    EXPECT_EQ(SwitchShowsOn(s.game(), info.setting), !info.key.defaultValue);
    EXPECT_EQ(Settings::changes(), changes + 1);
  }
  EXPECT_TRUE(s.game().page("settings")->activeSelf()) << "the switches leave the page open";

  // Vibration off: a lift pulses nothing.
  ASSERT_TRUE(h.PressButton("resume"));
  // The loop has flipped every switch on the page once, so vibration, which starts on, is off now.
  // Earlier pulses are dropped so that only the lift is judged.
  h.haptics().pulses.clear();
  h.TapPost(0);
  h.Frames(10);
  EXPECT_TRUE(h.haptics().pulses.empty());
}

TEST(GameSounds, TheSoundSwitchSilencesEverythingAtOnceAndIsKeptAfterARestart) {
  TempFolder dir;
  const auto file = engine::SqlitePreferences::FileIn(dir.path());
  {
    engine::SqlitePreferences prefs(file);
    Started s(1);
    // The store on disk is made current after Started and before Begin, so that the level starts
    // on it. It is declared before `s` and so outlives the game that uses it.
    engine::Preferences::SetCurrent(&prefs);
    Util::Set(Keys::music, true);
    s.Begin(120);
    GameHarness& h = *s.h;
    EXPECT_EQ(h.audio().music, "music");
    EXPECT_NEAR(h.audio().musicVolume, Sound::kMusicVolume, 1e-5f) << "faded in";
    ASSERT_TRUE(h.PressButton("burger"));
    const int stops = h.audio().stops;
    ASSERT_TRUE(h.PressButton("sound switch"));
    EXPECT_GT(h.audio().stops, stops) << "what was playing is cut";
    EXPECT_EQ(h.audio().music, "") << "the music stops with it, no fade";
    ASSERT_TRUE(h.PressButton("resume"));
    // The list is emptied after the page is closed, so the move below has to stay silent by
    // itself.
    h.audio().Clear();
    int from = 0, to = 0;
    ASSERT_TRUE(FindMove(s.game(), from, to));
    h.TapPost(from);
    h.TapPost(to);
    h.Frames(90);
    EXPECT_TRUE(h.audio().played.empty());
  }
  // The first game and its store went with the scope above. Opening the same file again stands for
  // the restart, and what is read now was stored on disk.
  engine::SqlitePreferences prefs(file);
  Started s(1);
  engine::Preferences::SetCurrent(&prefs);
  s.Begin(120);
  GameHarness& h = *s.h;
  EXPECT_FALSE(Settings::Get(Setting::Sound));
  EXPECT_TRUE(Settings::Get(Setting::Music)) << "the music switch keeps its own place";
  // Music is on but sound is off, and the sound switch rules over both, so the music is not even
  // started.
  EXPECT_EQ(h.audio().musicStarts, 0);
  PlaySolution(h);
  // The press itself is the condition: it is tried again until the button is there to take it.
  ASSERT_TRUE(h.RunUntil([&] { return h.PressButton("nextlevel"); }, 600));
  h.Frames(30);
  EXPECT_TRUE(h.audio().played.empty()) << "a whole level and its ending in silence";
  ASSERT_TRUE(h.PressButton("burger"));
  EXPECT_FALSE(SwitchShowsOn(s.game(), Setting::Sound));
  ASSERT_TRUE(h.PressButton("sound switch"));
  EXPECT_EQ(h.audio().music, "music") << "back on: the music comes back";
  ASSERT_TRUE(h.PressButton("resume"));
  // The level and the opening of the page were silent, so this one click came after the switch was
  // turned back on.
  EXPECT_EQ(h.audio().Names(), std::vector<std::string>{"button"});
}

TEST(GameSounds, TheMusicFadesUnderAVideoAndTheEndingAndOutWhenSwitchedOff) {
  Started s(1);
  s.Begin(60);
  GameHarness& h = *s.h;
  EXPECT_EQ(h.audio().musicStarts, 0) << "off on a fresh install";
  ASSERT_TRUE(h.PressButton("burger"));
  ASSERT_TRUE(h.PressButton("music switch"));
  EXPECT_EQ(h.audio().music, "music");
  EXPECT_LT(h.audio().musicVolume, 0.1f) << "it starts from silence";
  h.Frames(60);
  EXPECT_NEAR(h.audio().musicVolume, Sound::kMusicVolume, 1e-5f);
  ASSERT_TRUE(h.PressButton("resume"));

  h.ads().showingVideo = true;
  // Ten frames end partway through the fade, so the volume must lie strictly between silence and
  // full; the sixty after them are enough to finish it.
  h.Frames(10);
  EXPECT_LT(h.audio().musicVolume, Sound::kMusicVolume) << "fading";
  EXPECT_GT(h.audio().musicVolume, 0.0f);
  h.Frames(60);
  EXPECT_FLOAT_EQ(h.audio().musicVolume, 0.0f);
  EXPECT_EQ(h.audio().music, "music") << "held silent under the video, not stopped";
  h.ads().showingVideo = false;
  h.Frames(60);
  EXPECT_NEAR(h.audio().musicVolume, Sound::kMusicVolume, 1e-5f);

  PlaySolution(h);
  h.Frames(70);
  EXPECT_NEAR(h.audio().musicVolume, Sound::kEndingMusicVolume, 1e-5f) << "down under the ending";
  ASSERT_TRUE(h.RunUntil([&] { return h.PressButton("nextlevel"); }, 600));
  h.Frames(60);
  EXPECT_NEAR(h.audio().musicVolume, Sound::kMusicVolume, 1e-5f) << "up again on the next level";

  ASSERT_TRUE(h.PressButton("burger"));
  ASSERT_TRUE(h.PressButton("music switch"));
  // Unlike the sound switch, which cuts the music at once, this one lets it fade: it still plays
  // after ten frames and is stopped once the fade is over.
  h.Frames(10);
  EXPECT_EQ(h.audio().music, "music") << "fading out";
  h.Frames(60);
  EXPECT_EQ(h.audio().music, "");
  // One start for the whole test: the video and the ending changed only the volume and did not
  // begin the music anew.
  EXPECT_EQ(h.audio().musicStarts, 1);
}

}  // namespace
}  // namespace hoopsort::testing
