// View-wide updates over the page views of a document and the navigator, the
// palettes they refresh, and the choice of the active special ruler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PKPageViewUpdates.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKServices.h"
#include "PKViewPaletteHost.h"
#include "ViewTestSupport.h"

using namespace PKTOOL;

namespace {

class RecordingPalettes : public PKViewPaletteHost {
 public:
  void ApplyColorSetToCurrentLayer() override { calls += "colourset "; }
  void UpdateLayerPalette() override { calls += "layers "; }
  void UpdateToolPalette() override { calls += "tools "; }
  void RefreshOtherToolPalettes() override { calls += "othertools "; }
  void SetToolOptionLayer(PKLayer* layer) override { calls += layer ? "option(L) " : "option(0) "; }
  void UpdateColorPalette() override { calls += "colour "; }
  int IsPropertyPaletteVisible() override { return propertyVisible; }
  int ShowLayerInPropertyPalette(PKLayer*) override {
    calls += "property ";
    return 1;
  }
  std::string calls;
  int propertyVisible = 1;
};

class ViewUpdatesTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Bind(second, secondParent);
    host.views.push_back(&second);
    Bind(navigator, navigatorParent);
    host.navigator = &navigator;
    otherParent.doc = &otherDoc;
    other.parent = &otherParent;
    host.views.push_back(&other);
    view.LoadLayerArray(0);
  }
  std::string Pending() const {
    return std::to_string(view.wholeRedrawPending) + std::to_string(second.wholeRedrawPending) +
           std::to_string(other.wholeRedrawPending) + std::to_string(navigator.wholeRedrawPending);
  }

  viewtest::FakeParent secondParent, navigatorParent, otherParent;
  PKPageView second, navigator, other;
  PKPageDocument otherDoc;
  RecordingPalettes palettes;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.viewPaletteHost = &palettes; })};
};

TEST_F(ViewUpdatesTest, InvalidatingMarksTheDocumentsViewsAndTheNavigator) {
  UpdatePageViews(&doc, PageViewUpdate::Invalidate);
  EXPECT_EQ(Pending(), "1101");
  EXPECT_EQ(palettes.calls, "");
  UpdatePageViews(nullptr, PageViewUpdate::Invalidate);  // every page view
  EXPECT_EQ(Pending(), "1111");
}

TEST_F(ViewUpdatesTest, RelayoutWithoutInvalidatingPutsEveryViewOnTheScreenAtOnce) {
  UpdatePageViews(&doc, PageViewUpdate::Relayout);
  EXPECT_EQ(host.toolPaints, 2);
  EXPECT_EQ(Pending(), "0000");
}

TEST_F(ViewUpdatesTest, TheExceptedViewIsSkippedAndNothingIsMarkedPending) {
  UpdatePageViewsExcept(&doc, PageViewUpdate::Relayout, &view);
  EXPECT_EQ(host.toolPaints, 1);
  UpdatePageViewsExcept(&doc, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette,
                        &view);
  EXPECT_EQ(Pending(), "0000");
  // Only the layer palette; the property palette took the layer, so the
  // colour set and the colour palette follow.
  EXPECT_EQ(palettes.calls, "layers property colourset colour ");
  palettes.calls.clear();
  UpdatePageViewsExcept(&doc, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette,
                        nullptr);  // as UpdatePageViews without the property palette
  EXPECT_EQ(Pending(), "1101");
  EXPECT_EQ(palettes.calls, "colourset layers othertools option(L) colour ");
}

