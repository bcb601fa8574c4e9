// The area filter tools: the area shapes mark the work layer and hand it to
// the effect once per completed area (then the work layer is clear and
// normal again); the dust, image smoothing, line smoothing and line width
// tools change the page under the area as one undo step each.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKDustParam.h"
#include "PKDustTool.h"
#include "PKFilterTool.h"
#include "PKImageSmoothParam.h"
#include "PKImageSmoothTool.h"
#include "PKLinePushTool.h"
#include "PKLineSmoothTool.h"
#include "PKLineVolumeParam.h"
#include "PKLineVolumeTool.h"
#include "PKSelectArea.h"
#include "PKSpeedParam.h"
#include "PKSpeedTool.h"
#include "PKToolFactory.h"
#include "PKUndoManager.h"
#include "PKVectorDataBase.h"
#include "PKVectorSmoothParam.h"
#include "VectorPageFixture.h"
#include "qzw/qzAbort.h"
#include "win32/user.h"

namespace tooltest {
namespace {

// A filter tool whose effect records what it was handed.
struct RecordingAreaTool : PKFilterTool {
  RecordingAreaTool() { kind = 44; }
  int CanStart() override { return 1; }
  void ApplyEffect(PKLayer* work, const KxRect& rect) override {
    rects.push_back(rect);
    int ink = 0;
    for (uint32_t v : ReadPixels(work->GetImage(), rect)) ink += v != 0;
    inked.push_back(ink);
    opacity = work->GetOpacity();
    mainColor = work->GetMainColor();
  }
  std::vector<KxRect> rects;  // work-layer pixels
  std::vector<int> inked;     // marked pixels inside each rect
  int opacity = 0;
  uint32_t mainColor = 0;
};

int AddVectorPolyline(PKVectorDataBase& db, const std::vector<KxPoint>& pts, float tipSize = 20.0f) {
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> pres;
  for (size_t i = 1; i < pts.size(); ++i) {
    _VCURVE c{};
    c.startX = pts[i - 1].x, c.startY = pts[i - 1].y, c.endX = pts[i].x, c.endY = pts[i].y;
    c.ctrlX = (c.startX + c.endX) / 2, c.ctrlY = (c.startY + c.endY) / 2;
    c.pressureStart = static_cast<int>(pres.size());
    c.pressureCount = 1;
    pres.push_back(_VVPRESSURE{1.0f, 1.0f, 0.0f, 0.0f});
    pieces.push_back(c);
  }
  _VSTROKEHEADER h{};
  h.drawFlags = 1;
  h.color = 0xFF000000u;
  h.pen.tipRatio = 1.0f;
  h.pen.tipSize = tipSize;
  return db.AddStroke(pieces.data(), static_cast<int>(pieces.size()), pres.data(), static_cast<int>(pres.size()), h);
}

class FilterToolTest : public VectorPageTest {
protected:
  FilterToolTest() { area.Reset(); }
  // A page of 1200 x 1600 at 600 dpi whose paper layer has its picture (the
  // work layer is a copy of it) and whose current layer is a raster layer of
  // the depth or a vector layer.
  pwtest::TestPageWindow& OpenArea(int depth, bool vector) {
    if (vector) return Bind(OpenPage(true));
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper =
        doc->AddLayer(0, 0, 2, doc->GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1);
    doc->GetLayers().InsertLayer(paper, 1, 0);
    PKLayer* layer = doc->AddLayer(0, 0, depth, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    return Bind(Open(doc));
  }
  pwtest::TestPageWindow& Bind(pwtest::TestPageWindow& w) {
    w.view.GetDocument()->BackupLayer(w.view.GetCurrentLayer());
    toolHost.undoTime = 0;
    return w;
  }
  void Use(PKTool& tool, PKToolParam& record) {
    tool.SetParam(&record);
    host.tool = &tool;
    toolHost.selected = &tool;
  }
  static KxPoint Win(pwtest::TestPageWindow& w, int x, int y) { return w.view.PageToWindowPoint(x, y); }
  void Press(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = Win(w, x, y);
    w.view.OnLButtonDown(p.x, p.y, 0);
  }
  void Release(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = Win(w, x, y);
    w.view.OnLButtonUp(p.x, p.y);
  }
  void DragTo(pwtest::TestPageWindow& w, int x, int y) {
    const KxPoint p = Win(w, x, y);
    PKPenPacket packet{};
    packet.x = p.x, packet.y = p.y, packet.pressure = 1.0, packet.device = 2;
    w.view.OnPenPackets(&packet, 1);
  }
  void Click(pwtest::TestPageWindow& w, int x, int y) { Press(w, x, y), Release(w, x, y); }
  // A rectangle area dragged over the page rectangle.
  void DragRect(pwtest::TestPageWindow& w, const KxRect& r) {
    Press(w, r.left, r.top);
    DragTo(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    DragTo(w, r.right, r.bottom);
    Release(w, r.right, r.bottom);
  }
  static int CountWorkInk(pwtest::TestPageWindow& w) {
    PKLayer* work = w.view.GetWorkLayer();
    KxVOffscreen* image = work->GetImage();
    return CountInk(image, KxRect(0, 0, image->GetWidth(), image->GetHeight()));
  }
  PKUndoManager* Undo(pwtest::TestPageWindow& w) { return w.view.GetDocument()->GetUndoManager(); }

  PKDustParam area;  // a filter record for the recording tool
  RecordingAreaTool recorder;
};

// A brush stroke: the first movement arms it, the second stamps one dot, the
// rest stamp along; the release hands the green half-transparent work layer
// over once, and the work layer is clear and normal afterwards. A press and
// release without movement applies nothing.
TEST_F(FilterToolTest, ABrushStrokeMarksTheAreaAndAppliesItOnce) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  area.headType = PKFilterTool::kRound;
  Use(recorder, area);
  ASSERT_NE(w.view.GetWorkLayer(), nullptr);

  Click(w, 300, 300);
  EXPECT_TRUE(recorder.rects.empty());
  EXPECT_EQ(recorder.IsAreaActive(), 0);

  Press(w, 300, 300);
  DragTo(w, 320, 300);
  EXPECT_EQ(CountWorkInk(w), 0);  // the first movement draws nothing
  DragTo(w, 340, 300);
  const int dot = CountWorkInk(w);
  EXPECT_GT(dot, 0);
  DragTo(w, 600, 300);
  EXPECT_GT(CountWorkInk(w), dot);
  EXPECT_EQ(w.view.GetWorkLayer()->GetOpacity(), 128);
  Release(w, 600, 300);
  ASSERT_EQ(recorder.rects.size(), 1u);
  EXPECT_GT(recorder.inked[0], 0);
  EXPECT_EQ(recorder.opacity, 128);
  EXPECT_EQ(recorder.mainColor, 0xFF00FF00u);
  EXPECT_EQ(CountWorkInk(w), 0);
  EXPECT_EQ(w.view.GetWorkLayer()->GetOpacity(), 255);
  EXPECT_EQ(w.view.GetWorkLayer()->GetMainColor(), 0u);
  EXPECT_EQ(recorder.IsAreaActive(), 0);
}

// The polygon: a press per vertex; a press on the first vertex closes it once
// it has two; Escape drops the last vertex, or the polygon with one.
TEST_F(FilterToolTest, APolygonClosesOnItsFirstVertexAndEscapeTakesVerticesBack) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  area.headType = PKFilterTool::kPolygon;
  Use(recorder, area);
  auto escape = [&] {
    PKToolKeyEvent key{};
    key.virtualKey = VK_ESCAPE;
    key.down = 1;
    recorder.OnKeyDown(&key);
  };

