#include "ui/screen_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/game.h"
#include "core/post.h"
#include "puzzle/stars.h"
#include "engine/app/screen.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"
#include "motion/scene_object_extension.h"
#include "services/preference_keys.h"
#include "services/settings.h"
#include "services/util.h"

namespace hoopsort {
namespace {

constexpr std::array<std::string_view, kColorCount> kColourNames{
    "red", "orange", "yellow", "blue", "cornflower", "dark green",
    "green", "pink", "magenta", "purple", "light grey", "dark grey"};

// Buttons that show only an icon, by name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kIconLabels{{
    {"undo", "undo"},
    {"hint", "hint"},
    {"reset", "restart the level"},
    {"store", "store"},
    {"skip", "skip the level with a video"},
    {"burger", "menu"},
    {"home", "home"},
    {"x", "close"},
    {"install", "install the game"},
    {"play", "play"},
    {"map", "level map"},
    {"map close", "close the map"},
    {"done", "close the statistics"},
}};

std::string Places(int n) {
  static constexpr std::array<std::string_view, 7> kWords{"no", "one", "two", "three", "four", "five", "six"};
  const std::string count = n >= 0 && n < static_cast<int>(kWords.size()) ? std::string(kWords[n]) : std::to_string(n);
  return count + (n == 1 ? " place free" : " places free");
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += between;
    out += p;
  }
  return out;
}

// A screen rectangle (top-left origin) around world points.
ReaderControl RectAround(const engine::Camera& camera, const engine::Vec3* points, int count) {
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  const float height = static_cast<float>(engine::Screen::height());
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 s = camera.WorldToScreenPoint(points[i]);
    x0 = std::min(x0, s.x);
    x1 = std::max(x1, s.x);
    y0 = std::min(y0, height - s.y);
    y1 = std::max(y1, height - s.y);
  }
  ReaderControl c;
  c.x = x0;
  c.y = y0;
  c.width = std::max(x1 - x0, 0.0f);
  c.height = std::max(y1 - y0, 0.0f);
  return c;
}

// The tap box of a post: its "box" collider, or the post's own position.
bool PostRect(const engine::Camera& camera, const Post& post, ReaderControl& out) {
  engine::SceneObject* go = post.go.Get();
  if (!go || !go->activeInHierarchy()) return false;
  engine::SceneObject* box = SceneObjectExtension::Child(go, "box");
  const engine::BoxCollider* collider = box ? box->GetComponent<engine::BoxCollider>() : nullptr;
  if (!collider) {
    const engine::Vec3 at = go->position();
    out = RectAround(camera, &at, 1);
    return true;
  }
  engine::Vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const engine::Vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    corners[i] = box->TransformPoint(collider->center + collider->size * sign);
  }
  out = RectAround(camera, corners, 8);
  return true;
}

// The first text shown on `o` or below it.
std::string ShownText(const engine::SceneObject* o) {
  for (const engine::Text* t : o->GetComponentsInChildren<engine::Text>(false))
    if (!t->text.empty()) return t->text;
  return {};
}

bool Within(const engine::SceneObject* o, const engine::SceneObject* ancestor) {
  return o && (o == ancestor || o->IsChildOf(ancestor));
}

std::string ButtonLabel(const engine::SceneObject& button) {
  const std::string& name = button.name;
  if (const SettingInfo* s = Settings::ForButton(name)) {
    const std::string what = button.parent() ? ShownText(button.parent()) : std::string();
    return (what.empty() ? name : what) + (Settings::Get(s->setting) ? ": on" : ": off");
  }
  // "paperunlock (N)": store item N.
  constexpr std::string_view kItem = "paperunlock (";
  if (name.rfind(kItem, 0) == 0) {
    int item = 0;
    const char* first = name.data() + kItem.size();
    if (std::from_chars(first, name.data() + name.size(), item).ec == std::errc()) {
      std::string label = "skin " + std::to_string(item + 1);
      const bool owned = item == 0 ? Util::Get(Keys::unlock0) : Util::Get(Keys::unlock, item);
      if (!owned)
        label += ", locked";
      else
        label += Util::Get(Keys::paperIndex) == item ? ", in use" : ", owned";
      return label;
    }
  }
  // A cell of the level map shows its level's number.
  if (name == "map cell") return "level " + ShownText(&button);
  if (std::string shown = ShownText(&button); !shown.empty()) return shown;
  for (const auto& [key, label] : kIconLabels)
    if (name == key) return std::string(label);
  return name;
}

