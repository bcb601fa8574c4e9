/*
 * Builds a page's parts and tears them down, and carries out the core operations on a page:
 * backup, undo, coordinate mapping, control input and ruler keys. Windows are found by walking the
 * global window list, and the first window showing the page decides which layer array is active:
 * its view's working copy if there is one, else the page's own list. Undo and redo share one
 * routine that closes an open drawing, moves the history and then redraws what the edit context
 * reports. Most of the loops over the page's own list start at index 1 to leave out the paper
 * layer.
 */
#include "PKPageDocument.h"
#include "PKPageDocumentImpl.h"
#include "PKPageHistory.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "KxLength.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayerBackup.h"
#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "PKDocumentStrings.h"
#include "PKEditContext.h"
#include "PKFilterControl.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKPrintControl.h"
#include "PKRulerManipulator.h"
#include "PKServices.h"
#include "PKSelectArea.h"
#include "PKTextFrameControl.h"
#include "PKTextGroupLayer.h"
#include "PKWorkFolder.h"
#include "kxThrowError.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// String ids for LoadDocumentString: the first names the undo manager's starting state, the second
// goes into the title of a frame window.
constexpr uint32_t kNewPageNameId = 17002;
constexpr uint32_t kFrameKindNameId = 12006;

// A page's pixels across a layer's grid: each term truncated toward zero by itself.
int ToLayer(int page, int position, double r, double base, double high) {
  // The difference is truncated once. With r 300, base 600 and high 1200, page 100 at position 30
  // gives 50 - 7.5 = 42.5, so 42.
  return static_cast<int>(page * r / base - position * r / high);
}

// Here the two terms are truncated separately, so a round trip can lose a pixel: with r 300, base
// 600 and high 1200, value 42 at position 30 gives 84 + 15 = 99, though 42 came from page pixel
// 100.
int ToPage(int value, int position, double r, double base, double high) {
  return static_cast<int>(value * base / r) + static_cast<int>(position * base / high);
}

// The layer's resolution, or the page's base resolution for a layer without one
// (no zero divisor).
double LayerResolution(const PKLayer* layer, double base) {
  double r = layer->GetResolution();
  // NaN already fails the comparison; isfinite is there for infinity, which would pass it.
  return r > 0.0 && std::isfinite(r) ? r : base;
}

// The geometry is a parameter because GetFrameRect may have to use the frame layer's own page
// information, while LayerRectToPage uses the page's. The rectangle is in layer pixels, the
// position in high-resolution pixels.
KxRect LayerRectToPageWith(const KxRect& rect, const PKLayer* layer, const PKPageInfo& info) {
  double base = info.GetBaseResolution();
  double high = info.GetHighResolution();
  double r = LayerResolution(layer, base);
  KxPoint pos = layer->GetPosition();
  return KxRect(ToPage(rect.left, pos.x, r, base, high), ToPage(rect.top, pos.y, r, base, high),
                ToPage(rect.right, pos.x, r, base, high), ToPage(rect.bottom, pos.y, r, base, high));
}

// Looks only at the entries of the given list; texts inside groups are not found.
int HasTextOfKinds(const PKLayerArray& layers, std::initializer_list<int> kinds) {
  for (int i = 0; i < layers.GetCount(); ++i) {
    const PKLayer* layer = layers.GetLayer(i);
    if (!layer || layer->GetTypeCode() != kLayerText) continue;
    for (int kind : kinds)
      if (layer->GetTextKind() == kind) return 1;
  }
  return 0;
}

// Leaves of a layer list for the balloon check: groups are replaced by their
// members, recursively; a balloon is a leaf of its own (its members are its
// text and frame, not balloons).
void CollectBalloons(const PKLayerArray& array, int first, KxTArray<PKTextGroupLayer*>& out) {
  // The caller chooses the start: 1 for a page's list, whose entry 0 is the paper, and First() for
  // a group's children.
  for (int i = first; i < array.GetCount(); ++i) {
    PKLayer* layer = array.GetLayer(i);
    if (!layer) continue;
    // This test must come before the child-array branch, or a balloon that has a child array could
    // be entered instead of collected.
    if (auto* balloon = dynamic_cast<PKTextGroupLayer*>(layer)) {
      out.Add(balloon);
    } else if (PKLayerArray* children = layer->GetChildArray()) {
      CollectBalloons(*children, children->First(), out);
    }
  }
}

}  // namespace

