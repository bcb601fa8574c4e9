// The template layer: its source picture, corners and transform steps in its
// file and copies, its moves, and where it is drawn.
#include <gtest/gtest.h>

#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKDrawRequest.h"
#include "KxVirtualMemory.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKTemplateLayer.h"
#include "PkFakeLayerRenderer.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Bytes and Read form a round trip through memory, so a test can save a layer, load it into a new
// object and compare the two. Layers are created with the address of page, so they must not
// outlive the fixture; the tests hold them in locals that end first.
class TemplateLayerTest : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  // A template whose image is inked over (256, 512) - (300, 540) of a 600 dpi image.
  std::unique_ptr<PKTemplateLayer> Make() {
    std::unique_ptr<PKTemplateLayer> t(static_cast<PKTemplateLayer*>(CreateLayer(kLayerTemplate, -1, &page)));
    t->CreateImage(1000, 1000, 8, 600, "template");
    KxVOffscreenAutoLock lock(t->GetImage(), 1);
    t->GetImage()->RectFill(KxRect(256, 512, 300, 540), 0, 0xFF000000u);
    return t;
  }
  std::vector<uint8_t> Bytes(PKLayer* layer) {
    MemOut out;
    layer->WriteRecord(out.ar);
    return out.Bytes();
  }
  std::unique_ptr<PKTemplateLayer> Read(const std::vector<uint8_t>& bytes) {
    MemIn in(bytes);
    // Both calls take the same archive, so the layer has to be created from it before its record
    // is read. The cast below does not check the type, so the bytes must come from a template
    // layer.
    std::unique_ptr<PKLayer> layer(CreateLayerFromArchive(in.ar, &page));
    if (!layer) return nullptr;
    layer->ReadRecord(in.ar);
    return std::unique_ptr<PKTemplateLayer>(static_cast<PKTemplateLayer*>(layer.release()));
  }
  PKPageInfo page{600, 2000, 2000};
};

TEST_F(TemplateLayerTest, FileKeepsSourceCornersAndSteps) {
  auto t = Make();
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 40, 30, 300);
  {
    // The inner scope ends the lock before the picture is handed to the layer.
    KxVOffscreenAutoLock lock(source, 1);
    source->RectFill(KxRect(5, 5, 10, 10), 0, 0xFF000000u);
  }
  t->SetSource(source);
  // The order is top-left, bottom-left, bottom-right, top-right. All values are exact binary
  // fractions, which lets the checks below compare with EXPECT_EQ.
  const KxPointD corners[4] = {{1.5, 2.5}, {1.5, 20.0}, {30.25, 20.0}, {30.25, 2.5}};
  t->SetCorners(corners, 7);
  PKLineToneStep step;
  step.values[2] = -3;
  step.reals[0] = 0.75;
  step.table[9] = 200;
  t->SetStepParams(5, 4, step);

  const std::vector<uint8_t> bytes = Bytes(t.get());
  auto back = Read(bytes);
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->GetSource());
  EXPECT_EQ(back->GetSource()->GetWidth(), 40);
  EXPECT_EQ(back->GetSource()->GetResolution(), 300);
  KxPointD read[4];
  back->GetCorners(read);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(read[i].x, corners[i].x);
    EXPECT_EQ(read[i].y, corners[i].y);
  }
  EXPECT_EQ(back->GetTransformOption(), 7);
  int32_t mode = 0;
  PKLineToneStep got;
  back->GetStepParams(5, mode, got);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(got.values[2], -3);
  EXPECT_EQ(got.reals[0], 0.75);
  EXPECT_EQ(got.table[9], 200);
  // Entry 10 was not set, so it still holds its own index; only entry 9 departs from the default
  // table.
  EXPECT_EQ(got.table[10], 10);
  // Saving the loaded layer again must give identical bytes, which also covers stored fields that
  // no getter above checks.
  EXPECT_EQ(Bytes(back.get()), bytes);

  // A copy shares nothing with the original.
  std::unique_ptr<PKLayer> copy(back->Duplicate(1, 600, nullptr, nullptr));
  auto* c = static_cast<PKTemplateLayer*>(copy.get());
  ASSERT_TRUE(c->GetSource());
  EXPECT_NE(c->GetSource(), back->GetSource());
  EXPECT_EQ(c->GetTransformOption(), 7);
  EXPECT_EQ(c->GetSource()->GetWidth(), 40);
  c->GetCorners(read);
  EXPECT_EQ(read[2].x, 30.25);
  c->GetStepParams(5, mode, got);
  EXPECT_EQ(got.table[9], 200);
}

