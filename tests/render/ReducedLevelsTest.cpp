// Reduced levels: a reduced walk that reads a layer image's level cells draws exactly the
// pixels of the walk that counts the layer's pixels, at every step the levels serve, for line
// art, tones and ink density, into both page buffers, plain and over the reverse mask, with
// the layer off its cell grid and cut off-grid at its right and bottom edges; and it keeps
// doing so as the layer is written, its blocks destroyed and swapped.
#include "PkImage.h"
#include "PKBlockWalker.h"
#include "PKRasterV3BlendOps.h"

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVOffscreenLevels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace PKTOOL;

namespace {

constexpr int kEdge = KxVOffscreen::kBlockEdge;

// The layer: 1000 x 700 pixels (700 is off the grid of every cell from 1/8 on, 1000 of 1/16
// and 1/32), a fine pattern with empty and full stretches.
constexpr int kW = 1000, kH = 700;

int Pattern(int depth, int x, int y) {
  const unsigned h = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u);
  const bool empty = (x / 40 + y / 30) % 5 == 0, full = x >= 600 && x < 700 && y >= 64 && y < 224;
  switch (depth) {
    case 1: return empty ? 0 : full ? 1 : (h >> 7) % 3 == 0;
    case 2: return empty ? 0 : full ? (y < 160 ? 3 : 2) : int((h >> 5) & 3);
    default: return empty ? 0 : full ? 255 : int((h >> 3) & 0xFF);
  }
}

void Plant(KxVOffscreen* image, int depth, int x, int y, int v) {
  uint8_t* p = PkPixelAddress(image, x, y);
  if (depth == 1) {
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    *p = uint8_t(v ? *p | bit : *p & ~bit);
  } else if (depth == 2) {
    const int shift = 6 - 2 * (x & 3);
    *p = uint8_t((*p & ~(3 << shift)) | (v << shift));
  } else {
    *p = uint8_t(v);
  }
}

PkImagePtr Layer(int depth) {
  PkImagePtr image = PkNewImage(depth, kW, kH);
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (int v = Pattern(depth, x, y)) Plant(image.get(), depth, x, y, v);
  return image;
}

// Every byte of every block of the image, missing blocks as empty.
std::vector<uint8_t> Bytes(KxVOffscreen* image) {
  std::vector<uint8_t> out;
  KxVOffscreenAutoLock lock(image, 0);
  int across = 0, down = 0;
  image->GetBlockCount(&across, &down);
  const size_t blockBytes = size_t(image->GetBlockRowBytes()) * kEdge;
  for (int i = 0; i < across * down; ++i) {
    const size_t at = out.size();
    out.resize(at + blockBytes, 0);
    image->MoveCursor((i % across) * kEdge, (i / across) * kEdge);
    KxRect block;
    uint8_t* base = nullptr;
    if (image->GetCurrentBlock(block, base) && base) std::memcpy(out.data() + at, base, blockBytes);
  }
  return out;
}

struct Case {
  const char* what;
  int depth, dstDepth;
  bool mask;
  int x, y;  // the layer's place in high-resolution pixels
  int opacity;
  bool drawSub;
  int method;  // 8-bit: the raster V3 operations' method (-1: the plain kernels)
};

class ReducedLevels : public ::testing::Test {
protected:
  void TearDown() override { PKSetReducedLevels(true); }

  // The layer drawn at step -k into a fresh page (and mask) of the reduced size, block by
  // block as the renderer does, with or without the levels.
  std::vector<uint8_t> Draw(const Case& c, KxVOffscreen* image, int k, bool levels,
                            const std::vector<uint8_t>* rowMarks = nullptr,
                            const std::vector<uint8_t>* colMarks = nullptr) {
    PKSetReducedLevels(levels);
    const int w = (kW >> k) + 2, h = (kH >> k) + 2;
    PkImagePtr page = PkNewImage(c.dstDepth, w, h, 600.0 / (1 << k));
    page->SetClearColor(0x00FFFFFFu);
    PkImagePtr mask;
    if (c.mask) {
      mask = PkNewImage(8, w, h, 600.0 / (1 << k));
      KxVOffscreenAutoLock lock(mask.get(), 1);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) *PkPixelAddress(mask.get(), x, y) = uint8_t((x / 3 + y / 5) % 3);
    }
    PKWalkLayer l;
    l.image = image;
    l.x = c.x;
    l.y = c.y;
    l.resolution = 600;
    l.highResolution = 1200;
    PKMakeColourWords(1, 0x3050A0, 0xE0C020, 1, c.drawSub, c.opacity, l.mainWord, l.subWord);
    PKRasterV3BlendOps ops(c.method, 100);
    if (c.method >= 0) l.ops = &ops;
    PKWalkRows rows;
    if (rowMarks) rows = PKWalkRows{rowMarks->data(), int32_t(rowMarks->size()), colMarks->data(), int32_t(colMarks->size())};
    for (int by = 0; by < h; by += kEdge)
      for (int bx = 0; bx < w; bx += kEdge)
        PKWalkBlocks(l, page.get(), mask.get(), RECT{bx, by, std::min(w, bx + kEdge), std::min(h, by + kEdge)}, 0, 0,
                     -k, rows);
    PKSetReducedLevels(true);
    return Bytes(page.get());
  }
  // The bytes of two pages that differ.
  static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  // The walk over the levels (made, then kept) against the walk over the pixels.
  void ExpectSame(const Case& c, KxVOffscreen* image, int k, const std::string& when) {
    const std::vector<uint8_t> counted = Draw(c, image, k, false);
    EXPECT_EQ(Differing(Draw(c, image, k, true), counted), 0) << c.what << " at 1/" << (1 << k) << ", " << when;
    EXPECT_EQ(Differing(Draw(c, image, k, true), counted), 0)
        << c.what << " at 1/" << (1 << k) << ", " << when << ", kept cells";
  }
};

