/*
 * Answers a selection change in the common open dialog by resolving the focused path to one page
 * file, reading that page's information and the JPEG beside it, and filling the child template's
 * text items. The results live in two owned pointers, m_pPageInfo and m_pThumbnail, which the
 * owner-drawn picture reads when Windows sends WM_DRAWITEM. A selection change only invalidates
 * the picture control, so the later paint uses whatever the pointers hold by then. They must
 * therefore be null or valid whenever messages can be dispatched, including while an alert is up.
 */
#include "PKWOpenDocDlg.h"

#include <cstdio>
#include <cstring>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "KxGdi.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKBitmap.h"
#include "PKCaughtException.h"
#include "PKDialogsModule.h"
#include "PKJpegImage.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPagePreviewParts.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// A page file that fails the program's file-flags check is a protected file.
constexpr int kErrProtected1 = 0x20012EE5;
constexpr int kErrProtected2 = 0x20012EE8;
constexpr int kErrBadName = 0x2001000B;

// FillDataItems sets these same five items; one added there belongs here too, or it would keep
// showing the previous page's text.
const int kDataIds[] = {PKWOpenDocDlg::kResolutionId, PKWOpenDocDlg::kPaperId, PKWOpenDocDlg::kFinishId,
                        PKWOpenDocDlg::kFrameId, PKWOpenDocDlg::kBleedId};

bool HasExtension(const KxFilePath& path, const char* extension) { return path.IsExtensionFile(extension); }

// The first page of a story: its folder's sub-folders in the order the file
// system lists them (hidden ones skipped), the first holding a visible page.
int FindFirstStoryPage(KxFilePath& page, const KxFilePath& story) {
  KxFilePath folder;
  story.GetFolderPath(folder);
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (!find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    // Tested on top of IsHidden, so a folder named .tmp is passed over whatever its hidden flag
    // says.
    if (name.GetStr()[0] == '.') continue;
    KxFilePath sub(folder);
    sub += name;
    if (FindPageFileInFolder(page, sub)) return 1;
  }
  return 0;
}

}  // namespace

PKWOpenDocDlg::PKWOpenDocDlg(const char* folder, int filterIndex, unsigned filterStringId, HWND owner) {
  KxString filter;
  LoadDialogsString(filter, filterStringId);
  // OFN_EXPLORER is needed for the CDM_GETFILEPATH message that FocusedPath sends.
  Setup(1, filter.GetStr(), OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, folder, filterIndex, owner);
  SetTemplate(kTemplateId);
  ofn.hInstance = pkDialogsModule();  // the child template is this library's
}

PKWOpenDocDlg::~PKWOpenDocDlg() { ClearDocument(); }

// Deleting and nulling go together, so a later paint or getter sees null instead of a freed
// object, and a repeated call has no effect.
void PKWOpenDocDlg::ClearDocument() {
  delete m_pPageInfo;
  m_pPageInfo = nullptr;
  delete m_pThumbnail;
  m_pThumbnail = nullptr;
}

void PKWOpenDocDlg::FocusedPath(char* out, int size) const {
  // Terminated first, so the caller reads an empty string if the dialog writes nothing; size must
  // be at least 1.
  out[0] = 0;
  ::SendMessageA(CommonDialog(), CDM_GETFILEPATH, (WPARAM)size, (LPARAM)out);
}

void PKWOpenDocDlg::EmptyDataItems() {
  for (int id : kDataIds) ::SetDlgItemTextA(m_hWnd, id, "");
}

void PKWOpenDocDlg::ShowProtected(int show) {
  ::ShowWindow(::GetDlgItem(m_hWnd, kProtectedId), show ? SW_SHOWNA : SW_HIDE);
}

void PKWOpenDocDlg::RepaintPicture() { ::InvalidateRect(::GetDlgItem(m_hWnd, kPictureId), nullptr, TRUE); }

