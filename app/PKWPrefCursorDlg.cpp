/*
 * Shows and edits the cursor type and direction kept for each of six tool kinds, with a preview of
 * the result. LoadControls fills both lists from the record; after that the change handlers look
 * up the selected tool, read or write its values and call ShowCursor to redraw. As the record is
 * current after each change, the page needs no SaveControls of its own.
 */
#include "PKWPrefCursorDlg.h"

#include "PKAppPreferences.h"
#include "PKDialogReflect.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKWApp.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// Kinds run without gaps from 15, so LoadControls turns a kind into a list entry by subtraction:
// kind 18 gives entry 3.
constexpr int kToolKinds[PKWPrefCursorDlg::kToolCount] = {15, 16, 17, 18, 19, 20};
constexpr unsigned kToolNames[PKWPrefCursorDlg::kToolCount] = {5001, 5002, 5003, 5004, 5005, 5007};
// Entry i of the type list is type i.
constexpr unsigned kTypeNames[PKWPrefCursorDlg::kTypeCount] = {5150, 5151, 5154, 5152, 5153, 5155};
constexpr int kArrowType = 1, kBrushSizeType = 5;

void Fill(HWND dialog, int id, const unsigned* strings, int count) {
  ::SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    // Starts empty so that a string that cannot be loaded still adds an entry, keeping the later
    // ones at their index.
    char text[128] = "";
    LoadStringA(pkAppModule(), strings[i], text, sizeof text);
    ::SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, (LPARAM)text);
  }
}

}  // namespace

PKWPrefCursorDlg::~PKWPrefCursorDlg() {
  if (m_preview) DestroyCursor(m_preview);
}

int PKWPrefCursorDlg::OnInitDialog() {
  LoadControls();
  return 1;
}

void PKWPrefCursorDlg::CopySection(const PKAppPreferences& source) { m_pPreferences->CopyCursorSettings(source); }

int PKWPrefCursorDlg::SelectedToolKind() const {
  const int entry = (int)::SendDlgItemMessageA(m_hWnd, kToolId, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 with nothing selected, which falls back to the first kind.
  return entry >= 0 && entry < kToolCount ? kToolKinds[entry] : kToolKinds[0];
}

void PKWPrefCursorDlg::LoadControls() {
  // The active tool's cursor is shown when it is a brush, else the pen's.
  int kind = kToolKinds[0];
  if (const PKTool* active = pkGetToolHost()->GetActiveTool()) {
    const int option = pkGetToolHost()->GetToolOptionKind(active->kind);
    // The range test keeps kind - 15 within entries 0 to 5.
    if ((option == 4 || option == 5) && active->kind >= 15 && active->kind <= 20) kind = active->kind;
  }
  Fill(m_hWnd, kToolId, kToolNames, kToolCount);
  ::SendDlgItemMessageA(m_hWnd, kToolId, CB_SETCURSEL, (WPARAM)(kind - kToolKinds[0]), 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so OnToolChange does not run and the rest is set here.
  // Masking with 7 keeps to the eight buttons: direction 9 becomes 1, button 1182.
  const int type = m_pPreferences->GetCursorType(kind), direction = m_pPreferences->GetCursorDirection(kind);
  ::CheckRadioButton(m_hWnd, kFirstDirectionId, kLastDirectionId, kFirstDirectionId + (direction & 7));
  Fill(m_hWnd, kTypeId, kTypeNames, kTypeCount);
  // Fill has just emptied the list, so an unknown type leaves it without a selection.
  if (type >= 0 && type < kTypeCount) ::SendDlgItemMessageA(m_hWnd, kTypeId, CB_SETCURSEL, (WPARAM)type, 0);
  ShowCursor(type, direction);
}

void PKWPrefCursorDlg::ShowCursor(int type, int direction) {
  // Only the arrow type has a direction to choose, so the buttons are hidden for the others.
  for (int id = kFirstDirectionId; id <= kLastDirectionId; ++id)
    ::ShowWindow(::GetDlgItem(m_hWnd, id), type == kArrowType ? SW_SHOW : SW_HIDE);
  const int resource = PKAppPreferences::GetToolCursorResource(type, direction);
  HCURSOR cursor = resource ? LoadCursorA(pkAppModule(), MAKEINTRESOURCEA(resource)) : nullptr;
  ::SendDlgItemMessageA(m_hWnd, kPreviewId, STM_SETICON, (WPARAM)cursor, 0);
  if (m_preview) DestroyCursor(m_preview);
  m_preview = cursor;
  ::ShowWindow(::GetDlgItem(m_hWnd, kSizeBitmapId), type == kBrushSizeType ? SW_SHOW : SW_HIDE);
}

void PKWPrefCursorDlg::OnToolChange() {
  const int kind = SelectedToolKind();
  const int type = m_pPreferences->GetCursorType(kind), direction = m_pPreferences->GetCursorDirection(kind);
  if (type < 0 || type >= kTypeCount) return;
  ::SendDlgItemMessageA(m_hWnd, kTypeId, CB_SETCURSEL, (WPARAM)type, 0);
  ::CheckRadioButton(m_hWnd, kFirstDirectionId, kLastDirectionId, kFirstDirectionId + (direction & 7));
  ShowCursor(type, direction);
}

void PKWPrefCursorDlg::OnTypeChange() {
  const int kind = SelectedToolKind();
  const int type = (int)::SendDlgItemMessageA(m_hWnd, kTypeId, CB_GETCURSEL, 0, 0);
  // -1 means nothing is selected and must not reach the record.
  if (type < 0) return;
  m_pPreferences->SetCursorType(kind, type);
  ShowCursor(type, m_pPreferences->GetCursorDirection(kind));
}

void PKWPrefCursorDlg::OnDirection(int id) {
  // The button ids are consecutive: id 1184 is direction 3.
  const int kind = SelectedToolKind(), direction = id - kFirstDirectionId;
  m_pPreferences->SetCursorDirection(kind, direction);
  ShowCursor(m_pPreferences->GetCursorType(kind), direction);
}

int PKWPrefCursorDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kToolId && code == CBN_SELCHANGE) {
      OnToolChange();
      return 1;
    }
    if (id == kTypeId && code == CBN_SELCHANGE) {
      OnTypeChange();
      return 1;
    }
    if (id >= kFirstDirectionId && id <= kLastDirectionId && code == BN_CLICKED) {
      OnDirection(id);
      return 1;
    }
  }
  // For messages not handled above, other commands included, this call's answer decides whether
  // they count as handled.
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
