/*
 * Offers system services that may be absent, with entry points looked up at run time, plus the
 * memory block used for dropped files. Folder lookup, transparent copying and theming keep their
 * procedure pointers in file-level state and remember a failed lookup, so it is not repeated.
 * Their libraries stay loaded because the pointers lead into them. Transparent copying falls back
 * to masks drawn here, and memory status to the older call. A drop block is made by
 * kxwDragCreateFiles and then grown one path at a time by kxwDragAppendFile. The shared state has
 * no locking.
 */
#include "kxwSystemServices.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace {

void Put32(BYTE* p, int32_t v) { memcpy(p, &v, 4); }

// Offset of the list's final 0 byte: after the last path's terminating 0.
SIZE_T ListEnd(const BYTE* data, SIZE_T size) {
  // Paths start after the 20-byte header. With the single path "a.c" the text fills 20 to 22, its
  // 0 is at 23, and the result is 24; an empty list gives 20.
  SIZE_T at = 20;
  while (at < size && data[at]) {
    while (at < size && data[at]) ++at;
    ++at;  // the path's 0
  }
  return at;
}

typedef HRESULT (*ShFolderProc)(HWND, int, HANDLE, DWORD, LPSTR);
ShFolderProc g_shFolder = nullptr;
HMODULE g_shModule = nullptr;
bool g_shUnavailable = false;

typedef BOOL (*TransparentBltProc)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
TransparentBltProc g_tblt = nullptr;
bool g_ownBlit = false;
HMODULE g_tbltModule = nullptr;

bool g_comctl60 = false;

struct Theme {
  bool tried = false, unavailable = false;
  HMODULE module = nullptr;
  FARPROC open = nullptr, close = nullptr, draw = nullptr, color = nullptr;
} g_theme;

bool ThemeReady() {
  // The library is loaded once at most. A failed load, or an entry missing later, sets unavailable
  // and turns off all theme calls.
  if (g_theme.unavailable) return false;
  if (!g_theme.tried) {
    g_theme.tried = true;
    g_theme.module = LoadLibraryA("UXTHEME");
    if (!g_theme.module) {
      g_theme.unavailable = true;
      return false;
    }
  }
  return true;
}

FARPROC ThemeEntry(FARPROC& slot, const char* name) {
  if (!ThemeReady()) return nullptr;
  if (!slot) {
    // The address is kept in the caller's slot, so each entry is looked up only until it is found.
    slot = GetProcAddress(g_theme.module, name);
    if (!slot) g_theme.unavailable = true;  // a missing entry disables them all
  }
  return slot;
}

// Colour-keyed copy drawn with masks: the pixels of the key colour are left out.
void OwnTransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, COLORREF key) {
  HDC colour = CreateCompatibleDC(dest);
  HBITMAP colourBmp = CreateCompatibleBitmap(dest, w, h);
  HGDIOBJ oldColour = SelectObject(colour, colourBmp);
  // Scaling happens once, here; every later step works pixel for pixel at the destination size.
  StretchBlt(colour, 0, 0, w, h, src, sx, sy, sw, sh, SRCCOPY);
  HDC mask = CreateCompatibleDC(dest);
  HBITMAP maskBmp = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(mask, maskBmp);
  // Copying colour to monochrome turns pixels equal to the source context's background colour into
  // 1 and all others into 0, so the key must be set first.
  SetBkColor(colour, key);
  BitBlt(mask, 0, 0, w, h, colour, 0, 0, SRCCOPY);  // 1 where the key colour was
  // Going from monochrome to colour, 1 bits take the background colour and 0 bits the text colour.
  // Key pixels are therefore ANDed with black and the rest with white, which keeps them.
  SetBkColor(colour, RGB(0, 0, 0));
  SetTextColor(colour, RGB(255, 255, 255));
  BitBlt(colour, 0, 0, w, h, mask, 0, 0, SRCAND);  // key pixels become black
  // The opposite colours for the destination: white keeps it where the key was, and black clears
  // room for the picture, which the final OR then fills in.
  SetBkColor(dest, RGB(255, 255, 255));
  SetTextColor(dest, RGB(0, 0, 0));
  BitBlt(dest, x, y, w, h, mask, 0, 0, SRCAND);    // opaque pixels cleared
  BitBlt(dest, x, y, w, h, colour, 0, 0, SRCPAINT);
  // A bitmap cannot be deleted while it is selected into a context, so the old objects go back
  // first.
  SelectObject(mask, oldMask);
  SelectObject(colour, oldColour);
  DeleteObject(maskBmp);
  DeleteObject(colourBmp);
  DeleteDC(mask);
  DeleteDC(colour);
}

}  // namespace

