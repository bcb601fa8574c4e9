#include <gtest/gtest.h>

#include <vector>

#include "CMTImport3dDepthDlg.h"
#include "Pk3DTestHost.h"
#include "PkGalleryShot.h"
#include "PkModalDriver.h"

using namespace PKTOOL;

// An editor of client 200 x 100 pixels: unit (x, y) is pixel (200 x, 100 y).
struct DepthEditorFixture : ::testing::Test {
  CMTImport3dDepthWnd editor;
  Pk3DTestHost host{300, 200};
  HWND h = nullptr;
  void SetUp() override {
    ASSERT_EQ(editor.Create(host.hwnd, WS_VISIBLE, RECT{20, 20, 220, 120}, 9001), 1);
    h = editor.GetHandle();
  }
  void Points(std::vector<PK3DCurvePoint> p) {
    editor.m_pointCount = int(p.size());
    for (size_t i = 0; i < p.size(); ++i) editor.m_points[i] = p[i];
  }
  std::vector<float> Xs() const {
    std::vector<float> out;
    for (int i = 0; i < editor.m_pointCount; ++i) out.push_back(editor.m_points[i].x);
    return out;
  }
  void Send(UINT m, int x, int y) { SendMessageA(h, m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, Pk3DTestHost::At(x, y)); }
  void Drag(int x0, int y0, int x1, int y1) {
    Send(WM_LBUTTONDOWN, x0, y0);
    Send(WM_MOUSEMOVE, x1, y1);
    Send(WM_LBUTTONUP, x1, y1);
  }
};

