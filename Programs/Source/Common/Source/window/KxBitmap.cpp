/*
 * Holds one bitmap handle, either created here and deleted with the object, or attached and left
 * to its owner. Create always starts by destroying what is held; Attach and Detach only change the
 * handle and flags. Sizes are not stored: the size getters ask the system through Describe and
 * answer 0 without a bitmap. GetGDI and ReleaseGDI bracket drawing and share the saved window, its
 * device context and the previously selected object, so only one surface can be out at a time.
 */
#include "KxBitmap.h"

#include <new>

#include "KxGdi.h"
#include "KxRect.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzwDdb.h"
#include "qzw/qzwDib.h"
#include "win32/kernel.h"

KxBitmap& KxBitmap::operator=(const KxBitmap& other) {
  // Attaching to itself would free the information block and clear the owned flag, so the bitmap
  // would never be deleted.
  if (this != &other) Attach(other.m_hBitmap);
  return *this;
}

KxBitmap::~KxBitmap() {
  if (m_nOwned)
    Destroy();
  else
    ReleaseInfo();
  m_hBitmap = nullptr;
}

void KxBitmap::ReleaseInfo() {
  // MEM_RELEASE requires a size of 0 and frees the whole reservation.
  if (m_pBitmapInfo) VirtualFree(m_pBitmapInfo, 0, MEM_RELEASE);
  m_pBitmapInfo = nullptr;
}

void KxBitmap::Attach(HBITMAP bitmap) {
  // The information block describes only a bitmap this object created.
  ReleaseInfo();
  m_hBitmap = bitmap;
  m_nAttached = 1;
  m_nOwned = 0;
}

void KxBitmap::Detach() {
  m_hBitmap = nullptr;
  m_nAttached = 0;
}

void KxBitmap::Destroy() {
  if (m_hBitmap) DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
  ReleaseInfo();
  m_nOwned = 0;
  m_nAttached = 0;
}

void KxBitmap::DeleteOffscreen(HBITMAP bitmap) {
  if (bitmap) DeleteObject(bitmap);
}

void KxBitmap::Create(HWND window, int width, int height, int bits, int section) {
  // The old bitmap goes first, even one that was only attached, so a throw further down leaves the
  // object empty.
  Destroy();
  HBITMAP bm = nullptr;
  if (section) {
    DWORD colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // The colour table follows the header, 4 bytes an entry: 8 bits give 40 + 4 x 256 = 1064
    // bytes.
    SIZE_T size = sizeof(BITMAPINFOHEADER) + 4 * (SIZE_T)colours;
    auto* info = static_cast<BITMAPINFO*>(
        VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
    if (!info) kxThrowError((int)GetLastError());
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = (WORD)bits;
    h.biClrUsed = colours;
    RGBQUAD* table = info->bmiColors;
    if (bits == 1) {
      table[0] = RGBQUAD{0, 0, 0, 0};
      table[1] = RGBQUAD{255, 255, 255, 0};
    } else if (bits == 8) {
      // The grey table runs downwards: index 0 is white and 255 black, while in the 1-bit table
      // index 0 is black.
      for (int i = 0; i < 256; ++i) {
        BYTE g = (BYTE)(255 - i);
        table[i] = RGBQUAD{g, g, g, 0};
      }
    }
    m_pBitmapInfo = info;
    HDC screen = GetDC(nullptr);
    void* pixels = nullptr;
    bm = CreateDIBSection(screen, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    ReleaseDC(nullptr, screen);
  } else {
    int err = 0;
    bm = qzwCreateDDB(window, 0, width, height, bits, &err);
  }
  if (!bm) {
    ReleaseInfo();
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  m_hBitmap = bm;
  m_nOwned = 1;
  m_nAttached = 0;
}

KxGdi* KxBitmap::GetGDI(HWND window) {
  if (!m_hBitmap || m_nDrawing) return nullptr;
  KxGdi* gdi = new (std::nothrow) KxGdi();
  if (!gdi) return nullptr;
  HDC windowDC = GetDC(window);
  HDC mem = CreateCompatibleDC(windowDC);
  HGDIOBJ prev = mem ? SelectObject(mem, m_hBitmap) : nullptr;
  // SelectObject answers null on failure, for instance while the bitmap is selected into another
  // device context; everything acquired so far is then given back and the members stay unchanged.
  if (!prev) {
    if (mem) DeleteDC(mem);
    if (windowDC) ReleaseDC(window, windowDC);
    delete gdi;
    return nullptr;
  }
  m_nDrawing = 1;
  m_hWnd = window;
  m_hWndDC = windowDC;
  m_hPrevObject = prev;
  gdi->Attach(mem);
  return gdi;
}

void KxBitmap::ReleaseGDI(KxGdi* gdi) {
  if (!gdi) return;
  m_nDrawing = 0;
  HDC mem = *gdi;
  if (mem) {
    // The bitmap must leave the context before that is deleted, otherwise it could not be deleted
    // or selected again.
    SelectObject(mem, m_hPrevObject);
    DeleteDC(mem);
  }
  if (m_hWndDC) ReleaseDC(m_hWnd, m_hWndDC);
  m_hPrevObject = nullptr;
  m_hWnd = nullptr;
  m_hWndDC = nullptr;
  gdi->Detach();
  delete gdi;
}

void KxBitmap::Lock() {
  if (!m_nDrawing) m_nLocked = 1;
}
void KxBitmap::Unlock() {
  if (!m_nDrawing) m_nLocked = 0;
}

bool KxBitmap::Describe(BITMAP& bm) const {
  return m_hBitmap && GetObjectA(m_hBitmap, sizeof bm, &bm) == (int)sizeof bm;
}

uint8_t* KxBitmap::GetBaseAddress() const {
  BITMAP bm;
  if (!m_nLocked || !Describe(bm)) return nullptr;
  // A device bitmap has no addressable pixels, so bmBits is null for it even when locked.
  return static_cast<uint8_t*>(bm.bmBits);
}

void KxBitmap::GetSize(KxRect& rect) const { rect.SetRect(0, 0, GetWidth(), GetHeight()); }

int KxBitmap::GetWidth() const {
  BITMAP bm;
  return Describe(bm) ? bm.bmWidth : 0;
}
int KxBitmap::GetHeight() const {
  BITMAP bm;
  return Describe(bm) ? bm.bmHeight : 0;
}
int KxBitmap::GetBitCount() const {
  BITMAP bm;
  return Describe(bm) ? bm.bmBitsPixel : 0;
}
uint32_t KxBitmap::GetRowBytes() const {
  BITMAP bm;
  if (!Describe(bm)) return 0;
  return qzwDIB_WIDTH_BIT((uint32_t)bm.bmBitsPixel * (uint32_t)bm.bmWidth) / 8;
}
