// The page renderer of one page view: keeps the page composited at the view's zoom in a
// cache of 256 x 256 blocks and brings it up to date block by block. Layers are drawn front
// to back (the topmost first, each later layer filling only the room a pixel has left); the
// areas of reverse layers are counted in an 8-bit mask and closed by a final pass.
//
// Pixels: 32-bit colour+coverage (B, G, R, coverage) or 16-bit grey+coverage (coverage, grey);
// the page image clears to 0x00FFFFFF (white at coverage 0), the mask to 0.
// Ownership: the renderer owns its three images. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"

#include "KxGeometryFwd.h"
class KxVOffscreen;
class KxVOffscreenCache;

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageViewBase;

// What the page view hands to each redraw pass (by address).
struct PKRenderParams {
  void* viewValue = nullptr;    // the view's own; not read
  uint32_t contextA = 0;        // carried to the layers unchanged
  int32_t partial = 0;          // 0 whole blocks, 1 only the given rectangle
  uint32_t paperColour1 = 0;    // colour words of the paper pattern
  uint32_t paperColour2 = 0;
  PKLayer* selection = nullptr; // the page's selection, carried to the layers unchanged
  uint32_t contextC = 0;        // carried to the layers unchanged
  // The view's scale, which the renderer does not read (4096 = 100 %).
  int32_t zoom = 4096;
  int32_t renderZoom = 4096;
  int32_t zoomUnit = 4096;
  // When set, one mark per row of the page image (rowCount of them): the rows the view will
  // read. A whole block drawn with marks draws only those rows; it is then kept as a block
  // that holds some rows only (not cached). A part of such a block is drawn (its marked rows)
  // only with the same marks; with other marks or none the whole block is drawn again.
  const uint8_t* rows = nullptr;
  int32_t rowCount = 0;
  // With rows, when set: one mark per column of the page image (colCount of them), the
  // columns the view will read; they belong to the marks as the rows do.
  const uint8_t* cols = nullptr;
  int32_t colCount = 0;
  // Set when the view converts exactly the rectangles it asks for (no sample reads past
  // them): in whole-block mode a part of a block that is not current is then drawn alone,
  // and the block, which keeps the box of the parts drawn, becomes current once the box
  // covers it. Not used with row marks.
  int32_t pieces = 0;
};

class PKRender {
public:
  // Bits of RenderBlock's parts argument (8 is the view's own and not tested).
  enum : uint32_t { kCurrent = 1, kAbove = 2, kBelow = 4, kPaper = 16 };

  PKRender();
  virtual ~PKRender();
  PKRender(const PKRender&) = delete;
  PKRender& operator=(const PKRender&) = delete;

  // Makes the caches (16-bit pixels when greyMode is non-zero, else 32-bit) and the mask, and
  // the one-block background image at `resolution`. The page image gets its size in Resize.
  // On failure nothing is kept and the exception passes on.
  void Create(int greyMode, double resolution);
  // Re-creates the page image and the mask at a new size, every block empty.
  void Resize(int width, int height, double resolution);
  // Frees the page image and the mask; the background stays.
  void ReleaseCaches();
  void SetProtectArea(const KxRect& rect);
  // A non-empty rectangle adds its top-left block to the protected areas; an empty one clears
  // every protection.
  void SetProtectBlockArea(const KxRect& rect);
  // The 256 x 256 paper pattern of the two colours; drawn again only when they change or its
  // block was dropped.
  KxVOffscreen* GetBackground(uint32_t colour1, uint32_t colour2);
  // Brings the block under area's top-left corner up to date from the draw list (entry 0 the
  // work layer when the list has one, then the visible layers bottom first). origin is the
  // page position of the page image's (0, 0) in high-resolution pixels. view may be null.
  // Returns 1 when the block was drawn, 0 when nothing was drawn.
  int RenderBlock(const KxRect& area, KxPoint origin, PKLayerArray& drawList, const PKRenderParams& params,
                  PKPageViewBase* view, uint32_t parts);

  KxVOffscreenCache* GetPageCache() const { return m_pageCache; }
  KxVOffscreen* GetPageImage() const;
  KxVOffscreen* GetMask() const { return m_mask; }
  // Whether the block was last drawn with row marks (and so holds only those rows).
  bool HoldsSomeRows(int block) const;

private:
  // Draws the missing part of a block that the view reads in pieces.
  int RenderPart(int block, const KxRect& blockRect, const KxRect& part, KxPoint origin, PKLayerArray& drawList,
                 const PKRenderParams& params, PKPageViewBase* view, uint32_t parts);
  // The layers of the draw list, the current one, the work layer and the reverse areas
  // composited into drawRect (within one block), without clearing or paper.
  void Compose(int block, const KxRect& drawRect, KxPoint origin, PKLayerArray& drawList, const PKRenderParams& params,
               PKPageViewBase* view, uint32_t parts, bool someRows);
  KxVOffscreenCache* m_pageCache = nullptr;
  KxVOffscreenCache* m_backgroundCache = nullptr;
  KxVOffscreen* m_mask = nullptr;
  uint32_t m_backgroundColour1 = 0;
  uint32_t m_backgroundColour2 = 0;
  // The row marks last given, and a number that changes with them (never 0).
  uint32_t TakeMarks(const uint8_t* rows, int count, const uint8_t* cols, int colCount);
  std::vector<uint8_t> m_marks, m_markCols;
  uint32_t m_marksNumber = 0;
  // Per block of the page image: the number of the marks it was drawn with, 0 for every row.
  std::vector<uint32_t> m_someRows;
};

}  // namespace PKTOOL
