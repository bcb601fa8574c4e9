// How working-image pixels reach new layers (by depth, method and threshold)
// and the merged picture.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxProgressBar.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPSDFile.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using ImagePtr = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;

// Creates the image pool first, then an offscreen of the given depth that the returned pointer
// owns; its deleter is DeleteOffscreen, as the object comes from CreateOffscreen. The clear colour
// is white with alpha 0.
ImagePtr Image(int depth, int w, int h) {
  pktest::EnsurePool();
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth), &KxVOffscreen::DeleteOffscreen);
  image->Create(kxGetVirtualMemory(), w, h, 600.0);
  image->SetClearColor(uint32_t(0x00FFFFFFu));
  return image;
}

// Takes its own lock with 0, where the blocks that write pixels pass 1. Each test lets its writing
// lock go out of scope before calling this on the same image.
uint32_t At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  // The value's meaning follows the depth: a bit, a two-bit code, a density, or otherwise a whole
  // colour word.
  switch (image->GetBitCount()) {
    case 1:
      return image->Get1BitColor();
    case 2:
      return image->Get2BitColor();
    case 8:
      return image->Get8BitColor();
    default:
      return image->Get32BitColor();
  }
}

// Sends one colour through ConvertPixel and reads the stored value back. The parameter order
// differs from ConvertPixel's: white comes before a, r, g, b here but goes last in the call.
uint32_t Converted(int depth, int method, int threshold, int white, int a, int r, int g, int b) {
  ImagePtr image = Image(depth, 4, 4);
  PKPSDFile::tagPSDIMPORTLAYERINFO record;
  record.depth = depth, record.method = method, record.threshold = threshold;
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    PKPSDFile::ConvertPixel(image.get(), 1, 1, record, a, r, g, b, white);
  }
  return At(image.get(), 1, 1);
}

TEST(PsdPixels, ThresholdRulesForOneAndTwoBitLayers) {
  const uint32_t clear = KxVOffscreen::cbTransmit2Bit, white = KxVOffscreen::cbWhite2Bit,
                 black = KxVOffscreen::cbBlack2Bit;
  // With threshold 127, the one-bit rows compare the largest component, not a mean: (0, 128, 0) is
  // no ink although two components are 0, while (127, 0, 0) is still ink because equality counts.
  // Two-bit layers have a third outcome, so pixels without ink become white or transparent
  // according to whiteTransparent.
  struct Case {
    const char* what;
    int depth, whiteTransparent, a, r, g, b;
    uint32_t expected;
  } cases[] = {
      {"1 bit: dark and opaque is ink", 1, 0, 255, 100, 100, 100, 1},
      {"1 bit: alpha below 210", 1, 0, 209, 0, 0, 0, 0},
      {"1 bit: alpha 210 counts", 1, 0, 210, 0, 0, 0, 1},
      {"1 bit: the largest component above the threshold", 1, 0, 255, 0, 128, 0, 0},
      {"1 bit: the largest component at the threshold", 1, 0, 255, 127, 0, 0, 1},
      {"1 bit: near white", 1, 0, 255, 210, 210, 210, 0},
      {"2 bits: transparent below 210", 2, 0, 100, 0, 0, 0, clear},
      {"2 bits: white", 2, 0, 255, 255, 255, 255, white},
      {"2 bits: white as transparent", 2, 1, 255, 255, 255, 255, clear},
      {"2 bits: dark is black", 2, 0, 255, 20, 20, 20, black},
      {"2 bits: light but not white is paper", 2, 0, 255, 200, 150, 150, white},
      {"2 bits: light as transparent", 2, 1, 255, 200, 150, 150, clear},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Converted(c.depth, PKPSDFile::kMethodThreshold, 127, c.whiteTransparent, c.a, c.r, c.g, c.b),
              c.expected)
        << c.what;
}

// Only pixel (1, 1) is tried, so the inputs are extremes whose outcome does not hang on the dither
// pattern at that position.
TEST(PsdPixels, DitherNeedsBothAlphaAndInk) {
  // Fully opaque black: ink everywhere; fully transparent: never.
  EXPECT_EQ(Converted(1, PKPSDFile::kMethodDither, 127, 0, 255, 0, 0, 0), 1u);
  // Black, yet alpha 0 alone is enough to suppress the ink; the next check has full alpha and no
  // ink.
  EXPECT_EQ(Converted(1, PKPSDFile::kMethodDither, 127, 0, 0, 0, 0, 0), 0u);
  EXPECT_EQ(Converted(1, PKPSDFile::kMethodDither, 127, 0, 255, 255, 255, 255), 0u);
  // Without ink, a two-bit layer still has to choose between white and transparent, and the flag
  // decides.
  EXPECT_EQ(Converted(2, PKPSDFile::kMethodDither, 127, 0, 255, 255, 255, 255), KxVOffscreen::cbWhite2Bit);
  EXPECT_EQ(Converted(2, PKPSDFile::kMethodDither, 127, 1, 255, 255, 255, 255), KxVOffscreen::cbTransmit2Bit);
}

