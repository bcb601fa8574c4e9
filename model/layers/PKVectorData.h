// The vector stroke data bound to a layer. The strokes belong to the vector
// line engine; the layer model keeps the object's extent (1/4800 inch) and
// its display parameter, which drawing settings guards save and restore.
//
// The vector engine supplies the real object by installing a maker; without
// one, the layer model keeps a vector layer's stroke section as bytes, so a
// file read and written again keeps its strokes.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "KxTArray.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageViewBase;
class PKRasterEditRecorder;
class PKSelectAreaBase;

class PKVectorData {
public:
  virtual ~PKVectorData();
  void SetExtent(const KxRect& extent) { m_extent = extent; }
  const KxRect& GetExtent() const { return m_extent; }
  int32_t GetDisplayParam() const { return m_displayParam; }
  void SetDisplayParam(int32_t value) { m_displayParam = value; }

  // The stroke section of a vector layer's class data.
  virtual void ReadSection(KxArchive& ar);
  virtual void WriteSection(KxArchive& ar);
  // Copies every stroke into other (a duplicate of the layer); false when
  // the other ran out of room.
  virtual bool CopyStrokesTo(PKVectorData& other);
  // Moves every stroke by an offset in vector units.
  virtual void MoveStrokesBy(int dx, int dy);
  // Edits of the selected strokes for the vector layer's selection slots;
  // each draws the pictures it changes. Without the engine nothing changes
  // and the answer is false.
  virtual bool CopySelectionTo(PKVectorData& target, PKSelectAreaBase* selection);
  virtual bool CutSelectionTo(PKVectorData& target, PKSelectAreaBase* selection);
  // erased (layer pixels) gets the area drawn again; with a recorder the
  // deletion becomes one step of its action.
  virtual bool EraseSelection(PKSelectAreaBase* selection, KxRect* erased, PKRasterEditRecorder* recorder);
  // Keeps only the parts of the strokes inside a rectangle of layer pixels.
  virtual bool KeepInsideLayerRect(const KxRect& layerPixels);
  // Draws the strokes of a pending transform, as it last mapped them, into
  // an image of the layer's picture grid within clip (layer pixels); false
  // when no transform is pending (the base has none).
  virtual bool DrawPendingTransform(KxVOffscreen* target, const KxRect& clip);
  // Draws every stroke into target at the target's own resolution (the
  // layer's picture grid taken to that resolution) within clip (target
  // pixels); false when nothing can draw them (the base).
  virtual bool DrawStrokesInto(KxVOffscreen* target, const KxRect& clip);

  // Making a vector layer from other layers (the engine's work; without it
  // nothing is made and the answer is false). Strokes go into this object's
  // layer; when it fills up, into new vector layers appended to extras (the
  // caller inserts them), or without extras the import stops.
  // The strokes of another vector layer, copied; false when the layer
  // filled up without extras.
  virtual bool ImportStrokesOf(PKLayer* source, KxTArray<PKLayer*>* extras);
  // The lines of a raster layer (pixels of the 2-bit value lineValue; any
  // ink on 8 bits) traced into strokes; maxWidth in this layer's pixels.
  virtual bool TraceLinesOf(PKLayer* source, PKPageViewBase* view, uint8_t lineValue, int maxWidth, int correction,
                            KxTArray<PKLayer*>* extras);
  // Draws the layer's picture again from all its strokes.
  virtual void RedrawPicture();

  // A new object for the layer, owned by the caller: the registry's
  // makeVectorData (the vector engine's), or this base.
  static PKVectorData* Create(PKLayer* layer);

private:
  KxRect m_extent;
  int32_t m_displayParam = 0;
  std::vector<uint8_t> m_section;  // the stroke section's body as read
};

}  // namespace PKTOOL
