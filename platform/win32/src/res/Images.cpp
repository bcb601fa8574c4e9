// Shared cursor and icon resources (decoded by the drawing layer), and the
// system's cursors and icons, drawn here since there is no system to take them from.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "../gdi/GdiInternal.h"
#include "win32/gdi.h"
#include "win32/resources.h"

namespace {

// A picture drawn in code: 0xAARRGGBB words, rows top first.
struct Picture {
  int bpp = 32;
  int width = 0, height = 0;
  // Used below 32 bits per pixel, where each entry of pixels is an index into it.
  std::vector<uint32_t> palette;  // 0xAARRGGBB
  std::vector<uint32_t> pixels;   // 32 bits: colours; 1 and 8 bits: indices
};

// The caller keeps x and y inside the picture and indices inside the palette; neither is checked
// here.
uint32_t colourAt(const Picture& p, int x, int y) {
  uint32_t v = p.pixels[static_cast<size_t>(y) * p.width + x];
  return p.bpp == 32 ? v : p.palette[v];
}

HBITMAP dibSection(int width, int height, int bpp, const std::vector<uint32_t>& palette, void** bits) {
  // Room for the header and 256 colours, so a palette may hold at most 256 entries.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = width;
  // The negative height puts row 0 first in memory, which lets iconFromPicture address pixels as y
  // * width + x.
  bi->bmiHeader.biHeight = -height;  // top-down
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = static_cast<WORD>(bpp);
  bi->bmiHeader.biCompression = BI_RGB;
  bi->bmiHeader.biClrUsed = static_cast<DWORD>(palette.size());
  for (size_t i = 0; i < palette.size(); ++i) {
    bi->bmiColors[i].rgbBlue = palette[i] & 0xFF;
    bi->bmiColors[i].rgbGreen = (palette[i] >> 8) & 0xFF;
    bi->bmiColors[i].rgbRed = (palette[i] >> 16) & 0xFF;
  }
  return CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// An icon or cursor from a picture with alpha: the AND mask is 1 where the
// picture is transparent, the colour image black there.
HICON iconFromPicture(const Picture& p, bool icon, int hotX, int hotY) {
  // Mask rows are padded to 16 bits, as CreateBitmap expects: a width of 17 or 32 gives 4 bytes.
  size_t maskStride = (static_cast<size_t>(p.width) + 15) / 16 * 2;
  std::vector<uint8_t> mask(maskStride * p.height, 0);
  void* bits = nullptr;
  HBITMAP colour = dibSection(p.width, p.height, 32, {}, &bits);
  if (!colour || !bits) return nullptr;
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      uint32_t c = colourAt(p, x, y);
      // Alpha is reduced to on or off: 127 counts as transparent, 128 as opaque.
      bool transparent = (c >> 24) < 128;
      // The leftmost pixel is the highest bit of its byte. For x = 10 this sets 0x20 in byte 1.
      if (transparent) mask[y * maskStride + (x >> 3)] |= 0x80 >> (x & 7);
      // Where the mask keeps the screen, the colour is combined by XOR; a value other than black
      // would tint the background there.
      px[y * p.width + x] = transparent ? 0 : (c & 0xFFFFFF) | 0xFF000000u;
    }
  HBITMAP maskBm = CreateBitmap(p.width, p.height, 1, 1, mask.data());
  ICONINFO ii{};
  ii.fIcon = icon;
  ii.xHotspot = static_cast<DWORD>(hotX);
  ii.yHotspot = static_cast<DWORD>(hotY);
  ii.hbmMask = maskBm;
  ii.hbmColor = colour;
  HICON h = maskBm ? CreateIconIndirect(&ii) : nullptr;
  DeleteObject(maskBm);
  DeleteObject(colour);
  // Shared: DestroyIcon and DeleteObject keep it.
  if (h)
    if (auto* o = pk::gdi::findObject(h)) o->stock = true;
  return h;
}

// ---- The system's cursors and icons, 32 x 32 -----------------------------------

constexpr uint32_t kClear = 0x00000000, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

// A fixed 32 x 32 picture that starts fully transparent. Later shapes overwrite earlier ones, so
// the order of drawing calls matters.
struct Canvas {
  Picture p;
  Canvas() {
    p.width = p.height = 32;
    p.pixels.assign(32 * 32, kClear);
  }
  void set(int x, int y, uint32_t c) {
    // Points outside are dropped, so shapes and the white edges of lines may run past the border.
    if (x >= 0 && y >= 0 && x < 32 && y < 32) p.pixels[y * 32 + x] = c;
  }
  // Rows of a picture: '#' black, '.' white, anything else clear.
  void draw(int ox, int oy, std::initializer_list<const char*> rows) {
    int y = oy;
    for (const char* r : rows) {
      // Rows may differ in length. A character other than the two leaves the pixel as it was, so
      // the question mark in systemIcon keeps the disc's colour around it.
      for (int x = 0; r[x]; ++x)
        if (r[x] == '#' || r[x] == '.') set(ox + x, y, r[x] == '#' ? kBlack : kWhite);
      ++y;
    }
  }
  // A line two pixels wide: black with a white edge, so it shows on any background.
  void line(int x0, int y0, int x1, int y1) {
    // The first pass lays a white 3 x 3 block at each point, the second a black pixel. In a single
    // pass, the white block of the next point would cover the black pixel just drawn.
    for (int pass = 0; pass < 2; ++pass) {
      // Bresenham's algorithm with dy kept negative, which works in all directions. From (0,0) to
      // (4,2) it visits (1,1), (2,1), (3,2) and (4,2).
      int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      int err = dx + dy, x = x0, y = y0;
      while (true) {
        for (int a = -1; a <= 1; ++a)
          for (int b = -1; b <= 1; ++b)
            if (pass == 0) set(x + a, y + b, kWhite);
        if (pass == 1) set(x, y, kBlack);
        // Tested before stepping, so a line with equal ends still draws its one point.
        if (x == x1 && y == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
      }
    }
  }
  // Takes points whose distance from the centre is at most r, giving a width of 2r + 1: 5 pixels
  // for r = 2.
  void disc(int cx, int cy, int r, uint32_t c) {
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) set(cx + x, cy + y, c);
  }
};

void arrowHeads(Canvas& c, int x0, int y0, int x1, int y1) {
  c.line(x0, y0, x1, y1);
  // The signs give the direction in steps of one; (px, py) is that direction turned by 90 degrees.
  // For (4,16) to (28,16), the strokes at the right end run to (24,12) and (24,20).
  int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
  // Two short strokes at each end, at right angles to each other.
  int px = -dy, py = dx;
  for (int s : {-1, 1}) {
    c.line(x1, y1, x1 - 4 * dx + 4 * s * px, y1 - 4 * dy + 4 * s * py);
    c.line(x0, y0, x0 + 4 * dx + 4 * s * px, y0 + 4 * dy + 4 * s * py);
  }
}

// Returns the drawing with its hot spot. An id without a case of its own gets the arrow, whose hot
// spot stays at its tip, (0,0).
std::pair<Picture, POINT> systemCursor(int id) {
  Canvas c;
  POINT hot{0, 0};
  switch (id) {
    case 32513:  // I-beam
      c.draw(12, 6, {"###.###", ".#####.", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...",
                     "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...", "...#...",
                     "...#...", "...#...", ".#####.", "###.###"});
      // The stem is the fourth column of rows starting at x = 12, hence 15; the 20 rows from y = 6
      // have their middle near 16.
      hot = {15, 16};
      break;
    case 32515:  // cross
      c.line(16, 4, 16, 28);
      c.line(4, 16, 28, 16);
      hot = {16, 16};
      break;
    case 32642: arrowHeads(c, 6, 6, 26, 26); hot = {16, 16}; break;
    case 32643: arrowHeads(c, 26, 6, 6, 26); hot = {16, 16}; break;
    case 32644: arrowHeads(c, 4, 16, 28, 16); hot = {16, 16}; break;
    case 32645: arrowHeads(c, 16, 4, 16, 28); hot = {16, 16}; break;
    case 32646:
      arrowHeads(c, 4, 16, 28, 16);
      arrowHeads(c, 16, 4, 16, 28);
      hot = {16, 16};
      break;
    case 32648:  // no entry
      c.disc(16, 16, 11, kBlack);
      // Clears the inside of the black disc to leave a ring. The stroke has to follow, or it would
      // be erased too.
      c.disc(16, 16, 8, kClear);
      c.line(9, 9, 23, 23);
      hot = {16, 16};
      break;
    case 32514:  // wait: an hourglass
      c.draw(9, 4, {"##############", "#............#", ".#..........#.", "..#........#..", "...#......#...",
                    "....#....#....", ".....#..#.....", "......##......", ".....#..#.....", "....#....#....",
                    "...#......#...", "..#........#..", ".#..........#.", "#............#", "##############"});
      // The neck of the hourglass: the eighth row from y = 4.
      hot = {16, 11};
      break;
    default:  // arrow (also hand, up-arrow, app-starting and help)
      c.draw(0, 0, {"#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#", "#.......#",
                    "#........#", "#.....#####", "#..#..#", "#.# #..#", "##  #..#", "#    #..#", "     #..#",
                    "      ##"});
      break;
  }
  return {c.p, hot};
}

// The same numbers mean other pictures here than in systemCursor: 32513 is the error icon, but the
// I-beam as a cursor.
Picture systemIcon(int id) {
  Canvas c;
  uint32_t fill = id == 32513 ? 0xFFD03020 : id == 32515 ? 0xFFF0C020 : id == 32514 || id == 32516 ? 0xFF2060D0
                                                                                                    : 0xFF607080;
  // The coloured disc is one pixel smaller in radius, so a black rim remains.
  c.disc(16, 16, 14, kBlack);
  c.disc(16, 16, 13, fill);
  switch (id) {
    case 32513: c.line(10, 10, 22, 22); c.line(22, 10, 10, 22); break;              // error: a cross
    case 32515: c.line(16, 7, 16, 19); c.disc(16, 24, 2, kBlack); break;            // warning: '!'
    case 32516: c.disc(16, 9, 2, kWhite); c.line(16, 14, 16, 24); break;            // information: 'i'
    case 32514:  // question: a white '?'
      c.draw(11, 7, {"  ......  ", " ........ ", "...    ...", "...    ...", "       ...", "      ... ",
                     "     ...  ", "    ...   ", "    ...   ", "    ...   ", "          ", "          ",
                     "    ...   ", "    ...   ", "    ...   "});
      break;
    default: c.disc(16, 16, 6, kWhite); break;
  }
  return c.p;
}

struct SharedImages {
  std::mutex lock;
  std::map<std::pair<HINSTANCE, uint32_t>, HICON> byKey;  // key: (module, type << 16 | id)
};

SharedImages& shared() {
  // Not destroyed at exit, so the cache stays usable for static destructors.
  static SharedImages* s = new SharedImages;
  return *s;
}

// Repeated requests return the same handle. The lock is held while an image is made, so two
// threads asking for the same one do not create it twice.
HICON loadShared(HINSTANCE module, LPCSTR name, bool cursor) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  WORD id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
  SharedImages& s = shared();
  std::lock_guard<std::mutex> g(s.lock);
  // The type in the upper half keeps a cursor and an icon with the same id apart, such as the
  // cross cursor and the warning icon, both 32515.
  auto key = std::make_pair(module, (static_cast<uint32_t>(cursor ? PK_RT_CURSOR : PK_RT_ICON) << 16) | id);
  auto it = s.byKey.find(key);
  if (it != s.byKey.end()) return it->second;
  HICON h = nullptr;
  if (!module) {
    // A null module means the system's own images. Ids within this range but without a drawing get
    // the default picture.
    if (id < 32512 || id > 32651) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    if (cursor) {
      auto [pic, hot] = systemCursor(id);
      h = iconFromPicture(pic, false, hot.x, hot.y);
    } else {
      h = iconFromPicture(systemIcon(id), true, 16, 16);
    }
  } else {
    h = pkCreateIconFromResource(module, id, cursor);
    // Failures are not stored, so a later call tries again.
    if (!h) return nullptr;
    // Shared: DestroyIcon and DeleteObject keep it.
    if (auto* o = pk::gdi::findObject(h)) o->stock = true;
  }
  if (h) s.byKey[key] = h;
  return h;
}

}  // namespace

// LoadBitmapA is the drawing layer's (src/gdi/ResourceBitmaps.cpp): it makes device bitmaps.

HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) { return loadShared(module, name, true); }
HICON LoadIconA(HINSTANCE module, LPCSTR name) { return loadShared(module, name, false); }

// The requested width and height are ignored: images come in the size that the loaders below give
// them.
HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int, int, UINT flags) {
  if (flags & LR_LOADFROMFILE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (type) {
    case IMAGE_BITMAP: return LoadBitmapA(module, name);
    case IMAGE_ICON: return LoadIconA(module, name);
    case IMAGE_CURSOR: return LoadCursorA(module, name);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}