// Every button of every canvas, in drawing order (the id's number).
std::vector<engine::Button*> AllButtons() {
  std::vector<engine::Button*> out;
  for (engine::Canvas* canvas : engine::Canvas::InDrawOrder())
    for (engine::Button* b : canvas->sceneObject()->GetComponentsInChildren<engine::Button>(true)) out.push_back(b);
  return out;
}

// Whether a tap at the middle of the button would reach it (it is shown,
// and nothing lies over it there).
bool Reachable(const engine::Button& b, engine::Vec2& middle) {
  const engine::SceneObject* o = b.sceneObject();
  if (!b.interactable || !o->activeInHierarchy()) return false;
  const engine::Graphic* g = o->GetComponent<engine::Image>();
  const engine::Canvas* canvas = nullptr;
  for (const engine::SceneObject* up = o; up && !canvas; up = up->parent()) canvas = up->GetComponent<engine::Canvas>();
  const engine::Camera* camera = canvas ? canvas->camera() : engine::Camera::main();
  if (!g || !camera) return false;
  const engine::Vec3 s = camera->WorldToScreenPoint(o->position());
  middle = {s.x, s.y};
  return Within(engine::EventSystem::Pick(middle), o);
}

std::string StatusText(const Game& game) {
  std::vector<std::string> parts;
  for (std::string_view key : {"level#", "moves", "par", "gemcount"}) {
    auto it = game.ui.texts.find(key);
    if (it == game.ui.texts.end()) continue;
    for (const auto& ref : it->second) {
      const engine::Text* t = ref.Get();
      if (!t || !t->sceneObject()->activeInHierarchy() || t->text.empty()) continue;
      parts.push_back(key == "gemcount" ? t->text + " gems" : t->text);
      break;
    }
  }
  return Joined(parts, " · ");
}

// The line under the menu's card (a backup's outcome, how to install).
std::string MenuNoteText(const Game& game) {
  auto it = game.ui.texts.find("menunote");
  if (it == game.ui.texts.end()) return {};
  for (const auto& ref : it->second)
    if (const engine::Text* t = ref.Get(); t && t->sceneObject()->activeInHierarchy() && !t->text.empty())
      return t->text;
  return {};
}

bool BoardOpen(const Game& game) { return game.interactable && !game.completed && game.camera; }

}  // namespace

std::string ColourName(BallColor colour) {
  const int i = static_cast<int>(colour);
  return i >= 0 && i < kColorCount ? std::string(kColourNames[i]) : "no colour";
}

std::string PostLabel(const Board& board, int post) {
  if (!board.ValidPost(post)) return {};
  std::vector<std::string> colours;
  for (HoopId h : board.hoops[post]) colours.push_back(ColourName(board.ColorOf(h)));
  for (HoopId h : board.projectedHoops[post]) colours.push_back(ColourName(board.ColorOf(h)));
  const bool holding = board.held != kNoHoop && board.activePost == post;
  const int used = static_cast<int>(colours.size()) + (holding ? 1 : 0);
  std::string label = "post " + std::to_string(post + 1) + ": ";
  label += colours.empty() ? "empty" : Joined(colours, ", ");
  const int free = board.capacity[post] - used;
  label += free <= 0 ? "; full" : "; " + Places(free);
  if (holding) label += "; its " + ColourName(board.ColorOf(board.held)) + " hoop is lifted";
  return label;
}

ReaderView DescribeForReader(const Game& game) {
  ReaderView view;
  view.status = StatusText(game);
  view.note = MenuNoteText(game);
  const engine::Camera* camera = game.camera.Get();
  if (BoardOpen(game) && camera) {
    for (size_t i = 0; i < Post::pool.size() && static_cast<int>(i) < game.board.PostCount(); ++i) {
      ReaderControl c;
      if (!Post::pool[i] || !PostRect(*camera, *Post::pool[i], c)) continue;
      c.id = "post " + std::to_string(i + 1);
      c.label = PostLabel(game.board, static_cast<int>(i));
      view.posts.push_back(std::move(c));
    }
  }
  const std::vector<engine::Button*> buttons = AllButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    engine::Vec2 middle;
    if (!Reachable(*buttons[i], middle)) continue;
    const engine::SceneObject* o = buttons[i]->sceneObject();
    engine::Vec3 corners[4];
    o->GetComponent<engine::Image>()->WorldCorners(corners);
    const engine::Canvas* canvas = nullptr;
    for (const engine::SceneObject* up = o; up && !canvas; up = up->parent()) canvas = up->GetComponent<engine::Canvas>();
    ReaderControl c = RectAround(*canvas->camera(), corners, 4);
    c.id = "button " + std::to_string(i);
    c.label = ButtonLabel(*o);
    view.buttons.push_back(std::move(c));
  }
  return view;
}

