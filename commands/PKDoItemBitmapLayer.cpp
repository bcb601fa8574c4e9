#include "PKDoItemBitmapLayer.h"

#include <cmath>
#include <memory>

#include "KxException.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayerBackup.h"
#include "PKEditContext.h"
#include "PKImagePieces.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// An empty tiled image like `like` (depth, size, resolution, pool): it gets
// blocks only where pieces with pixels are copied into it. A piece copied from
// a block that does not exist (blank) stays without a block and restores as
// blank: the restoring copy writes the clear value where its source has none.
ImagePtr CreateLike(KxVOffscreen& like) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(like.GetBitCount()));
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  image->Create(like.GetVirtualMemory(), like.GetWidth(), like.GetHeight(), like.GetResolution());
  return image;
}

}  // namespace

PKDoItemBitmapLayer::~PKDoItemBitmapLayer() {
  ClearState(m_before);
  ClearState(m_after);
}

void PKDoItemBitmapLayer::ClearState(State& state) {
  if (state.image) KxVOffscreen::DeleteOffscreen(state.image);
  state = State();
}

void PKDoItemBitmapLayer::Begin(PKLayer* layer) {
  if (layer) m_before.extent = layer->GetExtentRect();
}

int PKDoItemBitmapLayer::Finish(PKLayer* layer, PKEditContext* context) {
  if (!layer) return 0;
  const KxRect beforeExtent = m_before.extent;
  const KxRect afterExtent = layer->GetExtentRect();
  if (m_changed.IsRectEmpty()) return 0;
  ClearState(m_before);
  ClearState(m_after);
  m_before.extent = beforeExtent;
  m_after.extent = afterExtent;
  try {
    KxRect rect = m_changed;
    KxVOffscreen* image = layer->GetImage();
    PKBitmapLayerBackup* backup = context ? context->backup : nullptr;
    KxVOffscreen* saved = backup ? const_cast<KxVOffscreen*>(backup->GetImage()) : nullptr;
    if (image) {
      // Packed pixels are kept in whole bytes.
      const int unit = image->GetBitCount() == 1 ? 8 : image->GetBitCount() == 2 ? 4 : 1;
      if (unit > 1) {
        rect.left = static_cast<LONG>(std::floor(rect.left / static_cast<double>(unit)) * unit);
        rect.right = static_cast<LONG>(std::ceil(rect.right / static_cast<double>(unit)) * unit);
      }
      rect.IntersectRect(rect, image->GetRect());
    }
    if (image && saved && !rect.IsRectEmpty() && saved->GetBitCount() == image->GetBitCount() &&
        saved->GetWidth() == image->GetWidth() && saved->GetHeight() == image->GetHeight()) {
      ImagePtr kept = CreateLike(*image);
      KxTArray<RECT, 0> pieces;
      const int count = image->GetBlockArea(rect, pieces, 1);
      for (int i = 0; i < count; ++i) {
        const RECT& p = pieces[i];
        if (!pkPieceDiffers(*saved, *image, p)) continue;
        kept->Copy(p.left, p.top, p.right - p.left, p.bottom - p.top, saved, p.left, p.top, 0);
        m_before.pieces.push_back(KxRect(p));
      }
      m_before.image = kept.release();
    }
    m_before.offset = layer->GetPositionInLayerPixels();
    m_before.rect = rect;
    if (backup && !rect.IsRectEmpty()) backup->UpdateRect(rect);
  } catch (const KxException&) {
    ClearState(m_before);
    ClearState(m_after);
    return 0;
  } catch (const std::bad_alloc&) {
    ClearState(m_before);
    ClearState(m_after);
    return 0;
  }
  return 1;
}

void PKDoItemBitmapLayer::CaptureAfter(PKLayer* layer) {
  if (m_after.image || m_before.rect.IsRectEmpty()) return;
  KxVOffscreen* image = layer->GetImage();
  if (!image) return;
  const KxPoint now = layer->GetPositionInLayerPixels();
  const int dx = m_before.offset.x - now.x;
  const int dy = m_before.offset.y - now.y;
  try {
    ImagePtr kept = CreateLike(*image);
    std::vector<KxRect> pieces;
    pieces.reserve(m_before.pieces.size());
    for (KxRect p : m_before.pieces) {
      p.OffsetRect(dx, dy);
      kept->Copy(p.left, p.top, p.Width(), p.Height(), image, p.left, p.top, 0);
      pieces.push_back(p);
    }
    m_after.image = kept.release();
    m_after.pieces = std::move(pieces);
    m_after.offset = now;
    m_after.rect = m_before.rect;
    m_after.rect.OffsetRect(dx, dy);
  } catch (...) {
    ClearState(m_before);
    ClearState(m_after);
    throw;
  }
}

