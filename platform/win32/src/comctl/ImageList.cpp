/*
 * Keeps lists of equally sized 32-bit images in memory and draws them by mixing pixels on the CPU
 * between two blits. A handle is the object's own address, and functions that take one look it up
 * with From in a global set of live lists before using it. Bitmaps come in through
 * ReadBitmapPixels and AddStrip, which cuts them into cells; Draw and MakeBitmap write pixels out
 * through a Scratch bitmap. The mutex guards the set alone, not the contents of a list.
 */
#include "ImageList.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "CommonControl.h"

namespace pkcomctl {
namespace {

std::mutex& ListsLock() {
  static std::mutex m;
  return m;
}
// The set is allocated once and not deleted, so lookups made while the process shuts down still
// find it.
std::set<ImageList*>& Lists() {
  static auto* s = new std::set<ImageList*>;
  return *s;
}

// COLORREF holds red in its lowest byte while stored pixels are 0x00RRGGBB: RGB(255, 128, 0) is
// 0x0080FF as a COLORREF and becomes 0xFF8000.
uint32_t FromColorRef(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Mixes each channel on its own and rounds down: 200 and 100 at 25 percent give (200 * 75 + 100 *
// 25) / 100 = 175. The top byte of the result stays 0.
uint32_t Blend(uint32_t a, uint32_t b, int percentB) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= (uint32_t)((ca * (100 - percentB) + cb * percentB) / 100) << shift;
  }
  return out;
}

// A 32-bit top-down DIB section selected into a memory DC.
struct Scratch {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  // Either creation may fail, so callers test Ok() before they touch bits.
  Scratch(int w, int h) {
    bm = MakeDib(w, h, &bits);
    dc = CreateCompatibleDC(nullptr);
    if (bm && dc) old = SelectObject(dc, bm);
  }
  ~Scratch() {
    // The bitmap has to leave the DC before it can be deleted. MakeBitmap clears old and bm once
    // it has taken the bitmap for its caller, and the destructor then frees only the DC.
    if (dc && old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    if (bm) DeleteObject(bm);
  }
  bool Ok() const { return dc && bm && bits; }
};

}  // namespace

bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<uint32_t>* pixels) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0) return false;
  int w = info.bmWidth, h = std::abs((int)info.bmHeight);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height asks GetDIBits for rows from the top down, the order used for stored images.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  pixels->assign((size_t)w * h, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, bitmap, 0, (UINT)h, pixels->data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  // Clearing the top byte lets AddStrip compare pixels directly with a key made by FromColorRef.
  for (auto& p : *pixels) p &= 0xFFFFFF;
  *width = w;
  *height = h;
  return lines == h;
}

// The pointer is only compared, not followed, until it is known to be in the set. The lock ends on
// return, so the caller must see to it that the list is not destroyed while the pointer is in use.
ImageList* ImageList::From(HIMAGELIST handle) {
  std::lock_guard<std::mutex> lk(ListsLock());
  auto* l = (ImageList*)handle;
  return Lists().count(l) ? l : nullptr;
}

HIMAGELIST ImageList::Create(int cx, int cy, UINT flags) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto* l = new ImageList(cx, cy, flags);
  std::lock_guard<std::mutex> lk(ListsLock());
  Lists().insert(l);
  return l->Handle();
}

bool ImageList::Destroy(HIMAGELIST handle) {
  // From takes the same non-recursive mutex, so it has to return before the lock below is taken.
  ImageList* l = From(handle);
  if (!l) return false;
  {
    std::lock_guard<std::mutex> lk(ListsLock());
    Lists().erase(l);
  }
  delete l;
  return true;
}

// Sizes are not checked here: both vectors must hold m_cx * m_cy entries, because Draw and
// MakeBitmap index them by the list's size. Returns the index of the new image.
int ImageList::AddImage(Image image) {
  m_images.push_back(std::move(image));
  return Count() - 1;
}

