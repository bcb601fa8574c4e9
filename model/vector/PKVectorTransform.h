// The pending transform of part of a vector layer's strokes. Begin separates
// the strokes a selection or rectangle takes into work stores; every Apply
// maps the saved, untransformed pieces through a destination quadrilateral
// (with a one-dimensional perspective correction per axis when opposite
// edges differ) and clips them to the target rectangle. The layer's data
// base changes only on Commit, which replaces the taken strokes by the
// pieces left outside and the transformed pieces, in one undo item.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKVectorBase.h"
#include "PKVectorDataBase.h"
#include "PKVectorIntersect.h"
#include "PKVectorPacket.h"

namespace PKTOOL {

class PKDoItemVectorLayer;
class PKSelectAreaBase;

class PKVectorTransform : public PKVectorBase {
public:
  // Edge measures of the current Apply: destination edge lengths over the
  // source ones (r1 top, r2 bottom, r3 left, r4 right) and the perspective
  // factors p = r4 / r3 and q = r2 / r1.
  struct Measures {
    double r1 = 1, r2 = 1, r3 = 1, r4 = 1, p = 1, q = 1;
  };

  PKVectorTransform();
  ~PKVectorTransform() override;

  void Initialize(PKVectorDataBase& source);
  void Reset();
  bool Begin(PKVectorDataBase& source, PKSelectAreaBase* selection, const KxRect* rect, PKDoItemVectorLayer* undo,
             KxRect& out, int type);
  // Corners: top-left, bottom-left, bottom-right, top-right.
  bool Apply(const KxPoint src[4], const KxPoint dst[4], KxRect& out, bool changeWidth);
  bool GetOldAreaRect(const KxRect& pixels, KxRect& out) const;
  void GetAffectedPixelRect(KxRect& out) const;
  bool Commit(PKVectorDataBase& source, int layerId, KxRect& out);

  static KxPoint MapPoint(const KxPoint src[4], const KxPoint dst[4], const KxPoint& p, const Measures& m);
  void TransformStroke(PKVectorPacket& store, int stroke, const KxPoint src[4], const KxPoint dst[4],
                       const Measures& m) const;
  static void ScalePressures(const KxPoint src[4], PKVectorPacket& store, int point, const KxPoint& a,
                             const KxPoint& b, const Measures& m);
  static Measures MeasureEdges(const KxPoint src[4], const KxPoint dst[4]);

  PKVectorDataBase& Transformed() { return m_transformed; }
  PKVectorDataBase& Remaining() { return m_remaining; }
  PKVectorIntersect& Separation() { return m_separation; }
  const KxRect& GetOldArea() const { return m_oldArea; }

private:
  bool m_initialized = false;
  PKVectorIntersect m_separation;
  PKVectorPacket m_saved;
  PKVectorDataBase m_transformed;
  PKVectorDataBase m_remaining;
  PKDoItemVectorLayer* m_undo = nullptr;
  KxRect m_oldArea;
  KxRect m_previewBounds;
  KxRect m_target;
  bool m_changeWidth = false;
};

}  // namespace PKTOOL
