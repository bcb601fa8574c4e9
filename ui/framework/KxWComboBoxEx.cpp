#include "KxWComboBoxEx.h"

#include "KxString.h"

void KxWComboBoxEx::GetWndClassName(KxString* out) { *out = "ComboBoxEx32"; }
