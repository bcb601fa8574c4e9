#include "KxWStatic.h"

#include "KxString.h"

void KxWStatic::GetWndClassName(KxString* out) { *out = "STATIC"; }
