// The stored form of a ruler set: byte layout, every kind read back, ids
// given anew, unknown kinds passed over, older shorter records, and records
// whose counts or sections do not fit refused with the format error.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "PKRuler.h"
#include "PKRulerObject.h"
#include "PKRulerSpecialObject.h"
#include "PkMemArchive.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using pktest::Bytes;

namespace {

// A length takes 20 bytes: the value, the unit, then the resolution. The buffer is returned so
// that calls can be chained.
Bytes& Length(Bytes& b, const KxLength& l) {
  return b.f64(l.GetData()).i32(l.GetUnit()).f64(l.GetResolution());
}

// Written field by field as 28 bytes, two doubles and three 32-bit integers, so padding in this
// struct has no effect on the expected bytes.
struct Vertex {
  double x, y;
  int32_t selected, stamp, attribute;
};

// A plain object record; tail holds the optional kind-0 flag and axis index.
Bytes Record(int32_t selection, int32_t closed, const std::vector<Vertex>& vertices, std::vector<int32_t> tail) {
  // The fields before the vertices take 56 bytes. Two vertices add 56 and a full tail 8, which
  // with the 4-byte section length makes the 124 bytes checked below. An empty or shorter tail
  // imitates an older record.
  Bytes body;
  body.i32(selection).i32(closed);
  Length(body, KxLength(0, KxLength::kUnitPixel));
  body.i32(0);
  Length(body, KxLength(0, KxLength::kUnitPixel));
  body.i32(static_cast<int32_t>(vertices.size()));
  for (const Vertex& v : vertices) body.f64(v.x).f64(v.y).i32(v.selected).i32(v.stamp).i32(v.attribute);
  for (int32_t t : tail) body.i32(t);
  return Bytes().section(body);
}

// One entry of the set: a section holding a section with the head and the record.
Bytes Entry(uint32_t kind, int32_t id, const Bytes& record) {
  // The head of kind and id has its own section, and the record follows it inside the same inner
  // section. A reader can therefore step over a whole entry by its length. With a record of 124
  // bytes the entry is 12 + 124 + 4 + 4 = 144 bytes.
  Bytes inner;
  inner.section(Bytes().u32(kind).i32(id)).raw(record.data);
  return Bytes().section(Bytes().section(inner));
}

// The count is passed apart from the entries, so a test can state one that does not match them.
Bytes DataBase(int32_t count, const std::vector<Bytes>& entries) {
  Bytes body;
  body.section(Bytes().i32(count));
  for (const Bytes& e : entries) body.raw(e.data);
  return Bytes().section(body);
}

std::vector<uint8_t> Written(const PKRulerDataBase& set) {
  pktest::MemOut out;
  set.Write(out.ar);
  return out.Bytes();
}

// Read appends to what the set already holds and throws on a bad record, leaving the objects read
// before it in place.
void ReadInto(PKRulerDataBase& set, const std::vector<uint8_t>& bytes) {
  pktest::MemIn in(bytes);
  set.Read(in.ar);
}

std::vector<int32_t> Ids(const PKRulerDataBase& set) {
  std::vector<int32_t> ids;
  for (int i = 0; i < set.GetCount(); ++i) ids.push_back(set.GetObjectAt(i)->GetId());
  return ids;
}

// The tail gives a kind-0 flag of 1, which is also what a new straight ruler holds, and -1 for no
// ellipse axis. That lets the same record serve as the expected output for a freshly made line.
const Bytes kTwoVertices = Record(0, 0, {{0, 0, 0, 0, 0}, {9600, 0, 0, 0, 0}}, {1, -1});

}  // namespace

