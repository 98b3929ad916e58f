/*
 * Builds a two-button card out of scene objects and answers touches and keys for it until a choice
 * is made. Show() creates the object tree; the driver component on its root then runs Layout(),
 * TakeTouches() and TakeKeys() in that order on an update, and the last two end in Close() when
 * the player decides. The two sides point at each other: the driver by a raw pointer that must be
 * cleared before the tree is destroyed, the dialog by a Ref whose state is what open() reports.
 * Layout() and TakeTouches() find the backdrop and the content by child index, so their creation
 * order matters.
 */
#include "engine/platform/rate_dialog.h"
#include "engine/locale/locale.h"

#include <algorithm>
#include <cmath>

#include "engine/app/screen.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"
#include "engine/ui/graphic.h"

namespace engine {
namespace {

// Runs before the event system and the game's touch feed, after the
// ad simulator, whose video covers the dialog.
class RateDialogDriver : public BehaviourOf<RateDialogDriver> {
 public:
  // Cleared by Close() and by the dialog's destructor before they destroy the root, so an update
  // that still arrives finds null and does nothing.
  RateDialog* dialog = nullptr;
  int UpdateOrder() const override { return UpdateStage::kDialog; }
  void Update() override {
    if (!dialog) return;
    // Placed first, so the hit tests that follow use this frame's camera and scale.
    dialog->Layout();
    dialog->TakeTouches();
    if (dialog) dialog->TakeKeys();  // a tap may have closed it
  }
};

const Color kCream{1.0f, 0.973f, 0.925f, 1.0f};
const Color kBrown{0.353f, 0.239f, 0.149f, 1.0f};
const Color kOrange{1.0f, 0.698f, 0.22f, 1.0f};
const Color kGrey{0.72f, 0.69f, 0.66f, 1.0f};
constexpr float kLayoutHeight = 960.0f;  // the dialog is laid out for this screen height

SceneObject* Label(Scene& scene, SceneObject* parent, const char* name, const char* text, float size, bool bold,
                   Color color, Vec2 box, Vec3 at) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->SetLocalPosition(at);
  Text* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->bold = bold;
  t->color = color;
  t->size = box;
  return o;
}

// TakeTouches() looks buttons up by `name` and tests touches against the 170 x 72 image; the
// Button component only holds the listeners that its Click() runs.
SceneObject* ButtonObject(Scene& scene, SceneObject* parent, const char* name, const char* label, Color color,
                          Vec3 at, const std::string& sprite) {
  SceneObject* o = scene.CreateObject(name, parent);
  o->SetLocalPosition(at);
  Image* image = o->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->size = {170.0f, 72.0f};
  o->AddComponent<Button>();
  Label(scene, o, "label", label, 30.0f, true, Color(1.0f), {160.0f, 60.0f}, {0, 0, 0});
  return o;
}

}  // namespace

// The root may already be gone, in which case Get() gives null and there is nothing to detach.
RateDialog::~RateDialog() {
  if (SceneObject* d = dialog_.Get()) {
    d->GetComponent<RateDialogDriver>()->dialog = nullptr;
    Destroy(d);
  }
}

// Counts the calls, including those that show nothing because the dialog is open or no scene is
// active.
void RateDialog::Show() {
  ++shown_;
  if (open()) {
    Log("rate prompt: already open");
    return;
  }
  Scene* scene = Scene::ActiveOrNull();
  if (!scene) {
    Log("rate prompt: no scene to show it in");
    return;
  }
  SceneObject* root = scene->CreateObject(kObjectName);
  root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
  root->AddComponent<RateDialogDriver>()->dialog = this;

  // Created before the content so that it is child 0, which Layout() stretches over the screen.
  auto* dim = scene->CreateObject("backdrop", root)->AddComponent<Image>();
  dim->color = Color(0.1f, 0.06f, 0.03f, 0.6f);

  SceneObject* content = scene->CreateObject("content", root);
  auto* card = scene->CreateObject("card", content)->AddComponent<Image>();
  card->color = kCream;
  card->sprite = style.card;
  card->size = {440.0f, 300.0f};
  Label(*scene, content, "title", Tr(kTitle).c_str(), 40.0f, true, kBrown, {420.0f, 60.0f}, {0, 80, 0});
  Label(*scene, content, "question", Tr("a rating helps us a lot").c_str(), 26.0f, false, kBrown, {420.0f, 40.0f}, {0, 25, 0});
  // Centres at -100 and 100 with a width of 170 put the buttons at -185..-15 and 15..185: a gap of
  // 30, inside the card's -220..220.
  SceneObject* rate = ButtonObject(*scene, content, kRateName, Tr("rate").c_str(), kOrange, {-100, -75, 0}, style.button);
  SceneObject* later = ButtonObject(*scene, content, kLaterName, Tr("not now").c_str(), kGrey, {100, -75, 0}, style.button);
  // The buttons are clicked here, not through the event system, which never
  // sees a touch while the dialog is open.
  rate->GetComponent<Button>()->AddListener([this] { Close(true); });
  later->GetComponent<Button>()->AddListener([this] { Close(false); });

  dialog_ = root;
  pressed_ = nullptr;
  Layout();
  Log(std::string("rate prompt shown: ") + kTitle);
}

