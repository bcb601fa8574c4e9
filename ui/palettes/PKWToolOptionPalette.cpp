/*
 * Stacks the option views that belong to the selected tool. RebuildViews turns the tool's kind and
 * the detail mode into a list of view kinds, keeps the views that still fit, makes the missing
 * ones and ends in FitToViews, which sets the window's size and its remembered open size. The two
 * list popups each run in a pair of methods: Show fills the list from remembered settings, and the
 * closing notice, routed through ProcessWindowMessage and OnPopupClosed, stores those settings and
 * applies a new choice.
 */
#include "PKWToolOptionPalette.h"

#include <algorithm>

#include "FitWindowToMonitor.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKBrushPatternList.h"
#include "PKBrushShapeParam.h"
#include "PKCaughtException.h"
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
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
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

// Gives 0 for a tool of another kind, for no tool and for parameters of another type, so the panel
// list can be built without further checks.
int CustombrushStyle(PKTool* tool) {
  if (!tool || tool->kind != kToolKindCustombrush) return 0;
  auto* record = dynamic_cast<PKCustombrushParam*>(tool->GetParam());
  return record ? record->brushStyle : 0;
}

}  // namespace

PKWToolOptionPalette::PKWToolOptionPalette() { PKToolPaletteWindows::SetOptionPalette(this); }

PKWToolOptionPalette::~PKWToolOptionPalette() {
  // The window goes first, while the popups and the other members still exist for messages sent
  // during its destruction.
  DestroyPaletteWindow();
  PKToolPaletteWindows::ForgetOptionPalette(this);
  m_toolListPopup.reset();
  m_brushHeadPopup.reset();
}

void PKWToolOptionPalette::GetWndClassName(KxString* out) { *out = "PKToolOption"; }

PKToolPaletteBase* PKWToolOptionPalette::GetMainPalette() const { return PKToolPaletteWindows::MainPalette(); }

std::vector<int> PKWToolOptionPalette::GetShownPanels() const {
  std::vector<int> kinds;
  for (int i = 0; i < GetViewCount(); ++i) kinds.push_back(GetOptionView(i)->GetViewKind());
  return kinds;
}

PKWToolOptionView* PKWToolOptionPalette::GetOptionView(int index) const {
  // Unchecked: whatever is put among this palette's views has to be a PKWToolOptionView, as those
  // made in RebuildViews are.
  return static_cast<PKWToolOptionView*>(GetView(index));
}

PKWToolOptionView* PKWToolOptionPalette::GetViewOfKind(int viewKind) const {
  for (int i = 0; i < GetViewCount(); ++i)
    if (GetOptionView(i)->GetViewKind() == viewKind) return GetOptionView(i);
  return nullptr;
}

HWND PKWToolOptionPalette::GetViewWindow(int viewKind) const {
  PKWToolOptionView* view = GetViewOfKind(viewKind);
  return view ? view->GetHandle() : nullptr;
}

int PKWToolOptionPalette::DetailFlag(PKTool* tool) const {
  // The whole condition decides, so a kind without stored option states counts as not detailed
  // even while detailMode is set.
  return tool && detailMode && GetToolOptionStates(tool->kind) ? 1 : 0;
}

