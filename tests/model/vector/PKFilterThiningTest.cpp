// Line thinning: the peeling rules on small hand-made figures, the node
// classification and tracing, and the skeleton of test drawings against an
// outside judge (scikit-image's skeletonize).
#include "PKFilterThining.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KxAbort.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PkImagePool.h"
#include "PkScratchFolder.h"
#include "ThinningDrawings.h"

using namespace PKTOOL;
using thintest::Bitmap;

namespace {

// The skeleton as text rows: '#' kept (2, 5, 6), 'o' still undecided (1),
// 'i' interior (4), 'm' outside the mask (7), '.' empty.
std::vector<std::string> Picture(const PKFilterThining& t) {
  std::vector<std::string> rows;
  for (int y = 0; y < t.GetHeight(); ++y) {
    std::string row;
    for (int x = 0; x < t.GetWidth(); ++x) {
      const uint8_t v = t.GetCell(x, y);
      row += v == 0 ? '.' : v == 1 ? 'o' : v == 4 ? 'i' : v == 7 ? 'm' : '#';
    }
    rows.push_back(row);
  }
  return rows;
}

// Thins the figure (rows of '#' on '.') drawn black on a 2-bit image.
std::vector<std::string> Thinned(const std::vector<std::string>& figure, int limit = 100) {
  Bitmap b = Bitmap::FromRows(figure);
  KxVOffscreen* image = b.ToImage(2);
  PKFilterThining t;
  t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, b.width, b.height), 0);
  t.Thin(limit, 1);
  KxVOffscreen::DeleteOffscreen(image);
  return Picture(t);
}

class ThiningTest : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }
};

TEST_F(ThiningTest, PeelingKeepsTheCellsTheRulesKeep) {
  struct Case {
    const char* what;
    std::vector<std::string> figure, skeleton;
  };
  const Case cases[] = {
      {"a lone pixel survives", {"...", ".#.", "..."}, {"...", ".#.", "..."}},
      {"a line one pixel thick loses one cell at its left end and two at its right",
       {"..........", ".########.", ".........."},
       {"..........", "..#####...", ".........."}},
      {"a band three thick becomes its middle row from the third to the seventh pixel",
       {"............", ".##########.", ".##########.", ".##########.", "............"},
       {"............", "............", "...#####....", "............", "............"}},
      {"the centre of a cross one pixel thick is never decided: it cannot go and no pass examines it",
       {".........", "....#....", "....#....", "....#....", ".#######.", "....#....", "....#....", "....#....",
        "........."},
       {".........", ".........", "....#....", "....#....", "..##o#...", "....#....", "....#....", ".........",
        "........."}},
      {"a diagonal line stays 8-connected",
       {"......", ".#....", "..#...", "...#..", "....#.", "......"},
       {"......", "......", "..#...", "...#..", "......", "......"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Thinned(c.figure), c.skeleton) << c.what;
}

TEST_F(ThiningTest, RecordingKeepsTheIterationThatKeptEachCell) {
  Bitmap b = Bitmap::FromRows({".........", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", "........."});
  KxVOffscreen* image = b.ToImage(1);
  PKFilterThining t;
  ASSERT_EQ(t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, b.width, b.height), 0), 1);
  t.Thin(100, 1);
  // A band five thick is kept in its third iteration: the half width.
  int kept = 0;
  for (int y = 0; y < t.GetHeight(); ++y)
    for (int x = 0; x < t.GetWidth(); ++x)
      if (t.GetCell(x, y) == PKFilterThining::kKept) {
        ++kept;
        EXPECT_EQ(t.GetExtra(x, y), 3) << x << "," << y;
      }
  EXPECT_GT(kept, 0);
  KxVOffscreen::DeleteOffscreen(image);
}

TEST_F(ThiningTest, TheLastAllowedIterationFreezesWhatIsStillWide) {
  // Seven thick: after one iteration the inside is frozen (4), the rest of
  // the undecided cells stay 1, and writing back clears only what was peeled.
  std::vector<std::string> figure(11, std::string(14, '.'));
  for (int y = 2; y < 9; ++y)
    for (int x = 2; x < 12; ++x) figure[size_t(y)][size_t(x)] = '#';
  Bitmap b = Bitmap::FromRows(figure);
  KxVOffscreen* image = b.ToImage(2);
  PKFilterThining t;
  t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, b.width, b.height), 0);
  t.Thin(1, 0);
  const auto after = Picture(t);
  // The edge columns join line above and below across the frozen inside: kept.
  EXPECT_EQ(after[5], "..#iiiiiiii#..");
  EXPECT_EQ(after[2][2], '.');  // the outer ring was peeled in the one iteration
  t.WriteBack(image, KxRect(0, 0, b.width, b.height));
  const Bitmap back = Bitmap::FromImage(image, b.width, b.height);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      EXPECT_EQ(back.At(x, y), after[size_t(y)][size_t(x)] != '.') << x << "," << y;
  KxVOffscreen::DeleteOffscreen(image);
}

