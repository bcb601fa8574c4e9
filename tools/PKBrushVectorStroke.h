// A brush stroke on a vector layer: while the stroke runs it is drawn into
// the layer's picture like on any layer, and its pieces are collected here in
// the layer's vector units; at the end the pen and the magic turn them into a
// new vector stroke of the layer (joined to near line ends with the magnet,
// overlapped lines removed on request), and the eraser removes the vector
// lines under the area it painted. Both record the change in the drawing
// tool's open vector undo item.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKVectorTypes.h"

class KxVOffscreen;

namespace PKTOOL {

class PKBrushTool;
class PKDoItemVectorLayer;
class PKDrawTool;

class PKBrushVectorStroke {
public:
  PKBrushVectorStroke();
  ~PKBrushVectorStroke();

  void Reset();
  // A piece of the stroke in the layer's vector units with its entries
  // (positions along the piece).
  void AddPiece(const _VCURVE& piece, const _VVPRESSURE* entries, int count);
  // A piece drawn into the tool's current layer, in page pixels (start,
  // control, end), its entries' positions along it in page pixels.
  void AddPagePiece(PKDrawTool& tool, const KxPoint& start, const KxPoint& control, const KxPoint& end,
                    const _VVPRESSURE* entries, int count);
  int GetPieceCount() const { return int(m_pieces.size()); }
  const std::vector<_VCURVE>& Pieces() const { return m_pieces; }

  // The end of a pen or magic stroke on a vector layer: the stroke becomes
  // a vector stroke with the brush's settings; the magnet's reach grows
  // with the correction level.
  int FinishBrushStroke(PKBrushTool& tool);

  // Adds the collected stroke to the tool's current vector layer and closes
  // the vector drawing. connectDistance (vector units) above 0 joins the new
  // stroke's ends to near lines of the same style. 1 when a stroke was added.
  int Commit(PKDrawTool& tool, const _VPEN& pen, uint32_t color, uint32_t flags, bool removeOverlap,
             int connectDistance);
  // Deletes the lines of the tool's current vector layer under the mask's
  // painted area (mask pixels in maskRect, the mask placed at origin),
  // recording them in undo; eraseSetting is the user's line-erase choice. 1
  // when lines were erased; the vector drawing is closed either way.
  int Erase(PKDrawTool& tool, PKDoItemVectorLayer* undo, KxVOffscreen* mask, const KxPoint& origin,
            const KxRect& maskRect, int eraseSetting);
  // The erase run type for the user's line-erase choice: 1 gives 2, 2 gives
  // 1, anything else 0.
  static int EraseModeFor(int setting) { return setting == 1 ? 2 : setting == 2 ? 1 : 0; }

private:
  std::vector<_VCURVE> m_pieces;
  std::vector<_VVPRESSURE> m_entries;
};

}  // namespace PKTOOL
