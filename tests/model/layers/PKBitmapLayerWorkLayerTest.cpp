// Drawing a raster layer merged with the work layer's stroke.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "PkImage.h"
#include "PkFakeLayerRenderer.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "LayerTestSupport.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKBlendUnder32.h"
#include "PKPageInfo.h"
#include "PKServices.h"

using namespace PKTOOL;
using pktest::FakeLayerRenderer;

namespace {

using Image = PkImagePtr;

class ToolApp : public PKAppHost {
public:
  ToolApp() : m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  uint32_t GetCurrentArgb() const override { return colour; }
  int GetActiveToolKind() const override { return tool; }
  uint32_t colour = 0xFF000000;
  int tool = 1;

private:
  PKServicesScope m_wiring;
};

uint32_t Read(KxVOffscreen* image, int x, int y) {
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    case 8: return image->Get8BitColor();
    default: return image->Get32BitColor();
  }
}

void Write(PKLayer& layer, int x, int y, uint32_t value) {
  KxVOffscreen* image = layer.GetImage();
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: image->Set1BitColor(uint8_t(value)); break;
    case 2: image->Set2BitColor(uint8_t(value)); break;
    case 8: image->Set8BitColor(uint8_t(value)); break;
    default: image->Set32BitColor(value); break;
  }
}

class WorkLayerDraw : public ::testing::Test {
protected:
  void SetUp() override { layertest::EnsurePool(); }
  void make(int depth, int width = 512) {
    for (PKBitmapLayer* l : {&m_layer, &m_work}) {
      l->CreateImage(width, 16, depth, 600, "layer");
      l->SetPageInfo(&m_page);
    }
    m_render.paint = [this](PKBitmapLayer& layer, KxVOffscreen*, const PKDrawRequest&) {
      if (&layer != &m_layer) return;
      m_shown.assign(size_t(m_layer.GetWidth()), 0);
      KxVOffscreen* image = layer.GetImage();
      KxVOffscreenAutoLock lock(image, 0);
      for (int x = 0; x < int(m_shown.size()); ++x) m_shown[size_t(x)] = Read(image, x, 0);
    };
  }
  void draw(double destinationResolution = 600) {
    m_render.calls.clear();
    Image dst(KxVOffscreen::CreateOffscreen(16));
    dst->Create(kxGetVirtualMemory(), 512, 16, destinationResolution);
    PKDrawRequest r;
    r.right = 512;
    r.bottom = 16;
    m_layer.DrawWithWorkLayer(&m_work, dst.get(), nullptr, nullptr, r);
  }
  std::vector<uint32_t> shown(int from, int to) const {
    return std::vector<uint32_t>(m_shown.begin() + from, m_shown.begin() + to);
  }
  std::vector<uint32_t> own(int from, int to) {
    KxVOffscreen* image = m_layer.GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    std::vector<uint32_t> out;
    for (int x = from; x < to; ++x) out.push_back(Read(image, x, 0));
    return out;
  }

  ToolApp m_app;
  FakeLayerRenderer m_render;
  PKPageInfo m_page{600.0};
  PKBitmapLayer m_layer, m_work;
  std::vector<uint32_t> m_shown;
};

using V = std::vector<uint32_t>;

}  // namespace

TEST_F(WorkLayerDraw, WithoutStrokeOrImageOneLayerDraws) {
  make(kLayerRaster);
  Write(m_layer, 0, 0, 1);
  KxVOffscreen* image = m_layer.GetImage();
  draw();
  ASSERT_EQ(m_render.calls.size(), 1u);
  EXPECT_EQ(m_render.calls[0].layer, &m_layer);
  EXPECT_EQ(m_render.calls[0].image, image);
  // A layer without image shows the work layer's stroke alone.
  Write(m_work, 1, 0, 1);
  m_layer.ReleaseImage();
  draw();
  ASSERT_EQ(m_render.calls.size(), 1u);
  EXPECT_EQ(m_render.calls[0].layer, &m_work);
}

