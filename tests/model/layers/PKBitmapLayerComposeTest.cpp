// Composing layers into a raster layer: the composed area, the one-layer
// resampling, the drawing pass with its settings, abort and failures.
#include <memory>
#include <vector>

#include "PkFakeLayerRenderer.h"
#include "KxAbort.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKComposeRecord.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"

using namespace PKTOOL;
using namespace layertest;
using pktest::FakeLayerRenderer;

namespace {

// Exercises composing a list of layers into one raster layer, with a fake renderer that paints a
// set rectangle per layer and logs its drawings. Tests add layers to the fixture, hand raw
// pointers to a compose call, usually on a separate target, then check the target's pixels, size
// and position and the logged calls. Lists run from bottom to top, while drawing goes from top to
// bottom. Sizes are in pixels of the image's own resolution but positions are at 1200 dpi, so one
// 600 dpi pixel is two position units.
constexpr int kInvalid = 0x20010008;

class Compose : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  // A callback left behind by a test that ends early could abort compositions in later tests.
  void TearDown() override { KxAbort::SetCallback(nullptr); }

  // A layer of the page with one inked pixel at (x, y) of its image and the
  // paint the fake renderer gives it (target pixels).
  PKBitmapLayer* Add(uint32_t type, int depth, int size, const KxRect& paint, int x = 0, int y = 0) {
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page));
    layer->CreateImage(size, size, depth, 600, "layer");
    Ink(layer, x, y, 255);
    layers.emplace_back(layer);
    renderer.paints[layer] = FakeLayerRenderer::Paint{paint, 255, 0, 1};
    return layer;
  }
  // The value counts only for 8-bit images; other depths are inked as 2-bit with 3, so Add fits
  // depths 8 and 2.
  static void Ink(PKLayer* layer, int x, int y, int value) {
    KxVOffscreenAutoLock lock(layer->GetImage(), 1);
    layer->GetImage()->MoveCursor(x, y);
    if (layer->GetBitDepth() == 8) layer->GetImage()->Set8BitColor(static_cast<uint8_t>(value));
    else layer->GetImage()->Set2BitColor(3);
  }
  // Reads 1-bit pixels as such and any other depth as 8-bit, so call it only for depths 1 and 8.
  static int Read(PKLayer* layer, int x, int y) {
    KxVOffscreenAutoLock lock(layer->GetImage(), 0);
    layer->GetImage()->MoveCursor(x, y);
    return layer->GetBitDepth() == 1 ? layer->GetImage()->Get1BitColor() : layer->GetImage()->Get8BitColor();
  }
  // In the order of Add, which makes the first layer the bottom one. The result is a snapshot:
  // build it again after another Add.
  std::vector<PKLayer*> List() {
    std::vector<PKLayer*> out;
    for (auto& l : layers) out.push_back(l.get());
    return out;
  }
  std::unique_ptr<PKBitmapLayer> Target() {
    return std::unique_ptr<PKBitmapLayer>(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page)));
  }
  PKPageInfo page{600, 32, 32};  // 32 x 32 at 600 dpi; positions at 1200 dpi
  FakeLayerRenderer renderer{false};  // hidden layers draw nothing
  // Declared last so that the layers are destroyed first, while the page they were created with
  // still exists.
  std::vector<std::unique_ptr<PKLayer>> layers;
};

}  // namespace

TEST_F(Compose, AreaHoldsThePageAndEveryLayerAndPlacesTheResult) {
  // A small layer inside the page: the image is the page.
  Add(kLayerRaster, 8, 8, KxRect());
  std::vector<PKLayer*> list = List();
  auto target = Target();
  target->ComposeLayers(list.data(), 1, 16, 600, "merged", 0);
  EXPECT_EQ(target->GetWidth(), 32);
  EXPECT_EQ(target->GetHeight(), 32);
  EXPECT_EQ(target->GetPosition(), KxPoint(0, 0));
  EXPECT_EQ(target->GetName(), "merged");

  // A second layer 100 pixels (200 at 1200 dpi) left of the page and 64 high.
  PKBitmapLayer* left = Add(kLayerRaster, 8, 64, KxRect());
  left->SetPosition(-200, 0);
  list = List();
  auto wide = Target();
  wide->ComposeLayers(list.data(), 2, 8, 600, "merged", 0);
  // From -100 to the page's right edge at 32 makes 132 pixels; the height is the greater of 32 and
  // 64.
  EXPECT_EQ(wide->GetWidth(), 132);
  EXPECT_EQ(wide->GetHeight(), 64);
  EXPECT_EQ(wide->GetPosition(), KxPoint(-200, 0));
  EXPECT_EQ(renderer.calls.back().request.originX, -200);
}

