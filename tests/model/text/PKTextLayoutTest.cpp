// Laying a text block out and drawing it, checked by positions and pixels:
// vertical columns from right to left, horizontal lines sharing their bottom,
// upright runs in one cell, rotated glyphs, half-width punctuation, ruby beside
// or above its base, alignment, the extent's cap and outlined letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "PKAppHost.h"
#include "PKText.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "PkGdiCanvas.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/shell.h"

using namespace PKTOOL;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const std::string kFace = pkUtf8ToAnsi("宋体");
// At 96 dots per inch 24 points are 32 pixels.
constexpr double kResolution = 96.0;
constexpr double kSize = 24.0;

std::string A(const char* utf8) { return pkUtf8ToAnsi(utf8); }

// A block of the text (CR LF between lines) in the test face.
void Make(PKText& text, const std::string& ansi, uint32_t flags, double size = kSize) {
  text.SetResolution(kResolution);
  text.SetFlags(flags);
  text.SetTextWithFont(ansi.c_str(), kFace.c_str(), size);
}

struct Canvas : GdiCanvas {
  Canvas(int w, int h) : GdiCanvas(w, h) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
  }
  bool Ink(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && at(x, y) != kWhite; }
  int InkIn(const KxRect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Ink(x, y);
    return n;
  }
  // The box of the ink inside r (empty when none).
  KxRect InkBox(const KxRect& r) const {
    KxRect box(1 << 20, 1 << 20, -1, -1);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Ink(x, y)) box = KxRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                                    std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1));
    return box.right < 0 ? KxRect() : box;
  }
};

// Laid out and drawn on a canvas of the extent.
struct Drawn {
  KxRect extent;
  Canvas canvas;
  Drawn(PKText& text, int w = 400, int h = 400) : canvas(w, h) {
    EXPECT_EQ(text.Layout(canvas.dc, extent), 1);
    EXPECT_EQ(text.Draw(canvas.dc), 1);
  }
};

// The extent of a text in the test face at the size.
SIZE Measure(const std::string& ansi, double size = kSize, int vertical = 0, int bold = 0) {
  Canvas c(4, 4);
  HFONT font = pkGetAppHost()->CreateTextFont(kFace.c_str(), size, bold, 0, 0, 0, vertical, kResolution);
  HGDIOBJ old = SelectObject(c.dc, font);
  SIZE s{};
  GetTextExtentPoint32A(c.dc, ansi.c_str(), static_cast<int>(ansi.size()), &s);
  SelectObject(c.dc, old);
  DeleteObject(font);
  return s;
}

}  // namespace

TEST(PKTextLayout, VerticalColumnsRunTopToBottomFromRightToLeft) {
  PKText text;
  Make(text, A("日月\r\n火水\r\n木"), PKText::kVertical);
  Drawn d(text);
  const KxRect& sun = text.GetWord(0)->GetBounds();
  const KxRect& moon = text.GetWord(1)->GetBounds();
  const KxRect& fire = text.GetWord(3)->GetBounds();
  const KxRect& tree = text.GetWord(6)->GetBounds();
  EXPECT_EQ(sun.right, d.extent.right);  // the first column at the right edge
  EXPECT_EQ(sun.top, 0);
  EXPECT_EQ(moon.top, sun.bottom);  // down the column
  EXPECT_EQ(moon.left, sun.left);
  EXPECT_LE(fire.right, sun.left);  // the next column to the left
  EXPECT_LE(tree.right, fire.left);
  EXPECT_EQ(tree.left, 0);
  EXPECT_EQ(d.extent.bottom, moon.bottom);
  // Every character is drawn in its own cell and nothing outside the cells.
  int inCells = 0;
  for (int i : {0, 1, 3, 4, 6}) {
    const int ink = d.canvas.InkIn(text.GetWord(i)->GetBounds());
    EXPECT_GT(ink, 30) << i;
    inCells += ink;
  }
  EXPECT_EQ(d.canvas.InkIn(KxRect(0, 0, 400, 400)), inCells);
}

