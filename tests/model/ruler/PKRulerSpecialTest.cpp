// Concentration and parallel rulers: their marks and guide lines over the
// view, the guide lines they keep, their page previews, their placement anew,
// straightening and the stroke directions they offer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKPageInfo.h"
#include "PKRuler.h"
#include "PkImage.h"
#include "PKRulerGeometry.h"
#include "PKRulerSpecialObject.h"
#include "RulerDrawFakes.h"

using namespace PKTOOL;
using namespace rulertest;

namespace {

constexpr uint32_t kNormal = 0x0000FF, kSelected = 0x00FF00;

struct Special {
  explicit Special(int kind) {
    ruler.SetResolution(9600.0);
    ruler.SetColors(kNormal, kSelected, 0x111111, 0x222222);
    object = static_cast<PKRulerSpecialObject*>(CreateRulerObject(kind));
    ruler.GetDataBase()->AddObject(object);
  }
  PKRuler ruler;
  PKRulerSpecialObject* object = nullptr;
};

}  // namespace

TEST(PKRulerSpecial, ConcentrationRulerDrawsSixteenSpokesRoundItsCentre) {
  RulerPrefs prefs;
  Special s(4);
  s.object->SetVertex(0, 60, 50);
  DrawView view(120, 100);
  s.ruler.DrawObject(&view, &view.bitmap, s.object, 255, 0);
  const uint32_t normal = 0xFF000000u | kNormal;
  // Spoke 0 at 0 degrees runs along +y (sin, cos), from 10 to 25 away.
  EXPECT_EQ(view.At(60, 50 + 15), normal);
  EXPECT_EQ(view.At(60, 50 + 25), normal);
  EXPECT_EQ(view.At(60, 50 + 26), 0u);
  EXPECT_EQ(view.At(60, 50 + 9), 0u);
  // Spoke 4 at 90 degrees along +x; spoke 12 at 270 along -x; spoke 1 (22 degrees) is 20 long.
  EXPECT_EQ(view.At(60 + 20, 50), normal);
  EXPECT_EQ(view.At(60 - 20, 49), normal);  // its far end truncates to the row above
  EXPECT_NE(view.At(60 + int(18 * std::sin(22 * 3.141592653589793 / 180)), 50 + int(18 * std::cos(22 * 3.141592653589793 / 180))), 0u);
  EXPECT_EQ(view.At(60, 50), 0u);  // nothing within 10 of the centre
  EXPECT_EQ(s.object->GetDrawLineCount(), 0);
}

TEST(PKRulerSpecial, RulersNotChosenForSnappingAreDrawnAtHalfStrength) {
  struct Case {
    int snap, chosen, active, selected;
    uint32_t pixel;
  } cases[] = {
      {1, 1, 0, 0, 0x7F000000u | kNormal}, {1, 1, 1, 0, 0xFF000000u | kNormal},
      {0, 1, 0, 0, 0xFF000000u | kNormal}, {1, 0, 0, 0, 0xFF000000u | kNormal},
      {1, 1, 0, 1, 0x7F000000u | kSelected},
  };
  for (const Case& c : cases) {
    RulerPrefs prefs;
    Special s(4);
    s.object->SetVertex(0, 60, 50);
    s.object->SetActive(c.active);
    s.object->SelectVertex(0, c.selected);
    DrawView view(120, 100);
    view.snap = c.snap;  // choosing a special ruler leaves the plain ruler target off
    view.chosenKind = c.chosen ? 4 : 5;
    s.ruler.DrawObject(&view, &view.bitmap, s.object, 255, 0);
    EXPECT_EQ(view.At(60, 65), c.pixel) << c.snap << c.chosen << c.active << c.selected;
  }
}

