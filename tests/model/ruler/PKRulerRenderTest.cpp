// The ruler layer drawn into images (its own 2-bit image, a caller's image,
// another layer), into vector layers as strokes, into page images, over the
// page view and as a thumbnail.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRasterEditRecorder.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerVanishV3.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PkFakeLayerRenderer.h"
#include "PkImage.h"
#include "RulerDrawFakes.h"

using namespace PKTOOL;

namespace {

// Ruler coordinates run at 9600 to the inch, so one pixel at this resolution is 16 of them: pixel
// 20 becomes 320. The page's high resolution is twice this one, so positions given in it are
// halved to reach the pixels tested here.
constexpr double kDpi = 600.0;

// Ruler units for a pixel at 600 dpi.
constexpr double U(double px) { return px * 16.0; }

// The length carries its resolution with it, so Px(3) means three pixels of these images, or 48
// ruler units.
KxLength Px(double pixels) { return KxLength(pixels, KxLength::kUnitPixel, kDpi); }

// Reads one pixel of a 2-bit image. A position whose block does not exist counts as transparent,
// and that test has to come before the cursor is moved there. The lock is taken anew for each
// pixel, so callers need not hold one.
uint8_t At(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  if (!image->GetBlockExist(x, y)) return KxVOffscreen::cbTransmit2Bit;
  image->MoveCursor(x, y);
  return image->Get2BitColor();
}

int Count(KxVOffscreen* image, uint8_t value) {
  int n = 0;
  // The comparison is evaluated before the addition, so each matching pixel adds one.
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) n += At(image, x, y) == value;
  return n;
}

// The box of the pixels of an image that are not fully transparent; empty when none.
KxRect DrawnBox(KxVOffscreen* image) {
  // An empty box doubles as the sign that no pixel has been found yet.
  KxRect box;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      if (!image->GetBlockExist(x, y)) continue;
      image->MoveCursor(x, y);
      // The top byte is the alpha; a pixel with colour bits but zero alpha still counts as not
      // drawn.
      if ((image->GetColor() >> 24) == 0) continue;
      // The first pixel has to replace the empty box rather than be joined to it. Right and bottom
      // are exclusive, so a last drawn column of 35 gives a right edge of 36.
      if (box.IsRectEmpty()) box = KxRect(x, y, x + 1, y + 1);
      else box.UnionRect(box, KxRect(x, y, x + 1, y + 1));
    }
  return box;
}

// The page belongs to the fixture and its address goes into each layer, while the layers are
// locals of the test bodies. They are therefore destroyed before the page they were made with.
class RulerRenderTest : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }

  std::unique_ptr<PKRulerLayer> NewLayer() {
    // The cast is unchecked and holds only because the ruler kind is the one asked for.
    std::unique_ptr<PKRulerLayer> layer(static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page)));
    layer->Initialize("rulers");
    return layer;
  }
  // A ruler through the points, given in pixels at 600 dpi.
  static PKRulerObject* Add(PKRulerLayer& layer, std::vector<KxPointD> pixels, bool closed,
                            uint32_t kind = kRulerStraight) {
    // The points were taken by value, so they can be scaled in place without touching the caller's
    // list.
    for (KxPointD& p : pixels) p = KxPointD(U(p.x), U(p.y));
    // The ruler's own width is always one pixel here; the tests choose the drawn width in the
    // render call. The returned pointer is for adjusting the ruler and is never deleted by a test.
    return layer.AddRulerFromPoints(pixels.data(), int(pixels.size()), closed ? 1 : 0, Px(1), kind);
  }

  PKPageInfo page{kDpi, 200, 200};  // high resolution 1200
};

