/*
 * Loads bitmap resources and reports their size, which reads as zero on failure because the BITMAP
 * starts cleared. A loaded picture belongs to the caller, who releases it with qzDeleteHPICT.
 */
#include "qzw/qzwPict.h"

HBITMAP qzLoadPictResource(HMODULE module, UINT id, int* width, int* height) {
  HBITMAP bm = LoadBitmapA(module, MAKEINTRESOURCEA(id));
  BITMAP info{};
  if (bm) GetObjectA(bm, sizeof info, &info);
  if (width) *width = info.bmWidth;
  if (height) *height = info.bmHeight;
  return bm;
}

BOOL qzGetPictRect(HBITMAP picture, RECT* rect) {
  BITMAP info{};
  BOOL ok = picture && GetObjectA(picture, sizeof info, &info) != 0;
  if (rect) *rect = RECT{0, 0, info.bmWidth, info.bmHeight};
  return ok;
}

void qzDeleteHPICT(HBITMAP picture) {
  if (picture) DeleteObject(picture);
}

int qzwGetOSVersionEx(int) { return 100; }
