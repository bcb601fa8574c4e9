// Laid-out vertical columns against an outside reference: HarfBuzz's own
// shaper (hb-shape --direction=ttb) on the same font file gives each glyph's
// advance down the column and, for the vertical forms, where its ink lies in
// the em box; the column drawn by the text block must advance and put its ink
// the same way. Also: a face that is not installed, set vertically, takes a
// face with vertical forms, so that 、 stands in the top right of its cell.
// Needs hb-shape (libharfbuzz-bin) and a Japanese face with vertical forms
// (fonts-ipaexfont-mincho); outside CI a missing one skips with a message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "PKAppHost.h"
#include "PKText.h"
#include "PKTextWord.h"
#include "PkGdiCanvas.h"
#include "win32/codepage.h"
#include "win32/font.h"

using namespace PKTOOL;

namespace {

constexpr double kResolution = 96.0;
constexpr double kSize = 24.0;  // 32 pixels at 96 dots per inch
constexpr int kEm = 32;
const char* const kVerticalFace = "IPAexMincho";

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// The reason the reference cannot run here, empty when it can.
std::string MissingReference(std::string& fontFile) {
  if (Run("command -v hb-shape").empty()) return "hb-shape is not installed (package libharfbuzz-bin)";
  const std::string family = Run(std::string("fc-match -f '%{family[0]}' '") + kVerticalFace + "'");
  if (family != kVerticalFace) return std::string(kVerticalFace) + " is not installed (package fonts-ipaexfont-mincho)";
  fontFile = Run(std::string("fc-match -f '%{file}' '") + kVerticalFace + "'");
  return fontFile.empty() ? "fontconfig names no file for the face" : "";
}

#define REQUIRE_REFERENCE(fontFile)                                                     \
  do {                                                                                  \
    const std::string why = MissingReference(fontFile);                                 \
    if (!why.empty()) {                                                                 \
      if (std::getenv("CI")) FAIL() << why;                                             \
      GTEST_SKIP() << "outside reference missing: " << why;                             \
    }                                                                                   \
  } while (0)

// One glyph of hb-shape's json output at the em size in pixels.
struct Shaped {
  int glyph, dx, dy, ax, ay, xb, yb, w, h;
};

std::vector<Shaped> ShapeVertical(const std::string& fontFile, const std::string& utf8) {
  const std::string out = Run("hb-shape --direction=ttb --no-glyph-names --show-extents --output-format=json "
                              "--font-size=" + std::to_string(kEm) + " '" + fontFile + "' '" + utf8 + "'");
  std::vector<Shaped> glyphs;
  const std::regex item(R"(\{"g":(\d+),"cl":\d+,"dx":(-?\d+),"dy":(-?\d+),"ax":(-?\d+),"ay":(-?\d+),)"
                        R"("xb":(-?\d+),"yb":(-?\d+),"w":(-?\d+),"h":(-?\d+)\})");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    Shaped s{};
    int* fields[] = {&s.glyph, &s.dx, &s.dy, &s.ax, &s.ay, &s.xb, &s.yb, &s.w, &s.h};
    for (int i = 0; i < 9; ++i) *fields[i] = std::stoi(m[i + 1].str());
    glyphs.push_back(s);
  }
  return glyphs;
}

// The horizontal glyph hb-shape picks for the character (no vertical form).
int HorizontalGlyph(const std::string& fontFile, const std::string& utf8) {
  const std::string out = Run("hb-shape --no-glyph-names --no-positions --no-clusters '" + fontFile + "' '" + utf8 + "'");
  return std::atoi(out.c_str() + (out.empty() ? 0 : 1));
}

// The text cell height of the face's horizontal font at the test size.
int CellHeight(const char* face) {
  GdiCanvas c(4, 4);
  HFONT font = pkGetAppHost()->CreateTextFont(face, kSize, 0, 0, 0, 0, 0, kResolution);
  HGDIOBJ old = SelectObject(c.dc, font);
  const std::string ansi = pkUtf8ToAnsi("日");
  SIZE s{};
  GetTextExtentPoint32A(c.dc, ansi.c_str(), static_cast<int>(ansi.size()), &s);
  SelectObject(c.dc, old);
  DeleteObject(font);
  return s.cy;
}

struct Column {
  PKText text;
  GdiCanvas canvas{200, 400};
  KxRect extent;
  Column(const std::string& utf8, const char* face, bool halfWidth) {
    SetBkMode(canvas.dc, TRANSPARENT);
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    text.SetResolution(kResolution);
    text.SetFlags(PKText::kVertical);
    if (!halfWidth) text.SetHalfWidthMask(0);
    text.SetTextWithFont(pkUtf8ToAnsi(utf8).c_str(), pkUtf8ToAnsi(face).c_str(), kSize);
    EXPECT_EQ(text.Layout(canvas.dc, extent), 1);
    EXPECT_EQ(text.Draw(canvas.dc), 1);
  }
  bool Ink(int x, int y) const {
    return x >= 0 && y >= 0 && x < canvas.w && y < canvas.h && (canvas.bits[y * canvas.w + x] & 0xFFFFFF) != 0xFFFFFF;
  }
  int InkIn(const KxRect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Ink(x, y);
    return n;
  }
  KxRect InkBox(const KxRect& r) const {
    KxRect box(1 << 20, 1 << 20, -1, -1);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Ink(x, y))
          box = KxRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                       std::max<int>(box.bottom, y + 1));
    return box.right < 0 ? KxRect() : box;
  }
};

}  // namespace

