// What an undo item of a vector layer asks of the layer's strokes: to keep
// the strokes of a state as a vector section, and to put a kept state back
// in place of the strokes that another state left. Strokes are named by a
// key of their serial number, start point and bounds, since their indices
// change as strokes are deleted and read back. The vector engine's object
// for a layer's vector data implements it; undo items reach it by a cast
// of the layer's PKVectorData.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "KxTArray.h"

class KxArchive;

namespace PKTOOL {

struct PKVectorStrokeKey {
  int32_t serial;
  int32_t startX, startY;
  int32_t bounds[4];
  bool operator==(const PKVectorStrokeKey& o) const {
    return serial == o.serial && startX == o.startX && startY == o.startY && bounds[0] == o.bounds[0] &&
           bounds[1] == o.bounds[1] && bounds[2] == o.bounds[2] && bounds[3] == o.bounds[3];
  }
};

class PKVectorUndoStore {
public:
  virtual ~PKVectorUndoStore() = default;
  // Writes the strokes that meet rect (vector units), or the listed ones, as
  // one vector section and returns their keys.
  virtual void SaveStrokesInRect(KxArchive& ar, const KxRect& rect, std::vector<PKVectorStrokeKey>& keys) = 0;
  virtual void SaveStrokeList(KxArchive& ar, const KxTArray<int>& strokes,
                              std::vector<PKVectorStrokeKey>& keys) = 0;
  // Reads a kept section back and deletes one stroke for each key (those
  // present before the read); a section that cannot be read changes nothing.
  virtual void RestoreStrokes(const std::vector<PKVectorStrokeKey>& remove, KxArchive& ar) = 0;
  // Draws the layer's image anew over a rectangle of vector units and
  // returns that rectangle in layer pixels.
  virtual KxRect RedrawVectorRect(const KxRect& rect) = 0;
};

}  // namespace PKTOOL
