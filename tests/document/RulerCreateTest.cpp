// A new perspective ruler from the ruler menu: which layer takes it, its
// layout for the page's view, its undo step and the view's snapping to it.
#include <gtest/gtest.h>

#include <memory>

#include "PKDoItem.h"
#include "PKEditContext.h"
#include "PKLayerArray.h"
#include "PKPageEditViewBase.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "PKUndoManager.h"
#include "PageTestSupport.h"
#include "win32/codepage.h"

namespace {

using namespace pagetest;

// An edit view of the page that shows its whole canvas and keeps the snapping requests.
struct CanvasView : PKPageEditViewBase {
  KxSize GetCanvasSize(double resolution, int) const override {
    return KxSize(int(1200 * resolution / 600), int(1600 * resolution / 600));
  }
  void SelectVanishRuler(int select, int cycle) override { snapped = select * 10 + cycle; }
  int snapped = 0;
};

class RulerCreateTest : public PageTest {
protected:
  void SetUp() override {
    PageTest::SetUp();
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    view.layerArray = &doc->GetLayers();
  }
  void TearDown() override {
    window.reset();
    PageTest::TearDown();
  }
  PKRulerLayer* AddRulers(int depth) {
    auto* layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    layer->Initialize("rulers");
    layer->SetFolderDepth(depth);
    if (depth > 0) layer->SetRoleKind(kLayerRaster);  // attached rulers take their owner's role
    doc->GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  }
  CanvasView view;
  std::unique_ptr<PKPageWindowBase> window;
};

}  // namespace

TEST_F(RulerCreateTest, TheCurrentRulerLayerTakesALaidOutRulerAsOneUndoStep) {
  view.currentLayer = doc->GetLayers().GetLayer(0);  // the paper: no rulers to hold
  EXPECT_EQ(doc->RulerCreateVanish(1), 0);
  EXPECT_EQ(doc->RulerCreateVanish(0), 0);

  PKRulerLayer* rulers = AddRulers(0);
  view.currentLayer = rulers;
  EXPECT_EQ(doc->RulerCreateVanish(1), 1);
  EXPECT_EQ(rulers->GetObjectCount(), 0);  // the test changes nothing
  ASSERT_EQ(doc->RulerCreateVanish(0), 1);
  ASSERT_EQ(rulers->GetObjectCount(), 1);
  auto* made = dynamic_cast<PKRulerVanishV3*>(rulers->GetObjectAt(0));
  ASSERT_NE(made, nullptr);
  // Laid out around the page: point 0 above its middle by the larger side (ruler units).
  EXPECT_NEAR(made->GetEntry(0).position.x, 1200 * 16 / 2, 1e-6);
  EXPECT_NEAR(made->GetEntry(0).position.y, 1600 * 16 / 2 - 1600 * 16, 1e-6);
  EXPECT_EQ(made->CountPointsWithLines(), 3);
  EXPECT_NE(made->IsVertexSelected(0), 0);  // the selected ruler object: all its points
  EXPECT_EQ(view.snapped, 11);

  PKUndoManager* undo = doc->GetUndoManager();
  ASSERT_NE(undo, nullptr);
  ASSERT_EQ(undo->GetUndoCount(), 1);
  EXPECT_EQ(pkAnsiToUtf8(undo->GetUndoItem(0)->GetName().GetStr()), "建立透视线尺。");
  PKEditContext context;
  doc->BeginLayerEdit(context);
  ASSERT_EQ(undo->GetUndoItem(0)->Undo(&context), 1);
  EXPECT_EQ(rulers->GetObjectCount(), 0);
}

TEST_F(RulerCreateTest, ADrawingLayerHandsItToItsFirstShownUnlockedRulerLayer) {
  struct Case {
    const char* what;
    int visible, locked;
    int made;
  } cases[] = {{"shown", 1, 0, 1}, {"hidden", 0, 0, 0}, {"locked", 1, 1, 0}};
  for (const Case& c : cases) {
    PKRulerLayer* rulers = AddRulers(1);
    PKLayer* holder = AddRaster(kLayerRasterV3, 1);
    ASSERT_TRUE(holder->CanHoldRulers()) << c.what;
    ASSERT_EQ(doc->GetLayers().GetParentFolder(rulers), holder) << c.what;
    rulers->SetVisible(c.visible);
    rulers->SetLocked(c.locked);
    view.currentLayer = holder;
    EXPECT_EQ(doc->RulerCreateVanish(1), c.made) << c.what;
    EXPECT_EQ(doc->RulerCreateVanish(0), c.made) << c.what;
    EXPECT_EQ(rulers->GetObjectCount(), c.made) << c.what;
  }
}
