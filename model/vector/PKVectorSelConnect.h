// Merging a stroke with another stroke of the same style that it runs along:
// near the stroke's ends a stroke of the other data base within the
// connection distance is looked for, the stretch where the two run together
// is paired sample by sample, and one new stroke is built from the head of
// one stroke, the shared stretch with the wider of the two pressures, and
// the tail of the other. The new stroke replaces both, and the search goes
// on from it until nothing more connects.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKVectorFilter.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

class PKVectorDataBase;
class PKVectorPacket;

class PKVectorSelConnect : public PKVectorFilter {
public:
  // One sample of stroke a and the place of stroke b nearest to it.
  struct PresPairData {
    _VVPRESSURE a;
    int32_t aPoint;
    _VVPRESSURE b;
    int32_t bPoint;
    KxPoint sample;
    double bAlong;  // distance along b from its start to the nearest place
  };
  // b's start and end covered, in forward and in reverse reading.
  struct Coverage {
    bool fs = false, fe = false, rs = false, re = false;
  };

  PKVectorSelConnect();
  ~PKVectorSelConnect() override;

  // 1 when at least one connection was made. consumed: the strokes of B that
  // were merged away (already removed; a stroke made by a later pass may
  // reuse such an index); changed: the area of the new stroke
  // and every removed one, in vector units.
  int ConnectStroke(PKVectorDataBase& dbA, PKVectorDataBase& dbB, int distance, int a, int& newStroke,
                    KxTArray<int>& consumed, KxRect& changed);

  int FindNearStroke(const KxPoint& p, int& found);
  // The pair list from point `point` of a on; length > 0 is the first
  // piece's length. endReached when a's chain ran out while pairing.
  void CollectPairs(int point, int firstEntry, double length, bool& endReached, int& nextPoint, KxPoint& lastEnd);
  int AnalyzeOverlap(Coverage& cover, bool& reverse);
  bool DecideModes(bool atStart, bool endReached, Coverage cover, bool reverse);
  int TryConnect(int point, const KxPoint& segStart, float position, int& nextPoint, KxPoint& segEnd, bool atStart,
                 bool& endReached, double length);
  void BuildMergedStroke();
  void SmoothJunctions();
  void ClearPairs();

  const std::vector<PresPairData>& Pairs() const { return m_pairs; }
  const std::vector<_VCURVE>& Pieces() const { return m_pieces; }
  const std::vector<_VVPRESSURE>& Entries() const { return m_entries; }
  int GetHeadMode() const { return m_headMode; }
  int GetTailMode() const { return m_tailMode; }
  const _VSTROKEHEADER& GetHeader() const { return m_header; }

private:
  // The pressure of entry e of record `point` in the stroke being built.
  _VVPRESSURE MergedPressure(const _VVPRESSURE& e, int point, bool ofA, float factor, bool merge);
  // Appends the stretch of stroke a (ofA) or b from record f at position p0
  // (starting at s) to record z (or the stroke's end when z is 0), ending at
  // *e when given.
  void AppendRange(bool ofA, int f, float p0, int z, const KxPoint& s, const KxPoint* e, float factor, bool reverse,
                   bool merge);
  void Segment(const PKVectorPacket& st, int stroke, int point, KxPoint seg[3]) const;
  double AlongB(int point, int offset) const;

  int m_distance = 0;
  _VSTROKEHEADER m_header{};
  float m_widthA = 0, m_widthB = 0, m_common = 1;
  bool m_constA = false, m_constB = false;
  PKVectorPacket* m_storeA = nullptr;
  PKVectorPacket* m_storeB = nullptr;
  PKVectorDataBase* m_dbA = nullptr;
  PKVectorDataBase* m_dbB = nullptr;
  int m_a = 0, m_b = 0;
  std::vector<PresPairData> m_pairs;
  std::vector<_VCURVE> m_pieces;
  std::vector<_VVPRESSURE> m_entries;
  int m_headJunction = 0, m_tailJunction = 0;
  int m_headMode = 0, m_tailMode = 0;
  size_t m_cursor = 0;
  bool m_merging = false;
};

}  // namespace PKTOOL
