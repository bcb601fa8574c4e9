// A horizontal grey-level bar with up to ten draggable thumbs, each marking a
// level from 0 (left end, black) to 255 (right end, white) and carrying a
// density in percent. A click on the bar adds a thumb, a thumb dragged off
// either end is removed. The track shows, by drawing mode, the tone densities
// between the thumbs (0), a graded raster tone (1) or the black threshold (2).
// The owner hears WM_COMMAND with the control id and a code: 3 a thumb was
// added, 5 a thumb was grabbed or moved, 2 the button was released, 4 the
// button was released and a thumb was removed.
#pragma once

#include <cstdint>

#include "KxPict.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxGdi;

class PKWToneSliderCtrl : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodeReleased = 2, kCodeAdded = 3, kCodeRemoved = 4, kCodeMoved = 5 };
  enum { kModeDensity = 0, kModeRaster = 1, kModeBlack = 2 };
  enum { kSlots = 10, kHeight = 25, kMargin = 5, kGrabReach = 6, kThumbPicture = 663 };

  struct Thumb {
    int32_t x = 0;
    int32_t y = 0;      // pointer y of the last drag
    int32_t used = 0;   // 1: in use
    int32_t out = 0;    // 1: dragged beyond an end, not counted
    int32_t density = 0;  // percent
  };

  PKWToneSliderCtrl() = default;
  ~PKWToneSliderCtrl() override = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Loads the thumb picture (0 when that fails) and creates the child window,
  // width x 25 pixels at (x, y).
  int Create(HWND parent, int id, int x, int y, int width);

  // Thumbs in use and not dragged out.
  int GetThumbCount() const;
  // The densities and the levels of the counted thumbs, rightmost first.
  void GetThumbValues(int32_t* out) const;
  void GetThumbLevels(int32_t* out) const;
  // Density of slot i := values[i] for every slot up to the maximum; answers the maximum.
  int SetThumbValues(const int32_t* values);
  // Slots 0 .. count-1 take thumbs at the levels, the rest are cleared; a
  // negative count does nothing.
  void SetThumbLevels(const int32_t* levels, int count);
  // The used slots ordered by x, rightmost first, the others cleared after
  // them; thumbs off the track are dropped.
  void SortThumbs();

  int LevelOf(int x) const { return (x - kMargin) * 255 / (width - 2 * kMargin); }
  int XOf(int level) const { return (width - 2 * kMargin) * level / 255 + kMargin; }

  void SetDrawMode(int value) { drawMode = value; }
  void SetMaxThumbs(int value) { maxThumbs = value < 1 ? 1 : value > kSlots ? kSlots : value; }
  void SetOwner(HWND value) { owner = value; }
  void SetLocked(int value) { locked = value; }
  int IsLocked() const { return locked; }

  void OnLButtonDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnLButtonUp(int x, int y);
  // The whole control: background, thumbs and track.
  void Draw(KxGdi* gdi, const RECT& client);

  KxPict thumbPicture;
  int32_t dragging = 0;
  int32_t grabbed = -1;
  int32_t grabOffset = 0;
  int32_t width = 0;
  int32_t drawMode = kModeDensity;
  int32_t maxThumbs = kSlots;
  HWND owner = nullptr;
  int32_t locked = 0;
  Thumb thumbs[kSlots];

 private:
  // The nearest used thumb within reach of x (a later slot only when
  // strictly nearer); -1 for none.
  int NearestThumb(int x) const;
  int FirstFreeSlot() const;
  void Notify(int code);
  void Redraw();
  void DrawTrack(KxGdi* gdi);
};
