/*
 * Turns the running game into words and rectangles for a screen reader, and turns the reader's
 * presses back into taps. DescribeForReader builds a snapshot from the posts, the buttons and the
 * shown texts; the ids it gives to buttons are positions in the list from AllButtons, which
 * ReaderPress builds again to find the same button. ReaderTapPost compares the board before and
 * after its tap to say what came of it, and leaves moves to ReaderNarrator. The narrator keeps a
 * copy of the move list and tells the difference at each Step.
 */
#include "ui/screen_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/game.h"
#include "core/post.h"
#include "engine/locale/locale.h"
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

using engine::Format;
using engine::LocalNumber;
using engine::Tr;
using engine::TrN;
using engine::TrP;

std::string Number(int64_t n) { return LocalNumber(n); }

// Buttons that show only an icon, by name.
std::string IconLabel(std::string_view name) {
  if (name == "undo") return TrP("spoken button", "undo");
  if (name == "hint") return TrP("spoken button", "hint");
  if (name == "reset") return TrP("spoken button", "restart the level");
  if (name == "store") return TrP("spoken button", "store");
  if (name == "skip") return TrP("spoken button", "skip the level with a video");
  if (name == "burger") return TrP("spoken button", "menu");
  if (name == "home") return TrP("spoken button", "home");
  if (name == "x") return TrP("spoken button", "close");
  if (name == "install") return TrP("spoken button", "install the game");
  if (name == "play") return TrP("spoken button", "play");
  if (name == "map") return TrP("spoken button", "level map");
  if (name == "map close") return TrP("spoken button", "close the map");
  if (name == "done") return TrP("spoken button", "close the statistics");
  // An empty result lets ButtonLabel fall back to the object's name.
  return {};
}

// Empty parts are dropped together with their separator, so "level 4", "" and "par 12" give two
// parts with one separator between them.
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
  // The bounds start inside out, so the first point sets all four of them.
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  const float height = static_cast<float>(engine::Screen::height());
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 s = camera.WorldToScreenPoint(points[i]);
    x0 = std::min(x0, s.x);
    x1 = std::max(x1, s.x);
    // Screen points count y up from the bottom and the page counts it down from the top: on a
    // screen 1000 high, y 900 becomes 100. The highest point therefore gives the smallest y.
    y0 = std::min(y0, height - s.y);
    y1 = std::max(y1, height - s.y);
  }
  ReaderControl c;
  c.x = x0;
  c.y = y0;
  // A single point gives a rectangle of no size; with no points the bounds are still inside out,
  // and the clamp keeps the size from going negative.
  c.width = std::max(x1 - x0, 0.0f);
  c.height = std::max(y1 - y0, 0.0f);
  return c;
}

// The tap box of a post: its "box" collider, or the post's own position.
bool PostRect(const engine::Camera& camera, const Post& post, ReaderControl& out) {
  // False means the post is gone or hidden and out is untouched; the caller then leaves the post
  // out of the view.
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
  // The three low bits of i choose the side on x, y and z: i = 5 is binary 101, so +x, -y, +z. All
  // eight corners are needed, as a turned or tilted box can have any of them outermost on the
  // screen.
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
  // The setting's name is read from the first text shown under the button's parent; without one,
  // the button's own name is spoken.
  if (const SettingInfo* s = Settings::ForButton(name)) {
    const std::string what = button.parent() ? ShownText(button.parent()) : std::string();
    return Format(Settings::Get(s->setting) ? Tr("%s: on") : Tr("%s: off"), {what.empty() ? name : what});
  }
  // "paperunlock (N)": store item N.
  constexpr std::string_view kItem = "paperunlock (";
  if (name.rfind(kItem, 0) == 0) {
    int item = 0;
    const char* first = name.data() + kItem.size();
    // Parsing stops at the closing bracket: "paperunlock (3)" gives item 3, spoken as skin 4
    // because items count from 0. A name with no number after the bracket falls through to the
    // labels below.
    if (std::from_chars(first, name.data() + name.size(), item).ec == std::errc()) {
      // Item 0 has an unlock key of its own; the others share one key indexed by item.
      const bool owned = item == 0 ? Util::Get(Keys::unlock0) : Util::Get(Keys::unlock, item);
      const std::string number = Number(item + 1);
      if (!owned) return Format(Tr("skin %d, locked"), {number});
      return Format(Util::Get(Keys::paperIndex) == item ? Tr("skin %d, in use") : Tr("skin %d, owned"), {number});
    }
  }
  // A cell of the level map shows its level's number.
  if (name == "map cell") return Format(Tr("level %d"), {ShownText(&button)});
  // Visible text wins over the icon's name, so a button that shows both is read as it looks.
  if (std::string shown = ShownText(&button); !shown.empty()) return shown;
  if (std::string icon = IconLabel(name); !icon.empty()) return icon;
  return name;
}

