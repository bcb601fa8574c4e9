// Shapes and combine modes of the selection: rectangles, ellipses, polygons,
// density of a layer's pixels, inversion and combination with 1-bit images.
#include "PKSelectArea.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KxAbort.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "kxThrowError.h"
#include "PKLayer.h"
#include "PKPageInfo.h"
#include "PKSelectBits.h"
#include "PKSelectPlane.h"

namespace PKTOOL {

namespace {

// Two colours that the fills below write: fully opaque marks a pixel selected, zero marks it
// unselected. The selection image is stored in blocks, and the code below treats a block that does
// not exist as wholly unselected.
constexpr uint32_t kSelect = 0xFF000000u;
constexpr uint32_t kUnselect = 0;

// Gives an empty rectangle when a and b do not overlap, so callers can pass the result straight to
// IsRectEmpty.
KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r;
  if (!r.IntersectRect(a, b)) return KxRect();
  return r;
}

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// A 1-bit image on the same pixel grid as like, for a shape that must be drawn apart from the
// selection. The returned pointer owns it, and the deleter hands it back through DeleteOffscreen.
ImagePtr SameSizeImage(KxVOffscreen* like) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(1));
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  image->Create(kxGetVirtualMemory(), like->GetWidth(), like->GetHeight(), like->GetResolution());
  return image;
}

// Asks about blocks, not about selected pixels. On false, extent keeps the value the caller gave
// it.
bool HasBlocks(KxVOffscreen* image, KxRect* extent = nullptr) {
  RECT e{0, 0, 0, 0};
  if (!image->GetExtentBlock(e)) return false;
  if (extent) *extent = KxRect(e);
  return true;
}

}  // namespace

void PKSelectArea::SelectRect(PKSelectRectRecord record) {
  KxVOffscreen* image = GetImage();
  if (!image) return;
  const KxRect r = Intersect(record.rect, image->GetRect());
  // Both the rectangle and the old bounds are reported before any pixel changes, because the
  // selection's undo item keeps the pixels of the reported blocks. Reported after the fill, it
  // would keep the new state.
  Report(r);
  Report(m_bounds);
  switch (record.mode) {
    case kModeNew:
      Clear(1);
      if (!r.IsRectEmpty()) image->RectFill(r, 0, kSelect);
      m_bounds = r;
      break;
    case kModeAdd:
      if (!r.IsRectEmpty()) {
        image->RectFill(r, 0, kSelect);
        // The old bounds joined with r are exact after an addition, so no pixel scan is needed
        // here.
        if (m_bounds.IsRectEmpty())
          m_bounds = r;
        else
          m_bounds.UnionRect(m_bounds, r);
      }
      break;
    case kModeSubtract:
      if (!r.IsRectEmpty()) image->RectFill(r, 1, kUnselect);
      // Removing pixels can shrink the bounds by an amount only the remaining pixels tell, hence
      // the scan.
      ComputeBounds(nullptr);
      break;
    case kModeIntersect: {
      KxRect e;
      if (HasBlocks(image, &e)) {
        const KxRect i = Intersect(e, r);
        if (i.IsRectEmpty()) {
          Clear(1);
        } else {
          // Keeps what lies inside i by clearing the four strips around it: above, left, right,
          // below. With e = (0,0,100,100) and i = (20,30,60,70) they are (0,0,100,30),
          // (0,30,20,70), (60,30,100,70) and (0,70,100,100). They do not overlap, and a strip
          // without area is skipped.
          const KxRect strips[4] = {KxRect(e.left, e.top, e.right, i.top), KxRect(e.left, i.top, i.left, i.bottom),
                                    KxRect(i.right, i.top, e.right, i.bottom),
                                    KxRect(e.left, i.bottom, e.right, e.bottom)};
          for (const KxRect& s : strips)
            if (!s.IsRectEmpty()) image->RectFill(s, 1, kUnselect);
          ComputeBounds(nullptr);
        }
      } else {
        // With no blocks there is nothing to intersect with, and the rectangle itself becomes the
        // selection. IntersectWithMask follows the same rule for other shapes.
        if (!r.IsRectEmpty()) image->RectFill(r, 0, kSelect);
        m_bounds = r;
      }
      break;
    }
    default:
      break;
  }
  selectAll = 0;
}

