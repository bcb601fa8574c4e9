// The frame-line layer's set-up and frame image: the default frames of each
// page layout, the frame image drawn from the frames (checked against PIL
// drawing the same outline), double frames with their white band, staleness,
// the mask of a frame's outside, pastes into raster layers, copies, merges
// and a layer written and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDrawRequest.h"
#include "PKFrameLineLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "PkFakeLayerRenderer.h"
#include "PkImage.h"
#include "PkMemArchive.h"

using namespace PKTOOL;

namespace {

constexpr double kDpi = 600.0;
KxLength Px(double pixels) { return KxLength(pixels, KxLength::kUnitPixel, kDpi); }

uint8_t At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  if (!image->GetBlockExist(x, y)) return 0;
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor();
    case 2: return image->Get2BitColor();
    default: return image->Get8BitColor();
  }
}

void Set(KxVOffscreen* image, int x, int y, uint8_t v) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  if (image->GetBitCount() == 2) image->Set2BitColor(v);
  else image->Set8BitColor(v);
}

std::unique_ptr<PKFrameLineLayer> NewLayer(PKPageInfo* page, int defaults = 0) {
  std::unique_ptr<PKFrameLineLayer> layer(static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, page)));
  layer->Initialize("frames", defaults, 0);
  return layer;
}

// A closed straight frame through page pixels.
PKRulerObject* AddFrame(PKFrameLineLayer& layer, std::vector<KxPointD> pixels, double width, int doubleFrame = 0,
                        double gap = 0) {
  for (KxPointD& p : pixels) p = layer.PageToRulerD(p.x, p.y);
  PKRulerObject* frame = layer.AddRulerFromPoints(pixels.data(), int(pixels.size()), 1, Px(width), kRulerStraight);
  frame->SetWidthMode(doubleFrame);
  frame->SetSecondWidth(Px(gap));
  return frame;
}

KxRect PageBox(const PKFrameLineLayer& layer, int index) {
  const PKRulerObject* frame = layer.GetObjectAt(index);
  KxRect box;
  for (int i = 0; i < frame->GetVertexCount(); ++i) {
    const KxPoint p = layer.RulerToPage(frame->GetVertex(i).x, frame->GetVertex(i).y);
    if (i == 0) box = KxRect(p.x, p.y, p.x, p.y);
    box.left = std::min(box.left, p.x), box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x), box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

class FrameRenderTest : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }
  PKPageInfo page{kDpi, 400, 300};
};

}  // namespace