  Click(w, 200, 200);
  escape();
  EXPECT_EQ(recorder.IsPolygonStarted(), 0);

  Click(w, 200, 200);
  Click(w, 201, 201);  // one vertex: a press beside it is a second vertex
  EXPECT_EQ(recorder.Points().size(), 2u);
  escape();
  EXPECT_EQ(recorder.Points().size(), 1u);
  EXPECT_EQ(recorder.IsPolygonStarted(), 1);
  Click(w, 600, 200);
  Click(w, 600, 600);
  EXPECT_TRUE(recorder.rects.empty());
  Click(w, 201, 201);  // on the first vertex: closes
  ASSERT_EQ(recorder.rects.size(), 1u);
  EXPECT_EQ(recorder.IsPolygonStarted(), 0);
  EXPECT_GT(recorder.inked[0], 0);
  const KxRect page = w.view.LayerToPageRect(recorder.rects[0], w.view.GetWorkLayer());
  EXPECT_LE(page.left, 200);
  EXPECT_GE(page.right, 600);
  EXPECT_EQ(CountWorkInk(w), 0);
}

// The rectangle and the lasso apply at the release; with a selection the
// mask holds nothing outside it, so no effect reaches beyond it.
TEST_F(FilterToolTest, RectangleAndLassoAreasStayInsideTheSelection) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  Use(recorder, area);
  area.headType = PKFilterTool::kRectangle;
  DragRect(w, KxRect(200, 200, 600, 500));
  ASSERT_EQ(recorder.rects.size(), 1u);
  const int whole = recorder.inked[0];
  EXPECT_GT(whole, 0);

  area.headType = PKFilterTool::kLasso;
  Press(w, 200, 200);
  DragTo(w, 600, 200);
  DragTo(w, 600, 500);
  DragTo(w, 200, 500);
  Release(w, 200, 480);
  ASSERT_EQ(recorder.rects.size(), 2u);
  EXPECT_GT(recorder.inked[1], whole / 2);

  // The left half of the rectangle is selected.
  PKSelectArea* selection = w.view.GetDocument()->GetSelectArea();
  ASSERT_NE(selection, nullptr);
  selection->CreateLayers(nullptr, w.view.GetDocument(), 1200, 1600, 600.0);
  selection->GetLayer()->GetImage()->RectFill(KxRect(0, 0, 400, 1600), 0, 0xFF000000u);
  selection->GetLayer()->GetImage()->RectFill(KxRect(0, 0, 100, 100), 0, 0);  // not a plain rectangle
  selection->UpdateBounds(KxRect(0, 0, 400, 1600));
  ASSERT_FALSE(selection->IsEmpty());
  area.headType = PKFilterTool::kRectangle;
  DragRect(w, KxRect(200, 200, 600, 500));
  ASSERT_EQ(recorder.rects.size(), 3u);
  EXPECT_GT(recorder.inked[2], 0);
  EXPECT_LT(recorder.inked[2], whole * 2 / 3);
}

// The curve: a chord of 3 window pixels starts nothing; a longer chord waits
// for the control point, and the next click applies the curve.
TEST_F(FilterToolTest, ACurveNeedsAChordLongerThanThreePixels) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  area.headType = PKFilterTool::kCurve;
  Use(recorder, area);
  const KxPoint a = Win(w, 300, 300);
  w.view.OnLButtonDown(a.x, a.y, 0);
  w.view.OnLButtonUp(a.x + 3, a.y + 3);
  EXPECT_EQ(recorder.IsControlPending(), 0);
  EXPECT_TRUE(recorder.rects.empty());