TEST_F(WorkLayerDraw, OneBitStrokeAddsOrErases) {
  make(kLayerRaster);
  for (int x = 0; x < 8; ++x) Write(m_layer, x, 0, 1);
  for (int x = 4; x < 12; ++x) Write(m_work, x, 0, 1);
  Write(m_work, 300, 0, 1);  // in a block the layer does not have
  KxVOffscreen* image = m_layer.GetImage();
  draw();
  EXPECT_EQ(shown(0, 13), (V{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(m_shown[300], 1u);
  // Erase mode by the transparent colour or by the eraser tool.
  for (int mode = 0; mode < 2; ++mode) {
    m_app.colour = mode == 0 ? 0 : 0xFF000000;
    m_app.tool = mode == 0 ? 1 : 18;
    draw();
    EXPECT_EQ(shown(0, 13), (V{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_shown[300], 0u);
  }
  // The layer's own image is back in place and unchanged.
  EXPECT_EQ(m_layer.GetImage(), image);
  EXPECT_EQ(own(0, 13), (V{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(WorkLayerDraw, TwoBitBytes) {
  make(2);
  // Byte 0: layer black, white, -, black under work -, black, white, -.
  const V layer{3, 2, 0, 3}, work{0, 3, 2, 0};
  for (int x = 0; x < 4; ++x) {
    Write(m_layer, x, 0, layer[size_t(x)]);
    Write(m_work, x, 0, work[size_t(x)]);
  }
  // Byte 1: a work byte of four black pixels over white layer pixels.
  for (int x = 4; x < 8; ++x) {
    Write(m_layer, x, 0, 2);
    Write(m_work, x, 0, 3);
  }
  // Byte 2: work only.
  Write(m_work, 9, 0, 2);
  draw();
  EXPECT_EQ(shown(0, 12), (V{3, 3, 2, 3, 3, 3, 3, 3, 0, 2, 0, 0}));
  m_app.colour = 0;
  draw();
  EXPECT_EQ(shown(0, 12), (V{3, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(WorkLayerDraw, EightBitAtAnotherPosition) {
  make(8, 64);
  // The layer sits 2 layer pixels right of the work layer: its pixel x meets work pixel x + 2.
  m_layer.SetPosition(4, 0);
  Write(m_layer, 0, 0, 100);
  Write(m_layer, 1, 0, 200);
  Write(m_work, 2, 0, 150);
  Write(m_work, 3, 0, 50);
  Write(m_work, 4, 0, 80);
  draw();
  EXPECT_EQ(shown(0, 4), (V{150, 200, 80, 0}));
  m_app.colour = 0;
  draw();
  // Erasing leaves min(t, 255 - w).
  EXPECT_EQ(shown(0, 4), (V{100, 200, 0, 0}));
  Write(m_work, 2, 0, 200);
  draw();
  EXPECT_EQ(shown(0, 2), (V{55, 200}));
}

TEST_F(WorkLayerDraw, NoMergeAtOddRatiosOrOnFailure) {
  make(kLayerRaster);
  Write(m_layer, 0, 0, 1);
  Write(m_work, 1, 0, 1);
  KxVOffscreen* image = m_layer.GetImage();
  // Resolution step 99: layer, then work layer, each as it is.
  draw(450);
  ASSERT_EQ(m_render.calls.size(), 2u);
  EXPECT_EQ(m_render.calls[0].image, image);
  EXPECT_EQ(m_render.calls[1].layer, &m_work);
  // A failure while drawing the merged image falls back to the same, without passing it on.
  m_render.paint = [&](PKBitmapLayer& layer, KxVOffscreen*, const PKDrawRequest&) {
    if (&layer == &m_layer && layer.GetImage() != image) throw std::runtime_error("store");
  };
  EXPECT_NO_THROW(draw());
  ASSERT_EQ(m_render.calls.size(), 3u);
  EXPECT_NE(m_render.calls[0].image, image);
  EXPECT_EQ(m_render.calls[1].image, image);
  EXPECT_EQ(m_render.calls[2].layer, &m_work);
  EXPECT_EQ(m_layer.GetImage(), image);
}

TEST(BlendUnder, CompositesTheSourceUnderTheDestination) {
  struct Case {
    uint32_t d, s, expected;
  };
  const Case cases[] = {
      // Half-covered destination over opaque black: v = 127, each channel loses 126.
      {0x803264C8u, 0xFF000000u, 0xFF00004Au},
      // A transparent white source leaves the colours; coverage 255 - (255 x 127 >> 8).
      {0x803264C8u, 0x00FFFFFFu, 0x813264C8u},
      // A fully covered destination shows nothing of the source.
      {0xFF102030u, 0xFF000000u, 0xFF102030u},
  };
  for (const Case& c : cases) EXPECT_EQ(BlendUnder32(c.d, c.s), c.expected) << std::hex << c.d << " " << c.s;
  uint8_t d[2] = {128, 200};
  const uint8_t s[2] = {255, 0};
  BlendUnder16(d, s);
  EXPECT_EQ(d[0], 255);
  EXPECT_EQ(d[1], 74);
}
