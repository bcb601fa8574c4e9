/*
 * Imports 14,000 strokes into a vector layer that holds at most 13 x 1024 - 1 = 13311 and checks
 * where the rest goes. The fixture fills one source database and makes empty target layers; the
 * test then imports with a list for extra layers and without one.
 */
#include "PKVectorLayerImport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "PKBitmapLayer.h"
#include "PkImagePool.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

class LayerImportTest : public ::testing::Test {
protected:
  std::optional<PKServicesScope> engine;  // the vector engine behind the layer model
  void SetUp() override {
    pktest::EnsurePool();
    // The engine must be in place before a target layer is created: Count() casts the layer's
    // vector data to PKVector and needs that object.
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
    source.Initialize();
    source.Search().Initialize(KxRect(0, 0, 1600, 800));
    // 14,000 strokes: more than one layer's 13 x 1024 - 1.
    for (int i = 0; i < 14000; ++i) AddPolyline(source, {{i % 1500, 100}, {i % 1500 + 50, 120}});
  }
  void TearDown() override {
    source.Terminate();
    engine.reset();
  }
  std::unique_ptr<PKLayer> NewTarget() {
    std::unique_ptr<PKLayer> l(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(l.get())->CreateImage(200, 100, 2, 600.0, "traced");
    return l;
  }
  static int Count(PKLayer* l) { return dynamic_cast<PKVector*>(l->GetVectorData())->DataBase().Store().CountStrokes(); }

  PKPageInfo page{600, 2000, 2000};
  PKVectorDataBase source;
};

}  // namespace

TEST_F(LayerImportTest, FullLayersSpillIntoExtraLayersOfTheSameName) {
  KxTArray<PKVectorDataBase*> sources;
  sources.Add(&source);
  auto target = NewTarget();
  KxTArray<PKLayer*> extras;
  ASSERT_TRUE(PKVectorLayerImport::ImportSplitting(sources, target.get(), &extras));
  ASSERT_EQ(extras.GetSize(), 1);
  // The extra layer comes back as a raw pointer that the test has to release.
  std::unique_ptr<PKLayer> extra(extras[0]);
  EXPECT_EQ(Count(target.get()), 13 * 1024 - 1);
  EXPECT_EQ(Count(extra.get()), 14000 - (13 * 1024 - 1));
  EXPECT_STREQ(static_cast<const char*>(extra->GetName()), "traced");
  EXPECT_EQ(extra->GetWidth(), 200);
  EXPECT_TRUE(PKVectorLayerImport::IsFull(dynamic_cast<PKVector*>(target->GetVectorData())->DataBase().Store()));

  // Without an extras list the import stops at the first full layer.
  auto alone = NewTarget();
  // The source still holds its 14,000 strokes after the first import. False means that strokes
  // were left over, not that nothing was imported: the target keeps its 13311.
  EXPECT_FALSE(PKVectorLayerImport::ImportSplitting(sources, alone.get(), nullptr));
  EXPECT_EQ(Count(alone.get()), 13 * 1024 - 1);
}
