/*
 * Creates, replaces, moves, measures and compares the 1-bit selection images. Emptiness, the
 * full-selection test and the comparison rely on m_bounds, so code that writes pixels must then
 * recompute or reset it. Clear, ClearAll and SelectAll report the old bounds to the undo hook
 * before touching pixels. Block readers lock the image, place the cursor and only then fetch the
 * block pointer; a block that does not exist counts as unselected. Coordinates come as layer
 * positions, page pixels at the base resolution or image pixels, and are scaled by the ratio of
 * the resolutions involved.
 */
#include "PKSelectArea.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxThrowError.h"
#include "PKBitmapLayer.h"
#include "PKAppHost.h"
#include "PKDocumentStrings.h"
#include "PKDoItemMoveSelectArea.h"
#include "PKDoItemSelectArea.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageViewBase.h"
#include "PKRectOps.h"
#include "PKSelectBits.h"
#include "PKSelectTransformJob.h"
#include "PKTransform.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStrMoveSelection = 17137;

// Finds the first and last selected column of one row of a block piece
// (columns l..r - 1, block-relative); false when the row has none.
bool RowExtent(const uint8_t* row, int l, int r, int& first, int& last) {
  int x = l;
  first = -1;
  while (x < r) {
    // Clear stretches are skipped by 32 or 8 columns, but only from an aligned column with that
    // many left, so no column outside l..r - 1 affects the result. In a clear row with l = 5 and r
    // = 70, columns 5 to 7 are tested singly, 8 to 31 by byte, 32 to 63 as one word and 64 to 69
    // singly.
    if ((x & 31) == 0 && r - x >= 32) {
      uint32_t word;
      std::memcpy(&word, row + (x >> 3), 4);
      if (word == 0) {
        x += 32;
        continue;
      }
    }
    if ((x & 7) == 0 && r - x >= 8 && row[x >> 3] == 0) {
      x += 8;
      continue;
    }
    if (pkbits::Get(row, x)) {
      first = x;
      break;
    }
    ++x;
  }
  if (first < 0) return false;
  last = first;
  // The backward scan stops above first, so a row with a single selected pixel leaves last equal
  // to first.
  for (int k = r - 1; k > first; --k) {
    if (pkbits::Get(row, k)) {
      last = k;
      break;
    }
  }
  return true;
}

}  // namespace

PKSelectArea::PKSelectArea() = default;

PKSelectArea::~PKSelectArea() {
  // The open record of a transform detaches before the hook is forgotten.
  if (m_job && m_job->selectionItem) {
    // The record goes with the job: the hook must not keep naming it.
    if (m_undoHook == m_job->selectionItem.get()) m_undoHook = nullptr;
    m_job->selectionItem->ForgetArea();
  }
  m_job.reset();
  // A hook still set here was not the job's record, so it is told separately that the area is
  // going away.
  if (m_undoHook) m_undoHook->ForgetArea();
  FreeLayers();
}

KxVOffscreen* PKSelectArea::GetImage() const { return m_current ? m_current->GetImage() : nullptr; }

KxVOffscreen* PKSelectArea::GetWorkImage() const { return m_work ? m_work->GetImage() : nullptr; }

// Returns a layer the caller owns. The unique_ptr frees it if the type check or CreateImage
// throws.
PKLayer* PKSelectArea::MakeLayer(PKPageDocument* doc, int width, int height, double resolution) const {
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerSelectArea, -1, doc ? doc->GetPageInfo() : nullptr));
  auto* raster = dynamic_cast<PKBitmapLayer*>(layer.get());
  if (!raster) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  raster->CreateImage(width, height, 1, resolution, "");
  return layer.release();
}

void PKSelectArea::CreateLayers(KxVirtualMemory* pool, PKPageDocument* doc, int width, int height,
                                double resolution) {
  FreeLayers();
  m_pool = pool;
  m_page = doc;
  try {
    m_current = MakeLayer(doc, width, height, resolution);
    m_work = MakeLayer(doc, width, height, resolution);
  } catch (...) {
    FreeLayers();
    throw;
  }
  m_bounds = KxRect();
  m_workBounds = KxRect();
}

