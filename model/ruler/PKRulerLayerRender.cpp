// The ruler layer drawn three ways: over the page view with the ruler
// objects' handles, into images (the layer's own 2-bit image, a caller's
// image, another layer's image) as lines and fills, and into vector layers as
// strokes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxProgressBar.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKBitmap.h"
#include "PKComposeHelpers.h"
#include "PKDrawRequest.h"
#include "PKFilterVectorize.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRasterEditRecorder.h"
#include "PKRuler.h"
#include "PKRulerGeometry.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerRenderCommon.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// Ruler units per unit of resolution: a coordinate c falls on pixel c * res / 9600, so 4800 at
// resolution 600 is pixel 300.
constexpr double kRulerUnits = 9600.0;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kProgressText = 20103;
constexpr double kCurveStep = 128.0;
constexpr int kCurveMinSteps = 8, kCurveMaxSteps = 64;

// A colour counts as given when its top byte is not zero: 0xff000000 (black) is given, while
// 0x00ffffff and 0 are not. The fill passes use this to tell whether there is anything to fill
// with.
bool IsGiven(uint32_t colour) { return colour > 0xffffffu; }

// Concentration, parallel and vanishing-point rulers are guides on the view only.
bool IsDrawnAsLine(const PKRulerObject& o) {
  const uint32_t k = o.GetKind();
  return k != kRulerConcentrateV3 && k != kRulerParallelV3 && k != kRulerVanishV3;
}

// Only the value 1 restricts the pass to selected objects; with any other value every visible
// object is taken.
bool Takes(const PKRulerObject& o, int selectedOnly) {
  return o.IsVisible() && (selectedOnly != 1 || o.IsSelected());
}

// The object's vertices as target pixels less the origin, thinned: a vertex
// is kept when it lies at least w away from the last kept one in x or in y.
std::vector<KxPoint> ConvertAndThin(const PKRulerObject& o, double res, int x, int y, int w) {
  std::vector<KxPoint> out;
  const int n = o.GetVertexCount();
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    const KxPointD v = o.GetVertex(i);
    // Truncation comes before the origin is taken off, so moving the origin shifts all points by
    // whole pixels and can't change how they round.
    const KxPoint p(static_cast<int>(std::trunc(v.x * res / kRulerUnits)) - x,
                    static_cast<int>(std::trunc(v.y * res / kRulerUnits)) - y);
    // Both distances must be under w for a vertex to go. With w = 4 and (10, 10) kept last, (13,
    // 12) is dropped but (14, 10) stays. With w = 1 only repeats of the same pixel go, and with w
    // = 0 nothing does.
    if (!out.empty() && std::abs(p.x - out.back().x) < w && std::abs(p.y - out.back().y) < w) continue;
    out.push_back(p);
  }
  return out;
}

// Page high-resolution pixels to pixels of an image of resolution res.
int ScaleOrigin(double res, int v, const PKPageInfo* page) {
  const double high = page ? page->GetHighResolution() : 0.0;
  // With a page at 600 and an image at 150, an origin of 100 becomes 25. Without a page, or with a
  // page resolution of 0, the value passes through unscaled rather than being divided by zero.
  return high > 0 ? static_cast<int>(std::trunc(res * v / high)) : v;
}

// Images come from CreateOffscreen and must go back through DeleteOffscreen, not plain delete. The
// holder also frees a half-finished image when a render throws.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// The temporary curve the curve passes sample: the object's kind and widths
// over the given points.
std::unique_ptr<PKRulerObject> CurveOver(const PKRulerObject& o, const KxPoint* points, int count) {
  std::unique_ptr<PKRulerObject> curve(CreateRulerObject(o.GetKind()));
  if (!curve) return nullptr;
  curve->SetBoundsFrozen(1);
  // The points are already target pixels, so this curve lives in pixel space, unlike the object it
  // copies, whose vertices are in ruler units.
  for (int i = 0; i < count; ++i) curve->AddVertex(KxPointD(points[i].x, points[i].y));
  curve->SetClosed(o.IsClosed());
  curve->SetWidth(o.GetWidth());
  curve->SetWidthMode(o.GetWidthMode());
  curve->SetSecondWidth(o.GetSecondWidth());
  return curve;
}

