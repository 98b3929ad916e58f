// The MS-NRBF reader on crafted streams: the record kinds real writers use in
// unusual arrangements, and hostile input, which must always end in one clear
// error naming the place.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "puzzle/level_file.h"
#include "puzzle/nrbf_reader.h"
#include "puzzle/level_writer.h"
#include "stream_builder.h"

namespace hoopsort {
namespace {

using testing::StreamBuilder;
using BT = nrbf::BinaryType;
using PT = nrbf::PrimitiveType;
using RT = nrbf::RecordType;

// One stream that uses every record kind the format has for object graphs:
// untyped and typed class records, system classes, ClassWithId, all array
// records including a rectangular offset array, the three null records,
// MemberPrimitiveTyped of every primitive type, libraries between items and
// references both backward and forward (positive and negative ids).
std::vector<unsigned char> EveryRecordKind() {
  StreamBuilder s;
  // The header names object 1 as the root, so the class record with id 1 just below is the one the
  // level is mapped from.
  s.Header(1).Library(2, "Game, Version=1.0.0.0");
  // Root: untyped, so every member is a record; extra members around ours.
  s.Rec(RT::ClassWithMembers).I32(1).Str("Game+Data").I32(5);
  // The values below follow this order of names. vialPositions comes before vialContents and
  // strangers sit between them, so a decoder that took members by position instead of by name
  // would fail here.
  s.Str("note").Str("vialPositions").Str("extra").Str("vialContents").Str("stamp").I32(2);
  s.Rec(RT::BinaryObjectString).I32(10).Str("h\xc3\xa9llo");     // note
  s.Ref(-30);                                                      // vialPositions, forward
  // The member types come first, then the extra type info for those that need it: Double for a and
  // Char for c. The String member b has none, so two primitive types serve three members.
  s.Rec(RT::SystemClassWithMembersAndTypes).I32(11).Str("System.Tuple").I32(3);  // extra
  s.Str("a").Str("b").Str("c").Bt(BT::Primitive).Bt(BT::String).Bt(BT::PrimitiveArray);
  s.Pt(PT::Double).Pt(PT::Char);
  // A typed primitive member is written as bare bytes without a record, hence the plain double for
  // a. The two Chars of c take four bytes, one for the letter and three for the euro sign, so an
  // element count does not give the byte length.
  s.F64(2.5).Null().Rec(RT::ArraySinglePrimitive).I32(12).I32(2).Pt(PT::Char).Raw("a\xe2\x82\xac");
  s.Ref(20);                                                       // vialContents, forward
  s.Rec(RT::SystemClassWithMembers).I32(13).Str("System.Stamp").I32(1).Str("ticks");  // stamp
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::DateTime).I64(637000000000000000LL);