// Cuts the bitmap into cells of the list's width and returns the index of the first one added, or
// -1 when the bitmap can't be read. With 16-pixel cells a bitmap 50 wide gives 3 images and its
// last 2 columns are dropped; one 10 wide gives a single image whose remaining columns are black.
int ImageList::AddStrip(HBITMAP image, HBITMAP mask, bool useColor, COLORREF maskColor) {
  int w = 0, h = 0, mw = 0, mh = 0;
  std::vector<uint32_t> px, mpx;
  if (!ReadBitmapPixels(image, &w, &h, &px)) return -1;
  // A mask that can't be read counts as no mask, and the pixels then stay visible.
  bool haveMask = !useColor && mask && ReadBitmapPixels(mask, &mw, &mh, &mpx);
  int n = std::max(1, w / m_cx);
  int first = Count();
  uint32_t key = FromColorRef(maskColor);
  for (int k = 0; k < n; ++k) {
    Image im;
    im.pixels.assign((size_t)m_cx * m_cy, 0);
    im.visible.assign((size_t)m_cx * m_cy, 1);
    for (int y = 0; y < std::min(m_cy, h); ++y)
      for (int x = 0; x < m_cx && k * m_cx + x < w; ++x) {
        uint32_t p = px[(size_t)y * w + k * m_cx + x];
        size_t at = (size_t)y * m_cx + x;
        im.pixels[at] = p;
        bool hidden = false;
        // The colour key works only in a list created with ILC_MASK; a mask bitmap is applied in
        // either kind.
        if (useColor && Masked()) hidden = p == key;
        if (haveMask && y < mh && k * m_cx + x < mw) hidden = (mpx[(size_t)y * mw + k * m_cx + x] & 0xFFFFFF) != 0;
        if (hidden) {
          im.visible[at] = 0;
          im.pixels[at] = 0;  // masked pixels turn black in the image, as the mask blit expects
        }
      }
    AddImage(std::move(im));
  }
  return first;
}

bool ImageList::Replace(int index, HBITMAP image, HBITMAP mask) {
  if (index < 0 || index >= Count()) return false;
  // The bitmap passes through a temporary list of the same size, so a failed read leaves the old
  // image in place. Only the first cell of a wider bitmap is used.
  ImageList tmp(m_cx, m_cy, m_flags);
  if (tmp.AddStrip(image, mask, false, 0) < 0) return false;
  m_images[(size_t)index] = tmp.m_images[0];
  return true;
}

int ImageList::ReplaceIcon(int index, HICON icon) {
  ICONINFO ii{};
  // GetIconInfo is tested last because it creates bitmaps that must be freed; a bad index returns
  // before any exist.
  if (index < -1 || index >= Count() || !icon || !GetIconInfo(icon, &ii)) return -1;
  ImageList tmp(m_cx, m_cy, m_flags | ILC_MASK);
  int r = tmp.AddStrip(ii.hbmColor ? ii.hbmColor : ii.hbmMask, ii.hbmColor ? ii.hbmMask : nullptr, false, 0);
  // GetIconInfo hands over copies of both bitmaps, so they are deleted here whether or not the
  // strip was added.
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  if (r < 0) return -1;
  if (index == -1) return AddImage(tmp.m_images[0]);
  m_images[(size_t)index] = tmp.m_images[0];
  return index;
}

bool ImageList::Remove(int index) {
  if (index == -1) {
    m_images.clear();
    return true;
  }
  if (index < 0 || index >= Count()) return false;
  // Images after the removed one move down by one index.
  m_images.erase(m_images.begin() + index);
  return true;
}

bool ImageList::SetCount(UINT count) {
  if (count > 100000) return false;
  // Entries added by growing are hidden and black: a masked list draws nothing for them, an
  // unmasked one draws black. Shrinking drops images from the end.
  Image blank;
  blank.pixels.assign((size_t)m_cx * m_cy, 0);
  blank.visible.assign((size_t)m_cx * m_cy, 0);
  m_images.resize(count, blank);
  return true;
}

bool ImageList::SetSize(int cx, int cy) {
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return false;
  m_cx = cx;
  m_cy = cy;
  m_images.clear();  // images of the old size no longer fit
  return true;
}

