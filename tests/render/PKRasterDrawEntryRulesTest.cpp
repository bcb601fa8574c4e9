// The draw entry's output preview rules, its settings guard and its choice of routine by
// destination depth, layer depth and resolution step.
#include "PkImagePool.h"
#include "PKRasterDrawEntry.h"
#include "PKServicesWiring.h"

#include "KxException.h"
#include "LayerDrawFixture.h"
#include "PKBlockWalker.h"
#include "PKLayerBlendOps.h"
#include "PKLayerOutputRules.h"
#include "PKPageViewBase.h"
#include "PKResampleDraw.h"
#include "PKSmoothMagnifier.h"

#include <functional>
#include <memory>

using namespace PKTOOL;
using pktest::Image;

namespace {

// Neither word equals a colour that the output rules put in, so a replaced colour left behind in a
// layer fails the getter checks at the end of a case.
constexpr uint32_t kRed = 0x000000FF, kGreen = 0x0000FF00;

// A view in output preview whose settings the test chooses.
class PreviewView : public PKPageViewBase {
public:
  // The rules are filled in whatever the mode is; the mode travels in the return value. A case can
  // therefore load strict rules and still return 0, as "ordinary display" does, and expect the
  // layer's own look.
  int GetLayerOutputRules(PKLayerOutputRules& out) const override {
    out = rules;
    return outputPreviewMode;
  }
  PKLayerOutputRules rules;
};

class Entry : public pktest::LayerDrawFixture {
protected:
  std::unique_ptr<PKServicesScope> m_wiring;  // the real renderer for the test
  // Nothing in this class resets the scope, so it lasts until the fixture is destroyed. m_view and
  // m_entry are declared after it and so go first.
  void SetUp() override {
    LayerDrawFixture::SetUp();
    m_wiring = std::make_unique<PKServicesScope>(pkDefaultServices());
  }
  // 600 dpi line art: a diagonal band and a solid square within the first 24 pixels.
  Image art(int depth, double res = 600) {
    Image image = make(depth, 64, 64, res);
    fill(image.get(), KxRect(0, 0, 64, 64), [depth](int x, int y) -> uint32_t {
      // For example (1, 2) is ink because its sum is 3, (1, 1) is not, and (4, 4) has the sum 8
      // but lies in the square.
      const bool ink = (x < 24 && y < 24 && (x + y) % 3 == 0) || (x >= 4 && x < 10 && y >= 4 && y < 10);
      if (!ink) return depth == 32 ? 0 : 0;
      // Full ink is the largest value at 1, 2 and 8 bits. Any other depth gets a word with the top
      // byte set and the three colour bytes zero.
      return depth == 1 ? 1 : depth == 2 ? 3 : depth == 8 ? 255 : 0xFF000000;
    });
    return image;
  }
  // The blank value depends on the depth, so a test must compare with the value that belongs to
  // its page: 0x00FFFFFF from 16 bits up, 9 at 8 bits, otherwise 0.
  Image page(int depth, double res) {
    Image p = make(depth, 64, 64, res);
    if (depth >= 16) fillValue(p.get(), KxRect(0, 0, 64, 64), 0x00FFFFFF);
    else if (depth == 8) fillValue(p.get(), KxRect(0, 0, 64, 64), 9);
    else fillValue(p.get(), KxRect(0, 0, 64, 64), 0);
    return p;
  }
  // Every pixel carries the same count, so a difference between two pages drawn over this mask
  // comes from the layers' settings and not from the place on the page.
  Image evenMask() {
    Image m = make(8, 64, 64, 600);
    fillValue(m.get(), KxRect(0, 0, 64, 64), 2);
    return m;
  }
  // These are the four settings that output preview may replace for a draw. The tests set them
  // here and read the same four back afterwards.
  static void colours(PKBitmapLayer& layer, int mode, uint32_t main, uint32_t sub, int opacity) {
    layer.SetColorMode(mode);
    layer.SetMainColor(main);
    layer.SetSubColor(sub);
    layer.SetOpacity(opacity);
  }

  PreviewView m_view;
  PKRasterDrawEntry m_entry;
};

// None expects a page left blank. The other values choose the settings of a reference layer whose
// pixels the tested layer has to match.
enum class Look { None, Own, Cyan, Black, White };

}  // namespace

