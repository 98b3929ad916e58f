#pragma once
// The size of the screen (window or off-screen target) in pixels, and the
// part of it that is safe for controls: the insets, in pixels from each edge,
// that a notch, rounded corners or a home indicator keep for themselves.
namespace engine::Screen {
int width();
int height();
void SetSize(int width, int height);  // headless default: 540 x 960

struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};
Insets safeArea();
// Negative insets count as zero; insets that would leave no safe area are
// cut to half the screen.
void SetSafeArea(Insets insets);
// Screen pixels to one CSS pixel of a browser (1 on the desktop): a finger's
// size on screen is measured in CSS pixels.
float pixelRatio();
void SetPixelRatio(float ratio);
}  // namespace engine::Screen
