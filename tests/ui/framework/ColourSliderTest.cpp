#include <gtest/gtest.h>

#include <vector>

#include "PKServices.h"
#include "PKWColorHost.h"
#include "PKWColorSliderCtrl.h"
#include "PkColourControlHost.h"

namespace {

struct ColourSliderFixture : ::testing::Test {
  PKWColorSliderCtrl slider;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{300, 200};
  HWND Make(int orientation, int component, int range = 255) {
    slider.orientation = orientation;
    slider.component = component;
    slider.range = uint16_t(range);
    EXPECT_EQ(slider.Create(host.hwnd, 40, 10, 10), 1);
    return slider.GetHandle();
  }
  void Send(UINT m, int x, int y) { SendMessageA(slider.GetHandle(), m, 0, PkColourControlHost::At(x, y)); }
  COLORREF Px(int x, int y) { return PkColourControlHost::Pixel(slider.GetHandle(), x, y); }
};

TEST_F(ColourSliderFixture, SizesByOrientation) {
  struct Case {
    int orientation, w, h, thumbX, thumbY;
  };
  for (const Case& c : {Case{0, 110, 25, 5, 8}, Case{1, 25, 110, 17, 5}, Case{2, 110, 25, 5, 8}}) {
    PKWColorSliderCtrl s;
    s.orientation = c.orientation;
    ASSERT_EQ(s.Create(host.hwnd, 41, 0, 0), 1);
    RECT r;
    GetClientRect(s.GetHandle(), &r);
    EXPECT_EQ(r.right, c.w) << c.orientation;
    EXPECT_EQ(r.bottom, c.h) << c.orientation;
    EXPECT_EQ(s.thumbX, c.thumbX);
    EXPECT_EQ(s.thumbY, c.thumbY);
    DestroyWindow(s.GetHandle());
  }
}

TEST_F(ColourSliderFixture, GreyLevelFollowsThePointerAcrossTheBar) {
  Make(0, 7);
  struct Case {
    int x, thumbX, thumbY, value;
  };
  // At the ends the thumb snaps to its rest row; inside the bar it keeps the pointer's y.
  const Case cases[] = {{105, 105, 8, 255}, {5, 5, 8, 0},     {-30, 5, 8, 0},
                        {200, 105, 8, 255}, {55, 55, 17, 128}, {104, 104, 17, 252}};
  for (const auto& c : cases) {
    Send(WM_LBUTTONDOWN, c.x, 17);
    EXPECT_EQ(slider.thumbX, c.thumbX) << c.x;
    EXPECT_EQ(slider.thumbY, c.thumbY) << c.x;
    EXPECT_EQ(slider.GetComponent(), c.value) << c.x;
    EXPECT_EQ(slider.rgbColor.A, 0);
    EXPECT_EQ(slider.rgbColor.R, slider.rgbColor.B);
    Send(WM_LBUTTONUP, c.x, 17);
  }
}

TEST_F(ColourSliderFixture, VerticalSliderReadsY) {
  Make(1, 1);
  Send(WM_LBUTTONDOWN, 9, 2);
  EXPECT_EQ(slider.thumbX, 17);
  EXPECT_EQ(slider.thumbY, 5);
  EXPECT_EQ(slider.rgbColor.R, 65535);
  Send(WM_MOUSEMOVE, 9, 300);
  EXPECT_EQ(slider.thumbY, 105);
  EXPECT_EQ(slider.rgbColor.R, 0);
  Send(WM_LBUTTONUP, 9, 300);
}

TEST_F(ColourSliderFixture, NotifiesPressDragAndReleaseOnlyWhileTracking) {
  HWND h = Make(0, 2);
  Send(WM_LBUTTONUP, 50, 10);  // no press in the control
  Send(WM_MOUSEMOVE, 60, 10);
  EXPECT_TRUE(host.events.empty());
  Send(WM_LBUTTONDOWN, 30, 10);
  EXPECT_EQ(GetCapture(), h);
  Send(WM_MOUSEMOVE, 40, 10);
  Send(WM_MOUSEMOVE, 45, 10);
  Send(WM_LBUTTONUP, 45, 10);
  EXPECT_NE(GetCapture(), h);
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{3, 3, 3, 2}));
  EXPECT_EQ(host.events[0].id, 40u);
  EXPECT_EQ(slider.rgbColor.G, 26214);  // 40 x 655.35
  EXPECT_EQ(slider.rgbColor.R, 0);
}

TEST_F(ColourSliderFixture, DisabledSliderIgnoresTheMouse) {
  Make(0, 1);
  slider.enabled = 0;
  Send(WM_LBUTTONDOWN, 80, 10);
  Send(WM_LBUTTONUP, 80, 10);
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(slider.thumbX, 5);
  EXPECT_EQ(slider.rgbColor.R, 0);
}

