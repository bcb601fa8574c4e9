// Moving and copying a group layer: the children move with it, the composite
// image keeps covering the page, and the 2D and 3D records follow the move.
#include <algorithm>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKCloneTarget.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKRasterEditRecorder.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// Moves, copies and edits a group together with its children. A move shifts the children first,
// then the composite, which is grown where it would no longer cover the page, and last the 3D or
// 2D record. Both copying methods let the bitmap layer make the copy, refill its child list with
// copies of the children and finish with CopyGroupInto. Positions are scaled by the high
// resolution when moving but by the base resolution when cloning.
int Trunc(double v) { return pkTruncToInt(v); }

KxRect Intersect(const KxRect& a, const KxRect& b) {
  // Rectangles that do not meet give KxRect() instead of one with crossed edges.
  const KxRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
  return r.IsRectEmpty() ? KxRect() : r;
}

// A length in millimetres moved by a whole number of pixels at resolution h:
// the value first falls onto the pixel grid.
double MoveMillimetres(double mm, int pixels, double h) {
  // With h at 254 pixels per inch, 1.23 mm falls on pixel 12; moved by 5 it is pixel 17, or 1.7
  // mm. A move by 0 still snaps the value, to 1.2 mm.
  const int at = KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(h);
  return KxLength(at + pixels, KxLength::kUnitPixel, h).GetAs(KxLength::kUnitMillimeter);
}

}  // namespace

void PKGroupLayer::MoveBy(KxPoint offset) {
  for (int i = 0; i < m_children->GetCount(); ++i) m_children->GetLayer(i)->MoveBy(offset);
  MoveImageCoveringPage(offset, 0);
  // Taken after the image has moved, since growing it changes m_width and m_height.
  m_storedRect = KxRect(0, 0, m_width, m_height);
  // The 3D record comes first: a group flagged for both has just its 3D offsets moved. These take
  // the offset as it is, while the 2D record is kept in millimetres and needs the high resolution.
  if (m_infoFlags & kInfo3D) {
    m_info3D.offsetX += offset.x;
    m_info3D.offsetY += offset.y;
  } else if (m_infoFlags & kInfo2D) {
    const double h = HighResolution();
    if (h <= 0.0) return;
    m_info2D.ImageLeft = MoveMillimetres(m_info2D.ImageLeft, offset.x, h);
    m_info2D.ImageTop = MoveMillimetres(m_info2D.ImageTop, offset.y, h);
    for (auto& corner : m_info2D.corners) {
      corner[0] = MoveMillimetres(corner[0], offset.x, h);
      corner[1] = MoveMillimetres(corner[1], offset.y, h);
    }
  }
}

void PKGroupLayer::MoveImageCoveringPage(KxPoint offset, int foldPosition) {
  const double h = HighResolution();
  const double r = m_resolution;
  // Folding hands the old position, less the coming offset, to the panel rectangle. With position
  // 100, offset 30, h 600 and r 300 the panel shifts by 35 pixels; the offset applied from
  // position 0 is worth 15 more, together the 50 that the old position stood for.
  if (foldPosition == 1 && h > 0.0) {
    const KxPoint d(m_position.x - offset.x, m_position.y - offset.y);
    m_panelRect.OffsetRect(Trunc(d.x / h * r), Trunc(d.y / h * r));
    PKLayer::SetPosition(0, 0);
  }
  if (!m_image || !m_pageInfo || r <= 0.0 || h <= 0.0) {
    PKLayer::MoveBy(offset);
    return;
  }
  const int x = m_position.x + offset.x, y = m_position.y + offset.y;
  // The image size is scaled to the high resolution to compare it with the page; the clamped
  // addition keeps a far edge from overflowing.
  const KxRect moved(x, y, pkAddClamped(x, Trunc(h * m_width / r)), pkAddClamped(y, Trunc(h * m_height / r)));
  const KxRect page(0, 0, m_pageInfo->GetPageWidth().GetAsPixel(h), m_pageInfo->GetPageHeight().GetAsPixel(h));
  const KxRect inter = Intersect(moved, page);
  if (inter == page) {
    PKLayer::MoveBy(offset);
    return;
  }
  // Margins are the strips of page left bare, turned into image pixels. On a page 2000 wide with h
  // 600 and r 300, an image 1000 wide moved right by 200 leaves 200 bare on the left, so 100
  // pixels are added there.
  int margins[4] = {inter.left - page.left, inter.top - page.top, page.right - inter.right, page.bottom - inter.bottom};
  for (int& m : margins) m = m > 0 ? Trunc(r * m / h) : 0;
  KxRect growth;
  if (!m_image->AllocateRect(KxRect(-margins[0], -margins[1], m_width + margins[2], m_height + margins[3]), &growth))
    return;
  // Growth to the left or top shows as a negative image offset. If it reads -100 in that example,
  // the panel shifts by +100 within the image and the position becomes 0 + 200 - 200 = 0. The
  // offset is then cleared, as the position already contains it.
  const KxPoint origin = m_image->GetOffset();
  if (origin.x < 0) m_panelRect.OffsetRect(-origin.x, 0);
  if (origin.y < 0) m_panelRect.OffsetRect(0, -origin.y);
  // The children moved on their own: only the group's position folds the
  // image origin in.
  PKLayer::SetPosition(m_position.x + offset.x + Trunc(h * origin.x / r), m_position.y + offset.y + Trunc(h * origin.y / r));
  m_image->SetOffset(KxPoint(0, 0));
  m_width = m_image->GetWidth();
  m_height = m_image->GetHeight();
  m_extentRect.OffsetRect(-origin.x, -origin.y);
}

