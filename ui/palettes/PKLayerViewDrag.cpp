// Dragging layer rows: the selected layers of the pressed row's category move
// to another place of the category, into a folder, or onto the palette's
// new-layer and delete buttons. The marks are drawn with the not-XOR pen
// straight onto the palette window, so drawing one twice removes it.
#include <algorithm>
#include <memory>
#include <vector>

#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoRecorders.h"
#include "PKLayerView.h"
#include "PKLockLayerSettings.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKStoryHost.h"
#include "PKToolButtonPictures.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

bool IsCropOrGrid(const PKLayer* layer) {
  return layer && LayerTypeHas(layer->GetTypeCode(), kColPageMark);
}

}  // namespace

// The marks of a drag, drawn onto the window with the not-XOR pen.
class PKLayerView::DragMarks {
public:
  DragMarks(HWND window, const KxRect& clip) : m_window(window) {
    if (!window) return;
    m_dc = ::GetDC(window);
    m_clip = ::CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    ::SelectClipRgn(m_dc, m_clip);
    ::SetROP2(m_dc, R2_NOTXORPEN);
  }
  ~DragMarks() {
    if (!m_dc) return;
    ::SelectClipRgn(m_dc, nullptr);
    ::DeleteObject(m_clip);
    ::ReleaseDC(m_window, m_dc);
  }
  void Box(const KxRect& r, COLORREF colour, int width) {
    if (!m_dc || r.IsRectEmpty()) return;
    HPEN pen = ::CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = ::SelectObject(m_dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(m_dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(m_dc, oldBrush);
    ::SelectObject(m_dc, old);
    ::DeleteObject(pen);
  }
  void Bar(const KxRect& r, COLORREF colour) {
    if (!m_dc || r.IsRectEmpty()) return;
    HBRUSH brush = ::CreateSolidBrush(colour);
    HGDIOBJ old = ::SelectObject(m_dc, brush);
    HGDIOBJ oldPen = ::SelectObject(m_dc, ::GetStockObject(NULL_PEN));
    ::Rectangle(m_dc, r.left, r.top, r.right + 1, r.bottom + 1);
    ::SelectObject(m_dc, oldPen);
    ::SelectObject(m_dc, old);
    ::DeleteObject(brush);
  }

private:
  HWND m_window = nullptr;
  HDC m_dc = nullptr;
  HRGN m_clip = nullptr;
};

// What a drag of layer rows follows: the press, the layers that go, the marks
// drawn and where the layers would go in.
struct PKLayerView::LayerDrag {
  LayerViewHit press;
  int pressY = 0;
  // Members of selected folders go with them for the drag only.
  std::vector<std::unique_ptr<PKLockLayerSettings>> restore;
  std::vector<PKLayer*> dragged;
  int ordinary = 0, rulers = 0;
  // Outlines: one per dragged row of the pane, lower layers lower.
  std::vector<KxRect> outlines;
  std::vector<KxRect> drawn;
  KxRect mark, markDrawn;
  int markIsBox = 0, markDrawnIsBox = 0;
  int upward = 0, overButton = 0, overMaterials = 0;
  LayerViewHit drop;
  int haveDrop = 0;
  PKLayer* folder = nullptr;
  POINT lastScreen{0, 0};
  KxPoint last;
  HCURSOR dropCursor = nullptr, noCursor = nullptr;

  void EraseMarks(DragMarks& marks) {
    for (const KxRect& r : drawn) marks.Box(r, RGB(0, 0, 0), 1);
    drawn.clear();
    if (!markDrawn.IsRectEmpty()) {
      if (markDrawnIsBox)
        marks.Box(markDrawn, RGB(255, 0, 0), 1);
      else
        marks.Bar(markDrawn, RGB(255, 0, 0));
    }
    markDrawn.SetRectEmpty();
  }
  // The outlines follow the pointer; the mark shows where the layers go in.
  void DrawMarks(DragMarks& marks, int pointerY) {
    EraseMarks(marks);
    for (KxRect r : outlines) {
      r.OffsetRect(0, pointerY - pressY);
      marks.Box(r, RGB(0, 0, 0), 1);
      drawn.push_back(r);
    }
    if (!mark.IsRectEmpty()) {
      if (markIsBox)
        marks.Box(mark, RGB(255, 0, 0), 1);
      else
        marks.Bar(mark, RGB(255, 0, 0));
      markDrawn = mark;
      markDrawnIsBox = markIsBox;
    }
  }
};

int PKLayerView::CanDrop(int upward, const LayerViewHit& drop, int ordinary, int rulers, PKLayer* folder) {
  PKLayer* a = nullptr;
  PKLayer* b = nullptr;
  if (upward) {
    b = GetRowLayer(drop.category, drop.position, 0);
    a = GetRowLayer(drop.category, drop.position + 1, 0);
  } else {
    b = GetRowLayer(drop.category, drop.position - 1, 0);
    a = GetRowLayer(drop.category, drop.position, 0);
  }
  if (b && b->IsAttachedRuler() && ordinary) return 0;
  if (!a) return !(rulers && !folder);
  if (IsCropOrGrid(a)) return 0;
  if (!rulers || folder) return 1;
  if (a->CanHoldRulers()) return a->IsOpen() && b && b->IsAttachedRuler();
  return a->IsAttachedRuler() ? 1 : 0;
}

void PKLayerView::MoveLayers(int category, int fromRow, int toRow, PKLayer* folder) {
  if (fromRow == toRow && !folder) return;
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  if (!layers || !page) return;
  const uint32_t role = SectionRoleKind(category);
  if (folder) {
    DropSelectedLayersOnFolder(page, role, folder);
    return;
  }
  PKLayer* from = GetRowLayer(category, fromRow, 0);
  PKLayer* to = GetRowLayer(category, toRow, 0);
  if (!from || !to) return;
  if (from->CanHoldMembers() && !from->IsOpen() && toRow > fromRow) {
    KxTArray<PKLayer*> members;
    layers->CollectFolderMembers(from, 0, members);
    if (members.GetCount() > 0) from = members[members.GetCount() - 1];
  }
  KxTArray<PKLayer*> inRole;
  layers->CollectByRoleKind(inRole, role);
  int fromPosition = -1, toPosition = -1;
  for (int i = 0; i < inRole.GetCount(); ++i) {
    if (inRole[i] == from) fromPosition = i;
    if (inRole[i] == to) toPosition = i;
  }
  if (fromPosition < 0 || toPosition < 0) return;
  MoveLayerWithUndo(page, role, toPosition, fromPosition);
}

void PKLayerView::DragLayers(int x, int y) {
  LayerDrag drag;
  if (!HitTestPoint(x, y, 1, &drag.press) || drag.press.position < 0) return;
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* viewArray = view ? view->GetLayerArray() : nullptr;
  if (!viewArray || !TakeDraggedLayers(drag, *viewArray)) return;
  try {
    drag.pressY = y;
    drag.last = KxPoint(x, y);
    MakeDragOutlines(drag);
    FollowLayerDrag(drag);
    FinishLayerDrag(drag, view);
  } catch (...) {
    RestoreDragSelection(drag);
    throw;
  }
}

// The selected layers of the pressed row's category, with the members of
// selected folders selected for the drag; 0 when a crop mark or grid layer is
// among them (those never move).
int PKLayerView::TakeDraggedLayers(LayerDrag& drag, PKLayerArray& viewArray) {
  KxTArray<PKLayer*> section;
  CollectSectionLayers(drag.press.category, section, 1);
  for (int i = 0; i < section.GetCount(); ++i)
    if (section[i]->IsSelected() && IsCropOrGrid(section[i])) return 0;
  for (int i = 0; i < section.GetCount(); ++i) {
    PKLayer* l = section[i];
    if (l->IsSelected()) continue;
    KxTArray<PKLayer*> folders;
    viewArray.CollectAncestorFolders(l, folders);
    for (int f = 0; f < folders.GetCount(); ++f) {
      if (!folders[f]->IsSelected()) continue;
      drag.restore.push_back(std::make_unique<PKLockLayerSettings>(l, 0, 1, 0));
      l->SetSelected(1);
      break;
    }
  }
  for (int i = 0; i < section.GetCount(); ++i) {
    PKLayer* l = section[i];
    if (!l->IsSelected()) continue;
    drag.dragged.push_back(l);
    if (!l->IsAttachedRuler() || l->GetInheritedSelected()) drag.ordinary = 1;
    if (l->IsAttachedRuler() && !l->GetInheritedSelected()) drag.rulers = 1;
  }
  return 1;
}

void PKLayerView::RestoreDragSelection(LayerDrag& drag) {
  const bool any = !drag.restore.empty();
  while (!drag.restore.empty()) drag.restore.pop_back();
  if (any) Update();
}

void PKLayerView::MakeDragOutlines(LayerDrag& drag) {
  const int h = GetRowHeight();
  KxTArray<PKLayer*> rows;
  CollectSectionLayers(drag.press.category, rows, 0);
  for (int i = 0; i < rows.GetCount(); ++i) {
    if (!rows[i]->IsSelected()) continue;
    KxRect r = drag.press.row;
    r.left = DrawingArea().left + 1;
    r.right -= 1;
    r.OffsetRect(0, (drag.press.position - i) * h);
    drag.outlines.push_back(r);
  }
}

// Follows the pointer while the button is held, the marks showing where the
// layers would go.
void PKLayerView::FollowLayerDrag(LayerDrag& drag) {
  drag.dropCursor = ::LoadCursorA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kDropCursor));
  if (!drag.dropCursor) drag.dropCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  drag.noCursor = ::LoadCursorA(nullptr, IDC_NO);
  DragMarks marks(m_window, m_rect);
  while (IsPrimaryButtonDown()) {
    const KxPoint p = GetPointerPos();
    const bool inside = p.x >= m_rect.left && p.x < m_rect.right && p.y >= m_rect.top && p.y < m_rect.bottom;
    if (!inside) {
      FollowPointerOutside(drag, marks, p);
      continue;
    }
    drag.overButton = 0;
    drag.overMaterials = 0;
    if (p == drag.last) continue;
    drag.last = p;
    ::SetCursor(drag.dropCursor);
    AimLayerDrop(drag, p);
    drag.DrawMarks(marks, p.y);
  }
  drag.EraseMarks(marks);
}

