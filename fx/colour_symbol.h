#pragma once
// ColourSymbol: the badge of a hoop's colour on the hoop's front. It sits on
// a child object "symbol" of the hoop (on the board or a store model), turned
// to face the camera whatever way the hoop spins, and is drawn only while the
// player has the colour symbols switched on.
#include "puzzle/level_data.h"
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}

namespace hoopsort {

class ColourSymbol : public engine::BehaviourOf<ColourSymbol> {
 public:
  BallColor color = BallColor::Red;
  engine::Vec3 centre{0.0f};  // the hoop's middle, in the hoop's own space
  float front = 0.0f;         // from the middle to the front, in the hoop's units
  float radius = 0.0f;        // of the badge, up and down, in the hoop's units
  float width = 0.0f;         // of the badge, half across, in the hoop's units

  // Gives `hoop` its badge of colour `c`, sized to the hoop's body (the mesh
  // on its root object, or else its drawn parts). Null when the colour has
  // no symbol.
  static ColourSymbol* Attach(engine::SceneObject* hoop, BallColor c);
  // The player's switch on the settings page, read once a frame.
  static bool SwitchedOn();

  void Update() override;
  // Faces the camera from the hoop's front, shown or hidden by the switch.
  void Place();
};

}  // namespace hoopsort
