// Moves against par: the game page counts the moves made (undone ones do not
// count) beside the level's par; the ending page shows both, a mark when the
// level was solved in par, the hints and undos used and the best count,
// which is kept per level in the preferences, and the stars it earns.
#include <algorithm>
#include <string>

#include <vector>

#include "core/game.h"
#include "puzzle/stars.h"
#include "engine/locale/locale.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "services/util.h"

namespace hoopsort {

void Game::UpdateMoveTexts() {
  text("moves", engine::Format(engine::Tr("moves %d"), {engine::LocalNumber(MovesMade())}));
  text("par", par >= 0);
  if (par >= 0) text("par", engine::Format(engine::Tr("par %d"), {engine::LocalNumber(par)}));
}

void Game::ShowMovesOnEnding() {
  const int moves = MovesMade();
  // Kept at the solve (PassLevel), this solve's count among them; a level
  // off the files has no best of a level file: its own solve is it.
  const int best = offered ? 0 : Util::Get(Keys::best, level);
  starsBefore = StarsFor(bestBefore, par);
  starsNow = StarsFor(bestBefore == 0 ? moves : std::min(bestBefore, moves), par);
  // The stars won before shine at once; the new ones pop in with the page.
  std::vector<engine::SceneObject*> stars = image("star");
  for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
    if (auto* img = stars[i]->GetComponent<engine::Image>())
      img->color = i < starsNow ? engine::Color(1.0f, 0.76f, 0.2f, 1.0f) : engine::Color(0.86f, 0.8f, 0.72f, 1.0f);
    const bool popping = i >= starsBefore && i < starsNow;
    stars[i]->SetLocalScale(engine::Vec3(popping ? 0.0f : 1.0f));
  }
  const bool beaten = bestBefore > 0 && moves < bestBefore;
  text("newbest", beaten);
  if (beaten) text("newbest", engine::Format(engine::Tr("new best! it was %d"), {engine::LocalNumber(bestBefore)}));
  const std::string result =
      par >= 0 ? engine::Format(engine::Tr("moves %1$d · par %2$d"), {engine::LocalNumber(moves), engine::LocalNumber(par)})
               : engine::Format(engine::Tr("moves %d"), {engine::LocalNumber(moves)});
  text("result", result);
  text("inpar", par >= 0 && moves <= par);
  text("assists", engine::Format(engine::Tr("hints %1$d · undos %2$d"),
                                 {engine::LocalNumber(hints), engine::LocalNumber(undos)}));
  text("best", engine::Format(engine::Tr("best %d"), {engine::LocalNumber(best == 0 ? moves : std::min(best, moves))}));
  StackEndingLines();
}

void Game::StackEndingLines() {
  // The lines under the result follow one another with no gap where one is
  // not shown (no "on par" line over par).
  auto first = [this](std::string_view key) -> engine::Text* {
    auto it = ui.texts.find(key);
    return it != ui.texts.end() && !it->second.empty() ? it->second.front().Get() : nullptr;
  };
  engine::Text* above = first("result");
  if (!above) return;
  for (std::string_view key : {"inpar", "assists", "best"}) {
    engine::Text* line = first(key);
    if (!line || !line->sceneObject()->activeSelf()) continue;
    engine::SceneObject* o = line->sceneObject();
    const float y = above->sceneObject()->localPosition().y - (above->size.y + line->size.y) * 0.5f - kEndingLineGap;
    o->SetLocalPosition({o->localPosition().x, y, o->localPosition().z});
    above = line;
  }
}

}  // namespace hoopsort
