#pragma once
// Post: one upright post of the scene holding a stack of hoops, the view of
// one post of the level's board (puzzle/board.h), which holds the state and
// the rules: the game takes every post's lists from the board after each
// change (Game::SyncBoardView). This header holds the record and its
// lists; the scene side (cloning the post template, stacking the level's
// hoops, mapping a scene object back to its post, landing positions) lives
// beside it in post_object.cpp. A post with an empty `go` is a pure record,
// as tests use it.
//
// Callers may rely on: a hoop is in at most one list of one post.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/hoop.h"
#include "engine/math/math.h"
#include "engine/scene/ref.h"
#include "puzzle/board.h"
#include "puzzle/level_data.h"

namespace engine {
class SceneObject;
}

namespace hoopsort {

struct Post {
  engine::Ref<engine::SceneObject> go;  // empty for a pure record
  std::vector<Hoop*> hoops;           // resting hoops, index 0 is the bottom
  std::vector<Hoop*> projectedHoops;  // sent here and still flying, in send order
  int32_t capacity = 0;               // number of places, fixed at creation

  Post() = default;
  explicit Post(int32_t capacity_) : capacity(capacity_) {}

  // Every post of the current level, in creation order. The pool owns them.
  static std::vector<std::unique_ptr<Post>> pool;
  // The scene object every post is cloned from; set by the scene side.
  static engine::Ref<engine::SceneObject> postTemplate;

  // A pure post with `capacity` places, registered in `pool`.
  static Post& Create(int32_t capacity);

  // Scene side (post_object.cpp). A post of the level: registered in `pool`,
  // cloned from the template "post", its tubes generated for `capacity`, its
  // tap and target colliders ("box", "box2") sized to it, standing at
  // (pos.x, pos.y, 0), with `bs` (level-row order: the first element ends on
  // top) stacked on it bottom first.
  static Post& Create(engine::Vec2 pos, const std::vector<Hoop*>& bs, int32_t capacity);
  // The scene of a level's board: first a hoop for every hoop id of `board`
  // in skin `skin`, in id order (so Hoop::pool[id] is hoop id), then post i
  // of the board at positions[i] with its hoops stacked on it, for as many
  // posts as there are positions.
  static void CreateLevel(const Board& board, const std::vector<V2>& positions, int skin);
  // The same for the board of `level` (Board::FromData).
  static void CreateLevel(const Data& level, int skin);
  // Runs the set-up on its first use in a scene: empties `pool` and finds the
  // template "post". Create calls it; tests call it to start afresh.
  static void SetUp();
  // Destroys the scene object of every post, in pool order, then empties the
  // pool.
  static void Reset();
  // The first post of `pool` whose root object is `go`; null for null, for
  // any other object, and for a post without a scene object.
  static Post* Go(const engine::SceneObject* go);
  static Post* Go(const engine::Ref<engine::SceneObject>& go);

  // Where `h`, already added to `projectedHoops`, lands when it is set back
  // onto this post: the first projected hoop stands on the top resting hoop
  // (or 0.1 above the post's bottom), each later one a hoop height higher.
  engine::Vec3 GetNewHoopPos(const Hoop* h) const;
  // The first projected hoop standing 0.1 above the bottom of the post.
  engine::Vec3 GetAboveEmpty() const;
  // Where `h` is held once lifted off this post: centred over it, a little
  // clear of the top of its visible tube (so clear of every hoop in it, with
  // its shadow under it), at the depth it rests at. Rows of posts stand far
  // enough apart that a held hoop stays below the next row's tubes.
  engine::Vec3 HeldHoopPos(const Hoop* h) const;

  // The hoop on top: the last one sent here when `getProjected` and one is
  // flying, else the top resting hoop; null on a post without resting hoops.
  Hoop* Peek(bool getProjected) const;
  // Takes the top resting hoop off; null (and no change) when there is none.
  Hoop* Pop();
  // A hoop lands: it goes on top of `hoops` and leaves `projectedHoops`.
  void Push(Hoop* b);
  // The same as Push, for a hoop set back down by the short flight.
  void PutBack(Hoop* b);
  // A hoop is sent here: it is flying to this post.
  void Project(Hoop* b);
};

}  // namespace hoopsort
