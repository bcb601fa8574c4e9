// Flat output lists: what is left out, mask links, panel clips, reverse layers of groups,
// text folders, and the order grids, crop marks and story-information texts take.
#include "PkImagePool.h"
#include "PKPageDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKTextLayer.h"

using namespace PKTOOL;

namespace {

class Named : public PKLayer {
public:
  Named(const char* name, uint32_t type, int depth = 0) {
    SetName(name);
    SetTypeCode(type);
    SetFolderDepth(depth);
  }
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}
};

// Writes the list from the bottom entry up as one string, so a single comparison checks content,
// order and marks. A layer that stands in the list twice is printed twice. A star follows an entry
// in reverse mode, a hash one that carries entry data.
std::string Names(const PKLayerArray& list) {
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) {
    if (i) out += ' ';
    out += static_cast<const char*>(list.GetLayer(i)->GetName());
    if (list.GetReverseMode(i)) out += "*";
    if (list.GetEntryData(i)) out += "#";
  }
  return out;
}

// The document owns the layers and the output list only borrows them, hence SetOwnsLayers(0); an
// owning list would delete them a second time. The list is declared after the document and so is
// destroyed before it.
class OutputList : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    *doc.GetPageInfo() = PKPageInfo(600.0, 1000, 1000);
    // This bottom layer is the page's paper. It is visible, yet no list built below names it.
    doc.GetLayers().InsertLayer(new Named("paper", 1), 0, -1);
    out.SetOwnsLayers(0);
  }
  // Index -1 appends, so layers added first lie lowest. The receiving array takes over the layer;
  // the returned pointer is for further set-up only.
  template <typename T>
  T* add(T* layer, PKLayerArray* into = nullptr) {
    (into ? into : &doc.GetLayers())->InsertLayer(layer, 0, -1);
    return layer;
  }
  PKPageDocument doc;
  PKLayerArray out;
};

}  // namespace

TEST_F(OutputList, LeavesOutHiddenNeverOutputAndMaskLayers) {
  add(new Named("a", kLayerRaster));
  PKLayer* member = add(new Named("hiddenMember", 1, 1));
  add(new Named("folder", 0x1001));
  PKLayer* never = add(new Named("never", 1));
  PKLayer* mask = add(new Named("mask", kLayerMask));
  member->SetVisible(0);
  never->SetOutputAttribute(3);
  // Any value other than 256 would do here: the check after the build then shows that the build
  // itself raised the opacity.
  mask->SetOpacity(100);
  doc.GetLayers().UpdateAllInheritedFlags();

  doc.BuildOutputLayerList(out, doc.GetLayers(), nullptr, 0);
  EXPECT_EQ(Names(out), "a folder");
  // The visible mask masks every output layer, at full opacity.
  EXPECT_EQ(out.GetLayer(0)->GetMaskLayer(), mask);
  EXPECT_EQ(mask->GetOpacity(), 256);

  // A hidden mask links nothing and clears earlier links.
  mask->SetVisible(0);
  // The mask link is kept on the layer, not in the list, and both lists hold the same layer "a".
  // The link from the first build would still be there if this one did not reset it.
  PKLayerArray again;
  again.SetOwnsLayers(0);
  doc.BuildOutputLayerList(again, doc.GetLayers(), nullptr, 0);
  EXPECT_EQ(again.GetLayer(0)->GetMaskLayer(), nullptr);
}

// With a layer to keep, the other raster layers r1 and v3 (types 1 and 5) drop out, while text and
// tone stay. The visibility flags must read the same after the build as before it.
TEST_F(OutputList, KeepLayerHidesOtherRastersForTheRunOnly) {
  PKLayer* r1 = add(new Named("r1", 1));
  PKLayer* keep = add(new Named("keep", 1));
  add(new Named("text", kLayerText));
  add(new Named("tone", kLayerTone));
  PKLayer* hidden = add(new Named("hidden", 1));
  PKLayer* v3 = add(new Named("v3", 5));
  hidden->SetVisible(0);
  doc.BuildOutputLayerList(out, doc.GetLayers(), keep, 0);
  EXPECT_EQ(Names(out), "keep text tone");
  EXPECT_TRUE(v3->IsVisible());
  EXPECT_TRUE(r1->IsVisible());
  EXPECT_FALSE(hidden->IsVisible());  // hidden before, hidden after
}

