#pragma once
// ScreenFrame: how a canvas laid out in reference units meets the screen.
// The reference (540 x 960 phone pixels, say) always fits the screen whole;
// a canvas that turns with the screen lays out in the turned reference
// (960 x 540) on screens wider than tall, so controls keep their size in
// landscape. Coordinates are canvas units with the origin at the screen's
// centre (where the canvas stands), +y up.
#include "engine/app/screen.h"
#include "engine/math/math.h"

namespace engine {

struct CanvasRect {
  Vec2 min{0.0f}, max{0.0f};
  Vec2 centre() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  bool operator==(const CanvasRect&) const = default;
};

struct ScreenFrame {
  bool landscape = false;
  // Upright with room to spare at the sides (a tablet): the safe part is at
  // least kWideShare of the reference's width.
  bool wide = false;
  float pixelsPerUnit = 1.0f;
  Vec2 visible{0.0f};  // the canvas units the whole screen shows
  CanvasRect safe;     // the part clear of the safe-area insets
  // Where anchored content is laid out: the safe part; upright, no larger
  // than the reference, so a tall phone keeps the picture of a 9:16 one.
  CanvasRect layout;
  Vec2 reference{0.0f};  // the reference in use (turned in landscape)
  bool operator==(const ScreenFrame&) const = default;

  // Canvas units to screen pixels from the bottom left, and back.
  Vec2 ToScreen(Vec2 units) const;
  Vec2 FromScreen(Vec2 pixels) const;
};

inline constexpr float kWideShare = 1.2f;

ScreenFrame MakeScreenFrame(int width, int height, Screen::Insets insets, Vec2 reference, bool turns);
// The frame of the current screen and safe area.
ScreenFrame CurrentScreenFrame(Vec2 reference, bool turns);

}  // namespace engine