// Calls fn(previous, point) for every step of every span of the curve, the
// spans run one after the other (closed: count spans, open: count - 2).
template <typename Fn>
void WalkCurve(const PKRulerObject& curve, int spans, Fn fn) {
  KxPoint previous;
  for (int i = 0; i < spans; ++i) {
    KxPointD q[3];
    curve.GetSpan(q, i);
    const int steps = CountCurveSteps(q, kCurveStep, kCurveMinSteps, kCurveMaxSteps);
    // Each later span starts where the one before it ended, so its step 0 is skipped; otherwise
    // every joint would yield a segment of no length.
    for (int j = i == 0 ? 0 : 1; j <= steps; ++j) {
      const KxPointD d = EvaluateQuadraticBSpline(q, double(j) / steps);
      const KxPoint p(static_cast<int>(std::trunc(d.x)), static_cast<int>(std::trunc(d.y)));
      // The very first point has no predecessor and is only remembered. With spans of 8 steps
      // each, the first span gives 8 calls and so does each one after it.
      if (i > 0 || j > 0) fn(previous, p);
      previous = p;
    }
  }
}

// An open curve of 5 points has 3 spans and one of 2 points has none. A result of 0 or below makes
// the walking loops run zero times, so callers need no check of their own.
int CurveSpans(const PKRulerObject& o, int count) { return o.IsClosed() ? count : count - 2; }

// Visibility is not looked at: a hidden line ruler with two vertices still counts here and is left
// out later, in the outline pass.
bool HoldsLineRulers(const PKRulerLayer& layer) {
  for (int i = 0; i < layer.GetObjectCount(); ++i)
    if (IsDrawnAsLine(*layer.GetObjectAt(i)) && layer.GetObjectAt(i)->GetVertexCount() >= 2) return true;
  return false;
}

}  // namespace

// ---- What the ruler-family renders share ----

PKRulerRenderProgress::PKRulerRenderProgress(int show, int steps, uint32_t textId) {
  // Without a bar m_bar stays null and Step does nothing, so the passes can step without asking
  // whether progress is shown.
  if (show != 1) return;
  try {
    m_bar = std::make_unique<KxProgressBar>();
    m_bar->Create(steps, PKLayerText(textId));
  } catch (...) {
    // The bar is optional: a failure to create it is swallowed so that the render itself goes on.
    m_bar.reset();
  }
}

// Defaulted here, where KxProgressBar is a complete type, as deleting the bar requires.
PKRulerRenderProgress::~PKRulerRenderProgress() = default;

void PKRulerRenderProgress::Step() {
  if (m_bar) m_bar->Step();
}

std::vector<KxPoint> SampleRulerCurve(const PKRulerObject& object, const KxPoint* points, int count) {
  std::vector<KxPoint> samples;
  std::unique_ptr<PKRulerObject> curve = CurveOver(object, points, count);
  if (!curve) return samples;
  // Room for the largest case, 64 steps and a start point for each span, so the vector doesn't
  // grow while sampling: 4 points reserve 260 entries.
  samples.reserve(size_t(std::max(0, count)) * (kCurveMaxSteps + 1));
  // The start point is stored once and then only the end of each step. Three spans of 8 steps give
  // 25 samples; a curve without spans gives an empty vector, which callers must expect.
  WalkCurve(*curve, CurveSpans(*curve, count), [&](const KxPoint& a, const KxPoint& b) {
    if (samples.empty()) samples.push_back(a);
    samples.push_back(b);
  });
  return samples;
}

// ---- Into the layer's own image and callers' images ----

