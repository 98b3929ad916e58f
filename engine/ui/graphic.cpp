/*
 * Tracks attached canvases, maps screen points onto canvases and graphics, and splits rich text
 * into styled runs. Screen queries cast a camera ray, intersect it with the plane through the
 * object perpendicular to its forward axis, and convert the hit to local space, where it can be
 * compared with the unscaled size. The text parser works separately, keeping a stack of styles
 * whose top applies to the characters being read.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {
std::vector<Canvas*>& Canvases() {
  // A function-local static is built on first use, so the list exists however early a canvas
  // attaches.
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

void Canvas::OnAttach() { Canvases().push_back(this); }
void Canvas::OnDestroy() { std::erase(Canvases(), this); }

// Prefers an active canvas whose object is named "Canvas", then the earliest attached active one,
// then null.
Canvas* Canvas::main() {
  Canvas* first = nullptr;
  for (Canvas* c : Canvases()) {
    if (!c->Alive() || !c->sceneObject()->activeInHierarchy()) continue;
    if (c->sceneObject()->name == "Canvas") return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Canvas*> Canvas::InDrawOrder() {
  std::vector<Canvas*> canvases;
  Scene* scene = Scene::ActiveOrNull();
  if (!scene) return canvases;
  for (SceneObject* root : scene->roots()) {
    if (!root->Alive() || !root->activeInHierarchy()) continue;
    root->GetComponentsInChildren(canvases);
  }
  // The stable sort keeps hierarchy order among equal sortingOrder values, which EventSystem::Pick
  // relies on to settle overlaps.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

Camera* Canvas::camera() const {
  if (Camera* c = worldCamera.Get()) return c;
  return Camera::main();
}

// t is measured in lengths of the ray direction: from z = 0 along (0, 0, 1), a plane at z = 5
// gives 5. Rays nearly parallel to the plane and planes behind the origin are rejected; either
// face can be hit.
static bool RayPlane(const Ray& ray, Vec3 point, Vec3 normal, float& t) {
  float denom = glm::dot(ray.direction, normal);
  if (std::fabs(denom) < 1e-8f) return false;
  t = glm::dot(point - ray.origin, normal) / denom;
  return t >= 0;
}

bool Canvas::ScreenPointToLocal(Vec2 screen, Vec3& local) const {
  const Camera* cam = camera();
  if (!cam) return false;
  const SceneObject* o = sceneObject();
  Ray ray = cam->ScreenPointToRay(Vec3(screen, 0.0f));
  float t;
  if (!RayPlane(ray, o->position(), o->forward(), t)) return false;
  local = o->InverseTransformPoint(ray.GetPoint(t));
  return true;
}

bool Graphic::HitTest(const Camera& cam, Vec2 screen, float* distance) const {
  const SceneObject* o = sceneObject();
  Ray ray = cam.ScreenPointToRay(Vec3(screen, 0.0f));
  float t;
  if (!RayPlane(ray, o->position(), o->forward(), t)) return false;
  Vec3 local = o->InverseTransformPoint(ray.GetPoint(t));
  // The rectangle is centred on the object's origin and its edges count as inside: width 100
  // accepts local x from -50 to 50.
  if (std::fabs(local.x) > size.x * 0.5f || std::fabs(local.y) > size.y * 0.5f) return false;
  if (distance) *distance = t;
  return true;
}

void Graphic::WorldCorners(Vec3 out[4]) const {
  const SceneObject* o = sceneObject();
  Vec2 h = size * 0.5f;
  out[0] = o->TransformPoint({-h.x, -h.y, 0});
  out[1] = o->TransformPoint({h.x, -h.y, 0});
  out[2] = o->TransformPoint({h.x, h.y, 0});
  out[3] = o->TransformPoint({-h.x, h.y, 0});
}

// Takes six or eight digits, with alpha 1 when it is left out: FF8000 gives about (1, 0.5, 0, 1).
// On failure out is untouched, so the caller's style keeps its colour.
static bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    char buf[3] = {hex[2 * i], hex[2 * i + 1], 0};
    char* end = nullptr;
    long v = std::strtol(buf, &end, 16);
    if (*end) return false;
    c[i] = static_cast<float>(v) / 255.0f;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

// Tags nest, and each opening tag copies the current style and changes one property. Unknown or
// malformed tags stay in the output as plain text, and an unclosed tag lasts to the end.
std::vector<TextRun> ParseRichText(const std::string& text, Color base) {
  struct Style {
    bool bold = false, italic = false;
    Color color;
    float size = 0;
    std::string tag;
  };
  // The base style is never popped, so stack.back() is valid throughout.
  std::vector<Style> stack{Style{false, false, base, 0, ""}};
  std::vector<TextRun> runs;
  std::string current;
  // Emits pending text in the style on top of the stack, so it must run before each push or pop.
  // Text whose style equals the last run's is appended to it: "<b>a</b><b>c</b>" gives one run.
  auto flush = [&] {
    if (current.empty()) return;
    const Style& s = stack.back();
    if (!runs.empty() && runs.back().bold == s.bold && runs.back().italic == s.italic &&
        runs.back().color == s.color && runs.back().size == s.size) {
      runs.back().text += current;
    } else {
      runs.push_back(TextRun{current, s.bold, s.italic, s.color, s.size});
    }
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string_view tag(text.data() + i + 1, close - i - 1);
        bool handled = false;
        if (!tag.empty() && tag[0] == '/') {
          std::string_view name = tag.substr(1);
          // Only the innermost open tag can be closed: in "<b><i>x</b>" the "</b>" is kept as
          // text.
          if (stack.size() > 1 && stack.back().tag == name) {
            flush();
            stack.pop_back();
            handled = true;
          }
        } else {
          Style s = stack.back();
          if (tag == "b") {
            s.bold = true, s.tag = "b", handled = true;
          } else if (tag == "i") {
            s.italic = true, s.tag = "i", handled = true;
          } else if (tag.starts_with("color=")) {
            std::string_view v = tag.substr(6);
            if (!v.empty() && v[0] == '#') v.remove_prefix(1);
            if (ParseHexColor(v, s.color)) s.tag = "color", handled = true;
          } else if (tag.starts_with("size=")) {
            char* end = nullptr;
            std::string num(tag.substr(5));
            float sz = std::strtof(num.c_str(), &end);
            // The whole value must parse as a positive number, so "12px" leaves the tag as text.
            if (!num.empty() && *end == 0 && sz > 0) s.size = sz, s.tag = "size", handled = true;
          }
          if (handled) {
            flush();
            stack.push_back(s);
          }
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // Consumes just one character of an unhandled tag, so a valid tag inside it is still found:
    // "<<b>x" gives a plain "<" and a bold "x".
    current += text[i++];
  }
  flush();
  return runs;
}

}  // namespace engine
