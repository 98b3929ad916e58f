/*
 * Moves hoops through a post's two lists: Project adds one in flight, and Push lands it on the
 * stack.
 */
#include "core/post.h"

#include <algorithm>

namespace hoopsort {

std::vector<std::unique_ptr<Post>> Post::pool;
engine::Ref<engine::SceneObject> Post::postTemplate;

Post& Post::Create(int32_t capacity) {
  pool.push_back(std::make_unique<Post>(capacity));
  return *pool.back();
}

Hoop* Post::Peek(bool getProjected) const {
  if (getProjected && !projectedHoops.empty()) return projectedHoops.back();
  return hoops.empty() ? nullptr : hoops.back();
}

Hoop* Post::Pop() {
  // Peek(false) passes over hoops still in flight, so only a resting one comes off.
  Hoop* top = Peek(false);
  if (top) hoops.pop_back();
  return top;
}

void Post::Push(Hoop* b) {
  hoops.push_back(b);
  auto it = std::find(projectedHoops.begin(), projectedHoops.end(), b);
  // A hoop never projected here is just stacked; erasing end() would be undefined.
  if (it != projectedHoops.end()) projectedHoops.erase(it);
}

void Post::PutBack(Hoop* b) { Push(b); }

void Post::Project(Hoop* b) { projectedHoops.push_back(b); }

}  // namespace hoopsort
