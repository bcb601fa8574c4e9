// The icon of one drawing colour: a square showing the colour at the opacity
// in force over a checkerboard, a red frame when it is the selected colour, a
// tool tip and status-bar text reporting the densities in force, and a double
// click that brings up the colour palette. The parent hears WM_COMMAND code 1
// on a press in an enabled icon.
#pragma once

#include "KxString.h"
#include "KxWToolTipCtrl.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"

class KxGdi;

class PKWColorIconCtrl : public KxWWindowImplT<KxWindow> {
 public:
  enum { kCodePressed = 1, kToolId = 1000 };
  // Messages to the main window: a status-bar text, and the status bar's default text back.
  enum { kStatusText = 2025, kStatusDefault = 2024 };

  PKWColorIconCtrl() = default;
  ~PKWColorIconCtrl() override = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  virtual void DrawIcon(KxGdi* gdi, const RECT* rect);
  // Status-bar part, a line feed, then the tool-tip part.
  virtual void GetTipText(KxString* text);

  int Create(HWND parent, int id, const RECT& rect);
  // Loads the colour's name; 1 when the tool tip exists (and is activated), else 0.
  int SetTipTextFromResource(uint32_t stringId);
  // The opacity (0 .. 255) at which the colour is shown; -1 when the icon
  // should paint nothing beyond its background (a grey tool with no colour palette).
  static int CurrentOpacity();

  int32_t selected = 0;
  int32_t enabled = 1;
  uint32_t color = 0;  // GDI colour value
  KxWToolTipCtrl toolTip;
  KxString text;

 protected:
  // The background, and R (the client shrunk by 1) with the etched edge when
  // disabled; false when nothing more is to be drawn.
  bool DrawBase(KxGdi* gdi, const RECT* rect, RECT* inner);
  // The 5 x 5 checkerboard inside r, the top-left cell of the first kind.
  static void DrawChecker(KxGdi* gdi, const RECT& r, uint32_t first, uint32_t second);
  void DrawFrames(KxGdi* gdi, const RECT& r);
  void Notify(int code);
  void Redraw();

 private:
  int OnCreate();
  LRESULT OnNotify(NMHDR* hdr);
  void RelayMouseMove(WPARAM keys, LPARAM position);
};
