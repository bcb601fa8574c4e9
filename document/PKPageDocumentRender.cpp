// Drawing a page into a caller's tiled image, outside the page view's own renderer: for
// previews, thumbnails, plug-ins and the floating copy a transform starts from. Layers are
// drawn block by block, topmost first, each filling only the room its pixels have left;
// reverse layers are counted in an 8-bit mask that closes the image at the end.
#include "PKPageDocument.h"

#include <memory>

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
#include "PKPageEditView.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kReverseType = 0x200001;
constexpr uint32_t kRulerKind = 0x2000001;
constexpr uint32_t kVectorType = 513;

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
  const uint32_t type = layer->GetTypeCode();
  return type == 1024 || type == 2048 || type == 256 || type == kRulerKind;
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

}  // namespace

void PKPageDocument::RenderToOffscreen(KxVOffscreen* destination, const KxRect* pageRect, int layerFilter,
                                       int selectionMode, int arrayChoice, int viewChoice, int selectionOnly,
                                       int dimOutsideFrame, PKLayer* target) {
  if (!destination || destination->GetBitCount() != 32) kxThrowError(KXERR_INVALID_PARAMETER);
  WaitCursor wait;
  const double resolution = destination->GetResolution();
  const double base = pageInfo.GetBaseResolution();
  const double high = pageInfo.GetHighResolution();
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
    w = pageInfo.GetPageWidth().GetAsPixel(resolution);
    h = pageInfo.GetPageHeight().GetAsPixel(resolution);
  }
  if (w <= 0 || h <= 0) return;

  PKPageWindow* whole = FindWholePageWindow(this, 0);
  PKPageEditView* frameFree = whole ? whole->editView : nullptr;
  PKPageEditView* drawingView = viewChoice == 1 ? frameFree : FindPageEditView(this);
  PKLayer* openedFrame = drawingView ? drawingView->GetOpenedFrame() : nullptr;

  ImagePtr mask;
  try {
    mask.reset(KxVOffscreen::CreateOffscreen(8));
    if (mask) {
      mask->Create(kxGetVirtualMemory(), w, h, resolution);
      mask->Lock(0, 0, 1);
    }
  } catch (const KxException&) {
    mask.reset();  // the render goes on without reverse areas
  }

  const bool hasSelection = selectArea && !selectArea->IsEmpty();
  KxRect area(0, 0, w, h);
  KxRect selectionRect;
  if (selectionMode == 1 && hasSelection && target) {
    KxRect bounds;
    selectArea->GetAreaRect(0, &bounds);
    selectionRect = PageRectToLayer(LayerRectToPage(bounds, selectArea->GetLayer()), target);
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
      selectArea->GetLayer()->DrawInto(destination, nullptr, request(blocks[i]));
    ForEachPixel(destination, blocks, [](int, int, uint8_t* p) {
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(255 - p[3]);
    });
  }

  PKLayerArray& array = arrayChoice == 1 ? *GetActiveLayerArray() : layers;
  PKLayer* activeCurrent = GetCurrentLayer();
  for (int index = array.GetCount() - 1; index >= 1; --index) {
    PKLayer* layer = array.GetLayer(index);
    if (layerFilter != 0 && !layer->IsVisibleEffective()) continue;
    if (layerFilter == 2) {
      if (layer->GetBaseKind() == kRulerKind) continue;
      PKLayer* folder = array.GetParentFolder(layer);
      if (!layer->IsSelected() && !(folder && folder->IsSelected())) continue;
    } else if (layerFilter == 3 && layer->IsSelected()) {
      PKLayer* folder = array.GetParentFolder(layer);
      if (!folder || folder->IsSelected()) continue;
    } else if (layerFilter == 4 && layer == activeCurrent) {
      continue;
    }
    if (NeverDrawn(layer)) continue;

    PKPageView* view = nullptr;
    if (drawingView && layer != openedFrame) view = arrayChoice == 1 ? drawingView : frameFree;
    const bool clipToSelection = selectionMode == 1 && !selectionRect.IsRectEmpty() && selectionOnly == 1 &&
                                 layer->GetTypeCode() != kVectorType && layer->GetTypeCode() != kReverseType;

    for (int i = 0; i < blocks.GetCount(); ++i) {
      const RECT& piece = blocks[i];
      if (clipToSelection && (KxRect(piece) & selectionRect).IsRectEmpty()) continue;
      const PKDrawRequest q = request(clipToSelection ? RECT(KxRect(piece) & selectionRect) : piece);
      if (layer == openedFrame && layer->GetChildArray()) {
        // The opened frame shows its members, not itself.
        PKLayerArray* children = layer->GetChildArray();
        for (int c = children->GetCount() - 1; c >= children->First(); --c) {
          PKLayer* child = children->GetLayer(c);
          if (child->IsVisible() && child->GetBaseKind() == 1) child->DrawIntoOverMask(destination, mask.get(), nullptr, q);
        }
      } else if (layer->GetTypeCode() == kReverseType) {
        if (mask) layer->DrawInto(mask.get(), view, q);
      } else {
        layer->DrawIntoOverMask(destination, mask.get(), view, q);
      }
    }
  }

  if (mask) destination->ReverseImage(mask.get(), 0, 0, w, h);

  if (dimOutsideFrame == 1 && openedFrame && !pageRect && selectionMode == 0) {
    // The frame's own rectangle at the output resolution, moved by its position; the last
    // column and row count as outside.
    const double own = openedFrame->GetResolution() > 0 ? openedFrame->GetResolution() : base;
    const KxRect r = openedFrame->GetStoredRect();
    const int px = int(openedFrame->GetPosition().x * resolution / high);
    const int py = int(openedFrame->GetPosition().y * resolution / high);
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
