/*
 * Turns a byte stream in the MS-NRBF binary format into a Graph of objects, values, class layouts
 * and libraries, or into an error text that names a byte position. ReadGraph runs a Reader in two
 * passes: ReadStream walks the records in stream order, with an explicit stack for objects still
 * being filled, and Resolve then replaces ids by indexes once every object is known. Values wait
 * in open_ until their object is complete, so that each object ends up with one contiguous range
 * of Graph::values. Any violation throws Failure, which Run turns into the error text. The Graph
 * methods near the top query the finished result.
 */
#include "puzzle/nrbf_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <limits>
#include <unordered_map>
#include <utility>

namespace hoopsort::nrbf {

namespace {

// Internal unwinding from deep inside the reader; never leaves ReadGraph.
struct Failure {
  std::string what;
  // Byte position in the stream; Run adds it to the message, so `what` should not mention it.
  size_t offset;
};

constexpr int kMaxRank = 32;  // the runtime's own limit on array rank

// The format numbers its primitive types 1 to 18 with a hole at 4; 0 is refused too. Null and
// String pass here and are turned away by PrimitiveTypeByte, which can then name them in its
// message.
bool IsValidPrimitive(uint8_t v) { return v >= 1 && v <= 18 && v != 4; }

// Fewest bytes one raw value of the type takes in the stream.
size_t MinPrimitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 1;
  }
}

// Keeps error messages short: text beyond 64 bytes is cut and marked with "...".
std::string Quote(std::string_view s) {
  std::string out = "\"";
  out += s.substr(0, 64);
  if (s.size() > 64) out += "...";
  out += '"';
  return out;
}

}  // namespace

// Used for error texts, where the header record appears as "SerializationHeader" although the
// enumerator is spelled differently. The switch has no default, so a compiler that warns about
// unhandled enumerators can point out a new one missing here.
std::string_view RecordName(RecordType t) {
  switch (t) {
    case RecordType::SerializedStreamHeader: return "SerializationHeader";
    case RecordType::ClassWithId: return "ClassWithId";
    case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
    case RecordType::ClassWithMembers: return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString: return "BinaryObjectString";
    case RecordType::BinaryArray: return "BinaryArray";
    case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case RecordType::MemberReference: return "MemberReference";
    case RecordType::ObjectNull: return "ObjectNull";
    case RecordType::MessageEnd: return "MessageEnd";
    case RecordType::BinaryLibrary: return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject: return "ArraySingleObject";
    case RecordType::ArraySingleString: return "ArraySingleString";
    case RecordType::MethodCall: return "MethodCall";
    case RecordType::MethodReturn: return "MethodReturn";
  }
  return "unknown";
}

std::string_view PrimitiveName(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::None: return "none";
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
  }
  return "unknown";
}

// Boolean, Char, TimeSpan and DateTime also keep their data in Value::integer but do not count as
// integers here, so a caller expecting a number will not accept a flag or a date by accident.
bool Value::IsInteger() const {
  if (kind != Kind::Primitive) return false;
  switch (type) {
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64: return true;
    default: return false;
  }
}

// The object must be a class object, since its layout selects the member list. The result also
// works as an offset from firstValue: ReadSlot stores exactly one value per class member, because
// runs of nulls are refused there. A linear search is used, and -1 means no such member.
int Graph::MemberIndex(const Object& o, std::string_view member) const {
  std::span<const Member> ms = MembersOf(layouts[o.layout]);
  for (size_t i = 0; i < ms.size(); ++i) {
    if (Text(ms[i].name) == member) return static_cast<int>(i);
  }
  return -1;
}

std::span<const int32_t> Graph::LowerBounds(const Object& o) const {
  bool offset = o.arrayType == ArrayType::SingleOffset || o.arrayType == ArrayType::JaggedOffset ||
                o.arrayType == ArrayType::RectangularOffset;
  if (o.kind != Object::Kind::Array || !offset) return {};
  // For these array types dims holds all the lengths first and then all the lower bounds. A rank 2
  // array with lengths 3 and 4 and bounds 1 and 0 is stored as 3, 4, 1, 0, so the bounds begin at
  // o.dims + 2.
  return {dims.data() + o.dims + o.rank, static_cast<size_t>(o.rank)};
}

// Counts logical elements, which can exceed o.valueCount because a run of nulls is stored as one
// value. For arrays from the reader the product cannot overflow, as ReadBinaryArray refuses totals
// above 2^31-1.
int64_t Graph::ElementCount(const Object& o) const {
  int64_t n = 1;
  for (int32_t len : Lengths(o)) n *= len;
  return n;
}

// Undoes the packing done in Reader::Primitive: the low 32 bits are the position in the text
// store, the high 32 bits the length. A 5-byte text at position 40 is stored as 5 << 32 | 40. Only
// meaningful for a Decimal value.
std::string_view Graph::DecimalText(const Value& v) const {
  auto bits = static_cast<uint64_t>(v.integer);
  return Text({static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)});
}