TEST_F(ColourSliderFixture, ValuesFromTheOwner) {
  Make(0, 0, 100);
  slider.rgbColor.A = 999;
  slider.SetComponentFromPos(100);
  EXPECT_EQ(slider.rgbColor.R, 65535);
  EXPECT_EQ(slider.rgbColor.G, 65535);
  EXPECT_EQ(slider.rgbColor.B, 65535);
  EXPECT_EQ(slider.rgbColor.A, 0);
  EXPECT_EQ(slider.thumbX, 105);
  EXPECT_EQ(slider.thumbY, 8);
  EXPECT_EQ(slider.GetComponent(), 100);

  slider.SetComponents(300, 600, 30000);  // grey: the thumb shows the mean 10300
  EXPECT_EQ(slider.thumbX, 5 + 16);
  EXPECT_EQ(slider.GetComponent(), 16);  // 10300 of 65535 in 0 .. 100

  slider.component = 5;  // saturation
  slider.SetComponents(1000, 32768, 2000);
  EXPECT_EQ(slider.hsvColor.S, 32768);
  EXPECT_EQ(slider.thumbX, 55);
  EXPECT_EQ(slider.GetComponent(), 50);
  slider.component = 9;  // no such component: nothing changes
  slider.SetComponents(1, 2, 3);
  EXPECT_EQ(slider.thumbX, 55);
  EXPECT_EQ(slider.GetComponent(), 0);
}

TEST_F(ColourSliderFixture, ChannelBarShowsReachableColoursAndTheThumb) {
  Make(0, 1);
  slider.SetComponents(0, 0x4000, 0xFF00);  // thumb at 5
  PkColourControlHost::Paint(slider.GetHandle());
  EXPECT_EQ(Px(55, 15), RGB(128, 0x40, 0xFF));  // red = high byte of 50 x 655.35
  EXPECT_EQ(Px(103, 15), RGB(250, 0x40, 0xFF));
  EXPECT_EQ(Px(5, 15), RGB(0, 0, 0));           // the frame
  EXPECT_EQ(Px(5, 6), RGB(0, 0, 0));            // the thumb's tip row
  EXPECT_EQ(Px(1, 6), GetSysColor(COLOR_BTNFACE));  // its transparent corner
}

TEST_F(ColourSliderFixture, HueBarRunsThroughTheHues) {
  Make(1, 4);
  slider.SetComponents(0, 65535, 65535);
  PkColourControlHost::Paint(slider.GetHandle());
  // Vertical hue bar: line p shows the hue of (105 - p) x 655.35, red at the bottom.
  const COLORREF bottom = Px(10, 103);  // hue 7 degrees
  EXPECT_EQ(GetRValue(bottom), 255);
  EXPECT_LT(GetGValue(bottom), 40);
  EXPECT_EQ(GetBValue(bottom), 0);
  const COLORREF third = Px(10, 72);  // a third of the way round: green
  EXPECT_LT(GetRValue(third), 20);
  EXPECT_EQ(GetGValue(third), 255);
}

TEST_F(ColourSliderFixture, InkBarShowsDensityOverACheckerboard) {
  Make(0, 7);
  PkColourControlHost::Paint(slider.GetHandle());
  // Column 6: density 4, scale 4, ink 3 of black; grey paper 192. Column 6 / 5 is odd:
  // outer cells over grey, middle over white.
  EXPECT_EQ(Px(6, 10), RGB(189, 189, 189));
  EXPECT_EQ(Px(6, 15), RGB(252, 252, 252));
  EXPECT_EQ(Px(6, 20), RGB(189, 189, 189));
  // Column 10 (10 / 5 even): density 14, ink 13, grey paper 195; outer cells over white.
  EXPECT_EQ(Px(10, 10), RGB(242, 242, 242));
  EXPECT_EQ(Px(10, 15), RGB(182, 182, 182));
  // Column 103: density 252, ink 251, grey paper 254: nearly black on both papers.
  EXPECT_EQ(Px(103, 10), RGB(4, 4, 4));
  EXPECT_EQ(Px(103, 15), RGB(3, 3, 3));
}

TEST_F(ColourSliderFixture, PenSliderInksWithTheCurrentColour) {
  PkFakeColorHost colours;
  colours.colour = 0x0000FF;  // red
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.colorHost = &colours; }));
  Make(2, 0, 100);
  PkColourControlHost::Paint(slider.GetHandle());
  EXPECT_EQ(Px(103, 20), RGB(255, 4, 4));
  EXPECT_EQ(Px(103, 15), RGB(254, 3, 3));
  EXPECT_EQ(Px(103, 10), GetSysColor(COLOR_BTNFACE));  // the pen slider's bar is shorter
  // The transparent entry shows the bare checkerboard.
  colours.index = 2;
  PkColourControlHost::Paint(slider.GetHandle());
  EXPECT_EQ(Px(103, 20), RGB(255, 255, 255));
  EXPECT_EQ(Px(103, 15), RGB(192, 192, 192));
}

}  // namespace
