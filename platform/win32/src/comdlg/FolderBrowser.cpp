// The folder browser: a tree of the folders below a root, read from disk as
// items are expanded, with the caller's callback told of the selection.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "DialogCommon.h"
#include "win32/codepage.h"
#include "win32/shlobj.h"

// An item list block: a tag and the folder's path, NUL-terminated.
struct ITEMIDLIST {
  char tag[4];
  // Only the first byte of the path is declared here. The rest runs on past the struct in the same
  // allocation, so sizeof already covers the terminating NUL.
  char path[1];
};

namespace {

const char kTag[4] = {'P', 'K', 'I', 'D'};

// Returns null when memory runs out. The size adds up because sizeof counts the NUL: for "/home",
// 5 + 5 bytes hold the 4-byte tag, 5 characters and the NUL. The caller owns the block.
LPITEMIDLIST MakeItem(const std::string& path) {
  auto* item = (ITEMIDLIST*)std::malloc(sizeof(ITEMIDLIST) + path.size());
  if (!item) return nullptr;
  std::memcpy(item->tag, kTag, 4);
  std::memcpy(item->path, path.c_str(), path.size() + 1);
  return item;
}

// Answers a pointer into the item itself, valid only as long as the item is. Null, or a block that
// doesn't start with the tag, gives null, so callers must test the result.
const char* PathOf(LPCITEMIDLIST item) {
  return item && std::memcmp(item->tag, kTag, 4) == 0 ? item->path : nullptr;
}

class Allocator final : public IMalloc {
 public:
  // malloc(0) may return null, so a zero size asks for one byte; null then means only that memory
  // ran out.
  void* Alloc(SIZE_T size) override { return std::malloc(size ? size : 1); }
  void Free(void* block) override { std::free(block); }
  // The one allocator is a static that lives until the process ends, so the count is fixed and
  // Release destroys nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

}  // namespace

HRESULT SHGetMalloc(LPMALLOC* out) {
  static Allocator allocator;
  if (!out) return E_INVALIDARG;
  *out = &allocator;
  return S_OK;
}

// This, ILFree and the allocator's Free all end in std::free, matching the malloc in MakeItem, so
// an item list may be released through whichever of them a caller uses.
void CoTaskMemFree(void* block) { std::free(block); }
void ILFree(LPITEMIDLIST item) { std::free(item); }

// Only absolute paths are taken. The folder isn't looked up, so an item list can name a path that
// doesn't exist.
LPITEMIDLIST ILCreateFromPathA(LPCSTR path) {
  if (!path || path[0] != '/') return nullptr;
  return MakeItem(pkcomdlg::Normalize(path, "/"));
}

HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  // The create flag is masked off for this test only, so the desktop is "/" with or without it.
  // Other folders pass the flag on to SHGetFolderPathA.
  if ((folder & ~CSIDL_FLAG_CREATE) == CSIDL_DESKTOP) {
    *out = MakeItem("/");
    return *out ? S_OK : E_FAIL;
  }
  char path[MAX_PATH];
  HRESULT hr = SHGetFolderPathA(owner, folder, nullptr, SHGFP_TYPE_CURRENT, path);
  // Any result other than S_OK, even a success code, is handed back with *out still null.
  if (hr != S_OK) return hr;
  *out = MakeItem(path);
  return *out ? S_OK : E_FAIL;
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path) {
  const char* p = PathOf(item);
  if (!p || !path) return FALSE;
  size_t n = std::strlen(p);
  // The caller's buffer must hold MAX_PATH bytes. With MAX_PATH at 260, the longest path that fits
  // is 259 characters plus the NUL; a longer one fails and leaves the buffer untouched.
  if (n >= MAX_PATH) return FALSE;
  std::memcpy(path, p, n + 1);
  return TRUE;
}

namespace pkcomdlg {
namespace {

class FolderBrowser {
 public:
  explicit FolderBrowser(BROWSEINFOA* info) : m_info(info) {}
  LPITEMIDLIST Run();

 private:
  static INT_PTR CALLBACK Proc(HWND dlg, UINT m, WPARAM w, LPARAM l);
  INT_PTR OnInit(HWND dlg);
  HTREEITEM Insert(HTREEITEM parent, const std::string& path, const std::string& text);
  void Fill(HTREEITEM item);
  const std::string* PathAt(HTREEITEM item) const;
  HTREEITEM Reveal(const std::string& path);
  void Callback(UINT message, LPARAM l);
  void NewFolder();

