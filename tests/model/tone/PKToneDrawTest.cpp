// A tone drawing itself: the kinds' levels (gradation, grey image), the kinds that draw
// nothing, previews, the JPEG export and the gradation lookup of the gradation tool.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKJpegImage.h"
#include "PKTone.h"
#include "PKToneDrawRecord.h"
#include "PKToneRasteriser.h"
#include "PKToneWorkData.h"
#include "PkImage.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"

using namespace PKTOOL;

namespace {

PkImagePtr Page(int width, int height) {
  PkImagePtr image = PkNewImage(32, width, height);
  image->SetClearColor(uint32_t{0x00FFFFFF});
  image->RectFill(KxRect(0, 0, width, height), 1, 0);
  return image;
}

PKToneDrawRecord RecordFor(KxVOffscreen* target) {
  PKToneDrawRecord r;
  r.target = target;
  r.clip = KxRect(0, 0, target->GetWidth(), target->GetHeight());
  return r;
}

// Mean ink (0..1) of the columns [x0, x1) of a 32-bit or 24-bit image.
double MeanInk(KxVOffscreen* image, int x0, int x1) {
  KxVOffscreenAutoLock lock(image, 0);
  double sum = 0;
  int n = 0;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = PkPixelAddress(image, x, y);
      sum += 1.0 - (p ? p[1] : 255) / 255.0;
      ++n;
    }
  return sum / n;
}

std::vector<uint8_t> Bytes(KxVOffscreen* image) {
  std::vector<uint8_t> out;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      const uint8_t* p = PkPixelAddress(image, x, y);
      for (int k = 0; k < image->GetBitCount() / 8; ++k) out.push_back(p ? p[k] : 0);
    }
  return out;
}

}  // namespace

TEST(ToneDraw, DotScreenThroughTheToneMatchesItsParameters) {
  PKTone tone;
  tone.density = 45;
  tone.angle = 30;
  PkImagePtr a = Page(300, 200), b = Page(300, 200);
  PKToneWorkData work;
  EXPECT_EQ(tone.Draw(RecordFor(a.get()), &work, 0), 1);
  EXPECT_EQ(work.rebuild, 0);
  PKToneDrawParams params;
  params.density = 45;
  params.angle = 30;
  DrawToneParams(params, RecordFor(b.get()), nullptr, 0);
  EXPECT_EQ(Bytes(a.get()), Bytes(b.get()));
  EXPECT_NEAR(MeanInk(a.get(), 0, 300), 0.45, 0.02);
}

TEST(ToneDraw, KindsWithoutDataDrawNothing) {
  for (int kind : {4, 5, 3}) {
    PKTone tone;
    tone.kind = kind;
    PkImagePtr target = Page(64, 64);
    const std::vector<uint8_t> before = Bytes(target.get());
    EXPECT_EQ(tone.Draw(RecordFor(target.get()), nullptr, 1), 1) << kind;
    EXPECT_EQ(Bytes(target.get()), before) << kind;
  }
}

// A grey tone without a source screens the tone area's own grey values and keeps that
// image as its source.
TEST(ToneDraw, GreyToneScreensTheAreaImage) {
  PkImagePtr area = PkNewImage(8, 256, 64);
  area->RectFill(KxRect(0, 0, 128, 64), 0, 0xFF000000);    // 255: full ink
  area->RectFill(KxRect(128, 0, 256, 64), 0, 0xFF7F7F7F);  // 255 - 127: half ink
  PKTone tone;
  tone.kind = 7;
  PkImagePtr target = Page(256, 64);
  PKToneDrawRecord record = RecordFor(target.get());
  record.toneArea = area.get();
  record.toneAreaRect = KxRect(0, 0, 256, 64);
  EXPECT_EQ(tone.Draw(record, nullptr, 0), 1);
  EXPECT_EQ(tone.sourceImage, area.get());
  EXPECT_GT(MeanInk(target.get(), 0, 128), 0.95);
  EXPECT_NEAR(MeanInk(target.get(), 128, 256), 0.5, 0.06);
  // Grey left to the caller for grey tones.
  tone.displayMode = 2;
  EXPECT_EQ(tone.Draw(record, nullptr, 1), 0);
}

