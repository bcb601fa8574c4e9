// The vanishing-point ruler: its vertex numbering and selection, its stored
// block (byte layout, entries beyond the count, bad blocks refused), copies,
// the point and line edits, the layout, the perspective kinds, moving, and
// the target it gives a brush stroke.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "KxAlert.h"
#include "PKRuler.h"
#include "PKRulerVanishV3.h"
#include "PkMemArchive.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using pktest::Bytes;
using Info = PKRulerVanishV3::_VANISHPOINTINFO2;
using Line = PKRulerSpecialObject::_THROUGHPOINTINFO2;

namespace {

// The trailing flags run through point, handle A, handle B, so MakeLine({1, 2}, {3, 4}, {5, 6}, 0,
// 0, 1) selects handle B alone. Handles left out lie at the origin, not on the line; PlaceHandles
// has to be called to put them there.
Line MakeLine(KxPointD through, KxPointD a = {0, 0}, KxPointD b = {0, 0}, int ts = 0, int as = 0, int bs = 0) {
  Line l;
  l.through = through;
  l.handleA = a;
  l.handleB = b;
  l.throughSelected = ts;
  l.handleASelected = as;
  l.handleBSelected = bs;
  return l;
}

// The entry gets just the lines passed in, so an empty list makes a point without lines, unlike a
// point of a fresh ruler, which has two. Snapping and the degree-line settings keep the defaults
// of Info.
Info MakePoint(KxPointD position, std::vector<Line> lines, int infinite = 0, int selected = 0) {
  Info p;
  p.position = position;
  p.infinite = infinite;
  p.selected = selected;
  for (const Line& l : lines) p.lines.Add(l);
  return p;
}

// In degrees from -180 to 180, as atan2 gives it. Two angles on either side of 180 differ by
// nearly 360, so a comparison that may cross it has to fold the difference first.
double Angle(const KxPointD& from, const KxPointD& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180 / std::numbers::pi;
}

double Distance(const KxPointD& a, const KxPointD& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::vector<uint8_t> Written(const PKRulerObject& r) {
  pktest::MemOut out;
  r.Write(out.ar);
  return out.Bytes();
}

// The bytes before the ruler's own block: the plain record and the special block.
size_t OwnBlockStart(const std::vector<uint8_t>& bytes) {
  // Reads a little-endian length. A section's length does not count its own four bytes, hence the
  // 4 added for each of the two sections that are skipped.
  auto u32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
  const size_t special = 4 + u32(0);
  return special + 4 + u32(special);
}

// One stored entry as the tests spell it out: 52 bytes up to and including the line count, then 60
// for each line (six doubles and three flags). The defaults equal what a fresh ruler writes for an
// entry, so a test sets only what differs.
struct EntryBytes {
  double x = 0, y = 0;
  uint32_t infinite = 0;
  int32_t selected = 0, snap = 1, show = 0, all = 0;
  double interval = 5.0;
  uint32_t colour = 0xFFC0C0C0;
  int32_t lineCount = 2;
  std::vector<double> lineCoords = std::vector<double>(12, 0.0);  // six per line
};

Bytes& Entry(Bytes& b, const EntryBytes& e) {
  b.f64(e.x).f64(e.y).u32(e.infinite).i32(e.selected).i32(e.snap).i32(e.show).i32(e.all).f64(e.interval).u32(e.colour);
  // The count is written as given, independent of how many lines follow. The bad-block cases rely
  // on this to claim more or fewer lines than the bytes hold.
  b.i32(e.lineCount);
  for (size_t k = 0; k < e.lineCoords.size() / 6; ++k) {
    for (size_t c = 0; c < 6; ++c) b.f64(e.lineCoords[k * 6 + c]);
    // The three selection flags of a line are written as zero; a test that needs others replaces
    // these last 12 bytes itself.
    b.i32(0).i32(0).i32(0);
  }
  return b;
}

// The count and the number of entries are separate arguments because a valid block holds ten
// entries whatever its count says. Leaving out the horizon flag makes the block end four bytes
// early.
Bytes Block(int32_t count, const std::vector<EntryBytes>& entries, bool horizon = true) {
  Bytes body;
  body.i32(count);
  for (const EntryBytes& e : entries) Entry(body, e);
  if (horizon) body.i32(1);
  return Bytes().section(body);
}

// The sink is a plain function and can carry no state of its own, so it counts here. A test resets
// the counter before each case.
int g_alerts = 0;
int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_alerts;
  return 1;
}

}  // namespace