  Press(w, 300, 300);
  DragTo(w, 500, 300);
  DragTo(w, 700, 300);
  Release(w, 700, 300);
  EXPECT_EQ(recorder.IsControlPending(), 1);
  EXPECT_TRUE(recorder.rects.empty());
  const KxPoint c = Win(w, 500, 450);
  w.view.OnPointerMove(c.x, c.y);
  Click(w, 500, 450);
  ASSERT_EQ(recorder.rects.size(), 1u);
  EXPECT_GT(recorder.inked[0], 0);
  EXPECT_EQ(recorder.IsControlPending(), 0);
  EXPECT_EQ(CountWorkInk(w), 0);
}

// The whole view painted at once (not in timed passes).
void PaintNow(pwtest::TestPageWindow& w) {
  w.view.Update(1, 1);
  const int32_t progressive = w.view.progressive;
  w.view.progressive = 0;
  w.view.RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
  w.view.Paint(nullptr, nullptr);
  w.view.progressive = progressive;
}

// The part of the view that shows the page (window pixels).
KxRect VisiblePage(pwtest::TestPageWindow& w) {
  const KxPoint a = w.view.PageToWindowPoint(0, 0), b = w.view.PageToWindowPoint(1200, 1600);
  const KxRect page(a.x, a.y, b.x, b.y);
  KxRect shown;
  shown.IntersectRect(page, w.view.GetViewRect(1));
  return shown;
}

// The pointer moved to a window point of the view without a button, the
// cursor with it (an automatic scroll reads where the cursor is).
void Hover(pwtest::TestPageWindow& w, const KxPoint& at) {
  POINT screen{at.x, at.y};
  ClientToScreen(w.view.GetHandle(), &screen);
  SetCursorPos(screen.x, screen.y);
  w.view.OnPointerMove(at.x, at.y);
}

// The window pixels at the points (client coordinates of the view's window).
std::vector<COLORREF> WindowPixels(HWND h, const std::vector<KxPoint>& at) {
  std::vector<COLORREF> out;
  HDC dc = GetDC(h);
  for (const KxPoint& p : at) out.push_back(GetPixel(dc, p.x, p.y) & 0xFFFFFFu);
  ReleaseDC(h, dc);
  return out;
}

// The curve's preview is one band inverted once: every pixel of its middle
// line, the joints of its pieces too, is inverted, the page beside the band
// is not, and drawing it again (cancelling) leaves the window as it was.
TEST_F(FilterToolTest, TheCurvePreviewInvertsOneUnitedBand) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  area.headType = PKFilterTool::kCurve;
  area.effectSize = KxLength(6.0, KxLength::kUnitMillimeter, 600.0);
  Use(recorder, area);
  HWND h = w.view.GetHandle();
  PaintNow(w);
  const KxRect v = VisiblePage(w);
  // A chord down the left of the page's shown part, bent to its right.
  const KxPoint a(v.left + 20, v.top + 20), e(v.left + 20, v.bottom - 20), c(v.right - 40, v.CenterPoint().y);
  const int width = w.view.PageToWindowLength(142);  // 6 mm at 600 dpi
  ASSERT_GT(width, 12);
  ASSERT_LT(width * 3, v.Width());
  std::vector<KxPoint> middle, beside;
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0, u = 1 - t;
    const double x = u * u * a.x + 2 * u * t * c.x + t * t * e.x, y = u * u * a.y + 2 * u * t * c.y + t * t * e.y;
    middle.push_back(KxPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
    // A band's width out from the middle line, on the side away from the chord.
    const double dx = 2 * u * (c.x - a.x) + 2 * t * (e.x - c.x), dy = 2 * u * (c.y - a.y) + 2 * t * (e.y - c.y);
    const double length = std::hypot(dx, dy);
    const KxPoint out(static_cast<int>(std::lround(x - dy / length * width)),
                      static_cast<int>(std::lround(y + dx / length * width)));
    if (v.PtInRect(out)) beside.push_back(out);
  }
  ASSERT_GT(beside.size(), 100u);
  const std::vector<COLORREF> before = WindowPixels(h, middle), besideBefore = WindowPixels(h, beside);
  const KxPoint pa = w.view.WindowToPagePoint(a.x, a.y), pe = w.view.WindowToPagePoint(e.x, e.y);
  Press(w, pa.x, pa.y);
  DragTo(w, (pa.x + pe.x) / 2, pa.y);
  DragTo(w, pe.x, pe.y);
  Release(w, pe.x, pe.y);
  ASSERT_EQ(recorder.IsControlPending(), 1);
  Hover(w, c);
  const std::vector<COLORREF> shown = WindowPixels(h, middle);
  int inverted = 0;
  for (size_t i = 0; i < middle.size(); ++i) inverted += shown[i] == (before[i] ^ 0xFFFFFFu);
  EXPECT_EQ(inverted, static_cast<int>(middle.size())) << "pixels of the middle line left as they were";
  EXPECT_EQ(WindowPixels(h, beside), besideBefore);
  recorder.CancelOperation();
  EXPECT_EQ(WindowPixels(h, middle), before);
}

