// Drawing a group layer (own image or children, opacity, reverse and mask
// children, the panel clip), its composite image, moving and copies.
#include <algorithm>
#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmap.h"
#include "PKDrawRequest.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PkFakeLayerRenderer.h"

using namespace PKTOOL;
using namespace layertest;
using pktest::FakeLayerRenderer;

namespace {

// Draws a group through a fake renderer that logs each call instead of judging pixels, so most
// tests compare which layers were drawn, in what order and with which settings. The log grows
// across draws, so a test that draws twice clears it in between.
class GroupDraw : public ::testing::Test {
protected:
  // Destination, group image and request all measure 64 by 64, and both images are at 600 dpi, so
  // rectangles in the tests need no scaling. The pool is set up before the first image is created.
  void SetUp() override {
    EnsurePool();
    destination.reset(KxVOffscreen::CreateOffscreen(32));
    destination->Create(kxGetVirtualMemory(), 64, 64, 600);
    group.reset(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page)));
    group->CreateGroupImage(64, 64, 32, 600, "group", 0);
    request.right = request.bottom = 64;
  }
  // An offscreen made by CreateOffscreen goes back through DeleteOffscreen. Hence the release(),
  // which keeps the unique_ptr from deleting it a second time.
  void TearDown() override {
    group.reset();
    KxVOffscreen::DeleteOffscreen(destination.release());
  }
  // Each new child goes on top of the earlier ones, so the order of calls in a test is the stack
  // from bottom to top. The tests do not delete the returned pointer; it stays in the group.
  PKBitmapLayer* Child(uint32_t type = kLayerRaster) {
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page));
    layer->CreateImage(64, 64, 8, 600, "child");
    group->AddChildOnTop(layer);
    return layer;
  }
  // Lists the logged layers in drawing order; a layer drawn twice appears twice.
  std::vector<PKLayer*> Drawn() const {
    std::vector<PKLayer*> out;
    for (const auto& c : renderer.calls) out.push_back(c.layer);
    return out;
  }

  PKPageInfo page{600, 64, 64};
  // Nothing here hands the renderer to the group, yet the group's draws arrive in its log, so it
  // has to exist before a test draws.
  FakeLayerRenderer renderer;
  std::unique_ptr<KxVOffscreen> destination;
  std::unique_ptr<PKGroupLayer> group;
  PKPageViewBase view;
  PKDrawRequest request;
};

}  // namespace