TEST(PKTextLayout, HorizontalLinesShareTheirBottomAndEmptyLinesKeepTheirThickness) {
  PKText text;
  Make(text, "ab\r\n\r\nc", 0);
  text.GetWord(1)->SetSize(12.0);  // a smaller letter on the first line
  KxRect extent;
  Canvas c(400, 400);
  ASSERT_EQ(text.Layout(c.dc, extent), 1);
  const KxRect& a = text.GetWord(0)->GetBounds();
  const KxRect& b = text.GetWord(1)->GetBounds();
  const KxRect& cc = text.GetWord(4)->GetBounds();
  EXPECT_EQ(a.bottom, b.bottom);
  EXPECT_LT(b.Height(), a.Height());
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(b.left, a.right);
  // The empty middle line is as thick as the first.
  EXPECT_EQ(cc.top, 2 * a.Height());
  EXPECT_EQ(extent.bottom, 3 * a.Height());
  EXPECT_EQ(extent.right, b.right);

  // Word and line gaps, in points, come before the word and before the line.
  text.GetWord(1)->SetGap(6.0);  // 8 pixels
  text.SetLineGap(1, 3.0);        // 4 pixels
  ASSERT_EQ(text.Layout(c.dc, extent), 1);
  EXPECT_EQ(text.GetWord(1)->GetBounds().left, text.GetWord(0)->GetBounds().right + 8);
  EXPECT_EQ(text.GetWord(4)->GetBounds().top, 2 * a.Height() + 4);
}

// An italic letter leans out of its box: a line ending in one is wider by half
// its height, and an italic letter widens its column by half its cell's height.
TEST(PKTextLayout, ItalicLettersWidenTheirLineOrColumn) {
  Canvas c(4, 4);
  KxRect extent;
  PKText line;
  Make(line, "ab", 0);
  line.GetWord(1)->SetFlags(PKTextWord::kItalic);
  ASSERT_EQ(line.Layout(c.dc, extent), 1);
  const KxRect& b = line.GetWord(1)->GetBounds();
  EXPECT_EQ(extent.right, b.right + b.Height() / 2);
  line.GetWord(1)->SetFlags(0);
  line.GetWord(0)->SetFlags(PKTextWord::kItalic);  // not the last letter
  ASSERT_EQ(line.Layout(c.dc, extent), 1);
  EXPECT_EQ(extent.right, line.GetWord(1)->GetBounds().right);

  PKText column;
  Make(column, A("日\r\n月"), PKText::kVertical);
  ASSERT_EQ(column.Layout(c.dc, extent), 1);
  const int upright = extent.right;
  column.GetWord(0)->SetFlags(PKTextWord::kItalic);
  ASSERT_EQ(column.Layout(c.dc, extent), 1);
  EXPECT_EQ(extent.right, upright + column.GetWord(0)->GetBounds().Height() / 2);
}

// Alike words share their fonts while laid out and drawn; a word of another
// size or style between them is measured and drawn in its own, and the word
// after it in the first one's again: the same letter three times, the middle
// one changed, in a line and in a column.
TEST(PKTextLayout, AWordOfAnotherSizeOrStyleKeepsItsOwnFont) {
  struct Change {
    const char* name;
    double size;
    int32_t flags;
  };
  const Change changes[] = {{"larger", 36.0, 0}, {"bold", kSize, PKTextWord::kBold}};
  for (uint32_t layout : {0u, static_cast<uint32_t>(PKText::kVertical)}) {
    for (const Change& change : changes) {
      PKText text;
      Make(text, A("永永永"), layout);
      text.GetWord(1)->SetSize(change.size);
      text.GetWord(1)->SetFlags(change.flags);
      Drawn d(text);
      const KxRect& first = text.GetWord(0)->GetBounds();
      const KxRect& middle = text.GetWord(1)->GetBounds();
      const KxRect& last = text.GetWord(2)->GetBounds();
      const std::string where = std::string(change.name) + (layout ? " in a column" : " in a line");
      const int inkFirst = d.canvas.InkIn(first), inkMiddle = d.canvas.InkIn(middle), inkLast = d.canvas.InkIn(last);
      EXPECT_GT(inkFirst, 30) << where;
      EXPECT_GT(inkMiddle, inkFirst * 11 / 10) << where;
      // The middle letter's edge may reach into the next cell by a pixel or two.
      EXPECT_NEAR(inkLast, inkFirst, inkFirst / 30) << where;
      if (change.size != kSize) {
        const SIZE large = Measure(A("永"), change.size);
        EXPECT_EQ(layout ? middle.Height() : middle.Width(), layout ? large.cy : large.cx) << where;
        EXPECT_GT(layout ? middle.Height() : middle.Width(), layout ? first.Height() : first.Width()) << where;
      }
    }
  }
}

