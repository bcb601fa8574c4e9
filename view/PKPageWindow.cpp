/*
 * Ties a page view to its window: window messages are passed to the view, the control bar mirrors
 * the view's state, and windows showing the same document are repainted together. The window has
 * two base classes that each hold a document pointer; the document window's is the leading one,
 * and SyncDocumentBase copies it to the page-window base. The page-window list follows the
 * activation order, so its first live entry counts as the active page and drives the navigator and
 * palettes. Placement, transform and scroll positions are saved to view.pff in the page's folder
 * on Destroy and applied again by InitialUpdate. Titles depend on whether the page is listed in an
 * open story, which is looked for one folder above the page's own.
 */
#include "PKPageWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxLength.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKAppHost.h"
#include "PKCaughtException.h"
#include "PKDocumentStrings.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKPageLayerBuilders.h"
#include "PKPageDocument.h"
#include "PKPageFileRecords.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKTool.h"
#include "PKViewStrings.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/codepage.h"
#include "win32/shell.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr int kMaxPacketsPerMessage = 128;
constexpr uint32_t kAlertUnreadLayers = 0x82000084u;  // "「%s」中有图层无法读取..." OK
constexpr uint32_t kAlertMissingLayers = 0x84000085u;  // "「%s」中以下图层的文件不存在...\n%s..." OK
constexpr size_t kAlertInsertRoom = 255;                // bytes an alert's text keeps
constexpr int kToolSelectObject = 31;
constexpr uint32_t kFrameKindNameId = 12006;
constexpr uint32_t kStorySinglePageId = 2910;
constexpr uint32_t kStorySpreadId = 2911;
// A stored view transform: 28 words, zoom first; a zoom outside 1/128..8
// (in 1/4096) marks a damaged or foreign record.
constexpr int kViewInfoWords = 28;
// 28 words of 4 bytes give a record of 112 bytes; LoadViewState asks for exactly this size.
constexpr int kViewInfoSize = kViewInfoWords * 4;
constexpr int32_t kViewInfoMinZoom = 32;
constexpr int32_t kViewInfoMaxZoom = 32768;

// Bar controls.
enum : int {
  // UpdateBar enables the ids from kSnapButton to kSnapGridButton (120 to 126) as one range. These
  // seven must stay contiguous, and an unrelated control must not take an id between them.
  kZoomBox = 100, kZoomIn = 102, kZoomOut = 103, kAngleBox = 107, kMirrorH = 110, kMirrorV = 111, kRulersButton = 113,
  kTransparentButton = 114, kManipulatorButton = 115, kWholePageButton = 116, kPageImageButton = 117, kOpacityBox = 118,
  kOpacitySlider = 119, kSnapButton = 120, kSnapRulerButton = 121, kVanishButton = 122, kConcentrateButton = 123,
  kParallelButton = 124, kSnapGuidesButton = 125, kSnapGridButton = 126,
};

PKPageWindowHost* Host() { return pkGetPageWindowHost(); }

// A control that the window does not have is skipped silently, here and in the two helpers below.
void SetItemText(HWND window, int id, const char* text) {
  if (HWND item = GetDlgItem(window, id)) SetWindowTextA(item, text);
}

void EnableItem(HWND window, int id, int enable) {
  if (HWND item = GetDlgItem(window, id)) EnableWindow(item, enable ? TRUE : FALSE);
}

