// The geometry family's names: one template each for points, sizes and
// rectangles over a number type, and the nine classes as its instances.
// Include this where only the names are needed.
#pragma once

#include "KxRecords.h"

template <typename T>
class KxPointT;
template <typename T>
class KxSizeT;
template <typename T>
class KxRectT;

using KxPoint = KxPointT<LONG>;
using KxPointF = KxPointT<float>;
using KxPointD = KxPointT<double>;
using KxSize = KxSizeT<LONG>;
using KxSizeF = KxSizeT<float>;
using KxSizeD = KxSizeT<double>;
using KxRect = KxRectT<LONG>;
using KxRectF = KxRectT<float>;
using KxRectD = KxRectT<double>;