TEST_F(DepthEditorFixture, PointRules) {
  Points({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
  EXPECT_EQ(editor.HitTest({0.5f + 20.0f / 255, 0.5f}), 2);
  EXPECT_EQ(editor.HitTest({0.5f + 21.0f / 255, 0.5f}), 0);
  EXPECT_EQ(editor.HitTest({1, 0.45f}), 3);

  // Deleting: never an end point, never below three points.
  EXPECT_EQ(editor.DeletePoint(1), 0);
  EXPECT_EQ(editor.DeletePoint(3), 0);
  EXPECT_EQ(editor.DeletePoint(2), 1);
  EXPECT_EQ(Xs(), (std::vector<float>{0, 1}));
  EXPECT_EQ(editor.DeletePoint(2), 0);

  // Adding: refused within 3 pixels of the last point in both x and y, and at 32 points.
  EXPECT_EQ(editor.AddPoint({1 - 2.0f / 200, 0.5f + 2.0f / 100}), 0);
  EXPECT_EQ(editor.AddPoint({1 - 4.0f / 200, 0.5f}), 1);
  while (editor.m_pointCount < 32) ASSERT_EQ(editor.AddPoint({editor.m_pointCount / 32.0f, 0.5f}), 1);
  EXPECT_EQ(editor.AddPoint({0.1f, 0.9f}), 0);

  // Dragging: ends keep their x, inner points stay between their neighbours, y within 0..1.
  Points({{0, 0.5f}, {0.3f, 0.5f}, {0.6f, 0.5f}, {1, 0.5f}});
  const struct {
    int index;
    PK3DCurvePoint proposed, expected;
  } drags[] = {
      {0, {0.2f, 0.1f}, {0, 0.1f}},       {3, {0.7f, 1.4f}, {1, 1}},
      {1, {0.9f, -0.2f}, {0.6f, 0}},      {2, {0.1f, 0.3f}, {0.3f, 0.3f}},
      {2, {0.45f, 0.3f}, {0.45f, 0.3f}},
  };
  for (const auto& d : drags) {
    PK3DCurvePoint p = d.proposed;
    EXPECT_EQ(editor.ConstrainDrag(&p, d.index), 1) << d.index;
    EXPECT_FLOAT_EQ(p.x, d.expected.x) << d.index;
    EXPECT_FLOAT_EQ(p.y, d.expected.y) << d.index;
  }
  PK3DCurvePoint p{0.5f, 0.5f};
  EXPECT_EQ(editor.ConstrainDrag(&p, -1), 0);

  // Sorting: ascending x; equal x end in the reverse of their order before.
  Points({{0.5f, 0.1f}, {0.2f, 0.2f}, {0.5f, 0.3f}, {0, 0.4f}, {0.5f, 0.5f}});
  editor.SortPoints();
  const float ys[] = {0.4f, 0.2f, 0.5f, 0.3f, 0.1f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(editor.m_points[i].y, ys[i]) << i;
}

TEST_F(DepthEditorFixture, MouseAddsDragsAndRemovesPoints) {
  Points({{0, 0.5f}, {1, 0.5f}});
  Send(WM_LBUTTONDOWN, 100, 20);  // free space: a new point, caught at once
  EXPECT_EQ(Xs(), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(editor.m_hitIndex, 2);
  Send(WM_MOUSEMOVE, 260, 30);  // past the far end: stops at its x
  EXPECT_FLOAT_EQ(editor.m_points[1].x, 1);
  EXPECT_FLOAT_EQ(editor.m_points[1].y, 0.3f);
  Send(WM_LBUTTONUP, 260, 30);  // released 60 pixels outside: the inner point goes
  EXPECT_EQ(Xs(), (std::vector<float>{0, 1}));
  EXPECT_EQ(GetCapture(), nullptr);

  Points({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
  host.commands.clear();
  Drag(0, 50, 40, 80);  // the first point moves only up and down
  EXPECT_FLOAT_EQ(editor.m_points[0].x, 0);
  EXPECT_FLOAT_EQ(editor.m_points[0].y, 0.8f);
  EXPECT_EQ(host.Codes(9001), (std::vector<UINT>{1, 1}));  // the move and the release

  Drag(100, 50, 100, 130);  // the inner point 30 pixels below the window: removed
  EXPECT_EQ(Xs(), (std::vector<float>{0, 1}));
  Points({{0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}});
  Drag(100, 50, 100, 114);  // 14 pixels below: kept at the bottom edge
  EXPECT_EQ(editor.m_pointCount, 3);
  EXPECT_FLOAT_EQ(editor.m_points[1].y, 1);
  Drag(200, 50, 200, 160);  // an end point is never removed
  EXPECT_EQ(editor.m_pointCount, 3);
}

TEST_F(DepthEditorFixture, PaintsRedPointsAndTheBlackCurve) {
  Points({{0, 0.5f}, {1, 0.5f}});
  Pk3DTestHost::PaintNow(h);
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 1, 48), RGB(255, 0, 0));    // the first dot
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 100, 50), RGB(0, 0, 0));    // the curve
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 100, 20), RGB(255, 255, 255));
  Points({{0, 0.9f}, {0.5f, 0.1f}, {1, 0.9f}});
  Pk3DTestHost::PaintNow(h);
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 100, 10), RGB(255, 0, 0));  // the inner dot; the curve passes below it
  // Halfway the one span is at A/8 + 3B/4 + C/8 = 0.5 (a pixel up after truncation).
  EXPECT_TRUE(Pk3DTestHost::Pixel(h, 100, 49) == RGB(0, 0, 0) || Pk3DTestHost::Pixel(h, 100, 50) == RGB(0, 0, 0));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 100, 40), RGB(255, 255, 255));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 50, 50), RGB(255, 0, 0));   // the red polyline through the points
}

