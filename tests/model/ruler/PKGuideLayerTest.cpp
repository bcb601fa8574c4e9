// Guide layers: their guide list, selection and hit tests, moves with grid
// snapping, drawing over a page view, copies and file section.
#include <gtest/gtest.h>

#include "KxException.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PKBitmap.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerArray.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PkMemArchive.h"

using namespace PKTOOL;

// Indices 0, 2, 3 and 5 are selected, so the deletion meets the first guide, two neighbours and
// the last one. Indices 1 and 4 must survive in that order, at 10 and 40 mm.
TEST(PKGuideLayer, DeletesSelectedGuidesKeepingTheOrderOfTheRest) {
  PKGuideLayer layer;
  const int selected[] = {1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 6; ++i) {
    PKGuide g;
    g.position = KxLength(10.0 * i, KxLength::kUnitMillimeter, 600);
    g.orientation = i % 2;
    g.selected = selected[i];
    layer.AddGuide(g);
  }
  ASSERT_EQ(layer.GetGuideCount(), 6);
  EXPECT_EQ(layer.GetGuide(5).position, KxLength(50.0, KxLength::kUnitMillimeter, 600));
  layer.DeleteSelectedGuides();
  ASSERT_EQ(layer.GetGuideCount(), 2);
  EXPECT_EQ(layer.GetGuide(0).position.GetData(), 10.0);
  EXPECT_EQ(layer.GetGuide(1).position.GetData(), 40.0);
  // Index 4 had orientation 4 % 2 = 0, so the direction must move down the list together with its
  // position.
  EXPECT_EQ(layer.GetGuide(1).orientation, 0);
  layer.DeleteSelectedGuides();  // nothing selected left
  EXPECT_EQ(layer.GetGuideCount(), 2);
}

// The layer's file section: the count, then 28 bytes per guide (position
// value, unit and resolution, direction, selected word).
TEST(PKGuideLayer, ClassDataFormsOnTheWireAndReadsBack) {
  PKGuideLayer layer;
  PKGuide a;
  a.position = KxLength(12.5, KxLength::kUnitMillimeter, 600);
  a.orientation = 1;
  a.selected = 1;
  PKGuide b;
  // Direction and selected word stay at their defaults, which the expected bytes below spell out
  // as two zeros.
  b.position = KxLength(300, KxLength::kUnitPixel, 600);
  layer.AddGuide(a);
  layer.AddGuide(b);
  pktest::MemOut out;
  layer.WriteClassData(out.ar);
  pktest::Bytes body;
  // Field order and widths are the file format: 4 bytes of count and 2 * 28 of guides make a
  // 60-byte body.
  body.i32(2).f64(12.5).i32(KxLength::kUnitMillimeter).f64(600).i32(1).i32(1);
  body.f64(300).i32(KxLength::kUnitPixel).f64(600).i32(0).i32(0);
  EXPECT_EQ(out.Bytes(), pktest::Bytes().section(body).data);

  PKGuideLayer back;
  pktest::MemIn in(out.Bytes());
  back.ReadClassData(in.ar);
  ASSERT_EQ(back.GetGuideCount(), 2);
  EXPECT_EQ(back.GetGuide(0).position, a.position);
  EXPECT_EQ(back.GetGuide(0).orientation, 1);
  EXPECT_EQ(back.GetGuide(0).selected, 1);
  EXPECT_EQ(back.GetGuide(1).position, b.position);

  // A count larger than the section holds is refused and adds nothing.
  pktest::Bytes bad;
  // The count promises 3 * 28 = 84 bytes but one whole record follows. A reader that added guides
  // as it went would leave that one behind, which the count of 0 below rules out.
  bad.section(pktest::Bytes().i32(3).f64(1).i32(2).f64(600).i32(0).i32(0));
  PKGuideLayer refused;
  pktest::MemIn badIn(bad.data);
  EXPECT_THROW(refused.ReadClassData(badIn.ar), KxException);
  EXPECT_EQ(refused.GetGuideCount(), 0);
}


