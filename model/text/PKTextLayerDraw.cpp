// Drawing a text layer into page images of any depth and resolution: the
// layer's 1-bit text image (and white-edge mask) sampled to the destination
// resolution, ink turned into coverage and blended in the layer colour; the
// white-edge mask; the layer thumbnail.
#include <algorithm>
#include <memory>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKDrawRequest.h"
#include "PKLayerOutputRules.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKBitmap.h"
#include "PKTextLayer.h"
#include "kxwWindowState.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

void DeleteImage(KxVOffscreen* image) {
  if (image) KxVOffscreen::DeleteOffscreen(image);
}

// Rows of a locked 1-bit bottom-up DIB section: a set bit is background.
class Bits {
public:
  explicit Bits(const KxBitmap& image) : m_image(const_cast<KxBitmap&>(image)) {
    if (!m_image.IsValid()) return;
    m_image.Lock();
    m_base = m_image.GetBaseAddress();
    m_rowBytes = int(m_image.GetRowBytes());
    m_width = m_image.GetWidth();
    m_height = m_image.GetHeight();
  }
  ~Bits() {
    if (m_image.IsValid()) m_image.Unlock();
  }
  Bits(const Bits&) = delete;
  Bits& operator=(const Bits&) = delete;
  bool Valid() const { return m_base != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  uint8_t* Row(int y) const { return m_base + size_t(m_height - 1 - y) * size_t(m_rowBytes); }
  bool Clear(int x, int y) const {
    if (!m_base || x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    return ((Row(y)[x >> 3] >> (7 - (x & 7))) & 1) == 0;
  }
  void ClearBlock(int x0, int x1, int y0, int y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width - 1);
    y1 = std::min(y1, m_height - 1);
    for (int y = y0; y <= y1; ++y) {
      uint8_t* row = Row(y);
      for (int x = x0; x <= x1; ++x) row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
    }
  }
  void SetAll() const {
    for (int y = 0; y < m_height; ++y) std::fill(Row(y), Row(y) + m_rowBytes, uint8_t(0xFF));
  }
  // Clear bits in [x0, x1) x [y0, y1), clipped.
  int CountClear(int x0, int y0, int x1, int y1) const {
    if (!m_base) return 0;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width);
    y1 = std::min(y1, m_height);
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = Row(y);
      for (int x = x0; x < x1; ++x) n += ((row[x >> 3] >> (7 - (x & 7))) & 1) == 0;
    }
    return n;
  }

private:
  KxBitmap& m_image;
  uint8_t* m_base = nullptr;
  int m_rowBytes = 0;
  int m_width = 0;
  int m_height = 0;
};

int Trunc(double v) { return static_cast<int>(v); }

KxRect Meet(const KxRect& a, const KxRect& b) {
  KxRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
  if (r.left >= r.right || r.top >= r.bottom) return KxRect();
  return r;
}

bool Empty(const KxRect& r) { return r.right <= r.left || r.bottom <= r.top; }

int MaskAt(KxVOffscreen* mask, int x, int y) {
  if (!mask) return 0;
  mask->MoveCursor(x, y);
  return mask->Get8BitColor();
}

constexpr uint32_t kWhite = 0xFFFFFFu;

}  // namespace

uint32_t PKTextLayer::DrawColour() const {
  const uint32_t f = m_text.GetFlags();
  const bool colour = m_colorMode == 1;
  if (f & (PKText::kSubColour | PKText::kReversedSub)) return colour ? m_subColor : kWhite;
  return colour ? m_mainColor : 0;
}

int PKTextLayer::IsInk(const KxBitmap& image, int x, int y) {
  Bits bits(image);
  return bits.Clear(x, y) ? 1 : 0;
}

