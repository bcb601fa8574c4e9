// Drawing a page into a caller's tiled image, outside the page view's own renderer: for
// previews, thumbnails, plug-ins and the floating copy a transform starts from. Layers are
// drawn block by block, topmost first, each filling only the room its pixels have left;
// reverse layers are counted in an 8-bit mask that closes the image at the end.
#include "PKPageDocument.h"

#include <cstring>
#include <memory>
#include <vector>

#include "KxException.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {


struct ImageDeleter {
  void operator()(KxVOffscreen* image) const {
    if (!image) return;
    while (image->GetLockCount() > 0) image->Unlock();
    KxVOffscreen::DeleteOffscreen(image);
  }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

class WaitCursor {
public:
  WaitCursor() { pkGetPageServices()->SetWaitCursor(1); }
  ~WaitCursor() { pkGetPageServices()->SetWaitCursor(0); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

bool NeverDrawn(const PKLayer* layer) {
  return LayerTypeHas(layer->GetTypeCode(), kColNeverRendered);
}

// Calls fn(pixel) for every 32-bit pixel (B, G, R, coverage) of the listed pieces.
template <typename Fn>
void ForEachPixel(KxVOffscreen* image, const KxTArray<RECT>& pieces, Fn fn) {
  KxVOffscreenAutoLock lock(image, 1);
  const int stride = image->GetBlockRowBytes();
  for (int i = 0; i < pieces.GetCount(); ++i) {
    const RECT& r = pieces[i];
    image->MoveCursor(r.left, r.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      uint8_t* p = base + (y - block.top) * stride + (r.left - block.left) * 4;
      for (int x = r.left; x < r.right; ++x, p += 4) fn(x, y, p);
    }
  }
}

std::vector<uint8_t> SaveOutsideSelection(const PKPageDocument& doc, KxVOffscreen* destination,
                                          const KxRect& rect, const PKLayer* target) {
  // For each pixel of rect (in the target layer's grid): 0 inside the selection, else 1 and
  // the pixel's four bytes, so that what a layer draws outside the selection can be undone.
  std::vector<uint8_t> saved(size_t(rect.Width()) * rect.Height() * 5, 0);
  PKLayer* selection = doc.GetSelectArea() ? doc.GetSelectArea()->GetLayer() : nullptr;
  KxVOffscreen* bits = selection ? selection->GetImage() : nullptr;
  if (!bits) return saved;
  std::vector<int> columns(size_t(rect.Width())), rows(size_t(rect.Height()));
  for (int x = rect.left; x < rect.right; ++x)
    columns[size_t(x - rect.left)] =
        doc.PageRectToLayer(doc.LayerRectToPage(KxRect(x, rect.top, x + 1, rect.top + 1), target), selection).left;
  for (int y = rect.top; y < rect.bottom; ++y)
    rows[size_t(y - rect.top)] =
        doc.PageRectToLayer(doc.LayerRectToPage(KxRect(rect.left, y, rect.left + 1, y + 1), target), selection).top;
  KxVOffscreenAutoLock bitsLock(bits, 0);
  KxVOffscreenAutoLock lock(destination, 0);
  size_t k = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const int sy = rows[size_t(y - rect.top)];
    for (int x = rect.left; x < rect.right; ++x, k += 5) {
      const int sx = columns[size_t(x - rect.left)];
      int selected = 0;
      if (sx >= 0 && sy >= 0 && sx < bits->GetWidth() && sy < bits->GetHeight()) {
        bits->MoveCursor(sx, sy);
        selected = bits->Get1BitColor();
      }
      if (selected) continue;
      saved[k] = 1;
      destination->MoveCursor(x, y);
      uint32_t c = 0;
      if (destination->GetCurrentAddress())
        c = destination->Get32BitColor();
      else
        destination->GetClearColor(&c);  // a block not made yet reads as the clear colour
      std::memcpy(&saved[k + 1], &c, 4);
    }
  }
  return saved;
}

void RestoreOutsideSelection(KxVOffscreen* destination, const KxRect& rect, const std::vector<uint8_t>& saved) {
  KxVOffscreenAutoLock lock(destination, 1);
  size_t k = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x, k += 5) {
      if (!saved[k]) continue;
      uint32_t c;
      std::memcpy(&c, &saved[k + 1], 4);
      destination->MoveCursor(x, y);
      destination->Set32BitColor(c);
    }
}

// Erases every pixel of the target layer's image that lies outside the page's selection, in
// runs along each row.
void EraseOutsideSelection(const PKPageDocument& doc, PKLayer* target) {
  KxVOffscreen* image = target->GetImage();
  PKLayer* selection = doc.GetSelectArea() ? doc.GetSelectArea()->GetLayer() : nullptr;
  KxVOffscreen* bits = selection ? selection->GetImage() : nullptr;
  if (!image || !bits) return;
  const int w = image->GetWidth(), h = image->GetHeight();
  std::vector<int> columns(size_t(w > 0 ? w : 0)), rows(size_t(h > 0 ? h : 0));
  for (int x = 0; x < w; ++x)
    columns[size_t(x)] = doc.PageRectToLayer(doc.LayerRectToPage(KxRect(x, 0, x + 1, 1), target), selection).left;
  for (int y = 0; y < h; ++y)
    rows[size_t(y)] = doc.PageRectToLayer(doc.LayerRectToPage(KxRect(0, y, 1, y + 1), target), selection).top;
  std::vector<KxRect> runs;
  {
    KxVOffscreenAutoLock bitsLock(bits, 0);
    for (int y = 0; y < h; ++y) {
      const int sy = rows[size_t(y)];
      int start = -1;
      for (int x = 0; x <= w; ++x) {
        bool selected = false;
        if (x < w) {
          const int sx = columns[size_t(x)];
          if (sx >= 0 && sy >= 0 && sx < bits->GetWidth() && sy < bits->GetHeight()) {
            bits->MoveCursor(sx, sy);
            selected = bits->Get1BitColor() != 0;
          }
        }
        if (x < w && !selected) {
          if (start < 0) start = x;
        } else if (start >= 0) {
          runs.push_back(KxRect(start, y, x, y + 1));
          start = -1;
        }
      }
    }
  }
  for (const KxRect& run : runs) image->RectFill(run, 1, 0);
  image->Optimize();
}

// The 8-bit count of reverse layers over the rendered area, locked for
// writing; null when it cannot be made (the render then shows no reverse areas).
ImagePtr MakeReverseMask(int w, int h, double resolution) {
  ImagePtr mask;
  try {
    mask.reset(KxVOffscreen::CreateOffscreen(8));
    if (mask) {
      mask->Create(kxGetVirtualMemory(), w, h, resolution);
      mask->Lock(0, 0, 1);
    }
  } catch (const KxException&) {
    mask.reset();
  }
  return mask;
}

// Whether the render's layer filter lets the layer through: 0 every layer,
// else only visible ones, and of those 2 the selected ones and those in a
// selected folder (never a ruler), 3 all but the selected ones that are not
// in an unselected folder, 4 all but the current layer.
bool PassesLayerFilter(PKLayerArray& array, PKLayer* layer, int layerFilter, const PKLayer* activeCurrent) {
  if (layerFilter != 0 && !layer->IsVisibleEffective()) return false;
  if (layerFilter == 2) {
    if (layer->GetBaseKind() == kLayerRuler) return false;
    PKLayer* folder = array.GetParentFolder(layer);
    if (!layer->IsSelected() && !(folder && folder->IsSelected())) return false;
  } else if (layerFilter == 3 && layer->IsSelected()) {
    PKLayer* folder = array.GetParentFolder(layer);
    if (!folder || folder->IsSelected()) return false;
  } else if (layerFilter == 4 && layer == activeCurrent) {
    return false;
  }
  return true;
}

// Halves the colour of every pixel outside the opened frame and makes every
// pixel opaque. The frame's own rectangle at the output resolution, moved by
// its position; the last column and row count as outside.
void DimOutsideFrame(KxVOffscreen* destination, const KxTArray<RECT>& blocks, const PKLayer& frame,
                     double resolution, double base, double high) {
  const double own = frame.GetResolution() > 0 ? frame.GetResolution() : base;
  const KxRect r = frame.GetStoredRect();
  const int px = int(frame.GetPosition().x * resolution / high);
  const int py = int(frame.GetPosition().y * resolution / high);
  const KxRect keep(int(r.left * resolution / own) + px, int(r.top * resolution / own) + py,
                    int(r.right * resolution / own) + px - 1, int(r.bottom * resolution / own) + py - 1);
  ForEachPixel(destination, blocks, [&](int x, int y, uint8_t* p) {
    if (!(x >= keep.left && x < keep.right && y >= keep.top && y < keep.bottom)) {
      p[0] >>= 1;
      p[1] >>= 1;
      p[2] >>= 1;
    }
    p[3] = 255;
  });
}

}  // namespace

