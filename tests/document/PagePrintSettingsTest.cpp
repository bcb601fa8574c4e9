// The page's own print layout as the page file stores it: exact byte layout,
// round trip, and damaged sections refused without changing the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "PKPagePrintSettings.h"

using namespace PKTOOL;

namespace {

PKPagePrintSettings Sample() {
  PKPagePrintSettings s;
  s.Pages = 2;
  s.SizeMode = 4;
  s.Rotation = 1;
  s.Split = 1;
  s.SplitCount = 3;
  s.PrinterWidth = 4960;
  s.PrinterHeight = 7016;
  s.PrinterResolution = 600.0;
  s.LeftPage = {1, 105.0, 148.5, 182.0, 257.0};
  s.RightPage = {1, 315.0, 148.5, 182.0, 257.0};
  for (int k = 0; k < 4; ++k) {
    s.LeftSheets[k] = {k & 1, 10.0 + k, -5.0 * k, 210.0, 297.0};
    s.RightSheets[k] = {1, 220.0 + k, 0.5, 210.0, 297.0};
  }
  return s;
}

bool Same(const PKPagePrintSettings& a, const PKPagePrintSettings& b) {
  bool same = a.Pages == b.Pages && a.SizeMode == b.SizeMode && a.Rotation == b.Rotation &&
              a.Split == b.Split && a.SplitCount == b.SplitCount && a.PrinterWidth == b.PrinterWidth &&
              a.PrinterHeight == b.PrinterHeight && a.PrinterResolution == b.PrinterResolution &&
              a.LeftPage == b.LeftPage && a.RightPage == b.RightPage;
  for (int k = 0; k < 4; ++k) same = same && a.LeftSheets[k] == b.LeftSheets[k] && a.RightSheets[k] == b.RightSheets[k];
  return same;
}

std::vector<uint8_t> Bytes(const PKPagePrintSettings& s) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  s.Write(ar, 1);
  std::vector<uint8_t> out(ar.GetImageEnd());
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  ar.Read(out.data(), uint32_t(out.size()));
  return out;
}

void ReadBytes(PKPagePrintSettings& s, const std::vector<uint8_t>& bytes, int32_t& hasOwn) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  if (!bytes.empty()) ar.Write(bytes.data(), uint32_t(bytes.size()));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  s.Read(ar, hasOwn);
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
double F64(const std::vector<uint8_t>& b, size_t at) {
  double v;
  std::memcpy(&v, &b[at], 8);
  return v;
}

TEST(PagePrintSettingsTest, ByteLayoutAndRoundTrip) {
  PKPagePrintSettings s = Sample();
  std::vector<uint8_t> b = Bytes(s);
  // Section length, eight words and a double, two 36-byte areas, the sheet
  // count, then four sections of two areas each.
  const size_t body = 8 * 4 + 8 + 2 * 36 + 4 + 4 * (4 + 72);
  ASSERT_EQ(b.size(), 4 + body);
  EXPECT_EQ(U32(b, 0), body);
  const uint32_t words[] = {1, 2, 4, 1, 1, 3, 4960, 7016};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(U32(b, 4 + 4 * i), words[i]) << i;
  EXPECT_EQ(F64(b, 36), 600.0);
  EXPECT_EQ(U32(b, 44), 1u);                // left page enabled
  EXPECT_EQ(F64(b, 48), 105.0);             // its centre x
  EXPECT_EQ(F64(b, 80 + 28), 257.0);        // right page height
  EXPECT_EQ(U32(b, 116), 4u);               // sheet count
  EXPECT_EQ(U32(b, 120), 72u);              // first sheet section's length
  EXPECT_EQ(U32(b, 124), 0u);               // left sheet 0 disabled
  EXPECT_EQ(U32(b, 124 + 36), 1u);          // right sheet 0 enabled
  EXPECT_EQ(F64(b, 124 + 36 + 4), 220.0);   // right sheet 0 centre x
  EXPECT_EQ(U32(b, 124 + 76), 1u);          // left sheet 1 enabled

  PKPagePrintSettings back;
  int32_t own = 0;
  ReadBytes(back, b, own);
  EXPECT_TRUE(Same(back, s));
  EXPECT_EQ(own, 1);

  // The stored sheet count is not trusted: four sheet sections are always read.
  b[116] = 9;
  PKPagePrintSettings again;
  ReadBytes(again, b, own);
  EXPECT_TRUE(Same(again, s));
}

TEST(PagePrintSettingsTest, DamagedSectionsAreRefusedAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    size_t offset;
    bool isDouble;
    double value;
  } cases[] = {
      {"negative printer width", 28, false, -1},
      {"huge printer height", 32, false, 2000000000},
      {"split count beyond four", 24, false, 7},
      {"NaN printer resolution", 36, true, nan},
      {"negative printer resolution", 36, true, -300},
      {"infinite area centre", 48, true, std::numeric_limits<double>::infinity()},
      {"negative area width", 64, true, -1},
      {"NaN sheet height", 124 + 36 + 28, true, nan},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = Bytes(Sample());
    if (c.isDouble) {
      std::memcpy(&b[c.offset], &c.value, 8);
    } else {
      int32_t v = int32_t(c.value);
      std::memcpy(&b[c.offset], &v, 4);
    }
    PKPagePrintSettings target;
    target.PrinterWidth = 77;
    int32_t own = 5;
    try {
      ReadBytes(target, b, own);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const KxException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0x2001000B) << c.what;
    }
    EXPECT_EQ(target.PrinterWidth, 77) << c.what;
    EXPECT_EQ(own, 5) << c.what;
  }

  // Cut at every length: always an error, never a partial record.
  std::vector<uint8_t> whole = Bytes(Sample());
  for (size_t len = 0; len < whole.size(); ++len) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(len));
    PKPagePrintSettings target;
    int32_t own = 5;
    EXPECT_THROW(ReadBytes(target, cut, own), KxException) << len;
    EXPECT_EQ(own, 5) << len;
    EXPECT_EQ(target.PrinterWidth, 0) << len;
  }
}

TEST(PagePrintSettingsTest, LayoutCopiesIntoAndOutOfPrintJob) {
  PKPagePrintSettings s = Sample();
  PKPrintSettings job;
  job.Kind = 1;
  job.Details.OutputArea = 3;
  s.CopyTo(job);
  EXPECT_EQ(job.Side, 2);
  EXPECT_EQ(job.OutputSize, 4);
  EXPECT_EQ(job.SeparateCount, 3);
  EXPECT_EQ(job.RightPaper[2].CenterX, 222.0);
  EXPECT_EQ(job.Kind, 1);                   // not part of the page's layout
  EXPECT_EQ(job.Details.OutputArea, 3);
  PKPagePrintSettings back;
  back.CopyLayoutFrom(job);
  EXPECT_TRUE(Same(back, s));
  back.ClearAreas();
  EXPECT_EQ(back.LeftPage.Enable, 0);
  EXPECT_EQ(back.RightSheets[3].Width, 0.0);
  EXPECT_EQ(back.PrinterWidth, 4960);
}

}  // namespace
