// Window-system cursors as X cursors: the standard shapes as the server's
// font cursors, any other (the program's resource cursors) from its image and
// hot spot through Xcursor, and no cursor as an invisible one.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "win32/windows.h"

class PkX11Cursors {
 public:
  struct Image {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;  // premultiplied, top-down rows
  };

  // A new X cursor the caller frees; 0 when none could be made.
  static Cursor Make(Display* dpy, HCURSOR cursor);
  // A cursor's pixels: its mask's set bits are transparent; a cursor without a
  // colour image has the mask over the image (black, white, clear; inverted as black).
  static bool ImageOf(HCURSOR cursor, Image* out);
};
