/*
 * Converts bytes to hex digit pairs and back, with "-" standing for empty text so that a field is
 * never blank.
 */
#include "HexText.h"

namespace pkkernel {

std::string HexText(const std::string &text) {
  static const char digits[] = "0123456789abcdef";
  std::string out = text.empty() ? "-" : "";
  // Unsigned, so that bytes from 0x80 up do not give a negative index: 0xE9 becomes "e9".
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool FromHexText(const std::string &hex, std::string &text) {
  text.clear();
  if (hex == "-")
    return true;
  if (hex.size() % 2)
    return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = hex[i + k];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                           : -1;
      // Upper-case digits fail too; text then keeps the bytes decoded so far.
      if (d < 0)
        return false;
      v = v * 16 + d;
    }
    text += (char)v;
  }
  return true;
}

} // namespace pkkernel