// Runs draw(image, colour) in the way the mode asks. The caller must have checked that the
// selection image exists and must have reported the areas that change, since neither is done here.
// The bounds are then found again from the pixels.
template <typename Draw>
void PKSelectArea::CombineShape(int mode, Draw draw) {
  KxVOffscreen* image = GetImage();
  switch (mode) {
    case kModeNew:
      Clear(1);
      draw(image, kSelect);
      break;
    case kModeAdd:
      draw(image, kSelect);
      break;
    case kModeSubtract:
      draw(image, kUnselect);
      break;
    case kModeIntersect: {
      // An intersection cannot be drawn directly, as drawing touches only pixels inside the shape
      // while those outside must go. The shape is drawn into an image of its own, which then
      // serves as a mask.
      ImagePtr shape = SameSizeImage(image);
      draw(shape.get(), kSelect);
      IntersectWithMask(shape.get());
      break;
    }
    default:
      break;
  }
  ComputeBounds(nullptr);
  selectAll = 0;
}

void PKSelectArea::SelectEllipse(const KxRect* rect, int mode, const KxRect* clip) {
  if (!GetImage() || !rect) return;
  const KxRect r = *rect;
  Report(r);
  Report(m_bounds);
  RECT c{};
  if (clip) c = RECT{clip->left, clip->top, clip->right, clip->bottom};
  CombineShape(mode, [&](KxVOffscreen* image, uint32_t colour) {
    if (r.Width() <= 1 || r.Height() <= 1) {
      // An ellipse one pixel thin is its line, which the ellipse filler leaves out.
      KxRect line = r;
      if (clip && !line.IntersectRect(line, *clip)) return;
      image->RectFill(line, colour ? 0 : 1, colour);
      return;
    }
    // The rectangle's right and bottom are exclusive, while the filler is given the last pixel
    // inside: a rectangle from 10 to 20 passes 10 and 19.
    image->ArcFill(r.left, r.top, r.right - 1, r.bottom - 1, colour, clip ? &c : nullptr);
  });
}

void PKSelectArea::SelectPolygon(const KxPoint* points, int count, const KxRect* clip, int mode) {
  if (!GetImage() || !points || count <= 0) return;
  // Each point counts as a rectangle of one pixel, since UnionRect ignores empty ones. Points
  // (5,5) and (9,2) give (5,2,10,6), and (4,1,11,7) once inflated by the one-pixel margin.
  KxRect box(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1);
  for (int i = 1; i < count; ++i) box.UnionRect(box, KxRect(points[i].x, points[i].y, points[i].x + 1, points[i].y + 1));
  box.InflateRect(1, 1);
  Report(box);
  Report(m_bounds);
  RECT c{};
  if (clip) c = RECT{clip->left, clip->top, clip->right, clip->bottom};
  CombineShape(mode, [&](KxVOffscreen* image, uint32_t colour) {
    image->FillPolygon(points, count, clip ? &c : nullptr, colour);
  });
}

void PKSelectArea::Invert(PKPageViewBase* view) {
  KxVOffscreen* image = GetImage();
  if (!image) return;
  Report(image->GetRect());
  if (image->GetBitCount() != 1) {
    // A selection of another depth turns over whole: 8-bit densities to
    // their complement, other depths by their alpha.
    {
      // The inner braces end the lock before ComputeBounds goes over the image.
      KxVOffscreenAutoLock lock(image, 1);
      const bool grey = image->GetBitCount() == 8;
      for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
          image->MoveCursor(x, y);
          // A grey value of 200 becomes 55. In the other depths the exclusive-or flips the alpha
          // byte alone, so 0x40123456 becomes 0xBF123456.
          if (grey)
            image->Set8BitColor(uint8_t(255 - image->Get8BitColor()));
          else
            image->Set32BitColor(image->Get32BitColor() ^ 0xFF000000u);
        }
    }
    ComputeBounds(nullptr);
    selectAll = 0;
    return;
  }
  // A 1-bit selection is inverted on the canvas only; pixels of the image beyond it keep their
  // state.
  const KxRect canvas = Intersect(CanvasRect(view), image->GetRect());
  KxTArray<RECT> pieces;
  if (canvas.IsRectEmpty() || !image->GetBlockArea(canvas, pieces, 1)) return;
  {
    KxVOffscreenAutoLock lock(image, 1);
    const int stride = image->GetBlockRowBytes();
    for (int i = 0; i < pieces.GetSize(); ++i) {
      const KxRect piece(pieces[i]);
      if (piece.IsRectEmpty()) continue;
      // A missing block is unselected throughout, so its inverse is a plain fill of the piece.
      if (!image->GetBlockExist(piece.left, piece.top)) {
        image->RectFill(piece, 0, kSelect);
        continue;
      }
      image->MoveCursor(piece.left, piece.top);
      KxRect block;
      uint8_t* base = nullptr;
      if (!image->GetCurrentBlock(block, base) || !base) continue;
      for (int y = piece.top; y < piece.bottom; ++y) {
        uint8_t* row = base + (y - block.top) * stride;
        // A piece as wide as its block can be flipped by whole bytes. A narrower one goes bit by
        // bit, because its bytes may also hold pixels outside the canvas. For a block starting at
        // 256 and a piece from 300 to 310, bits 44 to 53 are flipped.
        if (piece.Width() == KxVOffscreen::kBlockEdge) {
          for (int k = 0; k < stride; ++k) row[k] = uint8_t(~row[k]);
        } else {
          for (int x = piece.left - block.left; x < piece.right - block.left; ++x)
            pkbits::Put(row, x, !pkbits::Get(row, x));
        }
      }
    }
  }
  ComputeBounds(nullptr);
  selectAll = 0;
}

