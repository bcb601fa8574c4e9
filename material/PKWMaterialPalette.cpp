/*
 * Builds and runs the material palette window: a tree at the left, a tool bar on top, and one view
 * beside the tree chosen by the selected item. OnCreate makes the child windows and puts the views
 * into m_views, which owns them; InitialUpdate then fills the tree. A selection arrives through
 * OnNotify in OnTreeSelChanged, which shows the matching view and records m_currentView,
 * m_currentItem and m_shownFolder. Commands, registering and drops rely on those three. Layout and
 * HitTest share the same geometry and must be changed together.
 */
#include "PKWMaterialPalette.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "KxWWindowProcThunk.h"
#include "PKAppHost.h"
#include "PKCmdUI.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKMaterialPaletteMenu.h"
#include "PKPageWindowHost.h"
#include "PKServices.h"
#include "PKWMTHTMLView.h"
#include "PKWMTFolderListView.h"
#include "PKWMTRootListView.h"
#include "PKWMTTransferLists.h"
#include "PKWModelessHost.h"
#include "PKWSizing.h"
#include "kxwBrowseForFolder.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/shell.h"
#include "win32/shlobj.h"
#include "win32/user.h"
#include "win32/user_sys.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTitleText = 9001;
constexpr uint32_t kCaptionText = 6042;
constexpr uint32_t kAddFolderTitle = 9010;
constexpr uint32_t kImportTitle = 15861;
constexpr uint32_t kExportTitle = 15870;
constexpr int kNetworkPreferencesPage = 12;
// Height of the strip above the tree that holds the caption. Layout moves the tree down by it, and
// HitTest takes it off again to find the top of the views.
constexpr int kCaptionHeight = 20;

// The pointer is set by the palette's constructor and cleared by its destructor, so it is null
// while there is no palette.
PKWMaterialPalette*& LiveWindow() {
  static PKWMaterialPalette* palette = nullptr;
  return palette;
}

KxString Text(uint32_t id) {
  KxString text;
  LoadMaterialString(text, id);
  return text;
}

// Cuts separators at the end but keeps a lone one: "D:\a\" gives "D:\a", "C:\" gives "C:", and "/"
// stays "/". IsRefusedFolder counts on these forms.
std::string Trimmed(const KxFilePath& path) {
  std::string s = path.GetPathString().GetStr();
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

void ShowAlert(uint32_t id) {
  KxAlert alert;
  alert.SetAlertID(id, 0);
  alert.doAlert(nullptr);
}

// The view of a tree item's kind, by its first known bit; -1 for none.
int ViewOfKind(uint32_t kind) {
  // The order decides for a kind with several bits: one with both the root and the folder bit gets
  // the root view.
  static const struct {
    uint32_t bit;
    int view;
  } kOrder[] = {{PKWMTItem::kKindRoot, PKWMaterialPalette::kRootView},
                {PKWMTItem::kKindFolder, PKWMaterialPalette::kFolderView},
                {PKWMTItem::kKindSendQueue, PKWMaterialPalette::kSendView},
                {PKWMTItem::kKindExchangeList, PKWMaterialPalette::kExchangeView},
                {PKWMTItem::kKindWebPage, PKWMaterialPalette::kWebView},
                {PKWMTItem::kKindUploadBox, PKWMaterialPalette::kUploadView}};
  for (const auto& entry : kOrder)
    if (kind & entry.bit) return entry.view;
  return -1;
}

}  // namespace

// ---- Preferences ----

void PKMaterialViewSettings::Read(KxPreferenceFile& file) {
  // The values are read into a separate object and taken over together. If one of the three cannot
  // be read, the defaults replace them all, so stored and default values never mix.
  PKMaterialViewSettings read;
  if (file.GetPreferenceFile("MaterialShowTree", read.showTree) &&
      file.GetPreferenceFile("MaterialTreeWidth", read.treeWidth) &&
      file.GetPreferenceFile("MaterialShowList", read.detailsView))
    *this = read;
  else
    *this = PKMaterialViewSettings();
}

void PKMaterialViewSettings::Write(KxPreferenceFile& file) const {
  file.SetPreferenceFile("MaterialShowTree", showTree);
  file.SetPreferenceFile("MaterialTreeWidth", treeWidth);
  file.SetPreferenceFile("MaterialShowList", detailsView);
}

// ---- The palette ----

PKWMaterialPalette::PKWMaterialPalette() { LiveWindow() = this; }

// The window goes first, while the view objects behind its child windows still exist. The views
// follow, then the caption font.
PKWMaterialPalette::~PKWMaterialPalette() {
  DestroyPaletteWindow();
  for (PKWMaterialView*& view : m_views) {
    delete view;
    view = nullptr;
  }
  if (m_captionFont) ::DeleteObject(m_captionFont);
  // A palette created later may have taken the place already; its pointer must stay.
  if (LiveWindow() == this) LiveWindow() = nullptr;
}

PKPaletteWindow* CreateMaterialPalette() { return new PKWMaterialPalette; }

PKWMaterialPalette* pkGetMaterialPaletteWindow() { return LiveWindow(); }

