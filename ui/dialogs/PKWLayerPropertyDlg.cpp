/*
 * Fills a property dialog from m_props and writes the accepted values back into the same record.
 * OnInitDialog reads m_nKind and m_props, so both must be set before the window opens. The bits of
 * m_dwFlags decide which controls are enabled and which fields OnOK reads back. The depth and
 * reduction handlers change those bits along with the controls, so what OnOK stores follows the
 * last selection made. Clicks and selection changes arrive through ProcessWindowMessage.
 */
#include "PKWLayerPropertyDlg.h"

#include "KxString.h"
#include "PKAppHost.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayerKindTable.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kTextReduction = 7526;
// Resolutions by position in the resolution list: OnOK turns entry 2 into 600. The order here must
// match the order in which FillResolutionCombo adds its entries.
constexpr int32_t kLevels[] = {150, 300, 600, 1200};

// Colour words hold red in bits 16-23; the buttons take Windows colour references.
COLORREF ToButton(uint32_t word) {
  // The top byte is dropped. 0xFFFF8000 becomes RGB(255, 128, 0), which Windows holds as
  // 0x000080FF with red in the lowest byte.
  return RGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF);
}
// A button's colour carries no top byte of its own, so that byte is taken from the old word: pure
// red picked over 0xFF000000 gives 0xFFFF0000. Callers pass the field's previous value as old to
// keep it.
uint32_t FromButton(COLORREF colour, uint32_t old) {
  return (old & 0xFF000000u) | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
         uint32_t(GetBValue(colour));
}

}  // namespace

PKWLayerPropertyDlg::PKWLayerPropertyDlg(int32_t resolutionLimit, uint32_t flags)
    : m_dwFlags(flags), m_nResolutionLimit(resolutionLimit), m_opacityButton(KxWFlatButton::kPopup),
      m_toneOpacityButton(KxWFlatButton::kPopup), m_thresholdButton(KxWFlatButton::kPopup),
      m_lock(KxWFlatButton::kCheck) {
  m_props.name.Empty();
  m_props.resolution = 0;
  m_props.colorMode = 0;
  m_props.mainColor = 0xFF000000u;
  m_props.subColor = 0xFFFFFFFFu;
  m_props.paletteColor = 0xFFFFFFFFu;
  m_props.toneAreaColor = 0xFFFF0000u;
  m_props.lock = 0;
  m_props.outputAttribute = 0;
}

PKWLayerPropertyDlg::~PKWLayerPropertyDlg() = default;

const PkDialogTemplate* PKWLayerPropertyDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWLayerPropertyDlg::BindControls() {
  // The opacity popup button is not in this list because OnInitDialog creates it at run time.
  RegisterControls({{&m_name, kNameId}, {&m_opacity, kOpacityId}, {&m_toneOpacity, kToneOpacityId},
                    {&m_threshold, kThresholdId}, {&m_toneOpacityButton, kToneOpacityButtonId},
                    {&m_thresholdButton, kThresholdButtonId}, {&m_swap, kSwapId}, {&m_lock, kLockId},
                    {&m_main, kMainId}, {&m_sub, kSubId}, {&m_palette, kPaletteId}, {&m_toneColour, kToneColourId}});
  // The dialog never refuses: OK reads the edits without correcting them.
  for (KxWEdit* e : {&m_opacity, &m_toneOpacity, &m_threshold}) e->m_bValidateEnabled = 0;
}

void PKWLayerPropertyDlg::Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }

void PKWLayerPropertyDlg::EnableToneArea(bool on) const {
  for (int id : {kToneShownId, kToneLabelId, kToneColourId, kToneOpacityId, kToneOpacityButtonId, kToneOpacityLabelId})
    Enable(id, on);
}

void PKWLayerPropertyDlg::EnableThreshold(bool on) const {
  Enable(kThresholdId, on);
  Enable(kThresholdButtonId, on);
}

void PKWLayerPropertyDlg::ShowLock() {
  KxString text;
  LoadDialogsString(text, m_lock.GetCheck() ? 17120 : 17121);
  m_lock.SetItemText(text.GetStr(), 0);
  ::InvalidateRect(m_lock.GetHandle(), nullptr, TRUE);
}

