#include "PKWToolOptionPalette.h"

#include <algorithm>

#include "FitWindowToMonitor.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKBrushPatternList.h"
#include "PKBrushShapeParam.h"
#include "PKCustombrushParam.h"
#include "PKToolParamParts.h"
#include "PKOptionViewFactory.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWToolOptionView.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_menu.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

constexpr int kSettingMenuId = 215;

HMODULE Module() { return static_cast<HMODULE>(pkPalettesModule()); }

int CustombrushStyle(PKTool* tool) {
  if (!tool || tool->kind != kToolKindCustombrush) return 0;
  auto* record = dynamic_cast<PKCustombrushParam*>(tool->GetParam());
  return record ? record->brushStyle : 0;
}

}  // namespace

PKWToolOptionPalette::PKWToolOptionPalette() { PKToolPaletteWindows::SetOptionPalette(this); }

PKWToolOptionPalette::~PKWToolOptionPalette() {
  DestroyPaletteWindow();
  PKToolPaletteWindows::ForgetOptionPalette(this);
  m_toolListPopup.reset();
  m_brushHeadPopup.reset();
  DestroyViews();
}

void PKWToolOptionPalette::GetWndClassName(KxString* out) { *out = "PKToolOption"; }

PKToolPaletteBase* PKWToolOptionPalette::GetMainPalette() const { return PKToolPaletteWindows::MainPalette(); }

std::vector<int> PKWToolOptionPalette::GetShownPanels() const {
  std::vector<int> kinds;
  for (PKWToolOptionView* view : m_views) kinds.push_back(view->GetViewKind());
  return kinds;
}

PKWToolOptionView* PKWToolOptionPalette::GetView(int viewKind) const {
  for (PKWToolOptionView* view : m_views)
    if (view->GetViewKind() == viewKind) return view;
  return nullptr;
}

HWND PKWToolOptionPalette::GetViewWindow(int viewKind) const {
  PKWToolOptionView* view = GetView(viewKind);
  return view ? view->GetHandle() : nullptr;
}

void PKWToolOptionPalette::DestroyViews() {
  for (PKWToolOptionView* view : m_views) {
    view->Destroy();
    delete view;
  }
  m_views.clear();
}

int PKWToolOptionPalette::DetailFlag(PKTool* tool) const {
  return tool && detailMode && GetToolOptionStates(tool->kind) ? 1 : 0;
}

