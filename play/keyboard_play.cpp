#include "play/keyboard_play.h"
#include "engine/locale/locale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "core/game.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/scene.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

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

// Each page's keys: the buttons a key presses there, the first one on
// screen. Enter and Escape leave every page that is not the board.
struct KeyButton {
  engine::Key key;
  std::array<std::string_view, 2> buttons;
};
struct PageKeys {
  std::string_view page;
  std::vector<KeyButton> keys;
};

using engine::Key;

// Topmost first: a dialog over the board before the board.
const std::vector<PageKeys>& Pages() {
  static const std::vector<PageKeys> pages = {
      {"language", {{Key::Enter, {"close language"}}, {Key::Escape, {"close language"}}}},
      {"restart", {{Key::Enter, {"restart level"}}, {Key::Escape, {"keep playing"}}}},
      {"settings", {{Key::Enter, {"resume"}}, {Key::Escape, {"resume", "x"}}}},
      {"tutorial", {{Key::Enter, {"tutorial"}}, {Key::Escape, {"tutorial"}}, {Key::Space, {"tutorial"}}}},
      {"store", {{Key::Enter, {"home"}}, {Key::Escape, {"home"}}}},
      // The map scrolls by the arrow, page and home/end keys itself.
      {"map", {{Key::Enter, {"map close"}}, {Key::Escape, {"map close"}}}},
      {"daily", {{Key::Enter, {"play today"}}, {Key::Escape, {"close daily"}}}},
      {"custom", {{Key::Enter, {"make"}}, {Key::Escape, {"close custom"}}}},
      // Before the gems have landed the way on is not there yet.
      {"ending",
       {{Key::Enter, {"nextlevel"}},
        {Key::Escape, {"nextlevel"}},
        {Key::Space, {"nextlevel"}},
        {Key::N, {"nextlevel"}},
        {Key::Right, {"nextlevel"}}}},
      {"game",
       {{Key::R, {"reset"}},
        {Key::S, {"store"}},
        {Key::U, {"undo"}},
        {Key::H, {"hint"}},
        {Key::M, {"mute"}},
        {Key::Escape, {"burger"}}}},
  };
  return pages;
}

const PageKeys* TopPage(const Game& game) {
  for (const PageKeys& p : Pages())
    if (game.PageShown(p.page)) return &p;
  return nullptr;
}

// The first button of that name a player can see, or null.
engine::SceneObject* VisibleButton(const Game& game, std::string_view name) {
  for (engine::SceneObject* b : game.button(name))
    if (b->activeInHierarchy()) return b;
  return nullptr;
}

// A page of no entry above that is open: its close or back button, which
// Enter and Escape press; null when none shows.
engine::SceneObject* WayOutOfOtherPage(const Game& game) {
  static constexpr std::string_view kWaysOut[] = {"x", "close", "back", "home", "resume", "done"};
  for (const auto& entry : game.ui.pages) {
    const engine::Ref<engine::SceneObject>& page = entry.second;
    if (!page || !page->activeSelf()) continue;
    const std::string_view name = entry.first;
    const bool known = std::any_of(Pages().begin(), Pages().end(), [&](const PageKeys& p) { return p.page == name; });
    if (known) continue;
    for (std::string_view way : kWaysOut)
      for (engine::SceneObject* b : game.button(way))
        if (b->activeInHierarchy() && b->IsChildOf(page.Get())) return b;
  }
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
  if (game.completed || !game.interactable || game.DialogOpen() || !game.PageShown("game")) return;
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
  // The first time ever, a word on which key is which post.
  if (!Util::Get(Keys::keyHintShown)) {
    Util::Set(Keys::keyHintShown, true);
    game.Say(engine::Tr(Game::kKeyHint), Game::kKeyHintSeconds);
  }
  const bool lifting = !game.activePost();
  game.TapPost(post);
  if (lifting && game.activePost() == post) marked_ = post->go;
}

void KeyboardPlay::PressPage(Game& game, engine::Key key) {
  const PageKeys* top = TopPage(game);
  if ((!top || top->page == "game") && (key == Key::Enter || key == Key::Escape))
    if (engine::SceneObject* out = WayOutOfOtherPage(game)) {
      game.OnButton(out);
      return;
    }
  if (!top) return;
  for (const KeyButton& k : top->keys)
    if (k.key == key)
      for (std::string_view name : k.buttons)
        if (!name.empty())
          if (engine::SceneObject* b = VisibleButton(game, name)) {
            game.OnButton(b);
            return;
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
