// Operations on every page view of a document at once: a page can be shown by
// several page windows and is always mirrored by the navigator, so a change
// made through one view reaches the others here. A null document means every
// page view. The views are walked through the view host (PKViewHost), top
// window first.
//
// Definitions: PKPageViewUpdates.cpp (updates, notifications, drawing state),
// PKPageViewZoom.cpp (linked scrolling), PKPageViewOverlay.cpp (ruler bands).
#pragma once

#include "PKPageView.h"
#include "PKPageViewUpdate.h"
#include "PKViewHost.h"

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;

// Calls f(PKPageView*) on every page view of doc (every one for a null doc),
// from the top of the window order.
template <class F>
void ForEachPageView(const PKPageDocument* doc, F f) {
  PKViewHost* host = pkGetViewHost();
  for (PKPageView* v = host->GetFirstPageView(); v; v = host->GetNextPageView(v)) {
    if (!doc || v->GetDocument() == doc) f(v);
  }
}

// ---- Updates ----
// The parts of update (PageViewUpdate): Relayout lays the views out again and
// Invalidate repaints them, then the navigator; Palettes refreshes the layer,
// tool and colour palettes, PropertyPalette shows the active layer in the
// property palette.
void UpdatePageViews(PKPageDocument* doc, PageViewUpdate update);
// As UpdatePageViews over pageRect only (page pixels; null: the whole view).
void UpdatePageViewsInRect(PKPageDocument* doc, PageViewUpdate update, const KxRect* pageRect);
// Every view but except, which is up to date and redraws by itself.
void UpdatePageViewsExcept(PKPageDocument* doc, PageViewUpdate update, PKPageView* except);
void RefreshNavigatorView();

// ---- Notifications ----
void SetSelectionDisplayMode(PKPageDocument* doc, int value, int restart);
void SetSelectionDisplayModeExcept(PKPageDocument* doc, int value, int restart, PKPageView* except);
void NotifyLayerListChanged(PKPageDocument* doc, int mode);
// The layer array of the top page view; null without one.
PKLayerArray* GetActiveViewLayerArray();

// ---- Drawing state ----
void SetSmartDrawEnabled(PKPageDocument* doc, int flag);
int IsFrameRedrawPending(PKPageDocument* doc, PKLayer* frame);

// ---- Scrolling and overlays ----
// Scrolls the other views of the document that show the same opened frame so
// that they follow view.
void ScrollLinkedViews(PKPageDocument* doc, PKPageView* view);
void RedrawViewRulers(PKPageDocument* doc);

}  // namespace PKTOOL
