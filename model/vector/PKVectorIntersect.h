// Separation of the strokes a region concerns into two result stores and two
// index lists, in one of four ways (run types):
//   0 cut at the region's boundary: inside pieces to the inside store, the
//     outside pieces of the same strokes to the outside store;
//   1 trim to the crossings next to the region;
//   2 whole strokes with any sample inside, copied to the inside store;
//   3 whole strokes with every sample inside, copied likewise.
// The touched list names the source strokes a caller deletes when it applies
// the result (adding the outside store back in their place); the untouched
// list the candidates that were not taken. The data base is not changed.
#pragma once

#include <cstdint>
#include <vector>

#include "KxTArray.h"
#include "PKVectorFilter.h"
#include "PKVectorPacket.h"

class KxVOffscreen;

namespace PKTOOL {

class PKSelectAreaBase;
class PKVectorDataBase;

class PKVectorIntersect : public PKVectorFilter {
public:
  enum RunType { kCut = 0, kTrim = 1, kTouching = 2, kInside = 3 };

  PKVectorIntersect();
  ~PKVectorIntersect() override;

  int Reset() override;

  // out: the taken strokes' bounds in layer pixels (all zero when nothing).
  int Run(PKVectorDataBase& db, const KxRect& candidates, KxRect& out, int type);
  int RunWithMask(PKVectorDataBase& db, KxVOffscreen* mask, const KxPoint& origin, const KxRect& maskRect,
                  KxRect& out, int type);
  int RunInSelection(PKVectorDataBase& db, PKSelectAreaBase* selection, KxRect& out, int type);
  int RunInRect(PKVectorDataBase& db, const KxRect& rect, KxRect& out, int type);

  bool GetResultBounds(KxRect& out) const;
  bool CopyResultTo(PKVectorDataBase& db) const;

  // Splits the segment where the region changes along it; 1 when both parts
  // are longer than 4 units.
  int FindBoundaryCrossing(const KxPoint seg[3], KxPoint first[3], KxPoint second[3], double& t) const;
  static void SplitPressures(const KxPoint seg[3], std::vector<_VVPRESSURE> entries, const KxPoint first[3],
                             std::vector<_VVPRESSURE>& firstEntries, const KxPoint second[3],
                             std::vector<_VVPRESSURE>& secondEntries);
  int SplitStrokeByRegion(const PKVectorPacket& source, int stroke);

  // Crossings and trimming.
  struct INTERSECT_INFO {
    int32_t kind;      // 0 enters the region, 1 leaves it, 2 crosses a stroke
    int32_t position;  // segment index in the stroke
    float t;
  };
  struct TEMP_REC_RECT {
    int32_t point;
    KxRect box;
    KxPoint seg[3];
  };
  struct TEMP_SHORT_CURVE {
    KxPoint seg[3];
    float t0, t1;
    KxRect box;
    int32_t flat;
  };
  static void BuildSegmentRects(int stroke, std::vector<TEMP_REC_RECT>& out, const PKVectorPacket& store);
  void SplitMonotone(std::vector<TEMP_SHORT_CURVE>& out, const KxPoint seg[3]) const;
  int IntersectSegments(const KxPoint a[3], const KxPoint b[3], std::vector<float>& out) const;
  int IntersectStrokes(const PKVectorPacket& store, int a, int b, std::vector<INTERSECT_INFO>& out) const;
  int TrimStroke(PKVectorDataBase& db, const PKVectorPacket& store, int stroke);

  PKVectorPacket& Inside() { return m_inside; }
  PKVectorPacket& Outside() { return m_outside; }
  const KxTArray<int>& Touched() const { return m_touched; }
  const KxTArray<int>& Untouched() const { return m_untouched; }

private:
  int OpenPiece(bool inside, const PKVectorPacket& source, int stroke, const KxPoint& start);
  void AppendPoint(PKVectorPacket& store, int piece, int& lastPoint, const KxPoint& ctrl, const KxPoint& end,
                   const std::vector<_VVPRESSURE>& entries);
  void ClosePiece(PKVectorPacket& store, int piece);
  TEMP_SHORT_CURVE ShortCurve(const KxPoint seg[3], float t0, float t1) const;

  PKVectorPacket m_inside;
  PKVectorPacket m_outside;
  KxTArray<int> m_touched;
  KxTArray<int> m_untouched;
};

}  // namespace PKTOOL