// The peeling done the plain way: every sub-pass scans every cell of the
// area in row order. The thinning visits only the cells that can be decided;
// it must decide them the same, in the same order.
void ThinPlainly(PKFilterThining& t, int limit, int record) {
  constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  enum : unsigned { E = 1, NE = 2, N = 4, NW = 8, W = 16, SW = 32, S = 64, SE = 128 };
  auto line = [](uint8_t v) { return v != 0 && v != 4; };
  auto joins = [](unsigned m) {
    auto any = [m](unsigned bits) { return (m & bits) != 0; };
    auto none = [m](unsigned bits) { return (m & bits) == 0; };
    return (any(NE | N | NW) && any(SW | S | SE) && none(E | W)) ||
           (any(NW | W | SW) && any(SE | E | NE) && none(N | S)) ||
           (any(NE | N | NW | W | SW) && any(SE) && none(S | E)) ||
           (any(NW | W | SW | S | SE) && any(NE) && none(E | N)) ||
           (any(SW | S | SE | E | NE) && any(NW) && none(N | W)) ||
           (any(SE | E | NE | N | NW) && any(SW) && none(W | S));
  };
  const int w = t.GetWidth(), h = t.GetHeight();
  for (int iteration = 1; iteration <= limit; ++iteration) {
    if (iteration == limit)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (t.GetCell(x, y) == 1 && t.GetCell(x + 1, y) && t.GetCell(x - 1, y) && t.GetCell(x, y + 1) &&
              t.GetCell(x, y - 1))
            t.SetCell(x, y, 4);
    bool work = false;
    for (int direction : {0, 2, 4, 6}) {
      std::vector<std::pair<int, int>> taken;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (t.GetCell(x, y) != 1 || line(t.GetCell(x + dx[direction], y + dy[direction]))) continue;
          work = true;
          unsigned mask = 0;
          bool open = false;
          for (int d = 0; d < 8; ++d) {
            const uint8_t v = t.GetCell(x + dx[d], y + dy[d]);
            mask |= unsigned(line(v)) << d;
            open |= v == 1 || v == 2;
          }
          if (!open || joins(mask)) {
            t.SetCell(x, y, 2);
            if (record) t.SetExtra(x, y, uint8_t(std::min(iteration, 255)));
          } else {
            t.SetCell(x, y, 3);
            taken.emplace_back(x, y);
          }
        }
      for (auto [x, y] : taken) t.SetCell(x, y, 0);
    }
    if (!work) break;
  }
}

