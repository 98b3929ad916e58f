#pragma once
// FillScreen: sizes a canvas picture (a page's backdrop, a dimming panel) to
// cover the whole screen, a little past its edges, whatever its shape. The
// picture's object stands at the canvas's centre; its own scale and its
// parents' are allowed for.
#include "engine/scene/behaviour.h"

namespace engine {

class FillScreen : public BehaviourOf<FillScreen> {
 public:
  float bleed = 8.0f;  // canvas units past each edge

  void Start() override { Fit(); }
  void Update() override { Fit(); }
  int UpdateOrder() const override { return UpdateStage::kLayout; }
  void Fit();
};

}  // namespace engine