// A point takes one vertex for its position and three per line: through point, handle A, handle B.
// With no, one and two lines here, the points start at vertices 0, 1 and 5, and index 12 is the
// first past the end.
TEST(PKRulerVanishV3, VerticesAreNumberedAcrossThePointsAndTheCentreLiesPastThem) {
  PKRulerVanishV3 r;
  EXPECT_EQ(r.GetVanishPointCount(), 3);
  EXPECT_EQ(r.GetVertexCount(), 21);  // three points with two lines each
  r.SetVanishPoint(MakePoint({10, 20}, {}), 0);
  r.SetVanishPoint(MakePoint({100, 200}, {MakeLine({1, 2}, {3, 4}, {5, 6}, 0, 0, 1)}), 1);
  r.SetVanishPoint(MakePoint({7, 7}, {MakeLine({8, 8}), MakeLine({9, 9}, {11, 11}, {12, 13})}), 2);
  r.SetCentre(KxPointD(-5, -6));
  r.SetSelectionFlag(1);
  ASSERT_EQ(r.GetVertexCount(), 1 + 4 + 7);
  struct Case {
    int index;
    KxPointD point;
    int selected, segment;
  } cases[] = {
      {0, {10, 20}, 0, 0},  {1, {100, 200}, 0, 0}, {2, {1, 2}, 0, 0},   {3, {3, 4}, 0, 0},
      {4, {5, 6}, 1, 1},    {5, {7, 7}, 0, 0},     {6, {8, 8}, 0, 0},   {11, {12, 13}, 0, 0},
      {12, {-5, -6}, 1, 0},  // past the end: the centre and the object's selection flag
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.GetVertex(c.index), c.point) << c.index;
    // The data pointer leads to an x, y pair, so element 1 must be the y of the same vertex that
    // GetVertex returns.
    EXPECT_EQ(r.GetVertexData(c.index)[1], c.point.y) << c.index;
    EXPECT_EQ(r.GetVertexSelection(c.index), c.selected) << c.index;
    EXPECT_EQ(r.IsSegmentSelected(c.index), c.segment) << c.index;
  }
  r.SetVertex(3, 30, 40);
  EXPECT_EQ(r.GetEntry(1).lines[0].handleA, KxPointD(30, 40));
  // Reading and writing differ past the end: GetVertex answers with the centre there, while
  // SetVertex must leave the centre alone.
  r.SetVertex(12, 1, 1);  // past the end: nothing
  EXPECT_EQ(r.GetCentre(), KxPointD(-5, -6));
  // The bounds cover the vertices, not the centre.
  EXPECT_EQ(r.GetBounds().right, 101);
  // The bounds reach one past the largest coordinate: the lowest vertex is at y 200, which gives
  // 201. The top is 0 from the handles left at the origin; had the centre counted, it would be
  // below zero.
  EXPECT_EQ(r.GetBounds().bottom, 201);
  EXPECT_EQ(r.GetBounds().top, 0);
}

TEST(PKRulerVanishV3, SelectingLineZerosThroughPointSelectsAPointAtInfinity) {
  for (int infinite : {0, 1}) {
    PKRulerVanishV3 r;
    r.SetVanishPoint(MakePoint({0, 0}, {MakeLine({1, 1}), MakeLine({2, 2})}, infinite), 1);
    r.SelectVertex(7 + 1, 1);  // point 1 starts at vertex 7; its line 0's through point
    EXPECT_EQ(r.GetEntry(1).lines[0].throughSelected, 1);
    EXPECT_EQ(r.GetEntry(1).selected, infinite) << infinite;
    r.SelectVertex(7 + 4, 1);  // line 1's through point never selects the point
    r.SelectVertex(7 + 1, 0);
    EXPECT_EQ(r.GetEntry(1).selected, 0) << infinite;
  }
  // Without lines the object is selected exactly when every point in use is.
  PKRulerVanishV3 bare;
  // One vertex per point, so the vertex index is also the point index in the loop below. The check
  // comes before each selection, which shows that two selected points out of three are not enough.
  for (int i = 0; i < 3; ++i) bare.SetVanishPoint(MakePoint({i * 1.0, 0}, {}), i);
  ASSERT_EQ(bare.GetVertexCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bare.IsSelected(), 0) << i;
    bare.SelectVertex(i, 1);
  }
  EXPECT_EQ(bare.IsSelected(), 1);
  // A through point left unselected keeps the object unselected.
  PKRulerVanishV3 lined;
  for (int v = 0; v < lined.GetVertexCount(); ++v) lined.SelectVertex(v, 1);
  EXPECT_EQ(lined.IsSelected(), 1);
  lined.SelectVertex(4, 0);
  EXPECT_EQ(lined.IsSelected(), 0);
  lined.SelectVertex(4, 1);
  lined.SelectVertex(5, 0);  // a handle does not count
  EXPECT_EQ(lined.IsSelected(), 1);
}

TEST(PKRulerVanishV3, ItsBlockHoldsAllTenEntriesByteForByteAndReadsBack) {
  PKRulerVanishV3 r;
  // Fields are given values away from their defaults (snapping is 1 unless set), so a field left
  // out or stored in the wrong place shows up in the byte comparison.
  Info p0 = MakePoint({1.5, -2}, {MakeLine({3, 4}, {5, 6}, {7, 8}, 1, 0, 1)}, 1, 1);
  p0.snap = 0;
  p0.showAssist = 1;
  p0.applyToAll = 1;
  p0.assistInterval = 7.5;
  p0.assistColor = 0x80112233;
  r.SetVanishPoint(p0, 0);
  // Entry 7 lies beyond the count of 3. It checks that entries not in use are stored and restored
  // with their own number of lines.
  r.SetVanishPoint(MakePoint({70, 71}, {MakeLine({1, 1}), MakeLine({2, 2}), MakeLine({3, 3})}), 7);
  r.SetHorizonShown(0);
  const std::vector<uint8_t> bytes = Written(r);

  Bytes body;
  body.i32(3);
  Entry(body, EntryBytes{1.5, -2, 1, 1, 0, 1, 1, 7.5, 0x80112233, 1, {3, 4, 5, 6, 7, 8}});
  // Flags of that line: through point and handle B selected.
  body.data.resize(body.data.size() - 12);
  body.i32(1).i32(0).i32(1);
  for (int i = 1; i < 10; ++i) {
    EntryBytes e;
    if (i == 7) {
      e.x = 70;
      e.y = 71;
      e.lineCount = 3;
      e.lineCoords = {1, 1, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0};
    }
    Entry(body, e);
  }
  body.i32(0);
  const std::vector<uint8_t> expected = Bytes().section(body).data;
  const size_t own = OwnBlockStart(bytes);
  ASSERT_EQ(bytes.size() - own, expected.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + own, bytes.end()), expected);
  // The sum is the length, the count, entry 0 with one line, eight entries with two, entry 7 with
  // three, and the horizon flag: 4 + 4 + 112 + 8 * 172 + 232 + 4 = 1732 bytes.
  EXPECT_EQ(expected.size(), 4u + 4 + (52 + 60) + 8 * (52 + 120) + (52 + 180) + 4);

  PKRulerVanishV3 back;
  // A count other than 3 beforehand, so that the 3 found after reading must have come from the
  // block.
  back.SetVanishPointCount(5);
  pktest::MemIn in(bytes);
  back.Read(in.ar);
  EXPECT_EQ(back.GetVanishPointCount(), 3);
  EXPECT_EQ(back.GetHorizonShown(), 0);
  EXPECT_EQ(back.GetEntry(0).assistColor, 0x80112233u);
  EXPECT_EQ(back.GetEntry(0).lines[0].handleBSelected, 1);
  ASSERT_EQ(back.GetEntry(7).lines.GetCount(), 3);  // beyond the count, still restored
  EXPECT_EQ(back.GetEntry(7).lines[2].through, KxPointD(3, 3));
  EXPECT_EQ(back.GetVertexCount(), r.GetVertexCount());
  EXPECT_EQ(Written(back), bytes);
}