TEST(FrameLineSetUp, EachPageLayoutGetsItsDefaultFrames) {
  pktest::EnsurePool();
  struct Case {
    const char* name;
    int width, cropMarks, structure, merge;
    std::vector<KxRect> frames;
  };
  // Basic frame 400 x 500, finish width 500, edge offset 10, merge gap 2.54 mm (60 px), page height 800.
  const Case cases[] = {
      {"no crop marks", 600, 0, 1, 0, {KxRect(0, 0, 600, 800)}},
      {"single page", 600, 1, 1, 0, {KxRect(110, 150, 510, 650)}},
      {"spread", 1200, 1, 0, 0, {KxRect(110, 150, 510, 650), KxRect(690, 150, 1090, 650)}},
      {"merged spread", 1200, 1, 0, 1, {KxRect(100, 150, 1100, 650)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PKPageInfo page(kDpi, c.width, 800);
    page.SetSpread(c.structure, 0);
    page.SetFinishDimensions(c.cropMarks);
    page.SetFrameSize(Px(400), Px(500));
    page.SetFinishSize(Px(500), Px(700));
    page.SetFrameOffset(Px(10));
    page.SetMerge(c.merge, 2.54);
    auto layer = NewLayer(&page, 1);
    ASSERT_EQ(layer->GetObjectCount(), int(c.frames.size()));
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(PageBox(*layer, int(i)), c.frames[i]) << "frame " << i;
      const PKRulerObject* frame = layer->GetObjectAt(int(i));
      EXPECT_EQ(frame->IsClosed(), 1);
      EXPECT_EQ(frame->GetWidthMode(), 0);
      EXPECT_NEAR(frame->GetWidth().GetAs(KxLength::kUnitMillimeter), 1.0, 1e-9);      // "PrefRulerFrameLineWidth"
      EXPECT_NEAR(frame->GetSecondWidth().GetAs(KxLength::kUnitMillimeter), 5.0, 1e-9);  // "PrefRulerVertSet2"
    }
    EXPECT_EQ(layer->GetImage(), nullptr);  // no image asked for
  }
}

TEST(FrameLineSetUp, OuterOutlineMovesEachCornerAlongItsBisector) {
  struct Case {
    const char* name;
    std::vector<KxPointD> points;
    int vertex;
    double distance;  // from the vertex, in gaps
  };
  const double r2 = std::sqrt(2.0);
  const Case cases[] = {
      {"right angle", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0, r2},
      {"straight through", {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}, 1, 1.0},
      {"spike under 6 degrees", {{0, 0}, {1000, 40}, {1000, 60}}, 0, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outer = PKFrameLineLayer::ComputeOuterOutline(c.points.data(), int(c.points.size()), 5.0);
    ASSERT_EQ(outer.size(), c.points.size());
    const KxPointD v = c.points[c.vertex], o = outer[c.vertex];
    EXPECT_NEAR(std::hypot(o.x - v.x, o.y - v.y), 5.0 * c.distance, 1e-6);
  }
  // A clockwise square grows outward on every side.
  const std::vector<KxPointD> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const auto outer = PKFrameLineLayer::ComputeOuterOutline(square.data(), 4, 5.0);
  EXPECT_NEAR(outer[0].x, -5, 1e-9);
  EXPECT_NEAR(outer[0].y, -5, 1e-9);
  EXPECT_NEAR(outer[2].x, 105, 1e-9);
  EXPECT_NEAR(outer[2].y, 105, 1e-9);
}

// The frame image of axis-aligned frames against PIL filling the same band:
// outer rectangle of the outline width less the inner one.
TEST_F(FrameRenderTest, TheFrameImageMatchesPilDrawingTheSameOutline) {
  auto layer = NewLayer(&page);
  AddFrame(*layer, {{40, 30}, {200, 30}, {200, 140}, {40, 140}}, 6);
  AddFrame(*layer, {{230, 50}, {370, 50}, {370, 260}, {230, 260}}, 8);
  EXPECT_EQ(layer->RebuildImage(), 1);
  KxVOffscreen* image = layer->GetImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetBitCount(), 2);
  EXPECT_EQ(image->GetWidth(), 400);
  EXPECT_EQ(image->GetHeight(), 300);
  const std::string cmd =
      "/usr/bin/python3 -c \"from PIL import Image, ImageDraw\n"
      "im=Image.new('L',(400,300),0);d=ImageDraw.Draw(im)\n"
      "for (l,t,r,b,w) in [(40,30,200,140,6),(230,50,370,260,8)]:\n"
      "  h=w//2;d.rectangle([l-h,t-h,r-h+w-1,b-h+w-1],fill=255);d.rectangle([l-h+w,t-h+w,r-h-1,b-h-1],fill=0)\n"
      "import sys;sys.stdout.write(''.join('1' if v else '0' for v in im.getdata()))\" 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string expected(400 * 300, '?');
  const size_t got = std::fread(expected.data(), 1, expected.size(), pipe);
  pclose(pipe);
  if (got != expected.size()) GTEST_SKIP() << "PIL is not available";
  int differ = 0, black = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const uint8_t v = At(image, x, y);
      EXPECT_TRUE(v == KxVOffscreen::cbTransmit2Bit || v == KxVOffscreen::cbBlack2Bit) << x << "," << y;
      const bool ours = v == KxVOffscreen::cbBlack2Bit;
      black += ours;
      differ += ours != (expected[size_t(y) * 400 + x] == '1');
    }
  EXPECT_GT(black, 4000);
  EXPECT_EQ(differ, 0);
}