void kxwGlobalMemoryStatus(MEMORYSTATUSEX* st) {
  if (!st) return;
  memset(st, 0, sizeof *st);
  // The size of the structure, two 4-byte and seven 8-byte fields; the platform call fails unless
  // it is set.
  st->dwLength = 64;
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  // Only the NT platform (id 2) from major version 5 tries the extended call; if that is missing
  // or fails, the older one below fills the structure.
  if (GetVersionExA(&v) && v.dwPlatformId == 2 && v.dwMajorVersion >= 5) {
    if (HMODULE k = LoadLibraryA("KERNEL32")) {
      auto ex = (BOOL(*)(LPMEMORYSTATUSEX))GetProcAddress(k, "GlobalMemoryStatusEx");
      BOOL ok = ex && ex(st);
      FreeLibrary(k);
      if (ok) return;
    }
  }
  MEMORYSTATUS old{};
  old.dwLength = sizeof old;
  GlobalMemoryStatus(&old);
  st->dwMemoryLoad = old.dwMemoryLoad;
  st->ullTotalPhys = (uint32_t)old.dwTotalPhys;
  st->ullAvailPhys = (uint32_t)old.dwAvailPhys;
  st->ullTotalPageFile = (uint32_t)old.dwTotalPageFile;
  st->ullAvailPageFile = (uint32_t)old.dwAvailPageFile;
  st->ullTotalVirtual = (uint32_t)old.dwTotalVirtual;
  st->ullAvailVirtual = (uint32_t)old.dwAvailVirtual;
}

HGLOBAL kxwDragCreateFiles(HWND target, POINT screen) {
  // A 20-byte header of five 32-bit fields plus one 0 byte, which is an empty path list.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 21);
  if (!block) return nullptr;
  POINT client = screen;
  ScreenToClient(target, &client);
  // The hit test takes screen coordinates, while the block stores the client point; the answer
  // fills the field that marks a drop outside the client area.
  LRESULT ht = SendMessageA(target, WM_NCHITTEST, 0, MAKELONG((WORD)screen.x, (WORD)screen.y));
  BYTE* p = (BYTE*)GlobalLock(block);
  Put32(p, 20);
  Put32(p + 4, client.x);
  Put32(p + 8, client.y);
  Put32(p + 12, ht != HTCLIENT ? 1 : 0);
  // 0 declares the paths as single-byte text, which is how kxwDragAppendFile writes them.
  Put32(p + 16, 0);
  GlobalUnlock(block);
  return block;
}

int kxwDragAppendFile(HGLOBAL* block, const char* path) {
  if (!block || !*block || !path) return 0;
  SIZE_T size = GlobalSize(*block);
  if (size < 21) return 0;
  BYTE* p = (BYTE*)GlobalLock(*block);
  SIZE_T end = ListEnd(p, size);
  GlobalUnlock(*block);
  SIZE_T len = strlen(path);
  // Room for the path, its own 0 and the list's final 0. Appending "b" where end is 24 asks for 27
  // bytes. If this fails the old block stays valid and *block is unchanged; on success the handle
  // may differ, so *block is updated.
  HGLOBAL grown = GlobalReAlloc(*block, end + len + 2, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return 0;
  *block = grown;
  p = (BYTE*)GlobalLock(grown);
  memcpy(p + end, path, len + 1);
  p[end + len + 1] = 0;
  GlobalUnlock(grown);
  return 1;
}

int kxwIsUseCommCtlVersion60() {
  // Only a positive answer is remembered; otherwise the next call scans again, as the library may
  // be loaded later.
  if (g_comctl60) return 1;
  HMODULE self = GetModuleHandleA(nullptr);
  uintptr_t address = 0;
  MEMORY_BASIC_INFORMATION mbi;
  while (VirtualQuery((LPCVOID)address, &mbi, sizeof mbi)) {
    uintptr_t base = (uintptr_t)(mbi.State == MEM_FREE ? mbi.BaseAddress : mbi.AllocationBase);
    // A module handle is the address where its image begins, so only the first region of an
    // allocation is examined, and the program's own image is skipped.
    if (base && (HMODULE)base != self && base == (uintptr_t)mbi.BaseAddress) {
      char name[257] = "";
      DWORD n = GetModuleFileNameA((HMODULE)base, name, 256);
      name[n < 256 ? n : 256] = 0;
      const char* last = strrchr(name, '/');
      const char* back = strrchr(name, '\\');
      if (back && (!last || back > last)) last = back;
      last = last ? last + 1 : name;
      if (n && strcasecmp(last, "comctl32.dll") == 0) {
        DWORD handle = 0;
        DWORD vsize = GetFileVersionInfoSizeA(name, &handle);
        std::string data(vsize, '\0');
        if (vsize && GetFileVersionInfoA(name, 0, vsize, data.data())) {
          struct LangCp {
            WORD lang, cp;
          }* tr = nullptr;
          UINT trLen = 0;
          // One language and code page pair takes 4 bytes; only the first pair is used.
          if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", (LPVOID*)&tr, &trLen) && trLen >= 4) {
            char sub[64];
            // Four hex digits each: language 0x0409 with code page 0x04b0 gives 040904b0.
            snprintf(sub, sizeof sub, "\\StringFileInfo\\%04x%04x\\FileVersion", tr->lang, tr->cp);
            char* text = nullptr;
            UINT len = 0;
            // atoi stops at the first non-digit, so "6.10" counts as 6.
            if (VerQueryValueA(data.data(), sub, (LPVOID*)&text, &len) && text && atoi(text) >= 6) {
              g_comctl60 = true;
              return 1;
            }
          }
        }
      }
    }
    uintptr_t next = (uintptr_t)mbi.BaseAddress + mbi.RegionSize;
    // Ends the walk if the address wraps around at the top of memory.
    if (next <= address) break;
    address = next;
  }
  return 0;
}

