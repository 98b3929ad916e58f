#include "puzzle/level_measures.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <numeric>
#include <unordered_set>

#include "puzzle/packed_position.h"

namespace hoopsort {
namespace {

using Clock = std::chrono::steady_clock;

// Positions packed one word per post, posts kept in order of capacity and
// posts of one capacity sorted, so equal positions have equal words.
using Word = PostWord;

class Space {
 public:
  explicit Space(const Puzzle& p) {
    order_.resize(p.capacity.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return p.capacity[a] < p.capacity[b]; });
    std::vector<int> cap;
    for (int post : order_) cap.push_back(p.capacity[post]);
    slots_ = CapacityClasses(std::move(cap));
  }

  size_t Posts() const { return slots_.cap.size(); }

  std::vector<Word> Pack(const Puzzle& p) const {
    std::vector<Word> s;
    for (int post : order_) s.push_back(PackStack(p.stacks[post]));
    Canon(s);
    return s;
  }

  void Canon(std::vector<Word>& s) const { slots_.Canonicalize(s); }

  bool LevelComplete(const std::vector<Word>& s) const { return hoopsort::LevelComplete(s, slots_.cap); }

  bool CanMove(const std::vector<Word>& s, size_t from, size_t to) const {
    return hoopsort::CanMove(s, slots_.cap, static_cast<int>(from), static_cast<int>(to));
  }
  // A move a player sees as tidy: onto an empty post or onto its own colour.
  bool Tidy(const std::vector<Word>& s, size_t from, size_t to) const {
    return CanMove(s, from, to) && (s[to] == 0 || TopNibble(s[to]) == TopNibble(s[from]));
  }

  // The canonical position after moving the top hoop of `from` onto `to`.
  std::vector<Word> After(std::vector<Word> s, size_t from, size_t to) const {
    MoveTop(s[from], s[to]);
    Canon(s);
    return s;
  }

  static std::string Key(const std::vector<Word>& s) {
    std::string k(s.size() * sizeof(Word), '\0');
    std::memcpy(k.data(), s.data(), k.size());
    return k;
  }

 private:
  std::vector<int> order_;  // post order[k] in slot k
  CapacityClasses slots_;
};

// Answers "can tidy moves finish this?" for many positions of one level,
// remembering every position a failed search went through: all of them are
// dead ends too, since whatever tidy play reaches from them it reached.
class TidyOracle {
 public:
  TidyOracle(const Space& space, size_t maxStates) : space_(space), maxStates_(maxStates) {}

  std::optional<bool> Ask(const std::vector<Word>& start) {
    const std::string startKey = Space::Key(start);
    if (good_.count(startKey)) return true;
    if (bad_.count(startKey)) return false;
    std::unordered_set<std::string> seen{startKey};
    std::vector<std::vector<Word>> stack{start};
    const size_t n = space_.Posts();
    while (!stack.empty()) {
      std::vector<Word> s = std::move(stack.back());
      stack.pop_back();
      if (space_.LevelComplete(s)) {
        good_.insert(startKey);
        return true;
      }
      // Moves onto a matching hoop are tried before moves onto an empty post.
      for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
          for (size_t j = 0; j < n; ++j) {
            if (!space_.Tidy(s, i, j) || (s[j] == 0) != (pass == 0)) continue;
            std::vector<Word> child = space_.After(s, i, j);
            std::string key = Space::Key(child);
            if (good_.count(key)) {
              good_.insert(startKey);
              return true;
            }
            if (bad_.count(key) || !seen.insert(std::move(key)).second) continue;
            if (seen.size() > maxStates_) return std::nullopt;
            stack.push_back(std::move(child));
          }
        }
      }
    }
    bad_.insert(seen.begin(), seen.end());
    return false;
  }

 private:
  const Space& space_;
  size_t maxStates_;
  std::unordered_set<std::string> good_, bad_;
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void Cut(LevelMeasures& m, const std::string& what) {
  m.complete = false;
  if (!m.detail.empty()) m.detail += "; ";
  m.detail += what;
}

}  // namespace

std::optional<bool> TidySolvable(const Puzzle& position, size_t maxStates) {
  const Space space(position);
  return TidyOracle(space, maxStates).Ask(space.Pack(position));
}

