// The concentration and parallel rulers: their marks and guide lines over the
// page view, their previews of the page, their placement anew, straightening
// and the stroke directions they offer; and the guide lines that the special
// rulers keep from their last drawing.
#include <algorithm>
#include <cmath>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRuler.h"
#include "PKRulerDrawing.h"
#include "PKRulerGeometry.h"
#include "PKRulerSpecialObject.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;
constexpr uint32_t kPreviewBackground = 0xFFC0C0C0u, kPreviewPaper = 0xFFFFFFFFu;
constexpr int kSpecialLineMode = 1;

// Toward zero, saturating at the int range (NaN gives 0).
int TruncInt(double v) {
  if (!(v == v)) return 0;
  return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The colour of a special ruler on the view: while the view snaps to a ruler
// of this kind that it has chosen, the rulers it did not choose (not active)
// are drawn at half strength. Choosing a special ruler turns the view's
// snapping on and its plain ruler target off, so the switch read is the view's
// own snap switch.
uint32_t SpecialColor(const PKRulerObject& o, const PKPageViewBase* view, int alpha, uint32_t selectedColor,
                      uint32_t normalColor) {
  if (view->GetSnapSwitch(PKPageViewBase::kSnapMaster) == 1 && view->IsSpecialRulerChosen(int(o.GetKind())) == 1 &&
      !o.IsActive())
    alpha /= 2;
  return RulerColorWithAlpha(o.IsSelected() ? selectedColor : normalColor, alpha);
}

// The preview's page (pixels at its base resolution) and where it lies in the offscreen.
struct PreviewPage {
  int pw = 0, ph = 0;
  double resolution = 0;
  double scale = 0;
  int left = 0, top = 0;
};

PreviewPage PageOf(const PKPageInfo* info, const KxVOffscreen* image) {
  PreviewPage page;
  if (!info) return page;
  page.resolution = info->GetBaseResolution();
  page.pw = info->GetPageWidth().GetAsPixel(page.resolution);
  page.ph = info->GetPageHeight().GetAsPixel(page.resolution);
  if (page.pw > 0 && page.ph > 0)
    page.scale = std::min(double(image->GetWidth()) / page.pw, double(image->GetHeight()) / page.ph);
  return page;
}

// Fills the offscreen, then outlines and whitens the page at its scale; false
// (the offscreen only filled) when the page has no size.
bool DrawPreviewPage(KxVOffscreen* image, PreviewPage& page, uint32_t color) {
  const int W = image->GetWidth(), H = image->GetHeight();
  image->RectFill(KxRect(0, 0, W, H), 0, kPreviewBackground);
  if (page.pw <= 0 || page.ph <= 0 || !(page.scale > 0) || !std::isfinite(page.scale)) return false;
  const int w = TruncInt(page.pw * page.scale), h = TruncInt(page.ph * page.scale);
  page.left = (W - w) / 2;
  page.top = (H - h) / 2;
  const int l = page.left, t = page.top, r = l + w, b = t + h;
  image->DrawSegment(l, t, r, t, 2, color, 0, 0);
  image->DrawSegment(r, t, r, b, 2, color, 0, 0);
  image->DrawSegment(r, b, l, b, 2, color, 0, 0);
  image->DrawSegment(l, b, l, t, 2, color, 0, 0);
  image->RectFill(KxRect(l + 1, t + 1, r - 1, b - 1), 0, kPreviewPaper);
  return true;
}

}  // namespace

// ---- Guide lines as last drawn ----

int PKRulerSpecialObject::GetDrawLineCount() const { return m_drawLines.GetCount(); }

int PKRulerSpecialObject::FindDrawLine(int key1, int key2, KxPointD& a, KxPointD& b) const {
  for (int i = 0; i < m_drawLines.GetCount(); ++i) {
    const _DRAWLINEINFO& line = m_drawLines[i];
    if (line.kind != 0 || line.key1 != key1 || line.key2 != key2) continue;
    a = line.a, b = line.b;
    return 1;
  }
  return 0;
}

int PKRulerSpecialObject::FindDrawLineByKey(int key2, KxPointD& a, KxPointD& b) const {
  for (int i = 0; i < m_drawLines.GetCount(); ++i) {
    const _DRAWLINEINFO& line = m_drawLines[i];
    if (line.kind != 0 || line.key2 != key2) continue;
    a = line.a, b = line.b;
    return 1;
  }
  return 0;
}

