// What the drawing tools snap to near the pointer: ruler objects, guide lines
// and grid lines. Ruler geometry is in 1/9600 inch, snap lines in inches from
// the origin of the frame opened in the view.
#include <algorithm>
#include <cmath>

#include "KxTArray.h"
#include "PKGridLayer.h"
#include "PKGuideLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageWindowBase.h"
#include "PKPixelConvert.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

constexpr double kRulerUnitsPerInch = 9600.0;

// Bounds of a straight or curve ruler's vertices in ruler units; false without
// vertices and for the other kinds, which guide by direction, not along an outline.
bool ObjectBounds(const PKRulerObject& object, KxRectD& out) {
  if (object.GetKind() != kRulerStraight && object.GetKind() != kRulerCurve) return false;
  const int n = object.GetVertexCount();
  if (n <= 0) return false;
  KxPointD p = object.GetVertex(0);
  out = KxRectD(p.x, p.y, p.x, p.y);
  for (int i = 1; i < n; ++i) {
    p = object.GetVertex(i);
    out.left = std::min(out.left, p.x);
    out.top = std::min(out.top, p.y);
    out.right = std::max(out.right, p.x);
    out.bottom = std::max(out.bottom, p.y);
  }
  return true;
}

// Closed bounds grown by one unit on every side touch the closed rectangle.
bool Touches(const KxRectD& bounds, const KxRect& rect) {
  return bounds.left - 1 <= rect.right && bounds.right + 1 >= rect.left && bounds.top - 1 <= rect.bottom &&
         bounds.bottom + 1 >= rect.top;
}

}  // namespace

int PKPageDocument::CollectRulerObjectsInRect(KxTArray<PKRulerObject*>& out, const RECT& rect, int which) {
  PKPageEditViewBase* view = PKPageWindowBase::GetActiveEditView();
  if (!view || view->GetSnapSwitch(PKPageViewBase::kSnapRulers) != 1 || (which != 0 && which != 1)) return 0;
  const double base = m_pageInfo.GetBaseResolution();
  const KxPoint origin = view->GetFrameOrigin(base, 0);
  auto units = [&](LONG c, int o) { return pkTruncToInt((c + o) / base * kRulerUnitsPerInch); };
  const KxRect area(units(rect.left, origin.x), units(rect.top, origin.y), units(rect.right, origin.x),
                    units(rect.bottom, origin.y));

  PKLayerArray* list = GetActiveLayerArray();
  if (!list) list = &m_layers;
  KxTArray<PKLayer*> rulers;
  list->CollectRulerLayersOf(rulers, list->GetCurrentLayer());
  int found = 0;
  for (int i = 0; i < rulers.GetCount(); ++i) {
    if (!rulers[i]->IsVisible()) continue;
    auto* ruler = static_cast<PKRulerLayer*>(rulers[i]);
    // The layer's bounds are those of all its objects together.
    KxRectD all;
    bool any = false;
    for (int k = 0; k < ruler->CountRulerObjects(); ++k) {
      KxRectD b;
      if (!ObjectBounds(*ruler->GetRulerObject(k), b)) continue;
      if (!any) all = b;
      all.left = std::min(all.left, b.left);
      all.top = std::min(all.top, b.top);
      all.right = std::max(all.right, b.right);
      all.bottom = std::max(all.bottom, b.bottom);
      any = true;
    }
    if (!any || !Touches(all, area)) continue;
    for (int k = 0; k < ruler->CountRulerObjects(); ++k) {
      PKRulerObject* object = ruler->GetRulerObject(k);
      KxRectD b;
      if (!ObjectBounds(*object, b) || !Touches(b, area)) continue;
      if (which == 1 && !object->IsSelected()) continue;
      out.Add(object);
      ++found;
    }
  }
  return found;
}

int PKPageDocument::CollectSnapLines(KxTArray<_SNAPLINE_DATA>& out, const RECT& r) {
  PKPageEditViewBase* view = PKPageWindowBase::GetActiveEditView();
  if (!view || view->GetSnapSwitch(PKPageViewBase::kSnapMaster) != 1) return 0;
  const double base = m_pageInfo.GetBaseResolution();
  KxRect rect(r);
  double ox = 0.0, oy = 0.0;
  if (view->GetOpenedFrame()) {
    const KxPoint origin = view->GetFrameOrigin(base, 0);
    rect.OffsetRect(origin.x, origin.y);
    ox = origin.x / base;
    oy = origin.y / base;
  }
  int found = 0;
  auto add = [&](double position, int vertical) {
    _SNAPLINE_DATA line;
    line.position = position;
    line.vertical = vertical;
    out.Add(line);
    ++found;
  };

  if (view->GetSnapSwitch(PKPageViewBase::kSnapGuides) == 1) {
    KxTArray<PKLayer*> guides;
    m_layers.CollectByBaseKind(guides, kLayerGuide);
    for (int i = 0; i < guides.GetCount(); ++i) {
      if (!guides[i]->IsVisible()) continue;
      const auto* layer = static_cast<const PKGuideLayer*>(guides[i]);
      for (int k = 0; k < layer->GetGuideCount(); ++k) {
        const PKGuide& guide = layer->GetGuide(k);
        const int p = guide.position.GetAsPixel(base);
        const double inches = guide.position.GetAs(KxLength::kUnitInch);
        if (guide.orientation == 1) {
          if (rect.left < p && p < rect.right) add(inches - ox, 1);
        } else if (rect.top < p && p < rect.bottom) {
          add(inches - oy, 0);
        }
      }
    }
  }

  if (view->GetSnapSwitch(PKPageViewBase::kSnapGrid) == 1) {
    KxTArray<PKLayer*> grids;
    m_layers.CollectByBaseKind(grids, kLayerGrid);
    const double l = rect.left / base, t = rect.top / base, rt = rect.right / base, b = rect.bottom / base;
    for (int i = 0; i < grids.GetCount(); ++i) {
      if (!grids[i]->IsVisible()) continue;
      const auto* grid = static_cast<const PKGridLayer*>(grids[i]);
      // The lines the view shows: the step thinned for the zoom, in inches.
      double step = 0.0;
      int32_t count = 0;
      if (!grid->ComputeLineStep(view->GetZoomScale(), KxLength::kUnitInch, step, count)) continue;
      const double w = step / count;
      KxLength px, py;
      grid->GetPositionLengths(px, py);
      // The origin moved onto or left of 0, so lines are counted from there.
      auto toOrigin = [w](double v) {
        int n = pkTruncToInt(v / w);
        if (n > 0) n += 1;
        return v - n * w;
      };
      const double x0 = toOrigin(px.GetAs(KxLength::kUnitInch));
      const double y0 = toOrigin(py.GetAs(KxLength::kUnitInch));
      for (int k = pkTruncToInt((l - x0) / w), last = pkTruncToInt((rt - x0) / w) + 1; k <= last; ++k)
        add(k * w + x0 - ox, 1);
      for (int k = pkTruncToInt((t - y0) / w), last = pkTruncToInt((b - y0) / w) + 1; k <= last; ++k)
        add(k * w + y0 - oy, 0);
    }
  }
  return found;
}

}  // namespace PKTOOL
