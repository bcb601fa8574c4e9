// The older special-ruler layers (perspective, concentration, parallel) and
// the 3D ruler layer: their set-up, stored section, selection by rectangle
// and polygon, edits, the target a stroke heads for, their overlay on the
// page view, and the 3D layer's kind and its overlay gate.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxAlert.h"
#include "PK3DRulerLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PKRulerObject.h"
#include "PKRulerVanishLayer.h"
#include "PKServices.h"
#include "PKToolHost.h"
#include "PkMemArchive.h"
#include "PkThrownCode.h"
#include "RulerDrawFakes.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using Point = PKRulerVanishLayer::_VANISHPOINTINFO;
using Through = PKRulerVanishLayer::_THROUGHPOINTINFO;

namespace {

// Global because the alert sink is a plain function pointer and can carry no state of its own.
// Each case that counts alerts has to set it back to 0 first.
int g_alerts = 0;
int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_alerts;
  return 1;
}

class VanishLayerTest : public ::testing::Test {
protected:
  // 9600 dpi pages: a ruler unit is a page pixel.
  PKPageInfo page{9600, 20000, 30000};
  // The cast holds only for the perspective, concentration and parallel kinds, so no other kind
  // may be passed. InitializeKind must follow creation, as it puts the points and the centre in
  // their starting places. The name is the same for each kind and plays no part in the checks.
  std::unique_ptr<PKRulerVanishLayer> Make(uint32_t kind) {
    std::unique_ptr<PKRulerVanishLayer> layer(static_cast<PKRulerVanishLayer*>(CreateLayer(kind, -1, &page)));
    layer->InitializeKind(kind, "perspective");
    return layer;
  }
  // By default a point is unselected, snapping and at a finite place. The through points keep the
  // order given, which matters because tests look them up by index.
  static Point MakePoint(KxPointD at, std::vector<Through> throughs, int selected = 0, int snap = 1, int infinite = 0) {
    Point p;
    p.position = at;
    p.selected = selected;
    p.snap = snap;
    p.infinite = infinite;
    for (const Through& t : throughs) p.throughs.Add(t);
    return p;
  }
};

}  // namespace

TEST_F(VanishLayerTest, ASetUpPerspectiveLayerHasThreePointsAroundThePageCentre) {
  auto layer = Make(kLayerRulerVanish);
  EXPECT_EQ(layer->GetTypeCode(), uint32_t(kLayerRulerVanish));
  KxPointD centre;
  layer->GetCentrePoint(centre);
  EXPECT_EQ(centre, KxPointD(10000, 15000));
  // On the 20000 x 30000 page these are the middles of the top, left and right edges.
  const KxPointD at[3] = {{10000, 0}, {0, 15000}, {20000, 15000}};
  // The first through point of each lies 9600 units from the page centre: 10000 - 9600 = 400
  // across for point 0, and 15000 + 9600 = 24600 down for the other two.
  const KxPointD first[3] = {{400, 15000}, {10000, 24600}, {10000, 24600}};
  for (int i = 0; i < 3; ++i) {
    Point p;
    layer->GetVanishPoint(p, i);
    EXPECT_EQ(p.position, at[i]) << i;
    EXPECT_EQ(p.snap, 1) << i;
    ASSERT_EQ(p.throughs.GetCount(), 2) << i;
    EXPECT_EQ(p.throughs[0].point, first[i]) << i;
  }
  // An opened panel: its middle.
  rulertest::DrawView view(10, 10);
  // Serves only as the opened panel the view points to; the numbers come from the view's origin
  // and canvas.
  PK3DRulerLayer frame;
  view.openedFrame = &frame;
  view.frameOrigin = KxPointD(1000, 2000);
  view.canvas = KxSize(4000, 6000);
  // The same layer is set up a second time as another kind, which must replace the old centre. The
  // new one is the origin plus half the canvas: 1000 + 4000 / 2 = 3000 and 2000 + 6000 / 2 = 5000.
  layer->InitializeKind(kLayerRulerRadial, "radial", &view);
  layer->GetCentrePoint(centre);
  EXPECT_EQ(centre, KxPointD(3000, 5000));
}

