#include "PKWLayerMoveOptionView.h"

#include "KxString.h"
#include "PKLayerMoveParam.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

// The lists' entries: the tone-layer moves, then the action records.
constexpr uint32_t kFirstToneMoveString = 5350, kToneMoveCount = 3;
constexpr uint32_t kFirstActionAddString = 5353, kActionAddCount = 2;

void FillCombo(HWND view, int id, uint32_t firstString, uint32_t count) {
  HWND combo = ::GetDlgItem(view, id);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < count; ++i) {
    KxString text;
    LoadPalettesString(text, firstString + i);
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
}

}  // namespace

PKLayerMoveParam* PKWLayerMoveOptionView::Param() const { return ToolParam<PKLayerMoveParam>(); }

int PKWLayerMoveOptionView::OnInitDialog() {
  FillCombo(m_hWnd, kToneMoveMode, kFirstToneMoveString, kToneMoveCount);
  FillCombo(m_hWnd, kActionAddMode, kFirstActionAddString, kActionAddCount);
  return PKWToolOptionView::OnInitDialog();
}

void PKWLayerMoveOptionView::Refresh() {
  PKLayerMoveParam* p = Param();
  if (!p) return;
  ::SendDlgItemMessageA(m_hWnd, kToneMoveMode, CB_SETCURSEL, static_cast<WPARAM>(p->toneMoveMode), 0);
  ::SendDlgItemMessageA(m_hWnd, kActionAddMode, CB_SETCURSEL, static_cast<WPARAM>(p->actionAddMode), 0);
}

int PKWLayerMoveOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND || HIWORD(wParam) != CBN_SELCHANGE) return 0;
  const int id = LOWORD(wParam);
  if (id != kToneMoveMode && id != kActionAddMode) return 0;
  PKLayerMoveParam* p = Param();
  if (!p) return 0;
  const int selected = static_cast<int>(::SendDlgItemMessageA(m_hWnd, id, CB_GETCURSEL, 0, 0));
  if (selected >= 0) (id == kToneMoveMode ? p->toneMoveMode : p->actionAddMode) = selected;
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
