// The pen-head controls: the head control's setters, its size, direction and
// position drags with their Shift snapping and notifications, the head
// outlines, and the polygon edit control's vertices, hit test and drags.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../ui/framework/PkColourControlHost.h"
#include "PKWPenHeadCtrl.h"
#include "PKWPenHeadEditCtrl.h"

using namespace PKTOOL;

namespace {

LPARAM PenHeadAt(int x, int y) { return PkColourControlHost::At(x, y); }

void HoldShift(bool down) {
  BYTE keys[256] = {};
  if (down) keys[VK_SHIFT] = 0x80;
  SetKeyboardState(keys);
}

TEST(PenHeadCtrl, SizeAndDirectionSetters) {
  PKWPenHeadCtrl c;
  for (const auto& [size, radius] : std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {41, 20}, {10, 5}}) {
    c.SetSize(size);
    EXPECT_EQ(c.radius, radius) << size;
  }
  struct Case {
    double set, stored;
  } cases[] = {{0, 90}, {120, -30}, {200, -110}, {90, 0}};
  for (const Case& k : cases) {
    c.SetDirection(k.set);
    EXPECT_DOUBLE_EQ(c.direction, k.stored);
    EXPECT_DOUBLE_EQ(c.GetDirection(), k.set);
  }
  const POINT square[4] = {{-30, -30}, {30, -30}, {30, 30}, {-30, 30}};
  c.SetPolygon(square, 4, 30, 60);
  ASSERT_EQ(c.polygon.GetCount(), 4);
  EXPECT_DOUBLE_EQ(c.polygon[1].x, 1.0);
  EXPECT_DOUBLE_EQ(c.polygon[1].y, -0.5);
  c.SetPolygon(nullptr, 3, 30, 30);
  EXPECT_EQ(c.polygon.GetCount(), 4);
}

TEST(PenHeadCtrl, ShiftSnapping) {
  struct Dir {
    double in, out;
  } dirs[] = {{17, 0}, {18, 45}, {-170, 180}, {-17, 0}, {-18, -45}, {100, 90}, {0, 0}};
  for (const Dir& d : dirs) EXPECT_DOUBLE_EQ(PKWPenHeadCtrl::SnapDirection(d.in), d.out) << d.in;
  struct Pos {
    int v, r, out;
  } positions[] = {{29, 20, 20}, {-31, 20, -40}, {10, 20, 0}, {-10, 20, 0}, {11, 20, 20}, {-11, 20, -20}};
  for (const Pos& p : positions) EXPECT_EQ(PKWPenHeadCtrl::SnapPosition(p.v, p.r), p.out) << p.v;
}

TEST(PenHeadCtrl, HeadOutlines) {
  KxTArray<KxPointD> none;
  EXPECT_EQ(BrushHeadShapePoints(0, 0, PKWPenHeadCtrl::kHeadCircle, 7, 1, 1, 0, none).size(), 8u);
  const std::vector<POINT> twenty = BrushHeadShapePoints(50, 40, PKWPenHeadCtrl::kHeadCircle, 8, 1, 1, 0, none);
  ASSERT_EQ(twenty.size(), 20u);
  EXPECT_EQ(twenty[0].x, 58);
  EXPECT_EQ(twenty[0].y, 40);
  // Half the thickness and a quarter turn: the square's corner (r, -r) lands at (-r, -r/2).
  const std::vector<POINT> square =
      BrushHeadShapePoints(0, 0, PKWPenHeadCtrl::kHeadSquare, 10, 0.5, 1, 3.14159265358979323846 / 2, none);
  ASSERT_EQ(square.size(), 4u);
  EXPECT_EQ(square[1].x, -10);
  EXPECT_EQ(square[1].y, -5);
  KxTArray<KxPointD> triangle;
  triangle.Add(KxPointD(0, -1));
  triangle.Add(KxPointD(-1, 1));
  triangle.Add(KxPointD(1, 1));
  const std::vector<POINT> poly = BrushHeadShapePoints(10, 10, PKWPenHeadCtrl::kHeadPolygon, 5, 1, -1, 0, triangle);
  ASSERT_EQ(poly.size(), 3u);
  EXPECT_EQ(poly[0].y, 15);  // mirrored vertically
  EXPECT_TRUE(BrushHeadShapePoints(0, 0, PKWPenHeadCtrl::kHeadPattern, 5, 1, 1, 0, none).empty());
}