LevelMeasures MeasureLevel(const Puzzle& start, const MeasureLimits& limits) {
  const Clock::time_point began = Clock::now();
  const double budget = limits.maxSeconds;
  LevelMeasures m;
  m.complete = true;

  // Par: the proof gets up to half of the budget.
  SolveLimits solveLimits = limits.solve;
  if (budget > 0) {
    solveLimits.maxSeconds = solveLimits.maxSeconds > 0 ? std::min(solveLimits.maxSeconds, budget / 2) : budget / 2;
  }
  SolveResult proof;
  if (limits.provenPar >= 0) {
    proof.status = SolveStatus::Solved;
    proof.moves = limits.provenPar;
  } else {
    proof = Solve(start, solveLimits);
  }
  m.status = proof.status;
  m.par = proof.moves;
  if (proof.status == SolveStatus::Invalid) {
    m.complete = false;
    m.detail = proof.detail;
    return m;
  }
  if (proof.status == SolveStatus::LimitExceeded) Cut(m, "par not proven: " + proof.detail);

  int largest = 1;
  for (size_t i = 0; i < start.stacks.size(); ++i) {
    m.freePlaces += start.capacity[i] - static_cast<int>(start.stacks[i].size());
    largest = std::max(largest, start.capacity[i]);
  }
  m.room = static_cast<double>(m.freePlaces) / largest;

  // The positions nearest the start, breadth first; the exploration and the
  // dead-end questions get up to a quarter of the budget.
  const Space space(start);
  const size_t n = space.Posts();
  TidyOracle oracle(space, limits.tidyStates);
  const double exploreUntil = budget > 0 ? budget * 0.75 : 0;
  auto late = [&](double until) { return until > 0 && Seconds(began) > until; };
  {
    const std::vector<Word> root = space.Pack(start);
    std::unordered_set<std::string> seen{Space::Key(root)};
    std::deque<std::vector<Word>> queue{root};
    std::vector<std::vector<Word>> visited;
    bool cut = false;
    while (!queue.empty() && !cut) {
      std::vector<Word> s = std::move(queue.front());
      queue.pop_front();
      for (size_t i = 0; i < n && !cut; ++i) {
        for (size_t j = 0; j < n; ++j) {
          if (!space.CanMove(s, i, j)) continue;
          std::vector<Word> child = space.After(s, i, j);
          if (!seen.insert(Space::Key(child)).second) continue;
          if (seen.size() > limits.maxPositions || late(exploreUntil)) {
            seen.erase(Space::Key(child));
            cut = true;
            break;
          }
          queue.push_back(std::move(child));
        }
      }
      visited.push_back(std::move(s));
      if (visited.size() == 1) {
        m.firstMoves = static_cast<int>(queue.size());
        for (const auto& child : queue) {
          if (late(exploreUntil)) break;
          if (std::optional<bool> open = oracle.Ask(child)) ++(*open ? m.openFirstMoves : m.closedFirstMoves);
        }
      }
    }
    m.reachable = seen.size();
    m.reachableAll = !cut;
    for (auto& q : queue) visited.push_back(std::move(q));
    size_t dead = 0;
    const size_t step = std::max<size_t>(1, (visited.size() + limits.deadEndSample - 1) /
                                                std::max<size_t>(1, limits.deadEndSample));
    for (size_t v = 0; v < visited.size(); v += step) {
      const std::vector<Word>& s = visited[v];
      if (late(exploreUntil)) {
        Cut(m, "dead ends asked of " + std::to_string(m.deadEndsAsked) + " positions only");
        break;
      }
      if (std::optional<bool> open = oracle.Ask(s)) {
        ++m.deadEndsAsked;
        if (!*open) ++dead;
      }
    }
    if (m.deadEndsAsked > 0) m.deadEndShare = static_cast<double>(dead) / m.deadEndsAsked;
  }

  // The simulated player takes what is left.
  PlayerDef player = limits.player;
  player.par = std::max(m.par, 1);
  const double left = budget > 0 ? std::max(0.0, budget - Seconds(began)) : 0;
  if (budget > 0 && left <= 0) {
    Cut(m, "no time left for the simulated player");
  } else {
    m.player = SimulatePlayer(start, player, budget > 0 ? left : 0);
    if (m.player.runs < player.runs) {
      Cut(m, "the simulated player played " + std::to_string(m.player.runs) + " of " +
                 std::to_string(player.runs) + " runs");
    }
  }
  m.score = DifficultyScore(m);
  return m;
}

LevelMeasures MeasureLevel(const Data& level, const MeasureLimits& limits) {
  return MeasureLevel(PuzzleFromData(level), limits);
}

// The score weighs what a player feels most. Each part is scaled to 0..1:
// - 35: the simulated player fails. A level that play by eye does not solve
//   is hard, whatever else is true of it.
// - 20: par, up to 40 moves. Long levels tire even when every move is plain.
// - 15: the share of dead ends among the positions near the start: how easily
//   a wrong move leads where tidy play cannot finish.
// - 10: the share of first moves that already lead into a dead end: how hard
//   it is to begin well. Only answered questions count: a first move whose
//   tidy search ran past its limit (a roomy board) is no proven trap.
// - 10: little room. One free post's worth of places counts fully, three or
//   more not at all.
// - 10: detours: the simulated player's mean moves beyond par, up to three
//   times par (fully, too, when it never solves the level).
double DifficultyScore(const LevelMeasures& m) {
  const double fail = m.player.runs > 0 ? 1.0 - m.player.successRate : 0.0;
  const double length = std::clamp(m.par / 40.0, 0.0, 1.0);
  const int answered = m.openFirstMoves + m.closedFirstMoves;
  const double closedStart = answered > 0 ? static_cast<double>(m.closedFirstMoves) / answered : 0.0;
  const double tight = std::clamp(1.0 - (m.room - 1.0) / 2.0, 0.0, 1.0);
  double detours = 1.0;
  if (m.player.solved > 0 && m.par > 0) detours = std::clamp((m.player.meanMoves / m.par - 1.0) / 2.0, 0.0, 1.0);
  if (m.par <= 0) detours = 0;
  return 35 * fail + 20 * length + 15 * m.deadEndShare + 10 * closedStart + 10 * tight + 10 * detours;
}

}  // namespace hoopsort
