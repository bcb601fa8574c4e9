// The tone palette's steps that several roads walk: the palette shown with
// F6, placed in the free part of the screen at a known size, and the points
// of its tone list and favourites.
#pragma once

#include <string>

#include "PkRoadFixture.h"

inline constexpr char kToneTitle[] = "网纸";
// The tool bar at the top of the palette (17 dialog units).
inline constexpr int kToolBarHeight = 34;
// The tone list's first icon, in the palette's client area: the list starts
// right of the tree (150 pixels and the splitter) below the tool bar; icons
// sit in 64-pixel cells.
inline constexpr int kFirstIconX = 157 + 32, kFirstIconY = kToolBarHeight + 22;
// The favourites pane, shown above the list under its caption.
inline constexpr int kFavouritesY = kToolBarHeight + 20 + 35;

template <class Base>
class WithTonePalette : public Base {
protected:
  using Base::driver;
  using Base::main;
  using Base::N;
  using Base::W;
  using Base::Box;
  using Base::ClientOffset;
  using Base::Palette;
  using Base::kSizable;

  // The tone palette shown (F6 toggles it) once the first arrangement of
  // the palettes is over: it is shown still a moment later.
  Window OpenTonePalette() {
    driver->WaitShown("UTILITY", "图层", 10000);
    driver->WaitIdle();
    for (int tries = 0; tries < 3; ++tries) {
      if (!Palette(kToneTitle)) {
        driver->Xdotool("mousemove --window " + W() + " 600 400");
        driver->Keys("F6");
        driver->WaitShown("UTILITY", kToneTitle, 10000);
      }
      driver->WaitIdle();
      if (Window tone = Palette(kToneTitle)) return tone;
    }
    return 0;
  }
  // The palette on top of the others, for its picture.
  void Raise(Window palette) {
    driver->Xdotool("windowraise " + N((long)palette));
    driver->WaitIdle();
  }
  // The palette moved to a free place of the screen at a known size (the
  // program may still be placing its palettes: the move is made again until
  // it holds).
  bool Place(Window palette) {
    for (int tries = 0; tries < 10; ++tries) {
      driver->Xdotool("windowsize " + N((long)palette) + " 520 360 windowmove " + N((long)palette) + " 1300 40");
      driver->WaitIdle();
      const PkBox b = Box(palette);
      if (b.left == 1300 && b.top == 40 && b.Width() == 520 && b.Height() == 360) return true;
    }
    return false;
  }
  // A client point of the palette on the screen.
  POINT At(Window palette, int x, int y) {
    const PkBox box = Box(palette);
    const POINT o = ClientOffset(kSizable);
    return POINT{box.left + o.x + x, box.top + o.y + y};
  }
};
