// The shell's folder browser and its item lists.
//
// An item list (ITEMIDLIST) of this layer names one folder of the file system
// by its path; it is one block of the shell allocator (SHGetMalloc), freed with
// ILFree, CoTaskMemFree or the allocator's Free. The desktop (CSIDL_DESKTOP,
// or a null root) is the top of the namespace: the root folder "/".
#pragma once

#include "win32/shell.h"
#include "win32/user.h"

struct ITEMIDLIST;  // opaque
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

// The shell allocator, with the calls the program makes of it.
struct IMalloc {
  virtual void* Alloc(SIZE_T size) = 0;
  virtual void Free(void* block) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;
HRESULT SHGetMalloc(LPMALLOC* out);
void CoTaskMemFree(void* block);

// The item of a special folder (CSIDL_*); E_INVALIDARG for an unknown one.
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* out);
// The item of a path (null when the path is empty or not absolute).
LPITEMIDLIST ILCreateFromPathA(LPCSTR path);
void ILFree(LPITEMIDLIST item);
// Writes the item's path into a MAX_PATH buffer; FALSE (buffer untouched) for
// a damaged item or a path that does not fit.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, LPSTR path);

typedef int (*BFFCALLBACK)(HWND dialog, UINT message, LPARAM lParam, LPARAM data);

struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;  // top of the tree; null for the desktop
  LPSTR pszDisplayName;    // MAX_PATH buffer for the chosen folder's name, or null
  LPCSTR lpszTitle;        // text above the tree
  UINT ulFlags;            // BIF_*
  BFFCALLBACK lpfn;
  LPARAM lParam;           // handed to lpfn
  int iImage;
};
typedef BROWSEINFOA* LPBROWSEINFOA;
#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_DONTGOBELOWDOMAIN 0x0002
#define BIF_STATUSTEXT 0x0004
#define BIF_EDITBOX 0x0010
#define BIF_NEWDIALOGSTYLE 0x0040
#define BIF_NONEWFOLDERBUTTON 0x0200

// Callback messages: BFFM_INITIALIZED once the dialog is up (lParam 0), then
// BFFM_SELCHANGED with the item of each newly selected folder (valid during
// the call only).
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
// Messages to the dialog: the status line (BIF_STATUSTEXT), the OK button's
// state, and the selection (wParam TRUE: lParam a path; FALSE: an item). A
// selection path below a folder that does not exist selects the nearest
// existing folder above it.
#define BFFM_SETSTATUSTEXTA (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTIONA (WM_USER + 102)
#define BFFM_SETSTATUSTEXT BFFM_SETSTATUSTEXTA
#define BFFM_SETSELECTION BFFM_SETSELECTIONA

// Controls of the folder browser.
#define PK_BFF_TITLE 0x3742
#define PK_BFF_STATUS 0x3743
#define PK_BFF_TREE 0x3741
#define PK_BFF_NEWFOLDER 0x3746

// The chosen folder's item after OK, null after Cancel. Hidden folders are not
// shown. With BIF_NEWDIALOGSTYLE (and without BIF_NONEWFOLDERBUTTON) a button
// makes a new folder in the selected one.
LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFOA info);
#define SHBrowseForFolder SHBrowseForFolderA

// ---- File information and the system image lists -----------------------------------
struct SHFILEINFOA {
  HICON hIcon;
  int iIcon;
  DWORD dwAttributes;
  CHAR szDisplayName[MAX_PATH];
  CHAR szTypeName[80];
};
#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_OPENICON 0x000000002
#define SHGFI_USEFILEATTRIBUTES 0x000000010
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_SYSICONINDEX 0x000004000

// With SHGFI_SYSICONINDEX: answers the system image list (small or large, as a
// handle value) and sets iIcon to the entry's icon: 0 a file, 1 a folder, 2 an
// open folder (SHGFI_OPENICON). A path that does not exist is a file unless
// SHGFI_USEFILEATTRIBUTES gives FILE_ATTRIBUTE_DIRECTORY. SHGFI_DISPLAYNAME
// sets the last element of the path. Answers 0 for a null path or record.
DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD attributes, SHFILEINFOA* info, UINT size, UINT flags);
#define SHGetFileInfo SHGetFileInfoA
