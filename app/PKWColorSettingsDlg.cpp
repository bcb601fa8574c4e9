/*
 * Lets the user mix a colour through edits, sliders, grids, a square and a strip, all kept in step
 * around one colour word and its 16-bit RGB and HSV forms. A change handler updates the form it
 * came from and the word, records the source in m_nSource, and SyncFromColor then derives the
 * other form and refreshes the edits and the colour button. PassComponents carries the result to
 * the square and strip. Colour sets are edited as working copies, which replace the caller's sets
 * on OK.
 */
#include "PKWColorSettingsDlg.h"

#include <memory>

#include "KxString.h"
#include "KxWColorPicker.h"
#include "PKApp.h"
#include "PKColorSet.h"
#include "PKColorSettingsHost.h"
#include "PKDialogReflect.h"
#include "PKPrefPageSlider.h"
#include "PKWColorDlgSquareCtrl.h"
#include "PKWColorSettingsPickerSetDlg.h"
#include "qzw/qzNumber.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr int kEditIds[PKWColorSettingsDlg::kChannels] = {
    PKWColorSettingsDlg::kEditHId, PKWColorSettingsDlg::kEditSId, PKWColorSettingsDlg::kEditVId,
    PKWColorSettingsDlg::kEditRId, PKWColorSettingsDlg::kEditGId, PKWColorSettingsDlg::kEditBId};
constexpr int kMaximum[PKWColorSettingsDlg::kChannels] = {360, 100, 100, 255, 255, 255};
// The change source of each edit, in edit order H, S, V, R, G, B.
constexpr int kSourceOf[PKWColorSettingsDlg::kChannels] = {
    PKWColorSettingsDlg::kFromH, PKWColorSettingsDlg::kFromS, PKWColorSettingsDlg::kFromV,
    PKWColorSettingsDlg::kFromR, PKWColorSettingsDlg::kFromG, PKWColorSettingsDlg::kFromB};
struct AxisRadio {
  int id;
  int axis;
};
constexpr AxisRadio kRadios[] = {
    {PKWColorSettingsDlg::kRadioRId, PKWColorSettingsDlg::kAxisR}, {PKWColorSettingsDlg::kRadioGId, PKWColorSettingsDlg::kAxisG},
    {PKWColorSettingsDlg::kRadioBId, PKWColorSettingsDlg::kAxisB}, {PKWColorSettingsDlg::kRadioHId, PKWColorSettingsDlg::kAxisH},
    {PKWColorSettingsDlg::kRadioSId, PKWColorSettingsDlg::kAxisS}, {PKWColorSettingsDlg::kRadioVId, PKWColorSettingsDlg::kAxisV}};
constexpr unsigned kDefaultSetName = 7002;
constexpr int kDefaultSetSize = 48;
// The slider hints are consecutive strings in channel order, reached as kFirstSliderHint + c, so
// the channel enum and the string table must stay in step.
constexpr unsigned kTakeHint = 7105, kStoreHint = 7106, kFirstSliderHint = 7111, kDegreeUnit = 2950;
constexpr uint16_t kTakeBitmap = 731, kStoreBitmap = 732;
constexpr COLORREF kBitmapKey = 0xff00ff;
constexpr int kColorButtonStyle = 3;
constexpr int kGridStyle = 3;

// Colour words of the dialog carry no alpha.
uint32_t Word(uint32_t color) { return color & 0x00ffffffu; }

// 16-bit channels and the shown values (H in degrees, S and V in percent, R, G, B in 0-255).
int HueShown(uint16_t h) { return qzDouble2Int(h * 360.0 / 65535.0); }
// A 16-bit 32768 shows as 50 percent. Many 16-bit values share one shown number, so a shown value
// can't restore the exact channel.
int PercentShown(uint16_t c) { return qzDouble2Int(c * 100.0 / 65535.0); }
int ByteShown(uint16_t c) { return qzDouble2Int(c * 255.0 / 65535.0); }

KxString LoadAppString(unsigned id) {
  char text[256] = {};
  ::LoadStringA(pkAppModule(), id, text, sizeof text);
  return KxString(text);
}

}  // namespace

