/*
 * Computes, without drawing anything, how a layer's pixels land on a target image. PlaceToneLayer
 * first cuts the request to the target and to the layer's stored rectangle, then turns positions
 * and anchors into layer pixels, and last picks one of three mappings from the layer's resolution
 * step: whole-number reduction, whole-number magnification or a free factor. Until a mapping is
 * picked the result keeps its default mode kNothing, so each early return means there is nothing
 * to draw. ToTarget later maps layer rectangles with the chosen factors.
 */
#include "PKToneLayerPlacement.h"

#include <algorithm>
#include <cmath>

#include "PKDrawRequest.h"
#include "PKPageInfo.h"
#include "PKToneLayer.h"

namespace PKTOOL {

namespace {

// C++ division cuts toward zero; this rounds down instead, so FloorDiv(-5, 4) is -2 and not -1,
// and pixels left of the origin fall into the right group.
int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int CeilDiv(int a, int b) { return -FloorDiv(-a, b); }

int Trunc(double v) { return static_cast<int>(v); }

}  // namespace

KxRect PKToneLayerPlacement::ToTarget(const KxRect& r) const {
  // The offset is added before the multiplication because it counts layer pixels; below, shift is
  // added after the division because it counts target pixels.
  if (mode == kMagnified) {
    const int d = magnification;
    return KxRect((r.left + offset.x) * d, (r.top + offset.y) * d, (r.right + offset.x) * d,
                  (r.bottom + offset.y) * d);
  }
  const int g = reduction;
  return KxRect(FloorDiv(r.left, g) + shift.x, FloorDiv(r.top, g) + shift.y, CeilDiv(r.right, g) + shift.x,
                CeilDiv(r.bottom, g) + shift.y);
}

PKToneLayerPlacement PlaceToneLayer(const PKToneLayer& layer, double target, int targetWidth, int targetHeight,
                                    const PKDrawRequest& request) {
  PKToneLayerPlacement p;
  const double L = layer.GetResolution();
  const double base = layer.GetBaseResolution();
  // Written as negated comparisons so that a NaN resolution also ends here.
  if (!(L > 0.0) || !(base > 0.0) || !(target > 0.0)) return p;

  KxRect area(std::max(request.left, 0), std::max(request.top, 0), std::min(request.right, targetWidth),
              std::min(request.bottom, targetHeight));
  // The layer's stored rectangle limits the drawing. It is kept in the
  // layer's own pixels, which are page pixels only for a layer at the page's
  // resolution: a layer at a lower one (a reduced preview copy) would else be
  // cut to the part of the page its pixel count covers.
  const KxRect& stored = layer.GetStoredRect();
  if (!stored.IsRectEmpty()) {
    KxRect s = stored;
    if (target != L) {
      s = KxRect(Trunc(target * (stored.left + 0.9) / L), Trunc(target * (stored.top + 0.9) / L),
                 Trunc(target * stored.right / L), Trunc(target * stored.bottom / L));
    }
    // The request origin is in base-resolution pixels and must be scaled to the target before the
    // subtraction.
    const KxPoint at(Trunc(request.originX * target / base), Trunc(request.originY * target / base));
    s = KxRect(s.left - at.x, s.top - at.y, s.right - at.x, s.bottom - at.y);
    area = KxRect(std::max(area.left, s.left), std::max(area.top, s.top), std::min(area.right, s.right),
                  std::min(area.bottom, s.bottom));
  }
  if (area.right <= area.left || area.bottom <= area.top) return p;
  p.area = area;

  const KxPoint position = layer.GetPosition();
  p.offset = KxPoint(Trunc((position.x - request.originX) * L / base), Trunc((position.y - request.originY) * L / base));
  // The area's page origin in layer pixels: the anchors are page points.
  const KxPoint areaOrigin(Trunc(request.originX * L / base), Trunc(request.originY * L / base));
  const KxPoint toneOrigin = layer.GetToneOrigin(), centre = layer.GetRotationCentre();

  const int step = layer.GetResolutionStep(target);
  // Step -3, for example, gives g = 8, entry 3 and 12.5 percent.
  if (step <= 0 && step >= -5) {
    const int g = 1 << -step;
    p.mode = PKToneLayerPlacement::kReduced;
    p.entry = -step;
    p.reduction = g;
    p.scale = 1.0 / g;
    p.shift = KxPoint(FloorDiv(p.offset.x, g), FloorDiv(p.offset.y, g));
    p.layerArea = KxRect(g * area.left - p.offset.x, g * area.top - p.offset.y, g * area.right - p.offset.x,
                         g * area.bottom - p.offset.y);
    p.origin = KxPoint(FloorDiv(toneOrigin.x - areaOrigin.x, g), FloorDiv(toneOrigin.y - areaOrigin.y, g));
    p.centre = KxPoint(FloorDiv(centre.x - areaOrigin.x, g), FloorDiv(centre.y - areaOrigin.y, g));
    p.scalePercent = 100.0 / g;
    return p;
  }
  if (step >= 1 && step <= 3) {
    const int d = 1 << step;
    p.mode = PKToneLayerPlacement::kMagnified;
    p.entry = 6;
    p.magnification = d;
    p.scale = d;
    // Rounded outwards so that partly shown layer pixels count: with d = 4 and offset 1, target
    // columns 5 up to 9 give layer columns 0 up to 2.
    p.layerArea = KxRect(FloorDiv(area.left - p.offset.x * d, d), FloorDiv(area.top - p.offset.y * d, d),
                         CeilDiv(area.right - p.offset.x * d, d), CeilDiv(area.bottom - p.offset.y * d, d));
    p.origin = KxPoint((toneOrigin.x - areaOrigin.x) * d, (toneOrigin.y - areaOrigin.y) * d);
    p.centre = KxPoint((centre.x - areaOrigin.x) * d, (centre.y - areaOrigin.y) * d);
    p.scalePercent = 100.0 * d;
    return p;
  }
  // 16 or 32 times finer than the layer: nothing.
  const double f = target / L;
  // The area and offset are already filled in here, so a caller has to test the mode, not the
  // area.
  if (f == 16.0 || f == 32.0) return p;
  p.mode = PKToneLayerPlacement::kFreeScale;
  p.entry = -1;
  p.scale = f;
  p.layerArea = KxRect(Trunc(area.left / f) - p.offset.x, Trunc(area.top / f) - p.offset.y,
                       Trunc((area.right + 1) / f) - p.offset.x - 1, Trunc((area.bottom + 1) / f) - p.offset.y - 1);
  p.origin = KxPoint(int(std::lround((toneOrigin.x - areaOrigin.x) * f)), int(std::lround((toneOrigin.y - areaOrigin.y) * f)));
  p.centre = KxPoint(int(std::lround((centre.x - areaOrigin.x) * f)), int(std::lround((centre.y - areaOrigin.y) * f)));
  p.scalePercent = f * 100.0;
  return p;
}

}  // namespace PKTOOL