// Hands the factory to the services, so that a palette can be made through them without naming
// this class.
void pkWireMaterialPalette(PKServices& services) { services.makeMaterialPalette = CreateMaterialPalette; }

HWND PKWMaterialPalette::CreateWindowHandle() {
  // WS_CLIPCHILDREN keeps Paint, which fills the whole client area, from drawing over the tree and
  // the views.
  return CreatePaletteWindow(Text(kTitleText).GetStr(), PKWPaletteWindowDefs::kSizableStyle | WS_CLIPCHILDREN);
}

void PKWMaterialPalette::ReadPreferences(KxPreferenceFile* file) {
  PKMaterialPalette::ReadPreferences(file);
  // Starts from the defaults, so a null file gives a usable state as well.
  m_settings = PKMaterialViewSettings();
  if (file) m_settings.Read(*file);
  // Just the lower limit can be applied here. The upper one depends on the window's width and is
  // applied by SplitterWidth during a drag.
  m_settings.treeWidth = std::max(m_settings.treeWidth, kMinTreeWidth);
}

void PKWMaterialPalette::WritePreferences(KxPreferenceFile* file) {
  PKMaterialPalette::WritePreferences(file);
  if (!file) return;
  try {
    m_settings.Write(*file);
  } catch (...) {
    // Not worth a message at exit.
  }
}

// Takes ownership in every case: a view with an index out of range is deleted at once. The former
// view of the slot is deleted too, so the one passed must not already be in it.
void PKWMaterialPalette::SetView(int index, PKWMaterialView* view) {
  if (index < 0 || index >= kViewCount) {
    delete view;
    return;
  }
  delete m_views[index];
  m_views[index] = view;
}

// Null while the slot is empty; callers have to test it.
PKWMaterialView* PKWMaterialPalette::GetCurrentView() const { return m_views[m_currentView]; }

// Returns 0 when a child window cannot be made, which ProcessWindowMessage turns into -1 so that
// the palette's own creation fails. A view stays in its unique_ptr until its window exists, so an
// early return deletes it; after that SetView owns it.
int PKWMaterialPalette::OnCreate() {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  if (!m_tree.Create(m_hWnd, child | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                     WS_EX_CLIENTEDGE, kTreeId, "", 0, 0, 10, 10))
    return 0;
  // The views by index; a view not built yet leaves its slot empty.
  auto root = std::make_unique<PKWMTRootListView>(this);
  if (!root->Create(m_hWnd, child | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE, WS_EX_CLIENTEDGE,
                    kFirstViewId + kRootView, "", 0, 0, 10, 10))
    return 0;
  SetView(kRootView, root.release());
  // The transfer lists: the send box, the exchange's lists, the upload box.
  const DWORD listStyle = child | LVS_ICON | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS;
  auto sendBox = std::make_unique<PKWMTSendListView>(this);
  auto exchange = std::make_unique<PKWMTSendAndRecvListView>(this);
  auto uploadBox = std::make_unique<PKWMTUploadListView>(this);
  if (!sendBox->Create(m_hWnd, listStyle, WS_EX_CLIENTEDGE, kFirstViewId + kSendView, "", 0, 0, 10, 10) ||
      !exchange->Create(m_hWnd, listStyle, WS_EX_CLIENTEDGE, kFirstViewId + kExchangeView, "", 0, 0, 10, 10) ||
      !uploadBox->Create(m_hWnd, listStyle, WS_EX_CLIENTEDGE, kFirstViewId + kUploadView, "", 0, 0, 10, 10))
    return 0;
  // The views share one place in the layout. The root list alone stays visible after creation; the
  // others wait hidden until OnTreeSelChanged shows them.
  for (auto* list : {static_cast<PKWMTTransferListView*>(sendBox.get()), static_cast<PKWMTTransferListView*>(exchange.get()),
                     static_cast<PKWMTTransferListView*>(uploadBox.get())})
    ::ShowWindow(list->GetWindow(), SW_HIDE);
  SetView(kSendView, sendBox.release());
  SetView(kExchangeView, exchange.release());
  SetView(kUploadView, uploadBox.release());
  // The web page view hosts its own page window; it waits hidden for its items.
  auto web = std::make_unique<PKWMTHTMLView>(this);
  // A view's control ID is kFirstViewId plus its index.
  const int webId = static_cast<int>(kFirstViewId) + static_cast<int>(kWebView);
  if (!web->CreateBrowser(m_hWnd, webId, RECT{0, 0, 10, 10})) return 0;
  ::ShowWindow(web->GetWindow(), SW_HIDE);
  SetView(kWebView, web.release());
  auto folders = std::make_unique<PKWMTFolderListView>(this);
  if (!folders->Create(m_hWnd, child | LVS_ICON | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE, WS_EX_CLIENTEDGE,
                       kFirstViewId + int(kFolderView), "", 0, 0, 10, 10))
    return 0;
  ::ShowWindow(folders->GetWindow(), SW_HIDE);
  SetView(kFolderView, folders.release());
  // The tool bar, docked along the top in a fixed dialog bar.
  PKWModelessHost* host = pkGetModelessHost();
  // The palette also works without the bar: if it cannot be added the creation goes on, and Layout
  // counts its height as 0 when there is no handle.
  if (AddDialogBar(&m_toolBarHost, &m_toolBar, host ? host->GetMessageLoop() : nullptr, m_hWnd, kToolBarBarId, 0,
                   KxWDialogBar::kStyleFixed, "")) {
    KxWDialogBarPlacement top{0, 0, 0, 0, 1, 1, 0};
    m_toolBarHost.SetPlacement(&top);
  }
  // The caption font: the system's message font (this platform's dialog font).
  HFONT font = nullptr;
  LOGFONTA message{};
  if (::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof message, &message))
    font = ::CreateFontIndirectA(&message);
  // A font left from an earlier creation is deleted before the new one takes its place. When no
  // font could be made, m_captionFont becomes null.
  if (m_captionFont) ::DeleteObject(m_captionFont);
  m_captionFont = font;
  m_caption.m_title = Text(kCaptionText);
  // The caption is tied to the tree and carries the command that ExecuteCommand answers by showing
  // or hiding it. It borrows the font; the palette deletes it.
  m_caption.m_pane.Attach(m_tree.GetHandle());
  m_caption.m_hFont = m_captionFont;
  m_caption.m_nCommandId = kCmdShowTree;
  return 1;
}

