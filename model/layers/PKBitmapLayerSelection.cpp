// The raster layer's operations on the page selection: copy, erase, cut and
// trim. The selection image (mask) may have another resolution than the layer
// image; every loop runs over 256 x 256 blocks and skips blocks that exist in
// neither image, so a large empty selection or layer costs nothing.
//
// Offsets map layer pixels to mask pixels: mask = layer + offset, both in the
// layer's grid when the resolutions are equal.
#include <algorithm>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKPixelConvert.h"
#include "PKRasterEditRecorder.h"
#include "PKSelectAreaBase.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

// The loops below step by this and snap their start to its multiples, so each GetBlockExist answer
// holds for the whole step.
constexpr int kEdge = 256;

// Widening to whole blocks: left and top down (integer division toward zero,
// as the areas are never negative), right and bottom up.
int BlockStart(int v) { return v / kEdge * kEdge; }
// For v above 0 this rounds up: 1 and 256 give 256, 257 gives 512. Zero stays 0, so an empty range
// does not grow a block.
int BlockEnd(int v) { return v <= 0 ? v / kEdge * kEdge : (v + kEdge - 1) / kEdge * kEdge; }
// For example (10, 300, 260, 512) becomes (0, 256, 512, 512). The result can reach past the area
// and past the image, so the loops that use it clip each block again.
KxRect WidenToBlocks(const KxRect& r) {
  return KxRect(BlockStart(r.left), BlockStart(r.top), BlockEnd(r.right), BlockEnd(r.bottom));
}

// The range test comes first, so GetBlockExist is asked only about pixels inside the image.
// Callers rely on this, because subtracting an offset can give negative or too large coordinates.
bool HasBlockAt(const KxVOffscreen* image, int x, int y) {
  return x >= 0 && y >= 0 && x < image->GetWidth() && y < image->GetHeight() && image->GetBlockExist(x, y);
}

// Whether any corner of the 256 x 256 square at (x, y) lies in an existing
// block of image: a square over no block of the image has nothing to read or clear.
bool SquareTouchesBlocks(const KxVOffscreen* image, int x, int y) {
  return HasBlockAt(image, x, y) || HasBlockAt(image, x + kEdge - 1, y) || HasBlockAt(image, x, y + kEdge - 1) ||
         HasBlockAt(image, x + kEdge - 1, y + kEdge - 1);
}

// Reads the pixel under the mask's cursor, which the caller must have placed. Any nonzero value
// counts as selected, so a partly covered mask pixel copies or erases the layer pixel completely.
bool MaskSet(KxVOffscreen* mask) { return mask->Get8BitColor() != 0; }

// Empty (all zero) when they do not overlap.
KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r;
  return r.IntersectRect(a, b) ? r : KxRect();
}

// Takes the rectangle by value, so the caller's own rectangle stays where it was.
KxRect Offset(KxRect r, KxPoint by) {
  r.OffsetRect(by.x, by.y);
  return r;
}

// A layer's position converted to pixels at resolution r.
KxPoint PositionAt(const PKLayer* layer, double r) {
  const double base = layer->GetBaseResolution();
  // A base resolution of 0 would be a division by zero, so it answers the origin. Otherwise a
  // position of 300 at base 600 becomes 75 when r is 150.
  if (base == 0.0) return KxPoint();
  const KxPoint p = layer->GetPosition();
  return KxPoint(pkTruncToInt(p.x / base * r), pkTruncToInt(p.y / base * r));
}

// Null for a missing selection, a selection without a layer, or a layer without an image. Callers
// take null as nothing to do and return before they touch the layer.
KxVOffscreen* MaskOf(PKSelectAreaBase* selection) {
  PKLayer* layer = selection ? selection->GetLayer() : nullptr;
  return layer ? layer->GetImage() : nullptr;
}

KxRect Bounds(PKSelectAreaBase* selection) {
  KxRect r;
  // A failed query gives an empty rectangle, so callers handle it just like an empty selection.
  if (!selection->GetAreaRect(0, &r)) return KxRect();
  return r;
}

}  // namespace

