// A layer renderer that records each call with the layer's drawing settings at that moment
// and lets a test paint into the destination instead of the compositing library.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "KxRect.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerRenderer.h"
#include "PKServices.h"

namespace layertest {

struct RenderCall {
  PKTOOL::PKBitmapLayer* layer = nullptr;
  KxVOffscreen* image = nullptr;  // the layer's image during the call
  KxVOffscreen* mask = nullptr;
  PKTOOL::PKPageView* view = nullptr;
  KxRect rect;
  int colorMode = 0, opacity = 0;
  uint32_t mainColor = 0, subColor = 0;
  PKTOOL::PKLayer* maskLayer = nullptr;
};

class FakeLayerRenderer : public PKTOOL::PKLayerRenderer {
public:
  FakeLayerRenderer() : m_wiring(pkServicesChanged([this](PKServices& s) { s.layerRenderer = this; })) {}
  void DrawLayer(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, PKTOOL::PKPageView* view,
                 const PKTOOL::PKDrawRequest& request) override {
    Record(layer, destination, nullptr, view, request);
  }
  void DrawLayerOverMask(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                         PKTOOL::PKPageView* view, const PKTOOL::PKDrawRequest& request) override {
    Record(layer, destination, mask, view, request);
  }

  std::vector<RenderCall> calls;
  // Called for every drawing; may throw.
  std::function<void(PKTOOL::PKBitmapLayer&, KxVOffscreen*, const PKTOOL::PKDrawRequest&)> paint;

private:
  PKServicesScope m_wiring;

  void Record(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask, PKTOOL::PKPageView* view,
              const PKTOOL::PKDrawRequest& request) {
    RenderCall c;
    c.layer = &layer;
    c.image = layer.GetImage();
    c.mask = mask;
    c.view = view;
    c.rect = KxRect(request.left, request.top, request.right, request.bottom);
    c.colorMode = layer.GetColorMode();
    c.opacity = layer.GetOpacity();
    c.mainColor = layer.GetMainColor();
    c.subColor = layer.GetSubColor();
    c.maskLayer = layer.GetMaskLayer();
    calls.push_back(c);
    if (paint) paint(layer, destination, request);
  }
};

}  // namespace layertest
