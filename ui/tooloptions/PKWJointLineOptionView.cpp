#include "PKWJointLineOptionView.h"

#include "KxLength.h"
#include "PKJointLineParam.h"
#include "PKLayerKindTable.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

constexpr double kMinJointWidth = 0.1, kMaxJointWidth = 5.0, kFallbackJointWidth = 0.2;
constexpr int kColorIds[3] = {PKWJointLineOptionView::kBlack, PKWJointLineOptionView::kWhite,
                              PKWJointLineOptionView::kTransparent};
constexpr int kColorBitmaps[3] = {445, 446, 484};
constexpr uint32_t kColorBits[3] = {1, 2, 4};

}  // namespace

PKWJointLineOptionView::PKWJointLineOptionView()
    : PKWToolOptionView(kOptionPanelJointLine, kTemplate),
      m_colors{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck)} {}

PKJointLineParam* PKWJointLineOptionView::Param() const { return ToolParam<PKJointLineParam>(); }

void PKWJointLineOptionView::BindControls() {
  RegisterControl(&m_width.edit, kWidth);
  for (int i = 0; i < 3; ++i) RegisterControl(&m_colors[i], kColorIds[i]);
}

int PKWJointLineOptionView::OnInitDialog() {
  for (int i = 0; i < 3; ++i) {
    m_colors[i].SetStyle(KxWFlatButton::kCheck, 0);
    SetButtonPicture(m_colors[i], kColorBitmaps[i]);
  }
  m_width.edit.SetRealFormat(1, kMaxJointWidth, kMinJointWidth, kFallbackJointWidth, 0, "%.2f");
  SetControlFont(m_width.edit.GetHandle());
  m_width.edit.SetUnitText("mm");
  // The slider's button is not in the template.
  m_width.CreatePopup(m_hWnd, kWidthPopup, 2);
  return PKWToolOptionView::OnInitDialog();
}

int32_t PKWJointLineOptionView::CorrectJointColor(int32_t color, uint32_t flags) {
  if (!(flags & 7)) return color;
  // Each test reads the value as the one before left it.
  if (color == 0 && !(flags & 1)) color = 1;
  if (color == 1 && !(flags & 2)) color = 2;
  if (color == 2 && !(flags & 4)) color = 0;
  return color;
}

void PKWJointLineOptionView::Refresh() {
  PKJointLineParam* p = Param();
  if (!p) return;
  uint32_t flags = 7;  // without a page window every colour is allowed
  if (PKPageEditView* view = GetActivePageEditView())
    if (PKLayer* layer = view->GetCurrentLayer()) flags = GetLayerColorFlags(layer);
  p->jointColor = CorrectJointColor(p->jointColor, flags);
  for (int i = 0; i < 3; ++i) ::EnableWindow(m_colors[i].GetHandle(), (flags & kColorBits[i]) ? TRUE : FALSE);
  ShowJointColor(p->jointColor);
  m_width.edit.SetReal(p->jointWidth.GetData(), nullptr);
}

void PKWJointLineOptionView::OnLayerChanged(PKLayer*) { Refresh(); }

void PKWJointLineOptionView::ShowJointColor(int color) {
  if (color < 0 || color > 2) return;
  for (int i = 0; i < 3; ++i) m_colors[i].SetCheck(i == color ? 1 : 0, 1);
}

int PKWJointLineOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKJointLineParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kBlack || id == kWhite || id == kTransparent)) {
    p->jointColor = id - kBlack;
    ShowJointColor(p->jointColor);
  } else if (code == EN_CHANGE && id == kWidth) {
    double value = 0;
    m_width.edit.GetReal(&value, 0);
    p->jointWidth.Set(value, KxLength::kUnitKeep, 0.0);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