int PKRulerSpecialObject::GetDrawLines(KxTArray<KxPointD>& a, KxTArray<KxPointD>& b) const {
  for (int i = 0; i < m_drawLines.GetCount(); ++i) {
    a.Add(m_drawLines[i].a);
    b.Add(m_drawLines[i].b);
  }
  return m_drawLines.GetCount();
}

namespace {

template <typename Lines>
int FindLineOfKind(const Lines& lines, int kind, KxPointD& a, KxPointD& b) {
  for (int i = 0; i < lines.GetCount(); ++i) {
    if (lines[i].kind != kind) continue;
    a = lines[i].a, b = lines[i].b;
    return 1;
  }
  return 0;
}

}  // namespace

int PKRulerSpecialObject::FindDrawLineOfKind2(KxPointD& a, KxPointD& b) const {
  return FindLineOfKind(m_drawLines, 2, a, b);
}

int PKRulerSpecialObject::FindDrawLineOfKind1(KxPointD& a, KxPointD& b) const {
  return FindLineOfKind(m_drawLines, 1, a, b);
}

// ---- Concentration ruler ----

void PKRulerConcentrateV3::Move(const PKRulerMove& move) {
  // Its one vertex is the centre; the bounds are the caller's (UpdateBounds).
  if (move.whole ? IsSelected() : GetVertexSelection(0)) m_centre = KxPointD(m_centre.x + move.dx, m_centre.y + move.dy);
}

void PKRulerConcentrateV3::ResetPlacement(const PKPageViewBase* view) {
  if (!view) return;
  // The middle of the panel edited on its own, else of the page.
  const KxPoint origin = view->GetFrameOrigin(9600.0, 0);
  const KxSize size = view->GetCanvasSize(9600.0, 0);
  SetVertex(0, origin.x + size.cx / 2, origin.y + size.cy / 2);
}

int PKRulerConcentrateV3::MakeHorizontal() { return 0; }
int PKRulerConcentrateV3::MakeVertical() { return 0; }

void PKRulerConcentrateV3::Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int, int alpha,
                                uint32_t selectedColor, uint32_t, uint32_t, uint32_t normalColor) {
  const uint32_t color = SpecialColor(*this, view, alpha, selectedColor, normalColor);
  const KxPointD c = RulerBitmapPointD(view, ruler, GetViewVertex(0, view));
  // Sixteen spokes at whole degrees, the even ones longer.
  for (int i = 0; i < 16; ++i) {
    const double theta = (360 * i / 16) * kDegree, reach = i % 2 == 0 ? 25 : 20;
    const double s = std::sin(theta), k = std::cos(theta);
    DrawRulerLine(bitmap, TruncInt(c.x + 10 * s), TruncInt(c.y + 10 * k), TruncInt(c.x + reach * s),
                  TruncInt(c.y + reach * k), 1, color, kSpecialLineMode);
  }
}

void PKRulerConcentrateV3::DrawPreview(KxVOffscreen* image, const PKPageInfo* info, uint32_t color) {
  if (!image) return;
  KxVOffscreenAutoLock lock(image, -1, -1, 1);
  PreviewPage page = PageOf(info, image);
  const double cx = TruncInt(page.resolution * m_centre.x / 9600), cy = TruncInt(page.resolution * m_centre.y / 9600);
  if (page.scale > 0 && (cx < 0 || cx >= page.pw || cy < 0 || cy >= page.ph)) {
    // A point off the page: the preview shows the square round the page's
    // middle that reaches it.
    const double d = std::hypot(cx - page.pw / 2.0, cy - page.ph / 2.0);
    const double m = TruncInt(5 / page.scale);
    const int x0 = TruncInt(page.pw / 2.0 - d - m), y0 = TruncInt(page.ph / 2.0 - d - m);
    const int x1 = TruncInt(page.pw / 2.0 + d + m), y1 = TruncInt(page.ph / 2.0 + d + m);
    if (x1 > x0 && y1 > y0)
      page.scale = std::min(double(image->GetWidth()) / (x1 - x0), double(image->GetHeight()) / (y1 - y0));
  }
  if (!DrawPreviewPage(image, page, color)) return;
  const int X = page.left + TruncInt(page.resolution * page.scale * m_centre.x / 9600);
  const int Y = page.top + TruncInt(page.resolution * page.scale * m_centre.y / 9600);
  // Keep the mark's arithmetic inside int for a point that is far off in any case.
  if (X < -100000 || X > 100000 || Y < -100000 || Y > 100000) return;
  image->DrawSegment(X, Y - 20, X, Y + 20, 2, color, 0, 0);
  image->DrawSegment(X - 20, Y, X + 20, Y, 2, color, 0, 0);
  image->DrawSegment(X - 16, Y - 16, X + 16, Y + 16, 2, color, 0, 0);
  image->DrawSegment(X + 16, Y - 16, X - 16, Y + 16, 2, color, 0, 0);
  image->RectFill(KxRect(X - 5, Y - 5, X + 5, Y + 5), 0, kPreviewPaper);
}

