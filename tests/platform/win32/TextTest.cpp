#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PkGdiCanvas.h"
#include "PkLibraryLoading.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kInk = RGB(200, 0, 40);
const std::string kSongTi = pkUtf8ToAnsi("宋体");

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom exclusive
  bool empty() const { return right < 0; }
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Bounding box of every pixel that is not the background.
Box inkBox(const GdiCanvas& c, COLORREF background = kWhite) {
  Box b;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (c.at(x, y) != background) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
      }
  return b;
}

// A canvas with a font selected, transparent background and kInk text.
struct TextCanvas : GdiCanvas {
  HFONT font;
  HGDIOBJ oldFont;
  TextCanvas(int w, int h, const std::string& face, int height, int escapement = 0, BYTE quality = 0,
             BYTE underline = 0)
      : GdiCanvas(w, h) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfQuality = quality;
    lf.lfUnderline = underline;
    strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    font = CreateFontIndirectA(&lf);
    oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kInk);
  }
  ~TextCanvas() {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  SIZE extent(const std::string& s) {
    SIZE e{};
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &e);
    return e;
  }
  TEXTMETRICA metrics() {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm;
  }
  void out(int x, int y, const std::string& s) { TextOutA(dc, x, y, s.c_str(), static_cast<int>(s.size())); }
  // The ink pixels as a picture cropped to their box.
  std::string cropped(COLORREF ink) const {
    Box b = inkBox(*this);
    std::string s;
    for (int y = b.top; y < b.bottom; ++y) {
      for (int x = b.left; x < b.right; ++x) s += at(x, y) == ink ? '#' : '.';
      s += '\n';
    }
    return s;
  }
};

TEST(TextOut, ReferencePointFollowsTheTextAlignment) {
  const std::string text = pkUtf8ToAnsi("中文字");
  TextCanvas c(200, 100, kSongTi, -16);
  SIZE e = c.extent(text);
  TEXTMETRICA tm = c.metrics();
  ASSERT_EQ(e.cx, 48);
  struct Case {
    UINT align;
    int x, y;
    int left, top;  // where the text's cell box must start
  };
  const Case cases[] = {
      {TA_LEFT | TA_TOP, 20, 10, 20, 10},
      {TA_RIGHT | TA_TOP, 120, 10, 120 - 48, 10},
      {TA_CENTER | TA_TOP, 100, 10, 100 - 24, 10},
      {TA_LEFT | TA_BOTTOM, 20, 80, 20, 80 - tm.tmHeight},
      {TA_LEFT | TA_BASELINE, 20, 60, 20, 60 - tm.tmAscent},
  };
  for (const Case& k : cases) {
    c.clear(kWhite);
    SetTextAlign(c.dc, k.align);
    ASSERT_TRUE(TextOutA(c.dc, k.x, k.y, text.c_str(), static_cast<int>(text.size())));
    Box b = inkBox(c);
    ASSERT_FALSE(b.empty()) << k.align;
    EXPECT_GE(b.left, k.left) << k.align;
    EXPECT_LE(b.right, k.left + e.cx) << k.align;
    EXPECT_GE(b.top, k.top) << k.align;
    EXPECT_LE(b.bottom, k.top + e.cy) << k.align;
    // The glyphs fill most of their cells: the box is not a fraction of the text.
    EXPECT_GT(b.width(), 40) << k.align;
    EXPECT_GT(b.height(), 10) << k.align;
    EXPECT_GT(c.count(kInk), 50) << "fully covered pixels are exactly the text colour";
  }
  SetTextAlign(c.dc, TA_LEFT | TA_TOP);
  EXPECT_EQ(GetTextAlign(c.dc), (UINT)(TA_LEFT | TA_TOP));
}