// Copies the target area into a scratch bitmap, changes the pixels the image covers and copies the
// result back. Hidden pixels that get no fill therefore keep what the target showed before.
bool ImageList::Draw(int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg, UINT style) const {
  if (index < 0 || index >= Count() || !dc) return false;
  // dx and dy can only shrink the area: for a 16-pixel image, dx 40 gives 16, dx 10 gives 10 and
  // dx 0 gives the full 16.
  int w = dx > 0 ? std::min(dx, m_cx) : m_cx, h = dy > 0 ? std::min(dy, m_cy) : m_cy;
  Scratch s(w, h);
  if (!s.Ok()) return false;
  BitBlt(s.dc, 0, 0, w, h, dc, x, y, SRCCOPY);
  const Image& im = m_images[(size_t)index];
  // CLR_DEFAULT stands for the list's own background. Hidden pixels are filled only if the colour
  // is not CLR_NONE and ILD_TRANSPARENT is not set.
  COLORREF back = bk == CLR_DEFAULT ? m_bk : bk;
  bool fill = back != CLR_NONE && !(style & ILD_TRANSPARENT);
  int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  uint32_t tint = FromColorRef(fg == CLR_DEFAULT || fg == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : fg);
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx) {
      // The image's rows are m_cx long and the scratch rows w long, so the two indices differ once
      // the width is clipped.
      size_t at = (size_t)yy * m_cx + xx;
      uint32_t& out = s.bits[(size_t)yy * w + xx];
      bool shown = !Masked() || im.visible[at];
      if (style & ILD_MASK) {
        out = shown ? 0 : 0xFFFFFF;
        continue;
      }
      if (shown) out = blend ? Blend(im.pixels[at], tint, blend) : im.pixels[at];
      else if (fill) out = FromColorRef(back);
    }
  BitBlt(dc, x, y, w, h, s.dc, 0, 0, SRCCOPY);
  return true;
}

// An empty list still gives a bitmap one cell wide. The mask is white where a pixel is hidden,
// which is how AddStrip reads a mask.
HBITMAP ImageList::MakeBitmap(bool mask) const {
  int n = std::max(1, Count());
  Scratch s(m_cx * n, m_cy);
  if (!s.Ok()) return nullptr;
  for (int i = 0; i < Count(); ++i)
    for (int y = 0; y < m_cy; ++y)
      for (int x = 0; x < m_cx; ++x) {
        size_t at = (size_t)y * m_cx + x;
        s.bits[(size_t)y * m_cx * n + i * m_cx + x] =
            mask ? (m_images[(size_t)i].visible[at] ? 0 : 0xFFFFFF) : m_images[(size_t)i].pixels[at];
      }
  // The bitmap is taken out of the DC and out of Scratch so that it outlives this function; the
  // caller must delete it.
  SelectObject(s.dc, s.old);
  s.old = nullptr;
  HBITMAP out = s.bm;
  s.bm = nullptr;
  return out;
}

}  // namespace pkcomctl

