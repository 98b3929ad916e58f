// The store: one item per hoop skin, item 0 owned from the start; a random
// unlock for kUnlockPrice gems rolls a highlight over the locked items and
// selects the winner; owned items are selected by tapping them.
#include <memory>
#include <string>

#include "core/game.h"
#include "engine/locale/locale.h"
#include "core/rounded_cube.h"
#include "services/skins.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/random/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "fx/colour_symbol.h"
#include "fx/pulsar.h"
#include "fx/rotato.h"
#include "motion/juice.h"
#include "motion/scene_object_extension.h"
#include "motion/tween.h"
#include "services/ads.h"
#include "services/util.h"
#include "services/sound.h"

namespace hoopsort {
namespace {

namespace SOE = SceneObjectExtension;

// UnlockRandom works out the winner from this count and UnlockRoll makes exactly this many hops,
// so both must read the same constant or the highlight would stop on a skin other than the stored
// one.
constexpr int kHopCount = 20;

// The child named "item" is the model UpdateUnlocks hangs under each store item; until it exists
// this does nothing.
void SetSpin(engine::SceneObject* item, bool on) {
  if (engine::SceneObject* model = SOE::Child(item, "item"))
    if (auto* r = model->GetComponent<Rotato>()) r->on = on;
}

// The tint is applied only when showing; hiding leaves the colour as it was.
void ShowOutline(engine::SceneObject* item, bool show, engine::Color tint) {
  engine::SceneObject* outline = SOE::Child(item, "outline");
  if (!outline) return;
  if (show) {
    if (auto* img = outline->GetComponent<engine::Image>()) img->color = tint;
    SOE::On(outline);
  } else {
    SOE::Off(outline);
  }
}

// The same pop a store item's model gives when it is pressed or won.
void Pop(engine::SceneObject* item) {
  engine::SceneObject* inner = SOE::Child(item, "item");
  if (!inner) return;
  SOE::Pulse(engine::Ref<engine::SceneObject>(inner), 1.3f, 0.2f);
}

// Skin indices in ascending order, which serve as grid child positions too. The scan starts at 1
// because item 0 is never a prize; an empty result means there is nothing left to win.
std::vector<int> LockedCandidates(Game& game) {
  std::vector<int> locked;
  for (int i = 1; i < kSkinCount; ++i)
    if (!game.IsUnlocked(i)) locked.push_back(i);
  return locked;
}

// "paperunlock (4)" -> 4; false when the name holds no number in parentheses.
bool ItemIndex(const std::string& name, int& index) {
  // The last opening parenthesis counts, so "paper (1) (4)" gives 4.
  size_t open = name.rfind('(');
  if (open == std::string::npos) return false;
  size_t close = name.find(')', open);
  if (close == std::string::npos || close == open + 1) return false;
  std::string digits = name.substr(open + 1, close - open - 1);
  size_t start = digits[0] == '-' || digits[0] == '+' ? 1 : 0;
  // A sign alone is no number, and the cap of nine characters keeps the value within int, so
  // std::stoi cannot throw.
  if (start == digits.size() || digits.size() > 9) return false;
  for (size_t i = start; i < digits.size(); ++i)
    if (digits[i] < '0' || digits[i] > '9') return false;
  index = std::stoi(digits);
  return true;
}

// Runs across many frames, so it holds the list by value and the game through a Ref. The list must
// not be empty. It decides nothing: it walks the highlight from `start` to the winner UnlockRandom
// has already stored, then refreshes the store.
engine::Routine UnlockRoll(engine::Ref<Game> game, std::vector<int> lockedIndices, int start) {
  for (engine::SceneObject* panel : game->image("darkpanel")) SOE::On(panel);
  int index = start;
  const int n = static_cast<int>(lockedIndices.size());
  for (int i = 0; i < kHopCount; ++i) {
    // Steps before showing, wrapping at the end of the list. With 7 locked skins and start 3,
    // twenty hops end at (3 + 20) % 7 = 2; with a single one the index stays 0.
    index = index + 1 == n ? 0 : index + 1;
    int t = lockedIndices[index];
    // Every outline is set again on each hop, which also clears the one lit by the hop before.
    for (engine::SceneObject* grid : game->image("grid"))
      for (int c = 0; c < grid->childCount(); ++c) ShowOutline(grid->GetChild(c), c == t, game->brown);
    game->HapticLight();
    Sound::Play(Sfx::Roll);
    // Climbs evenly with the hops: 0.2 at the first, 0.5 at the eleventh, 0.77 at the last.
    // Tools::Juice turns it into the wait.
    float v = 0.2f + (0.8f - 0.2f) * (static_cast<float>(i) / static_cast<float>(kHopCount));
    co_await engine::WaitSeconds{Tools::Juice(v, Motion::CUBE)};
    // The game may have gone during the wait, so the Ref is checked before anything touches it
    // again.
    if (!game) co_return;
  }
  // From here StoreItemPress accepts presses again.
  game->rolling = false;
  for (engine::SceneObject* panel : game->image("darkpanel")) SOE::Off(panel);
  // The winner was stored at the press; the roll only reveals it.
  int t = lockedIndices[index];
  Sound::Play(Sfx::Prize);
  // Reads the stored selection, which is the winner, so its lock goes and its model appears. This
  // comes before the Pop below, which pulses that model.
  game->UpdateUnlocks();
  game->UpdateUnlockButtons();
  for (engine::SceneObject* grid : game->image("grid"))
    if (t < grid->childCount()) Pop(grid->GetChild(t));
}

}  // namespace

// Posts and hoops are switched apart from the pages, so ShowStore and HideStore each call this
// beside their two ShowPage calls. Pool entries without an object are skipped.
void Game::SetBoardVisible(bool visible) {
  for (const auto& post : Post::pool)
    if (post->go) post->go->SetActive(visible);
  for (const auto& hoop : Hoop::pool)
    if (hoop->go) hoop->go->SetActive(visible);
}

// Item 0 has a key of its own; the others share one key family, told apart by index.
bool Game::IsUnlocked(int index) {
  if (index == 0) return Util::Get(Keys::unlock0);
  return Util::Get(Keys::unlock, index);
}

void Game::SetUnlocked(int index) { Util::Set(Keys::unlock, index, true); }

void Game::ShowStore() {
  ShowPage("store", true);
  ShowPage("game", false);
  SetBoardVisible(false);
}

void Game::HideStore() {
  engine::LogDebug("hide store");
  ShowPage("store", false);
  ShowPage("game", true);
  SetBoardVisible(true);
}

// The first call builds a model for each store item; every call then redraws selection, outlines,
// locks and models from the stored values, so call it after changing any of them.
void Game::UpdateUnlocks() {
  // Without this flag each refresh would hang another copy of the model under every item.
  if (!createdShopItems) {
    for (engine::SceneObject* grid : image("grid")) {
      for (int p = 0; p < grid->childCount() && p < kSkinCount; ++p) {
        engine::SceneObject* item = grid->GetChild(p);
        engine::SceneObject* source = engine::Find(kSkins[p].templateName);
        if (!source) {
          engine::LogError(std::string("store: no skin template named ") + kSkins[p].templateName);
          continue;
        }
        engine::SceneObject* model = engine::Instantiate(*source);
        // SetSpin, Pop and the loop at the end of this method find the model by this name.
        model->name = "item";
        if (auto* cube = model->GetComponent<RoundedCube>()) cube->Generate(-1, true);
        // A kinematic body is not moved by forces or gravity, so the model stays in its place in
        // the grid.
        if (auto* body = model->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
        model->SetParent(item, true);
        // Position and scale are relative to the parent, so both are set after SetParent.
        model->SetLocalPosition({0, 0, -30});
        model->SetLocalScale(model->localScale() * 0.8f);
        int colorIndex = static_cast<int>(kSkins[p].storeColor);
        // A colour index past the end of the table falls back to Color(1.0f) instead of reading
        // outside it.
        engine::Color color =
            colorIndex < static_cast<int>(hoopColorValues.size()) ? hoopColorValues[colorIndex] : engine::Color(1.0f);
        for (engine::MeshRenderer* r : model->GetComponentsInChildren<engine::MeshRenderer>()) {
          // Parts named "no" keep the template's own materials.
          if (r->sceneObject()->name == "no") continue;
          engine::MaterialPtr m = r->material();
          m->color = color;
          r->SetMaterials({m, m, m});
        }
        ColourSymbol::Attach(model, kSkins[p].storeColor);
      }
    }
    createdShopItems = true;
  }

  int selected = Util::Get(Keys::paperIndex);
  for (engine::SceneObject* grid : image("grid")) {
    for (int c = 0; c < grid->childCount(); ++c) {
      engine::SceneObject* item = grid->GetChild(c);
      if (c == selected) {
        ShowOutline(item, true, brown);
        // The header takes the paper picture of the selected item.
        if (auto* paper = item->GetComponent<engine::Image>())
          for (engine::SceneObject* header : image("headerpaper"))
            if (auto* img = header->GetComponent<engine::Image>()) img->sprite = paper->sprite;
        SetSpin(item, true);
      } else {
        ShowOutline(item, false, brown);
        SetSpin(item, false);
      }
      bool owned = IsUnlocked(c);
      // Lock and model are opposites: an owned item shows its model, a locked one its lock.
      if (engine::SceneObject* lock = SOE::Child(item, "lock")) lock->SetActive(!owned);
      if (engine::SceneObject* model = SOE::Child(item, "item")) model->SetActive(owned);
    }
  }
}

// At most one of the two buttons pulses: the unlock button when a skin can be bought, otherwise
// the video button if an ad is ready. A ready video button keeps its enabled colour even when
// still.
void Game::UpdateUnlockButtons() {
  bool unlockEnabled = !LockedCandidates(*this).empty() && Gems() >= kUnlockPrice;
  auto style = [this](engine::SceneObject* b, float speed, bool enabled) {
    if (auto* pulsar = b->GetComponent<Pulsar>()) pulsar->speed = speed;
    if (auto* img = b->GetComponent<engine::Image>()) img->color = enabled ? buttonColor : disabledColor;
  };
  for (engine::SceneObject* b : button("unlock random")) style(b, unlockEnabled ? 0.5f : 0.0f, unlockEnabled);
  bool videoReady = AdsManager::IsRewardedReady();
  for (engine::SceneObject* b : button("watch video"))
    style(b, videoReady ? (unlockEnabled ? 0.0f : 0.5f) : 0.0f, videoReady);
}

void Game::UnlockRandom() {
  std::vector<int> locked = LockedCandidates(*this);
  // Only gems the counter shows are spent: none still flying to it.
  int gems = Util::Get(Keys::gemcount);
  if (locked.empty()) return;
  if (Gems() < kUnlockPrice) {
    engine::SceneObject* b = nullptr;
    // Of several buttons with this name, the last one active in the hierarchy is the one that
    // shakes.
    for (engine::SceneObject* o : button("unlock random"))
      if (o->activeInHierarchy()) b = o;
    // At least 1 here, since this branch runs only when the counter is below the price.
    const int missing = kUnlockPrice - Gems();
    Refuse(b, kButtonShake,
           engine::Format(engine::TrN("%d more gem to unlock a skin", "%d more gems to unlock a skin", missing),
                          {engine::LocalNumber(missing)}));
    return;
  }
  // The winner is drawn now and stored with the payment in one step, so
  // quitting during the roll loses neither the gems nor the prize.
  int n = static_cast<int>(locked.size());
  int start = engine::Random::Range(0, n);
  // Must agree with the stepping in UnlockRoll: kHopCount steps on from `start`, wrapped to the
  // list's length.
  int winner = locked[(start + kHopCount) % n];
  Util::Together({{std::string(Keys::gemcount.name), gems - kUnlockPrice},
                  {Keys::unlock.Name(winner), 1},
                  {std::string(Keys::paperIndex.name), winner},
                  Util::Added(Keys::statGemsSpent, kUnlockPrice)});
  UpdateGems();
  UpdateUnlockButtons();
  // Set before the routine starts, because the routine is what clears it; meanwhile StoreItemPress
  // ignores presses.
  rolling = true;
  // The list is moved away here, so `n` and `winner` had to be taken from it earlier.
  StartRoutine(UnlockRoll(engine::Ref<Game>(this), std::move(locked), start));
}

// The first press on an owned item selects it; a press on the item already selected closes the
// store and restarts the level.
void Game::StoreItemPress(engine::SceneObject* item) {
  // The roll is revealing the prize, which is already selected.
  if (rolling) return;
  // Read before the new selection is stored, or the comparison at the end would always match.
  int old = Util::Get(Keys::paperIndex);
  Pop(item);
  int index = 0;
  if (!ItemIndex(item->name, index)) return;
  if (!IsUnlocked(index)) {
    Refuse(item, kButtonShake,
           engine::Format(engine::Tr("locked: \"unlock\" wins a skin for %d gems"), {engine::LocalNumber(kUnlockPrice)}));
    return;
  }
  Util::Set(Keys::paperIndex, index);
  UpdateUnlocks();
  if (index == old) {
    HideStore();
    RestartLevel();
  }
}

}  // namespace hoopsort