void PKGroupLayer::CopyGroupInto(PKGroupLayer* copy) const {
  if (m_typeCode != kLayerGroup) {
    copy->m_panelRect = m_panelRect;
    copy->m_useOwnImage = m_useOwnImage;
  }
  copy->m_infoFlags = m_infoFlags;
  if (m_infoFlags & kInfo2D) {
    PK2DRXInfo::SetLineToneInfo(copy->m_info2D, m_info2D);
    // Whatever the settings copy left in the image slots is dropped before the images are
    // duplicated, so the two groups never share one, even if duplicating throws.
    copy->m_info2D.firstImage = nullptr;
    copy->m_info2D.sourceImage = nullptr;
    if (m_info2D.firstImage) copy->m_info2D.firstImage = m_info2D.firstImage->CreateAndCopyAll();
    if (m_info2D.sourceImage) copy->m_info2D.sourceImage = m_info2D.sourceImage->CreateAndCopyAll();
  }
  if (m_infoFlags & kInfo3D) {
    copy->m_info3D.CopyGlobalBlock(m_info3D);
    copy->m_info3D.modelPath = m_info3D.modelPath;
  }
}

PKLayer* PKGroupLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  std::unique_ptr<PKLayer> made(PKBitmapLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix));
  auto* copy = dynamic_cast<PKGroupLayer*>(made.get());
  if (!copy) return made.release();
  // Children the base copy may have brought along would otherwise appear twice. The loop then adds
  // from the lowest position up, each on top of the last, which keeps the order; a child that
  // gives no copy is left out.
  copy->m_children->DeleteAll();
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (PKLayer* child = m_children->GetLayer(i)->Duplicate(withImage, resolution, whiteRect, nullptr))
      copy->AddChildOnTop(child);
  CopyGroupInto(copy);
  return made.release();
}

PKLayer* PKGroupLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                                        const char* nameSuffix) {
  std::unique_ptr<PKLayer> made(PKBitmapLayer::CloneForDocument(withImage, target, whiteRect, nameSuffix));
  auto* copy = dynamic_cast<PKGroupLayer*>(made.get());
  if (!copy) return made.release();
  copy->m_children->DeleteAll();
  for (int i = 0; i < m_children->GetCount(); ++i)
    if (PKLayer* child = m_children->GetLayer(i)->CloneForDocument(withImage, target, whiteRect, nullptr))
      copy->AddChildOnTop(child);
  // Has to run before the rescaling below, which works on the panel rectangle copied here; run
  // later, it would put the source's unscaled rectangle back.
  CopyGroupInto(copy);
  const double rs = m_resolution, rc = copy->m_resolution;
  const double bs = GetBaseResolution(), bc = copy->GetBaseResolution();
  if ((rs != rc || bs != bc) && rs > 0.0 && bs > 0.0 && rc > 0.0) {
    KxRect& p = copy->m_panelRect;
    p = KxRect(Trunc(p.left * rc / rs), Trunc(p.top * rc / rs), Trunc(p.right * rc / rs), Trunc(p.bottom * rc / rs));
    const KxPoint source(Trunc(m_position.x * rc / bs), Trunc(m_position.y * rc / bs));
    const KxPoint own = copy->GetPositionInLayerPixels();
    // The difference between where the copy lies and where the scaled source position would put
    // it. The panel moves the opposite way to keep its place: own 101 against source 100 shifts it
    // by -1. A 3D offset of 200 going from base 600 to 300, with rc 300, becomes 100 - 1 = 99.
    const KxPoint s(own.x - source.x, own.y - source.y);
    p.OffsetRect(-s.x, -s.y);
    copy->m_info3D.offsetX = Trunc(copy->m_info3D.offsetX * bc / bs) - Trunc(s.x * bc / rc);
    copy->m_info3D.offsetY = Trunc(copy->m_info3D.offsetY * bc / bs) - Trunc(s.y * bc / rc);
    copy->SetBaseResolution(bc);
  }
  return made.release();
}