// currentSet may be -1 for no current set. The combo box then starts on set 0, while m_nInitialSet
// keeps the -1 for the comparison in OnOK.
PKWColorSettingsDlg::PKWColorSettingsDlg(KxTArray<PKColorSet*>* sets, int currentSet, uint32_t startColor,
                                         PKColorSettingsHost* host)
    : m_dwStartColor(startColor),
      m_pSets(sets),
      m_pHost(host),
      m_nChosenSet(currentSet < 0 ? 0 : currentSet),
      m_nInitialSet(currentSet) {
  const int axis = host ? host->GetColorDialogAxis() : kAxisH;
  // An axis from the host outside the R to V range falls back to hue.
  m_nAxis = axis >= kAxisR && axis <= kAxisV ? axis : kAxisH;
}

// The child windows may already be gone with the dialog, hence the IsWindow test. Windows that
// still exist are destroyed before their objects are deleted. The working copies belong to this
// dialog and go too; the caller's list isn't touched here.
PKWColorSettingsDlg::~PKWColorSettingsDlg() {
  for (KxWindow* w : {static_cast<KxWindow*>(m_pBasicGrid), static_cast<KxWindow*>(m_pSetGrid),
                      static_cast<KxWindow*>(m_pSquare), static_cast<KxWindow*>(m_pStrip)})
    if (w && w->GetHandle() && ::IsWindow(w->GetHandle())) ::DestroyWindow(w->GetHandle());
  delete m_pBasicGrid;
  delete m_pSetGrid;
  delete m_pSquare;
  delete m_pStrip;
  pkDeleteColorSets(m_workingSets);
}

const PkDialogTemplate* PKWColorSettingsDlg::GetTemplate() {
  static std::unique_ptr<PkDialogTemplate> tpl;
  if (!tpl) {
    tpl = std::make_unique<PkDialogTemplate>();
    if (!pkLoadDialogTemplate(pkAppModule(), kTemplateId, *tpl)) tpl.reset();
  }
  return tpl.get();
}

void PKWColorSettingsDlg::BindControls() {
  for (int c = 0; c < kChannels; ++c) RegisterControl(&m_edits[c], kEditIds[c]);
}

// The caller owns the returned set. AddDefaultSet hands it to m_workingSets, whose sets the
// destructor deletes.
PKColorSet* PKWColorSettingsDlg::NewDefaultSet() {
  auto* set = new PKColorSet;
  set->m_strName = LoadAppString(kDefaultSetName);
  for (int i = 0; i < kDefaultSetSize; ++i) set->AddColor(0xffffff);
  return set;
}

void PKWColorSettingsDlg::ComputeShownRgb() {
  m_shown[kR] = ByteShown(m_rgb.R);
  m_shown[kG] = ByteShown(m_rgb.G);
  m_shown[kB] = ByteShown(m_rgb.B);
}

void PKWColorSettingsDlg::ComputeShownHsv() {
  m_shown[kH] = HueShown(m_hsv.H);
  m_shown[kS] = PercentShown(m_hsv.S);
  m_shown[kV] = PercentShown(m_hsv.V);
}

// Sets the word, both forms and the shown values together without touching a control, so it can
// run before the edits have windows.
void PKWColorSettingsDlg::SetColorWord(uint32_t word) {
  m_dwColor = Word(word);
  m_rgb = KxRgbColor(m_dwColor);
  m_hsv = KxHsvColor(m_dwColor);
  ComputeShownRgb();
  ComputeShownHsv();
}

// Both ends are included, and the callers rely on H, S, V and R, G, B being two unbroken runs in
// the enum.
void PKWColorSettingsDlg::ShowChannels(int first, int last) {
  for (int c = first; c <= last; ++c)
    if (m_edits[c].GetHandle()) m_edits[c].SetInt(m_shown[c]);
}