TEST_F(VanishLayerTest, EveryKindStoresItsThreePointsAndAngleAndBadSectionsAreRefused) {
  for (uint32_t kind : {kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel}) {
    auto layer = Make(kind);
    // Selection, snap and infinity are each the opposite of MakePoint's defaults, and there are
    // three through points where set-up gives two, so a field that was not stored cannot pass by
    // chance.
    layer->SetVanishPoint(MakePoint({1.5, -2}, {{{7, 8}, 1}, {{9, 10}, 0}, {{11, 12}, 1}}, 1, 0, 1), 2);
    layer->SetCentre(KxPointD(33, 44), 5);
    layer->SetParallelAngle(12.5);
    pktest::MemOut out;
    layer->WriteClassData(out.ar);
    // Deliberately not set up with InitializeKind: what the checks find must have come from the
    // stored section.
    std::unique_ptr<PKRulerVanishLayer> back(static_cast<PKRulerVanishLayer*>(CreateLayer(kind, -1, &page)));
    pktest::MemIn in(out.Bytes());
    back->ReadClassData(in.ar);
    Point p;
    back->GetVanishPoint(p, 2);
    EXPECT_EQ(p.position, KxPointD(1.5, -2)) << kind;
    EXPECT_EQ(p.selected, 1);
    EXPECT_EQ(p.snap, 0);
    EXPECT_EQ(p.infinite, 1u);
    ASSERT_EQ(p.throughs.GetCount(), 3) << kind;
    EXPECT_EQ(p.throughs[2].point, KxPointD(11, 12));
    EXPECT_EQ(p.throughs[2].selected, 1);
    KxPointD centre;
    int32_t word = 0;
    back->GetCentre(centre, word);
    EXPECT_EQ(centre, KxPointD(33, 44));
    EXPECT_EQ(word, 5);
    EXPECT_EQ(back->GetParallelAngle(), 12.5);

    // Read again into the same layer: the lists are replaced, not doubled.
    pktest::MemIn again(out.Bytes());
    back->ReadClassData(again.ar);
    back->GetVanishPoint(p, 2);
    EXPECT_EQ(p.throughs.GetCount(), 3) << kind;

    // A through-point count beyond the section, and a coordinate that is no number.
    std::vector<uint8_t> bytes = out.Bytes();
    const size_t tail = bytes.size() - 8;  // the angle
    std::vector<uint8_t> badAngle = bytes;
    for (size_t i = 0; i < 8; ++i) badAngle[tail + i] = 0xFF;  // NaN
    pktest::MemIn nan(badAngle);
    EXPECT_EQ(pktest::CodeOf([&] { back->ReadClassData(nan.ar); }), KXERR_FILE_FORMAT) << kind;
    // Takes off the 8 bytes of the angle and 22 before them, so the data ends early. Only some
    // error code is asked for here, not a particular one.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 30);
    pktest::MemIn shortened(cut);
    EXPECT_NE(pktest::CodeOf([&] { back->ReadClassData(shortened.ar); }), 0) << kind;
    // What a refused read leaves: the points as they were.
    back->GetVanishPoint(p, 2);
    // A read that emptied the lists before it failed would show up here as a smaller count.
    EXPECT_EQ(p.throughs.GetCount(), 3) << kind;
  }
}

