// What a palette window shares as a frame, over the palette's window or logic
// class Base (a KxWindow): a tool window owned by the main frame whose close
// box hides it, whose caption rolls it up to the caption and down again on a
// double click, and whose placement is its visible and shaded state and its
// position (the unrolled rectangle while rolled up). PKWPaletteFrame is the
// frame over a plain window, for palettes whose logic is no window itself.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PKLegacyPaletteWindow.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

template <class Base>
class PKWPaletteFrameT : public KxWWindowImplT<Base>, public PKLegacyPaletteWindow {
public:
  static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

  PKWPaletteFrameT() = default;
  ~PKWPaletteFrameT() override {
    if (this->m_hWnd && ::IsWindow(this->m_hWnd)) ::DestroyWindow(this->m_hWnd);
  }

  HWND GetHandle() const override { return this->m_hWnd; }
  int IsVisible() const override { return m_visible; }
  int IsShaded() const override { return m_shaded; }
  void SetVisible(int visible, int apply) override {
    m_visible = visible ? 1 : 0;
    if (apply && this->m_hWnd) ::ShowWindow(this->m_hWnd, m_visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  void ToggleVisible() override {
    SetVisible(!m_visible, 1);
    if (m_visible && this->m_hWnd) ::SetActiveWindow(this->m_hWnd);
  }
  void ToggleVisibleNoActivate() override { SetVisible(!m_visible, 1); }
  void ToggleShade() override {
    HWND hwnd = this->m_hWnd;
    if (!hwnd) return;
    RECT window{};
    ::GetWindowRect(hwnd, &window);
    if (!m_shaded) {
      // Only the caption and the frame stay.
      int extraX = 0, extraY = 0;
      GetNonClientSize(extraX, extraY);
      m_unshaded = window;
      m_shaded = 1;
      ::SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left, extraY,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      m_shaded = 0;
      ::SetWindowPos(hwnd, nullptr, 0, 0, m_unshaded.right - m_unshaded.left, m_unshaded.bottom - m_unshaded.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      OnUnshaded();
    }
  }

protected:
  // Makes the hidden tool window at the place, owned by owner (the main
  // frame when null); 1 on success.
  int CreateFrame(const char* title, int left, int top, int width, int height, DWORD style = kStyle,
                  HWND owner = nullptr) {
    return this->Create(owner ? owner : kxwGetMainWnd(), style, WS_EX_TOOLWINDOW, nullptr, title, left, top, width,
                        height)
               ? 1
               : 0;
  }
  // Shows or hides it and rolls it up as the placement says.
  void ApplyPlacement(int visible, int shaded) {
    m_visible = 0;
    SetVisible(visible, 1);
    if (shaded && !m_shaded) ToggleShade();
  }
  // The window rectangle, or the unrolled one while rolled up.
  RECT GetPlacementRect() const {
    RECT r{};
    if (this->m_hWnd) ::GetWindowRect(this->m_hWnd, &r);
    return m_shaded ? m_unshaded : r;
  }
  // Window size less client size.
  void GetNonClientSize(int& width, int& height) const {
    RECT window{}, client{};
    if (this->m_hWnd) {
      ::GetWindowRect(this->m_hWnd, &window);
      ::GetClientRect(this->m_hWnd, &client);
    }
    width = (window.right - window.left) - client.right;
    height = (window.bottom - window.top) - client.bottom;
  }
  // Close and caption double clicks; 1 when handled. The palette's own
  // message map chains here last.
  int ProcessFrameMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    switch (message) {
      case WM_CLOSE:
        return this->RunMapEntry(result, [&] { SetVisible(0, 1); });
      case WM_NCLBUTTONDBLCLK:
        // A double click on the caption rolls the palette up or down.
        if (wParam != HTCAPTION) return 0;
        return this->RunMapEntry(result, [&] { ToggleShade(); });
    }
    return 0;
  }
  // After the window was unrolled.
  virtual void OnUnshaded() {}

  int32_t m_visible = 1;
  int32_t m_shaded = 0;
  RECT m_unshaded{};  // the window's rectangle before it was rolled up
};

using PKWPaletteFrame = PKWPaletteFrameT<KxWindow>;

}  // namespace PKTOOL