// The order of the steps matters. Step 1 may clear a flag that step 10 reads, the reduction list
// is filled before its selection is set, and step 11 comes last because its handlers read the list
// selections and override enabling done in step 10.
int PKWLayerPropertyDlg::OnInitDialog() {
  HWND h = m_hWnd;
  const PKLayerProperties& p = m_props;
  // 1.
  if (m_nKind == kUiKindRasterV3 && (p.bitDepth == 1 || p.bitDepth == 8)) m_dwFlags &= ~kEditSub;
  // 2.
  int first = 0, second = 0, third = 0;
  GetLayerKindTextIds(m_nKind, first, second, third);
  KxString label;
  LoadLayerString(label, first);
  ::SetDlgItemTextA(h, kMainLabelId, label.GetStr());
  LoadLayerString(label, second);
  ::SetDlgItemTextA(h, kSubLabelId, label.GetStr());
  // 3.
  for (KxWEdit* e : {&m_opacity, &m_toneOpacity}) {
    e->SetRealFormat(0.0, 100.0, 0.0, 100.0, 0, "%d");
    e->SetUnitText("%");
  }
  m_opacitySlider.BindEdit(&m_opacity, 0);
  // The popup button is a square as high as the edit and touches its right edge. An edit with
  // right 120, top 40 and bottom 60 gets a 20 by 20 button at (120, 40).
  const RECT r = pkRectInDialog(h, m_opacity.GetHandle());
  m_opacityButton.Create(h, WS_CHILD | WS_VISIBLE, 0, kOpacityButtonId, "", r.right, r.top, r.bottom - r.top,
                         r.bottom - r.top);
  m_opacityButton.SetPopup(&m_opacitySlider);
  m_toneOpacitySlider.BindEdit(&m_toneOpacity, 0);
  m_toneOpacityButton.SetPopup(&m_toneOpacitySlider);
  // 4.
  PKLayerKindChoice current{};
  current.resolution = p.resolution;
  FillResolutionCombo(::GetDlgItem(h, kResolutionId), m_nKind, m_nResolutionLimit, current, 1);
  // 5.
  HWND depths = ::GetDlgItem(h, kDepthId);
  FillColorDepthCombo(depths, m_nKind, p.bitDepth);
  // A list with a single entry offers no choice, so step 10 leaves it disabled whatever the flags
  // say.
  const bool depthChoice = ::SendMessageA(depths, CB_GETCOUNT, 0, 0) > 1;
  // 6.
  KxString text;
  LoadDialogsString(text, 3729);
  m_swap.SetItemText(text.GetStr(), 0);
  // 7.
  m_threshold.SetRealFormat(0.0, 255.0, 0.0, 127.0, 0, "%d");
  m_thresholdSlider.BindEdit(&m_threshold, 0);
  m_thresholdButton.SetPopup(&m_thresholdSlider);
  for (uint32_t i = 0; i < 4; ++i) {
    LoadDialogsString(text, kTextReduction + i);
    ::SendDlgItemMessageA(h, kReductionId, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  // 8.
  KxString name = p.name;
  // An empty name in the record is replaced on screen by the one stored for this layer kind. The
  // record's own name changes in OnOK, and there only with kEditName set.
  if (name.IsEmpty()) {
    PKLayerProperties stored;
    pkGetAppHost()->CopyLayerKindSettings(stored, m_nKind);
    name = stored.name;
  }
  ::SetWindowTextA(m_name.GetHandle(), name.GetStr());
  KxString kindName;
  GetUiKindName(kindName, m_nKind);
  ::SetDlgItemTextA(h, kKindNameId, kindName.GetStr());
  // 9.
  m_opacity.SetInt(p.opacity);
  m_toneOpacity.SetInt(p.toneAreaOpacity);
  ::CheckRadioButton(h, kGreyId, kColourId, p.colorMode ? kColourId : kGreyId);
  ::CheckDlgButton(h, kToneShownId, p.toneType ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kLayerizeId, p.rulerAsLayer ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kHideRulerId, p.rulerHidden ? BST_CHECKED : BST_UNCHECKED);
  m_lock.SetCheck(p.lock ? 1 : 0, 0);
  ShowLock();
  // Colour swatches that open the colour settings dialog on a click.
  for (PKWColorButtonSelect* b : {&m_main, &m_sub, &m_palette, &m_toneColour}) b->ModifyStyle(0, KxWFlatButton::kColor, 0);
  m_main.SetColor(ToButton(p.mainColor), 0);
  m_sub.SetColor(ToButton(p.subColor), 0);
  m_palette.SetColor(ToButton(p.paletteColor), 0);
  m_toneColour.SetColor(ToButton(p.toneAreaColor), 0);
  ::SendDlgItemMessageA(h, kReductionId, CB_SETCURSEL, (WPARAM)p.subtractiveMethod, 0);
  m_threshold.SetInt(p.threshold);
  // 10.
  const uint32_t f = m_dwFlags;
  Enable(kNameId, f & kEditName);
  Enable(kResolutionId, f & kEditResolution);
  Enable(kLockId, f & kEditLock);
  Enable(kDepthId, depthChoice);
  Enable(kGreyId, f & kEditColourMode);
  Enable(kColourId, f & kEditColourMode);
  Enable(kMainId, f & kEditMain);
  Enable(kSubId, f & kEditSub);
  Enable(kSwapId, (f & kEditMain) && (f & kEditSub));
  // The tone controls are also enabled when reduction is editable and the stored method is 3, even
  // without kEditToneArea from the caller.
  EnableToneArea((f & kEditToneArea) || ((f & kEditReduction) && p.subtractiveMethod == 3));
  for (int id : {kOpacityId, kOpacityButtonId}) Enable(id, f & kEditOpacity);
  for (int id : {kReductionId, kReductionLabelId}) Enable(id, f & kEditReduction);
  EnableThreshold(f & kEditReduction);
  // 1 stands for finished and 2 for draft. With another value neither radio is checked here, and
  // OnOK keeps that value.
  if (f & kEditOutput) {
    if (p.outputAttribute == 1) ::CheckRadioButton(h, kDraftId, kFinishedId, kFinishedId);
    else if (p.outputAttribute == 2) ::CheckRadioButton(h, kDraftId, kFinishedId, kDraftId);
  } else {
    Enable(kDraftId, false);
    Enable(kFinishedId, false);
  }
  Enable(kLayerizeId, f & kEditRuler);
  Enable(kHideRulerId, (f & kEditRuler) && !p.rulerAsLayer);
  // 11.
  OnReductionChanged();
  // Runs after OnReductionChanged so that for kUiKindRasterV3 the depth has the last word on the
  // reduction controls. For other kinds it returns at once.
  OnDepthChanged();
  CenterWindow(nullptr);
  return 1;
}

// Method 3 goes with the tone area and method 1 with the threshold. The kEditToneArea bit moves
// with the controls, because OnOK reads the tone fields by that bit. Nothing happens while
// reduction is not editable.
void PKWLayerPropertyDlg::OnReductionChanged() {
  if (!(m_dwFlags & kEditReduction)) return;
  const LRESULT method = ::SendDlgItemMessageA(m_hWnd, kReductionId, CB_GETCURSEL, 0, 0);
  if (method == 3) m_dwFlags |= kEditToneArea;
  else m_dwFlags &= ~kEditToneArea;
  EnableToneArea(method == 3);
  Enable(kReductionId, true);
  Enable(kReductionLabelId, true);
  EnableThreshold(method == 1);
}

// For raster V3 the chosen depth entry decides which other controls are usable: entry 2 turns on
// reduction, entry 1 the sub colour, and entry 0 or no selection neither of them.
void PKWLayerPropertyDlg::OnDepthChanged() {
  if (m_nKind != kUiKindRasterV3) return;
  const LRESULT item = ::SendDlgItemMessageA(m_hWnd, kDepthId, CB_GETCURSEL, 0, 0);
  auto sub = [this](bool on) {
    Enable(kSubId, on);
    ::ShowWindow(::GetDlgItem(m_hWnd, kSubLabelId), on ? SW_SHOWNA : SW_HIDE);
  };
  if (item == 2) {
    // The bit is set whether or not the caller passed it, since OnOK reads the method and
    // threshold only under it.
    m_dwFlags |= kEditReduction;
    sub(false);
    Enable(kReductionId, true);
    Enable(kReductionLabelId, true);
    const LRESULT method = ::SendDlgItemMessageA(m_hWnd, kReductionId, CB_GETCURSEL, 0, 0);
    EnableThreshold(method == 1);
    EnableToneArea(method == 3);
    if (method == 3) m_dwFlags |= kEditToneArea;
    else m_dwFlags &= ~kEditToneArea;
    return;
  }
  // With the bit clear OnOK leaves subtractiveMethod and threshold as they were, so moving away
  // from entry 2 does not lose the stored values.
  m_dwFlags &= ~kEditReduction;
  sub(item == 1);
  Enable(kReductionId, false);
  Enable(kReductionLabelId, false);
  EnableThreshold(false);
  EnableToneArea(false);
}

void PKWLayerPropertyDlg::SwapColours() {
  const COLORREF main = m_main.GetColor();
  m_main.SetColor(m_sub.GetColor(), 1);
  m_sub.SetColor(main, 1);
}

// Fields are copied by the flags as they stand now, after any change made by the handlers; the
// palette colour is copied whatever the flags are. No input is refused: the result is 1.
int PKWLayerPropertyDlg::OnOK() {
  HWND h = m_hWnd;
  PKLayerProperties& p = m_props;
  const uint32_t f = m_dwFlags;
  // 1.
  if (f & kEditName) {
    char text[256] = "";
    ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
    p.name = text;
  }
  // 2.
  if (f & kEditResolution) {
    const LRESULT item = ::SendDlgItemMessageA(h, kResolutionId, CB_GETCURSEL, 0, 0);
    // CB_ERR is -1, so an empty selection fails the range test and the old resolution stays.
    if (item >= 0 && item < 4) p.resolution = kLevels[item];
  }
  // 3.
  if (f & kEditDepth) {
    const LRESULT item = ::SendDlgItemMessageA(h, kDepthId, CB_GETCURSEL, 0, 0);
    if (item >= 0) p.bitDepth = static_cast<int32_t>(::SendDlgItemMessageA(h, kDepthId, CB_GETITEMDATA, (WPARAM)item, 0));
  }
  // 4.
  if (f & kEditOpacity) m_opacity.GetInt(&p.opacity, 0);
  // 5.
  if (f & kEditColourMode) p.colorMode = ::IsDlgButtonChecked(h, kColourId) == BST_CHECKED ? 1 : 0;
  // 6.
  if (f & kEditMain) p.mainColor = FromButton(m_main.GetColor(), p.mainColor);
  if (f & kEditSub) p.subColor = FromButton(m_sub.GetColor(), p.subColor);
  // 7.
  if (f & kEditRuler) {
    p.rulerAsLayer = ::IsDlgButtonChecked(h, kLayerizeId) == BST_CHECKED ? 1 : 0;
    p.rulerHidden = ::IsDlgButtonChecked(h, kHideRulerId) == BST_CHECKED ? 1 : 0;
  }
  // 8.
  if (f & kEditLock) p.lock = m_lock.GetCheck() ? 1 : 0;
  // 9.
  if ((f & kEditOutput) && (p.outputAttribute == 1 || p.outputAttribute == 2))
    p.outputAttribute = ::IsDlgButtonChecked(h, kFinishedId) == BST_CHECKED ? 1 : 2;
  // 10.
  p.paletteColor = FromButton(m_palette.GetColor(), p.paletteColor);
  // 11.
  if (f & kEditReduction) {
    p.subtractiveMethod = static_cast<int32_t>(::SendDlgItemMessageA(h, kReductionId, CB_GETCURSEL, 0, 0));
    m_threshold.GetInt(&p.threshold, 0);
  }
  // 12.
  if (f & kEditToneArea) {
    p.toneType = ::IsDlgButtonChecked(h, kToneShownId) == BST_CHECKED ? 1 : 0;
    m_toneOpacity.GetInt(&p.toneAreaOpacity, 0);
    p.toneAreaColor = FromButton(m_toneColour.GetColor(), p.toneAreaColor);
  }
  return 1;
}

void PKWLayerPropertyDlg::ClearCombos() {
  ClearComboWithData(::GetDlgItem(m_hWnd, kResolutionId));
  ::SendDlgItemMessageA(m_hWnd, kDepthId, CB_RESETCONTENT, 0, 0);
}

int PKWLayerPropertyDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  // WM_DESTROY reaches the dialog while its child windows still exist, so the lists can still be
  // emptied. The 0 reports the message as not handled here.
  if (message == WM_DESTROY) {
    ClearCombos();
    return 0;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == kDepthId) {
      OnDepthChanged();
      return 1;
    }
    if (code == CBN_SELCHANGE && id == kReductionId) {
      OnReductionChanged();
      return 1;
    }
    if (code == BN_CLICKED && id == kLayerizeId) {
      Enable(kHideRulerId, (m_dwFlags & kEditRuler) && ::IsDlgButtonChecked(m_hWnd, kLayerizeId) != BST_CHECKED);
      return 1;
    }
    if (code == BN_CLICKED && id == kSwapId) {
      SwapColours();
      return 1;
    }
    if (code == BN_CLICKED && id == kLockId) {
      // The button gets the click first, because ShowLock then reads the check state to choose the
      // caption.
      pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
      ShowLock();
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
