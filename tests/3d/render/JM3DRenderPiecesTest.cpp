// The renderer's small pieces: pixel writers, the two reductions, the image set and the
// preview rasteriser.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "JM3DPixelWriter.h"
#include "JM3DRaster.h"
#include "JM3DReduce.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DTriangle.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PkImagePool.h"

namespace {

struct Deleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, Deleter>;

ImagePtr MakeImage(int depth, int width, int height) {
  pktest::EnsurePool();
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, 600.0);
  return image;
}

// Writes `values` row by row (through the depth's 8-bit or 2-bit setter).
void Fill(KxVOffscreen* image, const std::vector<int>& values) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      const int v = values[static_cast<size_t>(y) * image->GetWidth() + x];
      if (v == 0) continue;
      image->MoveCursor(x, y);
      if (image->GetBitCount() == 2) image->Set2BitColor(static_cast<uint8_t>(v));
      else image->Set8BitColor(static_cast<uint8_t>(v));
    }
}

std::vector<int> Read(KxVOffscreen* image) {
  std::vector<int> out;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      out.push_back(image->GetBitCount() == 2 ? image->Get2BitColor() : image->Get8BitColor());
    }
  return out;
}

TEST(JM3DPixelWriter, InkAndPaperOfEveryDepth) {
  struct Case {
    int depth, ink;
    uint32_t expected;  // the 1-, 2- or 8-bit value, or the colour's low 24 bits
  } cases[] = {{1, 1, 1}, {1, 0, 0}, {2, 1, 3}, {2, 0, 2}, {8, 1, 255}, {8, 0, 0},
               {24, 1, 0x000000}, {24, 0, 0xFFFFFF}, {32, 1, 0x000000}, {32, 0, 0xFFFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " ink " << c.ink);
    ImagePtr image = MakeImage(c.depth, 8, 8);
    {  // Paint the other value first so that a writer doing nothing shows.
      KxVOffscreenAutoLock lock(image.get(), 1);
      image->MoveCursor(3, 4);
      GetPixelWriter(c.depth, !c.ink)(image.get());
      image->MoveCursor(3, 4);
      JM3DPixelWriter writer = GetPixelWriter(c.depth, c.ink);
      ASSERT_NE(writer, nullptr);
      writer(image.get());
    }
    KxVOffscreenAutoLock lock(image.get(), 0);
    image->MoveCursor(3, 4);
    const uint32_t got = c.depth == 1   ? image->Get1BitColor()
                         : c.depth == 2 ? image->Get2BitColor()
                         : c.depth == 8 ? image->Get8BitColor()
                                        : (image->GetColor() & 0xFFFFFF);
    EXPECT_EQ(got, c.expected);
  }
  for (int depth : {0, 4, 12, 48}) EXPECT_EQ(GetPixelWriter(depth, 1), nullptr) << depth;
}

