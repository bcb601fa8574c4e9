// One system bitmap: a device bitmap made through the utility library or a
// bottom-up DIB section whose pixels the program addresses while locked. It
// hands out one drawing surface at a time (GetGDI/ReleaseGDI); Lock and Unlock
// are ignored while that surface is out.
#pragma once

#include <cstdint>

#include "win32/gdi.h"

class KxGdi;
#include "KxGeometryFwd.h"

class KxBitmap {
 public:
  KxBitmap() = default;
  explicit KxBitmap(HBITMAP bitmap) { Attach(bitmap); }
  // The copy holds the same bitmap attached and never owns the information block.
  KxBitmap(const KxBitmap& other) { Attach(other.m_hBitmap); }
  KxBitmap& operator=(const KxBitmap& other);
  KxBitmap& operator=(HBITMAP bitmap) {
    Attach(bitmap);
    return *this;
  }
  virtual ~KxBitmap();

  // Holds the bitmap attached; the owned flag is cleared (release an owned
  // bitmap with Destroy first).
  void Attach(HBITMAP bitmap);
  void Detach();
  // Deletes the bitmap whoever made it and releases the information block.
  void Destroy();
  static void DeleteOffscreen(HBITMAP bitmap);

  // section non-zero: a DIB section of `bits` (1, 4, 8, 24, 32) with the depth's
  // colour table; else a device bitmap compatible with the window. Throws the
  // system's error when the information block cannot be made, 8 when the bitmap cannot.
  void Create(HWND window, int width, int height, int bits, int section);

  KxGdi* GetGDI(HWND window);
  void ReleaseGDI(KxGdi* gdi);

  void Lock();
  void Unlock();
  uint8_t* GetBaseAddress() const;
  BITMAPINFO* GetBitmapInfo() const { return m_pBitmapInfo; }
  void GetSize(KxRect& rect) const;
  int GetWidth() const;
  int GetHeight() const;
  int GetBitCount() const;
  uint32_t GetRowBytes() const;
  int GetPixelSize() const { return GetBitCount() / 8; }
  int GetOffsetByteRed() const { return 2; }
  int GetOffsetByteGreen() const { return 1; }
  int GetOffsetByteBlue() const { return 0; }
  BOOL IsValid() const { return m_hBitmap != nullptr; }
  operator HBITMAP() const { return m_hBitmap; }
  bool IsLocked() const { return m_nLocked != 0; }

 private:
  bool Describe(BITMAP& bm) const;
  void ReleaseInfo();

  int m_nAttached = 0;
  int m_nOwned = 0;
  int m_nDrawing = 0;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hPrevObject = nullptr;
  HWND m_hWnd = nullptr;
  HDC m_hWndDC = nullptr;
  BITMAPINFO* m_pBitmapInfo = nullptr;
  int m_nLocked = 0;
};
