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
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKSelectAreaBase.h"
#include "PKSelectTransformRecord.h"

class KxVirtualMemory;
class KxVOffscreen;

namespace PKTOOL {

class PKDoItemMoveSelectArea;
class PKDoItemSelectArea;
class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;
class PKPageViewBase;
class PKTransform;
struct PKQuadPerspective;
struct _QUADMAPINFO;

// One rectangle and a combine mode, as the rectangle tools hand them over.
struct PKSelectRectRecord {
  KxRect rect;
  int32_t mode = 0;
};

class PKSelectArea : public PKSelectAreaBase {
public:
  // Combine modes of the shape operations.
  enum { kModeNew = 0, kModeAdd = 1, kModeSubtract = 2, kModeIntersect = 3 };
  // Pen shapes of the growth.
  enum { kPenSquare = 0, kPenDiamond = 1, kPenDisc = 2 };

  PKSelectArea();
  ~PKSelectArea() override;
  PKSelectArea(const PKSelectArea&) = delete;
  PKSelectArea& operator=(const PKSelectArea&) = delete;

  // ---- Layers ----
  // Frees both layers, then makes an empty current and work layer of that size
  // at the resolution for doc's page (pool null: the common pool). On a
  // failure neither layer is left and the exception passes on.
  void CreateLayers(KxVirtualMemory* pool, PKPageDocument* doc, int width, int height, double resolution);
  void FreeLayers();
  PKLayer* GetLayer() const override { return m_current; }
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
  bool GetAreaRect(int index, KxRect* out) const override;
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
  int IsRectFullySelected() const override;
  int IsAllSelected() const override { return selectAll; }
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
  // Moves the current selection layer alone by offset (layer-position
  // units); the bounds and the select-all flag are left as they are.
  void MoveSelectionLayerBy(const KxPoint& offset);
  // Arrow keys of the page edit view (key down when down is 1): moves the
  // selection by the nudge distance, turned with the view; the moves up to
  // the next key up are one undo step. 0 for any key but the four arrows.
  int NudgeByKey(int key, int down, PKPageEditViewBase* view);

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
  // Replaces the selection by the pixels of rect (selection image pixels)
  // whose counterpart in source, an image of another pixel grid, is set:
  // column x reads source column sourceX[x - rect.left] and row y reads row
  // sourceY[y - rect.top] (negative: nothing). Everything else is deselected
  // and the bounds are recomputed. With abortable 1 the user may abort
  // between block rows (the selection is then left empty).
  void SelectFromMapped(KxVOffscreen* source, const KxRect& rect, const std::vector<int>& sourceX,
                        const std::vector<int>& sourceY, int abortable);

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
    // reduced 1 with a resolution below the target's: the content is drawn
    // into a new image of the target's depth at that resolution instead.
    int reduced = 0;
    double resolution = 0;
  };
  // The new image of the reduced form (the caller's, DeleteOffscreen), else null.
  KxVOffscreen* ResampleQuad(const ResampleArgs& args);

  // ---- Transform of the selected content ----
  // Starts a transform: with nothing selected, rect (page pixels) or else
  // the content of the target layers becomes a temporary selection. The
  // selection is copied into the work image, the transform is reset to the
  // content rectangle and each raster target keeps its content as it was.
  // 1 when a transform is under way (also when one already was); 0 and an
  // alert when there is nothing to transform.
  int BeginTransform(int mode, int redraw, int replay, const KxRect* rect);
  // Redraws the work image: the selection through the transform's current quad.
  int TransformMask();
  // Redraws a target layer from the content it had at the start, through the
  // current quad, writing only inside the reshaped selection; changed (layer
  // pixels) receives the area drawn. 1 when something was drawn.
  int TransformLayer(PKLayer* layer, KxRect* changed, int preview);
  // Ends the transform, keeping the reshaped selection when commit is
  // non-zero; a temporary selection is removed either way. 0 when no
  // transform was under way.
  int EndTemporary(int commit);
  // Prepares the floating preview (a 32-bit image of the page): within the
  // selection's bounds, mode 1 drops what is not selected (white, fully
  // transparent) and makes the rest more opaque; mode 0 makes all of it
  // more opaque.
  void DimOutsideSelection(PKLayer* preview, int mode);
  // The application's preference when it asks for a quality (1: a floating
  // preview of the page follows the frame), else the area's own.
  int GetTransformQuality() const;
  PKTransform* GetTransform() const { return m_transform.get(); }
  // Brings the transform record the views draw their box from up to date:
  // active with the transform's current corners and centre while a
  // transform is under way, inactive otherwise.
  void UpdateTransformRecord();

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
  // Page pixels at the base resolution to the current image's grid and back.
  double GridScale() const;
  KxPoint PageToGrid(KxPoint p) const;
  KxRect GridToPage(const KxRect& r) const;
  // A rectangle of layer's own pixels in the current image's grid (outward).
  KxRect LayerToGrid(const PKLayer* layer, const KxRect& r) const;
  void EraseSelected(PKLayer* layer, KxVOffscreen* image);
  // The floating preview of a transform at preview quality: the page's
  // visible layers rendered once into a 32-bit layer at the page's lowest
  // derived resolution, dimmed outside the selection when dimMode is 1; it
  // becomes the transform's work layer and its copy the companion. A failure
  // leaves the transform without a preview.
  void MakeTransformPreview(int dimMode);
  // Redraws the preview's work layer from the companion through the current
  // quad; changed (preview pixels) receives the area drawn.
  int DrawTransformPreview(KxRect* changed);
  void ResampleReduced(const ResampleArgs& args, const _QUADMAPINFO& map, const PKQuadPerspective& perspective,
                       KxVOffscreen* small);
  struct TransformJob;

  KxVirtualMemory* m_pool = nullptr;
  PKPageDocument* m_page = nullptr;
  PKLayer* m_current = nullptr;  // owned
  PKLayer* m_work = nullptr;     // owned
  KxRect m_bounds;
  KxRect m_workBounds;
  PKDoItemSelectArea* m_undoHook = nullptr;
  std::unique_ptr<PKTransform> m_transform;
  std::unique_ptr<PKDoItemMoveSelectArea> m_nudge;  // from the first arrow key down to the key up
  std::unique_ptr<TransformJob> m_job;  // while transforming
};

}  // namespace PKTOOL