TEST(PKRulerRecord, OneStraightRulerWritesItsSectionsByteForByte) {
  PKRuler ruler;
  ruler.SetColors(0x11, 0x22, 0x33, 0x44);  // normal, selected, mark, segment
  ruler.SetReserved(5, 6);
  PKRulerObject* line = CreateRulerObject(kRulerStraight);
  line->AddVertex(KxPointD(0, 0));
  line->AddVertex(KxPointD(9600, 0));
  ruler.GetDataBase()->AddObject(line);
  pktest::MemOut out;
  ruler.Serialize(out.ar);
  // The segment colour comes before the mark colour.
  Bytes colours;
  // SetColors takes the mark colour third, but the file has the segment colour there, so 0x44 is
  // written before 0x33. A mix-up would still survive a round trip if reader and writer shared it;
  // only this byte comparison shows it.
  colours.section(Bytes().u32(0x11).u32(0x22).u32(0x44).u32(0x33).i32(5).i32(6));
  const Bytes set = DataBase(1, {Entry(kRulerStraight, 0, kTwoVertices)});
  Bytes body;
  body.raw(colours.data).raw(set.data);
  // One outer section wraps both parts: 28 bytes of colours, 156 of set and the 4-byte length make
  // 188.
  const std::vector<uint8_t> expected = Bytes().section(body).data;
  EXPECT_EQ(colours.data.size(), 28u);
  EXPECT_EQ(set.data.size(), 156u);
  EXPECT_EQ(kTwoVertices.data.size(), 124u);
  ASSERT_EQ(out.Bytes().size(), 188u);
  EXPECT_EQ(out.Bytes(), expected);

  PKRuler back;
  pktest::MemIn in(out.Bytes());
  // Serialize works in both directions, and the archive it is given decides whether it reads or
  // writes.
  back.Serialize(in.ar);
  EXPECT_EQ(back.GetNormalColor(), 0x11u);
  EXPECT_EQ(back.GetSelectedColor(), 0x22u);
  EXPECT_EQ(back.GetMarkColor(), 0x33u);
  EXPECT_EQ(back.GetSegmentColor(), 0x44u);
  EXPECT_EQ(back.GetReserved(1), 6);
  ASSERT_EQ(back.GetDataBase()->GetCount(), 1);
  EXPECT_EQ(back.GetDataBase()->GetObjectAt(0)->GetVertex(1), KxPointD(9600, 0));
}

TEST(PKRulerRecord, EveryKindReadsBackWithItsFields) {
  PKRulerDataBase set;
  set.SetStampMode(1);
  PKRulerObject* plain = CreateRulerObject(kRulerStraight);
  plain->AddVertexRecord(RULERVERTEX{1.5, -2.25, 7, 0, 0});
  plain->AddVertexRecord(RULERVERTEX{300, 400, 0, 0, 0});
  plain->AddVertexRecord(RULERVERTEX{-9, 12, 0, 0, 0});
  plain->SetClosed(1);
  plain->SetWidth(KxLength(0.3, KxLength::kUnitMillimeter, 9600));
  plain->SetWidthMode(1);
  plain->SetSecondWidth(KxLength(2, KxLength::kUnitPoint, 600));
  plain->SetKind0Flag(0);
  // The set keeps the very object it is given, even a closed one, so plain can still be used after
  // this call. A layer's AddObject would have stored a closed object anew.
  set.AddObject(plain);
  // A closed object of three vertices has segments 0 to 2, and segment 2 runs from the last vertex
  // back to the first.
  plain->SelectSegment(2, 1);  // the closing segment
  plain->SelectVertex(1, 1);
  set.SelectObject(plain, 1);
  PKRulerObject* curve = CreateRulerObject(kRulerCurve);
  // These points make the axis 2: vertices 2 and 6 are (20,2) and (60,0), a squared distance of
  // 1604, while the other three opposite pairs give 1601.
  for (int i = 0; i < 8; ++i) curve->AddVertex(KxPointD(i * 10, i % 3));
  curve->SetClosed(1);
  curve->SetEllipseMode(1);
  set.AddObject(curve);
  set.AddObject(CreateRulerObject(kRulerConcentrate));
  set.AddObject(CreateRulerObject(kRulerParallel));
  auto* rays = static_cast<PKRulerConcentrateV3*>(CreateRulerObject(kRulerConcentrateV3));
  rays->SetVertex(0, 4800, 9600);
  rays->SelectVertex(0, 1);
  set.AddObject(rays);
  auto* lines = static_cast<PKRulerParallelV3*>(CreateRulerObject(kRulerParallelV3));
  lines->SetAngle(33.5);
  lines->SelectVertex(0, 1);
  set.AddObject(lines);

  PKRulerDataBase back;
  ReadInto(back, Written(set));
  ASSERT_EQ(back.GetCount(), 6);
  // Objects are matched by index, so this also checks that the order of the set is kept.
  for (int i = 0; i < 6; ++i) {
    const PKRulerObject& a = *set.GetObjectAt(i);
    const PKRulerObject& b = *back.GetObjectAt(i);
    EXPECT_EQ(b.GetKind(), a.GetKind());
    EXPECT_EQ(b.GetSelection(), a.GetSelection()) << i;
    EXPECT_EQ(b.IsSelected(), a.IsSelected()) << i;
    EXPECT_EQ(b.IsClosed(), a.IsClosed()) << i;
    EXPECT_EQ(b.GetWidth(), a.GetWidth()) << i;
    EXPECT_EQ(b.GetWidthMode(), a.GetWidthMode()) << i;
    EXPECT_EQ(b.GetSecondWidth(), a.GetSecondWidth()) << i;
    EXPECT_EQ(b.GetAxisIndex(), a.GetAxisIndex()) << i;
    EXPECT_EQ(b.GetBounds(), a.GetBounds()) << i;
    ASSERT_EQ(b.GetVertexCount(), a.GetVertexCount()) << i;
    for (int v = 0; v < a.GetVertexCount(); ++v) {
      EXPECT_EQ(b.GetVertex(v), a.GetVertex(v)) << i;
      EXPECT_EQ(b.GetVertexSelection(v), a.GetVertexSelection(v)) << i;
      EXPECT_EQ(b.GetSegmentStamp(v), a.GetSegmentStamp(v)) << i;
      EXPECT_EQ(b.GetVertexAttribute(v), a.GetVertexAttribute(v)) << i;
    }
    // The kind-0 flag is stored for kind 0 only.
    EXPECT_EQ(b.GetKind0Flag(), a.GetKind() == kRulerStraight ? a.GetKind0Flag() : 0) << i;
  }
  EXPECT_EQ(back.GetObjectAt(0)->GetSegmentStamp(2), 1);
  EXPECT_EQ(back.GetObjectAt(1)->GetAxisIndex(), 2);
  EXPECT_EQ(static_cast<PKRulerConcentrateV3*>(back.GetObjectAt(4))->GetCentre(), KxPointD(4800, 9600));
  EXPECT_EQ(static_cast<PKRulerParallelV3*>(back.GetObjectAt(5))->GetAngle(), 33.5);
  EXPECT_EQ(back.GetObjectAt(5)->IsSelected(), 1);
  // A kind-0 ruler keeps a flag of 1 too.
  PKRulerDataBase ones;
  ones.AddObject(CreateRulerObject(kRulerStraight));
  PKRulerDataBase onesBack;
  ReadInto(onesBack, Written(ones));
  EXPECT_EQ(onesBack.GetObjectAt(0)->GetKind0Flag(), 1);
}

