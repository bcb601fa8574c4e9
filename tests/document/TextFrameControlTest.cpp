// The balloon frame control: hit boxes at each zoom, what a press takes
// first, hover cursors, resizing with its limits and the aspect kept, tails
// carried along, moving the frame, the text and tail points, release, the
// overlay, and the tail and preview-layer operations the balloon dialogs use.
#include <gtest/gtest.h>

#include <vector>

#include "PKBitmap.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKTextGroupLayer.h"
#include "PKTextFrameControl.h"
#include "PageTestSupport.h"

using namespace PKTOOL;
using pagetest::PageTest;

namespace {

// An edit view with a zoom (window = page x zoom), a display bitmap and a
// record of what the control asked of it.
struct ZoomView : PKPageEditViewBase {
  double zoom = 1.0;
  PKBitmap* bitmap = nullptr;
  int updates = 0;
  std::vector<KxRect> redrawn;
  double GetZoomScale() const override { return zoom; }
  KxPointD PageToWindowD(double x, double y) const override { return KxPointD(x * zoom, y * zoom); }
  KxPoint PageToWindowPoint(int x, int y) const override { return KxPoint(int(x * zoom), int(y * zoom)); }
  PKBitmap* GetDisplayBitmap() const override { return bitmap; }
  void Update(int, int) override { ++updates; }
  void InvalidatePageRect(const KxRect& r) override {
    EXPECT_EQ(overlaysSuppressed, 1) << "overlays are suspended while the area is redrawn";
    redrawn.push_back(r);
  }
};

struct HeldKey {
  BYTE vk;
  explicit HeldKey(BYTE key) : vk(key) { Set(0x80); }
  ~HeldKey() { Set(0); }
  void Set(BYTE v) {
    BYTE state[256];
    ::GetKeyboardState(state);
    state[vk] = v;
    ::SetKeyboardState(state);
  }
};

class TextFrameControlTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    view.SyncLayerArray();
    view.textFrameMode = 1;
    c = doc->GetTextFrameControl();
    ASSERT_NE(c, nullptr);
    c->SetFrameRect(KxRect(100, 100, 500, 300));
    c->ShowHandles(0);
    c->SetAspect(400, 200);
  }
  void TearDown() override {
    window.reset();
    PageTest::TearDown();
  }
  _CTRLPOINT& TailPoint(int t, int j) { return c->GetTails()[t].point[j]; }
  void AddTail(KxPoint a, KxPoint b, KxPoint tip) {
    // 1/9600 inch from the frame's corner: at 600 dpi 16 units per pixel.
    const KxRect& f = c->GetFrameRect();
    _TAILINFO t;
    const KxPoint p[3] = {a, b, tip};
    for (int k = 0; k < 3; ++k) t.point[k] = KxPointD((p[k].x - f.left) * 16.0, (p[k].y - f.top) * 16.0);
    c->AddTail(t);
  }
  int Press(int x, int y) {
    pointer = KxPoint(x, y);
    return c->OnButtonDown(x, y, &view);
  }
  int Drag(int x, int y) {
    pointer = KxPoint(x, y);
    return c->OnDrag(x, y, &view);
  }
  // Released where the pointer last was.
  int Release() { return c->OnButtonUp(pointer.x, pointer.y, &view); }
  int Hover(int x, int y) {
    int cursor = 0;
    return c->OnHover(x, y, &cursor, &view) == 1 ? cursor : 0;
  }

  ZoomView view;
  std::unique_ptr<PKPageWindowBase> window;
  PKTextFrameControl* c = nullptr;
  KxPoint pointer;
};

TEST_F(TextFrameControlTest, HitBoxIsFiveWindowPixelsEachWayAndNeverEmptyOrUnbounded) {
  // Handle 0 sits at (100, 100): pointers in (100 - k, 100 + k] take it.
  struct Case {
    double zoom;
    int k;
  };
  for (Case z : {Case{0.5, 10}, Case{1.0, 5}, Case{4.0, 1}, Case{20.0, 1}, Case{0.0, 5}, Case{-2.0, 5}}) {
    view.zoom = z.zoom;
    EXPECT_EQ(Press(100 + z.k, 100 - z.k + 1), 1) << z.zoom;
    EXPECT_EQ(c->GetHandle(0).drag, 1) << z.zoom;
    Release();
    Press(100 - z.k, 100);
    EXPECT_EQ(c->GetHandle(0).drag, 0) << z.zoom << ": one pixel further is out";
    Release();
  }
  // A vanishing zoom gives a large but bounded box: no overflow around the point.
  view.zoom = 1e-12;
  EXPECT_EQ(Press(2000000000, 100), 0);
}