// Draws the selected pixels into target, setting them when add is nonzero and clearing them
// otherwise, then makes target the new selection. The result is the union of both, or target
// without the old selection. The caller's target is changed as well.
void PKSelectArea::ApplyToMask(KxVOffscreen* target, int add) {
  KxVOffscreen* image = GetImage();
  if (!image || !target) return;
  KxRect extent;
  if (HasBlocks(image, &extent)) {
    KxTArray<RECT> pieces;
    image->GetBlockArea(extent, pieces, 1);
    KxVOffscreenAutoLock readLock(image, 0);
    KxVOffscreenAutoLock writeLock(target, 1);
    for (int i = 0; i < pieces.GetSize(); ++i) {
      const KxRect piece(pieces[i]);
      if (!image->GetBlockExist(piece.left, piece.top)) continue;
      for (int y = piece.top; y < piece.bottom; ++y)
        for (int x = piece.left; x < piece.right; ++x) {
          image->MoveCursor(x, y);
          if (image->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
          // Target may be smaller than the selection; pixels beyond its edges are passed over.
          if (x >= target->GetWidth() || y >= target->GetHeight()) continue;
          target->MoveCursor(x, y);
          target->Set1BitColor(add ? KxVOffscreen::cbNotTransmit1Bit : KxVOffscreen::cbTransmit1Bit);
        }
    }
  }
  // Runs for an empty selection too, which then simply takes over target.
  image->CopyAll(target);
}

// Clears each selected pixel that the mask leaves out. Bounds are not updated here; CombineShape
// does that afterwards.
void PKSelectArea::IntersectWithMask(KxVOffscreen* mask) {
  KxVOffscreen* image = GetImage();
  if (!image || !mask) return;
  KxRect extent;
  // An empty selection takes the whole mask instead of staying empty.
  if (!HasBlocks(image, &extent)) {
    image->CopyAll(mask);
    return;
  }
  KxTArray<RECT> pieces;
  mask->GetBlockArea(extent, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty()) continue;
    // No mask block means nothing is selected there, so the piece is cleared without reading bits.
    // In the opposite case below, the selection has no block and nothing is left to clear.
    if (!mask->GetBlockExist(piece.left, piece.top)) {
      image->RectFill(piece, 1, kUnselect);
      continue;
    }
    if (!image->GetBlockExist(piece.left, piece.top)) continue;
    KxVOffscreenAutoLock maskLock(mask, 0);
    KxVOffscreenAutoLock lock(image, 1);
    mask->MoveCursor(piece.left, piece.top);
    image->MoveCursor(piece.left, piece.top);
    KxRect mb, ib;
    uint8_t* m = nullptr;
    uint8_t* p = nullptr;
    if (!mask->GetCurrentBlock(mb, m) || !m || !image->GetCurrentBlock(ib, p) || !p) continue;
    // The image's row size and column offset index both blocks, so the mask must be 1-bit and
    // share the selection's block grid, as an image from SameSizeImage does.
    const int stride = image->GetBlockRowBytes();
    for (int y = piece.top; y < piece.bottom; ++y) {
      const uint8_t* mrow = m + (y - mb.top) * stride;
      uint8_t* row = p + (y - ib.top) * stride;
      for (int x = piece.left - ib.left; x < piece.right - ib.left; ++x)
        if (!pkbits::Get(mrow, x)) pkbits::Put(row, x, 0);
    }
  }
}