int PKWToolOptionPalette::RebuildViews(PKTool* tool) {
  // Nothing changes while the tool list is open.
  auto listOpen = [this] {
    // While m_popupClosing is set the list does not count as open. OnToolListPopupClosed relies on
    // that, as its window may still be visible when the choice rebuilds the views.
    return m_toolListPopup && !m_popupClosing && m_toolListPopup->GetHandle() &&
           ::IsWindowVisible(m_toolListPopup->GetHandle());
  };
  if (listOpen()) {
    if (m_hWnd) ::SetFocus(m_hWnd);
    // The list closes when it loses the focus; only while it stays open does nothing change.
    if (listOpen()) return 0;
  }
  // Without a tool the views and the remembered tool stay as they were.
  if (!tool) return 0;
  m_tool = tool;
  ToolOptionStateList list;
  BuildOptionPanelList(list, tool->kind, detailMode, CustombrushStyle(tool));
  if (m_hWnd) {
    KxString name, text;
    tool->GetDisplayName(name, 1);
    LoadPalettesString(text, kStringTitle);
    // A tool called Pen gives "[Pen] " followed by the palette's own title.
    KxString title("[");
    title += name;
    title += "] ";
    title += text;
    ::SetWindowTextA(m_hWnd, title.GetStr());
  }
  // Views of kinds no longer listed go; a control being edited in one loses
  // the focus first and so takes its value.
  for (int i = 0; i < m_childViews.GetCount();) {
    PKWToolOptionView* view = GetOptionView(i);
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
    // Reached also when the destruction above threw, so the view and its entry go together and no
    // dead pointer stays in the list.
    delete view;
    // The next view slides into place i, which is why the index moves on only past a view that is
    // kept.
    m_childViews.RemoveAt(i);
  }
  // The listed kinds in order: kept views move to their place, missing ones are made.
  std::vector<int> shades;
  // The next place to fill. It falls behind k when a view cannot be made: with kinds A, B, C and B
  // failing, C lands at place 1 and shades holds the values of A and C.
  int at = 0;
  for (int k = 0; k < list.GetCount(); ++k) {
    int found = -1;
    for (int i = 0; i < m_childViews.GetCount() && found < 0; ++i)
      if (GetOptionView(i)->GetViewKind() == list[k].panelId) found = i;
    if (found >= 0) {
      GetOptionView(found)->tool = tool;
      // The view pushed out lands further back, where a later round finds it. Views X, Y for the
      // list Y, X: the first round swaps them, and the second finds X already at place 1.
      std::swap(m_childViews[at], m_childViews[found]);
    } else {
      // Views need the palette as their parent, so none are made before its window exists.
      PKWToolOptionView* made = m_hWnd ? PKOptionViewFactory::CreateOptionView(list[k].panelId, m_hWnd) : nullptr;
      if (!made) continue;
      made->tool = tool;
      InsertAt(at, made);
    }
    shades.push_back(list[k].shade);
    ++at;
  }
  const int detail = DetailFlag(tool);
  const int count = GetViewCount();
  for (int k = 0; k < count; ++k) {
    PKWToolOptionView* view = GetOptionView(k);
    try {
      view->RefreshGuarded();
      // Caption bars only in the detailed mode, and only for titled views.
      view->SetFlags(detail && !view->GetTitle().IsEmpty() ? 0 : PKWToolOptionView::kFlagNoCaption);
      ::ShowWindow(view->GetHandle(), SW_SHOWNA);
      // The shade values follow the places filled above; a place beyond them opens unrolled. The
      // last argument marks the bottom view.
      view->FitToContents(k < static_cast<int>(shades.size()) ? shades[static_cast<size_t>(k)] : 0, detail,
                          k + 1 == count ? 1 : 0);
    } catch (...) {
      // The other views still show.
    }
  }
  FitToViews();
  return 1;
}

void PKWToolOptionPalette::FitToViews() {
  LayoutViews();
  const SIZE size = GetFittedSize();
  // A rolled-up window keeps its present size; only the remembered one below changes.
  if (m_hWnd && !m_shaded) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Grown to its views, the palette stays on its monitor.
    FitWindowToMonitor(m_hWnd, nullptr);
    Update(0);
  }
  // A rolled-up palette opens to the size of the views it shows now.
  m_saved.right = m_saved.left + size.cx;
  // The remembered corner stays and the far edges follow: with top 50 and a fitted height of 300,
  // bottom becomes 350.
  m_saved.bottom = m_saved.top + size.cy;
}

void PKWToolOptionPalette::OnWindowShown() {
  const int detail = DetailFlag(m_tool);
  const int count = GetViewCount();
  for (int k = 0; k < count; ++k) {
    PKWToolOptionView* view = GetOptionView(k);
    try {
      // Uses each view's present rolled state, not the stored one, so what the user has rolled up
      // since the rebuild stays that way.
      view->FitToContents(view->IsShaded(), detail, k + 1 == count ? 1 : 0);
    } catch (...) {
      // The other views are still fitted.
    }
  }
  FitToViews();
}