// A text layer as the composition sees it: its kind and its size, the extent
// of its last layout.
class FixedTextBounds : public PKBitmapLayer {
public:
  explicit FixedTextBounds(const KxRect& bounds) {
    SetTypeCode(kLayerText);
    SetSize(bounds.Width(), bounds.Height());
  }
};

TEST_F(Compose, TextLayersCountByTheirTextBounds) {
  // 100 x 20 text pixels at 600 dpi, placed 50 pixels left of the page: the
  // image has no blocks, the bounds still widen the area.
  auto* text = new FixedTextBounds(KxRect(0, 0, 100, 20));
  text->SetPageInfo(&page);
  layers.emplace_back(text);
  text->CreateImage(8, 8, 8, 600, "text");
  // Set again after CreateImage, so that the size is 100 x 20 whatever the 8 x 8 image made of it.
  text->SetSize(100, 20);
  text->SetPosition(-100, 0);
  std::vector<PKLayer*> list = List();
  auto target = Target();
  target->ComposeLayers(list.data(), 1, 16, 300, "merged", 0);
  // At 300 dpi the text is 50 pixels wide and starts at -25, so it ends at 25, past the page's 16:
  // the text alone sets the width.
  EXPECT_EQ(target->GetWidth(), 50);  // from -25 to the page's 16 at 300 dpi, truncated
  EXPECT_EQ(target->GetPosition(), KxPoint(-100, 0));
  auto dithered = Target();
  dithered->ComposeLayersDithered(list.data(), 1, 8, 300, "merged", 0);
  EXPECT_EQ(dithered->GetWidth(), 50);
  EXPECT_EQ(dithered->GetPosition(), KxPoint(-100, 0));
}

TEST_F(Compose, OneLayerOfTheTargetDepthIsResampledWithoutDrawing) {
  PKBitmapLayer* source = Add(kLayerRaster, 8, 64, KxRect(), 10, 10);
  // Together with (10, 10) these fill one 2 x 2 block, which halves to the single pixel (5, 5).
  // Pixel (4, 4) comes from the blank pixels 8 and 9.
  Ink(source, 11, 10, 255);
  Ink(source, 10, 11, 255);
  Ink(source, 11, 11, 255);
  // The 255 read below shows that resampling leaves this opacity out.
  source->SetOpacity(100);
  PKLayer* one[1] = {source};
  auto target = Target();
  target->ComposeLayers(one, 1, 8, 300, "half", 0);
  EXPECT_TRUE(renderer.calls.empty());
  EXPECT_EQ(target->GetResolution(), 300);
  EXPECT_EQ(target->GetWidth(), 16);  // the page at 300 dpi
  EXPECT_EQ(Read(target.get(), 5, 5), 255);
  EXPECT_EQ(Read(target.get(), 4, 4), 0);

  // Another depth takes the drawing pass.
  PKBitmapLayer* two = Add(kLayerRaster, 2, 64, KxRect(0, 0, 4, 4));
  PKLayer* other[1] = {two};
  target->ComposeLayers(other, 1, 8, 600, "drawn", 0);
  EXPECT_FALSE(renderer.calls.empty());
  EXPECT_EQ(Read(target.get(), 1, 1), 255);
}