// m_nSource must be set before this call, as it tells which form is already right and which must
// be derived. Edits of the group being typed in are not rewritten, so the user's typing isn't
// disturbed; a whole colour or a pick from the square or strip refreshes all six.
void PKWColorSettingsDlg::SyncFromColor() {
  if (m_nSource >= kFromR && m_nSource <= kFromB) {
    // The HSV form is replaced only when it no longer gives the current word. Converting back from
    // 8-bit channels would otherwise lose its finer 16-bit values, such as the hue of a grey.
    if (Word(m_hsv) != m_dwColor) m_hsv = KxHsvColor(m_dwColor);
    ComputeShownHsv();
    ShowChannels(kH, kV);
  } else if (m_nSource == kFromWhole) {
    m_rgb = KxRgbColor(m_dwColor);
    m_hsv = KxHsvColor(m_dwColor);
    ComputeShownRgb();
    ComputeShownHsv();
    ShowChannels(kH, kB);
  } else if (m_nSource == kFromSquare) {
    // TakeFromControl has just filled the form that belongs to the axis, so only the other one is
    // derived. On an RGB axis, HSV comes from the 16-bit channels rather than the coarser word.
    if (IsHsvAxis())
      m_rgb = KxRgbColor(m_dwColor);
    else
      m_hsv = KxHsvColor(static_cast<const tagQZRGBCOLOR16&>(m_rgb));
    ComputeShownRgb();
    ComputeShownHsv();
    ShowChannels(kH, kB);
  } else {
    // An HSV edit: the typed HSV values stay as they are.
    if (Word(m_rgb) != m_dwColor) m_rgb = KxRgbColor(m_dwColor);
    ComputeShownRgb();
    ShowChannels(kR, kB);
  }
  if (m_colorButton.GetHandle()) {
    m_colorButton.SetColor(m_dwColor, 1);
    ::UpdateWindow(m_colorButton.GetHandle());
  }
}

// The axis mode goes first because it decides whether the three components are H, S, V or R, G, B.
// The background is drawn last, from both. A control that has no window yet is skipped.
void PKWColorSettingsDlg::PassComponents(PKWColorDlgSquareCtrl* control, int render) {
  if (!control || !control->GetHandle()) return;
  control->SetAxisMode(m_nAxis);
  if (IsHsvAxis())
    control->SetComponents(m_hsv.H, m_hsv.S, m_hsv.V);
  else
    control->SetComponents(m_rgb.R, m_rgb.G, m_rgb.B);
  if (render) {
    control->RenderBackground();
    ::InvalidateRect(control->GetHandle(), nullptr, FALSE);
  }
}

// Entries are added in the order of m_workingSets, because the combo box index is used directly as
// the index into that list.
void PKWColorSettingsDlg::FillSetCombo() {
  HWND combo = ::GetDlgItem(m_hWnd, kSetComboId);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (PKColorSet* set : m_workingSets) ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)set->m_strName.GetStr());
}

int PKWColorSettingsDlg::OnInitDialog() {
  // This comes first because the colour button and the edits below are filled from m_dwColor and
  // m_shown.
  SetColorWord(m_dwStartColor);
  m_colorButton.SubclassWindow(::GetDlgItem(m_hWnd, kColorButtonId));
  m_colorButton.SetStyle(kColorButtonStyle, 0);
  m_colorButton.SetColor(m_dwColor, 1);

  const KxString degrees = LoadAppString(kDegreeUnit);
  for (int c = 0; c < kChannels; ++c) {
    KxWEdit& edit = m_edits[c];
    edit.SetRealFormat(0.0, kMaximum[c], 0.0, 0.0, 0, nullptr);
    if (c == kH)
      edit.SetUnitText(degrees.GetStr());
    else if (c == kS || c == kV)
      edit.SetUnitText("%");
    edit.SetInt(m_shown[c]);
    m_sliders[c].m_nPageStep = 10;
    pkAttachSliderAt(m_hWnd, kFirstSliderId + c, edit, m_sliders[c], m_sliderButtons[c], 0);
    m_sliderButtons[c].SetItemHint(LoadAppString(kFirstSliderHint + c).GetStr(), 0, nullptr, 1);
  }

  m_pBasicGrid = new KxWColorPicker(kGridStyle);
  m_pBasicGrid->CreateChild(m_hWnd, kBasicGridId, 25, 30);

  pkAppendColorSetCopies(*m_pSets, m_workingSets);
  FillSetCombo();
  ::SendDlgItemMessageA(m_hWnd, kSetComboId, CB_SETCURSEL, (WPARAM)m_nChosenSet, 0);
  // With no sets from the caller, a default one is added before the set grid is filled further
  // down, so that index 0 has something to show.
  if (m_pSets->GetCount() == 0) AddDefaultSet();

  struct {
    KxWFlatButton& button;
    int id;
    uint16_t bitmap;
    unsigned hint;
  } const buttons[] = {{m_takeButton, kTakeColorId, kTakeBitmap, kTakeHint},
                       {m_storeButton, kStoreColorId, kStoreBitmap, kStoreHint}};
  for (const auto& b : buttons) {
    b.button.SubclassWindow(::GetDlgItem(m_hWnd, b.id));
    if (HBITMAP bitmap = ::LoadBitmapA(pkAppModule(), MAKEINTRESOURCEA(b.bitmap))) {
      b.button.SetBitmap(bitmap, 0, 0, 0, 0, kBitmapKey);
      ::DeleteObject(bitmap);
    }
    b.button.SetItemHint(LoadAppString(b.hint).GetStr(), 0, nullptr, 1);
  }

  m_pSetGrid = new KxWColorPicker(kGridStyle);
  m_pSetGrid->CreateChild(m_hWnd, kSetGridId, 25, 220);
  ShowSet(m_nChosenSet >= 0 && m_nChosenSet < m_workingSets.GetCount() ? m_workingSets[m_nChosenSet] : nullptr);

  // All six are cleared first, so that exactly the button of the current axis ends up checked.
  for (const AxisRadio& r : kRadios) ::CheckDlgButton(m_hWnd, r.id, BST_UNCHECKED);
  for (const AxisRadio& r : kRadios)
    if (r.axis == m_nAxis) ::CheckDlgButton(m_hWnd, r.id, BST_CHECKED);

  m_pSquare = new PKWColorDlgSquareCtrl;
  m_pSquare->partKind = PKWColorDlgSquareCtrl::kSquare;
  m_pSquare->Create(m_hWnd, kSquareId, 195, 14);
  m_pStrip = new PKWColorDlgSquareCtrl;
  m_pStrip->partKind = PKWColorDlgSquareCtrl::kStrip;
  m_pStrip->Create(m_hWnd, kStripId, 410, 14);
  PassComponents(m_pSquare, 1);
  PassComponents(m_pStrip, 1);
  return 1;
}

