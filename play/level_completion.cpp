// The ending of a solved level: attribution event, rate prompt, confetti,
// the gem reward and the ending page. Fast play counts the gems up at once
// when the ending page shows; less motion keeps the confetti away.
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "motion/juice.h"
#include "motion/tween.h"
#include "engine/platform/attribution.h"
#include "engine/scene/scene.h"
#include "motion/scene_object_extension.h"
#include "services/settings.h"
#include "services/sound.h"
#include "services/util.h"

namespace hoopsort {

namespace {

// A replay pays nothing: the way on opens when the gems of a first solution
// would have started to fly.
engine::Routine OpenWayOnLater(Game::LevelTicket ticket) {
  co_await engine::WaitSeconds{1.0f};
  if (Game* game = ticket.Get()) game->OpenWayOn();
}

// The stars won shine, and the ones this solution won pop in one after another.
engine::Routine PopStars(Game::LevelTicket ticket, int before, int now) {
  for (int i = before; i < now; ++i) {
    Game* game = ticket.Get();
    if (!game) co_return;
    std::vector<engine::SceneObject*> stars = game->image("star");
    if (i < static_cast<int>(stars.size())) {
      engine::Ref<engine::SceneObject> star(stars[i]);
      SceneObjectExtension::ToScale(star, engine::Vec3(1.0f), 0.3f, Motion::DECELERATE);
    }
    co_await engine::WaitSeconds{0.25f};
  }
}

}  // namespace

bool Game::PassLevel() {
  // A level off the files is no step of the stored level's way.
  if (offered) {
    PassOffered();
    return false;
  }
  const bool firstPass = !replaying() && Util::Get(Keys::level) <= level;
  bestBefore = Util::Get(Keys::best, level);
  std::vector<engine::PreferenceWrite> writes;
  if (bestBefore == 0 || MovesMade() < bestBefore) writes.push_back({Keys::best.Name(level), MovesMade()});
  if (replaying()) {
    // A replay pays nothing and moves no frontier: only a better best is kept.
    DropKeptPosition(std::move(writes));
    return false;
  }
  const int hoops = static_cast<int>(Hoop::pool.size());
  writes.push_back(Util::Added(Keys::gemcount, hoops));
  writes.push_back(Util::Added(Keys::statGemsEarned, hoops));
  writes.push_back({std::string(Keys::level.name), NextStoredLevel()});
  // The position kept for a resume goes in the same write.
  DropKeptPosition(std::move(writes));
  // The reward's gems are paid; they still fly to the counter, which shows
  // each one as it lands.
  wallet.Prepaid(hoops);
  if (onLevelPassed) onLevelPassed();
  return firstPass;
}

engine::Routine Game::End(bool firstPass) {
  const bool replay = replaying();
  const engine::Ref<Game> game(this);
  LevelTicket ticket = Ticket();
  ClearHint();
  if (PageShown("restart")) ShowPage("restart", false);  // nothing is left to restart
  button("undo", false);
  // A level solved under the store or the settings (the last hoop landed
  // after the page opened) ends once the player is back on the board.
  while (OverlayOpen()) {
    co_await engine::NextFrame{};
    if (!ticket) co_return;
  }
  Sound::Play(Sfx::Complete);
  Sound::FadeMusic(MusicFade::Ending, true);
  ratingDue_ = firstPass && level == kRatingLevel;
  for (int n : {1, 5, 10, 15, 20})
    if (firstPass && level == n)
      engine::Attribution::Current().SendEvent("Level_" + std::to_string(n) + "_Completed",
                                               {{"af_level", std::to_string(n)}});
  ShowMovesOnEnding();
  ShowOfferOnEnding();
  StartRoutine(Confetti());
  const bool fast = Settings::Get(Setting::FastPlay);
  const bool pays = !replay && (!offered || offerPaid_);
  // Fast play counts the gems when the ending shows.
  if (!fast) {
    if (replay)
      StartRoutine(OpenWayOnLater(ticket));
    else
      RewardGemsForLevel(pays);
  }
  co_await engine::WaitSeconds{0.4f};
  // A level started meanwhile (reset, store or skip are still on screen in
  // these 0.4 s) is not covered by the ending of the one it replaced; its
  // gems still count.
  if (!ticket) {
    if (fast && game) game->CountRewardAtOnce(pays);
    co_return;
  }

  ClearBoardForEnding();
  ShowPage("ending", true);
  if (auto next = button("nextlevel"); !next.empty()) next.front()->SetActive(false);
  ShowPage("game", false);
  if (fast) {
    CountRewardAtOnce(pays);
    OpenWayOn();
  }
  StartRoutine(PopStars(ticket, starsBefore, starsNow));
}

void Game::ClearBoardForEnding() {
  text("level#", false);
  if (engine::SceneObject* paper = engine::Find("paper")) paper->SetActive(false);
  // The ending's card is narrower than a row of five posts; the posts would
  // stand out at its sides.
  for (const auto& post : Post::pool)
    if (post->go) post->go->SetActive(false);
  for (const auto& hoop : Hoop::pool)
    if (hoop->go) hoop->go->SetActive(false);
}

void Game::OpenWayOn() {
  if (auto next = button("nextlevel"); !next.empty()) next.front()->SetActive(true);
  if (!ratingDue_) return;
  ratingDue_ = false;
  engine::RatePrompt::Current().Show();
}

engine::Routine Game::Confetti() {
  LevelTicket ticket = Ticket();
  engine::Ref<engine::SceneObject> holder = engine::Find("confettis");
  for (int i = 0; i < 3; ++i) {
    // A level started meanwhile gets no bursts of the one it replaced.
    if (!holder || !ticket) co_return;
    if (engine::SceneObject* c = SceneObjectExtension::Child(holder.Get(), "c" + std::to_string(i)))
      if (!Settings::Get(Setting::ReduceMotion)) SceneObjectExtension::On(c);
    Util::Haptic(HapticStrength::Medium);
    co_await engine::WaitSeconds{0.4f};
  }
}

}  // namespace hoopsort
