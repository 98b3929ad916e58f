#include "fx/hide_if_android.h"

#include "engine/scene/scene_object.h"

namespace hoopsort {

void HideIfAndroid::Awake() {
  if (kPhoneBuild) sceneObject()->SetActive(false);
}

}  // namespace hoopsort
