// Hints and the dead-end notice. The resting position of the board is
// searched a slice per frame, so no frame waits for the solver; when the
// answer comes it gives the par of a level without one, the hint (the first
// move of an optimal solution) and, for a position with no way out, one
// quiet line under the title.
//
// A shipped level's manifest records an optimal line of it; the level start
// takes it as the proven line, so hints from the start, and along the line,
// come without a search.
//
// Every move can be taken straight back (any hoop may go onto any post with
// room), so once one position of a level is proven solvable, every position
// reached from it is too. From then on the board is searched only when the
// player asks for a hint, and a level in play costs its frames nothing.
#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "engine/locale/locale.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "fx/colour_symbol.h"
#include "motion/scene_object_extension.h"
#include "services/util.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

// A slice of the search per frame.
constexpr double kSliceSeconds = 0.004;

// The hand rests on the hoop, glides to the post, rests there, and again.
constexpr float kHandOnHoop = 0.6f;
constexpr float kHandGlide = 0.8f;
constexpr float kHandOnPost = 0.6f;
// The picture's fingertip, from its centre, in canvas units at scale 1.
constexpr engine::Vec3 kFingertip{-8.0f, 56.0f, 0.0f};

constexpr std::string_view kNoWayOut = engine::TrMark("no way out — undo or restart");
constexpr std::string_view kNoHint = engine::TrMark("no hint for this position");
const engine::Color kHintColor{1.0f, 0.85f, 0.2f, 1.0f};

// A flat ring round the foot of the post the hint points to.
engine::SceneObject* MakeHintMarker() {
  engine::SceneObject* o = engine::Scene::Active().CreateObject("hint marker");
  o->AddComponent<engine::MeshFilter>()->sharedMesh = engine::CreateTorus({0.5f, 0.08f, 48, 8});
  auto material = std::make_shared<engine::Material>();
  material->shading = engine::Shading::Unlit;
  material->color = kHintColor;
  o->AddComponent<engine::MeshRenderer>()->SetMaterials({material});
  o->SetActive(false);
  return o;
}

// The hoop's own drawn parts: not its colour badge, nor the parts of a skin
// that keep their look ("no").
bool GlowsWithHoop(const engine::MeshRenderer& r) {
  const engine::SceneObject* o = r.sceneObject();
  return o->name != "no" && !o->GetComponent<ColourSymbol>();
}

}  // namespace

const SolveResult* Game::Analysis() const { return assist.Analysis(); }

void Game::StartAssist() {
  undoPending_ = false;
  undos = 0;
  hints = 0;
  assist.Start();
  shownHint.reset();
  glowing_ = nullptr;
  glowed_.clear();  // the hoops of the level before are gone
  if (hintMarker_) hintMarker_->SetActive(false);
  text("notice", false);
  // The level start has set the tutorial's hand for this level already.
  if (engine::SceneObject* hand = hintHand_.Get()) hand->SetLocalPosition(handHome_);
  hintHand_ = nullptr;
}

void Game::AdoptManifestLine(const std::vector<SolveMove>& line) {
  if (line.empty()) return;
  if (static_cast<int>(line.size()) == par && assist.AdoptLine(board, line)) return;
  engine::Log("the manifest's line for data" + std::to_string(playedFile) + " does not sort it in " +
              std::to_string(par) + " moves; its hints are searched");
}

void Game::StepAssist() {
  // The next touch sends the hint's hand away (the glow and the mark stay
  // until the board changes).
  if (hintHand_ && Util::touches && !Util::touches->empty() &&
      Util::touches->front().phase == engine::TouchPhase::Began)
    PutHandBack();
  RunPendingUndo();
  AnalyseBoard();
  UpdateHintMarks();
  UpdateTutorialHand();
  button("undo", CanQueueUndo());
}

void Game::Hint() {
  if (completed) return;
  ++hints;
  KeepPosition({Util::Added(Keys::statHints, 1)});
  assist.AskHint();
  ShowAnalysis();
}

void Game::AnalyseBoard() {
  const Assist::Step step = assist.Analyse(board, par, kSliceSeconds);
  // The board changed: marks of the old position go.
  if (step.moved) ClearHint();
  if (!step.answered) return;
  if (step.par >= 0) {
    par = step.par;
    UpdateMoveTexts();
  }
  // Said once a level, before the player has to find out alone.
  if (step.firstDeadEnd) ShowNotice(kNoWayOut);
  ShowAnalysis();
}

