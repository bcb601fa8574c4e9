#include "KxWWindowDC.h"

#include "win32/user.h"

KxWWindowDC::~KxWWindowDC() { ReleaseWindowDC(*this); }

int ReleaseWindowDC(KxWWindowDC& holder) {
  if (!holder.hdc) return 0;
  int r = ReleaseDC(holder.hwnd, holder.hdc);
  holder.hdc = nullptr;
  return r;
}