TEST_F(GroupDraw, OwnImageOutsideEditingChildrenWhileEdited) {
  PKLayer* child = Child();
  group->DrawInto(destination.get(), &view, request);
  // With a view that has no frame opened, the finished image stands in for the children: one call,
  // for the group itself.
  EXPECT_EQ(Drawn(), std::vector<PKLayer*>{group.get()});

  // Edited, even at opacity 0, the group draws its children.
  renderer.calls.clear();
  group->SetOpacity(0);
  // Being the opened frame outweighs both the own image and the opacity of 0, so the content being
  // edited stays visible.
  view.openedFrame = group.get();
  group->DrawInto(destination.get(), &view, request);
  EXPECT_EQ(Drawn(), std::vector<PKLayer*>{child});

  // Not edited at opacity 0: nothing at all.
  renderer.calls.clear();
  view.openedFrame = nullptr;
  // With the own image off, the group would otherwise turn to its children, so the empty log shows
  // that opacity 0 stops that path too.
  group->SetUseOwnImage(0);
  group->DrawInto(destination.get(), &view, request);
  EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(GroupDraw, ChildOpacityIsMultipliedForTheDrawingOnly) {
  PKLayer* child = Child();
  child->SetOpacity(128);
  group->SetOpacity(128);
  group->DrawInto(destination.get(), nullptr, request);  // no view: children
  ASSERT_EQ(renderer.calls.size(), 1u);
  // Opacity runs to 256, so 128 * 128 / 256 = 64. The product is used for the call alone; if it
  // stayed in the child, each redraw would make the child fainter.
  EXPECT_EQ(renderer.calls[0].opacity, 64);
  EXPECT_EQ(child->GetOpacity(), 128);
}

// The reverse layer is drawn twice. On its turn from the top it goes into the mask, before the
// bottom child is drawn; after all children it is drawn in white into the destination. The log is
// therefore top, reverse (mask), bottom, reverse (white).
TEST_F(GroupDraw, ChildrenTopFirstReverseIntoMaskThenWhiteOverAll) {
  PKLayer* bottom = Child();
  PKLayer* reverse = Child(kLayerReverse);
  PKLayer* top = Child();
  std::unique_ptr<KxVOffscreen> mask(KxVOffscreen::CreateOffscreen(8));
  mask->Create(kxGetVirtualMemory(), 64, 64, 600);
  group->DrawIntoOverMask(destination.get(), mask.get(), nullptr, request);
  ASSERT_EQ(renderer.calls.size(), 4u);
  EXPECT_EQ(Drawn(), (std::vector<PKLayer*>{top, reverse, bottom, reverse}));
  EXPECT_EQ(renderer.calls[1].destination, mask.get());
  EXPECT_EQ(renderer.calls[3].destination, destination.get());
  EXPECT_EQ(renderer.calls[3].mainColor, 0xFFFFFFFFu);
  EXPECT_EQ(renderer.calls[3].colorMode, 1);
  // White is only borrowed for the last call. The first call used the layer's own colour, so the
  // layer must hold that same value afterwards.
  EXPECT_EQ(reverse->GetMainColor(), renderer.calls[1].mainColor);  // restored
  KxVOffscreen::DeleteOffscreen(mask.release());
}

TEST_F(GroupDraw, PanelDrawsOnlyInsideItsRectangle) {
  group->SetTypeCode(kLayerPanel);
  group->SetUseOwnImage(0);
  Child();
  group->SetPanelRect(KxRect(10, 10, 20, 20));
  group->DrawInto(destination.get(), nullptr, request);
  ASSERT_EQ(renderer.calls.size(), 1u);
  // The request covers 0 to 64 and the panel 10 to 20, so their overlap is the panel's rectangle.
  EXPECT_EQ(renderer.calls[0].rect, KxRect(10, 10, 20, 20));

  renderer.calls.clear();
  PKDrawRequest away = request;
  // The request now covers 32 to 64, which has no overlap with 10 to 20, so the child is not drawn
  // at all.
  away.left = away.top = 32;
  group->DrawInto(destination.get(), nullptr, away);
  EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(GroupDraw, ComposeLeavesOutHiddenAndRangeLeavesOutMasks) {
  PKLayer* shown = Child();
  PKLayer* hidden = Child();
  PKLayer* mask = Child(kLayerMask);
  hidden->SetVisible(0);
  group->SetBitDepth(16);
  // The range takes in all three children, so a missing one was left out because of its state or
  // type and not its index.
  group->ComposeImageFromRange(group->GetChildArray(), 0, 3, 0);
  // Checks only who appears in the log, not how many calls were made, so composing may draw a
  // layer in several steps.
  for (const auto& c : renderer.calls) {
    EXPECT_NE(c.layer, hidden);
    EXPECT_NE(c.layer, mask);
  }
  std::vector<PKLayer*> composed = Drawn();
  EXPECT_NE(std::find(composed.begin(), composed.end(), shown), composed.end());

  renderer.calls.clear();
  // Here the layers are named by id, and a mask that is asked for by name is drawn, unlike in the
  // range above.
  group->ComposeImageFromList(group->GetChildArray(), {shown->GetId(), mask->GetId()}, 0);
  std::vector<PKLayer*> drawn = Drawn();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), mask), drawn.end());

  // No children: the image stays, with no blocks.
  auto empty = std::unique_ptr<PKGroupLayer>(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page)));
  empty->CreateGroupImage(64, 64, 16, 600, "empty", 0);
  empty->RebuildImage();
  ASSERT_NE(empty->GetImage(), nullptr);
  RECT extent{};
  EXPECT_EQ(empty->GetImage()->GetExtentBlock(extent), 0);
}

