// Output drawing of raster layers: output rules, clip, destination depth and mask layers.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "PkImage.h"
#include "PkFakeLayerRenderer.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKLayerOutputRules.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"

using namespace PKTOOL;
using pktest::FakeLayerRenderer;

namespace {

using Image = PkImagePtr;

// View stub that hands back whatever rules and preview mode the test has put in its fields, so
// each case sets up an output situation without a real page view.
class OutputView : public PKPageViewBase {
public:
  int GetLayerOutputRules(PKLayerOutputRules& out) const override {
    out = rules;
    return outputPreviewMode;
  }
  PKLayerOutputRules rules;
};

constexpr uint32_t kOwnMain = 0x000000FF, kOwnSub = 0x0000FF00;

// Member order matters: members are destroyed in reverse, so the page info and the renderer
// outlive the layer, which holds a pointer to the page.
class OutputDraw : public ::testing::Test {
protected:
  void SetUp() override {
    layertest::EnsurePool();
    m_layer.CreateImage(64, 64, 1, 600, "art");
    m_layer.SetPageInfo(&m_page);
    m_layer.SetMainColor(kOwnMain);
    m_layer.SetSubColor(kOwnSub);
    // Differs from the 256 expected when output rules apply, so the opacity of a recorded call
    // tells which path was taken.
    m_layer.SetOpacity(100);
  }
  // A zero fill means no fill at all. The layer is 600 dpi, so res sets the scale: at 300 two
  // layer pixels fall on one destination pixel.
  Image image(int depth, double res, uint32_t fill = 0) {
    Image p(KxVOffscreen::CreateOffscreen(depth));
    p->Create(kxGetVirtualMemory(), 16, 16, res);
    if (fill) p->RectFill(KxRect(0, 0, 16, 16), 0, fill);
    return p;
  }
  static PKDrawRequest request(int size = 16) {
    PKDrawRequest r;
    r.right = size;
    r.bottom = size;
    return r;
  }
  // The cursor is moved and read under the lock, which is released only after the colour has been
  // fetched. The 0 goes with reading; the painting code below passes 1.
  static uint32_t pixel(KxVOffscreen* p, int x, int y) {
    KxVOffscreenAutoLock lock(p, 0);
    p->MoveCursor(x, y);
    return p->Get32BitColor();
  }

  FakeLayerRenderer m_render;
  PKPageInfo m_page{600.0};
  PKBitmapLayer m_layer;
};

}  // namespace

TEST_F(OutputDraw, OutputRulesChooseWhetherAndInWhichColours) {
  struct Case {
    const char* name;
    uint32_t attribute, type;
    PKLayerOutputRules rules;
    bool drawn;
    int colorMode;
    uint32_t mainColor, subColor;
  };
  // Colour codes as the cases use them: 0 keeps the layer's own colours, 1 gives light cyan, 2
  // gives black. Depth 0 is mono and 2 is colour.
  auto rules = [](int draft, int tmpl, int finished, int draftColour, int tmplColour, int finishedColour, int depth) {
    PKLayerOutputRules r;
    r.outputDraft = draft;
    r.outputTemplate = tmpl;
    r.outputFinished = finished;
    r.draftColour = draftColour;
    r.templateColour = tmplColour;
    r.finishedColour = finishedColour;
    r.colourDepth = depth;
    return r;
  };
  // Attribute 1 follows the finished rules whatever the draft ones say. With attribute 2 the type
  // decides: 1 and 5 follow the draft rules, kLayerTemplate the template rules, and 3 is drawn in
  // its own colours though every colour code is 1. Mono turns finished cyan to black but leaves
  // draft cyan alone.
  const Case cases[] = {
      {"finished cyan in colour", 1, 1, rules(0, 0, 1, 0, 0, 1, 2), true, 1, kOutputLightCyan, kOutputWhite},
      {"finished cyan in mono is black", 1, 1, rules(0, 0, 1, 0, 0, 1, 0), true, 1, kOutputBlack, kOutputWhite},
      {"finished own colours in colour", 1, 1, rules(0, 0, 1, 0, 0, 0, 2), true, 0, kOwnMain, kOwnSub},
      {"finished own colours in mono", 1, 1, rules(0, 0, 1, 0, 0, 0, 0), true, 0, kOutputBlack, kOutputWhite},
      {"finished left out", 1, 1, rules(1, 1, 0, 0, 0, 0, 2), false, 0, 0, 0},
      {"draft cyan even in mono", 2, 1, rules(1, 0, 1, 1, 0, 0, 0), true, 1, kOutputLightCyan, kOutputWhite},
      {"draft black", 2, 5, rules(1, 0, 1, 2, 0, 0, 2), true, 1, kOutputBlack, kOutputWhite},
      {"draft left out", 2, 1, rules(0, 1, 1, 1, 1, 0, 2), false, 0, 0, 0},
      {"template left out", 2, kLayerTemplate, rules(1, 0, 1, 0, 1, 0, 2), false, 0, 0, 0},
      {"template black", 2, kLayerTemplate, rules(1, 1, 1, 1, 2, 0, 2), true, 1, kOutputBlack, kOutputWhite},
      {"other draft kind keeps colours", 2, 3, rules(1, 0, 1, 1, 1, 1, 2), true, 0, kOwnMain, kOwnSub},
  };
  OutputView view;
  view.outputPreviewMode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_render.calls.clear();
    m_layer.SetOutputAttribute(c.attribute);
    m_layer.SetTypeCode(c.type);
    view.rules = c.rules;
    Image dst = image(32, 600);
    m_layer.DrawForOutput(dst.get(), &view, request());
    // Must be an ASSERT: the block below indexes calls[0], which does not exist if nothing was
    // drawn.
    ASSERT_EQ(m_render.calls.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      const auto& call = m_render.calls[0];
      EXPECT_EQ(call.opacity, 256);
      EXPECT_EQ(call.colorMode, c.colorMode);
      EXPECT_EQ(call.mainColor, c.mainColor);
      EXPECT_EQ(call.subColor, c.subColor);
      // The rules are applied here; the draw entry gets no view to apply them again.
      EXPECT_EQ(call.view, nullptr);
    }
    // Checked for skipped cases too: the output colours and opacity apply only during the draw and
    // must not stick to the layer.
    EXPECT_EQ(m_layer.GetOpacity(), 100);
    EXPECT_EQ(m_layer.GetColorMode(), 0);
    EXPECT_EQ(m_layer.GetMainColor(), kOwnMain);
    EXPECT_EQ(m_layer.GetSubColor(), kOwnSub);
  }
  // The last case left the type at 3, which keeps its colours anyway and would hide rules applied
  // by mistake.
  m_layer.SetTypeCode(kLayerRaster);
  // Ordinary display (mode 0) and no view leave the layer's settings alone.
  view.outputPreviewMode = 0;
  m_render.calls.clear();
  Image dst = image(32, 600);
  m_layer.DrawForOutput(dst.get(), &view, request());
  m_layer.DrawForOutput(dst.get(), nullptr, request());
  ASSERT_EQ(m_render.calls.size(), 2u);
  for (const auto& call : m_render.calls) {
    EXPECT_EQ(call.opacity, 100);
    EXPECT_EQ(call.mainColor, kOwnMain);
  }
}