// These objects are written directly and not through a set, so no entry sections or heads surround
// the bytes.
TEST(PKRulerRecord, SpecialRulersStoreTheirCentreAsTheirVertices) {
  PKRulerConcentrateV3 rays;
  rays.SetVertex(0, 8, 9);
  rays.SelectVertex(0, 1);
  pktest::MemOut raysOut;
  rays.Write(raysOut.ar);
  Bytes expected;
  // The centre is stored twice, as the only vertex of the plain record and again in a section of
  // its own, both times with its selection. The record's own selection field stays 0 although the
  // centre is selected.
  expected.raw(Record(0, 0, {{8, 9, 1, 0, 0}}, {0, -1}).data);
  expected.section(Bytes().f64(8).f64(9).i32(1).i32(0));
  // The concentrate ruler ends with an empty section, just a length of 0, where the parallel ruler
  // keeps its angle. Leaving it out would change the layout.
  expected.section(Bytes());
  EXPECT_EQ(raysOut.Bytes(), expected.data);

  PKRulerParallelV3 lines;
  lines.SetAngle(90);
  pktest::MemOut linesOut;
  lines.Write(linesOut.ar);
  Bytes parallel;
  // A parallel ruler writes no vertices, so its record is 4 + 56 + 8 = 68 bytes. The centre
  // section still follows, filled with zeros.
  parallel.raw(Record(0, 0, {}, {0, -1}).data);
  parallel.section(Bytes().f64(0).f64(0).i32(0).i32(0));
  parallel.section(Bytes().f64(90));
  EXPECT_EQ(linesOut.Bytes(), parallel.data);
}

