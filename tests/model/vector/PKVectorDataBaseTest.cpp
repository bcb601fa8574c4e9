/*
 * Saves, loads, imports and compacts strokes of a vector database and compares the results in
 * memory. Some tests build a section by hand, as length-prefixed blocks nested from pressure
 * through point and stroke up to the header, and feed it to the reader. Others add polylines and
 * look at what is written. The serial counter runs through these checks: loading and importing
 * must keep it above the serials taken over, and a failed read or addition must leave both it and
 * the written bytes as they were.
 */
#include "PKVectorDataBase.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "PkThrownCode.h"
#include "VectorTestSupport.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using namespace vectortest;
using pktest::CodeOf;

namespace {

// An empty database whose search area is 48000 units square, with whole sections moved in and out
// through memory archives.
struct Db : PKVectorDataBase {
  Db() {
    Initialize();
    Search().Initialize(KxRect(0, 0, 48000, 48000));
  }
  std::vector<uint8_t> Bytes() const {
    MemOut out;
    Write(out.ar);
    return out.Bytes();
  }
  void ReadBytes(const std::vector<uint8_t>& bytes) {
    MemIn in(bytes);
    Read(in.ar);
  }
};

// The three words are written low byte first, so the kind 0x504B5953 shows up as 53 59 4B 50 in
// the expected bytes below.
vectortest::Bytes Header(uint32_t version = 0x40000) {
  vectortest::Bytes b;
  b.u32(0x504B5953).u32(0x56454354).u32(version);
  return b;
}

// A stroke section with the given serial and pen block.
vectortest::Bytes StrokeSection(int serial, const std::vector<uint8_t>& pen, int points = 1) {
  vectortest::Bytes s;
  s.u32(0).u32(1).raw(pen).u32(0xFF000000).i32(10).i32(20);
  s.i32(0).i32(0).i32(100).i32(100).i32(serial).f32(1.0f);
  // Every list uses the same scheme: a 1 goes before each item and a 0 ends the list. A point is
  // 16 bytes of coordinates, one pressure (marker 4, length 4, data 16) and the closing 0, which
  // makes 44, or 48 with its own length.
  for (int i = 0; i < points; ++i) {
    vectortest::Bytes p;
    p.i32(30).i32(40).i32(50).i32(60);
    vectortest::Bytes pres;
    pres.f32(0.5f).f32(1).f32(0).f32(12);
    p.i32(1).section(pres).i32(0);
    s.i32(1).section(p);
  }
  s.i32(0);
  return s;
}

// The block is 48 bytes: three floats, two 16-bit fields and sixteen 16-bit vertices. The vertices
// argument is only the stored count; the sixteen slots are filled with 0 to 15 whatever it says,
// so a slot's value proves its position.
std::vector<uint8_t> LittlePen(float ratio = 1.0f, uint16_t vertices = 0) {
  vectortest::Bytes b;
  b.f32(ratio).f32(0.25f).f32(30.0f).u16(2).u16(vertices);
  for (int i = 0; i < 16; ++i) b.u16(uint16_t(i));
  return b.data;
}

std::vector<uint8_t> Section(const std::vector<vectortest::Bytes>& strokes, uint32_t version = 0x40000) {
  vectortest::Bytes body = Header(version);
  for (auto& s : strokes) body.i32(1).section(s);
  body.i32(0);
  vectortest::Bytes all;
  all.section(body);
  return all.data;
}

}  // namespace

// The leading 16 is the length of what follows: 12 header bytes and the 4 of the closing zero.
// With no strokes, writing by rectangle must give the same complete section.
TEST(PKVectorDataBase, EmptySectionIsTwentyBytes) {
  Db db;
  std::vector<uint8_t> want = {16, 0, 0, 0, 0x53, 0x59, 0x4B, 0x50, 0x54, 0x43, 0x45, 0x56, 0, 0, 4, 0, 0, 0, 0, 0};
  EXPECT_EQ(db.Bytes(), want);
  MemOut out;
  db.WriteStrokesInRect(out.ar, KxRect(5, 5, 5, 10));
  EXPECT_EQ(out.Bytes(), want);
}