TEST_F(TextFrameControlTest, PressTakesHandleBeforeTailPointThenTextThenFrame) {
  AddTail(KxPoint(500, 300), KxPoint(550, 350), KxPoint(600, 400));  // root on handle 4
  c->SetTextRect(KxRect(200, 150, 400, 250));
  // Not in text-frame mode, or with Space held, the press is left to others.
  view.textFrameMode = 0;
  EXPECT_EQ(Press(500, 300), 0);
  view.textFrameMode = 1;
  {
    HeldKey space(VK_SPACE);
    EXPECT_EQ(Press(500, 300), 0);
    EXPECT_EQ(Hover(500, 300), 0);
  }
  EXPECT_EQ(Press(500, 300), 1);
  EXPECT_EQ(c->GetHandle(4).selected, 1);
  EXPECT_EQ(TailPoint(0, 0).selected, 0);
  EXPECT_EQ(Hover(500, 300), PKTextFrameControl::kCursorSizeNWSE);
  Release();
  // The text rectangle needs shown and active text (SetTextLayer sets them).
  EXPECT_EQ(Press(300, 200), 1);
  EXPECT_EQ(c->GetFrame().selected, 1);
  EXPECT_EQ(c->GetHandle(4).selected, 0) << "a press clears the earlier marks";
  Release();
  EXPECT_EQ(Press(600, 400), 1);
  EXPECT_EQ(TailPoint(0, 2).selected, 1);
  Release();
  EXPECT_EQ(Press(50, 50), 0);
  EXPECT_EQ(TailPoint(0, 2).selected, 0);
}

TEST_F(TextFrameControlTest, HoverCursorsByWhatLiesUnderThePointer) {
  AddTail(KxPoint(700, 500), KxPoint(750, 550), KxPoint(800, 600));
  const int cursors[8] = {332, 329, 330, 331, 332, 329, 330, 331};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Hover(c->GetHandle(i).x, c->GetHandle(i).y), cursors[i]) << i;
  EXPECT_EQ(Hover(750, 550), PKTextFrameControl::kCursorTailPoint);
  EXPECT_EQ(Hover(300, 200), PKTextFrameControl::kCursorMove);
  EXPECT_EQ(Hover(1000, 1000), 0);
  view.textFrameMode = 0;
  EXPECT_EQ(Hover(300, 200), 0);
}

TEST_F(TextFrameControlTest, ResizingStopsAtTheMinimumAndCarriesTheTails) {
  AddTail(KxPoint(500, 300), KxPoint(500, 300), KxPoint(500, 300));
  // Bottom-right to (900, 500): twice the size; the tail on the old corner
  // goes to the new one.
  ASSERT_EQ(Press(500, 300), 1);
  ASSERT_EQ(Drag(900, 500), 1);
  EXPECT_EQ(c->GetFrameRect(), KxRect(100, 100, 900, 500));
  EXPECT_EQ(c->GetHandle(3).x, 500);
  EXPECT_EQ(c->GetHandle(5).y, 300);
  EXPECT_EQ(TailPoint(0, 0).x, 900);
  EXPECT_EQ(TailPoint(0, 2).y, 500);
  EXPECT_EQ(Release(), 1);
  // Past the top-left corner: 1/30 inch (20 pixels at 600 dpi) from the top-left.
  ASSERT_EQ(Press(900, 500), 1);
  ASSERT_EQ(Drag(50, 60), 1);
  EXPECT_EQ(c->GetFrameRect(), KxRect(100, 100, 120, 120));
  Release();
}