TEST(PKRulerSpecial, ParallelRulerDrawsThreeLinesAcrossTheViewAndKeepsThem) {
  struct Case {
    int offsetPref;
    double angle;
    int left, top;
    KxPointD line1A, line1B;  // key 1, ruler units (one per page pixel, window = page)
    int x, y;                 // a bitmap pixel on each line... of key 0
  } cases[] = {
      {0, 0, 0, 0, KxPointD(-100, 50), KxPointD(300, 50), 10, 60},
      {0, 0, 3, 5, KxPointD(-97, 55), KxPointD(303, 55), 10, 60},  // the view rectangle inside the window
      {1, 0, 0, 0, KxPointD(-100, 80), KxPointD(300, 80), 10, 90},  // 30 = 100 / 2 - 20 off the centre
      {0, 90, 0, 0, KxPointD(100, -150), KxPointD(100, 250), 90, 10},
  };
  for (const Case& c : cases) {
    RulerPrefs prefs;
    prefs.offsetParallel = c.offsetPref;
    Special s(5);
    static_cast<PKRulerParallelV3*>(s.object)->SetAngle(c.angle);
    KxPointD a, b;
    EXPECT_EQ(s.object->FindDrawLine(0, 1, a, b), 0);  // nothing drawn yet
    DrawView view(200, 100);
    view.left = c.left, view.top = c.top;
    s.ruler.DrawObject(&view, &view.bitmap, s.object, 255, 0);
    s.ruler.DrawObject(&view, &view.bitmap, s.object, 255, 0);
    EXPECT_EQ(s.object->GetDrawLineCount(), 3);
    ASSERT_EQ(s.object->FindDrawLine(0, 1, a, b), 1);
    EXPECT_NEAR(a.x, c.line1A.x, 1e-9) << c.offsetPref << " " << c.angle << " " << c.left;
    EXPECT_NEAR(a.y, c.line1A.y, 1e-9);
    EXPECT_NEAR(b.x, c.line1B.x, 1e-9);
    EXPECT_NEAR(b.y, c.line1B.y, 1e-9);
    EXPECT_EQ(s.object->FindDrawLine(1, 1, a, b), 0);  // key1 is always 0
    KxTArray<KxPointD> as, bs;
    EXPECT_EQ(s.object->GetDrawLines(as, bs), 3);
    // Ends are truncated: a line at 90 degrees may lean one pixel to the left.
    EXPECT_NE(view.At(c.x, c.y) | view.At(c.x - 1, c.y), 0u) << c.angle;
  }
}

