#include "puzzle/position_key.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace hoopsort {
namespace {

// Colours are told apart by where they stand, refined the way graph
// canonisation does it: a colour's class is the multiset of (post shape in
// classes, height) of its hoops; a post's shape is its capacity and the classes
// of its hoops bottom first. Classes that still tie after refinement are split
// by trying each member first, and the smallest key over those tries wins.
class KeySearch {
 public:
  explicit KeySearch(const Puzzle& p) : puzzle_(p) {
    for (const auto& stack : p.stacks) {
      for (BallColor c : stack) {
        if (std::find(colours_.begin(), colours_.end(), c) == colours_.end()) colours_.push_back(c);
      }
    }
    std::sort(colours_.begin(), colours_.end());
  }

  std::string Run() {
    std::vector<int> cls(colours_.size(), 0);
    Search(Refine(cls));
    return best_;
  }

 private:
  static constexpr int kMaxLeaves = 512;

  int IndexOf(BallColor c) const {
    return static_cast<int>(std::lower_bound(colours_.begin(), colours_.end(), c) - colours_.begin());
  }

  std::vector<int> PostShape(size_t post, const std::vector<int>& cls) const {
    std::vector<int> shape{puzzle_.capacity[post]};
    for (BallColor c : puzzle_.stacks[post]) shape.push_back(cls[IndexOf(c)]);
    return shape;
  }

  // Splits classes by the colours' surroundings until nothing changes.
  std::vector<int> Refine(std::vector<int> cls) const {
    for (size_t round = 0; round <= colours_.size(); ++round) {
      using Seen = std::vector<std::pair<std::vector<int>, int>>;
      std::vector<std::pair<int, Seen>> signature(colours_.size());
      for (size_t i = 0; i < colours_.size(); ++i) signature[i].first = cls[i];
      for (size_t post = 0; post < puzzle_.stacks.size(); ++post) {
        const std::vector<int> shape = PostShape(post, cls);
        const auto& stack = puzzle_.stacks[post];
        for (size_t k = 0; k < stack.size(); ++k) {
          signature[IndexOf(stack[k])].second.push_back({shape, static_cast<int>(k)});
        }
      }
      for (auto& s : signature) std::sort(s.second.begin(), s.second.end());
      std::vector<int> order(colours_.size());
      std::iota(order.begin(), order.end(), 0);
      std::sort(order.begin(), order.end(), [&](int a, int b) { return signature[a] < signature[b]; });
      std::vector<int> next(colours_.size());
      int classes = 0;
      for (size_t r = 0; r < order.size(); ++r) {
        if (r > 0 && signature[order[r]] != signature[order[r - 1]]) ++classes;
        next[order[r]] = classes;
      }
      const bool stable = Count(next) == Count(cls);
      cls = std::move(next);
      if (stable) break;
    }
    return cls;
  }

  static int Count(const std::vector<int>& cls) {
    return cls.empty() ? 0 : *std::max_element(cls.begin(), cls.end()) + 1;
  }

  void Search(const std::vector<int>& cls) {
    if (leaves_ >= kMaxLeaves) return;
    // The first class with more than one colour, if any.
    std::map<int, std::vector<int>> members;
    for (size_t i = 0; i < cls.size(); ++i) members[cls[i]].push_back(static_cast<int>(i));
    for (const auto& [c, who] : members) {
      if (who.size() < 2) continue;
      for (int chosen : who) {
        // The chosen colour goes before the rest of its class.
        std::vector<int> split(cls);
        for (int& v : split) v *= 2;
        for (int other : who) split[other] += 1;
        split[chosen] -= 1;
        Search(Refine(split));
        if (leaves_ >= kMaxLeaves) return;
      }
      return;
    }
    ++leaves_;
    std::string key = Leaf(cls);
    if (best_.empty() || key < best_) best_ = std::move(key);
  }

  // Every colour in a class of its own: rename colours by class, sort the
  // posts and write them out.
  std::string Leaf(const std::vector<int>& cls) const {
    std::vector<std::vector<int>> posts;
    for (size_t post = 0; post < puzzle_.stacks.size(); ++post) posts.push_back(PostShape(post, cls));
    std::sort(posts.begin(), posts.end());
    std::string key;
    for (const auto& shape : posts) {
      key += static_cast<char>(shape[0]);
      key += static_cast<char>(shape.size() - 1);
      for (size_t k = 1; k < shape.size(); ++k) key += static_cast<char>('a' + shape[k]);
    }
    return key;
  }

  const Puzzle& puzzle_;
  std::vector<BallColor> colours_;
  std::string best_;
  int leaves_ = 0;
};

}  // namespace

std::string PositionKey(const Puzzle& puzzle) { return KeySearch(puzzle).Run(); }

}  // namespace hoopsort