TEST(TextOut, OpaqueBackgroundFillsExactlyTheCells) {
  const std::string text = "Ab" + pkUtf8ToAnsi("中");
  TextCanvas c(120, 60, kSongTi, -20);
  SIZE e = c.extent(text);
  const COLORREF bk = RGB(0, 90, 255);
  SetBkColor(c.dc, bk);
  SetBkMode(c.dc, OPAQUE);
  c.out(7, 9, text);
  Box b = inkBox(c);
  EXPECT_EQ(b.left, 7);
  EXPECT_EQ(b.top, 9);
  EXPECT_EQ(b.width(), e.cx);
  EXPECT_EQ(b.height(), e.cy);
  EXPECT_GT(c.count(bk), e.cx * e.cy / 2);
  EXPECT_GT(c.count(kInk), 20);
}

TEST(TextOut, QualityDecidesBetweenGreyEdgesAndTwoColours) {
  for (BYTE quality : {(BYTE)DEFAULT_QUALITY, (BYTE)NONANTIALIASED_QUALITY}) {
    TextCanvas c(80, 40, kSongTi, -24, 0, quality);
    SetTextColor(c.dc, RGB(0, 0, 0));
    c.out(2, 2, pkUtf8ToAnsi("永"));
    int black = c.count(RGB(0, 0, 0)), white = c.count(kWhite);
    int other = c.w * c.h - black - white;
    EXPECT_GT(black, 30);
    if (quality == NONANTIALIASED_QUALITY) {
      EXPECT_EQ(other, 0) << "no grey pixels without antialiasing";
    } else {
      EXPECT_GT(other, 10) << "antialiased edges";
    }
  }
}

// Grey text edges on a 32-bit surface blend with their own loop; a 24-bit
// surface takes the general per-pixel path. Coloured ink over a coloured
// ground must give the same pixels on both, channel by channel.
TEST(TextOut, GreyEdgesBlendTheSameOnThirtyTwoAndTwentyFourBitSurfaces) {
  const COLORREF ink = RGB(200, 40, 90), ground = RGB(10, 180, 60);
  auto draw = [&](int bpp) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 96;
    bi.bmiHeader.biHeight = -40;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bpp);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    HBRUSH brush = CreateSolidBrush(ground);
    RECT all = {0, 0, 96, 40};
    FillRect(dc, &all, brush);
    LOGFONTA lf{};
    lf.lfHeight = -24;
    lf.lfCharSet = GB2312_CHARSET;
    strncpy(lf.lfFaceName, kSongTi.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    const std::string text = pkUtf8ToAnsi("永和");
    TextOutA(dc, 2, 4, text.c_str(), static_cast<int>(text.size()));
    std::vector<COLORREF> out;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 96; ++x) out.push_back(GetPixel(dc, x, y));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBm);
    DeleteObject(font);
    DeleteObject(brush);
    DeleteDC(dc);
    DeleteObject(bm);
    return out;
  };
  const std::vector<COLORREF> wide = draw(32), narrow = draw(24);
  size_t edges = 0, wrong = 0;
  for (size_t i = 0; i < wide.size(); ++i) {
    edges += wide[i] != ink && wide[i] != ground;
    wrong += wide[i] != narrow[i];
  }
  EXPECT_GT(edges, 20u);
  EXPECT_EQ(wrong, 0u);
}