TEST_F(Compose, DrawsTopmostFirstWithTheSettingsOfTheTargetDepth) {
  struct Case { int depth, opacityAtDraw, colorModeAtDraw; };
  // Depths 8 and 1 are drawn at opacity 256 with colour mode 0, depth 16 keeps the layer's opacity
  // but not its colour mode, and depth 32 keeps both.
  for (const Case k : {Case{8, 256, 0}, Case{1, 256, 0}, Case{16, 128, 0}, Case{32, 128, 1}}) {
    layers.clear();
    renderer.calls.clear();
    // The old layers were freed above, so their entries must go too: a new layer could get an old
    // address.
    renderer.paints.clear();
    PKBitmapLayer* bottom = Add(kLayerRaster, 8, 32, KxRect(5, 5, 20, 20));
    PKBitmapLayer* top = Add(kLayerRaster, 8, 32, KxRect(0, 0, 10, 10));
    for (PKLayer* l : {static_cast<PKLayer*>(bottom), static_cast<PKLayer*>(top)}) {
      l->SetOpacity(128);
      l->SetColorMode(1);
    }
    std::vector<PKLayer*> list = List();
    auto target = Target();
    target->ComposeLayers(list.data(), 2, k.depth, 600, "merged", 0);
    ASSERT_EQ(renderer.calls.size(), 2u) << k.depth;
    EXPECT_EQ(renderer.calls[0].layer, top);
    EXPECT_EQ(renderer.calls[1].layer, bottom);
    EXPECT_EQ(renderer.calls[0].opacity, k.opacityAtDraw) << k.depth;
    EXPECT_EQ(renderer.calls[0].colorMode, k.colorModeAtDraw) << k.depth;
    EXPECT_EQ(renderer.calls[0].request.overwrite, 1);
    EXPECT_EQ(renderer.calls[0].request.right, 32);
    EXPECT_EQ(top->GetOpacity(), 128);
    EXPECT_EQ(top->GetColorMode(), 1);
    // (2, 2) lies only in the top layer's paint, (15, 15) only in the bottom layer's and (25, 25)
    // in neither.
    if (k.depth == 8 || k.depth == 1) {
      EXPECT_GT(Read(target.get(), 2, 2), 0) << k.depth;
      EXPECT_GT(Read(target.get(), 15, 15), 0) << k.depth;
      EXPECT_EQ(Read(target.get(), 25, 25), 0) << k.depth;
    } else {
      EXPECT_EQ(renderer.calls[0].destination, target->GetImage());
    }
  }
}

TEST_F(Compose, HiddenLayersOnlyWithForceVisible) {
  PKBitmapLayer* hidden = Add(kLayerRaster, 8, 32, KxRect(0, 0, 32, 32));
  hidden->SetVisible(0);
  std::vector<PKLayer*> list = List();
  // This layer paints nothing but is needed: a single layer of the target depth would be resampled
  // without calling the renderer.
  list.push_back(Add(kLayerRaster, 8, 32, KxRect()));
  auto target = Target();
  target->ComposeLayers(list.data(), 2, 8, 600, "merged", 0);
  EXPECT_EQ(Read(target.get(), 3, 3), 0);
  target->ComposeLayers(list.data(), 2, 8, 600, "merged", 1);
  EXPECT_EQ(Read(target.get(), 3, 3), 255);
  EXPECT_EQ(hidden->IsVisible(), 0);
}

TEST_F(Compose, FailureRestoresSettingsAndRefusesTheReceivingLayer) {
  PKBitmapLayer* a = Add(kLayerRaster, 8, 32, KxRect(0, 0, 32, 32));
  a->SetOpacity(64);
  PKBitmapLayer* b = Add(kLayerRaster, 8, 32, KxRect(0, 0, 32, 32));
  // The bottom layer is drawn second, so b has already been drawn when this throws. Depth 8 raises
  // a's opacity to 256 for the drawing, and the error must still bring it back to 64.
  renderer.throwOn = a;
  std::vector<PKLayer*> list = List();
  auto target = Target();
  EXPECT_EQ(CodeOf([&] { target->ComposeLayers(list.data(), 2, 8, 600, "merged", 0); }), kInvalid);
  EXPECT_EQ(a->GetOpacity(), 64);
  EXPECT_NE(target->GetImage(), nullptr);

  // The receiving layer's image cannot be both source and result.
  std::vector<PKLayer*> self = {b};
  EXPECT_EQ(CodeOf([&] { b->ComposeLayers(self.data(), 1, 8, 600, "self", 0); }), kInvalid);
  EXPECT_EQ(CodeOf([&] { b->ComposeLayersDithered(self.data(), 1, 8, 600, "self", 0); }), kInvalid);
  EXPECT_EQ(CodeOf([&] { target->ComposeLayers(list.data(), 2, 8, 0.0, "none", 0); }), kInvalid);
  EXPECT_NE(b->GetImage(), nullptr);
}

