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
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The image buttons: id, x, and the picture drawn on it.
struct ImageButton {
  int id;
  int x;
};
constexpr ImageButton kButtons[] = {{PKActionPalette::kStopButton, 147},   {PKActionPalette::kRecordButton, 168},
                                    {PKActionPalette::kPlayButton, 189},   {PKActionPalette::kDeleteButton, 210},
                                    {PKActionPalette::kNewActionButton, 231}, {PKActionPalette::kMenuButton, 261}};

}  // namespace

PKWActionPalette::PKWActionPalette(PKActionSetManager* manager) {
  // The logic base made its own manager; this one replaces it.
  delete GetManager();
  SetManager(manager);
}

PKWActionPalette::~PKWActionPalette() { DestroyPaletteWindow(); }

void PKWActionPalette::GetWndClassName(KxString* out) { *out = "PKWActionPalette"; }

void PKWActionPalette::CreateControls() {
  HINSTANCE instance = kxwGetInstanceHandle();
  HWND set = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 3, 4, 140, 20, m_hWnd,
                               (HMENU)(INT_PTR)kSetButton, instance, nullptr);
  HFONT font = pkGetCommandHost()->GetPaletteFont(0);
  if (set && font) ::SendMessageA(set, WM_SETFONT, (WPARAM)font, 0);
  for (const ImageButton& button : kButtons)
    ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, button.x, 4, 20, 20, m_hWnd,
                      (HMENU)(INT_PTR)button.id, instance, nullptr);
  ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 255, 4, 2, 20, m_hWnd,
                    (HMENU)(INT_PTR)kSeparator, instance, nullptr);
  ::CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, kBandHeight, 16, 16, m_hWnd,
                    (HMENU)(INT_PTR)kScrollBar, instance, nullptr);
}

void PKWActionPalette::DrawButton(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool down = (item.itemState & ODS_SELECTED) || IsButtonChecked(static_cast<int>(item.CtlID));
  const bool disabled = !::IsWindowEnabled(item.hwndItem);
  ::FillRect(dc, &r, ::GetSysColorBrush(down ? COLOR_BTNSHADOW : COLOR_BTNFACE));
  ::DrawEdge(dc, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  int picture = -1;
  for (int i = 0; i < static_cast<int>(std::size(kButtons)); ++i)
    if (kButtons[i].id == static_cast<int>(item.CtlID)) picture = kFirstButtonImage + i;
  if (picture < 0 || disabled) {
    // A disabled button shows only its face; its picture would invite a click.
    return;
  }
  HBITMAP bitmap = ::LoadBitmapA(pkCommandsModule(), MAKEINTRESOURCEA(picture));
  if (!bitmap) return;
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, bitmap);
  const int x = r.left + (r.right - r.left - 16) / 2 + (down ? 1 : 0);
  const int y = r.top + (r.bottom - r.top - 16) / 2 + (down ? 1 : 0);
  ::TransparentBlt(dc, x, y, 16, 16, source, 0, 0, 16, 16, RGB(0xFF, 0x00, 0xFF));
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteObject(bitmap);
}

void PKWActionPalette::UpdateSetButton() {
  HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, kSetButton) : nullptr;
  if (!button) return;
  KxString text;
  PKActionSetManager* manager = GetManager();
  if (PKActionSet* set = GetCurrentSet()) set->GetDisplayName(text, true);
  ::SetWindowTextA(button, text.GetStr());
  ::EnableWindow(button, manager && manager->GetCount() > 0);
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
  OnCreate();
  Redraw();
}

int PKWActionPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] {
        CreateControls();
        return 0;
      });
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
      return RunMapEntry(result, [&] {
        if (HIWORD(wParam) == BN_CLICKED || lParam == 0) OnCommand(LOWORD(wParam));
      });
    case WM_DRAWITEM:
      return RunMapEntry(result, [&] {
        DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return 1;
      });
  }
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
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

void PKWActionPalette::OnSizing(WPARAM edge, RECT* rect) {
  if (!rect) return;
  const int width = std::max(static_cast<int>(rect->right - rect->left), static_cast<int>(kMinWidth));
  const int height = std::max(static_cast<int>(rect->bottom - rect->top), static_cast<int>(kMinHeight));
  switch (edge) {
    case WMSZ_LEFT:
    case WMSZ_TOPLEFT:
      rect->left = rect->right - width;
      rect->top = rect->bottom - height;
      break;
    case WMSZ_RIGHT:
    case WMSZ_BOTTOMRIGHT:
      rect->right = rect->left + width;
      rect->bottom = rect->top + height;
      break;
    case WMSZ_TOP:
    case WMSZ_TOPRIGHT:
      rect->right = rect->left + width;
      rect->top = rect->bottom - height;
      break;
    case WMSZ_BOTTOM:
    case WMSZ_BOTTOMLEFT:
      rect->left = rect->right - width;
      rect->bottom = rect->top + height;
      break;
    default: break;
  }
}

PKPaletteWindow* CreateActionPaletteWindow() { return new PKWActionPalette(); }

}  // namespace PKTOOL
