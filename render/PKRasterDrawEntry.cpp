#include "PKRasterDrawEntry.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayer.h"
#include "PKBlockWalker.h"
#include "PKDrawRequest.h"
#include "PKLayerBlendOps.h"
#include "PKLockLayerSettings.h"
#include "PKLayerOutputRules.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRasterV3BlendOps.h"
#include "PKResampleDraw.h"
#include "PKSmoothMagnifier.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace PKTOOL {

namespace {

constexpr uint32_t kCyan = kOutputLightCyan, kBlack = kOutputBlack, kWhite = kOutputWhite;

// The layer's clip rectangle (page base-resolution pixels) at the destination's resolution.
// Left and top round down and right and bottom up, so that the clip covers every destination
// pixel the clip area touches (a clip starting at 0 keeps destination row and column 0).
RECT clipAtResolution(const KxRect& clip, double page, double dest) {
  if (dest == page || page <= 0) return RECT{clip.left, clip.top, clip.right, clip.bottom};
  const double f = dest / page;
  return RECT{int32_t(std::floor(clip.left * f)), int32_t(std::floor(clip.top * f)),
              int32_t(std::ceil(clip.right * f)), int32_t(std::ceil(clip.bottom * f))};
}

double pageBaseResolution(const PKBitmapLayer& layer, const KxVOffscreen* dst) {
  const PKPageInfo* info = layer.GetPageInfo();
  return info && info->GetBaseResolution() > 0 ? info->GetBaseResolution() : dst->GetResolution();
}

// ---- Output preview ----

void setColours(PKBitmapLayer& layer, int mode, uint32_t main) {
  layer.SetColorMode(mode);
  layer.SetOpacity(256);
  layer.SetMainColor(main);
  layer.SetSubColor(kWhite);
}

// Colour choice 1 draws in cyan, 2 in black, at full opacity; other values keep the layer's.
void applyChoice(PKBitmapLayer& layer, int32_t choice) {
  if (choice == 1) setColours(layer, 1, kCyan);
  else if (choice == 2) setColours(layer, 1, kBlack);
}

// Monochrome output: black ink on white at full opacity, colour mode untouched.
void applyMono(PKBitmapLayer& layer) {
  layer.SetOpacity(256);
  layer.SetMainColor(kBlack);
  layer.SetSubColor(kWhite);
}

// Applies the view's output preview to the layer's drawing settings; false when the preview
// leaves the layer out. overMask: the reverse-area form, which leaves out more draft layers.
bool applyPreview(PKBitmapLayer& layer, PKPageViewBase* view, bool overMask) {
  if (!view) return true;
  PKLayerOutputRules rules;
  if (view->GetLayerOutputRules(rules) == 0) return true;
  const bool colour = rules.colourDepth == 2;
  const uint32_t type = layer.GetTypeCode();

  if (!colour) {
    if (type == kLayerMask) {
      layer.SetMainColor(kWhite);
      layer.SetSubColor(kWhite);
    } else {
      applyMono(layer);
    }
  }
  const uint32_t attribute = layer.GetOutputAttribute();
  if (attribute == 2) {
    if ((type == kLayerRasterV3 && rules.outputDraft == 0) ||
        (type == kLayerTemplate && rules.outputTemplate == 0))
      return false;
    if (type == kLayerRaster || type == kLayerRasterV3) {
      if (overMask && rules.outputDraft == 0) return false;
      applyChoice(layer, rules.draftColour);
      if (!colour) applyMono(layer);
    } else if (type == kLayerTemplate) {
      if (overMask && !colour) return false;
      applyChoice(layer, rules.templateColour);
    }
  } else if (attribute == 1) {
    if (rules.outputFinished == 0) return false;
    applyChoice(layer, rules.finishedColour);
    if (!colour) applyMono(layer);
  }
  return true;
}

// ---- Dispatch ----

using Routine = void (*)(PKBitmapLayer&, KxVOffscreen*, KxVOffscreen*, const PKDrawRequest&);

// The resampling routine for a layer image depth; null for depths it does not take.
Routine resamplerFor(int depth) {
  switch (depth) {
    case 1: return Resample1Bit;
    case 2: return Resample2Bit;
    case 8: return Resample8Bit;
    case 16:
    case 32: return ResampleColour;
    default: return nullptr;
  }
}

void run(Routine routine, PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
         const PKDrawRequest& rq) {
  if (routine) routine(layer, dst, mask, rq);
}

// Two-tone destinations: equal resolution copies; magnified 1-bit and 2-bit line art is
// smoothed from twice the page's base resolution up, sampled between one and two times, and
// averaged below.
void drawTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                 const PKDrawRequest& rq, int step, int depth) {
  if (step == 0) {
    switch (depth) {
      case 1: Copy1BitToTwoTone(layer, dst, mask, rq); return;
      case 2: Copy2BitToTwoTone(layer, dst, mask, rq); return;
      case 8: Draw8BitToTwoTone(layer, dst, mask, rq); return;
      default: run(depth == 16 || depth == 32 ? ResampleColour : nullptr, layer, dst, mask, rq); return;
    }
  }
  if (depth == 1 || depth == 2) {
    const double ratio = dst->GetResolution() / pageBaseResolution(layer, dst);
    if (ratio >= 2) {
      MagnifySmoothToTwoTone(layer, dst, mask, rq);
      return;
    }
    if (ratio > 1) {
      SampleToTwoTone(layer, dst, mask, rq);
      return;
    }
  }
  run(resamplerFor(depth), layer, dst, mask, rq);
}

