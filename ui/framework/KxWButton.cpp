#include "KxWButton.h"

#include "KxString.h"

void KxWButton::GetWndClassName(KxString* out) { *out = "BUTTON"; }
