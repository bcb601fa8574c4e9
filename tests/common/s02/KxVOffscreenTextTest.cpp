// Text written into tiled images: checked by where the ink lands (alignment, clipping,
// narrowing to a band), that nothing lands outside, and the ink value per depth. Glyph
// shapes belong to the font layer, so exact pixels are only compared between two
// drawings of the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFont.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PixelsTestSupport.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

using pixels_test::ImagePtr;
using pixels_test::MakeImage;
using pixels_test::Pixels;

namespace {

const uint32_t kOpaqueBlack = 0xFF000000u;

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom exclusive
  bool empty() const { return right < 0; }
  bool operator==(const Box& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  Box Shifted(int dx, int dy) const { return Box{left + dx, top + dy, right + dx, bottom + dy}; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// Ink: every pixel that differs from the background value the image had before drawing.
struct Ink {
  Box box;
  std::vector<uint32_t> values;  // the distinct ink values
  int count = 0;
  std::vector<uint8_t> mask;  // width x height, 1 where ink
};

Ink InkOf(KxVOffscreen& image, uint32_t background) {
  Ink ink;
  const std::vector<uint32_t> pixels = Pixels(image);
  const int w = image.GetWidth();
  ink.mask.assign(pixels.size(), 0);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] == background) continue;
    const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
    ink.mask[i] = 1;
    ++ink.count;
    ink.box.left = std::min(ink.box.left, x);
    ink.box.top = std::min(ink.box.top, y);
    ink.box.right = std::max(ink.box.right, x + 1);
    ink.box.bottom = std::max(ink.box.bottom, y + 1);
    if (std::find(ink.values.begin(), ink.values.end(), pixels[i]) == ink.values.end())
      ink.values.push_back(pixels[i]);
  }
  return ink;
}

class TextIntoImage : public ::testing::Test {
 protected:
  void SetUp() override { UseFont(-24); }
  void TearDown() override { m_font.Destroy(); }

  // A hard-edged font (no grey smoothing) of `height` pixels, held by m_font.
  void UseFont(int height) {
    m_font.Destroy();
    const std::string face = pkUtf8ToAnsi("宋体");
    m_font.Attach(CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, face.c_str()));
    ASSERT_TRUE(m_font.IsValid());
  }

  SIZE Extent(const char* text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(m_font));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
  }

  // budget < 0: DrawString; otherwise DrawString2 with that budget. Under a write lock.
  void Draw(KxVOffscreen& image, const char* text, RECT rect, int h, int v, uint32_t colour = kOpaqueBlack,
            int budget = 0) {
    KxVOffscreenAutoLock lock(&image, 1);
    if (budget < 0)
      image.DrawString(text, rect, m_font, colour, h, v);
    else
      image.DrawString2(text, rect, m_font, colour, h, v, budget);
  }

  static uint32_t Background(KxVOffscreen& image) { return pixels_test::Pixel(image, 0, 0); }

  KxFont m_font;
};

const char kText[] = "Hg&Wy";

