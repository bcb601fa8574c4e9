// Transforms of selected content: the mask and raster layers redrawn through
// the transform's quad, temporary selections, and the history entry.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "KxAlert.h"
#include "PKAppHost.h"
#include "PKDoMng.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "PKTransform.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "SelectionFixture.h"
#include "../vector/VectorTestSupport.h"
#include "win32/user_dlg.h"

namespace seltest {
namespace {

int g_transformAlerts = 0;
int RecordTransformAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_transformAlerts;
  return IDOK;
}

uint8_t Grey(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get8BitColor();
}

class SelectTransform : public SelectionTest {
protected:
  void SetUp() override {
    m_undo = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.undoManagers = &m_factory; }));
    SelectionTest::SetUp();
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
  }
  void TearDown() override {
    window.reset();
    SelectionTest::TearDown();
    m_undo.reset();
  }
  PKLayer* AddInkLayer() {
    PKLayer* layer = doc->AddLayer(kWidth, kHeight, 8, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    view.SyncLayerArray();
    doc->GetActiveLayerArray()->SetCurrentLayerByPointer(layer, 0, 0);
    return layer;
  }
  Pixels Work() const { return SetPixels(area->GetWorkImage(), KxRect(0, 0, kWidth, kHeight)); }

  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;

private:
  PKTOOL::PKDoMngFactory m_factory;
  std::unique_ptr<PKServicesScope> m_undo;
};

TEST_F(SelectTransform, NothingToTransformAlertsAndContentBecomesATemporarySelection) {
  KxAlertSink old = KxAlert::SetAlertSink(&RecordTransformAlert);
  g_transformAlerts = 0;
  EXPECT_EQ(area->BeginTransform(1, 1, 0, nullptr), 0);
  EXPECT_EQ(g_transformAlerts, 1);
  EXPECT_EQ(area->transformState, 0);
  EXPECT_EQ(area->GetTransform(), nullptr);
  KxAlert::SetAlertSink(old);

  PKLayer* ink = AddInkLayer();
  ink->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
  ASSERT_EQ(area->BeginTransform(1, 1, 0, nullptr), 1);
  EXPECT_EQ(area->temporarySelection, 1);
  EXPECT_EQ(Bounds(), KxRect(100, 100, 140, 120));
  ASSERT_NE(area->GetTransform(), nullptr);
  EXPECT_EQ(area->GetTransform()->quad[2], KxPoint(140, 120));
  // A second start continues the transform under way.
  area->GetTransform()->Translate(KxPoint(5, 0), 0);
  EXPECT_EQ(area->BeginTransform(1, 1, 0, nullptr), 1);
  EXPECT_EQ(area->GetTransform()->quad[0], KxPoint(105, 100));
  EXPECT_EQ(area->EndTemporary(0), 1);
  EXPECT_TRUE(area->IsEmpty());
  EXPECT_EQ(area->temporarySelection, 0);
  EXPECT_EQ(area->EndTemporary(0), 0);
}

TEST_F(SelectTransform, RectangularMaskTakesTheShortcutAlsoAfterAQuarterTurn) {
  Set(KxRect(100, 100, 140, 120));
  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  PKTransform* t = area->GetTransform();
  t->Translate(KxPoint(50, 30), 0);
  ASSERT_EQ(area->TransformMask(), 1);
  EXPECT_EQ(Work(), RectPixels(KxRect(150, 130, 190, 150)));
  t->Rotate(std::acos(-1.0) / 2, 0, 0);
  ASSERT_EQ(area->TransformMask(), 1);
  EXPECT_EQ(Work(), RectPixels(KxRect(160, 120, 180, 160)));
  KxRect work;
  area->GetAreaRect(1, &work);
  EXPECT_EQ(work, KxRect(160, 120, 180, 160));
}

