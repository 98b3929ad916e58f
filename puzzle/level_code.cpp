/*
 * Packs a level into a string of six-bit symbols and unpacks it again. LevelCode validates the
 * level, puts its fields into a BitWriter and adds the version and checksum; LevelFromCode checks
 * those first, then pulls the same fields from a BitReader. The stream has no field markers, so
 * both sides must keep the same order and widths, and a change to either needs a new version. A
 * decoded level is handed out only after ValidateLevel has passed it.
 */
#include "puzzle/level_code.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "puzzle/level_file.h"
#include "puzzle/board_layout.h"

namespace hoopsort {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kChecksumSymbols = 4;

// The inverse of kAlphabet, so the two must change together; -1 marks a character outside it.
int SymbolValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Bits to write any number 0..n.
int BitsFor(uint32_t n) {
  // BitsFor(4) is 3, as 4 >> 3 is the first shift to give 0. BitsFor(0) is 0: a field with one
  // possible value takes no room.
  int bits = 0;
  while ((n >> bits) != 0) ++bits;
  return bits;
}

// FNV-1a over the symbols, folded to the checksum's 24 bits.
uint32_t Checksum(std::string_view symbols) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : symbols) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  // The three terms bring bits 0-23, 24-47 and 48-63 into the 24 kept, which fill four symbols.
  return static_cast<uint32_t>((h ^ (h >> 24) ^ (h >> 48)) & 0xFFFFFF);
}

// Collects fields bit by bit, the highest bit first, with no alignment between them.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1u) != 0);
  }
  std::string Symbols() const {
    std::string out;
    for (size_t i = 0; i < bits_.size(); i += 6) {
      int v = 0;
      // Bits missing from the last symbol count as zeros: a final 101 becomes 101000, which is 40,
      // or 'o'.
      for (size_t k = 0; k < 6; ++k) v = v * 2 + (i + k < bits_.size() && bits_[i + k] ? 1 : 0);
      out.push_back(kAlphabet[static_cast<size_t>(v)]);
    }
    return out;
  }

 private:
  std::vector<bool> bits_;
};

// Reads fields back in the order BitWriter wrote them. It keeps a view, so the text must outlive
// it, and the symbols must have been checked before, since the -1 of an unknown one would read as
// six set bits.
class BitReader {
 public:
  explicit BitReader(std::string_view symbols) : symbols_(symbols) {}
  // False once the code has run out.
  bool Get(int bits, uint32_t& value) {
    value = 0;
    for (int i = 0; i < bits; ++i) {
      if (pos_ >= symbols_.size() * 6) return false;
      const int v = SymbolValue(symbols_[pos_ / 6]);
      // Bit 0 of the stream is the top bit of its symbol, hence the shift of 5 - pos_ % 6.
      value = value * 2 + static_cast<uint32_t>((v >> (5 - pos_ % 6)) & 1);
      ++pos_;
    }
    return true;
  }
  // Only the padding of the last symbol may be left, and it must be zero.
  bool OnlyPaddingLeft() {
    // The writer never adds a symbol it does not need, so six bits or more left over mean extra
    // text.
    if (symbols_.size() * 6 - pos_ >= 6) return false;
    uint32_t rest = 0;
    return Get(static_cast<int>(symbols_.size() * 6 - pos_), rest) && rest == 0;
  }

 private:
  std::string_view symbols_;
  size_t pos_ = 0;
};

uint32_t FloatBits(float f) {
  uint32_t u;
  // Copies the bit pattern instead of converting the value, so no decimal rounding gets in.
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Rows hold their free places above the hoops (how levels are made).
bool HoopsAtBottom(const Data& level) {
  for (const auto& row : level.vialContents) {
    bool hoop = false;
    for (BallColor c : row) {
      if (c != BallColor::Null) hoop = true;
      else if (hoop) return false;
    }
  }
  return true;
}

int MaxCapacity(const Data& level) {
  size_t most = 0;
  for (const auto& row : level.vialContents) most = std::max(most, row.size());
  return static_cast<int>(most);
}

}  // namespace