void PKRulerConcentrateV3::GetGuideDirections(const KxPointD& pen, double resolution, std::vector<double>& out) const {
  const KxPointD c(m_centre.x * resolution / 9600, m_centre.y * resolution / 9600);
  const double d = std::atan2(pen.y - c.y, pen.x - c.x) * kRadian;
  out.push_back(NormalizeDegrees(d));
  out.push_back(NormalizeDegrees(d + 180));
}

// ---- Parallel ruler ----

void PKRulerParallelV3::Move(const PKRulerMove&) {}

void PKRulerParallelV3::ResetPlacement(const PKPageViewBase*) { m_angle = 0; }

int PKRulerParallelV3::MakeHorizontal() {
  if (!IsSelected()) return 0;
  m_angle = 0;
  return 1;
}

int PKRulerParallelV3::MakeVertical() {
  if (!IsSelected()) return 0;
  m_angle = 90;
  return 1;
}

void PKRulerParallelV3::Draw(const PKPageViewBase* view, const PKRuler* ruler, PKBitmap* bitmap, int, int alpha,
                             uint32_t selectedColor, uint32_t, uint32_t, uint32_t normalColor) {
  const uint32_t color = SpecialColor(*this, view, alpha, selectedColor, normalColor);
  const KxRect rect = view->GetViewRect(1);
  const double a = m_angle * kDegree;
  const KxPointD across(-std::sin(a), std::cos(a));
  KxPointD base((rect.left + rect.right) / 2.0, (rect.top + rect.bottom) / 2.0);
  if (pkGetAppHost()->GetRulerOffsetParallel() == 1) {
    const double t = std::min(rect.Width(), rect.Height()) / 2.0 - 20;
    base = KxPointD(base.x + t * across.x, base.y + t * across.y);
  }
  base = KxPointD(base.x - rect.left, base.y - rect.top);
  m_drawLines.RemoveAll();
  const double offsets[3] = {10, 0, -10};
  for (int key = 0; key < 3; ++key) {
    const KxPointD p(base.x + offsets[key] * across.x, base.y + offsets[key] * across.y);
    KxPointD e1, e2;
    LineAcrossView(p, m_angle, view, e1, e2);
    DrawRulerLine(bitmap, TruncInt(e1.x), TruncInt(e1.y), TruncInt(e2.x), TruncInt(e2.y), 1, color,
                  kSpecialLineMode);
    _DRAWLINEINFO line;
    line.kind = 0, line.key1 = 0, line.key2 = key;
    line.a = RulerPointOfBitmap(view, ruler, e1);
    line.b = RulerPointOfBitmap(view, ruler, e2);
    m_drawLines.Add(line);
  }
}

void PKRulerParallelV3::DrawPreview(KxVOffscreen* image, const PKPageInfo* info, uint32_t color) {
  if (!image) return;
  KxVOffscreenAutoLock lock(image, -1, -1, 1);
  PreviewPage page = PageOf(info, image);
  if (!DrawPreviewPage(image, page, color)) return;
  // Through the page's middle at the ruler's own angle; the view's turn plays no part.
  const int cx = page.left + TruncInt(page.pw * page.scale) / 2, cy = page.top + TruncInt(page.ph * page.scale) / 2;
  const double W = image->GetWidth(), a = m_angle * kDegree;
  image->DrawSegment(TruncInt(cx - W * std::cos(a)), TruncInt(cy - W * std::sin(a)), TruncInt(cx + W * std::cos(a)),
                     TruncInt(cy + W * std::sin(a)), 2, color, 0, 0);
}

void PKRulerParallelV3::GetGuideDirections(const KxPointD&, double, std::vector<double>& out) const {
  out.push_back(NormalizeDegrees(m_angle));
  out.push_back(NormalizeDegrees(m_angle + 180));
}

}  // namespace PKTOOL
