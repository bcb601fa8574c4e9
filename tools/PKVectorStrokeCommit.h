// Adding a drawn stroke to the current vector layer of a drawing tool: the
// stroke is simplified into a working data base over the layer's area, cut to
// the layer's drawable rectangle and to the selection, imported into the
// layer with the tool's open vector undo item recording the area before and
// after, and the layer's picture is drawn again from its strokes there.
#pragma once

#include "KxRect.h"
#include "KxTArray.h"
#include "PKVectorDataBase.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

class PKDrawTool;
class PKLayer;
class PKSelectArea;
class PKVector;

class PKVectorStrokeCommit {
public:
  explicit PKVectorStrokeCommit(PKDrawTool& tool);
  ~PKVectorStrokeCommit();
  PKVectorStrokeCommit(const PKVectorStrokeCommit&) = delete;
  PKVectorStrokeCommit& operator=(const PKVectorStrokeCommit&) = delete;

  // Null when the tool's current layer holds no strokes.
  PKVector* Vector() const { return m_vector; }
  // Makes the pieces (vector units of the layer) one stroke of the working
  // base, with pieces that run one way in both axes; false when none.
  bool AddCurve(const _VCURVE* pieces, int count, const _VVPRESSURE* entries, const _VSTROKEHEADER& header);
  // Keeps what lies inside the layer's drawable rectangle and the selection;
  // false when nothing remains.
  bool CutToLayer();
  // The bounds of the working strokes (vector units).
  KxRect WorkingBounds() const;
  // Imports the working strokes into the layer; added gets their indices.
  void Import(KxTArray<int>& added);
  // Draws the layer's picture again from its strokes over an area in vector
  // units and shows it in the view.
  void Redraw(const KxRect& vectorArea);
  // A vector rectangle as layer pixels, one pixel wider on every side.
  KxRect ToPixels(const KxRect& vectorArea) const;
  // The selection when it holds an area, else null: an empty selection
  // limits nothing.
  static PKSelectArea* ActiveSelection(PKSelectArea* selection);

private:
  PKDrawTool& m_tool;
  PKLayer* m_layer = nullptr;
  PKVector* m_vector = nullptr;
  PKVectorDataBase m_working;
};

}  // namespace PKTOOL
