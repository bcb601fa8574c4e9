#include "PKWFrameCutSettingOptionView.h"

#include "KxString.h"
#include "PKFrameCutParam.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKToolPaletteWindows.h"
#include "PKWToolOptionPalette.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Per creation type: the button's picture and its hint.
constexpr struct {
  int bitmap;
  uint32_t hint;
} kTypes[PKWFrameCutSettingOptionView::kTypeCount] = {{180, 900}, {181, 901}, {184, 902}, {182, 903}, {176, 904}};

}  // namespace

PKWFrameCutSettingOptionView::PKWFrameCutSettingOptionView()
    : PKWSettingOptionView(kOptionPanelFrameCutSetting, kFrameCutTemplate),
      m_types{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
              KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
              KxWFlatButton(KxWFlatButton::kCheck)} {}

PKFrameCutParam* PKWFrameCutSettingOptionView::Param() const { return ToolParam<PKFrameCutParam>(); }

void PKWFrameCutSettingOptionView::BindControls() {
  for (int i = 0; i < 4; ++i) RegisterControl(&m_types[i], kFirstType + i);
  RegisterControl(&m_types[4], kFirstType + 4);
  PKWSettingOptionView::BindControls();
}

int PKWFrameCutSettingOptionView::OnInitDialog() {
  for (int i = 0; i < kTypeCount; ++i) {
    KxWFlatButton& button = m_types[i];
    button.SetStyle(KxWFlatButton::kCheck, 0);
    if (HBITMAP picture =
            ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kTypes[i].bitmap))) {
      button.SetBitmap(picture, 0, 0, 0, 0, RGB(0xFF, 0x00, 0xFF));
      ::DeleteObject(picture);
    }
    KxString hint;
    LoadPalettesString(hint, kTypes[i].hint);
    button.SetItemHint(hint.GetStr(), 0, button.GetHintWindow(), 1);
  }
  return PKWSettingOptionView::OnInitDialog();
}

void PKWFrameCutSettingOptionView::CheckType(int type) {
  if (type < 0 || type >= kTypeCount) return;
  for (int i = 0; i < kTypeCount; ++i) m_types[i].SetCheck(i == type ? 1 : 0, 1);
}

void PKWFrameCutSettingOptionView::Refresh() {
  if (const PKFrameCutParam* p = Param()) CheckType(static_cast<int>(p->createType));
}

void PKWFrameCutSettingOptionView::ChooseType(int type) {
  PKFrameCutParam* p = Param();
  if (!p || type < 0 || type >= kTypeCount) return;
  CheckType(type);
  if (p->createType == static_cast<uint32_t>(type)) return;
  p->createType = static_cast<uint32_t>(type);
  // The other views enable their options by the new type.
  if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->RefreshViews();
}

int PKWFrameCutSettingOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id >= kFirstType && id < kFirstType + kTypeCount) {
      ChooseType(id - kFirstType);
      *result = 0;
      return 1;
    }
  }
  return PKWSettingOptionView::OnViewMessage(message, wParam, lParam, result);
}

}  // namespace PKTOOL