// Uses whichever index IndexIds built: a non-empty table means dense ids, otherwise the sorted
// pairs are searched. Returns null for an unknown id. The pointer refers into `objects` and lasts
// only as long as that vector is not changed.
const Object* Graph::Find(int32_t id) const {
  if (!byIdTable_.empty()) {
    // Widened to 64 bits because ids may be negative and the difference of two 32-bit ids can
    // overflow. With idBase_ -3, id 2 lands in table entry 5; an entry of -1 marks an id in the
    // range that no object has.
    int64_t k = static_cast<int64_t>(id) - idBase_;
    if (k < 0 || k >= static_cast<int64_t>(byIdTable_.size()) || byIdTable_[k] < 0) return nullptr;
    return &objects[byIdTable_[k]];
  }
  // INT32_MIN is the smallest possible second half of a pair, so the search stops at the first
  // pair with this id, whatever object index it carries.
  auto it = std::lower_bound(byId_.begin(), byId_.end(), std::pair<int32_t, int32_t>{id, INT32_MIN});
  if (it == byId_.end() || it->first != id) return nullptr;
  return &objects[it->second];
}

class Reader {
 public:
  // Only a reference to the options is kept, so they must outlive the Reader. A Reader serves for
  // one Run, which moves the graph out of it.
  Reader(std::span<const unsigned char> bytes, const ReadOptions& options)
      : bytes_(bytes), options_(options) {}

  ReadResult Run() {
    ReadResult result;
    try {
      // Sized for level files, which hold about one object per 20 bytes, a
      // value per 10 and a handful of layouts, so that reading them rarely
      // grows a vector; larger streams grow as usual.
      const size_t n = bytes_.size();
      graph_.objects.reserve(n / 16);
      graph_.values.reserve(n / 8);
      graph_.dims.reserve(n / 32);
      graph_.texts.reserve(std::min<size_t>(n, 512));
      graph_.layouts.reserve(8);
      graph_.members.reserve(16);
      graph_.libraries.reserve(4);
      open_.reserve(64);
      stack_.reserve(16);
      pending_.reserve(n / 32);
      libraryUses_.reserve(16);
      layoutIds_.reserve(16);
      ReadStream();
      Resolve();
      result.ok = true;
      // Reached only after both passes succeed, so a failed read hands back the error without a
      // half-built graph.
      result.graph = std::move(graph_);
    } catch (const Failure& f) {
      result.error = f.what + " at byte " + std::to_string(f.offset);
    }
    return result;
  }

 private:
  // An object whose members or elements are still being read. Its values so
  // far are open_[start ..]; they move to Graph::values when it is complete.
  struct Frame {
    // An index rather than a pointer, because Graph::objects may move its elements when it grows
    // while this frame is open.
    int32_t object;
    // Counts slots, not stored values: a run of seven nulls adds 7 here but only one entry to
    // open_. The frame is finished when this equals `total`.
    int64_t filled;
    int64_t total;
    size_t start;
  };
  struct PendingRef {
    int32_t object;
    // Relative because the object's firstValue is not known until Close. It counts stored values,
    // so a reference after a run of seven nulls at the start of an array has index 1, not 7.
    uint32_t index;  // among the object's values
  };
  struct LibraryUse {
    int32_t id;
    uint32_t offset;
  };

  [[noreturn, gnu::cold, gnu::noinline]] void Fail(std::string what, size_t offset) const {
    throw Failure{std::move(what), offset};
  }

  size_t Remaining() const { return bytes_.size() - pos_; }

  void Need(size_t n, const char* what) const {
    // Compares with what is left instead of adding n to pos_, so a huge n cannot wrap around. The
    // subtraction in Remaining relies on pos_ never passing the end, which holds as long as each
    // read checks before it advances.
    if (Remaining() < n) [[unlikely]] FailShort(n, what);
  }

  [[noreturn, gnu::cold, gnu::noinline]] void FailShort(size_t n, const char* what) const {
    Fail(std::string("stream ends inside ") + what + " (" + std::to_string(n) + " bytes needed, " +
             std::to_string(Remaining()) + " left)",
         pos_);
  }

  uint8_t U8(const char* what) {
    Need(1, what);
    return bytes_[pos_++];
  }

  // T must be an integer type for make_unsigned_t, so callers read floating-point values as
  // unsigned integers of the same width and bit_cast them.
  template <typename T>
  T Fixed(const char* what) {
    Need(sizeof(T), what);
    std::make_unsigned_t<T> v = 0;  // little-endian whatever the host
    // The byte is widened before the shift because the shift reaches 56 bits for 64-bit types. The
    // bytes 01 02 give 0x01 | 0x02 << 8 = 0x0201.
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<decltype(v)>(bytes_[pos_ + i]) << (8 * i);
    pos_ += sizeof(T);
    return static_cast<T>(v);
  }

  int32_t I32(const char* what) { return Fixed<int32_t>(what); }

  // Zero is allowed. Refusing negatives here lets callers convert the result to size_t without it
  // turning into a huge number.
  int32_t Count(const char* what) {
    size_t at = pos_;
    int32_t n = I32(what);
    if (n < 0) Fail(std::string("negative ") + what + " " + std::to_string(n), at);
    return n;
  }

  // Negative ids are legal, and EncodeLevel writes them for inline value types; only 0 is refused.
  int32_t ObjectId(const char* what) {
    size_t at = pos_;
    int32_t id = I32(what);
    if (id == 0) Fail(std::string(what) + " is 0", at);
    return id;
  }