std::string ReaderTapPost(Game& game, int index) {
  const Board& board = game.board;
  if (!BoardOpen(game) || !board.ValidPost(index)) return "the posts can't be used now";
  const std::string post = "post " + std::to_string(index + 1);
  if (board.held == kNoHoop) {
    if (board.hoops[index].empty()) return post + " is empty";
    game.TapPost(index);
    if (board.held == kNoHoop) return post + " can't give up a hoop while one is on its way";
    return "lifted the " + ColourName(board.ColorOf(board.held)) + " hoop of " + post;
  }
  const int from = board.activePost;
  const std::string colour = ColourName(board.ColorOf(board.held));
  const bool full = index != from && board.Full(index);
  const size_t movesBefore = board.moves.size();
  game.TapPost(index);
  if (board.moves.size() > movesBefore) return {};  // the narrator tells the move
  const std::string back = "the " + colour + " hoop went back onto post " + std::to_string(from + 1);
  return full ? post + " is full; " + back : back;
}

bool ReaderPress(const std::string& id) {
  constexpr std::string_view kPrefix = "button ";
  if (id.rfind(kPrefix, 0) != 0) return false;
  size_t index = 0;
  if (std::from_chars(id.data() + kPrefix.size(), id.data() + id.size(), index).ec != std::errc()) return false;
  const std::vector<engine::Button*> buttons = AllButtons();
  engine::Vec2 middle;
  if (index >= buttons.size() || !Reachable(*buttons[index], middle)) return false;
  buttons[index]->Click();
  return true;
}

std::vector<std::string> ReaderNarrator::Step(const Game& game) {
  std::vector<std::string> lines;
  const Board& board = game.board;
  if (!started_ || game.generation != generation_) {
    started_ = true;
    generation_ = game.generation;
    moves_.clear();
    completed_ = false;
    std::string line = StatusText(game);
    line += (line.empty() ? "" : ": ") + std::to_string(board.PostCount()) + " posts";
    lines.push_back(line);
  }
  if (board.moves.size() > moves_.size() &&
      std::equal(moves_.begin(), moves_.end(), board.moves.begin())) {
    const Board rest = board.Position();
    for (size_t k = moves_.size(); k < board.moves.size(); ++k) {
      const BoardMove m = board.moves[k];
      // The colour of the latest move's hoop is the top of its post at rest;
      // earlier ones (made within one look) are told without it.
      std::string what = "hoop";
      if (k + 1 == board.moves.size() && !rest.hoops[m.to].empty())
        what = ColourName(rest.ColorOf(rest.hoops[m.to].back())) + " hoop";
      lines.push_back(what + " from post " + std::to_string(m.from + 1) + " to post " + std::to_string(m.to + 1));
    }
  } else if (board.moves.size() < moves_.size()) {
    const size_t back = moves_.size() - board.moves.size();
    lines.push_back(back == 1 ? "move taken back" : std::to_string(back) + " moves taken back");
  }
  moves_ = board.moves;
  if (game.completed && !completed_) {
    const int moves = game.MovesMade();
    std::string line = "level";
    if (auto it = game.ui.texts.find("level#"); it != game.ui.texts.end())
      for (const auto& ref : it->second)
        if (const engine::Text* t = ref.Get(); t && !t->text.empty()) {
          line = t->text;
          break;
        }
    line += " solved in " + std::to_string(moves) + (moves == 1 ? " move" : " moves");
    if (game.par >= 0) {
      const int stars = StarsFor(moves, game.par);
      line += ", par " + std::to_string(game.par) + ", " + std::to_string(stars) + (stars == 1 ? " star" : " stars");
    }
    lines.push_back(line);
  }
  completed_ = game.completed;
  return lines;
}

}  // namespace hoopsort
