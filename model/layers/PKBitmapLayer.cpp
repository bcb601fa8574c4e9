/*
 * Manages the pixel image of a raster layer and its place on the page, and hands drawing to the
 * renderer found in pkServices(). CreateImage and ReleaseImage control the image's lifetime;
 * MoveBy, GrowImageToRect, OptimizeImage and BakePosition change its canvas or position. Image
 * pixels at m_resolution, position pixels and page units are separate measures, so many methods
 * scale by a ratio of two resolutions. When the canvas gains or loses columns or rows, m_width,
 * m_height, m_storedRect and the position have to follow the image.
 */
#include "PKBitmapLayer.h"

#include <cstdio>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKFilter.h"
#include "PKLPIModule.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKLayerRenderer.h"
#include "PKServices.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// Raises the last system error when there is no pool, so callers pass the result on without a null
// test.
KxVirtualMemory* RequirePool() {
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
  return pool;
}

KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
  // Disjoint inputs would leave an inverted rectangle: (0,0,10,10) and (20,0,30,10) give left 20
  // and right 10. Callers get a default KxRect instead.
  if (r.IsRectEmpty()) return KxRect();
  return r;
}

}  // namespace

// Defaults of a plain raster layer. Constructors of derived kinds run afterwards and may replace
// m_typeCode, which the icon, search and bake methods test.
PKBitmapLayer::PKBitmapLayer() {
  m_typeCode = kLayerRaster;
  m_drawable = 1;
  m_visible = 1;
  m_outputAttribute = 1;
  m_bitDepth = 0;
  m_classFlag = 0;
  m_drawOwnImage = 0;
}

PKBitmapLayer::~PKBitmapLayer() { PKBitmapLayer::ReleaseImage(); }

int PKBitmapLayer::GetKindIconIndex() const {
  if (m_typeCode == kLayerRaster) {
    if (m_outputAttribute == 1) return 0;
    return m_bitDepth == 8 ? 1 : 2;
  }
  return PKLayer::GetKindIconIndex();
}

