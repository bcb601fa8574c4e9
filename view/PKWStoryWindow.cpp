/*
 * Runs the Win32 side of a story window: it creates the tool band, scroll bars and status bar and
 * turns window messages into calls on the inherited page list. ProcessWindowMessage receives the
 * messages and sends clicks to OnCommandMessage, scroll codes to OnScroll and the scale slider's
 * notifications to the view scale. The mode in m_mode and the scale in m_viewScale are the shared
 * state, and the band's controls are set from them. Messages left over go to the tool buttons,
 * then to the document window's processing.
 */
#include "PKWStoryWindow.h"

#include "KxGdi.h"
#include "KxWWindowProcThunk.h"
#include "PKAppHost.h"
#include "PKStoryDocument.h"
#include "PKStoryWindowHost.h"
#include "PKViewHost.h"
#include "PKViewStrings.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kBandY = 2;
constexpr int kButtonSize = 18;
constexpr int kHintScale = 29008;       // "更改图像放大率\n放大率"
constexpr int kHintScrollMode = 1010;   // "滚动作品窗口\n滚动"
constexpr int kHintSelectMode = 1011;   // "选择作品窗的页面\n选择"
constexpr uint16_t kScrollModePicture = 163;
constexpr uint16_t kSelectModePicture = 978;
// Pixels of this magenta in the two mode pictures are passed to the button as the transparent
// colour.
constexpr COLORREF kPictureTransparent = RGB(0xFF, 0x00, 0xFF);
constexpr DWORD kSeparatorStyle = WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_WHITERECT;

KxString Hint(int id) {
  KxString text;
  LoadViewString(text, id);
  return text;
}

// The application's button set, shared: the application outlives its windows.
void SetButtonImage(KxWFlatButton& button, int set) {
  if (KxWFBResource* image = pkGetViewHost()->GetButtonResource(set)) button.InsertImage(image, -1, nullptr, 1, 0);
}

// Unlike the shared image sets above, the loaded bitmap belongs to this function, which deletes it
// after handing it to the button. If the load fails, the button stays without a picture.
void SetButtonPicture(KxWFlatButton& button, uint16_t id) {
  if (HBITMAP picture = LoadViewBitmap(id)) {
    button.SetBitmap(picture, -1, 0, 0, 0, kPictureTransparent);
    ::DeleteObject(picture);
  }
}

}  // namespace

