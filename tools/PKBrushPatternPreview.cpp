// Screen drawing of brush patterns and the capture of a pattern from a layer.
#include <algorithm>
#include <vector>

#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmap.h"
#include "PKBrushPattern.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageView.h"
#include "PKPatternStamping.h"
#include "PKSelectArea.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// A copy of the pattern's pixels, one byte each, taken under a single lock. Colour can then look
// up a pixel and its neighbours in any order without moving the image's cursor.
struct PreviewPixels {
  int depth = 8, width = 0, height = 0;
  std::vector<uint8_t> px;
  void Read(KxVOffscreen* image) {
    width = image->GetWidth();
    height = image->GetHeight();
    const int bits = image->GetBitCount();
    depth = bits == 1 || bits == 2 ? bits : 8;
    px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        image->MoveCursor(x, y);
        px[static_cast<size_t>(y) * width + x] =
            depth == 2 ? image->Get2BitColor() : depth == 1 ? image->Get1BitColor() : image->Get8BitColor();
      }
  }
  // The screen colour of pattern pixel (u, v); false where it shows nothing.
  bool Colour(int u, int v, uint32_t background, bool hasBackground, uint32_t& out) const {
    // Coordinates outside the pattern count as blank, so the smoothing may ask for neighbours
    // beyond the edge.
    if (u < 0 || v < 0 || u >= width || v >= height) {
      out = background;
      return hasBackground;
    }
    const uint8_t value = px[static_cast<size_t>(v) * width + u];
    // A 2-bit value that is neither black nor white falls through to the blank case at the end.
    if (depth == 2) {
      if (value == KxVOffscreen::cbBlack2Bit) return out = 0, true;
      if (value == KxVOffscreen::cbWhite2Bit) return out = 0xFFFFFF, true;
    } else if (depth == 1) {
      if (value) return out = 0, true;
    } else {
      if (value == 255) return out = 0, true;
      if (value != 0) {
        uint32_t c = 0;
        // Grey ink darkens the background channel by channel: a channel of 200 under ink 128 gives
        // 200 * 127 >> 8 = 99. Value 0 stays out of this formula because it means blank, and the
        // shift would turn a background of 255 into 254.
        for (int k = 0; k < 3; ++k) c |= (((background >> (8 * k)) & 0xFF) * (255u - value) >> 8) << (8 * k);
        return out = c, true;
      }
    }
    out = background;
    return hasBackground;
  }
};

}  // namespace

