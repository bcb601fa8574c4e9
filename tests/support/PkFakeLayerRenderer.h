// A layer renderer for tests of the layer model: installed while it lives, it records each
// drawing with the layer's settings at that moment and paints instead of the compositing
// library, either through a test's own function or with a fixed pixel value per layer,
// front to back (only pixels still uncovered) and inverted inside reverse areas, the way the
// page display composes.
#pragma once

#include <cstdint>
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

namespace pktest {

class FakeLayerRenderer : public PKTOOL::PKLayerRenderer {
public:
  struct Call {
    PKTOOL::PKBitmapLayer* layer = nullptr;
    KxVOffscreen* image = nullptr;        // the layer's image during the call
    KxVOffscreen* destination = nullptr;  // may be a temporary image, gone after the call
    int destinationDepth = 0;
    KxVOffscreen* mask = nullptr;
    PKTOOL::PKPageViewBase* view = nullptr;
    PKTOOL::PKDrawRequest request;
    KxRect rect;  // the request's rectangle
    int opacity = 0, visible = 0, inheritedVisible = 0, colorMode = 0, redrawRequired = 0;
    uint32_t mainColor = 0, subColor = 0;
    PKTOOL::PKLayer* maskLayer = nullptr;
  };
  // What a layer paints: inside rect (destination pixels) a 16-bit pixel (alpha, grey), a
  // 32-bit pixel (grey, grey, grey, alpha) or, into an 8-bit image, the byte maskValue.
  struct Paint {
    KxRect rect;
    int alpha = 255, grey = 0, maskValue = 1;
  };

  // With recordHidden false, hidden and fully transparent layers are neither recorded nor
  // painted, as the real renderer draws nothing for them.
  explicit FakeLayerRenderer(bool recordHidden = true)
      : m_recordHidden(recordHidden),
        m_wiring(pkServicesChanged([this](PKServices& s) { s.layerRenderer = this; })) {}

  void DrawLayer(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, PKTOOL::PKPageViewBase* view,
                 const PKTOOL::PKDrawRequest& request) override {
    Draw(layer, destination, nullptr, view, request);
  }
  void DrawLayerOverMask(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
                         PKTOOL::PKPageViewBase* view, const PKTOOL::PKDrawRequest& request) override {
    Draw(layer, destination, mask, view, request);
  }

  std::vector<Call> calls;
  // Called for every drawing instead of the fixed paints; may throw.
  std::function<void(PKTOOL::PKBitmapLayer&, KxVOffscreen*, const PKTOOL::PKDrawRequest&)> paint;
  std::map<const PKTOOL::PKLayer*, Paint> paints;
  PKTOOL::PKLayer* throwOn = nullptr;  // drawing this layer throws throwCode
  int throwCode = 0x20010008;

private:
  void Draw(PKTOOL::PKBitmapLayer& layer, KxVOffscreen* destination, KxVOffscreen* mask,
            PKTOOL::PKPageViewBase* view, const PKTOOL::PKDrawRequest& request) {
    if (!m_recordHidden && (!layer.IsVisible() || layer.GetOpacity() <= 0)) return;
    Call c;
    c.layer = &layer;
    c.image = layer.GetImage();
    c.destination = destination;
    c.destinationDepth = destination ? destination->GetBitCount() : 0;
    c.mask = mask;
    c.view = view;
    c.request = request;
    c.rect = KxRect(request.left, request.top, request.right, request.bottom);
    c.opacity = layer.GetOpacity();
    c.visible = layer.IsVisible();
    c.inheritedVisible = layer.GetInheritedVisible();
    c.colorMode = layer.GetColorMode();
    c.redrawRequired = layer.GetRedrawRequired();
    c.mainColor = layer.GetMainColor();
    c.subColor = layer.GetSubColor();
    c.maskLayer = layer.GetMaskLayer();
    calls.push_back(c);
    if (&layer == throwOn) kxThrowError(throwCode, KXALERT_FROM_CODE);
    if (paint) {
      paint(layer, destination, request);
      return;
    }
    const auto it = paints.find(&layer);
    if (it != paints.end()) PaintFixed(it->second, destination, mask, request);
  }

  static void PaintFixed(const Paint& p, KxVOffscreen* destination, KxVOffscreen* mask,
                         const PKTOOL::PKDrawRequest& request) {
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

  bool m_recordHidden;
  PKServicesScope m_wiring;
};

}  // namespace pktest