// Positions and the page share 1200 dpi here, so a move of 10 is 10 pixels of 25.4 / 1200 mm each.
// The 2D placement is kept in millimetres, the 3D offset in pixels.
TEST_F(GroupDraw, MovingATwoDGroupMovesItsPlacementOnWholePixels) {
  PKPageInfo high(1200, 128, 128);
  std::unique_ptr<PKGroupLayer> g(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &high)));
  g->SetInfoFlags(PKGroupLayer::kInfo2D);
  const double pixel = 25.4 / 1200;
  g->Get2DInfo().ImageLeft = 10 * pixel;
  g->Get2DInfo().corners[1][0] = 20.6 * pixel;  // between two pixels
  g->MoveBy(KxPoint(10, 0));
  // ImageLeft goes from pixel 10 to pixel 20. The corner at 20.6 is rounded to 21 and then moved
  // to 31; adding the distance alone would give 30.6.
  EXPECT_NEAR(g->Get2DInfo().ImageLeft, 20 * pixel, 1e-9);
  EXPECT_NEAR(g->Get2DInfo().corners[1][0], 31 * pixel, 1e-9);  // falls onto pixel 21 first
  EXPECT_EQ(g->GetPosition(), KxPoint(10, 0));

  g->SetInfoFlags(PKGroupLayer::kInfo3D);
  g->MoveBy(KxPoint(-3, 4));
  // Exactly -3 and not 7: the earlier move by 10 was made with only the 2D flag set and left the
  // 3D offset at zero.
  EXPECT_EQ(g->Get3DInfo().offsetX, -3);
  EXPECT_EQ(g->Get3DInfo().offsetY, 4);
}

// Compares pointers as well as contents. If the copy shared a child, the source image or the data
// block, changing or freeing it through one group would affect the other.
TEST_F(GroupDraw, DuplicateCopiesChildrenAndRecordsWithoutSharing) {
  Child();
  Child();
  group->SetTypeCode(kLayerPanel);
  group->SetPanelRect(KxRect(1, 2, 3, 4));
  group->SetInfoFlags(PKGroupLayer::kInfo2D | PKGroupLayer::kInfo3D);
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 8, 8, 600);
  group->Get2DInfo().sourceImage = source;
  const uint8_t bytes[3] = {9, 8, 7};
  group->Get3DInfo().SetData(3, bytes);
  std::unique_ptr<PKLayer> made(group->Duplicate(1, 600, nullptr, nullptr));
  auto* copy = dynamic_cast<PKGroupLayer*>(made.get());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetChildArray()->GetCount(), 2);
  EXPECT_NE(copy->GetChildArray()->GetLayer(0), group->GetChildArray()->GetLayer(0));
  EXPECT_EQ(copy->GetPanelRect(), KxRect(1, 2, 3, 4));
  ASSERT_NE(copy->Get2DInfo().sourceImage, nullptr);
  EXPECT_NE(copy->Get2DInfo().sourceImage, source);
  ASSERT_EQ(copy->Get3DInfo().GetDataSize(), 3u);
  EXPECT_NE(copy->Get3DInfo().GetData(), group->Get3DInfo().GetData());
}

