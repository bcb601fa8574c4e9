// The program's file choice over the system's open and save dialogs: the
// filter list from one text whose last character separates its parts, the
// initial folder and name from one path, the dialog run inside the library's
// modal bracket, a multiple selection split into full paths, the chosen file
// type recorded, and in the save dialog the typed name's extension kept in
// step with the chosen type.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxTArray.h"
#include "win32/commdlg.h"

class KxWFileDialog {
 public:
  KxWFileDialog();
  KxWFileDialog(int open, unsigned filterStringId, uint32_t flags, const char* path, int filterIndex, HWND owner);
  KxWFileDialog(int open, const char* filterText, uint32_t flags, const char* path, int filterIndex, HWND owner);
  virtual ~KxWFileDialog();
  KxWFileDialog(const KxWFileDialog&) = delete;
  KxWFileDialog& operator=(const KxWFileDialog&) = delete;

  virtual void Setup(int open, unsigned filterStringId, uint32_t flags, const char* path, int filterIndex,
                     HWND owner);
  virtual void Setup(int open, const char* filterText, uint32_t flags, const char* path, int filterIndex,
                     HWND owner);
  // 1 after OK, 2 after Cancel or a failure of the system dialog.
  virtual int DoModal();
  // Non-zero when the system dialog confirmed a name.
  virtual int RunOpen();
  virtual int RunSave();

  // With OFN_ALLOWMULTISELECT the index-th chosen path (empty when there is
  // none), else the chosen file.
  void GetPathAt(KxFilePath& out, int index) const;
  void GetFolderPath(KxFilePath& out) const;
  int GetPathCount() const { return paths.GetCount(); }

  OPENFILENAMEA ofn;
  int32_t open = 1;
  char file[4096];
  char fileTitle[256];
  char initialDir[256];
  int32_t chosenFilterIndex = 0;  // after OK: the 1-based file type chosen
  KxString filter;
  KxTArray<KxFilePath*> paths;

  // The hooks the dialogs run with: centring and the type record, and in the
  // save dialog the extension rule.
  static UINT_PTR PlainHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
  static UINT_PTR ExtensionHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
  // The extension rule on CDN_FILEOK or CDN_TYPECHANGE: -1 when nothing is
  // typed, 1 when the name was corrected on CDN_FILEOK (the OK is refused),
  // else 0.
  static int ApplyExtensionRule(HWND hook, UINT code);
  // Records the count and selection of the file-type list of the dialog.
  static void RecordFileType(HWND dialog);

 protected:
  void ClearPaths();

  // The file-type selection recorded at the last accepted OK, shared by every
  // file dialog of the process (one runs at a time).
  static int s_filterCount;
  static int s_filterSelection;
};