namespace {

// The unnamed namespace keeps these helpers apart from the grid layer tests' own kDpi, Mm and
// FakeView, which differ in content.
constexpr double kDpi = 600.0;

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

// Positions are pixels at the page's own 600 dpi, so px is directly a page x for a vertical guide
// (1) and a page y for a horizontal one (0).
PKGuide At(int px, int vertical, int selected = 0) {
  return PKGuide{KxLength(px, KxLength::kUnitPixel, kDpi), vertical, selected};
}

// A guide layer of a 600-dpi page, 600 x 400 pixels.
struct GuideFixture {
  // Declared before the layer, and so destroyed after it, because the layer is given this object's
  // address.
  PKPageInfo info{kDpi, 600, 400};
  PKGuideLayer layer;
  explicit GuideFixture(std::vector<PKGuide> guides = {}) {
    layer.SetPageInfo(&info);
    layer.Setup(guides.data(), int(guides.size()), "guides");
  }
  // One digit per guide in list order, so "1010" means guides 0 and 2 are selected. It reads
  // properly only while the flag is a single digit.
  std::string Selected() const {
    std::string out;
    for (int i = 0; i < layer.GetGuideCount(); ++i) out += char('0' + layer.GetGuide(i).selected);
    return out;
  }
};

// A view at zoom 1 with the page's top-left at window (offset, offset).
class FakeView : public PKPageViewBase {
public:
  // The tests take a pixel of 0 to mean that nothing was drawn there, so they count on Create
  // handing out a cleared bitmap.
  FakeView(int w, int h, int offset) : m_offset(offset) { bitmap.Create(w, h, 32); }
  PKBitmap* GetDisplayBitmap() const override { return const_cast<PKBitmap*>(&bitmap); }
  int GetRotationAngle() const override { return rotation; }
  // Zoom and rotation are left out of the mapping: with offset 10, page x 100 shows at window
  // column 110.
  KxPoint PageToWindowPoint(int x, int y) const override { return KxPoint(x + m_offset, y + m_offset); }
  PKBitmap bitmap;
  int rotation = 0;

private:
  int m_offset;
};

}  // namespace

TEST(PKGuideLayer, SelectsByTheSpanOnEachGuidesOwnAxis) {
  // Vertical guides at x 100 and 200, horizontal ones at y 50 and 300.
  const std::vector<PKGuide> guides = {At(100, 1), At(200, 1), At(50, 0), At(300, 0)};
  struct Case {
    const char* start;
    int mode;
    KxRect rect;
    const char* after;
    int changed;
  } cases[] = {
      {"0000", 0, KxRect(100, 0, 150, 50), "1010", 1},      // edges count as inside
      {"1010", 0, KxRect(101, 51, 199, 299), "0000", 1},    // select only: the rest drop
      {"1000", 1, KxRect(190, 290, 210, 310), "1101", 1},   // add
      {"1101", 1, KxRect(190, 290, 210, 310), "1101", 0},   // nothing new
      {"1111", 2, KxRect(150, 60, 250, 70), "1011", 1},     // remove: only x 200 is in its span
      {"1111", 2, KxRect(90, -900, 110, -800), "0111", 1},  // guides are infinite: x 100 far above the page
      {"0000", 7, KxRect(0, 0, 600, 400), "0000", 0},       // unknown mode
  };
  for (const Case& c : cases) {
    std::vector<PKGuide> start = guides;
    // Each start string needs one character per guide, in the order of the guides list.
    for (size_t i = 0; i < start.size(); ++i) start[i].selected = c.start[i] - '0';
    GuideFixture f(start);
    // The result tells whether a flag changed, not whether a guide was hit: adding x 200 and y 300
    // to "1101" finds both already selected and returns 0.
    EXPECT_EQ(f.layer.SelectGuides(c.rect, c.mode), c.changed) << c.start << " mode " << c.mode;
    const std::string after = f.Selected();
    EXPECT_EQ(after, c.after) << c.start << " mode " << c.mode;
    EXPECT_EQ(f.layer.CountSelectedGuides(), int(std::count(after.begin(), after.end(), '1')));
  }
  GuideFixture empty;
  EXPECT_EQ(empty.layer.SelectOnly(KxRect(0, 0, 600, 400)), 0);
  EXPECT_EQ(empty.layer.CountSelectedGuides(), 0);
}

TEST(PKGuideLayer, HitTestsTellWhatLiesUnderARectangle) {
  GuideFixture f({At(100, 1, 1), At(50, 0, 0)});
  struct Case {
    KxRect rect;
    int clearOfAll, clearOfSelected;
  } cases[] = {
      {KxRect(100, 0, 101, 1), 0, 0},    // on the selected guide's edge
      {KxRect(0, 50, 10, 60), 0, 1},     // on the unselected one
      {KxRect(101, 51, 200, 99), 1, 1},  // between
      {KxRect(100, 0, 100, 1), 1, 0},    // empty: clear of all, not of the selection while one is selected
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.layer.IsRectClearOfGuides(c.rect), c.clearOfAll) << c.rect.left << "," << c.rect.top;
    EXPECT_EQ(f.layer.IsRectClearOfSelectedGuides(c.rect), c.clearOfSelected) << c.rect.left << "," << c.rect.top;
  }
  // Mode 2 over the whole page clears the selection. An empty rectangle, not clear of the
  // selection while a guide was selected, now counts as clear.
  f.layer.SelectGuides(KxRect(0, 0, 600, 400), 2);
  EXPECT_EQ(f.layer.IsRectClearOfSelectedGuides(KxRect(5, 5, 5, 5)), 1);
}