TEST_F(TextFrameControlTest, KeepAspectResizesBothWaysAndIgnoresAnEmptyAspect) {
  c->SetKeepAspect(1);
  // Right middle to x 700: width 600, height 300 centred on the left middle (y 200).
  ASSERT_EQ(Press(500, 200), 1);
  Drag(700, 260);
  EXPECT_EQ(c->GetFrameRect(), KxRect(100, 50, 700, 350));
  Release();
  // Bottom middle down to 450: height 400, width 800 centred on x 400.
  ASSERT_EQ(Press(400, 350), 1);
  Drag(400, 450);
  EXPECT_EQ(c->GetFrameRect(), KxRect(0, 50, 800, 450));
  Release();
  // Smaller than the minimum: the longer side becomes 20 (1/30 inch), the
  // ratio kept, anchored at the bottom-right corner.
  ASSERT_EQ(Press(0, 50), 1);
  Drag(795, 0);
  EXPECT_EQ(c->GetFrameRect(), KxRect(780, 440, 800, 450));
  Release();
  // No attached size: the ratio cannot be held and the drag resizes freely.
  c->SetFrameRect(KxRect(100, 100, 500, 300));
  c->SetAspect(0, 0);
  ASSERT_EQ(Press(500, 300), 1);
  Drag(600, 320);
  EXPECT_EQ(c->GetFrameRect(), KxRect(100, 100, 600, 320));
  Release();
}

TEST_F(TextFrameControlTest, PressAndReleaseWithoutMovingChangesNothingButAnswers) {
  services.calls.clear();
  ASSERT_EQ(Press(500, 300), 1);
  EXPECT_EQ(Drag(500, 300), 1) << "the same window pixel: taken, nothing moves";
  EXPECT_EQ(c->GetChanged(), 0);
  EXPECT_EQ(Release(), 1);
  EXPECT_EQ(c->GetFrameRect(), KxRect(100, 100, 500, 300));
  ASSERT_EQ(services.Count("update"), 1);
  EXPECT_EQ(services.calls.back().flag, 0) << "not moved: views not invalidated";
  EXPECT_EQ(c->GetChanged(), 1);
  EXPECT_EQ(Release(), 0) << "nothing pressed any more";
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: a handle, the frame and a tail
// point each end where the button went up.
TEST_F(TextFrameControlTest, TheReleasePointIsTheDragsLastStep) {
  AddTail(KxPoint(500, 300), KxPoint(600, 400), KxPoint(700, 500));
  // The tail's tip: a step to (720, 540), let go at (760, 560).
  ASSERT_EQ(Press(700, 500), 1);
  Drag(720, 540);
  EXPECT_EQ(c->OnButtonUp(760, 560, &view), 1);
  EXPECT_EQ(TailPoint(0, 2).x, 760);
  EXPECT_EQ(TailPoint(0, 2).y, 560);
  // The bottom-right handle: a step to (600, 320), let go at (900, 500).
  ASSERT_EQ(Press(500, 300), 1);
  Drag(600, 320);
  EXPECT_EQ(c->OnButtonUp(900, 500, &view), 1);
  EXPECT_EQ(c->GetFrameRect(), KxRect(100, 100, 900, 500));
  EXPECT_EQ(c->GetHandle(4).x, 900);
  // The frame: a step of (10, 5), let go (30, 10) from the press.
  ASSERT_EQ(Press(150, 120), 1);
  ASSERT_EQ(c->GetFrame().drag, 1);
  Drag(160, 125);
  EXPECT_EQ(c->OnButtonUp(180, 130, &view), 1);
  EXPECT_EQ(c->GetFrameRect(), KxRect(130, 110, 930, 510));
  EXPECT_EQ(c->GetChanged(), 1);
}

TEST_F(TextFrameControlTest, FrameDragMovesTheTextUnlessShiftIsHeld) {
  AddTail(KxPoint(500, 300), KxPoint(550, 350), KxPoint(600, 400));
  // A layer without an image moves by its position alone.
  PKLayer* text = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  text->SetSize(200, 100);
  doc->GetLayers().InsertLayer(text, 1, -1);
  const int x0 = text->GetPosition().x;
  c->SetTextLayer(text, 0);
  c->SetTextRect(KxRect(200, 150, 400, 250));
  // The frame (outside the text): 10 page pixels are 20 at the high resolution.
  ASSERT_EQ(Press(150, 120), 1);
  ASSERT_EQ(c->GetFrame().drag, 1);
  Drag(160, 125);
  EXPECT_EQ(c->GetFrameRect(), KxRect(110, 105, 510, 305));
  EXPECT_EQ(c->GetText().rect, KxRect(210, 155, 410, 255));
  EXPECT_EQ(text->GetPosition().x - x0, 20);
  EXPECT_EQ(TailPoint(0, 2).x, 610);
  {
    HeldKey shift(VK_SHIFT);
    Drag(170, 125);
  }
  EXPECT_EQ(c->GetFrameRect().left, 120);
  EXPECT_EQ(c->GetText().rect.left, 210);
  EXPECT_EQ(text->GetPosition().x - x0, 20);
  ASSERT_EQ(Release(), 1);
  EXPECT_EQ(c->GetChanged(), 1);
  // The text alone moves the text layer and redraws its old and new place.
  ASSERT_EQ(Press(300, 200), 1);
  ASSERT_EQ(c->GetText().drag, 1);
  view.redrawn.clear();
  Drag(290, 200);
  EXPECT_EQ(c->GetText().rect.left, 200);
  EXPECT_EQ(c->GetFrameRect().left, 120);
  EXPECT_EQ(text->GetPosition().x - x0, 0);
  ASSERT_EQ(view.redrawn.size(), 1u);
  EXPECT_LE(view.redrawn[0].left, -5);
  EXPECT_EQ(view.overlaysSuppressed, 0) << "overlays restored";
  Release();
  c->SetTextLayer(nullptr, 0);
  EXPECT_GE(doc->GetLayers().IndexOf(text), 0) << "a layer the control does not own stays";
}

TEST_F(TextFrameControlTest, TailTipPullsTheBendHalfwayAndTheRootTakesTheTail) {
  AddTail(KxPoint(500, 300), KxPoint(600, 400), KxPoint(700, 500));
  ASSERT_EQ(Press(700, 500), 1);
  Drag(720, 540);
  EXPECT_EQ(TailPoint(0, 2).x, 720);
  EXPECT_EQ(TailPoint(0, 1).x, 610);
  EXPECT_EQ(TailPoint(0, 1).y, 420);
  EXPECT_EQ(TailPoint(0, 0).x, 500);
  Release();
  ASSERT_EQ(Press(500, 300), 1);  // handle 4 lies on the root: the handle wins
  EXPECT_EQ(TailPoint(0, 0).drag, 0);
  Release();
  c->ShowHandles(1);  // frame follows the text: no handles to press
  ASSERT_EQ(Press(500, 300), 1);
  EXPECT_EQ(TailPoint(0, 0).drag, 1);
  Drag(490, 290);
  EXPECT_EQ(TailPoint(0, 2).x, 710);
  EXPECT_EQ(TailPoint(0, 1).y, 410);
  {
    HeldKey shift(VK_SHIFT);
    Drag(480, 290);
  }
  EXPECT_EQ(TailPoint(0, 0).x, 480);
  EXPECT_EQ(TailPoint(0, 2).x, 710) << "with Shift only the dragged point moves";
  Release();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c->GetHandle(i).shown, 0);
}