// A null set resets the grid. Otherwise the smaller of the two counts bounds the loop, so neither
// the set nor the grid is indexed past its end, and one repaint follows the loop.
void PKWColorSettingsDlg::ShowSet(PKColorSet* set) {
  if (!m_pSetGrid) return;
  if (!set) {
    m_pSetGrid->ResetColors(1);
    return;
  }
  const int n = set->GetCount() < m_pSetGrid->GetCount() ? set->GetCount() : m_pSetGrid->GetCount();
  for (int i = 0; i < n; ++i) m_pSetGrid->SetColorAt(set->GetItem(i)->color, i, 0);
  if (m_pSetGrid->GetHandle()) ::InvalidateRect(m_pSetGrid->GetHandle(), nullptr, TRUE);
}

// Call this only while the working list is empty, as the callers here do. The set is appended to
// the list but inserted at combo box index 0, and the two positions agree only for the first set.
void PKWColorSettingsDlg::AddDefaultSet() {
  PKColorSet* set = NewDefaultSet();
  m_workingSets.Add(set);
  ::SendDlgItemMessageA(m_hWnd, kSetComboId, CB_INSERTSTRING, 0, (LPARAM)set->m_strName.GetStr());
  ::SendDlgItemMessageA(m_hWnd, kSetComboId, CB_SETCURSEL, 0, 0);
}

// Serves typing and slider moves alike, since a slider's value is read back from its edit.
void PKWColorSettingsDlg::OnEditValue(int channel) {
  m_nSource = kSourceOf[channel];
  int value = 0;
  // An unchanged number is left alone, because converting it again would replace a finer 16-bit
  // channel with the rounded one.
  if (m_edits[channel].GetInt(&value, 0) && value != m_shown[channel]) {
    m_shown[channel] = value;
    switch (channel) {
      // The factors stretch each shown range to 0-65535: R 128 becomes 128 * 257 = 32896, which
      // shows as 128 again, and H 120 becomes 21845, a third of the full range.
      case kR: m_rgb.R = static_cast<uint16_t>(value * 257); break;
      case kG: m_rgb.G = static_cast<uint16_t>(value * 257); break;
      case kB: m_rgb.B = static_cast<uint16_t>(value * 257); break;
      case kH: m_hsv.H = static_cast<uint16_t>(qzDouble2Int(value * 182.04166666666669)); break;
      case kS: m_hsv.S = static_cast<uint16_t>(qzDouble2Int(value * 655.35)); break;
      case kV: m_hsv.V = static_cast<uint16_t>(qzDouble2Int(value * 655.35)); break;
    }
    // The word is built from the form just edited; SyncFromColor brings the other into line. The
    // comparison relies on R, G and B following H, S and V in the enum.
    m_dwColor = channel >= kR ? Word(m_rgb) : Word(m_hsv);
  }
  SyncFromColor();
  PassComponents(m_pSquare, 1);
  PassComponents(m_pStrip, 1);
}

