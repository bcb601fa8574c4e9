// The navigator palette's window: a sizable tool window with the tool bar
// (zoom in and out, the zoom edit with its popup slider, rotation by the
// step, the angle edit with its popup slider, the information band's toggle,
// the palette menu) above the overview that its PKNavigatorPalette logic
// draws, and the information band's icons, labels and values below it when
// the band is on. The frame over it hides it on close and rolls it up to its
// caption.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxPict.h"
#include "KxWPopupSlider.h"
#include "PKNavigatorPalette.h"
#include "PKWPaletteWindowT.h"
#include "PKWZoomView.h"

class PKWViewScaleSlider;

namespace PKTOOL {

class PKWNavigatorPalette : public PKWPaletteWindowT<PKNavigatorPalette> {
public:
  static constexpr uint32_t kTitleId = 4001;  // "导航窗口"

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

  // ---- PKWindow ----
  // The controls, the band and a repaint while the palette is to be shown.
  void Update(int what) override;
  // The band's icons again in the current button face colour.
  void OnSysColorChange() override;

  // ---- PKNavigatorPalette ----
  int IsOverviewShown() const override { return m_visible && m_hWnd && !m_shaded; }
  void UpdateControls() override;
  void LayoutInfo() override;
  int IsInfoShown() const override;
  void SetBandText(int control, const char* text) override;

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
  void CreateInfoBand();
  // Loads the five band icons with their magenta in the button face colour
  // and gives them to their statics.
  void LoadInfoIcons();
  void SetInfoShown(int shown) override { GetButton(kInfoButton).SetCheck(shown ? 1 : 0, 1); }
  int OnSliderNotify(WPARAM wParam, HWND slider);

  KxWFlatButton m_buttons[7];  // 102, 103, 101, 106, 105, 108, 107
  KxWEdit m_zoomEdit, m_angleEdit;
  TargetZoom m_zoomTarget{*this};
  std::unique_ptr<PKWViewScaleSlider> m_zoomSlider;
  KxWPopupSlider m_angleSlider;
  KxPict m_icons[5];  // the band's icons: x, y, width, height, diagonal
};

// A new navigator palette window object (its window is made by Create).
PKPaletteWindow* CreateNavigatorPalette();

}  // namespace PKTOOL
