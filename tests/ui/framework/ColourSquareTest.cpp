#include <gtest/gtest.h>

#include <vector>

#include "PKWColorDlgSquareCtrl.h"
#include "PkColourControlHost.h"

namespace {

struct ColourSquareFixture : ::testing::Test {
  PKWColorDlgSquareCtrl square, strip;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{500, 300};
  void SetUp() override {
    strip.partKind = PKWColorDlgSquareCtrl::kStrip;
    ASSERT_EQ(square.Create(host.hwnd, 250, 10, 10), 1);
    ASSERT_EQ(strip.Create(host.hwnd, 300, 240, 10), 1);
  }
  static void Send(PKWColorDlgSquareCtrl& c, UINT m, int x, int y) {
    SendMessageA(c.GetHandle(), m, 0, PkColourControlHost::At(x, y));
  }
  static void SetMode(PKWColorDlgSquareCtrl& c, int mode, uint16_t c1, uint16_t c2, uint16_t c3) {
    c.axisMode = mode;
    c.SetComponents(c1, c2, c3);
    c.RenderBackground();
    PkColourControlHost::Paint(c.GetHandle());
  }
};

TEST_F(ColourSquareFixture, PartsHaveTheirSizesAndStartingMarkers) {
  RECT r;
  GetClientRect(square.GetHandle(), &r);
  EXPECT_EQ(r.right, 212);
  EXPECT_EQ(r.bottom, 212);
  GetClientRect(strip.GetHandle(), &r);
  EXPECT_EQ(r.right, 31);
  EXPECT_EQ(r.bottom, 211);
  EXPECT_EQ(square.cursorX, 5);
  EXPECT_EQ(strip.cursorX, 3);
}

TEST_F(ColourSquareFixture, DraggingOutsideClampsToTheCorner) {
  Send(square, WM_LBUTTONDOWN, 100, 100);
  EXPECT_EQ(GetCapture(), square.GetHandle());
  EXPECT_EQ(square.moved, 0);
  Send(square, WM_MOUSEMOVE, 300, -10);
  EXPECT_EQ(square.cursorX, 205);
  EXPECT_EQ(square.cursorY, 5);
  EXPECT_EQ(square.hsvColor.S, 65400);  // mode 203: saturation across, value up
  EXPECT_EQ(square.hsvColor.V, 65400);
  EXPECT_EQ(square.moved, 1);
  Send(square, WM_LBUTTONUP, 300, -10);
  EXPECT_EQ(square.moved, 0);
  EXPECT_NE(GetCapture(), square.GetHandle());
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{3, 3, 2}));
  EXPECT_EQ(host.events[0].id, 250u);
}

TEST_F(ColourSquareFixture, StripClicksSetItsComponentFromTheRow) {
  struct Case {
    int y, cursorY, value;
  };
  const Case cases[] = {{5, 5, 65535}, {-40, 5, 65535}, {205, 205, 0}, {400, 205, 0}, {105, 105, 32768}};
  for (const auto& c : cases) {
    Send(strip, WM_LBUTTONDOWN, 1, c.y);
    EXPECT_EQ(strip.cursorX, 23);
    EXPECT_EQ(strip.cursorY, c.cursorY) << c.y;
    EXPECT_EQ(strip.hsvColor.H, c.value) << c.y;
    Send(strip, WM_LBUTTONUP, 1, c.y);
  }
}

TEST_F(ColourSquareFixture, ComponentsPlaceTheMarkers) {
  square.SetComponents(65535, 65535, 65535);
  strip.SetComponents(65535, 65535, 65535);
  EXPECT_EQ(square.cursorX, 205);
  EXPECT_EQ(square.cursorY, 5);
  EXPECT_EQ(strip.cursorX, 23);
  EXPECT_EQ(strip.cursorY, 5);
  square.axisMode = strip.axisMode = PKWColorDlgSquareCtrl::kModeGreen;  // strip G, square B across, R up
  square.SetComponents(0, 0, 32768);
  strip.SetComponents(0, 16384, 0);
  EXPECT_EQ(square.cursorX, 105);
  EXPECT_EQ(square.cursorY, 205);
  EXPECT_EQ(strip.cursorY, 155);
  square.axisMode = 199;  // no such mode: nothing changes
  square.SetComponents(1, 2, 3);
  EXPECT_EQ(square.cursorX, 105);
}