PKWStoryWindow::PKWStoryWindow()
    : m_scaleUp(KxWFlatButton::kImageLeft),
      m_scaleDown(KxWFlatButton::kImageLeft),
      m_scalePopup(KxWFlatButton::kImageLeft | KxWFlatButton::kPopup),
      m_scrollMode(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
      m_selectMode(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
      m_menuButton(KxWFlatButton::kImageLeft) {
  m_pfnSuperWindowProc = ::DefWindowProcA;
}

PKWStoryWindow::~PKWStoryWindow() = default;

PKWStoryWindow* NewStoryWindow() { return new PKWStoryWindow(); }

void PKWStoryWindow::GetWndClassName(KxString* out) { *out = "PKStory"; }

PKDocument* PKWStoryWindow::CreateDocument() { return new PKStoryDocument(); }

// The list is rendered again before the window is invalidated, so that the repaint finds it in the
// new colours.
void PKWStoryWindow::OnSysColorChange() {
  RenderList();
  InvalidateAll();
}

// Writes to the first part of the status bar; before the bar is created the text is dropped.
void PKWStoryWindow::SetStatusText(const char* text) {
  if (HWND status = FindControl(kStatusId)) ::SendMessageA(status, SB_SETTEXTA, 0, (LPARAM)text);
}

// An id that is not listed gives the menu button, not an error, so a caller that walks a range of
// ids has to leave out the separators itself, as the loop in ProcessWindowMessage does.
KxWFlatButton& PKWStoryWindow::GetToolButton(int id) {
  switch (id) {
    case kScaleUpId: return m_scaleUp;
    case kScaleDownId: return m_scaleDown;
    case kScalePopupId: return m_scalePopup;
    case kScrollModeId: return m_scrollMode;
    case kSelectModeId: return m_selectMode;
    default: return m_menuButton;
  }
}

void PKWStoryWindow::OnCreate() {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  m_scaleUp.Create(m_hWnd, child, 0, kScaleUpId, "", 2, kBandY, kButtonSize, kButtonSize);
  SetButtonImage(m_scaleUp, 0);
  m_scaleDown.Create(m_hWnd, child, 0, kScaleDownId, "", 22, kBandY, kButtonSize, kButtonSize);
  SetButtonImage(m_scaleDown, 1);
  m_scalePopup.Create(m_hWnd, child, 0, kScalePopupId, "", 42, kBandY, kButtonSize, kButtonSize);
  m_scalePopup.SetItemHint(Hint(kHintScale).GetStr(), 0, nullptr, 1);
  m_scaleSlider.SetRange(kMaxScale, kMinScale, m_viewScale);
  m_scalePopup.SetPopup(&m_scaleSlider);
  ::CreateWindowExA(0, "STATIC", "", kSeparatorStyle, 64, kBandY, 2, kButtonSize, m_hWnd,
                    (HMENU)(INT_PTR)kSeparator1Id, nullptr, nullptr);
  m_scrollMode.Create(m_hWnd, child, 0, kScrollModeId, "", 70, kBandY, kButtonSize, kButtonSize);
  SetButtonPicture(m_scrollMode, kScrollModePicture);
  m_scrollMode.SetItemHint(Hint(kHintScrollMode).GetStr(), 0, nullptr, 1);
  m_selectMode.Create(m_hWnd, child, 0, kSelectModeId, "", 90, kBandY, kButtonSize, kButtonSize);
  SetButtonPicture(m_selectMode, kSelectModePicture);
  m_selectMode.SetItemHint(Hint(kHintSelectMode).GetStr(), 0, nullptr, 1);
  ::CreateWindowExA(0, "STATIC", "", kSeparatorStyle, 112, kBandY, 2, kButtonSize, m_hWnd,
                    (HMENU)(INT_PTR)kSeparator2Id, nullptr, nullptr);
  m_menuButton.Create(m_hWnd, child, 0, kMenuId, "", 118, kBandY, kButtonSize, kButtonSize);
  SetButtonImage(m_menuButton, 22);
  ::CreateWindowExA(0, "SCROLLBAR", "", child | SBS_HORZ, 10, 10, 10, ::GetSystemMetrics(SM_CYHSCROLL), m_hWnd,
                    (HMENU)(INT_PTR)kHScrollId, nullptr, nullptr);
  ::CreateWindowExA(0, "SCROLLBAR", "", child | SBS_VERT, 10, 10, ::GetSystemMetrics(SM_CXVSCROLL), 10, m_hWnd,
                    (HMENU)(INT_PTR)kVScrollId, nullptr, nullptr);
  ::CreateWindowExA(0, STATUSCLASSNAMEA, "", child, 0, 0, 0, 0, m_hWnd, (HMENU)(INT_PTR)kStatusId, nullptr, nullptr);
  // The check buttons start to match m_mode here, once both of their windows exist.
  SetModeButtons();
}

// Mode 0 scrolls and mode 1 selects. Both checks are written from m_mode, so the two buttons
// cannot show as pressed together, whichever was clicked.
void PKWStoryWindow::SetModeButtons() {
  m_scrollMode.SetCheck(m_mode == 0, 1);
  m_selectMode.SetCheck(m_mode == 1, 1);
}

void PKWStoryWindow::OnSize() {
  RefreshList();
  HWND status = FindControl(kStatusId);
  if (!status) return;
  RECT client;
  GetClientRect(&client);
  // The single part ends one scroll bar's width before the right edge: 383 in a client 400 wide
  // with a 17 pixel bar. The WM_SIZE sent afterwards makes the status bar, created with no size,
  // place itself along the bottom.
  int parts[1] = {int(client.right) - ::GetSystemMetrics(SM_CXVSCROLL)};
  ::SendMessageA(status, SB_SETPARTS, 1, (LPARAM)parts);
  ::SendMessageA(status, WM_SIZE, 0, MAKELONG(client.right, client.bottom));
}

void PKWStoryWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  KxGdi gdi(dc);
  PaintList(&gdi, &ps.rcPaint);
  // The wrapper gives up the device context first, because EndPaint is what releases it.
  gdi.Detach();
  ::EndPaint(m_hWnd, &ps);
}

// Fills the four strips around the list and leaves the list area to OnPaint, which avoids flicker.
// A list that reaches the client's edge makes a strip empty, and that strip is skipped.
void PKWStoryWindow::EraseOutsideList(HDC dc) {
  RECT client, list;
  GetClientRect(&client);
  GetListRect(&list);
  HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
  const RECT strips[4] = {
      {client.left, client.top, client.right, list.top},
      {client.left, list.bottom, client.right, client.bottom},
      {client.left, list.top, list.left, list.bottom},
      {list.right, list.top, client.right, list.bottom},
  };
  for (const RECT& r : strips) {
    if (!::IsRectEmpty(&r)) ::FillRect(dc, &r, face);
  }
}

int PKWStoryWindow::OnCommandMessage(WORD id, WORD code) {
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kScaleUpId:
      ChangeViewScale(1, 10);
      return 1;
    case kScaleDownId:
      ChangeViewScale(0, 10);
      return 1;
    case kScrollModeId:
    case kSelectModeId:
      // The comparison yields the mode number itself: 1 for the select button, 0 for the scroll
      // button.
      SetMode(id == kSelectModeId);
      SetModeButtons();
      // The mouse has not moved since the click, so no WM_MOUSEMOVE would bring the cursor into
      // line with the new mode yet.
      UpdateCursor();
      return 1;
    case kMenuId: {
      POINT p;
      GetCursorPos(&p, 1);
      ShowContextMenu(p.x, p.y);
      return 1;
    }
    default:
      return 0;
  }
}