TEST(PKRulerVanishV3, BadBlocksAreFormatErrors) {
  const std::vector<uint8_t> good = Written(PKRulerVanishV3());
  // The records before the ruler's own block are taken from a valid ruler, so a refusal can only
  // be caused by the block appended to them.
  const std::vector<uint8_t> head(good.begin(), good.begin() + OwnBlockStart(good));
  const std::vector<EntryBytes> ten(10);
  // Copies the ten default entries and changes one, which leaves a single fault in each block
  // built with it.
  auto with = [&](int at, std::function<void(EntryBytes&)> change) {
    std::vector<EntryBytes> entries = ten;
    change(entries[at]);
    return entries;
  };
  // The last entry claiming three lines has bytes for two and then only the four of the horizon
  // flag, so its third line runs out of the block. Coordinate 4 of a line is handle B's x, after
  // the pairs for the through point and handle A.
  struct Case {
    const char* what;
    Bytes block;
  } cases[] = {
      {"count above ten", Block(11, ten)},
      {"negative count", Block(-1, ten)},
      {"huge line count", Block(3, with(4, [](EntryBytes& e) { e.lineCount = 0x7FFFFFFF; }))},
      {"negative line count", Block(3, with(4, [](EntryBytes& e) { e.lineCount = -2; }))},
      {"line count past the block", Block(3, with(9, [](EntryBytes& e) { e.lineCount = 3; }))},
      {"position not a number", Block(3, with(0, [](EntryBytes& e) { e.x = std::nan(""); }))},
      {"handle infinite", Block(3, with(2, [](EntryBytes& e) { e.lineCoords[4] = HUGE_VAL; }))},
      {"interval of 0", Block(3, with(1, [](EntryBytes& e) { e.interval = 0; }))},
      {"no horizon flag", Block(3, ten, false)},
      {"nine entries", Block(3, std::vector<EntryBytes>(9))},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = head;
    bytes.insert(bytes.end(), c.block.data.begin(), c.block.data.end());
    PKRulerVanishV3 r;
    EXPECT_EQ(pktest::CodeOf([&] {
                pktest::MemIn in(bytes);
                r.Read(in.ar);
              }),
              KXERR_FILE_FORMAT)
        << c.what;
    // A count of 11 or -1 must not remain in the ruler once the read has failed; it still has the
    // 3 it was created with.
    EXPECT_EQ(r.GetVanishPointCount(), 3) << c.what;
  }
  // The unchanged block reads.
  std::vector<uint8_t> bytes = head;
  // The count is 4 here because a fresh ruler already has 3, and reading 3 would not show that
  // anything was read.
  const Bytes block = Block(4, ten);
  bytes.insert(bytes.end(), block.data.begin(), block.data.end());
  PKRulerVanishV3 r;
  pktest::MemIn in(bytes);
  r.Read(in.ar);
  EXPECT_EQ(r.GetVanishPointCount(), 4);
}

TEST(PKRulerVanishV3, TheFactoryMakesItAndCopiesKeepEverything) {
  std::unique_ptr<PKRulerObject> made(CreateRulerObject(kRulerVanishV3));
  auto* r = dynamic_cast<PKRulerVanishV3*>(made.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetKind(), kRulerVanishV3);
  r->SetVanishPointCount(4);
  // Index 3 is the fourth point, in use only because the count was raised to 4. It carries the
  // values that the copy and the stored set are checked for.
  r->SetVanishPoint(MakePoint({9, 9}, {MakeLine({1, 2})}, 1), 3);
  r->SetHorizonShown(0);
  std::unique_ptr<PKRulerObject> copy(r->Clone());
  auto* c = dynamic_cast<PKRulerVanishV3*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetVanishPointCount(), 4);
  EXPECT_EQ(c->GetVertexCount(), r->GetVertexCount());
  // Comparing the written bytes covers the stored fields of all ten entries at once, including
  // those not checked one by one above.
  EXPECT_EQ(Written(*c), Written(*r));
  // The line lists are copies of their own.
  r->AddThroughLine(3);
  // The original now has two lines on this point; the copy would show two as well if both shared
  // one list.
  EXPECT_EQ(c->GetEntry(3).lines.GetCount(), 1);

  // Through a ruler set too, read back as the same kind.
  PKRulerDataBase set;
  // The set takes over the object from the unique_ptr. The copy made earlier is separate and
  // remains owned by its own pointer.
  set.AddObject(made.release());
  pktest::MemOut out;
  set.Write(out.ar);
  PKRulerDataBase back;
  pktest::MemIn in(out.Bytes());
  back.Read(in.ar);
  ASSERT_EQ(back.GetCount(), 1);
  auto* read = dynamic_cast<PKRulerVanishV3*>(back.GetObjectAt(0));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetVanishPointCount(), 4);
  EXPECT_EQ(read->GetEntry(3).position, KxPointD(9, 9));
}