void CheckItem(HWND window, int id, int check) {
  if (HWND item = GetDlgItem(window, id)) SendMessageA(item, BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Every page window (of any document), top first.
template <typename F>
void ForEachPageWindow(F&& f) {
  // The next window is looked up from w after f returns, so f must not delete w. Code that closes
  // windows collects them in a vector first and works on that.
  for (PKPageWindow* w = PKPageWindow::GetFirstPageWindow(); w; w = PKPageWindow::GetNextPageWindow(w)) f(w);
}

// The page window a list entry is, when it is one with a live handle (the
// list also holds windows being made or destroyed, and other page hosts).
PKPageWindow* LivePageWindow(PKPageWindowBase* entry) {
  auto* w = dynamic_cast<PKPageWindow*>(entry);
  return w && w->GetHandle() && IsWindow(w->GetHandle()) ? w : nullptr;
}

}  // namespace

// ---- The page-window walk ----

PKPageWindow* PKPageWindow::GetFirstPageWindow() {
  for (PKPageWindowBase* b = PKPageWindowBase::GetFirst(); b; b = PKPageWindowBase::GetNext(b))
    if (PKPageWindow* w = LivePageWindow(b)) return w;
  return nullptr;
}

// Goes on from the window's own place in the list. Activating a window reorders the list, so a
// walk that activates windows midway could skip or repeat some.
PKPageWindow* PKPageWindow::GetNextPageWindow(const PKPageWindow* window) {
  if (!window) return nullptr;
  for (PKPageWindowBase* b = PKPageWindowBase::GetNext(window); b; b = PKPageWindowBase::GetNext(b))
    if (PKPageWindow* w = LivePageWindow(b)) return w;
  return nullptr;
}

// ---- Construction ----

// The page-window base is made before the view member exists: the view is
// bound to it once constructed.
PKPageWindow::PKPageWindow() : PKDocWindow(kKind), PKPageWindowBase(nullptr, nullptr) {
  // The link runs both ways: the base reaches the view through editView, and the view reaches its
  // window through view.window. The destructor cuts both.
  editView = &view;
  view.window = this;
}

PKPageWindow::~PKPageWindow() {
  // The thumbnails of an open story follow its pages: the story window is drawn
  // again once this window no longer shows the page, so that the page's
  // thumbnail is no longer darkened as open.
  PKDocWindow* story = GetPageDocument() ? FindStoryWindow() : nullptr;
  // Only the page-window base's copy is cleared. GetPageDocument reads the other base's pointer
  // and still returns the document. The story window had to be found before this point and is
  // redrawn after it.
  PKPageWindowBase::document = nullptr;
  if (story) story->Redraw();
  // The view goes before the page-window base: the base must not touch it.
  editView = nullptr;
  view.window = nullptr;
}

// The cast is unchecked and relies on a window of this kind holding a PKPageDocument. A null
// pointer stays null, which callers test for.
PKPageDocument* PKPageWindow::GetPageDocument() const {
  return static_cast<PKPageDocument*>(PKDocWindow::document);
}

// The base's copies of the document and the opened frame do not follow changes by themselves.
// InitialUpdate, OnActivate and Revert call this to renew them.
void PKPageWindow::SyncDocumentBase() {
  PKPageWindowBase::document = GetPageDocument();
  frameLayer = view.openedFrame;
}

// ---- PKPageViewParent ----

PKPageDocument* PKPageWindow::GetDocument() { return GetPageDocument(); }

void PKPageWindow::GetViewRect(KxRect& out) {
  out = KxRect();
  HWND h = GetParentHandle();
  if (!h) return;
  RECT r;
  ::GetClientRect(h, &r);
  // The bar takes the top kBarHeight pixels of the client area. With a bar of 30, say, a client 20
  // high gives top 30 and bottom 20, and the bottom is then raised to 30.
  out = KxRect(r.left, r.top + kBarHeight, r.right, r.bottom);
  // A client smaller than the bar leaves an empty rectangle, not an inverted one.
  if (out.bottom < out.top) out.bottom = out.top;
}

void PKPageWindow::OnViewChanged(int navigatorToo) {
  UpdateBar();
  // The test is for exactly 1; another nonzero value updates the bar and tool views but not the
  // navigator.
  if (navigatorToo == 1) NotifyNavigator();
  Host()->OnToolViewChanged(&view);
  Host()->RefreshToolOptionViews();
}

void PKPageWindow::NotifyNavigator() {
  // The navigator shows the active page, so a change in a window further down the list leaves it
  // alone.
  if (GetFirstPageWindow() == this) Host()->RedrawNavigator();
}

HWND PKPageWindow::GetParentHandle() { return m_hWnd; }

// ---- Life cycle ----

void PKPageWindow::InitialUpdate() {
  // The view is attached before it recomputes, because it gets its document, rectangle and handle
  // through the parent methods above. The stored view state is then applied on top of the computed
  // one.
  SyncDocumentBase();
  view.AttachParent(this);
  view.Recompute();
  LoadViewState();
  UpdateTitle();
  // The window became active before its view held the page's layers: the
  // layer palette takes them (and the current layer's state) now, and the
  // property palette the current layer's page.
  if (GetFirstPageWindow() == this) {
    PKPageWindowHost* h = Host();
    h->RefreshLayerPalette();
    if (h->HasPropertyPalette() && pkGetAppHost()->IsEnabled()) h->RefreshPropertyPaletteCurrentPage();
  }
}

void PKPageWindow::Destroy() {
  // Saving comes first: it reads the placement from the window handle and the transform and scroll
  // positions from the view, and the next two calls take both down.
  SaveViewState();
  view.Destroy();
  PKDocWindow::Destroy();
  Host()->RefreshToolOptionViews();
}

void PKPageWindow::Redraw() { view.ResetDisplay(); }

void PKPageWindow::Update(int) { UpdatePageRect(nullptr); }

// Repaints the part of the view that a rectangle in whole-page coordinates covers; null updates
// the entire view. A rectangle that maps to nothing in the window is dropped before any view
// setting is touched.
void PKPageWindow::UpdatePageRect(const KxRect* pageRect) {
  if (!pageRect) {
    view.Update(1, 1);
    return;
  }
  KxRect page = *pageRect;
  // A frame view counts its coordinates from the frame's origin. With the origin at (300, 200), a
  // page rectangle starting at (350, 260) becomes one starting at (50, 60).
  if (view.openedFrame) {
    KxPoint o = view.GetFrameOrigin(GetPageDocument()->GetPageInfo()->GetBaseResolution(), 0);
    page.OffsetRect(-o.x, -o.y);
  }
  KxRect r = view.PageToWindowRect(page);
  if (r.IsRectEmpty()) return;
  // Both settings are forced for this one update and put back at the end, so the view's usual way
  // of drawing is unchanged afterwards.
  const int32_t progressive = view.progressive, incremental = view.incremental;
  view.progressive = 0;
  view.incremental = 1;
  const KxRect vr = view.GetViewRect(1);
  KxRect inter;
  // A rectangle wholly inside the view is rendered and painted directly. One that sticks out, such
  // as 700 to 900 in a view ending at 800, is first passed on whole with the last two arguments
  // set; then just its visible part, 700 to 800, is rendered and painted.
  if (inter.IntersectRect(r, vr) && inter == r) {
    view.RenderDirtyBlocks(&r, 1, nullptr, 0, 0);
    view.PaintPage(nullptr, &r);
  } else {
    view.RenderDirtyBlocks(&r, 1, nullptr, 1, 1);
    if (inter.IntersectRect(r, vr)) {
      view.RenderDirtyBlocks(&inter, 1, nullptr, 0, 0);
      view.PaintPage(nullptr, &inter);
    }
  }
  view.progressive = progressive;
  view.incremental = incremental;
}

int PKPageWindow::Close() {
  // A whole-page window closing while only frame windows remain on the page
  // takes them with it.
  if (!view.openedFrame) {
    // The windows are collected before any is closed, since closing and deleting them changes the
    // list being walked. With no other window on the page the vector is empty and the close goes
    // straight to the base.
    std::vector<PKPageWindow*> others;
    bool allFrames = true;
    ForEachPageWindow([&](PKPageWindow* w) {
      if (w == this || w->GetPageDocument() != GetPageDocument()) return;
      if (!w->view.openedFrame) allFrames = false;
      others.push_back(w);
    });
    if (allFrames) {
      // The walk lists the top window first, so going backwards closes the lowest window first and
      // the topmost last.
      for (auto it = others.rbegin(); it != others.rend(); ++it) {
        // A frame window has openedFrame set and skips this branch, so the call does not recurse
        // further. If one refuses to close, this window stays open too, while those closed before
        // it are gone.
        if (!(*it)->Close()) return 0;
        // Close does not free the window object; whoever closes it deletes it afterwards, here and
        // in Revert.
        delete *it;
      }
    }
  }
  return PKDocWindow::Close();
}

int PKPageWindow::Revert(int confirm) {
  // A revert is refused from a frame window, or when CountSiblings reports other windows.
  if (view.openedFrame || CountSiblings() > 0) return 0;
  PKPageDocument* doc = GetPageDocument();
  std::vector<PKPageWindow*> frames;
  // Frame windows hold a pointer to a layer of the document, so they are gathered here and closed
  // before the revert replaces the document's content.
  ForEachPageWindow([&](PKPageWindow* w) {
    if (w != this && w->GetPageDocument() == doc && w->view.openedFrame) frames.push_back(w);
  });
  int ask = confirm;
  if (!frames.empty()) {
    if (confirm) {
      KxAlert alert;
      alert.SetAlertID(0xD0000084u, 0);
      if (alert.doAlert(kxwGetMainWnd()) != IDYES) {
        // While actions are playing, a refusal leaves as an exception instead of a plain 0. In
        // both cases nothing has been closed or changed yet.
        if (pkGetAppHost()->IsPlayingActions()) throw KxException(0x20010004, 0u);
        return 0;
      }
    }
    for (PKPageWindow* w : frames) {
      // The qualified name calls the document window's Close directly, past the override in this
      // class.
      w->PKDocWindow::Close();
      delete w;
    }
    // The user has already agreed to the question above, so the base is told not to ask a second
    // time.
    ask = 0;
  }
  if (!PKDocWindow::Revert(ask)) return 0;
  // The base's copies and the view's layers date from before the revert. Both are renewed first,
  // because the palette and view updates that follow read them.
  SyncDocumentBase();
  view.LoadLayerArray(1);
  Host()->RefreshLayerPalette();
  pkGetPageServices()->UpdatePageViews(GetPageDocument(), PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                              PageViewUpdate::Palettes |
                                                              PageViewUpdate::PropertyPalette);
  Host()->RedrawHistoryPalette();
  return 1;
}

void PKPageWindow::RedrawSiblings() {
  ForEachPageWindow([&](PKPageWindow* w) {
    if (w == this || w->GetPageDocument() != GetPageDocument()) return;
    // A frame window redraws the windows showing the same frame. A whole-page window redraws the
    // other whole-page windows, and those frame windows that have the flag behind the whole-page
    // button set.
    const bool match = view.openedFrame ? w->view.openedFrame == view.openedFrame
                                        : (!w->view.openedFrame || w->view.pageDisplayFlag1);
    if (match) w->Redraw();
  });
}

void PKPageWindow::UpdateSiblings(int) { UpdateSiblingsRect(nullptr); }

// Passes a changed page rectangle to the other windows of the document; null means all of the
// view. The rectangle stays in page coordinates, since each receiving window converts it with its
// own zoom and frame origin.
void PKPageWindow::UpdateSiblingsRect(const KxRect* pageRect) {
  PKLayer* current = view.GetCurrentLayer();
  // When the current layer is a selection layer, a change made in a frame window goes to all
  // windows of the page, not just those showing the same frame. No current layer counts as no
  // selection layer.
  const bool selectionLayer = current && current->GetTypeCode() == kLayerSelectArea;
  ForEachPageWindow([&](PKPageWindow* w) {
    if (w == this || w->GetPageDocument() != GetPageDocument()) return;
    bool match;
    if (view.openedFrame)
      match = w->view.openedFrame == view.openedFrame || selectionLayer;
    else
      match = !w->view.openedFrame || w->view.pageDisplayFlag1 || w->view.pageDisplayFlag2;
    if (match) w->UpdatePageRect(pageRect);
  });
}

void PKPageWindow::Activate(int restoreIfIconic) {
  // The place in the page-window list is updated even when there is no live window handle; the
  // real window is restored and activated only when there is one.
  PKPageWindowBase::Activate(restoreIfIconic);
  if (!m_hWnd || !::IsWindow(m_hWnd)) return;
  if (restoreIfIconic && ::IsIconic(m_hWnd)) ::SendMessageA(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  KxWindow::Activate();
}

void PKPageWindow::OnActivate(int activated) {
  PKPageWindowHost* h = Host();
  if (activated) {
    // The list is reordered before anything else, because the palettes refreshed below ask for the
    // first page window and must find this one.
    PKPageWindowBase::Activate(0);  // the page-window list follows the activation order
    SyncDocumentBase();
    h->AttachDigitizer(m_hWnd);
    h->EnableDigitizer(1);
    h->SetViewForAll(&view);
    // The digitizing mode depends on the kind of the selected tool. With no tool selected the mode
    // is left as it was.
    if (PKTool* selected = h->GetSelectedTool()) h->SetDigitizingMode(IsDigitizingToolKind(selected->kind) ? 1 : 0);
  } else {
    // The digitizer is taken down in the reverse of the order above: switched off first, then
    // detached from the window.
    h->EnableDigitizer(0);
    h->AttachDigitizer(nullptr);
    h->SetViewForAll(nullptr);
  }
  h->RefreshOtherToolPalettes();
  h->ApplyColorToCurrentLayer();
  h->RefreshToolOptionViews();
  h->SetToolOptionLayer(view.GetCurrentLayer());
  if (h->HasPropertyPalette()) {
    // The document comes from the first window in the list and not from this one, so on
    // deactivation it can be another window's page, or null when no page window is live.
    h->SetPropertyPaletteDocument(GetActivePageDocument());
    if (activated && pkGetAppHost()->IsEnabled()) h->RefreshPropertyPaletteCurrentPage();
  }
  h->RefreshLayerPalette();
  view.OnActivate(activated);
  PKDocWindow::OnActivate(activated);
}

void PKPageWindow::OnBeforeSave() {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (PKPageDocument* doc = GetPageDocument()) {
    PKLayerArray& layers = doc->GetLayers();
    // Thumbnails are renewed just for layers marked as modified. Entry 0 of the page's array is
    // passed over, whereas a group's children are taken from index 0.
    for (int i = 1; i < layers.GetCount(); ++i) {
      PKLayer* layer = layers.GetLayer(i);
      if (layer->IsModified()) layer->UpdateThumbnail();
      if (PKLayerArray* children = layer->IsGroupLayer() ? layer->GetChildArray() : nullptr)
        for (int j = 0; j < children->GetCount(); ++j)
          if (children->GetLayer(j)->IsModified()) children->GetLayer(j)->UpdateThumbnail();
    }
  }
  SetCursor(previous);
  Host()->RefreshLayerPalette();
}

void PKPageWindow::OnDocumentSaved() {
  // Saving can change the page's picture and its file name. Story windows are redrawn for their
  // thumbnails, and each window on this document builds its title again.
  for (PKDocWindow* w = GetFirstDocWindow(PKWindow::kStoryWindow); w; w = GetNextDocWindow(w, PKWindow::kStoryWindow))
    w->Redraw();
  ForEachPageWindow([&](PKPageWindow* w) {
    if (w->GetPageDocument() == GetPageDocument()) w->UpdateTitle();
  });
}

// ---- Bar ----

int PKPageWindow::IsRulerManipulatorUsable() const {
  const PKLayerArray* array = view.GetLayerArray();
  if (!array) return 0;
  for (int i = 0; i < array->GetCount(); ++i) {
    const PKLayer* layer = array->GetLayer(i);
    // One visible ruler layer is enough to make the manipulator usable; a hidden one does not
    // count.
    if (layer->IsRulerLayer() && layer->IsVisible()) return 1;
  }
  return 0;
}

// Copies the view's state into the bar's controls, one way only. Without a window handle it does
// nothing, so it may be called before the window is made.
void PKPageWindow::UpdateBar() {
  HWND h = m_hWnd;
  if (!h) return;
  char text[64];
  const double zoom = view.GetZoomScale();
  std::snprintf(text, sizeof text, "%4.1f", zoom * 100.0);
  SetItemText(h, kZoomBox, text);
  EnableItem(h, kZoomIn, zoom < view.maxZoom);
  EnableItem(h, kZoomOut, zoom > view.minZoom);
  int angle = view.GetRotationAngle();
  // Angles above 180 are shown as negative turns: 270 becomes -90 and 350 becomes -10, while 180
  // stays 180.
  if (angle > 180) angle -= 360;
  std::snprintf(text, sizeof text, "%d", angle);
  SetItemText(h, kAngleBox, text);
  CheckItem(h, kMirrorH, view.mirrorH);
  CheckItem(h, kMirrorV, view.mirrorV);
  CheckItem(h, kRulersButton, view.display.rulers);
  CheckItem(h, kTransparentButton, view.display.transparent);
  CheckItem(h, kManipulatorButton, view.display.rulerManipulator);
  EnableItem(h, kManipulatorButton, IsRulerManipulatorUsable());
  // While a selection is being transformed, the frame display buttons and the snap and ruler range
  // are disabled, so these settings cannot be switched from the bar midway.
  const int transforming = view.selectionTransform != 0;
  if (view.openedFrame) {
    EnableItem(h, kWholePageButton, !transforming);
    EnableItem(h, kPageImageButton, !transforming);
    CheckItem(h, kWholePageButton, view.pageDisplayFlag1);
    CheckItem(h, kPageImageButton, view.pageDisplayFlag2);
    EnableItem(h, kOpacityBox, 1);
    EnableItem(h, kOpacitySlider, 1);
    // The factor is 100/256, which turns a dimming on a scale of 256 into a percentage; the cast
    // cuts off the fraction. 128 gives 128.5 * 0.390625 = 50.2, shown as 50, and 256 gives 100.
    std::snprintf(text, sizeof text, "%d", static_cast<int>((view.dimming + 0.5) * 0.390625));
    SetItemText(h, kOpacityBox, text);
  } else {
    // These four controls apply to a frame view. On a whole page they are just disabled; their
    // text and check marks keep what they had.
    for (int id : {kWholePageButton, kPageImageButton, kOpacityBox, kOpacitySlider}) EnableItem(h, id, 0);
  }
  CheckItem(h, kSnapButton, view.snap);
  CheckItem(h, kSnapRulerButton, view.snapToRuler);
  CheckItem(h, kSnapGuidesButton, view.snapToGuides);
  CheckItem(h, kSnapGridButton, view.snapToGrid);
  CheckItem(h, kVanishButton, view.GetVanishRuler());
  CheckItem(h, kConcentrateButton, view.GetConcentrateRuler());
  CheckItem(h, kParallelButton, view.GetParallelRuler());
  for (int id = kSnapButton; id <= kSnapGridButton; ++id) EnableItem(h, id, !transforming);
}

void PKPageWindow::UpdateManipulatorButton() {
  if (m_hWnd) EnableItem(m_hWnd, kManipulatorButton, IsRulerManipulatorUsable());
}

void RefreshPageWindowBar(PKPageWindow* window) {
  if (window && window->GetHandle() && ::IsWindow(window->GetHandle())) window->UpdateBar();
}

// ---- Input ----

void PKPageWindow::OnLButtonDown(int x, int y, int doubleClick) {
  if (view.IsPointInView(x, y, 0)) {
    view.OnLButtonDown(x, y, doubleClick);
    return;
  }
  try {
    // A press outside the view adds a guide when the select-object tool is active and the point
    // lies in a ruler band. Other presses out here are ignored.
    PKTool* tool = Host()->GetActiveTool();
    PKPageDocument* doc = GetPageDocument();
    if (!tool || tool->kind != kToolSelectObject || !doc) return;
    const int left = view.IsPointInRulerBand(x, y, 1), top = view.IsPointInRulerBand(x, y, 0);
    if (left == top) return;  // neither band, or the corner where both meet
    KxPoint page = view.WindowToPagePoint(x, y);
    // A guide is positioned on the whole page, so the frame's origin is added back, the opposite
    // of the step in UpdatePageRect. With the origin at x 300, a point at 50 in the frame is 350
    // on the page.
    if (view.openedFrame) {
      KxPoint o = view.GetFrameOrigin(doc->GetPageInfo()->GetBaseResolution(), 0);
      page.x += o.x;
      page.y += o.y;
    }
    PKGuideRequest request;
    // The tool fills in its settings first, and the orientation and position set below then
    // replace whatever it put there.
    tool->GetGuideSettings(request);
    const double resolution = doc->GetPageInfo()->GetBaseResolution();
    // The left band gives orientation 0, placed by the y of the point; the top band gives
    // orientation 1, placed by its x. The position is stored as a length with the page's
    // resolution.
    request.guide.orientation = left ? 0 : 1;
    request.guide.position = KxLength(left ? page.y : page.x, KxLength::kUnitPixel, resolution);
    if (doc->AddGuide(request))
      pkGetPageServices()->UpdatePageViews(doc, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  } catch (...) {
    // The error is reported here, since otherwise the exception would travel on into the code that
    // dispatches window messages.
    pkAlertCaughtException(kxwGetMainWnd());
  }
}

void PKPageWindow::OnLButtonUp(int x, int y) {
  // A drag begun in the view may end outside it. A busy view still gets the release, or it would
  // go on dragging.
  if (view.IsPointInView(x, y, 0) || view.IsBusy()) view.OnLButtonUp(x, y);
}

void PKPageWindow::OnRButtonDown(int x, int y, int doubleClick) {
  if (view.IsPointInView(x, y, 0)) view.OnRButtonDown(x, y, doubleClick);
}

void PKPageWindow::OnRButtonUp(int x, int y) {
  const bool outside = !view.IsPointInView(x, y, 0) && !view.IsBusy();
  // Outside an idle view the menu opens at once and the view is not told. Inside, the view handles
  // the release first and the menu opens only if it returns 1.
  if (outside || view.OnRButtonUp(x, y) == 1) ShowContextMenu(x, y, 0);
}

void PKPageWindow::OnMouseMove(int x, int y) {
  // Windows behind the top one ignore pointer moves, so they change neither the cursor nor the
  // rulers.
  if (!IsTopWindow()) return;
  if (view.display.rulers) {
    // Bit 2 stands for the left band and bit 1 for the top one; just the bands under the pointer
    // are drawn again, both of them in the corner.
    uint16_t bits = 0;
    if (view.IsPointInRulerBand(x, y, 1)) bits |= 2;
    if (view.IsPointInRulerBand(x, y, 0)) bits |= 1;
    if (bits) {
      view.rulerRedraw = bits;
      view.DrawRulers(nullptr);
    }
  }
  // An idle view loses the pointer here: the cursor becomes an arrow and the tool is told it has
  // left. A busy view keeps getting moves beyond its edge, so a drag goes on.
  if (!view.IsPointInView(x, y, 0) && !view.IsBusy()) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (PKTool* tool = Host()->GetActiveTool()) tool->OnLeave();
    Host()->UpdateNavigatorView();
    return;
  }
  view.OnPointerMove(x, y);
}

void PKPageWindow::OnMouseLeave() {
  if (PKTool* tool = Host()->GetActiveTool()) tool->OnLeave();
  Host()->UpdateNavigatorView();
}

void PKPageWindow::OnPenPackets(const PKPenPacket* packets, intptr_t count) {
  // The count comes from the message's lParam: a forged or damaged message
  // never makes the view read past the 128 packets a batch holds.
  if (count < 0) count = 0;
  if (count > kMaxPacketsPerMessage) count = kMaxPacketsPerMessage;
  view.OnPenPackets(packets, static_cast<int>(count));
}

void PKPageWindow::OnMouseWheel(int delta) {
  PKPageWindowHost* h = Host();
  try {
    if (h->IsKeyDown(VK_SHIFT)) {
      // Shift turns the view by 5 degrees whatever the size of delta, and the result is wrapped
      // into 0 to 359: 358 + 5 gives 3, and 2 - 5 gives 357.
      int angle = view.GetRotationAngle() + (delta >= 0 ? 5 : -5);
      if (angle < 0) angle += 360;
      if (angle >= 360) angle -= 360;
      view.SetRotation(1, angle, 0, 0);
    } else if (h->IsKeyDown(VK_CONTROL)) {
      // The zoom changes in proportion to itself. One wheel notch is a delta of 120, so a zoom of
      // 1.0 becomes 1.12 upwards and 0.88 downwards.
      const double s = view.GetZoomScale();
      view.SetZoom(s + s * delta * 0.001, nullptr, 0);
    } else {
      HWND bar = m_hWnd ? GetDlgItem(m_hWnd, PKPageView::kScrollBarV) : nullptr;
      if (!bar || !IsWindowEnabled(bar)) return;
      // Scrolling moves by a fixed 100 per message, however large delta is. Alt sends the step
      // along x instead of y.
      const int step = delta <= 0 ? 100 : -100;
      if (h->IsKeyDown(VK_MENU))
        view.ScrollBy(step, 0, 0, 1);
      else
        view.ScrollBy(0, step, 0, 1);
    }
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
  }
}

int PKPageWindow::OnKeyDown(int vk, int down) {
  POINT p;
  Host()->GetCursorClientPos(m_hWnd, p);
  PKPageWindowHost* h = Host();
  // While the application host is disabled, Escape or Enter brings a hidden property palette in
  // mode 0 back into sight. The key still goes on to the view afterwards.
  if (!pkGetAppHost()->IsEnabled() && down == 1 && (vk == VK_ESCAPE || vk == VK_RETURN) && h->HasPropertyPalette() &&
      h->GetPropertyPaletteMode() == 0 && !h->IsPropertyPaletteShown())
    h->ShowPropertyPalette();
  return view.OnKeyDown(vk, p.x, p.y, down);
}

int PKPageWindow::OnKeyUp(int vk, int down) {
  POINT p;
  Host()->GetCursorClientPos(m_hWnd, p);
  if (view.IsPointInView(p.x, p.y, 0)) return view.OnKeyUp(vk, p.x, p.y, down);
  return 1;
}

// ---- view.pff ----

namespace {

// The first plain, visible file with the extension "qst" in the folder.
int FindStoryFileIn(const KxFilePath& folder, KxFilePath& out) {
  KxFilePath pattern = folder;
  pattern += "*.qst";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  do {
    // In a do-while loop, continue jumps to the condition, so a skipped entry still moves the
    // search on to the next file.
    if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) continue;
    KxFilePath candidate = folder;
    candidate += data.cFileName;
    // Windows also matches a pattern against short 8.3 names, so "*.qst" can return a file with a
    // longer extension. The extension is therefore tested again on the full name.
    if (!candidate.IsExtensionFile("qst")) continue;
    out = candidate;
    found = 1;
  } while (!found && FindNextFileA(find, &data));
  FindClose(find);
  return found;
}

int ViewStateFile(PKPageDocument* doc, KxFilePath& out) {
  KxFilePath path;
  // A document not yet saved has no folder, so there is no state file to read or write. Pages kept
  // in one folder share the same view.pff.
  if (!doc || doc->IsNewDocument() || !doc->GetDocumentFilePath(path)) return 0;
  out = path;
  out.SetFileName("view.pff");
  return 1;
}

// Whether the view's canvas is laid out as the stored transform state says:
// zoom, canvas sizes, origin, turn and mirrors, scroll margins and the
// transform words. The stored centre, the render zoom and the render canvas
// size that follows it do not move the canvas and are not compared.
bool SameCanvasLayout(const PKPageEditView& view, const int32_t stored[kViewInfoWords]) {
  int32_t now[kViewInfoWords];
  view.GetTransformState(now);
  for (int i = 0; i < kViewInfoWords; ++i) {
    if (i == 1 || i == 2 || i == 3 || i == 8 || i == 9) continue;
    if (now[i] != stored[i]) return false;
  }
  return true;
}

}  // namespace

void PKPageWindow::LoadViewState() {
  // Becomes true only after a whole record has been applied. A missing file, a rejected record or
  // an exception leaves it false, and the page is fitted to the window instead.
  bool placed = false;
  try {
    KxFilePath path;
    // The stored placement is used only when CountSiblings reports no other window, the same
    // condition under which SaveViewState writes it.
    if (CountSiblings() == 0 && ViewStateFile(GetPageDocument(), path)) {
      KxPreferenceFile file;
      if (file.OpenPreferenceFile(0, path)) {
        int left = 0, top = 0, right = 0, bottom = 0, showCmd = 1, scrollX = -1, scrollY = -1;
        // One missing edge sets all four to 0. The test left < right then fails, so a partial
        // rectangle is rejected as a whole along with the view record.
        if (!file.GetPreferenceFile("WindowLeft", left) || !file.GetPreferenceFile("WindowTop", top) ||
            !file.GetPreferenceFile("WindowRight", right) || !file.GetPreferenceFile("WindowBottom", bottom))
          left = top = right = bottom = 0;
        file.GetPreferenceFile("WindowShowCmd", showCmd);
        uint8_t info[kViewInfoSize];
        // A record of another size or with an impossible zoom is not ours to
        // trust: the view then keeps its state and fits the page below.
        bool infoValid = file.GetPreferenceFile("ViewInfo", kViewInfoSize, info);
        int32_t words[kViewInfoWords];
        if (infoValid) {
          // Words are stored high byte first, as SaveViewState writes them, whatever the machine's
          // own byte order. The bytes 0, 0, 16, 0 give 4096, which as the first word is a zoom of
          // 1.
          for (int i = 0; i < kViewInfoWords; ++i)
            words[i] = static_cast<int32_t>(uint32_t(info[4 * i]) << 24 | uint32_t(info[4 * i + 1]) << 16 |
                                            uint32_t(info[4 * i + 2]) << 8 | uint32_t(info[4 * i + 3]));
          infoValid = words[0] >= kViewInfoMinZoom && words[0] <= kViewInfoMaxZoom;
        }
        file.GetPreferenceFile("ScrHorzPos", scrollX);
        file.GetPreferenceFile("ScrVertPos", scrollY);
        file.ClosePreferenceFile();
        if (infoValid && left < right && top < bottom) {
          view.SetTransformState(words);
          RECT mdi{0, 0, 0, 0};
          if (HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr) ::GetClientRect(client, &mdi);
          WINDOWPLACEMENT wp;
          std::memset(&wp, 0, sizeof wp);
          wp.length = sizeof wp;
          if (m_hWnd) GetWindowPlacement(m_hWnd, &wp);
          // The stored rectangle is clipped to the client area of the parent, which may be smaller
          // now. With a parent 1200 wide, a right edge stored as 1500 becomes 1200.
          wp.rcNormalPosition.left = std::max<LONG>(left, mdi.left);
          wp.rcNormalPosition.top = std::max<LONG>(top, mdi.top);
          wp.rcNormalPosition.right = std::min<LONG>(right, mdi.right);
          wp.rcNormalPosition.bottom = std::min<LONG>(bottom, mdi.bottom);
          // A window saved while minimized is opened at normal size, so the page does not come up
          // as an icon.
          wp.showCmd = (showCmd == SW_SHOWMINIMIZED || showCmd == SW_MINIMIZE || showCmd == SW_SHOWMINNOACTIVE)
                           ? SW_SHOWNORMAL
                           : static_cast<UINT>(showCmd);
          if (m_hWnd) SetWindowPlacement(m_hWnd, &wp);
          view.SetScrollX(scrollX);
          view.SetScrollY(scrollY);
          // SetZoom places the page from the saved centre, so the scroll positions go in first and
          // the centre is taken from them before the zoom is set.
          view.SaveCenter();
          view.SetZoom(view.GetZoomScale(), nullptr, 1);
          // The zoom placed the bars again from the centre, a whole page
          // point, which can land a pixel away from where the page was left.
          // When the canvas is laid out as it was (same zoom, turn, page and
          // margins, that is a view of the same size), the stored positions
          // show exactly the view the user left, and they are put back.
          if (SameCanvasLayout(view, words)) view.RestoreScrollPositions(scrollX, scrollY);
          placed = true;
        }
      }
    }
  } catch (...) {
    placed = false;
  }
  if (!placed) {
    try {
      // If even the fit fails, the error is dropped and the window opens with the view as it
      // stands.
      view.ZoomToFit(0);
    } catch (...) {
    }
  }
}

void PKPageWindow::SaveViewState() {
  // Errors are swallowed because this runs while the window is being destroyed; losing the view
  // state must not stop that.
  try {
    PKPageDocument* doc = GetPageDocument();
    KxFilePath path;
    if (CountSiblings() != 0 || !doc || doc->IsReadOnly() || !ViewStateFile(doc, path)) return;
    int32_t words[kViewInfoWords];
    view.GetTransformState(words);
    uint8_t info[kViewInfoSize];
    for (int i = 0; i < kViewInfoWords; ++i) {
      const uint32_t w = static_cast<uint32_t>(words[i]);
      info[4 * i] = uint8_t(w >> 24);
      info[4 * i + 1] = uint8_t(w >> 16);
      info[4 * i + 2] = uint8_t(w >> 8);
      info[4 * i + 3] = uint8_t(w);
    }
    WINDOWPLACEMENT wp;
    std::memset(&wp, 0, sizeof wp);
    wp.length = sizeof wp;
    // Without a window handle the rectangle stays all zero. LoadViewState rejects such a rectangle
    // and fits the page.
    wp.showCmd = SW_SHOWNORMAL;
    if (m_hWnd) GetWindowPlacement(m_hWnd, &wp);
    // The preference file replaces view.pff in one step through a temporary
    // file in the page folder: an unwritable folder leaves the old file.
    KxPreferenceFile file;
    file.OpenPreferenceFile(1, path);
    file.SetPreferenceFile("WindowLeft", static_cast<int>(wp.rcNormalPosition.left));
    file.SetPreferenceFile("WindowTop", static_cast<int>(wp.rcNormalPosition.top));
    file.SetPreferenceFile("WindowRight", static_cast<int>(wp.rcNormalPosition.right));
    file.SetPreferenceFile("WindowBottom", static_cast<int>(wp.rcNormalPosition.bottom));
    file.SetPreferenceFile("WindowShowCmd", static_cast<int>(wp.showCmd));
    file.SetPreferenceFile("ViewInfo", kViewInfoSize, static_cast<const void*>(info));
    file.SetPreferenceFile("ScrHorzPos", view.GetScrollX());
    file.SetPreferenceFile("ScrVertPos", view.GetScrollY());
    file.ClosePreferenceFile();
    // The attribute is set after closing, since the file is put in place only then. It hides
    // view.pff from ordinary folder listings.
    SetFileAttributesA(path, FILE_ATTRIBUTE_HIDDEN);
  } catch (...) {
  }
}

// ---- Title ----

int PKPageWindow::GetStoryFilePath(KxFilePath& out) {
  PKPageDocument* doc = GetPageDocument();
  KxFilePath page;
  if (!doc || doc->IsNewDocument() || !doc->GetDocumentFilePath(page)) return 0;
  return FindStoryFileOfPage(page, out);
}

int PKPageWindow::FindStoryFileOfPage(const KxFilePath& page, KxFilePath& out) {
  if (page.IsEmpty()) return 0;
  // page: story/NNNN/name.qpg; the story file lies in story/.
  KxFilePath pageFolder, storyFolder;
  // The folder is taken twice: story/0001/a.qpg gives story/0001 and then story. Near a drive's
  // root there may be no further parent, so an empty or unchanged result is refused below.
  page.GetFolderPath(pageFolder);
  pageFolder.GetFolderPath(storyFolder);
  if (storyFolder.IsEmpty() || storyFolder == pageFolder || !storyFolder.IsFolder()) return 0;
  return FindStoryFileIn(storyFolder, out);
}

PKDocWindow* PKPageWindow::FindStoryWindow() {
  KxFilePath story, page;
  // The first call succeeds only with a document present, so the second may use the pointer
  // without a test.
  if (!GetStoryFilePath(story) || !GetPageDocument()->GetDocumentFilePath(page)) return nullptr;
  // Only a story that is already open in a window is found; the story file itself is not opened
  // here.
  PKDocWindow* window = pkGetAppHost()->FindDocWindowByPath(story, PKWindow::kStoryWindow);
  auto* doc = window ? dynamic_cast<PKStoryDocument*>(window->document) : nullptr;
  if (!doc) return nullptr;
  // Only a page the story lists is one of its pages: a page folder beside a story may
  // hold a page of its own.
  for (int i = 0; i < doc->GetEntryCount(); ++i) {
    KxFilePath file;
    doc->GetEntry(i)->FindPageFile(file);
    if (file == page) return window;
  }
  return nullptr;
}

// Tells only that a story file lies in the folder above the page's own. Whether the story lists
// this page is checked by FindStoryWindow.
int PKPageWindow::IsInStory() {
  KxFilePath path;
  return GetStoryFilePath(path);
}

void PKPageWindow::UpdateTitle() {
  PKPageDocument* doc = GetPageDocument();
  if (!doc || !m_hWnd) return;
  KxString name;
  if (doc->IsNewDocument())
    doc->GetNewDocumentName(name);
  else
    doc->GetDocumentFileName(name);
  std::string title;
  char buffer[512];
  if (view.openedFrame) {
    KxString kindName;
    LoadDocumentString(kindName, kFrameKindNameId);
    std::snprintf(buffer, sizeof buffer, "[%s] %s[%s]", name.GetStr(), kindName.GetStr(), view.openedFrame->GetName().GetStr());
    title = buffer;
  } else {
    const PKPageInfo* info = doc->GetPageInfo();
    const double r = info->GetBaseResolution();
    char size[128], dpi[32];
    const int unit = info->GetUnit();
    if (unit == 0) {
      std::snprintf(size, sizeof size, "%d * %d%s", info->GetPageWidth().GetAsPixel(r), info->GetPageHeight().GetAsPixel(r),
                    "pixel");
    } else {
      const char* unitName = unit == 1 ? "cm" : unit == 2 ? "mm" : unit == 3 ? "inch" : "";
      std::snprintf(size, sizeof size, "%4.2f * %4.2f%s", info->GetPageWidth().GetAs(unit),
                    info->GetPageHeight().GetAs(unit), unitName);
    }
    std::snprintf(dpi, sizeof dpi, "%ddpi", static_cast<int>(r));
    // A page of 600 by 800 pixels at 350 dpi, named p1, reads "[p1] (600 * 800pixel 350dpi)".
    std::snprintf(buffer, sizeof buffer, "[%s] (%s %s)", name.GetStr(), size, dpi);
    title = buffer;
    // The plain title is built first because StoryPageTitle leaves it untouched when it cannot
    // name the page.
    if (PKDocWindow* story = FindStoryWindow()) StoryPageTitle(static_cast<PKStoryDocument*>(story->document), doc, size, dpi, title);
  }
  SetWindowTextA(m_hWnd, title.c_str());
  SetTitle(title.c_str());
}

// A page of a story is named after the story and its page numbers, and the
// entry's own name when it has one.
void PKPageWindow::StoryPageTitle(PKStoryDocument* story, PKPageDocument* doc, const char* size, const char* dpi,
                                  std::string& title) {
  std::string pages, memo;
  if (!StoryPageName(story, doc, pages, memo)) return;
  char buffer[1024];
  if (memo.empty())
    std::snprintf(buffer, sizeof buffer, "[%s] (%s %s)", pages.c_str(), size, dpi);
  else
    std::snprintf(buffer, sizeof buffer, "[%s] (%s %s) - [%s]", pages.c_str(), size, dpi, memo.c_str());
  title = buffer;
}

// Finds the page among the story's entries and builds its name from the story's title and page
// numbers. It returns false, with name and memo unchanged, when no numbered entry has the page's
// path.
bool PKPageWindow::StoryPageName(PKStoryDocument* story, PKPageDocument* doc, std::string& name, std::string& memo) {
  KxFilePath pagePath;
  if (!story || !doc || !doc->GetDocumentFilePath(pagePath)) return false;
  KxString storyName = story->GetTitle();
  // A story without a title goes by its file name, less the extension.
  if (storyName.IsEmpty()) {
    KxFilePath storyPath;
    story->GetDocumentFilePath(storyPath);
    KxString extension;
    storyPath.GetNameAndExtension(storyName, extension);
  }
  // Counts the pages before the current entry. For a single page, a spread and a single page it is
  // 0, 1 and 3, so they are numbered 1, 2 and 3 together, and 4. Extra entries have no number and
  // do not move the count.
  int page = 0;
  for (int i = 0; i < story->GetEntryCount(); ++i) {
    PKStoryLayer* entry = story->GetEntry(i);
    if (entry->IsExtra()) continue;
    KxFilePath file;
    entry->FindPageFile(file);
    if (file == pagePath) {
      KxString format;
      char pages[512];
      if (entry->IsSingle()) {
        LoadViewString(format, kStorySinglePageId);
        // The format comes from the string resources. It must take a string and one integer here,
        // and a string and two integers for a spread, in that order.
        std::snprintf(pages, sizeof pages, format.GetStr(), storyName.GetStr(), page + 1);
      } else {
        LoadViewString(format, kStorySpreadId);
        std::snprintf(pages, sizeof pages, format.GetStr(), storyName.GetStr(), page + 1, page + 2);
      }
      name = pages;
      memo = entry->GetMemo().GetStr();
      return true;
    }
    page += entry->IsSingle() ? 1 : 2;
  }
  return false;
}

void PKPageWindow::GetDocumentTitle(KxString& out) {
  PKPageDocument* doc = GetPageDocument();
  std::string name, memo;
  // The name from the story is used only for a saved page that an open story lists; other pages
  // get the base's title.
  if (doc && !doc->IsNewDocument())
    if (PKDocWindow* story = FindStoryWindow())
      if (StoryPageName(static_cast<PKStoryDocument*>(story->document), doc, name, memo)) {
        out = name.c_str();
        return;
      }
  PKDocWindow::GetDocumentTitle(out);
}

// ---- Active page ----

PKPageDocument* GetActivePageDocument() {
  PKPageWindow* w = PKPageWindow::GetFirstPageWindow();
  return w ? w->GetPageDocument() : nullptr;
}

// The pointer leads to a member of the window, so it is valid only while that window exists. It is
// null when no page window is live.
PKPageEditView* GetActivePageEditView() {
  PKPageWindow* w = PKPageWindow::GetFirstPageWindow();
  return w ? &w->view : nullptr;
}

int PKPageWindow::OpenDocument(const KxFilePath& path) {
  // Only a failure of the base's open gives 0. Missing or unreadable layers bring up an alert, but
  // the document stays open and the result is 1.
  if (!PKDocWindow::OpenDocument(path)) return 0;
  const PKPageDocument* page = GetPageDocument();
  if (!page) return 1;
  KxString name;
  path.GetFileName(name);
  if (page->GetMissingLayerCount() > 0) {
    // One line a layer, its file's name and its kind, as many as the message
    // holds; "..." for the rest.
    std::string list;
    bool cut = false;
    for (int i = 0; i < page->GetKeptEntryCount() && !cut; ++i) {
      const PKKeptLayerEntry& entry = page->GetKeptEntry(i);
      if (!entry.missing) continue;
      std::string line = entry.fileName.GetStr();
      KxString kind;
      // GetUiKindName returns 0 on success. Without a kind name the line holds just the file name.
      if (GetUiKindName(kind, GetUiKindFromType(entry.type, 0, nullptr)) == 0 && !kind.IsEmpty())
        line += pkUtf8ToAnsi(" (") + kind.GetStr() + ")";
      // Four bytes are held back for the closing "\n...", leaving 251, and the 1 counts the line
      // break. A list of 240 bytes still takes a line of 10 (251), but one of 11 makes 252 and is
      // cut. Sizes are bytes, so a double-byte character counts as two.
      if (list.size() + line.size() + 1 > kAlertInsertRoom - 4) {
        cut = true;
        list += "\n...";
        continue;
      }
      if (!list.empty()) list += '\n';
      list += line;
    }
    KxAlert alert;
    alert.SetAlertID(kAlertMissingLayers, 0, name.GetStr(), list.c_str());
    alert.doAlert(nullptr);
  }
  // This count is separate from the missing files, so a page with both problems shows two alerts,
  // one after the other.
  if (page->GetUnreadLayerCount() > 0) {
    KxAlert alert;
    alert.SetAlertID(kAlertUnreadLayers, 0, name.GetStr());
    alert.doAlert(nullptr);
  }
  return 1;
}

}  // namespace PKTOOL
