#pragma once
// The size of the screen (window or off-screen target) in pixels.
namespace engine::Screen {
int width();
int height();
void SetSize(int width, int height);  // headless default: 540 x 960
}  // namespace engine::Screen