PKLayer* PKBitmapLayer::CopySelectedArea(PKSelectAreaBase* selection) { return CopySelectedPixels(selection); }

PKLayer* PKBitmapLayer::CopySelectedAreaAt(PKSelectAreaBase* selection, const KxPoint& position) {
  PKLayer* copy = CopySelectedPixels(selection);
  // This has to follow the copying, because CopySelectedPixels gives the copy this layer's own
  // position.
  if (copy) copy->SetPosition(position.x, position.y);
  return copy;
}

// Builds a new layer with this layer's size, depth, resolution and position and fills in only the
// selected pixels. The caller owns the result. Null means there was no mask, an empty selection
// area, or no bitmap layer from Duplicate.
PKLayer* PKBitmapLayer::CopySelectedPixels(PKSelectAreaBase* selection) {
  KxVOffscreen* mask = MaskOf(selection);
  if (!mask) return nullptr;
  const KxRect area = Bounds(selection);
  if (area.IsRectEmpty()) return nullptr;

  PKLayer* made = PKLayer::Duplicate(0, m_resolution, nullptr, nullptr);
  // The class is checked before the cast. If Duplicate made another kind of layer, copy stays null
  // and the made layer is deleted below.
  PKBitmapLayer* copy = made && made->IsBitmapLayerClass() ? static_cast<PKBitmapLayer*>(made) : nullptr;
  if (!copy) {
    delete made;
    return nullptr;
  }
  try {
    // Equal size and resolution make a layer pixel's coordinates the same in source and copy. The
    // copy routines rely on this when they put both cursors at one place.
    copy->CreateImage(m_width, m_height, m_bitDepth, m_resolution, m_name);
    copy->SetPosition(m_position.x, m_position.y);
    KxVOffscreen* target = copy->GetImage();
    // With everything selected the mask need not be read: the image is copied whole and the stored
    // rectangle is the full layer.
    if (selection->IsAllSelected()) {
      if (m_image) target->CopyAll(m_image);
      copy->SetStoredRect(KxRect(0, 0, m_width, m_height));
      return copy;
    }
    if (m_image) {
      const double r = target->GetResolution();
      const double s = mask->GetResolution();
      // Both positions are converted at the layer's resolution, so their difference is in layer
      // pixels. With here.x 100 and there.x 40 the offset is 60, and layer column 0 lies over
      // column 60 of an equally fine mask.
      const KxPoint here = PositionAt(this, r);
      const KxPoint there = PositionAt(selection->GetLayer(), r);
      const KxPoint offset(here.x - there.x, here.y - there.y);
      // The mask and source are locked for reading, the target for writing. The locks end with
      // this scope, so if copying throws they are gone before the handler deletes the copy.
      KxVOffscreenAutoLock maskLock(mask, 0), sourceLock(m_image, 0), targetLock(target, 1);
      if (r < s) {
        const int n = qzDouble2Int(s / r);
        // The layer's rectangle is shifted in layer pixels first and then scaled to the finer
        // mask. With n 4 and offset 10, a layer 100 wide covers mask columns 40 to 440.
        const KxRect covered = Intersect(area, Offset(m_image->GetRect(), offset) * n);
        if (!covered.IsRectEmpty()) CopyMaskedSampled(mask, target, covered, offset);
      } else if (r == s) {
        const KxRect covered = Intersect(area, Offset(m_image->GetRect(), offset));
        if (!covered.IsRectEmpty()) CopyMasked(mask, target, covered, offset);
      }
    }
  } catch (...) {
    // The copy belongs to this method until it is returned, so a failure has to free it here.
    delete copy;
    throw;
  }
  return copy;
}