struct PenHeadWindowTest : ::testing::Test {
  PKWPenHeadCtrl head;
  PKWPenHeadEditCtrl edit;
  PkColourControlHost host{400, 300};
  void SetUp() override {
    ASSERT_EQ(head.CreateChild(host.hwnd, 301, RECT{10, 10, 112, 112}), 1);
    ASSERT_EQ(edit.CreateChild(host.hwnd, 302, RECT{150, 10, 252, 112}), 1);
    HoldShift(false);
  }
  void TearDown() override { HoldShift(false); }
  void Send(HWND w, UINT m, int x, int y) { SendMessageA(w, m, 0, PenHeadAt(x, y)); }
};

TEST_F(PenHeadWindowTest, ChildWindowsAreBorderedAndClassed) {
  EXPECT_TRUE(GetWindowLongA(head.GetHandle(), GWL_STYLE) & WS_BORDER);
  char name[64] = {};
  GetClassNameA(edit.GetHandle(), name, sizeof name);
  EXPECT_STREQ(name, "PKPenHeadEditCtrl");
}

// A press and a drag tell the parent in each edit mode; size drags stop at
// the maximum radius, Shift brings the thickness back to round, snaps the
// direction and snaps the position to the radius.
TEST_F(PenHeadWindowTest, DragsNotifyAndSnap) {
  RECT client;
  GetClientRect(head.GetHandle(), &client);
  const int cx = client.right / 2, cy = client.bottom / 2;
  head.editMode = PKWPenHeadCtrl::kEditSize;
  head.maximumRadius = 30;
  head.thickness = 0.5;
  Send(head.GetHandle(), WM_LBUTTONDOWN, cx + 12, cy - 4);
  EXPECT_EQ(head.radius, 12);
  EXPECT_EQ(GetCapture(), head.GetHandle());
  HoldShift(true);
  Send(head.GetHandle(), WM_MOUSEMOVE, cx + 45, cy);
  EXPECT_EQ(head.radius, 30);
  EXPECT_DOUBLE_EQ(head.thickness, 1.0);
  Send(head.GetHandle(), WM_LBUTTONUP, cx, cy);
  EXPECT_EQ(head.dragging, 0);

  head.editMode = PKWPenHeadCtrl::kEditDirection;
  Send(head.GetHandle(), WM_LBUTTONDOWN, cx + 10, cy);
  Send(head.GetHandle(), WM_MOUSEMOVE, cx + 10, cy - 10);  // 45 degrees up
  EXPECT_DOUBLE_EQ(head.direction, 45.0);
  Send(head.GetHandle(), WM_LBUTTONUP, cx, cy);

  int32_t offset[2] = {0, 0};
  head.position = offset;
  head.radius = 20;
  head.maximumRadius = 40;
  head.editMode = PKWPenHeadCtrl::kEditPosition;
  Send(head.GetHandle(), WM_LBUTTONDOWN, cx, cy);
  Send(head.GetHandle(), WM_MOUSEMOVE, cx + 29, cy - 31);
  EXPECT_EQ(offset[0], 20);
  EXPECT_EQ(offset[1], -40);
  Send(head.GetHandle(), WM_LBUTTONUP, cx, cy);
  head.position = nullptr;

  head.editMode = PKWPenHeadCtrl::kEditNone;
  Send(head.GetHandle(), WM_LBUTTONDOWN, cx, cy);
  EXPECT_EQ(head.dragging, 0);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(host.Commands()[0].id, 301u);
  PkColourControlHost::Paint(head.GetHandle());
}