// ---- Construction ----

PKPageDocument::PKPageDocument() : PKDocument(kCreator, kKind, kVersion), m_impl(std::make_unique<Impl>()) {
  // The destructor does not run for an object whose constructor throws, so the catch block clears
  // the parts itself before passing the failure on.
  try {
    m_selectArea = std::make_unique<PKSelectArea>();
    // The services may supply their own manipulator; when there is no maker, or it returns null,
    // the plain one is used.
    if (auto make = pkServices().makeRulerManipulator)
      m_rulerManipulator.reset(make(this));
    if (!m_rulerManipulator) m_rulerManipulator = std::make_unique<PKRulerManipulator>(this);
    m_filterControl = std::make_unique<PKFilterControl>(this);
    m_printControl = std::make_unique<PKPrintControl>(this);
    m_textFrameControl = std::make_unique<PKTextFrameControl>(this);
    m_layerBackup = std::make_unique<PKBitmapLayerBackup>();
    m_undoManager = pkCreateUndoManager();
    // A null undo manager is allowed: the page then keeps no history, and every later use tests
    // for it.
    if (m_undoManager) {
      KxString name;
      LoadDocumentString(name, kNewPageNameId);
      m_undoManager->SetLastName(name);
    }
    if (!CreateWorkFolder(m_impl->workFolder)) {
      // Read straight after the failure, before another call can overwrite the thread's last
      // error. A code of 0 would not say that anything failed, so a general error replaces it.
      DWORD error = GetLastError();
      kxThrowError(error ? static_cast<int>(error) : KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    }
  } catch (...) {
    DestroyParts();
    throw;
  }
  m_layers.SetOwnsLayers(1);
  m_layers.SetHasWorkLayer(1);
}

PKPageDocument::~PKPageDocument() {
  // The folder path lives in m_impl, which still exists here because members are destroyed only
  // after this body ends.
  ReleaseWorkFolder(m_impl->workFolder);  // failures are not reported
  DestroyParts();
}

const KxFilePath& PKPageDocument::GetWorkFolder() const { return m_impl->workFolder; }

// Serves both the destructor and a constructor that failed half way, so any part may still be
// null. The transform job goes last, through SetTransformer, so that its End runs; by then the
// accessors of the controls and the undo manager answer null.
void PKPageDocument::DestroyParts() {
  m_selectArea.reset();
  m_rulerManipulator.reset();
  m_filterControl.reset();
  m_printControl.reset();
  m_textFrameControl.reset();
  m_layerBackup.reset();
  m_undoManager.reset();
  SetTransformer(nullptr);
}

void PKPageDocument::SetTransformer(std::unique_ptr<PKImageTransformer> transformer) {
  // End runs while the old job is still the one GetTransformer answers; the assignment below then
  // deletes it. Passing null just closes the open job.
  if (m_transformer) m_transformer->End();
  m_transformer = std::move(transformer);
}

// Replaces all four at once, and a null argument removes that control. The old controls are
// deleted here, so pointers fetched earlier through the accessors must not be used afterwards.
void PKPageDocument::SetControls(std::unique_ptr<PKFilterControl> filter, std::unique_ptr<PKPrintControl> print,
                                 std::unique_ptr<PKTextFrameControl> textFrame,
                                 std::unique_ptr<PKRulerManipulator> ruler) {
  m_filterControl = std::move(filter);
  m_printControl = std::move(print);
  m_textFrameControl = std::move(textFrame);
  m_rulerManipulator = std::move(ruler);
}

// ---- Document ----

void PKPageDocument::PushBackup() {
  for (int i = 1; i < m_layers.GetCount(); ++i) m_layers.GetLayer(i)->PushBackup();
  KxDocument::PushBackup();
}

// Walks the list as it is now, so it matches PushBackup only if the same layers are in the list at
// both calls.
void PKPageDocument::PopBackup() {
  for (int i = 1; i < m_layers.GetCount(); ++i) m_layers.GetLayer(i)->PopBackup();
  KxDocument::PopBackup();
}

bool PKPageDocument::IsModified() const {
  if (KxDocument::IsModified()) return true;
  for (int i = 1; i < m_layers.GetCount(); ++i) {
    const PKLayer* layer = m_layers.GetLayer(i);
    if (layer->IsModified() || layer->IsNewDocument()) return true;
  }
  return false;
}

int PKPageDocument::CountAllLayers() const {
  int count = 0;
  for (int i = 1; i < m_layers.GetCount(); ++i) count += m_layers.GetLayer(i)->CountLayers();
  return count;
}

double PKPageDocument::GetMaxLayerResolution() const {
  double best = 0.0;
  for (int i = 1; i < m_layers.GetCount(); ++i) {
    double r = m_layers.GetLayer(i)->GetOutputResolution(0);
    if (r > best) best = r;
  }
  return best;
}

// Tests the list's own entries only; a panel among a group's children is not found.
int PKPageDocument::HasFrameLayer() const {
  for (int i = 0; i < m_layers.GetCount(); ++i)
    if (m_layers.GetLayer(i)->GetTypeCode() == kLayerPanel) return 1;
  return 0;
}

// ---- Page windows ----

PKPageWindowBase* PKPageDocument::FindPageWindow(const PKPageDocument* doc) {
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w))
    if (w->document == doc) return w;
  return nullptr;
}

