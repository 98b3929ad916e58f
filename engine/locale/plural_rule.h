#pragma once
// PluralRule: which plural form of a message a count takes, as a message
// catalogue states it in its header ("nplurals=3; plural=(n==1 ? 0 : ...);").
// The expression is the C subset gettext allows: the variable n, decimal
// numbers, ! * / % + - < <= > >= == != && || ?: and parentheses.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PluralRule {
 public:
  // English's rule: one form for 1, another for everything else.
  PluralRule();
  // The rule of a Plural-Forms header value; nothing (with `error` saying
  // what and where) when it does not parse.
  static std::optional<PluralRule> Parse(std::string_view header, std::string* error = nullptr);

  int forms() const { return forms_; }
  // The form for `n`, always within [0, forms()): a rule that names a form
  // past the last one gets the last.
  int FormFor(uint64_t n) const;

 private:
  enum class Op : uint8_t { N, Number, Not, Mul, Div, Mod, Add, Sub, Lt, Le, Gt, Ge, Eq, Ne, And, Or, If };
  struct Node {
    Op op = Op::Number;
    uint64_t value = 0;
    int a = -1, b = -1, c = -1;  // operands, as indices of nodes_
  };
  uint64_t Eval(int node, uint64_t n) const;
  friend class PluralParser;

  int forms_ = 2;
  std::vector<Node> nodes_;
  int root_ = -1;
};

}  // namespace engine
