/*
 * Undoes selection changes by keeping parts of the selection image instead of all of it.
 * SaveBefore hooks the item to the area with an image that has no blocks yet, AddChangedRect
 * copies old pixels as rectangles are reported, and SaveAfter unhooks and drops blocks that did
 * not change. The pixels after the change are not stored until an undo, where CaptureAfter runs
 * before Apply writes the before state back. While hooked, the item holds a plain pointer to the
 * area, so the area must live until SaveAfter or the item's end.
 */
#include "PKDoItemSelectArea.h"

#include <algorithm>
#include <memory>
#include <new>

#include "KxException.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "PKEditContext.h"
#include "PKImagePieces.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Offscreens go back through DeleteOffscreen, also when an exception ends a function halfway.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// An empty image like `like`: it gets blocks only where selected pixels are
// copied into it, and a copy back writes the clear value (not selected) where
// it has none.
ImagePtr CreateLike(KxVOffscreen& like) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(like.GetBitCount()));
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  image->Create(like.GetVirtualMemory(), like.GetWidth(), like.GetHeight(), like.GetResolution());
  return image;
}

void CopyRect(KxVOffscreen& to, KxVOffscreen& from, const KxRect& r) {
  if (!r.IsRectEmpty()) to.Copy(r.left, r.top, r.Width(), r.Height(), &from, r.left, r.top, 0);
}

KxPoint LayerOffset(const PKSelectArea& area) {
  return area.GetLayer() ? area.GetLayer()->GetPositionInLayerPixels() : KxPoint();
}

}  // namespace

PKDoItemSelectArea::PKDoItemSelectArea() : PKDoItem(kKindSelectArea) {}

PKDoItemSelectArea::~PKDoItemSelectArea() {
  // The hook is cleared only if it is still this item's; a later item may have taken it over.
  if (m_attached && m_attached->GetUndoHook() == this) m_attached->ClearUndoHook();
  ClearImage(m_before);
  ClearImage(m_after);
}

void PKDoItemSelectArea::ClearImage(State& state) {
  if (state.image) KxVOffscreen::DeleteOffscreen(state.image);
  state.image = nullptr;
  state.pieces.clear();
}

void PKDoItemSelectArea::TakeGeometry(State& state, const PKSelectArea& area) {
  KxVOffscreen* image = area.GetImage();
  // A width of 0 marks a state without an image; Apply turns it into a cleared selection and
  // SameGeometry matches it with nothing.
  state.width = image ? image->GetWidth() : 0;
  state.height = image ? image->GetHeight() : 0;
  state.resolution = image ? image->GetResolution() : 0;
  state.offset = LayerOffset(area);
  state.position = area.GetLayer() ? area.GetLayer()->GetPosition() : KxPoint();
  area.GetAreaRect(0, &state.bounds);
  state.wholePage = area.selectAll;
}

bool PKDoItemSelectArea::SameGeometry(const State& state, const PKSelectArea& area) {
  KxVOffscreen* image = area.GetImage();
  return image && state.width > 0 && image->GetWidth() == state.width && image->GetHeight() == state.height &&
         image->GetResolution() == state.resolution;
}

void PKDoItemSelectArea::SaveBefore(PKSelectArea& area) {
  if (m_attached && m_attached->GetUndoHook() == this) m_attached->ClearUndoHook();
  ClearImage(m_before);
  ClearImage(m_after);
  // The images are freed first, because the reset overwrites their raw pointers.
  m_before = State();
  m_after = State();
  m_changed = KxRect();
  m_reshaped = false;
  TakeGeometry(m_before, area);
  if (KxVOffscreen* image = area.GetImage()) m_before.image = CreateLike(*image).release();
  area.SetUndoHook(this);
  m_attached = &area;
}

