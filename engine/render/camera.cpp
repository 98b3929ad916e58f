/*
 * Tracks attached cameras and converts between world points and screen pixels for each one. The
 * screen's shape enters through Aspect, which sets the widened field or half-height, then the
 * projection, and then the inverse behind the pixel conversions, so drawing and picking agree.
 * Matrices are not cached: each call reads the object and the screen again.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/screen.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {
// Made on first use, so it exists whatever the order of static initialisation. The pointers are
// not owned; OnDestroy has to take a camera out before its memory goes.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

void Camera::OnAttach() { Cameras().push_back(this); }
void Camera::OnDestroy() { std::erase(Cameras(), this); }

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Cameras()) {
    if (!c->Alive() || !c->sceneObject()->activeInHierarchy()) continue;
    if (c->sceneObject()->name == "Main Camera") return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::Aspect() const {
  return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 1.0f;
}

namespace {
// How much taller the view must be to keep `fit`'s width on this screen.
float Widening(float fit, float aspect) { return fit > 0 && aspect > 0 && aspect < fit ? fit / aspect : 1.0f; }
}  // namespace

float Camera::VerticalFieldOfView() const {
  const float k = Widening(fitAspect, Aspect()) / std::max(zoom, 1e-3f);
  if (k == 1.0f) return fieldOfView;
  // View height grows with the tangent of the half angle, so the tangent is scaled, not the angle:
  // 60 degrees with fitAspect 1.5 on a 0.75 screen gives k = 2 and about 98 degrees. The cap below
  // stays short of 180, where the tangent has no limit.
  const float half = std::atan(std::tan(glm::radians(fieldOfView) * 0.5f) * k);
  return std::min(glm::degrees(half) * 2.0f, 170.0f);
}

float Camera::OrthographicHalfHeight() const {
  return orthographicSize * Widening(fitAspect, Aspect()) / std::max(zoom, 1e-3f);
}

float Camera::ViewHeightAt(float depth) const {
  return orthographic ? 2.0f * OrthographicHalfHeight()
                      : 2.0f * depth * std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
}

Mat4 Camera::ViewMatrix() const {
  const SceneObject* o = sceneObject();
  Vec3 eye = o->position();
  return glm::lookAtLH(eye, eye + o->forward(), o->up());
}

Mat4 Camera::ProjectionMatrix() const {
  float aspect = Aspect();
  if (orthographic) {
    float h = OrthographicHalfHeight(), w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView()), aspect, nearClipPlane, farClipPlane);
}

static Vec3 Unproject(const Mat4& inverseViewProj, Vec2 ndc, float ndcZ) {
  Vec4 p = inverseViewProj * Vec4(ndc, ndcZ, 1.0f);
  return Vec3(p) / p.w;
}

static Vec2 ToNdc(Vec3 screen) {
  return {2.0f * screen.x / static_cast<float>(Screen::width()) - 1.0f,
          2.0f * screen.y / static_cast<float>(Screen::height()) - 1.0f};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
  Mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
  Vec2 ndc = ToNdc(screen);
  // The _NO projections map depth to -1..1, so these are the near and far ends of the pixel's
  // line.
  Vec3 nearPoint = Unproject(inv, ndc, -1.0f);
  Vec3 farPoint = Unproject(inv, ndc, 1.0f);
  return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
  Vec4 clip = ProjectionMatrix() * view;
  Vec3 ndc = Vec3(clip) / clip.w;
  // z is the view depth, not the normalised one, so ScreenToWorldPoint can take the result back.
  return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
          (ndc.y + 1.0f) * 0.5f * static_cast<float>(Screen::height()), view.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const SceneObject* o = sceneObject();
  Vec3 forward = o->forward();
  if (orthographic) {
    Mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    Vec3 onNear = Unproject(inv, ToNdc(screen), -1.0f);
    // Orthographic rays are parallel and start on the near plane, so only the remaining depth is
    // added: 9.7 for z = 10 and a near plane at 0.3.
    float depthOfNear = glm::dot(onNear - o->position(), forward);
    return onNear + forward * (screen.z - depthOfNear);
  }
  Ray r = ScreenPointToRay(screen);
  Vec3 eye = o->position();
  float along = glm::dot(r.direction, forward);
  // z is measured along the view direction but the ray may slant, so its length is z over the
  // cosine: at 60 degrees off axis, depth 10 needs 20 units.
  return eye + r.direction * (screen.z / along);
}

}  // namespace engine
