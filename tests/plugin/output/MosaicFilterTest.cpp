// The mosaic filter: the page's cells against a numpy reference (python3-pil decodes the
// stored pattern), the new tone layer's tone and area, one undo step, and the two data
// blocks' layouts.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "KxHandle.h"
#include "OutputFixture.h"
#include "PKJpegImage.h"
#include "PKMosaicFilter.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PKSelectArea.h"
#include "PKToneLayer.h"
#include "PkImage.h"

using namespace pkoutput;

namespace {

// Paints every pixel in the grey of its cell: cells of `cell` page pixels at the page's
// resolution, greys from the table (0 black .. 255 white); the page's right and bottom
// remainder (beyond the whole cells) is black.
class CellLayer : public PKLayer {
public:
  CellLayer(std::vector<uint8_t> greys, int across, int down, int cell, double pageRes)
      : m_greys(std::move(greys)), m_across(across), m_down(down), m_cell(cell), m_pageRes(pageRes) {
    SetTypeCode(kLayerRaster);
    SetOutputAttribute(1);
    SetVisible(1);
  }
  void DrawInto(KxVOffscreen* dst, PKPageViewBase*, const PKDrawRequest& r) override { Paint(dst, r); }
  void DrawIntoOverMask(KxVOffscreen* dst, KxVOffscreen*, PKPageViewBase*, const PKDrawRequest& r) override {
    Paint(dst, r);
  }
  void DrawOverlayOnView(PKPageViewBase*) override {}
  uint8_t GreyAtPage(int px, int py) const {
    const int cx = px / m_cell, cy = py / m_cell;
    if (cx >= m_across || cy >= m_down) return 0;
    return m_greys[size_t(cy * m_across + cx)];
  }

private:
  void Paint(KxVOffscreen* dst, const PKDrawRequest& r) {
    const double k = m_pageRes / dst->GetResolution();
    KxVOffscreenAutoLock lock(dst, 1);
    for (int y = r.top; y < r.bottom && y < dst->GetHeight(); ++y)
      for (int x = r.left; x < r.right && x < dst->GetWidth(); ++x) {
        const uint32_t g = GreyAtPage(int(x * k), int(y * k));
        dst->MoveCursor(x, y);
        dst->Set32BitColor(0xFF000000u | g | (g << 8) | (g << 16));
      }
  }
  std::vector<uint8_t> m_greys;
  int m_across, m_down, m_cell;
  double m_pageRes;
};

class MosaicFilter : public ::testing::Test {
protected:
  void SetUp() override {
    m_tone = std::make_unique<PKServicesScope>(pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); }));
  }
  // A page of w x h pixels at 600 dpi with a cell layer of random greys.
  CellLayer* MakeCellPage(PKPageDocument& doc, int w, int h, int cell) {
    MakePage(doc, 600.0, w, h);
    std::mt19937 random(w * 31 + h + cell);
    const int across = w / cell, down = h / cell;
    std::vector<uint8_t> greys(size_t(across * down));
    for (uint8_t& g : greys) g = uint8_t(random() & 0xFF);
    greys[0] = 0;      // noise clamps at both ends
    greys[1] = 255;
    auto* layer = new CellLayer(greys, across, down, cell, 600.0);
    doc.GetLayers().InsertLayer(layer, 0, -1);
    return layer;
  }
  std::unique_ptr<PKServicesScope> m_tone;
};

PKToneLayer* NewToneLayer(PKPageDocument& doc, int countBefore) {
  if (doc.GetLayers().GetCount() <= countBefore) return nullptr;
  for (int i = 0; i < doc.GetLayers().GetCount(); ++i)
    if (auto* t = dynamic_cast<PKToneLayer*>(doc.GetLayers().GetLayer(i))) return t;
  return nullptr;
}

PKTone* ToneOf(PKToneLayer* layer) { return static_cast<PKTone*>(layer->GetLayerTone().GetToneObject()); }

