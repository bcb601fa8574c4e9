/*
 * Keeps the view's flat list of layers in step with the document and the opened frame, and turns
 * changes of frame, size or display mode into redraw requests. LoadLayerArray builds the list and
 * SyncLayerArray writes it back; both read openedFrame, so it has to be set before either runs.
 * Size changes go through UpdateTransform, UpdateScrollBars and ResizeRenderer in that order.
 * Invalidate composites nothing itself: it clears cache flags and asks for a window paint, and the
 * redraw timer then repeats passes until Paint reports that it has finished.
 */
#include "PKPageView.h"

#include <algorithm>
#include <cmath>

#include "KxVOffscreen.h"
#include "KxVOffscreenCache.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKGroupLayer.h"
#include "PKPageViewUpdates.h"
#include "PKUndoManager.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageViewParent.h"
#include "PKRender.h"
#include "PKRulerManipulator.h"
#include "PKViewHost.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

bool IsPanelContentRole(uint32_t role) { return LayerTypeHas(role, kColPanelContent); }

// Layers of the page as a whole (rulers, page-wide guides) rather than of
// one panel stay in the page's list while a frame is open.
bool IsPageWide(const PKLayer* layer) { return layer->GetDrawOwnImage() == 1; }

}  // namespace

PKPageView::PKPageView() {
  // The layer array holds the document's layers without owning them; only its
  // work layer in entry 0 is the view's, deleted by hand.
  viewLayers.SetOwnsLayers(0);
  layerArray = &viewLayers;
  frameArea = pkGetAppHost()->GetPageViewSetting(1);
}

PKPageView::~PKPageView() {
  delete renderer;
  delete outlineBitmap;
  // Fetched before the loop empties the list, because entry 0 cannot be found afterwards, and
  // deleted only when no entry points at it any more.
  PKLayer* work = viewLayers.GetCount() > 0 && viewLayers.HasWorkLayer() ? viewLayers.GetLayer(0) : nullptr;
  while (viewLayers.GetCount() > 0) viewLayers.RemoveAt(viewLayers.GetCount() - 1, 0);
  delete work;
  delete displayBitmap;
  delete overlayBitmap;
}

// ---- Layer array ----

PKLayerArray* PKPageView::GetLayerArray() const { return const_cast<PKLayerArray*>(&viewLayers); }

PKLayerArray* PKPageView::GetTargetLayerArray() const {
  // While a frame is open the target is its child array, not the page's list. The result can be
  // null, with no document or with a frame that has no child array, so callers have to test it.
  if (openedFrame) return openedFrame->GetChildArray();
  PKPageDocument* doc = GetDocument();
  return doc ? &doc->GetLayers() : nullptr;
}

PKLayer* PKPageView::GetLayerAt(int index) const { return viewLayers.GetLayer(index); }
PKLayer* PKPageView::GetCurrentLayer() const { return viewLayers.GetCurrentLayer(); }
int PKPageView::GetCurrentLayerIndex() const { return viewLayers.GetCurrentIndex(); }
int PKPageView::GetLayerCount() const { return viewLayers.GetCount(); }
int PKPageView::CountSelectedLayers(int flag) const { return viewLayers.CountSelected(flag); }

PKLayer* PKPageView::GetWorkLayer() const {
  return viewLayers.GetCount() > 0 && viewLayers.HasWorkLayer() ? viewLayers.GetLayer(0) : nullptr;
}

