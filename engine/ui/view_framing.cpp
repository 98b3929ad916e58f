#include "engine/ui/view_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"

namespace engine {

float ViewFraming::ZoomFor(const Camera& camera, const ScreenFrame& frame) const {
  if (camera.orthographic || boxSize == Vec3(0.0f)) return 1.0f;
  const bool wide = frame.wide && hasWide;
  const Vec4 m = frame.landscape ? landscapeMargins : wide ? wideMargins : portraitMargins;
  CanvasRect area = frame.layout;
  if (wide) area.min.x = frame.safe.min.x, area.max.x = frame.safe.max.x;
  // The area in the screen's normalised coordinates (-1..1).
  const Vec2 half = frame.visible * 0.5f;
  const Vec2 lo = (area.min + Vec2(m.x, m.z)) / half, hi = (area.max - Vec2(m.y, m.w)) / half;
  if (!(lo.x < hi.x && lo.y < hi.y)) return 1.0f;

  // With the view's half-height at unit depth t, a point at (x, y, z) in the
  // camera's space shows at (x / (z t aspect), y / (z t)): the smallest t
  // that keeps every corner of the box inside the area is the fit.
  const float aspect = camera.Aspect();
  const Mat4 view = camera.ViewMatrix();
  float fit = 0.0f;
  auto need = [&](float along, float low, float high) {
    if (along > 0) return high > 0 ? along / high : INFINITY;
    if (along < 0) return low < 0 ? along / low : INFINITY;
    return 0.0f;
  };
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = boxCenter + boxSize * 0.5f * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    const Vec4 p = view * Vec4(corner, 1.0f);
    if (p.z <= camera.nearClipPlane) return 1.0f;
    fit = std::max({fit, need(p.x / p.z / aspect, lo.x, hi.x), need(p.y / p.z, lo.y, hi.y)});
  }
  if (!(fit > 0.0f) || std::isinf(fit)) return 1.0f;
  const float own = std::tan(glm::radians(camera.VerticalFieldOfView()) * 0.5f) * camera.zoom;
  return std::max(1.0f, own / fit);
}

void ViewFraming::Frame() {
  Camera* camera = sceneObject()->GetComponent<Camera>();
  if (!camera) return;
  const float zoom = ZoomFor(*camera, CurrentScreenFrame(referenceResolution, turnsWithScreen));
  if (camera->zoom != zoom) camera->zoom = zoom;
}

}  // namespace engine