void PKPageDocument::RenderToOffscreen(KxVOffscreen* destination, const PKRenderOptions& options) {
  const KxRect* pageRect = options.pageRect;
  const int layerFilter = options.layerFilter;
  const int selectionMode = options.selectionMode;
  const int arrayChoice = options.arrayChoice;
  const int viewChoice = options.viewChoice;
  const int selectionOnly = options.selectionOnly;
  const int dimOutsideFrame = options.dimOutsideFrame;
  PKLayer* target = options.target;
  if (!destination || destination->GetBitCount() != 32) kxThrowError(KXERR_INVALID_PARAMETER);
  WaitCursor wait;
  const double resolution = destination->GetResolution();
  const double base = m_pageInfo.GetBaseResolution();
  const double high = m_pageInfo.GetHighResolution();
  if (!(resolution > 0) || !(base > 0) || !(high > 0)) kxThrowError(KXERR_INVALID_PARAMETER);

  int w, h;
  KxPoint origin(0, 0);
  if (pageRect) {
    w = int(pageRect->Width() * resolution / base);
    h = int(pageRect->Height() * resolution / base);
    // The rectangle's own place on the page, so that its area and not the page's top-left
    // corner is drawn.
    origin = KxPoint(int(pageRect->left * high / base), int(pageRect->top * high / base));
  } else {
    w = m_pageInfo.GetPageWidth().GetAsPixel(resolution);
    h = m_pageInfo.GetPageHeight().GetAsPixel(resolution);
  }
  if (w <= 0 || h <= 0) return;

  PKPageWindowBase* whole = FindWholePageWindow(this, 0);
  PKPageEditViewBase* frameFree = whole ? whole->editView : nullptr;
  PKPageEditViewBase* drawingView = viewChoice == 1 ? frameFree : FindPageEditView(this);
  PKLayer* openedFrame = drawingView ? drawingView->GetOpenedFrame() : nullptr;

  ImagePtr mask = MakeReverseMask(w, h, resolution);

  const bool hasSelection = m_selectArea && !m_selectArea->IsEmpty();
  KxRect area(0, 0, w, h);
  KxRect selectionRect;
  if (selectionMode == 1 && hasSelection && target) {
    KxRect bounds;
    m_selectArea->GetAreaRect(0, &bounds);
    selectionRect = PageRectToLayer(LayerRectToPage(bounds, m_selectArea->GetLayer()), target);
    if (selectionOnly != 1) area = area & selectionRect;
  }
  KxTArray<RECT> blocks;
  destination->GetBlockArea(area, blocks, 1);

  auto request = [&](const RECT& r) {
    PKDrawRequest q;
    q.left = r.left;
    q.top = r.top;
    q.right = r.right;
    q.bottom = r.bottom;
    q.originX = origin.x;
    q.originY = origin.y;
    return q;
  };

  // The selection as a base: what lies outside it stays white and covered, so that the
  // layers show only inside it.
  if (!target && selectionMode == 1 && selectionOnly == 0 && hasSelection) {
    for (int i = 0; i < blocks.GetCount(); ++i)
      m_selectArea->GetLayer()->DrawInto(destination, nullptr, request(blocks[i]));
    ForEachPixel(destination, blocks, [](int, int, uint8_t* p) {
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(255 - p[3]);
    });
  }

  PKLayerArray& array = arrayChoice == 1 ? *GetActiveLayerArray() : m_layers;
  PKLayer* activeCurrent = GetCurrentLayer();
  for (int index = array.GetCount() - 1; index >= 1; --index) {
    PKLayer* layer = array.GetLayer(index);
    if (!PassesLayerFilter(array, layer, layerFilter, activeCurrent) || NeverDrawn(layer)) continue;

    PKPageViewBase* view = nullptr;
    if (drawingView && layer != openedFrame) view = arrayChoice == 1 ? drawingView : frameFree;
    const bool clipToSelection = selectionMode == 1 && !selectionRect.IsRectEmpty() && selectionOnly == 1 &&
                                 !LayerTypeHas(layer->GetTypeCode(), kColWholeInSelection);

    for (int i = 0; i < blocks.GetCount(); ++i) {
      const RECT& piece = blocks[i];
      if (clipToSelection && (KxRect(piece) & selectionRect).IsRectEmpty()) continue;
      const PKDrawRequest q = request(clipToSelection ? RECT(KxRect(piece) & selectionRect) : piece);
      std::vector<uint8_t> outside;
      if (clipToSelection) outside = SaveOutsideSelection(*this, destination, KxRect(q.left, q.top, q.right, q.bottom), target);
      if (layer == openedFrame && layer->GetChildArray()) {
        // The opened frame shows its members, not itself.
        PKLayerArray* children = layer->GetChildArray();
        for (int c = children->GetCount() - 1; c >= children->First(); --c) {
          PKLayer* child = children->GetLayer(c);
          if (child->IsVisible() && child->GetBaseKind() == kLayerRaster) child->DrawIntoOverMask(destination, mask.get(), nullptr, q);
        }
      } else if (layer->GetTypeCode() == kLayerReverse) {
        if (mask) layer->DrawInto(mask.get(), view, q);
      } else {
        layer->DrawIntoOverMask(destination, mask.get(), view, q);
      }
      if (clipToSelection) RestoreOutsideSelection(destination, KxRect(q.left, q.top, q.right, q.bottom), outside);
    }
  }

  if (mask) destination->ReverseImage(mask.get(), 0, 0, w, h);

  // The floating copy keeps only what the selection holds.
  if (selectionMode == 1 && target && selectionOnly == 0 && hasSelection) {
    KxRect bounds;
    m_selectArea->GetAreaRect(0, &bounds);
    if (m_selectArea->IsRectFullySelected())
      target->ClearOutRect(LayerRectToPage(bounds, m_selectArea->GetLayer()));
    else
      EraseOutsideSelection(*this, target);
  }

  if (dimOutsideFrame == 1 && openedFrame && !pageRect && selectionMode == 0)
    DimOutsideFrame(destination, blocks, *openedFrame, resolution, base, high);
}