TEST_F(RulerRenderTest, OutlinesLandAtTheConvertedVerticesLessTheScaledOrigin) {
  auto layer = NewLayer();
  Add(*layer, {{20, 100}, {180, 100}}, false);
  PkImagePtr image = PkNewImage(2, 200, 200, kDpi);
  // The origin is in page high-resolution pixels: 20 at 1200 dpi is 10 here.
  layer->RenderBlackInto(image.get(), 20, 0, Px(1), 0);
  const uint8_t black = KxVOffscreen::cbBlack2Bit;
  // The ruler from 20 to 180 moves left by 10 and covers 10 to 170. Columns 11 and 169 lie just
  // inside its ends, 5 and 175 just outside; an origin taken as 20 image pixels would leave column
  // 169 blank.
  EXPECT_EQ(At(image.get(), 11, 100), black);
  EXPECT_EQ(At(image.get(), 169, 100), black);
  EXPECT_NE(At(image.get(), 5, 100), black);
  EXPECT_NE(At(image.get(), 175, 100), black);
  EXPECT_NE(At(image.get(), 100, 97), black);
  // Drawing in black leaves the colours it used readable on the layer: opaque black for the lines
  // and zero, meaning no fill.
  EXPECT_EQ(layer->GetImageColor(), 0xff000000u);
  EXPECT_EQ(layer->GetFillColor(), 0u);
}

