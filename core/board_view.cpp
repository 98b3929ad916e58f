// The scene as a view of the board: the level's board is read off the posts
// the level start built, and after every change the posts' hoop lists are
// taken from the board again, so the scene-side code (landing slots, the
// reset wait, the store) sees what the board says.
#include <unordered_map>

#include "core/game.h"

namespace hoopsort {
namespace {

Board BoardOfPosts() {
  Board b;
  std::unordered_map<const Hoop*, HoopId> ids;
  for (const auto& hoop : Hoop::pool) {
    ids.emplace(hoop.get(), static_cast<HoopId>(b.colors.size()));
    b.colors.push_back(hoop->color);
  }
  for (const auto& post : Post::pool) {
    b.capacity.push_back(post->capacity);
    std::vector<HoopId>& stack = b.hoops.emplace_back();
    for (const Hoop* h : post->hoops)
      if (auto it = ids.find(h); it != ids.end()) stack.push_back(it->second);
  }
  b.projectedHoops.resize(b.capacity.size());
  return b;
}

std::vector<Hoop*> HoopsOf(const std::vector<HoopId>& ids) {
  std::vector<Hoop*> out;
  out.reserve(ids.size());
  for (HoopId id : ids) out.push_back(Hoop::pool[id].get());
  return out;
}

}  // namespace

void Game::StartBoard() {
  board = BoardOfPosts();
}

void Game::SyncBoardView() {
  for (size_t i = 0; i < Post::pool.size() && i < board.hoops.size(); ++i) {
    Post& post = *Post::pool[i];
    post.hoops = HoopsOf(board.hoops[i]);
    post.projectedHoops = HoopsOf(board.projectedHoops[i]);
  }
}

}  // namespace hoopsort