void PKWMaterialPalette::InitialUpdate() {
  // The tree is filled under the guard, so an error while building it does not keep the layout,
  // the exchange and the timer from being set up.
  pkMaterialGuard(m_hWnd, [&] { m_tree.Build(m_folders, m_fresh); });
  Layout();
  // The exchange: the service address, and the periodic look for received transfers.
  StartExchange();
  ::SetTimer(m_hWnd, kCheckTimerId, kCheckTimerMs, nullptr);
}

void PKWMaterialPalette::Refresh() {
  if (!IsShownUnshaded()) return;
  pkMaterialGuard(m_hWnd, [&] {
    // The tree comes first, because its update can remove the node behind m_currentItem. The
    // handle is cleared before the view refreshes, so that Back and the command states do not use
    // a dead node.
    m_tree.RefreshItems(TVI_ROOT);
    ::InvalidateRect(m_tree.GetHandle(), nullptr, TRUE);
    // The shown item may have gone with its node.
    if (m_currentItem && !m_tree.GetItemObject(m_currentItem)) m_currentItem = nullptr;
    if (PKWMaterialView* view = GetCurrentView()) {
      view->Refresh();
      ::SetFocus(view->GetWindow());
    }
  });
}

// ---- Layout ----

RECT PKWMaterialPalette::ChildRect(HWND child) const {
  // Gives the child's place in the palette's client coordinates, the ones HitTest gets. A null
  // child gives an empty rectangle, which contains no point.
  RECT r{};
  if (!child) return r;
  ::GetWindowRect(child, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(m_hWnd, &corners[0]);
  ::ScreenToClient(m_hWnd, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Places the children from the tool bar's height T and the tree's width. With a bar 30 high, a
// client height of 400 and a tree 150 wide, the tree stands at 2, 50 and is 400 - 4 - 30 - 20 =
// 346 high; the views start at 157, 30 and are 366 high. The 5 pixels from 152 to 157 are the
// splitter.
void PKWMaterialPalette::Layout() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  int T = 0;
  if (HWND bar = m_toolBarHost.GetHandle()) {
    // The bar is laid out before it is measured, so T is its new height.
    m_toolBarHost.Relayout();
    RECT r{};
    ::GetWindowRect(bar, &r);
    T = r.bottom - r.top;
  }
  const int H = client.bottom - client.top;
  if (HWND tree = m_tree.GetHandle()) {
    // A hidden tree is not moved. Its width stays in the settings and is used again when it is
    // shown.
    if (m_settings.showTree)
      ::MoveWindow(tree, 2, T + kCaptionHeight, m_settings.treeWidth, std::max(H - 4 - T - kCaptionHeight, 1), TRUE);
    ::ShowWindow(tree, m_settings.showTree ? SW_SHOWNA : SW_HIDE);
  }
  const int left = m_settings.showTree ? m_settings.treeWidth + 7 : 2;
  // The hidden views are moved too, so switching to one needs no new layout. The lower limit of 1
  // keeps the size positive in a very small window.
  for (PKWMaterialView* view : m_views)
    if (view && view->GetWindow())
      ::MoveWindow(view->GetWindow(), left, T, std::max<int>(client.right - 2 - left, 1), std::max(H - 4 - T, 1),
                   TRUE);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Names the part under a client point: 0 the view, 1 the tree, 2 the splitter between them, 3
// anything else, such as the caption strip, the tool bar or a shaded palette. The mouse handlers
// and IsInContent depend on these numbers.
int PKWMaterialPalette::HitTest(int x, int y) const {
  if (IsShaded() || !m_hWnd) return 3;
  const RECT tree = ChildRect(m_tree.GetHandle());
  RECT view{};
  if (PKWMaterialView* current = GetCurrentView()) {
    view = ChildRect(current->GetWindow());
  } else {
    // Without a view window: the place the layout gives the views.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    view = RECT{m_settings.showTree ? m_settings.treeWidth + 7 : 2, tree.top - kCaptionHeight, client.right - 2,
                client.bottom - 4};
  }
  auto inside = [](const RECT& r, int px, int py) {
    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
  };
  // The splitter is the gap that Layout leaves between the tree and the view, as high as the tree.
  // With the tree hidden there is none.
  if (m_settings.showTree && x >= tree.right && x < view.left && y >= tree.top && y < tree.bottom) return 2;
  if (m_settings.showTree && inside(tree, x, y)) return 1;
  if (inside(view, x, y)) return 0;
  return 3;
}

// Works from the width at the press and the whole distance since then, so repeated moves add up no
// error. In a client area 400 wide, a tree of 150 moved by 250 would be 400 and is cut to 400 - 70
// = 330. The upper limit comes last and so wins where the window is too narrow for both.
int PKWMaterialPalette::SplitterWidth(int widthAtPress, int dx) const {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  int width = widthAtPress + dx;
  if (width < kMinTreeWidth) width = kMinTreeWidth;
  if (width > client.right - 70) width = client.right - 70;
  return width;
}

void PKWMaterialPalette::OnSizing(WPARAM edge, RECT* r) const {
  // The system metrics are read on the first call and kept for later ones. The frame counts twice,
  // for its two sides.
  static const int minWidth = 2 * ::GetSystemMetrics(SM_CXFRAME) + kMinClientWidth;
  static const int minHeight =
      ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME) + kMinClientHeight;
  pkKeepMinimumSize(edge, r, minWidth, minHeight);
}

void PKWMaterialPalette::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT r{}, b{};
  m_caption.GetCaptionRect(&r);
  m_caption.GetButtonRect(&b);
  // An empty rectangle means there is no caption to draw.
  if (!::IsRectEmpty(&r)) m_caption.Draw(dc, &r, &b);
}

