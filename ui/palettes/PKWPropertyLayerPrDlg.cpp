/*
 * Shows a layer's property record in dialog controls and turns user input back into layer changes.
 * SetLayer or OnInitDialog fills the controls from m_current, then enables them according to
 * m_flags, with m_updating set so that notifications raised by the filling are ignored. Later
 * messages reach ProcessWindowMessage, and most lead to Apply, which reads all controls into
 * m_current and calls ApplyToLayer only if something differs from m_applied. The lock and the
 * output attribute are set in m_current directly, and a moving slider changes the layer directly
 * until it closes.
 */
#include "PKWPropertyLayerPrDlg.h"

#include <memory>

#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandLayerProperty.h"
#include "PKCommandSettingsDataLayerProperty.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageView.h"
#include "PKPalettesTemplates.h"
#include "PKRasterV3Layer.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// All of these are loaded with LoadDialogsString. kStringFirstMethod is the first of four
// consecutive texts, 7526 to 7529, which fill the reduction list in order.
constexpr uint32_t kStringLocked = 17120, kStringUnlocked = 17121, kStringLockHint = 3750, kStringSwapHint = 3729,
                   kStringFirstMethod = 7526;

// Colour words hold red in bits 16-23; the buttons take Windows colour
// references. The top byte of the word stays.
COLORREF ToButton(uint32_t word) { return RGB((word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF); }
// Reverse of ToButton. The old word supplies the top byte, which a button colour cannot carry: old
// 0xFF000000 with red 0xFF, green 0x80 and blue 0 gives 0xFFFF8000. Without it, a colour nobody
// touched could compare as changed.
uint32_t FromButton(COLORREF colour, uint32_t old) {
  return (old & 0xFF000000u) | (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) |
         uint32_t(GetBValue(colour));
}

// Only a full check counts; an indeterminate box reads as not checked.
bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

// The three number buttons are made as popup buttons, each getting its slider in OnInitDialog. The
// lock is made as a check button, because its check state is read back as the lock value.
PKWPropertyLayerPrDlg::PKWPropertyLayerPrDlg(int32_t layerId, uint32_t flags)
    : PKWPropertyLayerAttrDlg(layerId, flags), m_opacityButton(KxWFlatButton::kPopup),
      m_toneOpacityButton(KxWFlatButton::kPopup), m_thresholdButton(KxWFlatButton::kPopup),
      m_lock(KxWFlatButton::kCheck) {}

const PkDialogTemplate* PKWPropertyLayerPrDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

// Needs the dialog window to exist, since each control is looked up by its id in m_hWnd.
void PKWPropertyLayerPrDlg::BindControls() {
  m_name.Attach(::GetDlgItem(m_hWnd, kNameControl));
  m_controls.Add(&m_name);
  m_opacity.Attach(::GetDlgItem(m_hWnd, kOpacityControl));
  m_controls.Add(&m_opacity);
  m_toneOpacity.Attach(::GetDlgItem(m_hWnd, kToneOpacityControl));
  m_controls.Add(&m_toneOpacity);
  m_threshold.Attach(::GetDlgItem(m_hWnd, kThresholdControl));
  m_controls.Add(&m_threshold);
  RegisterControls({{&m_opacityButton, kOpacityButton}, {&m_toneOpacityButton, kToneOpacityButton},
                    {&m_thresholdButton, kThresholdButton}, {&m_swap, kSwapButton}, {&m_lock, kLockControl},
                    {&m_main, kMainControl}, {&m_sub, kSubControl}, {&m_palette, kPaletteControl},
                    {&m_toneColor, kToneColorControl}});
  // A number outside the range counts as the nearest bound; the text stays.
  for (KxWEdit* e : {static_cast<KxWEdit*>(&m_opacity), static_cast<KxWEdit*>(&m_toneOpacity),
                     static_cast<KxWEdit*>(&m_threshold)})
    e->m_bValidateEnabled = 0;
}

// The bool parameter matters: callers pass masks such as f & kLock, and any nonzero bit becomes
// true here.
void PKWPropertyLayerPrDlg::Enable(int id, bool on) const {
  ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE);
}