TEST_F(GroupDraw, SourcePictureIsTheUsedAreaPlacedInMillimetres) {
  std::unique_ptr<KxVOffscreen> picture(KxVOffscreen::CreateOffscreen(8));
  picture->Create(kxGetVirtualMemory(), 64, 64, 600);
  {
    KxVOffscreenAutoLock lock(picture.get(), 1);
    for (int y = 30; y < 40; ++y)
      for (int x = 10; x < 30; ++x) {
        picture->MoveCursor(x, y);
        // The first used pixel gets a value of its own, so the test can tell that the crop starts
        // exactly there.
        picture->Set8BitColor(x == 10 && y == 30 ? 77 : 1);
      }
  }
  group->SetSourceImage(picture.get());
  KxVOffscreen* source = group->GetSourceImage();
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source, picture.get());
  // The filled area spans x 10 to 29 and y 30 to 39, so the 64 by 64 picture is cut down to 20 by
  // 10, and pixel (10, 30) becomes (0, 0).
  EXPECT_EQ(source->GetWidth(), 20);
  EXPECT_EQ(source->GetHeight(), 10);
  {
    KxVOffscreenAutoLock lock(source, 0);
    source->MoveCursor(0, 0);
    EXPECT_EQ(source->Get8BitColor(), 77);
  }
  // One pixel at 600 dpi in millimetres. The placement keeps what the crop took away: left 10, top
  // 30, and the far corner at 10 + 20 = 30 and 30 + 10 = 40.
  const double mm = 25.4 / 600;
  const PK2DRXInfo& info = group->Get2DInfo();
  EXPECT_NEAR(info.ImageLeft, 10 * mm, 1e-9);
  EXPECT_NEAR(info.ImageTop, 30 * mm, 1e-9);
  EXPECT_NEAR(info.ImageWidth, 20 * mm, 1e-9);
  EXPECT_NEAR(info.corners[2][0], 30 * mm, 1e-9);  // bottom-right
  EXPECT_NEAR(info.corners[2][1], 40 * mm, 1e-9);
  EXPECT_EQ(group->GetInfoFlags() & PKGroupLayer::kInfo2D, PKGroupLayer::kInfo2D);

  // Null removes the picture together with its size and its flag, so no placement remains for an
  // image that is gone.
  group->SetSourceImage(nullptr);
  EXPECT_EQ(group->GetSourceImage(), nullptr);
  EXPECT_EQ(group->Get2DInfo().sourceImage, nullptr);
  EXPECT_EQ(group->Get2DInfo().ImageWidth, 0.0);
  EXPECT_EQ(group->GetInfoFlags() & PKGroupLayer::kInfo2D, 0u);
  // The group works on its own copy, so the picture is still the test's to free.
  KxVOffscreen::DeleteOffscreen(picture.release());
}

TEST_F(GroupDraw, RebuildMovesTheGroupWithItsChildrenOnce) {
  PKLayer* child = Child();
  group->SetBitDepth(16);
  group->SetPosition(40, 20);  // the child with it
  ASSERT_EQ(child->GetPosition(), KxPoint(40, 20));
  group->RebuildImage();
  // The composite covers the page from its corner: the group moved there,
  // and the child by the same distance, not twice.
  EXPECT_EQ(group->GetPosition(), KxPoint(0, 0));
  // Going from (40, 20) to the corner is a move by (-40, -20). Applied twice, it would leave the
  // child at (-40, -20).
  EXPECT_EQ(child->GetPosition(), group->GetPosition());
}

namespace {

// A view that shows its overlays on a display bitmap of its own.
class BitmapView : public PKPageViewBase {
public:
  BitmapView() { bitmap.Create(64, 64, 32); }
  // The base declares this const but hands out a writable bitmap, hence the cast; the overlay is
  // drawn straight into the member.
  PKBitmap* GetDisplayBitmap() const override { return const_cast<PKBitmap*>(&bitmap); }
  PKBitmap bitmap;
};

}  // namespace

