/*
 * Lays printer sheets over the page area to be printed, lets the user drag them, and draws both as
 * an overlay on the view. Setup computes an area and its sheets in page pixels for the left and
 * right side; Attach then replaces them with the placements kept in the settings if those still
 * apply. Pointer presses set flags on one sheet or area, drags move or resize what is flagged, and
 * the release clears the flags. Changes reach the settings through StoreToSettings, in
 * millimetres. The settings and page pointers are borrowed, and the methods that need them do
 * nothing until both are set.
 */
#include "PKPrintControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KxLength.h"
#include "PKBitmap.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPrintSettings.h"
#include "PKSelectArea.h"
#include "win32/user_wnd.h"

namespace PKTOOL {
namespace {

constexpr int kMinSize = 100;       // smallest sheet width and page area side, page pixels
constexpr double kNewSheetStep = 10.0;  // window pixels between sheets added together

// In modes 1 and 4 the sheet size follows from the page area, so there is one sheet a side and its
// layout is computed afresh instead of kept.
bool IsFitMode(int mode) { return mode == 1 || mode == 4; }

// A computed size truncated to whole pixels. Settings read from a page file may
// hold a printer page that makes no sense for this page; its sizes are kept in
// a range where the layout's arithmetic cannot overflow.
int SizePixels(double v) {
  constexpr double kLimit = double(1 << 24);
  // The negated test also catches NaN, which fails every comparison and must not reach the
  // conversion to int.
  if (!(v > -kLimit)) return -(1 << 24);
  if (v > kLimit) return 1 << 24;
  return int(v);
}

// Distance from (px, py) to the segment and the foot's parameter along it, clamped to 0..1.
double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1, double* u) {
  const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  double t = 0.0;
  // A segment of almost no length leaves t at 0, which avoids the division and measures the
  // distance to its first end.
  if (len2 > 1e-8) t = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0);
  *u = t;
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// 1 when the point lies within t of an edge of the item, beside the edge's ends.
bool OnEdge(const PKPrintControl::_CTRLINFOS& item, const KxPoint& p, double t) {
  for (int e = 0; e < 4; ++e) {
    const auto& a = item.corners[e];
    const auto& b = item.corners[(e + 1) % 4];
    double u = 0.0;
    // A foot clamped to 0 or 1 means the point lies past an end of the edge, so it does not count
    // even if it is near enough.
    if (SegmentDistance(p.x, p.y, a.x, a.y, b.x, b.y, &u) <= t && u > 0.0 && u < 1.0) return true;
  }
  return false;
}

// Corner c's opposite corner, which stays put while c is dragged.
int Opposite(int c) { return (c + 2) % 4; }

// Resizes the item to (w, h) keeping corner `anchor` (or the centre for -1) in place.
void ResizeAnchored(PKPrintControl::_CTRLINFOS& item, int w, int h, int anchor) {
  // The rectangle is copied first, because SetRect overwrites the corners that the new position is
  // computed from.
  const KxRect r = item.Rect();
  switch (anchor) {
    case 0:
      item.SetRect(KxRect(r.left, r.top, r.left + w, r.top + h));
      break;
    case 1:
      item.SetRect(KxRect(r.left, r.bottom - h, r.left + w, r.bottom));
      break;
    case 2:
      item.SetRect(KxRect(r.right - w, r.bottom - h, r.right, r.bottom));
      break;
    case 3:
      item.SetRect(KxRect(r.right - w, r.top, r.right, r.top + h));
      break;
    default:
      item.ResizeAboutCentre(w, h);
      break;
  }
}

// The corner a sheet of this index keeps while the other sheets follow a resize.
int SheetAnchor(int index) {
  // Matches the places RebuildSide gives the first four sheets: top left, bottom right, bottom
  // left, top right. A sheet in a corner of the page area therefore stays in that corner; from the
  // fifth on, sheets grow about their centre.
  static const int anchors[4] = {0, 2, 1, 3};
  return index < 4 ? anchors[index] : -1;
}

}  // namespace

// ---- Items ------------------------------------------------------------------------

void PKPrintControl::_CTRLINFOS::SetRect(const KxRect& r) {
  // The corners run top left, bottom left, bottom right, top right. Opposite, the resize
  // directions in DragItem and the width and height measurements rely on this order.
  corners[0].x = r.left, corners[0].y = r.top;
  corners[1].x = r.left, corners[1].y = r.bottom;
  corners[2].x = r.right, corners[2].y = r.bottom;
  corners[3].x = r.right, corners[3].y = r.top;
}

// The far sides are computed from the near ones plus the size, so an odd size is not lost to the
// halving: width 101 about centre 500 gives 450..551.
void PKPrintControl::_CTRLINFOS::ResizeAboutCentre(int w, int h) {
  const int cx = (corners[0].x + corners[3].x) / 2, cy = (corners[0].y + corners[1].y) / 2;
  SetRect(KxRect(cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h));
}

void PKPrintControl::_CTRLINFOS::ClearFlags() {
  bodyHit = bodyDrag = 0;
  for (Corner& c : corners) c.hit = c.drag = 0;
}

// ---- Layout -----------------------------------------------------------------------

PKPrintControl::PKPrintControl(PKPageDocument* owner) : PKBitmapControl(owner) {}

PKPrintControl::~PKPrintControl() = default;

