// The layer pane's clicks on layer rows: the current layer and the multiple
// selection, painting the eye and selection columns over several rows, the
// context menus; and what the pane asks of the page windows by default.
#include <algorithm>
#include <vector>

#include "PKCaughtException.h"
#include "PKFolderLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoRecorders.h"
#include "PKLayerView.h"
#include "PKMenuCmdUI.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKViewHost.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// Whether a Ctrl or Shift selection may stand: attached rulers selected by
// themselves may only be selected together with rulers of the same holder.
bool RulerSelectionIsSound(PKLayerArray& layers) {
  // Works in two passes: the first takes the parent folder of the first selected attached ruler
  // that has one, the second tests each selected layer against it. With rulers R1 and R2 of folder
  // A selected the answer is true; adding an ordinary layer or a ruler of folder B makes it false.
  PKLayer* holder = nullptr;
  bool rulers = false;
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    PKLayer* l = layers.GetLayer(i);
    if (l && l->IsAttachedRuler() && l->IsSelected()) {
      if (PKLayer* h = layers.GetParentFolder(l)) {
        rulers = true;
        holder = h;
        break;
      }
    }
  }
  if (!rulers) return true;
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    PKLayer* l = layers.GetLayer(i);
    if (!l || !l->IsSelected()) continue;
    if (!l->IsAttachedRuler() || layers.GetParentFolder(l) != holder) return false;
  }
  return true;
}

// The pixel test reads the base kind, the frame line test the type code. ClickRow uses the answer
// to decide whether showing a hidden layer must also invalidate the page views.
bool InvalidatesWhenShown(const PKLayer* layer) {
  return LayerTypeHas(layer->GetBaseKind(), kColPixelRole) || layer->GetTypeCode() == kLayerFrameLine;
}

}  // namespace

// ---- The page windows ----

PKPageDocument* PKLayerView::GetActivePageDocument() { return PKTOOL::GetActivePageDocument(); }

PKPageEditViewBase* PKLayerView::GetActivePageView() { return GetActivePageEditView(); }

PKPageEditViewBase* PKLayerView::GetTopPageView() { return GetActivePageEditView(); }

void PKLayerView::RunPageMenuCommand(int id) {
  if (PKPageWindow* top = PKPageWindow::GetFirstPageWindow()) top->OnCommand(id);
}

void PKLayerView::RunPageCommand(int number) {
  if (PKPageWindow* top = PKPageWindow::GetFirstPageWindow()) top->ExecuteCommand(number, 0, nullptr);
}

// Returns the id of the chosen item, or 0 when the menu did not load or was dismissed, so callers
// test the result directly. The position is in screen coordinates.
int PKLayerView::TrackMenu(int menuId, int x, int y, int disableAll) {
  HMENU bar = ::LoadMenuA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(menuId));
  if (!bar) return 0;
  // The popup belongs to the bar: destroying the bar frees it too, so it needs no DestroyMenu of
  // its own.
  HMENU popup = ::GetSubMenu(bar, 0);
  // The layer menu's items are enabled and checked by the top page window.
  if (menuId == 572)
    if (PKPageWindow* top = PKPageWindow::GetFirstPageWindow()) {
      PKMenuCmdUI ui;
      ui.SetMenu(popup);
      top->UpdateCommandUI(&ui, pkcmd::kGroupLayer);
    }
  if (disableAll)
    for (int i = 0, n = ::GetMenuItemCount(popup); i < n; ++i) ::EnableMenuItem(popup, i, MF_BYPOSITION | MF_GRAYED);
  // TPM_RETURNCMD hands the choice back as the result and TPM_NONOTIFY keeps menu notifications
  // from the window, so nothing runs until the caller acts on the id.
  const int id = ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0,
                                  m_window, nullptr);
  ::DestroyMenu(bar);
  return id;
}

void PKLayerView::Pause(int milliseconds) { ::Sleep(milliseconds); }

// ---- Clicks on layer rows ----