using pkcomctl::ImageList;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) { return ImageList::Create(cx, cy, flags); }
BOOL ImageList_Destroy(HIMAGELIST list) { return ImageList::Destroy(list); }
int ImageList_GetImageCount(HIMAGELIST list) {
  ImageList* l = ImageList::From(list);
  return l ? l->Count() : 0;
}
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  ImageList* l = ImageList::From(list);
  return l && l->SetCount(count);
}
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  ImageList* l = ImageList::From(list);
  return l ? l->AddStrip(image, mask, false, 0) : -1;
}
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  ImageList* l = ImageList::From(list);
  return l ? l->AddStrip(image, nullptr, true, maskColor) : -1;
}
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  ImageList* l = ImageList::From(list);
  return l ? l->ReplaceIcon(index, icon) : -1;
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  ImageList* l = ImageList::From(list);
  return l && l->Replace(index, image, mask);
}
BOOL ImageList_Remove(HIMAGELIST list, int index) {
  ImageList* l = ImageList::From(list);
  return l && l->Remove(index);
}
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  ImageList* l = ImageList::From(list);
  return l && l->Draw(index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF bk, COLORREF fg,
                      UINT style) {
  ImageList* l = ImageList::From(list);
  return l && l->Draw(index, dc, x, y, dx, dy, bk, fg, style);
}
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  ImageList* l = ImageList::From(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->Width();
  *cy = l->Height();
  return TRUE;
}
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
  ImageList* l = ImageList::From(list);
  return l && l->SetSize(cx, cy);
}
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  ImageList* l = ImageList::From(list);
  if (!l || !info || index < 0 || index >= l->Count()) return FALSE;
  // The bitmaps belong to the caller here (the list keeps its pixels privately).
  info->hbmImage = l->MakeBitmap(false);
  info->hbmMask = l->Masked() ? l->MakeBitmap(true) : nullptr;
  // The image's cell in the strip built above: index 2 in a 16 x 16 list is x 32 to 48.
  info->rcImage = RECT{index * l->Width(), 0, (index + 1) * l->Width(), l->Height()};
  return TRUE;
}
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  ImageList* l = ImageList::From(list);
  if (!l) return CLR_NONE;
  COLORREF old = l->m_bk;
  l->m_bk = color;
  return old;
}
COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  ImageList* l = ImageList::From(list);
  return l ? l->m_bk : CLR_NONE;
}
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  ImageList* l = ImageList::From(list);
  if (!l || index < 0 || index >= l->Count()) return nullptr;
  // MakeBitmap lays out a whole list, so a temporary list with just this image yields bitmaps of
  // one cell.
  HIMAGELIST one = ImageList::Create(l->Width(), l->Height(), ILC_MASK | ILC_COLOR32);
  ImageList::From(one)->AddImage(l->At(index));
  ImageList* o = ImageList::From(one);
  ICONINFO ii{TRUE, 0, 0, o->MakeBitmap(true), o->MakeBitmap(false)};
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect makes its own copies, so the two bitmaps are still ours to delete.
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  ImageList::Destroy(one);
  return icon;
}
HIMAGELIST ImageList_Merge(HIMAGELIST a, int indexA, HIMAGELIST b, int indexB, int dx, int dy) {
  ImageList* la = ImageList::From(a);
  ImageList* lb = ImageList::From(b);
  if (!la || !lb || indexA < 0 || indexA >= la->Count() || indexB < 0 || indexB >= lb->Count()) return nullptr;
  // The second image is laid over the first, offset by (dx, dy); the result is
  // as large as both together.
  int left = std::min(0, dx), top = std::min(0, dy);
  // Example: a 32 x 32 image with a 16 x 16 one at (-4, 24) gives left -4 and top 0, so w =
  // max(32, 12) + 4 = 36 and h = max(32, 40) = 40. The first image then starts at x 4, the second
  // at (0, 24).
  int w = std::max(la->Width(), dx + lb->Width()) - left, h = std::max(la->Height(), dy + lb->Height()) - top;
  HIMAGELIST out = ImageList::Create(w, h, ILC_MASK | ILC_COLOR32);
  ImageList::Image im;
  im.pixels.assign((size_t)w * h, 0);
  im.visible.assign((size_t)w * h, 0);
  auto lay = [&](ImageList* l, int index, int ox, int oy) {
    const ImageList::Image& src = l->At(index);
    for (int y = 0; y < l->Height(); ++y)
      for (int x = 0; x < l->Width(); ++x) {
        size_t s = (size_t)y * l->Width() + x;
        // Hidden pixels are skipped, so the image laid first shows through the second.
        if (l->Masked() && !src.visible[s]) continue;
        size_t d = (size_t)(y + oy - top) * w + (x + ox - left);
        im.pixels[d] = src.pixels[s];
        im.visible[d] = 1;
      }
  };
  lay(la, indexA, 0, 0);
  lay(lb, indexB, dx, dy);
  ImageList::From(out)->AddImage(std::move(im));
  return out;
}
HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
  ImageList* l = ImageList::From(list);
  if (!l) return nullptr;
  // The copy has its own pixels and is created with ILC_MASK whatever flags the source had.
  HIMAGELIST out = ImageList::Create(l->Width(), l->Height(), ILC_MASK | ILC_COLOR32);
  for (int i = 0; i < l->Count(); ++i) ImageList::From(out)->AddImage(l->At(i));
  ImageList::From(out)->m_bk = l->m_bk;
  return out;
}
HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, LPCSTR name, int cx, int, COLORREF mask, UINT type, UINT flags) {
  if (type != IMAGE_BITMAP) return nullptr;
  auto bm = (HBITMAP)LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, flags);
  BITMAP info{};
  if (!bm || !GetObjectA(bm, sizeof info, &info)) return nullptr;
  // Without a width the images are taken to be square: a 64 x 16 bitmap gives four of 16 x 16.
  int w = cx > 0 ? cx : (int)std::abs((int)info.bmHeight);
  HIMAGELIST out = ImageList::Create(w, std::abs((int)info.bmHeight), mask == CLR_NONE ? ILC_COLOR32 : ILC_MASK);
  // A mask of CLR_NONE means no colour key; for other values the list was created with ILC_MASK,
  // without which AddStrip would ignore the key.
  if (out) ImageList::From(out)->AddStrip(bm, nullptr, mask != CLR_NONE, mask);
  DeleteObject(bm);
  return out;
}
