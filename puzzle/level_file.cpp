/*
 * Turns the bytes of a level file into a Data, and checks a Data that came from elsewhere.
 * DecodeLevel limits the size, lets nrbf::ReadGraph build a graph of records and has LevelMapper
 * walk it from the root through the rows and positions. A fault found in the walk is thrown as a
 * Rejection and becomes an error text with its byte offset. ValidateLevel applies the same limits
 * to a level in memory, where there is no offset to name.
 */
#include "puzzle/level_file.h"

#include <cmath>
#include <string_view>

#include "puzzle/nrbf_reader.h"

namespace hoopsort {

namespace {

using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::Value;

// Compared whole with the class names in the file, so a record under any other name is refused.
constexpr std::string_view kDataClass = "Game+Data";
constexpr std::string_view kColorClass = "Game+BallColor";
constexpr std::string_view kPositionClass = "Game+V2";

// Members whose types an untyped class record leaves to the reader.
constexpr nrbf::KnownMember kKnownMembers[] = {
    {kColorClass, "value__", PrimitiveType::Int32},
    {kPositionClass, "x", PrimitiveType::Single},
    {kPositionClass, "y", PrimitiveType::Single},
};

// Quoted by both LevelMapper and ValidateLevel, so a limit reads the same in either message.
const std::string kPostBounds = "(1 to " + std::to_string(kMaxPosts) + ")";
const std::string kCapacityBounds = "(at most " + std::to_string(kMaxCapacity) + ")";
const std::string kColorBounds = "(Null or 0 to " + std::to_string(kColorCount - 1) + ")";

// Thrown by LevelMapper::Fail and caught in DecodeLevel, so it does not leave this code. `offset`
// is the byte the message points to.
struct Rejection {
  std::string what;
  uint32_t offset;
};

// Maps the root `Game+Data` of a graph to a `Data`, checking bounds before
// anything is sized from the file.
class LevelMapper {
 public:
  // Keeps a reference: the graph must live as long as the mapper.
  explicit LevelMapper(const nrbf::Graph& graph) : graph_(graph) {}

  Data Map() {
    const Object& root = graph_.objects[graph_.root];
    if (!IsClass(root, kDataClass)) Fail("root object is " + Describe(root) + ", not a Game+Data record", root.offset);
    Data level;
    const Object& contents = ArrayMember(root, "vialContents");
    const Object& positions = ArrayMember(root, "vialPositions");
    // ArrayMember has made sure of a single dimension, so entry 0 is the whole length.
    int64_t posts = graph_.Lengths(contents)[0];
    // Must come before the reserve below, so that a huge count in the file cannot ask for memory.
    if (posts < 1 || posts > kMaxPosts) {
      Fail("post count " + std::to_string(posts) + " out of bounds " + kPostBounds, contents.offset);
    }
    if (graph_.Lengths(positions)[0] != posts) {
      Fail(std::to_string(graph_.Lengths(positions)[0]) + " positions for " + std::to_string(posts) + " rows", positions.offset);
    }
    level.vialContents.reserve(posts);
    // Row and Position refuse null, so each call that returns adds exactly one entry and the two
    // lists stay in step.
    ForEachElement(contents, [&](const Value& v, int64_t i) { level.vialContents.push_back(Row(v, i)); });
    level.vialPositions.reserve(posts);
    ForEachElement(positions, [&](const Value& v, int64_t i) { level.vialPositions.push_back(Position(v, i)); });
    return level;
  }

 private:
  // Throws, so callers need no return after it and may use what they tested from the next line on.
  [[noreturn]] static void Fail(std::string what, uint32_t offset) { throw Rejection{std::move(what), offset}; }

  bool IsClass(const Object& o, std::string_view name) const {
    return o.kind == Object::Kind::Class && graph_.ClassName(o) == name;
  }

  std::string Describe(const Object& o) const {
    switch (o.kind) {
      case Object::Kind::Class: return "class record \"" + std::string(graph_.ClassName(o)) + "\"";
      case Object::Kind::String: return "a string";
      case Object::Kind::Array: return "an array";
    }
    return "?";
  }

