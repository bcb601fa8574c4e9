/*
 * Runs one option view's window: creation, sizing to its controls, collapsing, and a caption bar
 * drawn in the non-client area. Messages pass a guard first, then the view's own handler, the
 * reflected controls and the caption code. FitToContents measures the visible descendants and sets
 * the outer size, while SetShade switches between that height and the bar alone. Both keep
 * m_shaded and m_oldHeight in step and report a change through OnShadeChanged, which writes it to
 * the stored panel list in detailed mode.
 */
#include "PKWToolOptionView.h"

#include <algorithm>

#include "PKDialogReflect.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteWindows.h"
#include "PKWModelessHost.h"
#include "PKWToolOptionPalette.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// The union of the rectangles of the visible descendants, in the view's
// client coordinates. The style bit is read, not the window's visibility, so
// that a view inside a hidden palette measures the same.
void UniteVisibleChildren(HWND view, HWND parent, RECT& out, bool& any) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // A child without the style is skipped together with everything inside it.
    if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
    // The first rectangle is copied, not united, because the zeroed start value would pull the
    // union to the origin.
    if (!any) {
      out = r;
      any = true;
    } else {
      out.left = std::min(out.left, r.left);
      out.top = std::min(out.top, r.top);
      out.right = std::max(out.right, r.right);
      out.bottom = std::max(out.bottom, r.bottom);
    }
    UniteVisibleChildren(view, child, out, any);
  }
}

}  // namespace

PKWToolOptionView::PKWToolOptionView(int viewKind) : m_viewKind(viewKind) {}

// Virtual calls made during Destroy stop at this class, since a derived view's part is already
// gone.
PKWToolOptionView::~PKWToolOptionView() { Destroy(); }

const PkDialogTemplate* PKWToolOptionView::GetTemplate() { return LoadPalettesTemplate(GetTemplateId()); }

int PKWToolOptionView::CreateView(HWND palette) {
  // The application's loop gives the view the dialog keys while it runs.
  PKWModelessHost* app = pkGetModelessHost();
  if (KxWMessageLoop* loop = app ? app->GetMessageLoop() : nullptr) return CreateInLoop(loop, palette);
  m_bModal = 0;
  return CreateModeless(palette) ? 1 : 0;
}

int PKWToolOptionView::CaptionHeight() { return ::GetSystemMetrics(SM_CYSMCAPTION); }

void PKWToolOptionView::SetFlags(int32_t flags) {
  // The outer size stays as it was, so the client area changes by the bar's height until the view
  // is fitted again.
  if (flags == m_flags) return;
  m_flags = flags;
  // The caption bar comes or goes with the non-client area.
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void PKWToolOptionView::RefreshGuarded() {
  // The previous value is restored rather than 0, so a nested refresh leaves the guard on until
  // the outermost one ends.
  const int32_t was = refreshing;
  refreshing = 1;
  try {
    Refresh();
  } catch (...) {
    refreshing = was;
    throw;
  }
  refreshing = was;
}

void PKWToolOptionView::OnShadeChanged() {
  PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette();
  if (!tool || !palette || !palette->detailMode) return;
  ToolOptionStateList* stored = GetToolOptionStates(tool->kind);
  if (!stored) return;
  // Only an existing entry is updated; a kind absent from the list is not added.
  for (int i = 0; i < stored->GetCount(); ++i)
    if ((*stored)[i].panelId == m_viewKind) {
      (*stored)[i].shade = m_shaded;
      return;
    }
}

// Unlike SetShade, this sends the palette no kMsgViewShaded.
void PKWToolOptionView::FitToContents(int shaded, int detailMode, int isLast) {
  if (!m_hWnd) return;
  RECT all{};
  bool any = false;
  UniteVisibleChildren(m_hWnd, m_hWnd, all, any);
  const bool tail = detailMode || isLast;
  // Without visible controls the view becomes a strip 1 wide, and 6 high with a tail or 1 without.
  int width = 1, height = tail ? kDetailTail : 1;
  if (any && all.right > 0 && all.bottom > 0) {
    // The union is in client coordinates, which start below the bar, so the bar is added back.
    // Controls ending at 80 with a 19-pixel bar and a tail give 80 + 19 + 5 = 104; shaded, 104 is
    // remembered and the height is 19.
    height = all.bottom + (HasCaption() ? CaptionHeight() : 0) + (tail ? kMargin : 0);
    width = std::max(static_cast<int>(all.right) + kMargin, static_cast<int>(kMinWidth));
    if (shaded) {
      m_oldHeight = height;
      height = CaptionHeight();
    }
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if ((shaded ? 1 : 0) != m_shaded) {
    m_shaded = shaded ? 1 : 0;
    OnShadeChanged();
  }
}

void PKWToolOptionView::SetShade(int shaded) {
  shaded = shaded ? 1 : 0;
  if (!m_hWnd || shaded == m_shaded) return;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  const int width = r.right - r.left;
  if (shaded) {
    // Expanding returns to this outer height, or to the bar's height if that is larger.
    m_oldHeight = r.bottom - r.top;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, CaptionHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, std::max(m_oldHeight, CaptionHeight()),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_shaded = shaded;
  // The stored list is updated before the palette hears of the change, because SendMessage runs
  // its handler at once.
  OnShadeChanged();
  if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, kMsgViewShaded, shaded, (LPARAM)m_hWnd);
}

void PKWToolOptionView::EnableChildControls(int enable) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::EnableWindow(child, enable ? TRUE : FALSE);
}

RECT PKWToolOptionView::ShadeButtonRect() const {
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  // The button is a square at the bar's right end: a width of 140 and a bar of 19 give 121 to 140
  // across.
  const int h = CaptionHeight(), w = window.right - window.left;
  return RECT{w - h, 0, w, h};
}

int PKWToolOptionView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                            DWORD mapId) {
  // Setting the controls from the tool must not write back into it.
  if (refreshing || mapId != 0) return 0;
  if (OnViewMessage(message, wParam, lParam, result)) return 1;
  // The flat buttons draw themselves, and a slider's button opens its slider.
  if (pkReflectToFrameworkControl(m_hWnd, message, wParam, lParam, result)) return 1;
  return OnCaptionMessage(message, wParam, lParam, result);
}

