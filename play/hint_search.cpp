#include "play/hint_search.h"

#include <algorithm>

namespace hoopsort {

void HintSearch::Start(const Board& position, int fewest) {
  position_ = position.Position();
  position_.moves.clear();
  answer_ = {};
  proven_ = 0;
  fromLine_ = false;
  done_ = false;
  if (AnswerFromLine()) return;
  known_ = fewest;
  nearLineAnswer_ = false;
  if (fewest < 0 && NextToLine()) return;
  if (fewest >= 1) {
    // First that no shorter line exists, then a line of that length.
    SolveLimits below = kKnownFewestLimits;
    below.fewest = fewest - 1;
    Begin(Stage::Below, below);
  } else {
    Begin(Stage::Proof, kHintLimits);
  }
}

// One move off the proven line, the fewest moves differ from those of the
// line's position by at most one (every move can be taken back): a line one
// shorter, or as long, is searched for depth first; when neither exists,
// taking the move back and following the line is proven the fewest.
bool HintSearch::NextToLine() {
  if (lineMoves_.empty() || position_.capacity != lineCapacity_) return false;
  // The line's position nearest its end that one move reaches.
  size_t best = linePositions_.size();
  SolveMove back{};
  for (int from = 0; from < position_.PostCount(); ++from)
    for (int to = 0; to < position_.PostCount(); ++to) {
      Board b = position_;
      if (!b.ApplyMove({from, to})) continue;
      const std::vector<std::vector<BallColor>> there = b.Stacks();
      for (size_t k = linePositions_.size(); k-- > 0 && (best == linePositions_.size() || k > best);) {
        if (linePositions_[k] != there) continue;
        best = k;
        back = {from, to};
        break;
      }
    }
  if (best == linePositions_.size()) return false;
  nearLine_.assign(1, back);
  nearLine_.insert(nearLine_.end(), lineMoves_.begin() + static_cast<std::ptrdiff_t>(best), lineMoves_.end());
  known_ = static_cast<int>(nearLine_.size()) - 2;
  SolveLimits shorter = kKnownFewestLimits;
  shorter.fewest = known_;
  Begin(Stage::NearShorter, shorter);
  return true;
}

void HintSearch::StartWayOut(const Board& position) {
  position_ = position.Position();
  position_.moves.clear();
  answer_ = {};
  proven_ = 0;
  fromLine_ = false;
  nearLineAnswer_ = false;
  done_ = false;
  if (AnswerFromLine()) return;
  Begin(Stage::WayOut, kWayOutLimits);
}

void HintSearch::Begin(Stage stage, const SolveLimits& limits) {
  stage_ = stage;
  solver_.Start(position_, limits);
  if (solver_.Done()) Continue(0);
}

bool HintSearch::Continue(double seconds) {
  if (done_) return true;
  if (!solver_.Continue(seconds)) return false;
  SolveResult r = solver_.result();
  switch (stage_) {
    case Stage::NearShorter:
    case Stage::NearAsLong:
      nearLineAnswer_ = true;
      if (r.status == SolveStatus::Solved && r.optimal) break;
      nearLineAnswer_ = false;
      if (r.status != SolveStatus::LimitExceeded || r.lowerBound != known_ + 1) {
        Begin(Stage::Proof, kHintLimits);
        return done_;
      }
      if (stage_ == Stage::NearShorter) {
        SolveLimits asLong = kKnownFewestLimits;
        asLong.fewest = ++known_;
        Begin(Stage::NearAsLong, asLong);
        return done_;
      }
      // Nothing as short as the line's position: back onto the line.
      nearLineAnswer_ = true;
      r = {};
      r.status = SolveStatus::Solved;
      r.path = nearLine_;
      r.moves = static_cast<int>(r.path.size());
      r.lowerBound = r.moves;
      break;
    case Stage::Below:
      if (r.status == SolveStatus::LimitExceeded && r.lowerBound == known_) {
        SolveLimits known = kKnownFewestLimits;
        known.fewest = known_;
        Begin(Stage::Known, known);
      } else {
        Begin(Stage::Proof, kHintLimits);
      }
      return done_;
    case Stage::Known:
      // Found in the proven count: the answer. Otherwise (past the budget,
      // or the count was not right after all) search as for any position.
      if (r.status == SolveStatus::Solved && r.optimal) break;
      Begin(Stage::Proof, kHintLimits);
      return done_;
    case Stage::Proof:
      if (r.status != SolveStatus::LimitExceeded) break;
      proven_ = r.lowerBound;
      Begin(Stage::Fallback, kHintFallbackLimits);
      return done_;
    case Stage::Fallback:
      if (r.status == SolveStatus::Solved) {
        r.lowerBound = std::max(r.lowerBound, proven_);
        r.optimal = r.moves <= r.lowerBound;
      }
      break;
    case Stage::WayOut:
      break;
  }
  Finish(std::move(r));
  return true;
}

void HintSearch::Finish(SolveResult r) {
  answer_ = std::move(r);
  done_ = true;
  if (answer_.status == SolveStatus::Solved && answer_.optimal) KeepLine(position_, answer_.path);
}

void HintSearch::KeepLine(const Board& from, const std::vector<SolveMove>& line) {
  lineCapacity_ = from.capacity;
  linePositions_.clear();
  lineMoves_ = line;
  Board at = from;
  for (SolveMove m : lineMoves_) {
    linePositions_.push_back(at.Stacks());
    at.ApplyMove(m);
  }
}

bool HintSearch::AdoptLine(const Board& position, const std::vector<SolveMove>& line) {
  Board start = position.Position();
  start.moves.clear();
  if (!LineSorts(start, line)) return false;
  KeepLine(start, line);
  return true;
}

bool HintSearch::AnswerFromLine() {
  if (lineMoves_.empty() || position_.capacity != lineCapacity_) return false;
  const std::vector<std::vector<BallColor>> here = position_.Stacks();
  for (size_t k = 0; k < linePositions_.size(); ++k) {
    if (linePositions_[k] != here) continue;
    answer_.status = SolveStatus::Solved;
    answer_.path.assign(lineMoves_.begin() + static_cast<std::ptrdiff_t>(k), lineMoves_.end());
    answer_.moves = static_cast<int>(answer_.path.size());
    answer_.lowerBound = answer_.moves;
    answer_.optimal = true;
    fromLine_ = true;
    done_ = true;
    return true;
  }
  return false;
}

void HintSearch::Forget() {
  lineCapacity_.clear();
  linePositions_.clear();
  lineMoves_.clear();
}

const SolveResult& HintSearch::Run(const Board& position) {
  Start(position);
  while (!Continue(3600)) {
  }
  return result();
}

}  // namespace hoopsort