void PKBitmapLayer::CreateImage(int width, int height, int depth, double resolution, const char* name) {
  m_name = name;
  KxVirtualMemory* pool = RequirePool();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  // The new image is completed before the old one is deleted. If Create throws, the half-made
  // image is freed and the layer keeps its previous pixels.
  try {
    image->Create(pool, width, height, resolution);
    image->SetOffset(KxPoint(0, 0));
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = image;
  m_resolution = resolution;
  m_width = width;
  m_height = height;
  m_bitDepth = depth;
  m_storedRect = KxRect(0, 0, width, height);
  CreateVectorData();
}

// Can run twice for one object, because a derived destructor may release before this class's
// destructor does. The owned pointers are therefore nulled after deletion. m_effectModule is only
// forgotten, as the plug-in manager owns it.
void PKBitmapLayer::ReleaseImage() {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  DeleteVectorData();
  delete m_effectLine;
  m_effectLine = nullptr;
  m_width = m_height = 0;
  m_resolution = 0.0;
  m_effectModule = nullptr;
  FreeEffectData();
}

void PKBitmapLayer::FreeEffectData() {
  if (!m_effectData.IsEmpty()) m_effectData.Free();
}

// Moves the layer and, when the move would uncover part of the page, grows the canvas so that it
// still covers the whole page.
void PKBitmapLayer::MoveBy(KxPoint offset) {
  // With an effect attached, the moves add up in m_effectOffset; without one the offset is reset,
  // so a later effect starts from zero.
  if (m_effectLine || m_effectModule) {
    m_effectOffset.x += offset.x;
    m_effectOffset.y += offset.y;
  } else {
    m_effectOffset = KxPoint(0, 0);
  }
  double h = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
  double r = m_resolution;
  // Scaling needs a page, an image and two positive resolutions (r is a divisor below); otherwise
  // only the position changes.
  if (!m_pageInfo || !m_image || r <= 0.0 || h <= 0.0) {
    PKLayer::MoveBy(offset);
    return;
  }
  const int mx = pkAddClamped(m_position.x, offset.x), my = pkAddClamped(m_position.y, offset.y);
  KxRect moved(mx, my, pkAddClamped(mx, pkTruncToInt(h * m_width / r)), pkAddClamped(my, pkTruncToInt(h * m_height / r)));
  // The page as the layer's own pixels cover it: its size rounded at the
  // layer's resolution, in position pixels the way the layer's size is.
  // Rounded at the position resolution instead it may be a pixel larger
  // than a page-sized layer reaches, and every move would grow the layer
  // past the page.
  KxRect page(0, 0, pkTruncToInt(h * m_pageInfo->GetPageWidth().GetAsPixel(r) / r),
              pkTruncToInt(h * m_pageInfo->GetPageHeight().GetAsPixel(r) / r));
  KxRect inter = Intersect(moved, page);
  // The moved layer still covers the page, so no pixels need to be added.
  if (inter == page) {
    PKLayer::MoveBy(offset);
    return;
  }
  // The layer has left the page entirely. The reversed rectangle makes each margin a full page
  // side: for an 800 x 600 page, left and right become 800, top and bottom 600.
  if (inter.IsRectEmpty()) inter = KxRect(page.right, page.bottom, page.left, page.top);
  int margins[4] = {inter.left - page.left, inter.top - page.top, page.right - inter.right, page.bottom - inter.bottom};
  // Turns position pixels into layer pixels, with one more to make up for truncation. With r 300,
  // h 600 and a margin of 11, 5.5 is cut to 5 and becomes 6; covered sides stay 0.
  for (int& m : margins) m = m > 0 ? static_cast<int>(r * m / h) + 1 : 0;
  KxPoint shift;
  ExtendCanvasAndMove(&shift, KxRect(-margins[0], -margins[1], m_width + margins[2], m_height + margins[3]), offset);
}

void PKBitmapLayer::ExtendCanvasAndMove(KxPoint* shift, const KxRect& area, KxPoint offset) {
  // Without an image there is no canvas to grow, and *shift is left untouched.
  if (!m_image) {
    PKLayer::MoveBy(offset);
    return;
  }
  KxRect growth;
  m_image->AllocateRect(area, &growth);
  KxPoint origin = m_image->GetOffset();
  double h = GetBaseResolution();
  double r = m_resolution;
  // Scales the image origin to position pixels. With h 600, r 300 and origin.x -256, fx is -512:
  // the position goes back by 512, so the old pixels stay in place on the page apart from the
  // requested offset.
  int fx = r > 0.0 ? pkTruncToInt(h * origin.x / r) : 0;
  int fy = r > 0.0 ? pkTruncToInt(h * origin.y / r) : 0;
  SetPosition(m_position.x + offset.x + fx, m_position.y + offset.y + fy);
  // The origin now lives in the position, so the image offset returns to zero; leaving it would
  // count the shift twice on the next growth.
  m_image->SetOffset(KxPoint(0, 0));
  m_width = m_image->GetWidth();
  m_height = m_image->GetHeight();
  m_storedRect = KxRect(0, 0, m_width, m_height);
  // The extent is in image pixels, so it moves opposite to the origin: an origin of -256 shifts it
  // right by 256.
  m_extentRect.OffsetRect(-origin.x, -origin.y);
  if (shift) *shift = origin;
}

int PKBitmapLayer::GrowImageToRect(const KxRect& area, KxPoint* shift) {
  if (!m_image) return 0;
  KxRect growth;
  // When the allocation reports 0, the method leaves before the layer's size, position or
  // rectangles change.
  if (!m_image->AllocateRect(area, &growth)) return 0;
  m_width = m_image->GetWidth();
  m_height = m_image->GetHeight();
  // The content keeps its place on the page: the position goes back by the
  // columns and rows added before the old origin (image pixels to position
  // pixels), and the image starts at its new origin.
  const KxPoint origin = m_image->GetOffset();
  const double h = GetBaseResolution();
  const double r = m_resolution;
  const int fx = r > 0.0 ? pkTruncToInt(h * origin.x / r) : 0;
  const int fy = r > 0.0 ? pkTruncToInt(h * origin.y / r) : 0;
  SetPosition(m_position.x + fx, m_position.y + fy);
  m_image->SetOffset(KxPoint(0, 0));
  m_extentRect.OffsetRect(-origin.x, -origin.y);
  // The stored area only shifts with its pixels here, whereas ExtendCanvasAndMove widens it to the
  // whole canvas.
  m_storedRect.OffsetRect(growth.left, growth.top);
  if (shift) *shift = KxPoint(-growth.left, -growth.top);
  return 1;
}

void PKBitmapLayer::OptimizeImage(int trim) {
  if (!m_image) return;
  m_image->Optimize();
  if (trim) {
    // An edge row or column counts as empty when none of its blocks has been created; pixel values
    // are not looked at.
    auto edgeEmpty = [this](bool column, int index) {
      int across = 0, down = 0;
      m_image->GetBlockCount(&across, &down);
      int n = column ? down : across;
      for (int i = 0; i < n; ++i) {
        if (column ? m_image->IsCreatedBlockByIndex(index, i) : m_image->IsCreatedBlockByIndex(i, index)) return false;
      }
      return true;
    };
    auto counts = [this](int& across, int& down) { m_image->GetBlockCount(&across, &down); };
    int across = 0, down = 0;
    // Counts are read again after each removal because the last index moves. At least one row and
    // one column remain, and a refused removal ends the loop.
    for (counts(across, down); down > 1 && edgeEmpty(false, down - 1); counts(across, down))
      if (!m_image->DeallocateBlock(KxVOffscreen::DEALLOCATE_BOTTOM)) break;
    for (counts(across, down); across > 1 && edgeEmpty(true, across - 1); counts(across, down))
      if (!m_image->DeallocateBlock(KxVOffscreen::DEALLOCATE_RIGHT)) break;
    for (counts(across, down); down > 1 && edgeEmpty(false, 0); counts(across, down)) {
      if (!m_image->DeallocateBlock(KxVOffscreen::DEALLOCATE_TOP)) break;
      // Removing the top row renumbers the pixel rows, so the stored area moves up by one block
      // edge. Bottom and right removals need no such shift.
      if (!m_storedRect.IsRectEmpty()) m_storedRect.OffsetRect(0, -KxVOffscreen::kBlockEdge);
    }
    for (counts(across, down); across > 1 && edgeEmpty(true, 0); counts(across, down)) {
      if (!m_image->DeallocateBlock(KxVOffscreen::DEALLOCATE_LEFT)) break;
      if (!m_storedRect.IsRectEmpty()) m_storedRect.OffsetRect(-KxVOffscreen::kBlockEdge, 0);
    }
  }
  m_width = m_image->GetWidth();
  m_height = m_image->GetHeight();
  KxPoint origin = m_image->GetOffset();
  SetPosition(origin.x, origin.y);
  // Cuts off whatever part of the stored area the trimming left outside the image, such as a
  // negative top after a removed row.
  m_storedRect = Intersect(m_storedRect, KxRect(0, 0, m_width, m_height));
}

// Clears everything outside p, a rectangle in page units at the page's base resolution, and keeps
// the pixels inside.
void PKBitmapLayer::ClearOutRect(const KxRect& p) {
  if (!m_image || !m_pageInfo) return;
  {
    KxVOffscreenAutoLock lock(m_image, 1);
    double b = m_pageInfo->GetBaseResolution();
    double h = m_pageInfo->GetHighResolution();
    double r = m_resolution;
    // Scales the page edge to layer pixels, then takes off the layer's position. With r 300, b
    // 600, h 600, an edge at 200 and a position of 100, this gives 100 - 50 = 50.
    int l = static_cast<int>(r * p.left / b - r * m_position.x / h);
    int t = static_cast<int>(r * p.top / b - r * m_position.y / h);
    int rt = static_cast<int>(r * p.right / b - r * m_position.x / h);
    int bt = static_cast<int>(r * p.bottom / b - r * m_position.y / h);
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    if (rt > m_image->GetWidth()) rt = m_image->GetWidth();
    if (bt > m_image->GetHeight()) bt = m_image->GetHeight();
    int w = m_image->GetWidth(), hh = m_image->GetHeight();
    // Top and bottom bands span the full width; the side bands run only from t to bt, so the four
    // do not overlap. For a 1000 x 800 image keeping (100,50,900,700), the left band is
    // (0,50,100,700).
    KxRect bands[4] = {KxRect(0, 0, w, t), KxRect(0, bt, w, hh), KxRect(0, t, l, bt), KxRect(rt, t, w, bt)};
    for (const KxRect& band : bands)
      if (!band.IsRectEmpty()) m_image->ClrRect(band);
  }
  // Runs after the inner block has closed, so the automatic lock is already gone.
  m_image->Optimize();
}

// Redraws the layer into a page-sized image so that its position can become zero. Returns 0 with
// nothing changed for other kinds, for layers with an effect, and for layers already at the
// origin.
int PKBitmapLayer::BakePosition() {
  if (m_typeCode != kLayerRaster || m_effectLine || m_effectModule || !m_image || !m_pageInfo) return 0;
  if (m_position.x == 0 && m_position.y == 0) return 0;
  KxVirtualMemory* pool = RequirePool();
  int pw = m_pageInfo->GetPageWidth().GetAsPixel(m_resolution);
  int ph = m_pageInfo->GetPageHeight().GetAsPixel(m_resolution);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(m_bitDepth);
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  try {
    image->Create(pool, pw, ph, m_resolution);
    m_image->Optimize();
    KxPoint p = GetPositionInLayerPixels();
    // The source start is the negated position: for a layer at 50, source column 0 lands in column
    // 50 of the new image. Pixels beyond the page are dropped.
    image->Copy(0, 0, pw, ph, m_image, -p.x, -p.y, 0);
    RECT extent{};
    image->GetExtentBlock(extent);
    m_extentRect = extent;
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  // The old image goes only after the copy has succeeded; an exception above frees the new one and
  // leaves the old in use.
  KxVOffscreen::DeleteOffscreen(m_image);
  SetImage(image);
  m_storedRect = KxRect(0, 0, pw, ph);
  m_width = pw;
  m_height = ph;
  m_position = KxPoint(0, 0);
  // The position is also kept as lengths, which must be zeroed together with the pixel position.
  m_positionX.Set(0, KxLength::kUnitMillimeter, m_resolution);
  m_positionY.Set(0, KxLength::kUnitMillimeter, m_resolution);
  return 1;
}

// Scales the drawn extent from image to position pixels, adds the position, then scales to the
// page's base resolution. With g 600, resolution 300, b 300, an extent left of 100 and a position
// of 50: 200 + 50 = 250, then 125.
KxRect PKBitmapLayer::GetContentRect() const {
  if (!m_image || m_resolution <= 0.0) return KxRect();
  RECT e{};
  m_image->GetExtentRect(e);
  double g = GetBaseResolution();
  double b = m_pageInfo ? m_pageInfo->GetBaseResolution() : g;
  double c = g / m_resolution;
  KxRect r(pkAddClamped(pkTruncToInt(e.left * c), m_position.x), pkAddClamped(pkTruncToInt(e.top * c), m_position.y),
           pkAddClamped(pkTruncToInt(e.right * c), m_position.x),
           pkAddClamped(pkTruncToInt(e.bottom * c), m_position.y));
  if (g <= 0.0) return r;
  double d = b / g;
  return KxRect(pkTruncToInt(r.left * d), pkTruncToInt(r.top * d), pkTruncToInt(r.right * d),
                pkTruncToInt(r.bottom * d));
}

// Tests only the listed points, not the edges or the interior between them. They have to be in
// image pixels already, as no position is subtracted.
int PKBitmapLayer::SearchPolygon(const KxPoint* points, int count) {
  // Kinds without a row (made by tests) search their pixels like a raster layer.
  const PKLayerTypeRow* row = FindLayerType(m_typeCode);
  if (row && !(row->columns & kColSearchesPixels)) return 0;
  if (!m_image || !points) return 0;
  // A point that falls on a drawn pixel of the image hits the layer.
  KxVOffscreenAutoLock lock(m_image, 0);
  for (int i = 0; i < count; ++i) {
    const KxPoint& p = points[i];
    if (p.x < 0 || p.y < 0 || p.x >= m_image->GetWidth() || p.y >= m_image->GetHeight()) continue;
    // Blocks that do not exist hold nothing to hit, so the cursor is not moved into them.
    if (!m_image->GetBlockExist(p.x, p.y)) continue;
    m_image->MoveCursor(p.x, p.y);
    uint32_t value = 0;
    switch (m_image->GetBitCount()) {
      case 1: value = m_image->Get1BitColor(); break;
      case 2: value = m_image->Get2BitColor(); break;
      case 8: value = m_image->Get8BitColor(); break;
      // Deeper images are judged by the top byte of the colour alone; a pixel with colour bits but
      // a zero top byte is no hit.
      default: value = m_image->GetColor() >> 24; break;
    }
    if (value != 0) return 1;
  }
  return 0;
}

uint64_t PKBitmapLayer::GetImageMemorySize(int flag) const { return m_image ? m_image->GetUsedMemory(flag) : 0; }

namespace {

// The wired layer renderer. Drawing a raster layer with none is a wiring fault, not
// an empty layer: builds with assertions say so on stderr instead of leaving the page
// blank in silence.
PKLayerRenderer* WiredRenderer(const PKBitmapLayer& layer) {
  PKLayerRenderer* render = pkServices().layerRenderer;
#ifndef NDEBUG
  if (!render)
    std::fprintf(stderr, "error: raster layer (type %#x) drawn with no layer renderer wired\n",
                 static_cast<unsigned>(layer.GetTypeCode()));
#else
  (void)layer;
#endif
  return render;
}

}  // namespace

void PKBitmapLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  // With NDEBUG defined, a missing renderer means nothing is drawn and no message appears.
  if (PKLayerRenderer* render = WiredRenderer(*this)) render->DrawLayer(*this, destination, view, request);
}

void PKBitmapLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                     const PKDrawRequest& request) {
  if (PKLayerRenderer* render = WiredRenderer(*this))
    render->DrawLayerOverMask(*this, destination, mask, view, request);
}

}  // namespace PKTOOL