void PKDoItemBitmapLayer::Restore(State& state, State* other, PKLayer* layer, PKEditContext* context) {
  const KxPoint now = layer->GetPositionInLayerPixels();
  const int dx = state.offset.x - now.x;
  const int dy = state.offset.y - now.y;
  KxVOffscreen* image = layer->GetImage();
  if (image && state.image) {
    // The page's backup of this layer follows, or the next change (a filter
    // reads it as its source) would start from the state just left.
    PKBitmapLayerBackup* backup = context ? context->backup : nullptr;
    if (backup && backup->GetLayerId() != layer->GetId()) backup = nullptr;
    // Blocks are exchanged rather than copied when both states are kept at the layer's
    // present position with the same pieces.
    const bool exchange = other && other->image && dx == 0 && dy == 0 && other->offset.x == state.offset.x &&
                          other->offset.y == state.offset.y && other->pieces == state.pieces;
    const KxRect all(0, 0, image->GetWidth(), image->GetHeight());
    state.inLayer.resize(state.pieces.size(), 0);
    if (other) other->inLayer.resize(other->pieces.size(), 0);
    for (size_t i = 0; i < state.pieces.size(); ++i) {
      const KxRect& p = state.pieces[i];
      bool done = false;
      if (exchange) {
        const int index = image->GetBlockIndex(p.left, p.top);
        KxRect cell(p.left & ~(KxVOffscreen::kBlockEdge - 1), p.top & ~(KxVOffscreen::kBlockEdge - 1), 0, 0);
        cell.right = cell.left + KxVOffscreen::kBlockEdge;
        cell.bottom = cell.top + KxVOffscreen::kBlockEdge;
        cell.IntersectRect(cell, all);
        if (index >= 0 && cell == p) {
          if (other->inLayer[i]) {
            // The other state's image holds this state's pixels, the layer the other's:
            // they change places and both images hold their own state again.
            done = image->SwapBlock(*other->image, index) != 0;
            if (done) other->inLayer[i] = 0;
          } else {
            // The layer takes this state's block; this image keeps the other state's
            // pixels until the other state is restored.
            done = image->SwapBlock(*state.image, index) != 0;
            if (done) state.inLayer[i] = 1;
          }
        }
      }
      if (!done) {
        if (other && i < other->inLayer.size() && other->inLayer[i]) {
          // The other state's pixels live only in the layer: its image takes them back first.
          const KxRect& q = other->pieces[i];
          const KxPoint at = other->offset;
          other->image->Copy(q.left, q.top, q.Width(), q.Height(), image, q.left + at.x - now.x, q.top + at.y - now.y,
                             1);
          other->inLayer[i] = 0;
        }
        image->Copy(p.left + dx, p.top + dy, p.Width(), p.Height(), state.image, p.left, p.top, 1);
      }
      if (backup) backup->UpdateRect(layer, p.left + dx, p.top + dy, p.right + dx, p.bottom + dy);
    }
  }
  layer->SetExtentRect(state.extent);
  KxRect area(0, 0, layer->GetWidth(), layer->GetHeight());
  if (layer->IsVisible()) {
    area = state.rect;
    area.OffsetRect(dx, dy);
  } else {
    layer->SetVisible(1);
  }
  if (context && context->document) {
    area = context->document->LayerRectToPage(area, layer);
    if (context->changedRect.IsRectEmpty())
      context->changedRect = area;
    else
      context->changedRect.UnionRect(context->changedRect, area);
    context->invalidate = 1;
    context->palettes = 1;
    context->panel = 1;
  }
  layer->PushModify();
}

PKLayer* PKDoItemBitmapLayer::FindLayer(PKEditContext* context) const {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return nullptr;
  PKLayer* layer = page->GetLayers().FindById(m_layerId);
  if (!layer || !layer->KeepsImage()) return nullptr;
  page->GetLayers().SetCurrentLayerDeep(layer, 0);
  pkGetPageServices()->NotifyLayerListChanged(page, 1);
  return layer;
}

int PKDoItemBitmapLayer::Undo(PKEditContext* context) {
  PKLayer* layer = FindLayer(context);
  if (!layer) return 0;
  if (!context->noRedo) CaptureAfter(layer);
  Restore(m_before, m_after.image ? &m_after : nullptr, layer, context);
  return 1;
}

int PKDoItemBitmapLayer::Redo(PKEditContext* context) {
  PKLayer* layer = FindLayer(context);
  if (!layer) return 0;
  Restore(m_after, &m_before, layer, context);
  return 1;
}

uint64_t PKDoItemBitmapLayer::GetUsedMemory(int residentOnly) const {
  uint64_t total = 0;
  if (m_before.image) total += m_before.image->GetUsedMemory(residentOnly);
  if (m_after.image) total += m_after.image->GetUsedMemory(residentOnly);
  return total;
}

}  // namespace PKTOOL
