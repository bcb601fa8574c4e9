#pragma once
// The grey level of a colour, the one formula every library uses to turn red, green and
// blue into grey: (R + 4G + 2B) / 7, truncated, so 8-bit channels give 0 (black) to 255
// (white). Files, renderings and tests rely on these exact values.

constexpr int kxGrey(int r, int g, int b) { return (r + 4 * g + 2 * b) / 7; }
