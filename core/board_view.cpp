// The scene as a view of the board: the level start builds the board from
// the level's data and the posts and hoops from the board, and after every
// change the posts' hoop lists are taken from the board again, so the
// scene-side code (landing slots, the reset wait, the store) sees what the
// board says.
#include "core/game.h"
#include "engine/log/log.h"

namespace hoopsort {
namespace {

std::vector<Hoop*> HoopsOf(const std::vector<HoopId>& ids) {
  std::vector<Hoop*> out;
  out.reserve(ids.size());
  for (HoopId id : ids) out.push_back(Hoop::pool[id].get());
  return out;
}

}  // namespace

void Game::StartBoard(const Data& level, int skin) {
  board = Board::FromData(level);
  // A level read from a file has a position for every post; a record built
  // in code may not, and its posts past the positions are not played.
  const size_t posts = std::min(level.vialPositions.size(), board.capacity.size());
  if (posts < board.capacity.size()) {
    engine::Log("the level has " + std::to_string(board.capacity.size()) + " posts and " +
                     std::to_string(posts) + " positions; the posts without a place are left out");
    board.capacity.resize(posts);
    board.hoops.resize(posts);
    board.projectedHoops.resize(posts);
  }
  Post::CreateLevel(board, level.vialPositions, skin);
}

void Game::SyncBoardView() {
  for (size_t i = 0; i < Post::pool.size() && i < board.hoops.size(); ++i) {
    Post& post = *Post::pool[i];
    post.hoops = HoopsOf(board.hoops[i]);
    post.projectedHoops = HoopsOf(board.projectedHoops[i]);
  }
}

}  // namespace hoopsort