TEST(PKRulerVanishV3, ToggleInfinityAddsAThirdLineOnlyToARealPointWithTwo) {
  const Line a = MakeLine({100, 0}, {0, 0}, {0, 0}, 1), b = MakeLine({0, 300});
  struct Case {
    const char* what;
    std::vector<Line> lines;
    int infinite;
    int linesAfter;
  } cases[] = {
      {"real with two", {a, b}, 0, 3},
      {"real with one", {a}, 0, 1},
      {"real with three", {a, b, b}, 0, 3},
      {"infinite with two", {a, b}, 1, 2},
  };
  for (const Case& c : cases) {
    PKRulerVanishV3 r;
    r.SetVanishPoint(MakePoint({0, -1000}, c.lines, c.infinite), 0);
    r.ToggleInfinity(0);
    const Info& p = r.GetEntry(0);
    EXPECT_EQ(p.infinite, c.infinite ? 0u : 1u) << c.what;
    ASSERT_EQ(p.lines.GetCount(), c.linesAfter) << c.what;
    EXPECT_EQ(p.position, KxPointD(0, -1000)) << c.what;
    if (c.lines.size() == 2 && !c.infinite) {
      EXPECT_EQ(p.lines[0].through, KxPointD(50, 150));
      EXPECT_EQ(p.lines[2].through, KxPointD(100, 0));
      EXPECT_EQ(p.lines[2].throughSelected, 0);
      // Its handles lie on the line from the point, 1200 units either side.
      EXPECT_NEAR(Distance(p.lines[2].handleA, p.lines[2].through), 1200, 1e-9);
      // Handle B is the one to test: the through point is about 1005 units from the vanishing
      // point, less than the 1200 to a handle. Handle A therefore lies beyond the vanishing point,
      // where its angle would be turned by 180 degrees.
      EXPECT_NEAR(Angle(KxPointD(0, -1000), p.lines[2].handleB), Angle(KxPointD(0, -1000), KxPointD(100, 0)), 1e-9);
    } else {
      EXPECT_EQ(p.lines[0].through, c.lines[0].through) << c.what;
    }
  }
}

// A line counts as touched when its through point or a handle is selected. Deletion takes all
// touched lines or none: it is refused with 0 if fewer than two would be left. With nothing
// touched it returns 1 and changes nothing, even for a point without lines. The alert argument
// decides only whether a refusal is announced.
TEST(PKRulerVanishV3, DeletingLinesKeepsTwoUntouchedOrRefuses) {
  const Line plain = MakeLine({1, 1}), through = MakeLine({2, 2}, {}, {}, 1), handle = MakeLine({3, 3}, {}, {}, 0, 0, 1);
  struct Case {
    const char* what;
    std::vector<Line> lines;
    int alert, result, left, alerts;
  } cases[] = {
      {"three, one selected", {plain, through, plain}, 1, 1, 2, 0},
      {"four, two touched", {handle, plain, through, plain}, 1, 1, 2, 0},
      {"two, one selected, alert", {plain, through}, 1, 0, 2, 1},
      {"two, one selected, silent", {plain, through}, 0, 0, 2, 0},
      {"all touched", {through, handle}, 1, 0, 2, 1},
      {"none touched", {plain, plain}, 1, 1, 2, 0},
      {"no lines", {}, 1, 1, 0, 0},
  };
  // The sink is shared by the whole program, so the previous one is kept and put back after the
  // loop; otherwise later tests would go on counting here.
  KxAlertSink old = KxAlert::SetAlertSink(&CountAlert);
  for (const Case& c : cases) {
    PKRulerVanishV3 r;
    r.SetVanishPoint(MakePoint({0, 0}, c.lines), 1);
    g_alerts = 0;
    EXPECT_EQ(r.DeleteSelectedThroughLines(1, c.alert), c.result) << c.what;
    EXPECT_EQ(r.GetEntry(1).lines.GetCount(), c.left) << c.what;
    EXPECT_EQ(g_alerts, c.alerts) << c.what;
    // Untouched lines run through (1, 1) and the others do not, so after a deletion this tells
    // that the right lines were kept.
    for (const Line& l : r.GetEntry(1).lines)
      if (c.result == 1) { EXPECT_EQ(l.through, KxPointD(1, 1)) << c.what; }
  }
  KxAlert::SetAlertSink(old);
}