void PKRulerLayer::RenderImageWith(int x, int y, const KxLength& width, uint32_t colour, uint32_t subColour,
                                   int selectedOnly) {
  // Sets the progress flag back to 1 on every way out, the early return and the throws included.
  // The render below runs with the flag at 0 and so shows no bar.
  struct ProgressBack {
    int32_t& flag;
    ~ProgressBack() { flag = 1; }
  } back{m_showProgress};
  m_showProgress = 0;
  m_lineWidth = width;
  m_imageColor = colour;
  m_fillColor = subColour;
  // The old image goes first and the pointer is cleared at once. If a later step throws or there
  // is no page, m_image is null rather than pointing at a freed or outdated image.
  if (m_image) {
    KxVOffscreen::DeleteOffscreen(m_image);
    m_image = nullptr;
  }
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  if (!m_pageInfo) return;
  const double base = m_pageInfo->GetBaseResolution();
  ImagePtr image(KxVOffscreen::CreateOffscreen(2));
  if (!image) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  image->Create(pool, m_pageInfo->GetPageWidth().GetAsPixel(base), m_pageInfo->GetPageHeight().GetAsPixel(base),
                base);
  {
    // The inner block ends the lock before ownership of the image passes to m_image.
    KxVOffscreenAutoLock lock(image.get(), 1);
    const int ox = ScaleOrigin(base, x, m_pageInfo), oy = ScaleOrigin(base, y, m_pageInfo);
    KxWaitCursor wait;
    // The image itself is drawn only in black and white; the caller's colours are kept as the
    // layer's main and sub colours. Of these, subColour also decides whether closed objects are
    // filled at all.
    SetMainColor(colour);
    SetSubColor(subColour);
    if (IsGiven(subColour))
      RenderFilledAndOutlined(image.get(), ox, oy, width, kBlack, kWhite, selectedOnly);
    else
      RenderOutlines(image.get(), ox, oy, width, kBlack, selectedOnly, nullptr);
  }
  m_image = image.release();
}

void PKRulerLayer::RenderImage(int x, int y, int selectedOnly) {
  // A copy is passed because RenderImageWith takes the width by reference and assigns to
  // m_lineWidth.
  const KxLength width = m_lineWidth;
  RenderImageWith(x, y, width, m_imageColor, m_fillColor, selectedOnly);
}

void PKRulerLayer::RenderFilledInto(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                                    uint32_t fillColour, int selectedOnly) {
  // The settings are stored even when there is no image to draw into, and a later RenderImage
  // repeats them. The layer's own m_image is left as it is.
  m_lineWidth = width;
  m_imageColor = colour;
  m_fillColor = fillColour;
  if (!image) return;
  KxVOffscreenAutoLock lock(image, 1);
  const double res = image->GetResolution();
  KxWaitCursor wait;
  RenderFilledAndOutlined(image, ScaleOrigin(res, x, m_pageInfo), ScaleOrigin(res, y, m_pageInfo), width, colour,
                          fillColour, selectedOnly);
}

void PKRulerLayer::RenderOutlinesInto(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                                      int selectedOnly) {
  m_lineWidth = width;
  m_imageColor = colour;
  // Zero does not count as a given colour, so a RenderImage after this call draws outlines without
  // fills.
  m_fillColor = 0;
  if (!image) return;
  KxVOffscreenAutoLock lock(image, 1);
  const double res = image->GetResolution();
  KxWaitCursor wait;
  RenderOutlines(image, ScaleOrigin(res, x, m_pageInfo), ScaleOrigin(res, y, m_pageInfo), width, colour,
                 selectedOnly, nullptr);
}

void PKRulerLayer::RenderBlackInto(KxVOffscreen* image, int x, int y, const KxLength& width, int selectedOnly) {
  if (!image) return;
  KxVOffscreenAutoLock lock(image, 1);
  KxWaitCursor wait;
  // RenderOutlinesInto locks the same image again, so the two locks nest.
  RenderOutlinesInto(image, x, y, width, kBlack, selectedOnly);
}

void PKRulerLayer::DrawIntoLayer(PKLayer* layer, const KxLength& width, int selectedOnly) {
  m_lineWidth = width;
  m_imageColor = kBlack;
  m_fillColor = 0;
  if (!layer) return;
  // The position is already in the target layer's pixels, so it is used as the origin directly and
  // must not go through ScaleOrigin.
  const KxPoint at = layer->GetPositionInLayerPixels();
  KxWaitCursor wait;
  if (layer->GetTypeCode() == kLayerVector) {
    // A null image together with a layer is what switches RenderOutlines from drawing segments to
    // writing strokes.
    RenderOutlines(nullptr, at.x, at.y, width, kBlack, selectedOnly, layer);
    return;
  }
  KxVOffscreen* image = layer->GetImage();
  if (!image) return;
  KxVOffscreenAutoLock lock(image, 1);
  RenderOutlines(image, at.x, at.y, width, kBlack, selectedOnly, nullptr);
}