void Game::ShowAnalysis() {
  const SolveResult* r = assist.TakeHintAnswer();
  if (!r) return;
  if (r->status == SolveStatus::Unsolvable) {
    ShowNotice(kNoWayOut);
  } else if (r->status != SolveStatus::Solved) {
    ShowNotice(kNoHint);
  } else if (!r->path.empty()) {
    shownHint = r->path.front();
    if (Hoop* top = shownHint->from < static_cast<int>(Post::pool.size()) && !Post::pool[shownHint->from]->hoops.empty()
                        ? Post::pool[shownHint->from]->hoops.back()
                        : heldHoop())
      Glow(top->go.Get());
    ShowHintHand();
  }
  if (onHint) onHint();
}

void Game::ShowNotice(std::string_view line) {
  text("notice", engine::Tr(line));
  text("notice", true);
}

void Game::Glow(engine::SceneObject* hoop) {
  if (hoop == glowing_.Get()) return;
  EndGlow();
  glowing_ = engine::Ref<engine::SceneObject>(hoop);
  if (!hoop) return;
  for (engine::MeshRenderer* r : hoop->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!GlowsWithHoop(*r)) continue;
    glowed_.push_back({engine::Ref<engine::MeshRenderer>(r), r->sharedMaterials});
    // One copy for each material, shared by the sub-meshes that shared it.
    std::vector<engine::MaterialPtr> copies;
    for (const engine::MaterialPtr& m : r->sharedMaterials) {
      engine::MaterialPtr copy;
      for (size_t i = 0; i < copies.size() && !copy; ++i)
        if (r->sharedMaterials[i] == m) copy = copies[i];
      copies.push_back(copy ? copy : m ? std::make_shared<engine::Material>(*m) : nullptr);
    }
    r->SetMaterials(std::move(copies));
  }
}

void Game::EndGlow() {
  for (GlowedRenderer& g : glowed_)
    if (engine::MeshRenderer* r = g.renderer.Get()) r->SetMaterials(std::move(g.materials));
  glowed_.clear();
  glowing_ = nullptr;
}

void Game::ClearHint() {
  EndGlow();
  shownHint.reset();
  if (hintMarker_) hintMarker_->SetActive(false);
  text("notice", false);
  PutHandBack();
}

void Game::UpdateHintMarks() {
  if (!shownHint) return;
  UpdateHintHand();
  if (!hintMarker_) hintMarker_ = engine::Ref<engine::SceneObject>(MakeHintMarker());
  engine::SceneObject* target =
      shownHint->to < static_cast<int>(Post::pool.size()) ? Post::pool[shownHint->to]->go.Get() : nullptr;
  if (target && hintMarker_) {
    const engine::Bounds b = SOE::Bounds(target);
    const float radius = std::max(b.extents.x, b.extents.z) * 1.3f;
    hintMarker_->SetPosition(SOE::Bottom(target));
    hintMarker_->SetLocalScale(engine::Vec3(radius * 2.0f));
    hintMarker_->SetActive(true);
  }
  // The hoop to lift glows: its colour breathes towards white.
  const float t = 0.5f + 0.5f * std::sin(engine::Time::time() * 6.0f);
  for (const GlowedRenderer& g : glowed_) {
    engine::MeshRenderer* r = g.renderer.Get();
    if (!r) continue;
    for (size_t i = 0; i < r->sharedMaterials.size() && i < g.materials.size(); ++i)
      if (r->sharedMaterials[i] && g.materials[i])
        r->sharedMaterials[i]->color = glm::mix(g.materials[i]->color, engine::Color(1.0f), 0.25f + 0.45f * t);
  }
}

void Game::ShowHintHand() {
  auto hands = image("tutfinger");
  if (hands.empty() || !hands.front()) return;
  engine::SceneObject* hand = hands.front();
  if (!hintHand_) {
    hintHand_ = engine::Ref<engine::SceneObject>(hand);
    handHome_ = hand->localPosition();
    handWasActive_ = hand->activeSelf();
  }
  handShownAt_ = engine::Time::time();
  hand->SetActive(true);
  UpdateHintHand();
}

