#include "PKAppViewPaletteHost.h"

#include "PKApp.h"
#include "PKAppColorSet.h"

namespace PKTOOL {

void PKAppViewPaletteHost::ApplyColorSetToCurrentLayer() { m_app.GetColorSet().UpdateFromCurrentLayer(); }

void PKAppViewPaletteHost::UpdateColorPalette() { m_app.GetColorSet().RefreshColorUI(); }

}  // namespace PKTOOL