// Rebuilds entries 1 and up; entry 0, the work layer, is made once and then kept. Mode 1 tries to
// stay on the layer that was current before, while other modes take the current layer from the
// document or frame. Without a document, or with an empty one on the first load, it returns before
// the parent is notified.
void PKPageView::LoadLayerArray(int mode) {
  PKPageDocument* doc = GetDocument();
  if (!doc) return;
  PKLayerArray& docLayers = doc->GetLayers();
  // Read before the entries are removed. The layer may have left the document since, so it is
  // dereferenced only after it has been found in the new list.
  PKLayer* previous = viewLayers.GetCurrentLayer();
  if (viewLayers.GetCount() == 0) {
    if (docLayers.GetCount() == 0) return;
    // The work layer is a clone of the document's entry 0, so the view can own and delete it
    // without touching the document's.
    PKLayer* work = docLayers.GetLayer(0)->CloneForDocument(1, *doc, nullptr, nullptr);
    if (!work) return;
    viewLayers.InsertLayer(work, 1, -1);
    viewLayers.SetHasWorkLayer(1);
  } else {
    while (viewLayers.GetCount() > 1) viewLayers.RemoveAt(viewLayers.GetCount() - 1, 0);
  }
  auto append = [this](PKLayer* layer) { viewLayers.InsertLayer(layer, layer->IsActive(), -1); };
  auto selectCurrent = [this] {
    if (PKLayer* cur = viewLayers.GetCurrentLayer()) cur->SetSelected(1);
  };
  // The previous current layer when it is among the new entries (index 1 up).
  auto kept = [&]() -> int {
    if (mode != 1 || !previous) return -1;
    const int i = viewLayers.IndexOf(previous);
    return i >= 1 ? i : -1;
  };
  if (!openedFrame) {
    for (int i = 1; i < docLayers.GetCount(); ++i) append(docLayers.GetLayer(i));
    const int k = kept();
    if (k >= 1) {
      viewLayers.SetCurrentLayer(k, 1, 0);
    } else {
      // The document's index fits the view unchanged: entry 0 is the work layer in both lists and
      // the rest were appended in the same order, so document index 3 is view index 3.
      viewLayers.SetCurrentLayer(docLayers.GetCurrentIndex(), 1, 0);
      selectCurrent();
    }
  } else {
    // With a frame open the list is built in runs: the page's layers that are not panel content,
    // the frame's children, then the page's mask layers and last its selection layers.
    // SyncLayerArray takes these runs apart again, so a change of the order here has to be matched
    // there.
    for (int i = 1; i < docLayers.GetCount(); ++i)
      if (!IsPanelContentRole(docLayers.GetLayer(i)->GetRoleKind())) append(docLayers.GetLayer(i));
    if (PKLayerArray* children = openedFrame->GetChildArray())
      for (int i = children->First(); i < children->GetCount(); ++i) append(children->GetLayer(i));
    for (uint32_t role : {kLayerMask, kLayerSelectArea})
      for (int i = 1; i < docLayers.GetCount(); ++i)
        if (docLayers.GetLayer(i)->GetRoleKind() == role) append(docLayers.GetLayer(i));
    PKLayer* docCurrent = docLayers.GetCurrentLayer();
    PKLayerArray* children = openedFrame->GetChildArray();
    PKLayer* childCurrent = children ? children->GetCurrentLayer() : nullptr;
    const int k = kept();
    // The current layer is chosen in order of preference: the one kept from before, a page-wide
    // layer current in the document, the frame's own current child, and last the raster layer
    // nearest the end of the list.
    if (k >= 1) {
      viewLayers.SetCurrentLayer(k, 1, 0);
      previous->SetSelected(1);
    } else if (docCurrent && IsPageWide(docCurrent) && viewLayers.IndexOf(docCurrent) >= 1) {
      viewLayers.SetCurrentLayerByPointer(docCurrent, 0, 0);
      selectCurrent();
    } else if (childCurrent && viewLayers.IndexOf(childCurrent) >= 1) {
      viewLayers.SetCurrentLayerByPointer(childCurrent, 1, 0);
      childCurrent->SetSelected(1);
    } else {
      for (int i = viewLayers.GetCount() - 1; i >= 1; --i) {
        if (viewLayers.GetLayer(i)->GetRoleKind() == kLayerRaster) {
          viewLayers.SetCurrentLayer(i, 1, 0);
          viewLayers.GetLayer(i)->SetSelected(1);
          break;
        }
      }
    }
  }
  viewLayers.UpdateAllInheritedFlags();
  if (parent) parent->OnLayersLoaded();
}

