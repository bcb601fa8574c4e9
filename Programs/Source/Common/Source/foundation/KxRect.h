// KxRect: the rectangle in 32-bit integers, KxRectT<LONG> (see KxGeometryFwd.h). The whole
// geometry family comes with it, so the other shapes can be used as well.
#pragma once

#include "KxRectT.h"