// The view's stroke flag is set from the press that starts an area until
// the area ends: within one press and release for the one-gesture shapes,
// over all vertices of a polygon, over the chord and the control point of a
// curve.
TEST_F(FilterToolTest, TheViewsStrokeFlagLastsAsLongAsTheArea) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  Use(recorder, area);
  for (uint32_t shape : {PKFilterTool::kSquare, PKFilterTool::kLasso, PKFilterTool::kRectangle,
                         PKFilterTool::kLineRound}) {
    SCOPED_TRACE(shape);
    area.headType = shape;
    Press(w, 200, 200);
    EXPECT_EQ(w.view.toolStroke, 1);
    DragTo(w, 400, 300);
    DragTo(w, 500, 500);
    EXPECT_EQ(w.view.toolStroke, 1);
    Release(w, 500, 500);
    EXPECT_EQ(w.view.toolStroke, 0);
  }
  area.headType = PKFilterTool::kPolygon;
  for (KxPoint p : {KxPoint(200, 200), KxPoint(600, 200), KxPoint(600, 600)}) {
    Click(w, p.x, p.y);
    EXPECT_EQ(w.view.toolStroke, 1);
  }
  Click(w, 201, 201);  // closes on the first vertex
  EXPECT_EQ(recorder.IsPolygonStarted(), 0);
  EXPECT_EQ(w.view.toolStroke, 0);
  area.headType = PKFilterTool::kCurve;
  Press(w, 300, 300);
  DragTo(w, 700, 300);
  Release(w, 700, 300);
  EXPECT_EQ(w.view.toolStroke, 1);  // waiting for the control point
  const KxPoint c = Win(w, 500, 450);
  Hover(w, c);
  Click(w, 500, 450);
  EXPECT_EQ(recorder.IsControlPending(), 0);
  EXPECT_EQ(w.view.toolStroke, 0);
}

// While a polygon is marked over a selection, the selection outline's
// animation waits: its repaint of the selection's bounds would cut the
// rubber band up. Once the polygon is applied the animation goes on.
TEST_F(FilterToolTest, TheSelectionOutlineWaitsWhileAPolygonIsMarked) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  PKSelectArea* selection = w.view.GetDocument()->GetSelectArea();
  selection->CreateLayers(nullptr, w.view.GetDocument(), 1200, 1600, 600.0);
  selection->GetLayer()->GetImage()->RectFill(KxRect(10, 10, 1100, 1100), 0, 0xFF000000u);
  selection->UpdateBounds(KxRect(0, 0, 1200, 1600));
  area.headType = PKFilterTool::kPolygon;
  Use(recorder, area);
  HWND h = w.view.GetHandle();
  PaintNow(w);
  const KxRect v = VisiblePage(w);
  const KxPoint from(v.left + 10, v.top + 60), to(v.right - 10, v.top + 60);
  const KxPoint band((from.x + to.x) / 2, from.y);
  const COLORREF page = WindowPixels(h, {band})[0];
  auto click = [&](const KxPoint& at) {
    w.view.OnLButtonDown(at.x, at.y, 0);
    w.view.OnLButtonUp(at.x, at.y);
  };
  click(from);
  Hover(w, to);
  ASSERT_EQ(WindowPixels(h, {band})[0], page ^ 0xFFFFFFu) << "no rubber band";
  const int32_t phase = w.view.antsPhase;
  w.view.OnViewTimer(PKPageView::kTimerOutline);
  EXPECT_EQ(w.view.antsPhase, phase);
  EXPECT_EQ(WindowPixels(h, {band})[0], page ^ 0xFFFFFFu) << "the outline's repaint cut the rubber band";
  click(to);
  click(KxPoint(v.CenterPoint().x, v.bottom - 20));
  click(KxPoint(from.x + 1, from.y + 1));  // closes
  ASSERT_EQ(recorder.IsPolygonStarted(), 0);
  w.view.OnViewTimer(PKPageView::kTimerOutline);
  EXPECT_GT(w.view.antsPhase, phase);
}

// Hovering by the view's bottom edge while a polygon is marked scrolls the
// view; the placed edge is drawn again where its page points now show, and
// the rubber band still starts at the last vertex.
TEST_F(FilterToolTest, APolygonScrollsTheViewAtItsEdgeAndDrawsItsEdgesAgain) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  area.headType = PKFilterTool::kPolygon;
  Use(recorder, area);
  HWND h = w.view.GetHandle();
  PaintNow(w);
  const KxRect v = w.view.GetViewRect(1), shown = VisiblePage(w);
  const int scrolled = w.view.GetScrollY();
  ASSERT_GT(w.view.GetScrollHeight() - v.Height() - scrolled, 40);
  const int y = shown.top + 60, left = shown.left + 10, right = shown.right - 10;
  const KxPoint first = w.view.WindowToPagePoint(left, y), second = w.view.WindowToPagePoint(right, y);
  Click(w, first.x, first.y);
  Click(w, second.x, second.y);
  // The pointer 2 pixels above the view's bottom edge.
  const KxPoint pointer(v.CenterPoint().x, v.bottom - 2);
  Hover(w, pointer);
  EXPECT_EQ(w.view.GetScrollY(), scrolled + 20);
  // The placed edge's middle, now 20 pixels higher, in black; the page below it.
  const KxPoint edge((left + right) / 2, y - 20), corner(right, y - 20);
  EXPECT_EQ(WindowPixels(h, {edge})[0], 0u) << "the placed edge is not drawn again after the scroll";
  EXPECT_EQ(WindowPixels(h, {KxPoint(edge.x, edge.y + 6)})[0], 0xFFFFFFu);
  // A few pixels across the band a quarter of the way from the last vertex to
  // its end: the page point that was under the pointer, now 20 pixels higher.
  const KxPoint end(pointer.x, pointer.y - 20);
  const KxPoint onBand((corner.x * 3 + end.x) / 4, (corner.y * 3 + end.y) / 4);
  std::vector<KxPoint> across;
  for (int dx = -2; dx <= 2; ++dx) across.push_back(KxPoint(onBand.x + dx, onBand.y));
  int inverted = 0;
  for (COLORREF pixel : WindowPixels(h, across)) inverted += pixel == 0;
  EXPECT_GT(inverted, 0) << "no rubber band from the last vertex after the scroll";
  recorder.CancelOperation();
}

