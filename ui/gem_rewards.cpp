// Gem rewards: a solved level turns every hoop into a gem that flies into the
// counter (in fast play they are counted up at once); a rewarded video
// bursts gems out beside its button. The stored count rises by one as each
// gem lands.
#include <cmath>
#include <memory>
#include <string>

#include "core/game.h"
#include "engine/random/random.h"
#include "engine/scene/scene.h"
#include "motion/scene_object_extension.h"
#include "motion/tween.h"
#include "services/sound.h"
#include "services/util.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

// Each landing of a video's gem adds it to the stored count, so a purchase
// or another reward while gems are in flight is kept; a level's gems were
// paid at its solve and only show as they land.
void LandGem(engine::Ref<engine::SceneObject> gem, const engine::Ref<Game>& game, float pitch, bool prepaid) {
  engine::Destroy(gem.Get());
  Sound::Play(Sfx::Gem, 1.0f, pitch);
  if (game)
    game->LandRewardGem();
  else if (!prepaid)
    Util::Together({Util::Added(Keys::gemcount, 1), Util::Added(Keys::statGemsEarned, 1)});
}

// A reward that cannot show its remaining gems (the gem or the canvas is
// gone) still pays them.
void PayUnshown(const engine::Ref<Game>& game, int count) {
  for (int i = 0; i < count && game; ++i) game->LandRewardGem();
}

// The tick of the i-th of n gems: an octave's rise over the run.
float GemPitch(int i, int n) { return n > 1 ? std::exp2(static_cast<float>(i) / static_cast<float>(n - 1)) : 1.0f; }

engine::SceneObject* MakeGem(engine::SceneObject* gemobject, engine::SceneObject* canvas, float scale) {
  engine::SceneObject* gem = engine::Instantiate(*gemobject, canvas);
  gem->SetActive(true);
  gem->SetLocalScale(engine::Vec3(scale));
  return gem;
}

struct LevelReward {
  engine::Ref<engine::SceneObject> gemobject, canvas;
  engine::Vec3 endPos{0.0f};
  std::vector<engine::Vec3> startPositions;
  std::vector<engine::Ref<engine::SceneObject>> hoops;
  int gemCount = 0;
};

engine::Routine LevelRewardRoutine(engine::Ref<Game> game, std::shared_ptr<LevelReward> r) {
  co_await engine::WaitSeconds{1.0f};
  if (r->gemCount == 0 && game) {
    // Nothing to pay (a level without hoops): the way on must still open.
    game->OpenWayOn();
    co_return;
  }
  for (int i = 0; i < r->gemCount; ++i) {
    if (!game || !r->gemobject || !r->canvas) {
      PayUnshown(game, r->gemCount - i);
      co_return;
    }
    engine::Ref<engine::SceneObject> gem = MakeGem(r->gemobject.Get(), r->canvas.Get(), 0.8f);
    gem->SetPosition(r->startPositions[i] + engine::Vec3(0, 0, -1));
    engine::Ref<engine::SceneObject> hoop = r->hoops[i];
    game->HapticLight();
    bool last = i == r->gemCount - 1;
    engine::Vec3 endPos = r->endPos;
    const float pitch = GemPitch(i, r->gemCount);
    if (hoop) {
      SOE::ToScale(hoop, hoop->localScale() * 0.5f, 0.1f, Motion::ACCELERATE, {}, [hoop, gem, endPos, last, game, pitch] {
        // The next level may have started as it shrank (a skip paid out).
        if (hoop) SOE::Off(hoop.Get());
        SOE::To(gem, endPos, 0.5f, -1, Motion::SMOOTH, {}, [gem, last, game, pitch] {
          LandGem(gem, game, pitch, true);
          if (last && game) game->OpenWayOn();
        });
      });
    } else {
      // The level was left meanwhile: the gem still flies and pays.
      SOE::To(gem, endPos, 0.5f, -1, Motion::SMOOTH, {}, [gem, game, pitch] { LandGem(gem, game, pitch, true); });
    }
    co_await engine::WaitSeconds{0.1f};
  }
}