void PKLayerView::ClickRow(const LayerViewHit& hit) {
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  PKLayer* layer = GetRowLayer(hit.category, hit.position, 0);
  if (!layers || !page || !layer) return;
  PKLayer* current = layers->GetCurrentLayer();
  const int shift = IsKeyDown(VK_SHIFT), control = IsKeyDown(VK_CONTROL);
  int changed = 0, invalidate = 0, multiple = 0;
  // Shift and Ctrl extend a selection only inside the category of the current layer; in another
  // category the click is handled as a plain one.
  if (SectionOf(current) == hit.category && (shift || control)) {
    KxTArray<PKLayer*> section;
    CollectSectionLayers(hit.category, section, 0);
    // From here each way out must either restore the saved selection or clear the saved copy, as
    // the three exits below do.
    layers->SaveSelectStatus();
    int c = -1;
    for (int i = 0; i < section.GetCount(); ++i) {
      if (section[i] == current) c = i;
      if (shift) section[i]->SetSelected(0);
    }
    // The current layer is the anchor of the range. If it is not among the collected rows there is
    // nothing to extend from, so the selection is put back and the click ends.
    if (c < 0) {
      layers->RestoreSelectStatus();
      return;
    }
    // Shift replaces the category's selection by the rows from the current one to the clicked one,
    // both included. With the current layer at 5 and a click at 2, rows 2 to 5 end up selected.
    if (shift) {
      for (int i = std::min(c, hit.position); i <= std::max(c, hit.position) && i < section.GetCount(); ++i)
        section[i]->SetSelected(1);
    } else if (layer != current) {
      layer->SetSelected(!layer->IsSelected());
    }
    // The check reads the selected flags, so it has to follow the change. When it refuses,
    // multiple stays 0 and, outside quick mask mode, the block below treats the click as a plain
    // one.
    if (RulerSelectionIsSound(*layers)) {
      layers->ClearSelectStatus();
      layers->UpdateAllInheritedFlags();
      multiple = changed = 1;
    } else {
      layers->RestoreSelectStatus();
    }
  }
  const int currentChanged = !multiple && !page->IsQuickMaskMode() && layer != current;
  if (!multiple && !page->IsQuickMaskMode()) {
    std::vector<PKLayerVisibilityState> before;
    // The states are read before anything changes, because the undo record compares against them;
    // it is written only if a hidden layer gets shown.
    ReadLayerVisibility(page, before);
    layers->SetCurrentLayerByPointer(layer, 0, 0);
    const int exclusion = page->IsExclusionMode() == 1 && layer->IsSelectionLayer();
    if (exclusion && layer->IsVisible()) page->SelectExclusionLayer(layer, 1);
    // Choosing a hidden layer also shows it. In exclusion mode a selection layer is shown through
    // SelectExclusionLayer instead of the plain visible flag.
    if (!layer->IsVisible()) {
      if (exclusion) {
        page->SelectExclusionLayer(layer, 1);
      } else {
        layer->SetVisible(1);
        layer->PushModify();
        layers->UpdateInheritedFlags(layer);
      }
      if (InvalidatesWhenShown(layer)) invalidate = 1;
      RecordLayerVisibilityChange(page, before);
    }
    view->SyncLayerArray();
    pkGetPageServices()->NotifyLayerListChanged(page, 0);
    page->BackupLayer(layer);
    changed = 1;
  }
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdateIf(invalidate, PageViewUpdate::Invalidate) |
                                                 PageViewUpdateIf(changed, PageViewUpdate::Relayout) |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  // Clicking the layer that is already current still refreshes the palettes, but does not report a
  // change of current layer.
  if (currentChanged) pkGetPageServices()->CurrentLayerChanged(view);
  if (PKPageWindow* top = PKPageWindow::GetFirstPageWindow()) RefreshPageWindowBar(top);
  pkGetViewHost()->RefreshLayerPalette();
  Update();
  NotifyOthers(kNotifyChanged, nullptr);
}

// Hiding touches this layer alone, while showing also shows each hidden folder above it: for a
// layer in B inside A, both hidden, one call turns on all three. It records no undo, so callers
// read the visibility before and record it after.
void PKLayerView::ApplyVisibility(PKLayer* layer, int visible, PKLayerArray* viewArray) {
  PKPageDocument* page = GetActivePageDocument();
  if (page && page->IsExclusionMode() == 1 && layer->IsSelectionLayer()) page->SelectExclusionLayer(layer, visible);
  layer->SetVisible(visible);
  if (layer->CanHoldMembers() && viewArray) viewArray->UpdateInheritedFlags(layer);
  layer->PushModify();
  if (!visible || !viewArray) return;
  KxTArray<PKLayer*> folders;
  viewArray->CollectAncestorFolders(layer, folders);
  PKLayer* outermost = nullptr;
  for (int i = 0; i < folders.GetCount(); ++i) {
    if (folders[i]->IsVisible()) continue;
    folders[i]->SetVisible(1);
    folders[i]->PushModify();
    outermost = folders[i];
  }
  // Flags are refreshed from the last folder in the list that had to be shown; if none was hidden,
  // the layer's own inherited visibility is enough.
  if (outermost)
    viewArray->UpdateInheritedFlags(outermost);
  else
    viewArray->UpdateInheritedVisibility(layer);
}

