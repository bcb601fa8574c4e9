// Dust removal and the layer seed fill: the fill against the image store's
// seed fill (same pixels, count and rectangle), its window, mask and depths;
// the removal against an outside judge (python3-opencv's
// connectedComponentsWithStats with 4-connectivity, each component measured
// as the fill measures it and erased the same way) on a few drawings, and its
// selection, sizes and colour lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "FPTestPage.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDustRemoval.h"
#include "PkPdfTools.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;
using fptest::FPTestPage;

namespace {

constexpr int W = FPTestPage::kWidth, H = FPTestPage::kHeight;

void Put(KxVOffscreen* image, int x, int y, int v) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: image->Set1BitColor(uint8_t(v)); break;
    case 2: image->Set2BitColor(uint8_t(v)); break;
    default: image->Set8BitColor(uint8_t(v)); break;
  }
}

void Box(KxVOffscreen* image, int x0, int y0, int x1, int y1, int v) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(image, x, y, v);
}

// A drawing: specks of 1 x 1 to 4 x 4, diagonal pairs, an L, strokes, a
// frame, regions on the image's edges and (8-bit) several ink levels side by side.
void Draw(KxVOffscreen* image, unsigned seed) {
  std::mt19937 random(seed);
  const int depth = image->GetBitCount();
  const int ink = depth == 1 ? 1 : depth == 2 ? 3 : 255;
  auto level = [&]() { return depth == 8 ? int(40 + random() % 4 * 60) : ink; };
  for (int i = 0; i < 400; ++i) {
    const int x = int(random() % (W - 6)), y = int(random() % (H - 6));
    const int w = 1 + int(random() % 4), h = 1 + int(random() % 4);
    Box(image, x, y, x + w, y + h, level());
  }
  for (int i = 0; i < 30; ++i) {  // touching only diagonally
    const int x = int(random() % (W - 4)), y = int(random() % (H - 4));
    Put(image, x, y, ink);
    Put(image, x + 1, y + 1, ink);
  }
  Box(image, 100, 100, 103, 101, ink);  // an L of 3 + 2
  Box(image, 100, 101, 101, 103, ink);
  Box(image, 20, 200, 580, 203, level());  // strokes
  Box(image, 300, 20, 302, 500, level());
  Box(image, 40, 40, 560, 42, ink);  // a frame
  Box(image, 0, 0, 2, 2, ink);       // on the edges
  Box(image, W - 1, H - 3, W, H, ink);
  Box(image, 250, 0, 251, 1, ink);
  if (depth == 8) {  // one speck of two levels: two regions
    Put(image, 400, 400, 100);
    Put(image, 401, 400, 160);
  }
}

void Invert(KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 1);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      image->Set1BitColor(uint8_t(1 - image->Get1BitColor()));
    }
}

std::vector<uint8_t> Pixels(KxVOffscreen* image) {
  std::vector<uint8_t> out;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      out.push_back(image->GetBitCount() == 1 ? image->Get1BitColor()
                                              : image->GetBitCount() == 2 ? image->Get2BitColor()
                                                                          : image->Get8BitColor());
    }
  return out;
}

// ---- The layer seed fill ----

// The layer fill and the image store's fill from the same seeds on copies of
// one drawing: the same pixels, count and rectangle at every depth.
TEST(LayerFloodFill, FillsWhatTheImageStoreFillFills) {
  for (int depth : {1, 2, 8}) {
    SCOPED_TRACE(depth);
    FPTestPage page(depth);
    Draw(page.Image(), 7);
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> reference(page.Image()->CreateAndCopyAll(),
                                                                       KxVOffscreen::DeleteOffscreen);
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> other(page.Image()->CreateAndCopyAll(),
                                                                   KxVOffscreen::DeleteOffscreen);
    const uint32_t color = depth == 8 ? 0x7F000000u : 0xFF000000u;  // density 127, or black
    int filled = 0;
    for (KxPoint seed : {KxPoint(5, 5), KxPoint(301, 100), KxPoint(100, 101), KxPoint(21, 201), KxPoint(400, 300)}) {
      KxRect ours, theirs;
      int n = -1, m = -1;
      const int a = LayerFloodFill(page.doc.get(), page.layer, &ours, seed, color, reference.get(), nullptr,
                                   KxPoint(0, 0), KxRect(0, 0, W, H), &n, 0);
      const int b = other->FloodFill(theirs, seed, color, reference.get(), nullptr, KxPoint(0, 0), KxRect(0, 0, W, H),
                                     0, &m, 0);
      EXPECT_EQ(a, b) << seed.x << "," << seed.y;
      if (!a) continue;
      filled += n;
      EXPECT_EQ(n, m);
      EXPECT_EQ(ours, theirs);
    }
    EXPECT_GT(filled, 1000);  // the background around the seeds was filled
    EXPECT_EQ(Pixels(page.Image()), Pixels(other.get()));
  }
}