// Switches the tone area's check box, colour, opacity and labels as one group. Both EnableControls
// and EnableReduction call it, so the later call decides.
void PKWPropertyLayerPrDlg::EnableToneArea(bool on) {
  for (int id : {static_cast<int>(kToneShownControl), static_cast<int>(kToneColorControl),
                 static_cast<int>(kToneLabel), static_cast<int>(kToneOpacityControl),
                 static_cast<int>(kToneOpacityButton), static_cast<int>(kToneOpacityLabel)})
    Enable(id, on);
}

// Sets the button's state, its caption and its repaint together, so that picture and text cannot
// disagree. Any nonzero value counts as locked.
void PKWPropertyLayerPrDlg::ShowLock(int locked) {
  m_lock.SetCheck(locked ? 1 : 0, 0);
  KxString text;
  LoadDialogsString(text, locked ? kStringLocked : kStringUnlocked);
  m_lock.SetItemText(text.GetStr(), 0);
  ::InvalidateRect(m_lock.GetHandle(), nullptr, TRUE);
}

// Writes m_current into the controls. The name comes separately because OnInitDialog may pass a
// default name that is not in the record. Callers set m_updating first, and call EnableControls
// afterwards because it reads states set here.
void PKWPropertyLayerPrDlg::FillControls(const KxString& name) {
  HWND h = m_hWnd;
  const PKLayerProperties& p = m_current;
  ::SetWindowTextA(m_name.GetHandle(), name.GetStr());
  KxString kind;
  GetUiKindName(kind, m_uiKind);
  ::SetDlgItemTextA(h, kKindNameControl, kind.GetStr());
  // The colour labels: a 1- or 8-bit raster layer shows a drawing and a
  // background colour, other raster layers those of the plain raster kind.
  int labelKind = m_uiKind;
  if (m_uiKind == kUiKindRasterV3) labelKind = (p.bitDepth == 1 || p.bitDepth == 8) ? kUiKindDraft : kUiKindRaster;
  int first = 0, second = 0, third = 0;
  GetLayerKindTextIds(labelKind, first, second, third);
  KxString label;
  LoadLayerString(label, first);
  ::SetDlgItemTextA(h, kMainLabel, label.GetStr());
  LoadLayerString(label, second);
  ::SetDlgItemTextA(h, kSubLabel, label.GetStr());
  // Both opacities are shown as the whole numbers held in the record; ReadControls takes them back
  // the same way.
  m_opacity.SetInt(p.opacity);
  m_toneOpacity.SetInt(p.toneAreaOpacity);
  ::CheckRadioButton(h, kGreyControl, kColorControl, p.colorMode == 1 ? kColorControl : kGreyControl);
  ::CheckDlgButton(h, kToneShownControl, p.toneType ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kRulerAsLayerControl, p.rulerAsLayer ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kRulerHiddenControl, p.rulerHidden ? BST_CHECKED : BST_UNCHECKED);
  ShowLock(p.lock);
  // The record holds colour words, so each one goes through ToButton, which swaps the places of
  // red and blue.
  m_main.SetColor(ToButton(p.mainColor), 1);
  m_sub.SetColor(ToButton(p.subColor), 1);
  m_palette.SetColor(ToButton(p.paletteColor), 1);
  m_toneColor.SetColor(ToButton(p.toneAreaColor), 1);
  ::SendDlgItemMessageA(h, kReductionControl, CB_SETCURSEL, (WPARAM)p.subtractiveMethod, 0);
  m_threshold.SetInt(p.threshold);
  ::CheckDlgButton(h, kDraftControl, BST_UNCHECKED);
  ::CheckDlgButton(h, kFinishedControl, BST_UNCHECKED);
  // Both buttons were cleared just before, so a layer without an output attribute, or with a value
  // other than 1 or 2, shows neither chosen.
  if (m_flags & kOutput) {
    if (p.outputAttribute == 1) ::CheckDlgButton(h, kFinishedControl, BST_CHECKED);
    else if (p.outputAttribute == 2) ::CheckDlgButton(h, kDraftControl, BST_CHECKED);
  }
  ShowDepthAndResolution();
}