// The pressed row fixes one value, and dragging gives that same value to each row between the
// press and the pointer. Rows already painted keep it when the pointer goes back.
void PKLayerView::PaintColumn(int x, int y, uint32_t parts) {
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  LayerViewHit press;
  if (!layers || !page || !HitTestPoint(x, y, 0, &press) || press.position < 0) return;
  const int visibility = (parts & kVisibilityMark) != 0;
  PKLayer* layer = GetRowLayer(press.category, press.position, 0);
  if (!layer) return;
  if (!visibility && page->IsQuickMaskMode()) return;
  std::vector<PKLayerVisibilityState> before;
  ReadLayerVisibility(page, before);
  int value = 0;
  if (visibility) {
    value = layer->IsVisible() ? 0 : 1;
  } else {
    // Selection marks work within the current layer's category, so a press in another one first
    // makes the pressed layer current. The current layer is read again afterwards for that reason.
    if (SectionOf(layers->GetCurrentLayer()) != press.category) {
      LayerViewHit plain = press;
      plain.parts = kLayerRow;
      ClickRow(plain);
    }
    // A press on the current layer paints "selected" onto the other rows; on another row it paints
    // the opposite of that row's state.
    value = layer == layers->GetCurrentLayer() ? 1 : (layer->IsSelected() ? 0 : 1);
  }
  const KxRect column = press.row;
  int relayout = 0;
  auto paint = [&](int from, int to) {
    KxTArray<PKLayer*> section;
    // The rows are collected anew on each call, and rows that already have the value are skipped,
    // so the pane is redrawn only when something changed.
    CollectSectionLayers(press.category, section, 0);
    int any = 0;
    for (int r = std::min(from, to); r <= std::max(from, to) && r < section.GetCount(); ++r) {
      PKLayer* l = section[r];
      if (visibility) {
        if ((l->IsVisible() ? 1 : 0) == value) continue;
        ApplyVisibility(l, value, layers);
      } else {
        // The current layer is passed over, so a stroke across it cannot deselect it.
        if (l == layers->GetCurrentLayer() || (l->IsSelected() ? 1 : 0) == value) continue;
        l->SetSelected(value);
        if (l->CanHoldMembers())
          layers->UpdateInheritedFlags(l);
        else
          GetList().UpdateInheritedSelection(l);
        if (LayerTypeHas(l->GetTypeCode(), kColShowsArea)) relayout = 1;
      }
      any = 1;
    }
    if (any) {
      Render();
      Repaint();
      NotifyOthers(kNotifyChanged, nullptr);
    }
  };
  // Painting the pressed row before the loop makes a click without any movement work.
  paint(press.position, press.position);
  KxPoint last(x, y);
  while (IsPrimaryButtonDown()) {
    KxPoint p = GetPointerPos();
    // This comes before the test for an unmoved pointer, so that holding the pointer still above
    // or below the pane keeps scrolling.
    if (p.y < m_rect.top || p.y >= m_rect.bottom) {
      if (ScrollBy(p.y < m_rect.top ? -1 : 1, 1)) Repaint();
      Pause(100);
    }
    if (p == last) continue;
    last = p;
    if (p.x < column.left || p.x >= column.right) continue;
    const int cy = std::clamp(p.y, m_rect.top + 1, m_rect.bottom - 2);
    LayerViewHit over;
    // Positions count upwards from the bottom row. With no row of this category under the pointer,
    // the stroke runs to position 0 below the press and to the topmost row above it.
    int to;
    if (HitTestPoint(p.x, cy, 1, &over) && over.position >= 0 && over.category == press.category)
      to = over.position;
    else
      to = cy > y ? 0 : CountSectionLayers(press.category, 0) - 1;
    paint(press.position, to);
  }
  if (visibility) {
    // The whole stroke becomes one record, since the earlier states were read once before the
    // first row was painted.
    RecordLayerVisibilityChange(page, before);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                   PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
    if (PKPageWindow* top = PKPageWindow::GetFirstPageWindow()) {
      top->UpdateManipulatorButton();
      RefreshPageWindowBar(top);
    }
  } else {
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdateIf(relayout, PageViewUpdate::Relayout) |
                                                   PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  }
}