// The size commands step the effect size as the brush sizes step.
TEST_F(FilterToolTest, SizeCommandsStepTheEffectSize) {
  recorder.SetParam(&area);
  struct Case {
    double from;
    int command;
    double to;
  } cases[] = {{2.0, 51124, 1.9}, {2.0, 51117, 2.5}, {0.15, 51124, 0.1}, {9.5, 51117, 10.0},
               {10.0, 51117, 10.0}, {0.1, 51124, 0.1}, {5.0, 51117, 6.0}};
  for (const Case& c : cases) {
    area.effectSize = KxLength(c.from, KxLength::kUnitMillimeter);
    EXPECT_EQ(recorder.OnToolCommand(c.command), 0);
    EXPECT_NEAR(area.effectSize.GetAs(KxLength::kUnitMillimeter), c.to, 1e-9) << c.from << " " << c.command;
  }
  EXPECT_NE(recorder.OnToolCommand(51111), 0);
}

// The palette's buttons make the area tools.
TEST(AreaToolFactory, TheAreaToolKindsMakeTheirTools) {
  struct Case {
    int kind;
    bool (*is)(PKTool*);
  } cases[] = {
      {21, [](PKTool* t) { return dynamic_cast<PKLineVolumeTool*>(t) != nullptr; }},
      {22, [](PKTool* t) { return dynamic_cast<PKLinePushTool*>(t) != nullptr; }},
      {23, [](PKTool* t) { return dynamic_cast<PKLineSmoothTool*>(t) != nullptr; }},
      {40, [](PKTool* t) { return dynamic_cast<PKImageSmoothTool*>(t) != nullptr; }},
      {44, [](PKTool* t) { return dynamic_cast<PKDustTool*>(t) != nullptr; }},
      {45, [](PKTool* t) { return dynamic_cast<PKSpeedTool*>(t) != nullptr; }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PKTool> tool(CreateToolObject(c.kind));
    ASSERT_NE(tool, nullptr) << c.kind;
    EXPECT_TRUE(c.is(tool.get())) << c.kind;
    EXPECT_EQ(tool->kind, c.kind);
  }
}

TEST(AreaToolFactory, DustSizesAndTargets) {
  EXPECT_EQ(PKDustTool::SizeInPixels(0.2, 600.0), 5);  // 4.72
  std::vector<uint8_t> t;
  // Mode 1 on 2 bits: black and white specks, painted white with white, cleared with another colour.
  EXPECT_EQ(PKDustTool::DustTargets(2, 1, 0xFFFFFFFFu, t), KxVOffscreen::cbWhite2Bit);
  EXPECT_EQ(t, (std::vector<uint8_t>{KxVOffscreen::cbBlack2Bit, KxVOffscreen::cbWhite2Bit}));
  EXPECT_EQ(PKDustTool::DustTargets(2, 1, 0xFF808080u, t), KxVOffscreen::cbTransmit2Bit);
  EXPECT_EQ(PKDustTool::DustTargets(1, 0, 0xFF000000u, t), KxVOffscreen::cbNotTransmit1Bit);
  EXPECT_EQ(t, (std::vector<uint8_t>{KxVOffscreen::cbTransmit1Bit}));
  EXPECT_EQ(PKDustTool::DustTargets(8, 1, 0x40000000u, t), 0x40);
  EXPECT_EQ(t.size(), 255u);
  PKDustTool::DustTargets(8, 2, 0xFF000000u, t);
  EXPECT_TRUE(t.empty());
}

// Dust in mode 0 fills the small holes of an ink block inside the area with
// the drawing colour (black); a hole outside the area stays; one undo step
// that undo and redo take back and bring again.
TEST_F(FilterToolTest, TheDustToolFillsSmallHolesInsideTheAreaAsOneStep) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  PKDustTool dust;
  PKDustParam record;
  record.Reset();
  record.headType = PKFilterTool::kRectangle;
  record.dustMode = 0;
  Use(dust, record);
  KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
  image->RectFill(KxRect(200, 200, 800, 800), 0, 0xFF000000u);
  image->RectFill(KxRect(300, 300, 302, 302), 1, 0);  // holes of 2 x 2
  image->RectFill(KxRect(700, 700, 702, 702), 1, 0);
  image->RectFill(KxRect(400, 400, 500, 500), 1, 0);  // a big hole
  w.view.GetDocument()->BackupLayer(w.view.GetCurrentLayer());
  const KxRect all(190, 190, 810, 810);
  const std::vector<uint32_t> before = ReadPixels(image, all);

  DragRect(w, KxRect(250, 250, 600, 600));
  EXPECT_EQ(ReadPixels(image, KxRect(300, 300, 302, 302)), std::vector<uint32_t>(4, 255u));
  EXPECT_EQ(ReadPixels(image, KxRect(700, 700, 702, 702)), std::vector<uint32_t>(4, 0u));
  EXPECT_EQ(ReadPixels(image, KxRect(440, 440, 441, 441))[0], 0u);
  const std::vector<uint32_t> after = ReadPixels(image, all);
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_FALSE(dust.IsItemOpen());
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(ReadPixels(image, all), before);
  ASSERT_EQ(w.view.GetDocument()->Redo(), 1);
  EXPECT_EQ(ReadPixels(image, all), after);

  // An area with no dust under it leaves no step.
  DragRect(w, KxRect(900, 900, 1100, 1100));
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
}