TEST_F(OutputList, PanelMembersCarryThePanelClipAndGroupsFollowTheirMembers) {
  PKLayer* panel = CreateLayer(kLayerPanel, 0, doc.GetPageInfo());
  ASSERT_NE(panel, nullptr);
  panel->SetName("panel");
  panel->SetResolution(300.0);
  panel->SetStoredRect(KxRect(10, 20, 110, 220));  // at 300 dpi: doubled in page pixels
  panel->SetPosition(200, 400);                     // 1200-dpi pixels: halved
  PKLayer* inside = add(new Named("inside", 1), panel->GetChildArray());
  add(panel);
  PKLayer* other = add(new Named("other", 1));
  other->SetSettingsRect(KxRect(1, 2, 3, 4));

  doc.BuildOutputLayerList(out, doc.GetLayers(), nullptr, 1);
  EXPECT_EQ(Names(out), "inside panel other");
  // The stored rectangle (10, 20, 110, 220) doubles to (20, 40, 220, 440), and the position (200,
  // 400) halves to (100, 200). Their sum, (120, 240, 320, 640), is the clip for the panel and its
  // member alike.
  const KxRect expected(20 + 100, 40 + 200, 220 + 100, 440 + 200);
  EXPECT_TRUE(inside->GetDrawRect() == expected);
  EXPECT_TRUE(panel->GetDrawRect() == expected);
  EXPECT_TRUE(other->GetDrawRect() == KxRect(1, 2, 3, 4));

  // The last argument decides whether the panel itself is listed: 1 puts it after its members, 0
  // lists the members alone.
  PKLayerArray without;
  without.SetOwnsLayers(0);
  doc.BuildOutputLayerList(without, doc.GetLayers(), nullptr, 0);
  EXPECT_EQ(Names(without), "inside other");
}

// The group gives way to its five members. Both reverse layers are first entered in reverse mode
// ahead of m1, where the group's range begins, and then again without the mark at their own
// places, so the list has eight entries with "below".
TEST_F(OutputList, EachReverseLayerOfAGroupOpensItsRangeOnce) {
  PKLayer* group = CreateLayer(kLayerGroup, 0, doc.GetPageInfo());
  group->SetName("group");
  PKLayerArray* children = group->GetChildArray();
  add(new Named("m1", 1), children);
  add(new Named("rev1", kLayerReverse), children);
  add(new Named("m2", 1), children);
  add(new Named("rev2", kLayerReverse), children);
  add(new Named("m3", 1), children);
  add(new Named("below", 1));
  add(group);
  doc.BuildOutputLayerList(out, doc.GetLayers(), nullptr, 0);
  EXPECT_EQ(Names(out), "below rev1* rev2* m1 rev1 m2 rev2 m3");
}

// The folder is listed twice: once with entry data below t2, and once plainly at its own place in
// the stack.
TEST_F(OutputList, TextFolderStandsAtItsFirstOutputMember) {
  // Bottom first: t1 and t2 are the folder's members (depth 1), the folder above them.
  add(new Named("t1", kLayerText, 1));
  add(new Named("t2", kLayerText, 1));
  add(new Named("folder", kLayerTextFolder));
  add(new Named("top", 1));
  doc.GetLayers().UpdateAllInheritedFlags();
  doc.BuildOutputLayerList(out, doc.GetLayers(), nullptr, 0);
  // The folder's entry goes just below its topmost output member (t2); texts above stay.
  EXPECT_EQ(Names(out), "t1 folder# t2 folder top");
}

// The list starts as "a crop info rev* grid b". Grids go to the bottom and story texts to the top,
// while a, rev and b keep their order. The second argument puts crop marks just above the grid (0)
// or just below the story texts (1). The reverse mark must travel with its entry, which moves from
// index 3 to 2 in the second call.
TEST_F(OutputList, OrderPutsGridsCropMarksAndStoryTextsInPlace) {
  PKTextLayer* info = new PKTextLayer();
  info->SetName("info");
  // Text kind 2 is what sends this layer to the top; "b" has the text type code but not this kind,
  // and stays in place.
  info->SetTextKind(2);
  PKLayer* layers[] = {new Named("a", kLayerRaster), new Named("crop", kLayerTombow), info, new Named("rev", kLayerReverse),
                       new Named("grid", kLayerGrid), new Named("b", kLayerText)};
  for (PKLayer* l : layers) add(l);
  for (PKLayer* l : layers) out.InsertLayer(l, 0, -1);
  out.SetReverseMode(3, 1);

  doc.OrderLayersForOutput(out, 0);
  EXPECT_EQ(Names(out), "grid crop a rev* b info");
  doc.OrderLayersForOutput(out, 1);
  EXPECT_EQ(Names(out), "grid a rev* b crop info");
}
