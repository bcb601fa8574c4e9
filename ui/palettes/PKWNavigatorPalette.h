// The navigator palette's window: a sizable tool window with the tool bar
// (zoom in and out, the zoom edit with its popup slider, rotation by the
// step, the angle edit with its popup slider, the palette menu) above the
// overview that its PKNavigatorPalette logic draws. The frame over it hides
// it on close and rolls it up to its caption.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKNavigatorPalette.h"
#include "PKWPaletteWindowT.h"
#include "PKWZoomView.h"

class PKWViewScaleSlider;

namespace PKTOOL {

class PKWNavigatorPalette : public PKWPaletteWindowT<PKNavigatorPalette> {
public:
  static constexpr uint32_t kTitleId = 4001;  // "导航窗口"
  static constexpr int kMenu = 609;

  PKWNavigatorPalette();
  ~PKWNavigatorPalette() override;

  void GetWndClassName(KxString* out) override { *out = "PKNavigatorPalette"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  uint32_t GetRequiredDocKinds() const override { return 2; }
  HWND CreateWindowHandle() override;
  void GetDefaultRect(KxRect* out) const override { *out = KxRect(0, 0, 250, 200); }
  // The stored place, never smaller than 250 x 120.
  int ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p) override;
  void InitialUpdate() override;

  // ---- PKNavigatorPalette ----
  int IsOverviewShown() const override { return m_visible && m_hWnd && !m_shaded; }
  void UpdateControls() override;

  // A tool bar command (control id, notification); 1 when handled.
  int OnToolBarCommand(int id, int code);
  KxWEdit& GetZoomEdit() { return m_zoomEdit; }
  KxWEdit& GetAngleEdit() { return m_angleEdit; }
  KxWFlatButton& GetButton(int id);

private:
  class TargetZoom : public PKWZoomView {
  public:
    explicit TargetZoom(PKNavigatorPalette& palette) : m_palette(palette) {}
    double GetZoomScale() const override;
    void SetZoom(double factor) override;

  private:
    PKNavigatorPalette& m_palette;
  };

  void CreateControls();
  void ShowMenu();
  int OnSliderNotify(WPARAM wParam, HWND slider);

  KxWFlatButton m_buttons[7];  // 102, 103, 101, 106, 105, 108, 107
  KxWEdit m_zoomEdit, m_angleEdit;
  TargetZoom m_zoomTarget{*this};
  std::unique_ptr<PKWViewScaleSlider> m_zoomSlider;
  KxWPopupSlider m_angleSlider;
};

// A new navigator palette window object (its window is made by Create).
PKPaletteWindow* CreateNavigatorPaletteWindow();

}  // namespace PKTOOL