// Also discards a nudge step still in progress. The pointers are nulled, so a repeated call, as in
// CreateLayers' failure path, deletes nothing twice.
void PKSelectArea::FreeLayers() {
  m_nudge.reset();
  delete m_current;
  delete m_work;
  m_current = nullptr;
  m_work = nullptr;
}

void PKSelectArea::ReplaceCurrentLayer() {
  const PKPageInfo* info = m_page ? m_page->GetPageInfo() : nullptr;
  int width = 0, height = 0;
  double resolution = 0;
  if (info) {
    width = info->GetPagePixelWidth();
    height = info->GetPagePixelHeight();
    resolution = info->GetBaseResolution();
  }
  if (width <= 0 || height <= 0) {
    // A selection area without a page keeps the size it was made with.
    KxVOffscreen* image = GetImage();
    if (!image) return;
    width = image->GetWidth();
    height = image->GetHeight();
    resolution = image->GetResolution();
  }
  // The new layer is made before the old one is deleted, so an exception from MakeLayer leaves the
  // present selection in place. Image pointers fetched earlier are invalid after the replacement.
  PKLayer* fresh = MakeLayer(m_page, width, height, resolution);
  delete m_current;
  m_current = fresh;
}

void PKSelectArea::RecreateCurrentLayer(int width, int height, double resolution, KxPoint position) {
  PKLayer* fresh = MakeLayer(m_page, width, height, resolution);
  fresh->SetPosition(position.x, position.y);
  delete m_current;
  m_current = fresh;
  m_bounds = KxRect();
}

void PKSelectArea::Report(const KxRect& rect) {
  if (m_undoHook) m_undoHook->AddChangedRect(*this, rect);
}

bool PKSelectArea::GetAreaRect(int index, KxRect* out) const {
  const KxRect r = index == 0 ? (m_current ? m_bounds : KxRect()) : (index == 1 ? m_workBounds : KxRect());
  if (out) *out = r;
  return !r.IsRectEmpty();
}

// transformState picks the image and the bounds together, so a transform's recomputation leaves
// m_bounds alone.
void PKSelectArea::ComputeBounds(const KxRect* area) {
  const bool onWork = transformState == 1;
  KxVOffscreen* image = onWork ? GetWorkImage() : GetImage();
  KxRect& bounds = onWork ? m_workBounds : m_bounds;
  if (!image) {
    bounds = KxRect();
    return;
  }
  KxRect scan = area ? IntersectionOf(*area, image->GetRect()) : image->GetRect();
  // The old bounds are scanned along with area, so selected pixels outside area still count and
  // cleared ones let the rectangle shrink. Old bounds (0,0,10,10) with area (20,0,30,10) scan
  // (0,0,30,10). Pixels set outside both are not found, so a caller must pass an area covering all
  // it wrote.
  UniteInto(scan, IntersectionOf(bounds, image->GetRect()));
  KxRect found;
  if (!scan.IsRectEmpty()) {
    KxVOffscreenAutoLock lock(image, 0);
    KxTArray<RECT> pieces;
    image->GetBlockArea(scan, pieces, 1);
    const bool oneBit = image->GetBitCount() == 1;
    for (int i = 0; i < pieces.GetSize(); ++i) {
      const KxRect piece(pieces[i]);
      if (piece.IsRectEmpty() || !image->GetBlockExist(piece.left, piece.top)) continue;
      if (oneBit) {
        image->MoveCursor(piece.left, piece.top);
        KxRect block;
        uint8_t* base = nullptr;
        if (!image->GetCurrentBlock(block, base) || !base) continue;
        const int stride = image->GetBlockRowBytes();
        for (int y = piece.top; y < piece.bottom; ++y) {
          const uint8_t* row = base + (y - block.top) * stride;
          int first, last;
          if (!RowExtent(row, piece.left - block.left, piece.right - block.left, first, last)) continue;
          // RowExtent's columns are relative to the block, and the right edge is exclusive. With
          // block.left 256, first 3 and last 9, the row adds columns 259 up to but not including
          // 266.
          UniteInto(found, KxRect(block.left + first, y, block.left + last + 1, y + 1));
        }
      } else {
        // Images of other depths are read pixel by pixel, and a non-zero colour counts as set.
        for (int y = piece.top; y < piece.bottom; ++y)
          for (int x = piece.left; x < piece.right; ++x) {
            image->MoveCursor(x, y);
            if (image->GetColor()) UniteInto(found, KxRect(x, y, x + 1, y + 1));
          }
      }
    }
  }
  bounds = found;
}