// Writes the view's order, active flags and current layer back to the lists they came from. It
// also reduces a multiple selection to the current layer, in the view and in the document. Entry 0
// of the document stays where it is, as does whatever the frame's array holds before First().
void PKPageView::SyncLayerArray() {
  PKPageDocument* doc = GetDocument();
  if (!doc || viewLayers.GetCount() == 0) return;
  PKLayerArray& D = doc->GetLayers();
  viewLayers.SelectOnlyCurrent();
  PKLayer* viewCurrent = viewLayers.GetCurrentLayer();
  if (!openedFrame) {
    while (D.GetCount() > 1) D.RemoveAt(D.GetCount() - 1, 0);
    for (int i = 1; i < viewLayers.GetCount(); ++i) D.InsertLayer(viewLayers.GetLayer(i), viewLayers.GetEntry(i).active, -1);
    D.SetCurrentIndex(viewLayers.GetCurrentIndex());
  } else if (PKLayerArray* F = openedFrame->GetChildArray()) {
    // The page's mask and selection layers are listed in the view but stay
    // the page's: a layer in both lists would be owned twice.
    while (F->GetCount() > F->First()) F->RemoveAt(F->GetCount() - 1, 0);
    for (int i = 1; i < viewLayers.GetCount(); ++i) {
      PKLayer* layer = viewLayers.GetLayer(i);
      if (!IsPageWide(layer) && !D.Contains(layer)) F->InsertLayer(layer, viewLayers.GetEntry(i).active, -1);
    }
    // Saved before the removals and insertions below shift the indices; keepL needs the layer that
    // was current in the page at this point.
    const int c = D.GetCurrentIndex();
    PKLayer* L = D.GetCurrentLayer();
    for (int i = D.GetCount() - 1; i >= 1; --i)
      if (IsPageWide(D.GetLayer(i))) D.RemoveAt(i, 0);
    // The page's own layers stand directly after the work layer in the view, so the view index
    // serves as the insert position: rulers at view entries 1 and 2 become page entries 1 and 2,
    // ahead of the panels.
    for (int i = 1; i < viewLayers.GetCount(); ++i) {
      PKLayer* layer = viewLayers.GetLayer(i);
      if (!IsPanelContentRole(layer->GetRoleKind())) D.InsertLayer(layer, viewLayers.GetEntry(i).active, i);
    }
    for (int i = 1; i < viewLayers.GetCount(); ++i) {
      PKLayer* layer = viewLayers.GetLayer(i);
      if (layer->GetRoleKind() == kLayerSelectArea) D.InsertLayer(layer, viewLayers.GetEntry(i).active, -1);
    }
    if (viewCurrent && !IsPageWide(viewCurrent)) {
      F->SetCurrentIndex(F->IndexOf(viewCurrent));
      // Work inside the frame leaves the page's current layer alone if it is still listed and is
      // not page-wide. Otherwise the opened frame itself becomes the page's current layer.
      const bool keepL = c > 0 && c < D.GetCount() && L && D.Contains(L) && !IsPageWide(L);
      D.SetCurrentIndex(D.IndexOf(keepL ? L : openedFrame));
    } else if (viewCurrent) {
      D.SetCurrentIndex(D.IndexOf(viewCurrent));
    }
  }
  D.SelectOnlyCurrent();
}

// ---- Opened frame ----

void PKPageView::OpenFrame(PKLayer* frame) {
  if (frame == openedFrame) return;
  // Both are set before LoadLayerArray, which reads openedFrame to decide which lists to merge.
  openedFrame = frame;
  enteredGroup = frame;
  LoadLayerArray(1);
  PKPageDocument* doc = GetDocument();
  // Overrides the choice LoadLayerArray made: the raster layer nearest the end becomes current and
  // is backed up at once. Without a raster layer the earlier choice stands.
  for (int i = viewLayers.GetCount() - 1; i >= 1; --i) {
    if (viewLayers.GetLayer(i)->GetBaseKind() == kLayerRaster) {
      viewLayers.SetCurrentLayer(i, 0, 0);
      if (doc) doc->BackupLayer(viewLayers.GetLayer(i));
      break;
    }
  }
  // A null frame only switches the list and the current layer. The locking and display changes
  // below apply to a frame being opened.
  if (!frame) return;
  frame->SetLocked(1);
  frame->SetLockNotSaved(1);  // the lock belongs to this session, not to the page
  frame->PushModify();
  pkGetViewHost()->RefreshLayerPalette();
  RefreshNavigatorView();
  SetWholePageDisplay(0, 0);
  if (pageDisplayFlag2 == 0) {
    pageDisplayFlag2 = 1;
    Invalidate(nullptr, 7);
    RefreshNavigatorView();
  }
}

