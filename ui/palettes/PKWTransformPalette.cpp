/*
 * Runs the pages of a transform inside a tab control and fits the palette window around them.
 * OpenTransform leads to the view's Open, which drops old pages, builds new ones and registers the
 * view with the transform tool's host. The tool then reports back through the Owner methods, while
 * Enter, Escape and the palette's Decide and Cancel post button clicks to the view. A click ends
 * in ClosePages, which closes the pages from last to first; a transform that ends elsewhere comes
 * in through CloseTransform, which detaches the pages but keeps them until the next Open. The
 * pages vector and the tabs share one order, so a tab index is also a page index.
 */
#include "PKWTransformPalette.h"

#include <algorithm>
#include <new>

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKPageDocument.h"
#include "PKPalettesTemplates.h"
#include "PKSelectAreaTransformHost.h"
#include "PKToolManager.h"
#include "PKToolService.h"
#include "PKToolTransform.h"
#include "PKImageTransformer.h"
#include "PKPageInfo.h"
#include "PK2DRXInfo.h"
#include "PK2DRXSettings.h"
#include "PKWImport2DRXDlg.h"
#include "PKWTransformDlg.h"
#include "PKWTransformFilterDlg.h"
#include "PKWTransformLayerDlg.h"
#include "win32/commctrl.h"
#include "win32/gdi_user.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// Null when there is no tool manager, no transform tool, or a host of another type; a dynamic_cast
// of a null pointer gives null, so the last step needs no check of its own.
PKSelectAreaTransformHost* TransformHost() {
  PKToolManager* manager = pkGetToolManager();
  auto* tool = manager ? dynamic_cast<PKToolTransform*>(manager->FindTool(PKToolTransform::kKind)) : nullptr;
  return tool ? dynamic_cast<PKSelectAreaTransformHost*>(tool->GetHost()) : nullptr;
}

// The child's rectangle in the parent's client coordinates. The RECT is passed as two points, its
// top left and bottom right corners.
RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

int PKWTransformView::s_keepAspect = 0;
int PKWTransformView::s_showPageImage = 1;

// ---- The panel ----------------------------------------------------------------------------------

PKWTransformView::PKWTransformView() = default;

// The host must forget this view before it goes, or it would keep a pointer to a destroyed owner.
PKWTransformView::~PKWTransformView() {
  AttachToTool(0);
  DropPages();
}

void PKWTransformView::DropPages() {
  // Without closing: the numeric page lets go of the transform first, and
  // each page's window goes with the page.
  if (numeric) numeric->Release();
  // The numeric page is in the list as well, so it is deleted here and its pointer is just cleared
  // afterwards.
  for (PKWPropertyChildDlg* page : pages) delete page;
  pages.clear();
  numeric = nullptr;
}

void PKWTransformView::BindControls() {
  tabs.Attach(::GetDlgItem(m_hWnd, kTab));
  m_controls.Add(&tabs);
  RegisterControl(&decideButton, kDecide);
  RegisterControl(&cancelButton, kCancel);
  RegisterControl(&showPageImage, kShowPageImage);
}

int PKWTransformView::OnInitDialog() {
  tabs.SetOwnerView(this);
  // The numeric page's tab; its page comes with each transform (Open).
  KxString title;
  LoadPalettesString(title, kStringNumericTab);
  // A tab without a page window, so the empty panel has something to show; Open removes it with
  // RemoveAllTabs before adding the real tabs.
  tabs.AddPage(nullptr, title, -1);
  tabs.SelectPage(0);
  return PKWChildViewDialog::OnInitDialog();
}

// Gives -1 until the tab control exists, which matches no page index.
int PKWTransformView::GetCurrentTab() const { return tabs.GetHandle() ? tabs.GetCurSel() : -1; }

int PKWTransformView::GetPreviousTab() { return tabs.GetPreviousSelection(); }

PKLayer* PKWTransformView::GetTargetLayer() const {
  return numeric && GetCurrentTab() == 0 ? numeric->GetTargetLayer() : nullptr;
}

PKWPropertyChildDlg* PKWTransformView::FindChild(int kind, int currentOnly) const {
  const int current = GetCurrentTab();
  for (size_t i = 0; i < pages.size(); ++i) {
    // Works because AddTab appends the page and its tab together, so index i means the same in
    // both.
    if (currentOnly && static_cast<int>(i) != current) continue;
    if (PKWPropertyChildDlg* found = pages[i]->FindByKind(kind, currentOnly)) return found;
  }
  return nullptr;
}

