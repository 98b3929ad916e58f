// Hoop flights: the lift off a post, the short put-back into a slot and the
// drop onto a post, keeping the post model in step with what is on screen.
#include "core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/scene/scene_object.h"
#include "fx/rotato.h"
#include "motion/scene_object_extension.h"
#include "motion/tween.h"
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

}  // namespace

void Game::HapticMed() { Util::Haptic(HapticStrength::Medium); }

void Game::OutOfPost(Post* post, Hoop* hoop) {
  engine::Ref<engine::SceneObject> go = hoop->go;
  engine::Vec3 target = go->position() + engine::Vec3(0, 0, -1.5f);
  engine::Ref<Game> self(this);
  SOE::To(
      go, target, 0.1f, -1, Motion::SMOOTH,
      [self, post, hoop, go] {
        if (self) self->HapticMed();
        hoop->rising = true;
        hoop->originPost = post;
        hoop->hasMoved = false;
        if (engine::SceneObject* o = go.Get()) {
          SetSpin(o, true);
          SetPhysical(o, false);
        }
      },
      // The record goes with its object when a new level starts meanwhile.
      [hoop, go] {
        if (go) hoop->rising = false;
      });
}

void Game::ToPostShort(Post* post, Hoop* hoop) {
  post->Project(hoop);
  engine::Vec3 target = post->GetNewHoopPos(hoop);
  engine::Ref<engine::SceneObject> go = hoop->go;
  engine::Ref<Game> self(this);
  SOE::To(
      go, target, 0.1f, -1, Motion::ACCELERATE,
      [go, hoop] {
        engine::SceneObject* o = go.Get();
        if (!o) return;
        SetSpin(o, false);
        hoop->transfering = true;
      },
      [go, post, hoop, self] {
        engine::SceneObject* o = go.Get();
        if (!o) return;
        SetPhysical(o, true);
        post->PutBack(hoop);
        if (self) self->receivingPost = nullptr;
        hoop->transfering = false;
      });
}

void Game::ToPost(Post* post, Hoop* hoop) {
  float r = engine::Random::value();
  engine::Vec3 target = SOE::Top(post->go.Get()) + engine::Vec3(0, -0.7f, 0) +
                        engine::Vec3(1, 0, 0) * ((r - 0.5f) * 0.01f);
  post->Project(hoop);
  engine::Ref<engine::SceneObject> go = hoop->go;
  engine::Ref<Game> self(this);
  SOE::To(
      go, target, 0.3f, -1, Motion::ACCELERATE,
      [go, hoop, self] {
        engine::SceneObject* o = go.Get();
        if (!o) return;
        if (self) self->HapticMed();
        SetSpin(o, false);
        hoop->transfering = true;
      },
      [go, post, hoop, self] {
        if (!go || !self) return;
        self->StartRoutine(self->Move(post, hoop));
      });
}

engine::Routine Game::Move(Post* post, Hoop* hoop) {
  engine::Ref<engine::SceneObject> go = hoop->go;
  if (!go) co_return;
  SetPhysical(go.Get(), true);
  if (!go) co_return;
  post->Push(hoop);
  receivingPost = nullptr;
  hoop->transfering = false;
}

}  // namespace hoopsort
