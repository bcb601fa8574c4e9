// The selection of a page, held as 1-bit images (1 = selected) in two layers
// that are not part of the page's layer list: the current layer, whose image
// is the selection, and the work layer, whose image holds the reshaped
// selection while a transform of the selected content is under way. Beside
// each image the bounding rectangle of its set pixels is kept current by every
// operation, so asking whether and where something is selected costs nothing.
//
// Rectangles are in the pixel grid of the image they describe, half-open; an
// empty rectangle has all four values 0. While an undo item is attached as the
// hook, every operation reports the rectangle it is about to change before it
// writes.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKSelectTransformRecord.h"

class KxVirtualMemory;
class KxVOffscreen;

namespace PKTOOL {

class PKDoItemSelectArea;
class PKLayer;
class PKPageDocument;
class PKPageViewBase;
struct _QUADMAPINFO;

// One rectangle and a combine mode, as the rectangle tools hand them over.
struct PKSelectRectRecord {
  KxRect rect;
  int32_t mode = 0;
};

class PKSelectArea {
public:
  // Combine modes of the shape operations.
  enum { kModeNew = 0, kModeAdd = 1, kModeSubtract = 2, kModeIntersect = 3 };
  // Pen shapes of the growth.
  enum { kPenSquare = 0, kPenDiamond = 1, kPenDisc = 2 };

  PKSelectArea();
  virtual ~PKSelectArea();
  PKSelectArea(const PKSelectArea&) = delete;
  PKSelectArea& operator=(const PKSelectArea&) = delete;

  // ---- Layers ----
  // Frees both layers, then makes an empty current and work layer of that size
  // at the resolution for doc's page (pool null: the common pool). On a
  // failure neither layer is left and the exception passes on.
  void CreateLayers(KxVirtualMemory* pool, PKPageDocument* doc, int width, int height, double resolution);
  void FreeLayers();
  PKLayer* GetLayer() const { return m_current; }
  PKLayer* GetWorkLayer() const { return m_work; }
  KxVOffscreen* GetImage() const;
  KxVOffscreen* GetWorkImage() const;
  // Replaces the current layer by an empty one of that size and resolution at
  // position (layer-position units): undo puts back a selection image of
  // another size than the present one.
  void RecreateCurrentLayer(int width, int height, double resolution, KxPoint position);

  // ---- Undo hook ----
  void SetUndoHook(PKDoItemSelectArea* item) { m_undoHook = item; }
  void ClearUndoHook() { m_undoHook = nullptr; }
  PKDoItemSelectArea* GetUndoHook() const { return m_undoHook; }

  // ---- Bounds ----
  // index 0 the current bounds, 1 the work bounds; true when non-empty.
  bool GetAreaRect(int index, KxRect* out) const;
  // Sets the current bounds without looking at the image.
  void SetAreaRect(const KxRect& rect) { m_bounds = rect; }
  // Recomputes the bounds of the active image (the work image while
  // transforming) over area (null: the whole image) united with the old bounds.
  void ComputeBounds(const KxRect* area);
  // ComputeBounds and select-all 0; 1 when the current bounds are non-empty.
  int UpdateBounds(const KxRect* area = nullptr);
  int UpdateBounds(const KxRect& area) { return UpdateBounds(&area); }
  bool IsEmpty() const { return !m_current || m_bounds.IsRectEmpty(); }
  // 1 when every pixel of the current bounds is selected (also when empty).
  int IsRectFullySelected() const;
  // Page pixel (x, y) in the current image's grid selected.
  int IsPointSelected(int x, int y) const;

  // ---- Whole-selection changes ----
  // Deselects everything: flag non-zero drops the image's blocks, 0 replaces
  // the current layer by a new empty one the size of the page.
  void Clear(int flag);
  // Clears the current and the work image (flag non-zero drops their blocks).
  void ClearAll(int flag);
  // Selects the canvas of view (the opened panel frame, or the whole page).
  void SelectAll(PKPageViewBase* view = nullptr);
  // Moves the current layer by (dx, dy) in layer-position units; the part of
  // the move the layer could not make shifts the bounds instead.
  void MoveBy(int dx, int dy);
  // Arrow keys of the page edit view; this page keeps no nudge item, so 0.
  virtual int HandleKey(int vk, uint32_t flags);

