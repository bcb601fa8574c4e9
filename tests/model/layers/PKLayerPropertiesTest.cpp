// Default properties, file paths, memory unloading and selection queries of
// layers.
#include <sys/stat.h>

#include <memory>

#include "FakeApp.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerProperties.h"
#include "PKPageInfo.h"

using namespace PKTOOL;
using namespace layertest;

// Checks how layers take default properties, move their files between page folders, release image
// memory and answer selection queries. FakeApp holds the defaults that ApplyDefaultProperties
// copies according to a bit mask, with the page adjusting the resolution. The remaining tests work
// on layers straight from CreateLayer, and the order of calls matters in them: a folder path comes
// before a layer file, an image lock ends before an unload, and layers enter the array before they
// are selected.
TEST(PKLayerProperties, ApplyDefaultsByMaskAndFollowThePage) {
  FakeApp app;
  PKLayerProperties p;
  p.name = "default";
  p.resolution = 300;
  p.bitDepth = 8;
  p.opacity = 50;
  p.mainColor = 0x11;
  p.lock = 1;
  p.outputAttribute = 2;
  app.defaults[257] = p;
  PKPageInfo page(600);
  page.SetLevels(100, 250, 500);
  std::unique_ptr<PKLayer> l(CreateLayer(kLayerRaster, 1, &page));
  // These values differ from the defaults, so the checks show which properties a mask touched and
  // which it left alone.
  l->SetName("mine");
  l->SetOpacity(256);
  l->SetLocked(0);
  l->SetResolution(600);
  l->ApplyDefaultProperties(0x8 | 0x2);
  EXPECT_EQ(l->GetName(), "mine");
  // Defaults hold opacity in percent while the layer counts to 256: 50 percent of 256 is 128.
  EXPECT_EQ(l->GetOpacity(), 128);
  EXPECT_EQ(l->GetResolution(), 250.0);  // 300 is the page's low level
  EXPECT_EQ(l->IsLocked(), 0);
  l->ApplyDefaultProperties(0x1 | 0x100 | 0x20);
  EXPECT_EQ(l->GetName(), "default");
  EXPECT_EQ(l->IsLocked(), 1);
  EXPECT_EQ(l->GetMainColor(), 0x11u);
  PKLayerProperties out;
  l->GetProperties(out);
  // GetProperties converts back to percent, so 128 is reported as 50.
  EXPECT_EQ(out.opacity, 50);
  EXPECT_EQ(out.resolution, 250);
  EXPECT_EQ(out.threshold, 127);
}

// Despite its name, GetLayerFilePath changes the layer: once a layer file exists, the call moves
// the layer's path under the given page folder and creates the layer subfolder there. The file
// name 0001.qbt is kept.
TEST(PKLayer, LayerFilePathMovesUnderAnotherPage) {
  TempFolder a, b;
  std::unique_ptr<PKLayer> l(CreateLayer(kLayerRaster, 1, nullptr));
  l->GetLayerFilePath(b.FilePath());  // a new document stays new
  EXPECT_TRUE(l->IsNewDocument());
  EXPECT_EQ(CodeOf([&] { l->CreateLayerFile(); }), 0x20010008);  // no page folder yet
  // The failed call must not leave the layer half set up; it still counts as new.
  EXPECT_TRUE(l->IsNewDocument());
  l->SetFolderPath(a.FilePath());
  l->CreateLayerFile();
  EXPECT_FALSE(l->IsNewDocument());
  l->GetLayerFilePath(b.FilePath());
  KxFilePath path;
  l->GetDocumentFilePath(path);
  EXPECT_EQ(path, KxFilePath((b.Path() + "/layer/0001.qbt").c_str()));
  EXPECT_TRUE(KxFilePath((b.Path() + "/layer").c_str()).IsFolder());
  EXPECT_EQ(l->IsSameFile(path), 1);
  EXPECT_EQ(l->IsSameFile(KxFilePath("/elsewhere/0001.qbt")), 0);
}

TEST(PKLayer, UnloadImageWhenForced) {
  EnsurePool();
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerRaster, 1, nullptr));
  auto* l = static_cast<PKBitmapLayer*>(made.get());
  l->UnloadImageIfLowMemory(1, 0);  // no image: nothing happens
  l->CreateImage(512, 512, 8, 600, "big");
  {
    KxVOffscreenAutoLock lock(l->GetImage(), 1);
    l->GetImage()->MoveCursor(300, 300);
    l->GetImage()->Set8BitColor(42);
  }
  // Without this check the zero expected after the unload would also pass for an image that never
  // used memory.
  ASSERT_GT(l->GetImageMemorySize(1), 0u);
  l->UnloadImageIfLowMemory(1, 0);
  EXPECT_EQ(l->GetImageMemorySize(1), 0u);
  KxVOffscreenAutoLock lock(l->GetImage(), 0);
  l->GetImage()->MoveCursor(300, 300);
  EXPECT_EQ(l->GetImage()->Get8BitColor(), 42);  // paged back in on demand
}

// The work layer goes in first and takes entry 0, so a is entry 1, the one made current further
// down.
TEST(PKLayerArray, SelectionQueries) {
  PKLayerArray array;
  PKLayer* work = CreateLayer(kLayerRaster, 1, nullptr);
  array.InsertLayer(work, 1, -1);
  array.SetHasWorkLayer(1);
  PKLayer* a = CreateLayer(kLayerRaster, 1, nullptr);
  PKLayer* locked = CreateLayer(kLayerTone, -1, nullptr);
  PKLayer* hidden = CreateLayer(kLayerRasterV3, 1, nullptr);
  PKLayer* guide = CreateLayer(kLayerGuide, -1, nullptr);
  for (PKLayer* l : {a, locked, hidden, guide}) {
    array.InsertLayer(l, 1, -1);
    l->SetSelected(1);
  }
  locked->SetLocked(1);
  hidden->SetVisible(0);
  KxTArray<PKLayer*> editable;
  // Only a qualifies: one layer is locked, one is hidden, and the guide is left out although it is
  // neither.
  EXPECT_EQ(array.CollectEditableSelectedLayers(editable), 1);
  ASSERT_EQ(editable.GetCount(), 1);
  EXPECT_EQ(editable[0], a);
  KxTArray<PKLayer*> visible;
  array.CollectSelectedLayers(visible, 1, 1, 0);
  EXPECT_EQ(visible.GetCount(), 2);  // a and the guide
  work->SetSelected(1);
  // Locked and hidden layers count too: the four selected in the loop plus the work layer selected
  // just above make 5.
  EXPECT_EQ(array.CountSelected(0), 5);  // counts include entry 0
  array.SetCurrentIndex(1);
  array.SelectOnlyCurrent();
  EXPECT_EQ(work->IsSelected(), 0);
  EXPECT_EQ(guide->IsSelected(), 0);
  EXPECT_EQ(locked->IsSelected(), 1);  // same role kind keeps its selection
  EXPECT_EQ(array.CountByBaseKind(1), 3);
  EXPECT_EQ(array.GetByType(kLayerGuide, 0), guide);
  // The second argument counts matches from 0, and asking past the last match gives null.
  EXPECT_EQ(array.GetByType(kLayerGuide, 1), nullptr);
}