void PKTextLayer::BuildWhiteEdge() {
  try {
    const int r = KxLength(m_text.GetWhiteEdgeWidth(), KxLength::kUnitMillimeter).GetAsPixel(m_text.GetResolution());
    m_edge.Destroy();
    const int w = m_image1.GetWidth(), h = m_image1.GetHeight();
    m_edge.Create(kxwGetMainWnd(), w, h, 1, 1);
    Bits ink(m_image1);
    Bits edge(m_edge);
    if (!ink.Valid() || !edge.Valid()) {
      m_edge.Destroy();
      return;
    }
    edge.SetAll();
    for (int g = 0; g < h; ++g) {
      for (int e = 0; e < w; ++e) {
        if (!ink.Clear(e, g)) continue;
        const bool left = e > 0 && !ink.Clear(e - 1, g);
        const bool right = e + 1 < w && !ink.Clear(e + 1, g);
        const bool up = g > 0 && !ink.Clear(e, g - 1);
        const bool down = g + 1 < h && !ink.Clear(e, g + 1);
        if (!(left || right || up || down)) continue;
        if (left) edge.ClearBlock(e - r, e - 1, g, g);
        if (right) edge.ClearBlock(e + 1, e + r, g, g);
        if (up) edge.ClearBlock(e, e, g - r, g - 1);
        if (down) edge.ClearBlock(e, e, g + 1, g + r);
        if (left && up) edge.ClearBlock(e - r, e - 1, g - r, g - 1);
        if (up && right) edge.ClearBlock(e + 1, e + r, g - r, g - 1);
        if (left && down) edge.ClearBlock(e - r, e - 1, g + 1, g + r);
        if (right && down) edge.ClearBlock(e + 1, e + r, g + 1, g + r);
      }
    }
  } catch (...) {
    m_edge.Destroy();
  }
}

void PKTextLayer::BlendTextPixel(KxVOffscreen* destination, int a, int m, uint32_t c, int o) {
  const int depth = destination->GetBitCount();
  const int R = int(c & 0xFF), G = int((c >> 8) & 0xFF), B = int((c >> 16) & 0xFF);
  const bool odd = (m & 1) != 0;
  if (depth == 2) {
    if (destination->Get2BitColor() != KxVOffscreen::cbTransmit2Bit) return;
    bool white = (c & kWhite) == kWhite;
    if (odd) white = !white;
    destination->Set2BitColor(white ? KxVOffscreen::cbWhite2Bit : KxVOffscreen::cbBlack2Bit);
    return;
  }
  uint8_t* p = destination->GetCurrentAddress();
  if (!p) return;
  const int g = qzMulDiv(a + 1, o, 256);
  const int h = g - 1;
  if (depth == 16) {
    const int u = p[0], v = p[1];
    if (u == 255 || h <= 0) return;
    int k = (R + 4 * G + 2 * B) / 7;
    if (odd) k = 255 - k;
    p[1] = uint8_t(std::max(0, v - ((((h * (255 - u)) >> 8) * (255 - k)) >> 8)));
    p[0] = uint8_t(255 - (((256 - h) * (255 - u)) >> 8));
  } else if (depth == 24) {
    const int ys[3] = {B, G, R};
    for (int i = 0; i < 3; ++i) {
      const int x = p[i];
      int v = x + ((h * (ys[i] - x)) >> 8);
      if (odd) v = 255 - v;
      p[i] = uint8_t(std::clamp(v, 0, 255));
    }
  } else if (depth == 32) {
    const int u = p[3];
    if (u == 255 || h <= 0) return;
    int ys[3] = {B, G, R};
    if (odd)
      for (int& y : ys) y = 255 - y;
    const int t = (h * (255 - u)) >> 8;
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::max(0, p[i] - (((255 - ys[i]) * t) >> 8)));
    p[3] = uint8_t(255 - (((256 - h) * (255 - u)) >> 8));
  }
}

void PKTextLayer::PutReduced(KxVOffscreen* destination, KxVOffscreen* mask, int x, int y, int ink, int edge,
                             uint32_t colour) {
  if (m_text.GetFlags() & (PKText::kReversed | PKText::kReversedSub)) ink = 255 - ink;
  if (ink < 1 && edge < 1) return;
  const int m = MaskAt(mask, x, y);
  destination->MoveCursor(x, y);
  if (!destination->GetCurrentAddress()) return;
  if (ink >= 1)
    BlendTextPixel(destination, ink, m, colour, GetOpacity());
  else
    BlendTextPixel(destination, edge, m, kWhite, GetOpacity());
}

void PKTextLayer::DrawIntegerFactor(KxVOffscreen* destination, KxVOffscreen* mask, const KxRect& render,
                                    const KxRect& textRect, int c) {
  const KxRect scaled(render.left * c, render.top * c, render.right * c, render.bottom * c);
  const KxRect area = Meet(scaled, textRect);
  if (Empty(area)) return;
  Bits ink(m_image1);
  Bits edge(m_edge);
  const uint32_t colour = DrawColour();
  const int cells = c * c;
  for (int dy = area.top / c; dy * c < area.bottom; ++dy) {
    const int y0 = std::max(dy * c, int(area.top)), y1 = std::min(dy * c + c, int(area.bottom));
    for (int dx = area.left / c; dx * c < area.right; ++dx) {
      const int x0 = std::max(dx * c, int(area.left)), x1 = std::min(dx * c + c, int(area.right));
      const int lx0 = x0 - textRect.left, ly0 = y0 - textRect.top;
      const int lx1 = x1 - textRect.left, ly1 = y1 - textRect.top;
      const int inkCover = ink.CountClear(lx0, ly0, lx1, ly1) * 255 / cells;
      const int edgeCover = edge.Valid() ? edge.CountClear(lx0, ly0, lx1, ly1) * 255 / cells : 0;
      PutReduced(destination, mask, dx, dy, inkCover, edgeCover, colour);
    }
  }
}