PKPageEditViewBase* PKPageDocument::FindPageEditView(const PKPageDocument* doc) {
  PKPageWindowBase* w = FindPageWindow(doc);
  return w ? w->editView : nullptr;
}

// Lets a caller visit every view of a page. With windows A (doc), B (another page) and C (doc),
// A's view leads to C's, and C's leads to null. A view that is in no window of the list also gives
// null, which ends the walk.
PKPageEditViewBase* PKPageDocument::FindNextPageEditView(const PKPageDocument* doc, const PKPageViewBase* view) {
  PKPageWindowBase* w = PKPageWindowBase::GetFirst();
  while (w && w->editView != view) w = PKPageWindowBase::GetNext(w);
  if (!w) return nullptr;
  for (w = PKPageWindowBase::GetNext(w); w; w = PKPageWindowBase::GetNext(w))
    if (w->document == doc) return w->editView;
  return nullptr;
}

PKPageWindowBase* PKPageDocument::FindWholePageWindow(const PKPageDocument* doc, int activate) {
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w)) {
    // A window with a frame opened shows only that panel, so it does not count as showing the
    // whole page.
    if (w->document != doc || w->frameLayer) continue;
    if (activate) w->Activate(1);
    return w;
  }
  return nullptr;
}

PKPageWindowBase* PKPageDocument::FindFrameWindow(const PKPageDocument* doc, const PKLayer* frame, int activate) {
  if (!frame || frame->GetTypeCode() != kLayerPanel) return nullptr;
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w)) {
    if (w->document != doc || w->frameLayer != frame) continue;
    if (activate) w->Activate(1);
    return w;
  }
  return nullptr;
}

// ---- Active layer array ----

PKLayerArray* PKPageDocument::GetActiveLayerArray() {
  // The answer depends on which windows are open, and the array may belong to a view, so ask again
  // rather than keep the pointer across a window change.
  PKPageEditViewBase* view = FindPageEditView(this);
  if (view && view->GetLayerArray()) return view->GetLayerArray();
  return &m_layers;
}

const PKLayerArray* PKPageDocument::GetActiveLayerArray() const {
  return const_cast<PKPageDocument*>(this)->GetActiveLayerArray();
}

