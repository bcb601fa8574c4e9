// The layer pane's list, its rows and their parts, the scroll bar and
// scrolling. Content coordinates run from the top of the first header;
// client coordinates are the palette window's.
#include <algorithm>

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerView.h"
#include "PKPageEditViewBase.h"
#include "PKToolAppHost.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The index is the category number, and the loops below walk it in order, so the order of these
// entries is also the order of the sections from top to bottom.
constexpr uint32_t kRoleKinds[PKLayerView::kCategories] = {kLayerRaster, kLayerMask, kLayerSelectArea,
                                                           kLayerRuler, kLayerGuide, kLayerTemplate};

// Left and top edges count as inside, right and bottom do not, so two parts that share an edge
// never both claim a point and an empty rectangle holds none.
bool Inside(const KxRect& r, int x, int y) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; }

// The pane's list points to the page's layers: entries are taken out, never
// deleted with their layers.
void EmptyList(PKLayerArray& list) {
  while (list.GetCount() > 0) list.RemoveAt(list.GetCount() - 1, 0);
  list.SetCurrentIndex(-1);
}

}  // namespace

uint32_t PKLayerView::SectionRoleKind(int category) {
  return category >= 0 && category < kCategories ? kRoleKinds[category] : 0;
}

// Reverse of SectionRoleKind. The role must equal a table entry exactly; a null layer or a role
// outside the table gives -1.
int PKLayerView::SectionOf(const PKLayer* layer) {
  if (!layer) return -1;
  const uint32_t role = layer->GetRoleKind();
  for (int c = 0; c < kCategories; ++c)
    if (kRoleKinds[c] == role) return c;
  return -1;
}

int PKLayerView::GetLayerKindBitmapId(int uiKind) { return GetLayerKindBitmap(uiKind); }

// ---- The list ----

int PKLayerView::IsLayerListEmpty() { return m_list.GetCount() == 0; }

// Flattens the page's layers into m_list, leaving out what closed folders hide. With no page view
// or no layer array it returns before emptying, so the previous list stays.
void PKLayerView::Rebuild() {
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* source = view ? view->GetLayerArray() : nullptr;
  if (!source) return;
  source->UpdateAllInheritedFlags();
  EmptyList(m_list);
  // m_counts is computed from m_list, so the mark has to be cleared wherever the list is refilled
  // or emptied.
  m_countsValid = 0;
  m_list.SetHasWorkLayer(source->HasWorkLayer());
  if (source->HasWorkLayer() && source->GetCount() > 0)
    m_list.InsertLayer(source->GetLayer(0), source->GetEntry(0).active, -1);
  // Walked from the top so that a closed folder's members, which lie below
  // it, are skipped; each kept layer goes in at the bottom of the real ones.
  const int bottom = source->First();
  // The index stays fixed during the walk: 1 when the work layer went in first, otherwise 0. Each
  // insertion pushes the earlier ones up, so visiting C, B, A from the top leaves A, B, C, the
  // page's own order.
  const int insertAt = m_list.GetCount();
  for (int i = source->GetCount() - 1; i >= bottom; --i) {
    PKLayer* layer = source->GetLayer(i);
    if (!layer) continue;
    if (layer->GetTypeCode() == kLayerText && layer->GetRoleKind() == kLayerTemplate) continue;
    m_list.InsertLayer(layer, source->GetEntry(i).active, insertAt);
    if (layer->CanHoldMembers() && !layer->IsOpen()) {
      const int depth = layer->GetFolderDepth();
      const bool rulers = layer->CanHoldRulers();
      // Steps i over the members. With a closed folder of depth 1 at index 5, depth 2 at 4 and 3,
      // and depth 1 at 2, i ends at 3 and the outer loop goes on with 2.
      while (i - 1 >= bottom) {
        PKLayer* below = source->GetLayer(i - 1);
        if (!below || below->GetFolderDepth() <= depth) break;
        // Under a layer that can hold rulers only attached rulers are hidden; the first other
        // layer ends the skip, even if it lies deeper.
        if (rulers && !below->IsAttachedRuler()) break;
        --i;
      }
    }
  }
  m_list.SetCurrentIndex(-1);
}

