/*
 * Gives the interface's virtual destructor its one out-of-line definition.
 */
#include "PKToolPaletteProvider.h"

namespace PKTOOL {

PKToolPaletteProvider::~PKToolPaletteProvider() = default;

}  // namespace PKTOOL
