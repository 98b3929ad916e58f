// Undo: the latest move is taken back by the same kind of flight as a move,
// the hoop rising off the post it went to and dropping back onto the post it
// came from. A held hoop is put back first and a flight under way lands
// first; the undo then waits for a settled board.
#include "core/game.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "fx/rotato.h"
#include "motion/scene_object_extension.h"
#include "motion/tween.h"
#include "services/settings.h"
#include "services/util.h"

namespace hoopsort {

namespace SOE = SceneObjectExtension;

bool Game::CanQueueUndo() const { return !completed && !board.moves.empty() && !board.LevelComplete(); }

void Game::Undo() {
  if (!CanQueueUndo()) return;
  undoPending_ = true;
  if (board.held != kNoHoop) DropHeld({board.activePost, FlightKind::ShortPutBack});
  RunPendingUndo();
}

void Game::RunPendingUndo() {
  if (!undoPending_) return;
  if (!CanQueueUndo()) {
    undoPending_ = false;
    return;
  }
  if (!board.Settled()) return;
  undoPending_ = false;
  const std::optional<Board::Undoing> undo = board.BeginUndo();
  if (!undo) return;
  SyncBoardView();
  ++undos;
  KeepPosition({Util::Added(Keys::statUndos, 1)});
  ClearHint();
  UpdateMoveTexts();
  if (onUndo) onUndo();

  const HoopId id = undo->hoop;
  const int to = undo->move.from;
  engine::Ref<engine::SceneObject> go = Hoop::pool[id]->go;
  if (!go) return;
  SOE::Orphan(go.Get());
  // The rise of a lift, then the drop.
  LevelTicket ticket = Ticket();
  SOE::To(
      go, Post::pool[undo->move.to]->HeldHoopPos(Hoop::pool[id].get()), Settings::FlightSeconds(0.1f), -1,
      Motion::SMOOTH,
      [ticket, go] {
        engine::SceneObject* o = go.Get();
        if (!ticket || !o) return;
        if (auto* body = o->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
        for (engine::Collider* c : o->GetComponentsInChildren<engine::Collider>(true)) c->enabled = false;
        if (auto* spin = o->GetComponent<Rotato>()) spin->on = true;
      },
      [ticket, to, id] {
        if (Game* game = ticket.Get()) game->ToPost(to, id);
      },
      Hoop::pool[id]->flight);
}

}  // namespace hoopsort
