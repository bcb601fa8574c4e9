// Small pages for the output tests: layers that paint one rectangle in black
// (so what an output shows is known pixel by pixel), with the kind, output
// attribute and folder depth the output options look at.
#pragma once

#include "PkImagePool.h"
#include <memory>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKVector.h"
#include "PKVectorDataBase.h"

namespace pkoutput {

using namespace PKTOOL;

// Paints its rectangle (page pixels at the page's base resolution, scaled to
// the destination's resolution) black where nothing covers a pixel yet.
class InkLayer : public PKLayer {
public:
  InkLayer(uint32_t type, uint32_t attribute, KxRect rect = KxRect(), double pageRes = 100.0)
      : m_rect(rect), m_pageRes(pageRes) {
    SetTypeCode(type);
    SetOutputAttribute(attribute);
    SetVisible(1);
  }
  void DrawInto(KxVOffscreen* dst, PKPageViewBase*, const PKDrawRequest& r) override { Paint(dst, r); }
  void DrawIntoOverMask(KxVOffscreen* dst, KxVOffscreen*, PKPageViewBase*, const PKDrawRequest& r) override {
    Paint(dst, r);
  }
  void DrawOverlayOnView(PKPageViewBase*) override {}
  int draws = 0;

private:
  void Paint(KxVOffscreen* dst, const PKDrawRequest& r) {
    ++draws;
    if (!IsVisible()) return;
    const double k = dst->GetResolution() / m_pageRes;
    const KxRect scaled(int(m_rect.left * k), int(m_rect.top * k), int(m_rect.right * k), int(m_rect.bottom * k));
    const KxRect rc = scaled & KxRect(r.left, r.top, r.right, r.bottom);
    if (rc.IsRectEmpty()) return;
    KxVOffscreenAutoLock lock(dst, 1);
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        dst->MoveCursor(x, y);
        if (dst->GetBitCount() == 2) {
          if (dst->Get2BitColor() == 0) dst->Set2BitColor(3);
        } else if (dst->GetBitCount() == 16) {
          if ((dst->Get16BitColor() >> 24) == 0) dst->Set16BitColor(0xFF000000u);
        } else if (dst->GetBitCount() == 32) {
          if ((dst->Get32BitColor() >> 24) == 0) dst->Set32BitColor(GetMainColor() | 0xFF000000u);
        }
      }
  }
  KxRect m_rect;
  double m_pageRes;
};

// A page of w x h pixels at res dpi with the reserved entry 0.
inline void MakePage(PKPageDocument& doc, double res, int w, int h) {
  pktest::EnsurePool();  // once per process
  *doc.GetPageInfo() = PKPageInfo(res, w, h);
  doc.GetLayers().SetHasWorkLayer(1);
  doc.GetLayers().InsertLayer(new InkLayer(kLayerRaster, 1), 0, -1);  // entry 0
}

inline InkLayer* AddInk(PKPageDocument& doc, uint32_t type, uint32_t attribute, KxRect rect = KxRect()) {
  auto* layer = new InkLayer(type, attribute, rect, doc.GetPageInfo()->GetBaseResolution());
  layer->SetMainColor(0xFF000000u);
  doc.GetLayers().InsertLayer(layer, 0, -1);
  return layer;
}

// A vector layer over the whole page holding one horizontal stroke from x0 to x1 at y
// (page pixels) drawn with a round pen of `radius` page pixels (the stroke is twice as
// wide); its picture drawn from the stroke. The vector engine must be wired
// (PKServicesScope with pkWireVectorEngine) while it lives.
inline PKBitmapLayer* AddStrokeLayer(PKPageDocument& doc, int x0, int x1, int y, double radius) {
  PKPageInfo* info = doc.GetPageInfo();
  const double res = info->GetBaseResolution();
  auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(kLayerVector, 1, info));
  layer->CreateImage(info->GetPageWidth().GetAsPixel(res), info->GetPageHeight().GetAsPixel(res), 2, res, "strokes");
  layer->SetVisible(1);
  doc.GetLayers().InsertLayer(layer, 0, -1);
  auto* data = dynamic_cast<PKVector*>(layer->GetVectorData());
  if (!data) return nullptr;
  const int k = int(kVectorUnitsPerInch / res);  // vector units per page pixel
  _VCURVE piece{};
  piece.startX = x0 * k;
  piece.endX = x1 * k;
  piece.ctrlX = (x0 + x1) / 2 * k;
  piece.startY = piece.endY = piece.ctrlY = y * k;
  piece.pressureStart = 0;
  piece.pressureCount = 1;
  _VVPRESSURE pressure{1.0f, 1.0f, 0.0f, 0.0f};
  _VSTROKEHEADER header{};
  header.drawFlags = 1;
  header.color = 0xFF000000u;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = float(radius * k);
  if (data->DataBase().AddStroke(&piece, 1, &pressure, 1, header) < 0) return nullptr;
  data->RedrawPicture();
  return layer;
}

}  // namespace pkoutput