namespace {
int g_abortAfter = 0;
// Returns 0 for the first g_abortAfter calls and 1 from then on: starting at 1, the first call
// gives 0 and the second gives 1.
int WINAPI AbortLater() { return --g_abortAfter < 0 ? 1 : 0; }
}  // namespace

TEST_F(Compose, AbortableStopsOnAbortAndDropsTheImageOnFailure) {
  PKBitmapLayer* a = Add(kLayerRaster, 8, 32, KxRect(0, 0, 32, 32));
  Add(kLayerRaster, 8, 32, KxRect(0, 0, 32, 32));
  a->SetOpacity(64);
  std::vector<PKLayer*> list = List();
  auto target = Target();
  EXPECT_EQ(target->ComposeLayersAbortable(list.data(), 2, 8, 600, "merged", 0), 1);
  EXPECT_EQ(renderer.calls[0].opacity, 256);
  EXPECT_EQ(a->GetOpacity(), 64);

  renderer.calls.clear();
  g_abortAfter = 1;
  KxAbort::SetCallback(&AbortLater);
  EXPECT_EQ(target->ComposeLayersAbortable(list.data(), 2, 8, 600, "merged", 0), 0);
  EXPECT_EQ(renderer.calls.size(), 1u);
  // An abort keeps the image, while the thrown error below drops it; ComposeLayers keeps its image
  // even after an error.
  EXPECT_NE(target->GetImage(), nullptr);
  // The counter is already below zero, so with the callback still set the next run would stop on
  // abort instead of reaching the throw.
  KxAbort::SetCallback(nullptr);

  renderer.throwOn = a;
  EXPECT_EQ(CodeOf([&] { target->ComposeLayersAbortable(list.data(), 2, 8, 600, "merged", 0); }), kInvalid);
  EXPECT_EQ(target->GetImage(), nullptr);
  EXPECT_EQ(a->GetOpacity(), 64);
}

TEST_F(Compose, AbortableDrawsAHiddenGroupOnlyWhenForcedVisible) {
  auto* group = static_cast<PKBitmapLayer*>(CreateLayer(kLayerGroup, 1, &page));
  layers.emplace_back(group);
  // Not added to layers, so the list holds just the group, and the member is reached through the
  // child array.
  auto* member = static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, &page));
  member->CreateImage(32, 32, 8, 600, "member");
  renderer.paints[member] = FakeLayerRenderer::Paint{KxRect(0, 0, 32, 32), 255, 0, 1};
  group->GetChildArray()->InsertLayerAt(member, 0, 0, 0);
  group->SetVisible(0);
  std::vector<PKLayer*> list = List();
  auto target = Target();
  EXPECT_EQ(target->ComposeLayersAbortable(list.data(), 1, 16, 600, "merged", 0), 1);
  EXPECT_TRUE(renderer.calls.empty());
  EXPECT_EQ(target->ComposeLayersAbortable(list.data(), 1, 16, 600, "merged", 1), 1);
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].layer, member);
  EXPECT_EQ(group->IsVisible(), 0);
}

TEST_F(Compose, RecordCountMustFitItsList) {
  Add(kLayerRaster, 8, 32, KxRect(0, 0, 32, 32));
  PKComposeRecord record;
  // The list has one entry, so a count of 2 reaches past it and is refused, while 1 matches.
  record.layers.Add(layers[0].get());
  record.count = 2;
  record.depth = 8;
  record.resolution = 600;
  record.name = "record";
  renderer.paints[layers[0].get()].maskValue = 200;  // drawn straight into the 8-bit image
  auto target = Target();
  EXPECT_EQ(CodeOf([&] { target->ComposeLayersFromRecord(record); }), kInvalid);
  record.count = 1;
  EXPECT_EQ(target->ComposeLayersFromRecord(record), 1);
  EXPECT_EQ(Read(target.get(), 7, 7), 200);
}