std::optional<std::string> LevelCode(const Data& level) {
  // Everything below relies on these bounds: the post count less one and the smallest capacity
  // must each fit six bits, and a colour four.
  if (ValidateLevel(level)) return std::nullopt;
  const int posts = static_cast<int>(level.vialContents.size());
  BitWriter w;
  w.Put(static_cast<uint32_t>(posts - 1), 6);

  const std::optional<std::vector<V2>> laidOut = LayoutPosts(posts, MaxCapacity(level));
  // Compared exactly: a position off by the least rounding is written out in full rather than
  // moved onto the rule's layout.
  const bool byRule = laidOut && *laidOut == level.vialPositions;
  w.Put(byRule ? 1 : 0, 1);
  if (!byRule) {
    for (const V2& p : level.vialPositions) {
      w.Put(FloatBits(p.x), 32);
      w.Put(FloatBits(p.y), 32);
    }
  }

  size_t least = kMaxCapacity;
  for (const auto& row : level.vialContents) least = std::min(least, row.size());
  // Capacities 4, 4 and 6 give least 4, spread 2 and two bits a post, holding 0, 0 and 2. With
  // equal capacities the posts add no bits here.
  const uint32_t spread = static_cast<uint32_t>(MaxCapacity(level)) - static_cast<uint32_t>(least);
  const int spreadBits = BitsFor(spread);
  w.Put(static_cast<uint32_t>(least), 6);
  w.Put(static_cast<uint32_t>(spreadBits), 3);
  for (const auto& row : level.vialContents) w.Put(static_cast<uint32_t>(row.size() - least), spreadBits);

  const bool compact = HoopsAtBottom(level);
  w.Put(compact ? 1 : 0, 1);
  for (const auto& row : level.vialContents) {
    if (compact) {
      const auto hoops = std::count_if(row.begin(), row.end(), [](BallColor c) { return c != BallColor::Null; });
      w.Put(static_cast<uint32_t>(hoops), BitsFor(static_cast<uint32_t>(row.size())));
      // Runs from the bottom up and stops at the first free place, which gives exactly the hoops
      // counted above, because HoopsAtBottom holds.
      for (auto it = row.rbegin(); it != row.rend() && *it != BallColor::Null; ++it) w.Put(static_cast<uint32_t>(*it), 4);
    } else {
      // Shifted by one so that Null (-1) becomes 0; the compact form has no Null to write and
      // needs no shift.
      for (BallColor c : row) w.Put(static_cast<uint32_t>(static_cast<int32_t>(c) + 1), 4);
    }
  }

  std::string code(1, kAlphabet[kLevelCodeVersion]);
  code += w.Symbols();
  const uint32_t sum = Checksum(code);
  for (int i = kChecksumSymbols - 1; i >= 0; --i) code.push_back(kAlphabet[(sum >> (6 * i)) & 63u]);
  return code;
}