int PKGroupLayer::ReapplyConversion(int mode) { return pkGetAppHost()->ReapplyConversion(this, mode); }

void PKGroupLayer::SetSourceImage(KxVOffscreen* image) {
  if (!image) {
    if (m_info2D.sourceImage) KxVOffscreen::DeleteOffscreen(m_info2D.sourceImage);
    m_info2D.sourceImage = nullptr;
    m_info2D.ImageLeft = m_info2D.ImageTop = m_info2D.ImageWidth = m_info2D.ImageHeight = 0.0;
    for (auto& corner : m_info2D.corners) corner[0] = corner[1] = 0.0;
    m_info2D.extraSwitch = 0;
    m_infoFlags &= ~kInfo2D;
    return;
  }
  // Just the used part of the image is stored; its place goes into the record in millimetres. At
  // 300 pixels per inch, a used area starting at 300 and 600 wide gives ImageLeft 25.4 and
  // ImageWidth 50.8.
  RECT used{0, 0, 0, 0};
  image->GetExtentRect(used);
  const int width = used.right - used.left, height = used.bottom - used.top;
  const double r = image->GetResolution();
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  KxVOffscreen* copy = KxVOffscreen::CreateOffscreen(image->GetBitCount());
  if (!copy) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  // The new copy is finished before the old source image is deleted, so a failure here leaves the
  // record as it was, and the image passed in may be the stored one itself.
  try {
    copy->Create(pool, width, height, r);
    copy->Copy(0, 0, width, height, image, used.left, used.top, 1);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(copy);
    throw;
  }
  if (m_info2D.sourceImage) KxVOffscreen::DeleteOffscreen(m_info2D.sourceImage);
  m_info2D.sourceImage = copy;
  // Settings only: the record's images are the group's.
  KxVOffscreen* first = m_info2D.firstImage;
  // The whole record is handed over to be filled, so both image pointers are put back afterwards.
  pkGetAppHost()->CopyDefault2DSettings(m_info2D);
  m_info2D.firstImage = first;
  m_info2D.sourceImage = copy;
  auto mm = [r](int pixels) { return KxLength(pixels, KxLength::kUnitPixel, r).GetAs(KxLength::kUnitMillimeter); };
  m_info2D.ImageLeft = mm(used.left);
  m_info2D.ImageTop = mm(used.top);
  m_info2D.ImageWidth = mm(width);
  m_info2D.ImageHeight = mm(height);
  // The corners derive from the four placement values, so those must be set first.
  m_info2D.MakeCornersFromPlacement();
  m_info2D.extraSwitch = 0;
  m_infoFlags |= kInfo2D;
}

// ---- Selection operations ----

PKLayer* PKGroupLayer::CopySelectedArea(PKSelectAreaBase*) {
  // The selection plays no part: the whole group is duplicated with its images.
  return Duplicate(1, m_pageInfo ? m_pageInfo->GetBaseResolution() : m_resolution, nullptr, nullptr);
}

void PKGroupLayer::EraseSelectedArea(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect*) {
  for (int i = 0; i < m_children->GetCount(); ++i) {
    PKLayer* child = m_children->GetLayer(i);
    // The cast below relies on this test; children of other classes stay unchanged. The backup
    // comes before the erasing, so that it holds the child's earlier state.
    if (!child->IsBitmapLayerClass()) continue;
    if (undo) undo->BackupLayer(child);
    static_cast<PKBitmapLayer*>(child)->EraseSelectedArea(selection, undo, nullptr);
  }
}

void PKGroupLayer::TrimOutsideSelection(PKSelectAreaBase* selection, PKRasterEditRecorder* undo, KxRect*) {
  for (int i = 0; i < m_children->GetCount(); ++i) {
    PKLayer* child = m_children->GetLayer(i);
    // As in EraseSelectedArea, the test guards the cast and the backup has to precede the change;
    // without a recorder the trimming goes ahead unrecorded.
    if (!child->IsBitmapLayerClass()) continue;
    if (undo) undo->BackupLayer(child);
    static_cast<PKBitmapLayer*>(child)->TrimOutsideSelection(selection, undo, nullptr);
  }
}

}  // namespace PKTOOL