// The colour itself doesn't change, but both controls need the components of the new axis and a
// new background.
void PKWColorSettingsDlg::OnAxis(int axis) {
  m_nAxis = axis;
  PassComponents(m_pSquare, 1);
  PassComponents(m_pStrip, 1);
}

// Reads the form that matches the axis and leaves the other one stale, so a SyncFromColor with
// kFromSquare must follow.
void PKWColorSettingsDlg::TakeFromControl(PKWColorDlgSquareCtrl* control) {
  if (IsHsvAxis()) {
    control->GetHsvColor(&m_hsv);
    m_dwColor = Word(m_hsv);
  } else {
    control->GetRgbColor(&m_rgb);
    m_dwColor = Word(m_rgb);
  }
}

void PKWColorSettingsDlg::OnSquare() {
  TakeFromControl(m_pSquare);
  // The strip can be updated before SyncFromColor because it takes the axis's own form, which has
  // just been read.
  PassComponents(m_pStrip, 1);
  m_nSource = kFromSquare;
  SyncFromColor();
}

void PKWColorSettingsDlg::OnStrip() {
  TakeFromControl(m_pStrip);
  // While the strip is being dragged the square isn't rendered again for each step; OnStripRelease
  // does that once at the end.
  if (!m_pStrip->tracking) PassComponents(m_pSquare, 1);
  m_nSource = kFromSquare;
  SyncFromColor();
}

void PKWColorSettingsDlg::OnStripRelease() { PassComponents(m_pSquare, 1); }

void PKWColorSettingsDlg::OnBasicPick(const KxWColorPickNotify* notify) {
  // With Ctrl held, the colour comes from the notification itself instead of the grid's selected
  // cell.
  m_dwColor = Word(::GetKeyState(VK_CONTROL) < 0 ? notify->color
                                                 : m_pBasicGrid->GetColorAt(m_pBasicGrid->GetSelectedIndex()));
  m_nSource = kFromWhole;
  SyncFromColor();
  PassComponents(m_pSquare, 1);
  PassComponents(m_pStrip, 1);
}

void PKWColorSettingsDlg::OnTakeColor() {
  m_dwColor = Word(m_pSetGrid->GetColorAt(m_pSetGrid->GetSelectedIndex()));
  m_nSource = kFromWhole;
  SyncFromColor();
  PassComponents(m_pSquare, 1);
  PassComponents(m_pStrip, 1);
}

// The colour goes into both the visible grid and the working set, so it is still there when the
// set is shown again. The caller's sets don't see it until OK.
void PKWColorSettingsDlg::OnStoreColor() {
  const int cell = m_pSetGrid->GetSelectedIndex();
  m_pSetGrid->SetColorAt(m_dwColor, cell, 1);
  m_nChosenSet = (int)::SendDlgItemMessageA(m_hWnd, kSetComboId, CB_GETCURSEL, 0, 0);
  if (m_nChosenSet >= 0 && m_nChosenSet < m_workingSets.GetCount())
    m_workingSets[m_nChosenSet]->SetColorAt(cell, m_dwColor);
}

void PKWColorSettingsDlg::OnSetSelect() {
  m_nChosenSet = (int)::SendDlgItemMessageA(m_hWnd, kSetComboId, CB_GETCURSEL, 0, 0);
  if (m_workingSets.GetCount() == 0)
    AddDefaultSet();
  else if (m_nChosenSet >= 0 && m_nChosenSet < m_workingSets.GetCount())
    ShowSet(m_workingSets[m_nChosenSet]);
}

