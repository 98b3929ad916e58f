#include "engine/ui/screen_frame.h"

#include <algorithm>

namespace engine {

Vec2 ScreenFrame::ToScreen(Vec2 units) const { return (units + visible * 0.5f) * pixelsPerUnit; }
Vec2 ScreenFrame::FromScreen(Vec2 pixels) const { return pixels / pixelsPerUnit - visible * 0.5f; }

ScreenFrame MakeScreenFrame(int width, int height, Screen::Insets insets, Vec2 reference, bool turns) {
  ScreenFrame f;
  const float w = static_cast<float>(std::max(width, 1)), h = static_cast<float>(std::max(height, 1));
  f.landscape = w > h;
  f.reference = turns && f.landscape ? Vec2(reference.y, reference.x) : reference;
  f.pixelsPerUnit = std::min(w / f.reference.x, h / f.reference.y);
  f.visible = Vec2(w, h) / f.pixelsPerUnit;
  const Vec2 half = f.visible * 0.5f;
  f.safe.min = Vec2(-half.x + insets.left / f.pixelsPerUnit, -half.y + insets.bottom / f.pixelsPerUnit);
  f.safe.max = Vec2(half.x - insets.right / f.pixelsPerUnit, half.y - insets.top / f.pixelsPerUnit);
  f.layout = f.safe;
  if (!f.landscape) {
    // Upright, the layout is the reference box (or what of it the safe part
    // has room for), centred on the screen as far as the safe part allows.
    const Vec2 size = glm::min(f.safe.size(), f.reference);
    const Vec2 lo = glm::clamp(-size * 0.5f, f.safe.min, f.safe.max - size);
    f.layout.min = lo;
    f.layout.max = lo + size;
    f.wide = f.safe.size().x >= f.reference.x * kWideShare;
  }
  return f;
}

ScreenFrame CurrentScreenFrame(Vec2 reference, bool turns) {
  return MakeScreenFrame(Screen::width(), Screen::height(), Screen::safeArea(), reference, turns);
}

}  // namespace engine