int PKRulerLayer::RasterizeIntoLayer(PKLayer* layer, PKPageViewBase* view, const KxLength& width,
                                     PKRasterEditRecorder* undo) {
  if (!layer) return 0;
  const uint32_t type = layer->GetTypeCode();
  // Returns 0 before anything is backed up or drawn when the layer's type can't take ruler lines.
  // Past this point the result is 1, even if the layer turns out to have no image.
  if (!LayerTypeHas(type, kColTakesRulerLine)) return 0;
  if (type != kLayerVector && undo) {
    // The backup has to precede the drawing, or it would hold the new lines. The edit is closed
    // after drawing with the whole layer as its area. Vector layers bypass this recorder.
    undo->BackupLayer(layer);
    undo->BeginEdit(layer);
  }
  DrawIntoLayer(layer, width, 0);
  if (type != kLayerVector && undo) undo->FinishEdit(layer, KxRect(0, 0, layer->GetWidth(), layer->GetHeight()));
  if (view) view->RedrawPageWindow();
  return 1;
}

// ---- The passes ----

void PKRulerLayer::RenderFilledAndOutlined(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                                           uint32_t fillColour, int selectedOnly) {
  const int n = GetObjectCount();
  PKRulerRenderProgress progress(m_showProgress, 2 * n + 1, kProgressText);
  // Fills run over all objects before any outline is drawn, so a later object's fill can't cover
  // an earlier object's line.
  if (IsGiven(fillColour)) {
    for (int i = 0; i < n; ++i) {
      progress.Step();
      PKRulerObject* o = GetObjectAt(i);
      if (o->IsVisible() && o->IsClosed() && (selectedOnly != 1 || o->IsSelected()))
        FillClosedObject(o, image, x, y, width, colour, fillColour);
    }
    progress.Step();
  }
  RenderOutlines(image, x, y, width, colour, selectedOnly, nullptr);
}

void PKRulerLayer::RenderOutlines(KxVOffscreen* image, int x, int y, const KxLength& width, uint32_t colour,
                                  int selectedOnly, PKLayer* vectorLayer) {
  if (!image && !vectorLayer) return;
  const int n = GetObjectCount();
  PKRulerRenderProgress progress(m_showProgress, n + 1, kProgressText);
  // Exactly one target sets the resolution: the image if there is one, else the vector layer. The
  // points and the line width are both converted with it, so they stay in proportion.
  const double res = image ? image->GetResolution() : vectorLayer->GetResolution();
  // At least one pixel, so a very thin width still draws; the same value is the thinning distance
  // for the vertices.
  const int w = std::max(1, width.GetAsPixel(res));
  std::unique_ptr<PKFilterVectorize> writer;
  if (!image) {
    writer = std::make_unique<PKFilterVectorize>(nullptr);
    // The stroke value has three cases. A top byte of 0x80 or less gives transparent. Otherwise
    // any of red, green or blue at 0x80 or above gives white, and the rest black: 0xff900000 is
    // white, 0xff204060 is black.
    const uint8_t value = colour < 0x81000000u      ? KxVOffscreen::cbTransmit2Bit
                          : (colour & 0x808080u) != 0 ? KxVOffscreen::cbWhite2Bit
                                                      : KxVOffscreen::cbBlack2Bit;
    writer->BeginStrokes(vectorLayer, value, w, 3);
  }
  for (int i = 0; i < n; ++i) {
    progress.Step();
    PKRulerObject* o = GetObjectAt(i);
    if (!Takes(*o, selectedOnly) || !IsDrawnAsLine(*o) || o->GetVertexCount() < 2) continue;
    const std::vector<KxPoint> points = ConvertAndThin(*o, res, x, y, w);
    DrawObjectOutline(o, points.data(), int(points.size()), image, w, colour, writer.get());
  }
  progress.Step();
  // One call after the loop, once all objects have handed their strokes to the writer; image
  // renders have no writer and skip it.
  if (writer) writer->VectorizeOffscreen(nullptr, m_strokeOverflow);
}

// ---- One object ----

void PKRulerLayer::FillClosedObject(PKRulerObject* object, KxVOffscreen* image, int x, int y, const KxLength& width,
                                    uint32_t colour, uint32_t fillColour) {
  if (!object || !image || !IsGiven(fillColour) || object->GetVertexCount() < 2) return;
  // Here the width only thins the vertices and, unlike in RenderOutlines, is not raised to 1; at 0
  // every vertex is kept.
  const int w = width.GetAsPixel(image->GetResolution());
  const std::vector<KxPoint> points = ConvertAndThin(*object, image->GetResolution(), x, y, w);
  // Width 0 with fill flag 1 asks for the interior alone. The outline is left to the
  // RenderOutlines pass that follows the fills.
  DrawObjectFilled(object, points.data(), int(points.size()), image, 0, colour, fillColour, 1);
}

