// The text folder: closing merges its non-text members into its image and keeps its texts as
// ids drawn live over it; opening frees both; the output composite and its depth.
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "LayerTestSupport.h"
#include "PkFakeLayerRenderer.h"
#include "PkImagePool.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKServices.h"
#include "PKTextFolderLayer.h"

using namespace PKTOOL;
using pktest::FakeLayerRenderer;

namespace {

// A text member that draws through the layer renderer like any raster layer,
// so the order and opacity the folder draws its texts in can be seen.
class RecordedText : public PKBitmapLayer {
public:
  RecordedText() { m_typeCode = kLayerText; }
};

class TextFolder : public ::testing::Test {
protected:
  void SetUp() override { pktest::EnsurePool(); }
  PKLayer* Add(uint32_t type, int depth, int opacity = 256) {
    PKLayer* l = CreateLayer(type, 1, &page);
    l->SetFolderDepth(depth);
    l->SetOpacity(opacity);
    l->SetVisible(1);
    if (type == kLayerRaster) static_cast<PKBitmapLayer*>(l)->CreateImage(300, 200, 2, 100, "ink");
    array.InsertLayer(l, 1, -1);
    return l;
  }
  // Draws the folder as the page view does, into a 32-bit page image.
  void Draw(PKPageViewBase* v) {
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(32),
                                                                  [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
    image->Create(kxGetVirtualMemory(), 300, 200, 100);
    PKDrawRequest request;
    request.right = 256;
    request.bottom = 200;
    folder->DrawInto(image.get(), v, request);
  }
  static int Pixel2(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get2BitColor();
  }
  std::vector<const PKLayer*> Drawn() const {
    std::vector<const PKLayer*> out;
    for (const auto& c : renderer.calls) out.push_back(c.layer);
    return out;
  }

  PKServicesScope wiring{pkServicesChanged([](PKServices& s) {
    s.makeTextLayer = [](uint32_t) -> PKLayer* { return new RecordedText(); };
  })};
  PKPageInfo page{100, 300, 200};
  PKLayerArray array;
  FakeLayerRenderer renderer;
  PKPageViewBase view;
  PKTextFolderLayer* folder = nullptr;
};

}  // namespace

TEST_F(TextFolder, ClosingMergesRastersAndDrawsTextsLiveOverThem) {
  PKLayer* ink = Add(kLayerRaster, 1);
  PKLayer* lower = Add(kLayerText, 1, 200);
  PKLayer* upper = Add(kLayerText, 1);
  folder = static_cast<PKTextFolderLayer*>(Add(kLayerTextFolder, 0, 128));
  renderer.paints[ink] = {KxRect(40, 50, 60, 70)};
  view.layerArray = &array;
  EXPECT_EQ(folder->GetKindIconIndex(), 25);

  // Open: the folder draws nothing; its members draw in the layer list.
  Draw(&view);
  EXPECT_TRUE(renderer.calls.empty());

  ASSERT_EQ(folder->ToggleOpenInArray(&array), 1);
  EXPECT_EQ(folder->IsOpen(), 0);
  EXPECT_EQ(folder->GetKindIconIndex(), 26);
  ASSERT_EQ(folder->GetMemberIds().GetCount(), 2);
  EXPECT_EQ(folder->GetMemberIds()[0], lower->GetId());
  EXPECT_EQ(folder->GetMemberIds()[1], upper->GetId());
  ASSERT_NE(folder->GetImage(), nullptr);
  EXPECT_EQ(Pixel2(folder->GetImage(), 50, 60), 3);  // the raster's ink, merged
  EXPECT_EQ(Pixel2(folder->GetImage(), 10, 10), 0);

  // Closed: the texts from the top down at the folder's opacity times theirs, then its image.
  renderer.calls.clear();
  Draw(&view);
  ASSERT_EQ(renderer.calls.size(), 3u);
  EXPECT_EQ(renderer.calls[0].layer, upper);
  EXPECT_EQ(renderer.calls[0].opacity, 128);
  EXPECT_EQ(renderer.calls[1].layer, lower);
  EXPECT_EQ(renderer.calls[1].opacity, 100);
  EXPECT_EQ(renderer.calls[2].layer, folder);
  EXPECT_EQ(lower->GetOpacity(), 200);  // restored

  // A member that is gone is dropped from the list when the folder draws.
  array.RemoveLayer(upper, 1);
  renderer.calls.clear();
  Draw(&view);
  ASSERT_EQ(folder->GetMemberIds().GetCount(), 1);
  EXPECT_EQ(folder->GetMemberIds()[0], lower->GetId());
  EXPECT_EQ(Drawn(), (std::vector<const PKLayer*>{lower, folder}));

  // Opening frees the merged picture and the list.
  folder->ToggleOpenInArray(&array);
  EXPECT_EQ(folder->GetMemberIds().GetCount(), 0);
  RECT extent{};
  EXPECT_FALSE(folder->GetImage() && folder->GetImage()->GetExtentBlock(extent));
}

TEST_F(TextFolder, ClosingOverTextsOnlyLeavesNoPictureAndRestoresVisibility) {
  Add(kLayerText, 1);
  folder = static_cast<PKTextFolderLayer*>(Add(kLayerTextFolder, 0));
  folder->SetVisible(0);
  folder->ToggleOpenAndRebuild(&array);
  EXPECT_EQ(folder->IsVisible(), 0);
  EXPECT_EQ(folder->GetMemberIds().GetCount(), 1);  // counted as visible through the folder
  RECT extent{};
  EXPECT_FALSE(folder->GetImage() && folder->GetImage()->GetExtentBlock(extent));
}

TEST_F(TextFolder, CompositeDepthFollowsTheDestination) {
  PKLayer* ink = Add(kLayerRaster, 1);
  ink->SetColorMode(1);
  PKLayer* text = Add(kLayerText, 1);
  folder = static_cast<PKTextFolderLayer*>(Add(kLayerTextFolder, 0));
  renderer.paints[ink] = {KxRect(40, 50, 60, 70)};
  KxTArray<PKLayer*> members;
  array.CollectFolderMembers(folder, 0, members);
  struct Case {
    int destination, composite;
  };
  for (Case c : {Case{2, 2}, Case{16, 32}, Case{32, 32}}) {
    SCOPED_TRACE(c.destination);
    folder->BuildComposite(c.destination, members, 100);
    ASSERT_NE(folder->GetComposite(), nullptr);
    EXPECT_EQ(folder->GetComposite()->GetBitCount(), c.composite);
    EXPECT_EQ(folder->GetComposite()->GetWidth(), 300);
    ASSERT_EQ(folder->GetMemberIds().GetCount(), 1);
    EXPECT_EQ(folder->GetMemberIds()[0], text->GetId());
  }
  EXPECT_EQ(Pixel2(folder->GetComposite(), 0, 0), 0);
  folder->BuildComposite(2, members, 100);
  EXPECT_EQ(Pixel2(folder->GetComposite(), 50, 60), 3);

  // Without a view the composite is what the folder draws, open or closed.
  renderer.calls.clear();
  Draw(nullptr);
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].image, folder->GetComposite());
  EXPECT_EQ(folder->GetImage(), nullptr);  // its own image is back
  folder->DropGeneratedImage();
  EXPECT_EQ(folder->GetComposite(), nullptr);
}
