#include "PKVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKGroupLayer.h"
#include "PkFakeLayerRenderer.h"
#include "PkImage.h"
#include "PkImagePool.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVectorData.h"
#include "PKVectorTransform.h"
#include "PkThrownCode.h"
#include "VectorTestSupport.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

class VectorLayerTest : public ::testing::Test {
protected:
  std::optional<PKServicesScope> engine;  // the vector engine behind the layer model
  void SetUp() override {
    pktest::EnsurePool();
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
  }
  void TearDown() override { engine.reset(); }

  std::unique_ptr<PKLayer> NewLayer() {
    std::unique_ptr<PKLayer> l(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(l.get())->CreateImage(200, 100, 2, 600.0, "lines");
    return l;
  }
  static PKVector* Vector(PKLayer* l) { return dynamic_cast<PKVector*>(l->GetVectorData()); }
  std::vector<uint8_t> Write(PKLayer* l) {
    MemOut out;
    l->WriteRecord(out.ar);
    return out.Bytes();
  }
  std::unique_ptr<PKLayer> Read(const std::vector<uint8_t>& bytes) {
    MemIn in(bytes);
    std::unique_ptr<PKLayer> layer(CreateLayerFromArchive(in.ar, &page));
    if (layer) layer->ReadRecord(in.ar);
    return layer;
  }
  PKPageInfo page{600, 2000, 2000};
};

int CountSet(KxVOffscreen* image, KxRect area = KxRect(0, 0, 1 << 20, 1 << 20)) {
  int n = 0;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = std::max(0, area.top); y < std::min(image->GetHeight(), area.bottom); ++y)
    for (int x = std::max(0, area.left); x < std::min(image->GetWidth(), area.right); ++x) {
      image->MoveCursor(x, y);
      n += image->GetColor() != 0;
    }
  return n;
}

}  // namespace

TEST_F(VectorLayerTest, StrokesTravelInTheLayerFileAndAreFoundAfterReading) {
  auto layer = NewLayer();
  PKVector* v = Vector(layer.get());
  ASSERT_NE(v, nullptr);
  // The search tree covers the layer's image: 200 x 100 pixels at 600 dpi.
  EXPECT_EQ(v->DataBase().Search().GetArea(), KxRect(0, 0, 1600, 800));
  AddPolyline(v->DataBase(), {{100, 100}, {700, 400}}, 0.8f);
  AddPolyline(v->DataBase(), {{1000, 500}, {1400, 700}}, 1.2f);
  std::vector<uint8_t> bytes = Write(layer.get());
  auto back = Read(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetTypeCode(), uint32_t(kLayerVector));
  PKVector* w = Vector(back.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DataBase().Store().CountStrokes(), 2);
  w->DataBase().Search().FindInRect(w->DataBase().Store(), KxRect(900, 400, 1600, 800));
  EXPECT_EQ(w->DataBase().Search().GetResultCount(), 1);
  EXPECT_EQ(Write(back.get()), bytes);
}

TEST_F(VectorLayerTest, WithoutTheEngineTheSectionIsKeptAsBytes) {
  auto layer = NewLayer();
  AddPolyline(Vector(layer.get())->DataBase(), {{100, 100}, {700, 400}});
  std::vector<uint8_t> bytes = Write(layer.get());
  engine.reset();
  auto plain = Read(bytes);
  ASSERT_TRUE(plain);
  EXPECT_EQ(Vector(plain.get()), nullptr);
  EXPECT_EQ(Write(plain.get()), bytes);
  // A layer made without the engine writes an empty, valid section.
  std::unique_ptr<PKLayer> bare(CreateLayer(kLayerVector, 1, &page));
  static_cast<PKBitmapLayer*>(bare.get())->CreateImage(20, 10, 2, 600.0, "bare");
  std::vector<uint8_t> empty = Write(bare.get());
  engine.emplace(pkServicesChanged(pkWireVectorEngine));
  auto read = Read(empty);
  ASSERT_TRUE(read && Vector(read.get()));
  EXPECT_EQ(Vector(read.get())->DataBase().Store().CountStrokes(), 0);
}

TEST_F(VectorLayerTest, DamagedStrokeSectionFailsTheRead) {
  auto layer = NewLayer();
  AddPolyline(Vector(layer.get())->DataBase(), {{100, 100}, {700, 400}});
  std::vector<uint8_t> bytes = Write(layer.get());
  // The section's version word sits 12 bytes into the class data, which ends the file.
  size_t sectionStart = bytes.size() - (20 + 4 + 152);
  ASSERT_EQ(bytes[sectionStart + 4], 0x53);  // 'S' of 'PKYS', little-endian
  bytes[sectionStart + 12] = 1;
  EXPECT_EQ(pktest::CodeOf([&] { Read(bytes); }), KXERR_FILE_VERSION);
}