  const Value& Member(const Object& cls, std::string_view name) const {
    int i = graph_.MemberIndex(cls, name);
    if (i < 0) Fail(std::string(graph_.ClassName(cls)) + " has no member " + std::string(name), cls.offset);
    // A member's index in its class is also the index of its value in the record.
    return graph_.ValuesOf(cls)[i];
  }

  // Follows a value to its record. Null and plain numbers are refused first, because `v.object`
  // has a meaning only for the Object kind.
  const Object& Target(const Value& v, const std::string& what) const {
    if (v.kind == Value::Kind::Null) Fail(what + " is null", v.offset);
    if (v.kind != Value::Kind::Object) Fail(what + " is a primitive value, not a record", v.offset);
    return graph_.objects[v.object];
  }

  const Object& Array(const Value& v, const std::string& what) const {
    const Object& o = Target(v, what);
    // A wrong kind is reported where the reference stands, a wrong rank where the array itself
    // begins.
    if (o.kind != Object::Kind::Array) Fail(what + " is " + Describe(o) + ", not an array", v.offset);
    if (o.rank != 1) Fail(what + " is not a one-dimensional array", o.offset);
    return o;
  }

  const Object& ArrayMember(const Object& root, std::string_view name) const {
    return Array(Member(root, name), std::string(name));
  }

  // Calls f(value, index) for each element; a null run is one call.
  template <typename F>
  void ForEachElement(const Object& array, F&& f) const {
    int64_t i = 0;
    for (const Value& v : graph_.ValuesOf(array)) {
      f(v, i);
      // Keeps the index in step with the array's places: after a run of three nulls at index 0 the
      // next value has index 3.
      i += v.kind == Value::Kind::Null ? v.nulls : 1;
    }
  }

  std::vector<BallColor> Row(const Value& v, int64_t post) const {
    std::string what = "row " + std::to_string(post);
    if (v.kind == Value::Kind::Null) Fail(what + " is null", v.offset);
    const Object& row = Array(v, what);
    int64_t places = graph_.Lengths(row)[0];
    // Only the upper limit is tested, so a post without places is accepted; ValidateLevel does the
    // same.
    if (places > kMaxCapacity) {
      Fail(what + " has capacity " + std::to_string(places) + ", out of bounds " + kCapacityBounds, row.offset);
    }
    std::vector<BallColor> out;
    out.reserve(places);
    for (const Value& e : graph_.ValuesOf(row)) {
      if (e.kind == Value::Kind::Null) {
        // One value may stand for several free places: a run of 3 becomes three Null entries,
        // which keeps the later hoops in their places.
        out.insert(out.end(), e.nulls, BallColor::Null);
      } else {
        out.push_back(Color(e, what));
      }
    }
    return out;
  }

  BallColor Color(const Value& e, const std::string& row) const {
    // An entry is either the number itself or a record holding it in value__; this pointer ends on
    // the number in both cases, so the checks below serve both.
    const Value* number = &e;
    if (e.kind == Value::Kind::Object) {
      const Object& o = graph_.objects[e.object];
      // Colour records share a layout or two; check each layout once.
      if (o.kind != Object::Kind::Class || o.layout != colorLayout_) {
        if (!IsClass(o, kColorClass)) Fail("entry of " + row + " is " + Describe(o) + ", not a Game+BallColor", e.offset);
        // Member gives a reference into the record's values, so its distance from the first one is
        // the index. Records of the same layout reuse it without another search by name.
        colorValue_ = &Member(o, "value__") - graph_.ValuesOf(o).data();
        // Set last, after the class and its member have been found, so a remembered layout has
        // passed both checks.
        colorLayout_ = o.layout;
      }
      number = &graph_.ValuesOf(o)[colorValue_];
    }
    if (!number->IsInteger()) Fail("entry of " + row + " is not an integer colour", number->offset);
    int64_t c = number->integer;
    // An unsigned value above INT64_MAX shows up negative here, and the largest one would pass for
    // -1, which is Null. Replacing it by INT64_MAX makes the range check refuse it.
    if (number->type == PrimitiveType::UInt64 && c < 0) c = INT64_MAX;
    if (c < -1 || c >= kColorCount) {
      Fail("colour " + std::to_string(c) + " in " + row + " out of range " + kColorBounds, number->offset);
    }
    return static_cast<BallColor>(c);
  }

