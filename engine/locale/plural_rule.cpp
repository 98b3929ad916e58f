/*
 * Turns the plural expression of a catalogue header into a small tree and evaluates that tree for
 * a count. Parse checks the form count, then lets the parser append nodes to the new rule's
 * vector; operands go in before the operator that uses them, and the index of the last operator
 * becomes the root. FormFor walks from that root and clamps the result to the known forms. A
 * negative index means failure throughout the parser, and each level passes it up at once.
 */
#include "engine/locale/plural_rule.h"

#include <cctype>

namespace engine {

// Recursive descent over the expression, lowest precedence first:
// ?: (right to left), ||, &&, == !=, < <= > >=, + -, * / %, !, primary.
class PluralParser {
 public:
  PluralParser(std::string_view text, PluralRule& rule) : s_(text), rule_(rule) {}

  // The else branch is parsed as a whole expression, so chains group to the right: n==1 ? 0 : n==2
  // ? 1 : 2 becomes If(n==1, 0, If(n==2, 1, 2)).
  int Expression() {
    if (++depth_ > kMaxDepth) return Fail("expression nested too deep");
    // Gives the level back on every later return, so the limit counts nesting only: (n)+(n) goes
    // no deeper than (n).
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth_};
    int cond = Or();
    if (cond < 0 || !Take("?")) return cond;
    int yes = Expression();
    if (yes < 0 || !Take(":")) return Fail("':' expected");
    int no = Expression();
    return no < 0 ? -1 : Add(PluralRule::Op::If, cond, yes, no);
  }
  bool AtEnd() {
    Skip();
    return pos_ >= s_.size() || s_[pos_] == ';';
  }
  std::string error;
  size_t pos_ = 0;

 private:
  using Op = PluralRule::Op;
  struct Binary {
    std::string_view token;
    Op op;
  };

