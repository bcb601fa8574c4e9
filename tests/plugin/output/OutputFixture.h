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

}  // namespace pkoutput