// Every button of every canvas, in drawing order (the id's number).
std::vector<engine::Button*> AllButtons() {
  // Hidden buttons are listed too, so that opening or closing a page does not shift the numbers
  // that the ids are made of.
  std::vector<engine::Button*> out;
  for (engine::Canvas* canvas : engine::Canvas::InDrawOrder())
    for (engine::Button* b : canvas->sceneObject()->GetComponentsInChildren<engine::Button>(true)) out.push_back(b);
  return out;
}

// Whether a tap at the middle of the button would reach it (it is shown,
// and nothing lies over it there).
bool Reachable(const engine::Button& b, engine::Vec2& middle) {
  // Also hands back the tested point in screen coordinates; it is set only once the button has
  // passed the checks for being active and having an image and a camera.
  const engine::SceneObject* o = b.sceneObject();
  if (!b.interactable || !o->activeInHierarchy()) return false;
  const engine::Graphic* g = o->GetComponent<engine::Image>();
  const engine::Canvas* canvas = nullptr;
  // The nearest canvas above the button decides which camera places it on the screen.
  for (const engine::SceneObject* up = o; up && !canvas; up = up->parent()) canvas = up->GetComponent<engine::Canvas>();
  const engine::Camera* camera = canvas ? canvas->camera() : engine::Camera::main();
  if (!g || !camera) return false;
  const engine::Vec3 s = camera->WorldToScreenPoint(o->position());
  middle = {s.x, s.y};
  // A hit on a child, such as the button's caption, counts as a hit on the button.
  return Within(engine::EventSystem::Pick(middle), o);
}

// The gem counter's figure as shown ("12 345"), with its word.
std::string GemsText(const std::string& shown) {
  // The digits are gathered only to choose the plural form: "12 345" gives 12345, while the text
  // is spoken with its spacing as shown.
  uint64_t n = 0;
  for (char c : shown)
    if (c >= '0' && c <= '9') n = n * 10 + static_cast<uint64_t>(c - '0');
  return Format(TrN("%s gem", "%s gems", n), {shown});
}