// Underline and strike-out belong to horizontal text: the same underlined
// letter has its line under it there and none standing in a column.
TEST(PKTextLayout, UnderlinesOnlyInHorizontalText) {
  auto fullRow = [](PKText& text) {
    Drawn d(text);
    const KxRect& box = text.GetWord(0)->GetBounds();
    for (int y = box.top; y < box.bottom; ++y) {
      bool full = true;
      for (int x = box.left + 1; x < box.right - 1 && full; ++x) full = d.canvas.Ink(x, y);
      if (full) return true;
    }
    return false;
  };
  PKText text;
  Make(text, "n", 0);
  text.GetWord(0)->SetFlags(PKTextWord::kUnderline);
  EXPECT_TRUE(fullRow(text));
  text.GetWord(0)->SetFlags(0);
  EXPECT_FALSE(fullRow(text));
  text.GetWord(0)->SetFlags(PKTextWord::kUnderline);
  text.SetFlags(PKText::kVertical);
  EXPECT_FALSE(fullRow(text));
}

TEST(PKTextLayout, AnUprightRunSharesOneCellOfTheColumn) {
  PKText text;
  Make(text, A("年12月"), PKText::kVertical);
  text.GetWord(1)->SetFlags(PKTextWord::kUpright);
  text.GetWord(2)->SetFlags(PKTextWord::kUpright);
  text.GetWord(2)->SetGap(3.0);  // 4 pixels between the digits
  Drawn d(text);
  const KxRect& year = text.GetWord(0)->GetBounds();
  const KxRect& one = text.GetWord(1)->GetBounds();
  const KxRect& month = text.GetWord(3)->GetBounds();
  EXPECT_EQ(one, text.GetWord(2)->GetBounds());
  const SIZE digits = Measure("12");
  EXPECT_EQ(one.Width(), digits.cx + 4);
  EXPECT_EQ(one.Height(), digits.cy);
  EXPECT_EQ(one.top, year.bottom);
  EXPECT_EQ(month.top, one.bottom);
  // Centred in the column.
  EXPECT_LE(std::abs((one.left + one.right) - (year.left + year.right)), 1);
  // The two digits stand side by side in the cell.
  const KxRect ink = d.canvas.InkBox(one);
  const KxRect leftHalf(one.left, one.top, (one.left + one.right) / 2, one.bottom);
  const KxRect rightHalf((one.left + one.right) / 2, one.top, one.right, one.bottom);
  EXPECT_GT(d.canvas.InkIn(leftHalf), 10);
  EXPECT_GT(d.canvas.InkIn(rightHalf), 10);
  EXPECT_GT(ink.Width(), digits.cx / 2);
  EXPECT_EQ(d.canvas.InkIn(KxRect(one.left, one.bottom, one.right, month.top)), 0);
  // A run is two characters or more: one measures nothing.
  HFONT font = pkGetAppHost()->CreateTextFont(kFace.c_str(), kSize, 0, 0, 0, 0, 0, kResolution);
  SIZE size{5, 5};
  PKText::MeasureRun(d.canvas.dc, "1", size, font);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  PKText::MeasureRun(d.canvas.dc, "12", size, font);
  EXPECT_EQ(size.cx, digits.cx);
  DeleteObject(font);
}

// A bracket is drawn with the vertical font in vertical text (its vertical
// form opens downward and is wider than tall); a letter stands as it is.
TEST(PKTextLayout, VerticalTextTurnsBracketsAndLeavesLettersUpright) {
  const std::string bracket = A("（");
  EXPECT_TRUE(PKText::IsRotatedGlyph(bracket.c_str()));
  EXPECT_TRUE(PKText::IsRotatedGlyph(A("ー").c_str()));
  EXPECT_TRUE(PKText::IsRotatedGlyph("-"));
  EXPECT_FALSE(PKText::IsRotatedGlyph(A("日").c_str()));
  EXPECT_FALSE(PKText::IsRotatedGlyph((bracket + bracket).c_str()));

  PKText vertical;
  Make(vertical, bracket + A("日"), PKText::kVertical);
  vertical.SetHalfWidthMask(0);
  Drawn v(vertical);
  const KxRect& cell = vertical.GetWord(0)->GetBounds();
  const KxRect turned = v.canvas.InkBox(cell);
  EXPECT_GT(turned.Width(), 2 * turned.Height());
  EXPECT_EQ(v.canvas.InkIn(KxRect(0, 0, 400, 400)),
            v.canvas.InkIn(cell) + v.canvas.InkIn(vertical.GetWord(1)->GetBounds()));

  PKText horizontal;
  Make(horizontal, bracket, 0);
  horizontal.SetHalfWidthMask(0);
  Drawn h(horizontal);
  const KxRect standing = h.canvas.InkBox(KxRect(0, 0, 400, 400));
  EXPECT_GT(standing.Height(), 2 * standing.Width());
}

