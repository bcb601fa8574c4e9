#include "PKWMaterialPalette.h"
#include "PKLayerKindTable.h"
#include "PKWMainFrm.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "KxString.h"
#include "KxRect.h"
#include "PKAccelerator.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandTable.h"
#include "PKAppScanning.h"
#include "PKLayer.h"
#include "PKMenuCmdUI.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKToolPaletteProvider.h"
#include "PKViewStrings.h"
#include "PKWApp.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"

namespace PKTOOL {

namespace {

// String ids of the status-bar descriptions of menu items that are not their
// own string id.
// (Document windows and filter plug-ins, 50001 and 50002, join when they exist.)
constexpr unsigned kRecentFileText = 50000;
// Why a key's command is off (RefuseKeyCommand), each with the command's name:
// "位图系图层没选择，不能设置。": the current layer is not one a fill paints.
constexpr unsigned kNoRasterLayerText = 258;
constexpr unsigned kNoPageWindowText = 262, kNoSelectionText = 263, kNoSelectionLayerText = 264,
                   kNoGroupChosenText = 265, kNoFrameOpenedText = 266, kCannotUseNowText = 267,
                   kNoSuchRulerText = 269;

struct SystemCommandText {
  UINT command;
  unsigned text;
};
constexpr SystemCommandText kSystemCommandTexts[] = {
    {SC_RESTORE, 60000}, {SC_MOVE, 60001},       {SC_SIZE, 60002},       {SC_MINIMIZE, 60003},
    {SC_MAXIMIZE, 60004}, {SC_CLOSE, 60005},     {SC_NEXTWINDOW, 60006}, {SC_PREVWINDOW, 60007},
};

// The menu groups of the menu bar, by position.
constexpr int kBarGroups[10] = {kMenuGroupFile,   kMenuGroupEdit,   kMenuGroupStory, kMenuGroupView,
                                kMenuGroupSelect, kMenuGroupLayer,  kMenuGroupRuler, kMenuGroupFilter,
                                kMenuGroupWindow, kMenuGroupHelp};

// The text of a string resource cut at its first "\n" (the status description).
void DescriptionOf(unsigned id, char* out, int size) {
  if (::LoadStringA(pkAppModule(), id, out, size) <= 0) {
    *out = 0;
    return;
  }
  if (char* nl = strchr(out, '\n')) *nl = 0;
}

// Copies at most size - 1 bytes and never ends inside a double-byte character.
void CopyBounded(char* out, size_t size, const char* in) {
  size_t n = 0;
  while (in[n]) {
    size_t step = (IsDBCSLeadByte((BYTE)in[n]) && in[n + 1]) ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  memcpy(out, in, n);
  out[n] = 0;
}

bool IsClass(HWND hwnd, const char* name) {
  char cls[64] = "";
  ::GetClassNameA(hwnd, cls, sizeof cls);
  return strcasecmp(cls, name) == 0;
}

}  // namespace

PKWMainFrm::PKWMainFrm(PKWApp* app) : m_pApp(app), m_toolBarDlg(app) {}

void PKWMainFrm::GetWndClassName(KxString* out) { *out = kClassName; }

void PKWMainFrm::GetWndClassInfo(WNDCLASSEXA* wc) {
  KxWWindowImplT<KxWindow>::GetWndClassInfo(wc);
  wc->hIcon = ::LoadIconA(pkAppModule(), MAKEINTRESOURCEA(107));
  wc->hIconSm = (HICON)::LoadImageA(pkAppModule(), MAKEINTRESOURCEA(107), IMAGE_ICON, 16, 16, 0);
  wc->lpszMenuName = MAKEINTRESOURCEA(109);
  wc->hInstance = pkAppModule();
}

LRESULT PKWMainFrm::DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefFrameProcA(hwnd, kxwGetClientWnd(), message, wParam, lParam);
}

int PKWMainFrm::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                     DWORD) {
  *result = 0;
  switch (message) {
    case WM_CREATE:
      *result = OnCreate();
      return 1;
    case WM_DESTROY:
      // The window state must not keep naming a destroyed frame: accelerators and
      // dialogs would be routed to a dead handle.
      if (kxwGetMainWnd() == m_hWnd) kxwSetMainWnd(nullptr, nullptr);
      ::PostQuitMessage(0);
      return 1;
    case WM_SIZE:
      if (m_hStatusBar) ::SendMessageA(m_hStatusBar, WM_SIZE, wParam, lParam);
      RecalcLayout();
      return 1;
    case WM_CLOSE:
      m_pApp->CloseAll();
      return 1;
    case WM_QUERYENDSESSION:
      *result = LOWORD(m_pApp->CloseAll());
      return 1;
    case WM_ACTIVATEAPP:
      OnActivateApp(wParam);
      return 1;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (!header) return 0;
      if (header->hwndFrom && header->hwndFrom == m_toolBar.GetHandle()) {
        auto* notify = reinterpret_cast<KxWDialogBarNotify*>(lParam);
        if (header->code == KxWDialogBar::kNotifyDockArea) {
          // The bars dock in the client area above the status bar.
          ::GetClientRect(m_hWnd, &notify->rect);
          if (IsBarVisible(kStatusBarId)) {
            RECT bar;
            ::GetWindowRect(m_hStatusBar, &bar);
            POINT top{bar.left, bar.top};
            ::ScreenToClient(m_hWnd, &top);
            notify->rect.bottom = top.y;
          }
          return 1;
        }
        if (header->code == KxWDialogBar::kNotifyDockChanged) {
          RecalcLayout();
          return 1;
        }
        return 0;
      }
      switch (header->code) {
        case TTN_GETDISPINFOA:
        case TTN_SHOW:
        case TTN_POP:
          *result = OnNotify(header);
          return 1;
        default:
          return 0;
      }
    }
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), (HWND)lParam);
      return 1;
    case WM_TIMER:
      OnTimer((unsigned)wParam);
      return 1;
    case WM_INITMENU:
      OnInitMenu((HMENU)wParam);
      return 1;
    case WM_MENUSELECT:
      OnMenuSelect(LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
      return 1;
    case WM_DROPFILES:
      OnDropFiles((HDROP)wParam);
      return 1;
    case kMsgOpenAtom:
      OnOpenAtom(wParam);
      return 1;
    case kMsgShowTitle:
      SetStatusText(kTitle);
      return 1;
    case kMsgShowText:
      SetStatusText(reinterpret_cast<const char*>(lParam));
      return 1;
    default:
      return 0;
  }
}

