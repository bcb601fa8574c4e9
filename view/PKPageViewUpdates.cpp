// View-wide updates and notifications (PKPageViewUpdates.h) and the choice of
// the active special ruler.
//
// A page can be shown by several page windows at once and is always mirrored
// by the navigator, so a change made through one view reaches every view of
// the document here, and then the palettes that describe the current layer.
// The special rulers (vanishing point, concentration, parallel) are mutually
// exclusive snap targets: choosing one switches every other target off, while
// the plain targets (guides, grid, ruler) combine freely.
#include "PKPageViewUpdates.h"

#include "KxRect.h"
#include "KxTArray.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageView.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKViewHost.h"
#include "PKViewPaletteHost.h"

namespace PKTOOL {

namespace {

constexpr int kGroupsAll = 7;
constexpr int kKeyConcentrate = 4;
constexpr int kKeyParallel = 5;
constexpr int kKeyVanish = 6;

// The active view's current layer: what the palettes show.
PKLayer* ActiveLayer() {
  PKPageView* top = pkGetViewHost()->GetFirstPageView();
  return top ? top->GetCurrentLayer() : nullptr;
}

int ShowInPropertyPalette(PKLayer* layer) {
  PKViewPaletteHost* palettes = pkGetViewPaletteHost();
  if (!layer || !pkGetViewHost()->GetFirstPageView() || !palettes->IsPropertyPaletteVisible()) return 0;
  return palettes->ShowLayerInPropertyPalette(layer);
}

// The view pass of the updates below: every view of doc but except is laid out
// again and invalidated (pageRect, or the whole view when null), then the
// navigator. markWhole marks the invalidated views for a whole redraw.
void UpdateViews(PKPageDocument* doc, PageViewUpdate update, const KxRect* pageRect, PKPageView* except,
                 int markWhole) {
  const bool invalidate = Has(update, PageViewUpdate::Invalidate);
  const bool relayout = Has(update, PageViewUpdate::Relayout);
  PKViewHost* host = pkGetViewHost();
  ForEachPageView(doc, [&](PKPageView* v) {
    if (v == except) return;
    if (relayout) v->Relayout(1, nullptr);
    if (invalidate) {
      v->Invalidate(pageRect, kGroupsAll);
      if (markWhole) v->wholeRedrawPending = 1;
    }
    if (relayout && !invalidate) {
      // Only the overlay changed: put it on the screen now, without compositing.
      v->FlushOverlay(nullptr);
      host->OnToolViewPaint(v);
    }
  });
  if (invalidate) {
    // The navigator repaints once the page views have finished.
    if (PKPageView* nav = host->GetNavigatorView()) {
      nav->Invalidate(nullptr, kGroupsAll);
      if (markWhole) nav->wholeRedrawPending = 1;
    }
  }
}

}  // namespace

void UpdatePageViews(PKPageDocument* doc, PageViewUpdate update) {
  UpdateViews(doc, update, nullptr, nullptr, 1);
  PKLayer* layer = ActiveLayer();
  if (Has(update, PageViewUpdate::Palettes)) {
    PKViewPaletteHost* p = pkGetViewPaletteHost();
    p->ApplyColorSetToCurrentLayer();
    p->UpdateLayerPalette();
    p->RefreshOtherToolPalettes();
    if (layer) p->SetToolOptionLayer(layer);
    p->UpdateColorPalette();
  }
  if (Has(update, PageViewUpdate::PropertyPalette)) ShowInPropertyPalette(layer);
}

void UpdatePageViewsInRect(PKPageDocument* doc, PageViewUpdate update, const KxRect* pageRect) {
  if (!pageRect) {
    UpdatePageViews(doc, update);
    return;
  }
  UpdateViews(doc, update, pageRect, nullptr, 1);
  PKLayer* layer = ActiveLayer();
  if (Has(update, PageViewUpdate::Palettes)) {
    PKViewPaletteHost* p = pkGetViewPaletteHost();
    p->UpdateLayerPalette();
    p->UpdateToolPalette();
    p->SetToolOptionLayer(layer);
    p->UpdateColorPalette();
  }
  if (Has(update, PageViewUpdate::PropertyPalette)) ShowInPropertyPalette(layer);
}

void UpdatePageViewsExcept(PKPageDocument* doc, PageViewUpdate update, PKPageView* except) {
  if (!except) {
    // Without a view to leave out, as UpdatePageViews without the property palette.
    const PageViewUpdate all = PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes;
    UpdatePageViews(doc, update & all);
    return;
  }
  // The caller's own view is up to date and redraws by itself, so no view is
  // marked for a whole redraw here.
  UpdateViews(doc, update, nullptr, except, 0);
  PKLayer* layer = ActiveLayer();
  PKViewPaletteHost* p = pkGetViewPaletteHost();
  if (Has(update, PageViewUpdate::Palettes)) p->UpdateLayerPalette();
  if (Has(update, PageViewUpdate::PropertyPalette) && ShowInPropertyPalette(layer)) {
    p->ApplyColorSetToCurrentLayer();
    p->UpdateColorPalette();
  }
}

void RefreshNavigatorView() {
  PKPageView* nav = pkGetViewHost()->GetNavigatorView();
  if (!nav) return;
  nav->UpdateTransform();
  nav->UpdateScrollBars(1);
  nav->Invalidate(nullptr, kGroupsAll);
  // The navigate view's size handler releases and resizes its renderer when
  // the page cache no longer matches the render canvas.
  nav->OnSize();
}

// ---- notifications and drawing state ------------------------------------------------

void SetSelectionDisplayMode(PKPageDocument* doc, int value, int restart) {
  SetSelectionDisplayModeExcept(doc, value, restart, nullptr);
}

void SetSelectionDisplayModeExcept(PKPageDocument* doc, int value, int restart, PKPageView* except) {
  ForEachPageView(doc, [&](PKPageView* v) {
    if (v == except) return;
    v->outlineReady = value;
    if (restart == 1) v->UpdateSelectionTimer();
  });
}

void NotifyLayerListChanged(PKPageDocument* doc, int mode) {
  if (mode == 0) {
    ForEachPageView(doc, [](PKPageView* v) { v->LoadLayerArray(0); });
  } else {
    bool first = true;
    ForEachPageView(doc, [&](PKPageView* v) {
      v->LoadLayerArray(mode);
      PKLayer* current = v->GetCurrentLayer();
      const bool pageWide = current && current->GetDrawOwnImage() == 1;  // page-wide
      if (mode == 1 && first) {
        // The top view keeps a page-wide current layer; the others must not.
        if (pageWide) mode = 0;
      } else if (mode == 1 && pageWide) {
        PKLayerArray* layers = v->GetLayerArray();
        if (PKLayer* drawing = layers->GetByRoleKind(kLayerRaster, 0)) {
          layers->SetCurrentLayerDeep(drawing, 1);
          current->SetSelected(0);
        }
      }
      first = false;
    });
  }
  pkGetViewHost()->RefreshLayerPalette();
}

PKLayerArray* GetActiveViewLayerArray() {
  PKPageView* v = pkGetViewHost()->GetFirstPageView();
  return v ? v->GetLayerArray() : nullptr;
}

void SetSmartDrawEnabled(PKPageDocument* doc, int flag) {
  ForEachPageView(doc, [flag](PKPageView* v) { v->progressive = flag; });
}

int IsFrameRedrawPending(PKPageDocument* doc, PKLayer* frame) {
  int pending = 0;
  ForEachPageView(doc, [&](PKPageView* v) {
    if (v->openedFrame == frame && v->wholeRedrawPending && v->progressive) pending = 1;
  });
  return pending;
}

// ---- special rulers -------------------------------------------------------------------

namespace {

struct SpecialRuler {
  int key;
  int32_t PKPageView::*flag;
};

constexpr SpecialRuler kVanish{kKeyVanish, &PKPageView::vanishRulerActive};
constexpr SpecialRuler kConcentrate{kKeyConcentrate, &PKPageView::concentrateRulerActive};
constexpr SpecialRuler kParallel{kKeyParallel, &PKPageView::parallelRulerActive};

bool IsRulerLayer(const PKLayer* layer) { return layer && layer->GetBaseKind() == kLayerRuler; }

int CountOwnObjects(PKLayer* layer, int key) {
  KxTArray<PKRulerObject*> objects;
  return static_cast<PKRulerLayer*>(layer)->CollectRulerObjects(objects, key);
}

// Selects the first ruler object of key among the current layer's ruler
// layers (or the current layer itself); 1 when one was selected.
int SelectOnCurrentLayer(PKPageView& view, PKLayerArray& array, int key) {
  PKLayer* current = view.GetCurrentLayer();
  if (!current) return 0;
  KxTArray<PKLayer*> candidates;
  if (current->IsVisible() && IsRulerLayer(current)) {
    candidates.Add(current);
  } else if (current->CanHoldRulers()) {
    array.CollectAttachedLayers(current, 0, candidates);
  }
  for (PKLayer* layer : candidates) {
    if (!layer->IsVisible() || !IsRulerLayer(layer) || CountOwnObjects(layer, key) <= 0) continue;
    KxTArray<PKRulerObject*> objects;
    static_cast<PKRulerLayer*>(layer)->CollectRulerObjects(objects, key);
    array.SelectRulerObject(objects[0]);
    return 1;
  }
  return 0;
}

// Selects the first ruler object of key; 1 when there was one.
int SelectFirst(PKLayerArray& array, int key) {
  KxTArray<PKRulerObject*> all;
  if (array.CollectRulerObjects(all, key, 0) <= 0) return 0;
  array.SelectRulerObject(all[0]);
  return 1;
}

// The ruler of key the view has chosen (the selected one while the choice
// stands) is the active one; the others of its key are drawn at half strength.
void MarkChosenActive(const PKLayerArray& array, int key, int chosen) {
  KxTArray<PKRulerObject*> all;
  array.CollectRulerObjects(all, key, 0);
  for (PKRulerObject* object : all) object->SetActive(chosen && object->IsSelected() ? 1 : 0);
}

void SelectSpecialRuler(PKPageView& view, const SpecialRuler& ruler, int select, int cycle) {
  int32_t& flag = view.*ruler.flag;
  if (!select) {
    flag = 0;
    return;
  }
  PKPageDocument* doc = view.GetDocument();
  PKLayerArray* array = doc ? doc->GetActiveLayerArray() : nullptr;
  if (array && !flag) {
    const int selected = array->CountRulerObjects(ruler.key, 1);
    if (selected == 1) flag = 1;
    else if (selected > 1 && SelectOnCurrentLayer(view, *array, ruler.key)) flag = 1;
    else flag = SelectFirst(*array, ruler.key);
  } else if (array) {
    KxTArray<PKRulerObject*> chosen;
    array->CollectRulerObjects(chosen, ruler.key, 1);
    if (chosen.GetCount() == 0) {
      flag = SelectFirst(*array, ruler.key);
    } else if (cycle) {
      KxTArray<PKRulerObject*> all;
      array->CollectRulerObjects(all, ruler.key, 0);
      PKRulerObject* s = chosen[0];
      int at = -1;
      for (int i = 0; i < all.GetCount(); ++i)
        if (all[i] == s) at = i;
      if (at < 0 || at + 1 >= all.GetCount()) {
        // Past the last ruler of the key the special ruler goes off; the
        // other snap targets stay as they are.
        flag = 0;
        PKRulerLayer::SetObjectSelected(s, 0);
        MarkChosenActive(*array, ruler.key, 0);
        return;
      }
      array->SelectRulerObject(all[at + 1]);
    }
  } else {
    flag = 0;
  }
  if (array) MarkChosenActive(*array, ruler.key, flag);
  if (!view.snap) view.snap = 1;
  view.snapToGuides = 0;
  view.snapToGrid = 0;
  view.snapToRuler = 0;
  if (ruler.key != kKeyVanish) view.SelectVanishRuler(0, 1);
  if (ruler.key != kKeyConcentrate) view.SelectConcentrateRuler(0, 1);
  if (ruler.key != kKeyParallel) view.SelectParallelRuler(0, 1);
  UpdatePageViews(doc, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

// A plain target combines with the other plain ones; switching one on turns
// snapping on, and the value 1 turns the special rulers off.
void SetPlainSnap(PKPageView& view, int32_t PKPageView::*target, int value) {
  view.*target = value;
  if (value != 0) view.snap = 1;
  if (value == 1) {
    view.SelectVanishRuler(0, 1);
    view.SelectConcentrateRuler(0, 1);
    view.SelectParallelRuler(0, 1);
  }
}

}  // namespace

void PKPageView::SelectVanishRuler(int select, int cycle) { SelectSpecialRuler(*this, kVanish, select, cycle); }

void PKPageView::SelectConcentrateRuler(int select, int cycle) {
  SelectSpecialRuler(*this, kConcentrate, select, cycle);
}

void PKPageView::SelectParallelRuler(int select, int cycle) { SelectSpecialRuler(*this, kParallel, select, cycle); }

void PKPageView::SetSnapToGuides(int flag) { SetPlainSnap(*this, &PKPageView::snapToGuides, flag); }

void PKPageView::SetSnapToGrid(int flag) { SetPlainSnap(*this, &PKPageView::snapToGrid, flag); }

void PKPageView::SetSnapToRuler(int flag) { SetPlainSnap(*this, &PKPageView::snapToRuler, flag); }

}  // namespace PKTOOL