TEST_F(VanishLayerTest, TheRectangleTakesTheFirstHitAndThePolygonEverythingInside) {
  auto layer = Make(kLayerRulerVanish);
  // Inside the area lie this point, its first through point and point 1, three elements in all;
  // the through point at (5000, 5000) is far outside.
  layer->SetVanishPoint(MakePoint({100, 100}, {{{150, 150}, 0}, {{5000, 5000}, 0}}, 0), 0);
  layer->SetVanishPoint(MakePoint({180, 180}, {}), 1);
  const KxPointD area[5] = {{50, 50}, {200, 50}, {200, 200}, {50, 200}, {50, 50}};
  struct Case {
    const char* what;
    bool rect;
    int whole;
    // With whole set, the rectangle still stops at the first point hit but takes its through
    // points along, even the one outside: 1 + 2 = 3. The polygon also reaches 3, but by the three
    // elements inside.
    int selectedCount;
  } cases[] = {
      {"rectangle, first hit", true, 0, 1},
      {"polygon, all inside", false, 0, 3},
      {"rectangle, whole point", true, 1, 3},
  };
  for (const Case& c : cases) {
    // The cases share one layer, so these two calls must leave nothing selected; otherwise the
    // count would include what the case before had chosen.
    layer->SelectInPolygon(area, 5, 0, 0);
    layer->SelectInPolygonRemove(area, 5, 1);
    ASSERT_EQ(layer->CountSelectedVertices(), 0) << c.what;
    const int changed = c.rect ? layer->SelectInRect(KxRect(50, 50, 200, 200), 1, c.whole)
                               : layer->SelectInPolygon(area, 5, 1, c.whole);
    EXPECT_EQ(changed, 1) << c.what;
    EXPECT_EQ(layer->CountSelectedVertices(), c.selectedCount) << c.what;
    // The mode remembers which tool selected last: 1 after the rectangle, 0 after the polygon.
    EXPECT_EQ(layer->GetSelectMode(), c.rect ? 1 : 0) << c.what;
  }
  // Hit tests: a selected element inside answers 0.
  EXPECT_EQ(layer->TestSelectionHitInRect(KxRect(50, 50, 200, 200)), 0);
  // The answer is the reverse of what the name suggests: 1 means that no selected element was hit.
  EXPECT_EQ(layer->TestSelectionHitInRect(KxRect(300, 300, 400, 400)), 1);
  // The same answers where the layer is reached as a ruler layer (the object
  // selection tool), in page pixels and as a ruler-unit polygon.
  PKRulerLayer& asRulers = *layer;
  // Goes round the opposite way from the polygon above, so the test inside must not depend on
  // winding.
  const KxPoint hit[5] = {{50, 50}, {50, 200}, {200, 200}, {200, 50}, {50, 50}};
  EXPECT_EQ(asRulers.TestSelectionHitInRect(KxRect(50, 50, 200, 200), nullptr), 0);
  EXPECT_EQ(asRulers.TestSelectionHitInRect(KxRect(300, 300, 400, 400), nullptr), 1);
  EXPECT_EQ(asRulers.TestSelectionHitInPolygon(hit, 5, nullptr), 0);
  // Other kinds take no part.
  auto radial = Make(kLayerRulerRadial);
  // Returns 0 although the points exist in this kind too; the hit test next to it likewise reports
  // a miss.
  EXPECT_EQ(radial->SelectInPolygon(area, 5, 1, 0), 0);
  EXPECT_EQ(radial->TestSelectionHitInRect(KxRect(50, 50, 200, 200)), 1);
}

// The perspective's own selection works on its points; the ruler layer's
// (page pixels, with the stop-at-first flag and the view) stays reachable on
// the same object and works on the ruler set, leaving the points alone.
TEST_F(VanishLayerTest, ItsPointSelectionAndTheRulerSetSelectionStandSideBySide) {
  auto layer = Make(kLayerRulerVanish);
  layer->SetVanishPoint(MakePoint({100, 100}, {}), 0);
  // Only the first vertex falls in the rectangle used below; the second lies far to the right.
  const KxPointD line[] = {{120, 120}, {5000, 120}};
  ASSERT_NE(layer->AddRulerFromPoints(line, 2, 0, KxLength(), kRulerStraight), nullptr);
  const KxRect around(50, 50, 200, 200);
  rulertest::DrawView view(100, 100);

  // The number of arguments picks the overload: the long form with the view works on the ruler
  // set, the short form below on the vanishing points. Dropping arguments from a call therefore
  // still compiles but changes a different selection.
  EXPECT_EQ(layer->SelectInRect(around, 0, 0, 0, &view), 1);
  EXPECT_EQ(layer->CountSelectedVertices(), 0);  // the points are untouched
  EXPECT_EQ(layer->GetObjectAt(0)->GetVertexSelection(0), 1);

  EXPECT_EQ(layer->SelectInRect(around, 0, 0), 1);
  EXPECT_EQ(layer->CountSelectedVertices(), 1);
  const KxPoint far[5] = {{9000, 9000}, {9100, 9000}, {9100, 9100}, {9000, 9100}, {9000, 9000}};
  // Nothing lies in this polygon, yet the result is 1, because the vertex selected before loses
  // its selection. The vanishing point stays selected, as the two selections are kept apart.
  EXPECT_EQ(layer->SelectInPolygon(far, 5, 0, 0, 0, &view), 1);  // replace by nothing
  EXPECT_EQ(layer->GetObjectAt(0)->GetVertexSelection(0), 0);
  EXPECT_EQ(layer->CountSelectedVertices(), 1);
}