TEST_F(TextIntoImage, AlignmentPlacesTheTextBoxInsideTheRectangle) {
  const SIZE ext = Extent(kText);
  ASSERT_GT(ext.cx, 0);
  ASSERT_GT(ext.cy, 0);
  const RECT rect = {20, 10, 20 + ext.cx + 61, 10 + ext.cy + 47};  // odd spare room: halves truncate
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;

  // Reference: left and top; its ink lies inside the text box at the rectangle's corner
  // and the cursor stays on the last pixel visited.
  ImagePtr ref = MakeImage(8, 300, 120);
  const uint32_t background = Background(*ref);
  Draw(*ref, kText, rect, 0, 3);
  EXPECT_EQ(ref->GetCursorPosX(), rect.left + ext.cx - 1);
  EXPECT_EQ(ref->GetCursorPosY(), rect.top + ext.cy - 1);
  const Ink base = InkOf(*ref, background);
  ASSERT_FALSE(base.box.empty());
  EXPECT_GE(base.box.left, rect.left);
  EXPECT_GE(base.box.top, rect.top);
  EXPECT_LE(base.box.right, rect.left + ext.cx);
  EXPECT_LE(base.box.bottom, rect.top + ext.cy);
  EXPECT_EQ(base.values, std::vector<uint32_t>{255});

  struct Case {
    int h, v, dx, dy;
  };
  const int right = width - ext.cx, centreX = (width - ext.cx) / 2;
  const int bottom = height - ext.cy, centreY = (height - ext.cy) / 2;
  const Case cases[] = {
      {0, 3, 0, 0},           {1, 3, right, 0},        {2, 3, centreX, 0},     {2, 2, centreX, centreY},
      {7, 2, 0, centreY},     {0, 0, 0, bottom},       {1, 1, right, bottom},  {-5, 4, 0, bottom},
      {3, 99, 0, bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h=" << c.h << " v=" << c.v);
    ImagePtr image = MakeImage(8, 300, 120);
    Draw(*image, kText, rect, c.h, c.v);
    const Ink ink = InkOf(*image, background);
    EXPECT_EQ(ink.box, base.box.Shifted(c.dx, c.dy));
    EXPECT_EQ(ink.count, base.count);
  }
}

TEST_F(TextIntoImage, AmpersandIsDrawnNotTakenAsPrefix) {
  // With prefix handling "A&B" would draw as an underlined "AB" no wider than "AB".
  const SIZE plain = Extent("AB");
  ImagePtr image = MakeImage(8, 200, 60);
  const uint32_t background = Background(*image);
  Draw(*image, "A&B", RECT{0, 0, 200, 60}, 0, 3);
  const Ink ink = InkOf(*image, background);
  ASSERT_FALSE(ink.box.empty());
  EXPECT_GT(ink.box.right, plain.cx);
}

TEST_F(TextIntoImage, TextLargerThanTheRectangleDrawsNothing) {
  const SIZE ext = Extent(kText);
  const RECT tooNarrow = {5, 5, 5 + ext.cx - 1, 5 + ext.cy + 10};
  const RECT tooShort = {5, 5, 5 + ext.cx + 10, 5 + ext.cy - 1};
  for (const RECT& rect : {tooNarrow, tooShort}) {
    ImagePtr image = MakeImage(8, 300, 100);
    EXPECT_NO_THROW(Draw(*image, kText, rect, 0, 3));
    EXPECT_NO_THROW(Draw(*image, kText, rect, 2, 2, kOpaqueBlack, -1));
    EXPECT_TRUE(pixels_test::ExistingBlocks(*image).empty());
  }
}

TEST_F(TextIntoImage, RightAlignedInAnExactFitStartsAtTheLeftEdge) {
  const SIZE ext = Extent(kText);
  const RECT exact = {13, 7, 13 + ext.cx, 7 + ext.cy};
  ImagePtr left = MakeImage(8, 200, 60);
  ImagePtr right = MakeImage(8, 200, 60);
  const uint32_t background = Background(*left);
  Draw(*left, kText, exact, 0, 3);
  Draw(*right, kText, exact, 1, 3);
  EXPECT_FALSE(InkOf(*left, background).box.empty());
  EXPECT_EQ(Pixels(*right), Pixels(*left));
}

TEST_F(TextIntoImage, InkTakesTheColourInEachDepth) {
  const SIZE ext = Extent(kText);
  const RECT rect = {4, 3, 4 + ext.cx + 8, 3 + ext.cy + 6};
  ImagePtr ref = MakeImage(8, 120, 50);
  const uint32_t refBackground = Background(*ref);
  Draw(*ref, kText, rect, 2, 2);
  const Ink expected = InkOf(*ref, refBackground);
  ASSERT_GT(expected.count, 0);

  struct Case {
    int depth;
    uint32_t colour;
    uint32_t ink;  // 0: the depth's value of MakeNativeColor
  };
  const Case cases[] = {
      {1, kOpaqueBlack, 1}, {2, kOpaqueBlack, 3}, {8, kOpaqueBlack, 255},
      {16, 0xFF2040C0u, 0}, {24, 0xFF2040C0u, 0}, {32, 0xFF2040C0u, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth);
    ImagePtr image = MakeImage(c.depth, 120, 50);
    uint32_t ink = c.ink;
    if (!ink) {  // the native value as the depth reads it back
      ImagePtr probe = MakeImage(c.depth, 1, 1);
      pixels_test::SetPixel(*probe, 0, 0, probe->MakeNativeColor(c.colour));
      ink = pixels_test::Pixel(*probe, 0, 0);
    }
    Draw(*image, kText, rect, 2, 2, c.colour);
    // A new block is cleared to the depth's clear value, which may differ from what a
    // missing block reads as; (0, 0) is outside the rectangle and shares the text's block.
    const uint32_t background = Background(*image);
    ASSERT_NE(ink, background);
    const Ink got = InkOf(*image, background);
    EXPECT_EQ(got.values, std::vector<uint32_t>{ink});
    EXPECT_EQ(got.mask, expected.mask);
  }
}

TEST_F(TextIntoImage, PixelsOutsideTheImageAreSkipped) {
  // The same text drawn fully inside a large image and hanging over every edge of a
  // small one: the small image holds exactly the part of the large one's ink that it covers.
  const SIZE ext = Extent(kText);
  const int offX = 30, offY = 20;
  ImagePtr big = MakeImage(8, 2 * ext.cx + 60, 2 * ext.cy + 40);
  const uint32_t background = Background(*big);
  Draw(*big, kText, RECT{offX, offY, offX + ext.cx, offY + ext.cy}, 0, 3);
  const Ink whole = InkOf(*big, background);
  ASSERT_GT(whole.count, 0);

  struct Case {
    int x, y;  // the text's place in the small image
  };
  const int w = ext.cx / 2 + 3, h = ext.cy / 2 + 2;
  const Case cases[] = {{-ext.cx / 2, -ext.cy / 2}, {w - ext.cx / 2, h - ext.cy / 2}, {-3, h - ext.cy + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    ImagePtr small = MakeImage(8, w, h);
    Draw(*small, kText, RECT{c.x, c.y, c.x + ext.cx, c.y + ext.cy}, 0, 3);
    const Ink part = InkOf(*small, background);
    int expectedCount = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int bx = x - c.x + offX, by = y - c.y + offY;
        const uint8_t want = whole.mask[static_cast<size_t>(by) * big->GetWidth() + bx];
        expectedCount += want;
        ASSERT_EQ(part.mask[static_cast<size_t>(y) * w + x], want) << x << "," << y;
      }
    EXPECT_EQ(part.count, expectedCount);
    EXPECT_GT(part.count, 0);
  }
}

TEST_F(TextIntoImage, BudgetNarrowsTallRectanglesToABandOfAtLeast100Rows) {
  // A text 120 pixels tall fits a 1000 x 1000 rectangle but not a 100-row band.
  UseFont(-120);
  const SIZE ext = Extent("Hy");
  ASSERT_GT(ext.cy, 100);
  ASSERT_LT(ext.cx, 1000);
  const RECT rect = {0, 0, 1000, 1000};
  struct Case {
    int budget;
    bool drawn;
  };
  const Case cases[] = {
      {0, true},         // no limit
      {-1000, true},     // no limit
      {300000, false},   // 100 rows
      {200000, true},    // 66 rows: too few to narrow, the whole rectangle
      {3000000, true},   // exactly the size: a band of all 1000 rows
      {3000001, true},   // under the budget
  };
  for (int v : {3, 2, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "budget " << c.budget << " v=" << v);
      ImagePtr image = MakeImage(8, 1000, 1000);
      const uint32_t background = Background(*image);
      Draw(*image, "Hy", rect, 2, v, kOpaqueBlack, c.budget);
      EXPECT_EQ(InkOf(*image, background).count > 0, c.drawn);
    }
  }
}

