#include "engine/ui/fill_screen.h"

#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen_frame.h"

namespace engine {

void FillScreen::Fit() {
  SceneObject* o = sceneObject();
  Graphic* g = o->GetComponent<Graphic>();
  if (!g) return;
  // Where the object stands on the canvas and its scale there.
  float scale = 1.0f;
  Vec2 at{0.0f};
  const CanvasScaler* scaler = nullptr;
  for (const SceneObject* p = o; p; p = p->parent()) {
    if ((scaler = p->GetComponent<CanvasScaler>())) break;
    at = Vec2(p->localPosition()) + Vec2(p->localScale()) * at;
    scale *= std::fabs(p->localScale().x);
  }
  if (!scaler || scale <= 0.0f) return;
  const ScreenFrame frame = CurrentScreenFrame(scaler->referenceResolution, scaler->turnsWithScreen);
  // Centred where it stands: as far each way as the farther edge.
  const Vec2 size = (frame.visible + 2.0f * glm::abs(at) + Vec2(2.0f * bleed)) / scale;
  if (g->size != size) g->size = size;
}

}  // namespace engine
