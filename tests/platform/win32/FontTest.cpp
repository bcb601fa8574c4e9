/*
 * Checks how face names resolve to font files, how fonts measure and draw text, and how font
 * objects and enumeration report them. The measuring tests create a font with makeFont, hold it in
 * a memory DC through Selected and read metrics or extents while that scope lasts; leaving the
 * scope puts the DC's earlier font back. Enumeration instead hands a Seen to the collect callback
 * and inspects it afterwards. Chinese text is converted to the ANSI code page first, so lengths
 * are in bytes, two for each Chinese character. The expected values depend on the fonts installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PkGdiCanvas.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

const std::string kSongTi = pkUtf8ToAnsi("宋体");

// A negative height asks for that character height, a positive one for the cell height; width 0
// leaves the face's natural width. The caller owns the returned font.
HFONT makeFont(const std::string& face, int height, int weight = FW_NORMAL, int width = 0, int escapement = 0) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfCharSet = GB2312_CHARSET;
  // The last byte is never written and lf starts zeroed, so a name that is too long is cut but
  // still terminated.
  strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Selects a font into a memory DC for the scope.
struct Selected {
  HDC dc;
  HFONT font;
  HGDIOBJ old;
  Selected(HDC d, HFONT f) : dc(d), font(f), old(SelectObject(d, f)) {}
  ~Selected() {
    // The order matters: a font must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
  }
};

SIZE extent(HDC dc, const std::string& ansi) {
  // Starts at -1 so that a call which writes nothing cannot pass for the zero width expected of an
  // empty string.
  SIZE s{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32A(dc, ansi.c_str(), static_cast<int>(ansi.size()), &s));
  return s;
}

TEST(FontMatch, ChineseFaceNamesAndVerticalFormsMapToTheCjkFont) {
  char path[512];
  int index = -1;
  ASSERT_TRUE(pkResolveFontFile(kSongTi.c_str(), FW_NORMAL, FALSE, path, sizeof path, &index));
  EXPECT_NE(std::string(path).find("wqy-zenhei"), std::string::npos) << path;
  EXPECT_EQ(index, 0);
  // Another Chinese name, a vertical form, a Japanese face and an empty name must all end at the
  // same file. The null index shows that this result is optional.
  for (const char* alias : {"SimSun", "黑体", "@宋体", "MS UI Gothic", ""}) {
    char other[512];
    ASSERT_TRUE(pkResolveFontFile(pkUtf8ToAnsi(alias).c_str(), FW_NORMAL, FALSE, other, sizeof other, nullptr));
    EXPECT_STREQ(other, path) << alias;
  }
  char dejavu[512];
  ASSERT_TRUE(pkResolveFontFile("DejaVu Sans", FW_NORMAL, FALSE, dejavu, sizeof dejavu, nullptr));
  EXPECT_NE(std::string(dejavu).find("DejaVuSans"), std::string::npos) << dejavu;
}

TEST(FontMetrics, CharacterAndCellHeights) {
  GdiCanvas c(8, 8);
  {
    Selected s(c.dc, makeFont(kSongTi, -16));
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GE(tm.tmHeight, 16);
    // The internal leading is what the cell has beyond the character height: a 19-pixel cell would
    // give 19 - 16 = 3.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16) << "a negative height is the character height";
    EXPECT_EQ(tm.tmCharSet, GB2312_CHARSET);
    EXPECT_EQ(tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE), TMPF_VECTOR | TMPF_TRUETYPE);
    // Full-width characters advance by the character height.
    EXPECT_EQ(extent(c.dc, pkUtf8ToAnsi("中文")).cx, 32);
    EXPECT_EQ(extent(c.dc, pkUtf8ToAnsi("中文")).cy, tm.tmHeight);
    EXPECT_EQ(extent(c.dc, "").cx, 0);
  }
  {
    Selected s(c.dc, makeFont(kSongTi, 20));
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
    EXPECT_NEAR(tm.tmHeight, 20, 1) << "a positive height is the cell height";
  }
}

TEST(FontMetrics, WidthWeightAndCharacterWidthsAgreeWithExtents) {
  GdiCanvas c(8, 8);
  // Measured in the first block and halved in the second, so the test needs no fixed width for
  // this face.
  int natural;
  {
    Selected s(c.dc, makeFont("DejaVu Sans", -20));
    TEXTMETRICA tm;
    GetTextMetricsA(c.dc, &tm);
    natural = tm.tmAveCharWidth;
    // The extent of a mixed string is the sum of its character widths.
    std::string text = "Ab" + pkUtf8ToAnsi("中") + "?";
    int widths[4];
    ASSERT_TRUE(GetCharWidth32A(c.dc, 'A', 'A', &widths[0]));
    ASSERT_TRUE(GetCharWidth32A(c.dc, 'b', 'b', &widths[1]));
    // A double-byte character is passed as lead byte high, trail byte low. Bytes 0 and 1 are A and
    // b, so the pair sits at 2 and 3. Without the BYTE casts a signed char would be sign-extended
    // and spoil the code.
    UINT code = (static_cast<BYTE>(text[2]) << 8) | static_cast<BYTE>(text[3]);
    ASSERT_TRUE(GetCharWidthA(c.dc, code, code, &widths[2]));
    ASSERT_TRUE(GetCharWidthA(c.dc, '?', '?', &widths[3]));
    EXPECT_EQ(widths[2], 20) << "missing from the face: the CJK font's full width";
    EXPECT_EQ(extent(c.dc, text).cx, widths[0] + widths[1] + widths[2] + widths[3]);
    // Extra space after every character.
    int plain = extent(c.dc, "abc").cx;
    SetTextCharacterExtra(c.dc, 3);
    // Three characters with 3 extra each make 9: the last one gets its space too.
    EXPECT_EQ(extent(c.dc, "abc").cx, plain + 9);
    // The DC outlives this block, so the spacing is put back before the next font is measured.
    SetTextCharacterExtra(c.dc, 0);
  }
  {
    Selected s(c.dc, makeFont("DejaVu Sans", -20, FW_NORMAL, natural / 2));
    TEXTMETRICA tm;
    GetTextMetricsA(c.dc, &tm);
    EXPECT_NEAR(tm.tmAveCharWidth, natural / 2, 1) << "lfWidth sets the average character width";
  }
  int regularInk = 0, boldInk = 0;
  for (int weight : {FW_NORMAL, FW_BOLD}) {
    GdiCanvas ink(80, 40);
    Selected s(ink.dc, makeFont(kSongTi, -24, weight));
    SetBkMode(ink.dc, TRANSPARENT);
    TextOutA(ink.dc, 2, 2, pkUtf8ToAnsi("中文").c_str(), 4);
    // Counts every pixel that is no longer white, so partly covered edge pixels weigh as much as
    // solid ones.
    int n = ink.w * ink.h - ink.count(RGB(255, 255, 255));
    (weight == FW_BOLD ? boldInk : regularInk) = n;
  }
  // Bold has to exceed regular by more than a tenth: with 300 regular pixels, at least 331.
  EXPECT_GT(boldInk, regularInk * 11 / 10) << "the CJK font has no bold face: it is emboldened";
}

TEST(FontObjects, FaceNamesDescriptionAndStockFonts) {
  GdiCanvas c(8, 8);
  char face[64];
  {
    Selected s(c.dc, makeFont(kSongTi, -12));
    int n = GetTextFaceA(c.dc, sizeof face, face);
    EXPECT_STREQ(face, kSongTi.c_str());
    // Two double-byte characters are 4 bytes, and the terminator makes 5. A null buffer, as in the
    // next check, asks for that same size.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(GetTextFaceA(c.dc, 0, nullptr), 5);
    // Truncation never splits a double-byte character.
    EXPECT_EQ(GetTextFaceA(c.dc, 4, face), 3);
    // A 4-byte buffer has room for 3 bytes and a terminator, but the third byte would be half a
    // character. So 2 bytes are kept, and the count with the terminator is 3.
    EXPECT_EQ(std::string(face), kSongTi.substr(0, 2));
  }
  {
    Selected s(c.dc, makeFont("NoSuchFace-PK", -12));
    GetTextFaceA(c.dc, sizeof face, face);
    EXPECT_STRNE(face, "NoSuchFace-PK") << "an unknown face reports the face used instead";
    EXPECT_GT(strlen(face), 0u);
  }
  // The default font of a new DC is the UI face.
  GetTextFaceA(c.dc, sizeof face, face);
  // Both Selected scopes have ended, so the DC is back to the font it was created with.
  EXPECT_STREQ(face, kSongTi.c_str());
  HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(GetObjectType(stock), (DWORD)OBJ_FONT);
  DeleteObject(stock);
  EXPECT_EQ(GetObjectType(stock), (DWORD)OBJ_FONT) << "stock fonts survive DeleteObject";

  // Angles are in tenths of a degree, so 2700 is 270 degrees. The three numbers after the weight
  // are italic, underline and strikeout; underline stays 0 between the two that are set.
  HFONT f = CreateFontA(-18, 0, 2700, 2700, FW_BOLD, 1, 0, 1, GB2312_CHARSET, 0, 0, PROOF_QUALITY, 0,
                        ("@" + kSongTi).c_str());
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(f, sizeof lf, &lf), (int)sizeof lf);
  EXPECT_EQ(lf.lfHeight, -18);
  EXPECT_EQ(lf.lfEscapement, 2700);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfStrikeOut, 1);
  EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
  EXPECT_STREQ(lf.lfFaceName, ("@" + kSongTi).c_str());
  EXPECT_TRUE(DeleteObject(f));
  EXPECT_EQ(GetObjectA(f, sizeof lf, &lf), 0);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

struct Seen {
  std::vector<std::string> names;
  std::vector<int> charsets;
  int stopAfter = 1 << 30;
};

// A nonzero return continues the enumeration and 0 ends it. With stopAfter at 2, the first call
// returns 1 (1 < 2) and the second 0. The enumeration passes the last value on as its own result,
// which the tests check.
int CALLBACK collect(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data) {
  auto* s = reinterpret_cast<Seen*>(data);
  s->names.push_back(lf->lfFaceName);
  s->charsets.push_back(lf->lfCharSet);
  EXPECT_EQ(tm->tmCharSet, lf->lfCharSet);
  EXPECT_EQ(type, (DWORD)TRUETYPE_FONTTYPE);
  return static_cast<int>(s->names.size()) < s->stopAfter;
}

TEST(FontEnumeration, ListsFacesWithVerticalFormsInNameOrder) {
  Seen all;
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&all)), 1);
  ASSERT_FALSE(all.names.empty());
  // The order is by unsigned bytes, so @ names precede those starting with a letter and Chinese
  // names follow them. Sorting also puts equal names side by side, which the adjacent_find check
  // below relies on.
  EXPECT_TRUE(std::is_sorted(all.names.begin(), all.names.end()));
  auto has = [&](const std::string& n) { return std::find(all.names.begin(), all.names.end(), n) != all.names.end(); };
  EXPECT_TRUE(has(kSongTi));
  EXPECT_TRUE(has("@" + kSongTi));
  EXPECT_TRUE(has("DejaVu Sans"));
  EXPECT_FALSE(has("@DejaVu Sans")) << "only faces with CJK characters have vertical forms";
  EXPECT_EQ(std::adjacent_find(all.names.begin(), all.names.end()), all.names.end()) << "one entry per face";
  // names and charsets grow together in collect, so a position in one is valid in the other.
  size_t song = std::find(all.names.begin(), all.names.end(), kSongTi) - all.names.begin();
  EXPECT_EQ(all.charsets[song], GB2312_CHARSET);

  Seen two;
  two.stopAfter = 2;
  EXPECT_EQ(EnumFontFamiliesA(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&two)), 0);
  EXPECT_EQ(two.names.size(), 2u);

  Seen one;
  EnumFontFamiliesA(nullptr, "DejaVu Sans", collect, reinterpret_cast<LPARAM>(&one));
  EXPECT_EQ(one.names, std::vector<std::string>{"DejaVu Sans"});
  Seen none;
  // 0 is also what a stopped enumeration returns; the empty list tells that the callback never
  // ran.
  EXPECT_EQ(EnumFontFamiliesA(nullptr, "NoSuchFace-PK", collect, reinterpret_cast<LPARAM>(&none)), 0);
  EXPECT_TRUE(none.names.empty());

  // The face name stays empty, so the character set is the sole filter.
  LOGFONTA filter{};
  filter.lfCharSet = GB2312_CHARSET;
  Seen gb;
  EnumFontFamiliesExA(nullptr, &filter, collect, reinterpret_cast<LPARAM>(&gb), 0);
  ASSERT_FALSE(gb.names.empty());
  for (int cs : gb.charsets) EXPECT_EQ(cs, GB2312_CHARSET);
  EXPECT_EQ(std::find(gb.names.begin(), gb.names.end(), "DejaVu Sans"), gb.names.end());
}

}  // namespace
