/*
 * Draws a 1-bit layer in one of two ways, chosen by the destination's depth. For an 8-bit
 * destination, each mask pixel is mapped back to a cell of layer pixels and raised by
 * reverseIncrement when that cell counts as covered. Deeper destinations go to the base class's
 * draw, and 1-bit ones get nothing. The over-mask draw stores white as the layer's colour before
 * handing over to the base class.
 */
#include "PKReverseLayer.h"

#include <algorithm>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"

namespace PKTOOL {

namespace {

// Rounds down for b > 0, where plain division rounds toward zero. FloorDiv(-1, 2) is -1, so pixels
// just left of the layer stay out of its column 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

PKReverseLayer::PKReverseLayer() {
  m_typeCode = kLayerReverse;
  m_colorDisplayCapable = 0;
}

PKReverseLayer::~PKReverseLayer() = default;

void PKReverseLayer::CreateReverseImage(int width, int height, double resolution, const char* name) {
  CreateImage(width, height, 1, resolution, name);
}

void PKReverseLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  if (!destination || !IsVisible() || !GetImage()) return;
  if (destination->GetBitCount() == 8 && GetImage()->GetBitCount() == 1) {
    DrawIntoMask(destination, request);
    return;
  }
  if (destination->GetBitCount() == 1) return;
  PKBitmapFolderLayer::DrawInto(destination, view, request);
}

void PKReverseLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                      const PKDrawRequest& request) {
  if (!destination || !IsVisible()) return;
  // Set before the depth test, so the layer turns white even when nothing is drawn.
  SetColorMode(1);
  SetMainColor(0xFFFFFFFFu);
  const int depth = destination->GetBitCount();
  if (depth != 16 && depth != 32) return;
  PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
}

void PKReverseLayer::DrawIntoMask(KxVOffscreen* mask, const PKDrawRequest& rq) {
  KxVOffscreen* image = GetImage();
  const double high = GetPageInfo() && GetPageInfo()->GetHighResolution() > 0 ? GetPageInfo()->GetHighResolution()
                                                                               : GetBaseResolution();
  const double res = image->GetResolution();
  if (high <= 0 || res <= 0 || mask->GetResolution() <= 0) return;

  KxRect request(rq.left, rq.top, rq.right, rq.bottom);
  // The clip rectangle is in page pixels at the page's base resolution.
  const KxRect& clip = GetDrawRect();
  // An empty clip rectangle means no clipping; a filled one that misses the request ends the draw.
  if (clip.left < clip.right && clip.top < clip.bottom) {
    const double page = GetPageInfo() && GetPageInfo()->GetBaseResolution() > 0 ? GetPageInfo()->GetBaseResolution()
                                                                                 : mask->GetResolution();
    const double d = mask->GetResolution();
    KxRect c = clip;
    if (d != page)
      c = KxRect(int(d * (clip.left + 0.9) / page), int(d * (clip.top + 0.9) / page), int(d * clip.right / page),
                 int(d * clip.bottom / page));
    KxRect cut;
    if (!cut.IntersectRect(request, c)) return;
    request = cut;
  }
  KxRect inMask;
  if (!inMask.IntersectRect(request, mask->GetRect())) return;

  // Offset of the layer in its own pixels from the destination's origin.
  const int ox = int((GetPosition().x - rq.originX) / high * res);
  const int oy = int((GetPosition().y - rq.originY) / high * res);
  const int step = GetResolutionStep(mask->GetResolution());
  const int w = image->GetWidth(), h = image->GetHeight();

  KxVOffscreenAutoLock layerLock(image, 0);
  KxVOffscreenAutoLock maskLock(mask, 1);
  // The set pixels of the layer cell (x0, y0)-(x0 + n, y0 + n), existing blocks only.
  auto count = [&](int x0, int y0, int n) {
    int set = 0;
    for (int y = std::max(0, y0); y < std::min(h, y0 + n); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x0 + n); ++x) {
        if (!image->GetBlockExist(x, y)) {
          // Jumps to the block's last column so that ++x enters the next block; this needs a
          // power-of-two block edge.
          x |= KxVOffscreen::kBlockEdge - 1;
          continue;
        }
        image->MoveCursor(x, y);
        set += image->Get1BitColor();
      }
    return set;
  };
  const double t = res / mask->GetResolution();
  // At least two pixels wide, so neighbouring windows can overlap: with t = 1.5, mask columns 0
  // and 1 both read layer column 1.
  const int window = std::max(2, int(t + 1));
  for (int y = inMask.top; y < inMask.bottom; ++y)
    for (int x = inMask.left; x < inMask.right; ++x) {
      bool covered;
      if (step == 0) {
        covered = count(x - ox, y - oy, 1) > 0;
      } else if (step >= 1 && step <= 3) {
        // Here f mask pixels share one layer pixel: at step 1 with ox 0, x = 4 and 5 both read
        // column 2.
        const int f = 1 << step;
        covered = count(FloorDiv(x - f * ox, f), FloorDiv(y - f * oy, f), 1) > 0;
      } else if (step <= -1 && step >= -5) {
        const int k = -step;
        const int n = 1 << k;
        const int cells = count((x - (ox >> k)) << k, (y - (oy >> k)) << k, n);
        // Coverage is scaled to 0..255 and truncated, so sparse cells drop out: at k = 4 one set
        // pixel of 256 gives 255 >> 8 = 0, two give 1.
        covered = ((255 * cells) >> (2 * k)) != 0;
      } else {
        covered = count(int(x * t) - ox, int(y * t) - oy, window) > 0;
      }
      if (!covered) continue;
      mask->MoveCursor(x, y);
      // The cast wraps 255 + 1 to 0, which keeps odd and even counts apart.
      mask->Set8BitColor(uint8_t(mask->Get8BitColor() + reverseIncrement));
    }
}

}  // namespace PKTOOL