namespace {

// Acts once the dialog (not yet its owner) is the active window.
PkModalDriver::Step WhenUp(HWND owner, std::function<void(HWND)> act) {
  return [owner, act](HWND active) {
    if (!active || active == owner) return false;
    act(active);
    return true;
  };
}

void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, (WPARAM)(DWORD)MAKELONG(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

}  // namespace

TEST(DepthDialog, OpensWithTheDefaultCurveResetsAndReturnsStoredPoints) {
  Pk3DTestHost owner;
  CMTImport3dDepthDlg dialog;
  dialog.Setup(3, 0, 1, nullptr, 0);
  int shownPoints = 0, checked = -1;
  RECT editorRect{};
  PkGalleryShot shot;
  PkModalDriver driver;
  driver
      .Then(WhenUp(owner.hwnd, [&](HWND d) {
        shownPoints = dialog.m_curveWnd.m_pointCount;
        checked = (int)SendMessageA(GetDlgItem(d, CMTImport3dDepthDlg::kOuterCheckId), BM_GETCHECK, 0, 0);
        HWND editor = GetDlgItem(d, CMTImport3dDepthDlg::kCurveWndId);
        ASSERT_TRUE(editor);
        GetWindowRect(editor, &editorRect);
        MapWindowPoints(nullptr, d, (POINT*)&editorRect, 2);
        shot.Add(d);
        dialog.m_curveWnd.m_pointCount = 2;  // as if the user had removed the inner point
        Click(d, CMTImport3dDepthDlg::kResetId);
        SendMessageA(GetDlgItem(d, CMTImport3dDepthDlg::kOuterCheckId), BM_SETCHECK, BST_UNCHECKED, 0);
        Click(d, CMTImport3dDepthDlg::kOuterCheckId);
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(owner.hwnd), 1);
  EXPECT_EQ(shownPoints, 3);
  EXPECT_EQ(checked, BST_CHECKED);
  EXPECT_EQ(editorRect.left, 36);
  EXPECT_EQ(editorRect.top, 10);
  EXPECT_EQ(editorRect.right, 205);
  EXPECT_EQ(editorRect.bottom, 117);
  EXPECT_TRUE(shot.Save(PK_BINARY_DIR "/ui_3d_depth_dialog.png"));

  int outer = -1, count = 0;
  PK3DCurvePoint points[32];
  EXPECT_EQ(dialog.GetResult(&outer, points, &count), 1);
  EXPECT_EQ(outer, 0);
  ASSERT_EQ(count, 3);
  const PK3DCurvePoint stored[] = {{0, 0.5f}, {0.02f, 0.04f}, {1, 0.025f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(points[i].x, stored[i].x) << i;
    EXPECT_NEAR(points[i].y, stored[i].y, 1e-6) << i;
  }
}

TEST(DepthDialog, CurveSetFlagOfTheResult) {
  struct Case {
    const char* what;
    int lineWidth;
    std::vector<PK3DCurvePoint> stored;
    int expected;
  };
  const Case cases[] = {
      {"flat at width 1", 1, {{0, 0.025f}, {1, 0.025f}}, 0},
      {"flat at width 4", 4, {{0, 0.1f}, {1, 0.1f}}, 0},
      {"flat at another width", 2, {{0, 0.025f}, {1, 0.025f}}, 1},
      {"sloped", 1, {{0, 0.5f}, {1, 0.025f}}, 1},
      {"flat with a third point", 1, {{0, 0.025f}, {0.5f, 0.025f}, {1, 0.025f}}, 1},
      {"flat but short of the far end", 1, {{0, 0.025f}, {0.9f, 0.025f}}, 1},
  };
  for (const Case& c : cases) {
    CMTImport3dDepthDlg dialog;
    dialog.Setup(c.lineWidth, 1, 0, c.stored.data(), int(c.stored.size()));
    EXPECT_FLOAT_EQ(dialog.m_curveWnd.m_points[0].y, 1 - c.stored[0].y) << c.what;  // editor y grows downward
    int count = 0;
    PK3DCurvePoint out[32];
    EXPECT_EQ(dialog.GetResult(nullptr, out, &count), c.expected) << c.what;
    EXPECT_EQ(count, int(c.stored.size())) << c.what;
  }
}