  // Borrowed from the caller, and read again for each callback while the dialog runs.
  BROWSEINFOA* m_info;
  HWND m_dlg = nullptr;
  HWND m_tree = nullptr;
  std::string m_root;
  // Entries are only ever appended, so an index stored in an item stays right for the life of the
  // dialog.
  std::vector<std::string> m_paths;  // item data indexes these
  std::string m_chosen;
  bool m_ok = false;
  bool m_ready = false;  // the callback hears of selections once it is initialised
  // Counts selection changes seen since m_ready was set; OnInit uses it to tell whether the
  // callback moved the selection.
  int m_selChanges = 0;
};

LPITEMIDLIST FolderBrowser::Run() {
  const char* root = m_info->pidlRoot ? PathOf(m_info->pidlRoot) : "/";
  // A root that has no readable path or isn't an existing folder falls back to "/".
  m_root = root && IsFolder(root) ? Normalize(root, "/") : "/";
  bool newStyle = (m_info->ulFlags & BIF_NEWDIALOGSTYLE) != 0;
  bool status = (m_info->ulFlags & BIF_STATUSTEXT) != 0;
  PkDialogTemplate t = Frame(DialogText(kTextFolderTitle), 220, 226);
  if (newStyle) t.style |= WS_THICKFRAME;
  AddItem(t, "STATIC", m_info->lpszTitle ? m_info->lpszTitle : "", SS_LEFT, 8, 6, 204, 20, PK_BFF_TITLE);
  int top = 28;
  if (status) {
    AddItem(t, "STATIC", "", SS_LEFT, 8, 28, 204, 10, PK_BFF_STATUS);
    top = 40;
  }
  // The tree's height is what is left down to 180, so its bottom edge stays put: 28 + 152 without
  // a status line, 40 + 140 with one.
  AddItem(t, WC_TREEVIEWA, "",
          TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 8, top, 204,
          180 - top, PK_BFF_TREE);
  if (newStyle && !(m_info->ulFlags & BIF_NONEWFOLDERBUTTON))
    AddItem(t, "BUTTON", DialogText(kTextNewFolderButton), BS_PUSHBUTTON | WS_TABSTOP, 8, 202, 76, 14, PK_BFF_NEWFOLDER);
  AddItem(t, "BUTTON", DialogText(kTextOK), BS_DEFPUSHBUTTON | WS_TABSTOP, 106, 202, 50, 14, IDOK);
  AddItem(t, "BUTTON", DialogText(kTextCancel), BS_PUSHBUTTON | WS_TABSTOP, 162, 202, 50, 14, IDCANCEL);
  SetError(0);
  INT_PTR r = pkDialogBoxIndirect(nullptr, &t, m_info->hwndOwner, Proc, (LPARAM)this);
  if (r != IDOK || !m_ok) return nullptr;
  if (m_info->pszDisplayName) {
    std::string name = m_chosen == "/" ? "/" : NameOf(m_chosen);
    size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    // Cut at a whole character: a lead byte is not left without its trail byte.
    size_t cut = 0;
    for (size_t i = 0; i < n;) {
      // The trail byte is looked for in the whole name, not just the first n bytes. For a name of
      // two-byte characters and n = 259, the character at 258 would end at 260, so the loop stops
      // with cut = 258.
      size_t step = IsDBCSLeadByte((BYTE)name[i]) && i + 1 < name.size() ? 2 : 1;
      if (i + step > n) break;
      i += step;
      cut = i;
    }
    std::memcpy(m_info->pszDisplayName, name.data(), cut);
    m_info->pszDisplayName[cut] = 0;
  }
  return MakeItem(m_chosen);
}

// The pointer is into m_paths, so the next Insert may leave it dangling. Copy the string before
// calling Insert or Fill. A null item, a failed query or an index out of range gives null.
const std::string* FolderBrowser::PathAt(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMA it{};
  it.mask = TVIF_PARAM | TVIF_HANDLE;
  it.hItem = item;
  if (!SendMessageA(m_tree, TVM_GETITEMA, 0, (LPARAM)&it)) return nullptr;
  size_t i = (size_t)it.lParam;
  return i < m_paths.size() ? &m_paths[i] : nullptr;
}

bool HasSubFolder(const std::string& path) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(((path == "/" ? "" : path) + "/*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool any = false;
  do {
    std::string n = fd.cFileName;
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) &&
        n != "." && n != "..")
      any = true;
  } while (!any && FindNextFileA(h, &fd));
  FindClose(h);
  return any;
}

HTREEITEM FolderBrowser::Insert(HTREEITEM parent, const std::string& path, const std::string& text) {
  m_paths.push_back(path);
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  ins.item.pszText = (LPSTR)text.c_str();
  ins.item.lParam = (LPARAM)(m_paths.size() - 1);
  ins.item.cChildren = HasSubFolder(path) ? 1 : 0;
  return (HTREEITEM)SendMessageA(m_tree, TVM_INSERTITEMA, 0, (LPARAM)&ins);
}

// Reads an item's visible sub-folders, in name order, once.
void FolderBrowser::Fill(HTREEITEM item) {
  const std::string* p = PathAt(item);
  // Existing children mean the folder was read before. One that had no children is read again at
  // the next call.
  if (!p || SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item)) return;
  // Copied because the Insert calls below grow m_paths and may move the string p points to.
  std::string path = *p;
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(((path == "/" ? "" : path) + "/*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (fd.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) ||
          n == "." || n == "..")
        continue;
      std::string full = (path == "/" ? "" : path) + "/" + n;
      if (n.find('?') != std::string::npos && !Exists(full)) continue;  // no form in the code page
      names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& n : names) Insert(item, (path == "/" ? "" : path) + "/" + n, n);
}