// Takes over every entry in order, with no folder filtering. The argument must not be m_list
// itself, which is emptied before the argument is read.
void PKLayerView::CopyFrom(const PKLayerArray& list) {
  EmptyList(m_list);
  m_countsValid = 0;
  m_list.SetHasWorkLayer(list.HasWorkLayer());
  for (int i = 0; i < list.GetCount(); ++i) m_list.InsertLayer(list.GetLayer(i), list.GetEntry(i).active, -1);
}

// The list does not stay empty for long: the next GetList call finds it so and asks for a rebuild.
void PKLayerView::Clear() {
  EmptyList(m_list);
  m_countsValid = 0;
}

PKLayerArray& PKLayerView::GetList() {
  if (IsLayerListEmpty()) RebuildLayerList();
  return m_list;
}

// With fromView set, the page's own array is searched, including members of closed folders;
// otherwise the pane's list, where those are missing. The output is emptied first, so without a
// page view it comes back empty.
void PKLayerView::CollectSectionLayers(int category, KxTArray<PKLayer*>& out, int fromView) {
  out.RemoveAll();
  const uint32_t role = SectionRoleKind(category);
  if (fromView) {
    PKPageEditViewBase* view = GetActivePageView();
    if (PKLayerArray* layers = view ? view->GetLayerArray() : nullptr) layers->CollectByRoleKind(out, role);
    return;
  }
  GetList().CollectByRoleKind(out, role);
}

int PKLayerView::CountSectionLayers(int category, int fromView) {
  if (fromView) {
    PKPageEditViewBase* view = GetActivePageView();
    PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
    return layers ? layers->CountByRoleKind(SectionRoleKind(category)) : 0;
  }
  // Without a page there is nothing to build from, so the rebuild inside GetList is avoided.
  if (!GetActivePageView() && m_list.GetCount() == 0) return 0;
  // Fetched before the mark is tested, because this call may refill the list the counts belong to.
  PKLayerArray& list = GetList();
  if (!m_countsValid) {
    for (int c = 0; c < kCategories; ++c) m_counts[c] = list.CountByRoleKind(SectionRoleKind(c));
    m_countsValid = 1;
  }
  return category >= 0 && category < kCategories ? m_counts[category] : 0;
}

// Rows are numbered from the bottom of the section, 0 being the lowest, and index the collected
// layers directly. Pass fromView as 0 for a row number that came from the pane, or closed folders
// shift the numbering.
PKLayer* PKLayerView::GetRowLayer(int category, int row, int fromView) {
  if (row < 0) return nullptr;
  KxTArray<PKLayer*> layers;
  CollectSectionLayers(category, layers, fromView);
  return row < layers.GetCount() ? layers[row] : nullptr;
}

// Counts rows on show, so a closed section gives 0 even if it has layers. A negative category sums
// all sections; any other must be below kCategories, since it indexes m_open unchecked.
int PKLayerView::CountRows(int category) {
  if (category < 0) {
    int n = 0;
    for (int c = 0; c < kCategories; ++c) n += CountRows(c);
    return n;
  }
  return m_open[category] ? CountSectionLayers(category, 0) : 0;
}

int PKLayerView::GetThumbnailSize() const {
  switch (pkGetToolAppHost()->GetLayerPaletteThumbnailMode()) {
    case 1: return 36;
    case 2: return 24;
    default: return 0;
  }
}

// Stays 3 pixels above the thumbnail size in modes 1 and 2, so a change in one switch needs the
// same change in the other.
int PKLayerView::GetRowHeight() const {
  switch (pkGetToolAppHost()->GetLayerPaletteThumbnailMode()) {
    case 1: return 39;
    case 2: return 27;
    default: return 21;
  }
}

int PKLayerView::GetContentHeight() {
  const int h = GetRowHeight();
  int total = 0;
  for (int c = 0; c < kCategories; ++c) total += kHeaderHeight + CountRows(c) * h;
  return total;
}