TEST_F(TextIntoImage, BandKeepsTheAlignedEdge) {
  // With a band of 100 rows the text still sits at the rectangle's top or bottom edge,
  // or in the band centred on the rectangle's middle row.
  const SIZE ext = Extent(kText);
  const RECT rect = {0, 0, 1000, 1000};
  for (int v : {3, 2, 0}) {
    SCOPED_TRACE(testing::Message() << "v=" << v);
    ImagePtr whole = MakeImage(8, 1000, 1000);
    ImagePtr band = MakeImage(8, 1000, 1000);
    const uint32_t background = Background(*whole);
    Draw(*whole, kText, rect, 0, v, kOpaqueBlack, 0);
    Draw(*band, kText, rect, 0, v, kOpaqueBlack, 300000);
    const Ink a = InkOf(*whole, background), b = InkOf(*band, background);
    ASSERT_GT(a.count, 0);
    const int dy = v == 2 ? (450 + (100 - ext.cy) / 2) - (1000 - ext.cy) / 2 : 0;
    EXPECT_EQ(b.box, a.box.Shifted(0, dy));
  }
}

TEST_F(TextIntoImage, DrawStringMatchesOneUnlimitedAttempt) {
  ImagePtr a = MakeImage(24, 200, 60);
  ImagePtr b = MakeImage(24, 200, 60);
  Draw(*a, kText, RECT{0, 0, 200, 60}, 2, 2, 0xFF0000FFu, -1);
  Draw(*b, kText, RECT{0, 0, 200, 60}, 2, 2, 0xFF0000FFu, 0);
  EXPECT_NE(pixels_test::ExistingBlocks(*a).size(), 0u);
  EXPECT_EQ(Pixels(*a), Pixels(*b));
}

TEST_F(TextIntoImage, BitmapFailureThrowsTheBitmapLayersCode) {
  // An empty rectangle cannot give a bitmap: both attempts fail and the code reaches the
  // caller; the image is untouched.
  for (int budget : {0, -1}) {
    ImagePtr image = MakeImage(8, 100, 40);
    try {
      Draw(*image, kText, RECT{10, 10, 10, 30}, 0, 3, kOpaqueBlack, budget);
      ADD_FAILURE() << "no exception, budget " << budget;
    } catch (const KxException& e) {
      EXPECT_EQ(e.GetErrorCode(), 87);
    }
    EXPECT_TRUE(pixels_test::ExistingBlocks(*image).empty());
  }
}

}  // namespace
