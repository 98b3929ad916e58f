#pragma once
// Camera: a perspective (or orthographic) view from its object, looking
// along the object's +z with +y up; on screen +x is to the right. Screen
// points are pixels with the origin at the bottom left; their z is the
// distance from the camera along its view direction.
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace engine {

enum DepthTextureMode : int { DepthTextureNone = 0, DepthTextureDepth = 1, DepthTextureDepthNormals = 2 };

class Camera : public ComponentOf<Camera> {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height, world units
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  int depthTextureMode = DepthTextureNone;  // flags; the renderer honours Depth
  // The narrowest shape (width / height) whose whole width stays in view: on
  // a narrower screen the view grows taller instead of cutting the sides
  // off. 0 keeps the vertical field whatever the screen.
  float fitAspect = 0.0f;
  // Narrows (above 1) the view after the fit above: set by code that frames
  // a part of the world on the screen, never by the scene.
  float zoom = 1.0f;

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;  // for the current screen aspect
  float Aspect() const;
  // The vertical field (degrees) or half-height (orthographic) in use on the
  // current screen: the set one, widened on screens narrower than fitAspect.
  float VerticalFieldOfView() const;
  float OrthographicHalfHeight() const;
  // The height of the view, in world units, at `depth` in front of the camera.
  float ViewHeightAt(float depth) const;

  Ray ScreenPointToRay(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  // The camera of the object named "Main Camera", else the first live one.
  static Camera* main();

  void OnAttach() override;
  void OnDestroy() override;
};

}  // namespace engine
