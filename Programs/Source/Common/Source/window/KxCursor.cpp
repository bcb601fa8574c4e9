#include "KxCursor.h"

#include "win32/user.h"

int32_t KxCursor::s_fShow = 1;
int32_t KxCursor::s_fHide = 0;

void KxCursor::LoadCursorA(HMODULE module, int id) { m_hCursor = ::LoadCursorA(module, MAKEINTRESOURCEA(id)); }
void KxCursor::LoadCursorA(const char* systemName) { m_hCursor = ::LoadCursorA(nullptr, systemName); }

void KxCursor::SetCursor(HCURSOR cursor) {
  if (!cursor) cursor = m_hCursor;
  // A shape that could not be loaded shows the arrow: the window's class keeps the cursor
  // set here, so leaving it would keep whatever pointer was set last (the tone pointer
  // after a stroke in the tone colour).
  if (!cursor) cursor = ::LoadCursorA(nullptr, IDC_ARROW);
  SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)cursor);
  ::SetCursor(cursor);
}

void KxCursor::SetStandardCursor(int kind) {
  HCURSOR c = kind == 0 ? ::LoadCursorA(nullptr, IDC_ARROW) : kind == 1 ? ::LoadCursorA(nullptr, IDC_IBEAM) : nullptr;
  SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)c);
  ::SetCursor(c);
}

void KxCursor::Show() {
  if (s_fShow) return;
  ShowCursor(TRUE);
  s_fShow = 1;
  s_fHide = 0;
}

void KxCursor::Hide() {
  if (s_fHide) return;
  ShowCursor(FALSE);
  s_fShow = 0;
  s_fHide = 1;
}
