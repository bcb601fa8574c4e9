/*
 * Turns a pointer position into a choice in the colour set and a grey density. The button and drag
 * handlers call PickColor, which clears pickedTone and result, lets PickAllLayers or
 * PickCurrentLayer fill them, and has ApplyResult pass them to the application host. These two
 * members are the only link between the steps, so the clearing must come first. Both pickers read
 * pixels through SampleLayer and look for tones through FindToneAt.
 */
#include "PKColorPickTool.h"

#include <algorithm>
#include <cmath>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKColorPickParam.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKToolAppHost.h"
#include "PKToolEvent.h"
#include "PKServices.h"
#include "PKToolPaletteProvider.h"

namespace PKTOOL {

namespace {

constexpr int kMosaicTone = 6;

bool IsPickableKind(uint32_t code) { return LayerTypeHas(code, kColPaintTarget); }

// Weighted luminance: (B + 4 G + 2 R) / 7.
int Luminance(int r, int g, int b) { return (b + 4 * g + 2 * r) / 7; }

// Millimetres in whole pixels at the resolution.
int MillimetresToPixels(double mm, double resolution) {
  // An unknown resolution gives 0, which the callers treat as too small and so keep their default
  // radius.
  return resolution > 0 ? KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(resolution) : 0;
}

// Rounds down for negative values too: -1 / 256 gives -1 here, where plain division gives 0. The
// divisor must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// What lies above takes the sample under it: the accumulated channels darken
// by the sample's share and the coverage grows by its alpha.
struct Accumulator {
  // Starts as white with nothing covered.
  int red = 255, green = 255, blue = 255, coverage = 0;
  void Add(uint32_t color) {
    const int a = static_cast<int>(color >> 24);
    // The sample's share is what the layers above left uncovered. Once coverage is 255 the share
    // is 0, and lower layers change nothing.
    const int w = (255 - coverage) * (a + 1) / 256;
    red = std::max(0, red - (255 - int((color >> 16) & 0xFF)) * w / 256);
    green = std::max(0, green - (255 - int((color >> 8) & 0xFF)) * w / 256);
    blue = std::max(0, blue - (255 - int(color & 0xFF)) * w / 256);
    coverage = 255 + FloorDiv(255 - (255 - coverage) * (255 - a), 256);
  }
  // The density of what was gathered (0 when nothing contributed).
  int Density() const {
    // Takes the white start value back out by dividing by the coverage. One opaque black sample
    // leaves the channels at 1 and the coverage at 255, and comes out as density 254 because of
    // the integer rounding.
    const int j = (coverage * 255 + 255) / 256;
    if (j == 0 || coverage == 0) return 0;
    const int r = std::max(0, 255 - (255 - red) * 256 / j);
    const int g = std::max(0, 255 - (255 - green) * 256 / j);
    const int b = std::max(0, 255 - (255 - blue) * 256 / j);
    return coverage * (255 - Luminance(r, g, b)) / 255;
  }
};

// Whether the square (layer pixels, inclusive) holds a pixel that is not
// transparent.
bool HasInk(KxVOffscreen* image, int x0, int y0, int x1, int y1) {
  // Clipping comes first, so a square wholly outside the image leaves the loops empty and the
  // answer is false.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, image->GetWidth() - 1), y1 = std::min(y1, image->GetHeight() - 1);
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!image->GetBlockExist(x, y)) continue;
      image->MoveCursor(x, y);
      if (image->Get32BitColor() >> 24) return true;
    }
  return false;
}

}  // namespace

PKColorPickTool::PKColorPickTool() : PKTool(0) { cursorId = kCursor; }

PKColorPickTool::~PKColorPickTool() = default;

PKColorPickParam* PKColorPickTool::Params() { return dynamic_cast<PKColorPickParam*>(GetParam()); }

// A current layer is needed even when all layers are sampled, though its kind then does not
// matter.
int PKColorPickTool::CanStart() {
  PKLayer* layer = GetCurrentLayer();
  if (!layer) return 0;
  PKColorPickParam* p = Params();
  return (p && p->allLayers == 1) || IsPickableKind(layer->GetTypeCode()) ? 1 : 0;
}