TEST(JM3DReduce, AreaAveragesOfGreyAndLineImages) {
  struct Case {
    const char* name;
    int depth, sw, sh, tw, th;
    std::vector<int> source, expected;
  } cases[] = {
      // 30 x 1 + 60 x 0.5 over 1.5 pixels, and 60 x 0.5 + 90 x 1.
      {"thirds", 8, 3, 1, 2, 1, {30, 60, 90}, {40, 80}},
      {"checker halves", 8, 4, 2, 2, 1, {0, 255, 255, 0, 255, 0, 0, 255}, {128, 128}},
      {"same size", 8, 2, 1, 2, 1, {7, 200}, {7, 200}},
      // 2-bit: ink at half the area wins; ink and paper at half give paper; else transparent.
      {"half ink", 2, 2, 2, 1, 1, {3, 3, 0, 0}, {3}},
      {"ink and paper", 2, 2, 2, 1, 1, {3, 2, 0, 0}, {2}},
      {"a quarter of ink", 2, 2, 2, 1, 1, {3, 0, 0, 0}, {0}},
      {"paper", 2, 2, 2, 1, 1, {2, 2, 2, 0}, {2}},
      {"thirds of a line", 2, 3, 1, 2, 1, {3, 3, 2}, {3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImagePtr source = MakeImage(c.depth, c.sw, c.sh), target = MakeImage(c.depth, c.tw, c.th);
    Fill(source.get(), c.source);
    ASSERT_TRUE(c.depth == 8 ? ReduceGrayImage(source.get(), target.get())
                             : Reduce2BitImage(source.get(), target.get()));
    EXPECT_EQ(Read(target.get()), c.expected);
  }
}

TEST(JM3DReduce, RefusesWrongImagesAndMakesNoEmptyBlocks) {
  ImagePtr grey = MakeImage(8, 600, 600), line = MakeImage(2, 300, 300), bigger = MakeImage(8, 700, 10);
  ImagePtr small = MakeImage(8, 300, 300);
  EXPECT_FALSE(ReduceGrayImage(grey.get(), line.get()));
  EXPECT_FALSE(Reduce2BitImage(grey.get(), line.get()));
  EXPECT_FALSE(ReduceGrayImage(grey.get(), bigger.get()));
  EXPECT_FALSE(ReduceGrayImage(nullptr, small.get()));
  // Ink only in the last block of the source: the reduced image has one block, bottom right.
  {
    KxVOffscreenAutoLock lock(grey.get(), 1);
    for (int y = 590; y < 600; ++y)
      for (int x = 590; x < 600; ++x) {
        grey->MoveCursor(x, y);
        grey->Set8BitColor(255);
      }
  }
  ASSERT_TRUE(ReduceGrayImage(grey.get(), small.get()));
  EXPECT_FALSE(small->GetBlockExist(0, 0));
  EXPECT_TRUE(small->GetBlockExist(299, 299));
  KxVOffscreenAutoLock lock(small.get(), 0);
  small->MoveCursor(297, 297);
  EXPECT_EQ(small->Get8BitColor(), 255);
  small->MoveCursor(294, 294);
  EXPECT_EQ(small->Get8BitColor(), 0);
}

TEST(JM3DRenderingImageVO, MakesTheImagesAndKeepsAnExternalShade) {
  pktest::EnsurePool();
  ImagePtr external = MakeImage(8, 300, 200);
  {
    JM3DRenderingImageVO set(150.0);
    set.CreateImages(kxGetVirtualMemory(), 1, 300, 200);
    ASSERT_TRUE(set.GetShadeImage() && set.GetNormalImage() && set.GetDepthImage());
    EXPECT_EQ(set.GetShadeImage()->GetBitCount(), 1);
    EXPECT_EQ(set.GetNormalImage()->GetBitCount(), 24);
    EXPECT_EQ(set.GetDepthImage()->GetBitCount(), 32);
    EXPECT_EQ(set.GetDepthImage()->GetWidth(), 300);
    EXPECT_EQ(set.GetNormalImage()->GetHeight(), 200);
    EXPECT_EQ(set.GetDepthImage()->GetResolution(), 150.0);
    {  // A block made by a write reads "nothing drawn" where nothing was written.
      KxVOffscreen* depth = set.GetDepthImage();
      KxVOffscreenAutoLock lock(depth, 1);
      depth->MoveCursor(10, 10);
      float value;
      std::memcpy(&value, depth->GetCurrentAddress(), sizeof value);
      EXPECT_EQ(value, JM3DRenderingImageVO::kNoDepth);
    }
    set.SetShadeImage(external.get());  // the own shade image goes
    EXPECT_TRUE(set.IsExternalShade());
    set.CreateImages(kxGetVirtualMemory(), 8, 300, 200);
    EXPECT_EQ(set.GetShadeImage(), external.get());
    set.Release();
    EXPECT_EQ(set.GetNormalImage(), nullptr);
    EXPECT_EQ(set.GetDepthImage(), nullptr);
  }
  // The set never deletes the external image (a sanitizer build sees a use after free).
  EXPECT_EQ(external->GetWidth(), 300);
}

// Triangles that tile a square cover each of its pixels exactly once.
TEST(JM3DScanTriangle, AFanOfTrianglesCoversEveryPixelOnce) {
  const int size = 40;
  std::vector<int> hits(size * size, 0);
  const float cx = 17.3f, cy = 21.6f;
  const float ring[][2] = {{0, 0}, {13.5f, 0}, {40, 0}, {40, 25.25f}, {40, 40}, {3.7f, 40}, {0, 40}, {0, 11.5f}};
  const int n = 8;
  for (int k = 0; k < n; ++k) {
    const float x[3] = {cx, ring[k][0], ring[(k + 1) % n][0]}, y[3] = {cy, ring[k][1], ring[(k + 1) % n][1]};
    JM3DScanTriangle(x, y, 0, 0, size, size, [&](int j, int first, int last) {
      for (int i = first; i <= last; ++i) ++hits[static_cast<size_t>(j) * size + i];
    });
  }
  for (int i = 0; i < size * size; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)], 1) << "pixel " << i % size << "," << i / size;
}