int PKWMainFrm::OnCreate() {
  CLIENTCREATESTRUCT ccs{::GetSubMenu(::GetMenu(m_hWnd), -1), 0};
  HWND client = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 0, 0, 0, 0, m_hWnd,
                                (HMENU)(intptr_t)kMdiClientId, pkAppModule(), &ccs);
  kxwSetMainWnd(m_hWnd, client);
  if (m_statusBar.Create(m_hWnd, WS_CHILD | WS_VISIBLE | CCS_BOTTOM | SBARS_SIZEGRIP, 0, kStatusBarId, "",
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
    m_hStatusBar = m_statusBar.GetHandle();
  if (m_hStatusBar) {
    int parts[2] = {kStatusPartWidth, -1};
    ::SendMessageA(m_hStatusBar, SB_SETPARTS, 2, (LPARAM)parts);
    SetStatusText(kTitle);
  }
  // The main tool bar as dialog bar 100: shown, docked at the top until the
  // stored placement replaces it.
  if (AddDialogBar(&m_toolBar, &m_toolBarDlg, m_pApp, m_hWnd, kToolBarId, 0, 0, "")) {
    m_hToolBar = m_toolBar.GetHandle();
    KxWDialogBarPlacement initial{0, 0, 0, 0, 1, 1, 0};
    m_toolBar.SetPlacement(&initial);
  }
  ::DragAcceptFiles(m_hWnd, TRUE);
  m_pApp->AddMessageFilter(this);
  return 0;
}

void PKWMainFrm::SetStatusText(const char* text) {
  if (m_hStatusBar) ::SendMessageA(m_hStatusBar, SB_SETTEXTA, 1, (LPARAM)(text ? text : ""));
}

HWND PKWMainFrm::BarWindow(int id) const {
  if (id == kToolBarId) return m_hToolBar;
  if (id == kStatusBarId) return m_hStatusBar;
  return nullptr;
}

int PKWMainFrm::IsBarVisible(int id) const {
  HWND bar = BarWindow(id);
  return bar && ::IsWindowVisible(bar) ? 1 : 0;
}

void PKWMainFrm::ShowBar(int id, int show) {
  if (HWND bar = BarWindow(id)) ::ShowWindow(bar, show ? SW_SHOW : SW_HIDE);
  RecalcLayout();
}

void PKWMainFrm::ToggleBar(int id) {
  if (HWND bar = BarWindow(id)) ::ShowWindow(bar, ::IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
  RecalcLayout();
}

void PKWMainFrm::GetToolBarPlacement(PKToolBarPlacement& out) {
  if (!m_hToolBar || !::IsWindow(m_hToolBar)) return;
  KxWDialogBarPlacement p{};
  m_toolBar.GetPlacement(&p);
  out.Left = p.left;
  out.Top = p.top;
  out.Right = p.right;
  out.Bottom = p.bottom;
  out.Shown = p.visible;
  out.Docked = p.docked;
  out.DockSide = p.side;
}

void PKWMainFrm::SetToolBarPlacement(const PKToolBarPlacement& in) {
  if (!m_hToolBar || !::IsWindow(m_hToolBar)) return;
  KxWDialogBarPlacement p{in.Left, in.Top, in.Right, in.Bottom, in.Shown ? 1 : 0, in.Docked ? 1 : 0,
                          in.DockSide == 1 ? 1 : 0};
  m_toolBar.SetPlacement(&p);
  RecalcLayout();
}

void PKWMainFrm::RecalcLayout() {
  HWND client = kxwGetClientWnd();
  if (!m_hWnd || !client) return;
  if (m_hToolBar && ::IsWindow(m_hToolBar) && !m_toolBar.IsFloating()) m_toolBar.Relayout();
  RECT area;
  ::GetClientRect(m_hWnd, &area);
  if (IsBarVisible(kStatusBarId)) {
    RECT bar;
    ::GetWindowRect(m_hStatusBar, &bar);
    POINT top{bar.left, bar.top};
    ::ScreenToClient(m_hWnd, &top);
    area.bottom = top.y;
  }
  if (IsBarVisible(kToolBarId) && !m_toolBar.IsFloating()) {
    RECT bar;
    ::GetWindowRect(m_hToolBar, &bar);
    POINT top{bar.left, bar.top}, bottom{bar.left, bar.bottom};
    ::ScreenToClient(m_hWnd, &top);
    ::ScreenToClient(m_hWnd, &bottom);
    if (m_toolBar.m_nSide == 1) {
      if (top.y < area.bottom) area.bottom = top.y;
    } else if (bottom.y > area.top) {
      area.top = bottom.y;
    }
  }
  if (area.bottom < area.top) area.bottom = area.top;
  ::MoveWindow(client, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

void PKWMainFrm::OnInitMenu(HMENU menu) {
  if (!menu || menu != ::GetMenu(m_hWnd)) return;
  // Every menu opens whole, made anew from its resource and the command
  // table, whatever merged into or cut from a menu since it was last shown.
  m_pApp->RebuildMenus(0);
  const int enabled = m_pApp->IsEnabled();
  PKMenuCmdUI ui;
  const int count = ::GetMenuItemCount(menu);
  for (int pos = 0; pos < count; ++pos) {
    HMENU sub = ::GetSubMenu(menu, pos);
    // A pop-up is known by the resource it was made from, not by its place:
    // a maximised document window's system menu and buttons share the bar.
    const unsigned resource = sub ? m_pApp->MenuResourceOfPopup(sub) : 0;
    int group = 0;
    for (int k = 0; k < 10; ++k)
      if (PKApp::kMenuBarResources[k] == resource) group = kBarGroups[k];
    if (!group) continue;
    ui.SetMenu(sub);
    ui.EnableWholeMenu(enabled);
    // The filter plug-in items are in place before the command states are set.
    if (group == kMenuGroupFilter) m_pApp->BuildFilterMenu(sub);
    m_pApp->UpdateCommandUI(&ui, group);
    // The key texts behind the items follow the user's shortcuts.
    if (PKAccelerator* table = m_pApp->GetAccelerator()) {
      KxMenu menuOf(sub);
      table->UpdateMenuTexts(&menuOf);
      menuOf.Detach();
    }
    if (group == kMenuGroupFile) m_pApp->BuildRecentFileMenu(sub);
    if (group == kMenuGroupWindow) m_pApp->BuildWindowMenu(sub);
  }
  ::DrawMenuBar(m_hWnd);
}

void PKWMainFrm::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
  if (flags == 0xFFFF && !menu) {
    SetStatusText(kTitle);
    return;
  }
  if (flags & MF_POPUP) {
    SetStatusText("");
    return;
  }
  unsigned id = item;
  if (item >= (UINT)PKApp::kFirstRecentFileId && item < (UINT)(PKApp::kFirstRecentFileId + m_pApp->GetRecentFileCount()))
    id = kRecentFileText;
  for (const SystemCommandText& s : kSystemCommandTexts)
    if (s.command == item) id = s.text;
  char text[512];
  DescriptionOf(id, text, sizeof text);
  SetStatusText(text);
}

// A command only a key reaches (no item of the menu bar, whose greyed item
// would leave the key doing nothing): while the command is off the key runs
// nothing but says why on the status bar, as the tool keys do. The reason is
// the one the command's state follows: no page window on top, no selection,
// no selection layer, layers that are no groups, no frame opened, a layer a
// fill does not paint; else that it cannot be used now.
bool PKWMainFrm::RefuseKeyCommand(UINT id) {
  const pkcmd::Row* row = pkcmd::FindById((int32_t)id);
  // The tool keys (no menu group) say why themselves.
  if (!row || row->group == pkcmd::kGroupNone) return false;
  if (HMENU bar = ::GetMenu(m_hWnd); bar && ::GetMenuState(bar, id, MF_BYCOMMAND) != (UINT)-1) return false;
  if (m_pApp->GetCommandHost().IsMenuCommandEnabled((int32_t)id, row->group, 1)) return false;
  unsigned reason = kCannotUseNowText;
  PKDocWindow* top = m_pApp->FindTopDocWindow(0);
  PKPageWindow* window = top && top->kind == PKWindow::kPageWindow ? static_cast<PKPageWindow*>(top) : nullptr;
  PKPageDocument* page = window ? window->GetPageDocument() : nullptr;
  KxRect area;
  const bool selection = page && page->GetSelectArea() && page->GetSelectArea()->GetAreaRect(0, &area) &&
                         !area.IsRectEmpty();
  const PKLayer* current = page ? page->GetCurrentLayer() : nullptr;
  if (!page && (row->runs == pkcmd::kRunsPage || pkcmd::IsPageGroup(row->group))) {
    reason = kNoPageWindowText;
  } else if (id == kCmdSelectToSelect || id == kCmdSelectAddSelect || id == kCmdSelectDelSelect) {
    reason = kNoSelectionLayerText;
  } else if (id == kCmdViewSnapRulerVanish || id == kCmdViewSnapRulerConcentrate || id == kCmdViewSnapRulerParallel) {
    reason = kNoSuchRulerText;
  } else if (id == kCmdLayerGroupCancel) {
    reason = kNoGroupChosenText;
  } else if ((id == kCmdViewOtherLayer || id == kCmdViewOutside) && window && !window->GetView().openedFrame) {
    reason = kNoFrameOpenedText;
  } else if (!selection && (id == kCmdEditFilterPaint || id == kCmdEditFilterCurrentPaint || id == kCmdSelectDeselect ||
                            id == kCmdSelectInvert || id == kCmdSelectToLayer || row->rule == pkcmd::kRuleSelection)) {
    reason = kNoSelectionText;
  } else if ((id == kCmdEditFilterPaint || id == kCmdEditFilterCurrentPaint) && current) {
    if (!LayerTypeHas(current->GetTypeCode(), kColFillTarget)) reason = kNoRasterLayerText;
  }
  char format[256] = "", text[512] = "";
  DescriptionOf(reason, format, sizeof format);
  snprintf(text, sizeof text, format, CommandName(id).c_str());
  SetStatusText(text);
  return true;
}

// The name a person knows a command by: its item's label in the page's
// menus, else its history name.
std::string PKWMainFrm::CommandName(UINT id) const {
  auto label = [id](HMENU menu) {
    char text[256] = "";
    if (menu && ::GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND) > 0) {
      if (char* tab = strchr(text, '\t')) *tab = 0;
      if (char* mnemonic = strstr(text, "(&")) *mnemonic = 0;
      for (size_t n = strlen(text); n && text[n - 1] == '.'; --n) text[n - 1] = 0;
    }
    return std::string(text);
  };
  for (uint16_t resource : {610, 611}) {
    HMENU menu = LoadViewMenu(resource);
    const std::string found = label(menu);
    if (menu) ::DestroyMenu(menu);
    if (!found.empty()) return found;
  }
  if (PKCommandAdministration* commands = m_pApp->GetCommandAdministration())
    if (PKCommandBase* command = commands->FindByMenuId((int32_t)id)) {
      KxString name;
      command->GetName(name);
      return name.GetStr();
    }
  return {};
}

void PKWMainFrm::OnCommand(UINT id, UINT code, HWND control) {
  // Code 1: sent by a key of the shortcut table.
  if (code == 1 && !control && RefuseKeyCommand(id)) return;
  if (!m_pApp->OnCommand((int)id))
    ::DefFrameProcA(m_hWnd, kxwGetClientWnd(), WM_COMMAND, MAKELONG(id, code), (LPARAM)control);
}

void PKWMainFrm::OnTimer(unsigned id) {
  // Timer 1000 writes the windows' places that changed and keeps the tool
  // palettes' buttons current while the frame shows.
  if (id != kPaletteTimer) return;
  m_pApp->SavePlacesThatChanged();
  if (::IsIconic(m_hWnd)) return;
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshPalettes();
}

void PKWMainFrm::OnActivateApp(WPARAM active) {
  WPARAM value = active;
  if (kxwIsModalDlgVisible() || IsModelessLoopRunning()) value = 0;
  ::SendMessageA(m_hWnd, WM_NCACTIVATE, value, 0);
}

void PKWMainFrm::OnDropFiles(HDROP drop) {
  UINT count = ::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  // Pictures dropped onto a page window go into its page; the rest opens.
  POINT at{};
  ::DragQueryPoint(drop, &at);
  ::ClientToScreen(m_hWnd, &at);
  HWND target = ::WindowFromPoint(at);
  for (UINT i = 0; i < count; ++i) {
    char name[260];
    if (::DragQueryFileA(drop, i, name, sizeof name) >= sizeof name - 1) continue;  // too long for a path
    if (m_pApp->ImportDroppedImage(target, name)) continue;
    m_pApp->OpenFiles(1, name);
  }
  ::DragFinish(drop);
}

void PKWMainFrm::OnOpenAtom(WPARAM wParam) {
  ATOM atom = (ATOM)LOWORD(wParam);
  if (!atom) return;
  char name[260] = "";
  UINT length = ::GlobalGetAtomNameA(atom, name, sizeof name);
  if (length > 0) m_pApp->OpenFiles(1, name);
  ::GlobalDeleteAtom(atom);
}

LRESULT PKWMainFrm::OnNotify(NMHDR* header) {
  char text[512];
  if (::LoadStringA(pkAppModule(), (UINT)header->idFrom, text, sizeof text) <= 0) *text = 0;
  switch (header->code) {
    case TTN_GETDISPINFOA: {
      if (!*text) return 1;
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
      const char* nl = strchr(text, '\n');
      // Bounded copy into the notification's own buffer, never past it.
      CopyBounded(info->szText, sizeof info->szText, nl ? nl + 1 : text);
      info->lpszText = info->szText;
      return 0;
    }
    case TTN_SHOW: {
      if (char* nl = strchr(text, '\n')) *nl = 0;
      SetStatusText(text);
      return 0;
    }
    default:
      ::SendMessageA(m_hWnd, kMsgShowTitle, 0, 0);
      return 0;
  }
}

int PKWMainFrm::PreTranslateMessage(MSG* msg) {
  // An open scanner source sees every message first (its events come as messages).
  if (PKAppScanning* scanning = m_pApp->GetScanning())
    if (scanning->GetScanner().ProcessEvent(msg)) return 1;
  // Modeless dialogs take their own keyboard navigation.
  const KxTArray<HWND>& dialogs = m_pApp->GetModelessDialogs();
  for (int i = 0; i < dialogs.GetCount(); ++i)
    if (dialogs[i] && ::IsDialogMessageA(dialogs[i], msg)) return 1;
  // Keys of the material palette's web page go to the page first.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd && IsClass(msg->hwnd, "PKWHTMLHost"))
    if (PKWMaterialPalette* palette = pkGetMaterialPaletteWindow()) return palette->PreTranslateForWebView(msg);
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd && IsClass(msg->hwnd, "Edit")) {
    // The in-place name edit takes every key; an ordinary edit takes keys
    // without modifiers but Escape, which leaves it for the main frame as the
    // key routing has it, and the keys it edits with under Shift or Ctrl
    // (capitals, Ctrl+A, the clipboard's keys, selecting by the caret keys),
    // which it says it wants when asked about the key. Other shortcuts with
    // modifiers go on.
    if (msg->hwnd == m_pApp->GetInPlaceEdit()) return 0;
    BYTE keys[256];
    ::GetKeyboardState(keys);
    if (!(keys[VK_SHIFT] & 0x80) && !(keys[VK_CONTROL] & 0x80) && !(keys[VK_MENU] & 0x80)) {
      if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return m_pApp->OnKey(msg->hwnd, VK_ESCAPE, 1) == 0 ? 1 : 0;
      return 0;
    }
    if (::SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) & DLGC_WANTMESSAGE)
      return 0;
  }
  // Keys go through the program's key routing (document window, tools, tool
  // keys); 0 from it consumes the key.
  if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_SYSKEYDOWN ||
      msg->message == WM_SYSKEYUP) {
    const int down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const uint32_t key = (uint32_t)msg->wParam;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
      if (m_pApp->OnModifierKey(msg->hwnd, key, down) == 0) return 1;
    } else if (m_pApp->OnKey(msg->hwnd, key, down) == 0) {
      return 1;
    }
  }
  if (HWND client = kxwGetClientWnd())
    if (::TranslateMDISysAccel(client, msg)) return 1;
  return m_pApp->TranslateAccelerator(msg) ? 1 : 0;
}

}  // namespace PKTOOL