TEST_F(TextFrameControlTest, TailsCrossInNinetySixHundredthsAndOnlyRootSelectedTailsAreDeleted) {
  c->SetFrameRect(KxRect(100, 100, 500, 300));
  _TAILINFO exact;
  exact.point[0] = KxPointD(160, 320);
  exact.point[1] = KxPointD(1600, 1600);
  exact.point[2] = KxPointD(3200, 4800);
  c->AddTail(exact);
  _TAILINFO fraction = exact;
  fraction.point[2] = KxPointD(3205, 4810);
  c->AddTail(fraction);
  EXPECT_EQ(TailPoint(0, 0).x, 110);
  EXPECT_EQ(TailPoint(0, 2).y, 400);
  const _TAILINFO a = c->GetTail(0), b = c->GetTail(1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a.point[k], exact.point[k]) << k;
  EXPECT_EQ(b.point[2], KxPointD(3200, 4800)) << "a part of a pixel is lost";
  EXPECT_EQ(c->GetTail(5).point[0], KxPointD(0, 0));

  TailPoint(0, 2).selected = 1;  // a tip alone
  EXPECT_EQ(c->DeleteSelectedTails(), 0);
  TailPoint(1, 0).selected = 1;
  EXPECT_EQ(c->DeleteSelectedTails(), 1);
  ASSERT_EQ(c->GetTails().GetCount(), 1);
  EXPECT_EQ(TailPoint(0, 2).selected, 1);
}

