#include "PKWToneToolBarDlg.h"

#include "PKToneUIModule.h"
#include "PKWTonePalette.h"

namespace PKTOOL {

const PKWToneToolBarDlg::Button PKWToneToolBarDlg::kButtons[kButtonCount] = {
    {38000, 0, 6100, 0, false},      {38001, 16, 6115, 0, false},     {38005, 32, 6109, 0, false},
    {38006, 48, 6110, 0, false},     {38104, 64, 6107, 0, true},      {38105, 80, 6108, 0, true},
    {38011, 96, 6113, 0, false},     {38150, 112, 6112, 0, false},    {38152, 128, 6111, 0, false},
    {38013, 144, 6114, 0, false},    {38100, 160, 6101, 6102, true},  {38101, 176, 6103, 6104, true},
    {38102, 192, 6105, 6106, true},  {38103, 208, 6117, 6118, true},  {38503, 224, 6119, 0, false}};

// Template 910, picture strip 545, command group 256.
PKWToneToolBarDlg::PKWToneToolBarDlg(PKWTonePalette* palette)
    : PKWPaletteToolBarT(palette, kButtons, kButtonCount, 256, {&pkToneUIModule, 910, 545}) {}

bool PKWToneToolBarDlg::PaneShown(int id) const {
  const PKToneViewSettings& s = m_palette->GetSettings();
  return id == PKWTonePalette::kCmdShowTree        ? s.showTree
         : id == PKWTonePalette::kCmdShowPreview   ? s.showPreview
         : id == PKWTonePalette::kCmdShowFavourites ? s.showFavourites
                                                    : s.showHistory;
}

}  // namespace PKTOOL