TEST(PKRulerSpecial, PreviewsShowThePageAndTheRulerOnIt) {
  pktest::EnsurePool();
  PKPageInfo info(25.4);  // A4: 210 x 297 page pixels
  const uint32_t k = 0xFFFF0000u;
  auto at = [](KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get32BitColor();
  };
  // The parallel ruler: a line through the page's middle at its angle; the
  // 200 x 200 preview holds the page 141 pixels wide at (29, 0).
  {
    Special s(5);
    static_cast<PKRulerParallelV3*>(s.object)->SetAngle(90);
    PkImagePtr image = PkNewImage(32, 200, 200);
    s.object->DrawPreview(image.get(), &info, k);
    EXPECT_EQ(at(image.get(), 5, 5), 0xFFC0C0C0u);
    EXPECT_EQ(at(image.get(), 50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(at(image.get(), 99, 50), k);
    EXPECT_EQ(at(image.get(), 29, 50), k);  // the page's left edge
  }
  // A concentration point three page widths to the right: the page shrinks so
  // that the mark still fits.
  {
    Special s(4);
    s.object->SetVertex(0, 3.5 * 210 * 9600 / 25.4, 148 * 9600 / 25.4);
    PkImagePtr image = PkNewImage(32, 200, 200);
    s.object->DrawPreview(image.get(), &info, k);
    int pageWidth = 0, markBeyond = 0;
    for (int x = 0; x < 200; ++x) pageWidth += at(image.get(), x, 100) == 0xFFFFFFFFu;
    for (int y = 0; y < 200; ++y)
      for (int x = 140; x < 200; ++x) markBeyond += at(image.get(), x, y) == k;
    EXPECT_LT(pageWidth, 40);
    EXPECT_GT(markBeyond, 40);
  }
}

TEST(PKRulerSpecial, ResetPutsTheConcentrationPointMidPageAndTheParallelAngleToZero) {
  struct Case {
    KxPointD origin;
    KxSize canvas;
    KxPointD centre;
  } cases[] = {{KxPointD(0, 0), KxSize(2000, 3000), KxPointD(1000, 1500)},
               {KxPointD(100, 200), KxSize(401, 600), KxPointD(300, 500)}};  // a panel: its origin plus half its size
  for (const Case& c : cases) {
    Special s(4);
    DrawView view(10, 10);
    view.frameOrigin = c.origin;
    view.canvas = c.canvas;
    s.object->ResetPlacement(&view);
    EXPECT_EQ(s.object->GetVertex(0), c.centre);
  }
  Special p(5);
  static_cast<PKRulerParallelV3*>(p.object)->SetAngle(30);
  DrawView view(10, 10);
  p.object->ResetPlacement(&view);
  EXPECT_EQ(static_cast<PKRulerParallelV3*>(p.object)->GetAngle(), 0.0);
}

TEST(PKRulerSpecial, OnlyASelectedParallelRulerStraightens) {
  Special c(4);
  c.object->SelectVertex(0, 1);
  EXPECT_EQ(c.object->MakeHorizontal(), 0);
  EXPECT_EQ(c.object->MakeVertical(), 0);
  Special p(5);
  auto* parallel = static_cast<PKRulerParallelV3*>(p.object);
  parallel->SetAngle(30);
  EXPECT_EQ(p.object->MakeVertical(), 0);
  EXPECT_EQ(parallel->GetAngle(), 30.0);
  p.ruler.GetDataBase()->SelectObject(p.object, 1);
  EXPECT_EQ(p.object->MakeVertical(), 1);
  EXPECT_EQ(parallel->GetAngle(), 90.0);
  EXPECT_EQ(p.object->MakeHorizontal(), 1);
  EXPECT_EQ(parallel->GetAngle(), 0.0);
}

TEST(PKRulerSpecial, StrokeDirectionsRunThroughTheConcentrationPointOrAlongTheParallels) {
  struct Case {
    int kind;
    double angle;  // parallel
    KxPoint pen;   // page pixels at 600 dpi; the concentration point is at (100, 100)
    double first, second;
  } cases[] = {
      {4, 0, KxPoint(200, 100), 0, 180},   {4, 0, KxPoint(100, 0), 270, 90}, {4, 0, KxPoint(0, 200), 135, 315},
      {4, 0, KxPoint(100, 100), 0, 180},   {5, 350, KxPoint(7, 7), 350, 170}, {5, 30, KxPoint(0, 0), 30, 210},
      {5, -90, KxPoint(0, 0), 270, 90},
  };
  for (const Case& c : cases) {
    Special s(c.kind);
    std::vector<double> out = {-1};
    if (c.kind == 4) {
      s.object->SetVertex(0, 1600, 1600);
      static_cast<PKRulerConcentrateV3*>(s.object)->GetGuideDirections(KxPointD(c.pen.x, c.pen.y), 600.0, out);
    } else {
      static_cast<PKRulerParallelV3*>(s.object)->SetAngle(c.angle);
      static_cast<PKRulerParallelV3*>(s.object)->GetGuideDirections(KxPointD(c.pen.x, c.pen.y), 600.0, out);
    }
    ASSERT_EQ(out.size(), 3u);  // appended after what was there
    EXPECT_NEAR(out[1], c.first, 1e-9) << c.kind << " " << c.pen.x << "," << c.pen.y;
    EXPECT_NEAR(out[2], c.second, 1e-9);
  }
}

TEST(PKRulerSpecial, ConcentrationPointMovesOnlyWhenSelected) {
  struct Case {
    int whole, selected;
    KxPointD after;
  } cases[] = {{1, 1, KxPointD(107, 197)}, {1, 0, KxPointD(100, 200)}, {0, 1, KxPointD(107, 197)},
               {0, 0, KxPointD(100, 200)}};
  for (const Case& c : cases) {
    Special s(4);
    s.object->SetVertex(0, 100, 200);
    s.object->SelectVertex(0, c.selected);
    PKRulerMove move;
    move.dx = 7, move.dy = -3, move.whole = c.whole;
    s.object->Move(move);
    EXPECT_EQ(s.object->GetVertex(0), c.after) << c.whole << c.selected;
  }
}
