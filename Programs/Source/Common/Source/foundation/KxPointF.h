// KxPointF: the point in 32-bit floating point, KxPointT<float> (see KxGeometryFwd.h). The whole
// geometry family comes with it, so the other shapes can be used as well.
#pragma once

#include "KxRectT.h"
