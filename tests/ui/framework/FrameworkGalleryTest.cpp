// Writes build/controls_gallery_framework.png (and the popup slider beside it)
// showing the framework's own controls in their main states, for a person to
// look at; checks a few pixels so that an empty picture fails.
#include <gtest/gtest.h>

#include <string>

#include "ButtonBitmaps.h"
#include "ButtonTestHost.h"
#include "GalleryPanels.h"
#include "KxString.h"
#include "KxWColorPicker.h"
#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWHyperLink.h"
#include "KxWPopupSlider.h"
#include "PKWPropertyTabCtrl.h"
#include "win32/user.h"

namespace {

// Reads one pixel of the window's surface, counted from its top left corner. It returns
// CLR_INVALID when there is no surface or the point lies past the right or bottom edge; x and y
// must not be negative.
COLORREF SurfacePixel(HWND top, int x, int y) {
  PkSurfaceBits s{};
  // The lock covers both the lookup and the read through s.bits; the colour is copied into c, so
  // the pointer is not used after the unlock.
  pkLockWindows(TRUE);
  COLORREF c = CLR_INVALID;
  if (pkGetWindowSurface(top, &s) && x < s.width && y < s.height) {
    // Rows are stride bytes apart and a pixel takes 4 bytes, so (18, 88) starts at 88 * stride +
    // 72. The bytes run blue, green, red, hence the reversed indices for RGB.
    const uint8_t* p = (const uint8_t*)s.bits + y * s.stride + x * 4;
    c = RGB(p[2], p[1], p[0]);
  }
  pkLockWindows(FALSE);
  return c;
}

}  // namespace

// The framework's buttons, edit, colour grid, link and tabs on one window, and
// the popup slider beside it.
void FrameworkControlsGallery(PkGalleryShot& shot) {
  // Declared first, so it is destroyed last, after the control objects created in it.
  ButtonTestHost host;
  ASSERT_TRUE(host.Open(0, 0, 460, 300));
  // Keeps the cursor off the host, so that no control is drawn as hovered.
  SetCursorPos(1000, 1000);
  HBITMAP image = MakeBitmap(16, 16, [](int x, int y) {
    // The two-pixel magenta border matches the colour passed to SetBitmap below. Inside it run
    // diagonal stripes: (2, 2) sums to 4, remainder 0, blue; (2, 4) sums to 6, remainder 2,
    // yellow.
    if (x < 2 || y < 2 || x > 13 || y > 13) return RGB(255, 0, 255);
    return (x + y) % 4 < 2 ? RGB(40, 90, 200) : RGB(250, 200, 40);
  });
  KxWFlatButton plain, withImage, checked(KxWFlatButton::kCheck), colour(KxWFlatButton::kColor),
      arrow(KxWFlatButton::kArrowFace | KxWFlatButton::kFramed), list(KxWFlatButton::kItemList), disabled;
  struct Place {
    KxWFlatButton* button;
    const char* text;
    int x;
  } places[] = {{&plain, "Flat", 10}, {&withImage, "", 70}, {&checked, "Check", 110}, {&colour, "", 170},
                {&arrow, "", 210},   {&list, "", 240},      {&disabled, "", 280}};
  // The button at x 110 is the one with the "Check" text; it gets 50 pixels instead of 30 and ends
  // at 160, short of its neighbour at 170.
  for (const Place& p : places) ASSERT_TRUE(p.button->Create(host, WS_CHILD | WS_VISIBLE, 0, 10, p.text, p.x, 10, p.x == 110 ? 50 : 30, 24));
  withImage.SetBitmap(image, -1, 0, 0, 0, RGB(255, 0, 255));
  withImage.SetItemText("", 0);
  checked.SetCheck(1, 0);
  colour.SetColor(RGB(220, 40, 60), 0);
  list.SetBitmap(image, -1, 0, 0, 0, RGB(255, 0, 255));
  list.SetItemText("second", -1);
  disabled.SetBitmap(image, -1, 0, 0, 0, RGB(255, 0, 255));
  EnableWindow(disabled, FALSE);
  // Three buttons are given this bitmap, so it is deleted only after the last SetBitmap.
  DeleteObject(image);

  KxWEdit edit;
  ASSERT_TRUE(edit.Create(host, WS_CHILD | WS_VISIBLE, 0, 20, "", 10, 50, 100, 20));
  edit.SetRealFormat(1, 100, 0, 0, 0, "%.1f");
  edit.SetUnitText("mm");
  edit.SetReal(12.5, nullptr);

  KxWColorPicker grid(KxWColorPicker::kMarkSelection);
  ASSERT_TRUE(grid.CreateChild(host, 30, 10, 80));
  grid.SetSelectedIndex(10, 0);

  KxWHyperLink link;
  ASSERT_TRUE(link.Create(host, WS_CHILD | WS_VISIBLE, 0, 40, "https://example.org/", 170, 50, 160, 16));

  PKWPropertyTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(host, WS_CHILD | WS_VISIBLE, 0, 50, "", 170, 80, 270, 150));
  HWND pageOne = CreateWindowExA(0, "STATIC", "First page", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, host, nullptr,
                                 nullptr, nullptr);
  // Unlike the first page, this one starts without WS_VISIBLE, so the two do not show together.
  HWND pageTwo = CreateWindowExA(0, "STATIC", "Second page", WS_CHILD, 0, 0, 1, 1, host, nullptr, nullptr, nullptr);
  tabs.AddPage(pageOne, KxString("Layer"), -1);
  tabs.AddPage(pageTwo, KxString("Tone"), -1);

  // RDW_UPDATENOW paints the host and its children before the call returns; the shot and the pixel
  // checks need that finished.
  RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpPending();
  std::string dir = PK_BINARY_DIR;
  EXPECT_TRUE(shot.Add(host));
  // The grid sits at (10, 80), so this samples 8 pixels inside it, at (18, 88).
  EXPECT_EQ(SurfacePixel(host, 10 + 8, 80 + 8), RGB(255, 128, 255));  // the grid's first cell
  EXPECT_EQ(SurfacePixel(host, 170 + 15, 10 + 12), RGB(220, 40, 60));  // the colour button's swatch

  // Shown only after the host's shot and pixel checks, so the popup cannot affect them.
  KxWPopupSlider slider;
  slider.SetRange(100, 0, 30);
  slider.SetStyle(KxWPopupSlider::kArrows | KxWPopupSlider::kValueText, 0);
  SetCursorPos(300, 300);
  ASSERT_TRUE(slider.Show(host, 0));
  UpdateWindow(slider.GetHandle());
  PumpPending();
  EXPECT_TRUE(shot.Add(slider.GetHandle()));
}

namespace {

TEST(FrameworkGallery, WritesThePicture) {
  PkGalleryShot shot;
  // A failed ASSERT inside the panel returns only from the panel, so Save still runs with whatever
  // was added before it.
  FrameworkControlsGallery(shot);
  EXPECT_TRUE(shot.Save(std::string(PK_BINARY_DIR) + "/controls_gallery_framework.png"));
}

}  // namespace