// Follows the method selected in the list, not the record, so it can run right after the user
// picks another one. Method 1 enables the threshold and method 3 the tone area: picking index 1
// turns the threshold controls on and the tone controls off.
void PKWPropertyLayerPrDlg::EnableReduction() {
  const uint32_t f = m_flags;
  if (f & kReduction) {
    const LRESULT method = ::SendDlgItemMessageA(m_hWnd, kReductionControl, CB_GETCURSEL, 0, 0);
    Enable(kReductionControl, true);
    Enable(kReductionLabel, true);
    EnableToneArea(method == 3);
    for (int id : {static_cast<int>(kThresholdControl), static_cast<int>(kThresholdButton),
                   static_cast<int>(kThresholdLabel)})
      Enable(id, method == 1);
    return;
  }
  for (int id : {static_cast<int>(kReductionControl), static_cast<int>(kReductionLabel),
                 static_cast<int>(kThresholdControl), static_cast<int>(kThresholdButton),
                 static_cast<int>(kThresholdLabel)})
    Enable(id, false);
  // Without a reduction, the tone area stays as EnableControls left it when the layer has
  // kToneArea.
  if (!(f & kToneArea)) EnableToneArea(false);
}

// Must run after FillControls, since the ruler box and the reduction list are read from the screen
// here.
void PKWPropertyLayerPrDlg::EnableControls() {
  const uint32_t f = m_flags;
  Enable(kNameControl, f & kName);
  // Resolution and depth are for display only on this page, whatever the flags say.
  Enable(kResolutionControl, false);
  Enable(kDepthControl, false);
  Enable(kGreyControl, f & kColorMode);
  Enable(kColorControl, f & kColorMode);
  EnableToneArea(f & kToneArea);
  // Swapping writes both colours, so both must be editable.
  Enable(kSwapButton, (f & kMainColor) && (f & kSubColor));
  Enable(kMainControl, f & kMainColor);
  Enable(kSubControl, f & kSubColor);
  Enable(kLockControl, f & kLock);
  Enable(kOpacityControl, f & kOpacity);
  Enable(kOpacityButton, f & kOpacity);
  Enable(kDraftControl, f & kOutput);
  Enable(kFinishedControl, f & kOutput);
  Enable(kRulerAsLayerControl, f & kRulerAsLayer);
  // The hidden setting can only be changed while the ruler is not treated as a layer.
  Enable(kRulerHiddenControl, (f & kRulerHidden) && !Checked(m_hWnd, kRulerAsLayerControl));
  Enable(kPaletteControl, f & kPaletteColor);
  // Comes last because, with a reduction, the selected method overrides the tone area state set
  // above.
  EnableReduction();
}

