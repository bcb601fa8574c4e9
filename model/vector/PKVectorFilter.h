// The region of a line operation: a mask image (a point is inside where the
// mask pixel under it is non-zero), a target rectangle in vector units, or
// everything. Answers whether a point, a curve segment or a whole stroke
// lies in it. The base of the operations that edit existing vector lines.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKVectorBase.h"

class KxVOffscreen;

namespace PKTOOL {

class PKVectorPacket;

class PKVectorFilter : public PKVectorBase {
public:
  PKVectorFilter();
  ~PKVectorFilter() override;

  // Forgets the region; the abort switch stays.
  virtual int Reset();

  // origin: the mask layer's position in base-resolution pixels.
  void SetMask(KxVOffscreen* mask, const KxPoint& origin);
  void SetTargetRect(const KxRect& rect);
  const KxRect& GetTargetRect() const { return m_target; }
  KxVOffscreen* GetMask() const { return m_mask; }
  const KxPoint& GetMaskOrigin() const { return m_origin; }
  bool IsRectTest() const { return m_rectTest != 0; }
  void SetAbortCheck(bool on) { m_abortCheck = on ? 1 : 0; }
  bool GetAbortCheck() const { return m_abortCheck != 0; }

  KxPoint VectorToMaskPixel(const KxPoint& v) const;
  KxRect MaskRectToVector(const KxRect& maskPixels) const;

  int IsPointInside(const KxPoint& v) const;
  // all = 1: every sample inside; all = 0: any sample inside. Without a mask
  // only the end points are samples.
  int IsSegmentInside(const KxPoint seg[3], int all) const;
  int IsStrokeInside(const PKVectorPacket& store, int stroke, int all) const;

private:
  KxVOffscreen* m_mask = nullptr;
  double m_maskResolution = 0;
  double m_baseResolution = 0;
  KxPoint m_origin;
  int32_t m_rectTest = 0;
  KxRect m_target;
  int32_t m_abortCheck = 0;
};

// Length of a segment as the polyline through 65 of its points.
double pkSegmentLength(const KxPoint seg[3]);

}  // namespace PKTOOL
