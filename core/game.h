#pragma once
// Game: the one controller behaviour of the scene. It counts the level files,
// builds the UI registry, starts levels, runs the per-frame move engine and
// the ending, the store and the rewards. Its operations are defined in
// several files, one per concern (core/game_level.cpp, play/..., ui/...).
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/hoop.h"
#include "core/level_data.h"
#include "core/level_loading.h"
#include "core/post.h"
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Button;
class Camera;
class Image;
class RichText;
class SceneObject;
class Text;
}

namespace hoopsort {

class Game : public engine::BehaviourOf<Game> {
 public:
  using Post = hoopsort::Post;
  using Hoop = hoopsort::Hoop;
  using BallColor = hoopsort::BallColor;
  using Data = hoopsort::Data;
  using V2 = hoopsort::V2;

  // Set in the scene.
  std::vector<engine::Color> hoopColorValues;  // one per BallColor value 0..11
  engine::Color buttonColor{1.0f};
  engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color brown{0.45f, 0.3f, 0.15f, 1.0f};

  // Levels.
  int levelCount = 0;

  // Move engine.
  engine::Ref<engine::Camera> camera;
  Post* activePost = nullptr;
  Post* receivingPost = nullptr;
  std::deque<Hoop*> activeHoops;
  bool interactable = true;
  bool completed = false;

  // Store.
  bool createdShopItems = false;
  bool rolling = false;  // a random unlock's roll is running; the items wait

  // UI registry (ui/ui_registry.cpp): canvas elements by key, built once.
  template <class T>
  using Registry = std::map<std::string, std::vector<engine::Ref<T>>, std::less<>>;
  std::map<std::string, engine::Ref<engine::SceneObject>, std::less<>> pages;
  Registry<engine::Text> texts;
  Registry<engine::RichText> proTexts;
  Registry<engine::Button> buttons;
  Registry<engine::Image> images;

  void EstablishUI();
  // The page registered under `name`; null (with an error in the log) when
  // the canvas has none.
  engine::SceneObject* page(std::string_view name) const;
  void ShowPage(std::string_view name, bool visible);
  void text(std::string_view name, std::string_view value);
  void text(std::string_view name, bool active);
  std::vector<engine::SceneObject*> image(std::string_view name) const;
  void button(std::string_view name, bool active);
  std::vector<engine::SceneObject*> button(std::string_view name) const;
  void UpdateGems();

  // Button dispatcher (ui/button_dispatcher.cpp).
  void OnButton(engine::SceneObject* go);
  engine::Routine Wait();

  // Store and unlocks (ui/store.cpp).
  void ShowStore();
  void HideStore();
  void UpdateUnlocks();
  void UpdateUnlockButtons();
  bool IsUnlocked(int index);
  void SetUnlocked(int index);
  void UnlockRandom();                          // the "unlock random" press
  void StoreItemPress(engine::SceneObject* item);  // a "paperunlock (N)" press

  // Level set-up and lifecycle (core/game_level.cpp).
  void Start() override;  // the creation step
  void StartLevel();
  void ToNextLevel();
  std::optional<Data> GetData(int levelNum);
  // The level to build as levelNum: GetData's, when `levelCheck` finds it
  // playable; a refused one is logged with the reason and gives nothing.
  std::optional<Data> GetPlayableData(int levelNum);
  LevelCheck levelCheck;  // set by the session; empty plays whatever decodes

  // Move engine (play/move_engine.cpp).
  void Update() override;
  // A tap on `post`: lifts its top hoop when nothing is held, otherwise drops
  // the held hoop by the tap rule (back onto its own post, or onto this one).
  // Touches and the keyboard both move hoops through it.
  void TapPost(Post* post);

  // Hoop flights (play/hoop_flights.cpp).
  void OutOfPost(Post* post, Hoop* hoop);
  void ToPostShort(Post* post, Hoop* hoop);
  void ToPost(Post* post, Hoop* hoop);
  void HapticMed();

  // Level completion (play/level_completion.cpp).
  engine::Routine End();
  static engine::Routine Confetti();

  // Gem rewards (ui/gem_rewards.cpp).
  void RewardGemsForLevel();
  void RewardGems(int amt);
  void HapticLight();

 private:
  // Shows or hides every post and hoop of the level (store, settings).
  static void SetBoardVisible(bool visible);
  engine::Routine Move(Post* post, Hoop* hoop);
  // A level that always builds, for when no level file can be read.
  static Data FallbackLevel();
};

}  // namespace hoopsort