TEST_F(OutputDraw, ClipAndDestinationDepth) {
  struct Case {
    KxRect clip;
    double res;
    KxRect expected;  // empty: not drawn
  };
  // Clips are in layer pixels at 600 dpi, expected rectangles in destination pixels. At 300 dpi 4
  // to 8 becomes 2 to 4; at 1200 dpi 0 to 600 becomes 0 to 1200 and is cut to the 16 pixel image.
  // An empty clip means no clip.
  const Case cases[] = {
      {KxRect(), 600, KxRect(0, 0, 16, 16)},
      // A clip from 0 keeps destination row and column 0 at a finer resolution.
      {KxRect(0, 0, 600, 600), 1200, KxRect(0, 0, 16, 16)},
      {KxRect(4, 4, 8, 8), 300, KxRect(2, 2, 4, 4)},
      // Outwards at uneven ratios: 1.5 to 4.5 covers pixels 1 to 4.
      {KxRect(1, 1, 3, 3), 900, KxRect(1, 1, 5, 5)},
      {KxRect(100, 100, 200, 200), 600, KxRect()},
  };
  for (const Case& c : cases) {
    m_render.calls.clear();
    m_layer.SetSettingsRect(c.clip);
    Image dst = image(16, c.res);
    m_layer.DrawForOutput(dst.get(), nullptr, request());
    if (c.expected.IsRectEmpty()) {
      EXPECT_TRUE(m_render.calls.empty());
    } else {
      ASSERT_EQ(m_render.calls.size(), 1u);
      EXPECT_EQ(m_render.calls[0].rect, c.expected);
    }
    EXPECT_EQ(m_layer.GetDrawRect(), c.clip);
  }
  // The last clip lies outside the image and would itself suppress drawing, so the depth checks
  // below would pass for the wrong reason.
  m_layer.SetSettingsRect(KxRect());
  // Only 16- and 32-bit page images are drawn into; a hidden layer draws nothing.
  m_render.calls.clear();
  for (int depth : {1, 2, 8, 24}) {
    Image dst = image(depth, 600);
    m_layer.DrawForOutput(dst.get(), nullptr, request());
  }
  m_layer.SetVisible(0);
  // Depth 32 is one that is drawn into, so only the hidden state can stop this call.
  Image dst = image(32, 600);
  m_layer.DrawForOutput(dst.get(), nullptr, request());
  EXPECT_TRUE(m_render.calls.empty());
}