  // Parses one precedence level, with `next` reading the tighter-binding operands. The loop folds
  // each result into `left`, which groups to the left: 10-3-2 becomes (10-3)-2, or 5.
  template <size_t K>
  int Level(int (PluralParser::*next)(), const Binary (&ops)[K]) {
    int left = (this->*next)();
    while (left >= 0) {
      const Binary* found = nullptr;
      // A one-character operator directly followed by = is not taken, so n+=1 stops before the +
      // and Parse rejects the rest.
      for (const Binary& b : ops)
        if (Peek(b.token) && !(b.token.size() == 1 && Peek(std::string(b.token) + "="))) {
          found = &b;
          break;
        }
      if (!found) break;
      Take(found->token);
      int right = (this->*next)();
      if (right < 0) return -1;
      left = Add(found->op, left, right);
    }
    return left;
  }
  int Or() { return Level(&PluralParser::And, kOr); }
  int And() { return Level(&PluralParser::Equality, kAnd); }
  int Equality() { return Level(&PluralParser::Relation, kEquality); }
  int Relation() { return Level(&PluralParser::Sum, kRelation); }
  int Sum() { return Level(&PluralParser::Product, kSum); }
  int Product() { return Level(&PluralParser::Unary, kProduct); }
  int Unary() {
    if (Peek("!") && !Peek("!=")) {
      Take("!");
      // A run of ! recurses without passing through Expression, so it has to count against the
      // same depth limit.
      if (++depth_ > kMaxDepth) return Fail("expression nested too deep");
      int a = Unary();
      --depth_;
      return a < 0 ? -1 : Add(Op::Not, a);
    }
    return Primary();
  }
  int Primary() {
    Skip();
    if (Take("(")) {
      int inner = Expression();
      if (inner < 0) return -1;
      return Take(")") ? inner : Fail("')' expected");
    }
    if (pos_ < s_.size() && s_[pos_] == 'n') {
      ++pos_;
      return Add(Op::N);
    }
    if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      uint64_t v = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        // Tested before the multiplication, so v stays at or below 10,000,000,009 and cannot
        // overflow 64 bits.
        if (v > 1'000'000'000) return Fail("number too large");
        v = v * 10 + static_cast<uint64_t>(s_[pos_++] - '0');
      }
      int node = Add(Op::Number);
      rule_.nodes_[node].value = v;
      return node;
    }
    return Fail("n, a number or '(' expected");
  }

  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Skips blanks even when the token does not match. pos_ never passes the end of the text, which
  // substr requires; at the end it yields an empty view that matches no token.
  bool Peek(std::string_view token) {
    Skip();
    return s_.substr(pos_, token.size()) == token;
  }
  bool Take(std::string_view token) {
    if (!Peek(token)) return false;
    pos_ += token.size();
    return true;
  }
  // Keeps the first message only, so the innermost cause survives when callers fail in turn. The
  // offset counts from the start of the expression, not of the header.
  int Fail(const char* what) {
    if (error.empty()) error = std::string(what) + " at offset " + std::to_string(pos_);
    return -1;
  }
  // Returns the new node's index. For n>1 the nodes are n at 0, the number at 1 and Gt(0, 1) at 2.
  // Operands always have lower indices than their operator, so the tree has no cycles and Eval
  // ends.
  int Add(Op op, int a = -1, int b = -1, int c = -1) {
    if (rule_.nodes_.size() > 512) return Fail("expression too long");
    rule_.nodes_.push_back({op, 0, a, b, c});
    return static_cast<int>(rule_.nodes_.size()) - 1;
  }

  static constexpr Binary kOr[] = {{"||", Op::Or}};
  static constexpr Binary kAnd[] = {{"&&", Op::And}};
  static constexpr Binary kEquality[] = {{"==", Op::Eq}, {"!=", Op::Ne}};
  static constexpr Binary kRelation[] = {{"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}};
  static constexpr Binary kSum[] = {{"+", Op::Add}, {"-", Op::Sub}};
  static constexpr Binary kProduct[] = {{"*", Op::Mul}, {"/", Op::Div}, {"%", Op::Mod}};

  static constexpr int kMaxDepth = 32;
  int depth_ = 0;
  std::string_view s_;
  PluralRule& rule_;
};

// Node 2 compares nodes 0 and 1, and its truth value is the form: 1 gives form 0, while 0 and 5
// give form 1.
PluralRule::PluralRule() {
  // n != 1
  nodes_ = {{Op::N}, {Op::Number, 1}, {Op::Ne, 0, 0, 1}};
  root_ = 2;
}

std::optional<PluralRule> PluralRule::Parse(std::string_view header, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PluralRule> {
    if (error) *error = "Plural-Forms: " + why;
    return std::nullopt;
  };
  const size_t nAt = header.find("nplurals=");
  // The search starts behind nplurals=, so the two entries must come in that order.
  const size_t pAt = header.find("plural=", nAt == std::string_view::npos ? 0 : nAt + 9);
  if (nAt == std::string_view::npos || pAt == std::string_view::npos) return fail("nplurals= and plural= expected");
  size_t i = nAt + 9;
  // Without digits this stays 0 and is refused below; the bound of 100 ends a long run of digits
  // before the int can overflow.
  int forms = 0;
  while (i < header.size() && std::isdigit(static_cast<unsigned char>(header[i])) && forms < 100)
    forms = forms * 10 + (header[i++] - '0');
  if (forms < 1 || forms > 6) return fail("nplurals must be from 1 to 6");

  PluralRule rule;
  // Drops the English nodes the default constructor put in, so the parser's indices start at 0.
  rule.nodes_.clear();
  rule.forms_ = forms;
  PluralParser parser(header.substr(pAt + 7), rule);
  rule.root_ = parser.Expression();
  if (rule.root_ < 0) return fail(parser.error);
  // A complete expression may be followed only by blanks or a semicolon; "n 1" fails here at
  // offset 2.
  if (!parser.AtEnd()) return fail("unexpected text at offset " + std::to_string(parser.pos_));
  return rule;
}

// Operands are evaluated only when a case calls for them, so &&, || and ?: skip the side they
// don't need. Comparisons give 0 or 1, and arithmetic is unsigned: n-2 wraps to a huge value for n
// = 1.
uint64_t PluralRule::Eval(int i, uint64_t n) const {
  const Node& x = nodes_[static_cast<size_t>(i)];
  auto a = [&] { return Eval(x.a, n); };
  auto b = [&] { return Eval(x.b, n); };
  switch (x.op) {
    case Op::N: return n;
    case Op::Number: return x.value;
    case Op::Not: return !a();
    case Op::Mul: return a() * b();
    case Op::Div: {
      uint64_t d = b();
      return d == 0 ? 0 : a() / d;  // a catalogue's division by zero picks form 0, never a crash
    }
    case Op::Mod: {
      uint64_t d = b();
      return d == 0 ? 0 : a() % d;
    }
    case Op::Add: return a() + b();
    case Op::Sub: return a() - b();
    case Op::Lt: return a() < b();
    case Op::Le: return a() <= b();
    case Op::Gt: return a() > b();
    case Op::Ge: return a() >= b();
    case Op::Eq: return a() == b();
    case Op::Ne: return a() != b();
    case Op::And: return a() && b();
    case Op::Or: return a() || b();
    case Op::If: return a() ? b() : Eval(x.c, n);
  }
  return 0;
}

int PluralRule::FormFor(uint64_t n) const {
  // Compared at full width before narrowing to int, so a wrapped value picks the last form instead
  // of turning negative: with three forms, n-2 for n = 1 gives form 2.
  const uint64_t form = Eval(root_, n);
  return form >= static_cast<uint64_t>(forms_) ? forms_ - 1 : static_cast<int>(form);
}

}  // namespace engine