// Text and one-value pattern fills on a 1-bit surface take their own loops
// (whole bytes, the glyphs' packed bits above a coverage threshold); a 4-bit
// surface of the same two colours takes the general per-pixel path. Black on
// white, white on black and grey ink (a higher threshold: only the inner
// pixels of a glyph turn black), the fills at edges that do not fall on bytes,
// text clipped at edges that cut glyphs at odd pixels, glyphs narrower and
// wider than eight bytes: the same pixels on both.
TEST(TextOut, OneBitSurfacesDrawAsTheGeneralPath) {
  constexpr int kWidth = 301, kHeight = 110;
  auto draw = [&](int bpp, COLORREF ink, DWORD groundRop, const RECT* clip, int size, int x) {
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = kWidth;
    bi->bmiHeader.biHeight = kHeight;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
    bi->bmiHeader.biClrUsed = bpp == 1 ? 2 : 16;
    // 0 black, the rest white (whiteness sets every bit of a 4-bit pixel).
    for (int i = 1; i < 16; ++i) bi->bmiColors[i] = RGBQUAD{255, 255, 255, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, kWidth, kHeight, groundRop);
    PatBlt(dc, 3, 1, 13, 5, groundRop == WHITENESS ? BLACKNESS : WHITENESS);
    LOGFONTA lf{};
    lf.lfHeight = -size;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfQuality = PROOF_QUALITY;
    strncpy(lf.lfFaceName, kSongTi.c_str(), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    const std::string text = pkUtf8ToAnsi("永和。");
    ExtTextOutA(dc, x, 7, clip ? ETO_CLIPPED : 0, clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    std::vector<COLORREF> out;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) out.push_back(GetPixel(dc, x, y));
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBm);
    DeleteObject(font);
    DeleteDC(dc);
    DeleteObject(bm);
    return out;
  };
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), grey = RGB(100, 100, 100);
  // Edges off the bytes, cutting the first and last glyphs.
  const RECT cut = {13, 11, 70, 30}, cutLarge = {21, 19, 251, 93};
  struct Case {
    COLORREF ink;
    DWORD ground;
    COLORREF drawn;  // the palette colour the ink sets
    const RECT* clip;
    int size;
    size_t atLeast;  // pixels of that colour, the filled block's included
  };
  const Case cases[] = {
      {black, WHITENESS, black, nullptr, 26, 150}, {white, BLACKNESS, white, nullptr, 26, 150},
      {grey, WHITENESS, black, nullptr, 26, 150},  {black, WHITENESS, black, &cut, 26, 120},
      {white, BLACKNESS, white, &cut, 26, 120},    {grey, WHITENESS, black, &cut, 26, 100},
      {black, WHITENESS, black, nullptr, 90, 1500}, {grey, WHITENESS, black, &cutLarge, 90, 1000},
      {white, BLACKNESS, white, &cutLarge, 90, 1000},
  };
  // Glyphs at other places in the surface's bytes.
  for (int x : {3, 6}) {
    std::vector<COLORREF> blackOnWhite;
    for (const Case& c : cases) {
      const std::vector<COLORREF> one = draw(1, c.ink, c.ground, c.clip, c.size, x),
                                  four = draw(4, c.ink, c.ground, c.clip, c.size, x);
      size_t inked = 0, wrong = 0;
      for (size_t i = 0; i < one.size(); ++i) {
        inked += one[i] == c.drawn;
        wrong += one[i] != four[i];
      }
      const std::string what = std::to_string(c.ink) + " size " + std::to_string(c.size) + " x " + std::to_string(x) +
                               (c.clip ? " clipped" : "");
      EXPECT_GT(inked, c.atLeast) << what;
      EXPECT_EQ(wrong, 0u) << what;
      if (c.ink == black && !c.clip && c.size == 26) blackOnWhite = one;
      if (c.ink == grey && !c.clip) {
        // Grey ink blackens fewer pixels than black ink, and only where black ink does.
        size_t fewer = 0, outside = 0;
        for (size_t i = 0; i < one.size(); ++i) {
          fewer += blackOnWhite[i] == black && one[i] != black;
          outside += one[i] == black && blackOnWhite[i] != black;
        }
        EXPECT_GT(fewer, 20u) << what;
        EXPECT_EQ(outside, 0u) << what;
      }
    }
  }
}

