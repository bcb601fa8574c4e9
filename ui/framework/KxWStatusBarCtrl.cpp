#include "KxWStatusBarCtrl.h"

#include "KxString.h"

void KxWStatusBarCtrl::GetWndClassName(KxString* out) { *out = "msctls_statusbar32"; }
