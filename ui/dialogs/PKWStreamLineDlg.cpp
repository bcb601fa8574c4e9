#include "PKWStreamLineDlg.h"

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKDialogsModule.h"
#include "PKFilterControl.h"
#include "PKFilterStreamLine.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr int kButtonIds[3] = {PKWStreamLineDlg::kHandButton, PKWStreamLineDlg::kMoveButton,
                               PKWStreamLineDlg::kMoveDrawingButton};
constexpr uint16_t kButtonBitmaps[3] = {163, 978, 169};
constexpr UINT kButtonHints[3] = {15313, 15314, 15315};
constexpr COLORREF kTransparent = RGB(255, 0, 255);
// The paste-mode texts by mode; a layer other than 2-bit offers black,
// transparent and black background only.
constexpr UINT kPasteModeTexts[5] = {15300, 15301, 15302, 15303, 15304};
constexpr int kOtherLayerModes[3] = {0, 2, 3};
}  // namespace

PKWStreamLineDlg::Placement& PKWStreamLineDlg::RememberedPlacement() {
  static Placement placement;
  return placement;
}

const PkDialogTemplate* PKWStreamLineDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWStreamLineDlg::BindControls() {
  for (int i = 0; i < 3; ++i) RegisterControl(&m_buttons[i], kButtonIds[i]);
}

KxWFlatButton* PKWStreamLineDlg::GetEditModeButton(int id) {
  for (int i = 0; i < 3; ++i)
    if (kButtonIds[i] == id) return &m_buttons[i];
  return nullptr;
}

void PKWStreamLineDlg::SetContext(PKPageDocument* document, PKFilterStreamLine* filter) {
  m_pDocument = document;
  m_pFilter = filter;
}

int PKWStreamLineDlg::OnInitDialog() {
  m_bClosing = 0;
  ::ShowWindow(::GetDlgItem(m_hWnd, IDOK), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDCANCEL), SW_HIDE);

  HWND list = ::GetDlgItem(m_hWnd, kPasteModeList);
  const PKLayer* layer = m_pFilter ? m_pFilter->GetLayer() : nullptr;
  m_bTwoBitList = layer && layer->GetBitDepth() == 2;
  KxString text;
  if (m_bTwoBitList) {
    for (UINT id : kPasteModeTexts) {
      LoadDialogsString(text, id);
      ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
    }
  } else {
    for (int mode : kOtherLayerModes) {
      LoadDialogsString(text, kPasteModeTexts[mode]);
      ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
    }
  }
  SelectPasteModeItem();

  const int editMode = m_pFilter ? m_pFilter->GetEditMode() : PKFilterStreamLine::kEditHand;
  for (int i = 0; i < 3; ++i) {
    KxWFlatButton& button = m_buttons[i];
    button.SetStyle(KxWFlatButton::kCheck, 0);
    if (HBITMAP picture = ::LoadBitmapA(pkDialogsModule(), MAKEINTRESOURCEA(kButtonBitmaps[i]))) {
      button.SetBitmap(picture, 0, 0, 0, 0, kTransparent);
      ::DeleteObject(picture);
    }
    LoadDialogsString(text, kButtonHints[i]);
    button.SetItemHint(text.GetStr(), 0, nullptr, 1);
    button.SetCheck(i == editMode, 0);
  }

  const Placement& place = RememberedPlacement();
  if (place.width != -1 && place.height != -1)
    ::MoveWindow(m_hWnd, place.left, place.top, place.width, place.height, FALSE);
  return 1;
}

void PKWStreamLineDlg::SelectPasteModeItem() {
  if (!m_pFilter) return;
  const int mode = m_pFilter->GetPasteModeForLayer();
  int item = mode;
  if (!m_bTwoBitList) item = mode == 2 ? 1 : mode == 3 ? 2 : 0;
  ::SendMessageA(::GetDlgItem(m_hWnd, kPasteModeList), CB_SETCURSEL, item, 0);
}

void PKWStreamLineDlg::OnDestroy() {
  // Notifications of the child controls while they go change nothing.
  m_bClosing = 1;
  RememberedPlacement().Keep(m_hWnd);
}

void PKWStreamLineDlg::OnEditModeClick(int id) {
  if (m_bClosing) return;
  for (int i = 0; i < 3; ++i) m_buttons[i].SetCheck(kButtonIds[i] == id, 1);
  const int mode = id == kHandButton ? PKFilterStreamLine::kEditHand
                   : id == kMoveButton ? PKFilterStreamLine::kEditMove
                                       : PKFilterStreamLine::kEditMoveDrawing;
  if (m_pDocument)
    if (PKFilterControl* control = m_pDocument->GetFilterControl()) control->SetDragLocked(mode != 0);
  if (m_pFilter) m_pFilter->SetEditMode(mode);
  if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_pDocument)) view->Update(0, 1);
}

int PKWStreamLineDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND && GetEditModeButton(LOWORD(wParam)) && HIWORD(wParam) == BN_CLICKED)
    return RunMapEntry(result, [this, wParam] { OnEditModeClick(LOWORD(wParam)); });
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_DESTROY) {
    OnDestroy();
    return 0;
  }
  return 0;
}

}  // namespace PKTOOL