  // Every primitive type once, in an object array, plus a rectangular array.
  s.ObjectArray(14, 17);
  // The 17 slots of array 14 are filled by fifteen primitives, then the string array 15 and the
  // rectangular array 17, both written in place. An element of an untyped array needs
  // MemberPrimitiveTyped, which carries its type with it.
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Boolean).U8(1);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Byte).U8(200);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Char).Raw("\xf0\x9f\x99\x82");
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Decimal).Str("-12.50");
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Double).F64(-1e300);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Int16).I16(-5);
  // A library record may stand between two elements and takes up no slot: Int32, written after it,
  // is still element 6.
  s.Library(3, "Other");
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Int32).I32(-7);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Int64).I64(-8);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::SByte).U8(0x80);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::Single).F32(3.5f);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::TimeSpan).I64(10);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::DateTime).I64(11);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::UInt16).I16(-1);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::UInt32).I32(-1);
  s.Rec(RT::MemberPrimitiveTyped).Pt(PT::UInt64).I64(-1);
  // Four slots from three records: the inline string, a reference back to the note (id 10), and a
  // run of two nulls.
  s.Rec(RT::ArraySingleString).I32(15).I32(4).Rec(RT::BinaryObjectString).I32(16).Str("s");
  s.Ref(10).Rec(RT::ObjectNullMultiple256).U8(2);
  s.Rec(RT::BinaryArray).I32(17).U8(static_cast<uint8_t>(nrbf::ArrayType::RectangularOffset)).I32(2);
  // Lengths 2 and 3 come first, then the lower bounds -1 and 5, then the element type. The element
  // count is the product of the lengths, 2 * 3 = 6; the bounds add nothing to it.
  s.I32(2).I32(3).I32(-1).I32(5).Bt(BT::Primitive).Pt(PT::Int16);
  for (int i = 0; i < 6; ++i) s.I16(static_cast<int16_t>(i));

  // vialContents: a jagged array whose rows come in three shapes.
  s.Array(20, 4, "Game+BallColor[]", nrbf::ArrayType::Jagged);
  // The second row is written in place as plain integers, where -1 reads as Null and 11 as
  // DarkGrey. The other three rows are references to arrays that follow at top level.
  s.Ref(21).IntArray(22, {-1, 11}).Ref(23).Ref(24);
  s.Array(21, 4);  // typed colour records: layout, then ClassWithId
  // Four slots again: blue as a full record, blue through ClassWithId with the layout of -40, a
  // run of one null, and a reference back to -41. The row must decode to Blue, Blue, Null, Blue.
  s.Color(-40, 3).ColorWithId(-41, -40, 3).Rec(RT::ObjectNullMultiple).I32(1).Ref(-41);
  s.Rec(RT::BinaryArray).I32(23).U8(static_cast<uint8_t>(nrbf::ArrayType::SingleOffset)).I32(1).I32(3).I32(0);
  s.Bt(BT::Class).Str("Game+BallColor").I32(3);  // library declared only later
  // This class record carries no member types, yet its value 0 follows as bare bytes. The bytes
  // alone do not tell that from a record, so the reader has to know beforehand that value__ is an
  // Int32.
  s.Rec(RT::ClassWithMembers).I32(-42).Str("Game+BallColor").I32(1).Str("value__").I32(2).I32(0);
  // ClassWithId borrows its layout from the untyped record -42, so the known type of value__ must
  // carry over to this 5 as well.
  s.Null().ColorWithId(-43, -42, 5);
  s.Array(24, 0);

  // vialPositions: an object array with an inline V2, references both ways.
  s.Library(4, "Late");
  s.ObjectArray(-30, 4);
  s.Position(31, 1.5f, -2);
  // The reference to -32 points forward and the one to 31 points back to the position just
  // written. The ClassWithId fills the last slot of the array, so the record for -32 stands at top
  // level.
  s.Ref(-32).Ref(31).Rec(RT::ClassWithId).I32(33).I32(31).F32(7).F32(8);
  // The members are out of order with a stranger among them. The known floats y and x are bare
  // bytes, while z is not a known member and comes as a record of its own. The position is
  // therefore (-4, 4), not (4, -4).
  s.Rec(RT::ClassWithMembers).I32(-32).Str("Game+V2").I32(3).Str("y").Str("z").Str("x").I32(2);
  s.F32(4).Rec(RT::MemberPrimitiveTyped).Pt(PT::Int32).I32(9).F32(-4);
  s.End();
  return s.bytes;
}

