// Filling a new vector layer with the strokes of other data bases when a
// layer is converted to the vector kind. One layer holds only so many
// strokes: the import spills into further vector layers of the same size
// and name, which the caller inserts into the page.
#pragma once

#include "KxTArray.h"

namespace PKTOOL {

class PKLayer;
class PKVectorDataBase;
class PKVectorPacket;

class PKVectorLayerImport {
public:
  // True when the store has used more than 204 of its 256 pressure or
  // point blocks, or more than 12 of its 16 stroke blocks.
  static bool IsFull(const PKVectorPacket& store);

  // Imports every stroke of every data base, in chain order with new serial
  // numbers, into target's strokes. When target is full and strokes remain:
  // without extras, false (the strokes so far stay); with extras, a new vector layer of
  // target's size, resolution and name is appended there and takes the
  // rest. An exception releases every layer of extras and passes on.
  // *imported (may be null) gets the number of strokes imported.
  static bool ImportSplitting(const KxTArray<PKVectorDataBase*>& sources, PKLayer* target,
                              KxTArray<PKLayer*>* extras, int* imported = nullptr);
};

// The vector engine's insertion of written strokes into a layer: every
// stroke of the data bases goes into layer's strokes, and on into new layers
// appended to overflow when it fills (ImportSplitting). 0 when the layer
// filled without an overflow list (the strokes so far stay), else 1;
// *inserted (may be null) gets the number of strokes inserted.
int AddVectorDataToLayer(const KxTArray<PKVectorDataBase*>& dataBases, PKLayer* layer, KxTArray<PKLayer*>* overflow,
                         int* inserted = nullptr);

}  // namespace PKTOOL
