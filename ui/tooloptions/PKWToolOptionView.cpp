/*
 * Gives the option views their message routing, guarded refresh and sizing. ProcessWindowMessage
 * offers a message to the derived view's OnViewMessage first, then to the framework controls, then
 * to the panel base, and stops at the first that handles it. RefreshGuarded sets the flag that
 * makes it decline everything. FitToContents measures the visible controls, resizes the window
 * and, when the shade state changes, has OnShadeChanged store it for the tool's kind.
 */
#include "PKWToolOptionView.h"

#include <algorithm>

#include "PKDialogReflect.h"
#include "PKTool.h"
#include "PKToolOptionStates.h"
#include "PKToolPaletteWindows.h"
#include "PKWToolOptionPalette.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// The union of the rectangles of the visible descendants, in the view's
// client coordinates. The style bit is read, not the window's visibility, so
// that a view inside a hidden palette measures the same.
void UniteVisibleChildren(HWND view, HWND parent, RECT& out, bool& any) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // A hidden child is skipped together with everything inside it, since the recursion is not
    // reached.
    if (!(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
    // The first rectangle is taken whole; uniting it with the zeroed one would pull left and top
    // to 0.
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

// Every descendant, not only the view's own children.
BOOL CALLBACK EnableChildWindowProc(HWND child, LPARAM enable) {
  ::EnableWindow(child, static_cast<BOOL>(enable));
  // EnumChildWindows stops as soon as the callback returns FALSE.
  return TRUE;
}

}  // namespace

PKWToolOptionView::PKWToolOptionView(int viewKind, UINT templateId)
    : m_viewKind(viewKind), m_templateId(templateId) {}

PKWToolOptionView::~PKWToolOptionView() { Destroy(); }

PKToolParam* PKWToolOptionView::AnyToolParam() const { return tool ? tool->GetParam() : nullptr; }

void PKWToolOptionView::DestroyOwnWindows(std::initializer_list<const KxWindow*> windows) {
  // Destroying a parent window destroys its children too, so a handle may already be dead here.
  for (const KxWindow* window : windows)
    if (window && window->GetHandle() && ::IsWindow(window->GetHandle())) ::DestroyWindow(window->GetHandle());
}

int PKWToolOptionView::CreateView(HWND palette) {
  if (!CreateAsChild(palette)) return 0;
  ::SetWindowTextA(m_hWnd, m_title.GetStr());
  return 1;
}

void PKWToolOptionView::SetTitle(const char* title) {
  // Kept even before the window exists; CreateView then applies it.
  m_title = title ? title : "";
  if (m_hWnd) ::SetWindowTextA(m_hWnd, m_title.GetStr());
}

void PKWToolOptionView::RefreshGuarded() {
  // The former value is restored rather than 0, so a nested call does not lift the guard of the
  // outer one.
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
  for (int i = 0; i < stored->GetCount(); ++i)
    if ((*stored)[i].panelId == m_viewKind) {
      (*stored)[i].shade = m_shaded;
      return;
    }
}

void PKWToolOptionView::FitToContents(int shaded, int detailMode, int isLast) {
  if (!m_hWnd) return;
  RECT all{};
  bool any = false;
  UniteVisibleChildren(m_hWnd, m_hWnd, all, any);
  // With tail, a lowest edge at 100 and no caption give a height of 105. A rightmost edge at 120
  // gives 125, raised to the minimum width of 140. Without visible controls the view is 1 wide and
  // 6 or 1 tall, shaded or not.
  const bool tail = detailMode || isLast;
  int width = 1, height = tail ? kDetailTail : 1;
  if (any && all.right > 0 && all.bottom > 0) {
    height = all.bottom + (HasCaption() ? CaptionHeight() : 0) + (tail ? kMargin : 0);
    width = std::max(static_cast<int>(all.right) + kMargin, static_cast<int>(kMinWidth));
    if (shaded) {
      // Must be saved before height is replaced by the caption's.
      m_unshadedHeight = height;
      height = CaptionHeight();
    }
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Both sides are 0 or 1, so another nonzero argument is no change. m_shaded is set first because
  // OnShadeChanged reads it.
  if ((shaded ? 1 : 0) != m_shaded) {
    m_shaded = shaded ? 1 : 0;
    OnShadeChanged();
  }
}

void PKWToolOptionView::EnableChildControls(int enable) {
  if (m_hWnd) ::EnumChildWindows(m_hWnd, EnableChildWindowProc, enable ? TRUE : FALSE);
}

int PKWToolOptionView::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result, DWORD mapId) {
  // Setting the controls from the tool must not write back into it.
  if (refreshing || mapId != 0) return 0;
  if (OnViewMessage(message, wParam, lParam, result)) return 1;
  // The flat buttons draw themselves, and a slider's button opens its slider.
  if (pkReflectToFrameworkControl(m_hWnd, message, wParam, lParam, result)) return 1;
  // The caption bar and its tool tip.
  return PKWChildViewDialog::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