// Must run before the pixels in rect change, since it copies them from the live image.
void PKDoItemSelectArea::AddChangedRect(const PKSelectArea& area, const KxRect& rect) {
  KxVOffscreen* image = area.GetImage();
  if (!image || rect.IsRectEmpty()) return;
  KxRect u;
  if (!u.IntersectRect(rect, image->GetRect())) return;

  // Pixels of the selection before the change that this report newly covers:
  // the part of u inside the before bounds that the changed rectangle does
  // not hold yet (four strips around it).
  KxRect inside;
  // A whole-page selection needs no pixels, as Apply selects everything again from the flag.
  if (m_before.image && !m_before.wholePage && SameGeometry(m_before, area) &&
      inside.IntersectRect(u, m_before.bounds)) {
    const KxRect& s = m_changed;
    if (s.IsRectEmpty()) {
      CopyRect(*m_before.image, *image, inside);
    } else {
      const KxRect& v = inside;
      // Pixels already covered are not copied again, as they may have changed since. With v
      // (0,0)-(100,100) and s (20,30)-(60,70) the strips are rows 0 to 30 and 70 to 100 at full
      // width, then in rows 30 to 70 columns 0 to 20 and 60 to 100. CopyRect skips empty strips.
      const LONG midTop = std::max(v.top, s.top), midBottom = std::min(v.bottom, s.bottom);
      CopyRect(*m_before.image, *image, KxRect(v.left, v.top, v.right, std::min(v.bottom, s.top)));
      CopyRect(*m_before.image, *image, KxRect(v.left, std::max(v.top, s.bottom), v.right, v.bottom));
      if (midTop < midBottom) {
        CopyRect(*m_before.image, *image, KxRect(v.left, midTop, std::min(v.right, s.left), midBottom));
        CopyRect(*m_before.image, *image, KxRect(std::max(v.left, s.right), midTop, v.right, midBottom));
      }
    }
  }
  if (m_changed.IsRectEmpty())
    m_changed = u;
  else
    m_changed.UnionRect(m_changed, u);
}

int PKDoItemSelectArea::SaveAfter(PKSelectArea& area) {
  if (area.GetUndoHook() == this) area.ClearUndoHook();
  m_attached = nullptr;
  // Without a reported rectangle the image is not compared at all; 0 tells that there is nothing
  // to undo.
  if (m_changed.IsRectEmpty()) {
    ClearImage(m_before);
    return 0;
  }
  TakeGeometry(m_after, area);
  // An image replaced by one of another size (or moved) cannot be compared
  // piece by piece: every kept piece is restored, onto a fresh image.
  m_reshaped = !SameGeometry(m_before, area) || m_before.offset != m_after.offset;
  KxVOffscreen* image = area.GetImage();
  KxVOffscreen* grid = m_reshaped ? m_before.image : image;
  if (grid) {
    KxRect within;
    if (within.IntersectRect(m_changed, grid->GetRect())) {
      KxTArray<RECT, 0> pieces;
      const int count = grid->GetBlockArea(within, pieces, 1);
      for (int i = 0; i < count; ++i) {
        const RECT& p = pieces[i];
        if (!m_reshaped && !m_before.wholePage && m_before.image && !pkPieceDiffers(*m_before.image, *image, p)) {
          // Each piece is the changed rectangle's part of one block, so a
          // block whose piece is unchanged holds nothing else worth keeping.
          m_before.image->DestroyBlock(p.left, p.top);
          continue;
        }
        m_before.pieces.push_back(KxRect(p));
      }
    }
  }
  // The bounds and the whole-page flag count too, even when no piece differs.
  const bool changed = m_reshaped || !m_before.pieces.empty() || m_before.bounds != m_after.bounds ||
                       m_before.wholePage != m_after.wholePage;
  if (!changed) {
    ClearImage(m_before);
    return 0;
  }
  return 1;
}