  V2 Position(const Value& v, int64_t post) const {
    std::string what = "position " + std::to_string(post);
    const Object& o = Target(v, what);
    if (!IsClass(o, kPositionClass)) Fail(what + " is " + Describe(o) + ", not a Game+V2", v.offset);
    return {Coordinate(Member(o, "x"), what), Coordinate(Member(o, "y"), what)};
  }

  float Coordinate(const Value& v, const std::string& what) const {
    bool real = v.kind == Value::Kind::Primitive &&
                (v.type == PrimitiveType::Single || v.type == PrimitiveType::Double);
    if (!real) Fail(what + " has a coordinate that is not a floating-point number", v.offset);
    // Doubles are narrowed before the finite test, so one too large for a float, such as 1e300, is
    // refused instead of stored as infinity.
    float f = static_cast<float>(v.real);
    if (!std::isfinite(f)) Fail(what + " has a coordinate that is not finite", v.offset);
    return f;
  }

  const nrbf::Graph& graph_;
  // Mutable because the const Color updates it while reading, so one mapper must not be shared
  // between threads.
  mutable int32_t colorLayout_ = -1;  // the last layout seen to be Game+BallColor
  mutable ptrdiff_t colorValue_ = 0;  // and the index of its value__
};

}  // namespace

LevelDecodeResult DecodeLevel(std::span<const unsigned char> bytes) {
  LevelDecodeResult result;
  // Refused before the reader sees any of it; the offset named is the first byte past the limit.
  if (bytes.size() > kMaxLevelFileBytes) {
    result.error = "file of " + std::to_string(bytes.size()) + " bytes is too large (at most " +
                   std::to_string(kMaxLevelFileBytes) + ") at byte " + std::to_string(kMaxLevelFileBytes);
    return result;
  }
  nrbf::ReadOptions options;
  options.knownMembers = kKnownMembers;
  nrbf::ReadResult read = nrbf::ReadGraph(bytes, options);
  if (!read.ok) {
    result.error = std::move(read.error);
    return result;
  }
  try {
    // `read` owns the graph and outlives the mapper, while the Data returned holds its own copies.
    // `data` stays empty when Map throws.
    result.data = LevelMapper(read.graph).Map();
  } catch (const Rejection& r) {
    result.error = r.what + " at byte " + std::to_string(r.offset);
  }
  return result;
}

std::optional<std::string> ValidateLevel(const Data& level) {
  size_t posts = level.vialContents.size();
  if (posts < 1 || posts > static_cast<size_t>(kMaxPosts)) {
    return "post count " + std::to_string(posts) + " out of bounds " + kPostBounds;
  }
  // Has to precede the loop, which reads a position for every row.
  if (level.vialPositions.size() != posts) {
    return std::to_string(level.vialPositions.size()) + " positions for " + std::to_string(posts) + " rows";
  }
  for (size_t i = 0; i < posts; ++i) {
    const auto& row = level.vialContents[i];
    if (row.size() > static_cast<size_t>(kMaxCapacity)) {
      return "row " + std::to_string(i) + " has capacity " + std::to_string(row.size()) + ", out of bounds " +
             kCapacityBounds;
    }
    for (BallColor c : row) {
      // The enum has a fixed underlying type, so a BallColor can hold numbers with no name, such
      // as those cast from a level code; hence the test on the plain int.
      int v = static_cast<int>(c);
      if (v < -1 || v >= kColorCount) {
        return "colour " + std::to_string(v) + " in row " + std::to_string(i) + " out of range " + kColorBounds;
      }
    }
    const V2& p = level.vialPositions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      return "position " + std::to_string(i) + " has a coordinate that is not finite";
    }
  }
  return std::nullopt;
}

}  // namespace hoopsort
