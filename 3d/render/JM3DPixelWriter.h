#pragma once
// Writers of one ink or paper pixel at the cursor of a locked tiled image, chosen by the
// image's depth: the line passes write ink and paper through them without asking the
// depth again for every pixel.
class KxVOffscreen;

using JM3DPixelWriter = void (*)(KxVOffscreen* image);

// ink non-zero: 1 bit 1, 2 bits 3 (black), 8 bits 255, 16, 24 and 32 bits the colour
// 0xFF000000 (opaque black). ink 0: 1 bit 0, 2 bits 2 (white paper), 8 bits 0, deeper
// images 0xFFFFFFFF (opaque white). Null for any other depth.
JM3DPixelWriter GetPixelWriter(int depth, int ink);