void PKSelectArea::SelectByLayerColor(PKLayer* source, uint32_t color, int, int centre, int range, int mode,
                                      PKPageViewBase* view) {
  KxVOffscreen* image = GetImage();
  KxVOffscreen* src = source ? source->GetImage() : nullptr;
  if (!image || !src) return;

  KxRect region;
  // New and add can select anywhere on the image. The other modes only remove pixels, so the
  // existing blocks are enough, and without any there is nothing to do.
  if (mode == kModeNew || mode == kModeAdd) {
    region = image->GetRect();
  } else if (!HasBlocks(image, &region)) {
    return;
  }
  // Grid offset between the two layers, in selection pixels.
  const PKPageInfo* info = m_current->GetPageInfo();
  const double high = info && info->GetHighResolution() > 0 ? info->GetHighResolution() : m_current->GetBaseResolution();
  const double base = info && info->GetBaseResolution() > 0 ? info->GetBaseResolution() : image->GetResolution();
  // Positions are in pixels of the high resolution and are brought to the base one. With the
  // current layer at 2400, the source at 1200, high 2400 and base 600, dx is 300: selection column
  // x lies over column x + 300 counted from the source's left edge.
  const int dx = int((m_current->GetPosition().x - source->GetPosition().x) / high * base);
  const int dy = int((m_current->GetPosition().y - source->GetPosition().y) / high * base);
  const double s = image->GetResolution(), r = src->GetResolution();
  // The source's rectangle in the selection grid.
  const KxRect sourceRect(-dx, -dy, int(src->GetWidth() * s / r) - dx, int(src->GetHeight() * s / r) - dy);
  region = Intersect(region, sourceRect);
  region = Intersect(region, CanvasRect(view));
  // Leaves before anything is reported or destroyed, so without an overlap the old selection
  // stays, even for kModeNew.
  if (region.IsRectEmpty()) return;

  Report(region);
  if (mode == kModeNew) image->DestroyAllBlock();
  const uint8_t value = (mode == kModeNew || mode == kModeAdd) ? KxVOffscreen::cbNotTransmit1Bit
                                                               : KxVOffscreen::cbTransmit1Bit;
  // The window is centre plus or minus range, widened by half a percent at both ends. Density is
  // alpha on a scale to 100: for centre 50 and range 0 the window is 49.5 to 50.5, which takes
  // alpha 127 (49.8) and 128 (50.2) but not 129 (50.6). A color of 0 puts the centre at 0 whatever
  // centre says.
  const double lo = (color == 0 ? 0.0 : double(centre)) - (range + 0.5);
  const double hi = (color == 0 ? 0.0 : double(centre)) + (range + 0.5);
  const bool twoBit = src->GetBitCount() == 2;
  auto inWindow = [&](uint32_t c) {
    const double density = (c >> 24) * 0.39215686274509803;
    return lo <= density && density <= hi;
  };
  // In a 2-bit layer the colour must agree too, as density alone does not tell its inks apart.
  auto matches = [&](uint32_t c) { return inWindow(c) && (!twoBit || (c & 0xFFFFFF) == (color & 0xFFFFFF)); };
  uint32_t transparent = 0;
  src->GetClearColor(&transparent);

  KxVOffscreenAutoLock srcLock(src, 0);
  KxVOffscreenAutoLock lock(image, 1);
  // Where the source has no block it holds its transparent colour, empty of ink.
  const uint32_t missing = transparent & 0x00FFFFFFu;
  auto readSource = [&](int x, int y, uint32_t& c) {
    if (x < 0 || y < 0 || x >= src->GetWidth() || y >= src->GetHeight()) return false;
    if (!src->GetBlockExist(x, y)) {
      c = missing;
      return true;
    }
    src->MoveCursor(x, y);
    c = src->Get32BitColor();
    return true;
  };
  for (int y = region.top; y < region.bottom; ++y)
    for (int x = region.left; x < region.right; ++x) {
      bool match = false;
      uint32_t c = 0;
      if (r < s) {
        // Each source pixel covers k selection pixels, counted from the
        // region's first column.
        const int k = std::max(1, int(s / r));
        if (readSource((region.left + dx) / k + (x - region.left) / k, (y + dy) / k, c)) match = matches(c);
      } else if (r > s) {
        // Here a selection pixel stands for k by k source pixels. The first one within the density
        // window, row by row, settles the match; in a 2-bit layer its colour then decides, and the
        // rest are not looked at.
        const int k = std::max(1, int(r / s));
        bool decided = false;
        for (int j = 0; j < k && !decided; ++j)
          for (int i = 0; i < k && !decided; ++i)
            if (readSource(dx + k * x + i, dy + k * y + j, c) && inWindow(c)) {
              match = !twoBit || (c & 0xFFFFFF) == (color & 0xFFFFFF);
              decided = true;
            }
      } else if (readSource(x + dx, y + dy, c)) {
        match = matches(c);
      }
      // Intersecting clears the pixels that fail to match, while the other modes write value where
      // they do match.
      if (mode == kModeIntersect ? !match : match) {
        image->MoveCursor(x, y);
        image->Set1BitColor(value);
      }
    }
  lock.Unlock();
  srcLock.Unlock();
  ComputeBounds(nullptr);
  selectAll = 0;
}

