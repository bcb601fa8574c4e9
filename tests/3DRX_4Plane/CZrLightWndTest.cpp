#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Pk3DTestHost.h"
#include "CZrLightWnd.h"

using namespace PKTOOL;

namespace {

struct FourPlaneLightWnd : ::testing::Test {
  CZrLightWnd light;
  Pk3DTestHost host{300, 300};
  HWND h = nullptr;
  void SetUp() override {
    ASSERT_TRUE(light.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0x208, (HMENU)9011, "", 80, 26, 70, 70));
    h = light.GetHandle();
  }
  void Send(UINT m, int x, int y) { SendMessageA(h, m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, Pk3DTestHost::At(x, y)); }
  void ExpectLight(double x, double y, double z, double eps = 1e-12) {
    EXPECT_NEAR(light.m_light[0], x, eps);
    EXPECT_NEAR(light.m_light[1], y, eps);
    EXPECT_NEAR(light.m_light[2], z, eps);
  }
};

TEST_F(FourPlaneLightWnd, StartsLitFromTheUpperRightAndGivesItsAnglesBack) {
  ExpectLight(0.4330127018922193, 0.5, 0.75);
  // Pitch a and heading b come back as set (the turn about z changes nothing).
  const double cases[][3] = {{0.3, -1.1, 0}, {-1.2, 2.9, 0.7}, {0, 0, 0}};
  for (const auto& a : cases) {
    light.SetLightAngles(a);
    double heading, pitch;
    light.GetLightAngles(heading, pitch);
    EXPECT_NEAR(pitch, a[0] * k4PlanRadToDeg, 1e-9);
    EXPECT_NEAR(heading, a[1] * k4PlanRadToDeg, 1e-9);
    ExpectLight(std::cos(a[0]) * std::sin(a[1]), -std::sin(a[0]), std::cos(a[0]) * std::cos(a[1]));
  }
}

TEST_F(FourPlaneLightWnd, ADragTurnsTheLightAndItsEndIsReportedOnce) {
  const double straight[3] = {0, 0, 0};
  light.SetLightAngles(straight);
  Send(WM_MOUSEMOVE, 30, 30);  // no button pressed here: nothing turns
  ExpectLight(0, 0, 1);
  // 10 pixels to the right turn the light 0.3 radian about y: the lit spot goes right.
  Send(WM_LBUTTONDOWN, 20, 20);
  Send(WM_MOUSEMOVE, 30, 20);
  const double a = 10 * CZrLightWnd::kTurnPerPixel;
  ExpectLight(std::sin(a), 0, std::cos(a));
  EXPECT_TRUE(host.Codes(9011).empty());
  // Then 10 down: the same turn about x, applied after the first; the spot goes down.
  Send(WM_MOUSEMOVE, 30, 30);
  ExpectLight(std::sin(a), -std::sin(a) * std::cos(a), std::cos(a) * std::cos(a));
  Send(WM_MOUSEMOVE, 30, 30);  // no distance: no change
  const double y = light.m_light[1];
  Send(WM_MOUSEMOVE, 30, 30);
  EXPECT_EQ(light.m_light[1], y);
  Send(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(host.Codes(9011), std::vector<UINT>{CZrLightWnd::kCodeDragEnded});
  EXPECT_EQ(GetCapture(), nullptr);
  Send(WM_LBUTTONUP, 30, 30);
  EXPECT_EQ(host.Codes(9011).size(), 1u);
}

TEST_F(FourPlaneLightWnd, TheSphereSitsInTheShorterSidesSquare) {
  // 9 x 13: n = 9, centre 4, radius 2; the sphere's rows are the last 9 of the bottom-up
  // bitmap, so it sits at the bottom of the picture and the four rows above stay black.
  const int W = 9, H = 13, stride = (W * 3 + 3) & ~3;
  std::vector<unsigned char> bits(size_t(stride) * H, 77);
  const double front[3] = {0, 0, 1};
  CZrLightWnd::DrawSphere(front, W, H, bits.data());
  auto grey = [&](int pictureRow, int col) { return int(bits[size_t(H - 1 - pictureRow) * stride + size_t(col) * 3]); };
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < W; ++col) ASSERT_EQ(grey(row, col), 0) << row << "," << col;
  EXPECT_EQ(grey(4 + 4, 4), 255);  // the centre, lit head-on
  EXPECT_EQ(grey(4 + 4, 6), 63);   // the rim: the ambient quarter, truncated
  // Outside the disc, diagonal bands: ((row + column) x 8) & 0x80 within the square.
  EXPECT_EQ(grey(4 + 0, 0), 0);
  EXPECT_EQ(grey(4 + 8, 8), 0x80);
  EXPECT_EQ(grey(4 + 8, 0), 0);
  // A window too small for a disc draws only the bands.
  std::vector<unsigned char> tiny(size_t(16) * 5, 77);
  CZrLightWnd::DrawSphere(front, 5, 5, tiny.data());
  EXPECT_EQ(tiny[size_t(4 - 2) * 16 + 2 * 3], ((2 + 2) * 8) & 0x80);
  // Painted on screen: the lit side is brighter.
  Pk3DTestHost::PaintNow(h);
  RECT c;
  GetClientRect(h, &c);
  const int mid = (std::min(c.right, c.bottom) - 1) / 2;
  auto screen = [&](int x, int y) { return int(GetRValue(Pk3DTestHost::Pixel(h, x, y))); };
  EXPECT_GT(screen(mid + 20, mid), screen(mid - 20, mid));
  EXPECT_GT(screen(mid, mid - 20), screen(mid, mid + 20));
}

}  // namespace
