#include "KxWProgressBarCtrl.h"

#include "KxString.h"

void KxWProgressBarCtrl::GetWndClassName(KxString* out) { *out = "msctls_progress32"; }