TEST_F(RulerRenderTest, WhatIsNeverDrawnLeavesTheImageEmpty) {
  // Each case builds its own layer and draws it into a new image, so nothing carries over from one
  // to the next.
  struct Case {
    const char* what;
    std::function<void(PKRulerLayer&)> make;
    int selectedOnly;
  };
  const Case cases[] = {
      {"an open ruler of one vertex", [](PKRulerLayer& l) { Add(l, {{50, 50}}, false); }, 0},
      {"two vertices closer than the width in both axes",
       [](PKRulerLayer& l) { Add(l, {{50, 50}, {52, 51}}, false); }, 0},
      {"a hidden ruler", [](PKRulerLayer& l) { Add(l, {{10, 10}, {150, 150}}, false)->SetVisible(0); }, 0},
      {"an unselected ruler when only the selected draw",
       [](PKRulerLayer& l) { Add(l, {{10, 10}, {150, 150}}, false); }, 1},
      {"a vanishing-point ruler with guide lines",
       [](PKRulerLayer& l) {
         // The object is made by the layer under the kind asked for, which is what makes the
         // downcast valid.
         auto* v = static_cast<PKRulerVanishV3*>(l.AddRulerObject(kRulerVanishV3));
         PKRulerVanishV3::_VANISHPOINTINFO2 info;
         info.position = KxPointD(U(100), U(20));
         PKRulerSpecialObject::_THROUGHPOINTINFO2 line;
         line.through = KxPointD(U(20), U(150));
         line.handleA = KxPointD(U(40), U(120));
         line.handleB = KxPointD(U(60), U(90));
         info.lines.Add(line);
         v->SetVanishPoint(info, 0);
         // With at least two vertices the ruler is not skipped for being too short, so the blank
         // image has to come from its kind. A failed ASSERT leaves only this lambda, not the whole
         // test.
         ASSERT_GE(v->GetVertexCount(), 2);
       },
       0},
      {"concentration and parallel rulers",
       [](PKRulerLayer& l) {
         l.AddRulerObject(kRulerConcentrateV3);
         l.AddRulerObject(kRulerParallelV3);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = NewLayer();
    c.make(*layer);
    PkImagePtr image = PkNewImage(2, 200, 200, kDpi);
    // The width of 4 matters to the second case: its vertices differ by 2 and 1 pixels, both below
    // 4. The last argument restricts drawing to selected rulers.
    layer->RenderBlackInto(image.get(), 0, 0, Px(4), c.selectedOnly);
    EXPECT_EQ(Count(image.get(), KxVOffscreen::cbBlack2Bit), 0);
  }
}

TEST_F(RulerRenderTest, TheLayerImageIsFilledWhiteOnlyWhenTheSubColourIsGiven) {
  struct Case {
    uint32_t kind;
    uint32_t sub;
    bool filled;
  };
  // Both sub colours have the same white in their lower bytes and differ only in alpha, so it is
  // the alpha that switches the filling on. Straight and curved rulers have to agree on this.
  for (const Case& c : {Case{kRulerStraight, 0x00ffffffu, false}, Case{kRulerStraight, 0xffffffffu, true},
                        Case{kRulerCurve, 0xffffffffu, true}, Case{kRulerCurve, 0x00ffffffu, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " sub " << std::hex << c.sub);
    auto layer = NewLayer();
    Add(*layer, {{40, 40}, {160, 40}, {160, 160}, {40, 160}}, true, c.kind);
    layer->RenderImageWith(0, 0, Px(2), 0xff102030u, c.sub, 0);
    KxVOffscreen* image = layer->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitCount(), 2);
    EXPECT_EQ(image->GetWidth(), 200);
    EXPECT_EQ(image->GetResolution(), kDpi);
    // The centre lies well inside the closed shape spanning 40 to 160, away from its outline.
    EXPECT_EQ(At(image, 100, 100), c.filled ? KxVOffscreen::cbWhite2Bit : KxVOffscreen::cbTransmit2Bit);
    EXPECT_GT(Count(image, KxVOffscreen::cbBlack2Bit), 100);
    // A point outside the shape stays transparent even when filling is on, so the white is
    // confined to the ruler and does not cover the whole image.
    EXPECT_EQ(At(image, 10, 10), KxVOffscreen::cbTransmit2Bit);
    EXPECT_EQ(layer->GetMainColor(), 0xff102030u);
    EXPECT_EQ(layer->GetSubColor(), c.sub);
    EXPECT_EQ(layer->GetShowProgress(), 1);
  }
  // The stored settings draw the same image again.
  auto layer = NewLayer();
  Add(*layer, {{40, 40}, {160, 40}, {160, 160}, {40, 160}}, true);
  layer->RenderImageWith(0, 0, Px(2), 0xff000000u, 0xffffffffu, 0);
  // This call takes neither width nor colours, so it relies on those kept by the RenderImageWith
  // before it. The white centre shows that the sub colour was kept.
  layer->RenderImage(0, 0, 0);
  EXPECT_EQ(At(layer->GetImage(), 100, 100), KxVOffscreen::cbWhite2Bit);
}

TEST_F(RulerRenderTest, ACurveRulerIsDrawnAlongItsSplineNotItsControlPolygon) {
  auto layer = NewLayer();
  // Control points of an open curve: it starts at the first and ends at the last
  // but stays well below the middle one.
  Add(*layer, {{20, 150}, {100, 20}, {180, 150}}, false, kRulerCurve);
  PkImagePtr image = PkNewImage(2, 200, 200, kDpi);
  layer->RenderBlackInto(image.get(), 0, 0, Px(1), 0);
  EXPECT_GT(Count(image.get(), KxVOffscreen::cbBlack2Bit), 100);
  // Just under the middle control point at y 20, where a line drawn through the control points
  // would pass.
  EXPECT_EQ(At(image.get(), 100, 22), KxVOffscreen::cbTransmit2Bit);
  // The scan goes down column 100 and stops at the first black pixel, which is the upper edge of
  // the line. If nothing was drawn, top stays -1 and the check below fails.
  int top = -1;
  for (int y = 0; y < 200 && top < 0; ++y)
    if (At(image.get(), 100, y) == KxVOffscreen::cbBlack2Bit) top = y;
  // At its middle the curve weighs the three control points 1/4, 1/2 and 1/4: 150/4 + 20/2 + 150/4
  // = 85.
  EXPECT_NEAR(top, 85, 2);  // the spline's middle: halfway between the apex and the chord
  KxRect bounds;
  layer->GetDrawBounds(bounds);
  // The bounds follow the curve as drawn, about 85 * 16 = 1360, and not the control point at 20 *
  // 16 = 320.
  EXPECT_NEAR(bounds.top, U(85), U(1));
  EXPECT_EQ(bounds.left, int(U(20)));
  // The right edge is exclusive, hence the added one: 180 * 16 + 1 = 2881.
  EXPECT_EQ(bounds.right, int(U(180)) + 1);
}

TEST_F(RulerRenderTest, DrawBoundsCoverTheStraightRulersAndAreEmptyWithoutRulers) {
  auto layer = NewLayer();
  // Filled with other values first, so that a call which left its output alone would not pass for
  // an empty result.
  KxRect bounds(1, 2, 3, 4);
  layer->GetDrawBounds(bounds);
  EXPECT_EQ(bounds, KxRect(0, 0, 0, 0));
  Add(*layer, {{10, 20}, {30, 5}}, false);
  Add(*layer, {{50, 60}, {70, 80}}, false);
  layer->GetDrawBounds(bounds);
  // The box joins both rulers, taking the smallest top from the first and the largest right and
  // bottom from the second: 160, 80, 1121, 1281.
  EXPECT_EQ(bounds, KxRect(int(U(10)), int(U(5)), int(U(70)) + 1, int(U(80)) + 1));
}

// ---- Into other layers ----

class Recorder : public PKRasterEditRecorder {
public:
  // A null layer is logged as "?", so finding "backup" in the log also proves that a layer was
  // passed.
  void BackupLayer(PKLayer* l) override { log.push_back(l ? "backup" : "?"); }
  void BeginEdit(PKLayer*) override { log.push_back("begin"); }
  void FinishEdit(PKLayer*, const KxRect& r) override {
    log.push_back("finish");
    // The rectangle is copied because the reference is only good for the call. A second edit would
    // overwrite it.
    changed = r;
  }
  std::vector<std::string> log;
  KxRect changed;
};

TEST_F(RulerRenderTest, RasterizingDrawsIntoRasterKindsWithOneUndoStepAndRefusesOthers) {
  auto layer = NewLayer();
  Add(*layer, {{20, 100}, {180, 100}}, false);
  // A refusal returns 0 before the recorder is called at all, so no empty undo step is left
  // behind.
  for (uint32_t type : {uint32_t(kLayerText), uint32_t(kLayerFolder)}) {
    std::unique_ptr<PKLayer> other(CreateLayer(type, 1, &page));
    ASSERT_NE(other, nullptr);
    Recorder undo;
    EXPECT_EQ(layer->RasterizeIntoLayer(other.get(), nullptr, Px(3), &undo), 0);
    EXPECT_TRUE(undo.log.empty());
  }
  std::unique_ptr<PKLayer> raster(CreateLayer(kLayerRasterV3, 1, &page));
  // The image is 160 wide on a page of 200 and gets shifted, so page and image coordinates differ
  // and a missing offset would show.
  static_cast<PKBitmapLayer*>(raster.get())->CreateImage(160, 200, 2, kDpi, "lines");
  raster->SetPosition(40, 0);
  // The offset is read back in the layer's own pixels instead of being worked out here. It has to
  // be above zero, or the checks below could not tell the two coordinate systems apart.
  const int at = raster->GetPositionInLayerPixels().x;
  ASSERT_GT(at, 0);
  Recorder undo;
  ASSERT_EQ(layer->RasterizeIntoLayer(raster.get(), nullptr, Px(3), &undo), 1);
  // The order is the rule: the backup must hold the pixels from before the edit, and the finish
  // comes once the drawing is done.
  EXPECT_EQ(undo.log, (std::vector<std::string>{"backup", "begin", "finish"}));
  // The reported change is the whole image, not just the strip the line crosses.
  EXPECT_EQ(undo.changed, KxRect(0, 0, 160, 200));
  KxVOffscreen* image = raster->GetImage();
  // The ruler runs from page pixel 20 to 180; the image starts at page pixel `at`.
  EXPECT_EQ(At(image, 21 - at, 100), KxVOffscreen::cbBlack2Bit);
  EXPECT_EQ(At(image, 179 - at, 100), KxVOffscreen::cbBlack2Bit);
  EXPECT_NE(At(image, 185 - at, 100), KxVOffscreen::cbBlack2Bit);
  // Ten pixels above the line nothing is touched: transparent pixels stay transparent.
  EXPECT_EQ(At(image, 80, 90), KxVOffscreen::cbTransmit2Bit);
}

// Adds the vector engine to the fixture. The scope sits in an optional so that it can be created
// in SetUp, after the base has done its part, and destroyed in TearDown instead of with the
// fixture.
class RulerVectorTest : public RulerRenderTest {
protected:
  void SetUp() override {
    RulerRenderTest::SetUp();
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
  }
  void TearDown() override { engine.reset(); }
  std::optional<PKServicesScope> engine;
};

TEST_F(RulerVectorTest, IntoAVectorLayerEachRulerBecomesOneStrokeInTheColourItsAlphaChooses) {
  struct Case {
    uint32_t colour;
    uint32_t strokeColour;
    bool erases;
  };
  // The caller's colour never reaches the stroke as given; it is reduced to black, white or
  // erasing. Alpha decides first, with 0x80 still erasing and 0x81 drawing. Then a set top bit in
  // a colour channel gives white, so 0xff808080 ends as 0xffffffff.
  const Case cases[] = {
      {0x80000000u, 0x00ffffffu, true},   // alpha 0x80: transparent
      {0x81000000u, 0xff000000u, false},  // just opaque enough, no light bits: black
      {0x81000080u, 0xffffffffu, false},  // a light bit: white
      {0xff808080u, 0xffffffffu, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour);
    auto layer = NewLayer();
    Add(*layer, {{20, 100}, {180, 100}, {180, 180}}, false);
    Add(*layer, {{40, 40}, {160, 40}, {100, 90}}, true);
    std::unique_ptr<PKLayer> target(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(target.get())->CreateImage(200, 200, 2, kDpi, "lines");
    // The image is null because the target layer takes the outlines as strokes instead.
    layer->RenderOutlines(nullptr, 0, 0, Px(2), c.colour, 0, target.get());
    auto* vector = dynamic_cast<PKVector*>(target->GetVectorData());
    ASSERT_NE(vector, nullptr);
    const PKVectorPacket& store = vector->DataBase().Store();
    int strokes = 0;
    // Strokes are chained by number, and 0 ends the chain, so no stroke can have the number 0.
    for (int s = store.GetFirstStroke(); s != 0; s = store.NextStroke(s)) {
      ++strokes;
      EXPECT_EQ(store.StrokeAt(s).color, c.strokeColour);
      EXPECT_EQ((store.StrokeAt(s).drawFlags & kVDrawErase) != 0, c.erases);
    }
    // One ruler is open with three vertices and the other closed, yet each gives a single stroke
    // rather than one per segment.
    EXPECT_EQ(strokes, 2);
  }
}

TEST_F(RulerVectorTest, TheStrokesRunThroughTheVerticesAndShowInTheLayerPicture) {
  auto layer = NewLayer();
  Add(*layer, {{20, 100}, {180, 100}}, false);
  std::unique_ptr<PKLayer> target(CreateLayer(kLayerVector, 1, &page));
  static_cast<PKBitmapLayer*>(target.get())->CreateImage(200, 200, 2, kDpi, "lines");
  // The recorder may be null: the drawing is done without an undo step and still reports 1.
  EXPECT_EQ(layer->RasterizeIntoLayer(target.get(), nullptr, Px(3), nullptr), 1);
  auto* vector = dynamic_cast<PKVector*>(target->GetVectorData());
  const PKVectorPacket& store = vector->DataBase().Store();
  const int s = store.GetFirstStroke();
  ASSERT_NE(s, 0);
  EXPECT_EQ(store.NextStroke(s), 0);
  // Vector units are 1/4800 inch: 8 per pixel at 600 dpi.
  EXPECT_EQ(store.StrokeAt(s).startX, 20 * 8);
  EXPECT_EQ(store.StrokeAt(s).startY, 100 * 8);
  const int32_t* b = store.StrokeAt(s).bounds;
  // The right bound has to reach the end at 180 * 8 = 1440 but stay below 1472. Those four pixels
  // leave room for half of the three-pixel line.
  EXPECT_GE(b[2], 180 * 8);
  EXPECT_LT(b[2], 184 * 8);
  // No redraw is asked for here: the picture already shows the new stroke when RasterizeIntoLayer
  // returns.
  KxVOffscreen* picture = target->GetImage();
  EXPECT_NE(At(picture, 100, 100), KxVOffscreen::cbTransmit2Bit);
  EXPECT_EQ(At(picture, 100, 90), KxVOffscreen::cbTransmit2Bit);
}

// A vector layer's strokes come back as curve rulers when a ruler layer
// merges it: the start point, then for each piece the midpoints of the
// previous end and the control, of the control and the end, and the end;
// one vector unit is two ruler units.
TEST_F(RulerVectorTest, MergingAVectorLayerMakesACurveRulerOfEachStroke) {
  std::unique_ptr<PKLayer> source(CreateLayer(kLayerVector, 1, &page));
  static_cast<PKBitmapLayer*>(source.get())->CreateImage(200, 200, 2, kDpi, "strokes");
  source->CreateVectorData();
  auto* vector = dynamic_cast<PKVector*>(source->GetVectorData());
  ASSERT_NE(vector, nullptr);
  _VSTROKEHEADER header{};
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 10.0f;
  // The first six numbers of a piece are its start, control and end. The first piece, doubled,
  // gives (200,400), then the midpoints (400,200) and (800,200), then the end (1000,400). The
  // second starts at that end, which is not repeated, so two pieces give 1 + 3 * 2 = 7 vertices.
  const _VCURVE bend[2] = {{100, 200, 300, 0, 500, 200, 0, 0, 0, 0}, {500, 200, 700, 400, 900, 200, 0, 0, 0, 0}};
  const _VCURVE line[1] = {{40, 40, 60, 40, 80, 40, 0, 0, 0, 0}};
  ASSERT_NE(vector->DataBase().AddStroke(bend, 2, nullptr, 0, header), 0);
  ASSERT_NE(vector->DataBase().AddStroke(line, 1, nullptr, 0, header), 0);

  auto merged = NewLayer();
  auto rulers = NewLayer();
  Add(*rulers, {{20, 100}, {180, 100}}, false);
  // Objects follow the order of the list, so the straight ruler is object 0 and the strokes are 1
  // and 2, in the order they were added.
  merged->MergeFromLayers({rulers.get(), source.get()}, "merged");
  ASSERT_EQ(merged->GetObjectCount(), 3);
  EXPECT_EQ(merged->GetObjectAt(0)->GetKind(), uint32_t(kRulerStraight));
  struct Case {
    int object;
    std::vector<KxPointD> vertices;
  } cases[] = {
      {1, {{200, 400}, {400, 200}, {800, 200}, {1000, 400}, {1200, 600}, {1600, 600}, {1800, 400}}},
      {2, {{80, 80}, {100, 80}, {140, 80}, {160, 80}}},
  };
  for (const Case& c : cases) {
    const PKRulerObject* ruler = merged->GetObjectAt(c.object);
    SCOPED_TRACE(c.object);
    EXPECT_EQ(ruler->GetKind(), uint32_t(kRulerCurve));
    EXPECT_EQ(ruler->IsClosed(), 0);
    ASSERT_EQ(ruler->GetVertexCount(), int(c.vertices.size()));
    for (int v = 0; v < ruler->GetVertexCount(); ++v) {
      EXPECT_DOUBLE_EQ(ruler->GetVertex(v).x, c.vertices[v].x) << v;
      EXPECT_DOUBLE_EQ(ruler->GetVertex(v).y, c.vertices[v].y) << v;
    }
    // The factory preferences: a 1 mm line, a second width of 5 mm.
    EXPECT_NEAR(ruler->GetWidth().GetAs(KxLength::kUnitMillimeter), 1.0, 1e-9);
    EXPECT_NEAR(ruler->GetSecondWidth().GetAs(KxLength::kUnitMillimeter), 5.0, 1e-9);
    EXPECT_EQ(ruler->GetWidthMode(), 0);
  }
}

// ---- Into page images, over the view, as a thumbnail ----

TEST_F(RulerRenderTest, APageImageGetsTheLayerImageMadeWhenMissingUnderTheImagesSettings) {
  // It is not handed to any layer, yet their drawing calls are recorded in it, so it has to exist
  // before the first DrawInto.
  pktest::FakeLayerRenderer renderer;
  auto layer = NewLayer();
  Add(*layer, {{20, 100}, {180, 100}}, false);
  PkImagePtr page32 = PkNewImage(32, 200, 200, kDpi);
  PKDrawRequest request;
  request.right = request.bottom = 200;
  // With the output attribute off the layer stays out of the page image: the renderer is not
  // called and no layer image is made.
  layer->SetOutputAttribute(0);
  layer->DrawInto(page32.get(), nullptr, request);
  EXPECT_TRUE(renderer.calls.empty());
  EXPECT_EQ(layer->GetImage(), nullptr);
  // Nor is an image made for a layer holding no ruler drawn as lines.
  auto guides = NewLayer();
  // The attribute is on this time, so only the lack of a ruler drawn as lines can hold the drawing
  // back.
  guides->SetOutputAttribute(1);
  guides->AddRulerObject(kRulerConcentrateV3);
  guides->DrawInto(page32.get(), nullptr, request);
  EXPECT_TRUE(renderer.calls.empty());
  EXPECT_EQ(guides->GetImage(), nullptr);

  layer->SetOutputAttribute(1);
  layer->SetMainColor(0xff3050a0u);
  layer->DrawInto(page32.get(), nullptr, request);
  // Never rendered before, the layer keeps its colours.
  EXPECT_EQ(layer->GetMainColor(), 0xff3050a0u);
  // Contrast RenderBlackInto, which leaves black as the image colour; here the main colour is
  // used.
  EXPECT_EQ(layer->GetImageColor(), 0xff3050a0u);
  ASSERT_EQ(renderer.calls.size(), 1u);
  ASSERT_NE(layer->GetImage(), nullptr);
  // The renderer receives the layer's own image, made during the DrawInto call, and not a
  // temporary copy.
  EXPECT_EQ(renderer.calls[0].image, layer->GetImage());
  EXPECT_EQ(At(layer->GetImage(), 100, 100), KxVOffscreen::cbBlack2Bit);
  // The layer lends the image its size and resolution for the call only.
  EXPECT_EQ(layer->GetResolution(), 9600.0);
  layer->SetOpacity(0);
  // At zero opacity this other way of drawing returns without calling the renderer, so the count
  // stays at one.
  layer->DrawIntoOverMask(page32.get(), nullptr, nullptr, request);
  EXPECT_EQ(renderer.calls.size(), 1u);
}

TEST_F(RulerRenderTest, TheViewShowsTheRulersOfAVisibleLayerInItsColours) {
  auto layer = NewLayer();
  Add(*layer, {{20, 100}, {180, 100}}, false);
  layer->SetMainColor(0x0000ff);
  rulertest::DrawView view(200, 200);
  view.zoom = 1.0;
  // The hidden layer is drawn first and leaves the view blank, so the same view can serve for the
  // visible one.
  layer->SetVisible(0);
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(view.CountDrawn(), 0);
  layer->SetVisible(1);
  layer->DrawOverlayOnView(&view);
  EXPECT_GT(view.CountDrawn(), 100);
  // The colours are read from the ruler set after drawing: its normal colour is the layer's main
  // colour, while marks get a different one.
  EXPECT_EQ(layer->GetRuler()->GetNormalColor(), 0x0000ffu);
  EXPECT_EQ(layer->GetRuler()->GetMarkColor(), 0xff0000u);
}

TEST_F(RulerRenderTest, AnAttachedRulerShowsOnlyWhileItsFolderIsWorkedOnOrItIsSelected) {
  PKLayerArray array;
  // The unique_ptrs below own the layers. An array that owned them too would delete them a second
  // time.
  array.SetOwnsLayers(0);
  std::unique_ptr<PKLayer> owner(CreateLayer(kLayerRasterV3, 1, &page));
  std::unique_ptr<PKLayer> elsewhere(CreateLayer(kLayerRasterV3, 2, &page));
  std::unique_ptr<PKRulerLayer> ruler(static_cast<PKRulerLayer*>(owner->CreateAttachedRuler(kLayerRuler)));
  ASSERT_NE(ruler, nullptr);
  ASSERT_TRUE(ruler->IsAttachedRuler());
  ruler->Initialize("rulers");
  Add(*ruler, {{20, 100}, {180, 100}}, false);
  array.InsertLayer(ruler.get(), 1, -1);
  array.InsertLayer(owner.get(), 1, -1);
  array.InsertLayer(elsewhere.get(), 1, -1);
  // Everything below depends on this parent link, so the test stops here if the insertions did not
  // produce it.
  ASSERT_EQ(array.GetParentFolder(ruler.get()), owner.get());

  rulertest::DrawView view(200, 200);
  view.layerArray = &array;
  view.currentLayer = elsewhere.get();
  ruler->DrawOverlayOnView(&view);
  EXPECT_EQ(view.CountDrawn(), 0);
  // The current layer is still the unrelated one, so the selection alone makes the ruler appear.
  ruler->SetSelected(1);
  ruler->DrawOverlayOnView(&view);
  EXPECT_GT(view.CountDrawn(), 0);

  // A new view is needed because the first one already holds drawn pixels. With the selection
  // cleared, the owner being current is the only reason left to draw.
  rulertest::DrawView current(200, 200);
  current.layerArray = &array;
  current.currentLayer = owner.get();
  ruler->SetSelected(0);
  ruler->DrawOverlayOnView(&current);
  EXPECT_GT(current.CountDrawn(), 0);
}

TEST_F(RulerRenderTest, TheThumbnailShowsTheRulersScaledIntoItOnlyWithFlagOne) {
  auto layer = NewLayer();
  Add(*layer, {{20, 20}, {180, 180}}, false);
  layer->SetMainColor(0xff000000u);
  PkImagePtr thumb = PkNewImage(32, 40, 40, 72.0);
  layer->DrawThumbnailInto(thumb.get(), 0);
  // Flag 0 leaves the new image fully transparent.
  EXPECT_TRUE(DrawnBox(thumb.get()).IsRectEmpty());
  layer->DrawThumbnailInto(thumb.get(), 1);
  const KxRect drawn = DrawnBox(thumb.get());
  // The diagonal fills the picture, centred, but for the 1 mm margin.
  EXPECT_NEAR(drawn.left, 4, 2);
  // One millimetre at 72 dpi is about 2.8 pixels. The tolerance of two covers that and the
  // thickness of the line.
  EXPECT_NEAR(drawn.top, 4, 2);
  EXPECT_NEAR(drawn.right, 36, 2);
  EXPECT_NEAR(drawn.bottom, 36, 2);
  // The image still has its own resolution after the rulers were scaled into it.
  EXPECT_EQ(thumb->GetResolution(), 72.0);
}

}  // namespace