TEST_F(OutputDraw, MaskLayerHidesWhatItCovers) {
  // The layer paints black over a blue-grey destination; the mask layer covers columns 0-3
  // fully and 4-7 by 128 / 255.
  PKBitmapLayer maskLayer;
  maskLayer.CreateImage(16, 16, 8, 600, "mask");
  maskLayer.SetTypeCode(kLayerMask);
  m_layer.SetMaskLayer(&maskLayer);
  const uint32_t before = 0xFF336699;
  // Runs for both layers and tells them apart by address. For the mask, columns 8 to 15 stay
  // untouched and so cover nothing.
  m_render.paint = [&](PKBitmapLayer& layer, KxVOffscreen* dst, const PKDrawRequest&) {
    KxVOffscreenAutoLock lock(dst, 1);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        dst->MoveCursor(x, y);
        if (&layer == &m_layer) dst->Set32BitColor(0xFF000000);
        else if (x < 8) dst->Set32BitColor(x < 4 ? 0xFF000000 : 0x80000000);
      }
  };
  // Per channel (127 * base + 128 * c) / 255, rounded down, with the alpha of c. Black under
  // 0xFF336699 gives 51 * 128 / 255 = 25, then 51 and 76: 0xFF19334C.
  auto blend = [](uint32_t base, uint32_t c) {
    uint32_t out = c & 0xFF000000;
    for (int s = 0; s < 24; s += 8) out |= ((127 * ((base >> s) & 0xFF) + 128 * ((c >> s) & 0xFF)) / 255) << s;
    return out;
  };
  OutputView display, preview;
  preview.outputPreviewMode = 2;
  preview.rules.colourDepth = 2;
  struct Case {
    PKPageViewBase* view;
    uint32_t half;
  };
  // Half-covered pixels depend on the view. Without one, partial cover hides the layer completely;
  // in display the destination mixes with the layer's black; in preview mode 2 it mixes with
  // white, although uncovered pixels stay black.
  const Case cases[] = {{nullptr, before}, {&display, blend(0xFF000000, before)}, {&preview, blend(0xFFFFFFFF, before)}};
  for (const Case& c : cases) {
    m_render.calls.clear();
    Image dst = image(32, 600, before);
    m_layer.DrawForOutput(dst.get(), c.view, request());
    EXPECT_EQ(pixel(dst.get(), 0, 5), before);
    EXPECT_EQ(pixel(dst.get(), 3, 5), before);
    EXPECT_EQ(pixel(dst.get(), 5, 5), c.half);
    EXPECT_EQ(pixel(dst.get(), 8, 5), 0xFF000000u);
    // The mask drew into its own image; the layer drew without its mask layer attached,
    // which it has again afterwards.
    ASSERT_EQ(m_render.calls.size(), 2u);
    // The mask has to be drawn first.
    EXPECT_EQ(m_render.calls[0].layer, &maskLayer);
    EXPECT_EQ(m_render.calls[1].maskLayer, nullptr);
    EXPECT_EQ(m_layer.GetMaskLayer(), &maskLayer);
  }
  // A hidden mask layer has no effect.
  maskLayer.SetVisible(0);
  m_render.calls.clear();
  Image dst = image(32, 600, before);
  m_layer.DrawForOutput(dst.get(), nullptr, request());
  EXPECT_EQ(m_render.calls.size(), 1u);
  EXPECT_EQ(pixel(dst.get(), 0, 5), 0xFF000000u);
  // The mask layer is a local that dies before the fixture's layer, so it is detached to leave no
  // dangling pointer.
  m_layer.SetMaskLayer(nullptr);
}

TEST_F(OutputDraw, FailureRestoresSettingsAndPassesOn) {
  PKBitmapLayer maskLayer;
  maskLayer.CreateImage(16, 16, 8, 600, "mask");
  maskLayer.SetTypeCode(kLayerMask);
  m_layer.SetMaskLayer(&maskLayer);
  m_layer.SetOutputAttribute(1);
  // Throws only for the layer itself, after the mask has been drawn, when the mask is detached and
  // the output settings are in force. That is the point where most has to be put back.
  m_render.paint = [&](PKBitmapLayer& layer, KxVOffscreen*, const PKDrawRequest&) {
    if (&layer == &m_layer) throw std::runtime_error("store");
  };
  OutputView view;
  view.outputPreviewMode = 1;
  // Makes the draw use colour mode 1, so the mode check below has a change to see undone.
  view.rules.finishedColour = 1;
  Image dst = image(32, 600);
  EXPECT_THROW(m_layer.DrawForOutput(dst.get(), &view, request()), std::runtime_error);
  EXPECT_EQ(m_layer.GetMaskLayer(), &maskLayer);
  EXPECT_EQ(m_layer.GetOpacity(), 100);
  EXPECT_EQ(m_layer.GetMainColor(), kOwnMain);
  EXPECT_EQ(m_layer.GetColorMode(), 0);
  m_layer.SetMaskLayer(nullptr);
}
