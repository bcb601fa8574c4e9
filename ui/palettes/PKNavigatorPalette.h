// The navigator palette's logic: the whole page of the top page window as an
// overview (a navigate view that draws into the palette's own window, with
// the part the page window shows outlined), scrolling the page window when
// the overview is clicked or dragged, and the tool bar's zoom and rotation of
// the top page view. The palette is its navigate view's parent; it keeps no
// document state and reads the top page window each time. The window class
// PKWNavigatorPalette makes the controls. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKPaletteWindow.h"
#include "PKNavigatorLink.h"
#include "PKPageNavigateView.h"
#include "PKPageViewParent.h"

namespace PKTOOL {

class PKPageEditView;

class PKNavigatorPalette : public PKPaletteWindow, public PKPageViewParent, public PKNavigatorLink {
public:
  // Controls of the tool bar.
  enum : int {
    kZoomEdit = 100, kZoomPopup = 101, kZoomIn = 102, kZoomOut = 103, kAngleEdit = 104, kAnglePopup = 105,
    kRotateStep = 106, kInfoButton = 107, kMenuButton = 108
  };
  static constexpr int kToolBarHeight = 22;

  PKNavigatorPalette();
  ~PKNavigatorPalette() override;
  // The logic alone has no window; its window class makes one.
  HWND CreateWindowHandle() override { return nullptr; }

  // ---- PKPageViewParent ----
  PKPageDocument* GetDocument() override;
  void GetViewRect(KxRect& out) override;
  HWND GetParentHandle() override { return m_hWnd; }

  // ---- PKNavigatorLink ----
  PKPageView* GetNavigateView() override;
  void RefreshOverview() override;
  void UpdateView(const KxPoint* dragStart, const KxPoint* dragEnd) override {}
  void RedrawPageRect(const KxRect& r) override;

  // The top page window's edit view, or null.
  virtual PKPageEditView* GetTargetView() const;
  // Whether the palette is shown and not rolled up.
  virtual int IsOverviewShown() const = 0;
  // Enables the tool bar and shows the target view's zoom and angle.
  virtual void UpdateControls() {}

  // ---- Tool bar commands ----
  void ZoomByStep(int up);
  // A zoom in percent (already corrected by the edit) for the target view.
  void ApplyZoomPercent(double percent);
  // An angle in degrees, -180 to 180.
  void ApplyAngle(int degrees);
  // Rotates the target view to the next multiple of the rotation step;
  // a step outside 1 to 180 is refused (0).
  int RotateByStep();
  static int NextStepAngle(int angle, int step);

  // Pointer input over the palette's client area.
  void OnButtonDown(int x, int y);
  void OnPointerMove(int x, int y);
  void OnButtonUp(int x, int y);

  PKPageNavigateView& GetView() { return m_view; }

protected:
  // The refit and repaint when the palette becomes visible.
  void PrepareShow();

  PKPageNavigateView m_view;
  PKPageDocument* m_shownDocument = nullptr;  // the page the overview was last fitted to; not owned
};

}  // namespace PKTOOL
