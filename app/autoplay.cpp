#include "app/autoplay.h"

#include <functional>
#include <string>

#include "core/game.h"
#include "services/skins.h"
#include "engine/diagnostics/memory_use.h"
#include "engine/physics/box_collider.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "puzzle/solver.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

class Bot {
 public:
  Bot(GameSession& s, engine::ScriptedTouches& t, const AutoplayDef& d) : session_(s), touches_(t), def_(d) {}

  int Run() {
    Game* game = session_.game();
    // The creation step runs in the first frame.
    if (!Frames([&] { return !Post::pool.empty(); }, 10)) {
      Fail("the first level did not start");
      return 1;
    }
    for (int n = 0; n < def_.levels; ++n) {
      if (!PlayLevel(*game)) return 1;
      if (def_.shop && !Shop(*game)) return 1;
    }
    std::fprintf(def_.out, "level=%d gemcount=%d", Util::Get(Keys::level), Util::Get(Keys::gemcount));
    if (def_.shop) {
      std::string owned;
      for (int i = 0; i < kSkinCount; ++i)
        if (game->IsUnlocked(i)) owned += (owned.empty() ? "" : ",") + std::to_string(i);
      std::fprintf(def_.out, " unlocked=%s", owned.c_str());
    }
    std::fprintf(def_.out, "\n");
    return 0;
  }

 private:
  // Asks the game for a hint through its button, then plays the move it
  // marks by two taps, until the level is solved.
  bool PlayLevel(Game& game) {
    const int level = Util::Get(Keys::level);
    const std::string name = "level " + std::to_string(level);
    levelFrames_ = 0;
    while (!game.completed && !game.board.LevelComplete()) {
      if (!Frames([&] { return game.completed || (game.board.Settled() && AllLanded()); }, def_.frameBudgetPerLevel))
        return Fail(name + ": the board did not settle");
      if (game.completed || game.board.LevelComplete()) break;
      if (!Press("hint")) return Fail(name + ": no hint button");
      if (!Frames([&] { return game.shownHint.has_value() || game.Analysis(); }, def_.frameBudgetPerLevel))
        return Fail(name + ": the hint never came");
      if (!game.shownHint)
        return Fail(name + ": no hint (" + (game.assist.deadEnd() ? "no way out" : game.Analysis()->detail) + ")");
      const BoardMove m = *game.shownHint;
      if (!Frames([&] { return game.board.held == kNoHoop && game.board.CanLift(m.from); }, def_.frameBudgetPerLevel))
        return Fail(name + ": post " + std::to_string(m.from) + " never gave up a hoop");
      Tap(PostPoint(*Post::pool[m.from]));
      if (!Frames([&] { return game.board.activePost == m.from; }, 30))
        return Fail(name + ": the tap on post " + std::to_string(m.from) + " lifted nothing");
      Tap(PostPoint(*Post::pool[m.to]));
      if (!Frames([&] { return game.board.held == kNoHoop; }, 30))
        return Fail(name + ": the tap on post " + std::to_string(m.to) + " dropped nothing");
      if (levelFrames_ > def_.frameBudgetPerLevel)
        return Fail(name + " was not solved within " + std::to_string(def_.frameBudgetPerLevel) + " frames");
    }
    if (!Frames([&] { return NextLevelButton() != nullptr; }, def_.frameBudgetPerLevel))
      return Fail(name + ": the next-level button never showed");
    const int moves = game.MovesMade();
    std::fprintf(def_.out, "level %d: moves=%d par=%d frames=%d gems=%d", level, moves, game.par, levelFrames_,
                 Util::Get(Keys::gemcount));
    if (def_.memory) std::fprintf(def_.out, " %s", engine::Describe(engine::MeasureMemory()).c_str());
    std::fprintf(def_.out, "\n");
    std::fflush(def_.out);
    // The run's log is quiet; progress that stops being saved is said all the same, once.
    if (const std::string why = engine::Preferences::Current().WhyNotSaved(); !why.empty() && !toldNotSaved_) {
      toldNotSaved_ = true;
      std::fprintf(stderr, "progress cannot be saved: %s\n", why.c_str());
    }
    Tap(NextLevelButton()->position());
    const int next = level < Keys::level.max ? level + 1 : level;  // the count stops at the top
    if (!Frames([&] { return Util::Get(Keys::level) == next && !game.completed; }, 120))
      return Fail("the next-level button did not start level " + std::to_string(next));
    return true;
  }