int PKColorPickTool::OnToolCommand(int command) {
  if (command != kCmdToggleAllLayers) return 1;
  // The result is exactly 0 or 1, which matters because sampling compares the setting with 1.
  if (PKColorPickParam* p = Params()) p->allLayers = p->allLayers ? 0 : 1;
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshOptionViews();
  return 0;
}

void PKColorPickTool::OnButtonDown(PKToolEvent* event) {
  PKColorPickParam* p = Params();
  // Sampling happens only for area 0; with other values the event just goes on to the base class.
  if (p && p->area == 0) PickColor(event->windowX, event->windowY, 0);
  PKTool::OnButtonDown(event);
}

void PKColorPickTool::OnDrag(PKToolEvent* event) {
  PKColorPickParam* p = Params();
  if (p && p->area == 0 && buttonDown) PickColor(event->windowX, event->windowY, 0);
  PKTool::OnDrag(event);
}

void PKColorPickTool::OnButtonUp(PKToolEvent* event) {
  PKColorPickParam* p = Params();
  if (p && p->area == 0) {
    PickColor(event->windowX, event->windowY, 1);
    // A picked screen tone becomes the colour set's further colour; a
    // mosaic is no tone to draw with.
    if (pickedTone && pickedTone->GetToneKind() != kMosaicTone) {
      uint32_t color = 0;
      int selected = 0, available = 0;
      pkGetToolAppHost()->GetColorChoice(kFirstColorChoice + kSetFurther, color, selected, available);
      if (available) pkGetToolAppHost()->SelectColorChoice(kFirstColorChoice + kSetFurther);
    }
  }
  PKTool::OnButtonUp(event);
}

// ---- Sampling -----------------------------------------------------------------------------------

PKColorPickTool::Sample PKColorPickTool::SampleLayer(PKLayer* layer, int x, int y, int radius) {
  Sample out;
  // A missing image or record answers transparent with density 0, not kNone.
  out.colorClass = kTransparent;
  PKColorPickParam* p = Params();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!p || !image) return out;
  if (!p->roundOn) radius = 0;
  int64_t sumA = 0, sumR = 0, sumG = 0, sumB = 0, n = 0;
  {
    KxVOffscreenAutoLock lock(image, 0);
    for (int yy = y - radius; yy <= y + radius; ++yy)
      for (int xx = x - radius; xx <= x + radius; ++xx) {
        // Counted before the tests below, so pixels outside the image thin the average. Radius 1
        // at the corner of an opaque image counts 9 pixels but reads 4, giving alpha 1020 / 9 =
        // 113.
        ++n;
        // Outside the image or in a missing block: a transparent pixel.
        if (xx < 0 || yy < 0 || xx >= image->GetWidth() || yy >= image->GetHeight()) continue;
        if (!image->GetBlockExist(xx, yy)) continue;
        image->MoveCursor(xx, yy);
        const uint32_t c = image->Get32BitColor();
        const int a = static_cast<int>(c >> 24);
        sumA += a;
        if (a) {
          sumR += (c >> 16) & 0xFF;
          sumG += (c >> 8) & 0xFF;
          sumB += c & 0xFF;
        }
      }
  }
  int a = static_cast<int>(sumA / n);
  const int r = static_cast<int>(sumR / n), g = static_cast<int>(sumG / n), b = static_cast<int>(sumB / n);
  const int opacity256 = layer->GetOpacity(0);
  if (p->pickColor) {
    if (a == 0) return out;
    if (p->allLayers == 1) a = a * opacity256 / 256;
    // A low layer opacity can bring the alpha down to 0, and the next line divides by it.
    if (a == 0) return out;
    // Channels above the scaled alpha are held at 255.
    const int R = std::min(255, r * 255 / a), G = std::min(255, g * 255 / a), B = std::min(255, b * 255 / a);
    const int l = Luminance(R, G, B);
    out.density = 255 - l;
    // When picking colour, anything darker than full white counts as black, and its darkness is
    // the density.
    out.colorClass = l == 255 ? kTransparent : kBlack;
    out.color = uint32_t(a) << 24 | uint32_t(R) << 16 | uint32_t(G) << 8 | uint32_t(B);
    return out;
  }
  if (a == 0) return out;
  const int R = std::min(255, r * 255 / a), G = std::min(255, g * 255 / a), B = std::min(255, b * 255 / a);
  // Without colour picking the class is split at the middle: pure red has luminance 72 and is
  // black, pure green has 145 and is white.
  out.colorClass = Luminance(R, G, B) >= 128 ? kWhite : kBlack;
  // Here the density is the coverage, not the darkness, so an opaque white pixel has density 255.
  out.density = p->allLayers == 1 ? a * opacity256 / 256 : a;
  out.color = out.colorClass == kBlack ? uint32_t(out.density) << 24 : uint32_t(out.density) << 24 | 0xFFFFFFu;
  return out;
}