void Game::PutHandBack() {
  engine::SceneObject* hand = hintHand_.Get();
  hintHand_ = nullptr;
  if (!hand) return;
  hand->SetLocalPosition(handHome_);
  hand->SetActive(handWasActive_);
}

std::optional<engine::Vec3> Game::HintHandTip() const {
  const engine::SceneObject* hand = hintHand_.Get();
  if (!hand || !hand->activeSelf()) return std::nullopt;
  return hand->TransformPoint(kFingertip);
}

namespace {

// Where a hand points at a post: just under its foot. The hand hangs below
// its fingertip, so it hides none of the post's hoops, nor a hoop held over it.
engine::Vec3 UnderFoot(engine::SceneObject* post) { return SOE::Bottom(post) + engine::Vec3(0.0f, -0.12f, 0.0f); }

engine::SceneObject* PostObject(int i) {
  return i >= 0 && i < static_cast<int>(Post::pool.size()) ? Post::pool[i]->go.Get() : nullptr;
}

// The point of the canvas's plane over `world`, in canvas units.
std::optional<engine::Vec3> OnCanvas(const engine::Canvas& canvas, const engine::Camera& cam, engine::Vec3 world) {
  engine::Vec3 local;
  if (!canvas.ScreenPointToLocal(engine::Vec2(cam.WorldToScreenPoint(world)), local)) return std::nullopt;
  return local;
}

// Puts the hand's fingertip on `tip` (canvas units), whatever the hand's
// pulse makes its size.
void PlaceTip(engine::SceneObject* hand, const engine::SceneObject* plane, engine::Vec3 tip) {
  hand->SetPosition(plane->TransformPoint(tip));
  hand->SetPosition(hand->position() + (plane->TransformPoint(tip) - hand->TransformPoint(kFingertip)));
}

}  // namespace

void Game::UpdateHintHand() {
  engine::SceneObject* hand = hintHand_.Get();
  engine::Canvas* canvas = engine::Canvas::main();
  const engine::Camera* cam = canvas ? canvas->camera() : nullptr;
  if (!hand || !shownHint || !cam) return;
  engine::SceneObject* from = PostObject(shownHint->from);
  engine::SceneObject* to = PostObject(shownHint->to);
  if (!from || !to) return;
  const std::optional<engine::Vec3> a = OnCanvas(*canvas, *cam, UnderFoot(from));
  const std::optional<engine::Vec3> b = OnCanvas(*canvas, *cam, UnderFoot(to));
  if (!a || !b) return;
  const float cycle = kHandOnHoop + kHandGlide + kHandOnPost;
  const float t = std::fmod(engine::Time::time() - handShownAt_, cycle);
  const float u = std::clamp((t - kHandOnHoop) / kHandGlide, 0.0f, 1.0f);
  PlaceTip(hand, canvas->sceneObject(), glm::mix(*a, *b, u * u * (3.0f - 2.0f * u)));
}

void Game::UpdateTutorialHand() {
  if (level != 1 || hintHand_) return;
  auto hands = image("tutfinger");
  engine::SceneObject* hand = hands.empty() ? nullptr : hands.front();
  engine::Canvas* canvas = engine::Canvas::main();
  const engine::Camera* cam = canvas ? canvas->camera() : nullptr;
  const SolveResult* r = Analysis();
  if (!hand || !hand->activeInHierarchy() || !cam || !r || r->status != SolveStatus::Solved || r->path.empty()) return;
  // Under the post to lift from, and once its hoop is held, under the post
  // it goes to.
  const BoardMove next = r->path.front();
  engine::SceneObject* post = PostObject(board.held != kNoHoop ? next.to : next.from);
  const std::optional<engine::Vec3> goal = post ? OnCanvas(*canvas, *cam, UnderFoot(post)) : std::nullopt;
  if (!goal) return;
  const engine::SceneObject* plane = canvas->sceneObject();
  const engine::Vec3 tip = plane->InverseTransformPoint(hand->TransformPoint(kFingertip));
  // A quick glide there (most of the way in a fifth of a second).
  const bool far = glm::distance(tip, *goal) > 400.0f;
  const float k = far ? 1.0f : 1.0f - std::exp(-engine::Time::deltaTime() * 12.0f);
  PlaceTip(hand, plane, glm::mix(tip, *goal, k));
}

}  // namespace hoopsort