void PKRulerLayer::DrawObjectFilled(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                    int width, uint32_t colour, uint32_t fillColour, int fillFlag) {
  // For a curve the points are control points, not points on the line, so it has to be sampled
  // before it can be filled. The other kinds fill the polygon of their vertices directly.
  if (object->GetKind() == kRulerCurve) {
    DrawCurveObjectFilled(object, points, count, image, width, colour, fillColour, fillFlag);
    return;
  }
  if (count < 2) return;
  image->FillPolygon(points, count, nullptr, fillColour);
  if (width > 0) DrawPolylineOutline(object, points, count, image, width, colour, nullptr);
}

void PKRulerLayer::DrawObjectOutline(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                     int width, uint32_t colour, PKFilterVectorize* writer) {
  if (object->GetKind() == kRulerCurve)
    DrawCurveObjectOutline(object, points, count, image, width, colour, writer);
  else
    DrawPolylineOutline(object, points, count, image, width, colour, writer);
}

void PKRulerLayer::DrawPolylineOutline(PKRulerObject* object, const KxPoint* points, int count, KxVOffscreen* image,
                                       int width, uint32_t colour, PKFilterVectorize* writer) {
  // A single kept point draws nothing, into an image or as a stroke.
  if (count < 2) return;
  const bool closed = object->IsClosed() != 0;
  if (writer) {
    writer->SetStrokeWidth(width);
    writer->BeginStroke(points[0]);
    for (int i = 1; i < count; ++i) writer->AddStrokePoint(points[i]);
    // For points p0, p1, p2 a closed object is written as p0, p1, p2, p0. An open one ends at p2,
    // which the loop has already added, so that point is handed over twice.
    writer->EndStroke(closed ? points[0] : points[count - 1]);
    return;
  }
  if (!image) return;
  // Only straight rulers pass their flag on to the segment drawing; all other kinds pass 0.
  const int fit = object->GetKind() == kRulerStraight ? object->GetKind0Flag() : 0;
  for (int i = 0; i + 1 < count; ++i)
    image->DrawSegment2(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, width, colour, 0, fit);
  // The loop joins neighbours only, so a closed triangle gets 0-1 and 1-2 there and 2-0 here.
  if (closed)
    image->DrawSegment2(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y, width, colour, 0, fit);
}

void PKRulerLayer::DrawCurveObjectOutline(PKRulerObject* object, const KxPoint* points, int count,
                                          KxVOffscreen* image, int width, uint32_t colour,
                                          PKFilterVectorize* writer) {
  std::unique_ptr<PKRulerObject> curve = CurveOver(*object, points, count);
  if (!curve) return;
  if (writer) writer->SetStrokeWidth(width);
  bool begun = false;
  KxPoint last;
  WalkCurve(*curve, CurveSpans(*curve, count), [&](const KxPoint& a, const KxPoint& b) {
    if (writer) {
      // The stroke is begun at the first step instead of before the walk, so a curve without spans
      // leaves no empty stroke behind; EndStroke below is tied to the same flag.
      if (!begun) writer->BeginStroke(a);
      writer->AddStrokePoint(b);
    } else if (image) {
      image->DrawSegment2(a.x, a.y, b.x, b.y, width, colour, 0, 0);
    }
    begun = true;
    last = b;
  });
  if (writer && begun) writer->EndStroke(last);
}

void PKRulerLayer::DrawCurveObjectFilled(PKRulerObject* object, const KxPoint* points, int count,
                                         KxVOffscreen* image, int width, uint32_t colour, uint32_t fillColour,
                                         int fillFlag) {
  const std::vector<KxPoint> samples = SampleRulerCurve(*object, points, count);
  const int n = int(samples.size());
  if (n < 2) return;
  if (fillFlag == 1) image->FillPolygon(samples.data(), n, nullptr, fillColour);
  // A fill-only call ends here, which is the case for FillClosedObject with its width of 0.
  if (width <= 0) return;
  for (int i = 0; i + 1 < n; ++i)
    image->DrawSegment2(samples[i].x, samples[i].y, samples[i + 1].x, samples[i + 1].y, width, colour, 0, 0);
  if (object->IsClosed())
    image->DrawSegment2(samples[n - 1].x, samples[n - 1].y, samples[0].x, samples[0].y, width, colour, 0, 0);
}