// The answer comes from m_bounds even when transformState is 1 and the work bounds were the ones
// recomputed.
int PKSelectArea::UpdateBounds(const KxRect* area) {
  ComputeBounds(area);
  selectAll = 0;
  return m_bounds.IsRectEmpty() ? 0 : 1;
}

int PKSelectArea::IsRectFullySelected() const {
  KxVOffscreen* image = GetImage();
  if (m_bounds.IsRectEmpty() || !image) return 1;
  KxVOffscreenAutoLock lock(image, 0);
  KxTArray<RECT> pieces;
  image->GetBlockArea(m_bounds, pieces, 1);
  const int stride = image->GetBlockRowBytes();
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty()) continue;
    if (!image->GetBlockExist(piece.left, piece.top)) return 0;
    image->MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) return 0;
    for (int y = piece.top; y < piece.bottom; ++y) {
      const uint8_t* row = base + (y - block.top) * stride;
      int x = piece.left - block.left;
      const int end = piece.right - block.left;
      while (x < end) {
        // From an aligned column, whole bytes must equal 0xFF; the remaining columns are tested
        // singly. For x = 8 and end = 30, n is 2: two bytes cover columns 8 to 23, then 24 to 29
        // follow one at a time.
        const int n = (end - x) / 8;
        if ((x & 7) == 0 && n > 0) {
          for (int k = 0; k < n; ++k)
            if (row[(x >> 3) + k] != 0xFF) return 0;
          x += 8 * n;
        } else {
          if (!pkbits::Get(row, x)) return 0;
          ++x;
        }
      }
    }
  }
  return 1;
}

int PKSelectArea::IsPointSelected(int x, int y) const {
  KxVOffscreen* image = GetImage();
  if (!image) return 0;
  // Page pixels at the base resolution to the image's grid, less the layer position.
  const KxPoint origin = m_current->GetPositionInLayerPixels();
  const PKPageInfo* info = m_current->GetPageInfo();
  const double base = info ? info->GetBaseResolution() : image->GetResolution();
  // With a base resolution of 600 and an image at 300 the scale is 0.5, so page column 101 becomes
  // image column 50 before the layer's origin is subtracted. Without a usable base the scale is 1.
  const double scale = base > 0 ? image->GetResolution() / base : 1.0;
  const int lx = int(x * scale) - origin.x;
  const int ly = int(y * scale) - origin.y;
  if (lx < 0 || ly < 0 || lx >= image->GetWidth() || ly >= image->GetHeight()) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(lx, ly);
  return image->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit ? 1 : 0;
}

void PKSelectArea::Clear(int flag) {
  KxVOffscreen* image = GetImage();
  if (!image) return;
  Report(m_bounds);
  if (flag)
    image->DestroyAllBlock();
  else
    ReplaceCurrentLayer();
  m_bounds = KxRect();
  selectAll = 0;
  if (m_page)
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_page)) view->Update(1, 0);
}

// Unlike Clear with flag 0, this never replaces the current layer, so its position stays. It also
// empties the work bounds and turns the outline back on.
void PKSelectArea::ClearAll(int flag) {
  Report(m_bounds);
  for (KxVOffscreen* image : {GetImage(), GetWorkImage()}) {
    if (!image) continue;
    if (flag)
      image->DestroyAllBlock();
    else
      image->RectFill(image->GetRect(), 0, KxVOffscreen::ccrNotSelect32Bit);
  }
  m_bounds = KxRect();
  m_workBounds = KxRect();
  selectAll = 0;
  outlineShown = 1;
}

