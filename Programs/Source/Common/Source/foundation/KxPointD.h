// KxPointD: the point in 64-bit floating point, KxPointT<double> (see KxGeometryFwd.h). The whole
// geometry family comes with it, so the other shapes can be used as well.
#pragma once

#include "KxRectT.h"
