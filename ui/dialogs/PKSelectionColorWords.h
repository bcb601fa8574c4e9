// Colour words the grey selection dialogs make from a density in percent.
#pragma once

#include <cstdint>

namespace PKTOOL {

// The density as a byte: percent x 2.55 truncated (0 to 255).
uint32_t pkDensityByte(int32_t percent);
// A grey with full alpha for filling and drawing borders: 0xFF000000 + g x 0x010101
// with g = 255 - the density byte.
uint32_t pkGreyFillColor(int32_t percent);
// The density byte in the top byte and nothing below, for selecting by colour.
uint32_t pkGreySelectColor(int32_t percent);

}  // namespace PKTOOL