TEST(ExtTextOut, ClippingOpaqueRectangleAndAdvances) {
  const std::string text = pkUtf8ToAnsi("中中");
  TextCanvas c(200, 60, kSongTi, -20);
  // Clipped to the left half of the first character.
  RECT clip{10, 0, 20, 60};
  ASSERT_TRUE(ExtTextOutA(c.dc, 10, 10, ETO_CLIPPED, &clip, text.c_str(), 4, nullptr));
  Box b = inkBox(c);
  EXPECT_GE(b.left, 10);
  EXPECT_LE(b.right, 20);

  // An opaque rectangle is filled even without text.
  c.clear(kWhite);
  SetBkColor(c.dc, RGB(10, 20, 30));
  RECT r{5, 5, 25, 15};
  ASSERT_TRUE(ExtTextOutA(c.dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr));
  EXPECT_EQ(c.count(RGB(10, 20, 30)), 200);
  EXPECT_EQ(c.at(5, 5), RGB(10, 20, 30));
  EXPECT_EQ(c.at(25, 15), kWhite);

  // Advances per byte: the double-byte character takes the sum of its two entries.
  c.clear(kWhite);
  const INT dx[] = {50, 10, 0, 0};
  ASSERT_TRUE(ExtTextOutA(c.dc, 10, 10, 0, nullptr, text.c_str(), 4, dx));
  Box wide = inkBox(c);
  c.clear(kWhite);
  ExtTextOutA(c.dc, 10, 10, 0, nullptr, text.c_str(), 4, nullptr);
  Box plain = inkBox(c);
  EXPECT_EQ(wide.left, plain.left);
  EXPECT_EQ(wide.right - plain.right, 60 - 20) << "the second character moved by the given advance";
}

TEST(TextOut, UpdateCurrentPositionContinuesTheLine) {
  TextCanvas a(200, 40, "DejaVu Sans", -16);
  a.out(5, 5, "abcabc");
  TextCanvas b(200, 40, "DejaVu Sans", -16);
  SetTextAlign(b.dc, TA_UPDATECP);
  MoveToEx(b.dc, 5, 5, nullptr);
  b.out(999, 999, "abc");  // the coordinates are ignored
  b.out(0, 0, "abc");
  POINT p{};
  GetCurrentPositionEx(b.dc, &p);
  EXPECT_EQ(p.x, 5 + b.extent("abcabc").cx);
  EXPECT_EQ(p.y, 5);
  EXPECT_EQ(a.picture(kInk), b.picture(kInk));
}

TEST(TextOut, UnderlineRunsUnderTheWholeText) {
  TextCanvas c(100, 40, "DejaVu Sans", -16, 0, 0, 1);
  SIZE e = c.extent("a b");
  c.out(10, 5, "a b");
  TEXTMETRICA tm = c.metrics();
  EXPECT_TRUE(tm.tmUnderlined);
  // Some row below the baseline is ink from start to end.
  bool full = false;
  for (int y = 5 + tm.tmAscent; y < 5 + tm.tmHeight && !full; ++y) {
    bool row = true;
    for (int x = 10; x < 10 + e.cx; ++x) row = row && c.at(x, y) == kInk;
    full = row;
  }
  EXPECT_TRUE(full);
}

// "@" faces at an escapement of 2700: the line runs downward, full-width
// characters stand upright and Latin letters lie on their side.
TEST(VerticalText, FullWidthCharactersStandUprightAndTheLineRunsDown) {
  const std::string one = pkUtf8ToAnsi("永");
  TextCanvas h(60, 60, kSongTi, -32, 0, NONANTIALIASED_QUALITY);
  h.out(10, 10, one);
  TextCanvas v(60, 60, "@" + kSongTi, -32, 2700, NONANTIALIASED_QUALITY);
  v.out(50, 10, one);
  EXPECT_EQ(h.cropped(kInk), v.cropped(kInk)) << "the same upright glyph";

  const std::string three = pkUtf8ToAnsi("中文字");
  TextCanvas col(100, 160, "@" + kSongTi, -32, 2700);
  SIZE e = col.extent(three);
  EXPECT_EQ(e.cx, 96) << "extents are along the baseline";
  col.out(70, 20, three);  // TA_TOP: the cells lie left of x, from y downward
  Box b = inkBox(col);
  EXPECT_GT(b.height(), 80);
  EXPECT_LT(b.width(), 40);
  EXPECT_LE(b.right, 70 + 1);
  EXPECT_GE(b.left, 70 - e.cy - 1);
  EXPECT_GE(b.top, 20 - 1) << "ink may reach a pixel beyond the em box";
  EXPECT_LE(b.bottom, 20 + 96 + 1);

  // A tall Latin letter turns on its side.
  TextCanvas lat(100, 100, "@" + kSongTi, -40, 2700);
  lat.out(70, 10, "l");
  Box l = inkBox(lat);
  EXPECT_GT(l.width(), l.height());
}