void WriteFile(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Runs the reference on the page's full-resolution ink and the stored pattern.
int Reference(const CellLayer& layer, int w, int h, int cell, PKTone& tone, const char* name) {
  const std::string dir = std::string(PK_BINARY_DIR) + "/mosaic_reference";
  std::system(("mkdir -p " + dir).c_str());
  std::vector<uint8_t> ink(size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ink[size_t(y * w + x)] = uint8_t(255 - layer.GreyAtPage(x, y));
  const std::string page = dir + "/" + name + "_page.raw", pattern = dir + "/" + name + "_pattern.jpg";
  WriteFile(page, ink.data(), ink.size());
  WriteFile(pattern, tone.patternData.Lock(), tone.patternData.GetSize());
  tone.patternData.Unlock();
  const std::string command = "/usr/bin/python3 " + std::string(PK_SOURCE_DIR) +
                              "/tests/plugin/output/mosaic_reference.py " + std::to_string(w) + " " +
                              std::to_string(h) + " " + std::to_string(cell) + " " + page + " " + pattern;
  const int status = std::system(command.c_str());
  return status == -1 ? -1 : WEXITSTATUS(status);
}

TEST_F(MosaicFilter, CellsAgreeWithTheReferenceAndTheRemainderIsDropped) {
  struct Case { int w, h, cell; };
  // One pixel per cell (pattern at 100 %), whole cells, and a page whose width and
  // height leave a remainder.
  for (const Case c : {Case{70, 45, 1}, Case{96, 64, 8}, Case{301, 203, 12}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " cell " << c.cell);
    PKPageDocument doc;
    CellLayer* cells = MakeCellPage(doc, c.w, c.h, c.cell);
    const int before = doc.GetLayers().GetCount();
    ASSERT_EQ(ApplyMosaicFilter(&doc, c.cell), 1);
    PKToneLayer* layer = NewToneLayer(doc, before);
    ASSERT_NE(layer, nullptr);
    PKTone* tone = ToneOf(layer);
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->kind, PKTone::kMosaic);
    EXPECT_DOUBLE_EQ(tone->scale, c.cell * 100.0);
    EXPECT_DOUBLE_EQ(tone->linesPerInch, 60.0);
    EXPECT_EQ(layer->GetImage()->GetWidth(), c.w);
    EXPECT_EQ(layer->GetImage()->GetHeight(), c.h);
    EXPECT_EQ(tone->thumbnailData.GetSize(), 2804u);
    const int answer = Reference(*cells, c.w, c.h, c.cell, *tone, ("case" + std::to_string(c.cell)).c_str());
    if (answer == 3) GTEST_SKIP() << "python3-numpy or python3-pil is missing";
    EXPECT_EQ(answer, 0);
  }
}

TEST_F(MosaicFilter, TheAreaIsTheWholePageAndTheLayerIsOneUndoStep) {
  PKPageDocument doc;
  MakeCellPage(doc, 64, 40, 4);
  const int before = doc.GetLayers().GetCount();
  ASSERT_EQ(ApplyMosaicFilter(&doc, 4), 1);
  PKToneLayer* layer = NewToneLayer(doc, before);
  ASSERT_NE(layer, nullptr);
  // Without a selection every pixel of the page carries the tone.
  KxVOffscreen* area = layer->GetImage();
  EXPECT_EQ(area->GetBitCount(), 1);
  int drawn = 0;
  {
    // Unlocked before the undo below takes the layer and its image away.
    KxVOffscreenAutoLock lock(area, 0);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) {
        area->MoveCursor(x, y);
        drawn += area->Get1BitColor() ? 1 : 0;
      }
  }
  EXPECT_EQ(drawn, 64 * 40);
  // The tone layer and its ruler layer come and go as one step.
  const int added = layer->CanHoldRulers() ? 2 : 1;
  EXPECT_EQ(doc.GetLayers().GetCount(), before + added);
  EXPECT_EQ(doc.Undo(), 1);
  EXPECT_EQ(doc.GetLayers().GetCount(), before);
  EXPECT_EQ(NewToneLayer(doc, before), nullptr);
  EXPECT_EQ(doc.Redo(), 1);
  EXPECT_EQ(doc.GetLayers().GetCount(), before + added);
  EXPECT_NE(NewToneLayer(doc, before), nullptr);
}