TEST_F(TemplateLayerTest, OlderFileMakesTheSourceFromTheImage) {
  auto t = Make();
  // No source is set in this test, so the one found after reading has to come from the image. The
  // nonzero position would shift the corners if it were added in.
  t->SetPosition(120, 240);
  t->SetSerializeVersion(1023);
  auto back = Read(Bytes(t.get()));
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->GetSource());
  // The inked rectangle excludes its right and bottom edges: 300 - 256 = 44 wide and 540 - 512 =
  // 28 high.
  EXPECT_EQ(back->GetSource()->GetWidth(), 44);
  EXPECT_EQ(back->GetSource()->GetHeight(), 28);
  KxPointD c[4];
  back->GetCorners(c);
  // The used area in millimetres, the position left out.
  EXPECT_DOUBLE_EQ(c[0].x, 256 * 25.4 / 600);
  EXPECT_DOUBLE_EQ(c[0].y, 512 * 25.4 / 600);
  EXPECT_DOUBLE_EQ(c[1].y, 540 * 25.4 / 600);
  EXPECT_DOUBLE_EQ(c[2].x, 300 * 25.4 / 600);
  EXPECT_DOUBLE_EQ(c[3].y, 512 * 25.4 / 600);
}

TEST_F(TemplateLayerTest, MoveTakesTheCornersAlong) {
  auto t = Make();
  const KxPointD corners[4] = {{1, 1}, {1, 5}, {5, 5}, {5, 1}};
  t->SetCorners(corners, 0);
  // 120 * 25.4 / 1200 = 2.54 mm and -240 gives -5.08 mm; counting at the image's 600 dpi would
  // double both.
  t->MoveBy(KxPoint(120, -240));  // pixels of the page's high resolution, 1200 dpi
  KxPointD c[4];
  t->GetCorners(c);
  EXPECT_DOUBLE_EQ(c[0].x, 1 + 2.54);
  EXPECT_DOUBLE_EQ(c[0].y, 1 - 5.08);
  EXPECT_DOUBLE_EQ(c[2].x, 5 + 2.54);
}

struct PreviewView : PKPageViewBase {
  int colour = 0;
  void GetPreviewOutputOptions(PKPreviewOutputOptions& out) const override {
    out = PKPreviewOutputOptions();
    out.colorMode = colour;
  }
};

TEST_F(TemplateLayerTest, MonochromePreviewLeavesTheTemplateOut) {
  pktest::FakeLayerRenderer renderer;
  auto t = Make();
  KxVOffscreen* target = KxVOffscreen::CreateOffscreen(32);
  target->Create(kxGetVirtualMemory(), 256, 256, 600);
  PKDrawRequest request;
  request.right = 256;
  request.bottom = 256;
  // With preview mode 0 the template draws whatever the colour; in modes 1 and 2, colours 0 and 1
  // suppress it, and colour 2 lets it draw.
  struct Case {
    int preview, colour;
    size_t drawn;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 0}, {1, 2, 1}};
  for (const Case& c : cases) {
    PreviewView view;
    view.outputPreviewMode = c.preview;
    view.colour = c.colour;
    renderer.calls.clear();
    t->DrawInto(target, &view, request);
    t->DrawIntoOverMask(target, nullptr, &view, request);
    // DrawInto and DrawIntoOverMask each add one call when the template is drawn, hence the factor
    // of two.
    EXPECT_EQ(renderer.calls.size(), 2 * c.drawn) << c.preview << " " << c.colour;
  }
  KxVOffscreen::DeleteOffscreen(target);
}

}  // namespace
