#pragma once
// The page around the game's canvas: its notice line (for problems the
// player should know about, such as progress that cannot be kept), the
// loading screen, and the page address's query.
#include <string>

namespace engine::web {

// Shows `text` in the page's notice line, above the canvas, until replaced.
void ShowNotice(const std::string& text);

// Hides the loading screen once the first frame is drawn.
void FirstFrameDrawn();

// The value of `name` in the page address's query ("" when absent).
std::string QueryValue(const std::string& name);

}  // namespace engine::web
