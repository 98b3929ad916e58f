/*
 * Each call appends bytes to one growing vector and returns the builder, so a test spells a stream
 * as a chain of calls in stream order. The record methods are put together from the integer, float
 * and string writers below them. Ids, counts and order go unchecked: the caller writes as many
 * member values or array elements as it announced, or leaves them wrong to get a malformed stream.
 */
#pragma once
// Builds small MS-NRBF streams byte by byte for the reader tests.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/nrbf_reader.h"

namespace hoopsort::testing {

class StreamBuilder {
 public:
  using RT = nrbf::RecordType;
  using BT = nrbf::BinaryType;
  using PT = nrbf::PrimitiveType;

  std::vector<unsigned char> bytes;
  size_t mark = SIZE_MAX;  // an offset a test expects in an error

  // The offset counts from the next byte to be written, so Mark(-4) right after an I32 points at
  // that integer's first byte.
  StreamBuilder& Mark(int delta = 0) { mark = bytes.size() + delta; return *this; }

  size_t Size() const { return bytes.size(); }
  StreamBuilder& U8(uint8_t v) { bytes.push_back(v); return *this; }
  StreamBuilder& Rec(RT t) { return U8(static_cast<uint8_t>(t)); }
  StreamBuilder& Bt(BT t) { return U8(static_cast<uint8_t>(t)); }
  StreamBuilder& Pt(PT t) { return U8(static_cast<uint8_t>(t)); }
  StreamBuilder& I16(int16_t v) { return Le(static_cast<uint16_t>(v), 2); }
  StreamBuilder& I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
  StreamBuilder& I64(int64_t v) { return Le(static_cast<uint64_t>(v), 8); }
  StreamBuilder& F32(float v) { return Le(std::bit_cast<uint32_t>(v), 4); }
  StreamBuilder& F64(double v) { return Le(std::bit_cast<uint64_t>(v), 8); }
  StreamBuilder& Raw(std::string_view s) { bytes.insert(bytes.end(), s.begin(), s.end()); return *this; }
  // The length goes first, seven bits per byte from the low end, with the high bit set while more
  // follow: 200 becomes 0xC8 0x01. The loop tests at its end so that an empty string still writes
  // its single zero byte.
  StreamBuilder& Str(std::string_view s) {
    size_t n = s.size();
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      U8(n ? b | 0x80 : b);
    } while (n);
    return Raw(s);
  }

  StreamBuilder& Header(int32_t rootId = 1) { return Rec(RT::SerializedStreamHeader).I32(rootId).I32(-1).I32(1).I32(0); }
  StreamBuilder& Library(int32_t id = 2, std::string_view name = "lib") { return Rec(RT::BinaryLibrary).I32(id).Str(name); }
  StreamBuilder& End() { return Rec(RT::MessageEnd); }
  StreamBuilder& Ref(int32_t id) { return Rec(RT::MemberReference).I32(id); }
  StreamBuilder& Null() { return Rec(RT::ObjectNull); }

  // ClassWithMembersAndTypes with every member of one binary type.
  StreamBuilder& TypedClass(int32_t id, std::string_view name, std::initializer_list<std::string_view> members,
                            BT type, PT primitive = PT::Int32, int32_t library = 2) {
    Rec(RT::ClassWithMembersAndTypes).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
    for (auto m : members) Str(m);
    // The format lists the type bytes of all members before the extra details of any, so these two
    // loops cannot be merged.
    for (size_t i = 0; i < members.size(); ++i) Bt(type);
    for (size_t i = 0; i < members.size(); ++i) {
      if (type == BT::Primitive || type == BT::PrimitiveArray) Pt(primitive);
      if (type == BT::Class) Str("Some.Class").I32(library);
      if (type == BT::SystemClass) Str("System.Object");
    }
    // The record stops at the library id; member values are the caller's to append, in the order
    // of the names.
    return I32(library);
  }
  StreamBuilder& Data(int32_t id = 1) {
    return TypedClass(id, "Game+Data", {"vialContents", "vialPositions"}, BT::Object);
  }
  StreamBuilder& Color(int32_t id, int32_t value) {
    return TypedClass(id, "Game+BallColor", {"value__"}, BT::Primitive, PT::Int32).I32(value);
  }
  // Takes its layout from the class written earlier under id `meta`, so only the value follows.
  StreamBuilder& ColorWithId(int32_t id, int32_t meta, int32_t value) {
    return Rec(RT::ClassWithId).I32(id).I32(meta).I32(value);
  }
  StreamBuilder& Position(int32_t id, float x, float y) {
    return TypedClass(id, "Game+V2", {"x", "y"}, BT::Primitive, PT::Single).F32(x).F32(y);
  }
  // BinaryArray, single-dimensional, elements of class `element`.
  StreamBuilder& Array(int32_t id, int32_t length, std::string_view element = "Game+BallColor",
                       nrbf::ArrayType kind = nrbf::ArrayType::Single) {
    // The element class always names library 2, the default id of Library().
    return Rec(RT::BinaryArray).I32(id).U8(static_cast<uint8_t>(kind)).I32(1).I32(length).Bt(BT::Class).Str(element).I32(2);
  }
  StreamBuilder& ObjectArray(int32_t id, int32_t length) { return Rec(RT::ArraySingleObject).I32(id).I32(length); }
  StreamBuilder& IntArray(int32_t id, std::initializer_list<int32_t> values) {
    Rec(RT::ArraySinglePrimitive).I32(id).I32(static_cast<int32_t>(values.size())).Pt(PT::Int32);
    for (int32_t v : values) I32(v);
    return *this;
  }

  // Borrows the vector's storage: a later append may move it and leave the span dangling.
  std::span<const unsigned char> Span() const { return bytes; }

 private:
  template <typename T>
  StreamBuilder& Le(T v, int n) {
    // Shifting instead of copying memory puts the low byte first on any host.
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return *this;
  }
};

}  // namespace hoopsort::testing
