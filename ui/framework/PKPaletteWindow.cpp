#include "PKPaletteWindow.h"

namespace PKTOOL {

PKPaletteWindow::~PKPaletteWindow() = default;

}  // namespace PKTOOL
