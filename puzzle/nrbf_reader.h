#pragma once
// A reader of the MS-NRBF binary object-graph format (the .NET remoting binary
// format as the published [MS-NRBF] document describes it), producing a
// generic object graph.
//
// The reader is meant for untrusted files: it never recurses on the input's
// depth, never allocates more than a small multiple of the bytes present, and
// rejects anything outside the standard with one message that names what was
// wrong and the byte offset where it was found. Member references are resolved
// after the whole stream has been read, so forward references work.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hoopsort::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  None = 0,  // not a primitive (used where no primitive type applies)
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

enum class ArrayType : uint8_t {
  Single = 0,
  Jagged = 1,
  Rectangular = 2,
  SingleOffset = 3,
  JaggedOffset = 4,
  RectangularOffset = 5,
};

std::string_view RecordName(RecordType t);
std::string_view PrimitiveName(PrimitiveType t);

// One member value or array element.
struct Value {
  enum class Kind : uint8_t { Null, Primitive, Object };
  Kind kind = Kind::Null;
  PrimitiveType type = PrimitiveType::None;  // Primitive only
  uint32_t offset = 0;  // where the value (or the record holding it) starts
  uint32_t nulls = 1;   // Null only: how many consecutive slots are null
  int32_t object = -1;  // Object only: index into Graph::objects
  // Primitive payload: integers, Boolean, Char (code point), TimeSpan and
  // DateTime (as stored) in `integer` (UInt64 as its bit pattern); Single and
  // Double in `real`; Decimal as its text (Graph::DecimalText).
  int64_t integer = 0;
  double real = 0;

  bool IsNull() const { return kind == Kind::Null; }
  bool IsInteger() const;  // a primitive of one of the integer types
};

// A piece of Graph::texts.
struct TextRef {
  uint32_t at = 0;
  uint32_t size = 0;
};

struct Member {
  TextRef name;
  BinaryType type = BinaryType::Object;  // as declared (Object in untyped layouts)
  // The type of a primitive stored inline (without a record), or None when
  // the member is a record. Untyped layouts take it from ReadOptions::knownMembers.
  PrimitiveType inlinePrimitive = PrimitiveType::None;
  TextRef className;  // declared class of Class and SystemClass members
};

// Name and members shared by all class records of one layout.
struct ClassLayout {
  TextRef name;
  int32_t libraryId = 0;  // 0 for system classes
  bool system = false;
  bool typed = false;  // member types were written
  uint32_t firstMember = 0;
  uint32_t memberCount = 0;
};

// One object record. Its members (classes) or elements (arrays) are
// Graph::ValuesOf(object); arrays keep a run of nulls as one Null value of
// `nulls` slots.
struct Object {
  enum class Kind : uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  RecordType record = RecordType::ClassWithMembersAndTypes;
  ArrayType arrayType = ArrayType::Single;                   // Array
  BinaryType elementType = BinaryType::Object;               // Array
  PrimitiveType elementPrimitive = PrimitiveType::None;      // Array of primitives
  int32_t id = 0;
  uint32_t offset = 0;    // start of the record
  int32_t layout = -1;    // Class: index into Graph::layouts
  int32_t rank = 0;       // Array: Graph::Lengths and Graph::LowerBounds
  uint32_t dims = 0;
  TextRef text;           // String: its value; Array: the element class, if any
  uint32_t firstValue = 0;
  uint32_t valueCount = 0;
};

struct Library {
  int32_t id = 0;
  TextRef name;
  uint32_t offset = 0;
};

// The objects of one stream, in stream order. Values referring to objects
// hold their index in `objects`.
struct Graph {
  int32_t rootId = 0;
  int32_t root = -1;  // index of the root object
  std::vector<Library> libraries;
  std::vector<ClassLayout> layouts;
  std::vector<Member> members;  // of all layouts
  std::vector<Object> objects;
  std::vector<Value> values;
  std::vector<int32_t> dims;  // array lengths, then lower bounds for offset arrays
  std::string texts;          // strings, element class names, Decimal texts

  const ClassLayout& LayoutOf(const Object& o) const { return layouts[o.layout]; }
  std::span<const Member> MembersOf(const ClassLayout& l) const { return {members.data() + l.firstMember, l.memberCount}; }
  std::string_view ClassName(const Object& o) const { return Text(layouts[o.layout].name); }  // classes only
  int MemberIndex(const Object& o, std::string_view member) const;  // classes only; -1 when absent
  std::span<const Value> ValuesOf(const Object& o) const { return {values.data() + o.firstValue, o.valueCount}; }
  std::span<const int32_t> Lengths(const Object& o) const { return {dims.data() + o.dims, static_cast<size_t>(o.rank)}; }
  std::span<const int32_t> LowerBounds(const Object& o) const;  // empty unless an offset array
  int64_t ElementCount(const Object& o) const;                  // product of the lengths
  std::string_view Text(TextRef t) const { return std::string_view(texts).substr(t.at, t.size); }
  std::string_view DecimalText(const Value& v) const;           // a Decimal value's digits
  // The object with this id, or null.
  const Object* Find(int32_t id) const;

 private:
  friend class Reader;
  // Index by id: a table over [idBase_, idBase_ + size) when the ids are
  // dense, as writers make them, else (id, index) pairs sorted by id.
  std::vector<int32_t> byIdTable_;
  int64_t idBase_ = 0;
  std::vector<std::pair<int32_t, int32_t>> byId_;
};

// Untyped class records (ClassWithMembers, SystemClassWithMembers) leave the
// member types to be known out of band; writers then store primitive members
// raw. These entries tell the reader which members those are.
struct KnownMember {
  std::string_view className;
  std::string_view memberName;
  PrimitiveType type;
};

struct ReadOptions {
  std::span<const KnownMember> knownMembers;
};

struct ReadResult {
  bool ok = false;
  Graph graph;
  std::string error;  // "<what> at byte <offset>" when !ok
};

ReadResult ReadGraph(std::span<const unsigned char> bytes, const ReadOptions& options = {});

}  // namespace hoopsort::nrbf