// With no valid tab index, such as -1, the numeric page stands in, and that may be null.
PKWPropertyChildDlg* PKWTransformView::CurrentPage() const {
  const int current = GetCurrentTab();
  if (current >= 0 && current < static_cast<int>(pages.size())) return pages[current];
  return numeric;
}

void PKWTransformView::AddTab(PKWPropertyChildDlg* page, uint32_t stringId) {
  KxString title;
  LoadPalettesString(title, stringId);
  pages.push_back(page);
  tabs.AddPage(page->GetHandle(), title, -1);
  // Above the tab control, which spans it: the page takes the clicks.
  ::SetWindowPos(page->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Empties the control, its page list and the remembered selection together, so that no old index
// outlives the tabs. The page objects are the business of DropPages or ClosePages.
void PKWTransformView::RemoveAllTabs() {
  if (tabs.GetHandle()) ::SendMessageA(tabs.GetHandle(), TCM_DELETEALLITEMS, 0, 0);
  tabs.m_pages.RemoveAll();
  tabs.m_nPreviousSelection = 0;
}

// Detaching clears the owner just when it is this view, so a late detach cannot cut off another
// view that has registered since. Without a host nothing happens.
void PKWTransformView::AttachToTool(int attach) {
  PKSelectAreaTransformHost* host = TransformHost();
  if (!host) return;
  if (attach)
    host->SetOwnerView(this);
  else if (host->GetOwnerView() == this)
    host->SetOwnerView(nullptr);
}

// While closing is set, OnClickedDecide, OnClickedCancel and ReleaseTransform return at once, so a
// call that comes back here during a page's Close cannot start a second pass over the same list.
// The reverse order also lets the filter and layer pages finish with the job before the numeric
// page ends the transform.
void PKWTransformView::ClosePages(int decide) {
  closing = 1;
  // The last page first; the numeric page, which ends the transform, last.
  while (!pages.empty()) {
    // The page leaves the list, and numeric is cleared, before Close runs, because the page may no
    // longer exist when Close returns.
    PKWPropertyChildDlg* page = pages.back();
    pages.pop_back();
    if (page == numeric) numeric = nullptr;
    // A closed page deletes itself; one that refuses to close is dropped.
    if (page->Close(decide ? 1 : 0, 1) != 1) delete page;
  }
  AttachToTool(0);
  closing = 0;
}

namespace {

// The pages that Open makes put the focus into their first edit as they are
// made, which activates the palette. The keys stay where they were: with the
// page window, whose free transform places the picture on Return, unless
// the palette itself was the active window.
class KeepKeyboard {
public:
  // Notes the active window and the focus before any page is created; the destructor compares
  // against them.
  explicit KeepKeyboard(HWND view) : m_view(view), m_active(::GetActiveWindow()), m_focus(::GetFocus()) {}
  ~KeepKeyboard() {
    const HWND own = m_view && ::IsWindow(m_view) ? ::GetAncestor(m_view, GA_ROOT) : nullptr;
    // Nothing to restore when the palette window is gone, no window was active before, the palette
    // was already active, or the earlier window has been destroyed.
    if (!own || !m_active || m_active == own || !::IsWindow(m_active)) return;
    // If some third window has become active meanwhile, it is left alone.
    if (::GetActiveWindow() != own) return;
    ::SetActiveWindow(m_active);
    // The old focus window may have been destroyed or moved to another top-level window, so it
    // gets the focus back just when it still belongs to the reactivated one.
    if (m_focus && ::IsWindow(m_focus) && ::GetAncestor(m_focus, GA_ROOT) == m_active) ::SetFocus(m_focus);
  }
  KeepKeyboard(const KeepKeyboard&) = delete;
  KeepKeyboard& operator=(const KeepKeyboard&) = delete;

private:
  HWND m_view, m_active, m_focus;
};

}  // namespace

// Builds the pages for one transform. A plain transform gets the numeric page alone; an image
// being placed also gets a layer or line-and-tone page and a filter page. Extra pages that cannot
// be created are left out and the rest still works, but without the numeric page Open gives up and
// the panel stays empty. The keyboard guard is the first local, so it is destroyed last, on every
// return path.
void PKWTransformView::Open(PKSelectArea* area, PKPageDocument* document) {
  const KeepKeyboard keys(m_hWnd);
  // Pages left from a transform that ended without the buttons never act
  // on this one.
  DropPages();
  RemoveAllTabs();
  pageImage.Clear();
  auto* page = new (std::nothrow) PKWTransformDlg;
  if (!page) return;
  if (!page->Create(m_hWnd)) {
    delete page;
    return;
  }
  numeric = page;
  AddTab(page, kStringNumericTab);
  page->SetTarget(area);
  AttachToTool(1);
  PKImageTransformer* job = document ? document->GetTransformer() : nullptr;
  HWND check = showPageImage.GetHandle();
  // No import job means a plain transform. Its page-image box is disabled as well as hidden, and
  // ShowPageImageAgain relies on that to leave the stored choice alone.
  if (!job) {
    page->SetKeepAspect(s_keepAspect);
    page->ShowAutoAdjust(0);
    tabs.SelectPage(0);
    if (check) {
      ::ShowWindow(check, SW_HIDE);
      ::EnableWindow(check, FALSE);
      showPageImage.SetCheck(s_showPageImage);
    }
    FitToContent();
    return;
  }
  // An image being placed: it keeps its aspect, and its layer (or
  // line-and-tone) settings and its filters get pages of their own.
  page->SetKeepAspect(1);
  page->ShowAutoAdjust(1);
  // Kinds 0 and 3 get the layer page in the else branch; the other kinds are line-and-tone.
  if (job->kind != 0 && job->kind != 3) {
    // A line-and-tone import: its conversion settings, which convert on decide.
    PK2DRXInfo record;
    job->StoreParams(&record);
    PK2DRXSettings settings;
    settings.TakeInfo(record);
    if (auto* lineTone = new (std::nothrow) PKWImport2DRXDlg) {
      lineTone->SetTarget(document, settings, 0, 0);
      if (lineTone->CreateAsChild(m_hWnd)) AddTab(lineTone, kString2DRXTab);
      else delete lineTone;
    }
  } else if (auto* layer = new (std::nothrow) PKWTransformLayerDlg) {
    const PKPageInfo* info = document->GetPageInfo();
    // The job is handed over before Create because the page's OnInitDialog fills its controls from
    // it. Without page information the panel gets default lengths and resolution 0.
    layer->SetJob(job, info ? info->GetPageWidth() : KxLength(), info ? info->GetPageHeight() : KxLength(),
                  info ? static_cast<int32_t>(info->GetBaseResolution()) : 0);
    if (layer->Create(m_hWnd)) AddTab(layer, kStringLayerTab);
    else delete layer;
  }
  if (auto* filters = new (std::nothrow) PKWTransformFilterDlg) {
    filters->SetJob(job);
    if (filters->Create(m_hWnd)) AddTab(filters, kStringFilterTab);
    else delete filters;
  }
  // Opens on the first extra page if there is one, otherwise on the numeric page. The previous
  // selection is set to the same index, so the remembered tab is one that exists.
  const int second = pages.size() > 1 ? 1 : 0;
  tabs.SelectPage(second);
  tabs.m_nPreviousSelection = second;
  if (check) {
    ::ShowWindow(check, SW_SHOW);
    ::EnableWindow(check, TRUE);
  }
  // The page image is captured first, then shown or hidden by the choice kept from the last
  // placement.
  pageImage.Capture(document);
  showPageImage.SetCheck(s_showPageImage);
  pageImage.Apply(s_showPageImage);
  FitToContent();
}

// Posted rather than sent: the click is handled after the caller has returned, so the transform
// does not end underneath the tool code that asked for it. BN_CLICKED is 0, which is the high word
// ProcessWindowMessage tests for.
void PKWTransformView::PressDecide() {
  if (m_hWnd) ::PostMessageA(m_hWnd, WM_COMMAND, MAKELONG(kDecide, BN_CLICKED), (LPARAM)decideButton.GetHandle());
}

void PKWTransformView::PressCancel() {
  if (m_hWnd) ::PostMessageA(m_hWnd, WM_COMMAND, MAKELONG(kCancel, BN_CLICKED), (LPARAM)cancelButton.GetHandle());
}

// Does nothing without pages or during a close. The focus tests come before any change of state,
// so an Enter that belongs to a field leaves the transform running untouched.
void PKWTransformView::OnClickedDecide() {
  if (pages.empty() || closing) return;
  // Enter in a numeric field is that field's.
  if (GetCurrentTab() == 0 && numeric) {
    HWND focus = ::GetFocus();
    for (int field = 0; field < PKWTransformDlg::kFieldCount; ++field)
      if (focus && focus == numeric->Edit(field).GetHandle()) return;
  }
  if (GetCurrentTab() == 1 && pages.size() > 1) {
    HWND focus = ::GetFocus();
    // Enter in the conversion settings is theirs unless "确定" has the focus;
    // Enter over the page (the free transform presses "确定") places.
    if (dynamic_cast<PKWImport2DRXDlg*>(pages[1]) && focus && ::IsChild(m_hWnd, focus) &&
        focus != decideButton.GetHandle())
      return;
    if (auto* layer = dynamic_cast<PKWTransformLayerDlg*>(pages[1])) {
      HWND panel = layer->Panel().GetHandle();
      // The name and threshold edits of the layer panel keep their Enter; with the focus elsewhere
      // on that page the click goes through.
      if (focus && panel && (focus == ::GetDlgItem(panel, PKWNewLayerCtrl::kNameId) ||
                             focus == ::GetDlgItem(panel, PKWNewLayerCtrl::kThresholdId)))
        return;
    }
  }
  ShowPageImageAgain();
  // Must be read before ClosePages clears numeric. With more pages the switch was set to 1 by Open
  // for the placed image, so it is not kept as the user's choice.
  if (pages.size() == 1 && numeric) s_keepAspect = numeric->IsKeepAspect();
  ClosePages(1);
}

void PKWTransformView::OnClickedCancel() {
  if (pages.empty() || closing) return;
  ShowPageImageAgain();
  ClosePages(0);
}

void PKWTransformView::ShowPageImageAgain() {
  // An enabled box means that an image was being placed and the box was offered to the user.
  if (showPageImage.GetHandle() && ::IsWindowEnabled(showPageImage.GetHandle()))
    s_showPageImage = showPageImage.GetCheck();
  pageImage.Apply(1);
}

// Takes effect at once, but the choice is stored in s_showPageImage when decide or cancel runs,
// not here.
void PKWTransformView::OnClickedShowPageImage() { pageImage.Apply(showPageImage.GetCheck()); }

// Ignored during ClosePages, which is already taking the pages down. Otherwise the pages stay
// listed but hold no transform or job, and the next Open deletes them.
void PKWTransformView::ReleaseTransform() {
  if (closing) return;
  if (numeric) numeric->Release();
  // The other pages let go of the placement's job: it is gone with the transform.
  for (PKWPropertyChildDlg* page : pages) {
    if (auto* filters = dynamic_cast<PKWTransformFilterDlg*>(page)) filters->Release();
    if (auto* layer = dynamic_cast<PKWTransformLayerDlg*>(page)) layer->Release();
    if (auto* lineTone = dynamic_cast<PKWImport2DRXDlg*>(page)) lineTone->Release();
  }
  // The page image is shown again before the capture is cleared, since after Clear there would be
  // nothing left to apply.
  pageImage.Apply(1);
  pageImage.Clear();
  AttachToTool(0);
}

// Lays everything out from the size of the current page. For a page of 200 by 300 the tab control
// becomes 210 by 324. With buttons 60 wide, the decide button starts at x 200 - 120 = 80 and the
// cancel button at 210 - 60 = 150, which leaves a gap of 10; both sit at y 348, and the check box
// at 5, 329.
void PKWTransformView::FitToContent() {
  PKWPropertyChildDlg* current = CurrentPage();
  HWND page = current ? current->GetHandle() : nullptr;
  if (!m_hWnd || !page || !tabs.GetHandle()) return;
  // The page shrinks or grows to its own controls first, because the measurements below are taken
  // from its window.
  current->FitToChildren(nullptr);
  RECT p{};
  ::GetWindowRect(page, &p);
  const int w = p.right - p.left, h = p.bottom - p.top;
  ::SetWindowPos(tabs.GetHandle(), nullptr, 0, 0, w + 10, h + 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  auto width = [](HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    return static_cast<int>(r.right - r.left);
  };
  if (HWND b = decideButton.GetHandle())
    ::SetWindowPos(b, nullptr, w - 2 * width(b), h + 48, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND b = cancelButton.GetHandle())
    ::SetWindowPos(b, nullptr, w + 10 - width(b), h + 48, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND b = showPageImage.GetHandle())
    ::SetWindowPos(b, nullptr, 5, h + 29, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT all{};
  bool any = false;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Hidden children, such as the check box in a plain transform, must not widen the panel.
    if (!::IsWindowVisible(child)) continue;
    const RECT r = ChildRect(m_hWnd, child);
    // The first visible child starts the union; the flag also tells whether there was one at all.
    if (!any) all = r;
    else ::UnionRect(&all, &all, &r);
    any = true;
  }
  // The union is in the panel's client coordinates, so its right and bottom edges give the size
  // needed from the origin. A margin of 2 is added, and the width does not go below 140: a right
  // edge of 120 gives 140, one of 210 gives 212.
  if (any)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, std::max<int>(all.right + 2, 140), all.bottom + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Pages differ in size, so a real change of tab fits the whole palette again, which calls back
// into FitToContent.
void PKWTransformView::OnTabChanged(int newTab, int oldTab, int) {
  if (newTab == oldTab) return;
  if (palette) palette->FitToView(0);
}

void PKWTransformView::OwnerStartFrame(const KxPoint*) {
  if (numeric) numeric->RecordUndoState(nullptr);
}

void PKWTransformView::OwnerRefresh(const int groups[5]) {
  if (numeric) numeric->SyncFromFrame(groups[0], groups[1], groups[2], groups[3], groups[4]);
}

// Returns before the transform has ended, since both branches just post a click.
int PKWTransformView::OwnerConfirm(int commit) {
  if (commit)
    PressDecide();
  else
    PressCancel();
  return 1;
}

int PKWTransformView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result, DWORD mapId) {
  // A high word of 0 is BN_CLICKED, so other notifications from controls with these ids fall
  // through to the code below.
  if (message == WM_COMMAND && HIWORD(wParam) == 0) {
    switch (LOWORD(wParam)) {
      case kDecide: OnClickedDecide(); return 1;
      case kCancel: OnClickedCancel(); return 1;
      case kShowPageImage: OnClickedShowPageImage(); return 1;
    }
  }
  // Messages of the main map are offered to the tab control first, so it can handle its own
  // notifications; what it leaves goes to the base.
  if (mapId == 0 && tabs.GetHandle() && ReflectToChildControl(hwnd, tabs.GetHandle(), message, wParam, lParam, result))
    return 1;
  return PKWChildViewDialog::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// ---- The palette --------------------------------------------------------------------------------

void PKWTransformPalette::GetWndClassName(KxString* out) { *out = "PKTransformPalette"; }

HWND PKWTransformPalette::CreateWindowHandle() {
  KxString title;
  LoadPalettesString(title, kStringTransform);
  return CreatePaletteWindow(title.GetStr(), PKWPaletteWindowDefs::kStyle);
}

PKWTransformView* PKWTransformPalette::GetFirstView() const { return dynamic_cast<PKWTransformView*>(GetView(0)); }

// The numeric page is tab 0, so with currentOnly another current tab gives null even though the
// page exists.
PKWTransformDlg* PKWTransformPalette::FindTransformDlg(int currentOnly) const {
  PKWTransformView* view = GetFirstView();
  if (!view) return nullptr;
  if (currentOnly && view->GetCurrentTab() != 0) return nullptr;
  return view->FindTransformDlg();
}

PKWPropertyChildDlg* PKWTransformPalette::FindChild(int kind, int currentOnly) const {
  PKWTransformView* view = GetFirstView();
  return view ? view->FindChild(kind, currentOnly) : nullptr;
}

void PKWTransformPalette::OnCreate() {
  auto* view = new (std::nothrow) PKWTransformView;
  if (!view) return;
  // OnTabChanged reaches the palette through this pointer and skips the fitting while it is null,
  // so it is set before the window is created.
  view->palette = this;
  view->CreateAsChild(m_hWnd);
  view->SetStyle(PKWChildView::kStyleNoCaption);
  AddSoleView(view);
}

int PKWTransformPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (RunSoleViewMap(hwnd, message, wParam, lParam, result, [&] { OnCreate(); }, [&] { FitToView(1); })) return 1;
  return PKWChildViewPaletteT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// The window size that makes the client area as large as the view: a view of 212 by 380 with
// frames 3 thick needs 218 by 386 plus the small caption. Without a view window just the frame and
// caption remain.
void PKWTransformPalette::GetIdealSize(SIZE* out) const {
  PKWTransformView* view = GetFirstView();
  RECT r{};
  if (view && view->GetHandle()) ::GetWindowRect(view->GetHandle(), &r);
  // Sizable and fixed frames have different thicknesses, so the metric follows the window's actual
  // style.
  const bool thick = m_hWnd && (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_THICKFRAME);
  const int fx = ::GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
  const int fy = ::GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
  out->cx = (r.right - r.left) + 2 * fx;
  out->cy = (r.bottom - r.top) + 2 * fy + ::GetSystemMetrics(SM_CYSMCAPTION);
}

int PKWTransformPalette::SmoothMoveWindow(int x, int y, int width, int height, uint32_t flags) {
  if (!m_hWnd) return 0;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  const bool keepPlace = (flags & 2) != 0, keepSize = (flags & 1) != 0;
  // Integer division drops differences below 10 in either direction: from left 100, a target of
  // 109 gives 0 and does not count, while 110 gives 1 and does. One large enough difference in a
  // value that is not being kept is sufficient.
  const bool moves = (!keepPlace && ((x - r.left) / 10 != 0 || (y - r.top) / 10 != 0)) ||
                     (!keepSize && ((width - (r.right - r.left)) / 10 != 0 || (height - (r.bottom - r.top)) / 10 != 0));
  if (!moves) return 0;
  auto showViews = [this](int show) {
    for (int i = 0; i < GetViewCount(); ++i)
      if (HWND view = GetView(i)->GetHandle()) ::ShowWindow(view, show ? SW_SHOW : SW_HIDE);
  };
  // The destructor shows the views after the base's move has returned or been left by an
  // exception, so no return path can leave the palette blank.
  struct ShowAgain {
    decltype(showViews)& show;
    ~ShowAgain() { show(1); }
  } again{showViews};
  showViews(0);
  // The window's moving flag is set meanwhile and put back by the base.
  return PKWChildViewPaletteT::SmoothMoveWindow(x, y, width, height, flags);
}

// The order matters: the view takes its new size first, the views are laid out, and GetIdealSize
// then measures the result.
void PKWTransformPalette::FitToView(int redraw) {
  if (PKWTransformView* view = GetFirstView()) view->FitToContent();
  LayoutViews();
  SIZE s{};
  GetIdealSize(&s);
  if (!m_hWnd) return;
  // Resized even while rolled up, unlike the property palette.
  if (m_moveLock) {
    MoveWindow(0, 0, s.cx, s.cy, 2);
  } else {
    LockMoveWindow();
    MoveWindow(0, 0, s.cx, s.cy, 2);
    if (UnlockMoveWindow() == 1 && redraw == 1) Update(0);
  }
}

void PKWTransformPalette::OpenTransform(PKSelectArea* area, PKPageDocument* document) {
  if (PKWTransformView* view = GetFirstView()) view->Open(area, document);
}

// Just posts the click, so the transform is still open when this returns.
void PKWTransformPalette::Decide() {
  if (PKWTransformView* view = GetFirstView()) view->PressDecide();
}

void PKWTransformPalette::Cancel() {
  if (PKWTransformView* view = GetFirstView()) view->PressCancel();
}

void PKWTransformPalette::EnablePalette(int enable) { EnableWindow(enable); }

void PKWTransformPalette::SetCaption(uint32_t stringId) {
  KxString title;
  LoadPalettesString(title, stringId);
  if (m_hWnd) ::SetWindowTextA(m_hWnd, title.GetStr());
}

// The pages let go of the transform before the window is hidden, and a palette that is already
// hidden is not hidden again.
void PKWTransformPalette::CloseTransform() {
  if (PKWTransformView* view = GetFirstView()) view->ReleaseTransform();
  if (m_hWnd && ::IsWindowVisible(m_hWnd)) Show(0, 1);
}

PKPaletteWindow* CreateTransformPalette() { return new (std::nothrow) PKWTransformPalette; }

}  // namespace PKTOOL