TEST(JM3DRaster, DepthsSizesAndTheNearerTriangle) {
  RasterInitialize();
  for (int refused : {0, 1, 2, 4, 15, 64}) EXPECT_FALSE(RasterSetDepth(refused)) << refused;
  EXPECT_FALSE(RasterSetImageSize(0, 10));
  EXPECT_FALSE(RasterSetImageSize(10, 20000));
  const BITMAPINFOHEADER* header = nullptr;
  const uint8_t* rows = nullptr;
  EXPECT_FALSE(RasterGetImage(&header, &rows));
  struct Case {
    int depth, stride;
    uint8_t near0, far0;  // first byte of a pixel of each triangle's colour
  } cases[] = {{8, 12, 0x11, 0x44}, {16, 20, 0x86, 0x0C}, {24, 32, 0x33, 0x66}, {32, 40, 0x33, 0x66}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    ASSERT_TRUE(RasterSetDepth(c.depth));
    RasterSetClearColour(0xFF000000);
    ASSERT_TRUE(RasterSetImageSize(10, 6));
    const float nearA[3] = {0, 0, 0.2f}, nearB[3] = {10, 0, 0.2f}, nearC[3] = {0, 6, 0.2f};
    const float farA[3] = {0, 0, 0.5f}, farB[3] = {10, 0, 0.5f}, farC[3] = {10, 6, 0.5f};
    // The nearer triangle wins whichever comes first.
    RasterFillTriangle(nearA, nearB, nearC, 0xFF332211);
    RasterFillTriangle(farA, farB, farC, 0xFF664444);
    ASSERT_TRUE(RasterGetImage(&header, &rows));
    EXPECT_EQ(header->biBitCount, c.depth);
    EXPECT_EQ(header->biHeight, -6);
    const int bytes = c.depth / 8;
    EXPECT_EQ(header->biSizeImage, static_cast<DWORD>(c.stride * 6));
    // Pixel (5, 1) lies in both: the near one's colour; (8, 4) only in the far one; (1, 5)
    // in neither: the clear colour (black).
    EXPECT_EQ(rows[1 * c.stride + 5 * bytes], c.near0);
    EXPECT_EQ(rows[4 * c.stride + 8 * bytes], c.far0);
    EXPECT_EQ(rows[5 * c.stride + 1 * bytes], 0);
    RasterClear();
    RasterFillTriangle(farA, farB, farC, 0xFF664444);
    RasterFillTriangle(nearA, nearB, nearC, 0xFF332211);
    EXPECT_EQ(rows[1 * c.stride + 5 * bytes], c.near0);
    EXPECT_EQ(rows[5 * c.stride + 1 * bytes], 0);
  }
  RasterRelease();
  EXPECT_FALSE(RasterGetImage(&header, &rows));
}

}  // namespace
