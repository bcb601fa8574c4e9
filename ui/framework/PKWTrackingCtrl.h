// A control that draws its picture when its background is erased and follows
// the left mouse button. Its message map decodes the erase and button messages
// once (the device context, the client point as signed 16-bit coordinates)
// and hands them to the named handlers; a control overrides the ones it
// answers and chains its own map here for the messages it adds.
// User-interface thread only.
#pragma once

#include "KxWWindowImplT.h"
#include "KxWindow.h"

class PKWTrackingCtrl : public KxWWindowImplT<KxWindow> {
public:
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

protected:
  // Paints the whole control; nonzero when the background was drawn.
  virtual LRESULT OnEraseBkgnd(HDC dc) = 0;
  virtual void OnLButtonDown(int x, int y) {}
  virtual void OnMouseMove(int x, int y) {}
  virtual void OnLButtonUp(int x, int y) {}
};