// The canvas starts as the whole image, gives way to the page when its resolution is known, and
// then to an opened frame. A page 2400 pixels wide at 600 gives 1200 columns in an image at 300.
KxRect PKSelectArea::CanvasRect(PKPageViewBase* view) const {
  KxVOffscreen* image = GetImage();
  if (!image) return KxRect();
  const double res = image->GetResolution();
  KxRect canvas(0, 0, image->GetWidth(), image->GetHeight());
  const PKPageInfo* info = m_current->GetPageInfo();
  if (info && info->GetBaseResolution() > 0) {
    const double f = res / info->GetBaseResolution();
    canvas = KxRect(0, 0, int(info->GetPagePixelWidth() * f), int(info->GetPagePixelHeight() * f));
  }
  PKLayer* frame = view ? view->GetOpenedFrame() : nullptr;
  if (frame && frame->GetResolution() > 0) {
    const KxPoint origin = view->GetFrameOrigin(res, 0);
    const double f = res / frame->GetResolution();
    canvas = KxRect(origin.x, origin.y, origin.x + int(frame->GetWidth() * f), origin.y + int(frame->GetHeight() * f));
  }
  // Subtracting the layer's position turns page-based coordinates into the image's own, so the
  // result can start at negative values.
  canvas.OffsetRect(-m_current->GetPositionInLayerPixels().x, -m_current->GetPositionInLayerPixels().y);
  return canvas;
}

void PKSelectArea::SelectAll(PKPageViewBase* view) {
  if (!GetImage()) return;
  Report(m_bounds);
  ReplaceCurrentLayer();
  m_bounds = KxRect();
  SelectRect(CanvasRect(view), kModeNew);
  // Set after SelectRect so that this value stands whatever that call leaves in the flag.
  selectAll = (view && view->GetOpenedFrame()) ? 0 : 1;
}

void PKSelectArea::MoveSelectionLayerBy(const KxPoint& offset) {
  if (m_current) m_current->MoveBy(offset);
}

void PKSelectArea::MoveBy(int dx, int dy) {
  if (!m_current) return;
  const KxPoint p0 = m_current->GetPosition();
  MoveSelectionLayerBy(KxPoint(dx, dy));
  const KxPoint p1 = m_current->GetPosition();
  // Moving the layer carries the bounds along, because they are relative to its image; only the
  // part it did not move is applied to them. If 10 was asked and 8 made, the rest is 2, which at
  // resolution 300 over base 600 shifts the bounds by 1. Integer division drops less than a whole
  // pixel.
  KxPoint rest(dx - (p1.x - p0.x), dy - (p1.y - p0.y));
  if ((rest.x || rest.y) && !m_bounds.IsRectEmpty()) {
    const int res = int(m_current->GetResolution());
    const int base = int(m_current->GetBaseResolution());
    if (base != 0) {
      rest.x = rest.x * res / base;
      rest.y = rest.y * res / base;
    }
    m_bounds.OffsetRect(rest.x, rest.y);
  }
  selectAll = 0;
}

int PKSelectArea::NudgeByKey(int key, int down, PKPageEditViewBase* view) {
  // The four arrow codes are consecutive (left, up, right, down), so a range test is enough.
  if (key < VK_LEFT || key > VK_DOWN) return 0;
  const bool across = key == VK_LEFT || key == VK_RIGHT;
  const PKPageInfo* info = m_page ? m_page->GetPageInfo() : (m_current ? m_current->GetPageInfo() : nullptr);
  const double high = info && info->GetHighResolution() > 0 ? info->GetHighResolution() : 0;
  // Dividing by 25.4 converts millimetres to inches: a distance of 1 at resolution 600 gives 23.6
  // pixels, cut to 23 below, or 236 with Shift. An unknown high resolution gives 0 and no
  // movement.
  double m = pkGetAppHost()->GetNudgeDistance(across ? 0 : 1) * high / 25.4;
  PKPageServices* services = pkGetPageServices();
  if (services->GetModifierKeys() & PKPageServices::kShift) m *= 10;
  const double angle = (view ? view->GetRotationAngle() : 0) * 0.017453292519943295;
  const double s = std::sin(angle), c = std::cos(angle);
  // The step is turned against the view's angle so that the arrow keeps its on-screen direction.
  // At 90 degrees the right arrow gives about (0, -m), which is up on the page.
  double fx = 0, fy = 0;
  switch (key) {
    case VK_LEFT: fx = -m * c, fy = m * s; break;
    case VK_UP: fx = -m * s, fy = -m * c; break;
    case VK_RIGHT: fx = m * c, fy = -m * s; break;
    default: fx = m * s, fy = m * c; break;
  }
  const KxPoint delta{int(fx), int(fy)};
  // A held key sends repeated key downs; only the first saves the starting state, and the later
  // ones add to the same item.
  if (!m_nudge) {
    auto item = std::make_unique<PKDoItemMoveSelectArea>();
    NameDoItem(*item, kStrMoveSelection);
    item->SaveBefore(this);
    m_nudge = std::move(item);
  }
  if (down) {
    m_nudge->Offset(delta);
    MoveBy(delta.x, delta.y);
    if (view) view->Update(1, 0);
    if (m_page) services->UpdatePageViews(m_page, PageViewUpdate::Invalidate);
  } else {
    // The item leaves the member first, so the next press starts a new step whatever happens here.
    // If SaveAfter fails or there is no page, it is freed; otherwise the page receives it.
    std::unique_ptr<PKDoItemMoveSelectArea> item = std::move(m_nudge);
    if (item->SaveAfter(this) && m_page) m_page->AddUndoItem(item.release(), view);
    if (m_page) services->SetSelectionDisplayMode(m_page, 0, 1);
  }
  return 1;
}