TEST_F(SelectTransform, ShapedMaskTurnsHalfWayRound) {
  // An L: a column and a foot.
  Set(KxRect(100, 100, 110, 140));
  area->SelectRect(KxRect(100, 130, 140, 140), PKSelectArea::kModeAdd);
  const Pixels before = Selected();
  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  area->GetTransform()->Rotate(std::acos(-1.0), 0, 0);
  ASSERT_EQ(area->TransformMask(), 1);
  Pixels turned;
  for (const auto& [x, y] : before) turned.insert({239 - x, 239 - y});
  EXPECT_EQ(Work(), turned);
  // Start again from the initial content: no drift from the earlier redraw.
  area->GetTransform()->Rotate(0.0, 1, 1);
  ASSERT_EQ(area->TransformMask(), 1);
  EXPECT_EQ(Work(), before);
}

TEST_F(SelectTransform, CommitKeepsSelectAllOnlyAfterAFlip) {
  area->SelectAll();
  ASSERT_EQ(area->selectAll, 1);
  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  area->GetTransform()->FlipHorizontal();
  area->TransformMask();
  ASSERT_EQ(area->EndTemporary(1), 1);
  EXPECT_EQ(area->selectAll, 1);
  EXPECT_EQ(area->GetTransform(), nullptr);

  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  area->GetTransform()->Translate(KxPoint(10, 0), 0);
  area->TransformMask();
  ASSERT_EQ(area->EndTemporary(1), 1);
  EXPECT_EQ(area->selectAll, 0);
  EXPECT_EQ(Bounds(), KxRect(10, 0, kWidth, kHeight));
  KxRect work;
  EXPECT_FALSE(area->GetAreaRect(1, &work));
}

TEST_F(SelectTransform, LayerContentMovesInsideTheReshapedSelectionAndUndoes) {
  PKLayer* ink = AddInkLayer();
  KxVOffscreen* image = ink->GetImage();
  image->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
  image->RectFill(KxRect(100, 100, 101, 101), 0, 0xFF808080u);
  image->RectFill(KxRect(300, 300, 310, 310), 0, 0xFF000000u);  // outside the selection
  Set(KxRect(100, 100, 140, 120));
  const uint8_t marked = Grey(image, 100, 100);
  ASSERT_NE(marked, Grey(image, 101, 100));

  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  area->GetTransform()->Translate(KxPoint(50, 30), 1);
  area->TransformMask();
  KxRect changed;
  ASSERT_EQ(area->TransformLayer(ink, &changed, 0), 1);
  EXPECT_EQ(changed, KxRect(100, 100, 190, 150));
  // Written over the erased place with the density union, which may round by one.
  EXPECT_NEAR(Grey(image, 150, 130), marked, 1);
  EXPECT_EQ(Grey(image, 151, 130), 255);
  EXPECT_EQ(Grey(image, 189, 149), 255);
  EXPECT_EQ(Grey(image, 190, 149), 0);
  EXPECT_EQ(Grey(image, 120, 110), 0);  // taken away from where it was
  EXPECT_EQ(Grey(image, 305, 305), 255);
  // A second redraw starts from the content at the start.
  area->GetTransform()->Translate(KxPoint(-50, -30), 1);
  area->TransformMask();
  ASSERT_EQ(area->TransformLayer(ink, &changed, 0), 1);
  EXPECT_NEAR(Grey(image, 100, 100), marked, 1);
  EXPECT_EQ(Grey(image, 150, 130), 0);
  area->GetTransform()->Translate(KxPoint(20, 0), 1);
  area->TransformMask();
  area->TransformLayer(ink, &changed, 0);

  ASSERT_EQ(area->EndTemporary(1), 1);
  EXPECT_EQ(Bounds(), KxRect(120, 100, 160, 120));
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Selected(), RectPixels(KxRect(100, 100, 140, 120)));
}

uint32_t Colour(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get32BitColor();
}

