#include "puzzle/level_writer.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "puzzle/nrbf_reader.h"

namespace hoopsort {

namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

class ByteWriter {
 public:
  std::vector<unsigned char> bytes;

  void U8(uint8_t v) { bytes.push_back(v); }
  void Record(RecordType t) { U8(static_cast<uint8_t>(t)); }
  void Reference(int32_t id) {
    Record(RecordType::MemberReference);
    I32(id);
  }
  void I32(int32_t v) { Raw(v); }
  void F32(float v) { Raw(std::bit_cast<uint32_t>(v)); }
  void String(std::string_view s) {
    size_t n = s.size();
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      U8(n ? b | 0x80 : b);
    } while (n);
    bytes.insert(bytes.end(), s.begin(), s.end());
  }

 private:
  template <typename T>
  void Raw(T value) {
    auto v = static_cast<std::make_unsigned_t<T>>(value);  // little-endian whatever the host
    for (size_t i = 0; i < sizeof(T); ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
};

constexpr int32_t kLibraryId = 2;

// A one-dimensional BinaryArray of class elements (jagged when the elements
// are arrays themselves).
void ArrayHeader(ByteWriter& w, int32_t id, size_t length, std::string_view elementClass,
                 nrbf::ArrayType type = nrbf::ArrayType::Single) {
  w.Record(RecordType::BinaryArray);
  w.I32(id);
  w.U8(static_cast<uint8_t>(type));
  w.I32(1);
  w.I32(static_cast<int32_t>(length));
  w.U8(static_cast<uint8_t>(BinaryType::Class));
  w.String(elementClass);
  w.I32(kLibraryId);
}

// A class record whose members are primitives of one type, before its
// values. The first record of a class carries the layout; the later ones
// refer back to that first record's id.
void PrimitiveClass(ByteWriter& w, int32_t id, int32_t layoutId, std::string_view name,
                    std::initializer_list<std::string_view> members, PrimitiveType type) {
  if (id != layoutId) {
    w.Record(RecordType::ClassWithId);
    w.I32(id);
    w.I32(layoutId);
    return;
  }
  w.Record(RecordType::ClassWithMembersAndTypes);
  w.I32(id);
  w.String(name);
  w.I32(static_cast<int32_t>(members.size()));
  for (std::string_view member : members) w.String(member);
  for (size_t i = 0; i < members.size(); ++i) w.U8(static_cast<uint8_t>(BinaryType::Primitive));
  for (size_t i = 0; i < members.size(); ++i) w.U8(static_cast<uint8_t>(type));
  w.I32(kLibraryId);
}

}  // namespace

std::vector<unsigned char> EncodeLevel(const Data& level) { return EncodeLevel(level, kLevelLibraryName); }

// Object ids follow the serializer's one counter: the root is 1, the library 2,
// then every reference object in the order it is first met, breadth first.
// Colours are value types written inline with the negated next id; the first
// carries the class layout, the later ones refer back to it.
std::vector<unsigned char> EncodeLevel(const Data& level, std::string_view libraryName) {
  const int32_t posts = static_cast<int32_t>(level.vialContents.size());
  const int32_t positions = static_cast<int32_t>(level.vialPositions.size());
  const int32_t contentsId = 3, positionsId = 4;
  const int32_t firstRowId = 5, firstPositionId = firstRowId + posts;
  int32_t nextId = firstPositionId + positions;

  ByteWriter w;
  w.bytes.reserve(256 + 16 * (posts + positions));
  w.Record(RecordType::SerializedStreamHeader);
  w.I32(1);
  w.I32(-1);
  w.I32(1);
  w.I32(0);
  w.Record(RecordType::BinaryLibrary);
  w.I32(kLibraryId);
  w.String(libraryName);

  w.Record(RecordType::ClassWithMembersAndTypes);
  w.I32(1);
  w.String("Game+Data");
  w.I32(2);
  w.String("vialContents");
  w.String("vialPositions");
  w.U8(static_cast<uint8_t>(BinaryType::Class));
  w.U8(static_cast<uint8_t>(BinaryType::Class));
  w.String("Game+BallColor[][]");
  w.I32(kLibraryId);
  w.String("Game+V2[]");
  w.I32(kLibraryId);
  w.I32(kLibraryId);
  w.Reference(contentsId);
  w.Reference(positionsId);

  ArrayHeader(w, contentsId, posts, "Game+BallColor[]", nrbf::ArrayType::Jagged);
  for (int32_t i = 0; i < posts; ++i) w.Reference(firstRowId + i);
  ArrayHeader(w, positionsId, positions, "Game+V2");
  for (int32_t i = 0; i < positions; ++i) w.Reference(firstPositionId + i);

  int32_t colorLayoutId = 0;
  for (int32_t i = 0; i < posts; ++i) {
    const auto& row = level.vialContents[i];
    ArrayHeader(w, firstRowId + i, row.size(), "Game+BallColor");
    for (BallColor c : row) {
      const int32_t id = -nextId++;
      if (colorLayoutId == 0) colorLayoutId = id;
      PrimitiveClass(w, id, colorLayoutId, "Game+BallColor", {"value__"}, PrimitiveType::Int32);
      w.I32(static_cast<int32_t>(c));
    }
  }

  for (int32_t i = 0; i < positions; ++i) {
    const V2& p = level.vialPositions[i];
    PrimitiveClass(w, firstPositionId + i, firstPositionId, "Game+V2", {"x", "y"}, PrimitiveType::Single);
    w.F32(p.x);
    w.F32(p.y);
  }
  w.Record(RecordType::MessageEnd);
  return std::move(w.bytes);
}

}  // namespace hoopsort
