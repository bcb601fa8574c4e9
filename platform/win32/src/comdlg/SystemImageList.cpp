// The shell's system image lists: a file, a folder and an open folder, drawn
// once in the flat style at 16 and 32 pixels.
#include <cstring>

#include "DialogCommon.h"
#include "win32/gdi.h"
#include "win32/shlobj.h"

namespace {

HIMAGELIST Build(int size) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 3, 0);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size * 3, -size, 1, 32};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bm) return list;
  auto* px = (uint32_t*)bits;
  const uint32_t key = 0x00FF00FF, line = 0x00505050, paper = 0x00FFFFFF, folder = 0x00E8C060, open = 0x00F4D890;
  int u = size / 16;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size * 3; ++x) {
      int icon = x / size, lx = x % size;
      uint32_t c = key;
      if (icon == 0) {  // a sheet with a border
        if (lx >= 3 * u && lx < 13 * u && y >= u && y < 15 * u)
          c = (lx == 3 * u || lx == 13 * u - 1 || y == u || y == 15 * u - 1) ? line : paper;
      } else {  // a folder with a tab; the open one is lighter
        bool tab = y >= 2 * u && y < 4 * u && lx >= u && lx < 7 * u;
        bool body = y >= 4 * u && y < 14 * u && lx >= u && lx < 15 * u;
        if (tab || body) {
          bool edge = lx == u || lx == 15 * u - 1 || y == 14 * u - 1 || y == 2 * u || (y == 4 * u && lx >= 7 * u);
          c = edge ? line : (icon == 2 ? open : folder);
        }
      }
      px[y * size * 3 + x] = c;
    }
  ImageList_AddMasked(list, bm, RGB(255, 0, 255));
  DeleteObject(bm);
  return list;
}

HIMAGELIST SystemList(bool small) {
  static HIMAGELIST lists[2] = {Build(32), Build(16)};
  return lists[small ? 1 : 0];
}

}  // namespace

DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags) {
  if (!path || !info || size < sizeof(SHFILEINFOA)) return 0;
  std::memset(info, 0, sizeof *info);
  bool isFolder = (flags & SHGFI_USEFILEATTRIBUTES) ? (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                                                    : PathIsDirectoryA(path) != FALSE;
  if (flags & SHGFI_DISPLAYNAME) {
    std::string name = pkcomdlg::NameOf(path);
    if (name.empty()) name = path;
    std::strncpy(info->szDisplayName, name.c_str(), MAX_PATH - 1);
  }
  if (!(flags & SHGFI_SYSICONINDEX)) return 1;
  info->iIcon = isFolder ? ((flags & SHGFI_OPENICON) ? 2 : 1) : 0;
  return (DWORD_PTR)SystemList((flags & SHGFI_SMALLICON) != 0);
}