void PKTextLayer::DrawReduced(KxVOffscreen* destination, KxVOffscreen* mask, const KxRect& render,
                              const KxRect& textRect) {
  const double r = m_resolution / destination->GetResolution();
  KxRect inLayer(Trunc(r * render.left), Trunc(r * render.top), Trunc(r * (render.right + 1)) - 1,
                 Trunc(r * (render.bottom + 1)) - 1);
  inLayer = Meet(inLayer, textRect);
  if (Empty(inLayer)) return;
  KxRect area(Trunc(inLayer.left / r), Trunc(inLayer.top / r), Trunc(inLayer.right / r) + 1,
              Trunc(inLayer.bottom / r) + 1);
  area = Meet(Meet(area, destination->GetRect()), render);
  if (Empty(area)) return;
  Bits ink(m_image1);
  Bits edge(m_edge);
  const uint32_t colour = DrawColour();
  const int n = std::max(1, Trunc(r));
  const int cells = n * n;
  for (int y = area.top; y < area.bottom; ++y) {
    const int ly = Trunc(r * y) - textRect.top;
    for (int x = area.left; x < area.right; ++x) {
      const int lx = Trunc(r * x) - textRect.left;
      if (lx + n <= 0 || ly + n <= 0 || lx >= ink.Width() || ly >= ink.Height()) continue;
      const int inkCover = ink.CountClear(lx, ly, lx + n, ly + n) * 255 / cells;
      const int edgeCover = edge.Valid() ? edge.CountClear(lx, ly, lx + n, ly + n) * 255 / cells : 0;
      PutReduced(destination, mask, x, y, inkCover, edgeCover, colour);
    }
  }
}

void PKTextLayer::DrawMagnified(KxVOffscreen* destination, KxVOffscreen* mask, const KxRect& render,
                                const KxRect& textRect) {
  const double r = m_resolution / destination->GetResolution();
  const KxRect inLayer(Trunc(r * render.left), Trunc(r * render.top), Trunc(r * (render.right - 1)) + 1,
                       Trunc(r * (render.bottom - 1)) + 1);
  if (Empty(Meet(inLayer, textRect))) return;
  const KxRect area = Meet(render, destination->GetRect());
  if (Empty(area)) return;
  Bits ink(m_image1);
  Bits edge(m_edge);
  const uint32_t colour = DrawColour();
  const bool reversed = (m_text.GetFlags() & (PKText::kReversed | PKText::kReversedSub)) != 0;
  for (int y = area.top; y < area.bottom; ++y) {
    const int ly = Trunc(r * y) - textRect.top;
    if (ly < 0 || ly >= ink.Height()) continue;
    for (int x = area.left; x < area.right; ++x) {
      const int lx = Trunc(r * x) - textRect.left;
      if (lx < 0 || lx >= ink.Width()) continue;
      int inkCover = ink.Clear(lx, ly) ? 255 : 0;
      if (reversed) inkCover = 255 - inkCover;
      const bool edgeSet = edge.Valid() && edge.Clear(lx, ly);
      if (!inkCover && !edgeSet) continue;
      const int m = MaskAt(mask, x, y);
      destination->MoveCursor(x, y);
      if (!destination->GetCurrentAddress() && destination->GetBitCount() != 2) continue;
      if (inkCover) BlendTextPixel(destination, inkCover, m, colour, GetOpacity());
      if (edgeSet) BlendTextPixel(destination, 255, m, kWhite, GetOpacity());
    }
  }
}

void PKTextLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  DrawIntoOverMask(destination, nullptr, view, request);
}

void PKTextLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                   const PKDrawRequest& request) {
  if (!destination || GetOpacity() == 0 || !IsVisible() || m_text.GetWordCount() == 0) return;
  PKLockLayerSettings guard(this, 0, 0, 0);
  KxRect render(request.left, request.top, request.right, request.bottom);
  const double destinationResolution = destination->GetResolution();
  const double pageResolution = m_pageInfo ? m_pageInfo->GetBaseResolution() : destinationResolution;
  KxRect limit = GetDrawRect();
  if (!Empty(limit)) {
    if (destinationResolution != pageResolution && pageResolution > 0.0) {
      const double d = destinationResolution;
      limit = KxRect(Trunc(d * (limit.left + 0.9) / pageResolution), Trunc(d * (limit.top + 0.9) / pageResolution),
                     Trunc(d * limit.right / pageResolution), Trunc(d * limit.bottom / pageResolution));
    }
    render = Meet(render, limit);
    if (Empty(render)) return;
  }
  if (view) {
    PKLayerOutputRules rules;
    if (view->GetLayerOutputRules(rules) != 0) {
      int on = rules.outputText, choice = rules.textColour;
      switch (m_infoKind) {
        case 1: case 4: case 5: case 8: on = rules.outputWorkInfo; choice = rules.workInfoColour; break;
        case 2: case 6: on = rules.outputPageNumber; choice = rules.pageNumberColour; break;
        case 3: case 7: on = rules.outputPageSequence; choice = rules.pageSequenceColour; break;
        default: break;
      }
      if (!on) return;
      if (choice == 1 || choice == 2) {
        SetColorMode(1);
        SetMainColor(choice == 1 ? kOutputLightCyan : kOutputBlack);
        SetSubColor(kOutputWhite);
        SetOpacity(256);
      }
      if (rules.colourDepth != 2) {
        SetColorMode(0);
        SetMainColor(kOutputBlack);
        SetSubColor(kOutputWhite);
        SetOpacity(256);
      }
    }
  }
  if (m_editing) {
    if (m_relayoutPending) {
      m_relayoutPending = 0;
      if (!Relayout()) return;
    }
    // In the view's text-frame mode the balloon frame control follows the text as it is typed.
    if (m_frameNotify == 1 && view && view->textFrameMode == 1) view->ShowTextInFrame(this);
    m_frameNotify = 0;
  }
  if (Empty(m_textBounds) || !m_image1.IsValid() || m_resolution <= 0.0) return;
  const double base = GetBaseResolution();
  if (base <= 0.0) return;
  const KxPoint at(Trunc((m_position.x - request.originX) / base * m_resolution),
                   Trunc((m_position.y - request.originY) / base * m_resolution));
  const KxRect textRect(at.x, at.y, at.x + m_textBounds.Width(), at.y + m_textBounds.Height());
  const int step = GetResolutionStep(destinationResolution);
  // A visible mask layer attached to the text hides what it covers: it keeps
  // the area as it was before the text and puts it back where it covers.
  PKLayer* owner = GetMaskLayer();
  auto* maskLayer = owner && owner->IsBitmapLayerClass() && owner->IsVisible() == 1
                        ? static_cast<PKBitmapLayer*>(owner)
                        : nullptr;
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> saved(nullptr, DeleteImage), coverage(nullptr, DeleteImage);
  if (maskLayer) {
    KxVOffscreen* copy = nullptr;
    KxVOffscreen* drawing = nullptr;
    try {
      maskLayer->PrepareMaskedDraw(destination, view, request, &copy, &drawing);
    } catch (...) {
      DeleteImage(copy);
      DeleteImage(drawing);
      throw;
    }
    saved.reset(copy);
    coverage.reset(drawing);
  }
  destination->Lock(0, 0, 1);
  if (mask) mask->Lock(0, 0, 0);
  try {
    if (step == 0)
      DrawIntegerFactor(destination, mask, render, textRect, 1);
    else if (step < 0 && step >= -5)
      DrawIntegerFactor(destination, mask, render, textRect, 1 << -step);
    else if (m_resolution > destinationResolution)
      DrawReduced(destination, mask, render, textRect);
    else
      DrawMagnified(destination, mask, render, textRect);
  } catch (...) {
    if (mask) mask->Unlock();
    destination->Unlock();
    throw;
  }
  if (mask) mask->Unlock();
  destination->Unlock();
  if (maskLayer && saved && coverage) maskLayer->ApplyMaskedDraw(destination, view, request, saved.get(), coverage.get());
}

// In the 16-bit work image an ink pixel at full opacity and full cover (one text pixel
// to one image pixel) is opaque with grey 255 - ((254 x (255 - k)) >> 8): 2 for black and
// 255 for white, which the dither takes to black and white as the 2-bit draw sets them.
// Other greys, partial opacity or cover are dithered there, so they take the work image.
bool PKTextLayer::CanComposeTwoTone(double resolution) {
  // A masked text needs the work image, where the mask puts back what it covers.
  PKLayer* owner = GetMaskLayer();
  if (owner && owner->IsBitmapLayerClass() && owner->IsVisible() == 1) return false;
  const uint32_t colour = DrawColour() & kWhite;
  return GetOpacity() == 256 && (colour == 0 || colour == kWhite) && GetResolutionStep(resolution) == 0;
}