struct VideoReward {
  engine::Ref<engine::SceneObject> gemobject, canvas;
  engine::Vec3 startPos{0.0f}, endPos{0.0f};
  int amt = 0;
};

engine::Routine VideoRewardRoutine(engine::Ref<Game> game, VideoReward r) {
  for (int i = 0; i < r.amt; ++i) {
    if (!game || !r.gemobject || !r.canvas) {
      PayUnshown(game, r.amt - i);
      co_return;
    }
    engine::Ref<engine::SceneObject> gem = MakeGem(r.gemobject.Get(), r.canvas.Get(), 0.7f);
    float r1 = engine::Random::value();
    float r2 = engine::Random::value();
    gem->SetPosition(r.startPos + engine::Vec3(-0.5f, 0, 0) + engine::Vec3(1, 0, 0) * ((r1 - 0.5f) * 0.7f) +
                     engine::Vec3(0, 1, 0) * ((r2 - 0.5f) * 0.7f));
    const float pitch = GemPitch(i, r.amt);
    SOE::To(gem, r.endPos, 0.4f, -1, Motion::SMOOTH, {}, [gem, game, pitch] {
      LandGem(gem, game, pitch, false);
      if (game) game->HapticLight();
    });
    co_await engine::WaitSeconds{0.03f};
  }
}

engine::Vec3 FirstPosition(const std::vector<engine::SceneObject*>& objects) {
  return objects.empty() ? engine::Vec3(0.0f) : objects.front()->position();
}

}  // namespace

void Game::HapticLight() { Util::Haptic(HapticStrength::Light); }

void Game::LandRewardGem() {
  if (const int gems = wallet.Land(); gems > 0)
    Util::Together({Util::Added(Keys::gemcount, gems), Util::Added(Keys::statGemsEarned, gems)});
  UpdateGems();
}

void Game::PayGemsOwed() {
  const int gems = wallet.PayOwed();
  if (gems <= 0) return;
  Util::Together({Util::Added(Keys::gemcount, gems), Util::Added(Keys::statGemsEarned, gems)});
  UpdateGems();
}

void Game::OnApplicationPause(bool paused) {
  if (!paused) return;
  PayGemsOwed();
  Util::Together(PlayTimeWrites());
}

void Game::OnApplicationQuit() {
  PayGemsOwed();
  Util::Together(PlayTimeWrites());
}

void Game::RewardGemsForLevel(bool pays) {
  auto r = std::make_shared<LevelReward>();
  r->gemobject = engine::Find("gemobject");
  r->canvas = engine::Find("Canvas");
  r->endPos = FirstPosition(image("gem icon alt"));
  for (const auto& hoop : Hoop::pool) {
    r->startPositions.push_back(hoop->go ? hoop->go->position() : engine::Vec3(0.0f));
    r->hoops.push_back(hoop->go);
  }
  r->gemCount = pays ? static_cast<int>(r->startPositions.size()) : 0;
  StartRoutine(LevelRewardRoutine(engine::Ref<Game>(this), r));
}

void Game::CountRewardAtOnce(bool pays) {
  const int gems = pays ? static_cast<int>(Hoop::pool.size()) : 0;
  for (int i = 0; i < gems; ++i) LandRewardGem();
  if (gems > 0) {
    Sound::Play(Sfx::Gem);
    HapticLight();
  }
}

void Game::RewardGems(int amt) {
  VideoReward r;
  r.gemobject = engine::Find("gemobject");
  r.canvas = engine::Find("Canvas");
  r.startPos = FirstPosition(button("watch video"));
  r.endPos = FirstPosition(image("gem icon"));
  r.amt = amt;
  if (amt <= 0) return;
  wallet.Owe(amt);
  StartRoutine(VideoRewardRoutine(engine::Ref<Game>(this), r));
}

}  // namespace hoopsort