// Brackets and the ideographic full stop have forms of their own in a column:
// the corner bracket's vertical form is not the horizontal glyph standing upright.
TEST(VerticalText, BracketsTakeTheirVerticalForms) {
  const std::string bracket = pkUtf8ToAnsi("「");
  TextCanvas h(60, 60, kSongTi, -32, 0, NONANTIALIASED_QUALITY);
  h.out(10, 10, bracket);
  TextCanvas v(60, 60, "@" + kSongTi, -32, 2700, NONANTIALIASED_QUALITY);
  v.out(50, 10, bracket);
  Box hb = inkBox(h), vb = inkBox(v);
  ASSERT_GT(hb.width(), 0);
  ASSERT_GT(vb.width(), 0);
  EXPECT_NE(h.cropped(kInk), v.cropped(kInk)) << "the horizontal bracket stood upright";
  // The horizontal bracket opens to the lower right of its corner, the vertical
  // one to the lower left: its ink is wider than tall.
  EXPECT_GT(hb.height(), hb.width());
  EXPECT_GT(vb.width(), vb.height());
}

void BracketsKeepTheirPlainGlyphs() {
  const std::string bracket = pkUtf8ToAnsi("「");
  TextCanvas h(60, 60, kSongTi, -32, 0, NONANTIALIASED_QUALITY);
  h.out(10, 10, bracket);
  TextCanvas v(60, 60, "@" + kSongTi, -32, 2700, NONANTIALIASED_QUALITY);
  v.out(50, 10, bracket);
  ASSERT_GT(inkBox(v).width(), 0);
  EXPECT_EQ(h.cropped(kInk), v.cropped(kInk)) << "not the horizontal bracket stood upright";
  EXPECT_EQ(pktest::LoadedLibrary("libharfbuzz.so").rfind(pktest::StandInFolder() + "/", 0), 0u)
      << "the stand-in was not the library found: " << pktest::LoadedLibrary("libharfbuzz.so");
}

// HarfBuzz found without its functions (or none found): upright text is drawn
// with the plain glyphs standing upright, and stderr says why.
TEST(VerticalText, WithoutHarfBuzzBracketsKeepTheirPlainGlyphs) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pktest::ScopedEnv standIn("LD_LIBRARY_PATH", pktest::StandInFirst("libharfbuzz.so"));
  EXPECT_EXIT(
      {
        BracketsKeepTheirPlainGlyphs();
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0),
      "Vertical text: libharfbuzz[^ ]* lacks hb_ft_font_create_referenced; upright text keeps its plain glyphs");
}

TEST(VerticalText, EscapementTurnsTheBaselineOfAnyFace) {
  TextCanvas up(100, 160, "DejaVu Sans", -24, 900);
  up.out(40, 140, "llll");  // runs upward from (40, 140)
  Box b = inkBox(up);
  EXPECT_GT(b.height(), b.width());
  EXPECT_LE(b.bottom, 141);
  EXPECT_GE(b.left, 40 - 1) << "escapement 900: the glyph tops face left, the cells lie right of x";
}