// Walks the mask's blocks and copies each layer pixel that lies under a set mask pixel. It needs
// equal resolutions, a non-null m_image and the locks the caller holds. A layer pixel is the mask
// pixel minus offset.
void PKBitmapLayer::CopyMasked(KxVOffscreen* mask, KxVOffscreen* destination, const KxRect& area, KxPoint offset) {
  const KxRect wide = WidenToBlocks(area);
  const KxRect maskRect = mask->GetRect();
  const int w = m_image->GetWidth(), h = m_image->GetHeight();
  for (int by = wide.top; by < wide.bottom; by += kEdge) {
    for (int bx = wide.left; bx < wide.right; bx += kEdge) {
      if (!HasBlockAt(mask, bx, by) || !SquareTouchesBlocks(m_image, bx - offset.x, by - offset.y)) continue;
      const KxRect block = Intersect(KxRect(bx, by, bx + kEdge, by + kEdge), maskRect);
      // Widening to blocks undid the caller's clipping, so the columns are cut to the layer again.
      // With offset.x 60 and w 100, the block 0 to 256 gives 60 to 160. The rows are checked one
      // by one through ly.
      const int x0 = std::max<int>(block.left, offset.x);
      const int x1 = std::min<int>(block.right, offset.x + w);
      if (x0 >= x1) continue;
      for (int y = block.top; y < block.bottom; ++y) {
        const int ly = y - offset.y;
        if (ly < 0 || ly >= h) continue;
        mask->MoveCursor(x0, y);
        m_image->MoveCursor(x0 - offset.x, ly);
        destination->MoveCursor(x0 - offset.x, ly);
        for (int x = x0; x < x1; ++x) {
          // The three cursors must advance together for every pixel, selected or not, or mask,
          // source and destination would no longer point at the same place.
          if (MaskSet(mask)) destination->SetColor(m_image->GetColor());
          mask->NextCursorX();
          m_image->NextCursorX();
          destination->NextCursorX();
        }
      }
    }
  }
}

void PKBitmapLayer::CopyMaskedSampled(KxVOffscreen* mask, KxVOffscreen* destination, const KxRect& area,
                                      KxPoint offset) {
  const double ratio = mask->GetResolution() / m_image->GetResolution();  // S / R, above 1
  // Brings the mask area back to layer pixels, rounding the far edges up so that a partly covered
  // last pixel is kept. At ratio 4 a right edge of 41 becomes 11 before the offset is taken off.
  const KxRect layerArea(pkTruncToInt(area.left / ratio) - offset.x, pkTruncToInt(area.top / ratio) - offset.y,
                         pkCeilToInt(area.right / ratio) - offset.x, pkCeilToInt(area.bottom / ratio) - offset.y);
  const KxRect wide = WidenToBlocks(Intersect(layerArea, m_image->GetRect()));
  const KxRect maskRect = mask->GetRect();
  const KxRect imageRect = m_image->GetRect();
  // Each layer pixel looks at a single mask pixel. With ratio 4 and offset 10, layer column 5
  // reads mask column 60.
  auto maskCoord = [&](int v, int o) { return pkTruncToInt((v + o) * ratio); };
  for (int by = wide.top; by < wide.bottom; by += kEdge) {
    for (int bx = wide.left; bx < wide.right; bx += kEdge) {
      if (!HasBlockAt(m_image, bx, by)) continue;
      // The mask area under this block, searched for any existing mask block.
      const KxRect under = Intersect(KxRect(maskCoord(bx, offset.x), maskCoord(by, offset.y),
                                            maskCoord(bx + kEdge, offset.x), maskCoord(by + kEdge, offset.y)),
                                     maskRect);
      bool any = false;
      // The search starts on block boundaries so that it meets each block under the area. Stepping
      // by 256 from 200 with a right edge of 300 would visit only the first block and miss the one
      // at 256.
      for (int my = BlockStart(under.top); my < under.bottom && !any; my += kEdge)
        for (int mx = BlockStart(under.left); mx < under.right && !any; mx += kEdge) any = HasBlockAt(mask, mx, my);
      if (!any) continue;
      const KxRect block = Intersect(KxRect(bx, by, bx + kEdge, by + kEdge), imageRect);
      for (int y = block.top; y < block.bottom; ++y) {
        const int my = maskCoord(y, offset.y);
        if (my < 0 || my >= maskRect.bottom) continue;
        m_image->MoveCursor(block.left, y);
        destination->MoveCursor(block.left, y);
        // Column numbers that reach the comparison are 0 or more, so -1 matches none of them and
        // the first pixel inside the mask on each row does read the mask.
        int lastColumn = -1;
        bool set = false;
        for (int x = block.left; x < block.right; ++x) {
          const int mx = maskCoord(x, offset.x);
          if (mx >= 0 && mx < maskRect.right) {
            if (mx != lastColumn) {
              mask->MoveCursor(mx, my);
              set = MaskSet(mask);
              lastColumn = mx;
            }
            if (set) destination->SetColor(m_image->GetColor());
          }
          m_image->NextCursorX();
          destination->NextCursorX();
        }
      }
    }
  }
}