PKLayer* PKPageDocument::GetActiveLayerAt(int index) const {
  const PKLayerArray* array = GetActiveLayerArray();
  // The bounds come from the active array, which can differ in length from the page's own list.
  return index >= 0 && index < array->GetCount() ? array->GetLayer(index) : nullptr;
}

PKLayer* PKPageDocument::GetCurrentLayer() const { return GetActiveLayerArray()->GetCurrentLayer(); }

int PKPageDocument::GetActiveLayerCount() const { return GetActiveLayerArray()->GetCount(); }

void PKPageDocument::SetCurrentLayer(PKLayer* layer) {
  PKPageEditViewBase* view = FindPageEditView(this);
  if (view && view->GetLayerArray()) {
    // With a view, its working copy is changed first, then synchronised, and only then are the
    // page services told. Without one, the page's own list is set and no notification is sent.
    view->GetLayerArray()->SetCurrentLayerByPointer(layer, 0, 0);
    view->SyncLayerArray();
    pkGetPageServices()->NotifyLayerListChanged(this, 0);
    return;
  }
  m_layers.SetCurrentLayerByPointer(layer, 0, 0);
}

// ---- Layer backup, edit context, undo ----

void PKPageDocument::BackupLayer(PKLayer* layer) {
  if (!m_layerBackup) return;
  // A layer that cannot be backed up clears the store, so pixels of an earlier layer are not left
  // behind as if they belonged to this one.
  if (PKBitmapLayerBackup::Accepts(layer))
    m_layerBackup->Store(layer);
  else
    m_layerBackup->Clear();
}

void PKPageDocument::AddUndoItem(PKDoItem* item, PKPageViewBase* view) {
  // The caller gives the item up in either case and must not touch it after the call; without a
  // manager it is already deleted.
  if (!m_undoManager) {
    delete item;
    return;
  }
  m_undoManager->AddItem(item, view);
}

void PKPageDocument::BeginLayerEdit(PKEditContext& context) {
  // The drawing tool works in the top-most page: its open item is closed there.
  PKPageDocument* active = PKPageWindowBase::GetActiveDocument();
  if (active && active->m_undoManager) active->m_undoManager->FinishPendingDraw(1);
  // Resets every field, so nothing from an earlier use of the context reaches the next step; the
  // assignments below must follow it.
  context = PKEditContext();
  // The page whose history runs is this one, whichever window is on top.
  context.document = this;
  context.page = this;
  context.backup = m_layerBackup.get();
}

int pkMoveThroughHistory(PKPageDocument& doc, const std::function<int(PKUndoManager&, PKEditContext*)>& move) {
  PKPageServices* services = pkGetPageServices();
  services->SetWaitCursor(1);
  // The destructor puts the cursor back on every way out, including the early return and an
  // exception from move.
  struct WaitEnd {
    PKPageServices* s;
    ~WaitEnd() { s->SetWaitCursor(0); }
  } waitEnd{services};

  PKEditContext context;
  // Must come before move: it closes the drawing item still open, so that the history is complete
  // when it is stepped through.
  doc.BeginLayerEdit(context);
  PKUndoManager* manager = doc.GetUndoManager();
  if (!manager || !move(*manager, &context)) return 0;

  PKPageEditViewBase* first = PKPageDocument::FindPageEditView(&doc);
  for (PKPageEditViewBase* v = first; v; v = PKPageDocument::FindNextPageEditView(&doc, v)) {
    if (!context.updateViews) break;
    // Only a known, non-empty rectangle without a whole-view request allows a partial redraw;
    // otherwise the view is updated as a whole.
    if (!context.changedRect.IsRectEmpty() && !context.wholeView)
      v->InvalidatePageRect(context.changedRect);
    else
      v->Update(context.invalidate, context.relayout);
  }
  // The navigator's overview is no page view: it is drawn again apart.
  if (context.updateViews) services->RedrawNavigator(&doc, context.wholeView ? KxRect() : context.changedRect);
  if (first) {
    if (context.currentLayerChanged) services->CurrentLayerChanged(first);
    // The step may have changed the layer's pixels or made another layer current, so the backup is
    // stored again from the current layer of the first view.
    if (context.refreshBackup) doc.BackupLayer(first->GetCurrentLayer());
    if (context.relayout) first->RefreshCursor();
  }
  // Items that changed what the palettes show (a layer's lock, name or
  // opacity) ask for them, and for the property palette's panel when it shows
  // the changed values; the views were brought up to date above.
  if (context.palettes || context.panel)
    services->UpdatePageViews(&doc, PageViewUpdateIf(context.palettes, PageViewUpdate::Palettes) |
                                        PageViewUpdateIf(context.panel, PageViewUpdate::PropertyPalette));
  return 1;
}