void PKLayerView::RunColumnMenuItem(const LayerViewHit& hit, int id) {
  PKPageEditViewBase* view = GetActivePageView();
  PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  PKLayer* layer = GetRowLayer(hit.category, hit.position, 0);
  if (!layers || !page || !layer) return;
  KxTArray<PKLayer*> section;
  CollectSectionLayers(hit.category, section, 0);
  PKLayer* current = layers->GetCurrentLayer();
  if (id >= 34200 && id <= 34202) {
    std::vector<PKLayerVisibilityState> before;
    ReadLayerVisibility(page, before);
    // 34200 toggles the clicked layer; 34201 shows and 34202 hides the other rows of the category,
    // skipping those already in that state.
    if (id == 34200) {
      ApplyVisibility(layer, layer->IsVisible() ? 0 : 1, layers);
    } else {
      for (int i = 0; i < section.GetCount(); ++i)
        if (section[i] != layer && (section[i]->IsVisible() ? 1 : 0) != (id == 34201 ? 1 : 0))
          ApplyVisibility(section[i], id == 34201 ? 1 : 0, layers);
    }
    layers->UpdateAllInheritedFlags();
    RecordLayerVisibilityChange(page, before);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                   PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  } else if (id >= 34100 && id <= 34102) {
    // 34100 toggles the clicked layer; 34101 selects and 34102 deselects the others. The current
    // layer's mark is left alone in all three cases.
    if (id == 34100) {
      if (layer != current) layer->SetSelected(!layer->IsSelected());
    } else {
      for (int i = 0; i < section.GetCount(); ++i)
        if (section[i] != layer && section[i] != current) section[i]->SetSelected(id == 34101 ? 1 : 0);
    }
    layers->UpdateAllInheritedFlags();
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  } else {
    return;
  }
  Render();
  Repaint();
  NotifyOthers(kNotifyChanged, nullptr);
}

void PKLayerView::OnRButtonDown(int x, int y) {
  try {
    if (IsLayerListEmpty()) RebuildLayerList();
    LayerViewHit hit;
    if (!HitTest(x, y, &hit)) return;
    PKPageDocument* page = GetActivePageDocument();
    const int quickMask = page && page->IsQuickMaskMode();
    POINT screen{x, y};
    if (m_window) ::ClientToScreen(m_window, &screen);
    if (hit.parts & kHeader) {
      if (quickMask) return;
      // Indexed by category, so the order must follow the category constants; 0 means the category
      // has no header menu.
      static constexpr int kMenus[kCategories] = {856, 858, 860, 859, 857, 0};
      const int menu = kMenus[hit.category];
      if (!menu || (hit.category == kMask && !TopWindowTakesMaskLayer())) return;
      if (const int id = TrackMenu(menu, screen.x, screen.y, 0)) RunPageMenuCommand(id);
      return;
    }
    if (hit.parts & kVisibilityMark) {
      if (const int id = TrackMenu(565, screen.x, screen.y, 0)) RunColumnMenuItem(hit, id);
      return;
    }
    if (hit.parts & kSelectionMark) {
      if (quickMask) return;
      PKPageEditViewBase* view = GetActivePageView();
      PKLayerArray* layers = view ? view->GetLayerArray() : nullptr;
      // When the current layer is in another category the menu still opens, but with its items
      // greyed.
      const int other = !layers || SectionOf(layers->GetCurrentLayer()) != hit.category;
      if (const int id = TrackMenu(561, screen.x, screen.y, other)) RunColumnMenuItem(hit, id);
      return;
    }
    PKLayer* layer = GetRowLayer(hit.category, hit.position, 0);
    // A right press on a row that is already selected keeps the multiple selection, so the menu
    // opens over it unchanged.
    if (layer && !layer->IsSelected()) ClickRow(hit);
    if (const int id = TrackMenu(572, screen.x, screen.y, 0)) RunPageMenuCommand(id);
  } catch (...) {
    ShowFailure();
  }
}

void PKLayerView::ToggleSection(int category) {
  if (category < 0 || category >= kCategories) return;
  m_open[category] = !m_open[category];
  // The text is replaced only if the hint exists; an open category gets the string for hiding it,
  // a closed one the string for showing it.
  if (m_hints.FindHint(m_hintBase + kHintTriangles + category, 0)) {
    KxString text;
    LoadPalettesString(text, m_open[category] ? 3158 : 3157);
    m_hints.AddRectHint(m_hintBase + kHintTriangles + category, text, nullptr);
  }
  Update();
}

}  // namespace PKTOOL