// Groups are searched recursively, and the first hit ends the search. A tone layer counts only if
// its pixel at the point is not fully transparent.
PKLayer* PKColorPickTool::FindToneAt(PKLayer* layer, KxPoint page) {
  if (!layer) return nullptr;
  const uint32_t code = layer->GetTypeCode();
  if (code == kLayerTone) {
    KxVOffscreen* image = layer->GetImage();
    PKPageEditView* view = GetView();
    if (!image || !view) return nullptr;
    const KxPoint at = view->PageToLayerPoint(page.x, page.y, layer);
    if (at.x < 0 || at.y < 0 || at.x >= image->GetWidth() || at.y >= image->GetHeight()) return nullptr;
    if (!image->GetBlockExist(at.x, at.y)) return nullptr;
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(at.x, at.y);
    return image->Get32BitColor() >> 24 ? layer : nullptr;
  }
  if (LayerTypeHas(code, kColPlainGroup)) {
    PKLayerArray* members = layer->GetChildArray();
    // A group without a member array starts at -1 and skips the loop.
    for (int i = members ? members->GetCount() - 1 : -1; i >= 0; --i)
      if (PKLayer* hit = FindToneAt(members->GetLayer(i), page)) return hit;
  }
  return nullptr;
}

// Relies on PickColor having checked the view and the parameters, and on result being freshly
// cleared.
void PKColorPickTool::PickAllLayers(KxPoint page) {
  PKColorPickParam* p = Params();
  PKPageEditView* view = GetView();
  PKPageDocument* doc = GetPage();
  PKLayerArray* layers = view->GetLayerArray();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  if (!layers || !info) return;
  int s = 10, r = 1;
  // The size sets either the search square or the averaging radius, not both. 4 pixels give radius
  // 4 and leave the square at 20 each way; 15 pixels widen the square to 30 each way and keep
  // radius 1.
  if (p->roundOn) {
    const int t = MillimetresToPixels(p->round, info->GetBaseResolution());
    if (t >= 10) s = t;
    else if (t >= 1) r = t;
  }
  // The search square about the point, clipped to the page.
  const int left = std::max(0, page.x - 2 * s), top = std::max(0, page.y - 2 * s);
  const int right = std::min(info->GetPagePixelWidth(), page.x + 2 * s);
  const int bottom = std::min(info->GetPagePixelHeight(), page.y + 2 * s);
  // Sampling uses the middle of the clipped square, which moves inwards at the page edge: x = 5
  // with s = 10 gives 0 to 25 and a middle of 12.
  const KxPoint middle((left + right) / 2, (top + bottom) / 2);
  Accumulator sum;
  int reverses = 0;
  for (int i = layers->GetCount() - 1; i >= 0; --i) {
    PKLayer* layer = layers->GetLayer(i);
    KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
    if (!image || !layer->IsVisibleEffective()) continue;
    const KxPoint a = view->PageToLayerPoint(left, top, layer), b = view->PageToLayerPoint(right, bottom, layer);
    const int value = HasInk(image, a.x, a.y, b.x, b.y) ? 255 : 0;
    // Layers with no ink in the square, or with opacity 0, drop out here, before they can count as
    // a reverse layer.
    if (value * layer->GetOpacity(1) / 100 == 0) continue;
    // Only the parity matters, as two reverse layers cancel each other.
    if (layer->GetTypeCode() == kLayerReverse) reverses ^= 1;
    const KxPoint at = view->PageToLayerPoint(middle.x, middle.y, layer);
    if (p->pickTone) {
      if (PKLayer* tone = FindToneAt(layer, middle)) {
        // A tone counts only while no layer above has set a result. In colour mode the result
        // stays unset during the loop, so colour layers above do not hide a tone.
        if (result.colorClass != kNone) continue;
        result.colorClass = kBlack;
        result.density = 255;
        pickedTone = tone;
        // Ends the walk, so reverse layers further down no longer count.
        break;
      }
    }
    const Sample sample = SampleLayer(layer, at.x, at.y, r);
    if (p->pickColor) {
      if ((sample.color >> 24) != 0 || p->pickTone) sum.Add(sample.color);
    } else if (sample.density > result.density) {
      // The densest sample wins, and on a tie the upper layer stays. If no sample exceeds 0 the
      // class remains kNone, which ApplyResult handles like transparent.
      result = sample;
    }
  }
  if (p->pickColor && !pickedTone) {
    result.density = sum.Density();
    result.colorClass = result.density ? kBlack : kTransparent;
  }
  // Swaps black and white; transparent and kNone stay as they are.
  if (reverses) {
    if (result.colorClass == kBlack) result.colorClass = kWhite;
    else if (result.colorClass == kWhite) result.colorClass = kBlack;
  }
}

