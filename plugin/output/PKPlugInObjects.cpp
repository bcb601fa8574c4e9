/*
 * Carries out what a filter plug-in asks of a page, a layer or an image by converting its
 * arguments and passing the work to the host's own objects. Images leave the page and layer
 * objects wrapped in accessors, and an accessor handed back in is unwrapped by ImageOf and checked
 * by RequireImage before it is drawn into or copied from. Coordinates are scaled between the
 * page's base resolution, its high resolution, and the layer's or image's own. The layer object
 * reuses one image accessor and the page object one selection layer, so a later GetImage or
 * GetSelectionLayer re-points what an earlier call returned. The page pointer is used untested by
 * the page object and must not be null.
 */
#include "PKPlugInObjects.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "IPKLayerImplT.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageWindowBase.h"
#include "PKSelectArea.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// The interface pointer may belong to another implementation. The dynamic cast then gives null, as
// it does for a null accessor, so both cases end as "no image" instead of a wrong cast.
KxVOffscreen* ImageOf(IPKOffscreenForPlugIn* accessor) {
  auto* own = dynamic_cast<PKOffscreenForPlugIn*>(accessor);
  return own ? own->GetOffscreen() : nullptr;
}

// Turns a missing image into an invalid parameter error, so that callers can use the result in the
// same expression.
KxVOffscreen* RequireImage(KxVOffscreen* image) {
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER);
  return image;
}

// Clears the colour mode of a layer kind that has one while it lives.
class ColorModeSuspended {
public:
  // The layer is dereferenced here, so it must not be null. m_layer stays null when there is
  // nothing to suspend, and that null is what tells the destructor to leave the layer alone.
  explicit ColorModeSuspended(PKLayer* layer)
      : m_layer(layer->KeepsImage() && (layer->GetColorMode() & 1) ? layer : nullptr) {
    if (!m_layer) return;
    // Only bit 0 decides whether the mode is suspended, but the whole value is kept: a mode of 3
    // becomes 0 and comes back as 3.
    m_mode = m_layer->GetColorMode();
    m_layer->SetColorMode(0);
  }
  ~ColorModeSuspended() {
    if (m_layer) m_layer->SetColorMode(m_mode);
  }
  // A copy would put the mode back a second time, possibly while the other object still needs it
  // cleared.
  ColorModeSuspended(const ColorModeSuspended&) = delete;
  ColorModeSuspended& operator=(const ColorModeSuspended&) = delete;

private:
  PKLayer* m_layer;
  int m_mode = 0;
};

// Integer proportion, as the utility library's multiply-divide (rounded to nearest).
int MulDivide(int a, int b, int c) { return c ? int((int64_t(a) * b + (int64_t(c) / 2)) / c) : 0; }

}  // namespace

// ---- Image accessor ----