TEST_F(VanishLayerTest, DeletingThroughPointsKeepsTwoUnselectedOrRefusesWithTheAlert) {
  struct Case {
    // One flag for each through point. A deletion goes ahead only if at least two unselected ones
    // remain: {0, 1, 0} leaves two and passes, {1, 1, 0} would leave one and is refused. An empty
    // list is refused as well.
    std::vector<int> selected;
    int result, left, alerts;
  } cases[] = {{{0, 1, 0}, 1, 2, 0}, {{1, 1, 0}, 0, 3, 1}, {{}, 0, 0, 1}, {{0, 0, 1, 1}, 1, 2, 0}};
  // The sink is shared by the whole program, so the old one is put back at the end. The loop uses
  // only EXPECT checks, since a failed ASSERT would return early and leave the counter installed
  // for later tests.
  KxAlertSink old = KxAlert::SetAlertSink(&CountAlert);
  for (const Case& c : cases) {
    auto layer = Make(kLayerRulerVanish);
    std::vector<Through> throughs;
    for (size_t i = 0; i < c.selected.size(); ++i) throughs.push_back({{double(i), 0}, c.selected[i]});
    layer->SetVanishPoint(MakePoint({0, 0}, throughs), 1);
    g_alerts = 0;
    EXPECT_EQ(layer->DeleteSelectedThroughPoints(1), c.result);
    Point p;
    layer->GetVanishPoint(p, 1);
    EXPECT_EQ(p.throughs.GetCount(), c.left);
    EXPECT_EQ(g_alerts, c.alerts);
    // Only a deletion that went through is checked for leftover flags; after a refusal the
    // selected ones are still in the list.
    for (const Through& t : p.throughs) EXPECT_EQ(c.result ? t.selected : 0, 0);
  }
  KxAlert::SetAlertSink(old);
}

TEST_F(VanishLayerTest, TurningTruncatesAndScalingLeavesParallelLayersAlone) {
  auto layer = Make(kLayerRulerVanish);
  layer->SetVanishPoint(MakePoint({10.7, -3.9}, {{{100, 0}, 1}}), 0);
  // Even a turn by 0 degrees drops the fractions, towards zero: 10.7 becomes 10 and -3.9 becomes
  // -3, where rounding down would give -4.
  layer->RotateAll(0, KxPointD(0, 0));
  Point p;
  layer->GetVanishPoint(p, 0);
  EXPECT_EQ(p.position, KxPointD(10, -3));
  // With y pointing down, a counter-clockwise quarter turn takes (100, 0) to (0, -100). The point
  // itself is not selected and so keeps its place.
  layer->RotateSelected(90, KxPointD(0, 0));  // counter-clockwise on screen
  layer->GetVanishPoint(p, 0);
  EXPECT_EQ(p.throughs[0].point, KxPointD(0, -100));
  EXPECT_EQ(p.position, KxPointD(10, -3));
  // The first argument sets the sense: with 1, an amount of 100 doubles the distance, while with
  // 2, as for the radial layer below, it halves it from 100 to 50.
  EXPECT_EQ(layer->ScaleSelected(1, 100, KxPointD(0, 0)), 1);  // twice as far
  layer->GetVanishPoint(p, 0);
  EXPECT_EQ(p.throughs[0].point, KxPointD(0, -200));

  auto parallel = Make(kLayerRulerParallel);
  parallel->SetParallelAngle(30);
  // A parallel layer has only its angle to show, which scaling would not change, so the call
  // reports that nothing was done.
  EXPECT_EQ(parallel->ScaleAll(1, 50, KxPointD(0, 0)), 0);
  parallel->RotateAll(10, KxPointD(0, 0));
  // A counter-clockwise turn lowers the stored angle: 30 - 10 = 20.
  EXPECT_EQ(parallel->GetParallelAngle(), 20);
  auto radial = Make(kLayerRulerRadial);
  radial->SetCentrePoint(KxPointD(100, 0));
  EXPECT_EQ(radial->ScaleAll(2, 100, KxPointD(0, 0)), 1);  // half as far
  KxPointD centre;
  radial->GetCentrePoint(centre);
  EXPECT_EQ(centre, KxPointD(50, 0));
}