TEST_F(FrameRenderTest, ADoubleFrameShowsItsWhiteBandOverTheSingleFrames) {
  auto layer = NewLayer(&page);
  // The double frame first: it is drawn after every single frame whatever its place.
  AddFrame(*layer, {{100, 100}, {300, 100}, {300, 200}, {100, 200}}, 4, 1, 20);
  AddFrame(*layer, {{20, 20}, {110, 20}, {110, 150}, {20, 150}}, 4);
  PKRulerObject* hidden = AddFrame(*layer, {{320, 20}, {390, 20}, {390, 90}, {320, 90}}, 4);
  hidden->SetVisible(0);
  layer->RebuildImage();
  KxVOffscreen* image = layer->GetImage();
  EXPECT_EQ(At(image, 100, 150), KxVOffscreen::cbBlack2Bit);    // inner outline
  EXPECT_EQ(At(image, 200, 150), KxVOffscreen::cbTransmit2Bit);  // interior
  EXPECT_EQ(At(image, 200, 90), KxVOffscreen::cbWhite2Bit);      // band, 10 px out
  EXPECT_EQ(At(image, 200, 80), KxVOffscreen::cbBlack2Bit);      // outer outline, 20 px out
  EXPECT_EQ(At(image, 200, 70), KxVOffscreen::cbTransmit2Bit);   // beyond it
  EXPECT_EQ(At(image, 76, 76), KxVOffscreen::cbTransmit2Bit);    // outside the outer corner
  EXPECT_EQ(At(image, 80, 80), KxVOffscreen::cbBlack2Bit);       // outer corner, 20 sqrt 2 out
  EXPECT_EQ(At(image, 84, 84), KxVOffscreen::cbWhite2Bit);
  // The band covers the single frame's edge where they overlap.
  EXPECT_EQ(At(image, 110, 95), KxVOffscreen::cbWhite2Bit);
  EXPECT_EQ(At(image, 110, 60), KxVOffscreen::cbBlack2Bit);
  // A hidden frame is not drawn.
  EXPECT_EQ(At(image, 320, 50), KxVOffscreen::cbTransmit2Bit);
}

