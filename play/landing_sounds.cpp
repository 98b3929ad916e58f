#include "play/landing_sounds.h"

#include <algorithm>

#include "core/hoop.h"
#include "core/post.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/time/time.h"
#include "puzzle/board.h"
#include "services/sound.h"

namespace hoopsort {

float LandingLoudness(float fallBefore, float fallNow, const LandingDef& def) {
  const float lost = fallBefore - std::max(0.0f, fallNow);
  if (lost < def.minImpact) return 0.0f;
  const float t = std::min(1.0f, (lost - def.minImpact) / std::max(1e-3f, def.fullImpact - def.minImpact));
  return def.softest + (1.0f - def.softest) * t;
}

// Kept by the hoop's place in the pool; a new level's hoop in that place
// starts afresh.
LandingSounds::Tracked& LandingSounds::Track(size_t index, engine::SceneObject* go) {
  if (tracked_.size() <= index) tracked_.resize(index + 1);
  Tracked& t = tracked_[index];
  if (!(t.go == go)) t = Tracked{go};
  return t;
}

namespace {

// The index of the post the hoop rests on; kNoPost for none.
int PostOf(const Hoop* hoop) {
  for (size_t i = 0; i < Post::pool.size(); ++i) {
    const std::vector<Hoop*>& hoops = Post::pool[i]->hoops;
    if (std::find(hoops.begin(), hoops.end(), hoop) != hoops.end()) return static_cast<int>(i);
  }
  return kNoPost;
}

// The post a hoop has come down on is full of one colour now, and the level
// is not solved with it (the ending's fanfare says that).
bool Chimes(const Board* board, int post) {
  if (!board || !board->ValidPost(post) || board->hoops[post].empty()) return false;
  return board->Complete(post) && !board->LevelComplete();
}

}  // namespace

void LandingSounds::Update(const Board* board) {
  if (tracked_.size() > Hoop::pool.size()) tracked_.resize(Hoop::pool.size());
  const float dt = engine::Time::deltaTime();
  // The loudest landing of each kind this frame is the one heard.
  float floor = 0.0f, onHoop = 0.0f;
  bool sorted = false;
  for (size_t i = 0; i < Hoop::pool.size(); ++i) {
    const Hoop* hoop = Hoop::pool[i].get();
    engine::SceneObject* go = hoop->go.Get();
    if (!go) continue;
    const auto* body = go->GetComponent<engine::Rigidbody>();
    if (!body) continue;
    Tracked& t = Track(i, go);
    if (body->isKinematic) {  // lifted or flying
      t.fall = 0.0f;
      t.listening = def_.listenSeconds;
      continue;
    }
    const float fall = std::max(0.0f, -body->velocity().y);
    if (t.listening <= 0) continue;
    const float loudness = LandingLoudness(t.fall, fall, def_);
    t.fall = fall;
    t.listening = loudness > 0 ? 0.0f : std::max(0.0f, t.listening - dt);
    if (t.listening > 0) continue;
    // Landed (or, too softly to hear, come to rest): its post may be sorted now.
    const int post = PostOf(hoop);
    sorted = sorted || Chimes(board, post);
    if (loudness <= 0) continue;
    float& kind = post != kNoPost && Post::pool[post]->hoops.front() == hoop ? floor : onHoop;
    kind = std::max(kind, loudness);
  }
  if (floor > 0) Sound::Play(Sfx::LandFloor, floor);
  if (onHoop > 0) Sound::Play(Sfx::LandHoop, onHoop);
  if (sorted) Sound::Play(Sfx::Sorted);
}

}  // namespace hoopsort
