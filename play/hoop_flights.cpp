// Hoop flights: the lift off a post, the short put-back into a slot and the
// drop onto a post, as the scene shows them. The board has made each move
// already; a flight only carries the hoop there and, on landing, tells the
// board (Board::Land), whose lists the posts then take.
// Fast play flies them in half the time.
#include "core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/scene/scene_object.h"
#include "fx/rotato.h"
#include "motion/scene_object_extension.h"
#include "motion/tween.h"
#include "services/settings.h"
#include "services/sound.h"
#include "services/util.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

void SetSpin(engine::SceneObject* go, bool on) {
  if (auto* r = go->GetComponent<Rotato>()) r->on = on;
}

// A held or flying hoop moves freely: kinematic, colliders off. A landed one
// is physical again.
void SetPhysical(engine::SceneObject* go, bool physical) {
  if (auto* body = go->GetComponent<engine::Rigidbody>()) body->isKinematic = !physical;
  for (engine::Collider* c : go->GetComponentsInChildren<engine::Collider>(true)) c->enabled = physical;
}

// The flights' times at normal speed, in seconds.
constexpr float kLiftSeconds = 0.1f;
constexpr float kPutBackSeconds = 0.1f;
constexpr float kDropSeconds = 0.3f;

}  // namespace

void Game::HapticMed() { Util::Haptic(HapticStrength::Medium); }

void Game::OutOfPost(int post, HoopId hoop) {
  Sound::Play(Sfx::Lift);
  engine::Ref<engine::SceneObject> go = Hoop::pool[hoop]->go;
  if (!go) return;
  // Up out of its tube to be held over it, in the lift's tenth of a second.
  const engine::Vec3 target = Post::pool[post]->HeldHoopPos(Hoop::pool[hoop].get());
  LevelTicket ticket = Ticket();
  SOE::To(
      go, target, Settings::FlightSeconds(kLiftSeconds), -1, Motion::SMOOTH,
      [ticket, hoop, go] {
        Game* game = ticket.Get();
        if (!game) return;
        game->HapticMed();
        Hoop& h = *Hoop::pool[hoop];
        h.rising = true;
        h.hasMoved = false;
        if (engine::SceneObject* o = go.Get()) {
          SetSpin(o, true);
          SetPhysical(o, false);
        }
      },
      [ticket, hoop] {
        if (ticket) Hoop::pool[hoop]->rising = false;
      },
      Hoop::pool[hoop]->flight);
}

void Game::ToPostShort(int post, HoopId hoop) {
  Sound::Play(Sfx::Drop, 0.6f);
  Hoop& h = *Hoop::pool[hoop];
  engine::Vec3 target = Post::pool[post]->GetNewHoopPos(&h);
  engine::Ref<engine::SceneObject> go = h.go;
  LevelTicket ticket = Ticket();
  SOE::To(
      go, target, Settings::FlightSeconds(kPutBackSeconds), -1, Motion::ACCELERATE,
      [ticket, go, hoop] {
        engine::SceneObject* o = go.Get();
        if (!ticket || !o) return;
        SetSpin(o, false);
        Hoop::pool[hoop]->transfering = true;
      },
      [ticket, go, hoop] {
        Game* game = ticket.Get();
        engine::SceneObject* o = go.Get();
        if (!game || !o) return;
        SetPhysical(o, true);
        game->board.Land(hoop);
        game->SyncBoardView();
        Hoop::pool[hoop]->transfering = false;
      },
      h.flight);
}

void Game::ToPost(int post, HoopId hoop) {
  Sound::Play(Sfx::Drop);
  float r = engine::Random::value();
  engine::Vec3 target = SOE::Top(Post::pool[post]->go.Get()) + engine::Vec3(0, -0.7f, 0) +
                        engine::Vec3(1, 0, 0) * ((r - 0.5f) * 0.01f);
  engine::Ref<engine::SceneObject> go = Hoop::pool[hoop]->go;
  LevelTicket ticket = Ticket();
  SOE::To(
      go, target, Settings::FlightSeconds(kDropSeconds), -1, Motion::ACCELERATE,
      [ticket, go, hoop] {
        Game* game = ticket.Get();
        engine::SceneObject* o = go.Get();
        if (!game || !o) return;
        game->HapticMed();
        SetSpin(o, false);
        Hoop::pool[hoop]->transfering = true;
      },
      [ticket, go, hoop] {
        Game* game = ticket.Get();
        if (!game || !go) return;
        game->StartRoutine(game->Move(hoop));
      },
      Hoop::pool[hoop]->flight);
}

bool Game::LandFlightsTo(int post) {
  if (!board.ValidPost(post) || board.projectedHoops[post].empty()) return false;
  const std::vector<HoopId> flying = board.projectedHoops[post];
  for (size_t i = 0; i < flying.size(); ++i) {
    Hoop& h = *Hoop::pool[flying[i]];
    // Its tweens stop where they are; a later trip gets a token of its own.
    *h.flight = false;
    h.flight = std::make_shared<bool>(true);
    if (engine::SceneObject* o = h.go.Get()) {
      if (i + 1 < flying.size()) o->SetPosition(Post::pool[post]->GetNewHoopPos(&h));
      SetSpin(o, false);
      SetPhysical(o, true);
    }
    board.Land(flying[i]);
    SyncBoardView();
    h.rising = false;
    h.transfering = false;
  }
  return true;
}

// Finishes a drop after the tween. It has no co_await, so once started it runs straight through:
// the board books the hoop as landed when it is released, not when it comes to rest.
engine::Routine Game::Move(HoopId hoop) {
  LevelTicket ticket = Ticket();
  engine::Ref<engine::SceneObject> go = Hoop::pool[hoop]->go;
  if (!go) co_return;
  SetPhysical(go.Get(), true);
  if (!go || !ticket) co_return;
  board.Land(hoop);
  SyncBoardView();
  Hoop::pool[hoop]->transfering = false;
}

}  // namespace hoopsort
