#include "levels/generator.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <set>

#include "puzzle/board_layout.h"
#include "puzzle/deal.h"
#include "levels/level_folder.h"
#include "puzzle/position_key.h"

namespace hoopsort {
namespace {

constexpr int kCurveEnd = 1000;

// The level that brings each element. Early stretches are short, so the
// first minutes keep bringing something; later ones leave time to master it.
using Kind = LevelElement::Kind;
constexpr LevelElement Colours(int n) { return {Kind::Colours, n}; }
constexpr LevelElement Capacity(int n) { return {Kind::Capacity, n}; }

const std::vector<CurveElement> kElements = {
    {12, Colours(3)},       {30, Capacity(4)},          {55, Colours(4)},   {85, Colours(5)},
    {120, Capacity(5)},     {170, {Kind::OneFreePost}}, {225, Colours(6)},
    {285, {Kind::MixedCapacities}}, {345, Colours(7)},  {405, Capacity(6)}, {470, Colours(8)},
    {535, Colours(9)},      {600, Colours(10)},         {670, {Kind::ThreeRows}}, {750, Colours(11)},
    {840, Colours(12)},
};

int ElementLevel(Kind kind) {
  for (const CurveElement& e : kElements) {
    if (e.element.kind == kind) return e.level;
  }
  return kCurveEnd;
}

// What the levels up to some level have brought.
struct Unlocked {
  int colours = 2;
  int largestCapacity = 3;
  bool mixed = false, oneFree = false, threeRows = false;
};

Unlocked UnlockedAt(int level) {
  Unlocked u;
  for (const CurveElement& e : kElements) {
    if (e.level > level) break;
    switch (e.element.kind) {
      case Kind::Colours: u.colours = e.element.count; break;
      case Kind::Capacity: u.largestCapacity = e.element.count; break;
      case Kind::MixedCapacities: u.mixed = true; break;
      case Kind::OneFreePost: u.oneFree = true; break;
      case Kind::ThreeRows: u.threeRows = true; break;
      case Kind::None: break;
    }
  }
  return u;
}

// The largest board the other parts of the game are measured on: hints must
// answer and a frame must draw in time on it.
constexpr int kMaxHoops = 40;
constexpr int kMaxPosts = 14;
constexpr int kMaxHoopsOnThreeRows = 36;

// Colours that posts of a capacity can take within the largest board.
int ColourLimit(int capacity) {
  switch (capacity) {
    case 3: return 12;
    case 4: return 10;
    case 5: return 8;
    default: return 6;
  }
}

int HoopsIn(const LevelShape& s) { return s.colours * s.capacity + s.tallColours; }

// Keeps a shape inside the board and the largest board's size.
void Fit(LevelShape& s, const Unlocked& u) {
  s.colours = std::clamp(s.colours, 2, std::min(u.colours, ColourLimit(s.capacity)));
  if (s.tallColours > 0) s.tallColours = std::clamp(s.tallColours, 1, s.colours - 1);
  const int maxPosts = u.threeRows && s.LargestCapacity() <= 4 ? kMaxPosts : kMaxPostsPerRow * 2;
  if (s.Posts() > maxPosts) s.spare = std::max(1, maxPosts - s.colours);
  if (s.Posts() > maxPosts) s.colours = maxPosts - s.spare;
  if (s.Posts() > kMaxPostsPerRow * 2 && s.LargestCapacity() > 4) {
    s.capacity = std::min(s.capacity, 4 - (s.tallColours > 0 ? 1 : 0));
  }
  // A third row holds short posts only: no more hoops than twelve colours
  // of three, so the board with the most posts is no heavier than that.
  const int maxHoops = s.Posts() > 2 * kMaxPostsPerRow ? kMaxHoopsOnThreeRows : kMaxHoops;
  while (HoopsIn(s) > maxHoops) {
    if (s.tallColours > 0) {
      --s.tallColours;
    } else {
      --s.colours;
    }
  }
}

// The element a level shows off: a new stretch's element most of the time,
// an older one now and then.
void Feature(LevelShape& s, const LevelElement& element, const Unlocked& u) {
  if (element.kind == Kind::Capacity) {
    s.capacity = element.count;
  } else if (element.kind == Kind::MixedCapacities) {
    // Posts beside posts one place taller, but no taller than the
    // capacity that has come.
    s.capacity = std::min(s.capacity, u.largestCapacity - 1);
    s.tallColours = std::max(1, s.colours / 2);
  } else if (element.kind == Kind::OneFreePost) {
    s.spare = 1;
  } else if (element.kind == Kind::ThreeRows) {
    // Short posts of every colour there is, and spare posts only to make up
    // the third row.
    s.capacity = 3;
    s.colours = std::max(s.colours, u.colours);
    s.spare = std::max(s.spare, 2 * kMaxPostsPerRow + 1 - s.colours);
  }
}

// The share (in hundredths) of levels with one free post, once that has
// come: a few at first, most of the levels by the end.
int TightShare(int n, int phase) {
  const int from = ElementLevel(Kind::OneFreePost);
  const double since = std::max(0.0, static_cast<double>(n - from) / (kCurveEnd - from));
  return std::clamp(static_cast<int>(15 + 80 * since + 8 * (phase - 4)), 0, 90);
}

// Levels before this are all dealt; from there on, boards of more hoops than
// kLargestDealt, with mixed posts or with one free post are scrambled.
constexpr int kScrambleFrom = 100;
constexpr int kLargestDealt = 30;

LevelShape Gentle(const LevelElement& element, const Unlocked& u) {
  LevelShape s;
  s.capacity = 3;
  s.colours = 3;
  if (element.kind == Kind::Colours) {
    s.colours = element.count;
  } else if (element.kind == Kind::Capacity) {
    s.capacity = element.count;
  } else if (element.kind == Kind::MixedCapacities) {
    s.colours = 4;
    s.tallColours = 2;
  } else if (element.kind == Kind::OneFreePost) {
    s.spare = 1;
  } else if (element.kind == Kind::ThreeRows) {
    s.colours = u.colours - 2;
    s.spare = 2 * kMaxPostsPerRow + 1 - s.colours;
  }
  return s;
}

Puzzle Deal(const LevelShape& shape, LevelRng& rng) {
  std::vector<BallColor> palette;
  for (int c = 0; c < kColorCount; ++c) palette.push_back(static_cast<BallColor>(c));
  Shuffle(palette, rng);
  // The capacities of the posts the colours fill, then of the spare posts.
  std::vector<int> filled;
  std::vector<BallColor> hoops;
  for (int c = 0; c < shape.colours; ++c) {
    const int capacity = c < shape.colours - shape.tallColours ? shape.capacity : shape.capacity + 1;
    filled.push_back(capacity);
    hoops.insert(hoops.end(), capacity, palette[c]);
  }

  Puzzle p;
  p.capacity = filled;
  p.capacity.insert(p.capacity.end(), shape.spare, shape.capacity);
  p.stacks.assign(p.capacity.size(), {});
  if (shape.scramble > 0) {
    for (size_t post = 0; post < filled.size(); ++post) {
      p.stacks[post].assign(filled[post], palette[post]);
    }
    PackedPosition walk(p.capacity, p.stacks);
    Scramble(walk, shape.scramble, rng);
    p.stacks = walk.Stacks();
  } else if (shape.dealAcross) {
    Shuffle(hoops, rng);
    const int posts = static_cast<int>(p.capacity.size());
    for (BallColor h : hoops) {
      int post = Below(rng, posts);
      while (static_cast<int>(p.stacks[post].size()) >= p.capacity[post]) post = (post + 1) % posts;
      p.stacks[post].push_back(h);
    }
  } else {
    Shuffle(hoops, rng);
    size_t next = 0;
    for (size_t post = 0; post < filled.size(); ++post) {
      for (int k = 0; k < filled[post]; ++k) p.stacks[post].push_back(hoops[next++]);
    }
  }
  // The posts may stand in any order.
  return ShufflePosts(std::move(p), rng);
}

std::optional<GeneratedLevel> PickLevel(const LevelShape& shape, std::vector<GeneratedLevel> found) {
  if (found.empty()) return std::nullopt;
  std::stable_sort(found.begin(), found.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
    return a.measures.score < b.measures.score;
  });
  const double q = std::clamp(shape.hardness, 0.0, 1.0);
  return std::move(found[static_cast<size_t>(std::lround(q * static_cast<double>(found.size() - 1)))]);
}

uint64_t LevelSeed(uint64_t seed, int level, int attempt) {
  return Mix(Mix(seed) ^ Mix(static_cast<uint64_t>(level) * 0x100000001B3ull + static_cast<uint64_t>(attempt)));
}

// Level n from its own seed; candidates whose position is in `taken` are
// passed over.
std::optional<GeneratedLevel> MakeLevel(int n, uint64_t seed, int attempt, const std::set<std::string>& taken = {}) {
  if (n == 1) return TutorialLevel();
  LevelRng rng(LevelSeed(seed, n, attempt));
  auto make = [&](const LevelShape& shape) {
    std::vector<GeneratedLevel> found = GenerateCandidates(shape, rng, shape.candidates);
    std::erase_if(found, [&](const GeneratedLevel& l) { return taken.count(PositionKey(PuzzleFromData(l.data))) > 0; });
    return PickLevel(shape, std::move(found));
  };
  const LevelShape shape = ShapeFor(n);
  std::optional<GeneratedLevel> level = make(shape);
  // A shape the budget rarely proves falls back to one colour fewer.
  for (LevelShape easier = shape; !level && easier.colours > 2;) {
    --easier.colours;
    easier.tallColours = std::min(easier.tallColours, easier.colours - 1);
    level = make(easier);
  }
  return level;
}

}  // namespace

