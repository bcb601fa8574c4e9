// Layer restore items: a layer added, removed or replaced is kept as a layer
// file and read back on undo and redo with its id and place; a file that can
// no longer be read leaves the page as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "../document/PageTestSupport.h"
#include "PKDoItemRestoreLayer.h"
#include "PKEditContext.h"
#include "PKLayerUndoItems.h"

using namespace PKTOOL;

namespace {

class RestoreLayerTest : public pagetest::PageTest {
 protected:
  int Run(PKDoItem& item, int redo) {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    return redo ? item.Redo(&context) : item.Undo(&context);
  }
  PKLayer* Named(const char* name) {
    PKLayer* layer = AddRaster(kLayerRaster, 8);
    layer->SetName(name);
    layer->GetImage()->RectFill(KxRect(10, 10, 20, 20), 0, 0xFF000000u);
    return layer;
  }
};

}  // namespace

TEST_F(RestoreLayerTest, AddedLayerIsTakenOutAndReadBackWithItsIdAndPlace) {
  Named("below");
  PKLayer* added = Named("added");
  Named("above");
  const int id = added->GetId();
  const int index = doc->GetLayers().IndexOf(added);
  std::unique_ptr<PKDoItem> item(CreateLayerAddedItem(doc.get(), added, "add"));
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->RefersToLayer(id));

  ASSERT_EQ(Run(*item, 0), 1);
  EXPECT_EQ(doc->GetLayers().FindById(id), nullptr);
  ASSERT_EQ(Run(*item, 1), 1);
  PKLayer* back = doc->GetLayers().FindById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(doc->GetLayers().IndexOf(back), index);
  EXPECT_STREQ(back->GetName().GetStr(), "added");
}

TEST_F(RestoreLayerTest, RemovedLayerComesBackAndTheCurrentLayerFallsToItsKind) {
  PKLayer* kept = Named("kept");
  PKLayer* removed = Named("removed");
  const int id = removed->GetId();
  std::unique_ptr<PKDoItem> item(CreateLayerRemovedItem(doc.get(), removed, nullptr));
  ASSERT_TRUE(item);
  doc->GetLayers().RemoveLayer(removed, 1);
  ASSERT_EQ(Run(*item, 0), 1);
  PKLayer* back = doc->GetLayers().FindById(id);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTypeCode(), static_cast<uint32_t>(kLayerRaster));
  // Redo removes it again; when it is current, the raster layer below takes
  // its place (not the paper or the top-most layer).
  doc->GetLayers().InsertLayer(CreateLayer(kLayerGuide, -1, doc->GetPageInfo()), 1, -1);
  doc->GetLayers().SetCurrentLayerByPointer(back, 0, 0);
  ASSERT_EQ(Run(*item, 1), 1);
  EXPECT_EQ(doc->GetLayers().FindById(id), nullptr);
  EXPECT_EQ(doc->GetLayers().GetCurrentLayer(), kept);
}

TEST_F(RestoreLayerTest, UnreadableFileLeavesThePageAsItWas) {
  PKLayer* before = Named("before");
  const int id = before->GetId();
  std::unique_ptr<PKDoItemRestoreLayer> item(
      static_cast<PKDoItemRestoreLayer*>(CreateLayerRestoreItem(doc.get(), before, before, nullptr)));
  ASSERT_TRUE(item);
  ASSERT_FALSE(item->GetBefore().file.IsEmpty());
  // The two states of one layer object are kept in separate files.
  EXPECT_NE(item->GetBefore().file, item->GetAfter().file);
  std::FILE* f = std::fopen(item->GetBefore().file, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("not a layer", f);
  std::fclose(f);
  const int count = doc->GetLayers().GetCount();
  EXPECT_EQ(Run(*item, 0), 0);
  EXPECT_EQ(doc->GetLayers().GetCount(), count);
  EXPECT_EQ(doc->GetLayers().FindById(id), before);
}

TEST_F(RestoreLayerTest, ItemRemovesItsFilesWithIt) {
  PKLayer* layer = Named("layer");
  std::unique_ptr<PKDoItemRestoreLayer> item(
      static_cast<PKDoItemRestoreLayer*>(CreateLayerRestoreItem(doc.get(), layer, layer, nullptr)));
  ASSERT_TRUE(item);
  const KxFilePath file = item->GetBefore().file;
  ASSERT_TRUE(file.IsExistence());
  item.reset();
  EXPECT_FALSE(file.IsExistence());
}

TEST_F(RestoreLayerTest, ARedoneAdditionMakesTheLayerCurrentOnlyWhenItWasCurrentWhenAdded) {
  // Two texts one after the other: the second is undone and redone.
  struct Case {
    const char* what;
    bool addedWasCurrent;
  } cases[] = {{"added as the current layer", true}, {"added beside the current layer", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PKLayer* first = Named("first");
    PKLayer* added = Named("second");
    doc->GetLayers().SetCurrentLayerByPointer(c.addedWasCurrent ? added : first, 0, 0);
    const int id = added->GetId();
    std::unique_ptr<PKDoItem> item(CreateLayerAddedItem(doc.get(), added, "add"));
    ASSERT_TRUE(item);
    ASSERT_EQ(Run(*item, 0), 1);
    EXPECT_EQ(doc->GetLayers().GetCurrentLayer(), first) << "undo: the layer below takes its place";
    ASSERT_EQ(Run(*item, 1), 1);
    PKLayer* back = doc->GetLayers().FindById(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(doc->GetLayers().GetCurrentLayer(), c.addedWasCurrent ? back : first);
    EXPECT_EQ(back->IsSelected(), c.addedWasCurrent ? 1 : 0);
    doc->GetLayers().RemoveLayer(back, 1);
    doc->GetLayers().RemoveLayer(first, 1);
  }
}