int PKPageDocument::Undo() {
  return pkMoveThroughHistory(*this, [](PKUndoManager& manager, PKEditContext* context) {
    return manager.Undo(context);
  });
}

int PKPageDocument::Redo() {
  return pkMoveThroughHistory(*this, [](PKUndoManager& manager, PKEditContext* context) {
    return manager.Redo(context);
  });
}

// ---- Coordinates ----

KxRect PKPageDocument::PageRectToLayer(const KxRect& rect, const PKLayer* layer) const {
  // Without a layer there is no grid to map to, so the page rectangle comes back unchanged.
  if (!layer) return rect;
  double base = m_pageInfo.GetBaseResolution();
  double high = m_pageInfo.GetHighResolution();
  double r = LayerResolution(layer, base);
  KxPoint pos = layer->GetPosition();
  return KxRect(ToLayer(rect.left, pos.x, r, base, high), ToLayer(rect.top, pos.y, r, base, high),
                ToLayer(rect.right, pos.x, r, base, high), ToLayer(rect.bottom, pos.y, r, base, high));
}

void PKPageDocument::LayerListChanged() { pkGetPageServices()->NotifyLayerListChanged(this, 1); }

KxRect PKPageDocument::LayerRectToPage(const KxRect& rect, const PKLayer* layer) const {
  if (!layer) return rect;
  return LayerRectToPageWith(rect, layer, m_pageInfo);
}

// The pixels are turned into a length at the base resolution: 1200 pixels at a base of 600 are 2
// inches.
KxPointD PKPageDocument::MapPointD(double x, double y, int unit) const {
  if (unit == 0) return KxPointD(x, y);
  double base = m_pageInfo.GetBaseResolution();
  return KxPointD(KxLength(x, KxLength::kUnitPixel, base).GetAs(unit),
                  KxLength(y, KxLength::kUnitPixel, base).GetAs(unit));
}

// The corners are not sorted here: p1 is passed as left and top, p2 as right and bottom.
KxRectD PKPageDocument::MapRectD(const KxPoint& p1, const KxPoint& p2, int unit) const {
  KxPointD a = MapPointD(p1.x, p1.y, unit);
  KxPointD b = MapPointD(p2.x, p2.y, unit);
  return KxRectD(a.x, a.y, b.x, b.y);
}

KxRect PKPageDocument::GetFrameRect() const {
  PKPageWindowBase* w = FindPageWindow(this);
  if (w && w->frameLayer) {
    const PKLayer* frame = w->frameLayer;
    // A frame with its own page information is mapped with that record's resolutions; the page's
    // are used only when it has none.
    const PKPageInfo* info = frame->GetPageInfo() ? frame->GetPageInfo() : &m_pageInfo;
    return LayerRectToPageWith(frame->GetContentRect(), frame, *info);
  }
  return KxRect(0, 0, m_pageInfo.GetPagePixelWidth(), m_pageInfo.GetPagePixelHeight());
}