// Each turned glyph of the column advances by hb-shape's vertical advance, and
// every glyph's ink lies where hb-shape places the glyph it chose (the vertical form for
// the marks, small kana and brackets) in the em box, within 2 pixels (the
// reference gives outline extents, the column is drawn 1-bit).
TEST(PKTextShaping, AColumnAdvancesAndPlacesItsGlyphsAsHarfBuzzDoes) {
  std::string fontFile;
  REQUIRE_REFERENCE(fontFile);
  const std::vector<std::string> chars = {"日", "、", "。", "ぁ", "「", "本", "」"};
  std::string utf8;
  for (const std::string& c : chars) utf8 += c;
  const std::vector<Shaped> shaped = ShapeVertical(fontFile, utf8);
  ASSERT_EQ(shaped.size(), chars.size());
  // The marks and brackets take vertical forms: other glyphs than their horizontal ones.
  for (int i : {1, 2, 3, 4, 6}) EXPECT_NE(shaped[i].glyph, HorizontalGlyph(fontFile, chars[i])) << chars[i];

  Column column(utf8, kVerticalFace, false);
  ASSERT_EQ(column.text.GetWordCount(), static_cast<int>(chars.size()));
  int penY = column.text.GetWord(0)->GetBounds().top;
  const int uprightCell = CellHeight(kVerticalFace);
  EXPECT_GE(uprightCell, kEm);
  for (size_t i = 0; i < chars.size(); ++i) {
    const KxRect& cell = column.text.GetWord(static_cast<int>(i))->GetBounds();
    const Shaped& g = shaped[i];
    EXPECT_EQ(cell.top, penY) << chars[i];
    // The turned marks advance by HarfBuzz's vertical advance (the em); an
    // upright character advances by its horizontal font's cell height, which
    // for this face is more than the em (the layout measures upright
    // characters in the horizontal font).
    const bool turned = PKText::IsRotatedGlyph(pkUtf8ToAnsi(chars[i]).c_str());
    EXPECT_EQ(cell.Height(), turned ? -g.ay : uprightCell) << chars[i];
    penY += cell.Height();
    // The reference ink box: x from the column's middle, y down from the cell's top.
    const int middle = (cell.left + cell.right) / 2;
    const KxRect expected(middle + g.dx + g.xb, cell.top - g.dy - g.yb, middle + g.dx + g.xb + g.w,
                          cell.top - g.dy - g.yb - g.h);
    const KxRect ink = column.InkBox(KxRect(cell.left - 4, cell.top, cell.right + 4, cell.bottom));
    ASSERT_FALSE(ink.IsRectEmpty()) << chars[i];
    EXPECT_NEAR(ink.left, expected.left, 2) << chars[i];
    EXPECT_NEAR(ink.right, expected.right, 2) << chars[i];
    EXPECT_NEAR(ink.top, expected.top, 2) << chars[i];
    EXPECT_NEAR(ink.bottom, expected.bottom, 2) << chars[i];
  }
}

// A face that is not installed ("宋体" stands for the CJK font, which has no
// vertical form of 、) set vertically takes the installed face with vertical
// forms: 、 then stands in the top right quarter of its own cell, as the
// vertical form does, and no ink reaches past the cell.
TEST(PKTextShaping, AStandInFaceGivesVerticalCommasTheirPlaceInTheCell) {
  std::string fontFile;
  REQUIRE_REFERENCE(fontFile);
  for (const char* face : {"宋体", "Quillpage-PGA"}) {
    Column column("日、日", face, false);
    ASSERT_EQ(column.text.GetWordCount(), 3);
    const KxRect& cell = column.text.GetWord(1)->GetBounds();
    const KxRect ink = column.InkBox(cell);
    ASSERT_FALSE(ink.IsRectEmpty()) << face;
    const int middleX = (cell.left + cell.right) / 2, middleY = (cell.top + cell.bottom) / 2;
    EXPECT_GE(ink.left, middleX) << face;
    EXPECT_LE(ink.bottom, middleY) << face;
    // Every glyph's ink stays inside its own cell.
    int inCells = 0;
    for (int i = 0; i < 3; ++i) inCells += column.InkIn(column.text.GetWord(i)->GetBounds());
    EXPECT_EQ(column.InkIn(KxRect(0, 0, column.canvas.w, column.canvas.h)), inCells) << face;
  }
}
