#include "KxWEdit.h"

#include "KxString.h"

void KxWEdit::GetWndClassName(KxString* out) { *out = "EDIT"; }