// Image smoothing takes single notches out of line art inside the area, as one step.
TEST_F(FilterToolTest, ImageSmoothingChangesTheAreaAsOneStep) {
  pwtest::TestPageWindow& w = OpenArea(8, false);
  PKImageSmoothTool smooth;
  PKImageSmoothParam record;
  record.Reset();
  record.headType = PKFilterTool::kRectangle;
  Use(smooth, record);
  KxVOffscreen* image = w.view.GetCurrentLayer()->GetImage();
  image->RectFill(KxRect(300, 300, 600, 400), 0, 0xFF000000u);
  for (int x = 300; x < 600; x += 6) image->RectFill(KxRect(x, 299, x + 1, 300), 0, 0xFF000000u);
  w.view.GetDocument()->BackupLayer(w.view.GetCurrentLayer());
  const KxRect all(250, 250, 650, 450);
  const std::vector<uint32_t> before = ReadPixels(image, all);
  DragRect(w, KxRect(250, 250, 650, 450));
  EXPECT_NE(ReadPixels(image, all), before);
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(ReadPixels(image, all), before);
}

// Line smoothing changes a zigzag line under the area as one vector step;
// with every switch off, or with an area away from the line, nothing is
// recorded.
TEST_F(FilterToolTest, LineSmoothingIsOneVectorStepOnlyWhenALineChanges) {
  pwtest::TestPageWindow& w = OpenArea(0, true);
  PKLineSmoothTool tool;
  PKVectorSmoothParam record;
  record.Reset();
  record.headType = PKFilterTool::kRectangle;
  record.useConnect = 0;
  Use(tool, record);
  std::vector<KxPoint> zigzag;
  for (int i = 0; i <= 40; ++i) zigzag.push_back(KxPoint(800 + i * 60, 2400 + (i % 2 ? 90 : -90)));
  PKVectorDataBase& db = VectorOf(w)->DataBase();
  ASSERT_NE(AddVectorPolyline(db, zigzag), 0);
  auto firstEnd = [&] { return db.Store().PointAt(db.Store().StrokeAt(db.Store().GetFirstStroke()).firstPoint); };
  const _VRECORD start = firstEnd();
  // The line runs along page y 300 from x 100 to 400 (8 vector units a pixel).
  EXPECT_EQ(tool.CanStart(), 1);

  record.useSmooth = 0;
  DragRect(w, KxRect(50, 200, 500, 400));
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  record.useSmooth = 1;
  DragRect(w, KxRect(700, 700, 900, 900));
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  PKLayer* layer = w.view.GetCurrentLayer();
  KxVOffscreen* image = layer->GetImage();
  const KxRect pixels(0, 0, 1200, 1600);
  PKVector* vector = VectorOf(w);
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), pixels, nullptr, 1, true));
  DragRect(w, KxRect(50, 200, 500, 400));
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_FALSE(tool.IsItemOpen());
  // The picture shown is the smoothed line's, with nothing of the old one left.
  const std::vector<uint32_t> shown = ReadPixels(image, pixels);
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), pixels, nullptr, 1, true));
  EXPECT_EQ(ReadPixels(image, pixels), shown);
  const _VRECORD smoothed = firstEnd();
  EXPECT_TRUE(smoothed.endX != start.endX || smoothed.endY != start.endY || smoothed.ctrlX != start.ctrlX ||
              smoothed.ctrlY != start.ctrlY);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(db.Store().CountStrokes(), 1);
}

// Line width mode 4 sets a thin line to 0.5 mm under the area: the layer's
// picture holds more ink; undo takes it back.
TEST_F(FilterToolTest, LineWidthSetsTheWidthUnderTheArea) {
  pwtest::TestPageWindow& w = OpenArea(0, true);
  PKLineVolumeTool tool;
  PKLineVolumeParam record;
  record.Reset();
  record.headType = PKFilterTool::kRectangle;
  record.volumeMode = 4;
  Use(tool, record);
  EXPECT_NEAR(PKLineVolumeTool::ModeValue(record), 0.5 * 4800 / 25.4, 1e-3);
  PKVector* vector = VectorOf(w);
  ASSERT_NE(AddVectorPolyline(vector->DataBase(), {KxPoint(800, 2400), KxPoint(4000, 2400)}), 0);
  PKLayer* layer = w.view.GetCurrentLayer();
  KxVOffscreen* image = layer->GetImage();
  const KxRect pixels(0, 0, 1200, 1600);
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), pixels, nullptr, 1, true));
  const int thin = CountInk(image, KxRect(50, 250, 550, 350));
  ASSERT_GT(thin, 0);
  DragRect(w, KxRect(50, 200, 600, 400));
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  const int shown = CountInk(image, KxRect(50, 250, 550, 350));
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), pixels, nullptr, 1, true));
  const int redrawn = CountInk(image, KxRect(50, 250, 550, 350));
  EXPECT_EQ(shown, redrawn);
  EXPECT_GT(redrawn, thin * 2);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), pixels, nullptr, 1, true));
  EXPECT_EQ(CountInk(image, KxRect(50, 250, 550, 350)), thin);
}

