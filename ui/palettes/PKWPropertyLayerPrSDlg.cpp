/*
 * Shows and edits a short set of layer properties: name, lock, tone area display and the ruler
 * settings. SetLayer and OnInitDialog fill the controls from m_current and then enable them by
 * m_flags, with m_updating holding back the command handling. A click or a finished name edit goes
 * through Apply, which reads the controls into m_current and calls ApplyToLayer only when
 * IsUnchanged finds a difference from m_applied. The lock takes a shorter way and is written into
 * m_current directly.
 */
#include "PKWPropertyLayerPrSDlg.h"

#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPalettesTemplates.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kStringLocked = 17120, kStringUnlocked = 17121, kStringLockHint = 3750;

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

PKWPropertyLayerPrSDlg::PKWPropertyLayerPrSDlg(int32_t layerId, uint32_t flags)
    : PKWPropertyLayerAttrDlg(layerId, flags), m_lock(KxWFlatButton::kCheck) {}

const PkDialogTemplate* PKWPropertyLayerPrSDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWPropertyLayerPrSDlg::BindControls() {
  m_name.Attach(::GetDlgItem(m_hWnd, kNameControl));
  m_controls.Add(&m_name);
  RegisterControl(&m_lock, kLockControl);
}

// Keeps the check state and the caption of the lock button in step; any nonzero value counts as
// locked.
void PKWPropertyLayerPrSDlg::ShowLock(int locked) {
  m_lock.SetCheck(locked ? 1 : 0, 0);
  KxString text;
  LoadDialogsString(text, locked ? kStringLocked : kStringUnlocked);
  m_lock.SetItemText(text.GetStr(), 0);
  ::InvalidateRect(m_lock.GetHandle(), nullptr, TRUE);
}

// Takes the name as a parameter because OnInitDialog may show a default name that is not in the
// record.
void PKWPropertyLayerPrSDlg::FillControls(const KxString& name) {
  HWND h = m_hWnd;
  ::SetWindowTextA(m_name.GetHandle(), name.GetStr());
  KxString kind;
  GetUiKindName(kind, m_uiKind);
  ::SetDlgItemTextA(h, kKindNameControl, kind.GetStr());
  ::CheckDlgButton(h, kToneShownControl, m_current.toneType ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kRulerAsLayerControl, m_current.rulerAsLayer ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kRulerHiddenControl, m_current.rulerHidden ? BST_CHECKED : BST_UNCHECKED);
  ShowLock(m_current.lock);
  ShowDepthAndResolution();
}

// Runs after FillControls, since the state of the hidden box depends on the ruler box as shown.
void PKWPropertyLayerPrSDlg::EnableControls() {
  HWND h = m_hWnd;
  auto enable = [h](int id, bool on) { ::EnableWindow(::GetDlgItem(h, id), on ? TRUE : FALSE); };
  const uint32_t f = m_flags;
  enable(kNameControl, f & kName);
  enable(kResolutionControl, false);
  enable(kDepthControl, false);
  // The tone box is offered for tone layers and for 8-bit raster layers reduced with method 3. An
  // 8-bit raster layer with method 1 keeps it disabled even if kToneArea is set.
  const bool toneKind = m_uiKind == kUiKindTone ||
                        (m_uiKind == kUiKindRasterV3 && m_current.bitDepth == 8 && m_current.subtractiveMethod == 3);
  enable(kToneShownControl, (f & kToneArea) && toneKind);
  enable(kLockControl, f & kLock);
  enable(kRulerAsLayerControl, f & kRulerAsLayer);
  enable(kRulerHiddenControl, (f & kRulerHidden) && !Checked(h, kRulerAsLayerControl));
}

int PKWPropertyLayerPrSDlg::OnInitDialog() {
  m_updating = 1;
  m_name.SetOwnerPage(this);
  KxString hint;  // the layer property dialog's, in the dialogs' strings
  LoadDialogsString(hint, kStringLockHint);
  m_lock.SetItemHint(hint.GetStr(), 0, nullptr, 0);
  KxString name = m_current.name;
  // A layer without a name shows the default name of its kind.
  if (name.IsEmpty()) name = DefaultName(m_uiKind);
  FillControls(name);
  EnableControls();
  m_applied = m_current;
  m_updating = 0;
  return 0;
}