// Leaves out the one-pixel frame and the scroll bar. The maximum keeps the width from going
// negative in a very narrow pane: from 0 to 10 with a 17-pixel bar, the right edge becomes 1, not
// -8.
KxRect PKLayerView::DrawingArea() const {
  const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
  return KxRect(m_rect.left + 1, m_rect.top + 1, std::max(m_rect.left + 1, m_rect.right - 1 - bar), m_rect.bottom - 1);
}

// Finds the first header or row whose bottom lies below m_scroll; row -1 means the header. The top
// is 1 when aligned with the pane and less when partly scrolled off: a row at 50 with m_scroll 60
// gives -9. On a 0 return the outputs are untouched.
int PKLayerView::FindFirstVisibleRow(int& category, int& row, int& top, int client) {
  const int h = GetRowHeight();
  int y = 0;
  for (int c = 0; c < kCategories; ++c) {
    if (y + kHeaderHeight > m_scroll) {
      category = c;
      row = -1;
      top = y - m_scroll + 1 + (client ? m_rect.top : 0);
      return 1;
    }
    y += kHeaderHeight;
    const int rows = CountRows(c);
    for (int r = rows - 1; r >= 0; --r) {
      if (y + h > m_scroll) {
        category = c;
        row = r;
        top = y - m_scroll + 1 + (client ? m_rect.top : 0);
        return 1;
      }
      y += h;
    }
  }
  return 0;
}

KxRect PKLayerView::HeaderPartRect(const KxRect& row, int category, uint32_t part) const {
  const int x0 = row.left, y0 = row.top;
  switch (part) {
    case kShowButton: return KxRect(x0 + 2, y0 + 1, x0 + 14, y0 + 13);
    case kNewLayerButton: return KxRect(x0 + 16, y0 + 1, x0 + 28, y0 + 13);
    default: break;
  }
  // The remaining buttons exist in this one section; elsewhere they get an empty rectangle, which
  // HitTestPoint passes over.
  if (category != kSelection) return KxRect();
  switch (part) {
    case kSelectionToLayerButton: return KxRect(x0 + 94, y0 + 1, x0 + 106, y0 + 13);
    case kLayerToSelectionButton: return KxRect(x0 + 106, y0 + 1, x0 + 118, y0 + 13);
    case kQuickMaskButton: return KxRect(x0 + 120, y0 + 1, x0 + 132, y0 + 13);
    case kExclusionButton: return KxRect(x0 + 134, y0 + 1, x0 + 146, y0 + 13);
    default: return KxRect();
  }
}