// ---- Speed lines ----

// The streaks' direction and length: from a brush stroke (pointing back
// along it; half its length in millimetres, within 0.1 and 30) unless the
// settings fix them; every other area shape takes the settings.
TEST(SpeedTool, StreakGeometryComesFromTheStrokeUnlessTheSettingsFixIt) {
  struct Case {
    int useDirection, useLength, strokeShaped;
    double dx, dy;
    double direction, length;
  } cases[] = {
      {0, 0, 1, 600, 0, 180, 12.7},     // rightwards: sources to the left; 600 px at 600 dpi is 12.7 mm
      {0, 0, 1, -600, 0, 360, 12.7},    // leftwards
      {0, 0, 1, 0, 120, 270, 2.54},     // downwards (y grows down): sources above
      {0, 0, 1, 3, 0, 180, 0.1},        // a short stroke: at least 0.1 mm
      {0, 0, 1, 0, -3000, 90, 30.0},    // a long one: at most 30 mm
      {1, 0, 1, 600, 0, 33, 12.7},      // the direction fixed
      {0, 1, 1, 600, 0, 180, 7.5},      // the length fixed
      {0, 0, 0, 600, 0, 33, 7.5},       // a rectangle, lasso, ...: the settings
  };
  for (const Case& c : cases) {
    PKSpeedParam p;
    p.Reset();
    p.useDirection = c.useDirection, p.useLength = c.useLength;
    p.direction = 33, p.length = 7.5;
    double direction = -1, length = -1;
    PKSpeedTool::StreakGeometry(p, c.strokeShaped, c.dx, c.dy, 600.0, direction, length);
    EXPECT_NEAR(direction, c.direction, 1e-9) << c.dx << "," << c.dy;
    EXPECT_NEAR(length, c.length, 1e-9) << c.dx << "," << c.dy;
  }
}

class SpeedToolTest : public FilterToolTest {
protected:
  // An 8-bit raster layer with an upright bar of ink at x 250 to 259 (the
  // page window shows the page's top left 600 x 500).
  pwtest::TestPageWindow& OpenBar() {
    pwtest::TestPageWindow& w = OpenArea(8, false);
    Image(w)->RectFill(bar, 0, 0xFF000000u);
    w.view.GetDocument()->BackupLayer(w.view.GetCurrentLayer());
    record.Reset();
    tool.kind = 45;  // a digitizing kind: the view hands every pen sample over
    Use(tool, record);
    return w;
  }
  static KxVOffscreen* Image(pwtest::TestPageWindow& w) { return w.view.GetCurrentLayer()->GetImage(); }
  void Stroke(pwtest::TestPageWindow& w, KxPoint from, KxPoint to) {
    Press(w, from.x, from.y);
    for (int k = 1; k <= 8; ++k)
      DragTo(w, from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8);
    Release(w, to.x, to.y);
  }
  const KxRect bar{250, 50, 260, 450};
  const KxRect all{0, 0, 1200, 1600};
  PKSpeedTool tool;
  PKSpeedParam record;
};

// A leftward stroke across the bar draws it out to the left inside the
// stroke's band only: nothing right of the bar and nothing off the band
// changes; one undo step takes it back, and the same stroke again gives the
// same streaks.
TEST_F(SpeedToolTest, AStrokeDrawsTheInkOutAlongItselfAsOneRepeatableStep) {
  pwtest::TestPageWindow& w = OpenBar();
  record.headType = PKFilterTool::kRound;
  record.effectSize = KxLength(4.0, KxLength::kUnitMillimeter);  // ~94 pixels across
  KxVOffscreen* image = Image(w);
  const std::vector<uint32_t> before = ReadPixels(image, all);
  Stroke(w, KxPoint(420, 250), KxPoint(80, 250));
  const KxRect left(80, 200, 250, 300), right(260, 0, 1200, 1600), above(0, 0, 1200, 150);
  EXPECT_GT(CountInk(image, left), 500) << "no streaks left of the bar";
  EXPECT_EQ(CountInk(image, right), 0) << "streaks on the wrong side";
  EXPECT_EQ(CountInk(image, above), CountInk(image, KxRect(250, 0, 260, 150))) << "the area leaked upwards";
  const KxRect barBelow(250, 350, 260, 450);
  EXPECT_EQ(CountInk(image, barBelow), barBelow.Width() * barBelow.Height()) << "the bar changed off the band";
  ASSERT_EQ(Undo(w)->GetUndoCount(), 1);
  EXPECT_FALSE(tool.IsItemOpen());
  const std::vector<uint32_t> streaked = ReadPixels(image, all);
  ASSERT_EQ(w.view.GetDocument()->Undo(), 1);
  EXPECT_EQ(ReadPixels(image, all), before);
  Stroke(w, KxPoint(420, 250), KxPoint(80, 250));
  EXPECT_EQ(ReadPixels(image, all), streaked) << "the same stroke gave other streaks";
}