TEST_F(VectorLayerTest, DrawingAndDuplicatingKeepTheStrokes) {
  auto layer = NewLayer();
  PKVector* v = Vector(layer.get());
  AddPolyline(v->DataBase(), {{100, 400}, {1500, 400}}, 1.0f, 40.0f);
  _VDRAWREQUEST req;
  req.clip = KxRect(0, 0, 200, 100);
  req.resolution = 1200;
  ASSERT_TRUE(v->Draw(layer->GetImage(), req));
  int drawn = CountSet(layer->GetImage());
  EXPECT_GT(drawn, 170 * 8);
  // A clip beside the stroke finds nothing to draw.
  req.clip = KxRect(0, 0, 200, 20);
  EXPECT_FALSE(v->Draw(layer->GetImage(), req));

  std::unique_ptr<PKLayer> copy(layer->Duplicate(1, 0.0, nullptr, nullptr));
  ASSERT_TRUE(copy);
  PKVector* c = Vector(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->DataBase().Store().CountStrokes(), 1);

  // Moving the content re-indexes the strokes at their new place.
  v->MoveAllStrokes(0, 200);
  v->DataBase().Search().FindInRect(v->DataBase().Store(), KxRect(0, 550, 1600, 650));
  EXPECT_EQ(v->DataBase().Search().GetResultCount(), 1);
}

// A layer moved with its content draws the picture it shows from its
// strokes: position units (1200 an inch on this 600 dpi page) become 4 vector
// units each. A group passes the move on to its members.
TEST_F(VectorLayerTest, MovingTheContentKeepsThePictureWithTheLayer) {
  // A small page: a moved layer's canvas grows to cover it.
  PKPageInfo small(600, 300, 200);
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerVector, 1, &small));
  static_cast<PKBitmapLayer*>(layer.get())->CreateImage(200, 100, 2, 600.0, "lines");
  PKLayer* lines = layer.get();
  PKVector* v = Vector(lines);
  AddPolyline(v->DataBase(), {{100, 100}, {700, 400}});
  v->RedrawVectorRect(v->PixelToVectorRect(KxRect(0, 0, 200, 100)));
  ASSERT_GT(CountSet(lines->GetImage()), 0);
  auto picture = [&] {
    KxVOffscreen* image = lines->GetImage();
    std::vector<uint32_t> pixels;
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        pixels.push_back(image->GetColor());
      }
    return pixels;
  };

  std::unique_ptr<PKLayer> group(CreateLayer(kLayerGroup, -1, &small));
  ASSERT_TRUE(group && group->GetChildArray());
  static_cast<PKGroupLayer*>(group.get())->AddChildOnTop(layer.release());
  lines->MoveBy(KxPoint(80, 40));
  group->MoveContentBy(80, 40);
  v->DataBase().Search().FindInRect(v->DataBase().Store(), KxRect(420, 260, 1020, 560));
  EXPECT_EQ(v->DataBase().Search().GetResultCount(), 1);
  v->DataBase().Search().FindInRect(v->DataBase().Store(), KxRect(90, 90, 330, 110));
  EXPECT_EQ(v->DataBase().Search().GetResultCount(), 0);  // the old place is empty
  // The picture moved with the layer; drawn again from the strokes it is the same.
  const std::vector<uint32_t> moved = picture();
  const KxVOffscreen* image = lines->GetImage();
  v->RedrawVectorRect(v->PixelToVectorRect(KxRect(0, 0, image->GetWidth(), image->GetHeight())));
  EXPECT_TRUE(picture() == moved);
}

namespace {

// Corners of an axis-aligned rectangle: top-left, bottom-left, bottom-right, top-right.
void Corners(KxPoint c[4], const KxRect& r) {
  c[0] = KxPoint(r.left, r.top), c[1] = KxPoint(r.left, r.bottom);
  c[2] = KxPoint(r.right, r.bottom), c[3] = KxPoint(r.right, r.top);
}

}  // namespace