void PKTextLayer::ComposeTwoToneUnder(KxVOffscreen* destination, const PKDrawRequest& request) {
  if (destination && destination->GetBitCount() == 2) DrawIntoOverMask(destination, nullptr, nullptr, request);
}

void PKTextLayer::DrawThumbnailInto(KxVOffscreen* thumbnail) {
  if (!thumbnail || !m_image1.IsValid()) return;
  const int iw = m_image1.GetWidth(), ih = m_image1.GetHeight();
  int tw = thumbnail->GetWidth(), th = thumbnail->GetHeight();
  if (iw <= 0 || ih <= 0 || tw <= 0 || th <= 0) return;
  int fw = tw, fh = th;
  qzCalcThumbSize(iw, ih, &fw, &fh);
  if (fw <= 0 || fh <= 0) return;
  const double s = double(iw) / fw;
  if (s < 1.0) return;
  const int n = Trunc(s);
  const int ox = (tw - fw) / 2, oy = (th - fh) / 2;
  const bool reversed = (m_text.GetFlags() & (PKText::kReversed | PKText::kReversedSub)) != 0;
  const uint32_t colour = DrawColour();
  Bits ink(m_image1);
  thumbnail->Lock(0, 0, 1);
  for (int y = 0; y < fh; ++y) {
    const int sy = Trunc(y * s);
    for (int x = 0; x < fw; ++x) {
      const int sx = Trunc(x * s);
      int a = ink.CountClear(sx, sy, sx + n, sy + n) * 255 / (n * n);
      if (reversed) a = 255 - a;
      if (a < 1) continue;
      thumbnail->MoveCursor(ox + x, oy + y);
      if (thumbnail->GetBitCount() == 2) {
        if (thumbnail->Get2BitColor() == KxVOffscreen::cbTransmit2Bit)
          thumbnail->Set2BitColor((colour & kWhite) == kWhite ? KxVOffscreen::cbWhite2Bit : KxVOffscreen::cbBlack2Bit);
        continue;
      }
      // Blended as a page pixel with coverage a - 1, so that h = MulDiv(a, o, 256) - 1.
      BlendTextPixel(thumbnail, a - 1, 0, colour, GetOpacity());
    }
  }
  thumbnail->Unlock();
}

void PKTextLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view || !IsVisible() || m_editing || m_text.GetWordCount() == 0) return;
  if (view->outputPreviewMode != 0) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  if (!bitmap) return;
  KxRect frame;
  GetPageFrameRect(frame);
  const KxPoint origin = view->GetFrameOriginPx(0);
  const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : 0.0;
  const double pageResolution = m_pageInfo ? m_pageInfo->GetBaseResolution() : 0.0;
  if (high > 0.0 && pageResolution > 0.0) {
    const int ox = Trunc(origin.x * pageResolution / high), oy = Trunc(origin.y * pageResolution / high);
    frame.OffsetRect(-ox, -oy);
  }
  const double zoom = view->GetZoomScale();
  const int grow = zoom > 0.0 ? Trunc(1.0 / zoom) : 0;
  frame = KxRect(frame.left - grow, frame.top - grow, frame.right + grow, frame.bottom + grow);
  const KxRect viewRect = view->GetViewRect(0);
  KxPoint corners[4] = {view->PageToWindowPoint(frame.left, frame.top), view->PageToWindowPoint(frame.right, frame.top),
                        view->PageToWindowPoint(frame.right, frame.bottom),
                        view->PageToWindowPoint(frame.left, frame.bottom)};
  const uint32_t alpha = uint32_t(std::min(GetOpacity(), 255)) << 24;
  const bool selected = IsSelected() != 0;
  const uint32_t colour = (selected ? 0x000000FFu : 0x00FF0000u) | alpha;
  const int width = selected ? 2 : 1;
  for (int i = 0; i < 4; ++i) {
    const KxPoint& a = corners[i];
    const KxPoint& b = corners[(i + 1) % 4];
    bitmap->DrawLine(a.x - viewRect.left, a.y - viewRect.top, b.x - viewRect.left, b.y - viewRect.top, width, colour, 0);
  }
}

}  // namespace PKTOOL