// Opens the tree down to path (or the nearest existing folder above it, inside
// the root) and answers its item.
HTREEITEM FolderBrowser::Reveal(const std::string& wanted) {
  std::string path = Normalize(wanted, "/");
  while (path != "/" && !IsFolder(path)) path = FolderOf(path);
  HTREEITEM item = (HTREEITEM)SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
  // A matching prefix isn't enough: with root "/home/a", the path "/home/ab" matches but has 'b'
  // where a '/' must follow, so it counts as outside. Root "/" already ends in the separator and
  // skips that test.
  if (path.compare(0, m_root.size(), m_root) != 0 ||
      (m_root != "/" && path.size() > m_root.size() && path[m_root.size()] != '/'))
    return item;  // outside the root: the root stays
  // With root "/home" and path "/home/a/b" the rest is "/a/b", and the loop takes "a", then "b".
  // With root "/" the rest has no leading slash, which the slash-skipping loop also accepts.
  std::string rest = path.substr(m_root.size());
  size_t i = 0;
  while (item && i < rest.size()) {
    while (i < rest.size() && rest[i] == '/') ++i;
    size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    if (i >= j) break;
    std::string part = rest.substr(i, j - i);
    // Children must exist before the item can be expanded or searched, so each level is filled on
    // the way down.
    Fill(item);
    SendMessageA(m_tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)item);
    HTREEITEM child = (HTREEITEM)SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)item);
    HTREEITEM found = nullptr;
    for (; child; child = (HTREEITEM)SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child)) {
      const std::string* cp = PathAt(child);
      if (cp && NameOf(*cp) == part) {
        found = child;
        break;
      }
    }
    if (!found) break;  // a hidden folder: its visible parent is chosen
    item = found;
    i = j;
  }
  return item;
}

void FolderBrowser::Callback(UINT message, LPARAM l) {
  if (m_info->lpfn) m_info->lpfn(m_dlg, message, l, m_info->lParam);
}

void FolderBrowser::NewFolder() {
  HTREEITEM sel = (HTREEITEM)SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  const std::string* p = PathAt(sel);
  if (!p) return;
  std::string base = (*p == "/" ? "" : *p) + "/" + DialogText(kTextNewFolderName);
  std::string path = base;
  // Tries the plain name, then " (2)" up to " (999)". If all are taken, the last one is still
  // passed to CreateDirectoryA, which fails and leads to the message.
  for (int n = 2; Exists(path) && n < 1000; ++n) path = base + " (" + std::to_string(n) + ")";
  if (!CreateDirectoryA(path.c_str(), nullptr)) {
    MessageBoxA(m_dlg, DialogText(kTextFolderNotMade, {path}).c_str(), WindowText(m_dlg).c_str(),
                MB_OK | MB_ICONWARNING);
    return;
  }
  Fill(sel);
  HTREEITEM item = Insert(sel, path, NameOf(path));
  SendMessageA(m_tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)sel);
  SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
}