// Text drawn between BeginPath and EndPath paints nothing and adds its
// letters' shapes: the region of the path covers exactly the ink the same text
// draws, and framing it leaves the inside of a thick letter empty.
TEST(TextOut, InAPathTheLettersBecomeItsShape) {
  const std::string block = pkUtf8ToAnsi("■");
  TextCanvas drawn(80, 80, kSongTi, -48, 0, NONANTIALIASED_QUALITY);
  drawn.out(10, 10, block);
  TextCanvas path(80, 80, kSongTi, -48, 0, NONANTIALIASED_QUALITY);
  SetViewportOrgEx(path.dc, 3, 2, nullptr);  // the path is kept in device units
  ASSERT_TRUE(BeginPath(path.dc));
  path.out(7, 8, block);
  ASSERT_TRUE(EndPath(path.dc));
  EXPECT_TRUE(inkBox(path).empty());
  HRGN shape = PathToRegion(path.dc);
  ASSERT_NE(shape, nullptr);
  int inside = 0, mismatched = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool ink = drawn.at(x, y) == kInk;
      inside += ink;
      mismatched += ink != static_cast<bool>(PtInRegion(shape, x, y));
    }
  EXPECT_GT(inside, 400);
  EXPECT_EQ(mismatched, 0);

  SetViewportOrgEx(path.dc, 0, 0, nullptr);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FrameRgn(path.dc, shape, black, 2, 2);
  Box box = inkBox(drawn);
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  EXPECT_EQ(path.at(box.left, cy), RGB(0, 0, 0));
  EXPECT_EQ(path.at(cx, cy), kWhite);
  DeleteObject(shape);
}

