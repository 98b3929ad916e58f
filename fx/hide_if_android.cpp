/*
 * Runs once at Awake; kPhoneBuild is fixed at compile time, so the desktop build never reaches the
 * call.
 */
#include "fx/hide_if_android.h"

#include "motion/scene_object_extension.h"

namespace hoopsort {

void HideIfAndroid::Awake() {
  if (kPhoneBuild) SceneObjectExtension::Off(go());
}

}  // namespace hoopsort
