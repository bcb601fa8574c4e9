#include "PKRasterDrawEntry.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayer.h"
#include "PKBlockWalker.h"
#include "PKDrawRequest.h"
#include "PKPageInfo.h"

#include <algorithm>
#include <cmath>

namespace PKTOOL {

namespace {

// The layer's clip rectangle (page base-resolution pixels) at the destination's resolution.
// Left and top round down and right and bottom up, so that the clip covers every destination
// pixel the clip area touches (a clip starting at 0 keeps destination row and column 0).
RECT clipAtResolution(const KxRect& clip, double page, double dest) {
  if (dest == page || page <= 0) return RECT{clip.left, clip.top, clip.right, clip.bottom};
  const double f = dest / page;
  return RECT{int32_t(std::floor(clip.left * f)), int32_t(std::floor(clip.top * f)),
              int32_t(std::ceil(clip.right * f)), int32_t(std::ceil(clip.bottom * f))};
}

void draw(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
          const PKDrawRequest& request) {
  if (!dst || !layer.IsVisible() || layer.GetOpacity() <= 0) return;
  KxVOffscreen* image = layer.GetImage();
  if (!image) return;
  RECT rc{request.left, request.top, request.right, request.bottom};
  const KxRect& clip = layer.GetClipRect();
  if (clip.left < clip.right && clip.top < clip.bottom) {
    const PKPageInfo* info = layer.GetPageInfo();
    const RECT c = clipAtResolution(clip, info ? info->GetBaseResolution() : dst->GetResolution(),
                                    dst->GetResolution());
    rc = RECT{std::max(rc.left, c.left), std::max(rc.top, c.top), std::min(rc.right, c.right),
              std::min(rc.bottom, c.bottom)};
  }
  if (rc.left >= rc.right || rc.top >= rc.bottom) return;
  const int depth = dst->GetBitCount();
  const int step = layer.GetResolutionStep(dst->GetResolution());
  // Page images at power-of-two ratios go to the walkers; other ratios and low-depth
  // destinations need the resampling routines, which this library does not have yet.
  if ((depth != 16 && depth != 32) || step > 3 || step < -5) return;

  PKWalkLayer w;
  w.image = image;
  w.x = layer.GetPosition().x;
  w.y = layer.GetPosition().y;
  w.resolution = layer.GetResolution();
  w.highResolution = layer.GetBaseResolution();
  if (w.highResolution <= 0) w.highResolution = w.resolution;
  w.alphaMode = layer.GetGroupImage();
  PKMakeColourWords(layer.GetColorMode(), layer.GetMainColor(), layer.GetSubColor(),
                    layer.GetDrawMainColor(), layer.GetDrawSubColor(),
                    std::min(layer.GetOpacity(), 256), w.mainWord, w.subWord);
  PKWalkBlocks(w, dst, mask, rc, request.originX, request.originY, step);
}

}  // namespace

void PKRasterDrawEntry::DrawLayer(PKBitmapLayer& layer, KxVOffscreen* destination, PKPageView*,
                                  const PKDrawRequest& request) {
  draw(layer, destination, nullptr, request);
}

void PKRasterDrawEntry::DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* destination,
                                          KxVOffscreen* mask, PKPageView* view,
                                          const PKDrawRequest& request) {
  if (!mask) {
    DrawLayer(layer, destination, view, request);
    return;
  }
  draw(layer, destination, mask, request);
}

void PKRasterDrawEntry::Install() {
  static PKRasterDrawEntry entry;
  PKLayerRenderer::Set(&entry);
}

}  // namespace PKTOOL