// Clears the layer pixels under set mask pixels, for a mask of the layer's resolution. The caller
// must hold a read lock on the mask and a write lock on m_image.
void PKBitmapLayer::EraseMasked(KxVOffscreen* mask, const KxRect& area, KxPoint offset) {
  const KxRect wide = WidenToBlocks(area);
  const KxRect reach = Offset(m_image->GetRect(), offset);  // this image in mask pixels
  const KxRect maskRect = mask->GetRect();
  for (int by = wide.top; by < wide.bottom; by += kEdge) {
    for (int bx = wide.left; bx < wide.right; bx += kEdge) {
      // Clipping to both the layer and the mask here keeps the cursors in range, so the inner
      // loops need no bounds tests.
      const KxRect block = Intersect(Intersect(KxRect(bx, by, bx + kEdge, by + kEdge), reach), maskRect);
      if (block.IsRectEmpty() || !HasBlockAt(mask, block.left, block.top)) continue;
      if (!SquareTouchesBlocks(m_image, bx - offset.x, by - offset.y)) continue;
      for (int y = block.top; y < block.bottom; ++y) {
        mask->MoveCursor(block.left, y);
        m_image->MoveCursor(block.left - offset.x, y - offset.y);
        for (int x = block.left; x < block.right; ++x) {
          // A layer pixel in a missing block is transparent already; writing it would
          // only make the block.
          if (MaskSet(mask) && m_image->GetBlockExist(x - offset.x, y - offset.y)) m_image->SetColor(0);
          mask->NextCursorX();
          m_image->NextCursorX();
        }
      }
    }
  }
}