TEST(LayerFloodFill, SinglePixelMeasuresOneByThreeAndRefusals) {
  FPTestPage page(1);
  Put(page.Image(), 50, 60, 1);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> reference(page.Image()->CreateAndCopyAll(),
                                                                     KxVOffscreen::DeleteOffscreen);
  const KxRect all(0, 0, W, H);
  KxRect rect;
  int count = 0;
  ASSERT_EQ(LayerFloodFill(page.doc.get(), page.layer, &rect, KxPoint(50, 60), 0, reference.get(), nullptr,
                           KxPoint(0, 0), all, &count, 0),
            1);
  EXPECT_EQ(rect, KxRect(50, 59, 51, 62));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(FPTestPage::At(page.Image(), 50, 60), 0);
  // The seed already holds the fill value; the seed outside; a 32-bit reference.
  rect = KxRect(1, 2, 3, 4);
  EXPECT_EQ(LayerFloodFill(page.doc.get(), page.layer, &rect, KxPoint(50, 60), 0, reference.get(), nullptr,
                           KxPoint(0, 0), all, nullptr, 0),
            0);
  EXPECT_EQ(rect, KxRect(1, 2, 3, 4));
  EXPECT_EQ(LayerFloodFill(page.doc.get(), page.layer, &rect, KxPoint(W, 0), 0xFF000000u, reference.get(), nullptr,
                           KxPoint(0, 0), all, nullptr, 0),
            0);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> deep(KxVOffscreen::CreateOffscreen(32),
                                                                KxVOffscreen::DeleteOffscreen);
  deep->Create(page.Image()->GetVirtualMemory(), W, H, 600.0);
  EXPECT_EQ(LayerFloodFill(page.doc.get(), page.layer, &rect, KxPoint(5, 5), 0xFF000000u, deep.get(), nullptr,
                           KxPoint(0, 0), all, nullptr, 0),
            0);
}

// No pixel outside the window is written, at the layer's border either; the
// mask (a layer of half the resolution) lets only its drawn pixels be filled.
TEST(LayerFloodFill, KeepsToTheWindowTheImageAndTheMask) {
  FPTestPage page(8);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> reference(page.Image()->CreateAndCopyAll(),
                                                                     KxVOffscreen::DeleteOffscreen);
  int count = 0;
  KxRect rect;
  ASSERT_EQ(LayerFloodFill(page.doc.get(), page.layer, &rect, KxPoint(0, 0), 0xC8000000u, reference.get(), nullptr,
                           KxPoint(0, 0), KxRect(-10, -10, 20, 10), &count, 0),
            1);
  EXPECT_EQ(count, 200);
  EXPECT_EQ(FPTestPage::At(page.Image(), 19, 9), 200);
  EXPECT_EQ(FPTestPage::At(page.Image(), 20, 9), 0);
  EXPECT_EQ(FPTestPage::At(page.Image(), 19, 10), 0);

  FPTestPage masked(8);
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> clear(masked.Image()->CreateAndCopyAll(),
                                                                 KxVOffscreen::DeleteOffscreen);
  PKLayer* mask = masked.doc->AddLayer(0, 0, 1, 300.0, "mask", kLayerRaster, 1);
  mask->GetImage()->RectFill(KxRect(10, 10, 20, 15), 0, 0xFF000000u);  // 300 dpi: 20..40 x 20..30 at 600
  ASSERT_EQ(LayerFloodFill(masked.doc.get(), masked.layer, &rect, KxPoint(25, 25), 0xFF000000u, clear.get(), mask,
                           KxPoint(0, 0), KxRect(0, 0, W, H), &count, 0),
            1);
  EXPECT_EQ(count, 20 * 10);
  EXPECT_EQ(FPTestPage::At(masked.Image(), 20, 20), 255);
  EXPECT_EQ(FPTestPage::At(masked.Image(), 39, 29), 255);
  EXPECT_EQ(FPTestPage::At(masked.Image(), 40, 29), 0);
  EXPECT_EQ(FPTestPage::At(masked.Image(), 19, 20), 0);
  delete mask;
}