void PKPageDocument::SplitByThresholds(KxVOffscreen* const* outputs, KxVOffscreen* target, KxVOffscreen* source,
                                       const PKPageDocument::PKThresholdSplit& settings) {
  if (!source) return;
  switch (settings.mode) {
    case 4: case 5: case 8: case 9: case 13: case 14:
      if (!target) return;
      if (target->GetResolution() != source->GetResolution())
        target->ChangeResolution(0, 0, target->GetWidth(), target->GetHeight(), source, 0, 0, source->GetWidth(),
                                 source->GetHeight(), KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
      else
        target->Copy(0, 0, target->GetWidth(), target->GetHeight(), source, 0, 0, 1);
      return;
    default:
      break;
  }
  if (source->GetBitCount() != 8) kxThrowError(KXERR_INVALID_PARAMETER);
  const int n = settings.count < 0 ? 0 : settings.count > 10 ? 10 : settings.count;
  for (int k = 0; k < n; ++k) {
    KxVOffscreen* out = outputs ? outputs[k] : nullptr;
    if (!out || out->GetBitCount() != 1 || out->GetWidth() < source->GetWidth() ||
        out->GetHeight() < source->GetHeight())
      kxThrowError(KXERR_INVALID_PARAMETER);
  }
  KxTArray<RECT> pieces;
  source->GetBlockArea(source->GetRect(), pieces, 1);
  KxVOffscreenAutoLock sourceLock(source, 0);
  for (int i = 0; i < pieces.GetCount(); ++i) {
    const RECT& r = pieces[i];
    if (source->CheckAreaType(r.left, r.top) != KxVOffscreen::AREA_EXIST) continue;
    source->MoveCursor(r.left, r.top);
    KxRect block;
    uint8_t* src = nullptr;
    if (!source->GetCurrentBlock(block, src) || !src) continue;
    const int stride = source->GetBlockRowBytes();
    for (int k = 0; k < n; ++k) {
      KxVOffscreen* out = outputs[k];
      KxVOffscreenAutoLock outLock(out, 1);
      out->MoveCursor(r.left, r.top);
      KxRect outBlock;
      uint8_t* dst = nullptr;
      if (!out->GetCurrentBlock(outBlock, dst) || !dst) continue;
      const int outStride = out->GetBlockRowBytes();
      const int threshold = settings.thresholds[k];
      for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* s = src + (y - block.top) * stride;
        uint8_t* d = dst + (y - outBlock.top) * outStride;
        for (int x = r.left; x < r.right; ++x) {
          const int c = x - outBlock.left;
          if (s[x - block.left] >= threshold) d[c >> 3] |= uint8_t(0x80 >> (c & 7));
        }
      }
    }
  }
}

}  // namespace PKTOOL