// Clears the selected pixels by one of three ways: a plain fill for a rectangle or full selection,
// a walk over a finer mask, or EraseMasked for equal resolutions. erasedOut gets a rectangle in
// layer pixels. It is not written when there is no mask or the area is empty.
void PKBitmapLayer::EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* erasedOut) {
  KxVOffscreen* mask = MaskOf(selection);
  if (!mask) return;
  const KxRect area = Bounds(selection);
  if (area.IsRectEmpty()) return;
  // Recording starts after the early returns, so they leave no edit open, and before the first
  // pixel changes, so the recorder can still see the old content.
  if (undo) {
    undo->BackupLayer(this);
    undo->BeginEdit(this);
  }
  KxRect erased;
  PKLayer* selLayer = selection->GetLayer();
  const int allSelected = selection->IsAllSelected();
  if ((selection->IsRectFullySelected() || allSelected) && m_image) {
    const double ratio = m_resolution / mask->GetResolution();  // R / S
    const KxPoint p = GetPositionInLayerPixels();
    KxPoint s;
    // When everything is selected, s keeps its default and the selection layer's position is not
    // added to the area.
    if (!allSelected) s = PositionAt(selLayer, mask->GetResolution());
    // Mask coordinates go to the page and then into this layer. With area.left 40, s.x 20, ratio
    // 0.5 and p.x 10, the left edge is 60 * 0.5 - 10 = 20.
    erased = KxRect(pkTruncToInt((area.left + s.x) * ratio - p.x), pkTruncToInt((area.top + s.y) * ratio - p.y),
                    qzDouble2Int((area.right + s.x) * ratio - p.x), qzDouble2Int((area.bottom + s.y) * ratio - p.y));
    if (!erased.IsRectEmpty()) m_image->RectFill(erased, 1, 0);
  } else if (m_image) {
    const double s = mask->GetResolution();
    const double r = m_image->GetResolution();
    const double h = GetBaseResolution();
    const double hs = selLayer->GetBaseResolution();
    const KxPoint lp = GetPosition();
    const KxPoint sp = selLayer->GetPosition();
    // Both base resolutions are divisors in the offset below, so a zero in either one skips the
    // erase.
    if (s > r && h != 0.0 && hs != 0.0) {
      const int v = qzDouble2Int(s / r);
      const KxPoint offset(pkTruncToInt((lp.x / h - sp.x / hs) * r), pkTruncToInt((lp.y / h - sp.y / hs) * r));
      const KxRect covered = Intersect(area, Offset(m_image->GetRect(), offset) * v);
      if (!covered.IsRectEmpty() && v > 0) {
        KxVOffscreenAutoLock maskLock(mask, 0), imageLock(m_image, 1);
        const KxRect wide = WidenToBlocks(covered);
        for (int by = wide.top; by < wide.bottom; by += kEdge) {
          for (int bx = wide.left; bx < wide.right; bx += kEdge) {
            if (!HasBlockAt(mask, bx, by)) continue;
            const KxRect piece = Intersect(KxRect(bx, by, bx + kEdge, by + kEdge), covered);
            for (int y = piece.top; y < piece.bottom; ++y) {
              mask->MoveCursor(piece.left, y);
              // The mask cursor advances in the loop header so that the continue statements below
              // still move it on.
              for (int x = piece.left; x < piece.right; ++x, mask->NextCursorX()) {
                if (!MaskSet(mask)) continue;
                // Every v mask pixels along an axis fall on one layer pixel: with v 4 and offset
                // 10, mask columns 40 to 43 all give layer column 0. One set mask pixel among them
                // is enough to clear it.
                const int lx = x / v - offset.x, ly = y / v - offset.y;
                if (!HasBlockAt(m_image, lx, ly)) continue;
                m_image->MoveCursor(lx, ly);
                m_image->SetColor(0);
              }
            }
          }
        }
        // The far edges convert the last covered pixel and then add 1, so a partly covered layer
        // pixel is included. Covered columns 40 to 45 with v 4 and offset 10 give 0 to 2.
        erased = KxRect(covered.left / v - offset.x, covered.top / v - offset.y,
                        (covered.right - 1) / v - offset.x + 1, (covered.bottom - 1) / v - offset.y + 1);
      }
    } else if (s == r && h != 0.0 && hs != 0.0) {
      // Positions in the layer grid; a selection placed off the origin is rounded so
      // that it lands on the nearest layer pixel.
      auto axis = [&](int l, int sel) {
        const double d = l / h * r - sel / hs * r;
        // With l 0, sel 4, both bases 300 and r 200, d is about -2.67, which rounds to -3 where
        // truncation would give -2.
        return sel != 0 ? qzDouble2Int(d) : pkTruncToInt(d);
      };
      const KxPoint offset(axis(lp.x, sp.x), axis(lp.y, sp.y));
      const KxRect covered = Intersect(area, Offset(m_image->GetRect(), offset));
      if (!covered.IsRectEmpty()) {
        KxVOffscreenAutoLock maskLock(mask, 0), imageLock(m_image, 1);
        EraseMasked(mask, covered, offset);
        erased = Offset(covered, KxPoint(-offset.x, -offset.y));
      }
    }
  }
  if (erasedOut) *erasedOut = erased;
  // erased may reach past the image, so the undo step gets only the part inside it. If nothing was
  // hit the rectangle is empty, but the edit begun above is still finished.
  if (undo) undo->FinishEdit(this, m_image ? Intersect(erased, m_image->GetRect()) : KxRect());
}