// A pattern the JPEG encoder refuses (wider than 65500 pixels: a page of
// 65520 one-pixel cells) makes no layer and no undo step: a tone layer whose
// pattern could not be stored would show the copied tone's dots instead.
TEST_F(MosaicFilter, NoLayerIsMadeWhenTheJpegStepFails) {
  PKPageDocument doc;
  MakeCellPage(doc, 65520, 4, 1);
  const int before = doc.GetLayers().GetCount();
  EXPECT_EQ(ApplyMosaicFilter(&doc, 1), 0);
  EXPECT_EQ(doc.GetLayers().GetCount(), before);
  EXPECT_EQ(NewToneLayer(doc, before), nullptr);
  EXPECT_EQ(doc.Undo(), 0) << "an undo step was recorded";
}

TEST_F(MosaicFilter, WithASelectionTheAreaIsExactlyTheSelectedPixels) {
  PKPageDocument doc;
  MakeCellPage(doc, 64, 40, 4);
  doc.GetSelectArea()->CreateLayers(nullptr, &doc, 64, 40, 600.0);
  doc.GetSelectArea()->GetLayer()->GetImage()->RectFill(KxRect(10, 5, 30, 25), 0, 0xFF000000u);
  doc.GetSelectArea()->UpdateBounds(KxRect(0, 0, 64, 40));
  const int before = doc.GetLayers().GetCount();
  ASSERT_EQ(ApplyMosaicFilter(&doc, 4), 1);
  PKToneLayer* layer = NewToneLayer(doc, before);
  ASSERT_NE(layer, nullptr);
  KxVOffscreen* area = layer->GetImage();
  KxVOffscreenAutoLock lock(area, 0);
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      area->MoveCursor(x, y);
      const bool selected = x >= 10 && x < 30 && y >= 5 && y < 25;
      (selected ? inside : outside) += area->Get1BitColor() ? 1 : 0;
    }
  EXPECT_EQ(inside, 20 * 20);
  EXPECT_EQ(outside, 0);
}

TEST(MosaicBlocks, PreviewBlockLayout) {
  // A 30 x 30 grey ramp: 92 row bytes, 44 + 92 x 30 bytes, bottom row first.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(8),
                                                               [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
  pktest::EnsurePool();
  image->Create(kxGetVirtualMemory(), 30, 30, 600.0);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(uint8_t(y * 8 + 1));
      }
  }
  KxHandle block;
  uint32_t size = 0;
  ASSERT_EQ(OffscreenToDib(image.get(), block, size), 1);
  ASSERT_EQ(size, 2804u);
  const auto* b = static_cast<const uint8_t*>(block.Lock());
  auto word = [&](int at) { return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
  EXPECT_EQ(word(0), 40u);
  EXPECT_EQ(word(4), 30u);
  EXPECT_EQ(word(8), 30u);
  EXPECT_EQ(b[12], 1);
  EXPECT_EQ(b[14], 24);
  EXPECT_EQ(word(20), 2760u);
  EXPECT_EQ(word(24), 23617u);
  EXPECT_EQ(word(28), 23617u);
  // The first stored row is the image's bottom row (y = 29), three equal bytes.
  EXPECT_EQ(b[44], 29 * 8 + 1);
  EXPECT_EQ(b[44 + 2], 29 * 8 + 1);
  EXPECT_EQ(b[44 + 92 * 29], 1);
  block.Unlock();
}

TEST(MosaicBlocks, GreyJpegEncodingFailsCleanlyWhenItDoesNotFit) {
  // Rows of 5 pixels padded to 8 bytes.
  std::vector<uint8_t> rows(8 * 4, 128);
  std::vector<uint8_t> buffer(4096);
  uint32_t size = 99;
  ASSERT_EQ(EncodeGreyJpeg(4, 5, rows.data(), 95, uint32_t(buffer.size()), buffer.data(), size), 1);
  EXPECT_GT(size, 100u);
  EXPECT_EQ(buffer[0], 0xFF);
  EXPECT_EQ(buffer[1], 0xD8);
  // A buffer too small for the stream: 0 and no byte count.
  EXPECT_EQ(EncodeGreyJpeg(4, 5, rows.data(), 95, 16, buffer.data(), size), 0);
  EXPECT_EQ(size, 0u);
}

}  // namespace
