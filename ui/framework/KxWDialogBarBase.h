// A window that owns dialog bars (the main frame; the tone and material
// palettes and the page-template control hold one as a member). The bars are
// members of their owner; the list only points at them, in creation order.
#pragma once

#include "KxTArray.h"
#include "KxWDialogBar.h"

class KxWDialogBarBase {
 public:
  // 1 when the bar was listed and created; a bar that fails to create is taken
  // off the list again.
  int AddDialogBar(KxWDialogBar* bar, KxWModelessDialogImplT<KxWindow>* dialog, KxWMessageLoop* loop,
                   HWND dockParent, UINT id, int side, int style, const char* title);

  KxTArray<KxWDialogBar*> m_dialogBars;
};