// At preview quality the page is rendered once into a floating 32-bit layer
// (at 150 dpi for this 600 dpi page) that follows the frame, while the target
// loses its selected content until the transform ends.
TEST_F(SelectTransform, PreviewQualityFloatsTheSelectedContent) {
  PKLayer* ink = AddInkLayer();
  KxVOffscreen* image = ink->GetImage();
  image->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
  image->RectFill(KxRect(300, 300, 310, 310), 0, 0xFF000000u);  // outside the selection
  Set(KxRect(100, 100, 140, 120));
  area->transformQuality = 1;
  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  PKTransform* transform = area->GetTransform();
  ASSERT_NE(transform, nullptr);
  ASSERT_NE(transform->workLayer, nullptr);
  ASSERT_NE(transform->companion, nullptr);
  KxVOffscreen* preview = transform->workLayer->GetImage();
  ASSERT_EQ(preview->GetBitCount(), 32);
  EXPECT_EQ(preview->GetWidth(), 150);
  EXPECT_EQ(preview->GetResolution(), 150.0);
  EXPECT_EQ(Colour(preview, 30, 27) >> 24, 255u);  // the selected ink, opaque
  EXPECT_EQ(Grey(image, 120, 110), 0);            // taken out of the layer meanwhile
  EXPECT_EQ(Grey(image, 305, 305), 255);

  transform->Translate(KxPoint(60, 40), 1);
  area->TransformMask();
  KxRect changed;
  ASSERT_EQ(area->TransformLayer(ink, &changed, 1), 1);
  EXPECT_FALSE(changed.IsRectEmpty());
  EXPECT_EQ(Colour(preview, 45, 37) >> 24, 255u);  // (180, 150) on the page
  EXPECT_EQ(Colour(preview, 27, 27) >> 24, 0u);    // where it was
  EXPECT_EQ(Colour(preview, 76, 76) >> 24, 0u);    // unselected ink is not floated
  EXPECT_EQ(Grey(image, 180, 150), 0);             // the layer itself is not drawn

  ASSERT_EQ(area->EndTemporary(0), 1);
  EXPECT_EQ(area->GetTransform(), nullptr);
  EXPECT_EQ(Grey(image, 120, 110), 255);
  area->transformQuality = 0;
}

// The application's preference decides the quality when it asks for one;
// otherwise each selection area keeps its own.
TEST_F(SelectTransform, TransformQualityFollowsTheApplicationsPreference) {
  struct PreviewApp : PKAppHost {
    int quality = 0;
    int GetTransformQuality() const override { return quality; }
  } app;
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) { s.app = &app; }));
  for (const auto& [preference, own, expected] : {std::tuple{0, 0, 0}, std::tuple{0, 1, 1}, std::tuple{1, 0, 1}}) {
    app.quality = preference;
    area->transformQuality = own;
    EXPECT_EQ(area->GetTransformQuality(), expected) << preference << own;
  }
  area->transformQuality = 0;
}

struct TurnedEditView : PKPageEditViewBase {
  int angle = 0;
  int GetRotationAngle() const override { return angle; }
};

TEST_F(SelectTransform, ArrowKeysNudgeWithTheViewsTurnAsOneUndoStep) {
  TurnedEditView turned;
  Set(KxRect(10, 10, 20, 20));
  // The top-left corner of the selection, found by probing page pixels.
  auto corner = [&] {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (area->IsPointSelected(x, y)) return KxPoint(x, y);
    return KxPoint(-1, -1);
  };
  EXPECT_EQ(area->NudgeByKey('A', 1, &turned), 0);
  EXPECT_EQ(area->NudgeByKey('A', 0, &turned), 0);
  EXPECT_EQ(doc->Undo(), 0);
  // 0.1 mm at the page's high resolution of 1200 dpi: 4.72, truncated to 4,
  // which is 2 pixels of the 600 dpi page.
  ASSERT_EQ(area->NudgeByKey(VK_RIGHT, 1, &turned), 1);
  EXPECT_EQ(corner(), KxPoint(12, 10));
  turned.angle = 90;
  ASSERT_EQ(area->NudgeByKey(VK_LEFT, 1, &turned), 1);
  ASSERT_EQ(area->NudgeByKey(VK_LEFT, 1, &turned), 1);
  EXPECT_EQ(corner(), KxPoint(12, 14));
  ASSERT_EQ(area->NudgeByKey(VK_LEFT, 0, &turned), 1);
  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(corner(), KxPoint(10, 10));
  EXPECT_EQ(doc->Undo(), 0);
  EXPECT_EQ(doc->Redo(), 1);
  EXPECT_EQ(corner(), KxPoint(12, 14));
}