TEST_F(ViewUpdatesTest, PalettesAreUpdatedInTheirOrder) {
  UpdatePageViews(&doc, PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  EXPECT_EQ(palettes.calls, "colourset layers othertools option(L) colour property ");
  palettes.calls.clear();
  palettes.propertyVisible = 0;
  KxRect rect(0, 0, 10, 10);
  UpdatePageViewsInRect(&doc, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette,
                        &rect);
  EXPECT_EQ(palettes.calls, "layers tools option(L) colour ");
  EXPECT_EQ(Pending(), "1101");
}

class SpecialRulerTest : public viewtest::ViewTest {
 protected:
  // A ruler layer with rulers of the given keys, made the current layer.
  std::vector<PKRulerObject*> AddRulers(std::vector<int> keys) {
    auto* ruler = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc.GetPageInfo()));
    std::vector<PKRulerObject*> made;
    for (int k : keys) {
      PKRulerObject* object = CreateRulerObject(k);
      ruler->AddObject(object);
      made.push_back(object);
    }
    doc.GetLayers().InsertLayer(ruler, 1, -1);
    doc.GetLayers().SetCurrentLayerByPointer(ruler, 0, 0);
    return made;
  }
  std::string Snap() const {
    return std::to_string(view.snap) + std::to_string(view.snapToGuides) + std::to_string(view.snapToGrid) +
           std::to_string(view.snapToRuler) + " " + std::to_string(view.vanishRulerActive) +
           std::to_string(view.concentrateRulerActive) + std::to_string(view.parallelRulerActive);
  }
  RecordingPalettes palettes;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.viewPaletteHost = &palettes; })};
};

TEST_F(SpecialRulerTest, NoRulerOfTheKeyStillSwitchesSnappingOnAndTheOthersOff) {
  view.SetSnapToGuides(1);
  view.SetSnapToGrid(2);  // any value but 1 keeps the special rulers
  view.snap = 0;
  view.SelectConcentrateRuler(1, 1);
  EXPECT_EQ(Snap(), "1000 000");
  EXPECT_NE(palettes.calls.find("layers"), std::string::npos);  // views and palettes updated
}

TEST_F(SpecialRulerTest, CyclingPassesEachParallelRulerThenSwitchesOff) {
  std::vector<PKRulerObject*> r = AddRulers({5, 4, 5, 5});
  view.SelectParallelRuler(1, 1);
  EXPECT_EQ(Snap(), "1000 001");
  EXPECT_TRUE(r[0]->IsSelected());
  view.SelectParallelRuler(1, 1);
  EXPECT_TRUE(r[2]->IsSelected());
  EXPECT_FALSE(r[0]->IsSelected());
  view.SelectParallelRuler(1, 1);
  EXPECT_TRUE(r[3]->IsSelected());
  view.snapToGrid = 1;  // the last step leaves the other targets alone
  view.SelectParallelRuler(1, 1);
  EXPECT_EQ(Snap(), "1010 000");
  EXPECT_FALSE(r[3]->IsSelected());
  // Without cycling an active ruler stays as it is.
  view.SelectParallelRuler(1, 1);
  view.SelectParallelRuler(1, 0);
  EXPECT_TRUE(r[0]->IsSelected());
}

// The chosen ruler is the active one, drawn at full strength; the others of
// its key are not.
TEST_F(SpecialRulerTest, TheChosenRulerIsTheActiveOne) {
  std::vector<PKRulerObject*> r = AddRulers({5, 5, 4});
  auto active = [&] {
    std::string a;
    for (PKRulerObject* o : r) a += std::to_string(o->IsActive());
    return a;
  };
  view.SelectParallelRuler(1, 1);
  EXPECT_EQ(active(), "100");
  view.SelectParallelRuler(1, 1);
  EXPECT_EQ(active(), "010");
  view.SelectParallelRuler(1, 1);  // past the last: no choice, none active
  EXPECT_EQ(active(), "000");
}

TEST_F(SpecialRulerTest, OneSpecialRulerExcludesTheOthers) {
  AddRulers({4, 6});
  view.SelectConcentrateRuler(1, 1);
  EXPECT_EQ(Snap(), "1000 010");
  view.SelectVanishRuler(1, 1);
  EXPECT_EQ(Snap(), "1000 100");
  // A plain target combines with the others and switches the special ones off.
  view.SetSnapToRuler(1);
  view.SetSnapToGuides(1);
  EXPECT_EQ(Snap(), "1101 000");
}

}  // namespace