// An upright stroke along the bar takes every pixel's colour from its own
// column: nothing changes and no step is left. A press without movement
// marks nothing either.
TEST_F(SpeedToolTest, AnUprightStrokeGivesUprightStreaks) {
  pwtest::TestPageWindow& w = OpenBar();
  record.headType = PKFilterTool::kSquare;
  record.effectSize = KxLength(4.0, KxLength::kUnitMillimeter);
  KxVOffscreen* image = Image(w);
  const std::vector<uint32_t> before = ReadPixels(image, all);
  Stroke(w, KxPoint(255, 100), KxPoint(255, 400));
  EXPECT_EQ(ReadPixels(image, all), before);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  Click(w, 255, 200);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
}

// With the settings' direction (0: sources to the right) a rectangle left of
// the bar changes nothing, because every source that is ink lies outside
// the area; a rectangle over the bar draws it out to the left within the
// rectangle.
TEST_F(SpeedToolTest, PixelsWhoseSourceLiesOutsideTheAreaKeepTheirColour) {
  pwtest::TestPageWindow& w = OpenBar();
  record.headType = PKFilterTool::kRectangle;
  record.useDirection = 1, record.direction = 0;
  record.useLength = 1, record.length = 5.0;
  KxVOffscreen* image = Image(w);
  const std::vector<uint32_t> before = ReadPixels(image, all);
  DragRect(w, KxRect(100, 150, 235, 350));
  EXPECT_EQ(ReadPixels(image, all), before);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  DragRect(w, KxRect(100, 150, 400, 350));
  EXPECT_GT(CountInk(image, KxRect(100, 150, 250, 350)), 500);
  EXPECT_EQ(CountInk(image, KxRect(261, 0, 1200, 1600)), 0);
  EXPECT_EQ(CountInk(image, KxRect(0, 0, 1200, 140)), CountInk(image, KxRect(250, 0, 260, 140)));
  EXPECT_EQ(CountInk(image, KxRect(0, 360, 1200, 1600)), CountInk(image, KxRect(250, 360, 260, 1600)));
  EXPECT_EQ(Undo(w)->GetUndoCount(), 1);
}

int AbortAlways() { return 1; }

// Aborting from the progress window leaves the layer as it was and no step.
TEST_F(SpeedToolTest, AnAbortedEffectLeavesTheLayerAndTheHistoryAlone) {
  pwtest::TestPageWindow& w = OpenBar();
  record.headType = PKFilterTool::kRectangle;
  record.useDirection = 1, record.direction = 0;
  record.useLength = 1, record.length = 5.0;
  KxVOffscreen* image = Image(w);
  const std::vector<uint32_t> before = ReadPixels(image, all);
  const QZABORTPROC previous = qzSetAbortProc(AbortAlways);
  DragRect(w, KxRect(100, 150, 400, 350));
  qzSetAbortProc(previous);
  EXPECT_EQ(ReadPixels(image, all), before);
  EXPECT_EQ(Undo(w)->GetUndoCount(), 0);
  EXPECT_FALSE(tool.IsItemOpen());
}

// The rubber band shows the stroke's direction while the stroke is painted,
// unless the settings fix both direction and length; the brush outline is
// hidden meanwhile.
TEST_F(SpeedToolTest, TheRubberBandShowsOnlyWhileTheStrokeGivesTheStreaks) {
  pwtest::TestPageWindow& w = OpenBar();
  record.headType = PKFilterTool::kRound;
  for (int fixed : {0, 1}) {
    record.useDirection = record.useLength = fixed;
    Press(w, 300, 300);
    EXPECT_EQ(tool.IsRubberBandShown(), 0);
    DragTo(w, 340, 300);
    DragTo(w, 380, 320);
    EXPECT_EQ(tool.IsRubberBandShown(), fixed ? 0 : 1) << fixed;
    Release(w, 380, 320);
    EXPECT_EQ(tool.IsRubberBandShown(), 0);
    EXPECT_EQ(tool.StrokeStartPage(), KxPoint(300, 300));
    EXPECT_EQ(tool.StrokeEndPage(), KxPoint(380, 320));
  }
}

// The tool works on visible, unlocked raster and colour layers only.
TEST_F(SpeedToolTest, TheToolStartsOnRasterAndColourLayersOnly) {
  pwtest::TestPageWindow& w = OpenBar();
  tool.view = &w.view;
  PKLayer* layer = w.view.GetCurrentLayer();
  struct Case {
    uint32_t type;
    int answer;
  };
  for (const Case c : {Case{kLayerRaster, 1}, Case{kLayerRasterV3, 1}, Case{kLayerColor, 1}, Case{kLayerTone, 0},
                       Case{kLayerVector, 0}, Case{kLayerText, 0}}) {
    layer->SetTypeCode(c.type);
    EXPECT_EQ(tool.CanStart(), c.answer) << std::hex << c.type;
  }
  layer->SetTypeCode(kLayerRaster);
  layer->SetVisible(0);
  EXPECT_EQ(tool.CanStart(), 0);
  layer->SetVisible(1);
  layer->SetLocked(1);
  EXPECT_EQ(tool.CanStart(), 0);
}

}  // namespace
}  // namespace tooltest