// Each case draws the layer with the view's rules, and a second layer that already has the
// expected settings with no view at all. Equal pixels show that the rules amount to exactly that
// change of settings.
TEST_F(Entry, OutputPreviewRules) {
  struct Case {
    const char* what;
    int mode;  // preview mode of the view; -1: no view
    // colour is stored as colourDepth and otherColour as finishedColour. The fields work together:
    // draftColour 1 gives Cyan for a draft when colour is 2, but Black when colour is 0.
    int colour, draftOut, templateOut, finishOut, draftColour, templateColour, otherColour;
    uint32_t type, attribute;
    // The two draw calls need their own expectation because they can differ. With outputDraft 0, a
    // draft of type 1 keeps its own look in DrawLayer but is left out by DrawLayerOverMask; the
    // same draft with type 5 is left out by both.
    Look plain, overMask;
  } cases[] = {
      {"mono finished", 1, 0, 1, 1, 1, 0, 0, 0, 1, 1, Look::Black, Look::Black},
      {"mono mask layer", 1, 0, 1, 1, 1, 0, 0, 0, kLayerMask, 0, Look::White, Look::White},
      {"colour finished", 1, 2, 1, 1, 1, 0, 0, 0, 1, 1, Look::Own, Look::Own},
      {"colour finished in black", 1, 2, 1, 1, 1, 0, 0, 2, 1, 1, Look::Black, Look::Black},
      {"colour draft in cyan", 1, 2, 1, 1, 1, 1, 0, 0, 1, 2, Look::Cyan, Look::Cyan},
      {"mono draft in cyan", 1, 0, 1, 1, 1, 1, 0, 0, 1, 2, Look::Black, Look::Black},
      {"draft raster not output", 1, 2, 0, 1, 1, 0, 0, 0, 1, 2, Look::Own, Look::None},
      {"draft raster V3 not output", 1, 2, 0, 1, 1, 0, 0, 0, 5, 2, Look::None, Look::None},
      {"mono template in cyan", 1, 0, 1, 1, 1, 0, 1, 0, kLayerTemplate, 2, Look::Cyan, Look::None},
      {"colour template in black", 1, 2, 1, 1, 1, 0, 2, 0, kLayerTemplate, 2, Look::Black, Look::Black},
      {"template not output", 1, 2, 1, 0, 1, 0, 1, 0, kLayerTemplate, 2, Look::None, Look::None},
      {"finished not output", 1, 2, 1, 1, 0, 0, 0, 0, 1, 1, Look::None, Look::None},
      {"ordinary display", 0, 2, 1, 1, 0, 0, 0, 0, 1, 1, Look::Own, Look::Own},
      {"no view", -1, 2, 1, 1, 0, 0, 0, 0, 1, 1, Look::Own, Look::Own},
      {"other attribute", 1, 2, 0, 0, 0, 1, 1, 1, 1, 0, Look::Own, Look::Own},
  };
  for (const Case& c : cases) {
    PKLayerOutputRules& r = m_view.rules;
    r.colourDepth = c.colour;
    r.outputDraft = c.draftOut;
    r.outputTemplate = c.templateOut;
    r.outputFinished = c.finishOut;
    r.draftColour = c.draftColour;
    r.templateColour = c.templateColour;
    r.finishedColour = c.otherColour;
    m_view.outputPreviewMode = c.mode;
    for (bool overMask : {false, true}) {
      const Look look = overMask ? c.overMask : c.plain;
      // New layers for each pass keep a setting that one call failed to restore from reaching the
      // next comparison.
      PKBitmapLayer layer, reference;
      attach(layer, art(1));
      attach(reference, art(1));
      layer.SetTypeCode(c.type);
      // Only the tested layer gets a type and an attribute. The reference keeps its defaults, so
      // its look comes from the settings chosen in the switch.
      layer.SetOutputAttribute(c.attribute);
      colours(layer, 1, kRed, kGreen, 128);
      switch (look) {
        case Look::Cyan: colours(reference, 1, 0xFFFFFFC0, 0xFFFFFFFF, 256); break;
        case Look::Black: colours(reference, 1, 0xFF000000, 0xFFFFFFFF, 256); break;
        // White replaces the colours but keeps the opacity of 128, while Cyan and Black also raise
        // it to 256.
        case Look::White: colours(reference, 1, 0xFFFFFFFF, 0xFFFFFFFF, 128); break;
        // Look::None lands here too; its reference page is drawn but never compared.
        default: colours(reference, 1, kRed, kGreen, 128); break;
      }
      Image mask = evenMask();
      Image got = page(32, 600), want = page(32, 600);
      // A mode of -1 was also stored in m_view above, but the draw never sees it because the view
      // pointer is null.
      PKPageViewBase* view = c.mode < 0 ? nullptr : &m_view;
      if (overMask) {
        m_entry.DrawLayerOverMask(layer, got.get(), mask.get(), view, request(64, 64));
        m_entry.DrawLayerOverMask(reference, want.get(), mask.get(), nullptr, request(64, 64));
      } else {
        m_entry.DrawLayer(layer, got.get(), view, request(64, 64));
        m_entry.DrawLayer(reference, want.get(), nullptr, request(64, 64));
      }
      const KxRect all(0, 0, 64, 64);
      if (look == Look::None) {
        EXPECT_EQ(drawn(got.get(), all, 0x00FFFFFF), 0) << c.what << (overMask ? " over mask" : "");
      } else {
        // Two blank pages would also be equal, so the comparison below means something only once
        // this page is known to hold ink.
        EXPECT_GT(drawn(got.get(), all, 0x00FFFFFF), 0) << c.what;
        EXPECT_TRUE(sameWords(got.get(), want.get(), all)) << c.what << (overMask ? " over mask" : "");
      }
      // The layer's own settings are back after the call.
      EXPECT_EQ(layer.GetOpacity(), 128) << c.what;
      EXPECT_EQ(layer.GetMainColor(), kRed) << c.what;
      EXPECT_EQ(layer.GetSubColor(), kGreen) << c.what;
      EXPECT_EQ(layer.GetColorMode(), 1) << c.what;
    }
  }
}

