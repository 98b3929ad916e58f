#pragma once
// Post: one upright post holding a stack of hoops. This header holds the
// puzzle record and its list logic; the scene side (cloning the post template,
// stacking the level's hoops, mapping a scene object back to its post, landing
// positions) lives beside it in its own file. A post with an empty `go` is a
// pure record, which is how the rules, the solver and tests use it.
//
// Callers may rely on: `hoops.size() + projectedHoops.size() <= capacity` as
// long as hoops are only sent to posts that are not Full(); a hoop is in at
// most one list of one post.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/hoop.h"
#include "puzzle/level_data.h"
#include "engine/math/math.h"
#include "engine/scene/ref.h"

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
  // A level's board: first every hoop of every row in skin `skin` (Null
  // entries make none), then one post per position with its row stacked on
  // it and as many places as the row has entries.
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
  // A hoop is sent here; it counts towards Full() and Empty() from now on.
  void Project(Hoop* b);

  bool Full() const;   // resting plus flying hoops fill every place
  bool Empty() const;  // no resting and no flying hoops
  // Empty, or every place holds a resting hoop of the bottom hoop's colour.
  // Flying hoops do not count.
  bool Complete() const;
};

}  // namespace hoopsort