// A point can be removed only if its index is 3 or more, it is in use and it is selected. The last
// point in use fills the gap and its old entry is cleared: removing 3 of 5 puts entry 4, at (45,
// 0) with one line, into slot 3.
TEST(PKRulerVanishV3, RemovingAPointMovesTheLastInAndDropsTheCount) {
  struct Case {
    const char* what;
    int count, remove, selected;
    int result, countAfter;
  } cases[] = {
      {"first three never", 5, 2, 1, 0, 5},
      {"not selected", 5, 3, 0, 0, 5},
      {"beyond the count", 4, 4, 1, 0, 4},
      {"middle one", 5, 3, 1, 1, 4},
      {"last one", 5, 4, 1, 1, 4},
  };
  for (const Case& c : cases) {
    PKRulerVanishV3 r;
    r.SetVanishPointCount(c.count);
    // All ten entries get an x that is never 0 and a line count that depends on the index. A
    // cleared entry and a moved one can then be told apart by position and by number of lines.
    for (int i = 0; i < 10; ++i)
      r.SetVanishPoint(MakePoint({i * 10.0 + 5, 0}, std::vector<Line>(i % 3, MakeLine({i * 1.0, 1}))), i);
    Info sel = r.GetEntry(c.remove);
    sel.selected = c.selected;
    r.SetVanishPoint(sel, c.remove);
    EXPECT_EQ(r.RemoveVanishPoint(c.remove), c.result) << c.what;
    EXPECT_EQ(r.GetVanishPointCount(), c.countAfter) << c.what;
    if (c.result) {
      const int last = c.count - 1;
      EXPECT_EQ(r.GetEntry(last).position, KxPointD(0, 0)) << c.what;
      EXPECT_EQ(r.GetEntry(last).lines.GetCount(), 0) << c.what;
      // When the removed point is itself the last one, nothing moves in and its entry is simply
      // cleared.
      if (c.remove != last) {
        EXPECT_EQ(r.GetEntry(c.remove).position, KxPointD(last * 10.0 + 5, 0)) << c.what;
        EXPECT_EQ(r.GetEntry(c.remove).lines.GetCount(), last % 3) << c.what;
      }
      // No point at (0, 0) is left in use.
      for (int i = 0; i < r.GetVanishPointCount(); ++i) EXPECT_NE(r.GetEntry(i).position, KxPointD(0, 0)) << i;
    }
  }
}

TEST(PKRulerVanishV3, AddedLinesGoThroughTheMidpointOfTheFirstTwo) {
  PKRulerVanishV3 r;
  r.SetVanishPoint(MakePoint({0, 0}, {MakeLine({10, 20}), MakeLine({30, 60}, {}, {}, 1)}), 0);
  EXPECT_EQ(r.AddThroughLine(0), 1);
  ASSERT_EQ(r.GetEntry(0).lines.GetCount(), 3);
  EXPECT_EQ(r.GetEntry(0).lines[2].through, KxPointD(20, 40));
  EXPECT_EQ(r.GetEntry(0).lines[2].throughSelected, 0);
  r.SetVanishPoint(MakePoint({0, 0}, {MakeLine({10, 20})}), 1);
  r.AddThroughLine(1);
  // With a single line there are no two through points to average, and the new line goes through
  // the origin.
  EXPECT_EQ(r.GetEntry(1).lines[1].through, KxPointD(0, 0));
  // Point 0 now has three lines (10 vertices), point 1 has two (7), and point 2 still has the two
  // of a fresh ruler (7).
  EXPECT_EQ(r.GetVertexCount(), 10 + 7 + 7);
}

// The distance is 1200 ruler units divided by the screen scale, so at scale 2 the handles lie 600
// either side of 2000, at 2600 and 1400. Handle A stays on the side of the through point where it
// was, and B takes the other.
TEST(PKRulerVanishV3, HandlesSitOnTheLineAtAFixedScreenDistanceAndKeepTheirSides) {
  struct Case {
    const char* what;
    int infinite;
    KxPointD handleA;
    double scale;
    KxPointD wantA, wantB;
  } cases[] = {
      {"A near the far side", 0, {0, 5000}, 1, {0, 3200}, {0, 800}},
      {"A near the near side", 0, {0, 0}, 1, {0, 800}, {0, 3200}},
      {"zoomed in twice", 0, {0, 5000}, 2, {0, 2600}, {0, 1400}},
      // Line 1 of a point at infinity runs parallel to line 0's direction.
      {"parallel line", 1, {0, 0}, 1, {500, 800}, {500, 3200}},
  };
  for (const Case& c : cases) {
    PKRulerVanishV3 r;
    r.SetScreenScale(c.scale);
    const Line line0 = MakeLine({0, 2000}), line1 = MakeLine({500, 2000}, c.handleA);
    r.SetVanishPoint(MakePoint({0, 0}, c.infinite ? std::vector<Line>{line0, line1} : std::vector<Line>{MakeLine({0, 2000}, c.handleA)}, c.infinite), 0);
    const int line = c.infinite ? 1 : 0;
    r.PlaceHandles(0, line);
    EXPECT_EQ(r.GetEntry(0).lines[line].handleA, c.wantA) << c.what;
    EXPECT_EQ(r.GetEntry(0).lines[line].handleB, c.wantB) << c.what;
  }
  // A through point on its vanishing point leaves the handles where they are.
  PKRulerVanishV3 r;
  // With both at one place the line has no direction along which handles could be set.
  r.SetVanishPoint(MakePoint({5, 5}, {MakeLine({5, 5}, {1, 2}, {3, 4})}), 0);
  r.PlaceHandles(0, 0);
  EXPECT_EQ(r.GetEntry(0).lines[0].handleA, KxPointD(1, 2));
  EXPECT_EQ(r.GetEntry(0).lines[0].handleB, KxPointD(3, 4));
}