TEST_F(ColourSquareFixture, AxisModeTakesEffectWithTheNextColour) {
  EXPECT_EQ(square.axisMode, PKWColorDlgSquareCtrl::kModeHue);
  square.SetComponents(65535, 65535, 65535);
  const int x = square.cursorX, y = square.cursorY;
  square.SetAxisMode(PKWColorDlgSquareCtrl::kModeGreen);
  EXPECT_EQ(square.axisMode, PKWColorDlgSquareCtrl::kModeGreen);
  EXPECT_EQ(square.cursorX, x);  // nothing moves yet
  EXPECT_EQ(square.cursorY, y);
  square.SetComponents(0, 0, 32768);
  EXPECT_EQ(square.cursorX, 105);  // placed by the green axis: blue across, red up
  EXPECT_EQ(square.cursorY, 205);
}

TEST_F(ColourSquareFixture, RgbModeDragChangesOnlyTheSquareChannels) {
  SetMode(square, PKWColorDlgSquareCtrl::kModeRed, 0x1234, 0, 0);
  Send(square, WM_LBUTTONDOWN, 55, 155);
  EXPECT_EQ(square.rgbColor.R, 0x1234);
  EXPECT_EQ(square.rgbColor.B, 50 * 327);
  EXPECT_EQ(square.rgbColor.G, 50 * 327);
  Send(square, WM_LBUTTONUP, 55, 155);
  // The other model is converted only when read.
  KxHsvColor hsv;
  square.GetHsvColor(&hsv);
  EXPECT_EQ(hsv.V, 16350);
  EXPECT_EQ(square.hsvColor.V, 0);
}

TEST_F(ColourSquareFixture, SwitchingModesKeepsTheLastColourOfEachModel) {
  SetMode(square, PKWColorDlgSquareCtrl::kModeRed, 100, 200, 300);
  SetMode(square, PKWColorDlgSquareCtrl::kModeHue, 0, 65535, 65535);  // pure red in HSV
  KxRgbColor rgb;
  square.GetRgbColor(&rgb);
  EXPECT_EQ(rgb.R, 65535);
  EXPECT_EQ(rgb.G, 0);
  square.axisMode = PKWColorDlgSquareCtrl::kModeBlue;
  square.GetRgbColor(&rgb);
  EXPECT_EQ(rgb.R, 100);  // unconverted: what RGB last held
  EXPECT_EQ(rgb.G, 200);
  EXPECT_EQ(rgb.B, 300);
}

TEST_F(ColourSquareFixture, ReleaseWithoutPressSendsNothing) {
  Send(square, WM_LBUTTONUP, 50, 50);
  Send(strip, WM_MOUSEMOVE, 5, 50);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(ColourSquareFixture, FieldsAreRenderedPerMode) {
  auto px = [](PKWColorDlgSquareCtrl& c, int x, int y) { return PkColourControlHost::Pixel(c.GetHandle(), x, y); };
  SetMode(square, PKWColorDlgSquareCtrl::kModeRed, 0x8000, 0, 0);
  // Mode 200: blue across, green up, red from the strip; 100 cells in, 1.27998 a cell.
  EXPECT_EQ(px(square, 105, 104), RGB(0x80, 127, 127));
  EXPECT_EQ(px(square, 5, 204), RGB(0x80, 0, 0));
  EXPECT_EQ(px(square, 204, 5), RGB(0x80, 254, 254));
  EXPECT_EQ(px(square, 4, 100), RGB(0, 0, 0));  // the frame
  EXPECT_EQ(px(square, 2, 100), GetSysColor(COLOR_BTNFACE));
  // Mode 203 at hue 0: top right is nearly pure red.
  SetMode(square, PKWColorDlgSquareCtrl::kModeHue, 0, 0, 0);
  const COLORREF corner = px(square, 204, 5);
  EXPECT_EQ(GetRValue(corner), 254);
  EXPECT_LE(GetGValue(corner), 2);
  EXPECT_EQ(px(square, 5, 204), RGB(0, 0, 0));
  // The strip in mode 202 shows blue rising upward over the stored red and green.
  SetMode(strip, PKWColorDlgSquareCtrl::kModeBlue, 0xFF00, 0x1000, 0);
  EXPECT_EQ(px(strip, 10, 204), RGB(0xFF, 0x10, 1));
  EXPECT_EQ(px(strip, 10, 6), RGB(0xFF, 0x10, 254));
  // The strip's marker lies right of the bar, at x = 23 and beyond.
  strip.SetComponents(0, 0, 0);  // marker at the bottom
  PkColourControlHost::Paint(strip.GetHandle());
  EXPECT_EQ(px(strip, 29, 205), RGB(0, 0, 0));
}

}  // namespace