const Case kCases[] = {
    {"line art", 1, 32, false, 0, 0, 256, true, -1},
    {"line art, half opaque, off the grid, grey, over the mask", 1, 16, true, 26, -14, 150, true, -1},
    {"tones", 2, 32, false, 0, 0, 256, true, -1},
    {"tones without the sub colour, over the mask", 2, 32, true, 46, 30, 256, false, -1},
    {"tones, half opaque, grey", 2, 16, false, -18, 6, 180, true, -1},
    {"tones, grey, over the mask", 2, 16, true, 0, 0, 256, true, -1},
    {"ink density", 8, 32, false, 0, 0, 256, true, -1},
    {"ink density, half opaque, off the grid, over the mask", 8, 32, true, 10, 70, 120, true, -1},
    {"ink density, grey", 8, 16, false, 0, 0, 256, true, -1},
    {"ink density through the layer's operations, grey, over the mask", 8, 16, true, 0, 0, 200, true, 0},
};

}  // namespace

TEST_F(ReducedLevels, CellsDrawThePixelsTheCountsDraw) {
  for (const Case& c : kCases) {
    PkImagePtr image = Layer(c.depth);
    for (int k = 1; k <= 5; ++k) {
      ExpectSame(c, image.get(), k, "as made");
      // Cells are kept from 1/2 on for ink density, from 1/8 on for line art and tones.
      EXPECT_EQ(image->GetLevelBytes() > 0, c.depth == 8 || k >= 3) << c.what << " at 1/" << (1 << k);
    }
    // The levels of every step together cost at most a third of the blocks.
    EXPECT_LE(image->GetLevelBytes() * 3, image->GetUsedMemory(0)) << c.what;
  }
}

TEST_F(ReducedLevels, WritesDestroyedAndSwappedBlocksReachTheCells) {
  for (const Case& c : {kCases[0], kCases[3], kCases[7]}) {
    PkImagePtr image = Layer(c.depth);
    const int full = c.depth == 1 ? 1 : c.depth == 2 ? 3 : 255;
    for (int k = 3; k <= 5; ++k) ExpectSame(c, image.get(), k, "as made");
    {
      // A stroke under a write lock.
      KxVOffscreenAutoLock lock(image.get(), 1);
      for (int x = 100; x < 700; ++x)
        for (int y = 300 + x / 10; y < 340 + x / 10; ++y) Plant(image.get(), c.depth, x, y, full);
    }
    for (int k = 3; k <= 5; ++k) ExpectSame(c, image.get(), k, "after a stroke");
    {
      // Pixels written under a write lock taken inside a reader's lock, the cursor on the
      // block all along.
      KxVOffscreenAutoLock reader(image.get(), 0);
      PkPixelAddress(image.get(), 20, 20);
      KxVOffscreenAutoLock writer(image.get(), 20, 20, 1);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) Plant(image.get(), c.depth, x, y, full);
    }
    for (int k = 3; k <= 5; ++k) ExpectSame(c, image.get(), k, "after a write inside a read");
    image->DestroyBlock(1);
    for (int k = 3; k <= 5; ++k) ExpectSame(c, image.get(), k, "after a block was destroyed");
    PkImagePtr other = PkNewImage(c.depth, kW, kH);
    {
      KxVOffscreenAutoLock lock(other.get(), 1);
      for (int y = 0; y < 256; ++y)
        for (int x = 256; x < 512; ++x) Plant(other.get(), c.depth, x, y, full);
    }
    ASSERT_EQ(image->SwapBlock(*other, 1), 1);
    for (int k = 3; k <= 5; ++k) ExpectSame(c, image.get(), k, "after a block was swapped in");
  }
}

// With row and column marks the walk over the cells draws the marked cells alone, as the
// walk over the pixels does; threshold display keeps counting pixels (its cells are not
// means) and makes no cells.
TEST_F(ReducedLevels, MarksAndThresholdDisplay) {
  const Case marked = kCases[6];
  PkImagePtr image = Layer(8);
  for (int k : {2, 4}) {
    const int w = (kW >> k) + 2, h = (kH >> k) + 2;
    std::vector<uint8_t> rows(static_cast<size_t>(h)), cols(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) rows[size_t(y)] = y % 3 != 1;
    for (int x = 0; x < w; ++x) cols[size_t(x)] = x % 5 < 3;
    const std::vector<uint8_t> counted = Draw(marked, image.get(), k, false, &rows, &cols);
    EXPECT_EQ(Differing(Draw(marked, image.get(), k, true, &rows, &cols), counted), 0) << "marks at 1/" << (1 << k);
    EXPECT_GT(Differing(counted, Draw(marked, image.get(), k, false)), 0) << "the marks left nothing out";
  }
  Case threshold = kCases[8];
  threshold.method = 1;
  PkImagePtr other = Layer(8);
  for (int k = 1; k <= 5; ++k) ExpectSame(threshold, other.get(), k, "threshold display");
  EXPECT_EQ(other->GetLevelBytes(), 0u);
}
