#pragma once
// ViewFraming: on a camera, shows a box of the world (the board) as large as
// the screen's shape allows inside the part of the screen the canvas leaves
// it: the layout area less `portraitMargins` or `landscapeMargins` (left,
// right, bottom, top, in canvas units of a canvas laid out like the one
// named by `referenceResolution` and `turnsWithScreen`). It only ever
// narrows the camera's own view (through Camera::zoom), so where the box
// already fits that view, the picture stays the camera's. Perspective
// cameras only; it runs before the canvas is fitted, which follows the view.
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/screen_frame.h"

namespace engine {

class Camera;

class ViewFraming : public BehaviourOf<ViewFraming> {
 public:
  Vec3 boxCenter{0.0f};
  Vec3 boxSize{0.0f};
  Vec4 portraitMargins{0.0f};
  Vec4 landscapeMargins{0.0f};
  // On a wide upright screen (a tablet), where controls may move to the
  // sides: margins from the safe part's sides (not the layout's) and the
  // layout's bottom and top.
  bool hasWide = false;
  Vec4 wideMargins{0.0f};
  Vec2 referenceResolution{540.0f, 960.0f};
  bool turnsWithScreen = false;

  void Start() override { Frame(); }
  void Update() override { Frame(); }
  int UpdateOrder() const override { return UpdateStage::kLayout - 1; }
  void Frame();

  // The zoom that fits the box into the area on `frame` for `camera` as it
  // is set (its zoom aside); 1 when the box fits its own view already.
  float ZoomFor(const Camera& camera, const ScreenFrame& frame) const;
};

}  // namespace engine