  static bool AllLanded() {
    for (const auto& hoop : Hoop::pool)
      if (hoop->transfering || hoop->rising) return false;
    return true;
  }

  // Between levels: while the gems buy a random unlock and an item is still
  // locked, open the store, buy, watch the roll, then tap the prize (it is
  // selected by then, so the tap closes the store and restarts the level;
  // a second tap or "home" if the store is still open).
  bool Shop(Game& game) {
    while (Util::Get(Keys::gemcount) >= kUnlockPrice && AnyLocked(game)) {
      int gems = Util::Get(Keys::gemcount);
      if (!Press("store") || !StoreOpen(game)) return Fail("the store did not open");
      if (!Press("unlock random")) return Fail("the store has no unlock button");
      if (Util::Get(Keys::gemcount) != gems - kUnlockPrice) return Fail("the unlock took no gems");
      if (!Frames([&] { return !RollShown(game); }, 60 * 10)) return Fail("the unlock roll did not end");
      int prize = Util::Get(Keys::paperIndex);
      if (prize == 0 || !game.IsUnlocked(prize)) return Fail("the unlock roll unlocked nothing");
      std::string item = "paperunlock (" + std::to_string(prize) + ")";
      for (int taps = 0; taps < 2 && StoreOpen(game); ++taps) Press(item);
      if (StoreOpen(game)) Press("home");
      if (StoreOpen(game)) return Fail("the store did not close");
      if (!Frames([&] { return !Post::pool.empty() && !game.completed; }, 30))
        return Fail("no level started after the store");
      std::fprintf(def_.out, "store: unlocked item %d, gems %d -> %d\n", prize, gems, Util::Get(Keys::gemcount));
      std::fflush(def_.out);
    }
    return true;
  }

  static bool AnyLocked(Game& game) {
    for (int i = 1; i < kSkinCount; ++i)
      if (!game.IsUnlocked(i)) return true;
    return false;
  }
  static bool StoreOpen(Game& game) {
    engine::SceneObject* store = game.page("store");
    return store && store->activeSelf();
  }
  static bool RollShown(Game& game) {
    for (engine::SceneObject* panel : game.image("darkpanel"))
      if (panel->activeSelf()) return true;
    return false;
  }

  // Taps the first active button of that name; false when there is none.
  bool Press(const std::string& name) {
    for (engine::SceneObject* b : session_.game()->button(name))
      if (b->activeInHierarchy()) {
        Tap(b->position());
        return true;
      }
    return false;
  }

  engine::SceneObject* NextLevelButton() {
    Game* game = session_.game();
    auto buttons = game->button("nextlevel");
    if (buttons.empty() || !buttons.front()->activeInHierarchy()) return nullptr;
    return buttons.front();
  }

  // The middle of the post's tap collider.
  static engine::Vec3 PostPoint(const Post& post) {
    engine::SceneObject* box = SOE::Child(post.go.Get(), "box");
    if (box)
      if (auto* c = box->GetComponent<engine::BoxCollider>()) return box->TransformPoint(c->center);
    return post.go->position();
  }

  void Tap(engine::Vec3 world) {
    // As a player does, the bot taps once the page it looks at has settled.
    Frames([] { return !engine::Input::TouchesGuarded(); }, 120);
    engine::Camera* cam = engine::Camera::main();
    engine::Vec3 s = cam->WorldToScreenPoint(world);
    touches_.PushTap({s.x, s.y});
    // Began this frame, Ended the next.
    Frame();
    Frame();
  }

  void Frame() {
    session_.app().Frame();
    ++levelFrames_;
  }

  bool Frames(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  bool Fail(const std::string& why) {
    std::fprintf(stderr, "autoplay: %s\n", why.c_str());
    return false;
  }

  GameSession& session_;
  engine::ScriptedTouches& touches_;
  const AutoplayDef& def_;
  bool toldNotSaved_ = false;
  int levelFrames_ = 0;
};

}  // namespace

int RunAutoplay(GameSession& session, engine::ScriptedTouches& touches, const AutoplayDef& def) {
  session.app().SetTouchSource(&touches);
  Bot bot(session, touches, def);
  return bot.Run();
}

}  // namespace hoopsort
