#include "PKWPrefMemoryDlg.h"

#include "KxFilePath.h"
#include "KxString.h"
#include "KxVirtualMemory.h"
#include "PKAppPreferences.h"
#include "PKDialogReflect.h"
#include "PKPrefPageSlider.h"
#include "PKWApp.h"
#include "kxwBrowseForFolder.h"
#include "kxwSystemServices.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr unsigned kBrowseTitle = 14110;

void ShowBytes(HWND dialog, int id, uint64_t bytes) {
  KxString text;
  ::SetDlgItemTextA(dialog, id, text.ByteToString((int64_t)bytes));
}

}  // namespace

void PKWPrefMemoryDlg::BindControls() {
  RegisterControl(&m_folder, kFolderId);
  RegisterControl(&m_share, kShareId);
}

int PKWPrefMemoryDlg::OnInitDialog() {
  m_folder.SetMode(KxWEdit::kPath, 0);
  m_share.SetRealFormat(0.0, 80.0, 20.0, 50.0, 0, nullptr);
  m_share.SetUnitText("%");
  m_shareSlider.m_nPageStep = 10;
  pkAttachSliderAt(m_hWnd, kShareSliderId, m_share, m_shareSlider, m_shareButton, 0);
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  kxwGlobalMemoryStatus(&status);
  ShowBytes(m_hWnd, kPhysicalId, status.ullTotalPhys);
  ::SendDlgItemMessageA(m_hWnd, kIconId, STM_SETICON, (WPARAM)LoadIconA(nullptr, IDI_INFORMATION), 0);
  LoadControls();
  return 1;
}

void PKWPrefMemoryDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyMemorySettings(source); }

void PKWPrefMemoryDlg::LoadControls() {
  const PKAppPreferences& p = *m_pPreferences;
  ::CheckRadioButton(m_hWnd, kSystemFolderId, kChosenFolderId, p.MemoryFolderSetting ? kChosenFolderId : kSystemFolderId);
  m_folder.SetPath(p.MemoryFolderPath);
  ::EnableWindow(m_folder.GetHandle(), p.MemoryFolderSetting ? TRUE : FALSE);
  ::EnableWindow(::GetDlgItem(m_hWnd, kBrowseId), p.MemoryFolderSetting ? TRUE : FALSE);
  UpdateFreeSpace();
  ::CheckRadioButton(m_hWnd, kAutomaticId, kShareModeId, p.MemoryAllocateProcess ? kShareModeId : kAutomaticId);
  m_share.SetInt((int)p.MemoryAllocatePercent);
  ::EnableWindow(m_share.GetHandle(), p.MemoryAllocateProcess ? TRUE : FALSE);
  ::EnableWindow(m_shareButton.GetHandle(), p.MemoryAllocateProcess ? TRUE : FALSE);
  UpdateAllocation();
}

int PKWPrefMemoryDlg::SaveControls() {
  PKAppPreferences& p = *m_pPreferences;
  if (::IsDlgButtonChecked(m_hWnd, kChosenFolderId) == BST_CHECKED) {
    KxString text;
    m_folder.GetTextWithoutUnit(text);
    p.MemoryFolderPath = KxFilePath(text.GetStr());
  }
  if (::IsDlgButtonChecked(m_hWnd, kShareModeId) == BST_CHECKED) {
    int share = 50;
    m_share.GetInt(&share, 0);
    p.MemoryAllocatePercent = (uint32_t)share;
  }
  return 1;
}

void PKWPrefMemoryDlg::UpdateFreeSpace() {
  KxFilePath folder;
  if (m_pPreferences->MemoryFolderSetting)
    folder = m_pPreferences->MemoryFolderPath;
  else if (PKWApp* app = pkGetApp())
    app->GetTempFolder(&folder);
  if (!folder.IsEmpty() && folder.IsExistence())
    ShowBytes(m_hWnd, kFreeSpaceId, KxFilePath::GetDiskFreeSpaceA(folder));
  else
    ::SetDlgItemTextA(m_hWnd, kFreeSpaceId, "-");
}

void PKWPrefMemoryDlg::UpdateAllocation() {
  ShowBytes(m_hWnd, kPoolSizeId,
            kxGetAllocateMemorySize(m_pPreferences->MemoryAllocateProcess, (int)m_pPreferences->MemoryAllocatePercent));
}

void PKWPrefMemoryDlg::OnFolderMode() {
  const int chosen = ::IsDlgButtonChecked(m_hWnd, kChosenFolderId) == BST_CHECKED ? 1 : 0;
  m_pPreferences->MemoryFolderSetting = chosen;
  ::EnableWindow(m_folder.GetHandle(), chosen);
  ::EnableWindow(::GetDlgItem(m_hWnd, kBrowseId), chosen);
  UpdateFreeSpace();
}

void PKWPrefMemoryDlg::OnAllocationMode() {
  const int share = ::IsDlgButtonChecked(m_hWnd, kShareModeId) == BST_CHECKED ? 1 : 0;
  m_pPreferences->MemoryAllocateProcess = share;
  ::EnableWindow(m_share.GetHandle(), share);
  ::EnableWindow(m_shareButton.GetHandle(), share);
  UpdateAllocation();
}

void PKWPrefMemoryDlg::OnPercentChange() {
  KxString text;
  if (!m_share.GetTextWithoutUnit(text)) return;
  const int value = text.GetINT32();
  // A value being typed (a first digit) changes nothing until it is in range.
  if (value < 20 || value > 80) return;
  m_pPreferences->MemoryAllocatePercent = (uint32_t)value;
  UpdateAllocation();
}

void PKWPrefMemoryDlg::OnBrowseFolder() {
  char path[4096] = {};
  KxString current;
  m_folder.GetTextWithoutUnit(current);
  snprintf(path, sizeof path, "%s", current.GetStr());
  char title[128] = {};
  LoadStringA(pkAppModule(), kBrowseTitle, title, sizeof title);
  if (!kxwBrowseForFolder(m_hWnd, path, 0, title, 1, nullptr)) return;
  KxFilePath chosen(path);
  m_folder.SetPath(chosen);
  m_pPreferences->MemoryFolderPath = chosen;
  UpdateFreeSpace();
}

int PKWPrefMemoryDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kBrowseId && code == BN_CLICKED) {
      OnBrowseFolder();
      return 1;
    }
    if ((id == kSystemFolderId || id == kChosenFolderId) && code == BN_CLICKED) {
      OnFolderMode();
      return 1;
    }
    if ((id == kAutomaticId || id == kShareModeId) && code == BN_CLICKED) {
      OnAllocationMode();
      return 1;
    }
    if (id == kShareId && code == EN_CHANGE) {
      OnPercentChange();
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