TEST_F(VanishLayerTest, MovingAParallelLayerTurnsItByTheAngleTheMoveMakesAboutTheViewsMiddle) {
  // A 200 x 200 view showing the page at 1:1: its middle is (100, 100), the
  // page's corner lies up and to the left of it (135 degrees on screen).
  struct ActiveView : PKToolHost {
    const PKPageViewBase* GetActivePageView() override { return view; }
    const PKPageViewBase* view = nullptr;
  } host;
  // Declared after the host, so the scope ends before the host it points to is destroyed.
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) { s.toolHost = &host; }));
  rulertest::DrawView view(200, 200);
  // Turns the base-resolution moves of the table into the page pixels that MoveBy takes.
  const double high = page.GetHighResolution() / page.GetBaseResolution();
  struct Case {
    const char* what;
    bool withView;
    KxPoint moved;  // base-resolution pixels
    // Starting from 30. Moved by (200, 0), the corner goes from 135 degrees about the middle to
    // 45, a clockwise quarter turn that adds 90 and gives 120. Moved by (0, 200), it goes to 225
    // and the result is 30 - 90 = -60, which is not brought back into 0 to 360.
    double angle;
  } cases[] = {
      {"to the upper right corner: a quarter turn clockwise on screen", true, {200, 0}, 120},
      {"to the lower left corner: a quarter turn the other way", true, {0, 200}, -60},
      {"no view to turn in: it stays", false, {200, 0}, 30},
  };
  for (const Case& c : cases) {
    host.view = c.withView ? &view : nullptr;
    auto parallel = Make(kLayerRulerParallel);
    parallel->SetParallelAngle(30);
    parallel->MoveBy(KxPoint(int(c.moved.x * high), int(c.moved.y * high)));
    EXPECT_NEAR(parallel->GetParallelAngle(), c.angle, 1e-9) << c.what;
  }
}

TEST_F(VanishLayerTest, AStrokeHeadsForThePointNearestItsDirection) {
  auto layer = Make(kLayerRulerVanish);
  // Point 0 straight above the start, point 1 far to the right, point 2 at
  // infinity running down-right.
  layer->SetVanishPoint(MakePoint({1000, 0}, {{{1000, 500}, 0}}), 0);
  layer->SetVanishPoint(MakePoint({9000, 1000}, {{{8000, 1000}, 0}}), 1);
  // For a point at infinity only the direction from its position to its through point counts, here
  // 45 degrees.
  layer->SetVanishPoint(MakePoint({0, 0}, {{{100, 100}, 0}}, 0, 1, 1), 2);
  struct Case {
    // In degrees, clockwise on screen from the right, so 270 points up. A direction of 44 is
    // closest to the 45 of point 2, whose target is set 1000 units from the start: 1000 * cos 45 =
    // 707 each way. For 180 the answer is point 1, although it lies to the right, because a guide
    // line may be drawn along in either direction.
    double direction;
    KxPoint target;
  } cases[] = {{270, {1000, 0}}, {5, {9000, 1000}}, {44, {1000 + 707, 1000 + 707}}, {180, {9000, 1000}}};
  for (const Case& c : cases) {
    KxPoint out;
    layer->ChooseGuideTarget(out, KxPoint(1000, 1000), c.direction);
    EXPECT_NEAR(out.x, c.target.x, 1) << c.direction;
    EXPECT_NEAR(out.y, c.target.y, 1) << c.direction;
  }
  for (int i = 0; i < 3; ++i) layer->ToggleSnap(i);
  EXPECT_EQ(layer->CountSnappingPoints(), 0);
  // Starts away from zero to prove that the target is written even when no point snaps: it becomes
  // (0, 0) and does not keep its old value.
  KxPoint out(5, 5);
  layer->ChooseGuideTarget(out, KxPoint(1000, 1000), 270);
  EXPECT_EQ(out, KxPoint(0, 0));
}