int PKWToolOptionPalette::OnPopupClosed(HWND popup) {
  // Compares with the handle kept at the opening, which is cleared once the closing has been
  // handled. The same notice arriving twice is therefore not taken for a new one.
  if (m_toolListPopup && popup == m_toolListWindow) {
    OnToolListPopupClosed();
    return 1;
  }
  if (m_brushHeadPopup && popup == m_brushHeadWindow) {
    OnBrushHeadPopupClosed();
    return 1;
  }
  return 0;
}

SIZE PKWToolOptionPalette::GetFittedSize() const { return GetViewsFittedSize(); }

void PKWToolOptionPalette::StoreViewOrder() {
  // Without views nothing is stored, so an earlier order is not wiped by an empty palette. The
  // first view's tool gives the kind for all of them.
  if (GetViewCount() == 0 || !GetOptionView(0)->tool) return;
  ToolOptionStateList* stored = GetToolOptionStates(GetOptionView(0)->tool->kind);
  if (!stored) return;
  // The list is rebuilt from nothing, so it holds the shown views in their present order, each
  // with its rolled state.
  stored->RemoveAll();
  for (int i = 0; i < GetViewCount(); ++i)
    AddToolOptionState(*stored, GetOptionView(i)->GetViewKind(), GetOptionView(i)->IsShaded());
}

// ---- Notifications ----

int PKWToolOptionPalette::RefreshViews() {
  for (int i = 0; i < GetViewCount(); ++i) {
    try {
      GetOptionView(i)->RefreshGuarded();
    } catch (...) {
      // The other views still refresh.
    }
  }
  return GetViewCount();
}

int PKWToolOptionPalette::UpdatePreviews() {
  for (int i = 0; i < GetViewCount(); ++i) GetOptionView(i)->UpdatePreview();
  return GetViewCount();
}

int PKWToolOptionPalette::NotifyColorsChanged() {
  for (int i = 0; i < GetViewCount(); ++i) GetOptionView(i)->OnColorsChanged();
  return GetViewCount();
}

int PKWToolOptionPalette::NotifyLayerChanged(PKLayer* layer) {
  for (int i = 0; i < GetViewCount(); ++i) GetOptionView(i)->OnLayerChanged(layer);
  return GetViewCount();
}

// ---- Menus ----

HMENU PKWToolOptionPalette::BuildSettingMenu(PKTool* tool) const {
  // The resource menu serves only as a source of texts. The entries and their order come from
  // SettingMenuItems, where 0 stands for a separator. The caller owns the returned menu and has to
  // destroy it.
  HMENU loaded = ::LoadMenuA(Module(), MAKEINTRESOURCEA(kSettingMenuId));
  HMENU source = loaded ? ::GetSubMenu(loaded, 0) : nullptr;
  HMENU menu = ::CreatePopupMenu();
  for (int command : SettingMenuItems(tool)) {
    if (command == 0) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    // Stays empty when the resource menu is missing or does not have the command.
    char text[128] = "";
    if (source) ::GetMenuStringA(source, static_cast<UINT>(command), text, sizeof text, MF_BYCOMMAND);
    UINT flags = MF_STRING;
    if ((command == kCmdSimple && detailMode == 0) || (command == kCmdDetailed && detailMode == 1)) flags |= MF_CHECKED;
    ::AppendMenuA(menu, flags, static_cast<UINT_PTR>(command), text);
  }
  // The new menu has its own copies of the texts; destroying the loaded menu takes its submenu
  // along.
  if (loaded) ::DestroyMenu(loaded);
  return menu;
}