// Only remembers the printer page. Attach compares it with the one in the settings, and
// StoreToSettings writes it there, so it has to be set before either.
void PKPrintControl::SetPrinterPage(int32_t width, int32_t height, double resolution) {
  m_printerWidth = width;
  m_printerHeight = height;
  m_printerResolution = resolution;
}

// Looked up on every call and not kept, since the page may have no view; callers have to expect
// null.
PKPageEditViewBase* PKPrintControl::View() const {
  return m_page ? PKPageDocument::FindPageEditView(m_page) : nullptr;
}

int PKPrintControl::SizeMode() const { return m_settings ? m_settings->OutputSize : 0; }

double PKPrintControl::Base() const { return m_page ? m_page->GetPageInfo()->GetBaseResolution() : 0.0; }

int PKPrintControl::Wanted() const {
  // Reads m_settings without a check, so callers make sure of it first.
  if (IsFitMode(SizeMode()) || m_settings->Separate != 1) return 1;
  return std::max(1, m_settings->SeparateCount);
}

// Gives the sheet's width and height in page pixels. In mode 6 it needs the group's present
// sheets, so it must run before they are cleared.
void PKPrintControl::SheetSize(const _CTRLINFOS& area, SideGroup& group, int spread, int& w, int& h) const {
  const PKPrintSettings& s = *m_settings;
  w = s.PrinterWidth;
  h = s.PrinterHeight;
  if (s.Rotate90 == 1) std::swap(w, h);
  const int pw = area.Width(), ph = area.Height();
  int mode = s.OutputSize;
  if (mode == 6) {
    // In mode 6 the size is the user's own: it is measured from the first sheet, so a dragged size
    // survives another Setup. Without a sheet yet, the size of mode 0 is the starting point.
    if (!group.sheets.empty()) {
      const _CTRLINFOS& first = group.sheets.front();
      const auto& c = first.corners;
      w = SizePixels(std::hypot(double(c[3].x - c[0].x), double(c[3].y - c[0].y)));
      h = SizePixels(std::hypot(double(c[1].x - c[0].x), double(c[1].y - c[0].y)));
      return;
    }
    mode = 0;
  }
  if (mode == 0) {
    // Printer pixels become page pixels of the same physical length: 4960 pixels at 600 on a page
    // of base resolution 350 give 2893. Without a printer resolution the pixel count is taken as
    // it is.
    if (s.PrinterResolution > 0.0) {
      w = SizePixels(Base() * w / s.PrinterResolution);
      h = SizePixels(Base() * h / s.PrinterResolution);
    }
    return;
  }
  // Modes that neither convert nor fit leave here with the printer's own pixel counts, and so does
  // a fit with an empty area or sheet, which would divide by zero below.
  if (!IsFitMode(mode) || pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return;
  // The sheet scaled so that the page area just fits: the side that limits
  // takes the area's length exactly.
  double rw = double(w) / pw;
  const double rh = double(h) / ph;
  // In mode 4 a single page gets half the sheet's width. When both pages of a spread are printed,
  // Setup has already joined them into one area, which takes the full width.
  const bool halfWidth = mode == 4 && (!spread || s.Side != 2);
  if (halfWidth) rw /= 2.0;
  // The smaller ratio marks the side that limits. A 3000 x 2000 sheet for a 1000 x 1200 area has
  // ratios 3 and 1.67, so the height limits and the sheet becomes 1800 x 1200. With half the width
  // the first ratio is 1.5, the width limits, and the result is 2000 x 1333.
  if (rw <= rh) {
    const int nw = halfWidth ? 2 * pw : pw;
    // The height is computed before w is replaced, because it needs the old width; the other
    // branch does the same the other way round.
    h = SizePixels(double(h) * nw / w);
    w = nw;
  } else {
    w = SizePixels(double(w) * ph / h);
    h = ph;
  }
}

// Normally the centre of the page area. In mode 0, with a frame opened or the merge setting other
// than 1, it comes from the page itself: on a spread 4000 pixels wide the sides are centred at
// 1000 and 3000.
KxPoint PKPrintControl::SheetCentre(int side, const _CTRLINFOS& area, int) const {
  const PKPageInfo& info = *m_page->GetPageInfo();
  const PKPageEditViewBase* view = View();
  const int mode = SizeMode();
  KxPoint centre((area.corners[0].x + area.corners[3].x) / 2, (area.corners[0].y + area.corners[1].y) / 2);
  if (mode == 0 && ((view && view->GetOpenedFrame()) || info.GetMerge() != 1)) {
    const int pw = info.GetPagePixelWidth(), ph = info.GetPagePixelHeight();
    centre.y = ph / 2;
    centre.x = !info.IsSpread() ? pw / 2 : side == 0 ? pw / 4 : pw * 3 / 4;
  }
  return centre;
}

void PKPrintControl::AppendSheets(int side, SideGroup& group, int count, int w, int h) {
  const PKPageEditViewBase* view = View();
  // Converted from window pixels, so the offset between added sheets looks the same at any zoom.
  const int step = SizePixels(view ? view->WindowToPageLength(kNewSheetStep) : kNewSheetStep);
  const _CTRLINFOS& area = group.area;
  const KxPoint centre = SheetCentre(side, area, 0);
  const PKPageInfo& info = *m_page->GetPageInfo();
  // Two-up with one page: the sheet starts at the page's outer edge on its side.
  int pageSide = -1;
  if (SizeMode() == 4 && m_settings->Side != 2) pageSide = info.IsSpread() ? m_settings->Side : 0;
  for (int j = 0; j < count; ++j) {
    _CTRLINFOS sheet;
    int left = centre.x - w / 2, top = centre.y - h / 2;
    if (pageSide >= 0) {
      top = (area.corners[0].y + area.corners[1].y) / 2 - h / 2;
      // Side 1 aligns the sheet's right edge with the area, the other side its left edge. The
      // sheet is at least twice as wide as the area here, so the page keeps to one half of it.
      left = pageSide == 1 ? area.corners[3].x - w : area.corners[0].x;
    }
    // Sheets added together are shifted down and right by one step each, so that their edges stay
    // apart and can be grabbed one by one.
    sheet.SetRect(KxRect(left + j * step, top + j * step, left + j * step + w, top + j * step + h));
    group.sheets.push_back(sheet);
  }
}

void PKPrintControl::Setup(PKPrintSettings* settings, PKPageDocument* page) {
  // Both pointers are stored before the check, so passing null detaches the control: the groups
  // keep their contents, but the other methods then return early.
  m_settings = settings;
  m_page = page;
  if (!settings || !page) return;
  const PKPrintSettings& s = *settings;
  const PKPageInfo& info = *page->GetPageInfo();
  const double base = info.GetBaseResolution();
  const int range = s.Details.OutputArea, mode = s.OutputSize;
  const int spread = info.IsSpread() ? 1 : 0;
  int has[2] = {0, 0};
  KxRect rect[2];
  if (range == 0 || range == 1) {
    info.GetPixelRects(100.0, s.Side, 1, range == 1, &has[0], &rect[0], &has[1], &rect[1]);
    double gap = 0.0;
    if (spread && s.Side == 2 && info.GetMergeGapQuery(&gap) && has[0]) {
      // One merged rectangle: split at its middle, each half moved off the spine.
      if (range == 1) gap -= info.GetEffectiveBleed().GetAs(KxLength::kUnitMillimeter);
      // Half-rectangles move apart by this distance. With 20 pixels, a merged rectangle 0..2000
      // becomes -20..980 and 1020..2020.
      const int m = KxLength(gap, KxLength::kUnitMillimeter, base).GetAsPixel(base);
      // A copy is needed because rect[0] is overwritten before rect[1] is computed from the whole.
      const KxRect whole = rect[0];
      const int mid = (whole.left + whole.right) / 2;
      rect[0] = KxRect(whole.left - m, whole.top, mid - m, whole.bottom);
      rect[1] = KxRect(mid + m, whole.top, whole.right + m, whole.bottom);
      has[1] = 1;
    }
  } else if (range == 2) {
    if (s.Kind == 2) {
      rect[0] = page->GetFrameRect();
      has[0] = 1;
    } else {
      info.GetPixelRects(100.0, s.Side, 0, 0, &has[0], &rect[0], &has[1], &rect[1]);
      if (spread && s.Side == 2 && has[0]) {
        const KxRect whole = rect[0];
        rect[0] = KxRect(whole.left, whole.top, whole.right / 2, whole.bottom);
        rect[1] = KxRect(whole.right / 2, whole.top, whole.right, whole.bottom);
        has[1] = 1;
      }
    }
  } else if (range == 3) {
    PKSelectArea* selection = page->GetSelectArea();
    KxRect bounds;
    // A selection goes to the left group whichever side is chosen. Without one neither side has a
    // rectangle, and the loop below hides both.
    if (selection && selection->GetLayer() && selection->GetAreaRect(0, &bounds)) {
      rect[0] = page->LayerRectToPage(bounds, selection->GetLayer());
      has[0] = 1;
    }
  }
  // Two-up with both pages prints one sheet across the spread, so the two rectangles are joined
  // and the right group is left without one.
  if (mode == 4 && s.Side == 2 && has[0] && has[1]) {
    rect[0].right = rect[1].right;
    has[1] = 0;
  }

  SideGroup* groups[2] = {&m_left, &m_right};
  for (int side = 0; side < 2; ++side) {
    SideGroup& g = *groups[side];
    if (!has[side]) {
      // The side is hidden but its sheets are kept, so they are there again, with their positions,
      // when the side comes back.
      g.shown = g.visible = 0;
      for (_CTRLINFOS& sheet : g.sheets) sheet.bodyDrag = 0;
      continue;
    }
    // In mode 6 the area belongs to the user, who may have dragged it, and must not be reset to
    // the computed rectangle.
    if (mode != 6) g.area.SetRect(rect[side]);
    const int n = Wanted();
    int w = 0, h = 0;
    SheetSize(g.area, g, spread, w, h);
    // Resizing about the centre keeps sheets where the user put them while their size follows the
    // settings.
    for (_CTRLINFOS& sheet : g.sheets) sheet.ResizeAboutCentre(w, h);
    const int k = int(g.sheets.size());
    if (n < k) {
      for (int i = 0; i < k; ++i) {
        // Surplus sheets are switched off, not removed: with four sheets and two wanted, the first
        // two stay on and the last two go off.
        g.sheets[size_t(i)].enabled = g.sheets[size_t(i)].visible = i < n ? 1 : 0;
        g.sheets[size_t(i)].bodyHit = g.sheets[size_t(i)].bodyDrag = 0;
      }
    } else if (n > k) {
      AppendSheets(side, g, n - k, w, h);
    }
    g.enabled = g.shown = g.visible = 1;
  }
}

// Writes centre and size in millimetres, which stay valid if the page's resolution changes. There
// are four slots for sheets; those not used are reset, so nothing of a longer earlier layout
// remains.
void PKPrintControl::StoreGroup(const SideGroup& group, PKPrintPlacement& area, PKPrintPlacement* sheets) const {
  const double base = Base();
  auto mm = [base](int px) { return KxLength(double(px), KxLength::kUnitPixel, base).GetAs(KxLength::kUnitMillimeter); };
  auto store = [&](const _CTRLINFOS& item, PKPrintPlacement& out) {
    const double x0 = mm(item.corners[0].x), y0 = mm(item.corners[0].y);
    const double x2 = mm(item.corners[2].x), y2 = mm(item.corners[2].y);
    out = {1, (x0 + x2) / 2.0, (y0 + y2) / 2.0, x2 - x0, y2 - y0};
  };
  store(group.area, area);
  const size_t stored = std::min<size_t>(group.sheets.size(), 4);
  for (size_t i = 0; i < 4; ++i) {
    if (i < stored)
      store(group.sheets[i], sheets[i]);
    else
      sheets[i] = PKPrintPlacement();
  }
}

void PKPrintControl::StoreToSettings() {
  if (!m_settings || !m_page) return;
  PKPrintSettings& s = *m_settings;
  s.PrinterWidth = m_printerWidth;
  s.PrinterHeight = m_printerHeight;
  s.PrinterResolution = m_printerResolution;
  // Only visible sides are written; the placement stored earlier for a hidden side stays as it
  // was.
  if (m_left.visible) StoreGroup(m_left, s.LeftPage, s.LeftPaper);
  if (m_right.visible) StoreGroup(m_right, s.RightPage, s.RightPaper);
}

void PKPrintControl::RestoreGroup(SideGroup& group, const PKPrintPlacement& area, const PKPrintPlacement* sheets,
                                  int n) const {
  const double base = Base();
  auto toRect = [base](const PKPrintPlacement& p) {
    auto px = [base](double mm) { return KxLength(mm, KxLength::kUnitMillimeter, base).GetAsPixel(base); };
    const int cx = px(p.CenterX), cy = px(p.CenterY), w = px(p.Width), h = px(p.Height);
    return KxRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
  };
  // An area that was not stored leaves the one Setup computed in place.
  if (area.Enable == 1) {
    group.area.enabled = group.area.visible = 1;
    group.area.SetRect(toRect(area));
  }
  // Collected in a list of its own so that the group's sheets are replaced only if at least one
  // was stored; otherwise those made by Setup remain.
  std::vector<_CTRLINFOS> restored;
  for (int i = 0; i < std::min(n, 4); ++i) {
    if (sheets[i].Enable != 1) continue;
    _CTRLINFOS sheet;
    sheet.SetRect(toRect(sheets[i]));
    restored.push_back(sheet);
  }
  if (!restored.empty()) group.sheets = restored;
}

void PKPrintControl::Attach(PKPrintSettings* settings, PKPageDocument* page) {
  // Setup comes first to provide a complete layout, which stands where nothing is restored.
  Setup(settings, page);
  if (!settings || !page) return;
  const PKPrintSettings& s = *settings;
  const int mode = s.OutputSize;
  // Stored placements apply only to the printer page they were made for. In modes 1, 2 and 4 the
  // user cannot move anything, so the computed layout is used there too.
  if (s.PrinterWidth != m_printerWidth || s.PrinterHeight != m_printerHeight ||
      s.PrinterResolution != m_printerResolution || mode == 1 || mode == 2 || mode == 4)
    return;
  const int n = s.Separate == 1 ? s.SeparateCount : 1;
  RestoreGroup(m_left, s.LeftPage, s.LeftPaper, n);
  RestoreGroup(m_right, s.RightPage, s.RightPaper, n);
  auto hide = [](SideGroup& g) {
    g.shown = g.visible = 0;
    g.area.bodyHit = g.area.bodyDrag = 0;
  };
  // Restoring does not look at which sides are printed, so the unwanted one is hidden afterwards.
  // Side 0 is the left page, 1 the right; a page that is no spread uses the left group alone.
  if (!page->GetPageInfo()->IsSpread() || s.Side == 0)
    hide(m_right);
  else if (s.Side == 1)
    hide(m_left);
}

void PKPrintControl::RebuildSide(int side, SideGroup& group, int force) {
  const int n = Wanted();
  // The new sheets take their size from the first old one, so an empty group cannot be rebuilt.
  // Without force, a group of the right count keeps its positions.
  if (group.sheets.empty() || (int(group.sheets.size()) == n && !force)) return;
  // Must be read before the list is cleared.
  const int sw = group.sheets.front().Width(), sh = group.sheets.front().Height();
  group.sheets.clear();
  const KxRect area = group.area.Rect();
  const int A = area.Width(), B = area.Height();
  const KxPoint centre((area.left + area.right) / 2, (area.top + area.bottom) / 2);
  for (int k = 0; k < n; ++k) {
    KxRect r;
    if (n == 1) {
      const KxPoint c = SheetCentre(side, group.area, 1);
      r = KxRect(c.x - sw / 2, c.y - sh / 2, c.x - sw / 2 + sw, c.y - sh / 2 + sh);
    } else if (A < sw && sh < B) {  // narrower and taller than a sheet: stacked
      // The sheets spread evenly from the area's top to its bottom. With height 3000, sheet height
      // 1200 and three sheets, the tops lie at 0, 900 and 1800. The case n == 1 was taken above,
      // so n - 1 is not zero.
      const int top = area.top + k * (B - sh) / (n - 1);
      r = KxRect(centre.x - sw / 2, top, centre.x - sw / 2 + sw, top + sh);
    } else if (sw < A && B < sh) {  // wider and lower: side by side
      const int left = area.left + k * (A - sw) / (n - 1);
      r = KxRect(left, centre.y - sh / 2, left + sw, centre.y - sh / 2 + sh);
    } else {  // at the page area's corners
      // This order has to agree with SheetAnchor, or sheets would leave their corners when another
      // one is resized.
      switch (k) {
        case 0:
          r = KxRect(area.left, area.top, area.left + sw, area.top + sh);
          break;
        case 1:
          r = KxRect(area.right - sw, area.bottom - sh, area.right, area.bottom);
          break;
        case 2:
          r = KxRect(area.left, area.bottom - sh, area.left + sw, area.bottom);
          break;
        case 3:
          r = KxRect(area.right - sw, area.top, area.right, area.top + sh);
          break;
        default:
          r = KxRect(centre.x - sw / 2, centre.y - sh / 2, centre.x - sw / 2 + sw, centre.y - sh / 2 + sh);
          break;
      }
    }
    _CTRLINFOS sheet;
    sheet.SetRect(r);
    group.sheets.push_back(sheet);
  }
}

void PKPrintControl::RebuildSheets(int force) {
  if (!m_settings || !m_page) return;
  // Fit modes have a single computed sheet a side, with nothing to distribute; they are only
  // stored.
  if (!IsFitMode(SizeMode())) {
    if (m_left.enabled) RebuildSide(0, m_left, force);
    if (m_right.enabled) RebuildSide(1, m_right, force);
  }
  StoreToSettings();
}

// Does not change Rotate90 itself. Outside the fit modes it swaps the sides of the sheets on every
// call, so it has to be called once for each change of the setting.
void PKPrintControl::RotateSheets() {
  if (!m_settings || !m_page) return;
  const int mode = SizeMode();
  if (IsFitMode(mode)) {
    // A turned sheet has other proportions and so another fitted size; the sheets are dropped and
    // Setup makes them anew from the settings.
    for (SideGroup* g : {&m_left, &m_right}) {
      g->enabled = 0;
      g->sheets.clear();
    }
    Setup(m_settings, m_page);
  } else {
    for (SideGroup* g : {&m_left, &m_right}) {
      if (!g->enabled) continue;
      for (_CTRLINFOS& sheet : g->sheets) sheet.ResizeAboutCentre(sheet.Height(), sheet.Width());
    }
    // The count has not changed, so the rebuild must be forced to distribute the turned sheets. In
    // modes 2 and 6 they stay centred where they were.
    if (mode == 0 || mode == 3) RebuildSheets(1);
  }
  StoreToSettings();
}

void PKPrintControl::ResetSpreadOffsets() {
  if (!m_settings || !m_page) return;
  // Setup alone would keep the centres of existing sheets, so in fit modes they are dropped to be
  // placed afresh; in other modes their positions remain.
  if (IsFitMode(SizeMode())) {
    for (SideGroup* g : {&m_left, &m_right}) {
      g->enabled = 0;
      g->sheets.clear();
    }
  }
  Setup(m_settings, m_page);
  StoreToSettings();
}

void PKPrintControl::ChangeSizeMode() {
  // Mode 6 keeps the present sheets and areas as the starting point for the user's own sizes.
  if (!m_settings || !m_page || SizeMode() == 6) return;
  const int pages = m_settings->Side;
  if (pages == 0 || pages == 2) {
    m_left.enabled = 0;
    m_left.sheets.clear();
  }
  if (pages == 1 || pages == 2) {
    m_right.enabled = 0;
    m_right.sheets.clear();
  }
  Setup(m_settings, m_page);
  // Forced, because Setup has just made the wanted number of sheets in a cascade and they would
  // otherwise not be distributed over the area.
  RebuildSheets(1);
  StoreToSettings();
}

// ---- Pointer ------------------------------------------------------------------------

int PKPrintControl::Interactive(int forPress) const {
  const PKPageEditViewBase* view = View();
  if (!m_settings || !m_page || !view || !view->printLayoutShown) return 0;
  // The high bit is set while the key is down.
  if (GetKeyState(VK_SPACE) & 0x8000) return 0;  // the view scrolls
  const int mode = SizeMode();
  // With forPress, modes 1, 2 and 4 refuse the pointer because their layout is computed; without
  // it, a shown layout is enough.
  return !forPress || !(mode == 1 || mode == 2 || mode == 4);
}

// With a frame opened, pointer positions count from the frame's origin while the items are in page
// pixels. DrawOverlay subtracts the same origin on the way back.
KxPoint PKPrintControl::Adjust(const KxPoint& point) const {
  const PKPageEditViewBase* view = View();
  if (!view || !view->GetOpenedFrame()) return point;
  const KxPoint origin = view->GetFrameOrigin(Base(), 0);
  return KxPoint(point.x + origin.x, point.y + origin.y);
}

double PKPrintControl::Tolerance() const {
  const PKPageEditViewBase* view = View();
  const double zoom = view && view->GetZoomScale() > 0.0 ? view->GetZoomScale() : 1.0;
  // Five window pixels in page pixels: 10 at zoom 0.5, 2.5 at zoom 2.
  return 5.0 / zoom;
}

// Stops at the first item for which f returns non-zero. Sheets come before areas, so a sheet lying
// on an area's edge wins, and areas take part only in mode 6.
template <class F>
int PKPrintControl::ForEachItem(F f) {
  for (SideGroup* g : {&m_left, &m_right})
    for (_CTRLINFOS& sheet : g->sheets)
      if (f(sheet, 1)) return 1;
  if (SizeMode() == 6)
    for (SideGroup* g : {&m_left, &m_right})
      if (f(g->area, 0)) return 1;
  return 0;
}

int PKPrintControl::HitItem(_CTRLINFOS& item, const KxPoint& p, int cornersToo) {
  if (!item.enabled || !item.visible) return 0;
  const double t = Tolerance();
  // Corners are tested before edges, because a point at a corner is usually near an edge too and
  // would start a move instead of a resize.
  if (cornersToo) {
    const int ti = SizePixels(t);
    for (_CTRLINFOS::Corner& c : item.corners) {
      if (p.x >= c.x - ti && p.x < c.x + ti && p.y >= c.y - ti && p.y < c.y + ti) {
        c.startX = c.x;
        c.startY = c.y;
        // A drag flag is 1 from the press and becomes 2 with the first step that moves the item.
        c.hit = c.drag = 1;
        return 1;
      }
    }
  }
  if (!OnEdge(item, p, t)) return 0;
  item.bodyHit = item.bodyDrag = 1;
  return 1;
}

int PKPrintControl::OnPointerDown(const KxPoint& point, uint32_t) {
  if (!Interactive(1)) return 0;
  const KxPoint p = Adjust(point);
  for (SideGroup* g : {&m_left, &m_right}) {
    for (_CTRLINFOS::Corner& c : g->area.corners) c.hit = c.drag = 0;
    // Flags left from an earlier press would make DragItem move the wrong item, since it takes the
    // first one flagged.
    for (_CTRLINFOS& sheet : g->sheets) sheet.ClearFlags();
  }
  const int mode6 = SizeMode() == 6;
  for (SideGroup* g : {&m_left, &m_right}) {
    if (!g->visible) continue;
    int hit = 0;
    for (_CTRLINFOS& sheet : g->sheets)
      if ((hit = HitItem(sheet, p, mode6)) != 0) break;
    if (!hit && mode6) hit = HitItem(g->area, p, 1);
    if (hit) {
      // Drags are measured from m_pressPoint, so it has to hold the adjusted point, like the
      // items.
      m_pressPoint = m_pressCopy = p;
      View()->Update(1, 1);
      return 1;
    }
  }
  return 0;
}

// All sheets share one size, so the others on both sides follow the dragged one. A lone sheet
// holds the corner opposite the dragged one; several hold the corners they were laid out at.
void PKPrintControl::KeepSheetsInStep(const _CTRLINFOS& dragged, int corner) {
  const int w = dragged.Width(), h = dragged.Height();
  for (SideGroup* g : {&m_left, &m_right}) {
    for (size_t i = 0; i < g->sheets.size(); ++i) {
      _CTRLINFOS& sheet = g->sheets[i];
      // Compared by address, so dragged must be the element inside the group and not a copy.
      if (&sheet == &dragged) continue;
      ResizeAnchored(sheet, w, h, g->sheets.size() == 1 ? Opposite(corner) : SheetAnchor(int(i)));
    }
  }
}

void PKPrintControl::KeepAreasInStep(const _CTRLINFOS& dragged, int corner) {
  _CTRLINFOS& other = &dragged == &m_left.area ? m_right.area : m_left.area;
  ResizeAnchored(other, dragged.Width(), dragged.Height(), Opposite(corner));
}

int PKPrintControl::DragItem(_CTRLINFOS& item, const KxPoint& p, int isSheet) {
  if (!item.enabled || !item.visible) return 0;
  if (SizeMode() == 6) {
    for (int c = 0; c < 4; ++c) {
      if (!item.corners[c].drag) continue;
      item.corners[c].drag = 2;
      const _CTRLINFOS::Corner anchor = item.corners[Opposite(c)];
      // The signs point from the fixed corner towards the dragged one, so the item cannot turn
      // over when the pointer crosses to the other side.
      const int dx = (c == 2 || c == 3) ? 1 : -1;  // corners 2 and 3 are on the right
      const int dy = (c == 1 || c == 2) ? 1 : -1;  // corners 1 and 2 at the bottom
      int x = 0, y = 0;
      if (isSheet) {
        // The sheet keeps the printer page's proportions.
        int pw = m_settings->PrinterWidth, ph = m_settings->PrinterHeight;
        if (m_settings->Rotate90 == 1) std::swap(pw, ph);
        int width = std::abs(p.x - anchor.x);
        if (width <= kMinSize) width = kMinSize;
        // Only the horizontal movement counts; the height follows from it. For a 2000 x 3000
        // printer page a width of 400 gives 600. The product is formed in 64 bits because it could
        // overflow an int.
        const int height = pw > 0 ? SizePixels(double(int64_t(width) * ph / pw)) : width;
        x = anchor.x + dx * width;
        y = anchor.y + dy * height;
      } else {
        // An area resizes freely, but each side stays at least kMinSize long: with the fixed
        // corner at 500 and the pointer at 550, the dragged one stops at 600.
        x = dx > 0 ? std::max(p.x, anchor.x + kMinSize) : std::min(p.x, anchor.x - kMinSize);
        y = dy > 0 ? std::max(p.y, anchor.y + kMinSize) : std::min(p.y, anchor.y - kMinSize);
      }
      item.SetRect(KxRect(std::min(x, anchor.x), std::min(y, anchor.y), std::max(x, anchor.x), std::max(y, anchor.y)));
      if (isSheet)
        KeepSheetsInStep(item, c);
      else
        KeepAreasInStep(item, c);
      m_pressPoint = p;
      return 1;
    }
  }
  if (!item.bodyDrag) return 0;
  item.bodyDrag = 2;
  for (_CTRLINFOS::Corner& c : item.corners) {
    // Adds only the step since the last point, which is why m_pressPoint moves along below. From a
    // press at 100, points 110 and 130 shift the item by 10 and then 20.
    c.x += p.x - m_pressPoint.x;
    c.y += p.y - m_pressPoint.y;
  }
  m_pressPoint = p;
  return 1;
}

int PKPrintControl::OnPointerDrag(const KxPoint& point, HWND) {
  if (!Interactive(1)) return 0;
  PKPageEditViewBase* view = View();
  const KxPoint p = Adjust(point);
  m_lastPoint = p;
  const KxPoint w = view->PageToWindowPoint(p.x, p.y);
  // A pointer still on the same window pixel as both remembered points is accepted without moving
  // anything or redrawing.
  if (w == view->PageToWindowPoint(m_pressPoint.x, m_pressPoint.y) &&
      w == view->PageToWindowPoint(m_pressCopy.x, m_pressCopy.y))
    return 1;
  if (!ForEachItem([&](_CTRLINFOS& item, int isSheet) { return DragItem(item, p, isSheet); })) return 0;
  m_pressCopy = p;
  view->Update(1, 1);
  return 1;
}

int PKPrintControl::OnPointerUp(const KxPoint& point, uint32_t) {
  if (!m_settings || !m_page) return 0;
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: a sheet or corner in hand goes where
  // the button went up, as a last step would take it.
  OnPointerDrag(point, nullptr);
  // Becomes 1 if something was in hand, even if it never moved, since a flag of 1 from the press
  // counts too.
  int any = 0;
  auto release = [&any](_CTRLINFOS& item) {
    if (item.bodyDrag) any = 1;
    for (const _CTRLINFOS::Corner& c : item.corners)
      if (c.drag) any = 1;
    item.bodyDrag = 0;
    for (_CTRLINFOS::Corner& c : item.corners) c.drag = 0;
  };
  for (SideGroup* g : {&m_left, &m_right}) {
    if (!g->visible) continue;
    for (_CTRLINFOS& sheet : g->sheets) release(sheet);
    if (SizeMode() == 6) release(g->area);
  }
  // Drag steps change only the control's own items; this is where their result reaches the
  // settings.
  StoreToSettings();
  return any;
}

int PKPrintControl::HoverItem(const _CTRLINFOS& item, const KxPoint& p, int cornersToo, int* cursor) const {
  if (!item.enabled || !item.visible) return 0;
  const int ti = SizePixels(Tolerance());
  for (int c = 0; c < 4; ++c) {
    const _CTRLINFOS::Corner& k = item.corners[c];
    const bool over = cornersToo && p.x >= k.x - ti && p.x < k.x + ti && p.y >= k.y - ti && p.y < k.y + ti;
    // A corner in hand keeps its cursor even when the pointer has run ahead of it, for instance at
    // the smallest size.
    if (over || k.drag) {
      *cursor = (c == 0 || c == 2) ? kCursorSizeNWSE : kCursorSizeNESW;
      return 1;
    }
  }
  // A body that is being moved needs no edge test, for the same reason.
  if (item.bodyDrag != 2 && !OnEdge(item, p, Tolerance())) return 0;
  *cursor = kCursorMove;
  return 1;
}

int PKPrintControl::OnPointerHover(const KxPoint& point, int* cursorId, HWND) {
  if (!Interactive(1) || !cursorId) return 0;
  const KxPoint p = Adjust(point);
  const int mode6 = SizeMode() == 6;
  // Sheets offer their corners only in mode 6, as in OnPointerDown. Areas are visited only in that
  // mode, so theirs are always on offer.
  return ForEachItem([&](_CTRLINFOS& item, int isSheet) { return HoverItem(item, p, isSheet ? mode6 : 1, cursorId); });
}


// ---- Drawing ------------------------------------------------------------------------

void PKPrintControl::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view) return;
  PKBitmap* band = view->GetDisplayBitmap();
  if (!band || !band->GetPixels()) return;
  DrawOverlay(band->GetPixels(), band->GetWidth(), band->GetHeight(), band->GetDepth(), band->GetRowBytes(), view);
}

