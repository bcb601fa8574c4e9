#include "PKVector.h"

#include <gtest/gtest.h>

#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PkImagePool.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKVectorData.h"
#include "PkThrownCode.h"
#include "VectorTestSupport.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

class VectorLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    pkInstallVectorEngine();
  }
  void TearDown() override { PKVectorData::SetMaker(nullptr); }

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

int CountSet(KxVOffscreen* image) {
  int n = 0;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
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
  PKVectorData::SetMaker(nullptr);
  auto plain = Read(bytes);
  ASSERT_TRUE(plain);
  EXPECT_EQ(Vector(plain.get()), nullptr);
  EXPECT_EQ(Write(plain.get()), bytes);
  // A layer made without the engine writes an empty, valid section.
  std::unique_ptr<PKLayer> bare(CreateLayer(kLayerVector, 1, &page));
  static_cast<PKBitmapLayer*>(bare.get())->CreateImage(20, 10, 2, 600.0, "bare");
  std::vector<uint8_t> empty = Write(bare.get());
  pkInstallVectorEngine();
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