// Line steps of the vertical bar go to ScrollRow; the horizontal bar's line steps and the other
// codes get their distance from ScrollAmount, and a code it does not accept scrolls nothing.
// UpdateWindow paints at once, so the list keeps up with a dragged thumb.
void PKWStoryWindow::OnScroll(int horizontal, int code) {
  HWND bar = FindControl(horizontal ? kHScrollId : kVScrollId);
  if (!bar) return;
  if (!horizontal && (code == SB_LINEUP || code == SB_LINEDOWN)) {
    // Vertical line steps move by whole rows of pages.
    ScrollRow(code == SB_LINEDOWN, 1);
    UpdateWindow();
    return;
  }
  int amount = 0;
  if (!ScrollAmount(bar, code, 10, &amount)) return;
  if (horizontal) ScrollList(amount, 0, 1);
  else ScrollList(0, amount, 1);
  UpdateWindow();
}

int PKWStoryWindow::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  *result = 0;
  switch (message) {
    case WM_CREATE:
      OnCreate();
      *result = 1;
      return 1;
    case WM_SIZE:
      OnSize();
      return 0;  // the default processing follows
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_ERASEBKGND:
      EraseOutsideList((HDC)wParam);
      return 1;
    case WM_CONTEXTMENU: {
      // The message carries screen coordinates, while ShowContextMenu is given client ones. The
      // macros keep the sign, which matters on a monitor left of or above the primary one.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(&p);
      ShowContextMenu(p.x, p.y);
      return 1;
    }
    case WM_COMMAND:
      if (OnCommandMessage(LOWORD(wParam), HIWORD(wParam))) return 1;
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE && !IsAppEnabled()) return 1;
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      OnScroll(message == WM_HSCROLL, LOWORD(wParam));
      return 1;
    case WM_MOUSEMOVE:
      UpdateCursor();
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), message == WM_LBUTTONDBLCLK);
      return 1;
    case WM_MOUSEWHEEL:
      OnMouseWheel(short(HIWORD(wParam)));
      return 1;
    case WM_TIMER:
      // Timers with another id are passed on to the code after the switch.
      if (wParam != kTimerThumbnails) break;
      OnThumbnailTimer();
      return 1;
    case WM_SIZING: {
      // The window may not be dragged larger than the rendered list. Without a valid bitmap the
      // limit is 32767, in effect none; the minimum is 100 by 122 in both cases.
      SIZE limit{m_listBitmap.IsValid() ? m_listBitmap.GetWidth() : 0x7FFF,
                 m_listBitmap.IsValid() ? m_listBitmap.GetHeight() : 0x7FFF};
      ApplySizeLimits(hwnd, int(wParam), (RECT*)lParam, SIZE{100, 122}, &limit);
      *result = 1;
      return 1;
    }
    case kMessageScannedImage: {
      // Exceptions are caught and reported here, since they must not pass out of a window
      // procedure into the system.
      try {
        if (pkGetAppHost()->IsAutoScanRunning()) pkGetStoryWindowHost()->ScannerTakeImage((void*)lParam, 0);
      } catch (...) {
        KxWAlertCurrentException(kxwGetMainWnd());
      }
      return 1;
    }
    case KxWPopupSlider::kNotify:
      if ((HWND)lParam == m_scaleSlider.GetHandle()) {
        // Code 1 loads the slider with the current scale, and code 2 applies the position the user
        // chose.
        if (HIWORD(wParam) == 1) m_scaleSlider.SetPos(m_viewScale);
        else if (HIWORD(wParam) == 2) SetViewScale(m_scaleSlider.GetPos());
        return 1;
      }
      break;
    default:
      break;
  }
  // The ids from kScaleUpId to kMenuId are walked in sequence. The separators lie among them but
  // are plain static controls, and GetToolButton would return the menu button in their place, so
  // they are skipped.
  for (int id = kScaleUpId; id <= kMenuId; ++id) {
    if (id == kSeparator1Id || id == kSeparator2Id) continue;
    HWND button = GetToolButton(id).GetHandle();
    if (button && ReflectToChildControl(hwnd, button, message, wParam, lParam, result)) return 1;
  }
  return ProcessDocWindowMessage(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