TEST(PKVectorDataBase, HandMadeSectionReadsAndWritesBackByteForByte) {
  std::vector<uint8_t> bytes = Section({StrokeSection(7, LittlePen()), StrokeSection(3, LittlePen(0.5f, 3), 2)});
  Db db;
  db.ReadBytes(bytes);
  // The highest serial read plus one: 7 gives 8, and the later stroke with serial 3 does not lower
  // it.
  EXPECT_EQ(db.GetSerialCounter(), 8);
  const PKVectorPacket& st = db.Store();
  int s = st.GetFirstStroke();
  EXPECT_EQ(st.StrokeAt(s).serial, 7);
  EXPECT_EQ(st.StrokeAt(s).pen.tipSize, 30.0f);
  EXPECT_EQ(st.StrokeAt(s).pen.vertices[5], 5);
  EXPECT_EQ(st.StrokeAt(s).startY, 20);
  int second = st.NextStroke(s);
  EXPECT_EQ(st.CountPoints(second), 2);
  EXPECT_EQ(st.StrokeAt(second).pen.tipVertexCount, 3);
  // Stored bounds are taken as they are, and the tree finds both.
  db.Search().FindInRect(db.Store(), KxRect(0, 0, 200, 200));
  // The order counts too: the later stroke comes first in the results.
  EXPECT_EQ(db.Search().GetResults(), (std::vector<int32_t>{second, s}));
  EXPECT_EQ(db.Bytes(), bytes);

  // Sizes: 20 per pressure, 24 + 24 per pressure per point, 100 + 4 per point per stroke.
  EXPECT_EQ(bytes.size(), 20u + 4 + (100 + 4 + 48) + 4 + (100 + 8 + 96));
}

TEST(PKVectorDataBase, AddedStrokesRoundTripThroughTheSection) {
  Db db;
  AddPolyline(db, {{100, 100}, {900, 300}, {1500, 1200}}, 0.6f);
  AddPolyline(db, {{4000, 4000}, {4100, 4300}}, 1.4f, 50.0f);
  std::vector<uint8_t> bytes = db.Bytes();
  Db back;
  back.ReadBytes(bytes);
  EXPECT_EQ(back.Bytes(), bytes);
  EXPECT_EQ(back.GetSerialCounter(), 2);
  int s = back.Store().GetLastStroke();
  EXPECT_EQ(back.Store().StrokeAt(s).widthFactor, 1.4f);
  // 68 * 1.4 is 95.2, which rounds to 95, so the right bound is 4195.
  EXPECT_EQ(back.Store().StrokeAt(s).bounds[2], 4100 + int(std::lround(68 * 1.4)));
}

TEST(PKVectorDataBase, KindTypeAndVersionAreCheckedExactly) {
  struct Case { uint32_t kind, type, version; int code; };
  for (Case c : {Case{0x504B5953, 0x56454354, 0x40001, KXERR_FILE_VERSION},
                 Case{0x504B5953, 0x56454354, 0x30000, KXERR_FILE_VERSION},
                 Case{0x504B5954, 0x56454354, 0x40000, KXERR_FILE_FORMAT},
                 Case{0x504B5953, 0x56454355, 0x40000, KXERR_FILE_FORMAT}}) {
    vectortest::Bytes body;
    // Built here because Section() always writes the right kind and type. A valid stroke follows
    // the header, so an empty store afterwards shows that nothing behind a refused header was
    // kept.
    body.u32(c.kind).u32(c.type).u32(c.version).i32(1).section(StrokeSection(1, LittlePen())).i32(0);
    vectortest::Bytes all;
    all.section(body);
    Db db;
    EXPECT_EQ(CodeOf([&] { db.ReadBytes(all.data); }), c.code) << std::hex << c.version;
    EXPECT_EQ(db.Store().GetFirstStroke(), 0);
  }
}