// Without a main camera the dialog stays where it was last placed.
void RateDialog::Layout() {
  SceneObject* root = dialog_.Get();
  Camera* cam = Camera::main();
  if (!root || !cam) return;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const SceneObject* eye = cam->sceneObject();
  // A little behind the ad overlay (which stands at twice the near plane).
  const float distance = cam->nearClipPlane * 2.5f;
  // Dividing the visible height by the screen's pixel height makes one canvas unit one pixel: a
  // view 0.5 high on a 1000 pixel screen gives a scale of 0.0005.
  const float viewHeight = cam->ViewHeightAt(distance);
  root->GetComponent<Canvas>()->worldCamera = cam;
  root->SetPosition(eye->position() + eye->forward() * distance);
  root->SetRotation(eye->rotation());
  root->SetLocalScale(Vec3(viewHeight / h));
  root->GetChild(0)->GetComponent<Image>()->size = {w * 1.05f, h * 1.05f};
  // The tighter side decides: 1080 x 1920 gives min(2.0, 2.25) = 2.0 and a card 880 pixels wide;
  // 360 x 960 gives 0.75 and a card of 330.
  const float fit = std::min(h / kLayoutHeight, w / 480.0f);
  root->GetChild(1)->SetLocalScale(Vec3(fit));
}

// Follows the first touch only. A click needs the touch to begin and end on the same button;
// sliding off before the release drops it.
void RateDialog::TakeTouches() {
  SceneObject* root = dialog_.Get();
  if (!root) return;
  const auto& touches = Input::touches();
  if (!touches.empty()) {
    const TouchPoint& t = touches.front();
    const Canvas* canvas = root->GetComponent<Canvas>();
    const Camera* cam = canvas->camera();
    SceneObject* over = nullptr;
    for (const char* name : {kRateName, kLaterName})
      for (SceneObject* b : root->GetChild(1)->children())
        if (b->name == name && cam && b->GetComponent<Image>()->HitTest(*cam, t.position)) over = b;
    if (t.phase == TouchPhase::Began) {
      // A press beside the buttons stores null, so sliding onto a button afterwards does not click
      // it.
      pressed_ = over;
    } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      SceneObject* pressed = pressed_.Get();
      // Forgotten before the click, because the click runs Close(), which destroys the button's
      // tree.
      pressed_ = nullptr;
      if (pressed && pressed == over && t.phase == TouchPhase::Ended) pressed->GetComponent<Button>()->Click();
    }
  }
  // Also reached after a click has closed the dialog, so the touch that answered it does not go on
  // to what lies below.
  Input::ConsumeTouches();
}

void RateDialog::TakeKeys() {
  if (!dialog_) return;
  if (Input::KeyPressed(Key::Enter))
    Close(true);
  else if (Input::KeyPressed(Key::Escape))
    Close(false);
  // Nothing under the dialog answers a key while it is open.
  Input::ConsumeKeys();
}

// Does nothing when no dialog is open, so one dialog counts at most one answer.
void RateDialog::Close(bool rate) {
  SceneObject* root = dialog_.Get();
  if (!root) return;
  if (rate) ++rated_;
  Log(rate ? "rate prompt: the player chose to rate" : "rate prompt: not now");
  root->GetComponent<RateDialogDriver>()->dialog = nullptr;
  Destroy(root);
  // Both refs are cleared before onRated runs, so the callback already finds open() false and can
  // call Show() again.
  dialog_ = nullptr;
  pressed_ = nullptr;
  if (rate && onRated) onRated();
}

}  // namespace engine