// At half width in vertical text a turned opening bracket is drawn half its
// advance further back, so that both turned brackets, each in its half of the
// em, lie inside their own cells and none of their ink reaches the letter.
TEST(PKTextLayout, TurnedBracketsAtHalfWidthStayInTheirCells) {
  const SIZE turned = Measure(A("「"), kSize, 1);  // the advance runs along cx before the exchange
  PKText text;
  Make(text, A("「日」"), PKText::kVertical);
  Drawn d(text);
  int inCells = 0;
  for (int i = 0; i < 3; ++i) inCells += d.canvas.InkIn(text.GetWord(i)->GetBounds());
  EXPECT_EQ(d.canvas.InkIn(KxRect(0, 0, 400, 400)), inCells);
  for (int i : {0, 2}) {
    const KxRect& cell = text.GetWord(i)->GetBounds();
    EXPECT_EQ(cell.Height(), turned.cx / 2) << i;
    const KxRect ink = d.canvas.InkBox(cell);
    EXPECT_GT(ink.Width(), 2 * ink.Height()) << i;
    EXPECT_GT(ink.Height(), cell.Height() / 4) << i;
  }
}

TEST(PKTextLayout, HalfWidthPunctuationNarrowsByItsClass) {
  PKText text;
  struct Case {
    const char* mark;
    int vertical;
    uint32_t mask;
    int advance, shift;  // of a 40 by 40 character
  } cases[] = {
      {"。", 0, 0xFFFF, 20, 0},  {"。", 1, 0xFFFF, 20, 0},  {"。", 0, 0xFFFF & ~0x2u, 40, 0},
      {"（", 0, 0xFFFF, 20, -20}, {"「", 1, 0xFFFF, 20, -20}, {"“", 0, 0xFFFF, 20, -20},
      {"“", 1, 0xFFFF, 20, 0},   {"〝", 0, 0xFFFF, 20, -20}, {"：", 1, 0xFFFF, 26, -13},
      {"；", 0, 0x40, 26, -13},  {"】", 1, 0x4000, 20, 0},   {"】", 1, 0x2000, 40, 0},
      {"日", 0, 0xFFFF, 40, 0},  {"。", 0, 0, 40, 0},
  };
  for (const Case& c : cases) {
    text.SetHalfWidthMask(c.mask);
    SIZE size{40, 40};
    int dx = 0, dy = 0;
    const int changed = text.AdjustHalfWidthPunctuation(A(c.mark).c_str(), size, dx, dy, c.vertical);
    const LONG advance = c.vertical ? size.cy : size.cx;
    const LONG across = c.vertical ? size.cx : size.cy;
    EXPECT_EQ(advance, c.advance) << c.mark << " vertical " << c.vertical;
    EXPECT_EQ(across, 40) << c.mark;
    EXPECT_EQ(c.vertical ? dy : dx, c.shift) << c.mark << " vertical " << c.vertical;
    EXPECT_EQ(c.vertical ? dx : dy, 0) << c.mark;
    EXPECT_EQ(changed, c.advance != 40) << c.mark;
  }
  // Marks code page 936 cannot hold are found by code point under 932.
  ASSERT_TRUE(pkSetACP(932));
  text.SetHalfWidthMask(0xFFFF);
  SIZE dot{40, 40}, quote{40, 40};
  int dx = 0, dy = 0, qx = 0, qy = 0;
  text.AdjustHalfWidthPunctuation(A("・").c_str(), dot, dx, dy, 0);
  text.AdjustHalfWidthPunctuation(A("〟").c_str(), quote, qx, qy, 1);
  pkSetACP(936);
  EXPECT_EQ(dot.cx, 20);
  EXPECT_EQ(dx, -13);
  EXPECT_EQ(quote.cy, 20);
  EXPECT_EQ(qy, -20);
}