int PKWPropertyLayerPrDlg::OnInitDialog() {
  m_updating = 1;
  HWND h = m_hWnd;
  // Raster layers of 1 or 8 bits get no editable sub colour here. Clearing the flag disables the
  // button and the swap, and also keeps the sub colour out of IsUnchanged.
  if (m_uiKind == kUiKindRasterV3 && (m_current.bitDepth == 1 || m_current.bitDepth == 8)) m_flags &= ~kSubColor;
  for (PKWPropertyEdit* e : {&m_opacity, &m_toneOpacity}) {
    e->SetRealFormat(0.0, 100.0, 0.0, 100.0, 0, "%d");
    e->SetUnitText("%");
    e->SetOwnerPage(this);
  }
  m_name.SetOwnerPage(this);
  m_threshold.SetRealFormat(0.0, 255.0, 0.0, 127.0, 0, "%d");
  // Each slider works on its edit, which is why OnSlider reads the new value from the edit and not
  // from the message.
  m_opacitySlider.BindEdit(&m_opacity, 0);
  m_toneOpacitySlider.BindEdit(&m_toneOpacity, 0);
  m_thresholdSlider.BindEdit(&m_threshold, 0);
  m_opacityButton.SetPopup(&m_opacitySlider);
  m_toneOpacityButton.SetPopup(&m_toneOpacitySlider);
  m_thresholdButton.SetPopup(&m_thresholdSlider);
  // The hints are the layer property dialog's texts, in the dialogs' strings.
  KxString text;
  LoadDialogsString(text, kStringSwapHint);
  m_swap.SetItemHint(text.GetStr(), 0, nullptr, 0);
  m_swap.SetItemText(text.GetStr(), 0);
  LoadDialogsString(text, kStringLockHint);
  m_lock.SetItemHint(text.GetStr(), 0, nullptr, 0);
  for (PKWColorButtonSelect* b : {&m_main, &m_sub, &m_palette, &m_toneColor})
    b->ModifyStyle(0, KxWFlatButton::kColor, 0);
  // The position in the list is the value of subtractiveMethod, so the order of these strings must
  // match the method numbers 0 to 3.
  for (uint32_t i = 0; i < 4; ++i) {
    LoadDialogsString(text, kStringFirstMethod + i);
    ::SendDlgItemMessageA(h, kReductionControl, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  KxString name = m_current.name;
  // A layer without a name shows the default name of its kind.
  if (name.IsEmpty()) name = DefaultName(m_uiKind);
  FillControls(name);
  EnableControls();
  // The baseline that later readings are compared with.
  m_applied = m_current;
  m_updating = 0;
  return 0;
}

// Can be called before the window exists: then only the members are set, and OnInitDialog fills
// the controls from them. A null layer leaves the page as it was.
void PKWPropertyLayerPrDlg::SetLayer(PKLayer* layer) {
  if (!layer) return;
  m_updating = 1;
  TakeLayer(layer);
  PKPageDocument* document = GetActivePageDocument();
  layer->GetProperties(m_current);
  m_applied = m_current;
  m_uiKind = GetLayerUiKind(layer);
  m_flags = ReadFlags(document, layer);
  // ReadFlags has just replaced the flags, so the sub colour has to be removed again for each
  // layer.
  if (m_uiKind == kUiKindRasterV3 && (m_current.bitDepth == 1 || m_current.bitDepth == 8)) m_flags &= ~kSubColor;
  if (m_hWnd) {
    FillControls(m_current.name);
    EnableControls();
    // The quick mask is a selection layer whose name, lock, ruler and palette colour are not
    // editable here. This must follow EnableControls, which would switch them on again.
    if (m_uiKind == kUiKindSelectArea && document && document->GetQuickMaskLayer(0) == layer)
      for (int id : {static_cast<int>(kNameControl), static_cast<int>(kLockControl),
                     static_cast<int>(kRulerAsLayerControl), static_cast<int>(kPaletteControl)})
        Enable(id, false);
  }
  m_updating = 0;
}

// Compares mostly by flag: a property the layer does not offer cannot cause a change. With
// kOpacity clear, opacities 100 and 60 still count as equal. Returns 1 for no difference, so
// callers test for 0 before applying.
int PKWPropertyLayerPrDlg::IsUnchanged(const PKLayerProperties& a, const PKLayerProperties& b) const {
  const uint32_t f = m_flags;
  if ((f & kName) && a.name.Compare(b.name) != 0) return 0;
  if ((f & kOpacity) && a.opacity != b.opacity) return 0;
  if ((f & kToneArea) &&
      (a.toneAreaOpacity != b.toneAreaOpacity || a.toneAreaColor != b.toneAreaColor || a.toneType != b.toneType))
    return 0;
  if ((f & kColorMode) && a.colorMode != b.colorMode) return 0;
  if ((f & kMainColor) && a.mainColor != b.mainColor) return 0;
  if ((f & kSubColor) && a.subColor != b.subColor) return 0;
  if (a.paletteColor != b.paletteColor) return 0;
  if ((f & kLock) && a.lock != b.lock) return 0;
  if ((f & kOutput) && a.outputAttribute != b.outputAttribute) return 0;
  if ((f & kRulerAsLayer) && a.rulerAsLayer != b.rulerAsLayer) return 0;
  if ((f & kRulerHidden) && a.rulerHidden != b.rulerHidden) return 0;
  // Method and threshold form one setting, so a change of either is a change of the reduction.
  if ((f & kReduction) && (a.subtractiveMethod != b.subtractiveMethod || a.threshold != b.threshold)) return 0;
  return 1;
}

// Overwrites only the fields that have a control here; others, such as the bit depth, keep the
// value already in the record. The result is that of IsUnchanged against m_applied.
int PKWPropertyLayerPrDlg::ReadControls(PKLayerProperties& p) {
  HWND h = m_hWnd;
  // Holds up to 255 bytes of the name and the terminator.
  char text[256] = "";
  ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
  p.name = text;
  m_opacity.GetInt(&p.opacity, 0);
  m_toneOpacity.GetInt(&p.toneAreaOpacity, 0);
  p.colorMode = Checked(h, kColorControl) ? 1 : 0;
  p.mainColor = FromButton(m_main.GetColor(), p.mainColor);
  p.subColor = FromButton(m_sub.GetColor(), p.subColor);
  p.toneAreaColor = FromButton(m_toneColor.GetColor(), p.toneAreaColor);
  p.toneType = Checked(h, kToneShownControl) ? 1 : 0;
  p.rulerAsLayer = Checked(h, kRulerAsLayerControl) ? 1 : 0;
  p.rulerHidden = Checked(h, kRulerHiddenControl) ? 1 : 0;
  p.lock = m_lock.GetCheck() ? 1 : 0;
  // Only 1 and 2 correspond to the two buttons. Any other value shows neither, and reading that as
  // 2 would report a change the user never made.
  if ((m_flags & kOutput) && (p.outputAttribute == 1 || p.outputAttribute == 2))
    p.outputAttribute = Checked(h, kFinishedControl) ? 1 : 2;
  p.paletteColor = FromButton(m_palette.GetColor(), p.paletteColor);
  const LRESULT method = ::SendDlgItemMessageA(h, kReductionControl, CB_GETCURSEL, 0, 0);
  // The list gives -1 when nothing is selected; the old method then stays.
  if (method >= 0) p.subtractiveMethod = static_cast<int32_t>(method);
  m_threshold.GetInt(&p.threshold, 0);
  return IsUnchanged(m_applied, p);
}

// m_current takes the control values in either case; the layer is touched only when they differ
// from m_applied. The history id names the kind of undo step.
void PKWPropertyLayerPrDlg::Apply(int32_t historyId) {
  if (!ReadControls(m_current)) ApplyToLayer(historyId);
}

void PKWPropertyLayerPrDlg::CommitName() {
  if (m_updating) return;
  char text[256] = "";
  ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
  // An empty name is refused: the last known name goes back into the edit and nothing is applied.
  if (!text[0]) {
    ::SetWindowTextA(m_name.GetHandle(), m_current.name.GetStr());
    return;
  }
  Apply(kHistoryName);
}

// Enter commits the name or an opacity. The threshold needs no case, as typing in it already
// applies each change.
void PKWPropertyLayerPrDlg::OnEditReturn(HWND edit) {
  if (m_updating) return;
  if (edit == m_name.GetHandle()) CommitName();
  else if (edit == m_opacity.GetHandle() || edit == m_toneOpacity.GetHandle()) Apply(kHistoryOpacity);
}

// Does nothing unless an action is being recorded and there is a palette to take the step.
void PKWPropertyLayerPrDlg::RecordActionStep(const PKLayerProperties& before) {
  if (!PKActionPalette::IsRecording()) return;
  PKCommandHost* host = pkGetCommandHost();
  PKActionPalette* palette = host ? host->GetActionPalette() : nullptr;
  if (!palette) return;
  auto step = std::make_unique<PKCommandLayerProperty>();
  // The settings record must be created before it is fetched and cast below.
  step->CreateSettingsRecord();
  auto* record = static_cast<PKCommandSettingsDataLayerProperty*>(step->GetSettings());
  // Marks which properties differ between the two states, then stores the full new values.
  record->MarkChanges(before, m_current);
  record->SetValues(m_current);
  // The palette owns the step once it accepts it, hence the release; a refused step is deleted on
  // return.
  if (palette->RecordCommand(step.get())) step.release();
}

void PKWPropertyLayerPrDlg::OnSlider(WPARAM code, HWND slider) {
  const bool opacity = slider == m_opacitySlider.GetHandle();
  const bool toneOpacity = slider == m_toneOpacitySlider.GetHandle();
  const bool threshold = slider == m_thresholdSlider.GetHandle();
  if (!opacity && !toneOpacity && !threshold) return;
  if (code == KxWPopupSlider::kDestroyed) {
    // The preview leaves m_applied alone, so the whole drag becomes one step: from 100 through 80
    // to 60, the edit reads 60 against an applied 100. Dragged back to 100, it compares as equal
    // and no step is made.
    Apply(threshold ? kHistoryReduction : kHistoryOpacity);
    return;
  }
  if (code != KxWPopupSlider::kChanged) return;
  // Live preview without undo: the step comes when the slider closes.
  PKPageDocument* document = GetActivePageDocument();
  PKLayer* layer = FindLayer(document);
  if (!layer) return;
  int value = 0;
  if (threshold) {
    auto* raster = dynamic_cast<PKRasterV3Layer*>(layer);
    // The threshold can only be previewed on an 8-bit raster layer of this class.
    if (!raster || layer->GetBitDepth() != 8) return;
    m_threshold.GetInt(&value, 0);
    // Passes the layer's own method back, so only the threshold changes.
    raster->SetSubtractiveMethod(raster->GetSubtractiveMethod(), value);
  } else if (opacity) {
    m_opacity.GetInt(&value, 0);
    layer->SetOpacity(value, 1);
  } else {
    m_toneOpacity.GetInt(&value, 0);
    layer->SetToneAreaOpacity(value, 1);
  }
  // Redraws the page so that the preview is seen; when no suitable view is found, the layer is
  // changed without a redraw.
  if (PKPageView* view = dynamic_cast<PKPageView*>(PKPageDocument::FindPageEditView(document))) view->Update(1, 1);
}

int PKWPropertyLayerPrDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  // Only message map 0 belongs to this page's controls; the others go straight to the base class.
  if (mapId != 0) return PKWPropertyLayerAttrDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  if (message == KxWPopupSlider::kNotify) {
    // Slider messages end here even when they are ignored during an update.
    if (!m_updating) OnSlider(wParam, (HWND)lParam);
    *result = 0;
    return 1;
  }
  // Skipped while the controls are being filled, or values set by the program would be applied as
  // if the user had entered them.
  if (message == WM_COMMAND && !m_updating) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_KILLFOCUS) {
      if (id == kNameControl) CommitName();
      else if (id == kOpacityControl || id == kToneOpacityControl) Apply(kHistoryOpacity);
    } else if (code == EN_CHANGE && id == kThresholdControl && ::GetFocus() == m_threshold.GetHandle()) {
      // Applied at each keystroke, but only while the edit has the focus. A text set while the
      // focus is elsewhere, as a slider may do, therefore makes no undo step here.
      Apply(kHistoryReduction);
    } else if (code == CBN_SELCHANGE && id == kReductionControl) {
      Apply(kHistoryReduction);
      // The newly chosen method decides which of the threshold and tone controls can be used.
      EnableReduction();
    } else if (code == kColorChosen) {
      if (id == kPaletteControl) Apply(kHistoryPaletteColor);
      else if (id == kMainControl || id == kSubControl || id == kToneColorControl) Apply(kHistoryColor);
    } else if (code == BN_CLICKED) {
      switch (id) {
        case kLockControl: {
          // Judged before the button flips its own check state.
          const int locked = m_lock.GetCheck() ? 0 : 1;
          // Set directly, since ReadControls would still find the old check state in the button.
          m_current.lock = locked;
          ApplyToLayer(kHistoryLock);
          // The button handles its click now, before ShowLock sets the final state and caption.
          // Returning 1 afterwards keeps the click from being passed on a second time.
          pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
          ShowLock(locked);
          *result = 0;
          return 1;
        }
        case kGreyControl:
        case kColorControl: Apply(kHistoryColorMode); break;
        case kSwapButton: {
          // Both buttons change before the single Apply, so the swap is one undo step.
          const COLORREF main = m_main.GetColor();
          m_main.SetColor(m_sub.GetColor(), 1);
          m_sub.SetColor(main, 1);
          Apply(kHistorySwap);
          break;
        }
        case kDraftControl:
        case kFinishedControl: {
          // Finished is 1 and draft is 2. Clicking the button already chosen gives the value in
          // the record, so nothing is applied.
          const uint32_t output = Checked(m_hWnd, kFinishedControl) ? 1u : 2u;
          if ((m_flags & kOutput) && output != m_current.outputAttribute) {
            m_current.outputAttribute = output;
            ApplyToLayer(kHistoryOutput);
          }
          break;
        }
        case kToneShownControl: Apply(kHistoryToneArea); break;
        case kRulerAsLayerControl:
          // The ruler box has already changed at this point, so the hidden box can follow it at
          // once.
          Enable(kRulerHiddenControl, (m_flags & kRulerHidden) && !Checked(m_hWnd, kRulerAsLayerControl));
          Apply(kHistoryRulerAsLayer);
          break;
        case kRulerHiddenControl: Apply(kHistoryRulerHidden); break;
      }
    }
  }
  // Clicks and other notifications handled above still reach the framework's own controls here,
  // apart from the lock's.
  if (pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result)) return 1;
  return PKWPropertyLayerAttrDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