INT_PTR FolderBrowser::OnInit(HWND dlg) {
  m_dlg = dlg;
  m_tree = GetDlgItem(dlg, PK_BFF_TREE);
  // Set before the tree is touched, because the tree's notifications come back through Proc, which
  // finds the object here.
  SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)this);
  HTREEITEM root = Insert(TVI_ROOT, m_root, m_root == "/" ? "/" : NameOf(m_root));
  Fill(root);
  SendMessageA(m_tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
  SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
  CenterOver(dlg, m_info->hwndOwner);
  SetFocus(m_tree);
  // Set after the root is selected, so that selection isn't reported yet, but before
  // BFFM_INITIALIZED, so a selection the callback makes in reply is reported and counted.
  m_ready = true;
  Callback(BFFM_INITIALIZED, 0);
  if (m_selChanges == 0) {
    // The first selection is reported too, when the callback did not move it.
    if (const std::string* p = PathAt((HTREEITEM)SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0))) {
      LPITEMIDLIST item = MakeItem(*p);
      Callback(BFFM_SELCHANGED, (LPARAM)item);
      ILFree(item);
    }
  }
  // FALSE keeps the focus on the tree; TRUE would let the dialog manager move it.
  return FALSE;
}

INT_PTR CALLBACK FolderBrowser::Proc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) return ((FolderBrowser*)l)->OnInit(dlg);
  auto* self = (FolderBrowser*)GetWindowLongPtrA(dlg, DWLP_USER);
  // Messages that arrive before WM_INITDIALOG find no object yet and get default handling.
  if (!self) return FALSE;
  switch (m) {
    case WM_COMMAND:
      if (LOWORD(w) == IDOK) {
        const std::string* p =
            self->PathAt((HTREEITEM)SendMessageA(self->m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        // A disabled OK button also blocks the command itself, so a callback that sent
        // BFFM_ENABLEOK with 0 keeps the dialog open.
        if (!p || !IsWindowEnabled(GetDlgItem(dlg, IDOK))) return TRUE;
        self->m_chosen = *p;
        self->m_ok = true;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (LOWORD(w) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      if (LOWORD(w) == PK_BFF_NEWFOLDER) {
        self->NewFolder();
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* hdr = (NMHDR*)l;
      if (hdr->idFrom != PK_BFF_TREE) return FALSE;
      auto* nm = (NMTREEVIEWA*)l;
      if (hdr->code == TVN_ITEMEXPANDINGA) {
        // Sub-folders are loaded just before the item opens; the FALSE answer lets the expansion
        // go ahead.
        if (nm->action & TVE_EXPAND) self->Fill(nm->itemNew.hItem);
        return Answer(dlg, FALSE);
      }
      if (hdr->code == TVN_SELCHANGEDA) {
        if (!self->m_ready) return TRUE;
        ++self->m_selChanges;
        if (const std::string* p = self->PathAt(nm->itemNew.hItem)) {
          LPITEMIDLIST item = MakeItem(*p);
          self->Callback(BFFM_SELCHANGED, (LPARAM)item);
          // The item list lives only for the duration of the callback, which must copy whatever it
          // wants to keep.
          ILFree(item);
        }
        return TRUE;
      }
      return FALSE;
    }
    case BFFM_SETSTATUSTEXTA:
      SetDlgItemTextA(dlg, PK_BFF_STATUS, l ? (const char*)l : "");
      return Answer(dlg, 0);
    case BFFM_ENABLEOK:
      EnableWindow(GetDlgItem(dlg, IDOK), l != 0);
      return Answer(dlg, 0);
    case BFFM_SETSELECTIONA: {
      // A nonzero w means l is a path string, zero means it is an item list. Relative paths and
      // unrecognised item lists are refused. Otherwise the answer is TRUE, even when Reveal
      // settles on a parent or the root.
      const char* path = w ? (const char*)l : PathOf((LPCITEMIDLIST)l);
      if (!path || path[0] != '/') return Answer(dlg, FALSE);
      HTREEITEM item = self->Reveal(path);
      SendMessageA(self->m_tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
      SendMessageA(self->m_tree, TVM_ENSUREVISIBLE, 0, (LPARAM)item);
      return Answer(dlg, TRUE);
    }
  }
  return FALSE;
}

}  // namespace
}  // namespace pkcomdlg

LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info) {
  if (!info) return nullptr;
  pkcomdlg::FolderBrowser b(info);
  return b.Run();
}