void PKSelectArea::CopyFrom(const PKSelectArea& other) {
  // Copying onto itself would only rebuild the same layer. For another area the copy is finished
  // before m_current is deleted, so a throw leaves this object unchanged. Work layer, hook and
  // pending nudge are not copied.
  if (&other == this) return;
  PKLayer* copy = nullptr;
  if (other.m_current) {
    KxVOffscreen* source = other.GetImage();
    std::unique_ptr<PKLayer> layer(
        source ? MakeLayer(other.m_page, source->GetWidth(), source->GetHeight(), source->GetResolution())
               : CreateLayer(kLayerSelectArea, -1, other.m_current->GetPageInfo()));
    if (source) layer->GetImage()->CopyAll(source);
    layer->SetPosition(other.m_current->GetPosition().x, other.m_current->GetPosition().y);
    copy = layer.release();
  }
  delete m_current;
  m_current = copy;
  m_page = other.m_page;
  m_pool = other.m_pool;
  m_bounds = other.m_bounds;
  selectAll = other.selectAll;
  transformState = other.transformState;
}

bool PKSelectArea::IsSameSelection(const PKSelectArea& other) const {
  // Two empty selections are equal whatever their positions or flags; past the next test both have
  // a current layer, so m_current can be used.
  if (IsEmpty() && other.IsEmpty()) return true;
  if (IsEmpty() != other.IsEmpty()) return false;
  if (m_bounds != other.m_bounds || selectAll != other.selectAll) return false;
  if (m_current->GetPosition() != other.m_current->GetPosition()) return false;
  KxVOffscreen* a = GetImage();
  KxVOffscreen* b = other.GetImage();
  if (!a || !b) return a == b;
  if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) return false;
  // Outside the bounds both images are clear, so whole blocks can be compared.
  KxTArray<RECT> pieces;
  a->GetBlockArea(m_bounds, pieces, 0);
  const int bytes = a->GetBlockBytes();
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(bytes)]);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    const bool hasA = a->GetBlockExist(piece.left, piece.top), hasB = b->GetBlockExist(piece.left, piece.top);
    if (!hasA && !hasB) continue;
    // The buffer starts as zeros, so a block missing in a compares as unselected. Copying a's
    // block out lets its lock end before b is locked.
    std::memset(copy.get(), 0, size_t(bytes));
    if (hasA) {
      KxVOffscreenAutoLock lock(a, 0);
      a->MoveCursor(piece.left, piece.top);
      KxRect block;
      uint8_t* base = nullptr;
      if (a->GetCurrentBlock(block, base) && base) std::memcpy(copy.get(), base, size_t(bytes));
    }
    KxVOffscreenAutoLock lock(b, 0);
    b->MoveCursor(piece.left, piece.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (hasB && b->GetCurrentBlock(block, base) && base) {
      if (std::memcmp(copy.get(), base, size_t(bytes)) != 0) return false;
    } else {
      // With no block in b, the two match only if a's block has no set bit.
      for (int k = 0; k < bytes; ++k)
        if (copy[size_t(k)]) return false;
    }
  }
  return true;
}

}  // namespace PKTOOL