void drawPageImage(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                   const PKDrawRequest& rq, int step, int depth) {
  if (step > 3 || step < -5) {
    run(resamplerFor(depth), layer, dst, mask, rq);
    return;
  }
  PKWalkLayer w;
  w.image = layer.GetImage();
  w.x = layer.GetPosition().x;
  w.y = layer.GetPosition().y;
  w.resolution = layer.GetResolution();
  w.highResolution = layer.GetBaseResolution();
  if (w.highResolution <= 0) w.highResolution = w.resolution;
  w.alphaMode = layer.GetGroupImage();
  PKMakeColourWords(layer.GetColorMode(), layer.GetMainColor(), layer.GetSubColor(),
                    layer.GetDrawMainColor(), layer.GetDrawSubColor(),
                    std::clamp(layer.GetOpacity(), 1, 256), w.mainWord, w.subWord);
  // 8-bit pieces go through the layer kind's blend operations.
  PKRasterV3BlendOps v3(layer.GetSubtractiveMethod(), layer.GetThreshold());
  w.ops = layer.GetTypeCode() == kLayerRasterV3 ? &v3 : &PKLayerBlendOps::ForType(layer.GetTypeCode());
  const RECT rc{rq.left, rq.top, rq.right, rq.bottom};
  PKWalkRows rows;
  if (rq.rows && rq.rowCount == dst->GetHeight()) {
    rows = PKWalkRows{rq.rows, rq.rowCount};
    if (rq.cols && rq.colCount == dst->GetWidth()) rows.cols = rq.cols, rows.colCount = rq.colCount;
  }
  PKWalkBlocks(w, dst, mask, rc, rq.originX, rq.originY, step, rows);
}

void dispatch(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
              const PKDrawRequest& rq, int step) {
  const int depth = layer.GetImage()->GetBitCount();
  switch (dst->GetBitCount()) {
    case 1:
      if (step == 0) DrawInto1BitImage(layer, dst, rq);
      else run(resamplerFor(depth), layer, dst, mask, rq);
      return;
    case 2: drawTwoTone(layer, dst, mask, rq, step, depth); return;
    case 8:
      if (step == 0) DrawInto8BitImage(layer, dst, rq);
      return;
    case 16:
    case 32: drawPageImage(layer, dst, mask, rq, step, depth); return;
    default: return;  // 24-bit and other destinations take no layer drawing
  }
}

void deleteImage(KxVOffscreen* image) { KxVOffscreen::DeleteOffscreen(image); }
using HookImage = std::unique_ptr<KxVOffscreen, decltype(&deleteImage)>;

// The layer's mask layer hides parts of the drawing: before it, the mask layer saves the
// destination area and draws its coverage; after it, it puts the saved pixels back where it
// covers. The two images are released on every exit, also when drawing throws.
void drawMasked(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, PKPageViewBase* view,
                const PKDrawRequest& rq, int step) {
  PKLayer* owner = layer.GetMaskLayer();
  PKBitmapLayer* maskLayer =
      owner && owner->IsBitmapLayerClass() ? static_cast<PKBitmapLayer*>(owner) : nullptr;
  HookImage copy(nullptr, deleteImage), drawing(nullptr, deleteImage);
  if (maskLayer && maskLayer->IsVisible() == 1) {
    KxVOffscreen* saved = nullptr;
    KxVOffscreen* coverage = nullptr;
    try {
      maskLayer->PrepareMaskedDraw(dst, view, rq, &saved, &coverage);
    } catch (...) {
      if (saved) KxVOffscreen::DeleteOffscreen(saved);
      if (coverage) KxVOffscreen::DeleteOffscreen(coverage);
      throw;
    }
    copy.reset(saved);
    drawing.reset(coverage);
  }
  dispatch(layer, dst, mask, rq, step);
  if (maskLayer && copy && drawing) maskLayer->ApplyMaskedDraw(dst, view, rq, copy.get(), drawing.get());
}

void draw(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, PKPageViewBase* view,
          const PKDrawRequest& request) {
  if (!dst || !layer.IsVisible() || layer.GetOpacity() <= 0) return;
  if (!layer.GetImage()) return;
  PKLockLayerSettings guard(&layer, 0, 0, 0);
  PKDrawRequest rq = request;
  const KxRect& clip = layer.GetDrawRect();
  if (clip.left < clip.right && clip.top < clip.bottom) {
    const RECT c = clipAtResolution(clip, pageBaseResolution(layer, dst), dst->GetResolution());
    rq.left = std::max<int32_t>(rq.left, c.left);
    rq.top = std::max<int32_t>(rq.top, c.top);
    rq.right = std::min<int32_t>(rq.right, c.right);
    rq.bottom = std::min<int32_t>(rq.bottom, c.bottom);
  }
  if (rq.left >= rq.right || rq.top >= rq.bottom) return;
  if (!applyPreview(layer, view, mask != nullptr)) return;
  const int step = layer.GetResolutionStep(dst->GetResolution());
  drawMasked(layer, dst, mask, view, rq, step);
}

}  // namespace

void PKRasterDrawEntry::DrawLayer(PKBitmapLayer& layer, KxVOffscreen* destination, PKPageViewBase* view,
                                  const PKDrawRequest& request) {
  draw(layer, destination, nullptr, view, request);
}

void PKRasterDrawEntry::DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* destination,
                                          KxVOffscreen* mask, PKPageViewBase* view,
                                          const PKDrawRequest& request) {
  if (!mask) {
    DrawLayer(layer, destination, view, request);
    return;
  }
  draw(layer, destination, mask, view, request);
}

}  // namespace PKTOOL