TEST(PKRulerVanishV3, TheLayoutPutsThreePointsOnATriangleWithLinesFanningInwards) {
  PKRulerVanishV3 r;
  r.SetupLayout(nullptr, 3);  // without a canvas nothing happens
  EXPECT_EQ(r.GetEntry(0).position, KxPointD(0, 0));
  // Point 1 starts with three lines and point 2 with none. The layout must keep the third line and
  // bring the empty point up to two.
  r.SetVanishPoint(MakePoint({0, 0}, {MakeLine({1, 1}), MakeLine({1, 1}), MakeLine({1, 1})}), 1);
  r.SetVanishPoint(MakePoint({0, 0}, {}), 2);
  const PKRulerVanishV3::Canvas page = PKRulerVanishV3::Canvas::OfPage(9600, 4800);
  EXPECT_EQ(page.centre, KxPointD(4800, 2400));
  EXPECT_EQ(page.radius, 9600);
  r.SetupLayout(&page, 3);
  // Half the side of an equilateral triangle whose corners lie 9600 from the centre, about 8314.
  // With y growing downwards, point 0 sits 9600 above the centre and the other two 4800 below it.
  const double s = 9600 * std::sqrt(3.0) / 2;
  const KxPointD want[3] = {{4800, 2400 - 9600}, {4800 + s, 2400 + 4800}, {4800 - s, 2400 + 4800}};
  const int lines[3] = {2, 3, 2};
  // Degrees by which each line turns away from the direction to the centre; the third value is
  // used only by the point with three lines.
  const double fan[3] = {10, -10, 20};
  for (int i = 0; i < 3; ++i) {
    const Info& p = r.GetEntry(i);
    EXPECT_NEAR(p.position.x, want[i].x, 1e-6) << i;
    EXPECT_NEAR(p.position.y, want[i].y, 1e-6) << i;
    ASSERT_EQ(p.lines.GetCount(), lines[i]) << i;
    EXPECT_EQ(p.infinite, 0u) << i;
    const double inwards = Angle(p.position, page.centre);
    for (int j = 0; j < p.lines.GetCount(); ++j) {
      const Line& l = p.lines[j];
      EXPECT_NEAR(Distance(l.through, p.position), 9600, 1e-6) << i << j;
      // The remainder folds the difference into -180 to 180, so the check does not depend on where
      // atan2 wraps round.
      EXPECT_NEAR(std::remainder(Angle(p.position, l.through) - inwards, 360), fan[j], 1e-9) << i << j;
      EXPECT_NEAR(Distance(l.handleA, l.through), 1200, 1e-6) << i << j;
      EXPECT_NEAR(Distance(l.handleA, l.handleB), 2400, 1e-6) << i << j;
    }
  }
  // An opened frame: whole halves, the larger half side.
  const PKRulerVanishV3::Canvas frame = PKRulerVanishV3::Canvas::OfFrame({100, 200}, {1001, 3001});
  // 1001 / 2 gives 500 and 3001 / 2 gives 1500, so the centre is (100 + 500, 200 + 1500). The
  // frame's radius is the larger of these halves, whereas a page uses its larger full side.
  EXPECT_EQ(frame.centre, KxPointD(600, 1700));
  EXPECT_EQ(frame.radius, 1500);

  // The kind is the number of real points. One-point perspective leaves point 0 real, two-point
  // perspective makes point 0 the infinite one, and points at infinity are laid out without lines.
  for (int kind : {1, 2}) {
    PKRulerVanishV3 k;
    k.SetupLayout(&page, kind);
    for (int i = 0; i < 3; ++i) {
      const bool infinite = kind == 1 ? i > 0 : i == 0;
      EXPECT_EQ(k.GetEntry(i).infinite, infinite ? 1u : 0u) << kind << i;
      EXPECT_EQ(k.GetEntry(i).lines.GetCount(), infinite ? 0 : 2) << kind << i;
    }
    EXPECT_EQ(k.CountPointsWithLines(), kind);
  }
}

TEST(PKRulerVanishV3, PerspectiveKindsChangeWhichPointsAreInfinite) {
  const PKRulerVanishV3::Canvas page = PKRulerVanishV3::Canvas::OfPage(9600, 9600);
  struct Case {
    int from, to, result;
    const char* infinite;  // points 0 to 2 after
    int withLines;
  } cases[] = {
      {3, 2, 1, "100", 2}, {3, 1, 1, "011", 1}, {3, 3, 0, "000", 3}, {2, 1, 1, "011", 1},
      {2, 3, 1, "000", 3}, {1, 2, 1, "100", 2}, {1, 3, 1, "000", 3}, {1, 1, 0, "011", 1},
  };
  for (const Case& c : cases) {
    PKRulerVanishV3 r;
    r.SetupLayout(&page, c.from);
    // Without a canvas the change is refused. The same change succeeds right after it with the
    // result expected from the starting kind, so the refused call must not have switched anything.
    EXPECT_EQ(r.SetPerspectiveKind(nullptr, c.to), 0);
    EXPECT_EQ(r.SetPerspectiveKind(&page, c.to), c.result) << c.from << c.to;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.GetEntry(i).infinite, c.infinite[i] == '1' ? 1u : 0u) << c.from << c.to << i;
    EXPECT_EQ(r.CountPointsWithLines(), c.withLines) << c.from << c.to;
    // The result is 1 only when the kind really changes. Points that are then infinite have lost
    // their lines, and those that are real again have two.
    if (c.result) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(r.GetEntry(i).lines.GetCount(), c.infinite[i] == '1' ? 0 : 2) << i;
    }
  }
}

