#include "PKWPrintPictureForStoryDlg.h"

#include "KxString.h"
#include "PKDialogsModule.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr int kFreeSize = 6;
}  // namespace

PKWPrintPictureForStoryDlg::PKWPrintPictureForStoryDlg() : PKWOutputCommonDlg(kPrintKind) {}

PKWPrintPictureForStoryDlg::~PKWPrintPictureForStoryDlg() = default;

const PkDialogTemplate* PKWPrintPictureForStoryDlg::GetTemplate() { return LoadDialogsTemplate(GetTemplateId()); }

void PKWPrintPictureForStoryDlg::Prepare(const PKPrintSettings& settings) {
  m_current = settings;
  m_initial = settings;
  // A story is never printed at a free size.
  if (m_current.OutputSize == kFreeSize) m_current.OutputSize = 0;
  if (m_initial.OutputSize == kFreeSize) m_initial.OutputSize = 0;
  m_pDetails = &m_current.Details;
  m_pDocument = nullptr;
  m_nResult = kCancelled;
}

int PKWPrintPictureForStoryDlg::OnInitDialog() {
  PKWOutputCommonDlg::OnInitDialog();
  for (int id = kActualSizeId; id <= kFreeSizeId; ++id) SetCheck(id, 0);
  HWND kinds = ::GetDlgItem(m_hWnd, kSheetKindId);
  ::SendMessageA(kinds, CB_RESETCONTENT, 0, 0);
  for (uint32_t text : {kSpreadText, kFourPagesText}) {
    KxString s;
    LoadDialogsString(s, text);
    ::SendMessageA(kinds, CB_ADDSTRING, 0, (LPARAM)s.GetStr());
  }
  ::SendMessageA(kinds, CB_SETCURSEL, 0, 0);
  EnableItem(kSheetKindId, 0);
  if (m_current.OutputSize == kFreeSize) m_current.OutputSize = 0;
  switch (m_current.OutputSize) {
    case 1: SetCheck(kFitId, 1); break;
    case 2: SetCheck(kFoldedId, 1); break;
    case 3: SetCheck(kActualPixelsId, 1); break;
    case 4:
    case 5:
      SetCheck(kSheetId, 1);
      ::SendMessageA(kinds, CB_SETCURSEL, m_current.OutputSize == 5 ? 1 : 0, 0);
      EnableItem(kSheetKindId, 1);
      break;
    default: SetCheck(kActualSizeId, 1); break;
  }
  SetCheck(kSeparateId, m_current.Separate);
  // The areas and the splitting as the size mode shown offers them.
  for (int id = kActualSizeId; id <= kFreeSizeId; ++id)
    if (IsChecked(id)) {
      OnSizeMode(id);
      break;
    }
  m_nResult = kCancelled;
  return 1;
}

void PKWPrintPictureForStoryDlg::OnSizeMode(int id) {
  const PKOutputDetails& d = m_current.Details;
  const int tombow = d.HasTombow != 0;
  EnableItem(kSheetKindId, 0);
  int framed = 0, whole = 0, selection = 0, separate = 0;
  switch (id) {
    case kSheetId:
      framed = tombow, whole = 1;
      EnableItem(kSheetKindId, 1);
      break;
    case kFoldedId: break;
    case kFitId: framed = tombow, whole = 1, selection = d.HasSelection != 0; break;
    default: framed = tombow, whole = 1, selection = d.HasSelection != 0, separate = 1; break;
  }
  EnableItem(kAreaFinishId, framed);
  EnableItem(kAreaBleedId, framed);
  EnableItem(kAreaWholeId, whole);
  EnableItem(kAreaSelectionId, selection);
  EnableItem(kSeparateId, separate);
  if (id == kSheetId &&
      (IsChecked(kAreaSelectionId) || (!framed && (IsChecked(kAreaFinishId) || IsChecked(kAreaBleedId))))) {
    for (int area : {int(kAreaFinishId), int(kAreaBleedId), int(kAreaSelectionId)}) SetCheck(area, 0);
    SetCheck(kAreaWholeId, 1);
  }
}

int PKWPrintPictureForStoryDlg::OnOK() {
  PKPrintSettings& s = m_current;
  const int sheetKind = int(::SendDlgItemMessageA(m_hWnd, kSheetKindId, CB_GETCURSEL, 0, 0));
  const struct {
    int id;
    int32_t mode;
  } radios[] = {{kActualSizeId, 0}, {kActualPixelsId, 3}, {kFitId, 1},
                {kFoldedId, 2},     {kSheetId, sheetKind == 1 ? 5 : 4}, {kFreeSizeId, kFreeSize}};
  for (const auto& r : radios)
    if (IsChecked(r.id)) {
      s.OutputSize = r.mode;
      break;
    }
  s.Separate = IsChecked(kSeparateId);
  PKWOutputCommonDlg::OnOK();
  m_nResult = kOk;
  return 1;
}

int PKWPrintPictureForStoryDlg::OnCancel() {
  PKWOutputCommonDlg::OnCancel();
  m_nResult = kCancelled;
  return 1;
}

int PKWPrintPictureForStoryDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                     LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id >= kActualSizeId && id <= kFreeSizeId) {
      OnSizeMode(id);
      *result = 0;
      return 1;
    }
    if (id == kPrintNowId) {
      if (OnOK()) {
        m_nResult = kPrint;
        Destroy();
      }
      *result = 0;
      return 1;
    }
  }
  return PKWOutputCommonDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
