// Number and geometry helpers of the utility library. Halves round away from zero.
#pragma once

#include "win32/base.h"

// Nearest integer, halves away from zero; values beyond the type's range saturate.
int qzDouble2Int(double value);
short qzDouble2Short(double value);
// a * b / c with a 64-bit intermediate, rounded to nearest (halves away from
// zero); -1 when c is 0 or the result does not fit in an int.
int qzMulDiv(int a, int b, int c);

void qzSetRect(RECT* rect, int left, int top, int right, int bottom);
void qzOffsetRect(RECT* rect, int dx, int dy);
void qzSetPt(POINT* point, int x, int y);

// Turns (x, y) about (cx, cy) by `degrees`, counter-clockwise as seen on the
// screen (y pointing down); the result is rounded to the nearest integer.
void qzRotatePoint(POINT* point, const POINT* centre, double degrees);
// The same with double coordinates and no rounding.
void qzRotatePointD(double* x, double* y, double cx, double cy, double degrees);
// The direction of the vector from (x0, y0) to (x1, y1) in radians, [0, 2 pi),
// counter-clockwise as seen on the screen (y pointing down).
double qzRotCalc(double x0, double y0, double x1, double y1);
// The angle brought into [0, 2 pi).
double qzRotNormal(double radians);
double qzPointLength(double x0, double y0, double x1, double y1);
void qzCalcMidPoint(POINT* mid, const POINT* a, const POINT* b);
// Fits a width x height image into the box (*boxWidth x *boxHeight) keeping its
// aspect ratio: the largest such size, answered through the two box values
// (each at least 1 when the image is not empty).
void qzCalcThumbSize(int width, int height, int* boxWidth, int* boxHeight);
