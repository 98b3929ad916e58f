#pragma once
// KeyboardPlay: play on a desktop keyboard, a thin layer over the operations
// a tap calls. The number row picks posts in reading order (the top row left
// to right, then the next): `1`…`9`, `0`, `-`, `=` (and `[`, `]` for the
// boards of thirteen and fourteen posts) lift the top hoop of that
// post, the same key again puts it back and another post's key drops it
// there, exactly as tapping the posts would. On the board `R`, `S`, `U` (or
// Ctrl+Z), `H`, `M` and `Esc` press the buttons a player would click
// (restart, store, undo, hint, sound, the settings), only while that button
// is on screen. Every other page is left by Enter or Escape through its own
// button (the ending also by Space, N and the right arrow); a dialog over
// the board answers its keys and the board none. While a key holds
// a hoop, a ring marks the picked post.
#include <vector>

#include "engine/input/keys.h"
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
}

namespace hoopsort {

class Game;
struct Post;

// The post keys in reading order.
inline constexpr engine::Key kPostKeys[] = {
    engine::Key::Num1, engine::Key::Num2, engine::Key::Num3, engine::Key::Num4,
    engine::Key::Num5, engine::Key::Num6, engine::Key::Num7, engine::Key::Num8,
    engine::Key::Num9, engine::Key::Num0, engine::Key::Minus, engine::Key::Equals,
    engine::Key::LeftBracket, engine::Key::RightBracket};

// Indices of `positions` in reading order: rows from the top down (points
// whose heights differ by less than `rowTolerance` share a row), each row
// from left to right.
std::vector<int> ReadingOrder(const std::vector<engine::Vec2>& positions, float rowTolerance = 0.5f);

// The index of `key` among the post keys; -1 for any other key.
int PostKeyIndex(engine::Key key);

class KeyboardPlay : public engine::BehaviourOf<KeyboardPlay> {
 public:
  // After the game's own step, so a level solved this frame already ended
  // play before a key is looked at.
  static constexpr int kUpdateOrder = engine::UpdateStage::kLate;
  int UpdateOrder() const override { return kUpdateOrder; }

  void Update() override;

  // The post a key picked while its hoop is still held; null otherwise.
  Post* marked() const;
  engine::SceneObject* marker() const { return marker_.Get(); }

 private:
  Game* game();
  void PressPost(Game& game, int index);
  void PressPage(Game& game, engine::Key key);
  void UpdateMarker(Game& game);

  engine::Ref<engine::SceneObject> marked_;  // the post's own object
  engine::Ref<engine::SceneObject> marker_;
};

}  // namespace hoopsort