TEST(PKGuideLayer, MovesSnapToStepsCountedFromTheGridOrigin) {
  PKPageInfo info(kDpi, 600, 400);
  PKLayerArray layers;
  // The grid is a local object, so the array must not delete it.
  layers.SetOwnsLayers(0);
  PKGridLayer grid;
  grid.SetPageInfo(&info);
  // Only the origin is set, at 3 mm across and 1 mm down. The snap step comes from the argument to
  // MoveGuides, not from the grid's interval.
  grid.SetPositionLengths(KxLength(3, KxLength::kUnitMillimeter, 1200), KxLength(1, KxLength::kUnitMillimeter, 1200));
  layers.InsertLayer(&grid, 0, 0);
  FakeView view(10, 10, 0);
  // MoveGuides receives no grid directly; the view's layer array is what leads it to the origin.
  view.layerArray = &layers;
  const double mmPx = 1200 / 25.4;  // high-resolution pixels per mm
  struct Case {
    double fromMm;
    int vertical;
    double dragMm;
    int snap;
    double toMm;
  } cases[] = {
      {10, 1, 4, 1, 13},      // 14 mm: round((14 - 3) / 5) = 2 -> 13 mm
      {10, 1, -9.5, 1, -2},   // 0.5 mm: round(-0.5) = -1 -> -2 mm
      {10, 0, 4, 1, 16},      // horizontal: counted from y 1 mm, 14 -> 16 mm
      {10, 1, 4, 0, 14},      // no snapping
  };
  for (const Case& c : cases) {
    GuideFixture f({PKGuide{KxLength(c.fromMm, KxLength::kUnitMillimeter, 1200), c.vertical, 1}});
    // Whole pixels shift the drag a little: 4 mm is 188.98, sent as 189, or 4.0005 mm, well inside
    // the 0.01 mm tolerance. The -9.5 mm drag becomes -449 pixels, or -9.504 mm, which puts the
    // quotient at -0.5008, just past the tie.
    const int d = int(std::lround(c.dragMm * mmPx));
    f.layer.MoveGuides(c.vertical ? KxPoint(d, 0) : KxPoint(0, d), 1, c.snap, KxLength(5, KxLength::kUnitMillimeter),
                       &view);
    EXPECT_NEAR(Mm(f.layer.GetGuide(0).position), c.toMm, 1e-2) << c.fromMm << " by " << c.dragMm;
  }
  // Only the selected guides move; a step of 0 does not snap.
  GuideFixture f({At(100, 1, 1), At(200, 1, 0)});
  // Drags are in 1200 dpi pixels and the checks in 600 dpi ones, so 24 moves the selected guide by
  // 12, from 100 to 112.
  f.layer.MoveGuides(KxPoint(24, 0), 1, 1, KxLength(0, KxLength::kUnitMillimeter), &view);
  EXPECT_EQ(f.layer.GetGuide(0).position.GetAsPixel(kDpi), 112);
  EXPECT_EQ(f.layer.GetGuide(1).position.GetAsPixel(kDpi), 200);
  // Moving the layer moves every guide across its own line.
  GuideFixture g({At(100, 1), At(60, 0)});
  // Neither guide is selected, yet both move. The vertical one takes only x, 40 / 2 = 20, and the
  // horizontal one only y, -20 / 2 = -10.
  g.layer.MoveBy(KxPoint(40, -20));  // high-resolution pixels
  EXPECT_EQ(g.layer.GetGuide(0).position.GetAsPixel(kDpi), 120);
  EXPECT_EQ(g.layer.GetGuide(1).position.GetAsPixel(kDpi), 50);
}