// The editor is given the working list itself. After its OK, names, order and count may differ, so
// the combo box is refilled before the selection is restored.
void PKWColorSettingsDlg::OnEditSets() {
  m_nChosenSet = (int)::SendDlgItemMessageA(m_hWnd, kSetComboId, CB_GETCURSEL, 0, 0);
  PKWColorSettingsPickerSetDlg editor(&m_workingSets, m_nChosenSet);
  if (editor.DoModal(m_hWnd) != IDOK) return;
  FillSetCombo();
  m_nChosenSet = editor.GetSelectedIndex() < 0 ? 0 : editor.GetSelectedIndex();
  ::SendDlgItemMessageA(m_hWnd, kSetComboId, CB_SETCURSEL, (WPARAM)m_nChosenSet, 0);
  // If every set was removed, a default one takes index 0, so the lookup below has a set to show.
  if (m_workingSets.GetCount() == 0) AddDefaultSet();
  ShowSet(m_nChosenSet < m_workingSets.GetCount() ? m_workingSets[m_nChosenSet] : nullptr);
}

// The caller's sets are deleted and replaced by fresh copies, so pointers taken from that list
// earlier must not be used afterwards.
int PKWColorSettingsDlg::OnOK() {
  pkDeleteColorSets(*m_pSets);
  pkAppendColorSetCopies(m_workingSets, *m_pSets);
  if (m_nChosenSet == 0 && m_nInitialSet == -1) m_nChosenSet = -1;
  if (m_nChosenSet != m_nInitialSet && m_pHost) m_pHost->SetCurrentColorSet(m_nChosenSet);
  m_dwStartColor = m_dwColor;
  if (m_pHost) m_pHost->SetColorDialogAxis(m_nAxis);
  return 1;
}

// For a control spanning x 100 to 150 with its bottom at 40, A is 82 to 100, B 150 to 186 and C
// 186 to 204, each from y 22 to 40. For a null control the output rectangles keep their contents.
void PKWColorSettingsDlg::GetSliderSideRects(HWND window, HWND control, RECT* a, RECT* b, RECT* c) {
  if (!control) return;
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  *a = RECT{r.left - 18, r.bottom - 18, r.left, r.bottom};
  *b = RECT{r.right, r.bottom - 18, r.right + 36, r.bottom};
  *c = RECT{r.right + 36, r.bottom - 18, r.right + 54, r.bottom};
}

int PKWColorSettingsDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT* result, DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    for (int c = 0; c < kChannels; ++c)
      if (id == kEditIds[c] && code == EN_CHANGE) {
        // SetInt on an edit also raises EN_CHANGE. The focus test tells typing from the dialog's
        // own updates, which would otherwise come back into OnEditValue.
        if (::GetFocus() == m_edits[c].GetHandle()) OnEditValue(c);
        *result = 0;
        return 1;
      }
    if (code == BN_CLICKED) {
      for (const AxisRadio& r : kRadios)
        if (id == r.id) {
          OnAxis(r.axis);
          return 1;
        }
      switch (id) {
        case kTakeColorId: OnTakeColor(); return 1;
        case kStoreColorId:
        case kColorButtonId: OnStoreColor(); return 1;
        case kEditSetsId: OnEditSets(); return 1;
      }
    }
    if (id == kSetComboId && code == CBN_SELCHANGE) {
      OnSetSelect();
      return 1;
    }
    // The square treats moving and releasing alike, while the strip below separates them to put
    // off rendering the square.
    if (id == kSquareId && (code == PKWColorDlgSquareCtrl::kCodeReleased || code == PKWColorDlgSquareCtrl::kCodeChanged)) {
      OnSquare();
      return 1;
    }
    if (id == kStripId && code == PKWColorDlgSquareCtrl::kCodeChanged) {
      OnStrip();
      return 1;
    }
    if (id == kStripId && code == PKWColorDlgSquareCtrl::kCodeReleased) {
      OnStripRelease();
      return 1;
    }
  }
  // A slider move changes an edit that may not have the focus, so the EN_CHANGE branch can ignore
  // it; this message brings the value in instead.
  if (message == KxWPopupSlider::kNotify && (wParam & KxWPopupSlider::kChanged)) {
    for (int c = 0; c < kChannels; ++c)
      if ((HWND)lParam == m_sliders[c].GetHandle()) {
        OnEditValue(c);
        return 1;
      }
  }
  if (message == WM_NOTIFY && lParam) {
    const auto* notify = reinterpret_cast<const KxWColorPickNotify*>(lParam);
    // Only the basic grid acts on a pick at once. A pick in the set grid changes nothing until the
    // take or store button uses the selected cell.
    if (notify->idFrom == (uint32_t)kBasicGridId && notify->code == 1 && m_pBasicGrid) {
      OnBasicPick(notify);
      *result = 0;
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