// The result is in ruler units, since the vertices are used unscaled. All objects count, hidden
// ones too, and a layer without any vertices yields the rectangle 0, 0, 0, 0.
void PKRulerLayer::GetDrawBounds(KxRect& out) {
  bool any = false;
  KxRect r(0, 0, 0, 0);
  auto unite = [&](const KxRect& add) {
    // The first rectangle replaces the initial one; uniting with it could pull the page origin
    // into the bounds of rulers lying far from it.
    if (!any) r = add;
    else r.UnionRect(r, add);
    any = true;
  };
  for (int i = 0; i < GetObjectCount(); ++i) {
    const PKRulerObject* o = GetObjectAt(i);
    const int n = o->GetVertexCount();
    if (n == 0) continue;
    if (o->GetKind() != kRulerCurve) {
      unite(GetObjectBounds(i));
      continue;
    }
    // A curve is measured along its sampled line rather than by its control points, which can lie
    // well outside it. An open curve of two vertices has no span and adds nothing.
    for (int s = 0; s < CurveSpans(*o, n); ++s) {
      KxPointD q[3];
      o->GetSpan(q, s);
      const int steps = CountCurveSteps(q, kCurveStep, kCurveMinSteps, kCurveMaxSteps);
      for (int j = 0; j <= steps; ++j) {
        const KxPointD d = EvaluateQuadraticBSpline(q, double(j) / steps);
        const int px = static_cast<int>(std::trunc(d.x)), py = static_cast<int>(std::trunc(d.y));
        // Each sample counts as a one-unit square, because a rectangle without width or height
        // would be empty.
        unite(KxRect(px, py, px + 1, py + 1));
      }
    }
  }
  out = r;
}

// ---- Into a page image ----

void PKRulerLayer::RenderImageOnDemand() {
  // A layer never rendered has no colours of a render to take: it keeps its own.
  if (m_imageColor == 0) RenderImageWith(0, 0, m_lineWidth, GetMainColor(), GetSubColor(), 0);
  else RenderImage(0, 0, 0);
}

void PKRulerLayer::DrawRenderedImage(KxVOffscreen* destination, KxVOffscreen* mask, bool overMask,
                                     PKPageViewBase* view, const PKDrawRequest& request) {
  if (m_opacity == 0 || !IsVisible() || m_outputAttribute != 1) return;
  if (!m_image && !HoldsLineRulers(*this)) return;  // nothing to draw: no image is made
  if (!m_image) RenderImageOnDemand();
  KxVOffscreen* image = m_image;
  // Still null when the layer has no page to take the image's size from.
  if (!image) return;
  PKLockLayerSettings guard(this, 1, 0, 0);
  // The layer takes over the size, depth and resolution of its rendered image, under the settings
  // guard, before the bitmap layer's drawing code runs on it.
  SetSize(image->GetWidth(), image->GetHeight());
  SetBitDepth(image->GetBitCount());
  SetResolution(image->GetResolution());
  // The qualified calls are needed: a plain DrawInto or DrawIntoOverMask would resolve to this
  // class's own method and come straight back here.
  if (overMask) PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
  else PKBitmapLayer::DrawInto(destination, view, request);
}

void PKRulerLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  DrawRenderedImage(destination, nullptr, false, view, request);
}

void PKRulerLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                    const PKDrawRequest& request) {
  DrawRenderedImage(destination, mask, true, view, request);
}

// ---- Over the page view ----

void PKRulerLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (view) DrawOverlayOnView(view->GetDisplayBitmap(), view);
}

void PKRulerLayer::DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view) {
  if (!view || !bitmap || !IsVisible()) return;
  // A ruler attached to a layer shows while that layer's folder is being
  // worked on, or while the ruler layer itself is selected.
  if (IsAttachedRuler()) {
    if (PKLayerArray* array = view->GetLayerArray()) {
      if (PKLayer* folder = array->GetParentFolder(this)) {
        KxTArray<PKLayer*> members;
        array->CollectFolderMembers(folder, 1, members);
        bool current = false;
        // The search covers the members collected from the parent folder and stops at the first
        // match with the view's current layer. If the view has no layer array or the ruler has no
        // parent folder, this test is skipped and the ruler is drawn.
        for (int i = 0; i < members.GetCount() && !current; ++i) current = members[i] == view->GetCurrentLayer();
        if (!current && !GetInheritedSelected() && !IsSelected()) return;
      }
    }
  }
  if (!m_ruler) return;  // contents released
  m_ruler->SetColors(GetMainColor(), GetSubColor(), 0xff0000u, 0xff0000c0u);
  const int alpha = GetOpacity();
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* o = GetObjectAt(i);
    m_ruler->DrawObject(view, bitmap, o, alpha, m_objectDrawMode);
    m_ruler->DrawCurve(view, bitmap, o, alpha, m_objectDrawMode);
  }
}

