// A renderer for composition tests: records every drawing with the layer's
// settings at that moment and paints a fixed pixel value per layer, front to
// back (only pixels still uncovered) and inverted inside reverse areas, the
// way the page display composes.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKDrawRequest.h"
#include "PKLayerRenderer.h"
#include "PKServices.h"
#include "kxThrowError.h"

namespace layertest {

class FakeRenderer : public PKTOOL::PKLayerRenderer {
public:
  struct Call {
    PKTOOL::PKLayer* layer;
    KxVOffscreen* destination;  // may be a temporary image, gone after the composition
    int destinationDepth;
    KxVOffscreen* mask;
    PKTOOL::PKDrawRequest request;
    int opacity, visible, inheritedVisible, colorMode, redrawRequired;
  };
  // What a layer paints: inside rect (destination pixels) a 16-bit pixel
  // (alpha, grey), a 32-bit pixel (grey, grey, grey, alpha) or, into an
  // 8-bit image, the byte maskValue.
  struct Paint {
    KxRect rect;
    int alpha = 255, grey = 0, maskValue = 1;
  };

  FakeRenderer() : m_wiring(pkServicesChanged([this](PKServices& s) { s.layerRenderer = this; })) {}

  void DrawLayer(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, PKTOOL::PKPageView*,
                 const PKTOOL::PKDrawRequest& request) override {
    Draw(layer, destination, nullptr, request);
  }
  void DrawLayerOverMask(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                         PKTOOL::PKPageView*, const PKTOOL::PKDrawRequest& request) override {
    Draw(layer, destination, mask, request);
  }

  std::vector<Call> calls;
  std::map<const PKTOOL::PKLayer*, Paint> paints;
  PKTOOL::PKLayer* throwOn = nullptr;  // drawing this layer throws
  int throwCode = 0x20010008;

private:
  void Draw(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
            const PKTOOL::PKDrawRequest& request) {
    if (!layer.IsVisible() || layer.GetOpacity() <= 0) return;
    calls.push_back({&layer, destination, destination->GetBitCount(), mask, request, layer.GetOpacity(), layer.IsVisible(),
                     layer.GetInheritedVisible(), layer.GetColorMode(), layer.GetRedrawRequired()});
    if (&layer == throwOn) kxThrowError(throwCode, KXALERT_FROM_CODE);
    auto it = paints.find(&layer);
    if (it == paints.end()) return;
    const Paint& p = it->second;
    KxRect r(request.left, request.top, request.right, request.bottom);
    if (!r.IntersectRect(r, p.rect)) return;
    KxVOffscreenAutoLock lock(destination, 1);
    const int depth = destination->GetBitCount();
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        destination->MoveCursor(x, y);
        uint8_t* q = destination->GetCurrentAddress();
        if (!q) continue;
        // Inside a reverse area (odd mask byte) the layer's grey is inverted.
        int grey = p.grey;
        if (mask) {
          KxVOffscreenAutoLock maskLock(mask, 0);
          mask->MoveCursor(x, y);
          if (mask->Get8BitColor() & 1) grey = 255 - grey;
          destination->MoveCursor(x, y);
          q = destination->GetCurrentAddress();
        }
        if (depth == 8) {
          *q = static_cast<uint8_t>(p.maskValue);
        } else if (depth == 16 && q[0] == 0) {
          q[0] = static_cast<uint8_t>(p.alpha);
          q[1] = static_cast<uint8_t>(grey);
        } else if (depth == 32 && q[3] == 0) {
          q[0] = q[1] = q[2] = static_cast<uint8_t>(grey);
          q[3] = static_cast<uint8_t>(p.alpha);
        }
      }
    }
  }

  PKServicesScope m_wiring;
};

}  // namespace layertest
