// What differs by number type in the geometry family: the plain records a class
// derives from, equality, when an intersection is empty and where PolygonBox
// starts. Everything else is written once in KxPointT, KxSizeT and KxRectT.
#pragma once

#include <type_traits>

#include "KxRecords.h"

// The floating types: values are equal within an open interval of the type's
// tolerance (b - tolerance < a < b + tolerance, computed in double), and
// touching rectangles meet in a zero-width or zero-height intersection.
template <typename T>
struct KxGeometryTraits {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  static constexpr bool kSingle = std::is_same_v<T, float>;
  typedef std::conditional_t<kSingle, tagPOINTF, tagPOINTD> Point;
  typedef std::conditional_t<kSingle, tagSIZEF, tagSIZED> Size;
  typedef std::conditional_t<kSingle, tagRECTF, tagRECTD> Rect;
  static constexpr double kTolerance = kSingle ? 0.0001 : 1e-8;
  static constexpr T kPolygonBoxStart = kSingle ? 9999999.0 : 999999999999999.0;
  static bool Near(double a, double b) { return b - kTolerance < a && a < b + kTolerance; }
  static bool EmptySpan(T low, T high) { return low > high; }
};

// 32-bit integers: exact equality; rectangles that only touch do not intersect.
template <>
struct KxGeometryTraits<LONG> {
  typedef POINT Point;
  typedef SIZE Size;
  typedef RECT Rect;
  static constexpr LONG kPolygonBoxStart = 2147483647;
  static bool Near(LONG a, LONG b) { return a == b; }
  static bool EmptySpan(LONG low, LONG high) { return low >= high; }
};
