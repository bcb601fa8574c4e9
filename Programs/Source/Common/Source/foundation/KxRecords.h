// Plain records shared by the library's value classes and the utility library's
// interfaces: floating-point geometry, 16-bit colours, lengths and numbers.
//
// Each record is a standard-layout aggregate with fixed-width fields; the Kx value
// classes derive from them and add only non-virtual operations, so a class and its
// record can be passed for one another (and arrays of them have the same stride).
#pragma once

#include <cstdint>

#include "win32/base.h"

// The integer geometry records under their tag names.
typedef POINT tagPOINT;
typedef SIZE tagSIZE;
typedef RECT tagRECT;

struct tagPOINTF {
  float x;
  float y;
};
struct tagSIZEF {
  float cx;
  float cy;
};
struct tagRECTF {
  float left;
  float top;
  float right;
  float bottom;
};

struct tagPOINTD {
  double x;
  double y;
};
struct tagSIZED {
  double cx;
  double cy;
};
struct tagRECTD {
  double left;
  double top;
  double right;
  double bottom;
};

// 16-bit colour channels, full scale 65535.
struct tagQZRGBCOLOR16 {
  uint16_t A;
  uint16_t R;
  uint16_t G;
  uint16_t B;
};
// Hue 0..65535 for 0..360 degrees; saturation and value 0..65535 for 0..1.
struct tagQZHSVCOLOR16 {
  uint16_t A;
  uint16_t H;
  uint16_t S;
  uint16_t V;
};

// A length with its unit code (-1 unset, 0 pixels, 1 cm, 2 mm, 3 inch, 4 pica,
// 5 point, 6 Q) and its resolution in pixels per inch (0 unset).
struct _QZLENGTH {
  double value;
  int32_t unit;
  double resolution;
};

// A positive number with a suffix of up to three letters, zero-terminated and
// zero-filled.
struct _QZNUMBER {
  int32_t number;
  char suffix[4];
};