// ---- Thumbnail ----

void PKRulerLayer::DrawThumbnailInto(KxVOffscreen* image, int flag) {
  if (flag != 1 || !image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  ImagePtr work(KxVOffscreen::CreateOffscreen(image->GetBitCount()));
  if (!work) return;
  const double res = image->GetResolution();
  // The thumbnail is drawn at four times the size each way and reduced at the end, which smooths
  // the lines. A 64 by 48 image is worked on at 256 by 192.
  const int ww = image->GetWidth() * 4, wh = image->GetHeight() * 4;
  work->Create(pool, ww, wh, res);
  bool any = false;
  KxRect u;
  PKRulerObject* special[3] = {nullptr, nullptr, nullptr};  // vanishing point, parallel, concentration
  for (int i = 0; i < GetObjectCount(); ++i) {
    PKRulerObject* o = GetObjectAt(i);
    const uint32_t k = o->GetKind();
    if (k == kRulerStraight || k == kRulerCurve) {
      if (o->GetVertexCount() == 0) continue;
      const KxRect b = GetObjectBounds(i);
      if (!any) u = b;
      else u.UnionRect(u, b);
      any = true;
    } else if (k == kRulerVanishV3) {
      // A later object of the same kind replaces an earlier one. These are used only if no
      // straight or curve ruler has vertices, and then just the first filled slot is previewed.
      special[0] = o;
    } else if (k == kRulerParallelV3) {
      special[1] = o;
    } else if (k == kRulerConcentrateV3) {
      special[2] = o;
    }
  }
  const KxLength mm(1.0, KxLength::kUnitMillimeter);
  if (any) {
    const int grow = mm.GetAsPixel(kRulerUnits);
    // A margin of one millimetre in ruler units keeps the lines off the edge. It also gives a
    // purely horizontal or vertical ruler some extent, without which the scale below would divide
    // by zero.
    u.InflateRect(grow, grow);
    // The union as pixels at the image's resolution, scaled by s to fill the work image.
    const double uw = u.Width() * res / kRulerUnits, uh = u.Height() * res / kRulerUnits;
    // The smaller ratio makes both sides fit. At resolution 100 a union of 9600 by 4800 units is
    // 100 by 50 pixels; in a 400 by 400 work image the ratios are 4 and 8, so s is 4.
    const double s = std::min(ww / uw, wh / uh);
    const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : res;
    // The padding is negative because the origin is later subtracted from the points. In that
    // example the drawing is 400 by 200 and padY is -100, which moves it down by 100 and centres
    // it.
    const int padX = (ww - static_cast<int>(std::trunc(s * uw))) / -2;
    const int padY = (wh - static_cast<int>(std::trunc(s * uh))) / -2;
    // RenderOutlinesInto expects the origin in page high-resolution pixels and scales it down
    // itself. With a page at 600, a padY of -100 becomes -150 here, and at the work resolution of
    // 400 it is -100 again.
    const int x = static_cast<int>(std::trunc(high * u.left / kRulerUnits + std::trunc(high * padX / (res * s))));
    const int y = static_cast<int>(std::trunc(high * u.top / kRulerUnits + std::trunc(high * padY / (res * s))));
    // Raising the resolution is what enlarges the drawing: points and line width are both
    // converted with it while the pixel size stays. The true value is put back afterwards, on a
    // throw as well, before the image is reduced.
    work->SetResolution(res * s);
    try {
      RenderOutlinesInto(work.get(), x, y, mm, GetMainColor(), 0);
    } catch (...) {
      work->SetResolution(res);
      throw;
    }
    work->SetResolution(res);
  } else {
    for (PKRulerObject* o : special) {
      if (!o) continue;
      o->DrawPreview(work.get(), m_pageInfo, GetMainColor());
      break;
    }
  }
  image->ChangeResolutionQuarterAll(work.get());
}

}  // namespace PKTOOL