TEST(PsdPixels, TemplateLayersGetEveryPixelLaidOverWhite) {
  // The stored alpha is 1, not 0, even where the source pixel is fully transparent.
  EXPECT_EQ(Converted(32, 0, 127, 0, 0, 0, 0, 0), 0x01FFFFFFu) << "fully transparent: white, alpha 1";
  // The word holds alpha, blue, green, red from the high byte down: r 10, g 20, b 30 give 0x1E,
  // 0x14, 0x0A after the 0xFF.
  EXPECT_EQ(Converted(32, 0, 127, 0, 255, 10, 20, 30), 0xFF1E140Au) << "opaque keeps its colour";
  EXPECT_EQ(Converted(32, 0, 127, 0, 255, 0x30, 0x20, 0x10), 0xFF102030u) << "not lightened by one";
  // Half transparent black: each component 255 - 255 x 127 / 255, rounded: 128.
  EXPECT_EQ(Converted(32, 0, 127, 0, 127, 0, 0, 0), 0x80808080u);
  EXPECT_EQ(Converted(8, 3, 127, 0, 255, 0, 0, 0), 255u) << "8 bits: opaque black is full ink";
}

TEST(PsdPixels, MergingBlendsOverWhatLiesBelowAndMakesItOpaque) {
  ImagePtr merged = Image(8, 4, 1), work = Image(16, 4, 1);
  {
    KxVOffscreenAutoLock lock(work.get(), 1);
    // Half-transparent black, opaque black, opaque white and fully transparent, as alpha-first
    // colour words.
    const uint32_t pixels[4] = {0x80000000u, 0xFF000000u, 0xFFFFFFFFu, 0x00000000u};
    for (int x = 0; x < 4; ++x) work->MoveCursor(x, 0), work->Set32BitColor(pixels[x]);
  }
  {
    KxVOffscreenAutoLock lock(merged.get(), 1);
    PKPSDFile::CompositeLayerImage(merged.get(), 0, 0, work.get(), 1);
  }
  // Density 255 - grey: half black over white is grey 127 (the shift rounds down).
  EXPECT_EQ(At(merged.get(), 0, 0), 128u);
  EXPECT_EQ(At(merged.get(), 1, 0), 255u);
  EXPECT_EQ(At(merged.get(), 2, 0), 0u) << "opaque white left out";
  EXPECT_EQ(At(merged.get(), 3, 0), 0u);

  // Bitmap files: ink sets, no ink clears unless white is transparent.
  for (int whiteTransparent : {0, 1}) {
    // Each image gets one set pixel, at opposite ends. Pixel 0 shows source ink arriving on an
    // empty spot; pixel 1 shows an empty source over existing ink, so both images must start out
    // empty.
    ImagePtr bits = Image(1, 2, 1), source = Image(1, 2, 1);
    {
      KxVOffscreenAutoLock a(bits.get(), 1), b(source.get(), 1);
      bits->MoveCursor(1, 0), bits->Set1BitColor(1);
      source->MoveCursor(0, 0), source->Set1BitColor(1);
      PKPSDFile::CompositeLayerImage(bits.get(), 0, 0, source.get(), whiteTransparent);
    }
    EXPECT_EQ(At(bits.get(), 0, 0), 1u);
    // The expected bit equals the flag: 0 means the empty source pixel clears the ink, 1 means the
    // ink stays.
    EXPECT_EQ(At(bits.get(), 1, 0), uint32_t(whiteTransparent)) << whiteTransparent;
  }
}