  // A string kept in Graph::texts.
  TextRef StringRef(const char* what) {
    std::string_view s = StringView(what);
    TextRef t{static_cast<uint32_t>(graph_.texts.size()), static_cast<uint32_t>(s.size())};
    graph_.texts.append(s);
    return t;
  }

  // LengthPrefixedString: a 7-bit encoded length of 1 to 5 bytes, then UTF-8.
  std::string_view StringView(const char* what) {
    size_t at = pos_;
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b = U8(what);
      // Four bytes have supplied 28 bits, so a fifth may add only three more, for a maximum length
      // of 2^31-1. Values above 0x07 are refused, which also covers a continuation bit that would
      // announce a sixth byte. For shorter lengths, AC 02 gives 0x2c + (2 << 7) = 300.
      if (i == 4) {
        if (b > 0x07) Fail(std::string("bad length of ") + what, at);
        length |= static_cast<uint32_t>(b) << 28;
        break;
      }
      length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > Remaining()) {
      Fail(std::string("length ") + std::to_string(length) + " of " + what + " exceeds the " +
               std::to_string(Remaining()) + " bytes left",
           at);
    }
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    size_t bad = Utf8Error(text);
    // The offset points at the offending byte inside the text, not at the length prefix; pos_
    // still marks the start of the text here.
    if (bad != std::string_view::npos) Fail(std::string("invalid UTF-8 in ") + what, pos_ + bad);
    pos_ += length;
    return text;
  }

  // Offset of the first byte that is not well-formed UTF-8, or npos.
  static size_t Utf8Error(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      if (i + 8 <= s.size()) {  // eight ASCII bytes at a time
        // memcpy avoids an unaligned read. Byte order does not matter, since the mask tests the
        // top bit of all eight bytes alike.
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if ((w & 0x8080808080808080ull) == 0) {
          i += 8;
          continue;
        }
      }
      uint8_t c = static_cast<uint8_t>(s[i]);
      if (c < 0x80) {
        ++i;
        continue;
      }
      int extra;
      uint32_t cp;
      // Lead bytes c0 and c1 are left out because they could only start overlong forms of ASCII
      // characters; 80 to bf are continuation bytes and cannot start a character.
      if (c >= 0xc2 && c <= 0xdf) {
        extra = 1;
        cp = c & 0x1f;
      } else if (c >= 0xe0 && c <= 0xef) {
        extra = 2;
        cp = c & 0x0f;
      } else if (c >= 0xf0 && c <= 0xf4) {
        extra = 3;
        cp = c & 0x07;
      } else {
        return i;
      }
      // i + extra is the index of the last continuation byte, so it has to lie inside the text
      // before the loop reads it.
      if (i + extra >= s.size()) return i;
      for (int k = 1; k <= extra; ++k) {
        uint8_t cc = static_cast<uint8_t>(s[i + k]);
        if ((cc & 0xc0) != 0x80) return i;
        cp = (cp << 6) | (cc & 0x3f);
      }
      // Rejects what the lead byte alone cannot: overlong forms, surrogates and code points above
      // 10ffff. For instance e0 9f bf decodes to 7ff, which fits in two bytes, and so is refused
      // as a three-byte form.
      if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10ffff ||
          (cp >= 0xd800 && cp <= 0xdfff)) {
        return i;
      }
      i += extra + 1;
    }
    return std::string_view::npos;
  }

  // A primitive type of a value: Null and String have no values of their own.
  PrimitiveType PrimitiveTypeByte(const char* what) {
    size_t at = pos_;
    uint8_t v = U8(what);
    if (!IsValidPrimitive(v)) Fail(std::string("bad primitive type ") + std::to_string(v) + " in " + what, at);
    auto t = static_cast<PrimitiveType>(v);
    if (t == PrimitiveType::Null || t == PrimitiveType::String) {
      Fail(std::string("primitive type ") + std::string(PrimitiveName(t)) + " not allowed in " + what, at);
    }
    return t;
  }

  // Reads one raw value without any record tag; the type must already be known from a layout, an
  // array header or a MemberPrimitiveTyped record. Integers, flags, characters, times and packed
  // Decimal references go to `integer`, Single and Double to `real`.
  Value Primitive(PrimitiveType t) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.type = t;
    v.offset = static_cast<uint32_t>(pos_);
    switch (t) {
      case PrimitiveType::Boolean: {
        uint8_t b = U8("Boolean value");
        if (b > 1) Fail("Boolean value " + std::to_string(b) + " is neither 0 nor 1", v.offset);
        v.integer = b;
        break;
      }
      case PrimitiveType::Byte: v.integer = U8("Byte value"); break;
      case PrimitiveType::SByte: v.integer = static_cast<int8_t>(U8("SByte value")); break;
      case PrimitiveType::Int16: v.integer = Fixed<int16_t>("Int16 value"); break;
      case PrimitiveType::UInt16: v.integer = Fixed<uint16_t>("UInt16 value"); break;
      case PrimitiveType::Int32: v.integer = Fixed<int32_t>("Int32 value"); break;
      case PrimitiveType::UInt32: v.integer = Fixed<uint32_t>("UInt32 value"); break;
      case PrimitiveType::Int64: v.integer = Fixed<int64_t>("Int64 value"); break;
      // The bits are kept in a signed field, so the largest UInt64 appears as -1; code that uses
      // the value must look at `type` and cast back to uint64_t.
      case PrimitiveType::UInt64: v.integer = static_cast<int64_t>(Fixed<uint64_t>("UInt64 value")); break;
      case PrimitiveType::TimeSpan: v.integer = Fixed<int64_t>("TimeSpan value"); break;
      case PrimitiveType::DateTime: v.integer = Fixed<int64_t>("DateTime value"); break;
      case PrimitiveType::Single: v.real = std::bit_cast<float>(Fixed<uint32_t>("Single value")); break;
      case PrimitiveType::Double: v.real = std::bit_cast<double>(Fixed<uint64_t>("Double value")); break;
      case PrimitiveType::Char: v.integer = Char(); break;
      case PrimitiveType::Decimal: {
        TextRef t = StringRef("Decimal value");
        if (!IsDecimalText(graph_.Text(t))) Fail("Decimal value " + Quote(graph_.Text(t)) + " is not a number", v.offset);
        // Size goes into the high half and position into the low half, matching
        // Graph::DecimalText. The text itself stays in Graph::texts, as the format writes decimals
        // as strings.
        v.integer = static_cast<int64_t>(static_cast<uint64_t>(t.size) << 32 | t.at);
        break;
      }
      default: Fail("primitive type " + std::string(PrimitiveName(t)) + " has no value", v.offset);
    }
    return v;
  }

  // One UTF-8 encoded character.
  int64_t Char() {
    size_t at = pos_;
    uint8_t c = U8("Char value");
    // Checked before the length is derived from the lead byte, since the expression below would
    // take a stray continuation byte for a two-byte character.
    if ((c >= 0x80 && c < 0xc2) || c > 0xf4) Fail("invalid UTF-8 in Char value", at);
    size_t len = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
    // Rewinds to the lead byte so that Need covers the whole character and a short stream is
    // reported at its start.
    pos_ = at;
    Need(len, "Char value");
    std::string_view s(reinterpret_cast<const char*>(bytes_.data() + at), len);
    if (Utf8Error(s) != std::string_view::npos) Fail("invalid UTF-8 in Char value", at);
    pos_ = at + len;
    // The shift keeps just the payload bits of the lead byte: 1f for two bytes, 0f for three, 07
    // for four. For e2 82 ac the steps are 2, then 82, then 20ac.
    uint32_t cp = len == 1 ? c : c & (0xff >> (len + 1));
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[k]) & 0x3f);
    return cp;
  }

  // Accepts an optional minus sign, then digits with at most one point and at least one digit in
  // total: "7", "-1.5", "1." and ".5" pass; "-", "." and "1e5" do not. No digit limit or numeric
  // range is checked.
  static bool IsDecimalText(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    return digits > 0 && i == s.size();
  }

  // ---- stream structure ----

  void ReadStream() {
    size_t at = pos_;
    uint8_t tag = U8("SerializationHeader");
    if (tag != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
      Fail("stream does not start with a SerializationHeader record (tag " + std::to_string(tag) + ")", at);
    }
    at = pos_;
    graph_.rootId = I32("SerializationHeader root id");
    rootAt_ = at;
    I32("SerializationHeader header id");
    at = pos_;
    int32_t major = I32("SerializationHeader version");
    int32_t minor = I32("SerializationHeader version");
    if (major != 1 || minor != 0) {
      Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), at);
    }
    for (;;) {
      // While an object is unfinished, the next bytes belong to the innermost one. Nesting thus
      // grows stack_ rather than the call stack, and MessageEnd is accepted only when every object
      // is complete.
      if (!stack_.empty()) {
        ReadSlot();
        continue;
      }
      at = pos_;
      RecordType t = Tag();
      if (t == RecordType::MessageEnd) break;
      if (t == RecordType::BinaryLibrary) {
        ReadLibrary(at);
        continue;
      }
      if (!IsObjectRecord(t)) Fail("unexpected " + std::string(RecordName(t)) + " record at top level", at);
      int64_t slots = 0;
      int32_t index = ReadObjectRecord(t, at, slots);
      Open(index, slots);
    }
    if (pos_ != bytes_.size()) {
      Fail(std::to_string(Remaining()) + " trailing bytes after MessageEnd", pos_);
    }
  }

  RecordType Tag() {
    size_t at = pos_;
    uint8_t v = U8("record");
    bool known = v <= 17 || v == 21 || v == 22;
    if (!known) Fail("unknown record type " + std::to_string(v), at);
    auto t = static_cast<RecordType>(v);
    if (t == RecordType::MethodCall || t == RecordType::MethodReturn) {
      Fail("unsupported " + std::string(RecordName(t)) + " record", at);
    }
    return t;
  }

  static bool IsObjectRecord(RecordType t) {
    switch (t) {
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
      case RecordType::BinaryObjectString:
      case RecordType::BinaryArray:
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: return true;
      default: return false;
    }
  }

  // An object without slots gets no frame: an empty class or array, a string, or a primitive array
  // whose values are already stored.
  void Open(int32_t index, int64_t slots) {
    if (slots > 0) stack_.push_back({index, 0, slots, open_.size()});
  }

  // Children opened later have already closed and removed their values, so everything from f.start
  // to the end of open_ belongs to this object. As a result a nested object's values come before
  // its parent's in Graph::values, although the parent comes first in Graph::objects.
  void Close() {
    const Frame& f = stack_.back();
    Object& o = graph_.objects[f.object];
    o.firstValue = static_cast<uint32_t>(graph_.values.size());
    o.valueCount = static_cast<uint32_t>(open_.size() - f.start);
    graph_.values.insert(graph_.values.end(), open_.begin() + static_cast<ptrdiff_t>(f.start), open_.end());
    open_.resize(f.start);
    stack_.pop_back();
  }

  std::string Describe(const Object& o) const {
    if (o.kind == Object::Kind::Class) return "class record " + Quote(graph_.ClassName(o));
    return std::string(RecordName(o.record)) + " record";
  }

  // The next member or element of the innermost unfinished object.
  void ReadSlot() {
    Frame& frame = stack_.back();
    if (frame.filled == frame.total) {
      Close();
      return;
    }
    const int32_t parent = frame.object;
    const Object& owner = graph_.objects[parent];
    const bool inClass = owner.kind == Object::Kind::Class;
    bool stringSlot = false;
    if (inClass) {
      const ClassLayout& layout = graph_.layouts[owner.layout];
      const Member& member = graph_.members[layout.firstMember + frame.filled];
      PrimitiveType inlineType = member.inlinePrimitive;
      // The layout fixed this member's type, so the stream holds the bare value with no tag in
      // front; reading a tag here would consume the value's first byte.
      if (inlineType != PrimitiveType::None) {
        Append(parent, Primitive(inlineType));
        ++frame.filled;
        return;
      }
      // A layout without type information cannot restrict its members to strings, so `typed` is
      // tested before the member's type.
      stringSlot = layout.typed && member.type == BinaryType::String;
    } else {
      stringSlot = owner.elementType == BinaryType::String;
    }

    const size_t at = pos_;
    RecordType t = Tag();
    if (stringSlot && t != RecordType::BinaryObjectString && t != RecordType::MemberReference &&
        t != RecordType::ObjectNull && t != RecordType::ObjectNullMultiple &&
        t != RecordType::ObjectNullMultiple256 && t != RecordType::BinaryLibrary) {
      Fail(std::string(RecordName(t)) + " record where a string was expected", at);
    }
    switch (t) {
      case RecordType::BinaryLibrary: ReadLibrary(at); return;
      case RecordType::ObjectNull: AppendNulls(frame, 1, at); return;
      case RecordType::ObjectNullMultiple256:
      case RecordType::ObjectNullMultiple: {
        // Refusing runs among members keeps value index and member index equal, which lets
        // MemberIndex serve for finding a value.
        if (inClass) Fail(std::string(RecordName(t)) + " record among the members of " + Describe(owner), at);
        int64_t n = t == RecordType::ObjectNullMultiple ? Count("null count") : U8("null count");
        if (n == 0) Fail("empty run of nulls", at);
        AppendNulls(frame, n, at);
        return;
      }
      case RecordType::MemberReference: {
        Value v;
        v.kind = Value::Kind::Object;
        v.offset = static_cast<uint32_t>(at);
        // Holds an id for now, since the target may come later in the stream; Resolve replaces it
        // with an index into Graph::objects, which inline children receive at once.
        v.object = ObjectId("MemberReference id");
        pending_.push_back({parent, static_cast<uint32_t>(open_.size() - frame.start)});
        Append(parent, std::move(v));
        ++frame.filled;
        return;
      }
      case RecordType::MemberPrimitiveTyped: {
        PrimitiveType p = PrimitiveTypeByte("MemberPrimitiveTyped");
        Value v = Primitive(p);
        // Moves the position from the raw value back to the record's tag, as for the other tagged
        // values.
        v.offset = static_cast<uint32_t>(at);
        Append(parent, std::move(v));
        ++frame.filled;
        return;
      }
      default: break;
    }
    if (!IsObjectRecord(t)) {
      Fail("unexpected " + std::string(RecordName(t)) + " record inside " + Describe(owner) +
               " (started at byte " + std::to_string(owner.offset) + ")",
           at);
    }
    ++frame.filled;  // `frame` is not used after the child is read
    int64_t slots = 0;
    // May grow Graph::objects and so invalidate `owner`, while Open may do the same to `frame`.
    // Use only the copied `parent` from here on.
    int32_t child = ReadObjectRecord(t, at, slots);
    Value v;
    v.kind = Value::Kind::Object;
    v.offset = static_cast<uint32_t>(at);
    v.object = child;
    Append(parent, std::move(v));
    Open(child, slots);
  }

  void Append(int32_t, const Value& v) { open_.push_back(v); }

  void AppendNulls(Frame& frame, int64_t n, size_t at) {
    int64_t room = frame.total - frame.filled;
    if (n > room) {
      Fail("run of " + std::to_string(n) + " nulls overruns the " + std::to_string(room) +
               " slots left in " + Describe(graph_.objects[frame.object]),
           at);
    }
    Value v;
    v.offset = static_cast<uint32_t>(at);
    v.nulls = static_cast<uint32_t>(n);
    // The whole run becomes one value, but all its slots count as filled. In an array of 10, a run
    // of 7 followed by 3 objects gives 4 values and fills all 10 slots.
    frame.filled += n;
    Append(frame.object, std::move(v));
  }

  void ReadLibrary(size_t at) {
    Library lib;
    lib.offset = static_cast<uint32_t>(at);
    lib.id = ObjectId("library id");
    lib.name = StringRef("library name");
    graph_.libraries.push_back(std::move(lib));
  }

  int32_t NewObject(Object&& o) {
    // Object indexes are stored as int32_t, in Value::object and in the id index, so the count
    // must stay within that range.
    if (graph_.objects.size() >= static_cast<size_t>(INT32_MAX)) Fail("too many objects", o.offset);
    graph_.objects.push_back(std::move(o));
    return static_cast<int32_t>(graph_.objects.size() - 1);
  }

  // Reads one object record after its tag; `slots` is set to the number of
  // members or elements that follow it as further values.
  int32_t ReadObjectRecord(RecordType t, size_t at, int64_t& slots) {
    Object o;
    o.record = t;
    o.offset = static_cast<uint32_t>(at);
    switch (t) {
      case RecordType::ClassWithId: {
        o.kind = Object::Kind::Class;
        o.id = ObjectId("object id");
        size_t metaAt = pos_;
        int32_t meta = I32("metadata id");
        o.layout = LayoutById(meta);
        if (o.layout < 0) {
          Fail("ClassWithId refers to metadata id " + std::to_string(meta) +
                   ", which names no earlier class record with member information",
               metaAt);
        }
        slots = graph_.layouts[o.layout].memberCount;
        return NewObject(std::move(o));
      }
      case RecordType::SystemClassWithMembers:
      case RecordType::ClassWithMembers:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes: {
        o.kind = Object::Kind::Class;
        o.layout = ReadLayout(t, o.id);
        slots = graph_.layouts[o.layout].memberCount;
        // Checked at once because later ClassWithId records find their layout through this id;
        // other repeated ids are caught by IndexIds. The id follows the one-byte tag, hence at +
        // 1. Registering it before the members are read lets a nested object of the same class
        // refer to this layout.
        if (LayoutById(o.id) >= 0) Fail("duplicate object id " + std::to_string(o.id), at + 1);
        AddLayoutId(o.id, o.layout);
        return NewObject(std::move(o));
      }
      case RecordType::BinaryObjectString:
        o.kind = Object::Kind::String;
        o.id = ObjectId("object id");
        o.text = StringRef("string value");
        slots = 0;
        return NewObject(std::move(o));
      case RecordType::BinaryArray: return ReadBinaryArray(std::move(o), slots);
      case RecordType::ArraySinglePrimitive:
      case RecordType::ArraySingleObject:
      case RecordType::ArraySingleString: {
        o.kind = Object::Kind::Array;
        o.id = ObjectId("object id");
        o.rank = 1;
        o.dims = static_cast<uint32_t>(graph_.dims.size());
        int32_t length = Count("array length");
        graph_.dims.push_back(length);
        if (t == RecordType::ArraySinglePrimitive) {
          o.elementType = BinaryType::Primitive;
          o.elementPrimitive = PrimitiveTypeByte("ArraySinglePrimitive");
          ReadPrimitiveElements(o, length);
          slots = 0;
        } else {
          o.elementType = t == RecordType::ArraySingleObject ? BinaryType::Object : BinaryType::String;
          slots = length;
        }
        return NewObject(std::move(o));
      }
      default: Fail("unexpected " + std::string(RecordName(t)) + " record", at);
    }
  }

  // ClassInfo, then MemberTypeInfo and the library id where the record has them.
  int32_t ReadLayout(RecordType t, int32_t& id) {
    ClassLayout layout;
    layout.system = t == RecordType::SystemClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes;
    layout.typed = t == RecordType::SystemClassWithMembersAndTypes || t == RecordType::ClassWithMembersAndTypes;
    id = ObjectId("object id");
    layout.name = StringRef("class name");
    size_t countAt = pos_;
    int32_t count = Count("member count");
    // Each member name takes at least its length byte, so a count above the bytes left cannot be
    // met; refusing it here avoids filling the member list first.
    if (static_cast<size_t>(count) > Remaining()) {
      Fail("member count " + std::to_string(count) + " exceeds the bytes left", countAt);
    }
    auto& members = graph_.members;
    layout.firstMember = static_cast<uint32_t>(members.size());
    layout.memberCount = static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i) {
      Member m;
      m.name = StringRef("member name");
      members.push_back(m);
    }
    // Taken only after the last push_back, because growth would move the members the span points
    // to.
    std::span<Member> ms(members.data() + layout.firstMember, layout.memberCount);
    if (layout.typed) {
      Need(static_cast<size_t>(count), "member types");
      // The stream lists the type bytes of all members first and their additional information
      // afterwards, so the two loops cannot be merged.
      for (Member& m : ms) m.type = BinaryTypeByte("member type");
      for (Member& m : ms) {
        ReadTypeInfo(m.type, m.inlinePrimitive, m.className);
        // Its value is an array record or a reference, not a raw primitive. The element type had
        // to be read to get past it, but leaving it set would make ReadSlot skip the tag.
        if (m.type == BinaryType::PrimitiveArray) m.inlinePrimitive = PrimitiveType::None;
      }
    } else if (!options_.knownMembers.empty()) {
      std::string_view className = graph_.Text(layout.name);
      // Without type information a primitive member cannot be told from a tagged record, so the
      // caller's list supplies the types by class and member name. If several entries match, the
      // last one counts.
      for (Member& m : ms) {
        for (const KnownMember& k : options_.knownMembers) {
          if (k.className == className && k.memberName == graph_.Text(m.name)) m.inlinePrimitive = k.type;
        }
      }
    }
    if (!layout.system) {
      size_t libAt = pos_;
      layout.libraryId = ObjectId("library id");
      // Only noted here with its position; Resolve checks it against all library records, wherever
      // in the stream they stand.
      libraryUses_.push_back({layout.libraryId, static_cast<uint32_t>(libAt)});
    }
    graph_.layouts.push_back(layout);
    return static_cast<int32_t>(graph_.layouts.size() - 1);
  }

  // Class records with member information, by object id: a short list, as
  // streams have a few layouts, and a map once there are many.
  int32_t LayoutById(int32_t id) {
    if (layoutMap_.empty()) {
      for (const auto& [k, v] : layoutIds_) {
        if (k == id) return v;
      }
      return -1;
    }
    auto it = layoutMap_.find(id);
    return it == layoutMap_.end() ? -1 : it->second;
  }

  void AddLayoutId(int32_t id, int32_t layout) {
    if (layoutMap_.empty() && layoutIds_.size() < 16) {
      layoutIds_.emplace_back(id, layout);
      return;
    }
    // The seventeenth layout moves the first sixteen into the map. A non-empty map is the signal
    // for both functions to use it, and the short list is not consulted again.
    if (layoutMap_.empty()) layoutMap_.insert(layoutIds_.begin(), layoutIds_.end());
    layoutMap_.emplace(id, layout);
  }

  BinaryType BinaryTypeByte(const char* what) {
    size_t at = pos_;
    uint8_t v = U8(what);
    if (v > 7) Fail("bad binary type " + std::to_string(v) + " in " + what, at);
    return static_cast<BinaryType>(v);
  }

  // The additional type information that follows some binary types.
  void ReadTypeInfo(BinaryType type, PrimitiveType& primitive, TextRef& className) {
    switch (type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray: primitive = PrimitiveTypeByte("member type information"); break;
      case BinaryType::SystemClass: className = StringRef("class name"); break;
      case BinaryType::Class: {
        className = StringRef("class name");
        size_t libAt = pos_;
        libraryUses_.push_back({ObjectId("library id"), static_cast<uint32_t>(libAt)});
        break;
      }
      default: break;
    }
  }

  // The order of reads is the order of the record: id, array type, rank, lengths, lower bounds for
  // the offset kinds only, element type, and its extra information. The class name of the
  // elements, if any, goes into o.text.
  int32_t ReadBinaryArray(Object&& o, int64_t& slots) {
    o.kind = Object::Kind::Array;
    o.id = ObjectId("object id");
    size_t at = pos_;
    uint8_t kind = U8("array type");
    if (kind > 5) Fail("bad array type " + std::to_string(kind), at);
    o.arrayType = static_cast<ArrayType>(kind);
    at = pos_;
    int32_t rank = I32("array rank");
    bool single = o.arrayType == ArrayType::Single || o.arrayType == ArrayType::SingleOffset;
    if (rank < 1 || rank > kMaxRank || (single && rank != 1)) {
      Fail("bad rank " + std::to_string(rank) + " for a " + (single ? "single-dimensional" : "multi-dimensional") + " array", at);
    }
    Need(4 * static_cast<size_t>(rank), "array lengths");
    o.rank = rank;
    o.dims = static_cast<uint32_t>(graph_.dims.size());
    int64_t total = 1;
    for (int32_t i = 0; i < rank; ++i) {
      graph_.dims.push_back(Count("array length"));
      total *= graph_.dims.back();
      // Checked after each factor, so the 64-bit product stays below 2^62. Lengths 65536 and 32767
      // pass with 2147418112 elements; 65536 and 32768 give 2^31 and fail. Once a length is 0 the
      // total remains 0.
      if (total > INT32_MAX) Fail("array has more than 2^31-1 elements", at);
    }
    bool offset = o.arrayType == ArrayType::SingleOffset || o.arrayType == ArrayType::JaggedOffset ||
                  o.arrayType == ArrayType::RectangularOffset;
    if (offset) {
      for (int32_t i = 0; i < rank; ++i) graph_.dims.push_back(I32("array lower bound"));
    }
    o.elementType = BinaryTypeByte("array element type");
    ReadTypeInfo(o.elementType, o.elementPrimitive, o.text);
    if (o.elementType == BinaryType::Primitive) {
      ReadPrimitiveElements(o, total);
      slots = 0;
    } else {
      // ReadTypeInfo sets a primitive type for arrays of primitive arrays as well, but their
      // elements are tagged records, so it is cleared.
      o.elementPrimitive = PrimitiveType::None;
      slots = total;
    }
    return NewObject(std::move(o));
  }

  // Raw primitive elements; the length is checked against the bytes present
  // before anything is allocated.
  void ReadPrimitiveElements(Object& o, int64_t n) {
    size_t need = static_cast<size_t>(n) * MinPrimitiveSize(o.elementPrimitive);
    if (need > Remaining()) {
      Fail("array of " + std::to_string(n) + " " + std::string(PrimitiveName(o.elementPrimitive)) +
               " values needs " + std::to_string(need) + " bytes, " + std::to_string(Remaining()) + " left",
           pos_);
    }
    // These values can bypass open_ because no other object can begin between them; the values of
    // unfinished parents are still in open_, so the range is contiguous.
    o.firstValue = static_cast<uint32_t>(graph_.values.size());
    o.valueCount = static_cast<uint32_t>(n);
    for (int64_t i = 0; i < n; ++i) graph_.values.push_back(Primitive(o.elementPrimitive));
  }

  // ---- after the stream ----

  [[noreturn, gnu::cold]] void FailDuplicate(const Object& a, const Object& b) const {
    Fail("duplicate object id " + std::to_string(b.id) + " (first at byte " + std::to_string(std::min(a.offset, b.offset)) +
             ")",
         std::max(a.offset, b.offset));
  }

  // IndexIds has to run first, as Lookup relies on it. Each object with references has been closed
  // by now, so its firstValue is final and the stored positions can be used.
  void Resolve() {
    IndexIds();

    for (const PendingRef& ref : pending_) {
      Value& v = graph_.values[graph_.objects[ref.object].firstValue + ref.index];
      const Object* target = Lookup(v.object);
      if (!target) Fail("reference to unknown object id " + std::to_string(v.object), v.offset);
      v.object = static_cast<int32_t>(target - graph_.objects.data());
    }

    auto& libs = graph_.libraries;
    std::vector<std::pair<int32_t, uint32_t>> libIds;
    libIds.reserve(libs.size());
    for (const Library& l : libs) libIds.emplace_back(l.id, l.offset);
    // Sorting puts equal ids side by side for the duplicate check and allows the binary search
    // below.
    std::sort(libIds.begin(), libIds.end());
    for (size_t i = 1; i < libIds.size(); ++i) {
      if (libIds[i].first == libIds[i - 1].first) {
        Fail("duplicate library id " + std::to_string(libIds[i].first), std::max(libIds[i].second, libIds[i - 1].second));
      }
    }
    for (const LibraryUse& use : libraryUses_) {
      // Offset 0 sorts before or equal to any real one, so the search cannot skip past the entry
      // with this id.
      auto it = std::lower_bound(libIds.begin(), libIds.end(), std::pair<int32_t, uint32_t>{use.id, 0});
      if (it == libIds.end() || it->first != use.id) {
        Fail("reference to unknown library id " + std::to_string(use.id), use.offset);
      }
    }

    const Object* root = Lookup(graph_.rootId);
    if (!root) Fail("root id " + std::to_string(graph_.rootId) + " names no object", rootAt_);
    graph_.root = static_cast<int32_t>(root - graph_.objects.data());
  }

  // Ids are unique. Writers number objects densely, so a table indexed by id
  // is the usual index; scattered ids fall back to a sorted list.
  void IndexIds() {
    const auto& objects = graph_.objects;
    if (objects.empty()) return;
    int64_t lo = INT32_MAX, hi = INT32_MIN;
    for (const Object& o : objects) lo = std::min<int64_t>(lo, o.id), hi = std::max<int64_t>(hi, o.id);
    // Bounds the table's memory by the number of objects: 10 objects may span fewer than 104 ids,
    // so ids 1 to 100 use the table and a single id of 1000000 among them forces the sorted list.
    // lo and hi are 64-bit so that their difference cannot overflow.
    if (hi - lo < 4 * static_cast<int64_t>(objects.size()) + 64) {
      graph_.idBase_ = lo;
      auto& table = graph_.byIdTable_;
      table.assign(static_cast<size_t>(hi - lo + 1), -1);
      for (size_t i = 0; i < objects.size(); ++i) {
        int32_t& slot = table[objects[i].id - lo];
        if (slot >= 0) FailDuplicate(objects[slot], objects[i]);
        slot = static_cast<int32_t>(i);
      }
      return;
    }
    auto& byId = graph_.byId_;
    byId.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) byId.emplace_back(objects[i].id, static_cast<int32_t>(i));
    std::sort(byId.begin(), byId.end());
    for (size_t i = 1; i < byId.size(); ++i) {
      if (byId[i].first == byId[i - 1].first) FailDuplicate(objects[byId[i - 1].second], objects[byId[i].second]);
    }
  }

  const Object* Lookup(int32_t id) const { return graph_.Find(id); }

  std::span<const unsigned char> bytes_;
  const ReadOptions& options_;
  // Next unread byte; never beyond bytes_.size().
  size_t pos_ = 0;
  // Position of the root id in the header, kept because a root that names no object is only
  // noticed in Resolve.
  size_t rootAt_ = 0;
  Graph graph_;
  std::vector<Frame> stack_;
  std::vector<PendingRef> pending_;  // values that are references
  std::vector<Value> open_;          // values of the objects on stack_

  std::vector<LibraryUse> libraryUses_;
  // Pairs of object id and index into Graph::layouts.
  std::vector<std::pair<int32_t, int32_t>> layoutIds_;
  std::unordered_map<int32_t, int32_t> layoutMap_;
};

ReadResult ReadGraph(std::span<const unsigned char> bytes, const ReadOptions& options) {
  if (bytes.size() > UINT32_MAX) {  // offsets are 32-bit
    ReadResult r;
    r.error = "stream of " + std::to_string(bytes.size()) + " bytes is too large at byte 0";
    return r;
  }
  return Reader(bytes, options).Run();
}

}  // namespace hoopsort::nrbf
