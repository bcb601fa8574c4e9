// What the tone palette's lists share: the tone's icon as a list image (with
// the lock badge of a locked folder), the folder icons, the drop of a tone on
// the top page window, the pointer-following loop of a drag and the error
// guard of their handlers. User-interface thread only.
#pragma once

#include "KxFilePath.h"
#include "win32/base.h"
#include "win32/commctrl.h"

namespace PKTOOL {

class PKTone;

constexpr COLORREF kToneIconMask = 0xFF00FF;
constexpr int kToneIconEdge = 30;
// Bitmap of the lock badge (12 x 15), copied into the bottom-left corner.
constexpr uint32_t kLockBadgeBitmap = 11130;

// A new 24-bit 30 x 30 bitmap of the tone's icon (the caller's), with the
// lock badge when badge is set. Throws when the tone has no readable icon.
HBITMAP pkMakeToneIcon(PKTone& tone, int badge);
// A new 24-bit copy of the tone-folder icon of the index (0-18; others: the
// first), with the badge when set; null when the bitmap is missing.
HBITMAP pkMakeToneFolderIcon(int iconIndex, int badge);
// Copies the badge into the bitmap's bottom-left corner.
void pkDrawLockBadge(HBITMAP icon);
// Adds the bitmap to the list with the icon mask colour and deletes it; the
// image's index, -1 when it could not be added.
int pkAddToneImage(HIMAGELIST list, HBITMAP bitmap);

// Whether the screen point lies in the top page window.
int pkIsOverTopPageWindow(POINT screen);
// Lays the tone on the top page as a new tone layer above the current one,
// one undo step; with replace 1 the current tone layer takes the tone
// instead (a new layer when the current layer is no tone layer). 1 when a
// layer was made or changed.
int pkPasteToneOnTopPage(const PKTone& tone, int replace = 0);
// Whether a drop replaces the current layer's tone: Shift is held.
int pkIsReplacingDrop();

// Follows the pointer while the primary button is held (the window holds the
// capture): follow(point) at every move, then the release point. Keys and
// other clicks are swallowed meanwhile; other messages are dispatched.
// Answers 0 when the capture was lost (the drag is then cancelled).
template <class Follow>
int pkFollowPrimaryButton(HWND hwnd, POINT* release, Follow&& follow);

// The shell's folder or file icon of the path (small or large) as an image of
// the list: the index, -1 without an icon.
int pkAddShellIcon(HIMAGELIST list, const char* path, int small);

// Calls work inside the handlers' error guard: an exception is shown as an
// alert owned by the main window. 1 when work ran to its end.
template <class Work>
int pkToneGuard(Work&& work);

// Whether path lies in folder or is folder (lower-cased full paths, no
// trailing separator, folder's text contained in the path's).
int pkIsInsideToneFolder(const KxFilePath& path, const KxFilePath& folder);

// The program's data folder of the kind (1 factory tones, 2 user tones, 3
// tone history); empty when the program does not say.
KxFilePath pkToneDataFolder(int kind);

}  // namespace PKTOOL

#include "PKToneListShared.inl"
