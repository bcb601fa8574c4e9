/*
 * Supplies the window side of the history palette and leaves the rows, their painting and the
 * scroll arithmetic to its base classes. ProcessWindowMessage is the entry point: creation makes
 * the tool bar, InitialUpdate later adds the scroll bar, and size, scroll, wheel and click
 * messages turn into calls to Layout, Scroll and OnClick. Undo, Redo and the menu's choices are
 * not carried out here but sent to the main frame as WM_COMMAND. Button and menu states come from
 * the first page window, through the virtual pair HasCommandStateWindow and
 * UpdateEditCommandStates.
 */
#include "PKWHistoryPalette.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "KxAlert.h"
#include "KxException.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKToolPaletteWindows.h"
#include "KxWWindowProcThunk.h"
#include "PKUndoManager.h"
#include "PKMenuCmdUI.h"
#include "PKCommandTable.h"
#include "PKPageWindow.h"
#include "PKWToolBarCmdUI.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

HMODULE Module() { return static_cast<HMODULE>(pkPalettesModule()); }

// The tool bar's buttons: command, picture in the strip, hint string.
struct ToolButton {
  int command, image;
  uint32_t hint;
};
// The menu button stays last because CreateControls puts a separator before it. The image numbers
// 0 to 2 index the strip loaded there, and OnToolTipText finds a hint by the command.
constexpr ToolButton kButtons[] = {{PKHistoryPalette::kUndoCommand, 0, 29031},
                                   {PKHistoryPalette::kRedoCommand, 1, 29032},
                                   {PKHistoryPalette::kMenuCommand, 2, 29030}};

KxString Text(uint32_t id) {
  KxString text;
  LoadPalettesString(text, id);
  return text;
}

}  // namespace

PKPaletteWindow* CreateHistoryPaletteWindow() { return new PKWHistoryPalette; }

HWND PKWHistoryPalette::CreateWindowHandle() {
  return CreatePaletteWindow(Text(kTitleId).GetStr(), PKWPaletteWindowDefs::kSizableStyle);
}

// The top left corner stays where it was stored and the far sides move out. A stored left of 100
// and right of 150 becomes 100 to 180, since kMinWidth is 80; a larger rectangle passes unchanged.
int PKWHistoryPalette::ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) {
  const int read = PKWPaletteWindowT::ReadPlacement(file, p);
  p->right = std::max(p->right, p->left + kMinWidth);
  p->bottom = std::max(p->bottom, p->top + kMinHeight);
  return read;
}

void PKWHistoryPalette::InitialUpdate() {
  m_scrollBar = ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, kToolBarHeight,
                                  ::GetSystemMetrics(SM_CXVSCROLL), 10, m_hWnd, (HMENU)(INT_PTR)kScrollBarId,
                                  nullptr, nullptr);
  Layout();
  Redraw();
}