std::string LevelElement::Name() const {
  switch (kind) {
    case Kind::Colours: return std::to_string(count) + " colours";
    case Kind::Capacity: return "capacity " + std::to_string(count);
    case Kind::MixedCapacities: return "mixed capacities";
    case Kind::OneFreePost: return "one free post";
    case Kind::ThreeRows: return "three rows";
    case Kind::None: break;
  }
  return {};
}

const std::vector<CurveElement>& CurveElements() { return kElements; }

LevelShape ShapeFor(int n) {
  if (n <= 1) return TutorialLevel().shape;
  n = std::min(n, kCurveEnd);
  // Where the level stands in its stretch.
  int stretchStart = 2;
  LevelElement element;
  for (const CurveElement& e : kElements) {
    if (e.level > n) break;
    stretchStart = e.level;
    element = e.element;
  }
  const int k = n - stretchStart;
  const int phase = k % 10;
  const Unlocked u = UnlockedAt(n);
  LevelRng rng(Mix(static_cast<uint64_t>(n)));
  const double along = static_cast<double>(n - 2) / (kCurveEnd - 2);

  LevelShape s;
  if (k == 0 && element) {
    // The first level of an element shows it with room to spare.
    s = Gentle(element, u);
    s.element = element;
    s.hardness = 0;
  } else {
    s.capacity = 3 + Below(rng, u.largestCapacity - 2);
    s.colours = std::min(u.colours, ColourLimit(s.capacity)) - Below(rng, 2);
    const bool rest = phase == 9;
    if (rest) {
      // A rest after each climb: fewer colours and the easiest candidate.
      s.colours -= 2;
      s.hardness = 0;
    } else {
      // Each climb of ten picks ever harder candidates, and later climbs
      // start higher.
      s.hardness = std::min(1.0, 0.1 + 0.5 * along + 0.4 * phase / 8.0);
      const bool shows = element && Below(rng, 3) != 0;
      if (shows && element.kind != Kind::ThreeRows) Feature(s, element, u);
      // Elements of earlier stretches come back now and then: mixed posts
      // more often towards the end, and a board with one free post ever
      // more often from its own stretch on, most of all late in a climb.
      if (u.mixed && element.kind != Kind::MixedCapacities && Below(rng, 100) < 20 + static_cast<int>(25 * along)) {
        Feature(s, {Kind::MixedCapacities}, u);
      }
      if (u.oneFree && element.kind != Kind::OneFreePost && Below(rng, 100) < TightShare(n, phase)) {
        Feature(s, {Kind::OneFreePost}, u);
      }
      // A third row comes last: its posts are the colours and the room.
      // Until a twelfth colour comes, its short posts need two spare posts
      // to make up the row, so it takes the place of a roomier board, never
      // of one with one free post.
      const bool roomy = s.spare > 1 || u.colours >= 2 * kMaxPostsPerRow;
      const bool thirdRow = element.kind == Kind::ThreeRows ? shows : u.threeRows && Below(rng, 5) == 0;
      if (thirdRow && roomy) {
        Feature(s, {Kind::ThreeRows}, u);
      }
    }
    s.dealAcross = n < 30 || Below(rng, 3) == 0;
    // Two colours on three or four posts: the first steps need a few
    // different levels out of very few hoops.
    if (u.colours == 2) s.spare = 1 + Below(rng, 2);
    // Two colours give few distinct levels: once a third has come, every
    // level has at least three.
    s.colours = std::max(s.colours, std::min(u.colours, 3));
  }
  Fit(s, u);
  // Boards with one free post past the first steps, mixed posts and large
  // boards are scrambled from sorted: dealt at random they are seldom proven
  // in good time (the search must tell a long way round from none). The walk
  // grows along the curve and within each climb; a rest walks less.
  if (n >= kScrambleFrom && (s.spare == 1 || s.tallColours > 0 || HoopsIn(s) > kLargestDealt)) {
    const double walk = k == 0 || phase == 9 ? 1.0 : 1.2 + 1.8 * along + 0.6 * phase / 8.0;
    s.scramble = static_cast<int>(std::lround(walk * HoopsIn(s)));
    // These are most of the later levels; they choose from more candidates
    // the further along they are, so a hard pick is harder.
    s.candidates = 4 + static_cast<int>(std::lround(4 * along));
  }
  s.minMoves = std::max(2, HoopsIn(s) / 3);
  s.stateBudget = std::clamp<size_t>(static_cast<size_t>(HoopsIn(s)) * 5'000, 20'000, 300'000);
  return s;
}

GeneratedLevel TutorialLevel() {
  using C = BallColor;
  const Puzzle p{{3, 3, 3}, {{C::Red, C::Red, C::Red}, {C::Blue, C::Blue}, {C::Blue}}};
  GeneratedLevel level;
  level.data = LevelOf(p);
  level.measures = MeasureLevel(p);
  assert(level.measures.status == SolveStatus::Solved && level.measures.par == 1);
  level.moves = level.measures.par;
  level.line = Solve(p).path;
  level.shape.colours = 2;
  level.shape.capacity = 3;
  level.shape.spare = 1;
  level.shape.minMoves = 1;
  level.shape.hardness = 0;
  return level;
}

std::vector<GeneratedLevel> GenerateCandidates(const LevelShape& shape, LevelRng& rng, int candidates,
                                               int maxDeals) {
  std::vector<GeneratedLevel> found;
  std::set<std::string> keys;
  Solver solver;  // one set of tables for every deal
  for (int deal = 0; deal < maxDeals && static_cast<int>(found.size()) < candidates; ++deal) {
    const Puzzle p = Deal(shape, rng);
    const SolveResult r = solver.Solve(BoardOf(p), SolveLimits{shape.stateBudget});
    if (r.status != SolveStatus::Solved || r.moves < shape.minMoves) continue;
    if (!keys.insert(PositionKey(p)).second) continue;
    MeasureLimits limits;
    limits.provenPar = r.moves;
    found.push_back(GeneratedLevel{LevelOf(p), r.moves, r.path, shape, MeasureLevel(p, limits)});
  }
  return found;
}

std::optional<GeneratedLevel> GenerateLevel(const LevelShape& shape, LevelRng& rng, int candidates) {
  return PickLevel(shape, GenerateCandidates(shape, rng, candidates));
}

GeneratedSet GenerateSet(int count, uint64_t seed, unsigned threads,
                         const std::function<void(int level, double seconds)>& progress) {
  GeneratedSet set;
  if (count < 1) return set;
  std::vector<std::optional<GeneratedLevel>> made(static_cast<size_t>(count));
  ForEachParallel(made.size(), threads, [&](size_t i) {
    const auto began = std::chrono::steady_clock::now();
    made[i] = MakeLevel(static_cast<int>(i) + 1, seed, 0);
    if (progress) {
      progress(static_cast<int>(i) + 1, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
  });

  // No level may repeat an earlier one: a repeat is dealt again from
  // another seed, passing over every position already taken.
  std::set<std::string> seen;
  for (int n = 1; n <= count; ++n) {
    std::optional<GeneratedLevel>& level = made[n - 1];
    for (int attempt = 1; level && !seen.insert(PositionKey(PuzzleFromData(level->data))).second; ++attempt) {
      level = attempt <= 16 ? MakeLevel(n, seed, attempt, seen) : std::nullopt;
    }
    if (!level) {
      const LevelShape shape = ShapeFor(n);
      set.error = "level " + std::to_string(n) + ": no new deal of " + std::to_string(shape.colours) +
                  " colours on posts of " + std::to_string(shape.capacity) + " was proven within the budget";
      return set;
    }
    set.levels.push_back(std::move(*level));
  }
  return set;
}

}  // namespace hoopsort