TEST_F(FrameRenderTest, ALaterSingleFrameClearsTheLinesOfEarlierOnesInsideIt) {
  auto layer = NewLayer(&page);
  AddFrame(*layer, {{20, 20}, {200, 20}, {200, 150}, {20, 150}}, 4);
  AddFrame(*layer, {{250, 20}, {380, 20}, {380, 100}, {250, 100}}, 4);  // apart from both others
  AddFrame(*layer, {{150, 100}, {340, 100}, {340, 260}, {150, 260}}, 4);
  layer->RebuildImage();
  KxVOffscreen* image = layer->GetImage();
  EXPECT_EQ(At(image, 200, 60), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(At(image, 200, 130), KxVOffscreen::cbTransmit2Bit) << "the first frame's edge inside the third";
  EXPECT_EQ(At(image, 180, 150), KxVOffscreen::cbTransmit2Bit);
  EXPECT_EQ(At(image, 120, 150), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(At(image, 300, 260), KxVOffscreen::cbBlack2Bit) << "the third frame's own edge";
  EXPECT_EQ(At(image, 380, 60), KxVOffscreen::cbBlack2Bit);
}

TEST_F(FrameRenderTest, AMovedLayerDrawsNothingUntilItsImageIsRebuilt) {
  pktest::FakeLayerRenderer renderer;
  auto layer = NewLayer(&page);
  AddFrame(*layer, {{40, 30}, {200, 30}, {200, 140}, {40, 140}}, 6);
  layer->RebuildImage();
  PKDrawRequest request;
  request.right = 400;
  request.bottom = 300;
  PkImagePtr target = PkNewImage(32, 400, 300, kDpi);
  layer->DrawInto(target.get(), nullptr, request);
  ASSERT_EQ(renderer.calls.size(), 1u);
  // The frame image in the frame-line colour at the ruler transparency (80 % of 256).
  EXPECT_EQ(renderer.calls[0].image, layer->GetImage());
  EXPECT_EQ(renderer.calls[0].opacity, 204);
  EXPECT_EQ(renderer.calls[0].colorMode, 1);
  EXPECT_EQ(renderer.calls[0].mainColor, 0xffc00000u);
  EXPECT_EQ(renderer.calls[0].subColor, 0xffffffffu);
  EXPECT_EQ(layer->GetOpacity(), 256);  // given back after the draw
  EXPECT_EQ(layer->GetColorMode(), 0);
  layer->MoveBy(KxPoint(20, 0));
  EXPECT_EQ(layer->IsImageStale(), 1);
  layer->DrawInto(target.get(), nullptr, request);
  EXPECT_EQ(renderer.calls.size(), 1u);
  layer->RebuildImage();
  EXPECT_EQ(layer->IsImageStale(), 0);
  // Frames of a drawing layer print black at the layer's own opacity.
  layer->SetRoleKind(1);
  layer->DrawInto(target.get(), nullptr, request);
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls[1].opacity, 256);
  EXPECT_EQ(renderer.calls[1].colorMode, 0);
  EXPECT_EQ(renderer.calls[1].mainColor, 0xff000000u);
  // A frame image that was released draws nothing and throws nothing.
  layer->ReleaseContents();
  EXPECT_EQ(layer->GetImage(), nullptr);
  layer->DrawInto(target.get(), nullptr, request);
  EXPECT_EQ(renderer.calls.size(), 2u);
}

TEST_F(FrameRenderTest, TheOutsideMaskIsOpaqueOutsideTheFrameWithinTheGrownRectangle) {
  auto layer = NewLayer(&page);
  AddFrame(*layer, {{40, 30}, {200, 30}, {200, 140}, {40, 140}}, 4);
  AddFrame(*layer, {{230, 50}, {370, 50}, {370, 260}, {230, 260}}, 4);
  PkImagePtr mask = PkNewImage(1, 400, 300, kDpi);
  const KxRect rect(0, 0, 220, 160);  // touches the top-left border
  layer->RenderFrameMask(mask.get(), 0, &rect);
  EXPECT_EQ(At(mask.get(), 100, 80), 0);   // inside the frame
  EXPECT_EQ(At(mask.get(), 0, 0), 1);      // outside it, at the border
  EXPECT_EQ(At(mask.get(), 210, 80), 1);   // outside it, in the rectangle
  EXPECT_EQ(At(mask.get(), 223, 163), 1);  // within the 4 pixels it grows by
  EXPECT_EQ(At(mask.get(), 225, 80), 0);   // beyond them: untouched
  EXPECT_EQ(At(mask.get(), 300, 150), 0);  // the other frame is not drawn
  // Without a rectangle the whole mask is taken.
  PkImagePtr all = PkNewImage(1, 400, 300, kDpi);
  layer->RenderFrameMask(all.get(), -1, nullptr);
  EXPECT_EQ(At(all.get(), 399, 299), 1);
  EXPECT_EQ(At(all.get(), 300, 150), 0);
  EXPECT_EQ(At(all.get(), 100, 80), 0);
}

TEST_F(FrameRenderTest, PastingTheFramesNeverLightensAndFillsBeyondThePageWhite) {
  auto layer = NewLayer(&page);
  AddFrame(*layer, {{40, 30}, {200, 30}, {200, 140}, {40, 140}}, 6);
  layer->RebuildImage();
  // An 8-bit layer: the line darkens, full ink stays, the rest keeps its value.
  std::unique_ptr<PKLayer> grey(CreateLayer(kLayerRasterV3, -1, &page));
  PkImagePtr greyImage = PkNewImage(8, 400, 300, kDpi);
  Set(greyImage.get(), 40, 80, 100);   // on the left edge
  Set(greyImage.get(), 100, 30, 255);  // on the top edge, full ink
  Set(greyImage.get(), 100, 80, 120);  // inside
  grey->SetImage(greyImage.get());
  EXPECT_EQ(layer->RasterizeIntoLayer(grey.get(), nullptr, Px(1), nullptr), 1);
  EXPECT_EQ(At(greyImage.get(), 40, 80), 255);
  EXPECT_EQ(At(greyImage.get(), 100, 30), 255);
  EXPECT_EQ(At(greyImage.get(), 100, 80), 120);
  EXPECT_EQ(At(greyImage.get(), 200, 100), 255);
  grey->SetImage(nullptr);
  // A 2-bit layer reaching 50 pixels beyond the page's left edge.
  std::unique_ptr<PKLayer> line(CreateLayer(kLayerRasterV3, -1, &page));
  PkImagePtr lineImage = PkNewImage(2, 450, 300, kDpi);
  Set(lineImage.get(), 10, 10, KxVOffscreen::cbBlack2Bit);  // not empty: pasted pixel by pixel
  line->SetImage(lineImage.get());
  line->SetPosition(-100, 0);  // in pixels of the page's high resolution (1200)
  ASSERT_EQ(line->GetPositionInLayerPixels().x, -50);
  layer->CompositeFrameImageInto(line.get());
  EXPECT_EQ(At(lineImage.get(), 20, 100), KxVOffscreen::cbWhite2Bit);  // beyond the page
  EXPECT_EQ(At(lineImage.get(), 10, 10), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(At(lineImage.get(), 90, 100), KxVOffscreen::cbBlack2Bit);  // page x 40: the frame
  EXPECT_EQ(At(lineImage.get(), 150, 100), KxVOffscreen::cbTransmit2Bit);
  line->SetImage(nullptr);
  // A text layer is not taken.
  std::unique_ptr<PKLayer> text(CreateLayer(kLayerText, -1, &page));
  EXPECT_EQ(layer->RasterizeIntoLayer(text.get(), nullptr, Px(1), nullptr), 0);
}

TEST_F(FrameRenderTest, CopiesCarryTheFramesOrThePageDefaultsAtTheAskedResolution) {
  auto layer = NewLayer(&page);
  AddFrame(*layer, {{40, 30}, {200, 30}, {200, 140}, {40, 140}}, 6);
  AddFrame(*layer, {{230, 50}, {370, 50}, {370, 260}, {230, 260}}, 6);
  std::unique_ptr<PKFrameLineLayer> copy(static_cast<PKFrameLineLayer*>(layer->Duplicate(1, kDpi, nullptr, "的副本")));
  EXPECT_EQ(copy->GetName(), KxString("frames的副本"));
  EXPECT_EQ(copy->GetTypeCode(), kLayerFrameLine);
  ASSERT_EQ(copy->GetObjectCount(), 2);
  EXPECT_EQ(PageBox(*copy, 1), KxRect(230, 50, 370, 260));
  ASSERT_NE(copy->GetImage(), nullptr);
  EXPECT_EQ(At(copy->GetImage(), 230, 150), KxVOffscreen::cbBlack2Bit);
  // Without contents: the page's default frame (no crop marks: the whole page).
  page.SetFinishDimensions(0);
  std::unique_ptr<PKFrameLineLayer> fresh(static_cast<PKFrameLineLayer*>(layer->Duplicate(0, kDpi, nullptr, nullptr)));
  EXPECT_EQ(fresh->GetName(), KxString("frames"));
  ASSERT_EQ(fresh->GetObjectCount(), 1);
  EXPECT_EQ(PageBox(*fresh, 0), KxRect(0, 0, 400, 300));
  // At another resolution the image and the ruler set take it.
  std::unique_ptr<PKFrameLineLayer> half(static_cast<PKFrameLineLayer*>(layer->Duplicate(1, 300, nullptr, nullptr)));
  ASSERT_NE(half->GetImage(), nullptr);
  EXPECT_EQ(half->GetImage()->GetResolution(), 300.0);
  EXPECT_EQ(half->GetImage()->GetWidth(), 200);
  EXPECT_EQ(half->GetRuler()->GetResolution(), 300.0);
  EXPECT_EQ(At(half->GetImage(), 115, 75), KxVOffscreen::cbBlack2Bit);  // page x 230 at half the resolution
  // The clipboard copy: the frames with an empty page-sized image.
  std::unique_ptr<PKFrameLineLayer> clip(static_cast<PKFrameLineLayer*>(layer->CopySelectedArea(nullptr)));
  ASSERT_EQ(clip->GetObjectCount(), 2);
  ASSERT_NE(clip->GetImage(), nullptr);
  EXPECT_EQ(clip->GetImage()->GetWidth(), 400);
  EXPECT_EQ(At(clip->GetImage(), 230, 150), KxVOffscreen::cbTransmit2Bit);
}

TEST_F(FrameRenderTest, MergingRulerLayersTakesTheirClosedRulers) {
  std::unique_ptr<PKRulerLayer> a(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page)));
  a->Initialize("a");
  auto add = [](PKRulerLayer& layer, double x, int closed) {
    const KxPointD pts[3] = {{x * 16, 16}, {x * 16 + 800, 16}, {x * 16 + 800, 1600}};
    layer.AddRulerFromPoints(pts, 3, closed, Px(2), kRulerStraight);
  };
  add(*a, 10, 1), add(*a, 80, 1), add(*a, 150, 1), add(*a, 200, 0), add(*a, 250, 0);
  a->SetRoleKind(1);
  auto frames = NewLayer(&page);
  frames->MergeFromLayers({a.get()}, "merged");
  EXPECT_EQ(frames->GetObjectCount(), 3);
  EXPECT_EQ(frames->GetName(), KxString("merged"));
  ASSERT_NE(frames->GetImage(), nullptr);
  EXPECT_EQ(frames->GetRoleKind(), 1u);
  EXPECT_EQ(frames->GetOutputAttribute(), 1u);  // frames of a drawing layer print
  // Sources of different role kinds leave the kind the set-up gave.
  std::unique_ptr<PKRulerLayer> b(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page)));
  b->Initialize("b");
  add(*b, 300, 1);
  auto mixed = NewLayer(&page);
  const uint32_t own = mixed->GetRoleKind();
  mixed->MergeFromLayers({a.get(), b.get()}, "mixed");
  EXPECT_EQ(mixed->GetObjectCount(), 4);
  EXPECT_EQ(mixed->GetRoleKind(), own);
}

TEST_F(FrameRenderTest, AWrittenLayerReadsBackWithItsFrames) {
  auto layer = NewLayer(&page);
  AddFrame(*layer, {{40, 30}, {200, 30}, {200, 140}, {40, 140}}, 6, 1, 10);
  AddFrame(*layer, {{230, 50}, {370, 50}, {370, 260}, {230, 260}}, 6);
  pktest::MemOut out;
  layer->WriteClassData(out.ar);
  pktest::MemIn in(out.Bytes());
  auto back = NewLayer(&page);
  back->ReadClassData(in.ar);
  ASSERT_EQ(back->GetObjectCount(), 2);
  EXPECT_EQ(PageBox(*back, 0), KxRect(40, 30, 200, 140));
  EXPECT_EQ(back->GetObjectAt(0)->GetWidthMode(), 1);
  EXPECT_EQ(PageBox(*back, 1), KxRect(230, 50, 370, 260));
  back->RebuildImage();
  layer->RebuildImage();
  for (int y = 0; y < 300; y += 3)
    for (int x = 0; x < 400; x += 3) ASSERT_EQ(At(back->GetImage(), x, y), At(layer->GetImage(), x, y)) << x << "," << y;
}