void PKPrintControl::DrawOverlay(uint8_t* pixels, int width, int height, int depth, int rowBytes,
                                 PKPageViewBase* view) {
  if (!view || !pixels || view->overlaysSuppressed || !view->printLayoutShown || !m_settings || !m_page) return;
  if (width <= 0 || height <= 0 || (depth != 8 && depth != 24 && depth != 32)) return;
  constexpr uint32_t kShade = 0xE6404040u, kSheet = 0xC0FFFFFFu, kOpaqueWhite = 0xFFFFFFFFu,
                     kClear = 0x00FFFFFFu, kSheetEdge = 0xF000FF00u, kAreaEdge = 0xFF0000FFu;
  constexpr int kLineWidth = 2;
  const int preview = view->outputPreviewMode != 0;
  PKBitmap overlay;
  overlay.Create(width, height, depth);
  // Everything starts out shaded. The sheets, their printed parts, the sheet outlines and the area
  // outlines follow in this order, so that the outlines are not painted over by the fills.
  overlay.FillRect(KxRect(0, 0, width, height), kShade, 0);

  const KxPoint frame = view->GetOpenedFrame() ? view->GetFrameOrigin(Base(), 0) : KxPoint(0, 0);
  const KxRect viewRect = view->GetViewRect(0);
  auto toBand = [&](int x, int y) {
    // Goes from page pixels to the frame's coordinates, then to the window, then to the band,
    // whose first pixel is the view rectangle's top left corner.
    const KxPoint w = view->PageToWindowPoint(x - frame.x, y - frame.y);
    POINT p;
    p.x = w.x - viewRect.left;
    p.y = w.y - viewRect.top;
    return p;
  };
  auto corners = [&](const _CTRLINFOS& item, POINT out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = toBand(item.corners[c].x, item.corners[c].y);
  };
  auto fill = [&](const POINT q[4], uint32_t colour) {
    // Without rotation two opposite corners describe the rectangle, in whichever order they come;
    // a rotated one is no longer parallel to the axes and needs the polygon.
    if (view->GetRotationAngle() == 0) {
      overlay.FillRect(KxRect(std::min(q[0].x, q[2].x), std::min(q[0].y, q[2].y), std::max(q[0].x, q[2].x),
                              std::max(q[0].y, q[2].y)),
                       colour, 0);
    } else {
      overlay.FillPolygon(q, 4, colour, 0);
    }
  };
  auto edges = [&](const POINT q[4], uint32_t colour, int mode) {
    for (int e = 0; e < 4; ++e) {
      const POINT& a = q[e];
      const POINT& b = q[(e + 1) % 4];
      overlay.DrawLine(int(a.x) - 1, int(a.y) - 1, int(b.x) - 1, int(b.y) - 1, kLineWidth, colour, mode);
    }
  };
  const SideGroup* groups[2] = {&m_left, &m_right};
  auto eachShownSheet = [&](auto f) {
    for (const SideGroup* g : groups) {
      if (!g->enabled || !g->visible) continue;
      for (const _CTRLINFOS& sheet : g->sheets)
        if (sheet.visible) f(*g, sheet);
    }
  };
  eachShownSheet([&](const SideGroup&, const _CTRLINFOS& sheet) {
    POINT q[4];
    corners(sheet, q);
    fill(q, preview ? kOpaqueWhite : kSheet);
  });
  // The printed part of each sheet: where it meets its page area.
  eachShownSheet([&](const SideGroup& g, const _CTRLINFOS& sheet) {
    const KxRect a = g.area.Rect(), b = sheet.Rect();
    const KxRect meet(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom));
    // A sheet that misses its area, or only touches it, has no printed part; the inverted
    // rectangle must not reach fill, which would put its sides back in order and paint it.
    if (meet.left >= meet.right || meet.top >= meet.bottom) return;
    _CTRLINFOS part;
    part.SetRect(meet);
    POINT q[4];
    corners(part, q);
    fill(q, preview ? kOpaqueWhite : kClear);
  });
  eachShownSheet([&](const SideGroup&, const _CTRLINFOS& sheet) {
    POINT q[4];
    corners(sheet, q);
    edges(q, kSheetEdge, 1);
  });
  for (const SideGroup* g : groups) {
    if (!g->enabled || !g->visible) continue;
    POINT q[4];
    corners(g->area, q);
    edges(q, kAreaEdge, 0);
  }

  // The overlay onto the band: 8- and 24-bit bands take it as it is; on a
  // 32-bit band it darkens by its alpha where the band has not been covered.
  const uint8_t* src = overlay.GetPixels();
  const int bytes = depth / 8;
  for (int y = 0; y < height; ++y) {
    // The two bitmaps may pad their rows differently, so each uses its own row length.
    const uint8_t* o = src + size_t(y) * size_t(overlay.GetRowBytes());
    uint8_t* d = pixels + size_t(y) * size_t(rowBytes);
    if (depth != 32) {
      std::copy(o, o + size_t(width) * size_t(bytes), d);
      continue;
    }
    for (int x = 0; x < width; ++x, o += 4, d += 4) {
      const int j = d[3], oa = o[3];
      // A band pixel with alpha 0 has not been covered yet and counts as white paper.
      if (j == 0) d[0] = d[1] = d[2] = 255;
      // The overlay's strength shrinks as the band's alpha grows and is 0 at 255, so covered
      // pixels keep their colour. For the shade on an uncovered pixel, k is 230, each colour falls
      // from 255 to 84, and the alpha becomes 231.
      const int k = ((255 - j) * (oa + 1)) >> 8;
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::max(0, d[c] - (((255 - o[c]) * k) >> 8)));
      d[3] = uint8_t(255 - (((255 - oa) * (255 - j)) >> 8));
    }
  }
}

}  // namespace PKTOOL