TEST(PKTextLayout, HalfWidthMarksAdvanceHalfAndOpeningMarksDrawFurtherBack) {
  const SIZE full = Measure(A("。"));
  PKText text;
  Make(text, A("。（日"), 0);
  text.SetHalfWidthMask(0x2 | 0x200);
  Drawn d(text);
  const KxRect& stop = text.GetWord(0)->GetBounds();
  const KxRect& open = text.GetWord(1)->GetBounds();
  EXPECT_EQ(stop.Width(), full.cx / 2);
  EXPECT_EQ(open.left, stop.right);
  EXPECT_EQ(text.GetWord(2)->GetBounds().left, open.left + full.cx / 2);
  // The full stop is drawn where it would stand at full width, the bracket half
  // its width further back: the same pixels as drawing them there by hand.
  Canvas alone(400, 400);
  HFONT font = pkGetAppHost()->CreateTextFont(kFace.c_str(), kSize, 0, 0, 0, 0, 0, kResolution);
  HGDIOBJ old = SelectObject(alone.dc, font);
  const std::string period = A("。"), bracket = A("（"), sun = A("日");
  TextOutA(alone.dc, stop.left, stop.top, period.c_str(), 2);
  TextOutA(alone.dc, open.left - (full.cx - full.cx / 2), open.top, bracket.c_str(), 2);
  TextOutA(alone.dc, text.GetWord(2)->GetBounds().left, open.top, sun.c_str(), 2);
  SelectObject(alone.dc, old);
  DeleteObject(font);
  int differing = 0, ink = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      differing += d.canvas.Ink(x, y) != alone.Ink(x, y);
      ink += alone.Ink(x, y);
    }
  EXPECT_GT(ink, 100);
  EXPECT_EQ(differing, 0);
}

TEST(PKTextLayout, RubyPlacementSpreadsAndPositionsAlongTheBase) {
  const std::string kana = A("かな");
  const SIZE one = Measure(A("か"), 10.0, 1, 1);  // the ruby font: bold, vertical in vertical text
  PKText text;
  text.SetResolution(kResolution);
  Canvas c(4, 4);
  HFONT font = pkGetAppHost()->CreateTextFont(kFace.c_str(), 10.0, 1, 0, 0, 0, 1, kResolution);
  HGDIOBJ old = SelectObject(c.dc, font);
  const int L = 2 * one.cy, C = one.cx;
  struct Case {
    uint32_t flags;
    int top, length;
  } cases[] = {
      {0x11, 0, 200},                                    // edge to edge from the start
      {0x12, 0, L + (200 - L) / 3},                      // gaps around too
      {0x14, 0, L + (200 - L) / 2},                      // n gaps
      {0x21, 0, 200},                                    // centred, full length
      {0x20, (200 - L) / 2, L},                          // no gap, centred
      {0x40, 200 - L, L},                                // no gap, at the end
  };
  for (const Case& k : cases) {
    PKTextRubi ruby;
    ruby.SetText(kana.c_str());
    ruby.SetFlags(k.flags);
    KxRect base(10, 0, 40, 200);
    ruby.Place(c.dc, base, kResolution, 1, 1);
    EXPECT_EQ(base.top, k.top) << std::hex << k.flags;
    EXPECT_EQ(base.Height(), k.length) << std::hex << k.flags;
    EXPECT_EQ(base.left, 40) << std::hex << k.flags;  // right of the base
    EXPECT_EQ(base.Width(), C);
  }
  // Fixed spacing, shift along and distance across, in points (3 points: 4 pixels).
  PKTextRubi ruby;
  ruby.SetText(kana.c_str());
  ruby.SetFlags(0x18);
  ruby.SetSpacing(3.0);
  ruby.SetShift(3.0);
  ruby.SetDistance(6.0);
  KxRect base(10, 0, 40, 200);
  ruby.Place(c.dc, base, kResolution, 1, 1);
  EXPECT_EQ(base, KxRect(48, 4, 48 + C, 4 + L + 4));
  EXPECT_EQ(ruby.GetCrossSize(c.dc, 1, font), one.cy);
  EXPECT_EQ(ruby.GetCrossSize(c.dc, 0, font), one.cx);
  // One character has no gap to spread.
  ruby.SetText(A("か").c_str());
  ruby.SetFlags(0x11);
  ruby.SetShift(0);
  ruby.SetDistance(0);
  base = KxRect(10, 0, 40, 200);
  ruby.Place(c.dc, base, kResolution, 1, 1);
  EXPECT_EQ(base.Height(), one.cy);
  ruby.SetText("");
  EXPECT_EQ(ruby.GetCrossSize(c.dc, 1, font), 0);
  SelectObject(c.dc, old);
  DeleteObject(font);
}