int PKWToolOptionView::OnCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!HasCaption()) return 0;
  switch (message) {
    case WM_NCCALCSIZE: {
      // With either value of wParam, lParam points at the window rectangle first, so one cast
      // serves both. The min keeps top from passing bottom, and a collapsed view gets an empty
      // client area.
      auto* r = reinterpret_cast<RECT*>(lParam);
      r->top = std::min(r->bottom, r->top + CaptionHeight());
      *result = 0;
      return 1;
    }
    case WM_NCHITTEST: {
      RECT window{};
      ::GetWindowRect(m_hWnd, &window);
      // The signed casts keep screen coordinates negative on monitors left of or above the primary
      // one.
      const int y = static_cast<short>(HIWORD(lParam)) - window.top;
      if (y < 0 || y >= CaptionHeight()) return 0;
      *result = HTCAPTION;
      return 1;
    }
    case WM_NCPAINT:
      PaintCaption();
      *result = 0;
      return 1;
    case WM_NCLBUTTONDOWN:
    // A quick second press arrives as a double click; handling it alike lets each press on the
    // button toggle.
    case WM_NCLBUTTONDBLCLK: {
      if (wParam != HTCAPTION) return 0;
      RECT window{};
      ::GetWindowRect(m_hWnd, &window);
      const POINT at{static_cast<short>(LOWORD(lParam)) - window.left, static_cast<short>(HIWORD(lParam)) - window.top};
      const RECT button = ShadeButtonRect();
      if (::PtInRect(&button, at))
        SetShade(!m_shaded);
      else if (HWND parent = ::GetParent(m_hWnd))
        // The palette follows the pointer and drops the view where it is released.
        ::SendMessageA(parent, kMsgDragView, 0, (LPARAM)m_hWnd);
      *result = 0;
      return 1;
    }
  }
  return 0;
}

void PKWToolOptionView::PaintCaption() {
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  RECT bar{0, 0, window.right - window.left, CaptionHeight()};
  ::FillRect(dc, &bar, (HBRUSH)(COLOR_BTNFACE + 1));
  ::DrawEdge(dc, &bar, BDR_RAISEDINNER, BF_RECT);
  RECT text = bar;
  text.left += 4;
  text.right -= CaptionHeight();
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextA(dc, m_title.GetStr(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The button: a bar when the view is open (collapse), a plus when collapsed.
  RECT button = ShadeButtonRect();
  ::InflateRect(&button, -3, -3);
  // For a bar of 19 and a width of 140 the inset button spans 124 to 137 by 3 to 16, so the centre
  // is 130, 9 and both strokes are 2 pixels thick.
  const int midY = (button.top + button.bottom) / 2, midX = (button.left + button.right) / 2;
  RECT across{button.left, midY - 1, button.right, midY + 1};
  ::FillRect(dc, &across, (HBRUSH)(COLOR_BTNTEXT + 1));
  if (m_shaded) {
    RECT down{midX - 1, button.top, midX + 1, button.bottom};
    ::FillRect(dc, &down, (HBRUSH)(COLOR_BTNTEXT + 1));
  }
  ::ReleaseDC(m_hWnd, dc);
}

}  // namespace PKTOOL