TEST_F(GroupDraw, PanelFrameColourAndWidthFollowSelectionAndOpacity) {
  group->SetTypeCode(kLayerPanel);
  group->SetPanelRect(KxRect(10, 10, 30, 30));
  // The colour's top byte follows the opacity: 128 gives 0x80, while 256 would not fit in a byte
  // and gives 0xFF. Selection changes the colour and makes the frame wider.
  struct Case {
    int selected, opacity;
    uint32_t colour;
    bool wide;
  };
  const Case cases[] = {
      {1, 256, 0xFF0000FFu, true},
      {0, 256, 0xFFFF0000u, false},
      {0, 128, 0x80FF0000u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    // A new view for each case, so no frame of an earlier case is left on the bitmap.
    BitmapView shown;
    group->SetSelected(c.selected);
    group->SetOpacity(c.opacity);
    group->DrawOverlayOnView(&shown);
    EXPECT_EQ(shown.bitmap.GetPixel(20, 10), c.colour);  // top edge
    // The panel starts at y = 10, so the row at 11 is painted only when the frame is more than one
    // pixel wide, growing inwards.
    EXPECT_EQ(shown.bitmap.GetPixel(20, 11), c.wide ? c.colour : 0u);
    EXPECT_EQ(shown.bitmap.GetPixel(20, 20), 0u);  // inside: no fill
  }
  // A view that does not show panel frames gets none.
  BitmapView plain;
  plain.frameArea = 0;
  group->DrawOverlayOnView(&plain);
  EXPECT_EQ(plain.bitmap.GetPixel(20, 10), 0u);
}

namespace {

// A view whose page has the panel open in a page window of its own.
class EditedElsewhereView : public BitmapView {
public:
  int IsFrameEditedInWindow(const PKLayer*) const override { return 1; }
  int GetRotationAngle() const override { return rotation; }
  int rotation = 0;
};

}  // namespace

TEST_F(GroupDraw, PanelOpenInItsOwnWindowIsGreyedInside) {
  group->SetTypeCode(kLayerPanel);
  group->SetPanelRect(KxRect(10, 10, 30, 30));
  group->SetSelected(0);
  group->SetOpacity(256);
  // Both angles expect the same pixels, so the grey must stay on the panel's rectangle however the
  // view is turned. The frame alone leaves (20, 20) at 0, so a value there comes from the greying.
  for (int rotation : {0, 90}) {
    SCOPED_TRACE(rotation);
    EditedElsewhereView shown;
    shown.rotation = rotation;
    group->DrawOverlayOnView(&shown);
    EXPECT_NE(shown.bitmap.GetPixel(20, 20), 0u);  // inside: greyed
    EXPECT_EQ(shown.bitmap.GetPixel(40, 40), 0u);  // outside: untouched
    EXPECT_EQ(shown.bitmap.GetPixel(5, 20), 0u);
  }
}

namespace {

// Moving a group's composite image keeps it covering the whole page: the
// image grows on the sides the move uncovered and its content lands where
// the move takes it.
TEST_F(GroupDraw, MovedImageStillCoversThePageWithItsContentMoved) {
  const double h = page.GetHighResolution(), r = 600.0;
  const int pageW = page.GetPageWidth().GetAsPixel(h), pageH = page.GetPageHeight().GetAsPixel(h);
  // The offsets count 1200 to the inch, two per image pixel, and are even, so they fall on whole
  // image pixels and the checks can be exact.
  const KxPoint offsets[] = {{20, 10}, {-20, -10}, {0, 0}};
  for (const KxPoint& offset : offsets) {
    SCOPED_TRACE(offset.x);
    // A new group for each offset, so the position starts fresh and image growth does not add up.
    group.reset(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page)));
    group->CreateGroupImage(64, 64, 32, r, "group", 0);
    group->GetImage()->RectFill(KxRect(0, 0, 4, 4), 0, 0xFF000000u);

    group->MoveImageCoveringPage(offset, 0);
    const KxPoint at = group->GetPosition();
    const int width = group->GetImage()->GetWidth(), height = group->GetImage()->GetHeight();
    EXPECT_LE(at.x, 0);
    EXPECT_LE(at.y, 0);
    // The image's far edge, converted to page units, must reach the page's. After a move by -20
    // the old image would end 20 units short, so it has to grow on the right.
    EXPECT_GE(at.x + static_cast<int>(h * width / r), pageW);
    EXPECT_GE(at.y + static_cast<int>(h * height / r), pageH);
    RECT ink{};
    ASSERT_NE(group->GetImage()->GetExtentRect(ink), 0);
    // The ink started at the image's corner, so its place on the page must equal the offset. For
    // example, an image at 0 with ink from pixel 10 gives 1200 * 10 / 600 = 20.
    EXPECT_EQ(at.x + static_cast<int>(h * ink.left / r), offset.x);
    EXPECT_EQ(at.y + static_cast<int>(h * ink.top / r), offset.y);
    // The mark keeps its full width even when the move takes it off the page, so content outside
    // the page is not cut away.
    EXPECT_EQ(static_cast<int>(ink.right - ink.left), 4);
  }
}

}  // namespace
