#pragma once
// A board built in code: a base, three glass posts and stacks of coloured
// hoops, in front of a soft backdrop. Used to look at the renderer's output.
#include "engine/scene/scene.h"

namespace engine::testing {

void BuildDemoBoard(Scene& scene);

}  // namespace engine::testing