TEST(PKRulerRecord, IdsAreGivenAnewAndUnknownKindsPassedOver) {
  PKRulerDataBase set;
  set.AddObject(CreateRulerObject(kRulerCurve));  // read objects are appended
  // Kind 9 has no reader. The 13 bytes after its record are reached only through the entry's
  // length, so a reader that skipped just the record would lose its place for the next entry.
  const Bytes unknown = Entry(9, 4, Record(0, 0, {{1, 1, 0, 0, 0}}, {}).raw(std::vector<uint8_t>(13, 0xAB)));
  ReadInto(set, DataBase(4, {Entry(kRulerStraight, 7, kTwoVertices), unknown, Entry(kRulerParallel, 3, kTwoVertices),
                            Entry(kRulerStraight, 12, Record(0, 0, {{5, 5, 0, 0, 0}}, {}))})
                    .data);
  // One object was there before, and three of the four entries are of known kinds.
  ASSERT_EQ(set.GetCount(), 4);
  // The stored ids 7, 3 and 12 are ignored and objects are numbered by position. The skipped entry
  // leaves no gap.
  EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(set.GetObjectAt(2)->GetKind(), kRulerParallel);
  EXPECT_EQ(set.GetObjectAt(3)->GetVertex(0), KxPointD(5, 5));
  set.AddObject(CreateRulerObject(kRulerStraight));
  EXPECT_EQ(set.GetObjectAt(4)->GetId(), 4);

  PKRulerDataBase fresh;
  ReadInto(fresh, DataBase(3, {Entry(0, 7, kTwoVertices), Entry(0, 3, kTwoVertices), Entry(0, 12, kTwoVertices)}).data);
  EXPECT_EQ(Ids(fresh), (std::vector<int32_t>{0, 1, 2}));
  fresh.AddObject(CreateRulerObject(kRulerStraight));
  // The next id follows the new numbering and gives 3; going on from the highest stored id would
  // give 13.
  EXPECT_EQ(fresh.GetObjectAt(3)->GetId(), 3);

  PKRulerDataBase empty;
  // An empty set still writes both sections with a count of 0, 12 bytes in all.
  EXPECT_EQ(Written(empty), DataBase(0, {}).data);
  ReadInto(empty, Written(empty));
  EXPECT_EQ(empty.GetCount(), 0);
}

