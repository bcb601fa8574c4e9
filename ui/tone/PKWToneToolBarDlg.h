// The row of small picture buttons at the top of the tone palette (the
// common palette tool bar); the four show/hide buttons' hints follow the
// palette's panes. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKWPaletteToolBarDlg.h"

namespace PKTOOL {

class PKWTonePalette;

class PKWToneToolBarDlg : public PKWPaletteToolBarDlg {
public:
  static constexpr UINT kTemplateId = 910;
  static constexpr uint16_t kBitmapId = 545;
  static constexpr int kButtonCount = 15;
  static constexpr int kCommandGroup = 256;
  static const Button kButtons[kButtonCount];

  // palette: not null, outlives the bar.
  explicit PKWToneToolBarDlg(PKWTonePalette* palette)
      : PKWPaletteToolBarDlg(kButtons, kButtonCount, kCommandGroup), m_palette(palette) {}

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;

protected:
  HWND PaletteWindow() const override;
  bool PaletteShaded() const override;
  void UpdatePaletteCommandUI(PKCmdUI* ui, int group) override;
  bool PaneShown(int id) const override;
  void LoadHint(KxString& text, UINT id) const override;
  HBITMAP LoadButtonStrip() const override;

private:
  PKWTonePalette* m_palette;  // not owned
};

}  // namespace PKTOOL
