#include "PKSelectArea.h"

#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxThrowError.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"

namespace PKTOOL {

namespace {
}

PKSelectArea::PKSelectArea() = default;

PKSelectArea::~PKSelectArea() { delete m_layer; }

void PKSelectArea::CreateLayers(KxVirtualMemory*, PKPageDocument* doc, int width, int height, double resolution) {
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerSelectArea, -1, doc ? doc->GetPageInfo() : nullptr));
  auto* raster = dynamic_cast<PKBitmapLayer*>(layer.get());
  if (!raster) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  raster->CreateImage(width, height, 1, resolution, "");
  delete m_layer;
  m_layer = layer.release();
  m_bounds = KxRect();
}

void PKSelectArea::Clear(int flag) {
  // The layer keeps its size and place: only its pixels go.
  if (m_layer && m_layer->GetImage()) m_layer->GetImage()->DestroyAllBlock();
  m_bounds = KxRect();
  if (flag) transformState = 0;
}

bool PKSelectArea::GetAreaRect(int mask, KxRect* out) const {
  KxRect r = (mask == 0 && m_layer) ? m_bounds : KxRect();
  if (out) *out = r;
  return !r.IsRectEmpty();
}

void PKSelectArea::UpdateBounds(const KxRect& rect) {
  if (!m_layer || !m_layer->GetImage()) {
    m_bounds = KxRect();
    return;
  }
  KxRect clipped;
  if (!clipped.IntersectRect(rect, m_layer->GetImage()->GetRect())) {
    m_bounds = KxRect();
    return;
  }
  // The bounds are those of the pixels actually set: shrink to them.
  KxVOffscreen* image = m_layer->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  KxRect found(clipped.right, clipped.bottom, clipped.left, clipped.top);
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    for (int x = clipped.left; x < clipped.right; ++x) {
      if (!image->GetBlockExist(x, y)) {
        x |= KxVOffscreen::kBlockEdge - 1;  // skip the rest of an empty block row
        continue;
      }
      image->MoveCursor(x, y);
      if (image->Get1BitColor()) {
        if (x < found.left) found.left = x;
        if (y < found.top) found.top = y;
        if (x + 1 > found.right) found.right = x + 1;
        if (y + 1 > found.bottom) found.bottom = y + 1;
      }
    }
  }
  m_bounds = found.IsRectEmpty() ? KxRect() : found;
}

bool PKSelectArea::IsRectFullySelected() const {
  if (IsEmpty()) return false;
  KxVOffscreen* image = m_layer->GetImage();
  if (!image) return false;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = m_bounds.top; y < m_bounds.bottom; ++y)
    for (int x = m_bounds.left; x < m_bounds.right; ++x) {
      if (!image->GetBlockExist(x, y)) return false;
      image->MoveCursor(x, y);
      if (!image->Get1BitColor()) return false;
    }
  return true;
}

int PKSelectArea::HandleKey(int, uint32_t) { return 0; }

void PKSelectArea::CopyFrom(const PKSelectArea& other) {
  if (&other == this) return;
  PKLayer* copy = nullptr;
  if (other.m_layer) {
    std::unique_ptr<PKLayer> layer(CreateLayer(kLayerSelectArea, -1, other.m_layer->GetPageInfo()));
    auto* raster = dynamic_cast<PKBitmapLayer*>(layer.get());
    KxVOffscreen* source = other.m_layer->GetImage();
    if (!raster) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    if (source) {
      raster->CreateImage(source->GetWidth(), source->GetHeight(), 1, source->GetResolution(), "");
      raster->GetImage()->CopyAll(source);
    }
    raster->SetPosition(other.m_layer->GetPosition().x, other.m_layer->GetPosition().y);
    copy = layer.release();
  }
  delete m_layer;
  m_layer = copy;
  m_bounds = other.m_bounds;
  transformState = other.transformState;
}

bool PKSelectArea::IsSameSelection(const PKSelectArea& other) const {
  if (IsEmpty() && other.IsEmpty()) return true;
  if (IsEmpty() != other.IsEmpty()) return false;
  if (m_bounds != other.m_bounds) return false;
  if (m_layer->GetPosition() != other.m_layer->GetPosition()) return false;
  KxVOffscreen* a = m_layer->GetImage();
  KxVOffscreen* b = other.m_layer->GetImage();
  if (!a || !b) return a == b;
  KxVOffscreenAutoLock lockA(a, 0);
  KxVOffscreenAutoLock lockB(b, 0);
  for (int y = m_bounds.top; y < m_bounds.bottom; ++y)
    for (int x = m_bounds.left; x < m_bounds.right; ++x) {
      a->MoveCursor(x, y);
      uint8_t va = a->Get1BitColor();
      b->MoveCursor(x, y);
      if (va != b->Get1BitColor()) return false;
    }
  return true;
}

}  // namespace PKTOOL