// Lays the parts out from left to right, each starting from the right edge of the one before, so
// an absent part shrinks to zero width and the rest close up. Only the visibility and selection
// columns ignore the indentation, which keeps them aligned across depths.
void PKLayerView::GetRowParts(PKLayer* layer, const KxRect& row, RowParts& out) {
  out = RowParts();
  const int x0 = row.left, y0 = row.top, y1 = row.bottom, h = row.Height();
  const int cy = y0 + h / 2;
  const int x1 = x0 + kIndent * (layer ? layer->GetFolderDepth() : 0);
  out.visibility = KxRect(x0 + 2, y0, x0 + 22, y1);
  out.selection = KxRect(x0 + 22, y0, x0 + 42, y1);
  // A layer that can hold rulers gets the triangle only once it has one.
  const bool triangle =
      layer && layer->CanHoldMembers() && !(layer->CanHoldRulers() && !layer->GetRulerAsLayer());
  if (triangle) out.triangle = KxRect(x1 + 43, y0, x1 + 53, y1);
  const int mode = pkGetToolAppHost()->GetLayerPaletteThumbnailMode();
  const int size = layer && layer->IsThumbnailEnabled() ? GetThumbnailSize() : 0;
  // For mode 2 at depth 0 with a triangle and x0 at 0, the thumbnail runs from 54 to 78 and the
  // kind icon from 80 to 96; with no colour and no lock the name starts at 104.
  const int tl = x1 + 44 + (triangle ? 10 : 0);
  out.thumbnail = KxRect(tl, cy - size / 2, tl + size, cy - size / 2 + size);
  // Two-line layout, icon above the middle and name below. In a 39-pixel row starting at 0 the
  // icon takes 2 to 18 and the name 20 to 36. The name's test further down must match this one.
  if (mode == 1 && size > 0) {
    const int middle = out.thumbnail.top + size / 2;
    out.kind = KxRect(out.thumbnail.right + 2, middle - 1 - 16, out.thumbnail.right + 18, middle - 1);
  } else {
    out.kind = KxRect(out.thumbnail.right + 2, cy - 8, out.thumbnail.right + 18, cy + 8);
  }
  const bool colour = layer && layer->GetColorMode() && layer->IsColorDisplayCapable();
  out.swatch = KxRect(out.kind.right + 2, cy - 8, out.kind.right + 2 + (colour ? 16 : 0), cy + 8);
  const int lockWidth = layer && layer->IsLockedEffective() ? 10 : 0;  // the lock picture's width
  out.lock = KxRect(out.swatch.right + 2, cy - 6, out.swatch.right + 2 + lockWidth, cy + 6);
  if (mode == 1 && size > 0)
    out.name = KxRect(out.kind.left, out.kind.bottom + 2, row.right - 2, out.kind.bottom + 18);
  else
    out.name = KxRect(out.lock.right + 4, y0, row.right - 2, y1);
}

KxRect PKLayerView::GetOpenMarkRect(const KxRect& row, PKLayer* layer) {
  // A row's hit rectangle carries its indentation; the parts add it again.
  KxRect whole = row;
  whole.left -= kIndent * (layer ? layer->GetFolderDepth() : 0);
  RowParts parts;
  GetRowParts(layer, whole, parts);
  return parts.triangle;
}

// Walks the sections as they are drawn and fills the hit only when it returns 1. With rowsOnly
// set, it stops at the header or row without looking for parts.
int PKLayerView::HitTestPoint(int x, int y, int rowsOnly, LayerViewHit* hit) {
  const KxRect area = DrawingArea();
  if (!Inside(area, x, y) || !GetActivePageView()) return 0;
  const int h = GetRowHeight();
  // Turns content coordinates into client ones: the first header starts above the area by the
  // amount scrolled.
  int top = area.top - m_scroll;
  for (int c = 0; c < kCategories; ++c) {
    const KxRect header(area.left, top, area.right, top + kHeaderHeight);
    if (Inside(header, x, y)) {
      hit->category = c;
      hit->position = -1;
      hit->parts = kHeader;
      hit->row = header;
      if (!rowsOnly) {
        for (uint32_t part : {kShowButton, kNewLayerButton, kSelectionToLayerButton, kLayerToSelectionButton,
                              kQuickMaskButton, kExclusionButton}) {
          const KxRect r = HeaderPartRect(header, c, part);
          if (!r.IsRectEmpty() && Inside(r, x, y)) {
            hit->parts |= part;
            hit->row = r;
            break;
          }
        }
      }
      return 1;
    }
    top += kHeaderHeight;
    const int rows = CountRows(c);
    // A closed section has no rows, so this range is empty and the click falls to the next header.
    if (y >= top && y < top + rows * h) {
      const int fromTop = (y - top) / h;
      // Higher rows are drawn first. With 3 rows of 27 pixels, a point 60 below the header has
      // fromTop 2 and so row 0.
      const int r = rows - 1 - fromTop;
      const KxRect row(area.left, top + fromTop * h, area.right, top + (fromTop + 1) * h);
      PKLayer* layer = GetRowLayer(c, r, 0);
      hit->category = c;
      hit->position = r;
      hit->parts = kLayerRow;
      hit->row = row;
      hit->row.left += kIndent * (layer ? layer->GetFolderDepth() : 0);
      // A point on the triangle matches none of these parts, so the hit keeps the whole indented
      // row, the form GetOpenMarkRect expects.
      if (!rowsOnly) {
        RowParts parts;
        GetRowParts(layer, row, parts);
        const int mode = pkGetToolAppHost()->GetLayerPaletteThumbnailMode();
        if (Inside(parts.visibility, x, y)) {
          hit->parts |= kVisibilityMark;
          hit->row = parts.visibility;
        } else if (Inside(parts.selection, x, y)) {
          hit->parts |= kSelectionMark;
          hit->row = parts.selection;
        } else if ((mode == 1 || mode == 2) && Inside(parts.thumbnail, x, y)) {
          hit->parts |= kThumbnailPart;
          hit->row = parts.thumbnail;
        } else if (Inside(parts.kind, x, y)) {
          hit->parts |= kKindIconPart;
          hit->row = parts.kind;
        }
      }
      return 1;
    }
    top += rows * h;
  }
  return 0;
}

