// The framework's colour and curve controls in their main states on one
// window, written to build/colour_controls_gallery.png for a person to look at;
// a few pixels are checked so a control that stops painting is noticed.
#include <gtest/gtest.h>

#include <string>

#include "GalleryPanels.h"
#include "PkColourControlHost.h"
#include "PKWColorDlgSquareCtrl.h"
#include "PKWColorIconCtrl.h"
#include "PKWColorSliderCtrl.h"
#include "PKWCurveGraph.h"
#include "PKWExtCharList.h"
#include "PKWLevelInSliderCtrl.h"
#include "PKWLevelOutSliderCtrl.h"
#include "PKWTransIconCtrl.h"

// The colour and curve controls in their main states on one window.
void ColourControlsGallery(PkGalleryShot& shot) {
  // Every control is declared before the host, so the host's window, and the
  // controls' windows with it, are destroyed while the controls still exist.
  PKWCurveGraph curve;
  PKWColorDlgSquareCtrl square, strip;
  PKWColorSliderCtrl red, hue, grey, pen;
  PKWLevelInSliderCtrl levelIn;
  PKWLevelOutSliderCtrl levelOut;
  PKWColorIconCtrl black, white;
  PKWTransIconCtrl clear;
  PKWExtCharList chars;
  PkColourControlHost host(720, 420);
  curve.maxPoints = 8;
  curve.verticalLines = curve.horizontalLines = 3;
  ASSERT_EQ(curve.Create(host.hwnd, 100, 10, 10, 200, 200), 1);
  const tagPOINT points[] = {{0, 0}, {60, 30}, {140, 220}, {255, 255}};
  curve.SetPoints(points, 4);
  curve.hotIndex = 2;

  strip.partKind = PKWColorDlgSquareCtrl::kStrip;
  ASSERT_EQ(square.Create(host.hwnd, 250, 220, 10), 1);
  ASSERT_EQ(strip.Create(host.hwnd, 300, 440, 10), 1);
  for (PKWColorDlgSquareCtrl* part : {&square, &strip}) {
    part->SetComponents(8000, 50000, 60000);
    part->RenderBackground();
  }

  red.component = 1;
  hue.component = 4;
  hue.orientation = 1;
  grey.component = 7;
  pen.component = 0;
  pen.orientation = 2;
  pen.range = 100;
  ASSERT_EQ(red.Create(host.hwnd, 40, 480, 10), 1);
  ASSERT_EQ(grey.Create(host.hwnd, 41, 480, 40), 1);
  ASSERT_EQ(pen.Create(host.hwnd, 42, 480, 70), 1);
  ASSERT_EQ(hue.Create(host.hwnd, 43, 600, 10), 1);
  red.SetComponents(30000, 20000, 50000);
  hue.SetComponents(20000, 65535, 65535);
  grey.SetComponentFromPos(128);
  pen.SetComponentFromPos(70);

  ASSERT_EQ(levelIn.Create(host.hwnd, 110, RECT{10, 230, 276, 245}), 1);
  ASSERT_EQ(levelOut.Create(host.hwnd, 110, RECT{10, 255, 276, 270}), 1);
  levelIn.blackX = 40;
  levelIn.gamma = 0.6;
  levelOut.whiteX = 200;

  ASSERT_EQ(black.Create(host.hwnd, 107, RECT{300, 230, 330, 260}), 1);
  ASSERT_EQ(white.Create(host.hwnd, 108, RECT{340, 230, 370, 260}), 1);
  ASSERT_EQ(clear.Create(host.hwnd, 109, RECT{380, 230, 410, 260}), 1);
  white.color = 0xFFFFFF;
  black.selected = 1;

  ASSERT_EQ(chars.Create(host.hwnd, 120, 300, 280, 8, 2), 1);
  ShowWindow(chars.GetHandle(), SW_SHOW);
  SendMessageA(chars.GetHandle(), WM_LBUTTONDOWN, 0, PkColourControlHost::At(40, 10));

  RedrawWindow(host.hwnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(shot.Add(host.hwnd));

  EXPECT_EQ(PkColourControlHost::Pixel(curve.GetHandle(), 5, 5), RGB(255, 255, 255));
  EXPECT_EQ(PkColourControlHost::Pixel(square.GetHandle(), 4, 100), RGB(0, 0, 0));
  EXPECT_EQ(PkColourControlHost::Pixel(grey.GetHandle(), 103, 15), RGB(3, 3, 3));
  EXPECT_EQ(PkColourControlHost::Pixel(levelIn.GetHandle(), 40, 4), RGB(0, 0, 0));
  EXPECT_EQ(PkColourControlHost::Pixel(white.GetHandle(), 10, 10), RGB(255, 255, 255));
  EXPECT_EQ(PkColourControlHost::Pixel(black.GetHandle(), 2, 10), RGB(255, 0, 0));
  EXPECT_EQ(PkColourControlHost::Pixel(chars.GetHandle(), 37, 1), GetSysColor(COLOR_HIGHLIGHT));
}

namespace {

TEST(ColourControlsGallery, EveryControlInItsMainStates) {
  PkGalleryShot shot;
  ColourControlsGallery(shot);
  EXPECT_TRUE(shot.Save(std::string(PK_BINARY_DIR) + "/colour_controls_gallery.png"));
}

}  // namespace