TEST_F(TextFrameControlTest, LineStyleGrowsTheFrameByHalfTheWidthChange) {
  c->SetLineStyle(2.0, 1, 0xFF0000FFu, 0x00FFFFFFu);
  EXPECT_EQ(c->GetFrameRect(), KxRect(88, 88, 512, 312));
  EXPECT_EQ(c->GetHandle(4).x, 512);
  c->SetLineStyle(3.0, 0, 0xFF000000u, 0xFFFFFFFFu);
  EXPECT_EQ(c->GetFrameRect(), KxRect(88, 88, 512, 312));
  EXPECT_DOUBLE_EQ(c->GetLineWidth(), 3.0);
  EXPECT_EQ(c->GetFillColor(), 0xFFFFFFFFu);
  // Keep aspect on a set width follows the attached ratio.
  c->SetFrameWidth(200, 1, 0);
  EXPECT_EQ(c->GetFrameRect(), KxRect(88, 88, 288, 188));
  c->SetFrameLeft(10);
  c->SetFrameTop(20);
  EXPECT_EQ(c->GetFrameRect(), KxRect(10, 20, 210, 120));
  EXPECT_EQ(c->GetHandle(6).x, 210);
}

TEST_F(TextFrameControlTest, AnOwnedTextCloneComesAndGoesLeavingThePageAsItWas) {
  PKLayer* text = AddRaster();
  std::vector<PKLayer*> before;
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i) before.push_back(doc->GetLayers().GetLayer(i));
  c->SetTextLayer(text, 1);
  ASSERT_NE(c->GetTextLayer(), nullptr);
  EXPECT_NE(c->GetTextLayer(), text);
  EXPECT_EQ(doc->GetLayers().GetCount(), int(before.size()) + 1);
  EXPECT_EQ(c->GetText().rect, KxRect(0, 0, 1200, 1600));
  c->RemovePreviewLayers();
  c->SetTextLayer(nullptr, 0);
  std::vector<PKLayer*> after;
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i) after.push_back(doc->GetLayers().GetLayer(i));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(c->GetText().rect.IsRectEmpty());
  // A clone still in the page when the page goes is taken out before it is deleted.
  c->SetTextLayer(text, 1);
}

TEST_F(TextFrameControlTest, OverlayDrawsTheFrameHandlesAndASelectedTailInRed) {
  PKBitmap band;
  band.Create(800, 700, 32);
  band.FillRect(KxRect(0, 0, 800, 700), 0xFF000000u, 0);
  view.bitmap = &band;
  AddTail(KxPoint(500, 300), KxPoint(600, 400), KxPoint(700, 500));
  TailPoint(0, 0).selected = 1;
  c->DrawOverlayOnView(&view);
  EXPECT_EQ(band.GetPixel(200, 100) & 0xFFFFFF, PKTextFrameControl::kCyan & 0xFFFFFF) << "frame top edge";
  EXPECT_EQ(band.GetPixel(100 + 2, 200 + 2) & 0xFFFFFF, 0xFFFFFFu) << "inside the left middle handle";
  EXPECT_EQ(band.GetPixel(650, 450) & 0xFFFFFF, PKTextFrameControl::kRed & 0xFFFFFF) << "the selected tail";
  EXPECT_EQ(band.GetPixel(700 - 4, 500) & 0xFFFFFF, PKTextFrameControl::kRed & 0xFFFFFF) << "its tip's square";
  // Out of text-frame mode, or with overlays suppressed, nothing is drawn.
  for (int mode : {0, 1}) {
    band.FillRect(KxRect(0, 0, 800, 700), 0xFF000000u, 0);
    view.textFrameMode = mode;
    view.overlaysSuppressed = mode;
    c->DrawOverlayOnView(&view);
    EXPECT_EQ(band.GetPixel(200, 100) & 0xFFFFFF, 0u) << mode;
  }
}

}  // namespace