// Only the pen block is big-endian here; the rest of the section stays little-endian. Read the
// wrong way round, the ratio bytes 3F 80 00 00 give about 4.6e-41, a value far too small for a
// real ratio.
TEST(PKVectorDataBase, PenBlocksInTheOtherByteOrderAreSwappedBack) {
  vectortest::Bytes big;
  big.u8(0x3F).u8(0x80).u8(0).u8(0);  // tipRatio 1.0 big-endian
  big.u32(0).u8(0x41).u8(0xF0).u8(0).u8(0);  // tipSize 30.0
  big.u8(0).u8(1).u8(0).u8(4);  // shape 1, 4 vertices
  for (int i = 0; i < 16; ++i) big.u8(0).u8(uint8_t(i));
  Db db;
  db.ReadBytes(Section({StrokeSection(0, big.data)}));
  const _VPEN& pen = db.Store().StrokeAt(db.Store().GetFirstStroke()).pen;
  EXPECT_EQ(pen.tipRatio, 1.0f);
  EXPECT_EQ(pen.tipSize, 30.0f);
  EXPECT_EQ(pen.tipShape, 1);
  EXPECT_EQ(pen.tipVertexCount, 4);
  EXPECT_EQ(pen.vertices[7], 7);

  // A little-endian block with a ratio of 0.0005 cannot be told apart: it is swapped too.
  Db tiny;
  tiny.ReadBytes(Section({StrokeSection(0, LittlePen(0.0005f))}));
  EXPECT_NE(tiny.Store().StrokeAt(tiny.Store().GetFirstStroke()).pen.tipRatio, 0.0005f);
}

TEST(PKVectorDataBase, SerialsFollowImportsAndNeverWrap) {
  Db src;
  int s = AddPolyline(src, {{0, 0}, {100, 0}});
  src.Store().StrokeAt(s).serial = 10;
  Db low;
  for (int i = 0; i < 4; ++i) AddPolyline(low, {{0, 0}, {10, 0}});
  // With false the stroke brings its serial 10 along, so the counter jumps from 4 to 11.
  low.ImportStroke(src.Store(), s, false);
  EXPECT_EQ(low.GetSerialCounter(), 11);
  Db high;
  for (int i = 0; i < 20; ++i) AddPolyline(high, {{0, 0}, {10, 0}});
  // Here the counter already stands at 20, above serial 10, and must not move. The offset 5, 7
  // turns startX 0 into 5.
  int imported = high.ImportStroke(src.Store(), s, false, 5, 7);
  EXPECT_EQ(high.GetSerialCounter(), 20);
  EXPECT_EQ(high.Store().StrokeAt(imported).startX, 5);
  EXPECT_NE(high.Store().StrokeAt(imported).searchNode, 0);
  // With true the stroke takes a new serial, which uses up 20.
  high.ImportStroke(src.Store(), s, true);
  EXPECT_EQ(high.GetSerialCounter(), 21);

  // A stored serial that leaves no room for the next one is refused.
  Db wrap;
  // The counter would have to become INT_MAX + 1, which an int cannot hold. INT_MAX - 1 still
  // loads, but then the counter is at its end and the next addition returns 0.
  EXPECT_EQ(CodeOf([&] { wrap.ReadBytes(Section({StrokeSection(INT_MAX, LittlePen())})); }), KXERR_VECTOR_DATA);
  wrap.ReadBytes(Section({StrokeSection(INT_MAX - 1, LittlePen())}));
  EXPECT_EQ(wrap.GetSerialCounter(), INT_MAX);
  EXPECT_EQ(AddPolyline(wrap, {{0, 0}, {10, 0}}), 0);
  EXPECT_EQ(wrap.Store().CountStrokes(), 1);
}

TEST(PKVectorDataBase, CompactKeepsStrokesWithPointsInOrder) {
  Db db;
  db.Store().NewStroke();  // no points
  int a = AddPolyline(db, {{0, 0}, {100, 0}});
  int b = AddPolyline(db, {{0, 50}, {100, 50}});
  // The colours identify the strokes after Compact, so the test need not rely on the old indexes a
  // and b.
  db.Store().StrokeAt(a).color = 0xA;
  db.Store().StrokeAt(b).color = 0xB;
  db.Compact();
  const PKVectorPacket& st = db.Store();
  ASSERT_EQ(st.CountStrokes(), 2);
  EXPECT_EQ(st.StrokeAt(st.GetFirstStroke()).color, 0xAu);
  EXPECT_EQ(st.StrokeAt(st.GetFirstStroke()).serial, 0);
  EXPECT_EQ(st.StrokeAt(st.GetLastStroke()).serial, 1);
  EXPECT_EQ(db.GetSerialCounter(), 2);

  Db hollow;
  hollow.Store().NewStroke();
  hollow.Compact();
  EXPECT_EQ(hollow.Store().GetFirstStroke(), 0);
  EXPECT_EQ(hollow.GetSerialCounter(), 0);
}