void PKPageView::SetWholePageDisplay(int whole, int keepCentre) {
  auto refresh = [this] {
    Recompute();
    RefreshNavigatorView();
    ReuseDisplayBuffer(1);
    Invalidate(nullptr, 7);
    Relayout(1, nullptr);
  };
  // Without keepCentre, or when the mode does not change, savedCenter is left as it is and only
  // the refresh runs.
  if (keepCentre != 1 || whole == pageDisplayFlag1) {
    pageDisplayFlag1 = whole;
    refresh();
    return;
  }
  PKPageDocument* doc = GetDocument();
  const double R = doc && doc->GetPageInfo() ? doc->GetPageInfo()->GetBaseResolution() : 0.0;
  const KxPoint centre = GetViewRect(1).CenterPoint();
  // Taken while the old display is still in force, because the refresh at the end recomputes the
  // transform for the new one.
  const KxPoint c = WindowToPagePoint(centre.x, centre.y);
  // savedCenter has to change its origin with the display: the frame alone counts from the frame's
  // corner, the whole page from the page's. With the frame at (200, 100), a centre of (50, 40)
  // becomes (250, 140) for the whole page, and the way back subtracts the same origin.
  if (whole == 1) {
    // Asked before pageDisplayFlag1 is set, since GetFrameOrigin with flag 0 answers (0, 0) during
    // whole-page display. For the same reason the branch for whole 0 asks after the flag is
    // cleared.
    const KxPoint o = GetFrameOrigin(R, 0);
    savedCenter = KxPoint(c.x + o.x, c.y + o.y);
    pageDisplayFlag2 = 1;
  }
  pageDisplayFlag1 = whole;
  if (whole == 0) {
    const KxPoint o = GetFrameOrigin(R, 0);
    savedCenter = KxPoint(c.x - o.x, c.y - o.y);
  }
  refresh();
}

void PKPageView::SetShowPageImage(int flag) {
  flag = flag ? 1 : 0;
  if (flag == pageDisplayFlag2) return;
  pageDisplayFlag2 = flag;
  Invalidate(nullptr, 7);
  RefreshNavigatorView();
  // Whole-page display depends on the page image being shown, so hiding the image also returns to
  // the frame alone, keeping the centre.
  if (flag == 0 && pageDisplayFlag1 == 1) SetWholePageDisplay(0, 1);
}

// ---- Display modes ----

