// The two-part colour picker of the colour settings dialog: a square of
// 200 x 200 cells editing two components and a strip of 200 cells editing the
// third (partKind chooses the part). axisMode names the strip's component
// (200 red, 201 green, 202 blue, 203 hue, 204 saturation, 205 value); the
// other two of the same model span the square, x to the right and y upward.
// Modes 200 to 202 keep rgbColor current, 203 to 205 hsvColor; the readers
// convert. The colour field is rendered on request into a cached bitmap, so a
// drag only copies it and draws the marker. The parent hears WM_COMMAND code 3
// on every press and drag step, code 2 on the release.
#pragma once

#include "KxBitmap.h"
#include "KxHsvColor.h"
#include "KxPict.h"
#include "KxRgbColor.h"
#include "PKWTrackingCtrl.h"

class KxGdi;

class PKWColorDlgSquareCtrl : public PKWTrackingCtrl {
 public:
  enum { kCodeReleased = 2, kCodeChanged = 3 };
  enum { kModeRed = 200, kModeGreen, kModeBlue, kModeHue, kModeSaturation, kModeValue };
  enum { kSquare = 210, kStrip = 211 };

  PKWColorDlgSquareCtrl() = default;
  ~PKWColorDlgSquareCtrl() override = default;

  void GetWndClassName(KxString* out) override;
  virtual void DrawBackground(KxGdi* gdi, const RECT* rect);
  virtual void DrawMarker(KxGdi* gdi);

  // Loads the marker of the part and creates the window (212 x 212 or 31 x 211);
  // 0 when the marker cannot be loaded (nothing is created) or the window fails.
  int Create(HWND parent, int id, int x, int y);
  // R, G, B in modes 200 to 202, H, S, V in 203 to 205; moves the marker. No rendering.
  void SetComponents(uint16_t c1, uint16_t c2, uint16_t c3);
  // Only stores the mode (200 R to 205 V): the control uses it when it is
  // next given a colour and whenever it draws.
  void SetAxisMode(int mode) { axisMode = mode; }
  void RenderBackground();
  KxRgbColor* GetRgbColor(KxRgbColor* out) const;
  KxHsvColor* GetHsvColor(KxHsvColor* out) const;
  void UpdateFromCursor();

  KxPict squareMarker;
  KxPict stripMarker;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t tracking = 0;
  int32_t moved = 0;  // a move happened during the press; read by the owner
  int32_t axisMode = kModeHue;
  int32_t partKind = kSquare;
  KxBitmap background;
  KxRgbColor rgbColor;
  KxHsvColor hsvColor;

 private:
  bool IsHsvMode() const { return axisMode >= kModeHue && axisMode <= kModeValue; }
  // Channel indices (0 .. 2 of R, G, B or H, S, V) of the strip, square x and square y.
  void Axes(int* strip, int* x, int* y) const;
  uint16_t Channel(int index) const;
  void SetChannel(int index, uint16_t value);
  void PlaceCursor(int x, int y);
  LRESULT OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(int x, int y) override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  void Notify(int code);
};
