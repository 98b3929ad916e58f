#pragma once
// World-space UI. A Canvas is an object placed in the world in front of the
// camera; its elements are ordinary scene objects below it. Every element
// with a Graphic is a flat rectangle of `size` local units centred on its
// object (its local x-y plane), drawn over the 3D board in hierarchy order:
// an element drawn later (further down the depth-first order) is on top.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class Canvas : public ComponentOf<Canvas> {
 public:
  Ref<Camera> worldCamera;  // the camera that looks at it (main camera when empty)
  // Canvases with a higher order are drawn (and picked) over those with a
  // lower one; equal orders keep the hierarchy order.
  int sortingOrder = 0;
  static constexpr int kOverlaySortingOrder = 30000;  // full-screen overlays of the platform
  Camera* camera() const;
  // The point of the canvas plane under a screen point, in canvas-local
  // coordinates; false when the ray misses the plane.
  bool ScreenPointToLocal(Vec2 screen, Vec3& local) const;
  // The canvas object named "Canvas"'s canvas, or the first live one.
  static Canvas* main();
  // Every active canvas of the active scene, bottom first: by sortingOrder,
  // then in hierarchy order. Renderers draw in this order; picking takes the
  // last element hit.
  static std::vector<Canvas*> InDrawOrder();
  void OnAttach() override;
  void OnDestroy() override;
};

// Something drawn on a canvas: a coloured rectangle.
class Graphic : public Component {
 public:
  Color color{1.0f};
  Vec2 size{100.0f, 100.0f};  // local units
  bool raycastTarget = true;  // may receive pointer events

  // True when the screen point falls inside the rectangle; `distance` is the
  // ray length to the element's plane.
  bool HitTest(const Camera& cam, Vec2 screen, float* distance = nullptr) const;
  // World corners, counter-clockwise from the bottom left.
  void WorldCorners(Vec3 out[4]) const;
};

class Image : public ComponentOf<Image, Graphic> {
 public:
  std::string sprite;  // picture path under assets/, empty for a plain rectangle
  bool preserveAspect = false;
};

enum class TextAlign { Left, Center, Right };

class Text : public ComponentOf<Text, Graphic> {
 public:
  std::string text;
  float fontSize = 36.0f;  // local units
  bool bold = false;
  TextAlign align = TextAlign::Center;
  Text() { raycastTarget = false; }
};

// Text with inline tags: <b>, <i>, <color=#rrggbb[aa]>, <size=N>, each closed
// by its </...> tag. Unknown or unbalanced tags are shown as written.
class RichText : public ComponentOf<RichText, Graphic> {
 public:
  std::string text;
  float fontSize = 36.0f;
  TextAlign align = TextAlign::Center;
  RichText() { raycastTarget = false; }
};

struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  Color color{1.0f};
  float size = 0;  // 0: the component's font size
  bool operator==(const TextRun&) const = default;
};
// Splits tagged text into runs of one style, starting from `base` colour.
std::vector<TextRun> ParseRichText(const std::string& text, Color base);

}  // namespace engine
