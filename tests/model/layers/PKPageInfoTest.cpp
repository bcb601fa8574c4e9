// Page geometry: presets, derived resolutions, automatic frames, snapping,
// pixel rectangles, the file record and the preference keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxGdi.h"
#include "PKPageInfo.h"
#include "win32/windows.h"

using namespace PKTOOL;

namespace {

// Checks page geometry in millimetres, in pixels and in stored form. Most tests set up a page and
// compare lengths through the two small helpers here, which convert between plain millimetres and
// KxLength. The pixel tests repeat the rounding by hand at 600 dpi, the preview test draws into a
// memory bitmap and reads pixels back, and the last tests send a page through an archive or a
// preference file. Those also check what happens to a page when the stored data is short, damaged
// or absent.
double Mm(const KxLength& l) { return l.GetAs(KxLength::kUnitMillimeter); }
KxLength L(double mm) { return KxLength(mm, KxLength::kUnitMillimeter); }

TEST(PageInfoTest, DefaultsAreA4Portrait) {
  PKPageInfo p;
  EXPECT_EQ(p.GetPaperType(), 1);
  EXPECT_DOUBLE_EQ(Mm(p.GetPageWidth()), 210);
  EXPECT_DOUBLE_EQ(Mm(p.GetPageHeight()), 297);
  EXPECT_DOUBLE_EQ(Mm(p.GetFinishWidth()), 182);
  EXPECT_DOUBLE_EQ(Mm(p.GetFrameHeight()), 219);
  EXPECT_DOUBLE_EQ(Mm(p.GetBleed()), 5);
  EXPECT_EQ(p.GetUnit(), 1);
  EXPECT_EQ(p.GetStructure(), 1);
  EXPECT_DOUBLE_EQ(p.GetHighResolution(), 1200);
}

// The high value doubles 600 and 720 and leaves the others alone. The reduced values halve step by
// step but stop early for some resolutions: 300 goes down to 75, while 350 stays at 175 and 200
// stays at 100.
TEST(PageInfoTest, DerivedResolutions) {
  struct Case { double r, high, r1, r2, r3; };
  const Case cases[] = {{600, 1200, 600, 300, 150},  {1200, 1200, 600, 300, 150}, {720, 1440, 720, 360, 180},
                        {1440, 1440, 720, 360, 180}, {350, 350, 350, 175, 175},   {300, 300, 300, 150, 75},
                        {200, 200, 200, 100, 100},   {100, 100, 100, 100, 100}};
  for (const Case& c : cases) {
    PKPageInfo p;
    p.SetBaseResolution(c.r);
    EXPECT_DOUBLE_EQ(p.GetHighResolution(), c.high) << c.r;
    EXPECT_DOUBLE_EQ(p.GetReducedResolution(1), c.r1) << c.r;
    EXPECT_DOUBLE_EQ(p.GetReducedResolution(2), c.r2) << c.r;
    EXPECT_DOUBLE_EQ(p.GetReducedResolution(3), c.r3) << c.r;
  }
}

TEST(PageInfoTest, PaperSpreadAndPageSize) {
  PKPageInfo p;
  // Orientation 1 turns only the page, giving 364 x 257. The finish size of this paper stays
  // upright at 210 x 297.
  p.SetPaper(PKPageInfo::kPaperB4, 1);
  EXPECT_DOUBLE_EQ(Mm(p.GetPageWidth()), 364);
  EXPECT_DOUBLE_EQ(Mm(p.GetPageHeight()), 257);
  EXPECT_DOUBLE_EQ(Mm(p.GetFinishWidth()), 210);
  EXPECT_DOUBLE_EQ(Mm(p.GetFinishHeight()), 297);
  p.SetPaper(0, 0);  // custom keeps every length
  EXPECT_DOUBLE_EQ(Mm(p.GetPageWidth()), 364);

  PKPageInfo s;
  // The second argument asks for the width to follow the structure: 210 doubles to 420, and going
  // back to single pages halves it again.
  s.SetSpread(0, 1);
  EXPECT_DOUBLE_EQ(Mm(s.GetPageWidth()), 420);
  // Repeating the call must not double the width a second time.
  s.SetSpread(0, 1);  // unchanged structure: nothing
  EXPECT_DOUBLE_EQ(Mm(s.GetPageWidth()), 420);
  s.SetSpread(1, 1);
  EXPECT_DOUBLE_EQ(Mm(s.GetPageWidth()), 210);
  PKPageInfo n;
  // With 0 as the second argument only the structure changes and the width stays at 210.
  n.SetSpread(0, 0);
  EXPECT_EQ(n.GetStructure(), 0);
  EXPECT_DOUBLE_EQ(Mm(n.GetPageWidth()), 210);

  // Setting a size by hand makes the paper custom, type 0. A square page counts as upright; only a
  // width above the height, as with 200 x 150 below, gives orientation 1.
  n.SetPageSize(L(200), L(200));
  EXPECT_EQ(n.GetPaperOrientation(), 0);
  EXPECT_EQ(n.GetPaperType(), 0);
  n.SetPageHeight(L(150));
  EXPECT_EQ(n.GetPaperOrientation(), 1);
}

TEST(PageInfoTest, AutomaticFrameAndSnapping) {
  PKPageInfo p;
  p.UpdateFrameLengths();
  EXPECT_NEAR(Mm(p.GetFinishWidth()), 179, 1e-9);
  EXPECT_NEAR(Mm(p.GetFinishHeight()), 257.3, 1e-9);
  EXPECT_NEAR(Mm(p.GetFrameWidth()), 163.5, 1e-9);
  EXPECT_NEAR(Mm(p.GetFrameHeight()), 237.45, 1e-9);
  // With the finish switched off, the finish width becomes that of one page of the spread, 420 / 2
  // = 210, and the bleed becomes 0.
  p.SetFinishDimensions(0);
  p.SetSpread(0, 1);
  p.UpdateFrameLengths();
  EXPECT_DOUBLE_EQ(Mm(p.GetFinishWidth()), 210);
  EXPECT_DOUBLE_EQ(Mm(p.GetBleed()), 0);

  PKPageInfo s;
  // Both lengths are slightly off, by 0.25 and 0.2 mm, and snap to the standard size. The 0.3 mm
  // of the next size is too far, so 209.7 stays.
  s.SetPageSize(L(209.75), L(296.8));
  s.SnapStandardSizes();
  EXPECT_DOUBLE_EQ(Mm(s.GetPageWidth()), 210);
  EXPECT_DOUBLE_EQ(Mm(s.GetPageHeight()), 297);
  s.SetPageSize(L(209.7), L(297));
  s.SnapStandardSizes();
  EXPECT_DOUBLE_EQ(Mm(s.GetPageWidth()), 209.7);
}

// The effective getters answer from the page itself when the finish is off: half of the 420 mm
// spread, the full height and no bleed.
TEST(PageInfoTest, EffectiveValuesWithFinishOff) {
  PKPageInfo p;
  p.SetSpread(0, 1);
  p.SetFinishDimensions(0);
  EXPECT_DOUBLE_EQ(Mm(p.GetEffectiveFinishWidth()), 210);
  EXPECT_DOUBLE_EQ(Mm(p.GetEffectiveFrameHeight()), 297);
  EXPECT_DOUBLE_EQ(Mm(p.GetEffectiveBleed()), 0);
  // Starts at -1 so that the 0 checked below is known to have been written, even though the query
  // returns 0.
  double gap = -1;
  EXPECT_EQ(p.GetMergeGapQuery(&gap), 0);
  EXPECT_EQ(gap, 0);
}

TEST(PageInfoTest, PixelRects) {
  // B4 spread at 600 dpi: page 514 x 364 mm -> 12142 x 8598 px; finish 210 x 297 mm.
  PKPageInfo p;
  p.SetPaper(PKPageInfo::kPaperB4, 0);
  p.SetSpread(0, 1);
  int w = 0, h = 0;
  p.GetPixelSizeTo(&w, &h);
  EXPECT_EQ(w, 12142);
  EXPECT_EQ(h, 8598);
  EXPECT_EQ(p.GetPagePixelSize().cx, 12142);
  int hl, hr;
  KxRect l, r;
  // The first argument is a scale in percent. The second picks the left page (0), the right page
  // (1) or both (2), and the next two switch on the finish size and the bleed. The two flags tell
  // which rectangles are in use.
  p.GetPixelRects(100, 1, 0, 0, &hl, &l, &hr, &r);
  EXPECT_EQ(hl, 0);
  EXPECT_EQ(hr, 1);
  EXPECT_EQ(r, KxRect(6071, 0, 12142, 8598));
  p.GetPixelRects(100, 2, 0, 0, &hl, &l, &hr, &r);
  // Without the finish size, both pages come back as a single rectangle in the left slot.
  EXPECT_EQ(l, KxRect(0, 0, 12142, 8598));
  EXPECT_EQ(hr, 0);

  const int FW = 4961, FH = 7016;  // 210 and 297 mm at 600 dpi
  p.GetPixelRects(100, 2, 1, 0, &hl, &l, &hr, &r);
  ASSERT_TRUE(hl && hr);
  // The finish height is centred on the page: (8598 - 7016) / 2 = 791.
  const int top = (8598 - FH) / 2;
  // Each finish rectangle is centred in its own half: (6071 - 4961) / 2 = 555, so the left one
  // starts at 555 and the right one at 6071 + 555 = 6626.
  EXPECT_EQ(l, KxRect((6071 - FW) / 2, top, (6071 - FW) / 2 + FW, top + FH));
  EXPECT_EQ(r.left, 6071 + (6071 - FW) / 2);

  // Merged, both pages: one rectangle of twice the finish width, centred, no gap.
  p.SetMerge(1, 3.0);
  p.GetPixelRects(100, 2, 1, 0, &hl, &l, &hr, &r);
  EXPECT_EQ(hl, 1);
  EXPECT_EQ(hr, 0);
  // Two finish widths are 9922 pixels, which leaves (12142 - 9922) / 2 = 1110 on either side.
  EXPECT_EQ(l, KxRect((12142 - 2 * FW) / 2, top, (12142 - 2 * FW) / 2 + 2 * FW, top + FH));
  // Merged, left page with bleed: left = PW/2 - G - FW + D.
  const int B = 118, G = 71;  // 5 mm and 3 mm
  p.GetPixelRects(100, 0, 1, 1, &hl, &l, &hr, &r);
  const int FWB = FW + 2 * B;
  // The finish edge stops 71 pixels before the middle, and the bleed then reaches 118 past it.
  // That gives a left edge of 6071 - 71 - 5197 + 118 = 921.
  EXPECT_EQ(l.left, 6071 - G - FWB + B);
  EXPECT_EQ(l.right - l.left, FWB);
  p.GetPixelRects(50, 1, 1, 1, &hl, &l, &hr, &r);
  // At 50 percent the gap and the bleed are scaled and cut to whole pixels separately: 3035 + 35 -
  // 59 = 3011. Rounding the sum instead could move the edge by a pixel.
  EXPECT_EQ(r.left, 12142 / 2 / 2 + int(G * 0.5) - int(B * 0.5));

  // Layout: the frame (180 x 268 mm) centred on the finish-plus-bleed rectangle.
  PKPageInfo single;
  single.SetPaper(PKPageInfo::kPaperB4, 0);
  single.GetPixelLayout(100, 2, &hl, &l, &hr, &r);
  EXPECT_EQ(l.right - l.left, 4252);
  EXPECT_EQ(l.bottom - l.top, 6331);
  KxRect f;
  single.GetPixelRects(100, 2, 1, 1, &hl, &f, &hr, &r);
  // The frame shares its centre with the finish-plus-bleed rectangle, so its left edge lies half
  // its width, 2126 pixels, left of that centre.
  EXPECT_EQ(l.left, (f.left + f.right) / 2 - 4252 / 2);
}

TEST(PageInfoTest, PreviewRectIsFittedAndCentred) {
  PKPageInfo a4;  // 4961 x 7016 px: portrait, limited by the box height
  KxRect r;
  a4.GetPreviewRect(&r, 10, 20, 110, 120);
  EXPECT_EQ(r.bottom - r.top, 100);
  EXPECT_EQ(r.top, 20);
  // 100 x 4961 / 7016 is about 70.7, and the tolerance allows for either way of rounding.
  EXPECT_NEAR(r.right - r.left, 71, 1);
  // The width left over in the box is split evenly on both sides.
  EXPECT_EQ(r.left, 10 + (100 - (r.right - r.left)) / 2);
}

TEST(PageInfoTest, DrawPreviewPaperOutlineMarksAndFrame) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = 200;
  info.bmiHeader.biHeight = -200;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bmp);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  // Reads a pixel from the bitmap memory. Indexing by y * 200 + x works because rows are stored
  // top-down and 32-bit rows have no padding; the mask drops the fourth byte, which carries no
  // colour.
  auto px = [&](int x, int y) { return static_cast<uint32_t*>(bits)[y * 200 + x] & 0xFFFFFF; };
  // The grey differs from the colours checked inside the preview, so a pixel that was not drawn
  // can be told apart.
  std::fill(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + 200 * 200, 0x808080u);
  PKPageInfo a4;  // 210 x 297 mm into 200 x 200: 141 x 200 pixels
  KxRect r;
  a4.GetPreviewRect(&r, 0, 0, 200, 200);
  {
    // The drawing object ends with this block, before the pixels are read and the device context
    // is deleted.
    KxGdi gdi(dc);
    a4.DrawPreview(gdi, 0, 0, 200, 200, 1);
  }
  EXPECT_EQ(px(r.left, 100), 0x000000u);  // outline
  EXPECT_EQ(px(r.left + 70, 100), 0xFFFFFFu);  // paper
  EXPECT_EQ(px(r.left - 3, 100), 0x808080u);  // outside the preview
  // Blue (0x0000FF as the DIB stores blue, green, red) on the frame's left edge.
  const double L = 141.0 * 600 / 4961;
  // The margin beside the frame is (210 - 149) / 2 = 30.5 mm, which comes to about 20 preview
  // pixels.
  const int frameLeft = r.left + int(std::lround((210 - 149) / 2.0 / 25.4 * L));
  bool blue = false;
  // One pixel on either side is accepted, since the drawing may round the edge differently.
  for (int dx = -1; dx <= 1; ++dx) blue = blue || px(frameLeft + dx, 100) == 0x0000FFu;
  EXPECT_TRUE(blue);
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bmp);
}

