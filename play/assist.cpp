#include "play/assist.h"

namespace hoopsort {

void Assist::Start() {
  analysedKey_ = 0;
  searchedKey_ = 0;
  searchedForHint_ = false;
  provenSolvable_ = false;
  hintWanted_ = false;
  deadEnd_ = false;
  deadEndSaid_ = false;
  if (search_) search_->Forget();
  if (!solver_) {
    solver_ = std::make_shared<Solver>();
    solver_->Preallocate(kTableStates, kTableKeyBytes);
    search_ = std::make_shared<HintSearch>(*solver_);
  }
}

bool Assist::AdoptLine(const Board& board, const std::vector<SolveMove>& line) {
  return search_ && search_->AdoptLine(board, line);
}

const SolveResult* Assist::Analysis() const {
  return search_ && search_->Done() && analysedKey_ != 0 && searchedKey_ == analysedKey_ ? &search_->result()
                                                                                      : nullptr;
}

const SolveResult* Assist::TakeHintAnswer() {
  const SolveResult* r = Analysis();
  if (!hintWanted_ || !r || !searchedForHint_) return nullptr;
  hintWanted_ = false;
  return r;
}

Assist::Step Assist::Analyse(const Board& board, int par, double seconds) {
  Step step;
  if (!search_) return step;
  const Board rest = board.Position();
  const uint64_t key = rest.Hash() | 1;  // 0 means "nothing searched"
  if (key != analysedKey_) {
    // A hint asked for the old position goes with it.
    step.moved = analysedKey_ != 0;
    if (step.moved) {
      hintWanted_ = false;
      deadEnd_ = false;
    }
    analysedKey_ = key;
  }
  // A hint needs the fewest moves, and so does the level's start (its par
  // and its line); any other position is only checked for a way out.
  const bool forHint = hintWanted_ || rest.moves.empty();
  if (searchedKey_ != key || (forHint && !searchedForHint_)) {
    if (provenSolvable_ && !hintWanted_) return step;
    searchedKey_ = key;
    searchedForHint_ = forHint;
    if (forHint)
      search_->Start(rest, rest.moves.empty() ? par : -1);
    else
      search_->StartWayOut(rest);
    // A position on the proven line is answered at once.
    if (!search_->Done() && !search_->Continue(seconds)) return step;
  } else if (search_->Done() || !search_->Continue(seconds)) {
    return step;
  }
  step.answered = true;
  const SolveResult& r = search_->result();
  if (r.status == SolveStatus::Solved) provenSolvable_ = true;
  if (par < 0 && rest.moves.empty() && r.status == SolveStatus::Solved && r.optimal) step.par = r.moves;
  if (r.status == SolveStatus::Unsolvable) {
    deadEnd_ = true;
    step.firstDeadEnd = !deadEndSaid_;
    deadEndSaid_ = true;
  }
  return step;
}

}  // namespace hoopsort
