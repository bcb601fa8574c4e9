#include "PKWPaletteFrame.h"

#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

PKWPaletteFrame::PKWPaletteFrame() = default;

PKWPaletteFrame::~PKWPaletteFrame() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void PKWPaletteFrame::SetVisible(int visible, int apply) {
  m_visible = visible ? 1 : 0;
  if (apply && m_hWnd) ::ShowWindow(m_hWnd, m_visible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void PKWPaletteFrame::ToggleVisible() {
  SetVisible(!m_visible, 1);
  if (m_visible && m_hWnd) ::SetActiveWindow(m_hWnd);
}

void PKWPaletteFrame::ToggleVisibleNoActivate() { SetVisible(!m_visible, 1); }

void PKWPaletteFrame::GetNonClientSize(int& width, int& height) const {
  RECT window{}, client{};
  if (m_hWnd) {
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
  }
  width = (window.right - window.left) - client.right;
  height = (window.bottom - window.top) - client.bottom;
}

void PKWPaletteFrame::ToggleShade() {
  if (!m_hWnd) return;
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  if (!m_shaded) {
    int extraX = 0, extraY = 0;
    GetNonClientSize(extraX, extraY);
    m_unshaded = window;
    m_shaded = 1;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, extraY,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    m_shaded = 0;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, m_unshaded.right - m_unshaded.left, m_unshaded.bottom - m_unshaded.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    OnUnshaded();
  }
}

int PKWPaletteFrame::CreateFrame(const char* title, int left, int top, int width, int height) {
  return Create(kxwGetMainWnd(), kStyle, WS_EX_TOOLWINDOW, nullptr, title, left, top, width,
                height)
             ? 1
             : 0;
}

void PKWPaletteFrame::ApplyPlacement(int visible, int shaded) {
  m_visible = 0;
  SetVisible(visible, 1);
  if (shaded && !m_shaded) ToggleShade();
}

RECT PKWPaletteFrame::GetPlacementRect() const {
  RECT r{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &r);
  return m_shaded ? m_unshaded : r;
}

int PKWPaletteFrame::ProcessFrameMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  switch (message) {
    case WM_CLOSE:
      return RunMapEntry(result, [&] { SetVisible(0, 1); });
    case WM_NCLBUTTONDBLCLK:
      // A double click on the caption rolls the palette up or down.
      if (wParam != HTCAPTION) return 0;
      return RunMapEntry(result, [&] { ToggleShade(); });
  }
  return 0;
}

}  // namespace PKTOOL
