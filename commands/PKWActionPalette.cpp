#include "PKWActionPalette.h"

#include <algorithm>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandHost.h"
#include "PKCommandsModule.h"
#include "PKCommandStrings.h"
#include "KxWWindowProcThunk.h"
#include "PKWSizing.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The picture buttons before the separator: id, x, and the application's
// button image set whose picture and hint it shows.
struct PictureButton {
  int id;
  int x;
  int imageSet;
};
constexpr PictureButton kPictureButtons[] = {{PKActionPalette::kStopButton, 147, 26},
                                             {PKActionPalette::kRecordButton, 168, 27},
                                             {PKActionPalette::kPlayButton, 189, 25},
                                             {PKActionPalette::kDeleteButton, 210, 23},
                                             {PKActionPalette::kNewActionButton, 231, 24}};
constexpr int kMenuButtonX = 261, kMenuImageSet = 22;
constexpr int kButtonY = 4, kButtonSize = 20;

}  // namespace

PKWActionPalette::PKWActionPalette(PKActionSetManager* manager) {
  // The logic base made its own manager; this one replaces it.
  delete GetManager();
  SetManager(manager);
}

PKWActionPalette::~PKWActionPalette() { DestroyPaletteWindow(); }

void PKWActionPalette::GetWndClassName(KxString* out) { *out = "PKActionPalette"; }

int PKWActionPalette::OnCreateWindow() {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  PKCommandHost* host = pkGetCommandHost();
  if (!m_setButton.Create(m_hWnd, child | WS_BORDER, 0, kSetButton, "", 3, kButtonY, 140, kButtonSize)) return -1;
  if (HFONT font = host ? host->GetPaletteFont(0) : nullptr)
    ::SendMessageA(m_setButton.GetHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
  // A picture is one image item of the application's set; its hint shows as
  // the tool tip and, before its line break, in the main window's status bar.
  auto make = [&](KxWFlatButton& button, int id, int x, int imageSet) {
    if (!button.Create(m_hWnd, child, 0, static_cast<UINT>(id), "", x, kButtonY, kButtonSize, kButtonSize))
      return false;
    if (KxWFBResource* image = host ? host->GetButtonResource(imageSet) : nullptr)
      button.InsertImage(image, -1, nullptr, 1, 0);
    return true;
  };
  for (int i = 0; i < static_cast<int>(std::size(kPictureButtons)); ++i) {
    const PictureButton& b = kPictureButtons[i];
    // Recording and playback show as the pressed look of their buttons.
    if (b.id == kRecordButton || b.id == kPlayButton)
      m_pictureButtons[i].SetStyle(m_pictureButtons[i].GetStyle() | KxWFlatButton::kCheck, 0);
    if (!make(m_pictureButtons[i], b.id, b.x, b.imageSet)) return -1;
  }
  if (!m_separator.Create(m_hWnd, child | SS_GRAYFRAME | SS_SUNKEN, 0, kSeparator, "", 255, kButtonY, 2, kButtonSize))
    return -1;
  if (!make(m_menuButton, kMenuButton, kMenuButtonX, kMenuImageSet)) return -1;
  return 0;
}

KxWFlatButton* PKWActionPalette::GetFlatButton(int id) {
  if (id == kSetButton) return &m_setButton;
  if (id == kMenuButton) return &m_menuButton;
  for (int i = 0; i < static_cast<int>(std::size(kPictureButtons)); ++i)
    if (kPictureButtons[i].id == id) return &m_pictureButtons[i];
  return nullptr;
}

void PKWActionPalette::UpdateSetButton() {
  if (!m_setButton.GetHandle()) return;
  KxString text;
  PKActionSetManager* manager = GetManager();
  if (PKActionSet* set = GetCurrentSet()) set->GetDisplayName(text, true);
  m_setButton.SetItemText(text.GetStr() ? text.GetStr() : "", 0);
  ::InvalidateRect(m_setButton.GetHandle(), nullptr, TRUE);
  ::EnableWindow(m_setButton.GetHandle(), manager && manager->GetCount() > 0);
}

int PKWActionPalette::IsShown() const { return m_hWnd && m_visible && ::IsWindowVisible(m_hWnd); }

HWND PKWActionPalette::CreateWindowHandle() {
  KxString title;
  LoadCommandString(title, kTitleId);
  return CreatePaletteWindow(title.GetStr(), PKWPaletteWindowDefs::kSizableStyle);
}

int PKWActionPalette::ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) {
  const int read = PKWPaletteWindowT::ReadPlacement(file, p);
  int minWidth, minHeight;
  GetPaletteSize(minWidth, minHeight);
  p->right = std::max(p->right, p->left + minWidth);
  p->bottom = std::max(p->bottom, p->top + minHeight);
  return read;
}

