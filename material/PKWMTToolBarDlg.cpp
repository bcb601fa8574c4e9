/*
 * Supplies the common palette tool bar with the material palette's button table and resource
 * numbers, and answers whether the tree pane is shown.
 */
#include "PKWMTToolBarDlg.h"

#include "PKMaterialModule.h"
#include "PKWMaterialPalette.h"

namespace PKTOOL {

// The second value grows by 16 from button to button, ending at 13 * 16 = 208. Only 44100, the
// tree button, carries two text numbers, 6101 and 6102.
const PKWMTToolBarDlg::Button PKWMTToolBarDlg::kButtons[kButtonCount] = {
    {44500, 0, 9200, 0, false},      {44151, 16, 6109, 0, false},  {44150, 32, 6110, 0, false},
    {44101, 48, 6107, 0, true},      {44102, 64, 6108, 0, true},   {44017, 80, 9201, 0, false},
    {44013, 96, 9203, 0, false},     {44009, 112, 9202, 0, false}, {44019, 128, 9204, 0, false},
    {44100, 144, 6101, 6102, true},  {44006, 160, 9205, 0, false}, {44007, 176, 9206, 0, false},
    {44152, 192, 9207, 0, false},    {44501, 208, 29000, 0, false}};

// Template 911, picture strip 630, command group 2048.
PKWMTToolBarDlg::PKWMTToolBarDlg(PKWMaterialPalette* palette)
    : PKWPaletteToolBarT(palette, kButtons, kButtonCount, 2048, {&pkMaterialModule, 911, 630}) {}

// The tree is the one pane the bar shows and hides.
bool PKWMTToolBarDlg::PaneShown(int) const { return m_palette->GetSettings().showTree; }

}  // namespace PKTOOL