TEST(PsdPixels, TransferCopiesAtTheSameResolutionAndAveragesWhenReducing) {
  ImagePtr work = Image(16, 4, 2);
  {
    KxVOffscreenAutoLock lock(work.get(), 1);
    // Both rows get the same greys, so averaging a 2 x 2 cell depends only on the column pair: (0
    // + 100) / 2 = 50 = 0x32 and (200 + 250) / 2 = 225 = 0xE1.
    const int greys[4] = {0, 100, 200, 250};
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 2; ++y) work->MoveCursor(x, y), work->Set32BitColor(0xFF000000u | greys[x] * 0x010101u);
  }
  PKPSDFile file;
  PKPSDFile::tagPSDIMPORTLAYERINFO record;
  record.depth = 32;
  for (double resolution : {600.0, 300.0}) {
    std::unique_ptr<PKLayer> layer(CreateLayer(kLayerTemplate, -1, nullptr));
    auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer.get());
    ASSERT_TRUE(bitmap);
    bitmap->CreateImage(4, 2, 32, resolution, "t");
    // The extent is pixels divided by 600. At 300 it covers 4 / 600 x 300 = 2 pixels by 1, so only
    // (0, 0) and (1, 0) are checked there, although the layer itself is 4 x 2.
    file.TransferImage(layer.get(), work.get(), 4 / 600.0, 2 / 600.0, record);
    KxVOffscreen* image = bitmap->GetImage();
    if (resolution == 600.0) {
      EXPECT_EQ(At(image, 1, 1), 0xFF646464u) << "pixel for pixel";
      EXPECT_EQ(At(image, 3, 0), 0xFFFAFAFAu);
    } else {
      EXPECT_EQ(At(image, 0, 0), 0xFF323232u) << "the mean of 0 and 100";
      EXPECT_EQ(At(image, 1, 0), 0xFFE1E1E1u) << "the mean of 200 and 250";
    }
  }
}

// The transfer shows its progress with its own text: one step per source block
// that holds pixels at the same size, one per destination row when scaling.
struct ProgressLog {
  struct Window {
    int steps;
    std::string text;
    int stepped = 0;
    bool closed = false;
  };
  // Static because the hooks are lambdas without captures and cannot reach an instance. It
  // outlives each log, hence the clear in the constructor.
  static inline std::vector<Window> windows;
  ProgressLog() {
    windows.clear();
    KxProgressBar::SetCreateProc([](int steps, const char* text) {
      // The text arrives in the ANSI code page and is kept as UTF-8, so that it can be compared
      // with the literal in the test; null becomes an empty string.
      windows.push_back({steps, pkAnsiToUtf8(text ? text : "")});
      return 1;
    });
    // Counts on the newest window, so a create call must have come before any step.
    KxProgressBar::SetStepProc([] { ++windows.back().stepped; });
    KxProgressBar::SetDestroyProc([] {
      if (!windows.empty()) windows.back().closed = true;
    });
  }
  ~ProgressLog() {
    // Unhooks the callbacks so that later transfers no longer write into the log.
    KxProgressBar::SetCreateProc(nullptr);
    KxProgressBar::SetStepProc(nullptr);
    KxProgressBar::SetDestroyProc(nullptr);
  }
};

TEST(PsdPixels, TransferShowsItsProgressByBlocksOrRows) {
  ImagePtr work = Image(16, 600, 300);
  {
    KxVOffscreenAutoLock lock(work.get(), 1);
    for (int x : {3, 530}) work->MoveCursor(x, 280), work->Set32BitColor(0xFF000000u);  // blocks 3 and 5 of 6
  }
  PKPSDFile file;
  PKPSDFile::tagPSDIMPORTLAYERINFO record;
  record.depth = 32;
  // At 600 the two inked blocks give 2 steps. At 300 the 300 source rows become 150 destination
  // rows, at 1200 they become 600.
  struct Case {
    double resolution;
    int steps;
  } cases[] = {{600.0, 2}, {300.0, 150}, {1200.0, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    ProgressLog log;
    std::unique_ptr<PKLayer> layer(CreateLayer(kLayerTemplate, -1, nullptr));
    auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer.get());
    bitmap->CreateImage(int(600 * c.resolution / 600), int(300 * c.resolution / 600), 32, c.resolution, "t");
    file.TransferImage(layer.get(), work.get(), 1.0, 0.5, record);
    // Must stop the test on failure, since the next line takes element 0. More than one entry
    // would mean that the transfer opened a second window.
    ASSERT_EQ(ProgressLog::windows.size(), 1u);
    const ProgressLog::Window& shown = ProgressLog::windows[0];
    EXPECT_EQ(shown.text, "图像输入中...");
    EXPECT_EQ(shown.steps, c.steps);
    // The steps taken must match the number announced when the window opened.
    EXPECT_EQ(shown.stepped, c.steps);
    EXPECT_TRUE(shown.closed);
  }
}

}  // namespace