LevelCodeResult LevelFromCode(std::string_view code) {
  LevelCodeResult out;
  // Returns a copy of `out` with the error set; `data` is filled only at the very end, so a
  // refusal never carries half a level.
  auto refuse = [&](std::string why) {
    out.error = "bad level code: " + std::move(why);
    return out;
  };
  if (code.empty()) return refuse("it is empty");
  if (code.size() > kMaxLevelCodeLength) {
    return refuse(std::to_string(code.size()) + " characters; a code has at most " +
                  std::to_string(kMaxLevelCodeLength));
  }
  for (size_t i = 0; i < code.size(); ++i) {
    // Comes first, because the steps after it use SymbolValue without looking for -1.
    if (SymbolValue(code[i]) < 0) return refuse("character " + std::to_string(i + 1) + " is not one a code uses");
  }
  // Tested before length and checksum, so a code of another version is named as such even if its
  // form differs.
  if (SymbolValue(code[0]) != kLevelCodeVersion) {
    return refuse("version " + std::to_string(SymbolValue(code[0])) + "; this game reads version " +
                  std::to_string(kLevelCodeVersion));
  }
  // One version symbol, at least one of payload and four of checksum; the substr calls below count
  // on this.
  if (code.size() < 1 + kChecksumSymbols + 1) return refuse("it is too short (cut off?)");
  const std::string_view body = code.substr(0, code.size() - kChecksumSymbols);
  uint32_t sum = 0;
  for (char c : code.substr(body.size())) sum = sum * 64 + static_cast<uint32_t>(SymbolValue(c));
  if (sum != Checksum(body)) return refuse("its checksum does not match (mistyped or cut off?)");

  BitReader r(body.substr(1));
  const auto cutOff = [&] { return refuse("it ends in the middle of the level (cut off?)"); };
  uint32_t v = 0;
  if (!r.Get(6, v)) return cutOff();
  const int posts = static_cast<int>(v) + 1;
  Data level;
  if (!r.Get(1, v)) return cutOff();
  const bool byRule = v == 1;
  if (!byRule) {
    for (int i = 0; i < posts; ++i) {
      uint32_t x = 0, y = 0;
      if (!r.Get(32, x) || !r.Get(32, y)) return cutOff();
      level.vialPositions.push_back({BitsFloat(x), BitsFloat(y)});
    }
  }
  uint32_t least = 0, spreadBits = 0;
  if (!r.Get(6, least) || !r.Get(3, spreadBits)) return cutOff();
  std::vector<int> capacity;
  for (int i = 0; i < posts; ++i) {
    if (!r.Get(static_cast<int>(spreadBits), v)) return cutOff();
    // At most 63 + 127, so the sum cannot overflow; it is held to kMaxCapacity before any row is
    // sized by it.
    const uint32_t c = least + v;
    if (c > static_cast<uint32_t>(kMaxCapacity)) {
      return refuse("post " + std::to_string(i + 1) + " has " + std::to_string(c) + " places; a post has at most " +
                    std::to_string(kMaxCapacity));
    }
    capacity.push_back(static_cast<int>(c));
  }
  uint32_t compact = 0;
  if (!r.Get(1, compact)) return cutOff();
  for (int i = 0; i < posts; ++i) {
    std::vector<BallColor> row(static_cast<size_t>(capacity[i]), BallColor::Null);
    if (compact == 1) {
      uint32_t hoops = 0;
      if (!r.Get(BitsFor(static_cast<uint32_t>(capacity[i])), hoops)) return cutOff();
      // The field can hold more than the post: capacity 4 is read from three bits, which reach 7.
      // Without this test the index below would leave the row.
      if (hoops > static_cast<uint32_t>(capacity[i])) {
        return refuse("post " + std::to_string(i + 1) + " holds " + std::to_string(hoops) + " hoops in " +
                      std::to_string(capacity[i]) + " places");
      }
      for (uint32_t k = 0; k < hoops; ++k) {
        if (!r.Get(4, v)) return cutOff();
        // The first hoop read goes to the last place, the bottom. Four bits reach 15, past the
        // last colour; ValidateLevel refuses those below.
        row[row.size() - 1 - k] = static_cast<BallColor>(static_cast<int32_t>(v));
      }
    } else {
      for (BallColor& c : row) {
        if (!r.Get(4, v)) return cutOff();
        c = static_cast<BallColor>(static_cast<int32_t>(v) - 1);
      }
    }
    level.vialContents.push_back(std::move(row));
  }
  if (!r.OnlyPaddingLeft()) return refuse("it goes on past the level's end");
  if (byRule) {
    // Has to wait for the capacities, since the row distance depends on the tallest post. The code
    // holds no positions in this case, so a change to LayoutPosts moves the posts of codes already
    // given out.
    std::optional<std::vector<V2>> laidOut = LayoutPosts(posts, *std::max_element(capacity.begin(), capacity.end()));
    if (!laidOut) return refuse("its " + std::to_string(posts) + " posts do not fit the board");
    level.vialPositions = std::move(*laidOut);
  }
  if (std::optional<std::string> problem = ValidateLevel(level)) return refuse(*problem);
  out.data = std::move(level);
  return out;
}

}  // namespace hoopsort
