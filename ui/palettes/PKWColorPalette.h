// The colour palette's window: the four drawing-colour icons with the set
// menu button, the grey slider with its percent edit and popup slider, the
// current grey set's name button with its register and delete buttons, and
// the grid of the set's 16 cells. A client area of 188 x 147 pixels that the
// window keeps. The frame over it hides it on close and rolls it up.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "KxWPopupSlider.h"
#include "PKColorPalette.h"
#include "PKWPaletteWindowT.h"

class KxWColorPicker;
class PKWColorIconCtrl;
class PKWColorSliderCtrl;

namespace PKTOOL {

class PKWColorPalette : public PKWPaletteWindowT<PKColorPalette> {
public:
  enum : int {
    kMenuButton = 103, kBlackIcon = 107, kWhiteIcon = 108, kTransIcon = 109, kToneIcon = 110, kNameButton = 114,
    kRegisterButton = 115, kDeleteButton = 117, kSlider = 290, kLabel = 291, kEdit = 292, kPopupButton = 293,
    kGrid = 294
  };
  static constexpr uint32_t kTitleId = 7004;  // "灰度"

  PKWColorPalette();
  ~PKWColorPalette() override;

  void GetWndClassName(KxString* out) override { *out = "PKColorPalette"; }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // ---- PKPaletteWindow ----
  uint32_t GetRequiredDocKinds() const override { return 2; }
  HWND CreateWindowHandle() override;
  void GetDefaultRect(KxRect* out) const override;
  // The palette's keys; writing saves the set lists first.
  void ReadPreferences(KxPreferenceFile* file) override { PKColorPalette::ReadPreferences(*file); }
  void WritePreferences(KxPreferenceFile* file) override;
  void InitialUpdate() override;
  void PrepareShow() override;

  // ---- PKColorPalette ----
  uint32_t GetBlackIconColor() override;
  uint32_t GetWhiteIconColor() override;
  void OnBlackColorChanged(uint32_t, int) override {}
  void OnWhiteColorChanged(uint32_t, int) override {}
  uint32_t GetCurrentColor() override;
  void SetCurrentIconColor(uint32_t color) override;
  void RefreshToneIcon() override;
  uint32_t GetGrayColor() override;
  void SetGrayColor(uint32_t color) override;
  void RefillGrayGrid() override;
  void UpdateControls() override;
  void RefreshColorIcons() override;
  // Makes an ink level the grey; with registerLevel also adds it to the
  // current grey set and selects its cell.
  void SetGrayLevel(int level, int registerLevel) override;

  // ---- Control events (public for tests) ----
  void OnRegister();
  void OnDeleteEntry();
  void OnGridPick(uint32_t cellColor);
  void OnEditChanged();
  void OnSliderChanged();
  void OnIconPressed(int id);
  void ShowGraySetMenu() override;

  PKWColorSliderCtrl* GetSlider() const { return m_slider.get(); }
  KxWColorPicker* GetGrid() const { return m_grid.get(); }
  KxWEdit& GetEdit() { return m_edit; }

protected:
  int AskSetName(uint32_t titleId, const KxString& initial, KxString& name) override;
  int AskImportPath(KxFilePath& path) override;
  int AskExportPath(const KxString& proposed, KxFilePath& path) override;
  int ConfirmDeleteSet(const KxString& name) override;
  void ReportError(const KxException& error) override;

private:
  void CreateControls();
  void Paint(HDC dc);
  // The slider's value in percent (0..100).
  int SliderPercent() const;
  void RedrawIcons();
  // Icon i (black, white, transparent, tone) takes its colour, availability
  // and current mark; redrawn when visible.
  void RefreshIcon(int i);

  KxWFlatButton m_menuButton, m_nameButton, m_registerButton, m_deleteButton, m_popupButton;
  KxWEdit m_edit;
  KxWPopupSlider m_popup;
  std::unique_ptr<PKWColorIconCtrl> m_icons[4];
  std::unique_ptr<PKWColorSliderCtrl> m_slider;
  std::unique_ptr<KxWColorPicker> m_grid;
  int m_editing = 0;  // the edit is being set from the slider
};

// A new colour palette window object (its window is made by Create).
PKPaletteWindow* CreateColorPaletteWindow();

}  // namespace PKTOOL
