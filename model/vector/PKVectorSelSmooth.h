// Cleans up the vector lines of a region: joins line ends that nearly touch,
// deletes tiny strokes and smooths
// the rest by merging very short curve pieces, splitting very long ones,
// pulling control points toward their chords and re-joining the pieces at
// the midpoints of their control points. The region is a mask image (the
// selection or the area the tool painted) or the whole layer.
#pragma once

#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKVectorFilter.h"
#include "PKVectorTypes.h"

class KxVOffscreen;

namespace PKTOOL {

class PKDoItemVectorLayer;
class PKVector;
class PKVectorDataBase;
class PKVectorPacket;

class PKVectorSelSmooth : public PKVectorFilter {
public:
  // Pieces one stroke may be split into at most: coordinates from a file can
  // make a piece far longer than any drawn one.
  static constexpr int kMaxSplitsPerStroke = 4096;

  PKVectorSelSmooth();
  ~PKVectorSelSmooth() override;

  // s: smoothing strength in pixels at 600 dpi; area and changed in layer
  // pixels. True when any line changed. joinGap (vector units): strokes
  // whose ends run along another stroke within it are merged with it.
  bool Run(PKVector& vector, int joinGap, int strength, int shortLength, bool widen, KxVOffscreen* mask,
           const KxPoint& maskOrigin, const KxRect& area, KxRect& changed, PKDoItemVectorLayer* undo);

  bool Apply(std::vector<int>& strokes, int joinGap, int strength, int shortLength, const KxRect& area, KxRect& changed,
             PKDoItemVectorLayer* undo, bool compact);
  bool JoinEnds(std::vector<int>& strokes, int gap, KxRect& changed);
  bool RemoveShortStrokes(std::vector<int>& strokes, int length, KxRect& changed);
  bool SmoothStrokes(const std::vector<int>& strokes, int strength, KxRect& changed);
  bool FixPieceLengths(int stroke, int minimum, KxRect& changed);
  void MergeShortPiece(int stroke, int point, int previous);
  bool SplitLongPiece(int point, const KxPoint piece[3]);
  bool SmoothPoints(int stroke, int strength, int limit, KxRect& changed);
  static float AppendShiftedPressures(const PKVectorPacket& store, int point, float shift, bool withLast,
                                      std::vector<_VVPRESSURE>& out);
  KxRect GetPiecesRect(int stroke, const std::vector<int>& points) const;

  // The data base worked on; set by Run (tests may set it directly).
  void SetDataBase(PKVectorDataBase* db) { m_db = db; }

private:
  PKVectorDataBase* m_db = nullptr;
  PKVector* m_vector = nullptr;
};

}  // namespace PKTOOL
