#include "PKWFPIDialog.h"

#include <memory>
#include <string>

#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "kxThrowError.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKCaughtException.h"
#include "PKDialogsModule.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "qzw/qzNumber.h"
#include "win32/commdlg.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/user.h"

namespace PKTOOL {

int32_t PKWFPIDialog::s_previewOn = 1;

PKFPIManager* pkFileFormatPlugIns() { return pkGetAppHost()->GetFileFormatPlugIns(); }

int PKWFPIDialog::IsPreviewOn() { return s_previewOn; }

void PKWFPIDialog::SetPreviewOn(int on) { s_previewOn = on ? 1 : 0; }

PKWFPIDialog::PKWFPIDialog(int mask, uint32_t flags, HWND owner, const char* defaultName) : m_mask(mask) {
  const int opening = IsOpen();
  open = opening;
  PKAppHost* app = pkGetAppHost();
  KxFilePath folder;
  app->GetRememberedFolder(folder, opening ? kOpenFolder : kSaveFolder);
  const int filterIndex = app->GetFilterIndex(opening ? kOpenFilterKind : kSaveFilterKind);
  KxString filter;
  if (PKFPIManager* formats = pkFileFormatPlugIns()) formats->BuildFileFilter(filter, mask, opening, '|');
  Setup(opening, filter.GetStr(), flags, folder.GetPathString().GetStr(), filterIndex, owner);
  if (opening) {
    SetTemplate(kTemplateId);
    ofn.hInstance = pkDialogsModule();  // the child template is this library's
  }
  if (defaultName) m_defaultName = defaultName;
}

PKWFPIDialog::~PKWFPIDialog() { ClearPreview(); }

int PKWFPIDialog::DoModal() {
  const int answer = KxWFileDialog::DoModal();
  if (answer != 1) return answer;
  const int opening = IsOpen();
  PKAppHost* app = pkGetAppHost();
  KxFilePath folder;
  GetFolderPath(folder);
  app->SetRememberedFolder(folder, opening ? kOpenFolder : kSaveFolder);
  app->SetFilterIndex(chosenFilterIndex, opening ? kOpenFilterKind : kSaveFilterKind);
  return answer;
}

PKFPIModule* PKWFPIDialog::GetSelectedModule() const {
  PKFPIManager* formats = pkFileFormatPlugIns();
  if (!formats) return nullptr;
  const int index = chosenFilterIndex - 1;
  if (IsOpen() && index >= formats->CountModules(m_mask)) {
    KxFilePath path;
    GetPathAt(path, 0);
    return formats->FindModuleForFile(path, 0);
  }
  return formats->GetModule(index, m_mask);
}

void PKWFPIDialog::OnInitDone() {
  ::CheckDlgButton(m_hWnd, kPreviewCheckId, s_previewOn ? BST_CHECKED : BST_UNCHECKED);
  if (IsOpen() || m_defaultName.IsEmpty()) return;
  // The default name with the first pattern of the selected type: "name.png".
  char type[512] = "";
  ::GetDlgItemTextA(CommonDialog(), kTypeComboId, type, sizeof type);
  const std::string text(type);
  const size_t open = text.find('(');
  if (open == std::string::npos) return;
  const size_t end = text.find_first_of(";)", open + 1);
  std::string pattern = text.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
  if (!pattern.empty() && pattern[0] == '*') pattern.erase(0, 1);
  const std::string name = std::string(m_defaultName.GetStr()) + pattern;
  ::SendMessageA(CommonDialog(), CDM_SETCONTROLTEXT, kNameEditId, (LPARAM)name.c_str());
}

void PKWFPIDialog::ClearPreview() {
  if (m_preview) KxVOffscreen::DeleteOffscreen(m_preview);
  m_preview = nullptr;
  m_previewRect = KxRect();
  m_previewedPath.Empty();
}

void PKWFPIDialog::ReadPreview(const KxFilePath& path, PKFPIModule& module) {
  KxWaitCursor wait;
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> read(module.Import(path, 0), &KxVOffscreen::DeleteOffscreen);
  if (!read) kxThrowError(KXERR_USER_ABORT);
  RECT client{};
  ::GetClientRect(::GetDlgItem(m_hWnd, kPreviewId), &client);
  int fitWidth = client.right - client.left, fitHeight = client.bottom - client.top;
  qzCalcThumbSize(read->GetWidth(), read->GetHeight(), &fitWidth, &fitHeight);
  if (fitWidth < 1 || fitHeight < 1) kxThrowError(KXERR_INVALID_PARAMETER);
  const int left = client.left + (client.right - client.left - fitWidth) / 2;
  const int top = client.top + (client.bottom - client.top - fitHeight) / 2;
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> picture(KxVOffscreen::CreateOffscreen(24),
                                                                  &KxVOffscreen::DeleteOffscreen);
  if (!picture) kxThrowError(KXERR_INVALID_PARAMETER);
  picture->Create(kxGetVirtualMemory(), fitWidth, fitHeight, pkGetAppHost()->GetPageResolutionStandard());
  picture->ChangeResolution(0, 0, fitWidth, fitHeight, read.get(), 0, 0, read->GetWidth(), read->GetHeight(),
                            KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
  const int width = read->GetWidth(), height = read->GetHeight();
  read.reset();
  ClearPreview();
  m_preview = picture.release();
  m_previewRect = KxRect(left, top, left + fitWidth, top + fitHeight);
  m_previewedPath = path;
  KxString format, text;
  LoadDialogsString(format, kPixelsString);
  text.Format(format.GetStr(), width);
  ::SetDlgItemTextA(m_hWnd, kWidthId, text.GetStr());
  text.Format(format.GetStr(), height);
  ::SetDlgItemTextA(m_hWnd, kHeightId, text.GetStr());
}

void PKWFPIDialog::UpdatePreview() {
  if (!IsOpen() || !m_hWnd) return;
  try {
    char selected[MAX_PATH] = "";
    ::SendMessageA(CommonDialog(), CDM_GETFILEPATH, (WPARAM)sizeof selected, (LPARAM)selected);
    KxFilePath path(selected);
    PKFPIManager* formats = pkFileFormatPlugIns();
    PKFPIModule* module = nullptr;
    const bool candidate = s_previewOn && selected[0] && std::string(selected) != "/" && path.IsExistence() &&
                           !path.IsFolder();
    if (candidate && !m_previewedPath.IsEmpty() && path == m_previewedPath) {
      // The file on show stays as it is.
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      return;
    }
    if (candidate && formats) module = formats->FindModuleForFile(path, 0);
    bool shown = false;
    if (module) {
      try {
        ReadPreview(path, *module);
        shown = true;
      } catch (...) {
        // A file the plug-in cannot read shows no preview, without a message.
      }
    }
    if (!shown) {
      ClearPreview();
      ::SetDlgItemTextA(m_hWnd, kWidthId, "");
      ::SetDlgItemTextA(m_hWnd, kHeightId, "");
    }
  } catch (...) {
    pkAlertCaughtException(CommonDialog());
  }
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  ::InvalidateRect(::GetDlgItem(m_hWnd, kPreviewId), nullptr, FALSE);
}

void PKWFPIDialog::OnPreviewCheck() {
  SetPreviewOn(::IsDlgButtonChecked(m_hWnd, kPreviewCheckId) == BST_CHECKED ? 1 : 0);
  UpdatePreview();
}

void PKWFPIDialog::OnDrawPreview(const DRAWITEMSTRUCT& item) {
  const RECT& rc = item.rcItem;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (w <= 0 || h <= 0) return;
  HDC memory = ::CreateCompatibleDC(item.hDC);
  HBITMAP bitmap = ::CreateCompatibleBitmap(item.hDC, w, h);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  {
    RECT all{0, 0, w, h};
    ::FillRect(memory, &all, ::GetSysColorBrush(COLOR_BTNFACE));
    if (s_previewOn && m_preview) {
      KxGdi gdi(memory);
      PKBitmap::DrawOffscreen(gdi, m_previewRect.left, m_previewRect.top, m_previewRect.Width(),
                              m_previewRect.Height(), m_preview, 0, 0, m_preview->GetWidth(), m_preview->GetHeight());
    }
    ::DrawEdge(memory, &all, BDR_SUNKENINNER, BF_TOPLEFT | BF_SOFT);
    ::DrawEdge(memory, &all, BDR_SUNKENOUTER, BF_BOTTOMRIGHT | BF_SOFT);
  }
  ::BitBlt(item.hDC, rc.left, rc.top, w, h, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

int PKWFPIDialog::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                       DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_DRAWITEM && wParam == kPreviewId) {
    OnDrawPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kPreviewCheckId && HIWORD(wParam) == BN_CLICKED) {
    OnPreviewCheck();
    *result = 0;
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
