#include "PKPageView.h"

#include "KxString.h"
#include "PKAppHost.h"
#include "PKUndoManager.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerArray.h"
#include "PKLayerNames.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageViewParent.h"
#include "PKRender.h"
#include "PKRulerManipulator.h"
#include "PKSelectArea.h"
#include "PKBitmap.h"
#include "PKViewHost.h"

namespace PKTOOL {

namespace {

constexpr unsigned kOutlineInterval = 333;  // ms per marching-ants step

// Calls fn on every page view of doc (every one when doc is null), top first.
template <typename Fn>
void ForEachView(PKPageDocument* doc, Fn fn) {
  PKViewHost* host = pkGetViewHost();
  for (PKPageView* v = host->GetFirstPageView(); v; v = host->GetNextPageView(v))
    if (!doc || v->GetDocument() == doc) fn(v);
}

int HasSelectionIn(PKPageDocument* doc) {
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  KxRect r;
  return area && area->GetAreaRect(0, &r) && r.left < r.right && r.top < r.bottom ? 1 : 0;
}

}  // namespace

// ---- View queries ----

int PKPageView::HasSelection() const { return HasSelectionIn(GetDocument()); }

int PKPageView::IsAnyLayerModified() {
  for (int i = 1; i < viewLayers.GetCount(); ++i) {
    PKLayer* layer = viewLayers.GetLayer(i);
    if (openedFrame) {
      if (!LayerTypeHas(layer->GetBaseKind(), kColPanelMember)) continue;
    }
    if (layer->IsModified()) return 1;
  }
  return 0;
}

void PKPageView::UpdateLayerExtents() {
  for (int i = 1; i < viewLayers.GetCount(); ++i) viewLayers.GetLayer(i)->UpdateExtent();
}

// ---- Selection display ----

void PKPageView::UpdateSelectionTimer() {
  if (!m_hWnd) return;
  if (HasSelection()) SetTimer(kTimerOutline, kOutlineInterval);
  else KillTimer(kTimerOutline);
}

void SetSelectionDisplayMode(PKPageDocument* doc, int value, int restart) {
  SetSelectionDisplayModeExcept(doc, value, restart, nullptr);
}

void SetSelectionDisplayModeExcept(PKPageDocument* doc, int value, int restart, PKPageView* except) {
  ForEachView(doc, [&](PKPageView* v) {
    if (v == except) return;
    v->outlineReady = value;
    if (restart == 1) v->UpdateSelectionTimer();
  });
}

// ---- Layer list ----

void NotifyLayerListChanged(PKPageDocument* doc, int mode) {
  if (mode == 0) {
    ForEachView(doc, [](PKPageView* v) { v->LoadLayerArray(0); });
  } else {
    bool first = true;
    ForEachView(doc, [&](PKPageView* v) {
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

int PKPageView::MakeUniqueLayerName(KxString& name) { return pkMakeUniqueLayerName(GetLayerArray(), name); }

// ---- Display flags and binding ----

void PKPageView::SetShowGridArea(int flag) {
  showGridArea = flag;
  pkGetViewHost()->GetRememberedViewSettings().showGridArea = flag;
}

void PKPageView::SetShowTextArea(int flag) {
  showTextArea = flag;
  pkGetViewHost()->GetRememberedViewSettings().showTextArea = flag;
}

void PKPageView::SetShowWorkInfo(int flag) {
  showWorkInfo = flag;
  pkGetViewHost()->GetRememberedViewSettings().showWorkInfo = flag;
}

void PKPageView::SetShowPageSerial(int flag) {
  showPageSerial = flag;
  pkGetViewHost()->GetRememberedViewSettings().showPageSerial = flag;
}

void PKPageView::SetShowPageNumber(int flag) {
  showPageNumber = flag;
  pkGetViewHost()->GetRememberedViewSettings().showPageNumber = flag;
}

void PKPageView::AttachParent(PKPageViewParent* host) {
  parent = host;
  Attach(host ? host->GetParentHandle() : nullptr);
  PKPageDocument* doc = GetDocument();
  const double resolution =
      doc ? doc->GetPageInfo()->GetStandardLevel() : pkGetAppHost()->GetPageResolutionStandard();
  delete renderer;
  renderer = nullptr;
  auto fresh = std::make_unique<PKRender>();
  fresh->Create(0, resolution);
  renderer = fresh.release();
  delete outlineBitmap;
  outlineBitmap = new PKBitmap;
  if (navigate) return;
  const PKRememberedViewSettings& kept = pkGetViewHost()->GetRememberedViewSettings();
  showRulers = kept.showRulers;
  showGridArea = kept.showGridArea;
  showTextArea = kept.showTextArea;
  showWorkInfo = kept.showWorkInfo;
  showPageSerial = kept.showPageSerial;
  showPageNumber = kept.showPageNumber;
  showRulerManipulator = kept.showRulerManipulator;
  showTransparent = kept.showTransparent;
}

void PKPageView::OnActivate(int active) {
  PKPageDocument* doc = GetDocument();
  if (HasSelection() && m_hWnd) {
    if (!active) KillTimer(kTimerOutline);
    else if (!navigate) SetTimer(kTimerOutline, kOutlineInterval);
  }
  if (!active) {
    if (m_hWnd) KillTimer(kTimerPendingDraw);
    if (doc && doc->GetUndoManager()) doc->GetUndoManager()->FinishPendingDraw(1);
    return;
  }
  if (!doc) return;
  doc->BackupLayer(GetCurrentLayer());
  if (showRulerManipulator == 1)
    if (PKRulerManipulator* manipulator = doc->GetRulerManipulator()) manipulator->AttachView(this);
  RefreshNavigatorView();
  pkGetViewHost()->RefreshLayerPalette();
  if (navigate) return;
  PKRememberedViewSettings& kept = pkGetViewHost()->GetRememberedViewSettings();
  kept.showRulers = showRulers;
  kept.showGridArea = showGridArea;
  kept.showTextArea = showTextArea;
  kept.showWorkInfo = showWorkInfo;
  kept.showPageSerial = showPageSerial;
  kept.showPageNumber = showPageNumber;
  kept.showRulerManipulator = showRulerManipulator;
  kept.showTransparent = showTransparent;
}

// ---- Document-wide drawing state ----

void SetSmartDrawEnabled(PKPageDocument* doc, int flag) {
  ForEachView(doc, [flag](PKPageView* v) { v->progressive = flag; });
}

int IsFrameRedrawPending(PKPageDocument* doc, PKLayer* frame) {
  int pending = 0;
  ForEachView(doc, [&](PKPageView* v) {
    if (v->openedFrame == frame && v->wholeRedrawPending && v->progressive) pending = 1;
  });
  return pending;
}

}  // namespace PKTOOL