TEST(PKTextLayout, RubyStandsBesideVerticalAndAboveHorizontalText) {
  PKText text;
  Make(text, A("漢字漢字"), PKText::kVertical);
  PKTextRubi ruby;
  ruby.SetText(A("かな").c_str());
  ruby.SetFace(kFace.c_str());
  ruby.SetSize(10.0);
  ruby.SetWords(0, 3);
  text.AddRuby(ruby);
  {
    Drawn d(text);
    const KxRect& first = text.GetWord(0)->GetBounds();
    const KxRect& last = text.GetWord(3)->GetBounds();
    // The band right of the column holds the ruby, spread from the column's top to its bottom.
    EXPECT_GT(d.extent.right, first.right + 8);
    const KxRect band(first.right + 1, 0, d.extent.right, d.extent.bottom);
    const KxRect ink = d.canvas.InkBox(band);
    EXPECT_FALSE(ink.IsRectEmpty());
    EXPECT_LT(ink.top, first.top + first.Height() / 2);
    EXPECT_GT(ink.bottom, last.bottom - last.Height() / 2);
    EXPECT_EQ(d.canvas.InkIn(KxRect(0, 0, first.left, 400)), 0);
  }
  text.SetFlags(0);
  {
    Drawn d(text);
    const KxRect& first = text.GetWord(0)->GetBounds();
    const KxRect& last = text.GetWord(3)->GetBounds();
    EXPECT_GT(first.top, 8);  // the band above the line
    const KxRect ink = d.canvas.InkBox(KxRect(0, 0, d.extent.right, first.top));
    EXPECT_FALSE(ink.IsRectEmpty());
    EXPECT_LT(ink.left, first.left + first.Width() / 2);
    EXPECT_GT(ink.right, last.right - last.Width() / 2);
  }
}

TEST(PKTextLayout, ARubyWiderThanItsBaseMovesTheTextSoThatItStartsAtZero) {
  PKText text;
  Make(text, A("日本"), 0);
  PKTextRubi ruby;
  ruby.SetText(A("にほんご").c_str());
  ruby.SetFace(kFace.c_str());
  ruby.SetSize(18.0);
  ruby.SetFlags(0x20);  // centred, no spreading
  ruby.SetWords(0, 0);
  text.AddRuby(ruby);
  KxRect extent;
  Canvas c(400, 400);
  ASSERT_EQ(text.Layout(c.dc, extent), 1);
  const KxRect& sun = text.GetWord(0)->GetBounds();
  const SIZE rubyText = Measure(A("にほんご"), 18.0, 0, 1);  // rubies are bold
  EXPECT_EQ(sun.left, (rubyText.cx - sun.Width()) / 2);
  EXPECT_EQ(extent.right, std::max<int>(rubyText.cx, text.GetWord(1)->GetBounds().right));
}

TEST(PKTextLayout, AlignmentMovesShortLinesAlongTheLongest) {
  PKText text;
  Make(text, A("一二三\r\n四\r\n五六"), PKText::kVertical | PKText::kCentred);
  KxRect extent;
  Canvas c(400, 400);
  ASSERT_EQ(text.Layout(c.dc, extent), 1);
  const int cell = text.GetWord(0)->GetBounds().Height();
  EXPECT_EQ(extent.Height(), 3 * cell);
  EXPECT_EQ(text.GetWord(0)->GetBounds().top, 0);
  EXPECT_EQ(text.GetWord(4)->GetBounds().top, cell);  // (3 - 1) / 2 cells down
  EXPECT_EQ(text.GetWord(6)->GetBounds().top, cell / 2);

  text.SetFlags(PKText::kVertical | PKText::kAlignEnd);
  ASSERT_EQ(text.Layout(c.dc, extent), 1);
  EXPECT_EQ(text.GetWord(4)->GetBounds().bottom, extent.bottom);
  EXPECT_EQ(text.GetWord(7)->GetBounds().bottom, extent.bottom);

  text.SetFlags(0 | PKText::kAlignEnd);  // horizontal: to the right
  ASSERT_EQ(text.Layout(c.dc, extent), 1);
  EXPECT_EQ(text.GetWord(4)->GetBounds().right, extent.right);
  EXPECT_EQ(text.GetWord(0)->GetBounds().left, 0);
}