TEST_F(ThiningTest, OnlyTheCellsThatCanBeDecidedAreVisitedAndTheyAreDecidedAsAScanWould) {
  // Random blobs and strokes, some wider than the limit lets thin (frozen
  // insides), some touching the area's edge.
  uint32_t seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % unsigned(n));
  };
  for (int round = 0; round < 12; ++round) {
    Bitmap b(48, 36);
    for (int blob = 0; blob < 6; ++blob) {
      const int cx = next(48), cy = next(36), r = 1 + next(6);
      for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + next(3)) b.Set(x, y, true);
    }
    for (int limit : {1, 2, 3, 100}) {
      KxVOffscreen* image = b.ToImage(2);
      PKFilterThining fast, plain;
      const KxRect area(0, 0, b.width, b.height);
      fast.Load(image, KxVOffscreen::cbBlack2Bit, area, 0);
      plain.Load(image, KxVOffscreen::cbBlack2Bit, area, 0);
      fast.Thin(limit, 1);
      ThinPlainly(plain, limit, 1);
      int differences = 0;
      for (int y = -1; y <= b.height; ++y)
        for (int x = -1; x <= b.width; ++x)
          differences += fast.GetCell(x, y) != plain.GetCell(x, y) || fast.GetExtra(x, y) != plain.GetExtra(x, y);
      EXPECT_EQ(differences, 0) << "round " << round << ", limit " << limit;
      KxVOffscreen::DeleteOffscreen(image);
    }
  }
}

TEST_F(ThiningTest, CellsOutsideTheMaskStayAndShieldTheirSide) {
  Bitmap b = Bitmap::FromRows({"............", ".##########.", ".##########.", ".##########.", "............"});
  KxVOffscreen* image = b.ToImage(2);
  // The mask leaves the left four columns out.
  KxVOffscreen* mask = KxVOffscreen::CreateOffscreen(1);
  mask->Create(kxGetVirtualMemory(), b.width, b.height, 600.0);
  mask->RectFill(KxRect(4, 0, b.width, b.height), 0, 0xFF000000u);
  PKFilterThining t;
  t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, b.width, b.height), 0);
  t.MarkMask(mask, KxRect(0, 0, b.width, b.height), 1);
  t.Thin(100, 0);
  const auto after = Picture(t);
  EXPECT_EQ(after[0], "mmmm........");
  EXPECT_EQ(after[2], "mmmm####....");  // no end peeled on the masked side
  EXPECT_EQ(after[1], "mmmm........");
  KxVOffscreen::DeleteOffscreen(mask);
  KxVOffscreen::DeleteOffscreen(image);
}

TEST_F(ThiningTest, NodesAreClassifiedAndTracesEndAtThem) {
  // An X one pixel thick: four ends and a branch point in the middle.
  Bitmap plus = Bitmap::FromRows({"...........", ".#.......#.", "..#.....#..", "...#...#...", "....#.#....",
                                  ".....#.....", "....#.#....", "...#...#...", "..#.....#..", ".#.......#.",
                                  "..........."});
  KxVOffscreen* image = plus.ToImage(2);
  PKFilterThining t;
  t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, plus.width, plus.height), 0);
  t.Thin(100, 0);
  t.ClassifyNodes();
  EXPECT_EQ(t.GetCell(5, 5), PKFilterThining::kBranch);
  int ends = 0;
  for (int y = 0; y < t.GetHeight(); ++y)
    for (int x = 0; x < t.GetWidth(); ++x) ends += t.GetCell(x, y) == PKFilterThining::kEndPoint;
  EXPECT_EQ(ends, 4);
  // From a cell of the upper arm the trace reaches a node.
  KxPoint end;
  int direction = -1;
  ASSERT_EQ(t.GetCell(4, 4), PKFilterThining::kKept);
  ASSERT_EQ(t.TraceToNode(KxPoint(4, 4), end, direction), 1);
  EXPECT_TRUE(t.GetCell(end.x, end.y) == PKFilterThining::kBranch || t.GetCell(end.x, end.y) == PKFilterThining::kEndPoint);
  KxVOffscreen::DeleteOffscreen(image);

  // A closed ring of kept cells returns to its start.
  PKFilterThining ring;
  Bitmap empty(7, 7);
  KxVOffscreen* none = empty.ToImage(2);
  ring.Load(none, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, 7, 7), 0);
  const KxPoint cells[] = {{2, 1}, {3, 1}, {4, 1}, {5, 2}, {5, 3}, {5, 4}, {4, 5}, {3, 5},
                           {2, 5}, {1, 4}, {1, 3}, {1, 2}};
  for (const KxPoint& p : cells) ring.SetCell(p.x, p.y, PKFilterThining::kKept);
  ASSERT_EQ(ring.TraceToNode(KxPoint(2, 1), end, direction), 1);
  EXPECT_EQ(end, KxPoint(2, 1));
  // A lone cell is a dead end.
  ring.Load(none, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, 7, 7), 0);
  ring.SetCell(3, 3, PKFilterThining::kKept);
  EXPECT_EQ(ring.TraceToNode(KxPoint(3, 3), end, direction), 0);
  EXPECT_EQ(end, KxPoint(3, 3));
  KxVOffscreen::DeleteOffscreen(none);
}