void PKColorPickTool::PickCurrentLayer(PKLayer* layer, KxPoint page) {
  PKColorPickParam* p = Params();
  PKPageEditView* view = GetView();
  if (!IsPickableKind(layer->GetTypeCode()) || !layer->GetImage()) return;
  const KxPoint at = view->PageToLayerPoint(page.x, page.y, layer);
  int r = 1;
  if (p->roundOn) {
    const int t = MillimetresToPixels(p->round, layer->GetResolution());
    if (t >= 1) r = t;
  }
  if (p->pickTone)
    if (PKLayer* tone = FindToneAt(layer, page)) {
      result.colorClass = kBlack;
      // With density 0, ApplyResult passes no grey to the host for this tone.
      result.density = 0;
      pickedTone = tone;
      return;
    }
  result = SampleLayer(layer, at.x, at.y, r);
  if (p->pickColor) {
    // The one layer composited alone; a sample of alpha 0 has no density.
    Accumulator sum;
    if (result.color >> 24) sum.Add(result.color);
    result.density = (result.color >> 24) ? sum.Density() : 0;
    result.colorClass = result.density ? kBlack : kTransparent;
  }
}

// Choices can be unavailable in the host, so white falls back to transparent, and transparent
// falls back to white or black depending on whether there is any density. Black is selected
// without asking.
int PKColorPickTool::ApplyResult(PKLayer* layer, int final) {
  (void)layer;
  PKToolAppHost* host = pkGetToolAppHost();
  auto available = [&](int entry) {
    uint32_t color = 0;
    int selected = 0, offered = 0;
    host->GetColorChoice(kFirstColorChoice + entry, color, selected, offered);
    return offered != 0;
  };
  int index;
  // A picked tone goes before the colour class, which is used only if the further colour is not
  // offered.
  if (pickedTone && available(kSetFurther)) {
    index = kSetFurther;
  } else if (result.colorClass == kBlack) {
    index = kSetBlack;
  } else if (result.colorClass == kWhite) {
    index = available(kSetWhite) ? kSetWhite : kSetTransparent;
  } else {
    index = available(kSetTransparent) ? kSetTransparent : (result.density ? kSetWhite : kSetBlack);
  }
  host->SelectColorChoice(kFirstColorChoice + index);
  // A density of 0 leaves the host's present grey untouched.
  if (result.density) host->TakePickedGrey(result.density, final);
  return index;
}

int PKColorPickTool::PickColor(int x, int y, int final) {
  PKPageEditView* view = GetView();
  PKLayer* layer = GetCurrentLayer();
  PKColorPickParam* p = Params();
  if (!view || !layer || !p) return -1;
  // Cleared on each call, so a tone or density from the previous drag step cannot leak into this
  // one.
  pickedTone = nullptr;
  result = Sample();
  result.density = 0;
  const KxPoint page = view->WindowToPagePoint(x, y);
  if (p->allLayers == 1) {
    PickAllLayers(page);
  } else {
    // Leaves the host's selection alone; the last result then reads as kNone.
    if (!IsPickableKind(layer->GetTypeCode()) || !layer->GetImage()) return -1;
    PickCurrentLayer(layer, page);
  }
  return ApplyResult(layer, final);
}

}  // namespace PKTOOL