void PKDoItemSelectArea::CaptureAfter(PKSelectArea& area) {
  // Taken once: a later undo reuses the stored image.
  if (m_after.image || m_changed.IsRectEmpty() || m_after.wholePage) return;
  KxVOffscreen* image = area.GetImage();
  if (!image) return;
  const KxPoint now = LayerOffset(area);
  ImagePtr kept = CreateLike(*image);
  std::vector<KxRect> pieces;
  if (m_reshaped) {
    // The old pieces do not map onto a reshaped image, so the blocks within its current bounds are
    // kept instead.
    KxRect bounds;
    if (area.GetAreaRect(0, &bounds)) {
      KxTArray<RECT, 0> blocks;
      const int count = image->GetBlockArea(bounds, blocks, 1);
      for (int i = 0; i < count; ++i) pieces.push_back(KxRect(blocks[i]));
    }
  } else {
    // Pieces are in the layer pixels of the before state. With a before offset of 10 and 4 now, dx
    // is 6 and a piece at x 0 lies at x 6 in the present image.
    const int dx = m_before.offset.x - now.x;
    const int dy = m_before.offset.y - now.y;
    pieces.reserve(m_before.pieces.size());
    for (KxRect p : m_before.pieces) {
      p.OffsetRect(dx, dy);
      if (!p.IntersectRect(p, image->GetRect())) continue;
      pieces.push_back(p);
    }
  }
  for (const KxRect& p : pieces) CopyRect(*kept, *image, p);
  // Taken anew because the pieces now follow the layer's present offset, and Apply computes its
  // shift from the stored one.
  TakeGeometry(m_after, area);
  m_after.image = kept.release();
  m_after.pieces = std::move(pieces);
}

int PKDoItemSelectArea::Apply(PKEditContext* context, const State& state) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return 0;
  PKSelectArea* area = page->GetSelectArea();
  if (!area) return 1;
  if (state.wholePage) {
    area->SelectAll(nullptr);
  } else if (state.width <= 0) {
    area->ClearAll(1);
  } else {
    // A reshaped change starts from a new image and copies the kept pieces in; otherwise the
    // pieces overwrite the live image in place.
    if (m_reshaped || !SameGeometry(state, *area))
      area->RecreateCurrentLayer(state.width, state.height, state.resolution, state.position);
    KxVOffscreen* image = area->GetImage();
    const KxPoint now = LayerOffset(*area);
    // Zero unless the layer has moved since the state was taken.
    const int dx = state.offset.x - now.x;
    const int dy = state.offset.y - now.y;
    if (image && state.image)
      for (const KxRect& p : state.pieces)
        image->Copy(p.left + dx, p.top + dy, p.Width(), p.Height(), state.image, p.left, p.top, 1);
    KxRect bounds = state.bounds;
    bounds.OffsetRect(dx, dy);
    area->SetAreaRect(bounds);
    area->selectAll = 0;
  }
  context->changedRect = m_changed;
  pkGetPageServices()->SetSelectionDisplayMode(page, 0, 1);
  // The views' overlay drawn anew, as the selection commands do: the outline
  // of the selection this replaces goes (repainting the changed part of the
  // page alone leaves it standing).
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout);
  return 1;
}

int PKDoItemSelectArea::Undo(PKEditContext* context) {
  PKPageDocument* page = context ? context->document : nullptr;
  // The live pixels must be kept before Apply overwrites them. With noRedo set they are not, which
  // saves the second image.
  if (page && page->GetSelectArea() && !context->noRedo) CaptureAfter(*page->GetSelectArea());
  return Apply(context, m_before);
}

int PKDoItemSelectArea::Redo(PKEditContext* context) {
  // An undo told that no redo follows kept nothing of the state after.
  if (!m_after.image && !m_after.wholePage) return context && context->document ? 1 : 0;
  return Apply(context, m_after);
}

uint64_t PKDoItemSelectArea::GetUsedMemory(int residentOnly) const {
  uint64_t total = 0;
  if (m_before.image) total += m_before.image->GetUsedMemory(residentOnly);
  // The after image counts from the undo that captured it.
  if (m_after.image) total += m_after.image->GetUsedMemory(residentOnly);
  return total;
}

}  // namespace PKTOOL