// Replaces the selection with source seen through two lookup tables: sourceX[i] is the source
// column for column rect.left + i, and sourceY does the same for rows. Entries outside the source
// leave their pixels unselected. Source must not be the selection's own image, whose blocks are
// destroyed before source is read.
void PKSelectArea::SelectFromMapped(KxVOffscreen* source, const KxRect& rect, const std::vector<int>& sourceX,
                                    const std::vector<int>& sourceY, int abortable) {
  KxVOffscreen* image = GetImage();
  if (!image || !source) return;
  const KxRect area = Intersect(rect, image->GetRect());
  // Tables shorter than rect would be read past their end; the check comes before anything
  // changes, so the selection survives a refusal.
  if (!area.IsRectEmpty() && (size_t(rect.Width()) > sourceX.size() || size_t(rect.Height()) > sourceY.size()))
    return;
  // One report covers both the old selection, about to be erased, and the area to be written.
  KxRect touched = m_bounds;
  if (touched.IsRectEmpty())
    touched = area;
  else if (!area.IsRectEmpty())
    touched.UnionRect(m_bounds, area);
  if (!touched.IsRectEmpty()) Report(touched);
  image->DestroyAllBlock();
  m_bounds = KxRect();
  selectAll = 0;
  if (area.IsRectEmpty()) return;

  // The source rows and columns the area reads, loaded once as a bit plane.
  auto span = [](const std::vector<int>& map, int first, int last, int base, int limit, int& lo, int& hi) {
    lo = limit;
    hi = 0;
    for (int i = first; i < last; ++i) {
      const int v = map[size_t(i - base)];
      if (v < 0 || v >= limit) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v + 1);
    }
    return lo < hi;
  };
  KxRect from;
  if (!span(sourceX, area.left, area.right, rect.left, source->GetWidth(), from.left, from.right) ||
      !span(sourceY, area.top, area.bottom, rect.top, source->GetHeight(), from.top, from.bottom))
    return;
  PKSelectPlane in(from);
  in.Load(source, from);
  PKSelectPlane out(area);
  KxAbort abort;
  for (int y = area.top; y < area.bottom; ++y) {
    // Checked on every 32nd row, starting with the first. The result is gathered in out and stored
    // after the loop, so the image holds no partial rows meanwhile.
    if (abortable && ((y - area.top) & 31) == 0) abort.CheckAbort();
    const int sy = sourceY[size_t(y - rect.top)];
    if (sy < from.top || sy >= from.bottom) continue;
    for (int x = area.left; x < area.right; ++x) {
      const int sx = sourceX[size_t(x - rect.left)];
      if (sx >= from.left && sx < from.right && in.Get(sx, sy)) out.Span(y, x, x, 1);
    }
  }
  out.Store(image, area);
  // The image was emptied and only area was written, so the scan for bounds can stay within it.
  ComputeBounds(&area);
}

}  // namespace PKTOOL
