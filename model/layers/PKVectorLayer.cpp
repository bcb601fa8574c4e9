#include "PKVectorLayer.h"

#include <cmath>
#include <memory>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKVectorData.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

PKVectorLayer::PKVectorLayer() {
  m_typeCode = kLayerVector;
}

PKVectorLayer::~PKVectorLayer() = default;

void PKVectorLayer::ReadClassData(KxArchive& ar) {
  if (!GetVectorData()) CreateVectorData();
  GetVectorData()->ReadSection(ar);
}

void PKVectorLayer::WriteClassData(KxArchive& ar) {
  if (!GetVectorData()) CreateVectorData();
  GetVectorData()->WriteSection(ar);
}

PKLayer* PKVectorLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                  const char* nameSuffix) {
  PKLayer* copy = PKBitmapFolderLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  if (copy && GetVectorData()) {
    if (!copy->GetVectorData()) copy->CreateVectorData();
    GetVectorData()->CopyStrokesTo(*copy->GetVectorData());
  }
  return copy;
}

void PKVectorLayer::MoveContentBy(int dx, int dy) {
  PKVectorData* vector = GetVectorData();
  const double base = GetBaseResolution();
  if (!vector || !(base > 0)) return;
  vector->MoveStrokesBy(pkTruncToInt(dx * 4800.0 / base), pkTruncToInt(dy * 4800.0 / base));
}

PKVectorLayer* PKVectorLayer::NewSibling() {
  std::unique_ptr<PKLayer> made(PKLayer::Duplicate(0, m_resolution, nullptr, nullptr));
  auto* copy = dynamic_cast<PKVectorLayer*>(made.get());
  if (!copy) return nullptr;
  copy->CreateImage(m_width, m_height, m_bitDepth, m_resolution, m_name);
  copy->SetPosition(m_position.x, m_position.y);
  if (!copy->GetVectorData()) copy->CreateVectorData();
  made.release();
  return copy;
}

PKLayer* PKVectorLayer::CopySelectedArea(PKSelectAreaBase* selection) {
  if (!GetVectorData() || !selection) return nullptr;
  std::unique_ptr<PKVectorLayer> copy(NewSibling());
  if (!copy) return nullptr;
  // Nothing selected leaves the new layer empty.
  GetVectorData()->CopySelectionTo(*copy->GetVectorData(), selection);
  return copy.release();
}

void PKVectorLayer::EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect* erased) {
  if (erased) *erased = KxRect();
  if (!GetVectorData()) {
    PKBitmapFolderLayer::EraseSelectedArea(selection, undo, erased);
    return;
  }
  KxRect area;
  if (GetVectorData()->EraseSelection(selection, &area, undo)) {
    if (erased) *erased = area;
    PushModify();
  }
}

PKLayer* PKVectorLayer::CutSelectedArea(int, PKSelectAreaBase* selection, int) {
  if (!GetVectorData() || !selection) return nullptr;
  std::unique_ptr<PKVectorLayer> cut(NewSibling());
  if (!cut) return nullptr;
  if (!GetVectorData()->CutSelectionTo(*cut->GetVectorData(), selection)) return nullptr;
  PushModify();
  return cut.release();
}

void PKVectorLayer::ClearOutRect(const KxRect& pageRect) {
  if (!GetVectorData()) return;
  const double base = GetPageInfo() ? GetPageInfo()->GetBaseResolution() : m_resolution;
  const double high = GetBaseResolution();
  if (!(base > 0) || !(high > 0)) return;
  // Page base pixels to this layer's pixels.
  auto one = [&](int c, int p) { return pkTruncToInt(c * m_resolution / base - p * m_resolution / high); };
  const KxRect layerRect(one(pageRect.left, m_position.x), one(pageRect.top, m_position.y),
                         one(pageRect.right, m_position.x), one(pageRect.bottom, m_position.y));
  GetVectorData()->KeepInsideLayerRect(layerRect);
}

void PKVectorLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  if (request.transformPreview)
    DrawTransformPreview(destination, nullptr, view, request);
  else
    PKBitmapFolderLayer::DrawInto(destination, view, request);
}

void PKVectorLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                     const PKDrawRequest& request) {
  if (request.transformPreview)
    DrawTransformPreview(destination, mask, view, request);
  else
    PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
}

void PKVectorLayer::DrawTransformPreview(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                         const PKDrawRequest& request) {
  if (!IsVisible() || m_opacity == 0 || !m_image) return;
  // The mapped strokes are drawn into a picture of the layer's own grid,
  // which stands in for the layer's picture while the layer draws as usual
  // (colours, opacity, output settings and mask layer alike).
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
  struct Picture {
    KxVOffscreen* image = nullptr;
    ~Picture() {
      if (image) KxVOffscreen::DeleteOffscreen(image);
    }
  } strokes;
  strokes.image = KxVOffscreen::CreateOffscreen(m_image->GetBitCount());
  if (!strokes.image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  strokes.image->Create(pool, m_image->GetWidth(), m_image->GetHeight(), m_image->GetResolution());
  strokes.image->SetOffset(m_image->GetOffset());
  if (PKVectorData* vector = GetVectorData()) vector->DrawPendingTransform(strokes.image, m_image->GetRect());
  struct Swap {
    PKLayer& layer;
    KxVOffscreen* own;
    ~Swap() { layer.SetImage(own); }
  } swap{*this, m_image};
  SetImage(strokes.image);
  if (mask)
    PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
  else
    PKBitmapFolderLayer::DrawInto(destination, view, request);
}

}  // namespace PKTOOL