// A pending transform shows its mapped strokes in the layer's picture while
// the strokes themselves stay put; cancelling draws the picture from the
// unchanged strokes, committing moves the strokes. A second start discards
// the first transform without drawing it.
TEST_F(VectorLayerTest, PendingTransformPreviewsCancelsAndCommits) {
  auto layer = NewLayer();
  PKVector* v = Vector(layer.get());
  // 600 dpi: 8 vector units a pixel. A line at pixel row 12, one far right.
  AddPolyline(v->DataBase(), {{100, 100}, {500, 100}});
  AddPolyline(v->DataBase(), {{1000, 600}, {1400, 600}});
  v->RedrawVectorRect(KxRect(0, 0, 1600, 800));
  KxVOffscreen* picture = layer->GetImage();
  const KxRect oldPlace(10, 5, 66, 20), newPlace(10, 42, 66, 58), farRight(120, 68, 180, 82);
  ASSERT_GT(CountSet(picture, oldPlace), 0);
  ASSERT_EQ(CountSet(picture, newPlace), 0);

  KxPoint S[4], D[4];
  const KxRect taken(0, 0, 700, 400);
  Corners(S, taken);
  Corners(D, KxRect(0, 300, 700, 700));  // down by 37.5 pixels
  KxRect out;
  EXPECT_FALSE(v->DrawTransformPreview(S, D, false, out));  // none pending
  for (bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "cancel");
    ASSERT_TRUE(v->BeginTransform(nullptr, &taken, nullptr, out, 0));
    ASSERT_TRUE(v->DrawTransformPreview(S, D, false, out));
    EXPECT_EQ(CountSet(picture, oldPlace), 0);
    EXPECT_GT(CountSet(picture, newPlace), 0);
    EXPECT_GT(CountSet(picture, farRight), 0);
    EXPECT_EQ(v->DataBase().Store().StrokeAt(v->DataBase().Store().GetFirstStroke()).startY, 100);
    v->EndTransform(commit, out);
    EXPECT_EQ(v->GetPendingTransform(), nullptr);
    EXPECT_EQ(CountSet(picture, oldPlace) > 0, !commit);
    EXPECT_EQ(CountSet(picture, newPlace) > 0, commit);
    EXPECT_GT(CountSet(picture, farRight), 0);
  }
  v->DataBase().Search().FindInRect(v->DataBase().Store(), KxRect(0, 350, 700, 450));
  EXPECT_EQ(v->DataBase().Search().GetResultCount(), 1);

  // Ending with nothing pending leaves the rectangle as it was.
  out = KxRect(1, 2, 3, 4);
  v->EndTransform(true, out);
  EXPECT_EQ(out, KxRect(1, 2, 3, 4));
}

// Drawn with the transform-preview flag, the layer composites the mapped
// strokes of its pending transform in place of its picture (nothing when
// none is pending), and its own picture is back afterwards; a transparent
// layer draws nothing.
TEST_F(VectorLayerTest, TransformPreviewDrawsOnlyTheMappedStrokes) {
  auto layer = NewLayer();
  PKVector* v = Vector(layer.get());
  AddPolyline(v->DataBase(), {{100, 100}, {500, 100}});
  AddPolyline(v->DataBase(), {{1000, 600}, {1400, 600}});
  v->RedrawVectorRect(KxRect(0, 0, 1600, 800));
  KxVOffscreen* picture = layer->GetImage();
  pktest::FakeLayerRenderer renderer;
  struct Seen {
    int old = -1, moved = -1, right = -1;
  } seen;
  renderer.paint = [&](PKBitmapLayer& drawn, KxVOffscreen*, const PKDrawRequest&) {
    seen.old = CountSet(drawn.GetImage(), KxRect(10, 5, 66, 20));
    seen.moved = CountSet(drawn.GetImage(), KxRect(10, 42, 66, 58));
    seen.right = CountSet(drawn.GetImage(), KxRect(120, 68, 180, 82));
  };
  PKDrawRequest request;
  request.right = 200, request.bottom = 100;
  request.transformPreview = 1;
  PkImagePtr target = PkNewImage(32, 200, 100);

  layer->DrawInto(target.get(), nullptr, request);
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(seen.old + seen.moved + seen.right, 0);

  KxPoint S[4], D[4];
  const KxRect taken(0, 0, 700, 400);
  Corners(S, taken);
  Corners(D, KxRect(0, 300, 700, 700));
  KxRect out;
  ASSERT_TRUE(v->BeginTransform(nullptr, &taken, nullptr, out, 0));
  ASSERT_TRUE(v->DrawTransformPreview(S, D, false, out));
  PkImagePtr mask = PkNewImage(8, 200, 100);
  layer->DrawIntoOverMask(target.get(), mask.get(), nullptr, request);
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls.back().mask, mask.get());
  EXPECT_EQ(seen.old, 0);
  EXPECT_GT(seen.moved, 0);
  EXPECT_EQ(seen.right, 0);
  EXPECT_EQ(layer->GetImage(), picture);

  // Without the flag the picture itself is drawn.
  request.transformPreview = 0;
  layer->DrawInto(target.get(), nullptr, request);
  EXPECT_GT(seen.right, 0);

  request.transformPreview = 1;
  layer->SetOpacity(0);
  layer->DrawInto(target.get(), nullptr, request);
  EXPECT_EQ(renderer.calls.size(), 3u);
}