TEST(NrbfReader, ReadsEveryRecordKind) {
  std::vector<unsigned char> bytes = EveryRecordKind();
  LevelDecodeResult r = DecodeLevel(bytes);
  ASSERT_TRUE(r.data) << r.error;
  using C = BallColor;
  // Rows and positions stand in the order of their slots in arrays 20 and -30, not in the order
  // their records appear in the stream. Position 31 is referred to twice and so gives two equal
  // entries.
  const Data expected{{{C::Blue, C::Blue, C::Null, C::Blue}, {C::Null, C::DarkGrey}, {C::Red, C::Null, C::DarkGreen}, {}},
                      {{1.5f, -2}, {-4, 4}, {1.5f, -2}, {7, 8}}};
  EXPECT_EQ(*r.data, expected);

  // The generic graph keeps everything else as written.
  const nrbf::KnownMember known[] = {{"Game+BallColor", "value__", PT::Int32},
                                     {"Game+V2", "x", PT::Single},
                                     {"Game+V2", "y", PT::Single}};
  // ReadGraph knows no game classes by itself: the table supplies the types of members that
  // untyped class records leave out. Without it the bare values of records -42 and -32 would be
  // taken for record types.
  nrbf::ReadResult g = nrbf::ReadGraph(bytes, {known});
  ASSERT_TRUE(g.ok) << g.error;
  const nrbf::Object* prims = g.graph.Find(14);
  ASSERT_NE(prims, nullptr);
  std::span<const nrbf::Value> values = g.graph.ValuesOf(*prims);
  // No nulls are packed together in this array, so values and slots match one to one and the
  // indexes below follow the order of writing: 1 is the Byte, 2 the Char, 3 the Decimal, 8 the
  // SByte.
  ASSERT_EQ(values.size(), 17u);
  EXPECT_EQ(values[1].integer, 200);
  EXPECT_EQ(values[2].integer, 0x1f642);  // the Char, as a code point
  EXPECT_EQ(g.graph.DecimalText(values[3]), "-12.50");
  // The byte 0x80 is sign-extended for SByte, giving -128. The all-ones UInt16 and UInt32 below
  // are zero-extended instead, so they stay positive in the wider integer.
  EXPECT_EQ(values[8].integer, -128);
  EXPECT_EQ(values[12].integer, 0xffff);
  EXPECT_EQ(values[13].integer, 0xffffffff);
  EXPECT_EQ(values[14].integer, -1);  // UInt64 max, as its bit pattern
  const nrbf::Object* strings = g.graph.Find(15);
  std::span<const nrbf::Value> texts = g.graph.ValuesOf(*strings);
  ASSERT_EQ(texts.size(), 3u);  // the run of two nulls is one value
  // A value holds an index into objects, not the id from the stream, so the string with id 10 is
  // reached without Find.
  EXPECT_EQ(g.graph.Text(g.graph.objects[texts[1].object].text), "h\xc3\xa9llo");
  EXPECT_EQ(texts[2].nulls, 2u);
  const nrbf::Object* rect = g.graph.Find(17);
  auto lengths = g.graph.Lengths(*rect), lower = g.graph.LowerBounds(*rect);
  EXPECT_EQ(std::vector<int32_t>(lengths.begin(), lengths.end()), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(std::vector<int32_t>(lower.begin(), lower.end()), (std::vector<int32_t>{-1, 5}));
  // Elements lie in one flat list whatever the rank, so the last of the 2 by 3 elements is at
  // index 5.
  EXPECT_EQ(g.graph.ValuesOf(*rect)[5].integer, 5);
  EXPECT_EQ(g.graph.Text(rect->text), "");  // primitive elements name no class
  EXPECT_EQ(g.graph.Text(g.graph.Find(20)->text), "Game+BallColor[]");
  EXPECT_EQ(g.graph.libraries.size(), 3u);
}

// A valid level file, to be damaged.
std::vector<unsigned char> SmallLevel() {
  return EncodeLevel({{{BallColor::Null, BallColor::Red}, {BallColor::Blue}}, {{0, 0}, {1, 0}}});
}

TEST(NrbfReader, EveryTruncationIsRejected) {
  std::vector<unsigned char> full = SmallLevel();
  // Every proper prefix is tried, from no bytes at all to one byte short of the whole; the whole
  // file is left out because it is valid.
  for (size_t n = 0; n < full.size(); ++n) {
    LevelDecodeResult r = DecodeLevel(std::span(full).first(n));
    EXPECT_FALSE(r.data) << n;
    // Located at the start of the field that was cut, within what is there.
    size_t at = r.error.rfind(" at byte ");
    // The last match is the one wanted, since a message can name an earlier place too, as the one
    // for a duplicate id does. The assertion comes first because the substr below needs a real
    // position.
    ASSERT_NE(at, std::string::npos) << n << ": " << r.error;
    // The marker is nine characters long, so the number starts at at + 9. With n = 0 the place can
    // only be byte 0.
    EXPECT_LE(std::stoul(r.error.substr(at + 9)), n) << r.error;
  }
}

TEST(NrbfReader, EverySingleByteChangeEndsCleanly) {
  // Not every change is an error (a colour may become another colour), but
  // each one must end in a level or in a located error.
  std::vector<unsigned char> full = SmallLevel();
  for (size_t i = 0; i < full.size(); ++i) {
    // Seven values per byte, each put into a fresh copy so that no two changes add up. 0x80 and
    // 0xff set the top bit, which turns a little-endian integer negative when they land on its
    // last byte.
    for (int v : {0x00, 0x01, 0x07, 0x0b, 0x7f, 0x80, 0xff}) {
      std::vector<unsigned char> b = full;
      b[i] = static_cast<unsigned char>(v);
      LevelDecodeResult r = DecodeLevel(b);
      if (!r.data) {
        EXPECT_NE(r.error.find(" at byte "), std::string::npos) << i << ": " << r.error;
      }
    }
  }
}

struct HostileCase {
  const char* name;
  // Mark() notes the current end of the stream, and Mark(-n) a place n bytes before it, for fields
  // that a helper has already written.
  StreamBuilder stream;  // its mark is where the error must be located
  std::string message;
};

std::vector<HostileCase> HostileCases() {
  auto base = [] { return StreamBuilder().Header().Library(); };
  // A root Game+Data whose two members follow.
  auto data = [&] { return base().Data(); };
  // A root with one row (id 3) and a positions array (id 4) still to come.
  auto oneRow = [&] { return data().Ref(3).Ref(4).ObjectArray(3, 1); };
  // The row holds the single colour 0, red, and the positions array is open with one slot to fill.
  // What a case appends next is therefore read as position 0.
  auto rowOfRed = [&] { return oneRow().IntArray(6, {0}).ObjectArray(4, 1); };
  std::vector<HostileCase> c;
  c.push_back({"empty", StreamBuilder().Mark(), "stream ends inside SerializationHeader"});
  c.push_back({"no header", StreamBuilder().Mark().Library().End(), "does not start with a SerializationHeader"});
  // The header is written by hand to reach its version. The record type and two ids take nine
  // bytes, so the error belongs at byte 9, where the major version starts.
  c.push_back({"version 2.0", StreamBuilder().U8(0).I32(1).I32(-1).Mark().I32(2).I32(0).End(), "unsupported format version 2.0"});
  c.push_back({"unknown record", base().Mark().U8(42), "unknown record type 42"});
  c.push_back({"method call", base().Mark().Rec(RT::MethodCall), "unsupported MethodCall record"});
  c.push_back({"second header", base().Mark().Header(), "unexpected SerializationHeader record at top level"});
  // Both members are filled, so the object is finished but the stream is not. With an End() added,
  // the same bytes are a readable graph and fail later, as "contents null" below does.
  c.push_back({"no message end", data().Null().Null().Mark(), "stream ends inside record"});
  c.push_back({"trailing bytes", data().Null().Null().End().Mark().U8(0), "1 trailing bytes after MessageEnd"});
  c.push_back({"null at top level", base().Mark().Null(), "unexpected ObjectNull record at top level"});
  c.push_back({"end inside class", data().Mark().End(), "unexpected MessageEnd record inside class record \"Game+Data\""});
  // A class record ends in a four-byte library id, so the type byte before it is five bytes back.
  // The next two cases use the same distance for the byte that names the primitive type.
  c.push_back({"bad binary type", base().TypedClass(1, "X", {"a"}, static_cast<BT>(8)).Mark(-5), "bad binary type 8 in member type"});
  c.push_back({"primitive type 4", base().TypedClass(1, "X", {"a"}, BT::Primitive, static_cast<PT>(4)).Mark(-5), "bad primitive type 4"});
  c.push_back({"string as member primitive", base().TypedClass(1, "X", {"a"}, BT::Primitive, PT::String).Mark(-5),
               "primitive type String not allowed"});
  c.push_back({"bad array type", base().Rec(RT::BinaryArray).I32(1).Mark().U8(6), "bad array type 6"});
  c.push_back({"rank 2 single array", base().Rec(RT::BinaryArray).I32(1).U8(0).Mark().I32(2), "bad rank 2"});
  c.push_back({"boolean 2", base().TypedClass(1, "X", {"a"}, BT::Primitive, PT::Boolean).Mark().U8(2), "Boolean value 2"});
  c.push_back({"zero object id", base().Rec(RT::ArraySingleObject).Mark().I32(0).I32(0), "object id is 0"});
  // A zero id is wrong in itself and is located at the id field. The dangling reference further
  // down is located at its record instead: an id may be defined later, so it can be judged only
  // once the rest is read.
  c.push_back({"zero reference", base().ObjectArray(1, 1).Rec(RT::MemberReference).Mark().I32(0), "MemberReference id is 0"});
  c.push_back({"duplicate id", base().ObjectArray(1, 0).Mark().ObjectArray(1, 0).End(), "duplicate object id 1 (first at byte 26)"});
  c.push_back({"dangling reference", base().ObjectArray(1, 1).Mark().Ref(5).End(), "reference to unknown object id 5"});
  // The root may come anywhere in the stream, so its absence shows only at the end, yet the error
  // points back to the root id in the header, right after the record type.
  c.push_back({"root names nothing", StreamBuilder().Rec(RT::SerializedStreamHeader).Mark().I32(7).I32(-1).I32(1).I32(0)
                                         .Library().ObjectArray(1, 0).End(),
               "root id 7 names no object"});
  c.push_back({"unknown library", StreamBuilder().Header().Data().Mark(-4).Null().Null().End(), "reference to unknown library id 2"});
  c.push_back({"duplicate library", base().Mark().Library().ObjectArray(1, 0).End(), "duplicate library id 2"});
  c.push_back({"metadata of nothing", base().Rec(RT::ClassWithId).I32(1).Mark().I32(9), "metadata id 9, which names no earlier class record"});
  // Object 9 exists here, but a string has no member layout to borrow, so it is refused just like
  // an id that names nothing.
  c.push_back({"metadata of a string", base().Rec(RT::BinaryObjectString).I32(9).Str("s").Rec(RT::ClassWithId).I32(1).Mark().I32(9),
               "metadata id 9"});
  // The size is compared with what is left before any element is read: 2147483647 * 4 =
  // 8589934588. The product does not fit 32 bits, so it has to be computed in 64.
  c.push_back({"huge primitive array", base().Rec(RT::ArraySinglePrimitive).I32(1).I32(INT32_MAX).Pt(PT::Int32).Mark(),
               "array of 2147483647 Int32 values needs 8589934588 bytes, 0 left"});
  // Here the length alone proves nothing, since a single null run can fill many slots in a few
  // bytes. The reader must go on to the first missing record, without setting aside room for the
  // claimed length.
  c.push_back({"huge object array", base().ObjectArray(1, INT32_MAX).Mark(), "stream ends inside record"});
  // Each length is acceptable by itself; their product, 8,000,000,000, is not. The place is the
  // rank, where the shape begins, and not one of the lengths.
  c.push_back({"array size overflow", base().Rec(RT::BinaryArray).I32(1).U8(2).Mark().I32(3).I32(2000).I32(2000).I32(2000),
               "more than 2^31-1 elements"});
  c.push_back({"negative length", base().Rec(RT::ArraySingleObject).I32(1).Mark().I32(-1), "negative array length -1"});
  // One of three slots is already filled, so a run of 3 meets the 2 that are left.
  c.push_back({"null run past the end", base().ObjectArray(1, 3).Null().Mark().Rec(RT::ObjectNullMultiple).I32(3),
               "run of 3 nulls overruns the 2 slots left"});
  c.push_back({"null run 256 past the end", base().ObjectArray(1, 1).Mark().Rec(RT::ObjectNullMultiple256).U8(255),
               "run of 255 nulls overruns the 1 slots left"});
  c.push_back({"empty null run", base().ObjectArray(1, 1).Mark().Rec(RT::ObjectNullMultiple256).U8(0), "empty run of nulls"});
  // Two members are still open and the run is exactly two long, but runs may fill array slots
  // only, so a matching count does not help.
  c.push_back({"null run in a class", data().Mark().Rec(RT::ObjectNullMultiple).I32(2), "ObjectNullMultiple record among the members"});
  c.push_back({"string longer than the stream", base().Rec(RT::BinaryObjectString).I32(1).Mark().U8(50).Raw("abc"),
               "length 50 of string value exceeds the 3 bytes left"});
  // Each length byte carries seven bits, so five of them reach 35 bits, more than a 32-bit length
  // can hold.
  c.push_back({"string length of five bytes", base().Rec(RT::BinaryObjectString).I32(1).Mark().Raw("\xff\xff\xff\xff\x7f"),
               "bad length of string value"});
  c.push_back({"stray continuation byte", base().Rec(RT::BinaryObjectString).I32(1).Str("ab\x80").Mark(-1), "invalid UTF-8 in string value"});
  // Invalid text is located at the first byte of the faulty sequence, not at the string. These two
  // bytes spell a character that fits in one, so the place is two back.
  c.push_back({"overlong slash", base().Rec(RT::BinaryObjectString).I32(1).Str("\xc0\xaf").Mark(-2), "invalid UTF-8"});
  c.push_back({"surrogate", base().Rec(RT::BinaryObjectString).I32(1).Str("\xed\xa0\x80").Mark(-3), "invalid UTF-8"});
  c.push_back({"cut sequence", base().Rec(RT::BinaryObjectString).I32(1).Str("a\xe2\x82").Mark(-2), "invalid UTF-8"});
  c.push_back({"bad char", base().ObjectArray(1, 1).Rec(RT::MemberPrimitiveTyped).Pt(PT::Char).Mark().Raw("\xff"), "invalid UTF-8 in Char value"});
  c.push_back({"bad decimal", base().ObjectArray(1, 1).Rec(RT::MemberPrimitiveTyped).Pt(PT::Decimal).Mark().Str("1e5"),
               "Decimal value \"1e5\" is not a number"});
  c.push_back({"member count past the stream", base().Rec(RT::ClassWithMembers).I32(1).Str("X").Mark().I32(1000000),
               "member count 1000000 exceeds the bytes left"});
  c.push_back({"string member holding a class", base().TypedClass(1, "X", {"s"}, BT::String).Mark().Data(3),
               "ClassWithMembersAndTypes record where a string was expected"});
  // Well-formed graphs that are not levels.
  c.push_back({"root is an array", base().Mark().ObjectArray(1, 0).End(), "root object is an array, not a Game+Data record"});
  c.push_back({"root of another class", base().Mark().TypedClass(1, "Game+Other", {}, BT::Object).End(), "not a Game+Data record"});
  c.push_back({"member missing", base().Mark().TypedClass(1, "Game+Data", {"vialPositions"}, BT::Object).Null().End(),
               "Game+Data has no member vialContents"});
  c.push_back({"contents null", data().Mark().Null().Null().End(), "vialContents is null"});
  // A member of the wrong kind is located where the member is written, here at the reference and
  // not at the string it leads to. In "rectangular contents" the kind is right and the shape
  // wrong, and the place is the array itself.
  c.push_back({"contents a string", data().Mark().Ref(5).Ref(5).Rec(RT::BinaryObjectString).I32(5).Str("x").End(),
               "vialContents is a string, not an array"});
  c.push_back({"contents a primitive", data().Mark().Rec(RT::MemberPrimitiveTyped).Pt(PT::Int32).I32(1).Null().End(),
               "vialContents is a primitive value, not a record"});
  c.push_back({"rectangular contents", data().Ref(3).Null().Mark().Rec(RT::BinaryArray).I32(3).U8(2).I32(2).I32(1).I32(1)
                                           .Bt(BT::Object).Null().End(),
               "vialContents is not a one-dimensional array"});
  c.push_back({"null row", oneRow().Mark().Null().ObjectArray(4, 1).Position(5, 0, 0).End(), "row 0 is null"});
  c.push_back({"null position", rowOfRed().Mark().Null().End(), "position 0 is null"});
  // A row that contains itself: the mapping looks one level down and stops.
  c.push_back({"cycle", oneRow().Mark().Ref(3).ObjectArray(4, 1).Position(5, 0, 0).End(),
               "entry of row 0 is an array, not a Game+BallColor"});
  // Record 7 is a valid position and the positions array refers to it as one. The fault lies only
  // in its use as a colour.
  c.push_back({"colour of another class", oneRow().ObjectArray(6, 1).Mark().Position(7, 0, 0).ObjectArray(4, 1).Ref(7).End(),
               "entry of row 0 is class record \"Game+V2\", not a Game+BallColor"});
  c.push_back({"colour of type double", oneRow().ObjectArray(6, 1)
                                            .TypedClass(7, "Game+BallColor", {"value__"}, BT::Primitive, PT::Double).Mark().F64(1)
                                            .ObjectArray(4, 1).Position(8, 0, 0).End(),
               "entry of row 0 is not an integer colour"});
  // The colour value is the last field of its record, four bytes long. 12 is the first value past
  // the range.
  c.push_back({"colour past the last", oneRow().ObjectArray(6, 1).Color(7, 12).Mark(-4).ObjectArray(4, 1).Position(8, 0, 0).End(),
               "colour 12 in row 0 out of range (Null or 0 to 11)"});
  c.push_back({"position as a string", rowOfRed().Mark().Rec(RT::BinaryObjectString).I32(9).Str("p").End(),
               "position 0 is a string, not a Game+V2"});
  // The record states Int32 for both coordinates itself, and that is what counts, although the
  // level format has floats there.
  c.push_back({"integer coordinate", rowOfRed().TypedClass(9, "Game+V2", {"x", "y"}, BT::Primitive, PT::Int32).Mark().I32(0).I32(0).End(),
               "position 0 has a coordinate that is not a floating-point number"});
  return c;
}

TEST(NrbfReader, HostileInputIsRejectedWithItsPlace) {
  for (const HostileCase& c : HostileCases()) {
    LevelDecodeResult r = DecodeLevel(c.stream.Span());
    EXPECT_FALSE(r.data) << c.name;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    // A mark still at SIZE_MAX means the case was built without Mark(), which would make the
    // comparison below meaningless.
    ASSERT_NE(c.stream.mark, SIZE_MAX) << c.name;
    // The place must close the message and match to the byte, while the text before it is checked
    // only in part.
    EXPECT_TRUE(r.error.ends_with(" at byte " + std::to_string(c.stream.mark))) << c.name << ": " << r.error;
  }
}

TEST(NrbfReader, DeepNestingNeedsNoStack) {
  // A million arrays, each the only element of the one before.
  constexpr int kDepth = 1000000;
  StreamBuilder s;
  s.Header().Library();
  // Each array is written inside the one slot of its parent, and the last has none, which closes
  // them all at once. A reader that called itself for each level would exhaust the stack.
  for (int i = 1; i <= kDepth; ++i) s.ObjectArray(i, i < kDepth ? 1 : 0);
  s.End();
  nrbf::ReadResult g = nrbf::ReadGraph(s.Span());
  ASSERT_TRUE(g.ok) << g.error;
  EXPECT_EQ(g.graph.objects.size(), static_cast<size_t>(kDepth));
  // The same stream is fine as a graph but is refused as a level, by a limit that ReadGraph does
  // not apply here.
  LevelDecodeResult r = DecodeLevel(s.Span());
  EXPECT_NE(r.error.find("too large"), std::string::npos) << r.error;
}

TEST(NrbfReader, ColourRecordsReferringBackDecodeAlike) {
  // The same colour as its own record, through ClassWithId, and through a
  // reference to the earlier record.
  StreamBuilder s;
  // Both members are forward references, so contents and positions are resolved only after arrays
  // 3 and 4 have been read.
  s.Header().Library().Data().Ref(3).Ref(4);
  s.Array(3, 1, "Game+BallColor[]", nrbf::ArrayType::Jagged).Ref(5);
  s.Array(4, 1, "Game+V2").Ref(6);
  // The negative ids are ordinary object ids. Record -7 serves both as the layout for -8 and as
  // the target of the last reference, and colour 8 must come out as Magenta all three times.
  s.Array(5, 3).Color(-7, 8).ColorWithId(-8, -7, 8).Ref(-7);
  s.Position(6, 0, 0).End();
  LevelDecodeResult r = DecodeLevel(s.Span());
  ASSERT_TRUE(r.data) << r.error;
  EXPECT_EQ(r.data->vialContents, (std::vector<std::vector<BallColor>>{{BallColor::Magenta, BallColor::Magenta, BallColor::Magenta}}));
}

}  // namespace
}  // namespace hoopsort