// From the page lookup onwards, each way out brings the pointers, the text items, the notice and
// the picture up to date together, so nothing of the previously focused file stays visible.
void PKWOpenDocDlg::OnSelectionChanged() {
  char focused[MAX_PATH] = "";
  FocusedPath(focused, sizeof focused);
  // 2. The page file: the focused page, or a story's first page in folder order.
  KxFilePath path(focused);
  KxFilePath page;
  bool found = false;
  if (focused[0] && path.IsExistence() && !path.IsFolder()) {
    if (HasExtension(path, "qpg")) {
      page = path;
      found = true;
    } else if (HasExtension(path, "qst")) {
      KxString name;
      path.GetFileName(name);
      if (name.GetStr()[0] == '.') {
        KxAlert alert;
        alert.SetAlertID(0xFFFFFFFFu, kErrBadName);
        alert.doAlert(CommonDialog());
        return;
      }
      found = FindFirstStoryPage(page, path) != 0;
    }
  }
  // 3.
  if (!found) {
    ClearDocument();
    EmptyDataItems();
    ShowProtected(0);
    RepaintPicture();
    return;
  }
  // 4.
  {
    KxWaitCursor wait;
    // The object is reused from one selection to the next and allocated again only after
    // ClearDocument has dropped it.
    if (!m_pPageInfo) m_pPageInfo = new PKPageInfo;
    try {
      PKPageDocument::ReadPageInfoFromFile(*m_pPageInfo, page);
    } catch (const KxException& e) {
      const int code = e.GetErrorCode();
      // Cleared before any alert, because a modal alert dispatches messages and the picture could
      // be painted from a half-read object.
      ClearDocument();
      EmptyDataItems();
      if (code == kErrProtected1 || code == kErrProtected2) {
        ShowProtected(1);
      } else {
        ShowProtected(0);
        pkAlertCaughtException(CommonDialog());
      }
      RepaintPicture();
      return;
    } catch (...) {
      ClearDocument();
      EmptyDataItems();
      ShowProtected(0);
      pkAlertCaughtException(CommonDialog());
      RepaintPicture();
      return;
    }
    // 5. The thumbnail beside the page file; a damaged one leaves none.
    ShowProtected(0);
    // The old picture goes before the new one is looked for; otherwise a page without a JPEG would
    // show its predecessor's.
    delete m_pThumbnail;
    m_pThumbnail = nullptr;
    KxFilePath thumbnail(page);
    // For example, page0001.qpg leads to page0001.jpg in the same folder.
    thumbnail.ChangeExtension("jpg");
    if (thumbnail.IsExistence()) {
      try {
        // A failure here stays local: the page information is already read, so the sizes still
        // appear.
        m_pThumbnail = ReadJpegFileToOffscreen(thumbnail, -1);
      } catch (...) {
        m_pThumbnail = nullptr;
      }
    }
  }
  // 6.
  FillDataItems();
  RepaintPicture();
}

// Needs a non-null m_pPageInfo, which holds because the one call follows a successful read.
void PKWOpenDocDlg::FillDataItems() {
  const PKPageInfo& info = *m_pPageInfo;
  char text[128];
  // The cast drops any fraction, so 599.9 shows as 599 dpi.
  std::snprintf(text, sizeof text, "%d dpi", static_cast<int>(info.GetBaseResolution()));
  ::SetDlgItemTextA(m_hWnd, kResolutionId, text);
  ::SetDlgItemTextA(m_hWnd, kPaperId, pkPageSizeText(info.GetPageWidth(), info.GetPageHeight()).GetStr());
  const KxString finish = pkPageSizeText(info.GetEffectiveFinishWidth(), info.GetEffectiveFinishHeight());
  ::SetDlgItemTextA(m_hWnd, kFinishId, finish.GetStr());
  const KxString frame = pkPageSizeText(info.GetEffectiveFrameWidth(), info.GetEffectiveFrameHeight());
  ::SetDlgItemTextA(m_hWnd, kFrameId, frame.GetStr());
  std::snprintf(text, sizeof text, "%4.2f mm", info.GetEffectiveBleed().GetAs(KxLength::kUnitMillimeter));
  ::SetDlgItemTextA(m_hWnd, kBleedId, text);
}

void PKWOpenDocDlg::DrawPreview(const DRAWITEMSTRUCT& item) { pkDrawPagePreviewItem(item, m_pPageInfo, m_pThumbnail); }

int PKWOpenDocDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  if (mapId) return 0;
  // Returning 0 after hiding the notice leaves the message unhandled, so normal initialisation
  // goes on.
  if (message == WM_INITDIALOG) {
    ShowProtected(0);
    return 0;
  }
  // For WM_DRAWITEM, wParam is the control's id, and the structure behind lParam is valid only
  // during the message, so the drawing is done here.
  if (message == WM_DRAWITEM && wParam == kPictureId) {
    DrawPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