// A vector layer among the targets moves its strokes, not its picture's
// pixels: the picture follows the frame from the strokes, the data base
// changes only on the commit, and undo puts the strokes back.
class SelectVectorTransform : public SelectTransform {
protected:
  std::optional<PKServicesScope> engine;  // the vector engine behind the layer model
  void SetUp() override {
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
    SelectTransform::SetUp();
    lines = doc->AddLayer(kWidth, kHeight, 2, 600.0, nullptr, kLayerVector, -1);
    doc->GetLayers().InsertLayer(lines, 1, -1);
    view.SyncLayerArray();
    doc->GetActiveLayerArray()->SetCurrentLayerByPointer(lines, 0, 0);
    v = dynamic_cast<PKVector*>(lines->GetVectorData());
    ASSERT_NE(v, nullptr);
    // 8 vector units a pixel: a line along row 100 from x 100 to 200, and
    // one along row 400 that no selection here reaches.
    vectortest::AddPolyline(v->DataBase(), {{800, 800}, {1600, 800}});
    vectortest::AddPolyline(v->DataBase(), {{800, 3200}, {1600, 3200}});
    v->RedrawVectorRect(v->PixelToVectorRect(KxRect(0, 0, kWidth, kHeight)));
  }
  void TearDown() override {
    SelectTransform::TearDown();
    engine.reset();
  }
  // Strokes that meet a rectangle of layer pixels.
  int StrokesIn(const KxRect& pixels) {
    v->DataBase().Search().FindInRect(v->DataBase().Store(), v->PixelToVectorRect(pixels));
    return v->DataBase().Search().GetResultCount();
  }
  // 2-bit pixels that are not 0 (1-bit reads see only one of the two bits).
  int Nonzero(const KxRect& r) {
    int n = 0;
    KxVOffscreenAutoLock lock(lines->GetImage(), 0);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        lines->GetImage()->MoveCursor(x, y);
        n += lines->GetImage()->GetColor() != 0;
      }
    return n;
  }

  PKLayer* lines = nullptr;
  PKVector* v = nullptr;
  const KxRect oldPlace{90, 90, 210, 110}, newPlace{90, 190, 210, 210}, farLine{90, 390, 210, 410};
};

TEST_F(SelectVectorTransform, StrokesFollowTheFrameAndTheCommitUndoes) {
  ASSERT_GT(Nonzero(oldPlace), 0);
  Set(oldPlace);
  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  ASSERT_NE(v->GetPendingTransform(), nullptr);
  area->GetTransform()->Translate(KxPoint(0, 100), 1);
  area->TransformMask();
  KxRect changed;
  ASSERT_EQ(area->TransformLayer(lines, &changed, 0), 1);
  EXPECT_TRUE(changed.PtInRect(KxPoint(150, 200)));
  EXPECT_EQ(Nonzero(oldPlace), 0);
  EXPECT_GT(Nonzero(newPlace), 0);
  EXPECT_GT(Nonzero(farLine), 0);
  EXPECT_EQ(StrokesIn(oldPlace), 1);  // the strokes wait for the commit
  EXPECT_EQ(StrokesIn(newPlace), 0);

  ASSERT_EQ(area->EndTemporary(1), 1);
  EXPECT_EQ(v->GetPendingTransform(), nullptr);
  EXPECT_EQ(StrokesIn(oldPlace), 0);
  EXPECT_EQ(StrokesIn(newPlace), 1);
  EXPECT_EQ(StrokesIn(farLine), 1);
  EXPECT_GT(Nonzero(newPlace), 0);

  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(StrokesIn(oldPlace), 1);
  EXPECT_EQ(StrokesIn(newPlace), 0);
  EXPECT_GT(Nonzero(oldPlace), 0);
  EXPECT_EQ(Nonzero(newPlace), 0);
  EXPECT_EQ(Selected(), RectPixels(oldPlace));
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(StrokesIn(newPlace), 1);
  EXPECT_EQ(StrokesIn(oldPlace), 0);
}

