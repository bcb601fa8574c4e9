#include "KxWFileDialog.h"

#include <cstring>
#include <strings.h>

#include "kxwWindowState.h"
#include "qzw/qzPath.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/shell.h"
#include "win32/user.h"

int KxWFileDialog::s_filterCount = 0;
int KxWFileDialog::s_filterSelection = 0;

namespace {
// Copies text into a fixed buffer when it fits; otherwise the buffer stays empty.
void CopyIfFits(char* out, size_t size, const char* text) {
  out[0] = 0;
  size_t n = std::strlen(text);
  if (n < size) std::memcpy(out, text, n + 1);
}
}  // namespace

KxWFileDialog::KxWFileDialog() {
  std::memset(&ofn, 0, sizeof ofn);
  file[0] = fileTitle[0] = initialDir[0] = 0;
}

KxWFileDialog::KxWFileDialog(int open, unsigned filterStringId, uint32_t flags, const char* path, int filterIndex,
                             HWND owner)
    : KxWFileDialog() {
  this->open = open;
  Setup(open, filterStringId, flags, path, filterIndex, owner);
}

KxWFileDialog::KxWFileDialog(int open, const char* filterText, uint32_t flags, const char* path, int filterIndex,
                             HWND owner)
    : KxWFileDialog() {
  this->open = open;
  Setup(open, filterText, flags, path, filterIndex, owner);
}

KxWFileDialog::~KxWFileDialog() { ClearPaths(); }

void KxWFileDialog::ClearPaths() {
  for (int i = 0; i < paths.GetCount(); ++i) delete paths[i];
  paths.SetSize(0);
}

void KxWFileDialog::Setup(int open, unsigned filterStringId, uint32_t flags, const char* path, int filterIndex,
                          HWND owner) {
  char text[1024] = "";
  LoadStringA(kxwGetInstanceHandle(), filterStringId, text, sizeof text);
  Setup(open, text, flags, path, filterIndex, owner);
}

void KxWFileDialog::Setup(int open, const char* filterText, uint32_t flags, const char* path, int filterIndex,
                          HWND owner) {
  this->open = open;
  // The last character separates the parts; each becomes a NUL, so the list
  // ends with two.
  filter = filterText ? filterText : "";
  if (int n = filter.GetLength()) filter.Replace(filter[n - 1], '\0');
  if (!owner) owner = kxwGetMainWnd();
  file[0] = fileTitle[0] = initialDir[0] = 0;
  if (path && *path) {
    if (PathIsDirectoryA(path)) {
      CopyIfFits(initialDir, sizeof initialDir, path);
    } else {
      KxFilePath full(path), folder;
      full.GetFolderPath(folder);
      CopyIfFits(initialDir, sizeof initialDir, folder);
      KxString name;
      full.GetFileName(name);
      CopyIfFits(file, sizeof file, name);
    }
  }
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = 88;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.IsEmpty() ? nullptr : filter.GetStr();
  ofn.nFilterIndex = (DWORD)filterIndex;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = fileTitle;
  ofn.nMaxFileTitle = sizeof fileTitle;
  ofn.lpstrInitialDir = initialDir;
  ofn.Flags = flags;
  ofn.lpstrTitle = fileTitle;  // empty while the dialog opens: the default title shows
}

int KxWFileDialog::DoModal() {
  ClearPaths();
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion <= 4 &&
      version.dwMinorVersion <= 10)
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  kxwModalDlgInitialize(nullptr, 0);
  int ok = open == 1 ? RunOpen() : RunSave();
  kxwModalDlgDestroy(nullptr);
  if (!ok) return 2;
  if (ofn.Flags & OFN_ALLOWMULTISELECT) {
    size_t first = std::strlen(file);
    if (first + 1 < sizeof file && file[first + 1]) {
      // A folder followed by names, up to the empty one.
      for (size_t at = first + 1; at < sizeof file && file[at];) {
        size_t n = strnlen(file + at, sizeof file - at);
        KxFilePath* p = new KxFilePath(file);
        *p += KxString(std::string(file + at, n).c_str());
        paths.Add(p);
        at += n + 1;
      }
    } else {
      paths.Add(new KxFilePath(file));
    }
  }
  chosenFilterIndex = s_filterSelection + 1;
  return 1;
}

int KxWFileDialog::RunOpen() {
  ofn.Flags |= OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
  ofn.lpfnHook = &KxWFileDialog::PlainHook;
  return GetOpenFileNameA(&ofn);
}

int KxWFileDialog::RunSave() {
  ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
  ofn.lpfnHook = &KxWFileDialog::ExtensionHook;
  return GetSaveFileNameA(&ofn);
}

void KxWFileDialog::GetPathAt(KxFilePath& out, int index) const {
  if (ofn.Flags & OFN_ALLOWMULTISELECT) {
    if (index >= 0 && index < paths.GetCount()) out = *paths[index];
    else out.Empty();
    return;
  }
  out = file;
}

void KxWFileDialog::GetFolderPath(KxFilePath& out) const {
  KxFilePath first;
  if ((ofn.Flags & OFN_ALLOWMULTISELECT) && paths.GetCount() > 0) first = *paths[0];
  else first = file;
  first.GetFolderPath(out);
}

void KxWFileDialog::RecordFileType(HWND dialog) {
  s_filterCount = (int)SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0);
  s_filterSelection = (int)SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
}

int KxWFileDialog::ApplyExtensionRule(HWND hook, UINT code) {
  HWND dialog = GetParent(hook);
  char name[260] = "";
  LRESULT need = SendMessageA(dialog, CDM_GETSPEC, sizeof name, (LPARAM)name);
  if (need <= 1 || need > (LRESULT)sizeof name || !name[0]) return -1;
  // The type's extension: the first pattern inside the parentheses of the
  // type's text, without its "*.".
  char type[512] = "";
  GetDlgItemTextA(dialog, cmb1, type, sizeof type);
  const char* open = std::strchr(type, '(');
  if (!open) return 0;
  std::string pattern(open + 1);
  pattern = pattern.substr(0, pattern.find_first_of(";)"));
  if (pattern.size() <= 2) return 0;
  std::string extension = pattern.substr(2);
  // A type of every file ("*.*") names no extension to enforce.
  if (extension.find_first_of("*?") != std::string::npos) return 0;
  char current[260] = "";
  qzCopyExtension(name, current, sizeof current);
  if (strcasecmp(current, extension.c_str()) == 0) return 0;
  if (!qzwChangeFileType(name, sizeof name, extension.c_str())) return 0;
  SendMessageA(dialog, CDM_SETCONTROLTEXT, edt1, (LPARAM)name);
  if (code != CDN_FILEOK) return 0;
  SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
  return 1;
}

UINT_PTR KxWFileDialog::PlainHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return 0;
  auto* n = (OFNOTIFYA*)lParam;
  if (n->hdr.code == CDN_INITDONE) kxwCenterDialog(GetParent(hook));
  else if (n->hdr.code == CDN_FILEOK) RecordFileType(GetParent(hook));
  return 0;
}

UINT_PTR KxWFileDialog::ExtensionHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_NOTIFY || !lParam) return 0;
  auto* n = (OFNOTIFYA*)lParam;
  switch (n->hdr.code) {
    case CDN_INITDONE: kxwCenterDialog(GetParent(hook)); break;
    case CDN_TYPECHANGE: ApplyExtensionRule(hook, CDN_TYPECHANGE); break;
    case CDN_FILEOK:
      if (ApplyExtensionRule(hook, CDN_FILEOK) == 1) return 1;
      RecordFileType(GetParent(hook));
      break;
  }
  return 0;
}