// ---- Views ----

void PKWMaterialPalette::OnTreeSelChanged(HTREEITEM node) {
  // Shows the view for the selected node. A node without an item, or with a kind no view serves,
  // leaves the present view standing.
  PKWMTItem* item = m_tree.GetItemObject(node);
  const int chosen = item ? ViewOfKind(item->GetKind()) : -1;
  if (chosen < 0) return;
  const bool switched = pkMaterialGuard(m_hWnd, [&] {
    for (int i = 0; i < kViewCount; ++i) {
      PKWMaterialView* view = m_views[i];
      if (i == chosen && view) {
        // The chosen view gets its item before its window is shown, so it does not appear with its
        // former content. The loop then hides the others.
        view->ShowItem(item);
        // The mode is applied on each showing, because the icon and details commands reach just
        // the view that is current when they run.
        if (view->HasViewModes()) view->ExecuteCommand(m_settings.detailsView ? kCmdDetailsView : kCmdIconView);
      }
      if (view && view->GetWindow()) ::ShowWindow(view->GetWindow(), i == chosen ? SW_SHOWNA : SW_HIDE);
    }
  });
  // The current view, node and folder change only after the guarded switch has succeeded, so
  // registering does not aim at a folder that could not be shown.
  if (!switched) return;
  m_currentView = chosen;
  m_currentItem = node;
  // The cast relies on ViewOfKind, which answers kFolderView just for items with the folder bit.
  // For the other views the path is empty, and methods that need a folder refuse.
  m_shownFolder = chosen == kFolderView ? static_cast<PKWMTFolderItem*>(item)->GetPath() : KxFilePath();
}

// ---- The upload box ----

int PKWMaterialPalette::IsUploadBoxShown() const {
  return IsShownUnshaded() && m_currentView == kUploadView ? 1 : 0;
}

int PKWMaterialPalette::IsInContent(POINT screen) const {
  if (!m_hWnd) return 0;
  POINT at = screen;
  ::ScreenToClient(m_hWnd, &at);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // HitTest compares with the children's rectangles and not with the window's own, so a point
  // outside the client area is turned away first.
  if (at.x < client.left || at.x >= client.right || at.y < client.top || at.y >= client.bottom) return 0;
  return HitTest(at.x, at.y) == 0 ? 1 : 0;
}

int PKWMaterialPalette::FindUploadFile(const KxFilePath& path) const { return FindUploadPath(path); }

void PKWMaterialPalette::AddUploadFile(const KxFilePath& path) { AddUploadPath(path); }

void PKWMaterialPalette::RemoveUploadFile(int index) { RemoveUploadPath(index); }

// ---- The web view ----

int PKWMaterialPalette::PreTranslateForWebView(MSG* msg) {
  // The web view may take keys only while it is current; otherwise it would swallow those meant
  // for the tree or a list.
  if (!msg || m_currentView != kWebView || !m_views[kWebView]) return 0;
  return static_cast<PKWMTHTMLView*>(m_views[kWebView])->TranslateAccelerator(msg) ? 1 : 0;
}