TEST_F(VanishLayerTest, ItsOverlayShowsItsOwnRulerAndNothingWhenHidden) {
  rulertest::DrawView view(400, 400);
  auto layer = Make(kLayerRulerVanish);
  layer->SetMainColor(0xFF0000FFu);
  layer->SetOpacity(255);
  layer->SetVanishPoint(MakePoint({200, 50}, {{{200, 300}, 0}}), 0);
  // Points 1 and 2 are moved far off the view and given no through points, so that the pixels
  // checked belong to point 0 alone.
  layer->SetVanishPoint(MakePoint({-5000, 0}, {}), 1);
  layer->SetVanishPoint(MakePoint({-5000, 0}, {}), 2);
  layer->SetVisible(0);
  // The hidden case has to come first: the bitmap keeps what is drawn on it, and the count of 0
  // holds only while it is still empty.
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(view.CountDrawn(), 0);
  layer->SetVisible(1);
  layer->DrawOverlayOnView(&view);
  EXPECT_EQ(view.At(200, 200), 0xFF0000FFu);  // the ray down from point 0
  EXPECT_NE(view.At(196, 50), 0u);            // its cross
  EXPECT_EQ(layer->GetDrawColor(1), 0xFF0000FFu);
  // With no point snapping the ruler is drawn at half strength.
  for (int i = 0; i < 3; ++i) layer->ToggleSnap(i);
  layer->DrawOverlayOnView(&view);
  // The top byte is the opacity: half of 255, truncated, is 127.
  EXPECT_EQ(layer->GetDrawColor(2) >> 24, 127u);
}

TEST_F(VanishLayerTest, ACrossMarksAPointWhereTheViewShowsIt) {
  rulertest::DrawView view(200, 200);
  view.zoom = 0.5;
  // The offset belongs to the window, not the bitmap: 220 * 0.5 = 110 across the window, less 10,
  // is column 100 of the bitmap.
  view.left = 10;  // the view rectangle starts 10 pixels into the window
  auto layer = Make(kLayerRulerVanish);
  layer->DrawCross(&view.bitmap, &view, KxPointD(220, 200), 0xFF00FF00u);
  // (220, 200) is window (110, 100), bitmap (100, 100); arms reach 5 pixels.
  for (const KxPoint p : {KxPoint(100, 100), KxPoint(96, 100), KxPoint(104, 100), KxPoint(100, 96), KxPoint(100, 104)})
    EXPECT_EQ(view.At(p.x, p.y) & 0xFFFFFFu, 0x00FF00u) << p.x << "," << p.y;  // coverage in the top byte
  // The first two lie 7 pixels out, past the ends of the arms. (96, 96) would be hit by a slanting
  // cross, and (110, 100) by one drawn without taking off the view's left edge.
  for (const KxPoint p : {KxPoint(93, 100), KxPoint(100, 107), KxPoint(96, 96), KxPoint(110, 100)})
    EXPECT_EQ(view.At(p.x, p.y), 0u) << p.x << "," << p.y;
}

