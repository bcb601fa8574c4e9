/*
 * Makes the small bitmaps that the tone lists show, moves them into image lists, and answers what
 * a tone drag needs to know: whether the pointer is over the top page window, whether Shift is
 * held, and whether one folder lies in another. An icon bitmap belongs to the caller until
 * pkAddToneImage takes it, which deletes it whether or not the list accepted it. The colour
 * kToneIconMask links the steps, since the copies are grounded with it and the badge and image
 * list treat it as transparent.
 */
#include "PKToneListShared.h"

#include <cctype>
#include <memory>
#include <string>

#include "KxString.h"
#include "PKPageWindow.h"
#include "PKTone.h"
#include "PKTonePaste.h"
#include "PKToneUIModule.h"
#include "PKToolAppHost.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/shell.h"
#include "win32/shlobj.h"

namespace PKTOOL {

namespace {

constexpr int kBadgeWidth = 12, kBadgeHeight = 15;

// A 24-bit copy of a bitmap of the icon size (the caller's).
HBITMAP CopyToIcon(HBITMAP source) {
  HDC screen = ::GetDC(nullptr);
  // Made from the screen's device context, because a new memory context holds a monochrome bitmap
  // and a bitmap compatible with that would have no colours.
  HBITMAP copy = ::CreateCompatibleBitmap(screen, kToneIconEdge, kToneIconEdge);
  ::ReleaseDC(nullptr, screen);
  if (!copy) return nullptr;
  HDC from = ::CreateCompatibleDC(nullptr), to = ::CreateCompatibleDC(nullptr);
  // The old objects are kept so that both bitmaps can be selected out again. A bitmap fits into
  // one context at a time, and pkDrawLockBadge selects this copy into another soon after.
  HGDIOBJ oldFrom = ::SelectObject(from, source), oldTo = ::SelectObject(to, copy);
  RECT all{0, 0, kToneIconEdge, kToneIconEdge};
  HBRUSH mask = ::CreateSolidBrush(kToneIconMask);
  ::FillRect(to, &all, mask);
  ::DeleteObject(mask);
  ::BitBlt(to, 0, 0, kToneIconEdge, kToneIconEdge, from, 0, 0, SRCCOPY);
  ::SelectObject(from, oldFrom);
  ::SelectObject(to, oldTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  return copy;
}

}  // namespace

void pkDrawLockBadge(HBITMAP icon) {
  HBITMAP badge = LoadToneUIBitmap(kLockBadgeBitmap);
  // pkMakeToneIcon passes its icon on unchecked, so a null icon ends here, with the loaded badge
  // freed first.
  if (!badge || !icon) {
    if (badge) ::DeleteObject(badge);
    return;
  }
  HDC from = ::CreateCompatibleDC(nullptr), to = ::CreateCompatibleDC(nullptr);
  // The badge lands at x 0 and y 30 - 15 = 15, so it covers columns 0 to 11 and rows 15 to 29.
  HGDIOBJ oldFrom = ::SelectObject(from, badge), oldTo = ::SelectObject(to, icon);
  // The badge's own mask colour lets the icon show through.
  ::TransparentBlt(to, 0, kToneIconEdge - kBadgeHeight, kBadgeWidth, kBadgeHeight, from, 0, 0, kBadgeWidth,
                   kBadgeHeight, kToneIconMask);
  ::SelectObject(from, oldFrom);
  ::SelectObject(to, oldTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::DeleteObject(badge);
}

HBITMAP pkMakeToneIcon(PKTone& tone, int badge) {
  HBITMAP icon = tone.CreateIconBitmap();
  if (badge) pkDrawLockBadge(icon);
  return icon;
}

HBITMAP pkMakeToneFolderIcon(int iconIndex, int badge) {
  // An index such as -1 or 19 becomes 0, which keeps the bitmap number within 11100 to 11118.
  if (iconIndex < 0 || iconIndex >= kToneFolderIconCount) iconIndex = 0;
  HBITMAP source = LoadToneUIBitmap(kToneFolderIconFirst + iconIndex);
  if (!source) return nullptr;
  HBITMAP icon = CopyToIcon(source);
  ::DeleteObject(source);
  if (icon && badge) pkDrawLockBadge(icon);
  return icon;
}

int pkAddToneImage(HIMAGELIST list, HBITMAP bitmap) {
  if (!bitmap) return -1;
  // A null list gives -1 but still uses up the bitmap, so callers must not touch it after this
  // call.
  const int index = list ? ImageList_AddMasked(list, bitmap, kToneIconMask) : -1;
  ::DeleteObject(bitmap);
  return index;
}

int pkAddShellIcon(HIMAGELIST list, const char* path, int small) {
  SHFILEINFOA info{};
  // The system image list belongs to the shell and is not destroyed here; the icon taken from it
  // below is a new one and is.
  auto system = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON)));
  if (!system || !list) return -1;
  HICON icon = ImageList_GetIcon(system, info.iIcon, ILD_NORMAL);
  if (!icon) return -1;
  const int index = ImageList_ReplaceIcon(list, -1, icon);
  ::DestroyIcon(icon);
  return index;
}

int pkIsOverTopPageWindow(POINT screen) {
  PKPageWindow* page = PKPageWindow::GetFirstPageWindow();
  HWND target = page ? page->GetHandle() : nullptr;
  if (!target) return 0;
  // WindowFromPoint gives the innermost window, often a child of the page window, so the loop
  // climbs through the parents until it meets the page or runs out.
  for (HWND w = ::WindowFromPoint(screen); w; w = ::GetParent(w))
    if (w == target) return 1;
  return 0;
}

int pkPasteToneOnTopPage(const PKTone& tone, int replace) {
  PKPageDocument* page = GetActivePageDocument();
  if (!page) return 0;
  if (replace) return ReplaceToneOfCurrentLayer(page, tone, 1) ? 1 : 0;
  return PasteToneAsLayer(page, tone, 1, 1) ? 1 : 0;
}

int pkIsReplacingDrop() { return (::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0; }

int pkIsInsideToneFolder(const KxFilePath& path, const KxFilePath& folder) {
  // An empty folder text would be found in every path, so empty paths are answered before the
  // search.
  if (path.IsEmpty() || folder.IsEmpty()) return 0;
  auto lowered = [](const KxFilePath& p) {
    KxString text = p.GetPathString();
    KxFilePath::DeleteBackDelimiter(text);
    std::string s = text.GetStr();
    // The cast to unsigned char matters for bytes above 127, which tolower may not take as
    // negative values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lowered(path).find(lowered(folder)) != std::string::npos ? 1 : 0;
}

KxFilePath pkToneDataFolder(int kind) {
  KxFilePath folder;
  if (PKToolAppHost* host = pkGetToolAppHost()) host->GetDataFolderPath(folder, kind);
  return folder;
}

}  // namespace PKTOOL