TEST_F(PenHeadWindowTest, EditControlPolygons) {
  POINT got[8];
  ASSERT_EQ(edit.GetPolygon(got, 8), 3);
  EXPECT_EQ(got[0].y, -30);
  EXPECT_EQ(edit.GetPolygon(got, 2), 2);
  EXPECT_EQ(edit.MakeRegularPolygon(17), 0);
  EXPECT_EQ(edit.MakeRegularPolygon(2), 0);
  EXPECT_EQ(edit.points.GetCount(), 3);
  ASSERT_EQ(edit.MakeRegularPolygon(4), 1);
  ASSERT_EQ(edit.GetPolygon(got, 8), 4);
  EXPECT_EQ(got[0].x, -30);
  EXPECT_EQ(got[0].y, -30);
  EXPECT_EQ(got[3].x, 30);
  EXPECT_EQ(got[3].y, -30);
  ASSERT_EQ(edit.MakeRegularPolygon(6), 1);
  ASSERT_EQ(edit.GetPolygon(got, 8), 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(std::hypot(got[i].x, got[i].y), 30.0, 1.0) << i;
  const POINT wide[3] = {{0, -10}, {-50, 10}, {50, 10}};
  edit.SetPolygon(wide, 3, 50, 10);
  EXPECT_EQ(edit.xMinimum, -50);
  EXPECT_EQ(edit.yMaximum, 10);
}

// A vertex never crosses the middle line, nor folds the outline.
TEST_F(PenHeadWindowTest, VertexMovesKeepTheOutline) {
  ASSERT_EQ(edit.MakeRegularPolygon(4), 1);  // (-30,-30) (-30,30) (30,30) (30,-30)
  struct Case {
    int i, a, b, allowed;
  } cases[] = {
      {1, -20, 20, 1},   // below stays below
      {1, -20, -5, 0},   // below to above the middle line
      {0, -20, 5, 0},    // above to below
      {0, -20, -20, 1},  // above stays above
      {1, 40, 30, 0},    // past its next neighbour below
      {0, 40, -30, 0},   // past its previous neighbour above
  };
  for (const Case& c : cases) EXPECT_EQ(edit.CanMoveVertex(c.i, c.a, c.b), c.allowed) << c.i << " " << c.a << "," << c.b;
  edit.MakeRegularPolygon(3);
  EXPECT_EQ(edit.CanMoveVertex(0, 0, 30), 1);  // three vertices move freely
}

// The hit test prefers the earlier of two vertices on one spot; a drag
// moves the vertex, stays in the extent and ends with one notification.
TEST_F(PenHeadWindowTest, EditDragMovesTheHitVertex) {
  RECT client;
  GetClientRect(edit.GetHandle(), &client);
  const POINT twins[4] = {{10, -10}, {10, -10}, {-20, 20}, {20, 20}};
  edit.SetPolygon(twins, 4, 30, 30);
  const KxPoint shown = edit.LogicalToClient(KxPoint(10, -10), client);
  EXPECT_EQ(edit.HitTest(shown.x + 2, shown.y, client), 0);
  EXPECT_EQ(edit.HitTest(shown.x + 11, shown.y, client), -1);
  const KxPoint back = edit.ClientToLogical(shown.x, shown.y, client);
  EXPECT_NEAR(back.x, 10, 1);
  EXPECT_NEAR(back.y, -10, 1);

  edit.MakeRegularPolygon(4);
  const KxPoint corner = edit.LogicalToClient(KxPoint(-30, 30), client);
  Send(edit.GetHandle(), WM_LBUTTONDOWN, corner.x, corner.y);
  EXPECT_EQ(edit.draggedVertex, 1);
  const KxPoint target = edit.LogicalToClient(KxPoint(-20, 20), client);
  Send(edit.GetHandle(), WM_MOUSEMOVE, target.x, target.y);
  EXPECT_NEAR(edit.points[1].x, -20, 1);
  EXPECT_NEAR(edit.points[1].y, 20, 1);
  Send(edit.GetHandle(), WM_MOUSEMOVE, -500, 900);  // clamped to the extent's corner
  EXPECT_EQ(edit.points[1].x, -30);
  EXPECT_EQ(edit.points[1].y, 30);
  Send(edit.GetHandle(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(edit.draggedVertex, -1);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{2}));
  EXPECT_EQ(host.Commands()[0].id, 302u);
  PkColourControlHost::Paint(edit.GetHandle());
}

}  // namespace