TEST_F(VanishLayerTest, ADuplicateIsSetUpAsItsKindAndCarriesTheContents) {
  auto layer = Make(kLayerRulerRadial);
  layer->SetCentre(KxPointD(7, 8), 3);
  layer->SetVanishPoint(MakePoint({1, 2}, {{{3, 4}, 1}}), 0);
  // Without contents the copy is only set up as its kind, so it has the page centre and a word of
  // 0; with contents it takes over the centre (7, 8) and its word 3.
  for (int contents : {0, 1}) {
    std::unique_ptr<PKRulerVanishLayer> copy(
        static_cast<PKRulerVanishLayer*>(layer->Duplicate(contents, 600, nullptr, nullptr)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeCode(), uint32_t(kLayerRulerRadial));
    KxPointD centre;
    int32_t word = 0;
    copy->GetCentre(centre, word);
    EXPECT_EQ(centre, contents ? KxPointD(7, 8) : KxPointD(10000, 15000)) << contents;
    EXPECT_EQ(word, contents ? 3 : 0) << contents;
  }
}

TEST(PK3DRulerLayer, KeepsItsKindAndShowsAttachedRulersOnlyInItsFolderOrWhenSelected) {
  PKPageInfo page{600, 2000, 2000};
  std::unique_ptr<PK3DRulerLayer> layer(static_cast<PK3DRulerLayer*>(CreateLayer(kLayer3DRuler, -1, &page)));
  ASSERT_NE(layer, nullptr);
  layer->Initialize("3d");
  EXPECT_EQ(layer->GetTypeCode(), uint32_t(kLayer3DRuler));
  // The layer answers with two kinds: its own type code, and the plain ruler layer as its base
  // kind.
  EXPECT_EQ(layer->GetBaseKind(), uint32_t(kLayerRuler));
  PKRulerObject* object = CreateRulerObject(kRulerStraight);
  object->AddVertex(KxPointD(0, 0));
  object->AddVertex(KxPointD(100, 0));
  // The layer takes the object over, so the test does not delete it.
  layer->AddObject(object);
  pktest::MemOut out;
  layer->WriteClassData(out.ar);
  std::unique_ptr<PK3DRulerLayer> back(static_cast<PK3DRulerLayer*>(CreateLayer(kLayer3DRuler, -1, &page)));
  pktest::MemIn in(out.Bytes());
  back->ReadClassData(in.ar);
  // The factory made this layer with the 3D kind, and reading the ruler section must not turn it
  // into a plain ruler layer.
  EXPECT_EQ(back->GetTypeCode(), uint32_t(kLayer3DRuler));
  EXPECT_EQ(back->GetObjectCount(), 1);

  rulertest::DrawView view(10, 10);
  EXPECT_EQ(layer->IsShownOnView(&view), 1);  // not attached
  view.outputPreviewMode = 1;
  EXPECT_EQ(layer->IsShownOnView(&view), 0);
  // Set back before the next check, so that hiding the layer is the only reason left for the
  // answer 0. The cases further down use this view too and need the preview off.
  view.outputPreviewMode = 0;
  layer->SetVisible(0);
  EXPECT_EQ(layer->IsShownOnView(&view), 0);

  // Attached to a drawing layer: shown while the view works on that layer or
  // a member of it, or while the rulers are selected.
  PKLayerArray array;
  PKLayer* other = CreateLayer(kLayerRaster, -1, &page);
  auto* attached = static_cast<PK3DRulerLayer*>(CreateLayer(kLayer3DRuler, -1, &page));
  PKLayer* holder = CreateLayer(kLayerRaster, -1, &page);
  attached->Initialize("3d");
  attached->SetRoleKind(1);
  // A depth of 1 makes the layer a member of a folder. The parent found is the holder, which is
  // inserted after it, not the other layer inserted before it.
  attached->SetFolderDepth(1);
  for (PKLayer* l : {other, static_cast<PKLayer*>(attached), holder}) array.InsertLayer(l, 1, -1);
  ASSERT_EQ(array.GetParentFolder(attached), holder);
  // The view must know the array, since the parent of the attached layer is looked up there.
  view.layerArray = &array;
  struct Case {
    PKLayer* current;
    int selected, shown;
  } cases[] = {{holder, 0, 1}, {attached, 0, 1}, {other, 0, 0}, {other, 1, 1}};
  for (const Case& c : cases) {
    view.currentLayer = c.current;
    attached->SetSelected(c.selected);
    EXPECT_EQ(attached->IsShownOnView(&view), c.shown) << c.current->GetName().GetStr() << c.selected;
  }
}