  // ---- Shapes and combine modes ----
  void SelectRect(PKSelectRectRecord record);
  void SelectRect(const KxRect& rect, int mode) { SelectRect(PKSelectRectRecord{rect, mode}); }
  void SelectEllipse(const KxRect* rect, int mode, const KxRect* clip);
  void SelectPolygon(const KxPoint* points, int count, const KxRect* clip, int mode);
  // Selects the pixels of source whose density (percent) lies within range of
  // centre; a 2-bit source must also have the colour's low 24 bits.
  void SelectByLayerColor(PKLayer* source, uint32_t color, int ignored, int centre, int range, int mode,
                          PKPageViewBase* view = nullptr);
  // Inverts the canvas of view (the whole image when view is null).
  void Invert(PKPageViewBase* view = nullptr);
  // Sets (add non-zero) or clears in image every pixel selected now, then
  // makes image the selection. Bounds are left to the caller.
  void ApplyToMask(KxVOffscreen* image, int add);
  // Deselects every pixel that mask leaves unselected. Bounds are left to the caller.
  void IntersectWithMask(KxVOffscreen* mask);

  // ---- Growth ----
  // Grows (n > 0) or shrinks (n < 0) the selection by |n| pixels with the pen.
  void ExpandArea(int n, int pen, int abortable);
  // Stamps the pen of radius r around every edge pixel with value
  // (cbNotTransmit1Bit grows, cbTransmit1Bit shrinks).
  void ExpandByPen(int radius, int pen, uint8_t value, int abortable);
  // Half-widths of the disc pen of radius r, rows 0..r (r + 1 values).
  static void DiscWidths(int radius, int* widths);

  // ---- Quadrilateral resampling ----
  // Draws source into target so that the source quad lands on the target quad
  // (corners top-left, bottom-left, bottom-right, top-right). The grid points
  // left..right, top..bottom (inclusive) are visited in steps of f; a
  // degenerate target quad (no area) throws KXERR_INVALID_PARAMETER.
  struct ResampleArgs {
    KxVOffscreen* target = nullptr;
    KxVOffscreen* source = nullptr;
    KxPoint targetQuad[4];
    KxPoint sourceQuad[4];
    int left = 0, right = 0, top = 0, bottom = 0;
    int step = 1;
    int width = 0, height = 0;  // of the source content
    int dx = 0, dy = 0;
    int ox = 0, oy = 0;
    KxVOffscreen* mask = nullptr;
    KxPoint maskOrigin;
    const _QUADMAPINFO* mapping = nullptr;  // null: prepared from the target quad
    int perspective = 0;
    int blend = 0;
    KxRect* changed = nullptr;
  };
  void ResampleQuad(const ResampleArgs& args);

  // ---- Undo snapshots ----
  // Takes over a copy of other's current selection (layer, bounds, flags).
  void CopyFrom(const PKSelectArea& other);
  // Same bounds, position, select-all flag and selected pixels.
  bool IsSameSelection(const PKSelectArea& other) const;

  // ---- State read by the views and the transform ----
  int32_t selectAll = 0;           // 1 after SelectAll with no panel frame open
  int32_t transformState = 0;      // 1 while the selected content is transformed
  int32_t outlineShown = 1;        // 0 stops the views' marching ants
  int32_t temporarySelection = 0;  // the transform selected the content itself
  int32_t transformQuality = 0;
  int32_t vectorExtent = 0;
  int32_t displayFlag2 = 0;        // 1 keeps a view's suppressed overlay suppressed while a transform starts
  PKSelectTransformRecord transform;

private:
  PKLayer* MakeLayer(PKPageDocument* doc, int width, int height, double resolution) const;
  // Replaces the current layer by an empty page-sized one.
  void ReplaceCurrentLayer();
  void Report(const KxRect& rect);
  // Draws a shape through draw (into the given image with the colour word) in a combine mode.
  template <typename Draw>
  void CombineShape(int mode, Draw draw);
  KxRect CanvasRect(PKPageViewBase* view) const;

  KxVirtualMemory* m_pool = nullptr;
  PKPageDocument* m_page = nullptr;
  PKLayer* m_current = nullptr;  // owned
  PKLayer* m_work = nullptr;     // owned
  KxRect m_bounds;
  KxRect m_workBounds;
  PKDoItemSelectArea* m_undoHook = nullptr;
};

}  // namespace PKTOOL
