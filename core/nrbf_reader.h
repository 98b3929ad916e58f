#pragma once
// A reader of the MS-NRBF binary object-graph format (the .NET remoting binary
// format, [MS-NRBF] open specification), producing a generic object graph.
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
  // Double in `real`; Decimal as an index into Graph::decimals.
  int64_t integer = 0;
  double real = 0;

  bool IsNull() const { return kind == Kind::Null; }
  bool IsInteger() const;  // a primitive of one of the integer types
};

// Member names and types shared by all class records of one layout.
struct ClassLayout {
  std::string name;
  int32_t libraryId = 0;  // 0 for system classes
  bool system = false;
  bool typed = false;     // member types were written
  std::vector<std::string> memberNames;
  std::vector<BinaryType> memberTypes;  // typed only
  // Per member: the type of a primitive stored inline (without a record), or
  // None when the member is a record. Untyped layouts take it from
  // ReadOptions::knownMembers.
  std::vector<PrimitiveType> memberPrimitives;
  std::vector<std::string> memberClasses;  // per member: the declared class, if any
  int MemberIndex(std::string_view member) const;  // -1 when absent
};

struct Object {
  enum class Kind : uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  RecordType record = RecordType::ClassWithMembersAndTypes;
  int32_t id = 0;
  uint32_t offset = 0;  // start of the record
  // Class: index into Graph::layouts; values are the members in layout order.
  int32_t layout = -1;
  // Array: shape and element type; values are the elements in storage order,
  // with null runs kept as one Null value of `nulls` slots.
  ArrayType arrayType = ArrayType::Single;
  std::vector<int32_t> lengths;
  std::vector<int32_t> lowerBounds;
  BinaryType elementType = BinaryType::Object;
  PrimitiveType elementPrimitive = PrimitiveType::None;
  std::string elementClass;
  std::vector<Value> values;
  // String: the text.
  std::string text;

  int64_t ElementCount() const;  // product of lengths (arrays)
};

struct Library {
  int32_t id = 0;
  std::string name;
  uint32_t offset = 0;
};

struct Graph {
  int32_t rootId = 0;
  int32_t root = -1;  // index of the root object
  std::vector<Library> libraries;
  std::vector<ClassLayout> layouts;
  std::vector<Object> objects;
  std::vector<std::string> decimals;  // texts of Decimal values

  const ClassLayout& LayoutOf(const Object& o) const { return layouts[o.layout]; }
  // The object with this id, or null.
  const Object* Find(int32_t id) const;

 private:
  friend class Reader;
  std::vector<std::pair<int32_t, int32_t>> byId_;  // sorted (id, index)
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