double PKPageDocument::NearestResolution(double r) const {
  const double candidates[4] = {m_pageInfo.GetBaseResolution(), m_pageInfo.GetReducedResolution(1),
                                m_pageInfo.GetReducedResolution(2), m_pageInfo.GetReducedResolution(3)};
  // An exact match returns at once, so a layer at this page's base resolution keeps it even if the
  // top-most page has another one.
  for (double c : candidates)
    if (r == c) return r;
  int best = 0;
  // The strict comparison leaves a tie with the lower index. With candidates 600, 300, 150 and 75,
  // r 250 picks 300, while r 450 is equally far from 600 and 300 and stays with the base, which is
  // then handled below.
  for (int i = 1; i < 4; ++i)
    if (std::fabs(r - candidates[i]) < std::fabs(r - candidates[best])) best = i;
  if (best != 0) return candidates[best];
  // A layer that comes nearest the base level takes the application's page
  // resolution: that of the page in the top-most page window, 600 without one.
  const PKPageDocument* active = PKPageWindowBase::GetActiveDocument();
  return active ? active->m_pageInfo.GetBaseResolution() : 600.0;
}

int PKPageDocument::GetSpreadSide(int side) const {
  if (!m_pageInfo.IsSpread()) return 0;
  // On a spread with merge 1, side 0 becomes 1 and 1 becomes 0; any other side value passes
  // through unchanged.
  if (m_pageInfo.GetMerge() == 1 && (side == 0 || side == 1)) return 1 - side;
  return side;
}

// ---- On-canvas controls ----

int PKPageDocument::GetControls(PKBitmapControl* out[4]) const {
  // The order is the priority for input: an earlier control can take the pointer before a later
  // one sees it. Null controls are left out, so the first n entries of out are filled without
  // gaps.
  PKBitmapControl* all[4] = {m_filterControl.get(), m_printControl.get(), m_textFrameControl.get(),
                             m_rulerManipulator.get()};
  int n = 0;
  for (PKBitmapControl* c : all)
    if (c) out[n++] = c;
  return n;
}

int PKPageDocument::ControlsDraw(PKBitmap*, PKPageViewBase* view, void*) {
  PKBitmapControl* controls[4];
  int n = GetControls(controls);
  for (int i = 0; i < n; ++i) controls[i]->DrawOverlayOnView(view);
  return 1;
}

// The first control that answers 1 takes the press and the rest are not asked. Any other answer
// counts as not taken.
int PKPageDocument::ControlsPointerDown(const KxPoint& point, uint32_t flags) {
  PKBitmapControl* controls[4];
  int n = GetControls(controls);
  for (int i = 0; i < n; ++i)
    if (controls[i]->OnPointerDown(point, flags) == 1) return 1;
  return 0;
}

// Unlike the press, this hands back the last control's answer when none took the release: answers
// 0, 0, 0, 2 give 2, but 0, 2, 0, 0 give 0. Without controls it is 0.
int PKPageDocument::ControlsPointerUp(const KxPoint& point, uint32_t flags) {
  PKBitmapControl* controls[4];
  int n = GetControls(controls);
  int answer = 0;
  for (int i = 0; i < n; ++i) {
    answer = controls[i]->OnPointerUp(point, flags);
    if (answer == 1) return 1;
  }
  return answer;
}

// Stops at the first control that answers 1, so a later one cannot replace the cursor it chose.
int PKPageDocument::ControlsPointerHover(const KxPoint& point, int* cursor, uint32_t) {
  PKBitmapControl* controls[4];
  int n = GetControls(controls);
  for (int i = 0; i < n; ++i)
    if (controls[i]->OnPointerHover(point, cursor, nullptr) == 1) return 1;
  return 0;
}

// ---- Keys ----

int PKPageDocument::RotateRulerByKey(int key, int down, int code) {
  if ((code != 10 && code != 11) || !m_rulerManipulator) return 0;
  // The step is made in the active edit view, whereas the mark below goes on the first window
  // showing this page.
  int answer = m_rulerManipulator->RotateStep(key, down, code, PKPageWindowBase::GetActiveEditView());
  if (answer == 1)
    if (PKPageWindowBase* w = FindPageWindow(this)) w->changedByKey = 1;
  return answer;
}

