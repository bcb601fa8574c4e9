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

// The marks of a drag, drawn onto the window with the not-XOR pen.
class DragMarks {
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

}  // namespace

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
  LayerViewHit press;
  if (!HitTestPoint(x, y, 1, &press) || press.position < 0) return;
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* viewArray = view ? view->GetLayerArray() : nullptr;
  if (!viewArray) return;
  KxTArray<PKLayer*> section;
  CollectSectionLayers(press.category, section, 1);
  for (int i = 0; i < section.GetCount(); ++i)
    if (section[i]->IsSelected() && IsCropOrGrid(section[i])) return;

  // Members of selected folders go with them for the drag only.
  std::vector<std::unique_ptr<PKLockLayerSettings>> restore;
  auto restoreAll = [&] {
    const bool any = !restore.empty();
    while (!restore.empty()) restore.pop_back();
    if (any) Update();
  };
  for (int i = 0; i < section.GetCount(); ++i) {
    PKLayer* l = section[i];
    if (l->IsSelected()) continue;
    KxTArray<PKLayer*> folders;
    viewArray->CollectAncestorFolders(l, folders);
    for (int f = 0; f < folders.GetCount(); ++f) {
      if (!folders[f]->IsSelected()) continue;
      restore.push_back(std::make_unique<PKLockLayerSettings>(l, 0, 1, 0));
      l->SetSelected(1);
      break;
    }
  }
  int ordinary = 0, rulers = 0;
  std::vector<PKLayer*> dragged;
  for (int i = 0; i < section.GetCount(); ++i) {
    PKLayer* l = section[i];
    if (!l->IsSelected()) continue;
    dragged.push_back(l);
    if (!l->IsAttachedRuler() || l->GetInheritedSelected()) ordinary = 1;
    if (l->IsAttachedRuler() && !l->GetInheritedSelected()) rulers = 1;
  }

  try {
    const int h = GetRowHeight();
    // Outlines: one per dragged row of the pane, lower layers lower.
    std::vector<KxRect> outlines;
    {
      KxTArray<PKLayer*> rows;
      CollectSectionLayers(press.category, rows, 0);
      for (int i = 0; i < rows.GetCount(); ++i) {
        if (!rows[i]->IsSelected()) continue;
        KxRect r = press.row;
        r.left = DrawingArea().left + 1;
        r.right -= 1;
        r.OffsetRect(0, (press.position - i) * h);
        outlines.push_back(r);
      }
    }
    std::vector<KxRect> drawn;
    KxRect mark, markDrawn;
    int markIsBox = 0, markDrawnIsBox = 0;
    int upward = 0, overButton = 0, overMaterials = 0;
    LayerViewHit drop;
    int haveDrop = 0;
    PKLayer* folder = nullptr;
    POINT lastScreen{0, 0};
    KxPoint last(x, y);
    HCURSOR dropCursor = ::LoadCursorA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kDropCursor));
    if (!dropCursor) dropCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR noCursor = ::LoadCursorA(nullptr, IDC_NO);
    {
      DragMarks marks(m_window, m_rect);
      auto erase = [&] {
        for (const KxRect& r : drawn) marks.Box(r, RGB(0, 0, 0), 1);
        drawn.clear();
        if (!markDrawn.IsRectEmpty()) {
          if (markDrawnIsBox)
            marks.Box(markDrawn, RGB(255, 0, 0), 1);
          else
            marks.Bar(markDrawn, RGB(255, 0, 0));
        }
        markDrawn.SetRectEmpty();
      };
      while (IsPrimaryButtonDown()) {
        const KxPoint p = GetPointerPos();
        const bool inside = p.x >= m_rect.left && p.x < m_rect.right && p.y >= m_rect.top && p.y < m_rect.bottom;
        if (!inside) {
          POINT screen{p.x, p.y};
          if (m_window) ::ClientToScreen(m_window, &screen);
          // Over the material palette's list the layers would be registered.
          overMaterials = pkGetStoryHost()->MaterialDropHitTest(screen.x, screen.y) == 0 ? 1 : 0;
          if (overMaterials) {
            ::SetCursor(dropCursor);
            haveDrop = 0;
            last = p;
            continue;
          }
          DropQuery query{screen, 0};
          NotifyOthers(kNotifyDragOver, &query);
          overButton = query.over;
          lastScreen = screen;
          haveDrop = 0;
          if (overButton) {
            ::SetCursor(dropCursor);
          } else {
            ::SetCursor(noCursor);
            erase();
            if (p.y < m_rect.top || p.y >= m_rect.bottom) {
              if (ScrollBy(p.y < m_rect.top ? -1 : 1, 1)) {
                Repaint();
                Pause(100);
              }
            }
          }
          last = p;
          continue;
        }
        overButton = 0;
        overMaterials = 0;
        if (p == last) continue;
        last = p;
        ::SetCursor(dropCursor);
        mark.SetRectEmpty();
        markIsBox = 0;
        folder = nullptr;
        haveDrop = 0;
        upward = p.y < y;
        LayerViewHit hit;
        if (HitTestPoint(p.x, p.y, 1, &hit) && hit.position >= 0 && hit.category == press.category) {
          PKLayer* target = GetRowLayer(hit.category, hit.position, 0);
          if (target && target->CanHoldMembers() &&
              std::find(dragged.begin(), dragged.end(), target) == dragged.end()) {
            if (target->CanHoldRulers()) {
              bool all = !dragged.empty();
              for (PKLayer* d : dragged)
                if (d->GetBaseKind() != kLayerRuler || GetList().GetParentFolder(d) == target) all = false;
              if (all) folder = target;
            } else if (!rulers) {
              folder = target;
            }
          }
          if (hit.position != press.position) {
            const int band = folder ? h / 4 : h / 2;
            const int rowTop = hit.row.top, rowBottom = hit.row.top + h;
            KxRect row(DrawingArea().left, rowTop, DrawingArea().right, rowBottom);
            const bool inTop = p.y < rowTop + band, inBottom = p.y >= rowBottom - band;
            drop = hit;
            haveDrop = 1;
            if (upward && inBottom) {
              LayerViewHit lower;
              if (HitTestPoint(p.x, p.y + band, 1, &lower) && lower.position >= 0) drop = lower;
              folder = nullptr;
              mark = KxRect(row.left + 2, rowBottom - 2, row.right - 4, rowBottom + 1);
            } else if (!upward && inTop) {
              LayerViewHit upper;
              if (HitTestPoint(p.x, p.y - band, 1, &upper) && upper.position >= 0) drop = upper;
              folder = nullptr;
              mark = KxRect(row.left + 2, rowTop - 2, row.right - 4, rowTop + 1);
            } else if (folder && !inTop && !inBottom) {
              const int middle = rowTop + h / 2;
              mark = KxRect(row.left + 42, middle - 9, row.right - 4, middle + 8);
              markIsBox = 1;
            } else {
              folder = nullptr;
              mark = upward ? KxRect(row.left + 2, rowTop - 2, row.right - 4, rowTop + 1)
                            : KxRect(row.left + 2, rowBottom - 2, row.right - 4, rowBottom + 1);
            }
            if (drop.category != press.category || drop.position == press.position ||
                !CanDrop(upward, drop, ordinary, rulers, folder)) {
              mark.SetRectEmpty();
              if (drop.position == press.position) haveDrop = 1;
            }
          } else {
            drop = hit;
            haveDrop = 1;
            folder = nullptr;
          }
        }
        erase();
        for (KxRect r : outlines) {
          r.OffsetRect(0, p.y - y);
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
      erase();
    }
    if (overMaterials) {
      if (PKPageDocument* page = view->GetDocument()) page->RegisterSelectedLayersAsMaterial();
      restoreAll();
      Repaint();
    } else if (haveDrop && !overButton && drop.category == press.category && drop.position != press.position &&
        CanDrop(upward, drop, ordinary, rulers, folder)) {
      MoveLayers(press.category, press.position, drop.position, folder);
      restoreAll();
      Render();
      Repaint();
      NotifyOthers(kNotifyChanged, nullptr);
    } else {
      restoreAll();
      Repaint();
    }
    if (overButton) {
      DropQuery query{lastScreen, 0};
      NotifyOthers(kNotifyDrop, &query);
      Repaint();
    }
  } catch (...) {
    restoreAll();
    throw;
  }
}

}  // namespace PKTOOL