void PKWMaterialPalette::OpenServicePage() {
  // Shown without taking the activation (the preferences may be open over it).
  if (!IsShownFlag()) ToggleVisibleNoActivate();
  if (IsShaded()) ToggleShade();
  // The site's node: its group's children are listed on the first expansion.
  const PKWMTURLItem site("", "", 1);
  HTREEITEM node = nullptr;
  // Goes through the top groups in order, expanding them until a child equal to the probe is
  // found. If there is none, node stays null and the selection is left alone.
  for (HTREEITEM group = m_tree.GetRootItem(); group && !node; group = m_tree.GetNextSiblingItem(group)) {
    m_tree.Expand(group, TVE_EXPAND);
    for (HTREEITEM child = m_tree.GetChildItem(group); child && !node; child = m_tree.GetNextSiblingItem(child))
      if (const PKWMTItem* item = m_tree.GetItemObject(child); item && item->IsSame(site)) node = child;
  }
  if (node) {
    // Selecting a node that is selected already sends no TVN_SELCHANGED, so the handler is called
    // directly. For another node, SelectItem brings the change through OnNotify.
    if (node == m_currentItem)
      OnTreeSelChanged(node);  // the same item: its page is opened again
    else
      m_tree.SelectItem(node);
  }
}

int PKWMaterialPalette::IsUserFolderShown() const {
  if (m_currentView != kFolderView || m_shownFolder.IsEmpty()) return 0;
  return IsPathWithinFolder(GetDataFolder(5), m_shownFolder) ? 1 : 0;
}

// ---- Registering ----

bool PKWMaterialPalette::IsReadOnlyFolder(const KxFilePath& folder) const {
  // The register methods come through here, directly or by way of another, before anything is
  // written. A new way of registering has to make the same check.
  return IsPathWithinFolder(GetDataFolder(4), folder) || IsPathWithinFolder(GetDataFolder(6), folder) ||
         IsPathWithinFolder(m_tree.GetVersion2Path(), folder);
}

int PKWMaterialPalette::RegisterLayersHere(const std::vector<PKLayer*>& layers, PKPageInfo* page) {
  if (m_currentView != kFolderView || m_shownFolder.IsEmpty() || IsReadOnlyFolder(m_shownFolder))
    return kFolderRefused;
  // A temporary material does the writing; its result code goes back to the caller unchanged. The
  // view is not refreshed here.
  PKMaterial material;
  return material.RegisterLayers(m_shownFolder, layers, page);
}

int PKWMaterialPalette::RegisterLayerIn(PKLayer* layer, const KxFilePath& folder) {
  if (folder.IsEmpty() || IsReadOnlyFolder(folder)) return kFolderRefused;
  PKMaterial material;
  return material.RegisterLayer(folder, layer);
}

// Adds just the test for the folder view; RegisterLayerIn refuses an empty or read-only folder.
int PKWMaterialPalette::RegisterLayerHere(PKLayer* layer) {
  if (m_currentView != kFolderView) return kFolderRefused;
  return RegisterLayerIn(layer, m_shownFolder);
}

int PKWMaterialPalette::RegisterFileIn(const KxFilePath& file, const KxFilePath& folder) {
  if (folder.IsEmpty() || IsReadOnlyFolder(folder)) return kFolderRefused;
  PKMaterial material;
  return material.CreateFromFile(folder, file, nullptr);
}

int PKWMaterialPalette::RegisterFileHere(const KxFilePath& file) {
  if (m_currentView != kFolderView) return kFolderRefused;
  return RegisterFileIn(file, m_shownFolder);
}

// Unlike RegisterLayerIn, makes the folder when it does not exist yet. The read-only test
// therefore comes first, so that no folder is created where registering is refused. The refresh
// follows a successful result alone.
int PKWMaterialPalette::RegisterLayerMaterial(PKLayer* layer, const KxFilePath& folder, int refresh) {
  if (!layer || folder.IsEmpty() || IsReadOnlyFolder(folder)) return kFolderRefused;
  if (!folder.IsExistence()) {
    KxFilePath made(folder);
    made.CreateFolder2();
  }
  const int result = RegisterLayerIn(layer, folder);
  if (refresh && result == kRegistered) RefreshView();
  return result;
}

// Lighter than Refresh: the tree and the keyboard focus stay as they are.
void PKWMaterialPalette::RefreshView() {
  if (!IsShownUnshaded()) return;
  if (PKWMaterialView* view = GetCurrentView()) pkMaterialGuard(m_hWnd, [&] { view->Refresh(); });
}

// ---- Commands ----

