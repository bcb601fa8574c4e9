/*
 * Saves the current cursor before showing the hourglass; Hide clears the saved handle, so hiding
 * again sets the arrow.
 */
#include "KxWaitCursor.h"

#include "win32/user.h"

KxWaitCursor::KxWaitCursor(int show) {
  if (show) Show();
}

KxWaitCursor::~KxWaitCursor() { Hide(); }

void KxWaitCursor::Show() {
  m_hSaved = ::GetCursor();
  ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  m_bShown = 1;
}

void KxWaitCursor::Hide() {
  ::SetCursor(m_hSaved ? m_hSaved : ::LoadCursorA(nullptr, IDC_ARROW));
  m_hSaved = nullptr;
  m_bShown = 0;
}
