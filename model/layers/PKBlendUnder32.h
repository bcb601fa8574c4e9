// Compositing a pixel under another, front to back: the destination's coverage already
// counts and the source only fills what is left of it. Colours are ink over white.
#pragma once

#include <cstdint>

namespace PKTOOL {

// Four-byte pixels, three colour bytes then alpha (alpha in bits 24-31).
uint32_t BlendUnder32(uint32_t destination, uint32_t source);
// Two-byte pixels of 16-bit images: alpha byte, then grey byte.
void BlendUnder16(uint8_t* destination, const uint8_t* source);

}  // namespace PKTOOL