TEST(DrawText, MeasuresAlignsAndClips) {
  TextCanvas c(200, 100, kSongTi, -16);
  TEXTMETRICA tm = c.metrics();
  const std::string text = pkUtf8ToAnsi("文本");
  RECT r{10, 10, 10, 10};
  int h = DrawTextA(c.dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(h, tm.tmHeight);
  EXPECT_EQ(r.right, 10 + 32);
  EXPECT_EQ(r.bottom, 10 + tm.tmHeight);
  EXPECT_EQ(inkBox(c).right, -1) << "measuring draws nothing";

  RECT two{0, 0, 100, 0};
  std::string lines = "a\nb\r\nc";
  EXPECT_EQ(DrawTextA(c.dc, lines.c_str(), -1, &two, DT_CALCRECT), 3 * tm.tmHeight);

  // Centred in both directions.
  RECT box{20, 20, 180, 80};
  int top = DrawTextA(c.dc, text.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(top, (20 + 80 - tm.tmHeight) / 2 - 20 + tm.tmHeight);
  Box b = inkBox(c);
  EXPECT_NEAR((b.left + b.right) / 2.0, 100, 2);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, 50, 3);

  // Right-aligned and clipped to its rectangle.
  c.clear(kWhite);
  RECT narrow{30, 10, 50, 40};
  DrawTextA(c.dc, text.c_str(), -1, &narrow, DT_RIGHT | DT_SINGLELINE);
  b = inkBox(c);
  EXPECT_GE(b.left, 30);
  EXPECT_LE(b.right, 50);
  EXPECT_GT(b.width(), 14);
}

TEST(DrawText, WordBreakEllipsisAndPrefixes) {
  TextCanvas c(200, 200, kSongTi, -16);
  TEXTMETRICA tm = c.metrics();
  // Chinese text breaks between any two characters.
  const std::string para = pkUtf8ToAnsi("中文字符串换行测试");
  RECT r{0, 0, 50, 0};
  EXPECT_EQ(DrawTextA(c.dc, para.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK), 3 * tm.tmHeight);
  EXPECT_LE(r.right, 50);
  // Latin text breaks after spaces; a word wider than the line stays whole.
  RECT w{0, 0, 60, 0};
  DrawTextA(c.dc, "aa bb cc", -1, &w, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(w.bottom, 2 * tm.tmHeight);
  RECT longWord{0, 0, 10, 0};
  EXPECT_EQ(DrawTextA(c.dc, "abcdefgh", -1, &longWord, DT_CALCRECT | DT_WORDBREAK), tm.tmHeight);

  // The end ellipsis keeps the text inside the rectangle.
  c.clear(kWhite);
  RECT e{0, 0, 60, 30};
  DrawTextA(c.dc, para.c_str(), -1, &e, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  EXPECT_LE(inkBox(c).right, 60);
  c.clear(kWhite);
  DrawTextA(c.dc, para.c_str(), -1, &e, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(inkBox(c).right, 60) << "without the ellipsis the text runs on";

  // "&&" is one ampersand; "&F" underlines F; DT_NOPREFIX shows the text as it is.
  RECT m{0, 0, 200, 0};
  DrawTextA(c.dc, "&File", -1, &m, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(m.right, c.extent("File").cx);
  m = RECT{0, 0, 200, 0};
  DrawTextA(c.dc, "&File", -1, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(m.right, c.extent("&File").cx);
  m = RECT{0, 0, 200, 0};
  DrawTextA(c.dc, "a&&b", -1, &m, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(m.right, c.extent("a&b").cx);

  TextCanvas plain(100, 40, "DejaVu Sans", -16);
  TextCanvas marked(100, 40, "DejaVu Sans", -16);
  RECT at{0, 0, 100, 40};
  DrawTextA(plain.dc, "File", -1, &at, DT_SINGLELINE);
  DrawTextA(marked.dc, "&File", -1, &at, DT_SINGLELINE);
  int extra = marked.count(kInk) - plain.count(kInk);
  EXPECT_GE(extra, plain.extent("F").cx / 2) << "an underline under F";
  EXPECT_LE(inkBox(marked).right, plain.extent("F").cx + inkBox(plain).right);
}

TEST(TextOut, PictureOfHorizontalAndVerticalChineseText) {
  GdiCanvas c(360, 440);
  SetBkMode(c.dc, TRANSPARENT);
  HFONT h = CreateFontA(-28, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, kSongTi.c_str());
  HFONT v = CreateFontA(-28, 0, 2700, 2700, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, ("@" + kSongTi).c_str());
  HGDIOBJ old = SelectObject(c.dc, h);
  SetTextColor(c.dc, RGB(0, 0, 0));
  std::string line = pkUtf8ToAnsi("漫画原稿「横排」ABC。");
  TextOutA(c.dc, 10, 10, line.c_str(), static_cast<int>(line.size()));
  SelectObject(c.dc, v);
  SetTextColor(c.dc, RGB(180, 0, 0));
  std::string col = pkUtf8ToAnsi("竖排文字「台词」，ABC。");
  TextOutA(c.dc, 340, 50, col.c_str(), static_cast<int>(col.size()));
  SelectObject(c.dc, old);
  DeleteObject(h);
  DeleteObject(v);
  std::string path = std::string(PK_BINARY_DIR) + "/text_sample.png";
  ASSERT_TRUE(pkSaveDCPng(c.dc, path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 500u);
  Box b = inkBox(c);
  EXPECT_GT(b.height(), 300) << "the vertical line runs far down";
}

TEST(TextOut, BadArgumentsFailWithoutDrawing) {
  TextCanvas c(40, 40, kSongTi, -16);
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "a", 1));
  EXPECT_FALSE(TextOutA(c.dc, 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutA(c.dc, 0, 0, "a", -1));
  EXPECT_TRUE(TextOutA(c.dc, 0, 0, "", 0));
  SIZE s;
  EXPECT_FALSE(GetTextExtentPoint32A(c.dc, "a", 1, nullptr));
  EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "a", 1, &s));
  EXPECT_EQ(DrawTextA(c.dc, "a", 1, nullptr, 0), 0);
  // A lone lead byte at the end is drawn as a replacement, never read past.
  std::string cut = pkUtf8ToAnsi("中").substr(0, 1);
  EXPECT_TRUE(GetTextExtentPoint32A(c.dc, cut.c_str(), 1, &s));
  EXPECT_EQ(s.cx, c.extent("?").cx);
  EXPECT_EQ(inkBox(c).right, -1);
}

}  // namespace