namespace {
// The one overridden routine is reached by an 8-bit layer drawn into a 32-bit page of the same
// resolution. The exception thus leaves from inside the draw, past the point where DrawLayer has
// begun its work.
class ThrowingOps : public PKLayerBlendOps {
public:
  void Blend8BitToRgb32Same(const RECT&, uint8_t*, const uint8_t*, int, int, uint32_t) override {
    throw KxException(8, uint32_t(-1));
  }
};
}  // namespace

TEST_F(Entry, SettingsComeBackAfterAFailedDraw) {
  pktest::EnsurePool();
  constexpr uint32_t kKind = 0x7003;
  ThrowingOps ops;
  PKLayerBlendOps::Register(kKind, &ops);
  m_view.outputPreviewMode = 1;
  m_view.rules.colourDepth = 0;
  m_view.rules.finishedColour = 1;
  PKBitmapLayer layer, maskLayer;
  attach(layer, art(8));
  attach(maskLayer, art(1));
  layer.SetMaskLayer(&maskLayer);  // its hook images must be released too
  // The type code is what leads the draw to the routines registered under kKind.
  layer.SetTypeCode(kKind);
  layer.SetOutputAttribute(1);
  colours(layer, 0, kRed, kGreen, 77);
  Image got = page(32, 600);
  EXPECT_THROW(m_entry.DrawLayer(layer, got.get(), &m_view, request(64, 64)), KxException);
  // ops is a local object, so its registration has to go before the test ends. EXPECT_THROW does
  // not leave the function on failure, so this line runs even if nothing was thrown.
  PKLayerBlendOps::Register(kKind, nullptr);
  EXPECT_EQ(layer.GetOpacity(), 77);
  EXPECT_EQ(layer.GetMainColor(), kRed);
  EXPECT_EQ(layer.GetSubColor(), kGreen);
  EXPECT_EQ(layer.GetColorMode(), 0);
}