// May run before the window exists; the members set here are then shown by OnInitDialog. A null
// layer changes nothing.
void PKWPropertyLayerPrSDlg::SetLayer(PKLayer* layer) {
  if (!layer) return;
  m_updating = 1;
  TakeLayer(layer);
  PKPageDocument* document = GetActivePageDocument();
  PKLayerProperties record;
  layer->GetProperties(record);
  m_uiKind = GetLayerUiKind(layer);
  m_flags = ReadFlags(document, layer);
  // The full record is kept, so the properties without a control here hold the layer's own values.
  // EnableControls also needs its bit depth and reduction method.
  m_current = record;
  m_applied = record;
  if (m_hWnd) {
    FillControls(record.name);
    EnableControls();
    // The quick mask's name, lock and ruler setting are not editable here. Done last, because
    // EnableControls sets the same controls by flag.
    if (m_uiKind == kUiKindSelectArea && document && document->GetQuickMaskLayer(0) == layer)
      for (int id : {static_cast<int>(kNameControl), static_cast<int>(kLockControl),
                     static_cast<int>(kRulerAsLayerControl)})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
  }
  m_updating = 0;
}

// Properties whose flag is clear are ignored, so a box the layer does not support cannot cause an
// undo step. Returns 1 when nothing relevant differs.
int PKWPropertyLayerPrSDlg::IsUnchanged(const PKLayerProperties& a, const PKLayerProperties& b) const {
  const uint32_t f = m_flags;
  if ((f & kName) && a.name.Compare(b.name) != 0) return 0;
  if ((f & kLock) && a.lock != b.lock) return 0;
  if ((f & kToneArea) && a.toneType != b.toneType) return 0;
  if ((f & kRulerAsLayer) && a.rulerAsLayer != b.rulerAsLayer) return 0;
  if ((f & kRulerHidden) && a.rulerHidden != b.rulerHidden) return 0;
  return 1;
}

// Changes only the fields shown on this page and returns IsUnchanged against m_applied, so 0 means
// there is something to apply.
int PKWPropertyLayerPrSDlg::ReadControls(PKLayerProperties& record) {
  HWND h = m_hWnd;
  char text[256] = "";
  ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
  record.name = text;
  record.toneType = Checked(h, kToneShownControl) ? 1 : 0;
  record.rulerAsLayer = Checked(h, kRulerAsLayerControl) ? 1 : 0;
  record.rulerHidden = Checked(h, kRulerHiddenControl) ? 1 : 0;
  record.lock = m_lock.GetCheck() ? 1 : 0;
  return IsUnchanged(m_applied, record);
}

void PKWPropertyLayerPrSDlg::Apply(int32_t historyId) {
  if (!ReadControls(m_current)) ApplyToLayer(historyId);
}

void PKWPropertyLayerPrSDlg::CommitName() {
  if (m_updating) return;
  char text[256] = "";
  ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
  // An empty name is not accepted; the previous one is put back into the edit.
  if (!text[0]) {
    ::SetWindowTextA(m_name.GetHandle(), m_current.name.GetStr());
    return;
  }
  Apply(kHistoryName);
}

// CommitName makes the m_updating check itself.
void PKWPropertyLayerPrSDlg::OnEditReturn(HWND edit) {
  if (edit == m_name.GetHandle()) CommitName();
}

int PKWPropertyLayerPrSDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && !m_updating) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kNameControl && code == EN_KILLFOCUS) {
      CommitName();
    } else if (code == BN_CLICKED) {
      switch (id) {
        case kLockControl: {
          // Judged before the button flips its own check state.
          const int locked = m_lock.GetCheck() ? 0 : 1;
          // Written directly, as ReadControls would still see the button's old check state. A
          // click on an unlocked layer reads 0 and so stores 1.
          m_current.lock = locked;
          ApplyToLayer(kHistoryLock);
          // The button processes its click before ShowLock fixes the final state and caption; the
          // return then prevents it from getting the click twice.
          pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
          ShowLock(locked);
          *result = 0;
          return 1;
        }
        case kToneShownControl: Apply(kHistoryToneArea); break;
        case kRulerAsLayerControl:
          ::EnableWindow(::GetDlgItem(m_hWnd, kRulerHiddenControl),
                         (m_flags & kRulerHidden) && !Checked(m_hWnd, kRulerAsLayerControl));
          // Comes after the hidden box was enabled or disabled to match the new ruler setting.
          Apply(kHistoryRulerAsLayer);
          break;
        case kRulerHiddenControl: Apply(kHistoryRulerHidden); break;
      }
    }
  }
  // Clicks handled above, other than the lock's, still go on to the framework's controls; what
  // they do not take goes to the base class.
  if (mapId == 0 && pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result)) return 1;
  return PKWPropertyLayerAttrDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
