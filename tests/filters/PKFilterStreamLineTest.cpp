// The stream-line filter: the paste mode a layer of each depth takes, and its
// settings record written and read back, with a damaged lag table refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxString.h"
#include "PKBitmapLayer.h"
#include "PKFilterStreamLine.h"
#include "win32/codepage.h"

using namespace PKTOOL;

TEST(StreamLineFilter, PasteModeFollowsTheLayersDepth) {
  // Rows: stored mode; columns: what a 2-bit layer and any other layer take.
  struct Case {
    int32_t stored, twoBit, other;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 2, 2}, {3, 3, 3}, {4, 4, 3}, {5, 5, 0}, {-1, -1, 0}};
  PKBitmapLayer layer;
  PKFilterStreamLine filter;
  filter.SetLayer(&layer);
  for (const Case& c : cases) {
    filter.settings.Color = c.stored;
    layer.SetBitDepth(2);
    EXPECT_EQ(filter.GetPasteModeForLayer(), c.twoBit) << c.stored;
    for (int depth : {1, 8, 32}) {
      layer.SetBitDepth(depth);
      EXPECT_EQ(filter.GetPasteModeForLayer(), c.other) << c.stored << " at " << depth << " bits";
    }
  }
}

TEST(StreamLineFilter, SettingsRecordRoundTripsAndABadLagTableIsRefused) {
  PKFilterStreamLine in;
  in.settings.LineCount = 21;
  in.settings.Angle = 33.5;
  in.settings.Color = 4;
  in.settings.CenterX = -120;
  in.settings.RandomBase = 0xDEADBEEF;
  in.settings.ArrangeType = 2;
  in.settings.OverSampling = 1;
  for (int i = 0; i < _STREAMLINE_DATA::kLagCount; ++i) in.settings.LagTable[i] = i * 0.5;
  KxArchiveMem ar(KxArchive::kSaving, 0);
  in.Serialize(ar);
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  std::vector<char> bytes(ar.GetImageEnd());
  ar.Read(bytes.data(), uint32_t(bytes.size()));

  auto readBack = [](const std::vector<char>& data, PKFilterStreamLine& out) {
    KxArchiveMem src(KxArchive::kSaving, 0);
    src.Write(data.data(), uint32_t(data.size()));
    src.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
    out.Serialize(src);
  };
  PKFilterStreamLine back;
  readBack(bytes, back);
  EXPECT_EQ(back.settings.LineCount, 21);
  EXPECT_DOUBLE_EQ(back.settings.Angle, 33.5);
  EXPECT_EQ(back.settings.Color, 4);
  EXPECT_EQ(back.settings.CenterX, -120);
  EXPECT_EQ(back.settings.RandomBase, 0xDEADBEEFu);
  EXPECT_EQ(back.settings.ArrangeType, 2);
  EXPECT_EQ(back.settings.OverSampling, 1);
  EXPECT_DOUBLE_EQ(back.settings.LagTable[511], 255.5);

  // A record whose lag count claims more than its nested section holds: only
  // what the section holds is read, and the fields after it stay in step.
  KxArchiveMem shortLag(KxArchive::kSaving, 0);
  shortLag.BeginSection();
  shortLag << int32_t{9};
  for (int i = 0; i < 11; ++i) shortLag << 1.0;
  for (int i = 0; i < 13; ++i) shortLag << int32_t{0};
  shortLag << uint32_t{77} << int32_t{1} << int32_t{512};
  shortLag.BeginSection();
  for (int i = 0; i < 10; ++i) shortLag << 2.0;
  shortLag.EndSection();
  shortLag << int32_t{1};
  shortLag.EndSection();
  shortLag.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKFilterStreamLine wide;
  wide.Serialize(shortLag);
  EXPECT_EQ(wide.settings.LineCount, 9);
  EXPECT_EQ(wide.settings.RandomBase, 77u);
  EXPECT_DOUBLE_EQ(wide.settings.LagTable[9], 2.0);
  EXPECT_DOUBLE_EQ(wide.settings.LagTable[10], 0.0);
  EXPECT_EQ(wide.settings.OverSampling, 1);

  // A record cut short throws and leaves the filter as it was.
  std::vector<char> cut(bytes.begin(), bytes.end() - 40);
  PKFilterStreamLine keep;
  keep.settings.LineCount = 5;
  EXPECT_THROW(readBack(cut, keep), KxException);
  EXPECT_EQ(keep.settings.LineCount, 5);
  EXPECT_DOUBLE_EQ(keep.settings.LagTable[0], 0.0);
}

TEST(StreamLineFilter, NewFiltersStartFromTheDefaultsAndCopyAnotherFilter) {
  PKFilterStreamLine a;
  EXPECT_EQ(a.settings.LineCount, 8);
  EXPECT_DOUBLE_EQ(a.settings.LineLength, 30.0);
  EXPECT_EQ(a.settings.RandomBase, 257u);
  EXPECT_EQ(a.GetEditMode(), PKFilterStreamLine::kEditHand);
  a.settings.LineCount = 40;
  std::strcpy(a.settings.Name, "rain");
  PKFilterStreamLine b;
  b.CopyFrom(a);
  EXPECT_EQ(b.settings.LineCount, 40);
  EXPECT_STREQ(b.settings.Name, "rain");
}

TEST(StreamLineFilter, NameAndOffsetAppliedAtTheCoordinateResolution) {
  PKFilterStreamLine filter;
  KxString name;
  filter.GetName(name);
  EXPECT_EQ(pkAnsiToUtf8(name.GetStr()), "流线");
  // Coordinates at 600 dpi; an offset of (10, -7) given at 350 dpi moves the
  // centre by trunc(10 / 350 x 600) = 17 and trunc(-7 / 350 x 600) = -12.
  filter.Begin(nullptr, nullptr, nullptr, KxRect(), 600);
  filter.settings.CenterX = 100;
  filter.settings.CenterY = 50;
  filter.SetOffset(10, -7);
  EXPECT_EQ(filter.ApplyOffset(350), 1);
  EXPECT_EQ(filter.settings.CenterX, 117);
  EXPECT_EQ(filter.settings.CenterY, 38);
  EXPECT_EQ(filter.savedSettings.CenterX, 117);
}