int PKWToolOptionPalette::RebuildViews(PKTool* tool) {
  // Nothing changes while the tool list is open.
  auto listOpen = [this] {
    return m_toolListPopup && !m_popupClosing && m_toolListPopup->GetHandle() &&
           ::IsWindowVisible(m_toolListPopup->GetHandle());
  };
  if (listOpen()) {
    if (m_hWnd) ::SetFocus(m_hWnd);
    // The list closes when it loses the focus; only while it stays open does nothing change.
    if (listOpen()) return 0;
  }
  if (!tool) return 0;
  m_tool = tool;
  ToolOptionStateList list;
  BuildOptionPanelList(list, tool->kind, detailMode, CustombrushStyle(tool));
  if (m_hWnd) {
    KxString name, text;
    tool->GetDisplayName(name, 1);
    LoadPalettesString(text, kStringTitle);
    KxString title("[");
    title += name;
    title += "] ";
    title += text;
    ::SetWindowTextA(m_hWnd, title.GetStr());
  }
  // Views of kinds no longer listed go; a control being edited in one loses
  // the focus first and so takes its value.
  for (size_t i = 0; i < m_views.size();) {
    PKWToolOptionView* view = m_views[i];
    bool listed = false;
    for (int k = 0; k < list.GetCount(); ++k) listed = listed || list[k].panelId == view->GetViewKind();
    if (listed) {
      ++i;
      continue;
    }
    try {
      if (view->GetHandle()) ::SetFocus(view->GetHandle());
      view->Destroy();
    } catch (...) {
      // One view that fails to go does not keep the others.
    }
    delete view;
    m_views.erase(m_views.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The listed kinds in order: kept views move to their place, missing ones are made.
  std::vector<int> shades;
  size_t at = 0;
  for (int k = 0; k < list.GetCount(); ++k) {
    auto found = std::find_if(m_views.begin(), m_views.end(),
                              [&](PKWToolOptionView* v) { return v->GetViewKind() == list[k].panelId; });
    if (found != m_views.end()) {
      (*found)->tool = tool;
      std::iter_swap(m_views.begin() + static_cast<std::ptrdiff_t>(at), found);
    } else {
      PKWToolOptionView* made = m_hWnd ? PKOptionViewFactory::CreateOptionView(list[k].panelId, m_hWnd) : nullptr;
      if (!made) continue;
      made->tool = tool;
      m_views.insert(m_views.begin() + static_cast<std::ptrdiff_t>(at), made);
    }
    shades.push_back(list[k].shade);
    ++at;
  }
  const int detail = DetailFlag(tool);
  for (size_t k = 0; k < m_views.size(); ++k) {
    PKWToolOptionView* view = m_views[k];
    try {
      view->RefreshGuarded();
      // Caption bars only in the detailed mode, and only for titled views.
      view->SetFlags(detail && !view->GetTitle().IsEmpty() ? 0 : PKWToolOptionView::kFlagNoCaption);
      ::ShowWindow(view->GetHandle(), SW_SHOWNA);
      view->FitToContents(k < shades.size() ? shades[k] : 0, detail, k + 1 == m_views.size() ? 1 : 0);
    } catch (...) {
      // The other views still show.
    }
  }
  LayoutViews();
  FitToViews();
  return 1;
}

void PKWToolOptionPalette::NonClientSize(int& width, int& height) const {
  RECT window{}, client{};
  if (m_hWnd) {
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
  }
  width = (window.right - window.left) - client.right;
  height = (window.bottom - window.top) - client.bottom;
}

void PKWToolOptionPalette::FitToViews() {
  if (!m_hWnd || m_shaded) return;
  const SIZE size = GetFittedSize();
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Grown to its views, the palette stays on its monitor.
  FitWindowToMonitor(m_hWnd, nullptr);
  LayoutViews();
  UpdateScrollBar();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

SIZE PKWToolOptionPalette::GetFittedSize() const {
  RECT all{};
  bool any = false;
  for (PKWToolOptionView* view : m_views) {
    RECT r{};
    ::GetWindowRect(view->GetHandle(), &r);
    if (!any) {
      all = r;
      any = true;
    } else {
      ::UnionRect(&all, &all, &r);
    }
  }
  int extraX = 0, extraY = 0;
  NonClientSize(extraX, extraY);
  if (!m_hWnd) extraY = ::GetSystemMetrics(SM_CYSMCAPTION);
  return SIZE{(all.right - all.left) + extraX, (all.bottom - all.top) + extraY};
}

void PKWToolOptionPalette::LayoutViews() {
  int width = 0;
  for (PKWToolOptionView* view : m_views) {
    RECT r{};
    ::GetWindowRect(view->GetHandle(), &r);
    width = std::max(width, static_cast<int>(r.right - r.left));
  }
  int y = -m_scroll;
  for (PKWToolOptionView* view : m_views) {
    RECT r{};
    ::GetWindowRect(view->GetHandle(), &r);
    const int height = r.bottom - r.top;
    ::SetWindowPos(view->GetHandle(), nullptr, 0, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    y += height;
  }
}

int PKWToolOptionPalette::TotalViewHeight() const {
  int total = 0;
  for (PKWToolOptionView* view : m_views) {
    RECT r{};
    ::GetWindowRect(view->GetHandle(), &r);
    total += r.bottom - r.top;
  }
  return total;
}

void PKWToolOptionPalette::UpdateScrollBar() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = std::max(0, TotalViewHeight() - 1);
  info.nPage = static_cast<UINT>(client.bottom);
  info.nPos = m_scroll;
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

int PKWToolOptionPalette::ScrollBy(int delta) {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // The offset never shows space below the last view.
  const int limit = std::max(0, TotalViewHeight() - static_cast<int>(client.bottom));
  const int offset = std::clamp(m_scroll + delta, 0, limit);
  if (offset == m_scroll) return 0;
  m_scroll = offset;
  LayoutViews();
  UpdateScrollBar();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return 1;
}

int PKWToolOptionPalette::DropIndexAt(int y) const {
  for (size_t i = 0; i < m_views.size(); ++i) {
    RECT r{};
    ::GetWindowRect(m_views[i]->GetHandle(), &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    if ((r.top + r.bottom) / 2 > y) return static_cast<int>(i);
  }
  return static_cast<int>(m_views.size());
}

void PKWToolOptionPalette::MoveView(PKWToolOptionView* view, int dropIndex) {
  auto found = std::find(m_views.begin(), m_views.end(), view);
  if (found == m_views.end()) return;
  const int from = static_cast<int>(found - m_views.begin());
  // Dropping on the line at its own top or just below it keeps the order.
  const int to = dropIndex > from ? dropIndex - 1 : dropIndex;
  if (to == from) return;
  m_views.erase(found);
  m_views.insert(m_views.begin() + to, view);
  LayoutViews();
  if (m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  StoreViewOrder();
}

void PKWToolOptionPalette::StoreViewOrder() {
  if (m_views.empty() || !m_views.front()->tool) return;
  ToolOptionStateList* stored = GetToolOptionStates(m_views.front()->tool->kind);
  if (!stored) return;
  stored->RemoveAll();
  for (PKWToolOptionView* view : m_views) AddToolOptionState(*stored, view->GetViewKind(), view->IsShaded());
}

void PKWToolOptionPalette::DragReorderView(HWND viewWindow) {
  auto found = std::find_if(m_views.begin(), m_views.end(), [&](PKWToolOptionView* v) { return v->GetHandle() == viewWindow; });
  if (found == m_views.end()) return;
  PKWToolOptionView* view = *found;
  const int button = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  POINT start{}, at{};
  ::GetCursorPos(&start);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  HDC dc = ::GetDC(m_hWnd);
  const int oldMix = ::SetROP2(dc, R2_NOTXORPEN);
  int shownLine = -1;
  auto drawLine = [&](int y) {
    RECT line{0, y - 1, client.right, y + 1};
    ::InvertRect(dc, &line);
  };
  bool moved = false;
  while (::GetAsyncKeyState(button) & 0x8000) {
    ::GetCursorPos(&at);
    POINT local = at;
    ::ScreenToClient(m_hWnd, &local);
    if (local.y < 0 || local.y >= client.bottom) {
      // Past an edge the stack scrolls that way while it can.
      if (shownLine >= 0) drawLine(shownLine), shownLine = -1;
      if (ScrollBy(local.y < 0 ? -kWheelStep : kWheelStep)) ::UpdateWindow(m_hWnd);
      ::Sleep(10);
      continue;
    }
    if (at.x == start.x && at.y == start.y && !moved) {
      ::Sleep(10);
      continue;
    }
    moved = true;
    const int index = DropIndexAt(local.y);
    RECT r{};
    if (index < static_cast<int>(m_views.size())) {
      ::GetWindowRect(m_views[index]->GetHandle(), &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    } else if (!m_views.empty()) {
      ::GetWindowRect(m_views.back()->GetHandle(), &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    }
    const int lineY = index < static_cast<int>(m_views.size()) ? r.top + 2 : r.bottom - 2;
    if (lineY != shownLine) {
      if (shownLine >= 0) drawLine(shownLine);
      drawLine(lineY);
      shownLine = lineY;
    }
    ::Sleep(10);
  }
  if (shownLine >= 0) drawLine(shownLine);
  ::SetROP2(dc, oldMix);
  ::ReleaseDC(m_hWnd, dc);
  if (!moved) return;
  POINT local = at;
  ::ScreenToClient(m_hWnd, &local);
  MoveView(view, DropIndexAt(local.y));
}

void PKWToolOptionPalette::FitToResizedView() {
  if (!m_hWnd || m_shaded) return;
  LayoutViews();
  int extraX = 0, extraY = 0;
  NonClientSize(extraX, extraY);
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  // The window follows the stack's new height.
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, TotalViewHeight() + extraY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitWindowToMonitor(m_hWnd, nullptr);
  UpdateScrollBar();
}

// ---- Notifications ----

int PKWToolOptionPalette::RefreshViews() {
  for (PKWToolOptionView* view : m_views) {
    try {
      view->RefreshGuarded();
    } catch (...) {
      // The other views still refresh.
    }
  }
  return static_cast<int>(m_views.size());
}

int PKWToolOptionPalette::UpdatePreviews() {
  for (PKWToolOptionView* view : m_views) view->UpdatePreview();
  return static_cast<int>(m_views.size());
}

int PKWToolOptionPalette::NotifyColorsChanged() {
  for (PKWToolOptionView* view : m_views) view->OnColorsChanged();
  return static_cast<int>(m_views.size());
}

int PKWToolOptionPalette::NotifyLayerChanged(PKLayer* layer) {
  for (PKWToolOptionView* view : m_views) view->OnLayerChanged(layer);
  return static_cast<int>(m_views.size());
}

// ---- Menus ----

HMENU PKWToolOptionPalette::BuildSettingMenu(PKTool* tool) const {
  HMENU loaded = ::LoadMenuA(Module(), MAKEINTRESOURCEA(kSettingMenuId));
  HMENU source = loaded ? ::GetSubMenu(loaded, 0) : nullptr;
  HMENU menu = ::CreatePopupMenu();
  for (int command : SettingMenuItems(tool)) {
    if (command == 0) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    char text[128] = "";
    if (source) ::GetMenuStringA(source, static_cast<UINT>(command), text, sizeof text, MF_BYCOMMAND);
    UINT flags = MF_STRING;
    if ((command == kCmdSimple && detailMode == 0) || (command == kCmdDetailed && detailMode == 1)) flags |= MF_CHECKED;
    ::AppendMenuA(menu, flags, static_cast<UINT_PTR>(command), text);
  }
  if (loaded) ::DestroyMenu(loaded);
  return menu;
}

int PKWToolOptionPalette::ShowSettingMenu(PKTool* tool, int x, int y, HWND owner) {
  HMENU menu = BuildSettingMenu(tool);
  if (!menu) return 0;
  int chosen = 0;
  if (::GetMenuItemCount(menu) > 0)
    chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, x, y, 0, owner ? owner : m_hWnd, nullptr);
  ::DestroyMenu(menu);
  return chosen;
}

int PKWToolOptionPalette::ShowToolListPopup(int x, int y, PKTool* tool) {
  PKToolManager* manager = pkGetToolManager();
  if (!tool || !manager) return 0;
  try {
    m_toolListPopup.reset();
    const int optionKind = GetToolOptionKind(tool->kind);
    m_toolListBrushLayout = optionKind == kOptionKindBrush || optionKind == kOptionKindCustombrush ? 1 : 0;
    auto popup = std::make_unique<ToolListPopup>(m_toolListBrushLayout);
    PKToolListCtrl& list = popup->m_list;
    list.scrollBarId = kToolListScrollBar;
    if (m_toolListBrushLayout) {
      // The brush layout may show the brush shapes instead of the icons.
      list.viewMode = static_cast<uint32_t>(toolListViewMode2);
      list.kindChoice = 1;
      list.imageKind = toolListViewMode2Ex == PKToolListCtrl::kImageBrushShape ? PKToolListCtrl::kImageBrushShape
                                                                                : PKToolListCtrl::kImageToolIcon;
    } else {
      list.viewMode = static_cast<uint32_t>(toolListViewMode1);
    }
    list.sortMode = toolListSortMode;
    popup->m_size[0] = toolListWidth;
    popup->m_size[1] = toolListHeight;
    KxTArray<PKTool*> tools;
    manager->CollectToolsOfKind(tools, tool->kind);
    list.SetTools(tools);
    list.SelectTool(tool);
    m_toolListFirstTool = list.GetSelectedTool();
    if (!popup->Show(m_hWnd, 0, x, y, 2, 0)) return 0;
    m_toolListPopup = std::move(popup);
    m_toolListWindow = m_toolListPopup->GetHandle();
    return 1;
  } catch (...) {
    return 0;
  }
}

void PKWToolOptionPalette::OnToolListPopupClosed() {
  ToolListPopup* popup = m_toolListPopup.get();
  if (!popup || !m_toolListWindow) return;
  m_toolListWindow = nullptr;
  PKToolListCtrl& list = popup->m_list;
  if (m_toolListBrushLayout) {
    toolListViewMode2 = static_cast<int32_t>(list.viewMode);
    toolListViewMode2Ex = list.imageKind;
  } else {
    toolListViewMode1 = static_cast<int32_t>(list.viewMode);
  }
  toolListSortMode = list.sortMode;
  // The popup took its size as it closed.
  toolListWidth = popup->m_size[0];
  toolListHeight = popup->m_size[1];
  // The tool shown chosen at the opening is no choice.
  PKTool* chosen = list.GetSelectedTool();
  PKToolPaletteBase* main = GetMainPalette();
  if (!chosen || chosen == m_toolListFirstTool || !main) return;
  // The popup is on its way out: the rebuild that follows the choice goes ahead.
  m_popupClosing = 1;
  main->SelectTool(chosen);
  // The button shows the new setting's picture.
  main->RefreshToolButton(chosen);
  m_popupClosing = 0;
}

int PKWToolOptionPalette::ShowBrushHeadPopup(int x, int y, PKTool* tool) {
  if (!tool || tool->kind != kToolKindCustombrush) return 0;
  auto* brush = static_cast<PKCustombrushParam*>(tool->GetParam());
  try {
    m_brushHeadPopup.reset();
    auto popup = std::make_unique<BrushHeadPopup>();
    PKBrushPatternListCtrl& list = popup->m_list;
    list.scrollBarId = kToolListScrollBar;
    list.viewMode = static_cast<uint32_t>(patternListViewMode);
    list.sortMode = patternListSortMode;
    // Its menu reaches the management dialog.
    list.canManage = 1;
    popup->m_size[0] = patternListWidth;
    popup->m_size[1] = patternListHeight;
    if (brush && brush->patternCount > 0) {
      PKBrushPattern::PATTERNFILEINFO current;
      current.name = brush->patterns[0].GetName();
      brush->patterns[0].GetDocumentFilePath(current.path);
      list.SetCurrentPattern(current);
      if (list.showCurrent) list.selected = 0;
    }
    PKBrushPatternList patterns;
    ScanBrushPatternDataFolder(patterns);
    list.SetPatterns(patterns);
    m_brushHeadFirstSelection = list.selected;
    if (!popup->Show(m_hWnd, 0, x, y, 2, 0)) return 0;
    m_brushHeadPopup = std::move(popup);
    m_brushHeadWindow = m_brushHeadPopup->GetHandle();
    return 1;
  } catch (...) {
    return 0;
  }
}

void PKWToolOptionPalette::OnBrushHeadPopupClosed() {
  BrushHeadPopup* popup = m_brushHeadPopup.get();
  if (!popup || !m_brushHeadWindow) return;
  m_brushHeadWindow = nullptr;
  PKBrushPatternListCtrl& list = popup->m_list;
  patternListWidth = popup->m_size[0];
  patternListHeight = popup->m_size[1];
  patternListViewMode = static_cast<int32_t>(list.viewMode);
  patternListSortMode = list.sortMode;
  // The pattern shown chosen at the opening is no choice.
  PKBrushPattern::PATTERNFILEINFO chosen;
  if (list.selected == m_brushHeadFirstSelection || !list.GetSelectedPattern(chosen)) return;
  PKTool* tool = PKToolPaletteWindows::SelectedTool();
  if (!tool || tool->kind != kToolKindCustombrush) return;
  auto* brush = static_cast<PKCustombrushParam*>(tool->GetParam());
  if (!brush) return;
  try {
    if (!brush->SetPatternFile(chosen.path, 1) || brush->patternCount <= 0) return;
    if (PKBrushShapeParam* shape = GetToolShapeParam(tool)) shape->headType = PKBrushShapeParam::kHeadPattern;
  } catch (...) {
    return;
  }
  RefreshViews();
}

// ---- PKPaletteWindow ----

HWND PKWToolOptionPalette::CreateWindowHandle() { return CreatePaletteWindow(""); }

void PKWToolOptionPalette::GetDefaultRect(KxRect* out) const { *out = KxRect(0, 0, kDefaultWidth, kDefaultHeight); }

void PKWToolOptionPalette::ReadPreferences(KxPreferenceFile* file) {
  PKToolOptionPalette::ReadPreferences(*file);
  // The scroll offset is the palette's own key beside the logic's.
  try {
    file->GetPreferenceFile("ScrollPos", m_scroll);
  } catch (...) {
  }
}

void PKWToolOptionPalette::WritePreferences(KxPreferenceFile* file) {
  PKToolOptionPalette::WritePreferences(*file);
  file->SetPreferenceFile("ScrollPos", static_cast<int>(m_scroll));
  file->SetPreferenceFile("ChildViewCount", static_cast<int>(m_views.size()));
}

void PKWToolOptionPalette::InitialUpdate() { RebuildViews(PKToolPaletteWindows::SelectedTool()); }

void PKWToolOptionPalette::GetIdealSize(SIZE* out) const {
  auto* self = const_cast<PKWToolOptionPalette*>(this);
  if (detailMode != 0) self->SetDetailMode(0);
  const KxRect r = GetUnshadedRect();
  out->cx = r.right - r.left;
  out->cy = r.bottom - r.top;
}

int PKWToolOptionPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                               DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case PKWToolOptionView::kMsgDragView:
      return RunMapEntry(result, [&] { DragReorderView(reinterpret_cast<HWND>(lParam)); });
    case PKWToolOptionView::kMsgViewShaded:
      return RunMapEntry(result, [&] { FitToResizedView(); });
    case WM_COMMAND:
      // A popup reports that it closes.
      if (HIWORD(wParam) != PKWListPopupBase::kNotifyClosing) return 0;
      if (m_toolListPopup && reinterpret_cast<HWND>(lParam) == m_toolListWindow)
        return RunMapEntry(result, [&] { OnToolListPopupClosed(); });
      if (m_brushHeadPopup && reinterpret_cast<HWND>(lParam) == m_brushHeadWindow)
        return RunMapEntry(result, [&] { OnBrushHeadPopupClosed(); });
      return 0;
    case WM_MOUSEWHEEL:
      // One step per message whatever the delta; a zero delta scrolls down.
      return RunMapEntry(result, [&] { ScrollBy(static_cast<short>(HIWORD(wParam)) > 0 ? -kWheelStep : kWheelStep); });
    case WM_VSCROLL:
      return RunMapEntry(result, [&] {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const int page = client.bottom, total = TotalViewHeight();
        int delta = 0;
        switch (LOWORD(wParam)) {
          case SB_LINEUP: delta = -1; break;
          case SB_LINEDOWN: delta = 1; break;
          case SB_PAGEUP: delta = -page; break;
          case SB_PAGEDOWN: delta = page; break;
          case SB_THUMBPOSITION:
          case SB_THUMBTRACK: delta = static_cast<short>(HIWORD(wParam)) - m_scroll; break;
          case SB_TOP: delta = -total; break;
          case SB_BOTTOM: delta = total; break;
        }
        ScrollBy(delta);
      });
    case WM_WINDOWPOSCHANGED:
      // Views made while the palette was hidden are fitted once it shows.
      if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) {
        LayoutViews();
        FitToViews();
      }
      return 0;
    case WM_SIZE:
      // Un-shaded: views that changed while the palette was shaded are fitted.
      if (m_sizedShaded && !m_shaded) {
        m_sizedShaded = 0;
        FitToViews();
      }
      m_sizedShaded = m_shaded;
      return 0;
    case WM_DESTROY:
      DestroyViews();
      return 0;
  }
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