TEST(PKRulerVanishV3, MovesFollowWhatIsSelected) {
  // The whole object moves every vertex when everything is selected.
  PKRulerVanishV3 whole;
  // Each vertex gets its own number as x, so after the move a vertex that was skipped, moved twice
  // or swapped shows up at once.
  for (int v = 0; v < whole.GetVertexCount(); ++v) whole.SetVertex(v, v, 0);
  for (int v = 0; v < whole.GetVertexCount(); ++v) whole.SelectVertex(v, 1);
  whole.Move(PKRulerMove{5, 7, 1});
  for (int v = 0; v < whole.GetVertexCount(); ++v) EXPECT_EQ(whole.GetVertex(v), KxPointD(v + 5, 7)) << v;
  // Moved whole while only part of it is selected, it stays as it is, as a
  // plain ruler does: the selected point and through point do not move alone.
  PKRulerVanishV3 part;
  for (int v = 0; v < part.GetVertexCount(); ++v) part.SetVertex(v, v, 0);
  part.SelectVertex(0, 1);
  part.SelectVertex(1, 1);
  ASSERT_EQ(part.IsSelected(), 0);
  part.Move(PKRulerMove{5, 7, 1});
  for (int v = 0; v < part.GetVertexCount(); ++v) EXPECT_EQ(part.GetVertex(v), KxPointD(v, 0)) << v;

  // A selected point moves with its handles re-placed; the others stay.
  PKRulerVanishV3 point;
  point.SetVanishPoint(MakePoint({0, 0}, {MakeLine({0, 2000})}, 0, 1), 0);
  point.SetVanishPoint(MakePoint({50, 50}, {MakeLine({0, 2000})}), 1);
  point.Move(PKRulerMove{300, 0});
  EXPECT_EQ(point.GetEntry(0).position, KxPointD(300, 0));
  EXPECT_EQ(point.GetEntry(0).lines[0].through, KxPointD(0, 2000));
  // The through point stays at (0, 2000) while the point goes to (300, 0), so the line tilts and
  // the handle has to lie on the new line. An offset simply added to the handle would not put it
  // there.
  EXPECT_NEAR(Angle(KxPointD(300, 0), point.GetEntry(0).lines[0].handleA),
              Angle(KxPointD(300, 0), KxPointD(0, 2000)), 1e-9);
  EXPECT_EQ(point.GetEntry(1).position, KxPointD(50, 50));

  // Selected through points of one real point turn about it; the hit line
  // takes the pointer's distance, the other keeps its own.
  PKRulerVanishV3 turn;
  turn.SetVanishPoint(MakePoint({0, 0}, {MakeLine({1000, 0}, {}, {}, 1), MakeLine({0, 500}, {}, {}, 1), MakeLine({-1, -1})}), 0);
  const KxPointD pointer(1000, 40);
  turn.Move(PKRulerMove{0, 40, 0, &pointer});  // the pointer grabbed line 0's through point
  const Info& p = turn.GetEntry(0);
  const double delta = Angle(KxPointD(0, 0), pointer);
  EXPECT_EQ(turn.GetHitLine(), 0);
  EXPECT_NEAR(p.lines[0].through.x, 1000, 1e-9);
  EXPECT_NEAR(p.lines[0].through.y, 40, 1e-9);
  EXPECT_NEAR(Distance(p.lines[1].through, KxPointD(0, 0)), 500, 1e-9);
  EXPECT_NEAR(Angle(KxPointD(0, 0), p.lines[1].through), 90 + delta, 1e-9);
  EXPECT_EQ(p.lines[2].through, KxPointD(-1, -1));
  EXPECT_EQ(p.position, KxPointD(0, 0));
  turn.UpdateBounds();
  // The line hit at the start of a drag is remembered only until the bounds are updated, which
  // ends the drag for this purpose.
  EXPECT_EQ(turn.GetHitLine(), -1);
}

TEST(PKRulerVanishV3, DraggingAHandleMovesARealPointAlongTheWidestOtherLine) {
  PKRulerVanishV3 r;
  // Point at the origin; line 0 runs down the y axis, line 1 along x, line 2
  // close to line 0.
  r.SetVanishPoint(MakePoint({0, 0}, {MakeLine({0, 2000}), MakeLine({2000, 0}), MakeLine({200, 2000})}), 0);
  // The handles must be placed before the drag, as MakePoint leaves them at the origin, off their
  // proper places.
  for (int k = 0; k < 3; ++k) r.PlaceHandles(0, k);
  Info p = r.GetEntry(0);
  p.lines[0].handleASelected = 1;
  r.SetVanishPoint(p, 0);
  const KxPointD handle = p.lines[0].handleA;  // (0, 800)
  ASSERT_EQ(handle, KxPointD(0, 800));
  // Without a pointer the handle moves by the offset: line 0 now runs from
  // (0, 2000) through (400, 800) and meets line 1 (the x axis) at (666.67, 0).
  r.Move(PKRulerMove{400, 0});
  EXPECT_EQ(r.GetDraggedPoint(), 0);
  EXPECT_NEAR(r.GetEntry(0).position.x, 2000.0 / 3, 1e-6);
  EXPECT_NEAR(r.GetEntry(0).position.y, 0, 1e-9);
  EXPECT_EQ(r.GetEntry(0).lines[0].through, KxPointD(0, 2000));
}