HRESULT kxwSHGetFolderPath(HWND hwnd, int folder, HANDLE token, DWORD flags, char* path) {
  if (g_shUnavailable) return (HRESULT)0x80004005;
  if (!g_shFolder) {
    // SHELL32 is tried first and SHFOLDER second; a library without the entry is released before
    // moving on. If both fail, later calls return the same error at once.
    g_shModule = LoadLibraryA("SHELL32");
    if (g_shModule) g_shFolder = (ShFolderProc)GetProcAddress(g_shModule, "SHGetFolderPathA");
    if (!g_shFolder) {
      if (g_shModule) FreeLibrary(g_shModule);
      g_shModule = LoadLibraryA("SHFOLDER");
      if (g_shModule) g_shFolder = (ShFolderProc)GetProcAddress(g_shModule, "SHGetFolderPathA");
    }
    if (!g_shFolder) {
      if (g_shModule) FreeLibrary(g_shModule);
      g_shModule = nullptr;
      g_shUnavailable = true;
      return (HRESULT)0x80004005;
    }
  }
  return g_shFolder(hwnd, folder, token, flags, path);
}

void kxwTransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, COLORREF key) {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  // Platform 1 up to version 4.10 takes the mask version and leaves msimg32 unloaded, while 4.90
  // goes on to try the library.
  bool win9x = GetVersionExA(&v) && v.dwPlatformId == 1 &&
               (v.dwMajorVersion < 4 || (v.dwMajorVersion == 4 && v.dwMinorVersion <= 10));
  if (!win9x && !g_ownBlit && !g_tblt) {
    g_tbltModule = LoadLibraryA("msimg32");
    if (g_tbltModule) g_tblt = (TransparentBltProc)GetProcAddress(g_tbltModule, "TransparentBlt");
    if (!g_tblt) g_ownBlit = true;
  }
  if (win9x || g_ownBlit || !g_tblt) OwnTransparentBlt(dest, x, y, w, h, src, sx, sy, sw, sh, key);
  else g_tblt(dest, x, y, w, h, src, sx, sy, sw, sh, key);
}

// Answers 1 once the library is loaded, before any entry is checked, so it can turn to 0 after a
// first use finds one missing.
int kxwIsEnableThemeAPI() { return ThemeReady() && !g_theme.unavailable ? 1 : 0; }

HANDLE kxwOpenThemeData(HWND hwnd, const wchar_t* classList) {
  auto f = (HANDLE(*)(HWND, const wchar_t*))ThemeEntry(g_theme.open, "OpenThemeData");
  return f && !g_theme.unavailable ? f(hwnd, classList) : nullptr;
}

HRESULT kxwCloseThemeData(HANDLE theme) {
  auto f = (HRESULT(*)(HANDLE))ThemeEntry(g_theme.close, "CloseThemeData");
  // The fallback value 1 is S_FALSE, which the SUCCEEDED macro accepts, so callers must compare
  // with S_OK to know that the call was made. The drawing and colour functions below do the same,
  // and the colour is then left unset.
  return f && !g_theme.unavailable ? f(theme) : 1;
}

HRESULT kxwDrawThemeBackground(HANDLE theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  auto f = (HRESULT(*)(HANDLE, HDC, int, int, const RECT*, const RECT*))ThemeEntry(g_theme.draw,
                                                                                 "DrawThemeBackground");
  return f && !g_theme.unavailable ? f(theme, dc, part, state, rect, clip) : 1;
}

HRESULT kxwGetThemeColor(HANDLE theme, int part, int state, int property, COLORREF* color) {
  auto f = (HRESULT(*)(HANDLE, int, int, int, COLORREF*))ThemeEntry(g_theme.color, "GetThemeColor");
  return f && !g_theme.unavailable ? f(theme, part, state, property, color) : 1;
}