int PKWToolOptionPalette::ShowSettingMenu(PKTool* tool, int x, int y, HWND owner) {
  HMENU menu = BuildSettingMenu(tool);
  if (!menu) return 0;
  // Stays 0 for an empty menu, and a menu left without a choice gives 0 too. TPM_RETURNCMD hands
  // the command back instead of posting it, so the caller has to carry it out.
  int chosen = 0;
  if (::GetMenuItemCount(menu) > 0)
    chosen = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, x, y, 0, owner ? owner : m_hWnd, nullptr);
  ::DestroyMenu(menu);
  return chosen;
}

int PKWToolOptionPalette::ShowToolListPopup(int x, int y, PKTool* tool) {
  qzSetLastError(0);
  PKToolManager* manager = pkGetToolManager();
  if (!tool || !manager) return 0;
  try {
    m_toolListPopup.reset();
    const int optionKind = GetToolOptionKind(tool->kind);
    m_toolListBrushLayout = optionKind == kOptionKindBrush || optionKind == kOptionKindCustombrush ? 1 : 0;
    // Held locally until it is shown. If Show fails or something throws, the popup is freed here
    // and the member stays empty.
    auto popup = std::make_unique<ToolListPopup>(m_toolListBrushLayout);
    PKToolListCtrl& list = popup->m_list;
    list.scrollBarId = kToolListScrollBar;
    if (m_toolListBrushLayout) {
      // The brush layout may show the brush shapes instead of the icons.
      list.viewMode = static_cast<uint32_t>(toolListViewMode2);
      list.kindChoice = 1;
      // A remembered value other than the brush shape is read as the icon.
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
    // Kept for the comparison at closing, which tells a real choice from the tool that was
    // selected to begin with.
    m_toolListFirstTool = list.GetSelectedTool();
    if (!popup->Show(m_hWnd, 0, x, y, 2, 0)) return 0;
    m_toolListPopup = std::move(popup);
    m_toolListWindow = m_toolListPopup->GetHandle();
    return 1;
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
    return 0;
  }
}

void PKWToolOptionPalette::OnToolListPopupClosed() {
  ToolListPopup* popup = m_toolListPopup.get();
  if (!popup || !m_toolListWindow) return;
  // Cleared before anything else, so a second closing notice ends at the check above. The popup
  // object itself is not freed here, since it is still closing; the next opening or the destructor
  // does that.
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
  // The view settings are stored by now, so they are remembered even when no tool was chosen.
  if (!chosen || chosen == m_toolListFirstTool || !main) return;
  // The popup is on its way out: the rebuild that follows the choice goes ahead.
  m_popupClosing = 1;
  try {
    main->SelectTool(chosen);
    // The button shows the new setting's picture.
    main->RefreshToolButton(chosen);
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
  }
  // Reached after an exception as well, so the open-list check in RebuildViews is not left
  // switched off.
  m_popupClosing = 0;
}

int PKWToolOptionPalette::ShowBrushHeadPopup(int x, int y, PKTool* tool) {
  qzSetLastError(0);
  if (!tool || tool->kind != kToolKindCustombrush) return 0;
  // The cast is unchecked and rests on the test of the kind just above.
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
    // Only the brush's first pattern is offered as the current one, even when it holds several.
    if (brush && brush->patternCount > 0) {
      PKBrushPattern::PATTERNFILEINFO current;
      current.name = brush->patterns[0].GetName();
      brush->patterns[0].GetDocumentFilePath(current.path);
      list.SetCurrentPattern(current);
      if (list.showCurrent) list.selected = 0;
    }
    // The folder is scanned at each opening, so pattern files added since the last time are
    // listed.
    PKBrushPatternList patterns;
    ScanBrushPatternDataFolder(patterns);
    list.SetPatterns(patterns);
    // Taken after the patterns are in the list, so it is the selection the user starts from.
    m_brushHeadFirstSelection = list.selected;
    if (!popup->Show(m_hWnd, 0, x, y, 2, 0)) return 0;
    m_brushHeadPopup = std::move(popup);
    m_brushHeadWindow = m_brushHeadPopup->GetHandle();
    return 1;
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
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
  // Selections are compared by index: a popup opened and closed at 0 changes nothing, though its
  // size and view settings are stored already.
  if (list.selected == m_brushHeadFirstSelection || !list.GetSelectedPattern(chosen)) return;
  // Asked for again because the selected tool may no longer be the one the popup was opened for.
  PKTool* tool = PKToolPaletteWindows::SelectedTool();
  if (!tool || tool->kind != kToolKindCustombrush) return;
  auto* brush = static_cast<PKCustombrushParam*>(tool->GetParam());
  if (!brush) return;
  try {
    // The head type changes only once the brush holds at least one pattern, so a file that fails
    // to load does not switch the brush to a pattern head.
    if (!brush->SetPatternFile(chosen.path, 1) || brush->patternCount <= 0) return;
    if (PKBrushShapeParam* shape = GetToolShapeParam(tool)) shape->headType = PKBrushShapeParam::kHeadPattern;
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
    return;
  }
  // The views still show the old pattern and head type until they are refreshed.
  RefreshViews();
}

// ---- PKPaletteWindow ----

HWND PKWToolOptionPalette::CreateWindowHandle() {
  KxString title;
  LoadPalettesString(title, kStringTitle);
  return CreatePaletteWindow(title.GetStr());
}

void PKWToolOptionPalette::GetDefaultRect(KxRect* out) const { *out = KxRect(0, 0, kDefaultWidth, kDefaultHeight); }

void PKWToolOptionPalette::ReadPreferences(KxPreferenceFile* file) {
  if (!file) return;
  // Two bases keep settings in the same file: the option settings here and the window's own
  // through Base. Writing follows the same order.
  PKToolOptionPalette::ReadPreferences(*file);
  Base::ReadPreferences(file);
}

void PKWToolOptionPalette::WritePreferences(KxPreferenceFile* file) {
  if (!file) return;
  PKToolOptionPalette::WritePreferences(*file);
  Base::WritePreferences(file);
}

void PKWToolOptionPalette::InitialUpdate() {
  Base::InitialUpdate();
  // With no tool selected this returns at once and the palette starts without views.
  RebuildViews(PKToolPaletteWindows::SelectedTool());
}

void PKWToolOptionPalette::GetIdealSize(SIZE* out) const {
  auto* self = const_cast<PKWToolOptionPalette*>(this);
  // Asking for the ideal size has a lasting effect: the palette leaves the detailed mode and is
  // measured, and stays, in the simple one.
  if (detailMode != 0) self->SetDetailMode(0);
  // The open size counts, even while the palette is rolled up.
  const KxRect r = GetUnshadedRect();
  out->cx = r.right - r.left;
  out->cy = r.bottom - r.top;
}

int PKWToolOptionPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                               DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      // Answers 0, which lets the creation of the window go on.
      return RunMapEntry(result, [] { return 0; });
    case WM_COMMAND:
      // A popup reports that it closes.
      if (HIWORD(wParam) != PKWListPopupBase::kNotifyClosing) return 0;
      return RunMapEntry(result, [&] {
        // Neither popup's window: not the palette's message.
        if (!OnPopupClosed(reinterpret_cast<HWND>(lParam))) SetHandled(0);
      });
    case WM_WINDOWPOSCHANGED:
      // Views made while the palette was hidden are fitted once it shows.
      if (!(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) return 0;
      return RunMapEntry(result, [&] {
        OnWindowShown();
        // The default handling is still needed, because it is what sends WM_SIZE and WM_MOVE.
        DefWindowProc(hwnd, message, wParam, lParam);
      });
    case PKWChildView::kMsgViewShaded:
      // The template follows the view's new height; the palette stays on its monitor.
      return RunMapEntry(result, [&] {
        // Takes the base's answer, which is not passed on. The base has to run first, as the
        // palette has its new height only afterwards.
        LRESULT answer = 0;
        Base::ProcessWindowMessage(hwnd, message, wParam, lParam, &answer, mapId);
        FitWindowToMonitor(hwnd, nullptr);
      });
  }
  return Base::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