TEST(PKGuideLayer, DrawsOverThePageButNotInOutputPreviewOrHidden) {
  GuideFixture f({At(100, 1), At(200, 1, 1), At(50, 0)});
  f.layer.SetMainColor(0xFF00FF00u);
  f.layer.SetOpacity(256);
  FakeView view(400, 300, 10);
  f.layer.DrawOverlayOnView(&view);
  // Vertical guides run the whole height of the view, beyond the page too.
  EXPECT_EQ(view.bitmap.GetPixel(110, 0), 0xFF00FF00u);
  EXPECT_EQ(view.bitmap.GetPixel(110, 299), 0xFF00FF00u);
  EXPECT_EQ(view.bitmap.GetPixel(210, 150), 0xFF0000FFu);  // selected: red
  EXPECT_EQ(view.bitmap.GetPixel(399, 60), 0xFF00FF00u);
  EXPECT_EQ(view.bitmap.GetPixel(150, 150), 0u);

  FakeView preview(400, 300, 10);
  preview.outputPreviewMode = 1;
  f.layer.DrawOverlayOnView(&preview);
  FakeView hidden(400, 300, 10);
  // Hidden only after the preview was drawn, so each of the two bitmaps stays empty for one reason
  // alone.
  f.layer.SetVisible(0);
  f.layer.DrawOverlayOnView(&hidden);
  for (const FakeView* v : {&preview, &hidden}) EXPECT_EQ(v->bitmap.GetPixel(110, 150), 0u);
}

TEST(PKGuideLayer, LockingDropsTheSelectionAndCopiesKeepTheGuides) {
  GuideFixture f({At(100, 1, 1), At(50, 0, 1)});
  f.layer.SetInheritedLock(1);
  EXPECT_EQ(f.Selected(), "00");
  // The inherited lock is still on here, and the "11" below shows that selecting works all the
  // same. Locking clears the flags at the moment it is set; it does not block later selection.
  f.layer.SelectGuides(KxRect(0, 0, 600, 400), 0);
  f.layer.SetLocked(0);
  EXPECT_EQ(f.Selected(), "11");
  f.layer.SetLocked(1);
  EXPECT_EQ(f.Selected(), "00");

  // The span takes in x 100 but not y 50, leaving "10", so the copy's first guide can prove that
  // selection flags are copied.
  f.layer.SelectGuides(KxRect(0, 0, 200, 10), 0);
  std::unique_ptr<PKLayer> copy(f.layer.Duplicate(1, kDpi, nullptr, "的副本"));
  auto* guides = dynamic_cast<PKGuideLayer*>(copy.get());
  ASSERT_NE(guides, nullptr);
  EXPECT_STREQ(guides->GetName().GetStr(), "guides的副本");
  ASSERT_EQ(guides->GetGuideCount(), 2);
  EXPECT_EQ(guides->GetGuide(0).selected, 1);
  EXPECT_EQ(guides->GetGuide(1).position, f.layer.GetGuide(1).position);
  // A first argument of 0 leaves the guides out, and a null suffix keeps the name as it is.
  std::unique_ptr<PKLayer> bare(f.layer.Duplicate(0, kDpi, nullptr, nullptr));
  EXPECT_EQ(static_cast<PKGuideLayer*>(bare.get())->GetGuideCount(), 0);
  EXPECT_STREQ(bare->GetName().GetStr(), "guides");

  PKGuideLayer merged;
  // The copy's guides lie at the same positions as the originals, and the merge still keeps all 2
  // + 2 of them.
  merged.MergeFromLayers({&f.layer, guides}, "all");
  EXPECT_EQ(merged.GetGuideCount(), 4);
  EXPECT_STREQ(merged.GetName().GetStr(), "all");
}

TEST(PKGuideLayer, ReadingRefusesGuidesNoPageCanHold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Bad {
    double value;
    int unit;
    double res;
    int direction, selected;
  } bad[] = {{nan, 2, 600, 0, 0}, {1e12, 2, 600, 0, 0}, {10, -1, 600, 0, 0}, {10, 0, 0, 0, 0},
             {10, 9, 600, 0, 0},  {10, 2, 600, 2, 0},   {10, 2, 600, 0, -1}};
  for (const Bad& b : bad) {
    pktest::Bytes wire;
    // The count of 1 matches the single record, so a refusal comes from the field values and not
    // from a short section.
    wire.section(pktest::Bytes().i32(1).f64(b.value).i32(b.unit).f64(b.res).i32(b.direction).i32(b.selected));
    // A new layer for each row, so the count of 0 shows that this very read added nothing.
    PKGuideLayer refused;
    pktest::MemIn in(wire.data);
    EXPECT_THROW(refused.ReadClassData(in.ar), KxException) << b.value << " " << b.unit << " " << b.direction;
    EXPECT_EQ(refused.GetGuideCount(), 0);
  }
}
