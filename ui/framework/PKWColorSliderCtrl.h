// A small slider that edits one component of a colour (red, green, blue, hue,
// saturation, value, or a grey level as ink density). Its bar shows the
// colours within reach. The colour is held in 16-bit channels; the edited
// component is reported scaled to 0 .. range. Orientation 0 is horizontal with
// a triangle thumb above the bar, 1 vertical with the thumb right of the bar,
// 2 horizontal with a pen-tip thumb above a shorter bar. The parent hears
// WM_COMMAND code 3 on every press and drag step, code 2 on the release.
#pragma once

#include "KxHsvColor.h"
#include "KxPict.h"
#include "KxRgbColor.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxGdi;

class PKWColorSliderCtrl : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodeReleased = 2, kCodeChanged = 3 };
  // component: 0 grey over the colour set's colour, 1 red, 2 green, 3 blue,
  // 4 hue, 5 saturation, 6 value, 7 grey as black ink.

  PKWColorSliderCtrl() = default;
  ~PKWColorSliderCtrl() override = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  virtual void DrawBackground(KxGdi* gdi, const RECT* rect);

  // Loads the thumb of the orientation and creates the window; 0 when the thumb cannot be loaded.
  int Create(HWND parent, int id, int x, int y);
  // R, G, B (or H, S, V for components 4 to 6), and the thumb for the edited one
  // (for grey levels the mean of the three).
  void SetComponents(uint16_t c1, uint16_t c2, uint16_t c3);
  // The edited component scaled to 0 .. range.
  int GetComponent() const;
  // Stores a value given in 0 .. range into the edited component and places the thumb.
  void SetComponentFromPos(uint16_t value);

  int PosToValue(int x, int y) const;
  POINT ValueToPos(int value) const;
  void UpdateFromThumb();

  KxPict thumbDown;
  KxPict thumbLeft;
  KxPict thumbPen;
  int32_t thumbX = 0;
  int32_t thumbY = 0;
  int32_t tracking = 0;
  int32_t component = 1;
  int32_t orientation = 0;
  uint16_t range = 255;
  KxRgbColor rgbColor;
  KxHsvColor hsvColor;
  int32_t enabled = 1;

 private:
  LRESULT OnEraseBkgnd(HDC dc);
  void PlaceThumb(int x, int y);
  void StoreValue(int value);
  void DrawInkBar(KxGdi* gdi);
  void Notify(int code);
};
