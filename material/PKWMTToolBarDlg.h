// The row of fourteen small picture buttons across the top of the material
// palette (the common palette tool bar); the tree button's hint follows the
// tree. User-interface thread only.
#pragma once

#include <cstdint>

#include "PKWPaletteToolBarDlg.h"

namespace PKTOOL {

class PKWMaterialPalette;

class PKWMTToolBarDlg : public PKWPaletteToolBarDlg {
public:
  static constexpr UINT kTemplateId = 911;
  static constexpr uint16_t kBitmapId = 630;
  static constexpr int kButtonCount = 14;
  static constexpr int kCommandGroup = 2048;
  static const Button kButtons[kButtonCount];

  // palette: not null, outlives the bar.
  explicit PKWMTToolBarDlg(PKWMaterialPalette* palette)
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
  PKWMaterialPalette* m_palette;  // not owned
};

}  // namespace PKTOOL
