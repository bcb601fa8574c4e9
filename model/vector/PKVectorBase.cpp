/*
 * Converts coordinates between a layer's pixels and vector units, and from vector units to inches.
 * Points and rectangles go through two scalar conversions that join the layer's position with an
 * offset inside its image. Nothing is cached, so a changed position or resolution counts from the
 * next call. Without a layer the pixel conversions give 0.
 */
#include "PKVectorBase.h"

#include <cstdint>

#include "PKLayer.h"
#include "PKPixelConvert.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

PKVectorBase::~PKVectorBase() = default;

int PKVectorBase::ToVectorUnits(double inches) { return pkTruncToInt(inches * kVectorUnitsPerInch); }

// v = trunc(p x 4800 / base) + trunc(c / resolution x 4800); the position
// product is taken in 64 bits before the division in double.
int PKVectorBase::PixelToVector(int position, int c) const {
  double base = m_layer ? m_layer->GetBaseResolution() : 0.0;
  double res = m_layer ? m_layer->GetResolution() : 0.0;
  // With position 300 at base 1200 and c 150 at resolution 600, p and q are both 1200 and the
  // result is 2400. A base or resolution of 0 drops its term instead of dividing by it.
  int p = base > 0 ? pkTruncToInt(double(int64_t(position) * kVectorUnitsPerInch) / base) : 0;
  int q = res > 0 ? pkTruncToInt(c / res * kVectorUnitsPerInch) : 0;
  return pkAddClamped(p, q);
}

int PKVectorBase::VectorToPixel(int v, int position) const {
  double base = m_layer ? m_layer->GetBaseResolution() : 0.0;
  double res = m_layer ? m_layer->GetResolution() : 0.0;
  if (res <= 0) return 0;
  // The position is taken to the layer's own resolution before it is subtracted: v 2400 at 600 is
  // 300, position 300 at base 1200 is 150, which leaves pixel 150.
  int q = base > 0 ? pkTruncToInt(position * res / base) : 0;
  return pkAddClamped(pkTruncToInt(v / double(kVectorUnitsPerInch) * res), -int64_t(q));
}

KxPoint PKVectorBase::PixelToVectorPoint(const KxPoint& c) const {
  KxPoint pos = m_layer ? m_layer->GetPosition() : KxPoint();
  return KxPoint(PixelToVector(pos.x, c.x), PixelToVector(pos.y, c.y));
}

KxRect PKVectorBase::PixelToVectorRect(const KxRect& r) const {
  KxPoint pos = m_layer ? m_layer->GetPosition() : KxPoint();
  // Edges are converted as coordinates, so rectangles that share an edge in pixels still share it
  // in vector units.
  return KxRect(PixelToVector(pos.x, r.left), PixelToVector(pos.y, r.top), PixelToVector(pos.x, r.right),
                PixelToVector(pos.y, r.bottom));
}

KxPoint PKVectorBase::VectorToPixelPoint(const KxPoint& v) const {
  KxPoint pos = m_layer ? m_layer->GetPosition() : KxPoint();
  return KxPoint(VectorToPixel(v.x, pos.x), VectorToPixel(v.y, pos.y));
}

KxRect PKVectorBase::VectorToPixelRect(const KxRect& v) const {
  KxPoint pos = m_layer ? m_layer->GetPosition() : KxPoint();
  return KxRect(VectorToPixel(v.left, pos.x), VectorToPixel(v.top, pos.y), VectorToPixel(v.right, pos.x),
                VectorToPixel(v.bottom, pos.y));
}

KxPointD PKVectorBase::VectorToInches(const KxPoint& v) { return VectorToInches(v.x, v.y); }

KxPointD PKVectorBase::VectorToInches(int x, int y) {
  return KxPointD(double(x) / kVectorUnitsPerInch, double(y) / kVectorUnitsPerInch);
}

KxRectD PKVectorBase::VectorRectToInches(int l, int t, int r, int b) {
  constexpr double u = kVectorUnitsPerInch;
  return KxRectD(l / u, t / u, r / u, b / u);
}

int PKVectorBase::VectorLengthToPixels(int v) const {
  double res = m_layer ? m_layer->GetResolution() : 0.0;
  return pkTruncToInt(v / double(kVectorUnitsPerInch) * res);
}

}  // namespace PKTOOL