TEST(PageInfoTest, SameLayout) {
  PKPageInfo spread;
  // A spread matches a single page when half its width does: 364 / 2 = 182, the width of the B5
  // page.
  spread.SetPageSize(L(364), L(257));
  spread.SetSpread(0, 0);
  PKPageInfo b5;
  b5.SetPaper(PKPageInfo::kPaperB5, 0);
  EXPECT_EQ(PKPageInfo::IsSameLayout(spread, b5), 1);
  b5.SetPageHeight(L(259));
  EXPECT_EQ(PKPageInfo::IsSameLayout(spread, b5), 0);
  // The height is put back first, so that the resolution is the only difference left for the last
  // check.
  b5.SetPageHeight(L(257));
  b5.SetBaseResolution(1200);
  EXPECT_EQ(PKPageInfo::IsSameLayout(spread, b5), 0);
}

// The values differ from those of a new page, so a field that was not read back would show its
// default.
TEST(PageInfoTest, FileRecordRoundTripAndShortSections) {
  PKPageInfo in;
  in.SetBaseResolution(720);
  in.SetSpread(0, 1);
  in.SetMerge(1, 2.5);
  in.SetFrameOffset(L(3));
  in.SetFinishDimensions(0);
  in.SetUnit(2);
  in.SetTemplateName(KxString("tpl"));
  in.SetTemplateMemo(KxString("memo"));
  KxArchiveMem out(KxArchive::kSaving, 0);
  in.Serialize(out);
  // Switching the mode turns the buffer just written into the input for the second page.
  out.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKPageInfo back;
  back.Serialize(out);
  EXPECT_DOUBLE_EQ(back.GetBaseResolution(), 720);
  EXPECT_DOUBLE_EQ(back.GetHighResolution(), 1440);
  EXPECT_EQ(back.GetStructure(), 0);
  EXPECT_DOUBLE_EQ(Mm(back.GetPageWidth()), 420);
  EXPECT_EQ(back.GetMerge(), 1);
  EXPECT_DOUBLE_EQ(back.GetMergeGap(), 2.5);
  EXPECT_DOUBLE_EQ(Mm(back.GetFrameOffset()), 3);
  EXPECT_EQ(back.GetFinishDimensions(), 0);
  EXPECT_EQ(back.GetUnit(), 2);
  EXPECT_STREQ(back.GetTemplateName().GetStr(), "tpl");
  EXPECT_STREQ(back.GetTemplateMemo().GetStr(), "memo");
}

