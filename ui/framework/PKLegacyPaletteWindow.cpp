/*
 * Gives the palette window interface's virtual destructor its out-of-line definition.
 */
#include "PKLegacyPaletteWindow.h"

namespace PKTOOL {

PKLegacyPaletteWindow::~PKLegacyPaletteWindow() = default;

}  // namespace PKTOOL