// ---- Scrolling ----

void PKLayerView::UpdateScrollBar() {
  const int content = GetContentHeight();
  const int page = m_rect.Height() - 2;
  if (m_scrollBar) {
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    ::MoveWindow(m_scrollBar, m_rect.right - width, m_rect.top, width, m_rect.Height(), TRUE);
    // A collapsed pane shows no bar.
    ::ShowWindow(m_scrollBar, page > 0 ? SW_SHOWNA : SW_HIDE);
  }
  if (page <= 0) {
    m_scroll = 0;
    return;
  }
  if (content < page) {
    m_scroll = 0;
    if (m_scrollBar) ::EnableWindow(m_scrollBar, FALSE);
    return;
  }
  // Pulls the position back when the content has shrunk: content 300, page 200 and position 150
  // give 100.
  m_scroll = std::min(m_scroll, content - page);
  if (m_scrollBar) {
    SCROLLINFO info{sizeof info, SIF_ALL | SIF_DISABLENOSCROLL, 0, content, static_cast<UINT>(page), m_scroll, 0};
    ::SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
    ::EnableWindow(m_scrollBar, page < content ? TRUE : FALSE);
  }
}

// Moves by pixels, or by one row when byRows is set, where only the sign of the amount counts.
// Returns 1 only if the position changed.
int PKLayerView::ScrollBy(int amount, int byRows) {
  const int content = GetContentHeight();
  const int page = m_rect.Height() - 2;
  if (content < page || page <= 0 || amount == 0) return 0;
  int position = m_scroll;
  if (!byRows) {
    position += amount;
  } else {
    int category = 0, row = 0, top = 0;
    if (!FindFirstVisibleRow(category, row, top, 0)) return 0;
    const int hidden = top - 1;  // 0 or less: the part of the first row above the pane
    const int h = GetRowHeight();
    if (amount > 0) {
      // Moves past what is still visible of the first row: with 27-pixel rows and 10 hidden, by
      // 17, which aligns the next one.
      position += (row < 0 ? kHeaderHeight : h) + hidden;
    } else if (hidden < 0) {
      // Moving up first uncovers the rest of a partly hidden row.
      position += hidden;
    } else if (row < 0) {
      // An aligned header: onto the row above it, the last layer row of the
      // open category above or its header.
      if (category > 0) position -= CountRows(category - 1) > 0 ? h : kHeaderHeight;
    } else {
      // An aligned layer row: onto the row above it.
      const int above = row + 1 < CountRows(category) ? h : kHeaderHeight;
      position -= above;
    }
  }
  position = std::max(0, std::min(position, content - page));
  if (position == m_scroll) return 0;
  // Taken before m_scroll is overwritten; positive when scrolling down.
  const int distance = position - m_scroll;
  m_scroll = position;
  if (m_scrollBar) {
    // Only the position is sent; range and page stay as UpdateScrollBar set them.
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, m_scroll, 0};
    ::SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
  }
  ScrollPicture(distance);
  if (m_window) {
    RECT r = m_rect;
    ::InvalidateRect(m_window, &r, FALSE);
  }
  return 1;
}

}  // namespace PKTOOL