// ---- Dust removal ----

int Remove(FPTestPage& page, int size, std::vector<uint8_t> dust, int replacement, int depth, KxRect* out = nullptr) {
  return RemoveDustRegions(page.doc.get(), page.layer, page.Image(), 0, 0, W, H, 1, size, dust.data(),
                           int(dust.size()), replacement, depth, out, 0);
}

// OpenCV's answer for the drawing: every 4-connected component of one value
// in the dust list whose width and height (plus the examined line above and
// below inside the image) fit into size is painted with the replacement.
TEST(RemoveDustRegions, ErasesWhatOpenCVComponentsOfTheSameMeasureAre) {
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (pktest::RunTool(std::string(python) + " -c 'import cv2'") != 0) GTEST_SKIP() << "python3-opencv is missing";
  struct Case {
    int depth;
    unsigned seed;
    int size;
    std::vector<uint8_t> dust;
    int replacement;
  };
  std::vector<uint8_t> inked;
  for (int v = 1; v < 256; ++v) inked.push_back(uint8_t(v));
  const Case cases[] = {
      {1, 1, 3, {1}, 0}, {1, 2, 5, {1}, 0}, {1, 3, 4, {0}, 1},  // clear holes filled
      {8, 4, 4, inked, 0}, {8, 5, 6, {100, 160}, 30},
  };
  // Every case's drawing and result first, then one run of the judge over all of them.
  // A folder of this run's own: runs side by side must not share the files.
  const pktest::ScratchFolder scratch("dust");
  const std::string dir = scratch.Path() + "/";
  std::string jobs;
  std::vector<std::vector<uint8_t>> results;
  for (size_t n = 0; n < std::size(cases); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(std::to_string(c.depth) + " bit, size " + std::to_string(c.size));
    FPTestPage page(c.depth);
    Draw(page.Image(), c.seed);
    if (c.dust[0] == 0) Invert(page.Image());  // clear specks in ink
    const std::vector<uint8_t> before = Pixels(page.Image());
    KxRect out;
    ASSERT_EQ(Remove(page, c.size, c.dust, c.replacement, c.depth, &out), 1);
    EXPECT_EQ(out, KxRect(0, 0, W, H));
    results.push_back(Pixels(page.Image()));
    EXPECT_NE(before, results.back());
    const std::string in = dir + "dust_in" + std::to_string(n) + ".raw";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(before.data()), std::streamsize(before.size()));
    std::string values;
    for (uint8_t v : c.dust) values += std::to_string(v) + ",";
    jobs += "('" + in + "',[" + values + "]," + std::to_string(c.replacement) + "," + std::to_string(c.size) + "),";
  }
  const std::string script = "import numpy as n, cv2\n"
                             "for f,vs,r,z in [" + jobs + "]:\n"
                             " a=n.fromfile(f,n.uint8).reshape(" + std::to_string(H) + "," + std::to_string(W) + ")\n"
                             " b=a.copy()\n"
                             " for v in vs:\n"
                             "  if v==r: continue\n"
                             "  k,l,s,_=cv2.connectedComponentsWithStats((a==v).astype(n.uint8),connectivity=4)\n"
                             "  y,w,h=s[:,1],s[:,2],s[:,3]\n"
                             "  m=h+(y>0)+(y+h<" + std::to_string(H) + ")\n"
                             "  keep=(w<=z)&(m<=z)\n"
                             "  keep[0]=False\n"
                             "  b[keep[l]]=r\n"
                             " b.tofile(f+'.judged')\n";
  const std::string scriptPath = dir + "dust_ref.py";
  std::ofstream(scriptPath) << script;
  std::string result;
  ASSERT_EQ(pktest::RunTool(std::string(python) + " " + scriptPath, &result), 0) << result;
  for (size_t n = 0; n < results.size(); ++n) {
    std::vector<uint8_t> judged(results[n].size());
    std::ifstream(dir + "dust_in" + std::to_string(n) + ".raw.judged", std::ios::binary)
        .read(reinterpret_cast<char*>(judged.data()), std::streamsize(judged.size()));
    size_t differing = 0;
    for (size_t i = 0; i < judged.size(); ++i) differing += judged[i] != results[n][i];
    EXPECT_EQ(differing, 0u) << "case " << n;
  }
}

