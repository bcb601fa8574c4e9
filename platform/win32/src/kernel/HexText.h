// Text written into the layer's own line-based files (the registry file) as
// hex, so that no byte of it can break a line or a field.
#pragma once

#include <string>

namespace pkkernel {

// Two lower-case hex digits a byte; "-" for the empty text.
std::string HexText(const std::string &text);
// The reverse; false for anything HexText does not write.
bool FromHexText(const std::string &hex, std::string &text);

} // namespace pkkernel