void PKWMaterialPalette::UpdateCommandUI(PKCmdUI* ui, int group) {
  // The current view sets its states first and the palette's own commands follow, so the palette's
  // answer stands where both set the same command. The base class is asked last, even when the
  // palette is hidden or shaded.
  if (!ui) return;
  if (IsShownUnshaded()) {
    if (PKWMaterialView* view = GetCurrentView()) {
      view->UpdateCommandUI(ui, group);
    } else if (group == kCommandGroup) {
      // No view to run them: the view's commands are greyed.
      for (int id : {44000, 44001, 44002, 44003, 44005, 44006, 44007, 44009, 44010, 44012, 44013, 44014, 44017, 44018,
                     44019, 44050, 44051, 44052, 44053, 44101, 44102, 44150, 44153, 44500})
        ui->Enable(id, 1, 0);
    }
    if (group == kCommandGroup) {
      for (int id : {kCmdShowTree, kCmdNetworkSettings, kCmdAddFolder, kCmdLatest, kCmdMenu, kCmdImportFolder})
        ui->Enable(id, 1, 1);
      // Back is offered when the current node has a parent, the step ExecuteCommand falls back on.
      ui->Enable(kCmdBack, 1, m_currentItem && m_tree.GetNextItem(m_currentItem, TVGN_PARENT) ? 1 : 0);
      ui->Check(kCmdShowTree, 1, m_settings.showTree);
      PKWMaterialView* folders = m_views[kFolderView];
      // The same conditions under which ExportMaterials has something to do: a user folder is
      // shown and subfolders are selected in it.
      ui->Enable(kCmdExportFolders, 1,
                 IsUserFolderShown() && folders && !folders->GetSelectedSubFolders().empty() ? 1 : 0);
      const KxFilePath& v2 = m_tree.GetVersion2Path();
      const bool version2 = !v2.IsEmpty() && IsExistingFolder(v2);
      ui->Enable(kCmdVersion2Folder, 1, version2 ? 1 : 0);
      // The check mark shows whether the folder is in the palette's list, the test by which
      // ToggleVersion2Folder chooses between adding and removing.
      if (version2) ui->Check(kCmdVersion2Folder, 1, FindFolder(v2) >= 0 ? 1 : 0);
    }
  }
  PKMaterialPalette::UpdateCommandUI(ui, group);
}

// Tells whether a folder is too wide or too close to the system to be added or imported. A drive
// root such as "C:\" is trimmed to "C:" and caught by its length and colon, while "C:\a" has four
// characters and passes that test. Paths that contain the Windows or the program folder's path are
// refused too.
bool PKWMaterialPalette::IsRefusedFolder(const KxFilePath& folder) {
  const std::string path = Trimmed(folder);
  if (path.empty() || folder.IsEmpty()) return true;
  // A drive root.
  if (path == "/" || path == "\\" || (path.size() <= 3 && path.size() >= 2 && path[1] == ':')) return true;
  char system[MAX_PATH] = "";
  // The length is tested because find with an empty string matches every path, which would refuse
  // all folders.
  if (::GetWindowsDirectoryA(system, sizeof system) > 1 && std::strlen(system) > 1 &&
      path.find(system) != std::string::npos)
    return true;
  char programs[MAX_PATH] = "";
  if (::SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programs) >= 0 &&
      std::strlen(programs) > 1 && path.find(Trimmed(KxFilePath(programs))) != std::string::npos)
    return true;
  return false;
}

void PKWMaterialPalette::AddFolder(const KxFilePath& folder) {
  // A folder already in the list is left alone. Otherwise the list and the tree both get it, so
  // that the two agree.
  if (FindFolder(folder) >= 0) return;
  KxWaitCursor wait;
  InsertFolder(folder, -1);
  m_tree.AddUserFolder(folder);
  Refresh();
}

// Copies the folder into the user folder and returns the new path, or an empty one after showing
// the error. Creating and copying have separate handlers, because a failed copy leaves a target to
// be removed.
KxFilePath PKWMaterialPalette::ImportMaterialFolder(const KxFilePath& source) {
  KxWaitCursor wait;
  ::SetLastError(0);
  KxFilePath target;
  try {
    KxString name;
    source.GetFileName(name);
    // A free name gives the import its own folder, so it is not mixed into one with the same name.
    target = KxFilePath::FreeNameIn(GetUserFolder(), name.GetStr());
    target.CreateFolder2();
  } catch (...) {
    KxWAlertCurrentException(m_hWnd);
    Refresh();
    return KxFilePath();
  }
  try {
    KxFilePath::CopyFolderContents(target, source);
  } catch (...) {
    // The half-made copy goes.
    try {
      target.Delete();
    } catch (...) {
    }
    // The handler for a failed Delete has ended by now, so the current exception is again the one
    // from the copy, and that is what gets reported.
    KxWAlertCurrentException(m_hWnd);
    target.Empty();
  }
  Refresh();
  return target;
}

void PKWMaterialPalette::ChooseFolder(int forImport) {
  constexpr int kRememberedFolder = 0;
  KxFilePath start;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(start, kRememberedFolder);
  char chosen[MAX_PATH] = {};
  // snprintf cuts a longer path to fit and always ends it. Without an application host the path is
  // empty and the dialog gets no starting folder.
  std::snprintf(chosen, sizeof chosen, "%s", start.GetPathString().GetStr());
  const KxString title = Text(forImport ? kImportTitle : kAddFolderTitle);
  if (kxwBrowseForFolder(kxwGetMainWnd(), chosen, CSIDL_DESKTOP, title.GetStr(), forImport ? 0 : 1, nullptr) != 1)
    return;
  const KxFilePath folder(chosen);
  // Tested before the folder is remembered, so a refused one is not offered as the next starting
  // point.
  if (IsRefusedFolder(folder)) {
    ShowAlert(kAlertFolderRefused);
    return;
  }
  if (PKAppHost* app = pkGetAppHost()) app->SetRememberedFolder(folder, kRememberedFolder);
  if (forImport)
    ImportMaterialFolder(folder);
  else
    AddFolder(folder);
}

