#include "KxWDialogBarBase.h"

int KxWDialogBarBase::AddDialogBar(KxWDialogBar* bar, KxWModelessDialogImplT<KxWindow>* dialog, KxWMessageLoop* loop,
                                   HWND dockParent, UINT id, int side, int style, const char* title) {
  m_dialogBars.Add(bar);
  if (bar->Create(this, dialog, loop, dockParent, id, side, style, title)) return 1;
  for (int i = m_dialogBars.GetCount(); i-- > 0;)
    if (m_dialogBars[i] == bar) {
      m_dialogBars.RemoveAt(i);
      break;
    }
  return 0;
}
