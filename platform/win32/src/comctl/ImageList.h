// An image list: images of one size kept as 32-bit pixels with a mask (a pixel
// is either drawn or left out), drawn by compositing into the target DC. Lists
// are addressed by handle; a handle that is not a live list is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/commctrl.h"
#include "win32/resources.h"

namespace pkcomctl {

class ImageList {
 public:
  ImageList(int cx, int cy, UINT flags) : m_cx(cx), m_cy(cy), m_flags(flags) {}
  static ImageList* From(HIMAGELIST handle);  // null unless live
  HIMAGELIST Handle() { return (HIMAGELIST)this; }
  static HIMAGELIST Create(int cx, int cy, UINT flags);
  static bool Destroy(HIMAGELIST handle);

  int Count() const { return (int)m_images.size(); }
  int Width() const { return m_cx; }
  int Height() const { return m_cy; }
  bool Masked() const { return (m_flags & ILC_MASK) != 0; }
  // Adds the images a bitmap holds side by side; a pixel is masked out where the
  // mask bitmap is white (or, with useColor, where the pixel equals maskColor).
  int AddStrip(HBITMAP image, HBITMAP mask, bool useColor, COLORREF maskColor);
  bool Replace(int index, HBITMAP image, HBITMAP mask);
  int ReplaceIcon(int index, HICON icon);
  bool Remove(int index);  // -1 removes all
  bool SetCount(UINT count);
  bool SetSize(int cx, int cy);
  // Draws one image at (x, y), clipped to dx x dy when those are positive.
  bool Draw(int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg, UINT style) const;
  // A bitmap of every image side by side (for IMAGEINFO and duplicates).
  HBITMAP MakeBitmap(bool mask) const;
  COLORREF m_bk = CLR_NONE;

  struct Image {
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down
    std::vector<uint8_t> visible;  // 1 where the pixel is drawn
  };
  const Image& At(int i) const { return m_images[(size_t)i]; }
  int AddImage(Image image);

 private:
  int m_cx, m_cy;
  UINT m_flags;
  std::vector<Image> m_images;
};

// Reads a bitmap's pixels as 0x00RRGGBB rows, top-down; false for a bad bitmap.
bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels);

}  // namespace pkcomctl