void PKOffscreenForPlugIn::DrawToDC(HDC dc, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                                    int32_t sw, int32_t sh) {
  KxVOffscreen* image = GetOffscreen();
  // sw and sh are the divisors of the scaling below, so an empty or negative source size ends the
  // call here. Unlike the copy and fill methods, a missing image is ignored without an error.
  if (!image || !dc || sw <= 0 || sh <= 0) return;
  // The source is clipped to the image, but the scaling still measures from the unclipped sx and
  // sy. A source that hangs over the edge therefore keeps its scale and place instead of being
  // stretched over the whole target.
  const KxRect source = KxRect(sx, sy, sx + sw, sy + sh) & image->GetRect();
  KxTArray<RECT> blocks;
  image->GetBlockArea(source, blocks, 1);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  KxVOffscreenAutoLock lock(image, 0);
  for (int k = 0; k < blocks.GetCount(); ++k) {
    const KxRect piece(blocks[k]);
    // Both edges of a piece are scaled from the source origin, rather than its width on its own,
    // so neighbouring pieces meet without gap or overlap. With sw 300 and dw 150, pieces 0 to 256
    // and 256 to 300 land on 0 to 128 and 128 to 150.
    const RECT to{dx + MulDivide(piece.left - sx, dw, sw), dy + MulDivide(piece.top - sy, dh, sh),
                  dx + MulDivide(piece.right - sx, dw, sw), dy + MulDivide(piece.bottom - sy, dh, sh)};
    // The top left pixel answers for the whole piece. A piece without pixels of its own is painted
    // white, so what the device showed there before does not remain.
    if (image->CheckAreaType(piece.left, piece.top) != KxVOffscreen::AREA_EXIST) {
      ::FillRect(dc, &to, white);
      continue;
    }
    // The piece as a 24-bit bottom-up device-independent bitmap.
    const int w = piece.Width(), h = piece.Height();
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and get a stride
    // of 16.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bits(size_t(stride) * h);
    for (int y = 0; y < h; ++y) {
      // A positive biHeight means the bottom row comes first in memory, so image row 0 goes into
      // the last row of the buffer.
      uint8_t* row = bits.data() + size_t(h - 1 - y) * stride;
      image->MoveCursor(piece.left, piece.top + y);
      for (int x = 0; x < w; ++x, image->NextCursorX()) {
        const uint32_t c = image->Get24BitColor();
        // The bitmap wants blue, green, red in memory, while the colour value holds red in its
        // lowest byte, hence the reversed order.
        row[x * 3] = uint8_t(c >> 16);
        row[x * 3 + 1] = uint8_t(c >> 8);
        row[x * 3 + 2] = uint8_t(c);
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, w, h, bits.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }
  DeleteObject(white);
}

void PKOffscreenForPlugIn::CopyAll(IPKOffscreenForPlugIn* source) {
  RequireImage(GetOffscreen())->CopyAll(RequireImage(ImageOf(source)));
}

void PKOffscreenForPlugIn::CopyRect(int32_t dx, int32_t dy, int32_t w, int32_t h, IPKOffscreenForPlugIn* source,
                                    int32_t sx, int32_t sy) {
  // The target and the source must both have an image; either one missing raises the invalid
  // parameter error before anything is copied.
  RequireImage(GetOffscreen())->Copy(dx, dy, w, h, RequireImage(ImageOf(source)), sx, sy, 1);
}

void PKOffscreenForPlugIn::FillAll(uint32_t color) {
  KxVOffscreen* image = RequireImage(GetOffscreen());
  image->RectFill(image->GetRect(), 0, color);
}

void PKOffscreenForPlugIn::FillRect(const RECT* rect, uint32_t color) {
  // A null rectangle does nothing and does not fill the whole image; FillAll is the call for that.
  // The image is not checked in that case either.
  if (rect) RequireImage(GetOffscreen())->RectFill(KxRect(rect), 0, color);
}

void PKOffscreenForPlugIn::DrawSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                                       uint32_t color) {
  RequireImage(GetOffscreen())->DrawSegment(x1, y1, x2, y2, width, color, 0, 0);
}

void PKOffscreenForPlugIn::ClearAll() {
  KxVOffscreen* image = RequireImage(GetOffscreen());
  // Differs from FillAll in the second argument, 1 instead of 0, and passes no meaningful colour.
  image->RectFill(image->GetRect(), 1, 0);
}

int32_t PKOffscreenForPlugIn::GetExtentRect(RECT* out) {
  RECT r{0, 0, 0, 0};
  const int found = GetOffscreen() ? GetOffscreen()->GetExtentRect(r) : 0;
  if (out) *out = r;
  // The rectangle is written even when the answer is 0, and an extent without width or height
  // counts as not found. Without an image it is all zeros.
  return found && r.left < r.right && r.top < r.bottom ? 1 : 0;
}

int32_t PKOffscreenForPlugIn::GetBlockCount() { return GetOffscreen() ? GetOffscreen()->GetBlockCount(nullptr, nullptr) : 0; }

// 256 pixels of n bits are 256 * n / 8 = 32 * n bytes: 1024 for a 32-bit image and 32 for a 1-bit
// one.
int32_t PKOffscreenForPlugIn::GetBlockRowBytes() { return GetOffscreen() ? 32 * GetOffscreen()->GetBitCount() : 0; }

int32_t PKOffscreenForPlugIn::GetBlockRects(RECT* out, int32_t n) {
  KxVOffscreen* image = GetOffscreen();
  if (!image) return 0;
  KxTArray<RECT> blocks;
  const int count = image->GetBlockArea(image->GetRect(), blocks, 1);
  // At most n rectangles are written, yet the full count is returned. With 10 blocks and n = 4,
  // four are filled in and the answer is 10, so a call with a null buffer can be used to learn the
  // size needed.
  for (int i = 0; out && i < std::min(count, int(n)); ++i) out[i] = blocks[i];
  return count;
}

void* PKOffscreenForPlugIn::GetPixelAddressAt(const POINT* point) {
  KxVOffscreen* image = GetOffscreen();
  // No address is given out unless access has been opened on this accessor.
  if (!image || !point || !GetAccess()) return nullptr;
  if (!image->GetRect().PtInRect(*point)) return nullptr;
  // Moves the image's own cursor, which GetPixelAddress reads later. Other work that moves the
  // cursor, such as DrawToDC, changes what that method returns.
  image->MoveCursor(point->x, point->y);
  return image->GetCurrentAddress();
}

void* PKOffscreenForPlugIn::GetPixelAddress() {
  KxVOffscreen* image = GetOffscreen();
  return image && GetAccess() ? image->GetCurrentAddress() : nullptr;
}

// ---- Layer ----

PKLayerForPlugIn::PKLayerForPlugIn(PKPageDocument* page, PKLayer* layer) : m_page(page), m_layer(layer) {}

PKLayerForPlugIn::~PKLayerForPlugIn() { m_image.Release(); }

void PKLayerForPlugIn::SetLayer(PKLayer* layer) {
  // Access to the old layer's image is closed before the pointer changes, so m_image does not go
  // on serving the previous layer.
  m_image.Release();
  m_layer = layer;
}

void PKLayerForPlugIn::GetName(char* buffer, int32_t size) {
  KxString name;
  if (m_layer) m_layer->GetName(name);
  // A temporary layer object is built around the name just to use its GetName, so the rules for
  // filling a plug-in's buffer stay in that one class. Without a layer the name is empty.
  IPKLayerImplT<IKxLayer> copy(nullptr, RECT{0, 0, 0, 0}, name.GetStr(), 0);
  copy.GetName(buffer, size);
}

int32_t PKLayerForPlugIn::GetOpacity() { return m_layer ? m_layer->GetOpacity() : 0; }
int32_t PKLayerForPlugIn::GetWidth() { return m_layer ? m_layer->GetWidth() : 0; }
int32_t PKLayerForPlugIn::GetHeight() { return m_layer ? m_layer->GetHeight() : 0; }

POINT* PKLayerForPlugIn::GetPosition(POINT* out) {
  const KxPoint p = m_layer ? m_layer->GetPosition() : KxPoint(0, 0);
  if (out) *out = POINT{p.x, p.y};
  return out;
}

double PKLayerForPlugIn::GetResolution() { return m_layer ? m_layer->GetResolution() : 0.0; }
double PKLayerForPlugIn::GetBaseResolution() { return m_layer ? m_layer->GetBaseResolution() : 0.0; }

IPKOffscreenForPlugIn* PKLayerForPlugIn::GetImage() {
  // Attached as not owned: the image stays the layer's. The returned pointer is to a member of
  // this object, so it ends with it and must not be deleted by the plug-in.
  m_image.Attach(m_layer ? m_layer->GetImage() : nullptr, false);
  return m_image.GetOffscreen() ? &m_image : nullptr;
}

void PKLayerForPlugIn::DrawInto(IPKOffscreenForPlugIn* accessor, const RECT* area) {
  KxVOffscreen* image = RequireImage(ImageOf(accessor));
  if (!m_layer || !m_page) kxThrowError(KXERR_INVALID_PARAMETER);
  const PKPageInfo& info = *m_page->GetPageInfo();
  // P is the resolution of the area's coordinates, Q that of the request's origin, and r that of
  // the target image. With P 100, Q 400 and r 200, an area from 50 to 150 gives a width of 200 and
  // an originX of 200.
  const double P = info.GetBaseResolution(), Q = info.GetHighResolution(), r = image->GetResolution();
  int width = 0, height = 0;
  PKDrawRequest q;
  if (area) {
    width = int((area->right - area->left) * r / P);
    height = int((area->bottom - area->top) * r / P);
    q.originX = int(area->left * Q / P);
    q.originY = int(area->top * Q / P);
  } else {
    width = info.GetPageWidth().GetAsPixel(r);
    height = info.GetPageHeight().GetAsPixel(r);
  }
  KxVOffscreenAutoLock lock(image, 1);
  KxTArray<RECT> blocks;
  // The request is drawn block by block; its origin stays the same throughout while left, top,
  // right and bottom follow the block in image pixels.
  image->GetBlockArea(KxRect(0, 0, width, height), blocks, 1);
  PKPageViewBase* view = PKPageWindowBase::GetActiveEditView();
  for (int k = 0; k < blocks.GetCount(); ++k) {
    q.left = blocks[k].left;
    q.top = blocks[k].top;
    q.right = blocks[k].right;
    q.bottom = blocks[k].bottom;
    // A plug-in works on the layer's own pixels: a layer shown in its display
    // colours (colour mode) is drawn in black and white for it, and shown in
    // colour again afterwards, whatever the drawing throws.
    ColorModeSuspended plain(m_layer);
    m_layer->DrawInto(image, view, q);
  }
}

IPKOffscreenForPlugIn* PKLayerForPlugIn::CreateImage(double resolution, const RECT* area) {
  // Written as a negated comparison so that a NaN resolution is refused along with zero and
  // negative ones.
  if (!m_layer || !(resolution > 0)) return nullptr;
  auto accessor = std::make_unique<PKOffscreenForPlugIn>();
  try {
    const double R = m_layer->GetResolution();
    if (!(R > 0)) return nullptr;
    const int w = area ? int(resolution * (area->right - area->left) / R) : int(resolution * m_layer->GetWidth() / R);
    const int h = area ? int(resolution * (area->bottom - area->top) / R) : int(resolution * m_layer->GetHeight() / R);
    if (w <= 0 || h <= 0) return nullptr;
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(32);
    if (!image) return nullptr;
    // The accessor takes the image over before Create and DrawInto run. If either throws, the
    // unique_ptr destroys the accessor on the way out and the caller gets null.
    accessor->Attach(image, true);
    image->Create(kxGetVirtualMemory(), w, h, resolution);
    image->SetClearColor(0x00FFFFFFu);
    DrawInto(accessor.get(), area);
  } catch (...) {
    return nullptr;
  }
  return accessor.release();
}

// ---- Page ----

PKPageForPlugIn::PKPageForPlugIn(PKPageDocument* page) : m_page(page), m_selection(page, nullptr) {}

PKPageForPlugIn::~PKPageForPlugIn() = default;

int32_t PKPageForPlugIn::GetWidth() { return m_page->GetPageInfo()->GetPagePixelWidth(); }
int32_t PKPageForPlugIn::GetHeight() { return m_page->GetPageInfo()->GetPagePixelHeight(); }
double PKPageForPlugIn::GetResolution() { return m_page->GetPageInfo()->GetBaseResolution(); }

namespace {

struct LayerScale {
  double P = 0, R = 0, B = 0;
  POINT o{0, 0};
};

// Collects the resolutions and position for the point conversions through the plug-in interface,
// so it does not depend on the host's own layer class. A PKLayerForPlugIn without a layer reports
// resolutions of 0 and so raises the error here, before any division.
LayerScale PlugInLayerScaleOf(PKPageDocument* page, IPKLayerForPlugIn* layer) {
  LayerScale s;
  s.P = page->GetPageInfo()->GetBaseResolution();
  if (!layer) kxThrowError(KXERR_INVALID_PARAMETER);
  s.R = layer->GetResolution();
  s.B = layer->GetBaseResolution();
  layer->GetPosition(&s.o);
  if (!(s.P > 0) || !(s.R > 0) || !(s.B > 0)) kxThrowError(KXERR_INVALID_PARAMETER);
  return s;
}

}  // namespace

// The point is scaled from P to R, and the layer's position, held at B, is scaled to R and
// subtracted. With P 100, R 200, B 400 and position 40, page x 50 becomes 100 - 20 = 80.
POINT* PKPageForPlugIn::PageToLayerPoint(POINT* out, int32_t x, int32_t y, IPKLayerForPlugIn* layer) {
  const LayerScale s = PlugInLayerScaleOf(m_page, layer);
  if (out)
    *out = POINT{int32_t(x * s.R / s.P - s.o.x * s.R / s.B), int32_t(y * s.R / s.P - s.o.y * s.R / s.B)};
  return out;
}

// The reverse of PageToLayerPoint: with the same numbers, layer x 80 becomes 10 + 40 = 50.
// Position and offset are each cut to whole pixels before they are added, so a round trip at other
// scales can be off by a pixel or so.
POINT* PKPageForPlugIn::LayerToPagePoint(POINT* out, int32_t x, int32_t y, IPKLayerForPlugIn* layer) {
  const LayerScale s = PlugInLayerScaleOf(m_page, layer);
  if (out)
    *out = POINT{int32_t(s.o.x * s.P / s.B) + int32_t(x * s.P / s.R), int32_t(s.o.y * s.P / s.B) + int32_t(y * s.P / s.R)};
  return out;
}

RECT* PKPageForPlugIn::PageToLayerRect(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       IPKLayerForPlugIn* layer) {
  POINT a{}, b{};
  // The corners go through local points, so a null out is allowed, though an unusable layer still
  // raises the error.
  PageToLayerPoint(&a, left, top, layer);
  PageToLayerPoint(&b, right, bottom, layer);
  if (out) *out = RECT{a.x, a.y, b.x, b.y};
  return out;
}

RECT* PKPageForPlugIn::LayerToPageRect(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       IPKLayerForPlugIn* layer) {
  POINT a{}, b{};
  LayerToPagePoint(&a, left, top, layer);
  LayerToPagePoint(&b, right, bottom, layer);
  if (out) *out = RECT{a.x, a.y, b.x, b.y};
  return out;
}

int32_t PKPageForPlugIn::IsFrameOpen() {
  PKPageWindowBase* window = PKPageDocument::FindPageWindow(m_page);
  return window && window->frameLayer ? 1 : 0;
}

RECT* PKPageForPlugIn::GetWorkRect(RECT* out) {
  PKPageWindowBase* window = PKPageDocument::FindPageWindow(m_page);
  // The whole page is the answer unless a frame layer with usable resolutions is found below.
  RECT r{0, 0, GetWidth(), GetHeight()};
  if (window && window->frameLayer) {
    const PKLayer* frame = window->frameLayer;
    const PKPageInfo& info = *m_page->GetPageInfo();
    const double P = info.GetBaseResolution(), Q = info.GetHighResolution(), R = frame->GetResolution();
    if (R > 0 && Q > 0) {
      const KxRect c = frame->GetContentRect();
      const KxPoint o = frame->GetPosition();
      // The frame's position is scaled from Q and its content from the frame's own resolution.
      // With P 100, Q 400 and R 200, position 80 gives 20 and content left 50 gives 25, so the
      // result starts at 45.
      const int ox = int(o.x * P / Q), oy = int(o.y * P / Q);
      r = RECT{int(c.left * P / R) + ox, int(c.top * P / R) + oy, int(c.right * P / R) + ox, int(c.bottom * P / R) + oy};
    }
  }
  if (out) *out = r;
  return out;
}

void PKPageForPlugIn::Render(IPKOffscreenForPlugIn* accessor, const RECT* area) {
  KxVOffscreen* image = RequireImage(ImageOf(accessor));
  PKPageDocument::PKRenderOptions options;
  // Declared outside the if because options keeps a pointer to it until the rendering call
  // returns.
  KxRect rect;
  if (area) {
    rect = KxRect(area);
    options.pageRect = &rect;
  }
  options.layerFilter = 1;
  m_page->RenderToOffscreen(image, options);
}

IPKOffscreenForPlugIn* PKPageForPlugIn::CreateImage(double resolution, const RECT* area) {
  if (!(resolution > 0)) return nullptr;
  KxRect rect;
  if (area) rect = KxRect(area);
  KxVOffscreen* image = nullptr;
  try {
    image = m_page->RenderPreview(resolution, area ? &rect : nullptr, 1, 0, 0, 0);
  } catch (...) {
    return nullptr;
  }
  if (!image) return nullptr;
  auto* accessor = new PKOffscreenForPlugIn;
  // From here on the accessor owns the rendered image, unlike the one from
  // PKLayerForPlugIn::GetImage.
  accessor->Attach(image, true);
  return accessor;
}

int32_t PKPageForPlugIn::GetSelectionRect(RECT* out) {
  RECT r{0, 0, 0, 0};
  PKSelectArea* area = m_page->GetSelectArea();
  KxRect bounds;
  // A selection area that exists but has empty bounds counts as no selection; out then receives
  // zeros.
  const bool found = area && area->GetAreaRect(0, &bounds) && !bounds.IsRectEmpty();
  if (found) r = RECT{bounds.left, bounds.top, bounds.right, bounds.bottom};
  if (out) *out = r;
  return found ? 1 : 0;
}

int32_t PKPageForPlugIn::HasSelection() { return GetSelectionRect(nullptr); }

IPKLayerForPlugIn* PKPageForPlugIn::GetSelectionLayer() {
  PKSelectArea* area = m_page->GetSelectArea();
  // Without a selection area the object is still returned, but holds no layer: its sizes and
  // resolutions read as 0 and its GetImage gives null.
  m_selection.SetLayer(area ? area->GetLayer() : nullptr);
  return &m_selection;
}

int32_t PKPageForPlugIn::IsRectFullySelected() {
  PKSelectArea* area = m_page->GetSelectArea();
  // HasSelection is asked first, so an empty selection answers 0 without the area's own test being
  // run.
  return area && HasSelection() && area->IsRectFullySelected() ? 1 : 0;
}

}  // namespace PKTOOL