// The pointer outside the pane: over the material palette's list the layers
// would be registered, over another palette's button that takes layers they
// would go there, and above or below the pane the list scrolls.
void PKLayerView::FollowPointerOutside(LayerDrag& drag, DragMarks& marks, const KxPoint& p) {
  drag.haveDrop = 0;
  drag.last = p;
  POINT screen{p.x, p.y};
  if (m_window) ::ClientToScreen(m_window, &screen);
  drag.overMaterials = pkGetStoryHost()->MaterialDropHitTest(screen.x, screen.y) == 0 ? 1 : 0;
  if (drag.overMaterials) {
    ::SetCursor(drag.dropCursor);
    return;
  }
  DropQuery query{screen, 0};
  NotifyOthers(kNotifyDragOver, &query);
  drag.overButton = query.over;
  drag.lastScreen = screen;
  if (drag.overButton) {
    ::SetCursor(drag.dropCursor);
    return;
  }
  ::SetCursor(drag.noCursor);
  drag.EraseMarks(marks);
  if (p.y < m_rect.top || p.y >= m_rect.bottom) {
    if (ScrollBy(p.y < m_rect.top ? -1 : 1, 1)) {
      Repaint();
      Pause(100);
    }
  }
}

// Where the layers would go in with the pointer over the pane: between two
// rows (a bar), into a folder row's middle (a box), or nowhere (no mark).
void PKLayerView::AimLayerDrop(LayerDrag& drag, const KxPoint& p) {
  const int h = GetRowHeight();
  drag.mark.SetRectEmpty();
  drag.markIsBox = 0;
  drag.folder = nullptr;
  drag.haveDrop = 0;
  drag.upward = p.y < drag.pressY;
  LayerViewHit hit;
  if (!HitTestPoint(p.x, p.y, 1, &hit) || hit.position < 0 || hit.category != drag.press.category) return;
  PKLayer* target = GetRowLayer(hit.category, hit.position, 0);
  if (target && target->CanHoldMembers() &&
      std::find(drag.dragged.begin(), drag.dragged.end(), target) == drag.dragged.end()) {
    if (target->CanHoldRulers()) {
      bool all = !drag.dragged.empty();
      for (PKLayer* d : drag.dragged)
        if (d->GetBaseKind() != kLayerRuler || GetList().GetParentFolder(d) == target) all = false;
      if (all) drag.folder = target;
    } else if (!drag.rulers) {
      drag.folder = target;
    }
  }
  drag.drop = hit;
  drag.haveDrop = 1;
  if (hit.position == drag.press.position) {
    drag.folder = nullptr;
    return;
  }
  const int band = drag.folder ? h / 4 : h / 2;
  const int rowTop = hit.row.top, rowBottom = hit.row.top + h;
  KxRect row(DrawingArea().left, rowTop, DrawingArea().right, rowBottom);
  const bool inTop = p.y < rowTop + band, inBottom = p.y >= rowBottom - band;
  if (drag.upward && inBottom) {
    LayerViewHit lower;
    if (HitTestPoint(p.x, p.y + band, 1, &lower) && lower.position >= 0) drag.drop = lower;
    drag.folder = nullptr;
    drag.mark = KxRect(row.left + 2, rowBottom - 2, row.right - 4, rowBottom + 1);
  } else if (!drag.upward && inTop) {
    LayerViewHit upper;
    if (HitTestPoint(p.x, p.y - band, 1, &upper) && upper.position >= 0) drag.drop = upper;
    drag.folder = nullptr;
    drag.mark = KxRect(row.left + 2, rowTop - 2, row.right - 4, rowTop + 1);
  } else if (drag.folder && !inTop && !inBottom) {
    const int middle = rowTop + h / 2;
    drag.mark = KxRect(row.left + 42, middle - 9, row.right - 4, middle + 8);
    drag.markIsBox = 1;
  } else {
    drag.folder = nullptr;
    drag.mark = drag.upward ? KxRect(row.left + 2, rowTop - 2, row.right - 4, rowTop + 1)
                            : KxRect(row.left + 2, rowBottom - 2, row.right - 4, rowBottom + 1);
  }
  if (drag.drop.category != drag.press.category || drag.drop.position == drag.press.position ||
      !CanDrop(drag.upward, drag.drop, drag.ordinary, drag.rulers, drag.folder)) {
    drag.mark.SetRectEmpty();
    if (drag.drop.position == drag.press.position) drag.haveDrop = 1;
  }
}

// The release: the layers are registered as a material, move to the drop
// place, or go to the palette button under the pointer.
void PKLayerView::FinishLayerDrag(LayerDrag& drag, PKPageEditViewBase* view) {
  if (drag.overMaterials) {
    if (PKPageDocument* page = view->GetDocument()) page->RegisterSelectedLayersAsMaterial();
    RestoreDragSelection(drag);
    Repaint();
  } else if (drag.haveDrop && !drag.overButton && drag.drop.category == drag.press.category &&
             drag.drop.position != drag.press.position &&
             CanDrop(drag.upward, drag.drop, drag.ordinary, drag.rulers, drag.folder)) {
    MoveLayers(drag.press.category, drag.press.position, drag.drop.position, drag.folder);
    RestoreDragSelection(drag);
    Render();
    Repaint();
    NotifyOthers(kNotifyChanged, nullptr);
  } else {
    RestoreDragSelection(drag);
    Repaint();
  }
  if (drag.overButton) {
    DropQuery query{drag.lastScreen, 0};
    NotifyOthers(kNotifyDrop, &query);
    Repaint();
  }
}

}  // namespace PKTOOL