TEST(PKTextLayout, TheExtentStopsAt8192AndAnEmptyBlockHasNone) {
  PKText text;
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += A("日");
  Make(text, wide, 0);  // 300 x 32 pixels
  KxRect extent;
  Canvas c(4, 4);
  ASSERT_EQ(text.Layout(c.dc, extent), 1);
  EXPECT_EQ(extent, KxRect(0, 0, 8192, 32 * 1 + 0 * 0 + text.GetWord(0)->GetBounds().Height() - 32));

  // A gap read from a file may be any size: the text still ends at the cap.
  PKText far;
  Make(far, "ab", 0);
  far.GetWord(1)->SetGap(1e12);
  ASSERT_EQ(far.Layout(c.dc, extent), 1);
  EXPECT_EQ(extent.right, 8192);

  PKText empty;
  extent = KxRect(1, 2, 3, 4);
  EXPECT_EQ(empty.Layout(c.dc, extent), 0);
  EXPECT_TRUE(extent.IsRectEmpty());
  EXPECT_EQ(empty.Draw(c.dc), 0);
}

TEST(PKTextLayout, OutlinedLettersDrawOnlyTheirOutline) {
  PKText plain, outlined;
  Make(plain, A("■"), 0, 36.0);
  Make(outlined, A("■"), 0, 36.0);
  outlined.GetWord(0)->SetFlags(PKTextWord::kOutline2);
  Drawn p(plain), o(outlined);
  const KxRect box = p.canvas.InkBox(KxRect(0, 0, 400, 400));
  ASSERT_FALSE(box.IsRectEmpty());
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  EXPECT_TRUE(p.canvas.Ink(cx, cy));
  EXPECT_FALSE(o.canvas.Ink(cx, cy));
  // A frame two pixels wide along the letter's edge (the plain letter's grey
  // edge pixels lie at most one pixel further out).
  const KxRect frame = o.canvas.InkBox(KxRect(0, 0, 400, 400));
  EXPECT_LE(std::abs(frame.left - box.left), 1);
  EXPECT_LE(std::abs(frame.right - box.right), 1);
  EXPECT_TRUE(o.canvas.Ink(frame.left, cy));
  EXPECT_TRUE(o.canvas.Ink(frame.left + 1, cy));
  EXPECT_FALSE(o.canvas.Ink(frame.left + 2, cy));
  EXPECT_TRUE(o.canvas.Ink(cx, frame.top + 1));
  EXPECT_FALSE(o.canvas.Ink(cx, frame.top + 2));
}

// A picture for people to look at: a vertical block with ruby, an upright run,
// half-width punctuation and centred columns, and the same text horizontal.
TEST(PKTextLayout, PictureOfVerticalAndHorizontalText) {
  const std::string words = A("「今日は、12月の\r\n東京です。」\r\n雨ー（小さいっ）");
  PKText vertical;
  Make(vertical, words, PKText::kVertical | PKText::kCentred);
  for (int i = 0; i < vertical.GetWordCount(); ++i) {
    const std::string t = vertical.GetWord(i)->GetText().GetStr();
    if (t == "1" || t == "2") vertical.GetWord(i)->SetFlags(PKTextWord::kUpright);
  }
  PKTextRubi ruby;
  ruby.SetText(A("とうきょう").c_str());
  ruby.SetFace(kFace.c_str());
  ruby.SetSize(9.0);
  ruby.SetWords(10, 11);
  vertical.AddRuby(ruby);
  PKText horizontal(vertical);
  horizontal.SetFlags(0);
  Canvas c(640, 420);
  KxRect v, h;
  ASSERT_EQ(vertical.Layout(c.dc, v), 1);
  SetViewportOrgEx(c.dc, 20, 20, nullptr);
  vertical.Draw(c.dc);
  ASSERT_EQ(horizontal.Layout(c.dc, h), 1);
  SetViewportOrgEx(c.dc, 60 + v.right, 20, nullptr);
  horizontal.Draw(c.dc);
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  EXPECT_GT(c.InkIn(KxRect(20, 20, 20 + v.right, 20 + v.bottom)), 500);
  const std::string folder = std::string(PK_BINARY_DIR) + "/text";
  CreateDirectoryA(folder.c_str(), nullptr);
  EXPECT_TRUE(pkSaveBitmapPng(c.bm, (folder + "/text_block.png").c_str()));
}
