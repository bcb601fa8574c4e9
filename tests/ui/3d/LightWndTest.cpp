#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CMTImport3DLightWnd.h"
#include "Pk3DTestHost.h"

using namespace PKTOOL;

namespace {

void ExpectSameMatrix(const PK3DLightRotation& a, const PK3DLightRotation& b, const char* what) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-9) << what << " [" << i << "][" << j << "]";
}

}  // namespace

TEST(LightRotation, AnglesComeBackAndTurnTheDirectionAsDescribed) {
  struct Case {
    double angles[3];
    PK3DDirection z;  // the image of (0, 0, 1)
  };
  // Ry(a) Rx(b) (0, 0, 1) = (cos b sin a, -sin b, cos b cos a).
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},
      {{90, 0, 0}, {1, 0, 0}},
      {{0, 90, 0}, {0, -1, 0}},
      {{0, 0, 90}, {0, 0, 1}},
      {{30, -30, 0}, {0.4330127018922193, 0.5, 0.75}},
      {{-120, 45, 170}, {-0.6123724356957945, -0.7071067811865476, -0.3535533905932738}},
  };
  for (const Case& c : cases) {
    PK3DLightRotation r;
    r.SetRotation(c.angles);
    const PK3DDirection z = r.TransformDirection({0, 0, 1});
    EXPECT_NEAR(z.x, c.z.x, 1e-12) << c.angles[0] << " " << c.angles[1] << " " << c.angles[2];
    EXPECT_NEAR(z.y, c.z.y, 1e-12) << c.angles[0] << " " << c.angles[1] << " " << c.angles[2];
    EXPECT_NEAR(z.z, c.z.z, 1e-12) << c.angles[0] << " " << c.angles[1] << " " << c.angles[2];
    double back[3];
    r.GetRotation(back);
    PK3DLightRotation again;
    again.SetRotation(back);
    ExpectSameMatrix(r, again, "angles turned back");
  }
  // A zero axis changes nothing.
  PK3DLightRotation r, before;
  r.RotateAboutAxis({0, 0, 0}, 1.0);
  ExpectSameMatrix(r, before, "zero axis");
}

struct LightWndFixture : ::testing::Test {
  CMTImport3DLightWnd light;
  Pk3DTestHost host{300, 300};
  HWND h = nullptr;
  void SetUp() override {
    ASSERT_TRUE(light.Create(host.hwnd, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, (HMENU)9002, "", 28, 150, 87, 87));
    h = light.GetHandle();
  }
  void Send(UINT m, int x, int y) { SendMessageA(h, m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, Pk3DTestHost::At(x, y)); }
};

TEST_F(LightWndFixture, NewWindowLightsFromThirtyAndMinusThirtyDegrees) {
  double angles[3];
  light.GetLightAngles(angles);
  EXPECT_NEAR(angles[0], 30, 1e-9);
  EXPECT_NEAR(angles[1], -30, 1e-9);
  EXPECT_NEAR(angles[2], 0, 1e-9);
  double v[3];
  light.GetLightVector(v);  // z negated for the render
  EXPECT_NEAR(v[0], 0.4330127018922193, 1e-12);
  EXPECT_NEAR(v[1], 0.5, 1e-12);
  EXPECT_NEAR(v[2], -0.75, 1e-12);
  const double set[3] = {10, 20, 30};
  light.SetLightAngles(set);
  light.GetLightAngles(angles);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(angles[i], set[i], 1e-9);
}

TEST_F(LightWndFixture, PaintedSphereIsLitFromTheUpperRightFront) {
  // (30, -30, 0) turns (0, 0, 1) to (0.43, 0.5, 0.75): light from the right, from above, from the front.
  Pk3DTestHost::PaintNow(h);
  RECT c;
  GetClientRect(h, &c);
  const int mid = (std::min(c.right, c.bottom) - 1) / 2;
  auto grey = [&](int x, int y) { return int(GetRValue(Pk3DTestHost::Pixel(h, x, y))); };
  EXPECT_GT(grey(mid + 25, mid), grey(mid - 25, mid));
  EXPECT_GT(grey(mid, mid - 25), grey(mid, mid + 25));
  EXPECT_EQ(grey(mid - 38, mid + 5), 64);  // turned away from the light: the ambient part only
}

TEST_F(LightWndFixture, DragTurnsTheLightAboutTheAxisAcrossTheMove) {
  PK3DLightRotation expected = light.m_rotation;
  expected.RotateAboutAxis({0, 1, 0}, 0.3);  // 10 pixels to the right: 0.03 per pixel about (dy, dx, 0)
  Send(WM_LBUTTONDOWN, 40, 40);
  Send(WM_MOUSEMOVE, 50, 40);
  ExpectSameMatrix(light.m_rotation, expected, "10 pixels right");
  EXPECT_TRUE(host.Codes(9002).empty());  // nothing until the drag ends
  expected.RotateAboutAxis({4, 3, 0}, 0.15);  // 3 right and 4 down
  Send(WM_MOUSEMOVE, 53, 44);
  ExpectSameMatrix(light.m_rotation, expected, "3 right, 4 down");
  Send(WM_LBUTTONUP, 53, 44);
  EXPECT_EQ(host.Codes(9002), std::vector<UINT>{2});
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(LightWndFixture, PressAndReleaseWithoutMovingOnlyNotifies) {
  const PK3DLightRotation before = light.m_rotation;
  Send(WM_LBUTTONDOWN, 20, 20);
  Send(WM_MOUSEMOVE, 20, 20);
  Send(WM_LBUTTONUP, 20, 20);
  ExpectSameMatrix(light.m_rotation, before, "no move");
  EXPECT_EQ(host.Codes(9002), std::vector<UINT>{2});
  Send(WM_LBUTTONUP, 20, 20);  // no drag: no second notification
  EXPECT_EQ(host.Codes(9002).size(), 1u);
}

TEST(LightSphere, DiscOfRadiusFortyOneAtFortyThreeLitFromTheLight) {
  const int w = 87, h = 87, stride = (w * 3 + 3) & ~3;
  std::vector<unsigned char> bits(size_t(stride) * h, 77);
  CMTImport3DLightWnd::DrawSphere({0, 0, 1}, w, h, bits.data());
  auto grey = [&](int row, int col) { return int(bits[size_t(h - 1 - row) * stride + size_t(col) * 3]); };
  // Centre 43, radius 41: lit head-on the centre is full white, the rim the ambient 0.25.
  EXPECT_EQ(grey(43, 43), 255);
  EXPECT_EQ(grey(43, 43 + 41), 64);              // q = 0 on the rim: 0.25 x 255 rounded
  EXPECT_EQ(grey(43, 43 + 42), ((43 + 85) * 8) & 128);  // just outside: the diagonal bands
  EXPECT_EQ(grey(0, 0), 0);
  EXPECT_EQ(grey(0, 16), 128);
  EXPECT_EQ(grey(2, 0), 0);
  // Lit from the right, the right half is brighter than the left.
  CMTImport3DLightWnd::DrawSphere({1, 0, 0}, w, h, bits.data());
  EXPECT_EQ(grey(43, 43 + 40), int(std::lround((40.0 / 41 * 0.75 + 0.25) * 255)));
  EXPECT_EQ(grey(43, 43 - 40), 64);
}
