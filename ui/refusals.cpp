// Refusals: whatever the game will not do shows itself the same way each
// time. What refused shakes, a short line says why, the refusal's sound
// plays and a light pulse goes through the phone.
#include "core/game.h"
#include "engine/render/mesh_renderer.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_object.h"
#include "fx/shaker.h"
#include "motion/scene_object_extension.h"
#include "services/sound.h"
#include "services/util.h"

namespace hoopsort {

namespace SOE = SceneObjectExtension;

void Game::Refuse(engine::SceneObject* what, float amplitude, std::string_view line) {
  Sound::Play(Sfx::Refuse);
  Util::Haptic(HapticStrength::Light);
  if (what) Shaker::Shake(what, amplitude);
  if (!line.empty()) Say(line);
}

void Game::RefusePost(int post, std::string_view line) {
  // The glass and the rods shake; the hoops and the colliders stay put, so
  // nothing on the post is knocked about.
  engine::SceneObject* go = static_cast<size_t>(post) < Post::pool.size() ? Post::pool[post]->go.Get() : nullptr;
  engine::SceneObject* obj = go ? SOE::Child(go, "obj") : nullptr;
  Refuse(nullptr, 0.0f, line);
  if (!obj) return;
  for (engine::SceneObject* part : obj->children())
    if (part->GetComponent<engine::MeshRenderer>()) Shaker::Shake(part, kPostShake);
}

void Game::Say(std::string_view line, float seconds) {
  text("said", line);
  text("said", true);
  const uint64_t saying = ++saying_;
  StartRoutine([](engine::Ref<Game> self, uint64_t saying, float seconds) -> engine::Routine {
    co_await engine::WaitSeconds{seconds};
    if (self && self->saying_ == saying) self->text("said", false);
  }(engine::Ref<Game>(this), saying, seconds));
}

}  // namespace hoopsort