void PKWMaterialPalette::ToggleVersion2Folder() {
  // A copy, so the path stays valid while the tree is changed below. The list and the tree are
  // changed together in both branches; FindFolder decides the next toggle from the list.
  const KxFilePath v2 = m_tree.GetVersion2Path();
  if (v2.IsEmpty() || !IsExistingFolder(v2)) return;
  KxWaitCursor wait;
  if (FindFolder(v2) < 0) {
    InsertFolder(v2, -1);
    m_tree.AddVersion2Folder();
  } else {
    RemoveFolder(v2);
    m_tree.RemoveVersion2Folder();
  }
  Refresh();
}

// Copies the chosen user folders to a place picked by the user, through the shell. Two folders
// "D:\a" and "D:\b" become "D:\a", NUL, "D:\b", NUL, NUL in the source list.
void PKWMaterialPalette::ExportMaterials(const std::vector<KxFilePath>& folders) {
  constexpr int kRememberedFolder = 1;
  if (!IsUserFolderShown()) return;
  // The shell's list of sources: each path ended by a NUL, one more NUL at the end.
  std::string sources;
  for (const KxFilePath& folder : folders) {
    // Folders that are themselves materials are left out. If nothing remains, the method ends
    // before it asks for a target.
    if (folder.IsEmpty() || PKMaterial::IsMaterialFolder(folder)) continue;
    sources += Trimmed(folder);
    sources += '\0';
  }
  if (sources.empty()) return;
  sources += '\0';
  KxFilePath start;
  if (PKAppHost* app = pkGetAppHost()) app->GetRememberedFolder(start, kRememberedFolder);
  char chosen[MAX_PATH] = {};
  std::snprintf(chosen, sizeof chosen, "%s", start.GetPathString().GetStr());
  if (kxwBrowseForFolder(m_hWnd, chosen, CSIDL_DESKTOP, Text(kExportTitle).GetStr(), 1, nullptr) != 1) return;
  if (PKAppHost* app = pkGetAppHost()) app->SetRememberedFolder(KxFilePath(chosen), kRememberedFolder);
  KxWaitCursor wait;
  // The target needs two NULs at its end as well. A chosen path has at most MAX_PATH - 1
  // characters, so the zeroed buffer always leaves room for them.
  char target[520] = {};
  std::snprintf(target, sizeof target, "%s", Trimmed(KxFilePath(chosen)).c_str());
  SHFILEOPSTRUCTA operation{};
  operation.hwnd = m_hWnd;
  operation.wFunc = FO_COPY;
  operation.pFrom = sources.c_str();
  operation.pTo = target;
  // A name already in the target gets a new one instead of being overwritten, which is why no
  // question is needed. FOF_SILENT hides the progress window, not the error messages.
  operation.fFlags = FOF_NOCONFIRMMKDIR | FOF_NOCONFIRMATION | FOF_RENAMEONCOLLISION | FOF_SILENT;
  // The shell reports its own failures.
  ::SHFileOperationA(&operation);
}

// Returns 1 for a command that was dealt with and 0 for one that was not, which WM_COMMAND then
// passes on. Commands the palette does not know go to the current view.
int PKWMaterialPalette::ExecuteCommand(int id) {
  PKWMaterialView* view = GetCurrentView();
  switch (id) {
    case kCmdNetworkSettings:
      if (PKPageWindowHost* host = pkGetPageWindowHost()) host->ShowPreferencesDialog(kNetworkPreferencesPage);
      return 1;
    case kCmdAddFolder: pkMaterialGuard(m_hWnd, [&] { ChooseFolder(0); }); return 1;
    case kCmdImportFolder: pkMaterialGuard(m_hWnd, [&] { ChooseFolder(1); }); return 1;
    case kCmdExportFolders:
      pkMaterialGuard(m_hWnd, [&] {
        if (m_views[kFolderView]) ExportMaterials(m_views[kFolderView]->GetSelectedSubFolders());
      });
      return 1;
    case kCmdVersion2Folder: pkMaterialGuard(m_hWnd, [&] { ToggleVersion2Folder(); }); return 1;
    case kCmdShowTree:
      m_settings.showTree = m_settings.showTree ? 0 : 1;
      Layout();
      m_toolBar.RefreshShowHints();
      return 1;
    case kCmdIconView:
    case kCmdDetailsView:
      // The mode is stored even when the current view has none; OnTreeSelChanged applies it to the
      // next view that does.
      m_settings.detailsView = id == kCmdDetailsView ? 1 : 0;
      return view && view->HasViewModes() ? view->ExecuteCommand(id) : 1;
    case kCmdBack: {
      // The view may have a step back of its own, so it is asked first. When it returns 0, the
      // parent node is selected, and the view changes through the tree's notification.
      if (view && view->ExecuteCommand(id)) return 1;
      if (HTREEITEM parent = m_currentItem ? m_tree.GetNextItem(m_currentItem, TVGN_PARENT) : nullptr)
        m_tree.SelectItem(parent);
      return 1;
    }
    case kCmdLatest:
      // In the exchange view this looks for received transfers; elsewhere it is an ordinary
      // refresh.
      if (m_currentView == kExchangeView)
        CheckReceivedMaterials(1);
      else
        Refresh();
      return 1;
    case kCmdMenu: {
      POINT at{};
      ::GetCursorPos(&at);
      ShowContextMenu(at.x, at.y);
      return 1;
    }
    default: return view ? view->ExecuteCommand(id) : 0;
  }
}

