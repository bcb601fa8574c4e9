#include <algorithm>

#include <gtest/gtest.h>

#include "KxFont.h"
#include "KxOffscreen.h"
#include "KxOffscreenTestSupport.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

// Columns of the image that hold at least one pixel of the fore colour.
void InkColumns(KxOffscreen* img, uint32_t color, int& first, int& last) {
  first = 9999;
  last = -1;
  for (int y = 0; y < img->GetHeight(); ++y)
    for (int x = 0; x < img->GetWidth(); ++x)
      if (img->Get24BitPixel(x, y) == color) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
}

TEST(KxOffscreenText, TextTakesTheForeColourAndAlignment) {
  HFONT handle = CreateFontA(-16, 0, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  ASSERT_NE(handle, nullptr);
  KxFont font(handle);
  int left[3], right[3];
  for (int align : {0, 1, 2}) {
    LockedImage img(120, 24, 24);
    img->SetForeColor(0x0000FF);
    img->DrawString("MW", RECT{0, 0, 120, 24}, font, align);
    InkColumns(img.get(), 0x0000FF, left[align], right[align]);
    ASSERT_GE(right[align], 0) << "no text drawn, align " << align;
    // Only the text's own colour or white: no other pixels are touched.
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 120; ++x) {
        const uint32_t c = img->Get24BitPixel(x, y);
        ASSERT_TRUE(c == 0xFFFFFF || c == 0x0000FF) << x << "," << y;
      }
  }
  EXPECT_LT(left[0], 10);
  EXPECT_GT(right[1], 110);
  const int centre = (left[2] + right[2]) / 2;
  EXPECT_NEAR(centre, 60, 4);

  // A rectangle partly outside the image paints only the part inside.
  LockedImage small(30, 24, 24);
  small->SetForeColor(0x0000FF);
  small->DrawString("MW", RECT{-10, -4, 110, 20}, font, 0);
  int first, last;
  InkColumns(small.get(), 0x0000FF, first, last);
  EXPECT_GE(first, 0);
  EXPECT_GE(last, 0);
  DeleteObject(handle);
}

}  // namespace