TEST(RemoveDustRegions, SizesListsAndConnectivity) {
  FPTestPage page(1);
  Put(page.Image(), 10, 10, 1);                // 1 x 3
  Box(page.Image(), 20, 10, 22, 12, 1);        // 2 x 4
  Put(page.Image(), 30, 10, 1);                // two diagonal neighbours: 1 x 3 each
  Put(page.Image(), 31, 11, 1);
  const std::vector<uint8_t> start = Pixels(page.Image());
  ASSERT_EQ(Remove(page, 2, {1}, 0, 1), 1);
  EXPECT_EQ(Pixels(page.Image()), start);  // nothing measures 2 x 2
  ASSERT_EQ(Remove(page, 3, {1}, 0, 1), 1);
  EXPECT_EQ(FPTestPage::At(page.Image(), 10, 10), 0);
  EXPECT_EQ(FPTestPage::At(page.Image(), 30, 10), 0);
  EXPECT_EQ(FPTestPage::At(page.Image(), 31, 11), 0);
  EXPECT_EQ(FPTestPage::At(page.Image(), 20, 10), 1);  // the 2 x 2 speck needs 4
  ASSERT_EQ(Remove(page, 4, {1}, 0, 1), 1);
  EXPECT_EQ(FPTestPage::At(page.Image(), 21, 11), 0);

  // A dust value equal to the replacement, and an empty list, find nothing.
  Put(page.Image(), 10, 10, 1);
  ASSERT_EQ(Remove(page, 9, {1}, 1, 1), 1);
  ASSERT_EQ(Remove(page, 9, {}, 0, 1), 1);
  EXPECT_EQ(FPTestPage::At(page.Image(), 10, 10), 1);

  // 2-bit: white specks painted black, black ones left.
  FPTestPage two(2);
  Put(two.Image(), 5, 5, KxVOffscreen::cbWhite2Bit);
  Put(two.Image(), 8, 5, KxVOffscreen::cbBlack2Bit);
  ASSERT_EQ(Remove(two, 3, {KxVOffscreen::cbWhite2Bit}, KxVOffscreen::cbBlack2Bit, 2), 1);
  EXPECT_EQ(FPTestPage::At(two.Image(), 5, 5), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(FPTestPage::At(two.Image(), 8, 5), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(FPTestPage::At(two.Image(), 5, 6), 0);
}

// Pixels outside the selection are never erased, but a region is measured
// over its whole extent: a stroke that leaves the selection is no dust.
TEST(RemoveDustRegions, TheSelectionLimitsTheErasingNotTheMeasure) {
  FPTestPage page(1);
  page.Select(KxRect(0, 0, 100, 100));
  Put(page.Image(), 50, 50, 1);    // inside
  Put(page.Image(), 150, 50, 1);   // outside
  Box(page.Image(), 98, 20, 103, 21, 1);  // 5 wide across the edge
  KxRect out;
  ASSERT_EQ(Remove(page, 4, {1}, 0, 1, &out), 1);
  EXPECT_EQ(out, KxRect(0, 0, 100, 100));
  EXPECT_EQ(FPTestPage::At(page.Image(), 50, 50), 0);
  EXPECT_EQ(FPTestPage::At(page.Image(), 150, 50), 1);
  EXPECT_EQ(FPTestPage::At(page.Image(), 98, 20), 1);
  ASSERT_EQ(Remove(page, 6, {1}, 0, 1), 1);
  EXPECT_EQ(FPTestPage::At(page.Image(), 98, 20), 0);   // erased inside the selection
  EXPECT_EQ(FPTestPage::At(page.Image(), 101, 20), 1);  // not outside it
}

}  // namespace
