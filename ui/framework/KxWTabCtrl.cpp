#include "KxWTabCtrl.h"

#include "KxString.h"

void KxWTabCtrl::GetWndClassName(KxString* out) { *out = "SysTabControl32"; }