// With the setting that widens the content to the strokes, a selection that
// touches a line takes the whole line (whole-line selection) and the frame
// starts around all of it; an abandoned transform keeps the strokes and the
// picture, and leaves no history entry.
TEST_F(SelectVectorTransform, WideningSettingFramesTheWholeLineAndCancelKeepsIt) {
  struct LinesApp : PKAppHost {
    int GetVectorTransformMode() const override { return 1; }
    int32_t GetVectorSelectType() const override { return 1; }
  } app;
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) { s.app = &app; }));
  const int inked = Nonzero(oldPlace);
  Set(KxRect(140, 95, 160, 105));
  ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
  EXPECT_EQ(area->vectorExtent, 1);
  const PKTransform* t = area->GetTransform();
  EXPECT_LE(t->initialQuad[0].x, 100);
  EXPECT_GE(t->initialQuad[2].x, 200);
  area->GetTransform()->Translate(KxPoint(0, 100), 1);
  area->TransformMask();
  ASSERT_EQ(area->TransformLayer(lines, nullptr, 0), 1);
  EXPECT_EQ(Nonzero(oldPlace), 0);  // the whole line left, not only the selected part
  EXPECT_GT(Nonzero(newPlace), 0);

  ASSERT_EQ(area->EndTemporary(0), 1);
  EXPECT_EQ(area->vectorExtent, 0);
  EXPECT_EQ(StrokesIn(oldPlace), 1);
  EXPECT_EQ(Nonzero(oldPlace), inked);
  EXPECT_EQ(Nonzero(newPlace), 0);
  EXPECT_EQ(doc->Undo(), 0);
}

// At preview quality the floating picture carries the taken content and the
// vector layer's picture loses it meanwhile: the selected pixels, or with
// the setting that draws the strokes left, every line taken whole within
// the content's rectangle. An abandoned transform gives the picture back.
TEST_F(SelectVectorTransform, PreviewQualityTakesTheContentOutOfThePicture) {
  struct LinesApp : PKAppHost {
    int GetVectorTransformMode() const override { return mode; }
    int32_t GetVectorSelectType() const override { return 1; }  // whole lines touched
    int GetTransformQuality() const override { return 1; }
    int mode = 0;
  } app;
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) { s.app = &app; }));
  // The content's rectangle reaches from the line's middle to (310, 310).
  const KxRect selected(140, 90, 160, 110), rightPart(165, 90, 200, 110), leftPart(90, 90, 135, 110);
  const int inked = Nonzero(oldPlace), right = Nonzero(rightPart), left = Nonzero(leftPart);
  ASSERT_GT(right, 0);
  for (const auto& [mode, rightStays] : {std::pair{0, true}, std::pair{2, false}}) {
    SCOPED_TRACE(mode);
    app.mode = mode;
    area->Clear(1);
    Set(selected);
    Set(KxRect(300, 300, 310, 310));
    ASSERT_EQ(area->BeginTransform(1, 0, 0, nullptr), 1);
    EXPECT_EQ(Nonzero(selected), 0);
    EXPECT_EQ(Nonzero(rightPart) == right, rightStays);
    EXPECT_EQ(Nonzero(leftPart), left);
    EXPECT_GT(Nonzero(farLine), 0);
    ASSERT_EQ(area->EndTemporary(0), 1);
    EXPECT_EQ(Nonzero(oldPlace), inked);
    EXPECT_EQ(StrokesIn(oldPlace), 1);
  }
}

}  // namespace
}  // namespace seltest
