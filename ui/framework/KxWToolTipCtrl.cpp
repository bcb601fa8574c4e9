#include "KxWToolTipCtrl.h"

#include "KxString.h"

void KxWToolTipCtrl::GetWndClassName(KxString* out) { *out = "tooltips_class32"; }