TEST(PKVectorDataBase, FailedAdditionLeavesTheDataBaseAsItWas) {
  Db db;
  AddPolyline(db, {{0, 0}, {100, 0}});
  // Fill the point pool to its last entry, then add a stroke of two pieces.
  while (db.Store().PointPool().GetNextIndex() < 256 * 1024 - 1) db.Store().NewPoint();
  // Taken after the pool is filled, so the comparison below covers the failed addition alone. One
  // entry is left and the polyline needs two.
  std::vector<uint8_t> before = db.Bytes();
  int strokesBefore = db.Store().CountStrokes();
  int counter = db.GetSerialCounter();
  EXPECT_EQ(AddPolyline(db, {{0, 0}, {10, 0}, {20, 0}}), 0);
  EXPECT_EQ(db.Store().CountStrokes(), strokesBefore);
  EXPECT_EQ(db.GetSerialCounter(), counter);
  EXPECT_EQ(db.Bytes(), before);
  // No pieces means no stroke. The qualified name is needed because a bare Header() would also
  // match the helper at the top of this file.
  EXPECT_EQ(db.AddStroke(nullptr, 0, nullptr, 0, vectortest::Header()), 0);
}

TEST(PKVectorDataBase, DamagedSectionsFailCleanlyAndChangeNothing) {
  Db good;
  AddPolyline(good, {{100, 100}, {900, 300}, {1500, 1200}}, 0.6f);
  AddPolyline(good, {{4000, 4000}, {4100, 4300}}, 1.4f, 50.0f);
  const std::vector<uint8_t> bytes = good.Bytes();
  // A fixed seed makes every round repeatable, so the round number in a failure message is enough
  // to find the case again.
  std::mt19937 rng(2026);
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bad = bytes;
    switch (round % 3) {
      case 0: bad.resize(rng() % bytes.size()); break;
      case 1:
        for (int k = 0; k < 3; ++k) bad[rng() % bad.size()] = uint8_t(rng());
        break;
      default: {
        uint32_t v = rng() % 2 ? 0xFFFFFFFFu : 0x7FC00000u;  // huge length or NaN
        // A multiple of 4 below the size rounded down to whole words, so the four bytes copied
        // stay inside the buffer.
        size_t at = (rng() % (bad.size() / 4)) * 4;
        std::memcpy(&bad[at], &v, 4);
      }
    }
    Db db;
    // The database already holds a stroke, so a read that fails halfway and loses or adds
    // something shows in the bytes.
    AddPolyline(db, {{1, 1}, {2, 2}});
    std::vector<uint8_t> before = db.Bytes();
    int code = CodeOf([&] { db.ReadBytes(bad); });
    if (code != 0) {
      ++failures;
      EXPECT_EQ(db.Bytes(), before) << "round " << round;
      EXPECT_EQ(db.GetSerialCounter(), 1);
    }
    // Runs after successful reads as well: some damage still loads, and even then no NaN or
    // infinity may reach the store.
    for (int s = db.Store().GetFirstStroke(); s; s = db.Store().NextStroke(s))
      for (int p = db.Store().StrokeAt(s).firstPoint; p; p = db.Store().NextPoint(p)) {
        KxTArray<_VVPRESSURE> v;
        db.Store().GetPressures(p, v);
        for (auto& e : v) EXPECT_TRUE(std::isfinite(e.pressure) && std::isfinite(e.position));
      }
  }
  // Each kind of damage gets 1000 rounds, so more than 1000 failures means at least two kinds were
  // caught.
  EXPECT_GT(failures, 1000);
}

TEST(PKVectorDataBase, CopyAllStrokesToGivesNewSerialsAndOffsets) {
  Db a, b;
  int s = AddPolyline(a, {{0, 0}, {100, 0}});
  // The serial 30 must not travel with the copy. The target already has one stroke, so the copies
  // get 1 and 2 and its counter ends at 3, not 31.
  a.Store().StrokeAt(s).serial = 30;
  AddPolyline(a, {{0, 10}, {100, 10}});
  AddPolyline(b, {{0, 0}, {1, 0}});
  EXPECT_TRUE(a.CopyAllStrokesTo(b, 1000, 0));
  EXPECT_EQ(b.Store().CountStrokes(), 3);
  int first = b.Store().NextStroke(b.Store().GetFirstStroke());
  EXPECT_EQ(b.Store().StrokeAt(first).serial, 1);
  EXPECT_EQ(b.Store().StrokeAt(first).startX, 1000);
  EXPECT_EQ(b.GetSerialCounter(), 3);
}
