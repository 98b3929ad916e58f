#include "play/keyboard_play.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>

#include "core/game.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/scene.h"
#include "motion/scene_object_extension.h"

namespace hoopsort {

namespace SOE = SceneObjectExtension;

std::vector<int> ReadingOrder(const std::vector<engine::Vec2>& positions, float rowTolerance) {
  std::vector<int> order(positions.size());
  std::iota(order.begin(), order.end(), 0);
  // Rows first: highest first; a point joins the row of the point above it
  // when it is within the tolerance of that row's top.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return positions[a].y > positions[b].y; });
  std::vector<int> row(positions.size(), 0);
  float rowTop = order.empty() ? 0.0f : positions[order[0]].y;
  int r = 0;
  for (int i : order) {
    if (rowTop - positions[i].y >= rowTolerance) {
      ++r;
      rowTop = positions[i].y;
    }
    row[i] = r;
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return row[a] != row[b] ? row[a] < row[b] : positions[a].x < positions[b].x;
  });
  return order;
}

int PostKeyIndex(engine::Key key) {
  for (int i = 0; i < static_cast<int>(std::size(kPostKeys)); ++i)
    if (kPostKeys[i] == key) return i;
  return -1;
}

namespace {

bool SettingsOpen(const Game& game) {
  auto it = game.pages.find("settings");
  return it != game.pages.end() && it->second && it->second->activeSelf();
}

// The first button of that name a player can see, or null.
engine::SceneObject* VisibleButton(const Game& game, std::string_view name) {
  for (engine::SceneObject* b : game.button(name))
    if (b->activeInHierarchy()) return b;
  return nullptr;
}

// A flat ring lying round the foot of a post, in the colour of the buttons.
engine::SceneObject* MakeMarker(const Game& game) {
  engine::SceneObject* o = engine::Scene::Active().CreateObject("keyboard marker");
  o->AddComponent<engine::MeshFilter>()->sharedMesh = engine::CreateTorus({0.5f, 0.06f, 48, 8});
  auto material = std::make_shared<engine::Material>();
  material->shading = engine::Shading::Unlit;
  material->color = game.buttonColor;
  o->AddComponent<engine::MeshRenderer>()->SetMaterials({material});
  o->SetActive(false);
  return o;
}

}  // namespace

Game* KeyboardPlay::game() { return sceneObject()->GetComponent<Game>(); }

void KeyboardPlay::Update() {
  Game* g = game();
  if (!g) return;
  for (const engine::KeyPress& press : engine::Input::keyPresses()) {
    if (press.ctrl) {
      if (press.key == engine::Key::Z) PressPage(*g, engine::Key::U);  // Ctrl+Z is undo too
      continue;
    }
    if (int index = PostKeyIndex(press.key); index >= 0)
      PressPost(*g, index);
    else
      PressPage(*g, press.key);
  }
  UpdateMarker(*g);
}

void KeyboardPlay::PressPost(Game& game, int index) {
  // The same gate as a touch on the board.
  if (game.completed || !game.interactable || SettingsOpen(game)) return;
  std::vector<engine::Vec2> positions;
  std::vector<Post*> posts;
  for (const auto& p : Post::pool) {
    engine::SceneObject* go = p->go.Get();
    if (!go || !go->activeInHierarchy()) continue;
    positions.push_back({go->position().x, go->position().y});
    posts.push_back(p.get());
  }
  std::vector<int> order = ReadingOrder(positions);
  if (index >= static_cast<int>(order.size())) return;
  Post* post = posts[order[index]];
  const bool lifting = !game.activePost();
  game.TapPost(post);
  if (lifting && game.activePost() == post) marked_ = post->go;
}

void KeyboardPlay::PressPage(Game& game, engine::Key key) {
  auto press = [&game](std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
      if (engine::SceneObject* b = VisibleButton(game, name)) {
        game.OnButton(b);
        return true;
      }
    return false;
  };
  switch (key) {
    case engine::Key::R: press({"reset"}); break;
    case engine::Key::S: press({"store"}); break;
    case engine::Key::U: press({"undo"}); break;
    case engine::Key::H: press({"hint"}); break;
    // The open page's own way out first; on the board, the settings.
    case engine::Key::Escape: press({"x", "resume", "home", "tutorial", "burger"}); break;
    default: break;
  }
}

Post* KeyboardPlay::marked() const { return Post::Go(marked_); }

void KeyboardPlay::UpdateMarker(Game& game) {
  // The mark goes with the held hoop: a drop, a tap elsewhere or a new level
  // ends it.
  Post* picked = marked();
  if (!picked || game.activePost() != picked) marked_ = nullptr;
  engine::SceneObject* post = marked_.Get();
  if (!post || !post->activeInHierarchy()) {
    if (marker_) marker_->SetActive(false);
    return;
  }
  if (!marker_) marker_ = engine::Ref<engine::SceneObject>(MakeMarker(game));
  const engine::Bounds b = SOE::Bounds(post);
  const float radius = std::max(b.extents.x, b.extents.z) * 1.25f;
  marker_->SetPosition(SOE::Bottom(post));
  marker_->SetLocalScale(engine::Vec3(radius * 2.0f, radius * 2.0f, radius * 2.0f));
  marker_->SetActive(true);
}

}  // namespace hoopsort