// Takes the bar's height as the difference of two screen coordinates, so no mapping to client
// coordinates is needed. Before the tool bar exists, kToolBarHeight stands for it.
RECT PKWHistoryPalette::GetListRect() const {
  RECT r{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &r);
  RECT bar{};
  if (m_toolBar && ::GetWindowRect(m_toolBar, &bar))
    r.top += bar.bottom - bar.top;
  else
    r.top += kToolBarHeight;
  // A client area lower than the bar would give a negative height: 10 pixels of client under a 24
  // pixel bar end as an empty list from 24 to 24.
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

int PKWHistoryPalette::CreateControls() {
  m_toolBar = ::CreateWindowExA(0x80, TOOLBARCLASSNAMEA, "",
                                WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER, 0, 0, 0, 0,
                                m_hWnd, (HMENU)(INT_PTR)kToolBarId, nullptr, nullptr);
  // The tool bar must learn the size of TBBUTTON before any button or bitmap is added, as the
  // common controls derive the structure's version from it.
  if (!m_toolBar) return -1;
  ::SendMessageA(m_toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // Four slots hold the three buttons and the separator, so another entry in kButtons needs a
  // larger array. Zeroed fields give the buttons the plain push style.
  TBBUTTON buttons[4] = {};
  int count = 0;
  for (const ToolButton& b : kButtons) {
    if (b.command == kMenuCommand) {
      buttons[count].fsStyle = TBSTYLE_SEP;
      ++count;
    }
    buttons[count].iBitmap = b.image;
    buttons[count].idCommand = b.command;
    buttons[count].fsState = TBSTATE_ENABLED;
    ++count;
  }
  // With a module handle in the first field, the second is read as a bitmap resource id. The 3
  // sent with it is the number of pictures in the strip.
  TBADDBITMAP strip{reinterpret_cast<HINSTANCE>(Module()), static_cast<UINT_PTR>(kBitmap)};
  ::SendMessageA(m_toolBar, TB_ADDBITMAP, 3, (LPARAM)&strip);
  ::SendMessageA(m_toolBar, TB_ADDBUTTONSA, count, (LPARAM)buttons);
  ::SendMessageA(m_toolBar, TB_AUTOSIZE, 0, 0);
  return 0;
}

// For a tool bar's tip, idFrom carries the button's command id, which is matched against kButtons.
// An unknown id returns 0 and leaves the tip's text untouched.
int PKWHistoryPalette::OnToolTipText(NMHDR* header) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  for (const ToolButton& b : kButtons) {
    if (static_cast<UINT_PTR>(b.command) != header->idFrom) continue;
    // The hint is the text after the line break.
    std::string hint = Text(b.hint).GetStr() ? Text(b.hint).GetStr() : "";
    // A string "Undo the last step\nUndo" gives the tip "Undo"; one without a line break is used
    // whole.
    if (size_t at = hint.find('\n'); at != std::string::npos) hint = hint.substr(at + 1);
    // The text goes into the structure's own buffer because the local string is gone when the tip
    // is drawn. A longer hint is cut to fit and still ends in a null.
    snprintf(info->szText, sizeof info->szText, "%s", hint.c_str());
    info->lpszText = info->szText;
    return 1;
  }
  return 0;
}

void PKWHistoryPalette::UpdateToolBar() {
  if (!m_toolBar || !HasCommandStateWindow()) return;  // without a page window the buttons keep their states
  PKWToolBarCmdUI ui(m_toolBar);
  // The general enabling comes before the page window's states; in the other order it would
  // overwrite what the page window had greyed.
  ui.EnableWholeMenu(1);
  UpdateEditCommandStates(&ui);
}

int PKWHistoryPalette::HasCommandStateWindow() const { return PKPageWindow::GetFirstPageWindow() != nullptr; }

// Looks the page window up again instead of relying on an earlier HasCommandStateWindow, so a call
// without a page window does nothing.
void PKWHistoryPalette::UpdateEditCommandStates(PKCmdUI* ui) {
  if (PKPageWindow* top = PKPageWindow::GetFirstPageWindow()) top->UpdateCommandUI(ui, pkcmd::kGroupEdit);
}

void PKWHistoryPalette::PrepareHistoryMenu(HMENU popup) {
  PKMenuCmdUI ui;
  ui.SetMenu(popup);
  ui.EnableWholeMenu(1);
  // The top page window names the steps ("Undo <step>") or greys the items.
  if (HasCommandStateWindow()) UpdateEditCommandStates(&ui);
}

// The command goes out in the form of a menu choice, with a zero notification code and no control
// handle. SendMessage returns after the main frame has handled it.
int PKWHistoryPalette::OnCommand(int id) {
  switch (id) {
    case kUndoCommand:
    case kRedoCommand:
      ::SendMessageA(PKToolPaletteWindows::MainFrame(), WM_COMMAND, MAKELONG(id, 0), 0);
      return 1;
    case kMenuCommand:
      ShowHistoryMenu();
      return 1;
  }
  return 0;
}

void PKWHistoryPalette::ShowHistoryMenu() {
  HMENU loaded = ::LoadMenuA(Module(), MAKEINTRESOURCEA(kMenu));
  if (!loaded) return;
  // The popup belongs to the loaded menu bar, so destroying the loaded menu frees both.
  HMENU popup = ::GetSubMenu(loaded, 0);
  PrepareHistoryMenu(popup);
  POINT p{};
  ::GetCursorPos(&p);
  // TPM_RETURNCMD hands back the chosen id instead of sending it to this window, whose
  // OnCommandHandled would turn away ids other than its three buttons. Dismissing the menu gives 0
  // and sends nothing.
  const int chosen = ::TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RETURNCMD, p.x, p.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(loaded);
  if (chosen) ::SendMessageA(PKToolPaletteWindows::MainFrame(), WM_COMMAND, MAKELONG(chosen, 0), 0);
}

// Turns a scroll bar request into a distance for Scroll. Line steps pass 1 as the second argument;
// page, thumb and end requests pass 0 with a distance in the scroll bar's own units. Updating the
// window at the end paints at once, so the list follows a dragged thumb.
void PKWHistoryPalette::OnVScroll(int request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(m_scrollBar, SB_CTL, &info);
  switch (request) {
    case SB_LINEUP: Scroll(-1, 1); break;
    case SB_LINEDOWN: Scroll(1, 1); break;
    case SB_PAGEUP: Scroll(-(int)info.nPage, 0); break;
    case SB_PAGEDOWN: Scroll((int)info.nPage, 0); break;
    case SB_THUMBPOSITION:
    // The track position comes from the scroll info in 32 bits, where the message itself carries
    // 16. With the position at 40 and the thumb dragged to 55, the list moves by 15.
    case SB_THUMBTRACK: Scroll(info.nTrackPos - info.nPos, 0); break;
    case SB_TOP: Scroll(-info.nMax, 0); break;
    case SB_BOTTOM: Scroll(info.nMax, 0); break;
    default: break;
  }
  ::UpdateWindow(m_hWnd);
}

void PKWHistoryPalette::ReportError(int code) {
  KxException error(__FILE__, __LINE__, code, KXALERT_FROM_CODE);
  error.doAlert(PKToolPaletteWindows::MainFrame());
}

// Messages pass through four stages, and the first to handle one ends the chain: creation and
// painting, this switch, reflection to the child controls, then the base window. A break in the
// switch therefore means "not handled yet".
int PKWHistoryPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                            DWORD mapId) {
  if (mapId != 0) return 0;
  const auto paint = [&](HDC dc) {
    RECT bar{};
    ::GetClientRect(m_hWnd, &bar);
    bar.bottom = kToolBarHeight;
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_BTNFACE));
    Paint(dc);
  };
  if (RunSelfPaintedMessage(message, result, [&] { return CreateControls(); }, paint)) return 1;
  switch (message) {
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOA)
        return RunMapEntry(result, [&] { return OnToolTipText(reinterpret_cast<NMHDR*>(lParam)); });
      break;
    case WM_SIZE:
      return RunMapEntry(result, [&] {
        // A rolled-up window has no list area to arrange, so the size is accepted without a
        // layout.
        if (m_shaded) return;
        // The tool bar takes its new size before Layout because GetListRect measures its window.
        if (m_toolBar) ::SendMessageA(m_toolBar, TB_AUTOSIZE, 0, 0);
        Layout();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      });
    case WM_GETMINMAXINFO:
      return RunMapEntry(result, [&] {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (m_shaded) return;
        // Windows wants the outer size here, so the frame and caption are added to the least
        // client size. With frames of 4 and a caption of 19 that is 88 by 127. While shaded the
        // limit is left alone, as it would keep the window from shrinking to its caption.
        info->ptMinTrackSize.x = 2 * ::GetSystemMetrics(SM_CXFRAME) + kMinWidth;
        info->ptMinTrackSize.y = ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME) + kMinHeight;
      });
    case WM_COMMAND:
      if (OnCommandHandled(LOWORD(wParam), HIWORD(wParam), result)) return 1;
      break;
    case WM_VSCROLL: return RunMapEntry(result, [&] { OnVScroll(LOWORD(wParam)); });
    case WM_PKDESCRIBE:
      // The rows as the list shows them: "c" the current row, "g" a step to
      // redo, "n" the others, then the row's name.
      return RunMapEntry(result, [&] {
        std::vector<Row> rows;
        const int current = BuildRows(rows);
        // The sender passes a pointer to its own string in wParam, so this works only within the
        // process. Text is appended, not replaced, and the current row gets "c" even if it is also
        // greyed.
        auto* out = reinterpret_cast<std::string*>(wParam);
        for (size_t i = 0; i < rows.size(); ++i) {
          *out += int(i) == current ? "c " : rows[i].greyed ? "g " : "n ";
          *out += rows[i].name.GetStr();
          *out += "\n";
        }
      });
    case WM_MOUSEWHEEL:
      // Moves one line per message whatever the size of the turn. The cast restores the sign: a
      // turn of -120 arrives as 65416 and would otherwise scroll up.
      return RunMapEntry(result, [&] { Scroll((short)HIWORD(wParam) <= 0 ? 1 : -1, 1); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double click counts as one more click, so fast clicking loses none. The casts keep
      // coordinates left of or above the client area negative.
      return RunMapEntry(result, [&] { OnClick((short)LOWORD(lParam), (short)HIWORD(lParam)); });
    case WM_MOUSEMOVE:
    // Ends these messages here, so neither the child controls nor the base window sees them.
    case WM_RBUTTONDOWN: return RunMapEntry(result, [] {});
  }
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

// Lets through clicks of the three buttons only. Other commands return 0 and go on to reflection
// and the base window.
int PKWHistoryPalette::OnCommandHandled(int id, int code, LRESULT* result) {
  if (code != BN_CLICKED) return 0;
  if (id != kUndoCommand && id != kRedoCommand && id != kMenuCommand) return 0;
  return RunMapEntry(result, [&] { OnCommand(id); });
}

}  // namespace PKTOOL
