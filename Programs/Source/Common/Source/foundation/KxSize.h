// KxSize: the size in 32-bit integers, KxSizeT<LONG> (see KxGeometryFwd.h). The whole
// geometry family comes with it, so the other shapes can be used as well.
#pragma once

#include "KxRectT.h"
