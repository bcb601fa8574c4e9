/*
 * Runs the shell's folder browser modally and copies the chosen path back to the caller. A
 * BrowseRecord on the stack travels through the dialog's lParam to the callback, which preselects
 * the start folder and, on each selection change, tests the folder for the wanted extensions.
 */
#include "kxwBrowseForFolder.h"

#include <cstring>
#include <string>

#include "kxwWindowState.h"
#include "win32/shlobj.h"

namespace {

struct BrowseRecord {
  char* path;
  const char* extensions;
};

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) {
  auto* record = (BrowseRecord*)data;
  if (message == BFFM_INITIALIZED) {
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, (LPARAM)record->path);
    HWND parent = GetParent(dialog);
    kxwCenterDialog(dialog, parent ? parent : kxwGetMainWnd());
  } else if (message == BFFM_SELCHANGED) {
    char folder[MAX_PATH];
    // An item without a file system path leaves the OK button and the status text as they are.
    if (!SHGetPathFromIDListA((LPCITEMIDLIST)lParam, folder)) return 0;
    if (record->extensions) SendMessageA(dialog, BFFM_ENABLEOK, 0, kxwFolderHoldsExtension(folder, record->extensions));
    SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, (LPARAM)folder);
  }
  return 0;
}

}  // namespace

int kxwFolderHoldsExtension(const char* folder, const char* extensions) {
  if (!folder || !extensions) return 0;
  std::string base = folder;
  if (base.empty() || base.back() != '/') base += '/';
  std::string list = extensions;
  size_t i = 0;
  // The bound is inclusive and i moves past each separator: "abc;de" gives "abc" with i = 4, then
  // "de" with i = 7, which ends the loop.
  while (i <= list.size()) {
    size_t j = list.find(';', i);
    if (j == std::string::npos) j = list.size();
    std::string ext = list.substr(i, j - i);
    i = j + 1;
    if (ext.empty()) continue;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((base + "*." + ext).c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) continue;
    bool file = false;
    // A directory whose name matches the pattern does not count, so the search goes on until a
    // plain file turns up.
    do file = !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (!file && FindNextFileA(find, &fd));
    FindClose(find);
    if (file) return 1;
  }
  return 0;
}

int kxwBrowseForFolder(HWND owner, char* path, int root, const char* title, int newStyle, const char* extensions) {
  LPMALLOC allocator = nullptr;
  if (SHGetMalloc(&allocator) != S_OK || !allocator) return -1;
  LPITEMIDLIST rootItem = nullptr;
  // A null root makes the browser start from the desktop.
  if (SHGetSpecialFolderLocation(owner, root, &rootItem) != S_OK) rootItem = nullptr;
  char start[MAX_PATH] = "";
  if (path) {
    // The zeroed buffer and the one-byte-shorter limit keep start terminated even for an overlong
    // path.
    std::strncpy(start, path, sizeof start - 1);
  }
  BrowseRecord record{start, extensions};
  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.pidlRoot = rootItem;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | (newStyle ? BIF_NEWDIALOGSTYLE : 0);
  info.lpfn = BrowseCallback;
  info.lParam = (LPARAM)&record;
  // Must be paired with kxwModalDlgDestroy, which runs before the result is examined so that a
  // cancelled dialog is covered too.
  kxwModalDlgInitialize(nullptr, 0);
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  kxwModalDlgDestroy(nullptr);
  if (rootItem) allocator->Free(rootItem);
  if (!chosen) {
    allocator->Release();
    return 2;
  }
  char folder[MAX_PATH];
  BOOL converted = SHGetPathFromIDListA(chosen, folder);
  // The item list belongs to the caller and must be freed before the allocator is released.
  allocator->Free(chosen);
  allocator->Release();
  // A choice that has no path leaves the buffer as it was and counts as no choice.
  if (!converted || !path) return 2;
  std::memcpy(path, folder, std::strlen(folder) + 1);
  return 1;
}
