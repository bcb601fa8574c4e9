// What a palette window shares as a frame: a tool window owned by the main
// frame whose close box hides it, whose caption rolls it up to the
// caption and down again on a double click, and whose placement is its
// visible and shaded state and its position (the unrolled rectangle while
// rolled up).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PKPaletteWindow.h"

namespace PKTOOL {

class PKWPaletteFrame : public KxWWindowImplT<KxWindow>, public PKPaletteWindow {
public:
  static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

  PKWPaletteFrame();
  ~PKWPaletteFrame() override;

  HWND GetHandle() const override { return m_hWnd; }
  int IsVisible() const override { return m_visible; }
  int IsShaded() const override { return m_shaded; }
  void SetVisible(int visible, int apply) override;
  void ToggleVisible() override;
  void ToggleVisibleNoActivate() override;
  void ToggleShade() override;

protected:
  // Makes the hidden tool window at the place; 1 on success.
  int CreateFrame(const char* title, int left, int top, int width, int height);
  // Shows or hides it and rolls it up as the placement says.
  void ApplyPlacement(int visible, int shaded);
  // The window rectangle, or the unrolled one while rolled up.
  RECT GetPlacementRect() const;
  // Window size less client size.
  void GetNonClientSize(int& width, int& height) const;
  // Close and caption double clicks; 1 when handled.
  int ProcessFrameMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // After the window was unrolled.
  virtual void OnUnshaded() {}

  int32_t m_visible = 1;
  int32_t m_shaded = 0;
  RECT m_unshaded{};
};

}  // namespace PKTOOL