std::string StatusText(const Game& game) {
  std::vector<std::string> parts;
  // The order here is the spoken order. Each key gives at most one part, its first visible text
  // that is not empty, and a key with none is left out.
  for (std::string_view key : {"level#", "moves", "par", "gemcount"}) {
    auto it = game.ui.texts.find(key);
    if (it == game.ui.texts.end()) continue;
    for (const auto& ref : it->second) {
      const engine::Text* t = ref.Get();
      if (!t || !t->sceneObject()->activeInHierarchy() || t->text.empty()) continue;
      parts.push_back(key == "gemcount" ? GemsText(t->text) : t->text);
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
  // Said of a hoop ("the red hoop") and alone, for the hoops on a post.
  switch (colour) {
    case BallColor::Red: return TrP("hoop colour", "red");
    case BallColor::Orange: return TrP("hoop colour", "orange");
    case BallColor::Yellow: return TrP("hoop colour", "yellow");
    case BallColor::Blue: return TrP("hoop colour", "blue");
    case BallColor::Cornflower: return TrP("hoop colour", "cornflower");
    case BallColor::DarkGreen: return TrP("hoop colour", "dark green");
    case BallColor::Green: return TrP("hoop colour", "green");
    case BallColor::Pink: return TrP("hoop colour", "pink");
    case BallColor::Magenta: return TrP("hoop colour", "magenta");
    case BallColor::Purple: return TrP("hoop colour", "purple");
    case BallColor::LightGrey: return TrP("hoop colour", "light grey");
    case BallColor::DarkGrey: return TrP("hoop colour", "dark grey");
    default: return TrP("hoop colour", "no colour");
  }
}

std::string PostLabel(const Board& board, int post) {
  if (!board.ValidPost(post)) return {};
  std::vector<std::string> colours;
  // Standing hoops come first and projected ones after them; both are named alike and both take up
  // room.
  for (HoopId h : board.hoops[post]) colours.push_back(ColourName(board.ColorOf(h)));
  for (HoopId h : board.projectedHoops[post]) colours.push_back(ColourName(board.ColorOf(h)));
  const bool holding = board.held != kNoHoop && board.activePost == post;
  // A lifted hoop still takes its place: on a post of capacity 4 with two hoops standing and one
  // lifted, used is 3 and one place is free.
  const int used = static_cast<int>(colours.size()) + (holding ? 1 : 0);
  // The label's parts are phrases of their own, each translated whole: the
  // post and what it holds, the room left, the hoop lifted from it.
  const std::string number = Number(post + 1);
  std::vector<std::string> parts;
  parts.push_back(colours.empty() ? Format(Tr("post %d: empty"), {number})
                                  : Format(Tr("post %1$d: %2$s"), {number, Joined(colours, TrP("between colours", ", "))}));
  const int free = board.capacity[post] - used;
  parts.push_back(free <= 0 ? TrP("post's room", "full")
                            : Format(TrN("%d place free", "%d places free", static_cast<uint64_t>(free)), {Number(free)}));
  if (holding) parts.push_back(Format(Tr("its %s hoop is lifted"), {ColourName(board.ColorOf(board.held))}));
  return Joined(parts, TrP("between a post's phrases", "; "));
}

ReaderView DescribeForReader(const Game& game) {
  ReaderView view;
  view.status = StatusText(game);
  view.note = MenuNoteText(game);
  const engine::Camera* camera = game.camera.Get();
  if (BoardOpen(game) && camera) {
    // The bound is the smaller of the pool and the board's post count, since i indexes both.
    for (size_t i = 0; i < Post::pool.size() && static_cast<int>(i) < game.board.PostCount(); ++i) {
      ReaderControl c;
      if (!Post::pool[i] || !PostRect(*camera, *Post::pool[i], c)) continue;
      // The id counts from 1, while ReaderTapPost takes the index from 0.
      c.id = "post " + std::to_string(i + 1);
      c.label = PostLabel(game.board, static_cast<int>(i));
      view.posts.push_back(std::move(c));
    }
  }
  const std::vector<engine::Button*> buttons = AllButtons();
  // Unreachable buttons are skipped without renumbering: if only buttons 2 and 7 can be tapped,
  // their ids stay "button 2" and "button 7", as ReaderPress expects.
  for (size_t i = 0; i < buttons.size(); ++i) {
    engine::Vec2 middle;
    if (!Reachable(*buttons[i], middle)) continue;
    const engine::SceneObject* o = buttons[i]->sceneObject();
    engine::Vec3 corners[4];
    o->GetComponent<engine::Image>()->WorldCorners(corners);
    const engine::Canvas* canvas = nullptr;
    for (const engine::SceneObject* up = o; up && !canvas; up = up->parent()) canvas = up->GetComponent<engine::Canvas>();
    // The canvas, its camera and the image need no check here: AllButtons lists only buttons under
    // a canvas, and Reachable has turned down those without a camera or an image.
    ReaderControl c = RectAround(*canvas->camera(), corners, 4);
    c.id = "button " + std::to_string(i);
    c.label = ButtonLabel(*o);
    view.buttons.push_back(std::move(c));
  }
  return view;
}

std::string ReaderTapPost(Game& game, int index) {
  // A reference, not a copy, so the checks after TapPost see what the tap did to the board.
  const Board& board = game.board;
  if (!BoardOpen(game) || !board.ValidPost(index)) return Tr("the posts can't be used now");
  const std::string post = Number(index + 1);
  if (board.held == kNoHoop) {
    if (board.hoops[index].empty()) return Format(Tr("post %d is empty"), {post});
    game.TapPost(index);
    // Still nothing held after the tap means the lift was refused, although the post has hoops.
    if (board.held == kNoHoop) return Format(Tr("post %d can't give up a hoop while one is on its way"), {post});
    return Format(Tr("lifted the %1$s hoop of post %2$d"), {ColourName(board.ColorOf(board.held)), post});
  }
  // Where the hoop came from, its colour and whether the target is full are read before the tap,
  // since afterwards the board may hold no hoop. Tapping the hoop's own post is a put-back, even
  // when that post counts as full.
  const int from = board.activePost;
  const std::string colour = ColourName(board.ColorOf(board.held));
  const bool full = index != from && board.Full(index);
  const size_t movesBefore = board.moves.size();
  game.TapPost(index);
  if (board.moves.size() > movesBefore) return {};  // the narrator tells the move
  if (full) return Format(Tr("post %1$d is full; the %2$s hoop went back onto post %3$d"), {post, colour, Number(from + 1)});
  return Format(Tr("the %1$s hoop went back onto post %2$d"), {colour, Number(from + 1)});
}

bool ReaderPress(const std::string& id) {
  constexpr std::string_view kPrefix = "button ";
  if (id.rfind(kPrefix, 0) != 0) return false;
  size_t index = 0;
  // The index is unsigned, so a minus sign fails to parse instead of giving a huge position.
  if (std::from_chars(id.data() + kPrefix.size(), id.data() + id.size(), index).ec != std::errc()) return false;
  const std::vector<engine::Button*> buttons = AllButtons();
  engine::Vec2 middle;
  // Reachability is tested again because the page may have changed since the id was given out; a
  // button now covered or hidden is not clicked.
  if (index >= buttons.size() || !Reachable(*buttons[index], middle)) return false;
  buttons[index]->Click();
  return true;
}

// Several changes between two calls are told together, in the order start, moves, solved. An empty
// result means there is nothing to say.
std::vector<std::string> ReaderNarrator::Step(const Game& game) {
  std::vector<std::string> lines;
  const Board& board = game.board;
  // A new generation forgets the old moves, so they are not reported as taken back; moves already
  // on the new board are told in this same call.
  if (!started_ || game.generation != generation_) {
    started_ = true;
    generation_ = game.generation;
    moves_.clear();
    completed_ = false;
    const std::string status = StatusText(game);
    const auto posts = static_cast<uint64_t>(board.PostCount());
    lines.push_back(status.empty() ? Format(TrN("%d post", "%d posts", posts), {Number(board.PostCount())})
                                   : Format(TrN("%1$s: %2$d post", "%1$s: %2$d posts", posts),
                                            {status, Number(board.PostCount())}));
  }
  // New moves are told only when the remembered list is an exact beginning of the current one: 3
  // remembered and 5 now gives two lines. If moves were undone and replaced between looks so that
  // the beginnings differ, a list that is no shorter is taken over in silence.
  if (board.moves.size() > moves_.size() &&
      std::equal(moves_.begin(), moves_.end(), board.moves.begin())) {
    const Board rest = board.Position();
    for (size_t k = moves_.size(); k < board.moves.size(); ++k) {
      const BoardMove m = board.moves[k];
      // The colour of the latest move's hoop is the top of its post at rest;
      // earlier ones (made within one look) are told without it.
      const std::string from = Number(m.from + 1), to = Number(m.to + 1);
      if (k + 1 == board.moves.size() && !rest.hoops[m.to].empty())
        lines.push_back(Format(Tr("%1$s hoop from post %2$d to post %3$d"),
                               {ColourName(rest.ColorOf(rest.hoops[m.to].back())), from, to}));
      else
        lines.push_back(Format(Tr("hoop from post %1$d to post %2$d"), {from, to}));
    }
  } else if (board.moves.size() < moves_.size()) {
    // Only the lengths are compared here: 5 moves remembered and 3 now is told as two taken back.
    const size_t back = moves_.size() - board.moves.size();
    lines.push_back(back == 1 ? Tr("move taken back")
                              : Format(TrN("%d move taken back", "%d moves taken back", back), {Number(static_cast<int64_t>(back))}));
  }
  moves_ = board.moves;
  if (game.completed && !completed_) {
    const int moves = game.MovesMade();
    // The level as its title names it ("level 12", the daily's date).
    std::string title;
    // Unlike in StatusText, the title is used even while its object is hidden.
    if (auto it = game.ui.texts.find("level#"); it != game.ui.texts.end())
      for (const auto& ref : it->second)
        if (const engine::Text* t = ref.Get(); t && !t->text.empty()) {
          title = t->text;
          break;
        }
    if (title.empty()) title = Format(Tr("level %d"), {Number(game.level)});
    // Clamped at 0 because a negative count cast to unsigned would become huge and could pick the
    // wrong plural.
    const auto n = static_cast<uint64_t>(std::max(moves, 0));
    // A negative par means that none is known, so neither par nor stars are told.
    if (game.par >= 0) {
      const int stars = StarsFor(moves, game.par);
      const std::string starsText =
          Format(TrN("%d star", "%d stars", static_cast<uint64_t>(stars)), {Number(stars)});
      lines.push_back(Format(TrN("%1$s solved in %2$d move, par %3$d, %4$s", "%1$s solved in %2$d moves, par %3$d, %4$s", n),
                             {title, Number(moves), Number(game.par), starsText}));
    } else {
      lines.push_back(Format(TrN("%1$s solved in %2$d move", "%1$s solved in %2$d moves", n), {title, Number(moves)}));
    }
  }
  // Following the game's flag tells a solved level once, and readies the line again if the flag
  // drops.
  completed_ = game.completed;
  return lines;
}

}  // namespace hoopsort