// A linear gradation of 1 cm at 600 dpi runs from no ink to full ink over 236 pixels and
// repeats; the gradation tool reads the same levels point by point.
TEST(ToneDraw, GradationRunsAndRepeats) {
  PKTone tone;
  tone.kind = 2;
  tone.gradationLength = 1.0;
  PkImagePtr target = Page(472, 40);
  PKToneWorkData work;
  tone.Draw(RecordFor(target.get()), &work, 0);
  EXPECT_EQ(work.screenType, PKToneWorkData::kScreenSuperCell);
  EXPECT_EQ(work.gradationLength, 236);
  const double start = MeanInk(target.get(), 0, 40), middle = MeanInk(target.get(), 98, 138),
               end = MeanInk(target.get(), 196, 236), again = MeanInk(target.get(), 236, 276);
  EXPECT_LT(start, 0.15);
  EXPECT_NEAR(middle, 0.5, 0.1);
  EXPECT_GT(end, 0.85);
  EXPECT_LT(again, 0.15);

  PKToneWorkData preview;
  preview.SetupGradation(tone, 100.0, 600);
  tone.LockGradationTable(preview);
  EXPECT_EQ(tone.GetGradationValue(0, 5, 0, 0, 0, 0, preview), 0);
  EXPECT_NEAR(tone.GetGradationValue(118, 5, 0, 0, 0, 0, preview), 2048, 40);
  EXPECT_EQ(tone.GetGradationValue(236 + 118, 5, 0, 0, 0, 0, preview),
            tone.GetGradationValue(118, 5, 0, 0, 0, 0, preview));
  EXPECT_EQ(tone.GetGradationValue(-1, 5, 0, 0, 0, 0, preview), tone.GetGradationValue(235, 5, 0, 0, 0, 0, preview));
  tone.UnlockGradationTable();
  // Without repeat the ends hold.
  tone.gradationRepeat = 3;
  PKToneWorkData once;
  once.SetupGradation(tone, 100.0, 600);
  tone.LockGradationTable(once);
  EXPECT_EQ(tone.GetGradationValue(-50, 0, 0, 0, 0, 0, once), tone.GetGradationValue(0, 0, 0, 0, 0, 0, once));
  EXPECT_GT(tone.GetGradationValue(1000, 0, 0, 0, 0, 0, once), 4000);
  tone.UnlockGradationTable();
}

TEST(ToneDraw, PreviewAndJpegExport) {
  PKTone tone;
  tone.density = 30;
  PkImagePtr image = PkNewImage(24, 120, 90);
  image->SetClearColor(uint32_t{0x404040});
  tone.DrawPreview(image.get());
  EXPECT_EQ(tone.displayMode, 1);
  // The surroundings are painted first: nothing of the grey background is left.
  EXPECT_NEAR(MeanInk(image.get(), 0, 120), 0.3, 0.03);

  pktest::ScratchFolder folder("test_tone_jpeg_");
  const KxFilePath path(folder.File("tone.jpg").c_str());
  EXPECT_EQ(tone.ExportJpeg(path, 160, 120), 1);
  KxVOffscreen* read = ReadJpegFileToOffscreen(path, 24);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetWidth(), 160);
  EXPECT_EQ(read->GetHeight(), 120);
  EXPECT_NEAR(MeanInk(read, 0, 160), 0.3, 0.05);
  KxVOffscreen::DeleteOffscreen(read);
  const KxFilePath nowhere(folder.File("missing/tone.jpg").c_str());
  EXPECT_NE(pktest::CodeOf([&] { tone.ExportJpeg(nowhere, 16, 16); }), 0);
}