// Copies the selected pixels into a new layer and then clears them here; the caller owns the
// result. Without a selection nothing is erased and the result is null, because CopySelectedArea
// finds no mask.
PKLayer* PKBitmapLayer::CutSelectedArea(int, PKSelectAreaBase* selection, int) {
  if (selection) {
    KxVOffscreen* mask = MaskOf(selection);
    if (!mask || m_resolution == 0.0) return nullptr;
    // This layer's rectangle in the selection image's grid.
    const double ratio = mask->GetResolution() / m_resolution;  // S / R
    const KxPoint p = GetPositionInLayerPixels();
    const KxPoint s = PositionAt(selection->GetLayer(), mask->GetResolution());
    // Near edges round down and far edges up, so a layer that only just touches the selection is
    // not rejected. At ratio 0.5, position 3 and width 10 give 1 to 7 before s is taken off.
    const KxRect mine(pkFloorToInt(p.x * ratio) - s.x, pkFloorToInt(p.y * ratio) - s.y,
                      pkCeilToInt((p.x + m_width) * ratio) - s.x, pkCeilToInt((p.y + m_height) * ratio) - s.y);
    if (Intersect(mine, Bounds(selection)).IsRectEmpty()) return nullptr;
  }
  PKLayer* result = nullptr;
  try {
    // The copy must come before the erase, which clears the very pixels it reads.
    result = CopySelectedArea(selection);
    if (selection) {
      if (!m_image) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
      EraseSelectedArea(selection, nullptr, nullptr);
      PushModify();
    }
  } catch (...) {
    // Frees the copy when the erase or a later step throws, since the caller never receives it.
    delete result;
    throw;
  }
  return result;
}

// Keeps only the pixels inside the selection's rectangle. A selection that is neither a full
// rectangle nor everything leaves the image as it is. keptOut is written only when the trim was
// carried out.
void PKBitmapLayer::TrimOutsideSelection(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* keptOut) {
  KxVOffscreen* mask = MaskOf(selection);
  if (!mask) return;
  const KxRect area = Bounds(selection);
  if (area.IsRectEmpty()) return;
  if (undo) undo->BackupLayer(this);
  const int allSelected = selection->IsAllSelected();
  if (!(selection->IsRectFullySelected() || allSelected) || !m_image) return;
  if (undo) undo->BeginEdit(this);

  const double ratio = m_resolution / mask->GetResolution();  // R / S
  const KxPoint p = GetPositionInLayerPixels();
  KxPoint s;
  if (!allSelected) s = PositionAt(selection->GetLayer(), mask->GetResolution());
  // Here the layer position is taken off after truncation. With area.right 101, s.x 20, ratio 0.5
  // and p.x 10, 60.5 becomes 60 and the edge is 50.
  const KxRect kept(pkTruncToInt((area.left + s.x) * ratio) - p.x, pkTruncToInt((area.top + s.y) * ratio) - p.y,
                    pkTruncToInt((area.right + s.x) * ratio) - p.x, pkTruncToInt((area.bottom + s.y) * ratio) - p.y);
  // A scratch image holds the kept pixels while the real one is emptied. It is owned here, so both
  // the normal path and the handler must delete it.
  KxVOffscreen* keep = m_image->CreateSameSizeOffscr();
  try {
    if (!kept.IsRectEmpty())
      keep->Copy(kept.left, kept.top, kept.Width(), kept.Height(), m_image, kept.left, kept.top, 0);
    // This may run only after the kept part is in the scratch image. If the kept rectangle was
    // empty, nothing was copied and the layer ends up empty.
    m_image->DestroyAllBlock();
    m_image->CopyAll(keep);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(keep);
    throw;
  }
  KxVOffscreen::DeleteOffscreen(keep);
  if (keptOut) *keptOut = kept;
  // What changed is everything outside the kept rectangle: the undo step covers
  // the whole image, so undo brings the trimmed pixels back.
  if (undo) undo->FinishEdit(this, m_image->GetRect());
}

}  // namespace PKTOOL
