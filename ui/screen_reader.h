#pragma once
// What a screen reader is told about the game. The web page lays labelled
// buttons over the canvas where the posts and the interface's buttons are
// drawn, shows the level's figures as text, and reads out in a polite live
// region what happens: each move, each refusal, the level solved.
//
// Everything here reads the game as it is; only ReaderTapPost and
// ReaderPress act, and they act as a touch would: through Game::TapPost and
// the button's own click.
#include <string>
#include <vector>

#include "puzzle/board.h"

namespace hoopsort {

class Game;

// One control as the page lays it out: where it is drawn, in screen pixels
// from the top left, and what it says.
struct ReaderControl {
  std::string id;     // "post N" (counted from 1), or "button N" (see ReaderPress)
  std::string label;  // what a screen reader says
  float x = 0, y = 0, width = 0, height = 0;
};

struct ReaderView {
  std::vector<ReaderControl> posts;    // none while a page covers the board
  std::vector<ReaderControl> buttons;  // every button a tap could reach now
  std::string status;                  // "level 4 · moves 3 · par 12 · 160 gems"
  std::string note;                    // the menu's note while it shows one
};

// "red", "dark green", ... in the language shown, as every text here.
std::string ColourName(BallColor colour);
// "post 3: red, red, blue; 1 place free", bottom first; a lifted hoop is
// named as held above its post.
std::string PostLabel(const Board& board, int post);
// The posts and buttons a tap can reach now, and the level's figures.
ReaderView DescribeForReader(const Game& game);

// A tap on post `index` (from 0), as the reader's button for it makes one;
// what it did, when that is not a move (a move is told by the narrator): a
// lift, a hoop put back, or a refusal and why.
std::string ReaderTapPost(Game& game, int index);
// Clicks the button of `id` (as DescribeForReader gave it) when a tap could
// still reach it; false otherwise.
bool ReaderPress(const std::string& id);

// Says what happened since it last looked, a line for each: a level
// started, a move made or taken back, the level solved.
class ReaderNarrator {
 public:
  std::vector<std::string> Step(const Game& game);

 private:
  bool started_ = false;
  uint64_t generation_ = 0;
  std::vector<BoardMove> moves_;
  bool completed_ = false;
};

}  // namespace hoopsort