// ---- Messages ----

int PKWMaterialPalette::OnNotify(NMHDR* header, LRESULT* result) {
  if (header && static_cast<int>(header->idFrom) == kTreeId && header->code == TVN_SELCHANGEDA)
    OnTreeSelChanged(reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.hItem);
  *result = 0;
  return 0;
}

int PKWMaterialPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  // Creation and painting are handled here. OnCreate's 0 becomes -1, the answer to WM_CREATE that
  // makes Windows give up the window.
  if (RunSelfPaintedMessage(
          message, result, [&] { return OnCreate() ? 0 : -1; }, [&](HDC dc) { Paint(dc); }))
    return 1;
  switch (message) {
    case WM_SIZE: return RunMapEntry(result, [&] { Layout(); });
    case WM_TIMER:
      if (wParam != kCheckTimerId) break;
      pkMaterialGuard(m_hWnd, [&] { OnCheckTimer(::GetTickCount()); });
      *result = 0;
      return 1;
    // Stops the timer that InitialUpdate set, then breaks out so that the message still reaches
    // the base class.
    case WM_DESTROY: ::KillTimer(hwnd, kCheckTimerId); break;
    case WM_KEYDOWN:
      // A key that arrives at the palette itself is rebuilt as a message for the web view's window
      // and offered there.
      if (m_currentView == kWebView && m_views[kWebView]) {
        MSG key{};
        key.hwnd = m_views[kWebView]->GetWindow();
        key.message = WM_KEYDOWN;
        key.wParam = wParam;
        key.lParam = lParam;
        static_cast<PKWMTHTMLView*>(m_views[kWebView])->TranslateAccelerator(&key);
        *result = 0;
        return 1;
      }
      break;
    case WM_COMMAND:
      // Lets through menu and accelerator commands, whose lParam is 0, and button clicks, whose
      // code is 0. Notifications from controls with another code are not taken for commands.
      if (lParam == 0 || HIWORD(wParam) == 0) {
        const int id = LOWORD(wParam);
        if (id >= 44000 && id < 45000) {
          int handled = 0;
          pkMaterialGuard(m_hWnd, [&] { handled = ExecuteCommand(id); });
          if (handled) {
            *result = 0;
            return 1;
          }
        }
      }
      break;
    case WM_SIZING:
      return RunMapEntry(result, [&] {
        OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
        return TRUE;
      });
    case WM_MOUSEMOVE: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      m_caption.OnMouseMove(at);
      // m_dragWidth is the tree's width at the press while the splitter is dragged, and -1
      // otherwise. The layout is redone only when the limited width really changes, and painted at
      // once so that it keeps up with the mouse.
      if (m_dragWidth >= 0) {
        const int width = SplitterWidth(m_dragWidth, at.x - m_dragX);
        if (width != m_settings.treeWidth) {
          m_settings.treeWidth = width;
          Layout();
          ::UpdateWindow(m_hWnd);
        }
      }
      ::SetCursor(::LoadCursorA(nullptr, m_dragWidth >= 0 || HitTest(at.x, at.y) == 2 ? IDC_SIZEWE : IDC_ARROW));
      break;
    }
    case WM_MOUSELEAVE: m_caption.OnMouseLeave(); break;
    case WM_LBUTTONDOWN: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      m_caption.OnClick(at);
      // The press position and width are the base for SplitterWidth. The capture keeps the moves
      // coming when the mouse leaves the window.
      if (HitTest(at.x, at.y) == 2) {
        m_dragX = at.x;
        m_dragWidth = m_settings.treeWidth;
        ::SetCapture(m_hWnd);
      }
      break;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (m_dragWidth >= 0) {
        // Ended before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which
        // comes back to this case and must find no drag in progress. A capture lost in another way
        // ends the drag here too, without a release.
        m_dragWidth = -1;
        if (message == WM_LBUTTONUP) ::ReleaseCapture();
      }
      break;
    case WM_NOTIFY:
      // The palette reacts first and sets the result to 0; the child control then gets its own
      // notification and can put its answer in place of that.
      OnNotify(reinterpret_cast<NMHDR*>(lParam), result);
      ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
      return 1;
  }
  // Messages that left the switch with a break are offered to the child controls and then to the
  // base class.
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT<PKMaterialPalette>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
