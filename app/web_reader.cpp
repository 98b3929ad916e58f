// The web page's layer for screen readers and the keyboard (app/web/reader.js)
// asks the game what to show through these: the posts and buttons a tap can
// reach, labelled, where they are drawn; the level's figures; and what
// happened since it last asked. Its buttons act through the same calls.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/game.h"
#include "engine/locale/locale.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "ui/screen_reader.h"

namespace {

hoopsort::Game* TheGame() {
  engine::Scene* scene = engine::Scene::ActiveOrNull();
  engine::SceneObject* o = scene ? scene->FindIncludingInactive("Game") : nullptr;
  return o ? o->GetComponent<hoopsort::Game>() : nullptr;
}

nlohmann::json Controls(const std::vector<hoopsort::ReaderControl>& controls) {
  nlohmann::json out = nlohmann::json::array();
  for (const hoopsort::ReaderControl& c : controls)
    out.push_back({{"id", c.id}, {"label", c.label}, {"x", c.x}, {"y", c.y}, {"w", c.width}, {"h", c.height}});
  return out;
}

hoopsort::ReaderNarrator g_narrator;
std::string g_reply;

}  // namespace

// {"status": "...", "posts": [...], "buttons": [...], "note": "...", "said": ["...", ...]};
// valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopsort_reader_state() {
  hoopsort::Game* game = TheGame();
  if (!game) return "{}";
  const hoopsort::ReaderView view = hoopsort::DescribeForReader(*game);
  nlohmann::json state{{"status", view.status},
                       {"posts", Controls(view.posts)},
                       {"buttons", Controls(view.buttons)},
                       {"note", view.note},
                       {"said", g_narrator.Step(*game)}};
  g_reply = state.dump();
  return g_reply.c_str();
}

// A tap on post `index` (from 0); what it did when that is no move.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopsort_reader_tap(int index) {
  hoopsort::Game* game = TheGame();
  g_reply = game ? hoopsort::ReaderTapPost(*game, index) : std::string();
  return g_reply.c_str();
}

// A click of the button `id` of the last state: nothing to say when it was
// clicked, else why not (a tap could not reach it), in the game's language.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hoopsort_reader_press(const char* id) {
  g_reply = id && hoopsort::ReaderPress(id) ? std::string() : engine::Tr("that button can't be used now");
  return g_reply.c_str();
}