int PKBrushPattern::DrawPreview(KxRect& out, KxGdi& gdi, int fitSize, const PKBrushPatternStamp& stamp,
                                const KxRect& clip, uint32_t color, int smooth) const {
  out.SetRectEmpty();
  KxVOffscreen* image = stamp.image ? stamp.image : m_image;
  if (!image) return 0;
  PKStampGeometry geo;
  if (!geo.Make(stamp, fitSize, image->GetWidth(), image->GetHeight())) return 0;
  KxRect area = geo.bounds;
  // An empty clip means no clipping, not an empty drawing area.
  if (!clip.IsRectEmpty()) area = area & clip;
  if (area.IsRectEmpty()) return 0;
  PreviewPixels pat;
  pat.Read(image);
  const uint32_t background = color & 0xFFFFFF;
  const bool hasBackground = (color >> 24) != 0;
  // The range 1..256 lets a shift by 8 stand in for a division by 255. At opacity 254 and 255 the
  // fade below is skipped and the colour is drawn unchanged.
  const int s = std::clamp(stamp.opacity, 0, 255) + 1;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      int u, v;
      if (!geo.Map(x, y, u, v)) continue;
      uint32_t c = 0;
      if (smooth) {
        static constexpr int kNeighbours[5][2] = {{0, 0}, {-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        uint32_t sum[3] = {0, 0, 0};
        bool shown = true;
        for (const auto& d : kNeighbours) {
          uint32_t one;
          // One neighbour that shows nothing drops the whole pixel, so without a background the
          // smoothed pattern loses its rim. Colour sets its output even when it answers false, so
          // the sum never reads an unset value. A black pixel among four white ones averages to 4
          // * 255 / 5 = 204.
          if (!pat.Colour(u + d[0], v + d[1], background, hasBackground, one)) shown = false;
          for (int k = 0; k < 3; ++k) sum[k] += (one >> (8 * k)) & 0xFF;
        }
        if (!shown) continue;
        for (int k = 0; k < 3; ++k) c |= (sum[k] / 5) << (8 * k);
      } else if (!pat.Colour(u, v, background, hasBackground, c)) {
        continue;
      }
      if (s <= 254) {
        uint32_t faded = 0;
        for (int k = 0; k < 3; ++k) {
          const uint32_t ch = (c >> (8 * k)) & 0xFF;
          // Fades towards white, not towards what is on the screen: black at opacity 127 has s =
          // 128 and becomes 255 - (255 * 128 >> 8) = 128.
          faded |= (255 - ((255 - ch) * static_cast<uint32_t>(s) >> 8)) << (8 * k);
        }
        c = faded;
      }
      gdi.SetPixel(x, y, c);
    }
  // Reports the whole clipped area, including pixels that were skipped.
  out = area;
  return 1;
}

// The thumbnail is held just for this call: it is deleted after drawing and also when drawing
// throws. A thumbnail that is still null after loading counts as success with nothing drawn. The
// colour matters in the smooth case alone.
int PKBrushPattern::DrawThumbnail(KxGdi& gdi, int left, int top, int width, int height, uint32_t color, int smooth) {
  LoadThumbnail();
  if (!m_thumbnail) return 1;
  int result = 1;
  try {
    if (smooth) {
      PKBrushPatternStamp stamp;
      stamp.image = m_thumbnail;
      // The stamp is placed by its centre and fitted to the shorter side: a 100 x 40 rectangle at
      // (10, 20) gives centre (60, 40) and fit size 40.
      stamp.x = left + width / 2;
      stamp.y = top + height / 2;
      KxRect out;
      result = DrawPreview(out, gdi, std::min(width, height), stamp, KxRect(left, top, left + width, top + height),
                           color, 1);
    } else {
      PKBitmap::DrawOffscreen(gdi, left, top, width, height, m_thumbnail, 0, 0, 64, 64);
    }
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(m_thumbnail);
    m_thumbnail = nullptr;
    throw;
  }
  KxVOffscreen::DeleteOffscreen(m_thumbnail);
  m_thumbnail = nullptr;
  return result;
}

// Works out the source area first, then clears the document, then copies pixel by pixel. A return
// of 0 therefore leaves the old pattern untouched, while an exception after the clearing leaves
// the document empty.
int PKBrushPattern::CaptureFromLayer(PKPageDocument* doc) {
  if (!doc) return 0;
  PKPageView* view = dynamic_cast<PKPageView*>(PKPageDocument::FindNextPageEditView(doc, nullptr));
  PKLayer* layer = view ? view->GetCurrentLayer() : doc->GetLayers().GetCurrentLayer();
  KxVOffscreen* source = layer ? layer->GetImage() : nullptr;
  if (!source) return 0;
  // Page and layer pixels coincide when no view maps between them.
  auto toPage = [&](const PKLayer* l, int x, int y) { return view ? view->LayerToPagePoint(x, y, l) : KxPoint(x, y); };
  auto toLayer = [&](const PKLayer* l, int x, int y) { return view ? view->PageToLayerPoint(x, y, l) : KxPoint(x, y); };

  PKSelectArea* selection = doc->GetSelectArea();
  PKLayer* maskLayer = nullptr;
  KxRect rect;
  KxRect selectionRect;
  if (selection && selection->GetLayer() && selection->GetLayer()->GetImage() &&
      selection->GetAreaRect(0, &selectionRect) && !selectionRect.IsRectEmpty()) {
    maskLayer = selection->GetLayer();
    // The selection has a layer of its own, so its corners go through page coordinates to reach
    // the pixels of the current layer.
    const KxPoint a = toPage(maskLayer, selectionRect.left, selectionRect.top);
    const KxPoint b = toPage(maskLayer, selectionRect.right, selectionRect.bottom);
    const KxPoint la = toLayer(layer, a.x, a.y), lb = toLayer(layer, b.x, b.y);
    rect = KxRect(la.x, la.y, lb.x, lb.y);
  } else {
    RECT extent{0, 0, 0, 0};
    if (source->GetExtentRect(extent)) rect = KxRect(extent);
  }
  // Keeps the copy loop inside the source; a selection wholly beside the layer ends up as an empty
  // area.
  rect = rect & source->GetRect();

  Clear();
  const int depth = source->GetBitCount();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  bool ink = false;
  try {
    image->Create(kxGetVirtualMemory(), std::max(0, rect.Width()), std::max(0, rect.Height()), source->GetResolution());
    if (!rect.IsRectEmpty()) {
      KxVOffscreenAutoLock readLock(source, 0);
      KxVOffscreenAutoLock writeLock(image, 1);
      KxVOffscreen* mask = maskLayer ? maskLayer->GetImage() : nullptr;
      // Declared outside the condition so that the lock on the mask lasts through the loop.
      KxVOffscreenAutoLock maskLock;
      if (mask) maskLock.Lock(mask, 0);
      for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
          if (mask) {
            // The mask is looked up at the same page point as the source pixel. Pixels whose mask
            // value differs are not copied and do not count as ink.
            const KxPoint page = toPage(layer, x, y);
            const KxPoint m = toLayer(maskLayer, page.x, page.y);
            mask->MoveCursor(m.x, m.y);
            if (mask->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
          }
          source->MoveCursor(x, y);
          image->MoveCursor(x - rect.left, y - rect.top);
          if (depth == 8) {
            const uint8_t v = source->Get8BitColor();
            image->Set8BitColor(v);
            ink |= v != 0;
          } else {
            const uint8_t v = source->Get2BitColor();
            image->Set2BitColor(v);
            ink |= v != 0;
          }
        }
    }
    if (!ink) {
      // Nothing inked: the pattern is an empty image.
      image->Destroy();
      image->Create(kxGetVirtualMemory(), 0, 0, source->GetResolution());
    }
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  // The document takes ownership here, after the last step that can throw. Clear has already
  // released the former image, so nothing is lost by the assignment.
  m_image = image;
  return 1;
}

}  // namespace PKTOOL