void PKWActionPalette::GetIdealSize(SIZE* out) const {
  int width, height;
  GetPaletteSize(width, height);
  out->cx = width;
  out->cy = height;
}

void PKWActionPalette::InitialUpdate() {
  // The list's scroll bar along the list's right edge, then the list itself.
  if (m_hWnd && !::GetDlgItem(m_hWnd, kScrollBar)) {
    RECT list{};
    GetListRect(&list);
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, list.right - width, list.top, width,
                      list.bottom - list.top, m_hWnd, (HMENU)(INT_PTR)kScrollBar, kxwGetInstanceHandle(), nullptr);
  }
  OnCreate();
  Redraw();
}

int PKWActionPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE: return RunMapEntry(result, [&] { return static_cast<LRESULT>(OnCreateWindow()); });
    case WM_DESTROY:
      // The set button goes first; the other controls go with the palette.
      if (m_setButton.GetHandle() && ::IsWindow(m_setButton.GetHandle())) ::DestroyWindow(m_setButton.GetHandle());
      break;
    case WM_ERASEBKGND: return RunMapEntry(result, [] { return 1; });
    case WM_PAINT:
      return RunMapEntry(result, [&] {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc, &ps.rcPaint);
        ::EndPaint(m_hWnd, &ps);
      });
    case WM_SIZE:
      return RunMapEntry(result, [&] {
        if (m_shaded) return;
        LayoutScrollBar();
        Invalidate();
      });
    case WM_WINDOWPOSCHANGED:
      // Shown: the buttons, the scroll bar and the list are brought up to date.
      if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) Refresh();
      return 0;
    case WM_GETMINMAXINFO:
      return RunMapEntry(result, [&] {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        int width, height;
        GetPaletteSize(width, height);
        if (!m_shaded) {
          info->ptMinTrackSize.x = width;
          info->ptMinTrackSize.y = height;
        }
      });
    case WM_VSCROLL: return RunMapEntry(result, [&] { OnVScroll(LOWORD(wParam), reinterpret_cast<HWND>(lParam)); });
    case WM_SIZING:
      return RunMapEntry(result, [&] {
        OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
        LayoutScrollBar();
        return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
      });
    case WM_MOUSEWHEEL:
      return RunMapEntry(result, [&] { OnWheel(static_cast<short>(HIWORD(wParam))); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return RunMapEntry(result, [&] {
        OnListClick(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                    message == WM_LBUTTONDBLCLK, static_cast<int>(wParam));
      });
    // A right press or a move over the palette does nothing; the default
    // procedure does not see them either.
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE: return RunMapEntry(result, [] {});
    // The release of the right button asks for the context menu, as the
    // system's default processing does.
    case WM_RBUTTONUP:
      return RunMapEntry(result, [&] {
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ClientToScreen(m_hWnd, &at);
        ::SendMessageA(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELONG(at.x, at.y));
      });
    case WM_CONTEXTMENU:
      return RunMapEntry(result, [&] {
        OnContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      });
    case WM_NOTIFY:
      switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
        case TTN_NEEDTEXT:
        case TTN_SHOW: return RunMapEntry(result, [] {});
        case TTN_POP: return RunMapEntry(result, [&] { ResetStatusText(m_hWnd); });
      }
      break;
    case WM_COMMAND:
      // A click or a menu choice; one the logic does not take goes on to the
      // buttons' reflection and the palette frame.
      if (OnCommand(LOWORD(wParam), HIWORD(wParam))) {
        *result = 0;
        return 1;
      }
      break;
  }
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

bool PKWActionPalette::OnCommand(int id, int code) {
  if (code != 0) return false;
  qzSetLastError(0);
  return OnCommand(id);
}

void PKWActionPalette::OnVScroll(int request, HWND bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  ::GetScrollInfo(bar, SB_CTL, &info);
  // The thumb comes from the tracking position, which is not limited to 16 bits.
  int amount = 0;
  bool byRows = false;
  switch (request) {
    case SB_LINEUP: amount = -1, byRows = true; break;
    case SB_LINEDOWN: amount = 1, byRows = true; break;
    case SB_PAGEUP: amount = -static_cast<int>(info.nPage); break;
    case SB_PAGEDOWN: amount = static_cast<int>(info.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: amount = info.nTrackPos - info.nPos; break;
    case SB_TOP: amount = -info.nMax; break;
    case SB_BOTTOM: amount = info.nMax; break;
    default: break;  // SB_ENDSCROLL and the like
  }
  ScrollList(amount, byRows);
  if (m_hWnd) ::UpdateWindow(m_hWnd);
}

void PKWActionPalette::OnSizing(WPARAM edge, RECT* rect) { pkKeepMinimumSize(edge, rect, kMinWidth, kMinHeight); }

PKPaletteWindow* CreateActionPaletteWindow() { return new PKWActionPalette(); }

}  // namespace PKTOOL