void PKPageView::SetShowRulers(int flag) {
  display.rulers = flag ? 1 : 0;
  rulerRedraw = display.rulers ? 0x1000 : 0;
  pkGetViewHost()->GetRememberedViewSettings().rulers = display.rulers;
  UpdateTransform();
  UpdateScrollBars(1);
  ResizeRenderer();
  // Zero matches no real view size, so neither buffer passes for current after the bands have
  // changed the view rect.
  displayWidth = displayHeight = 0;
  overlayWidth = overlayHeight = 0;
  UpdatePageViews(GetDocument(), PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
}

void PKPageView::SetShowTransparent(int flag) {
  flag = flag ? 1 : 0;
  if (flag != display.transparent) {
    display.transparent = flag;
    Invalidate(nullptr, 7);
  }
  // Stored even if this view already had the value, because the remembered settings belong to the
  // host and another view may have written them last.
  pkGetViewHost()->GetRememberedViewSettings().transparent = flag;
}

// Showing the manipulator brings it into view: when its position lies
// outside the view rect it moves to the page point at the view centre.
void PKPageView::SetShowRulerManipulator(int flag) {
  PKPageDocument* doc = GetDocument();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  PKRulerManipulator* manipulator = doc ? doc->GetRulerManipulator() : nullptr;
  if (flag == 1 && manipulator && info && info->GetBaseResolution() > 0 && info->GetHighResolution() > 0) {
    const double R = info->GetBaseResolution(), R2 = info->GetHighResolution();
    const KxPoint frame = openedFrame ? GetFrameOriginPx(0) : KxPoint(0, 0);
    const KxPoint m = manipulator->GetPosition();
    // The manipulator is placed in high-resolution pixels of the whole page, while view
    // coordinates start at the opened frame. With R 300, R2 600 and a frame origin of 400, a
    // position of 1000 gives (1000 - 400) / 600 * 300 = 300. The move below runs the same steps
    // backwards.
    const KxPoint page(static_cast<LONG>(std::trunc((m.x - frame.x) * (1 / R2) * R)),
                       static_cast<LONG>(std::trunc((m.y - frame.y) * (1 / R2) * R)));
    const KxPoint w = PageToWindowPoint(page.x, page.y);
    const KxRect v = GetViewRect(1);
    if (!(w.x >= v.left && w.x < v.right && w.y >= v.top && w.y < v.bottom)) {
      const KxPoint centre = v.CenterPoint();
      const KxPoint c = WindowToPagePoint(centre.x, centre.y);
      manipulator->SetPosition(static_cast<int>(std::trunc(c.x * (1 / R) * R2)) + frame.x,
                               static_cast<int>(std::trunc(c.y * (1 / R) * R2)) + frame.y);
      // The handles come along with the centre.
      manipulator->SetSecondPoint(manipulator->GetPosition());
      // This view is left out because ShowOverlayChange rebuilds its overlay below, once the
      // display flag is set.
      UpdatePageViewsExcept(doc, PageViewUpdate::Relayout, this);
    }
  }
  display.rulerManipulator = flag == 1 ? 1 : 0;
  pkGetViewHost()->GetRememberedViewSettings().rulerManipulator = display.rulerManipulator;
  ShowOverlayChange();
}

void PKPageView::SetEffectLineMode(int flag) {
  effectLineMode = flag ? 1 : 0;
  ShowOverlayChange();
}

void PKPageView::SetPrintAreaMode(int flag) {
  printAreaMode = flag ? 1 : 0;
  ShowOverlayChange();
}

void PKPageView::SetOutputPreviewMode(int mode) {
  // Only stores the mode; a caller that wants the change on screen has to request the redraw.
  if (mode != outputPreviewMode) outputPreviewMode = mode;
}

// For changes that touch the overlay but not the page image: the cache stays valid and nothing is
// composited again. The tool paints last, after the flush has put the overlay on the screen.
void PKPageView::ShowOverlayChange() {
  Relayout(1, nullptr);
  FlushOverlay(nullptr);
  pkGetViewHost()->OnToolViewPaint(this);
}

// ---- Invalidation ----

void PKPageView::Invalidate(const KxRect* pageRect, int groups) {
  (void)groups;  // the cache keeps one composite per block: every group redraws the same blocks
  if (!GetDocument()) return;
  MarkCacheDirty(pageRect);
  ResetDisplay();
}

void PKPageView::MarkCacheDirty(const KxRect* pageRect) {
  PKPageDocument* doc = GetDocument();
  if (!doc) return;
  KxRect r;
  if (pageRect) {
    r = *pageRect;
  } else if (const PKPageInfo* info = doc->GetPageInfo()) {
    const KxSize size = info->GetPagePixelSize();
    r = KxRect(0, 0, size.cx, size.cy);
  }
  // Widened to 64 bits because the products outgrow 32: at zoom 4096 a coordinate of 524288
  // already gives 2 to the power of 31.
  const int64_t zr = renderZoom;
  // Rounds outwards so that partly covered cache pixels are included. At renderZoom 2048 a page
  // span of 3 to 5 maps to 1.5 to 2.5 and is marked as 1 to 3.
  const KxRect cacheRect(static_cast<LONG>(r.left * zr / 4096), static_cast<LONG>(r.top * zr / 4096),
                         static_cast<LONG>((r.right * zr + 4095) / 4096),
                         static_cast<LONG>((r.bottom * zr + 4095) / 4096));
  if (renderer && renderer->GetPageCache() && !cacheRect.IsRectEmpty())
    renderer->GetPageCache()->SetFlag(&cacheRect, KxVOffscreenCache::kCached, 0);
}

int PKPageView::Update(int invalidate, int relayout) {
  if (relayout == 1) Relayout(1, nullptr);
  if (invalidate == 1) Invalidate(nullptr, 7);
  // The overlay is flushed separately only when nothing was invalidated; otherwise the window
  // paint already requested covers it.
  if (relayout == 1 && invalidate == 0) {
    FlushOverlay(nullptr);
    pkGetViewHost()->OnToolViewPaint(this);
  }
  return 0;
}

// Drops the pending conversions and the selection outline, as both describe the picture about to
// be replaced. The page cache is not touched, so blocks still flagged as cached need no new
// compositing.
void PKPageView::ResetDisplay() {
  dirtyList.RemoveAll();
  if (outlineBitmap) outlineBitmap->Free();
  outlineReady = 0;
  if (m_hWnd) KxWindow::Invalidate();
}

// ---- Sizes ----

void PKPageView::ResizeRenderer() {
  PKPageDocument* doc = GetDocument();
  if (!renderer || !doc || !doc->GetPageInfo()) return;
  if (zoomedCanvasSize.cx == 0 || zoomedCanvasSize.cy == 0) return;
  KxVOffscreen* cache = renderer->GetPageImage();
  // A cache of the right size is kept, because releasing it would throw away all composited
  // blocks. This makes the call cheap enough to repeat after each transform update.
  if (cache && cache->GetWidth() == renderCanvasSize.cx && cache->GetHeight() == renderCanvasSize.cy) return;
  renderer->ReleaseCaches();
  renderer->Resize(renderCanvasSize.cx, renderCanvasSize.cy,
                   renderZoom * doc->GetPageInfo()->GetBaseResolution() * (1.0 / 4096));
}

void PKPageView::OnSize() {
  if (!m_hWnd || !::IsWindow(m_hWnd) || !GetDocument()) return;
  UpdateTransform();
  UpdateScrollBars(1);
  ResizeRenderer();
  Relayout(0, nullptr);
}

void PKPageView::Recompute() {
  LoadLayerArray(1);
  transformed = angle != 0 || mirrorH || mirrorV ? 1 : 0;
  UpdateTransform();
  UpdateScrollBars(1);
  ResizeRenderer();
}

// ---- Timers and destruction ----

void PKPageView::OnViewTimer(unsigned id) {
  PKPageDocument* doc = GetDocument();
  if (!doc) return;
  try {
    switch (id) {
      case kTimerRedraw: {
        // Both timers are stopped before painting, so a Paint that throws leaves neither of them
        // firing. An unfinished pass starts the redraw timer again and skips the steps below; the
        // outline timer returns only after a finished pass and with a selection present.
        KillTimer(kTimerRedraw);
        KillTimer(kTimerOutline);
        if (!Paint(nullptr, nullptr)) {
          SetTimer(kTimerRedraw, 10);
          break;
        }
        pkGetViewHost()->OnToolViewPaint(this);
        if (HasSelection()) SetTimer(kTimerOutline, 333);
        wholeRedrawPending = 0;
        PKPageView* navigator = pkGetViewHost()->GetNavigatorView();
        // The navigator waits until no redraw of this document and frame is pending, then paints
        // only if it has a whole redraw outstanding.
        if (navigator && navigator != this && !IsFrameRedrawPending(doc, openedFrame) &&
            navigator->wholeRedrawPending)
          navigator->OnPaint(nullptr, nullptr);
        break;
      }
      case kTimerOutline:
        // While a fast scroll or a tool's stroke runs, the outline waits: the
        // timer keeps its period and the tick draws nothing.
        if (fastScrollCount != 0 || toolStroke) break;
        if (DrawSelectionOutline(nullptr)) pkGetViewHost()->OnToolViewPaint(this);
        break;
      case kTimerFastScroll:
        KillTimer(kTimerFastScroll);
        if (fastScrollCount > 0) {
          // Zeroing the count also lets the outline timer draw again, and the reset replaces what
          // was shown during the scroll with a full redraw.
          fastScrollCount = 0;
          ResetDisplay();
        }
        break;
      case kTimerPendingDraw:
        KillTimer(kTimerPendingDraw);
        if (PKUndoManager* undo = doc->GetUndoManager()) undo->FinishPendingDraw(1);
        break;
      default:
        break;
    }
  } catch (...) {
    // A failing pass ends the pass, not the program; the next paint request starts again.
  }
}

void PKPageView::Destroy() {
  PKPageDocument* doc = GetDocument();
  if (!doc) return;
  // Done while the frame is still open and before its group is rebuilt, so that the finished
  // drawing is in place by then.
  if (PKUndoManager* undo = doc->GetUndoManager()) undo->FinishPendingDraw(1);
  if (PKLayer* frame = openedFrame) {
    // Several views can have the same frame open. The lock is released, and the group rebuilt,
    // only when no other view of this document still shows it.
    bool sharedFrame = false;
    const PKViewHost* host = pkGetViewHost();
    for (PKPageView* v = host->GetFirstPageView(); v; v = host->GetNextPageView(v))
      if (v != this && v->GetDocument() == doc && v->openedFrame == frame) sharedFrame = true;
    if (!sharedFrame) {
      frame->SetLocked(0);
      frame->PushModify();
      // What was drawn inside the frame reaches the group's own composite.
      if (auto* group = dynamic_cast<PKGroupLayer*>(frame); group && group->NeedsRebuild())
        group->RebuildImage();
    }
    openedFrame = nullptr;
    enteredGroup = nullptr;
    UpdatePageViewsExcept(doc, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes, this);
  }
  if (m_hWnd) {
    KillTimer(kTimerRedraw);
    KillTimer(kTimerOutline);
  }
}

const PKPageView* PKPageView::GetDecidingView() const {
  return navigate ? pkGetViewHost()->GetFirstPageView() : this;
}

// ---- Opened frame ----

KxPoint PKPageView::GetFrameOrigin(double resolution, int flag) const {
  const PKPageView* decider = GetDecidingView();
  if (!decider) return KxPoint(0, 0);
  PKLayer* frame = decider->openedFrame;
  // Only a panel has an origin of its own. Flag 1 asks for it even during whole-page display; with
  // other flags that display counts from the page's corner, so the answer is (0, 0).
  if (!frame || frame->GetTypeCode() != kLayerPanel || (flag != 1 && decider->pageDisplayFlag1 != 0))
    return KxPoint(0, 0);
  PKPageDocument* doc = GetDocument();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  if (!info || info->GetBaseResolution() <= 0 || info->GetHighResolution() <= 0) return KxPoint(0, 0);
  const double R = info->GetBaseResolution(), R2 = info->GetHighResolution();
  // A frame without a resolution of its own is at the page's.
  const double frameResolution = frame->GetResolution() > 0 ? frame->GetResolution() : R;
  // Scales the frame's own pixels up to page pixels. With R 300, R2 600 and a frame at 150, k is
  // 2; a rect.left of 10 and a position of 101 give 2 * 10 + trunc(50.5) = 70, and a requested
  // resolution of 600 doubles that to 140.
  const int k = static_cast<int>(std::trunc(R / frameResolution));
  const KxRect rect = frame->GetLayerRect();
  const KxPoint p = frame->GetPosition();
  double x = double(k) * rect.left + std::trunc(p.x * (1 / R2) * R);
  double y = double(k) * rect.top + std::trunc(p.y * (1 / R2) * R);
  if (resolution != R) {
    x = std::trunc(x * (resolution / R));
    y = std::trunc(y * (resolution / R));
  }
  // A frame that starts left of or above the page is treated as starting at its edge, so the
  // origin is never negative.
  return KxPoint(static_cast<LONG>(std::max(0.0, x)), static_cast<LONG>(std::max(0.0, y)));
}

KxPoint PKPageView::GetFrameOriginPx(int flag) const {
  PKPageDocument* doc = GetDocument();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  return info ? GetFrameOrigin(info->GetHighResolution(), flag) : KxPoint(0, 0);
}

}  // namespace PKTOOL
