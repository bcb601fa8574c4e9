// The selection of a page: one 1-bit selection layer (type kLayerSelectArea, at the
// page's base resolution, image value 1 = selected) with its position in
// pixels of the page's high resolution and the bounding rectangle of the
// selected pixels in the layer's pixel grid. No layer, or empty bounds,
// means nothing is selected. The selection tools and transforms of the
// selection subsystem work on this record.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKSelectTransformRecord.h"

class KxVirtualMemory;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKSelectArea {
public:
  PKSelectArea();
  virtual ~PKSelectArea();
  PKSelectArea(const PKSelectArea&) = delete;
  PKSelectArea& operator=(const PKSelectArea&) = delete;

  // Replaces the selection layer by an empty one of that size and resolution
  // for doc's page (pool null: the common pool). Throws on failure, leaving
  // the previous selection.
  void CreateLayers(KxVirtualMemory* pool, PKPageDocument* doc, int width, int height, double resolution);
  // Deselects everything (the empty layer stays); flag 1 also resets the
  // transform state.
  void Clear(int flag);
  // mask 0 (the current selection; other masks answer empty): the bounds.
  bool GetAreaRect(int mask, KxRect* out) const;
  void UpdateBounds(const KxRect& rect);
  bool IsEmpty() const { return !m_layer || m_bounds.IsRectEmpty(); }
  // Every pixel of the bounds is selected (false when empty).
  bool IsRectFullySelected() const;
  // Arrow keys of the page edit view (moving the selection); 1 when handled.
  virtual int HandleKey(int vk, uint32_t flags);

  PKLayer* GetLayer() const { return m_layer; }
  // The selection layer a transform works on while it is shown (mask 1);
  // this record keeps none, so a transformed selection shows no outline.
  PKLayer* GetWorkLayer() const { return nullptr; }
  // Takes over a copy of other's selection (undo and redo).
  void CopyFrom(const PKSelectArea& other);
  // Same bounds, position and selected pixels.
  bool IsSameSelection(const PKSelectArea& other) const;

  int32_t transformState = 0;  // set while the selection is being transformed
  int32_t outlineShown = 1;    // 0 stops the views' marching ants
  int32_t displayFlag2 = 0;    // 1 keeps a view's suppressed overlay suppressed while a transform starts
  PKSelectTransformRecord transform;

private:
  PKLayer* m_layer = nullptr;  // owned
  KxRect m_bounds;
};

}  // namespace PKTOOL
