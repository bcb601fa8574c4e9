#include "PKPaletteHost.h"

namespace PKTOOL {

PKPaletteHost::~PKPaletteHost() = default;

}  // namespace PKTOOL