int PKPageDocument::ScaleRulerByKey(int key, int down, int code) {
  // Works like RotateRulerByKey, for codes 12 and 13: any other code, or no manipulator, answers 0
  // before anything is touched.
  if ((code != 12 && code != 13) || !m_rulerManipulator) return 0;
  int answer = m_rulerManipulator->ResizeStep(key, down, code, PKPageWindowBase::GetActiveEditView());
  if (answer == 1)
    if (PKPageWindowBase* w = FindPageWindow(this)) w->changedByKey = 1;
  return answer;
}

namespace {
bool HasSelectedRulerLayer(const PKLayerArray& layers) {
  for (int i = 0; i < layers.GetCount(); ++i) {
    const PKLayer* layer = layers.GetLayer(i);
    if (layer->IsSelected() && layer->GetBaseKind() == kLayerRuler) return true;
    // A selected ruler inside a group counts even when the group itself is not selected.
    if (const PKLayerArray* children = layer->IsGroupLayer() ? layer->GetChildArray() : nullptr)
      if (HasSelectedRulerLayer(*children)) return true;
  }
  return false;
}
}  // namespace

void PKPageDocument::MoveRulerCentreToCursor(int key, int down, int code) {
  // The search covers the page's own list, not a view's working copy.
  if (code != 9 || !m_rulerManipulator || !HasSelectedRulerLayer(m_layers)) return;
  if (m_rulerManipulator->MoveCentreToCursor(key, down, code, PKPageWindowBase::GetActiveEditView()) == 1)
    pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
}

int PKPageDocument::NudgeByArrowKey(int vk, uint32_t flags, PKPageEditViewBase* view) {
  if (!view) return 0;
  // Both are needed: ruler editing switched on in the view, and something for it to move.
  // Otherwise the arrow key goes to the selection.
  bool rulerMode = view->rulerEdit == 1 && (view->IsRulerObjectSelection() || view->HasActiveSpecialRuler());
  if (rulerMode) {
    int direction = 0;
    switch (vk) {
      case VK_LEFT: direction = 5; break;
      case VK_UP: direction = 6; break;
      case VK_RIGHT: direction = 7; break;
      case VK_DOWN: direction = 8; break;
      default: return 0;
    }
    // In ruler mode the key never falls through to the selection, even when no ruler moved.
    int answer = m_rulerManipulator ? m_rulerManipulator->MoveStep(direction, static_cast<int>(flags), view) : 0;
    if (answer)
      if (PKPageWindowBase* w = FindPageWindow(this)) w->changedByKey = 1;
    return answer;
  }
  // With no selection, or an empty one, the answer is 0, which tells the caller that nothing
  // moved.
  if (m_selectArea && !m_selectArea->IsEmpty()) return m_selectArea->NudgeByKey(vk, int(flags), view);
  return 0;
}

// ---- Other services ----

void PKPageDocument::PumpPaintMessages() {
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w))
    if (w->document == this) w->paintFlag = 0;
  // A window whose paint leaves its update region valid would post the
  // message again forever: the pass is bounded.
  constexpr int kMaxMessages = 10000;
  MSG msg;
  // The null window handle takes messages for every window of this thread, not just the page's.
  // The limit applies to each message kind separately. PeekMessage does not remove a WM_PAINT
  // whose update region is still invalid, so only the window's own painting ends that loop early.
  for (UINT kind : {static_cast<UINT>(WM_PAINT), static_cast<UINT>(WM_ERASEBKGND)})
    for (int n = 0; n < kMaxMessages && PeekMessageA(&msg, nullptr, kind, kind, PM_REMOVE); ++n)
      DispatchMessageA(&msg);
  // The list is walked afresh, because the dispatched messages run window procedures that may open
  // or close windows. The flag is set to 1 whatever it was before the call.
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w))
    if (w->document == this) w->paintFlag = 1;
}