// Items 1-13 only, as older files wrote them.
void WriteShortRecord(KxArchive& ar, double base) {
  // The section marks where the record ends, which lets a reader notice that the later items are
  // absent.
  ar.BeginSection();
  // The order is the file format: the fifth item, 5, is read back as the paper type and the third
  // and fourth as the page size.
  ar << base << 1 << L(182) << L(257) << 5 << 0 << L(148) << L(210) << L(5) << L(125) << L(180)
     << KxString("n") << KxString("m");
  ar.EndSection();
}

TEST(PageInfoTest, ShortRecordKeepsLaterFieldsAndBadRecordChangesNothing) {
  PKPageInfo p;
  // These fields are not in the short record. They get values other than the defaults, so the
  // checks can tell a kept value from a reset one.
  p.SetMerge(1, 4.0);
  p.SetFrameOffset(L(2));
  p.SetFinishDimensions(0);
  p.SetUnit(3);
  {
    KxArchiveMem ar(KxArchive::kSaving, 0);
    WriteShortRecord(ar, 350);
    ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
    p.Read(ar);
  }
  EXPECT_DOUBLE_EQ(p.GetBaseResolution(), 350);
  // The reduced values follow the resolution that was read: half of 350 is 175.
  EXPECT_DOUBLE_EQ(p.GetReducedResolution(2), 175);
  EXPECT_EQ(p.GetPaperType(), 5);
  EXPECT_DOUBLE_EQ(Mm(p.GetPageWidth()), 182);
  EXPECT_EQ(p.GetMerge(), 1);
  EXPECT_DOUBLE_EQ(p.GetMergeGap(), 4.0);
  EXPECT_DOUBLE_EQ(Mm(p.GetFrameOffset()), 2);
  EXPECT_EQ(p.GetFinishDimensions(), 0);
  EXPECT_EQ(p.GetUnit(), 3);

  // A zero resolution (a divisor of every pixel conversion) and a cut record are refused.
  for (int cut : {0, 1}) {
    KxArchiveMem ar(KxArchive::kSaving, 0);
    // The cut record carries a valid 600, so a reader that applied fields before reaching the
    // missing end would leave 600 behind instead of 350.
    WriteShortRecord(ar, cut ? 600 : 0);
    ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
    KxArchiveMem shortAr(KxArchive::kSaving, 0);
    if (cut) {
      std::vector<char> bytes(ar.GetImageEnd());
      ar.Read(bytes.data(), uint32_t(bytes.size()));
      // Drops the last ten bytes, which leaves the section shorter than its beginning announces.
      shortAr.Write(bytes.data(), uint32_t(bytes.size() - 10));
      shortAr.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
    }
    KxArchive& src = cut ? static_cast<KxArchive&>(shortAr) : ar;
    EXPECT_THROW(p.Read(src), KxException) << cut;
    // The page still holds the values from the earlier good read, so a refused record must not
    // have been applied even in part.
    EXPECT_DOUBLE_EQ(p.GetBaseResolution(), 350) << cut;
    EXPECT_EQ(p.GetPaperType(), 5) << cut;
  }
}

class PageInfoPreferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time from sharing a file.
    path_ = std::string(PK_BINARY_DIR) + "/pageinfo-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pref";
    // Clears a file that an interrupted run with the same name may have left.
    std::remove(path_.c_str());
  }
  void TearDown() override { std::remove(path_.c_str()); }
  std::string path_;
};

TEST_F(PageInfoPreferenceTest, RoundTripAndFallBacks) {
  PKPageInfo in;
  in.SetPaper(PKPageInfo::kPaperB5, 1);
  in.SetBaseResolution(1200);
  in.SetMerge(1, 1.5);
  in.SetFrameOffset(L(4));
  in.SetUnit(2);
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, KxFilePath(path_.c_str()));
    in.SavePreferences(f, "PKApp");
    // The file is closed before it is opened again for reading, so that the reader sees the
    // finished content.
    f.ClosePreferenceFile();
  }
  {
    KxPreferenceFile f;
    ASSERT_NE(f.OpenPreferenceFile(0, KxFilePath(path_.c_str())), 0);
    PKPageInfo out;
    EXPECT_NE(out.LoadPreferences(f, "PKApp"), 0);
    EXPECT_DOUBLE_EQ(out.GetBaseResolution(), 1200);
    // B5 was stored with orientation 1, so the longer side, 257, is the width.
    EXPECT_DOUBLE_EQ(Mm(out.GetPageWidth()), 257);
    EXPECT_EQ(out.GetPaperOrientation(), 1);
    EXPECT_DOUBLE_EQ(out.GetMergeGap(), 1.5);
    EXPECT_DOUBLE_EQ(Mm(out.GetFrameOffset()), 4);
    EXPECT_EQ(out.GetUnit(), 2);
    // Another prefix finds nothing: the whole record falls back to its defaults.
    out.SetUnit(3);
    // A failed load does not keep the old values: the unit set to 3 just above is back at its
    // default of 1.
    EXPECT_EQ(out.LoadPreferences(f, "Other"), 0);
    EXPECT_EQ(out.GetPaperType(), 1);
    EXPECT_DOUBLE_EQ(Mm(out.GetPageWidth()), 210);
    EXPECT_EQ(out.GetUnit(), 1);
  }
  std::remove(path_.c_str());
  {
    // Everything up to the merge gap, without the last three keys.
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, KxFilePath(path_.c_str()));
    in.SavePreferences(f, nullptr);
    f.ClosePreferenceFile();
  }
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(0, KxFilePath(path_.c_str()));
    PKPageInfo out;
    // A null prefix has to find the keys that were saved with a null prefix.
    EXPECT_NE(out.LoadPreferences(f, nullptr), 0);
    // The key is the prefix followed directly by the name, with no separator; null adds nothing.
    EXPECT_EQ(PKPageInfo::MakeKey(nullptr, "PageUnit"), "PageUnit");
    EXPECT_EQ(PKPageInfo::MakeKey("PKApp", "PageUnit"), "PKAppPageUnit");
  }
}

}  // namespace
