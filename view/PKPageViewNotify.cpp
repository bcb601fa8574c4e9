/*
 * Keeps a page view in step with its selection, its host and its activation. Binding to a parent
 * comes first: it creates the renderer and loads the display flags that the host remembers. Each
 * flag setter then writes both the view and that remembered copy, and activating a page view
 * stores its whole set again. The outline timer runs only while a selection exists, and
 * deactivation stops it.
 */
#include "PKPageView.h"

#include "KxString.h"
#include "PKAppHost.h"
#include "PKPageViewUpdates.h"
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

// The rectangle is read only after GetAreaRect has succeeded, and an empty one counts as no
// selection.
int HasSelectionIn(PKPageDocument* doc) {
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  KxRect r;
  return area && area->GetAreaRect(0, &r) && r.left < r.right && r.top < r.bottom ? 1 : 0;
}

}  // namespace

// ---- View queries ----

int PKPageView::HasSelection() const { return HasSelectionIn(GetDocument()); }

int PKPageView::IsAnyLayerModified() {
  // Index 0 is left out. With a frame opened, only layers whose kind can be a panel member count.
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
  // To be called after the selection changes; it both starts and stops the timer.
  if (HasSelection()) SetTimer(kTimerOutline, kOutlineInterval);
  else KillTimer(kTimerOutline);
}

int PKPageView::MakeUniqueLayerName(KxString& name) { return pkMakeUniqueLayerName(GetLayerArray(), name); }

// ---- Display flags and binding ----

void PKPageView::SetShowGridArea(int flag) {
  display.gridArea = flag;
  pkGetViewHost()->GetRememberedViewSettings().gridArea = flag;
}

void PKPageView::SetShowTextArea(int flag) {
  display.textArea = flag;
  pkGetViewHost()->GetRememberedViewSettings().textArea = flag;
}

void PKPageView::SetShowWorkInfo(int flag) {
  display.workInfo = flag;
  pkGetViewHost()->GetRememberedViewSettings().workInfo = flag;
}

void PKPageView::SetShowPageSerial(int flag) {
  display.pageSerial = flag;
  pkGetViewHost()->GetRememberedViewSettings().pageSerial = flag;
}

void PKPageView::SetShowPageNumber(int flag) {
  display.pageNumber = flag;
  pkGetViewHost()->GetRememberedViewSettings().pageNumber = flag;
}

void PKPageView::AttachParent(PKPageViewParent* host) {
  // Set before anything else because GetDocument goes through parent.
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
  // The navigate view keeps its own display flags and does not take over the remembered ones.
  if (navigate) return;
  display = pkGetViewHost()->GetRememberedViewSettings();
}

void PKPageView::OnActivate(int active) {
  PKPageDocument* doc = GetDocument();
  if (HasSelection() && m_hWnd) {
    if (!active) KillTimer(kTimerOutline);
    else if (!navigate) SetTimer(kTimerOutline, kOutlineInterval);
  }
  if (!active) {
    if (m_hWnd) KillTimer(kTimerPendingDraw);
    // Pending drawing is finished while the view is being left, after its timer has been stopped.
    if (doc && doc->GetUndoManager()) doc->GetUndoManager()->FinishPendingDraw(1);
    return;
  }
  if (!doc) return;
  doc->BackupLayer(GetCurrentLayer());
  if (display.rulerManipulator == 1)
    if (PKRulerManipulator* manipulator = doc->GetRulerManipulator()) manipulator->AttachView(this);
  RefreshNavigatorView();
  pkGetViewHost()->RefreshLayerPalette();
  if (navigate) return;
  pkGetViewHost()->GetRememberedViewSettings() = display;
}

}  // namespace PKTOOL
