// The icon of transparency: the colour icon showing a bare checkerboard; its
// tool tip is its name alone.
#pragma once

#include "PKWColorIconCtrl.h"

class PKWTransIconCtrl : public PKWColorIconCtrl {
 public:
  PKWTransIconCtrl() = default;
  ~PKWTransIconCtrl() override = default;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void DrawIcon(KxGdi* gdi, const RECT* rect) override;
  void GetTipText(KxString* text) override;
};