TEST_F(ThiningTest, CellsSetByHandOnAnEmptyGridAreClassified) {
  // A grid with no line at all, then a stroke of kept cells set by hand
  // across the boundary of two 32-cell groups of its row: its two ends are found.
  Bitmap empty(80, 5);
  KxVOffscreen* image = empty.ToImage(2);
  PKFilterThining t;
  EXPECT_EQ(t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, empty.width, empty.height), 0), 0);
  for (int x = 20; x <= 50; ++x) t.SetCell(x, 2, PKFilterThining::kKept);
  t.ClassifyNodes();
  EXPECT_EQ(t.GetCell(20, 2), PKFilterThining::kEndPoint);
  EXPECT_EQ(t.GetCell(50, 2), PKFilterThining::kEndPoint);
  EXPECT_EQ(t.GetCell(35, 2), PKFilterThining::kKept);
  KxVOffscreen::DeleteOffscreen(image);
}

TEST_F(ThiningTest, DirectionsAndSteps) {
  EXPECT_EQ(StepInDirection(0, 5, 5), KxPoint(6, 5));
  EXPECT_EQ(StepInDirection(2, 5, 5), KxPoint(5, 4));
  EXPECT_EQ(StepInDirection(5, 5, 5), KxPoint(4, 6));
  EXPECT_EQ(StepInDirection(9, 5, 5), KxPoint(5, 5));
  for (int d = 0; d < 8; ++d) EXPECT_EQ(DirectionBetween(KxPoint(5, 5), StepInDirection(d, 5, 5)), d);
  EXPECT_EQ(DirectionBetween(KxPoint(5, 5), KxPoint(5, 5)), 2);
}

TEST_F(ThiningTest, LinesOnTransparencyAndMissingBlocksCountAsLine) {
  // With the clear value as the line value, a block the image does not have is all line.
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(2);
  image->Create(kxGetVirtualMemory(), 300, 20, 600.0);
  PKFilterThining t;
  EXPECT_EQ(t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, 300, 20), 0), 0);
  EXPECT_EQ(t.Load(image, KxVOffscreen::cbTransmit2Bit, KxRect(250, 0, 300, 20), 0), 1);
  EXPECT_EQ(t.GetCell(10, 10), PKFilterThining::kLine);
  KxVOffscreen::DeleteOffscreen(image);
}

TEST_F(ThiningTest, AnAbortEndsTheThinningWithTheUserAbortCode) {
  Bitmap b = thintest::TestDrawing(400, 300);
  KxVOffscreen* image = b.ToImage(1);
  PKFilterThining t;
  t.SetAbortable(1);
  t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, b.width, b.height), 0);
  KxAbort::SetCallback([]() -> int { return 1; });
  int code = 0;
  try {
    t.Thin(50, 1);
  } catch (const KxException& e) {
    code = e.GetErrorCode();
  }
  KxAbort::SetCallback(nullptr);
  EXPECT_EQ(code, 0x20010004);
  KxVOffscreen::DeleteOffscreen(image);
}