void PKPageDocument::UpdateWindowTitles(PKLayer* frame) {
  if (!frame || frame->GetTypeCode() != kLayerPanel) return;
  KxString docName;
  // A page that was never saved has no file name yet, so its provisional name is shown.
  if (IsNewDocument())
    GetNewDocumentName(docName);
  else
    GetDocumentFileName(docName);
  KxString kindName;
  LoadDocumentString(kindName, kFrameKindNameId);
  // For a document page01.qpg, a kind name Kind and a frame Frame 1 the title reads [page01.qpg]
  // Kind[Frame 1].
  std::string title = "[";
  title += docName.GetStr();
  title += "] ";
  title += kindName.GetStr();
  title += "[";
  title += frame->GetName().GetStr();
  title += "]";
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w))
    if (w->document == this && w->frameLayer == frame) w->SetTitle(title.c_str());
}

// A right-page kind is the left-page kind plus 4, so this query and the two below list both forms
// and hold for either side.
int PKPageDocument::HasInfoTextAorD() const { return HasTextOfKinds(m_layers, {1, 4, 5, 8}); }

int PKPageDocument::HasPageNumberText() const { return HasTextOfKinds(m_layers, {2, 6}); }

int PKPageDocument::HasPageSequenceText() const { return HasTextOfKinds(m_layers, {3, 7}); }

// ---- Deferred layer images ----

int PKPageDocument::IsLayerImageDeferred(const PKLayer* layer) {
  // The flag alone is not enough: a layer that has been given an image since counts as loaded.
  return layer && layer->GetSkipImage() && !layer->GetImage();
}

void PKPageDocument::LoadDeferredLayerImage(PKLayer* layer) {
  // Makes repeated calls harmless: once the image is in, nothing is read again.
  if (!IsLayerImageDeferred(layer)) return;
  KxFilePath path;
  if (!layer->GetDocumentFilePath(path) || path.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  // The file is read into a scratch layer of the same kind, so that a failed
  // read leaves the layer as it was; only the image is taken over.
  std::unique_ptr<PKLayer> scratch(CreateLayer(layer->GetTypeCode(), -1, layer->GetPageInfo()));
  if (!scratch) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  scratch->OnOpenDocument(path);
  KxVOffscreen* image = scratch->GetImage();
  // Detached before scratch is destroyed at the end of the function, so that the layer is left as
  // the image's only holder.
  scratch->SetImage(nullptr);
  layer->SetImage(image);
  if (image) layer->SetBitDepth(image->GetBitCount());
  // Cleared last: when anything above throws, the layer still counts as deferred and the load can
  // be tried again.
  layer->SetSkipImage(0);
}

void PKPageDocument::CheckBalloonLinks() {
  KxTArray<PKTextGroupLayer*> balloons;
  CollectBalloons(m_layers, 1, balloons);
  int flag = 0;
  // The flag becomes 1 at the first problem found, and a page without balloons gives 0. Written as
  // link id and link flag, (7,1) with (7,0) passes, since the flags differ and the first carries
  // id 7. Two of (7,0) fail as duplicates.
  for (int i = 0; i < balloons.GetCount() && !flag; ++i) {
    const PKTextGroupLayer* a = balloons[i];
    // Two balloons with the same link id and link flag.
    for (int j = i + 1; j < balloons.GetCount() && !flag; ++j)
      if (a->GetLinkId() == balloons[j]->GetLinkId() && a->GetLinkFlag() == balloons[j]->GetLinkFlag()) flag = 1;
    // A link id that no balloon with a non-zero link flag carries.
    bool carried = false;
    // This search starts at 0 and includes the balloon itself, so one with a non-zero link flag
    // carries its own id: a lone (7,1) passes, a lone (7,0) does not.
    for (int j = 0; j < balloons.GetCount() && !carried; ++j)
      carried = balloons[j]->GetLinkFlag() != 0 && balloons[j]->GetLinkId() == a->GetLinkId();
    if (!carried) flag = 1;
  }
  m_balloonLinkFlag = flag;
}

}  // namespace PKTOOL