TEST(PKRulerRecord, ShorterRecordsAndTheEllipseAxisReadByTheirRules) {
  const std::vector<Vertex> square = {{0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {0, 10, 0, 0, 0}};
  std::vector<Vertex> eight;
  // With x at 200 for vertex 2 and 600 for vertex 6, that pair lies 400 apart, while the other
  // opposite pairs lie 4 apart.
  for (int i = 0; i < 8; ++i) eight.push_back(Vertex{i == 2 || i == 6 ? i * 100.0 : i * 1.0, 0, 0, 0, 0});
  // Vertices 2 and 5 of these six are clearly the furthest opposite pair, yet the expected axis is
  // -1, so the vertex count rules the ellipse out and not the distances.
  std::vector<Vertex> six(eight.begin(), eight.begin() + 6);
  struct Case {
    const char* what;
    Bytes record;
    // A missing flag reads as 1 and a missing axis as -1. A stored axis other than -1 only says
    // that the object is an ellipse: the 5 is dropped, and the index is worked out from the
    // vertices as 2.
    int32_t kind0, axis;
  } cases[] = {
      {"no kind-0 flag, no axis", Record(0, 1, square, {}), 1, -1},
      {"kind-0 flag only", Record(0, 1, square, {0}), 0, -1},
      {"axis stored as 5 on 8 vertices", Record(0, 1, eight, {0, 5}), 0, 2},
      {"axis stored on 6 vertices", Record(0, 1, six, {0, 5}), 0, -1},
      {"axis -1 stays", Record(0, 1, eight, {1, -1}), 1, -1},
  };
  for (const Case& c : cases) {
    PKRulerDataBase set;
    ReadInto(set, DataBase(1, {Entry(kRulerStraight, 0, c.record)}).data);
    ASSERT_EQ(set.GetCount(), 1) << c.what;
    EXPECT_EQ(set.GetObjectAt(0)->GetKind0Flag(), c.kind0) << c.what;
    EXPECT_EQ(set.GetObjectAt(0)->GetAxisIndex(), c.axis) << c.what;
    EXPECT_EQ(set.GetObjectAt(0)->IsClosed(), 1) << c.what;
  }
}

TEST(PKRulerRecord, CountsAndSectionsThatDoNotFitAreFormatErrors) {
  const Bytes good = Entry(kRulerStraight, 0, kTwoVertices);
  Bytes hugeVertices;
  // Built by hand because Record takes the count from its vector and could not state a false one.
  hugeVertices.i32(0).i32(0);
  Length(hugeVertices, KxLength());
  hugeVertices.i32(0);
  Length(hugeVertices, KxLength());
  // The copy must be taken before a count is appended, so that both buffers share the same start
  // and differ from the count on.
  Bytes negativeVertices = hugeVertices;
  // Only one vertex of 28 bytes follows the count. 0x7FFFFFFF times 28 does not fit in 32 bits, so
  // a size check multiplied in that width could wrap and let the count through.
  hugeVertices.i32(0x7FFFFFFF).f64(1).f64(2).i32(0).i32(0).i32(0);
  negativeVertices.i32(-1);
  Bytes longRecord;
  // The length claims 10000 bytes, but only the 124 of the record follow inside the entry.
  longRecord.u32(10000).raw(kTwoVertices.data);
  Bytes shortAngle;
  // The last section holds 4 bytes where the angle needs 8.
  shortAngle.raw(Record(0, 0, {}, {0, -1}).data).section(Bytes().f64(0).f64(0).i32(0).i32(0)).section(Bytes().i32(1));
  Bytes nanAngle;
  nanAngle.raw(Record(0, 0, {}, {0, -1}).data).section(Bytes().f64(0).f64(0).i32(0).i32(0));
  nanAngle.section(Bytes().f64(std::numeric_limits<double>::quiet_NaN()));
  Bytes farCentre;
  // The vertex in the plain record is in range, so only the centre's own section carries the far
  // coordinate.
  farCentre.raw(Record(0, 0, {{0, 0, 0, 0, 0}}, {0, -1}).data).section(Bytes().f64(2e9).f64(0).i32(0).i32(0));
  // The complete set is 300 bytes and 270 are left, while the outer length still states 296.
  std::vector<uint8_t> truncated = DataBase(2, {good, good}).data;
  truncated.resize(truncated.size() - 30);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // The number of objects left after the error. A bad second entry leaves the first one in the
    // set. A false entry count or an outer section longer than the stream is refused before any
    // entry is added, so even an intact first entry is not kept.
    int kept;
  } cases[] = {
      {"huge vertex count", DataBase(2, {good, Entry(0, 1, Bytes().section(hugeVertices))}).data, 1},
      {"negative vertex count", DataBase(2, {good, Entry(0, 1, Bytes().section(negativeVertices))}).data, 1},
      {"record shorter than its fields", DataBase(1, {Entry(0, 0, Bytes().section(Bytes().i32(0).i32(0)))}).data, 0},
      {"record longer than its entry", DataBase(1, {Entry(0, 0, longRecord)}).data, 0},
      {"head without an id", DataBase(1, {Bytes().section(Bytes().section(Bytes().section(Bytes().u32(0))))}).data,
       0},
      {"parallel ruler without its angle", DataBase(1, {Entry(kRulerParallelV3, 0, shortAngle)}).data, 0},
      {"negative entry count", DataBase(-1, {good}).data, 0},
      {"entry count beyond the section", DataBase(0x10000000, {good}).data, 0},
      {"truncated stream", truncated, 0},
      {"coordinate beyond the limit", DataBase(1, {Entry(0, 0, Record(0, 0, {{0, -1e12, 0, 0, 0}}, {}))}).data, 0},
      {"infinite coordinate",
       DataBase(1, {Entry(0, 0, Record(0, 0, {{std::numeric_limits<double>::infinity(), 0, 0, 0, 0}}, {}))}).data, 0},
      {"angle not a number", DataBase(1, {Entry(kRulerParallelV3, 0, nanAngle)}).data, 0},
      {"centre beyond the limit", DataBase(1, {Entry(kRulerConcentrateV3, 0, farCentre)}).data, 0},
  };
  for (const Case& c : cases) {
    PKRulerDataBase set;
    // CodeOf runs the read and gives back the code it threw. The set lives outside the lambda so
    // that its contents can be examined after the failure.
    EXPECT_EQ(pktest::CodeOf([&] { ReadInto(set, c.bytes); }), KXERR_FILE_FORMAT) << c.what;
    EXPECT_EQ(set.GetCount(), c.kept) << c.what;
  }
}
