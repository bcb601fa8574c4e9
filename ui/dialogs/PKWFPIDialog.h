// The open and save dialog for image files. The file types it offers are the
// file-format plug-ins whose capabilities hold every bit the caller asks for
// (1 import, 2 export, 4 layered; bit 0 set makes an open dialog), so a new
// plug-in is offered by every image dialog at once. An open dialog shows the
// picture under the selection and its size in pixels when the preview switch
// is on; the switch is shared by every instance and kept by the application
// in its preferences. The dialog remembers, per direction, the folder and the
// file type of its last confirmed run, and tells the caller which plug-in
// reads or writes the chosen file.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxWFileDialogImpl.h"

class KxVOffscreen;
class PKFPIModule;
class PKFPIManager;

namespace PKTOOL {

class PKWFPIDialog : public KxWFileDialogImpl {
 public:
  enum : int {
    kTemplateId = 623, kPreviewId = 1077, kWidthId = 1314, kHeightId = 1315, kPreviewCheckId = 1359,
    kTypeComboId = 1136, kNameEditId = 1152,
  };
  enum : int { kMaskImport = 1, kMaskExport = 2, kMaskLayered = 4 };
  // The remembered folders (open, save) and file-type kinds (open, save).
  enum : int { kOpenFolder = 4, kSaveFolder = 5, kOpenFilterKind = 1, kSaveFilterKind = 2 };
  static constexpr uint32_t kPixelsString = 10024;

  PKWFPIDialog(int mask, uint32_t flags, HWND owner, const char* defaultName);
  ~PKWFPIDialog() override;

  // 1 after OK (the chosen file's folder and file type are remembered), any
  // other value after a cancel, which remembers nothing.
  int DoModal() override;
  // The plug-in that reads or writes the chosen file: the chosen type's, or
  // for the all-images entry the first plug-in of any capability that lists
  // the file's extension; null when none does.
  PKFPIModule* GetSelectedModule() const;

  static int IsPreviewOn();
  static void SetPreviewOn(int on);

  void OnInitDone() override;
  void OnSelChange() override { UpdatePreview(); }
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Reads the file under the selection into the preview (open dialog only).
  void UpdatePreview();
  void OnPreviewCheck();
  void OnDrawPreview(const DRAWITEMSTRUCT& item);

  int IsOpen() const { return (m_mask & kMaskImport) ? 1 : 0; }
  const KxVOffscreen* GetPreviewImage() const { return m_preview; }
  const KxRect& GetPreviewRect() const { return m_previewRect; }
  const KxFilePath& GetPreviewedPath() const { return m_previewedPath; }

 private:
  HWND CommonDialog() const { return ::GetParent(m_hWnd); }
  void ClearPreview();
  void ReadPreview(const KxFilePath& path, PKFPIModule& module);

  int32_t m_mask = 0;
  KxString m_defaultName;
  KxVOffscreen* m_preview = nullptr;  // owned, 24 bits
  KxRect m_previewRect;
  KxFilePath m_previewedPath;

  static int32_t s_previewOn;
};

// The program's file-format plug-in list; null without an application.
PKFPIManager* pkFileFormatPlugIns();

}  // namespace PKTOOL