// Each destination depth, layer depth and ratio reaches the routine of its row: the entry's
// pixels equal those of the routine called directly.
TEST_F(Entry, DispatchByDepthAndStep) {
  using Direct = std::function<void(PKBitmapLayer&, KxVOffscreen*)>;
  const PKDrawRequest rq = request(64, 64);
  // Adapts the routines that share one signature, with a null mask because DrawLayer is given
  // none. fn and rq are captured by value since the returned function outlives this call.
  auto routine = [rq](void (*fn)(PKBitmapLayer&, KxVOffscreen*, KxVOffscreen*, const PKDrawRequest&)) {
    return Direct([fn, rq](PKBitmapLayer& l, KxVOffscreen* d) { fn(l, d, nullptr, rq); });
  };
  // The step is the power of two between the resolutions: 2400 / 600 = 4 gives step 2, and 300 /
  // 600 = 1/2 gives step -1.
  auto walk = [](int step) {
    return Direct([step](PKBitmapLayer& l, KxVOffscreen* d) {
      PKWalkLayer w;
      w.image = l.GetImage();
      w.resolution = l.GetResolution();
      w.highResolution = 1200;
      // The tested layers have no colours set, so these words must equal what the entry derives
      // from a layer's defaults, or the pages differ.
      PKMakeColourWords(0, 0, 0, 1, 1, 256, w.mainWord, w.subWord);
      PKWalkBlocks(w, d, nullptr, RECT{0, 0, 64, 64}, 0, 0, step);
    });
  };
  // An empty std::function tests as false, which the loop reads as a pair of depths that must
  // leave the page blank.
  const Direct nothing;
  struct Case {
    int layerDepth;
    // The ratio of dstRes to layerRes picks the row. 450 / 600 = 0.75 is no power of two and is
    // resampled; 9600 / 600 = 16 is one, yet it is resampled as well.
    double layerRes;
    int dstDepth;
    double dstRes;
    Direct expected;
  } cases[] = {
      {1, 600, 32, 450, routine(Resample1Bit)},     // step -99
      {1, 600, 32, 9600, routine(Resample1Bit)},    // step 99
      {1, 600, 32, 2400, walk(2)},                  // magnify by 4
      {1, 600, 32, 4800, walk(3)},                  // magnify by 8
      {1, 600, 16, 300, walk(-1)},
      {2, 600, 16, 450, routine(Resample2Bit)},
      {8, 600, 32, 450, routine(Resample8Bit)},
      {32, 600, 32, 450, routine(ResampleColour)},
      {1, 600, 2, 600, routine(Copy1BitToTwoTone)},
      {2, 600, 2, 600, routine(Copy2BitToTwoTone)},
      {8, 600, 2, 600, routine(Draw8BitToTwoTone)},
      {32, 600, 2, 600, routine(ResampleColour)},
      {1, 300, 2, 900, routine(SampleToTwoTone)},   // 1.5 times the page's resolution
      {1, 600, 2, 450, routine(Resample1Bit)},      // at most the page's resolution
      {8, 300, 2, 900, routine(Resample8Bit)},
      {1, 300, 2, 1200, Direct([rq](PKBitmapLayer& l, KxVOffscreen* d) { MagnifySmoothToTwoTone(l, d, nullptr, rq); })},
      {2, 150, 2, 1200, Direct([rq](PKBitmapLayer& l, KxVOffscreen* d) { MagnifySmoothToTwoTone(l, d, nullptr, rq); })},
      {1, 600, 1, 600, Direct([rq](PKBitmapLayer& l, KxVOffscreen* d) { DrawInto1BitImage(l, d, rq); })},
      {1, 600, 1, 450, routine(Resample1Bit)},
      {8, 600, 8, 600, Direct([rq](PKBitmapLayer& l, KxVOffscreen* d) { DrawInto8BitImage(l, d, rq); })},
      {8, 600, 8, 450, nothing},
      {1, 600, 24, 600, nothing},
      {32, 600, 1, 600, nothing},
  };
  for (const Case& c : cases) {
    PKBitmapLayer layer;
    attach(layer, art(c.layerDepth, c.layerRes));
    Image got = page(c.dstDepth, c.dstRes), want = page(c.dstDepth, c.dstRes);
    // Read before anything is drawn, and from the page itself because the blank value changes with
    // the depth.
    const uint32_t blank = word(want.get(), 0, 0);
    m_entry.DrawLayer(layer, got.get(), nullptr, rq);
    const KxRect all(0, 0, 64, 64);
    if (!c.expected) {
      EXPECT_EQ(drawn(got.get(), all, blank), 0) << c.layerDepth << " into " << c.dstDepth << " at " << c.dstRes;
      continue;
    }
    // The same layer is drawn a second time here, so the entry must have left it unchanged for the
    // pages to match.
    c.expected(layer, want.get());
    EXPECT_GT(drawn(got.get(), all, blank), 0) << c.layerDepth << " into " << c.dstDepth << " at " << c.dstRes;
    EXPECT_TRUE(sameWords(got.get(), want.get(), all)) << c.layerDepth << " into " << c.dstDepth << " at " << c.dstRes;
  }
}

// A visible mask layer hides the drawing where it covers; a hidden one hides nothing.
TEST_F(Entry, MaskLayerHidesWhatItCovers) {
  pktest::EnsurePool();  // the hooks' images come from the process pool
  for (int maskVisible : {1, 0}) {
    PKBitmapLayer layer, maskLayer;
    Image ink = make(1, 64, 64, 600);
    fillValue(ink.get(), KxRect(0, 0, 64, 64), 1);
    attach(layer, std::move(ink));
    Image cover = make(1, 64, 64, 600);
    fillValue(cover.get(), KxRect(0, 0, 64, 64), 0);
    // The cover is the left half, 32 x 64 = 2048 pixels. A visible mask leaves none of them drawn
    // and a hidden one all 2048; the right half gets its 2048 either way.
    fillValue(cover.get(), KxRect(0, 0, 32, 64), 1);
    attach(maskLayer, std::move(cover));
    maskLayer.SetVisible(maskVisible);
    layer.SetMaskLayer(&maskLayer);
    Image got = page(32, 600);
    m_entry.DrawLayer(layer, got.get(), nullptr, request(64, 64));
    EXPECT_EQ(drawn(got.get(), KxRect(0, 0, 32, 64), 0x00FFFFFF), maskVisible ? 0 : 32 * 64);
    EXPECT_EQ(drawn(got.get(), KxRect(32, 0, 64, 64), 0x00FFFFFF), 32 * 64);
    // The entry may not detach the mask layer as a side effect of drawing.
    EXPECT_EQ(layer.GetMaskLayer(), &maskLayer);
  }
}