namespace {

// A balloon whose frame is a closed ruler rectangle with its corners at
// (10, 10) and (60, 30) mm (ruler units: 1/9600 inch).
PKTextGroupLayer* RulerBalloon(PKPageInfo* page, bool closed = true) {
  auto* balloon = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, page));
  if (!balloon) return nullptr;
  balloon->SetResolution(600.0);
  auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page));
  ruler->Initialize("frame");
  const double l = 10 / 25.4 * 9600, t = l, r = 60 / 25.4 * 9600, b = 30 / 25.4 * 9600;
  const KxPointD points[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  ruler->AddRulerFromPoints(points, 4, closed ? 1 : 0, KxLength(), kRulerStraight);
  balloon->AddChildOnTop(ruler);
  const KxPointD corners[4] = {KxPointD(10, 10), KxPointD(10, 30), KxPointD(60, 30), KxPointD(60, 10)};
  balloon->SetCornerPoints(corners);
  return balloon;
}

std::vector<PKLayer*> LayersOf(PKPageDocument& doc) {
  std::vector<PKLayer*> out;
  for (int i = 0; i < doc.GetLayers().GetCount(); ++i) out.push_back(doc.GetLayers().GetLayer(i));
  return out;
}

TEST_F(TextFrameControlTest, AttachingTakesTheCornersAndThePreviewLayersLeaveThePageAsItWas) {
  std::unique_ptr<PKTextGroupLayer> balloon(RulerBalloon(doc->GetPageInfo()));
  ASSERT_TRUE(balloon);
  PKLayer* text = AddRaster();
  const std::vector<PKLayer*> before = LayersOf(*doc);
  c->AttachBalloon(balloon.get());
  EXPECT_EQ(c->GetFrameRect(), KxRect(236, 236, 1417, 709));
  EXPECT_EQ(c->GetFrameKind(), PKTextFrameControl::kRulerFrame);
  EXPECT_EQ(c->GetTailsPossible(), 1);
  EXPECT_EQ(c->GetHandle(PKTextFrameControl::kBottomRight).x, 1417);
  PKLayer* preview = c->GetPreviewFrameLayer();
  ASSERT_NE(preview, nullptr);
  EXPECT_GE(doc->GetLayers().IndexOf(preview), 0);
  c->SetTextLayer(text, 1);
  PKLayer* clone = c->GetTextLayer();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(doc->GetLayers().GetCount(), int(before.size()) + 2);
  // Keep-aspect sizes follow the attached 1181 x 473.
  c->SetFrameWidth(590, 1, 0);
  EXPECT_EQ(c->GetFrameRect(), KxRect(236, 236, 826, 472));

  // The frame drawn at its new size: ink in the preview, placed at the
  // frame's left edge less the line's margin (high resolution).
  c->SetLineStyle(1.0, 0, 0xFF000000u, 0xFFFFFFFFu);
  c->RebuildPreview();
  RECT extent{};
  ASSERT_NE(preview->GetImage(), nullptr);
  EXPECT_TRUE(preview->GetImage()->GetExtentRect(extent));
  const KxRect ink = doc->LayerRectToPage(KxRect(&extent), preview);
  // The outline, scaled inside its 1 mm (24 pixel) line, covers the new
  // frame rectangle, to a few pixels of the 150-dpi preview (4 page pixels each).
  EXPECT_NEAR(ink.left, 236, 4);
  EXPECT_NEAR(ink.top, 236, 4);
  EXPECT_NEAR(ink.right, 826, 16);
  EXPECT_NEAR(ink.bottom, 472, 16);

  c->RemovePreviewLayers();
  c->SetTextLayer(nullptr, 0);
  c->AttachBalloon(nullptr);
  EXPECT_EQ(LayersOf(*doc), before);
  EXPECT_EQ(c->GetPreviewFrameLayer(), nullptr);
  EXPECT_EQ(c->GetFrame().shown, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c->GetHandle(i).active, 0) << i;
  // Detached, nothing answers the pointer.
  EXPECT_EQ(Press(236, 236), 0);
}

TEST_F(TextFrameControlTest, AnOpenRulerFrameTakesNoTailsAndAnAttachedPreviewGoesWithThePage) {
  std::unique_ptr<PKTextGroupLayer> balloon(RulerBalloon(doc->GetPageInfo(), false));
  ASSERT_TRUE(balloon);
  c->AttachBalloon(balloon.get());
  EXPECT_EQ(c->GetTailsPossible(), 0);
  // The page closes while the preview is still in its list: the control takes
  // it out before deleting it (no double deletion under the sanitizers).
  window.reset();
  doc.reset();
}

}  // namespace