// Selected through points take the y of their vanishing point, so (100, 300) becomes (100, 0).
// Points 1 and 2, both selected, meet at the mean of their heights, (100 + 300) / 2 = 200, and
// keep their x.
TEST(PKRulerVanishV3, MakingHorizontalAlignsThePointsAndThroughPoints) {
  PKRulerVanishV3 r;
  r.SetVanishPoint(MakePoint({0, 0}, {MakeLine({100, 300}, {}, {}, 1), MakeLine({100, 900})}), 0);
  r.SetVanishPoint(MakePoint({10, 100}, {}, 0, 1), 1);
  r.SetVanishPoint(MakePoint({20, 300}, {}, 0, 1), 2);
  EXPECT_EQ(r.MakeHorizontal(), 1);
  EXPECT_EQ(r.GetEntry(0).lines[0].through, KxPointD(100, 0));
  EXPECT_EQ(r.GetEntry(0).lines[1].through, KxPointD(100, 900));
  EXPECT_EQ(r.GetEntry(1).position, KxPointD(10, 200));
  EXPECT_EQ(r.GetEntry(2).position, KxPointD(20, 200));
  // Points 1 and 2 meet only when both are selected: with one of them each
  // keeps its place (and nothing else being selected, nothing changed).
  for (int selected : {1, 2}) {
    PKRulerVanishV3 one;
    one.SetVanishPoint(MakePoint({0, 0}, {}), 0);
    one.SetVanishPoint(MakePoint({10, 100}, {}, 0, selected == 1), 1);
    one.SetVanishPoint(MakePoint({20, 300}, {}, 0, selected == 2), 2);
    EXPECT_EQ(one.MakeHorizontal(), 0) << selected;
    EXPECT_EQ(one.GetEntry(1).position, KxPointD(10, 100)) << selected;
    EXPECT_EQ(one.GetEntry(2).position, KxPointD(20, 300)) << selected;
  }
  // A selected point at infinity takes line 0's through point's x.
  PKRulerVanishV3 v;
  v.SetVanishPoint(MakePoint({500, 0}, {MakeLine({40, 40})}, 1, 1), 0);
  EXPECT_EQ(v.MakeVertical(), 1);
  EXPECT_EQ(v.GetEntry(0).position, KxPointD(40, 0));
  PKRulerVanishV3 none;
  EXPECT_EQ(none.MakeVertical(), 0);
}

TEST(PKRulerVanishV3, AStrokeHeadsForTheVanishingPointNearestItsDirection) {
  // Ruler units at 9600: at 600 dpi a page pixel is 16 units.
  struct Case {
    const char* what;
    std::vector<Info> points;
    std::vector<int> snapOff;
    KxPoint start;
    // Directions are compared as lines, without regard to which way they point: 265 degrees is 5
    // away from a point at 90. For a stroke at 5, points at 0 and at 180 are equally near, which
    // is why the case that passes over point 0 must switch off point 2 too.
    double direction;
    // In page pixels. A real point gives its own position, 16000 / 16 = 1000, while a point at
    // infinity gives a spot 1000 pixels from the start along its direction: (7, 3) becomes (7,
    // 1003). With every point off the result is (0, 0), not the start.
    KxPoint want;
  } cases[] = {
      {"real point ahead", {MakePoint({16000, 0}, {}), MakePoint({0, 16000}, {}), MakePoint({-16000, 0}, {})}, {},
       {0, 0}, 5, {1000, 0}},
      {"real point behind", {MakePoint({16000, 0}, {}), MakePoint({0, 16000}, {}), MakePoint({-16000, 0}, {})}, {},
       {0, 0}, 265, {0, 1000}},
      {"snapping off passes over it", {MakePoint({16000, 0}, {}), MakePoint({0, 16000}, {}), MakePoint({-16000, 0}, {})},
       {0, 2}, {0, 0}, 5, {0, 1000}},
      {"every point off", {MakePoint({16000, 0}, {}), MakePoint({0, 16000}, {}), MakePoint({-16000, 0}, {})},
       {0, 1, 2}, {10, 10}, 5, {0, 0}},
      // Points 0 and 1 lie at 0 and 90 degrees; 45 is exactly between: the first wins.
      {"tie goes to the earlier point", {MakePoint({16000, 0}, {}), MakePoint({0, 16000}, {}), MakePoint({0, 0}, {})},
       {2}, {0, 0}, 45, {1000, 0}},
      {"point at infinity with a line",
       {MakePoint({0, 0}, {MakeLine({0, 1600})}, 1), MakePoint({16000, 16000}, {}), MakePoint({16000, 16000}, {})},
       {}, {7, 3}, 80, {7, 1003}},
      // Two-point perspective: point 0 at infinity without lines runs upright to
      // the horizon from point 1 to point 2.
      // Far beyond the page (a coordinate a file may hold): kept within int.
      {"far away", {MakePoint({1e300, -1e300}, {}), MakePoint({0, 16000}, {}), MakePoint({-16000, 0}, {})}, {},
       {0, 0}, 315, {2147483647, -2147483647 - 1}},
      {"upright of two-point perspective",
       {MakePoint({0, 0}, {}, 1), MakePoint({0, 8000}, {}), MakePoint({16000, 8000}, {})}, {}, {100, 100}, 92,
       {100, 1100}},
  };
  for (const Case& c : cases) {
    PKRulerVanishV3 r;
    for (size_t i = 0; i < c.points.size(); ++i) r.SetVanishPoint(c.points[i], static_cast<int>(i));
    for (int i : c.snapOff) {
      Info p = r.GetEntry(i);
      p.snap = 0;
      r.SetVanishPoint(p, i);
    }
    // Preset to a value that no case expects, so a call that leaves the target unwritten fails,
    // also where (0, 0) is wanted.
    KxPoint out(-1, -1);
    r.ChooseGuideTarget(out, c.start, c.direction, 600);
    EXPECT_EQ(out, c.want) << c.what;
    EXPECT_EQ(r.CountSnappingPoints(), 3 - static_cast<int>(c.snapOff.size())) << c.what;
  }
}
