#include "KxWFBResource.h"

#include <cstring>

#include "kxwWindowState.h"
#include "qzw/qzwDdb.h"
#include "qzw/qzwDib.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

// A new screen-compatible bitmap holding (x, y, width, height) of source.
HBITMAP CopyBitmapRect(HBITMAP source, int x, int y, int width, int height) {
  if (!source || width <= 0 || height <= 0) return nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (copy) {
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, width, height, from, x, y, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  DeleteDC(from);
  DeleteDC(to);
  return copy;
}

BITMAP InfoOf(HBITMAP bitmap) {
  BITMAP bm;
  std::memset(&bm, 0, sizeof bm);
  if (bitmap) GetObjectA(bitmap, sizeof bm, &bm);
  return bm;
}

HBITMAP CopyWhole(HBITMAP bitmap) {
  BITMAP bm = InfoOf(bitmap);
  return CopyBitmapRect(bitmap, 0, 0, bm.bmWidth, bm.bmHeight);
}

}  // namespace

KxWFBResource::KxWFBResource() = default;

KxWFBResource::KxWFBResource(const KxWFBResource& other) { CopyFrom(other); }

KxWFBResource& KxWFBResource::operator=(const KxWFBResource& other) {
  if (this != &other) {
    Clear();
    CopyFrom(other);
  }
  return *this;
}

KxWFBResource::~KxWFBResource() { Clear(); }

void KxWFBResource::CopyFrom(const KxWFBResource& other) {
  m_hImage = CopyWhole(other.m_hImage);
  m_hDisabledImage = CopyWhole(other.m_hDisabledImage);
  m_strCaption = other.m_strCaption;
  m_strHint = other.m_strHint;
  m_bTwoState = other.m_bTwoState;
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  m_nBitDepth = other.m_nBitDepth;
  m_crTransparent = other.m_crTransparent;
}

void KxWFBResource::SetBitmap(HBITMAP source, int width, int height, int twoState, COLORREF transparent) {
  BITMAP bm = InfoOf(source);
  HBITMAP copy = CopyBitmapRect(source, 0, 0, bm.bmWidth, bm.bmHeight);
  if (m_hImage) DeleteObject(m_hImage);
  DropDisabledImage();
  m_hImage = copy;
  m_nWidth = width ? width : (twoState ? bm.bmWidth / 2 : bm.bmWidth);
  m_nHeight = height ? height : bm.bmHeight;
  m_bTwoState = twoState;
  m_nBitDepth = bm.bmBitsPixel;
  m_crTransparent = transparent;
}

int KxWFBResource::LoadFromResource(uint16_t bitmapId, int twoState, COLORREF transparent) {
  int err = 0;
  HBITMAP loaded = qzwOpenResourceDDB(kxwGetMainWnd(), 0, bitmapId, 0, kxwGetInstanceHandle(), &err);
  if (!loaded) return 0;
  SetBitmap(loaded, 0, 0, twoState, transparent);
  DeleteObject(loaded);
  return 1;
}

void KxWFBResource::SetBitmapPart(HBITMAP source, int x, int y, int width, int height, COLORREF transparent) {
  HBITMAP copy = CopyBitmapRect(source, x, y, width, height);
  BITMAP bm = InfoOf(source);
  if (m_hImage) DeleteObject(m_hImage);
  DropDisabledImage();
  m_hImage = copy;
  m_nWidth = width;
  m_nHeight = height;
  m_bTwoState = 0;
  m_nBitDepth = bm.bmBitsPixel;
  m_crTransparent = transparent;
}

void KxWFBResource::SetHintFromResource(unsigned stringId) { m_strHint.LoadStringA(stringId); }

void KxWFBResource::Clear() {
  if (m_hImage) DeleteObject(m_hImage);
  m_hImage = nullptr;
  DropDisabledImage();
  m_strCaption.Empty();
  m_strHint.Empty();
}

void KxWFBResource::DropDisabledImage() {
  if (m_hDisabledImage) DeleteObject(m_hDisabledImage);
  m_hDisabledImage = nullptr;
}

HBITMAP KxWFBResource::MakeDisabledImage() {
  DropDisabledImage();
  BITMAP bm = InfoOf(m_hImage);
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  int err = 0;
  HGLOBAL dib = qzwCreateDIB(bm.bmWidth, bm.bmHeight, 24, 0, &err);
  if (!dib) return nullptr;
  QZWDIBLOCK* lock = qzwDibLock(dib);
  if (!lock) {
    qzwFreeDIB(dib);
    return nullptr;
  }
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, m_hImage, 0, (UINT)bm.bmHeight, lock->bits, lock->info, DIB_RGB_COLORS);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Brightness n weighs green most, then blue, then red; n = 0 gives the
  // shadow colour, n = 255 the face colour.
  auto ramp = [](int from, int to, int n) { return from + MulDiv(to - from, n, 255); };
  for (int y = 0; y < lock->height; ++y) {
    uint8_t* p = lock->bits + (size_t)y * (size_t)lock->rowBytes;
    for (int x = 0; x < lock->width; ++x, p += 3) {
      int b = p[0], g = p[1], r = p[2];
      if (RGB(r, g, b) == (m_crTransparent & 0xFFFFFF)) continue;
      int n = (r + 4 * g + 2 * b) / 7;
      p[0] = (uint8_t)ramp(GetBValue(shadow), GetBValue(face), n);
      p[1] = (uint8_t)ramp(GetGValue(shadow), GetGValue(face), n);
      p[2] = (uint8_t)ramp(GetRValue(shadow), GetRValue(face), n);
    }
  }
  HBITMAP result = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
  if (result) SetDIBits(screen, result, 0, (UINT)bm.bmHeight, lock->bits, lock->info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  qzwDibUnlock(lock);
  qzwFreeDIB(dib);
  m_hDisabledImage = result;
  return result;
}