// ---- Against scikit-image ----
//
// skeletonize (Zhang and Suen) and these rules agree on the skeleton's shape:
// the same number of lines and loops, and every cell of either skeleton lies
// on or next to the other. They differ where the rules differ:
// - line ends: these rules peel an end cell while the line around it is still
//   undecided, so ends come out shorter, by up to the line's half width;
//   skeletonize keeps a line's end where its last two pixels meet;
// - lines of even width: the two halves are peeled in a different order, so
//   the skeleton may lie on the other of the two middle rows (one pixel off);
// - corners and joints: the diagonal steps where two lines meet may be cut on
//   the other side of the corner (one pixel off).
// On lines of odd width along the axes, away from their ends and joints, both
// keep exactly the middle row: the test requires the same pixels there.

struct Reference {
  int status = -1;
  Bitmap skeleton;
};

Reference Skeletonize(const Bitmap& b) {
  pktest::ScratchFolder folder("thin");
  const std::string in = folder.Path() + "/in.raw", out = folder.Path() + "/out.raw";
  b.WriteRaw(in);
  const std::string script = std::string(PK_SOURCE_DIR) + "/tests/model/vector/skeleton_reference.py";
  const std::string command = "/usr/bin/python3 " + script + " " + std::to_string(b.width) + " " +
                              std::to_string(b.height) + " " + in + " " + out;
  const int status = std::system(command.c_str());
  Reference r;
  r.status = status == -1 ? -1 : WEXITSTATUS(status);
  if (r.status == 0) r.skeleton = Bitmap::ReadRaw(out, b.width, b.height);
  return r;
}

Bitmap ThinnedBitmap(const Bitmap& b) {
  KxVOffscreen* image = b.ToImage(1);
  PKFilterThining t;
  t.Load(image, KxVOffscreen::cbBlack2Bit, KxRect(0, 0, b.width, b.height), 0);
  t.Thin(1000, 0);
  Bitmap out(b.width, b.height);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) out.Set(x, y, t.GetCell(x, y) != 0);
  KxVOffscreen::DeleteOffscreen(image);
  return out;
}

TEST_F(ThiningTest, SkeletonsOfTestDrawingsAgreeWithScikitImage) {
  const Bitmap drawing = thintest::TestDrawing(480, 360);
  const Reference ref = Skeletonize(drawing);
  if (ref.status == 3) GTEST_SKIP() << "python3-skimage is missing: bash scripts/install-deps.sh installs it";
  ASSERT_EQ(ref.status, 0);
  const Bitmap ours = ThinnedBitmap(drawing);
  ASSERT_GT(ours.Count(), 0);

  // The same lines and loops.
  EXPECT_EQ(ours.Components(true), ref.skeleton.Components(true));
  EXPECT_EQ(ours.Complement().Components(false), ref.skeleton.Complement().Components(false));

  // Every cell of ours lies on or next to theirs; theirs on or next to ours
  // except near their line ends, where ours is shorter.
  const int reach = thintest::kLargestHalfWidth + 2;
  const Bitmap theirEnds = ref.skeleton.EndPoints().Grown(reach);
  int oursAway = 0, theirsAway = 0;
  for (int y = 0; y < drawing.height; ++y)
    for (int x = 0; x < drawing.width; ++x) {
      if (ours.At(x, y) && !ref.skeleton.Near(x, y, 1)) ++oursAway;
      if (ref.skeleton.At(x, y) && !theirEnds.At(x, y) && !ours.Near(x, y, 1)) ++theirsAway;
    }
  EXPECT_EQ(oursAway, 0);
  EXPECT_EQ(theirsAway, 0);
  int differ = 0;
  for (int y = 0; y < drawing.height; ++y)
    for (int x = 0; x < drawing.width; ++x) differ += ours.At(x, y) != ref.skeleton.At(x, y);
  std::printf("skeleton cells: %d here, %d by skeletonize, %d pixels differ\n", ours.Count(), ref.skeleton.Count(),
              differ);

  // Where the rules agree, the same pixels.
  for (const KxRect& r : thintest::AgreeingStretches()) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        EXPECT_EQ(ours.At(x, y), ref.skeleton.At(x, y)) << x << "," << y;
  }
}

}  // namespace
