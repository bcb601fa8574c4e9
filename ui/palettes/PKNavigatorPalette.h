// The navigator palette's logic: the whole page of the top page window as an
// overview (a navigate view that draws into the palette's own window, with
// the part the page window shows outlined), scrolling the page window when
// the overview is clicked or dragged, the tool bar's zoom and rotation of
// the top page view, and the information band below the overview (the
// pointer's page position and the selection's or dragged rectangle's width,
// height and diagonal in the palette's length unit). The palette is its
// navigate view's parent; it keeps no document state and reads the top page
// window each time. The window class PKWNavigatorPalette makes the controls.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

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
  // Value statics of the information band.
  enum : int { kBandX = 114, kBandY = 117, kBandWidth = 120, kBandHeight = 123, kBandDiagonal = 126 };
  static constexpr int kToolBarHeight = 22;
  static constexpr int kInfoHeight = 50;
  static constexpr int kMenu = 609;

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
  // The information band from the top page view: the pointer's page point
  // and the rectangle dragged between two of its window points (both null:
  // the selection's bounds). Nothing changes without a page window.
  void UpdateView(const KxPoint* dragStart, const KxPoint* dragEnd) override;
  // The changed page rectangle is gathered and the overview redrawn within it on the redraw
  // timer (kTimerPageRedraw), not inside the tick that changed the pixels: a stroke changes a
  // little of the page every few milliseconds, and each redraw composes whole overview blocks.
  // While a tool's stroke runs on the target view the redraw waits for the stroke's end (at
  // most kPageRedrawMaxWait, should a tool leave its stroke flag set).
  void RedrawPageRect(const KxRect& r) override;
  static constexpr unsigned kTimerPageRedraw = 16100;
  static constexpr unsigned kPageRedrawDelay = 100;      // ms after the first change gathered
  static constexpr unsigned kPageRedrawMaxWait = 10000;  // ms a running stroke may hold it
  // The redraw timer's tick: the gathered rectangle drawn, unless a stroke still runs (the
  // timer then stays).
  void OnPageRedrawTimer();
  // Draws the gathered rectangle now (nothing when none is gathered).
  void FlushPageRedraw();
  const KxRect& GetPendingPageRect() const { return m_pendingPage; }

  // The top page window's edit view, or null.
  virtual PKPageEditView* GetTargetView() const;
  // Whether the palette is shown and not rolled up.
  virtual int IsOverviewShown() const = 0;
  // Enables the tool bar and shows the target view's zoom and angle.
  virtual void UpdateControls() {}
  // Places the information band's statics above the client's bottom.
  virtual void LayoutInfo() {}
  // Whether the information band is shown (the info button's check state).
  virtual int IsInfoShown() const = 0;
  // A band value static's text.
  virtual void SetBandText(int control, const char* text) { (void)control, (void)text; }

  // ---- Information band ----
  // The band's texts: the page position (null: the pointer is not over the
  // page view) and the width, height and diagonal of r, in page pixels at dpi.
  void ShowBand(const KxPoint* position, const KxRect& r, double dpi);
  // A length of page pixels at dpi as the band shows it in the unit: pixels
  // as a whole number, any other unit with one decimal.
  static std::string FormatLengthText(int unit, int pixels, double dpi);
  void FormatLength(int control, int pixels, double dpi);
  int GetUnit() const { return m_unit; }
  void SetUnit(int unit) { m_unit = unit; }

  // "NavigatorUnit" and "NavigatorShowInfo".
  void ReadPreferences(KxPreferenceFile* file) override;
  void WritePreferences(KxPreferenceFile* file) override;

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

  // The band on or off: the window 50 pixels higher or lower, its top left kept.
  void ToggleInfo();
  // The palette menu under the menu button, its items' states and its
  // command from the top page window; nothing without a page window.
  void ShowMenu();

  // Pointer input over the palette's client area.
  void OnButtonDown(int x, int y);
  void OnPointerMove(int x, int y);
  void OnButtonUp(int x, int y);

  PKPageNavigateView& GetView() { return m_view; }

protected:
  // The refit and repaint when the palette becomes visible.
  void PrepareShow() override;

  // Puts the overview on the palette's window now: the cached picture of the
  // page with the frame drawn again, or the whole page rendered afresh when
  // the picture is missing or the window waits for a paint.
  void RepaintOverview();
  // The info button's check state after the preferences were read.
  virtual void SetInfoShown(int shown) { (void)shown; }

  PKPageNavigateView m_view;
  PKPageDocument* m_shownDocument = nullptr;  // the page the overview was last fitted to; not owned
  int32_t m_unit = 2;                         // the band's length unit: 0 pixels, else a KxLength unit
  KxRect m_pendingPage;                        // the page rectangle changed and not yet redrawn
  uint32_t m_pendingSince = 0;                 // when the first of it came (timeGetTime)
};

}  // namespace PKTOOL
