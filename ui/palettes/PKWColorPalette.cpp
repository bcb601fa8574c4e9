/*
 * Shows and edits the current grey through a slider, a percent edit and a grid of set entries, and
 * lets the user pick among four drawing-colour icons. The slider's colour is the live grey;
 * m_savedGray holds the last grey set as a lasting choice and stands in when there is no slider.
 * Window messages enter at ProcessWindowMessage, which hands each control's event to an On...
 * method; most of these end in SetGrayColor, which brings slider and edit into step. The sets
 * belong to the PKColorPalette base, and the grid only mirrors the current one. Controls that
 * failed to be created stay null, so code using them checks first.
 */
#include "PKWColorPalette.h"

#include <algorithm>
#include <cstdio>

#include "KxException.h"
#include "PKToolAppHost.h"
#include "KxPreferenceFile.h"
#include "KxWColorPicker.h"
#include "KxWWindowProcThunk.h"
#include "PKColorSet.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKToolPaletteWindows.h"
#include "PKViewHost.h"
#include "PKViewPaletteHost.h"
#include "PKLayer.h"
#include "PKPageView.h"
#include "PKWColorHost.h"
#include "PKWColorIconCtrl.h"
#include "PKWColorSliderCtrl.h"
#include "PKWGetVariantDlg.h"
#include "PKWToneIconCtrl.h"
#include "PKWTransIconCtrl.h"
#include "win32/commdlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kFirstColorKind = 47;  // black, white, transparent, tone
constexpr uint32_t kIconHints[4] = {5330, 5331, 5332, 5333};
constexpr uint32_t kRegisterHint = 7110, kDeleteHint = 7107, kPopupHint = 3951;
constexpr int kRegisterBitmap = 734, kDeleteBitmap = 424;
constexpr int kMenuImageSet = 22;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr uint32_t kDeleteQuestion = 7018;  // "删除「%s」。确定吗？"

HMODULE Module() { return static_cast<HMODULE>(pkPalettesModule()); }

void SetButtonBitmap(KxWFlatButton& button, int id) {
  // This function owns the bitmap handle and frees it once SetBitmap returns. If the resource
  // can't be loaded, the button keeps its present look.
  HBITMAP bitmap = ::LoadBitmapA(Module(), MAKEINTRESOURCEA(id));
  if (!bitmap) return;
  button.SetBitmap(bitmap, -1, 0, 0, 0, kMagenta);
  ::DeleteObject(bitmap);
}

void SetButtonHint(KxWFlatButton& button, uint32_t id) {
  KxString text;
  LoadPalettesString(text, id);
  button.SetItemHint(text.GetStr() ? text.GetStr() : "", 0, nullptr, 1);
}

// Packs the high byte of each 16-bit channel into 0x00BBGGRR, the COLORREF layout. Red 0xFFFF,
// green 0x8000 and blue 0 give 0x0080FF.
uint32_t Word8(const KxRgbColor& c) {
  return (uint32_t)(c.GetChannelR() >> 8) | (uint32_t)(c.GetChannelG() >> 8) << 8 |
         (uint32_t)(c.GetChannelB() >> 8) << 16;
}

}  // namespace

PKWColorPalette::PKWColorPalette() {
  m_popupButton.SetStyle(KxWFlatButton::kImageLeft | KxWFlatButton::kPopup, 0);
}

// The window is destroyed here, in the derived destructor, while the control members still exist
// and virtual calls still reach this class.
PKWColorPalette::~PKWColorPalette() { DestroyPaletteWindow(); }

PKPaletteWindow* CreateColorPaletteWindow() { return new PKWColorPalette; }

// ---- Placement -----------------------------------------------------------------

HWND PKWColorPalette::CreateWindowHandle() {
  const KxString title = LoadText(kTitleId);
  return CreatePaletteWindow(title.GetStr());
}

void PKWColorPalette::GetDefaultRect(KxRect* out) const {
  int width = 0, height = 0;
  GetPaletteSize(width, height);
  *out = KxRect(0, 0, width, height);
}

void PKWColorPalette::InitialUpdate() {
  PKToolAppHost* host = pkGetToolAppHost();
  // Without an application host both reset flags are passed as 0.
  InitializeSets(host ? host->IsColorSetResetStart() : 0, host ? host->IsGraySetResetStart() : 0);
  Redraw();
}

void PKWColorPalette::WritePreferences(KxPreferenceFile* file) {
  // The sets first, so the current sets are remembered by the files they
  // have now; a failed set file does not keep the keys from being kept.
  try {
    SaveSetLists();
  } catch (const KxException&) {
  }
  PKColorPalette::WritePreferences(*file);
}

void PKWColorPalette::PrepareShow() {
  UpdateControls();
  RefreshColorIcons();
}

// ---- Controls ------------------------------------------------------------------

void PKWColorPalette::CreateControls() {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  PKViewHost* host = pkGetViewHost();
  HFONT font = host->GetUIFont();
  // The stock font is a fallback for a host that has no UI font; stock objects need no deletion.
  if (!font) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  m_menuButton.Create(m_hWnd, child, 0, kMenuButton, "", 164, 2, 20, 20);
  if (KxWFBResource* image = host->GetButtonResource(kMenuImageSet)) m_menuButton.InsertImage(image, -1, nullptr, 1, 0);

  const RECT iconRects[4] = {{2, 4, 34, 36}, {34, 4, 66, 36}, {72, 4, 104, 36}, {110, 2, 158, 49}};
  // The index ties three things together: icon i has control id kBlackIcon + i, colour kind
  // kFirstColorKind + i and hint kIconHints[i]. Reordering one means reordering them all.
  for (int i = 0; i < 4; ++i) {
    // A window left from an earlier call is destroyed before its control object is replaced, so
    // that no live window is left behind an object that is gone.
    if (m_icons[i] && m_icons[i]->GetHandle() && ::IsWindow(m_icons[i]->GetHandle()))
      ::DestroyWindow(m_icons[i]->GetHandle());
    m_icons[i].reset(i == 2   ? new PKWTransIconCtrl
                     : i == 3 ? static_cast<PKWColorIconCtrl*>(new PKWToneIconCtrl)
                              : new PKWColorIconCtrl);
    if (!m_icons[i]->Create(m_hWnd, kBlackIcon + i, iconRects[i])) {
      m_icons[i].reset();  // left out: every later use skips it
      continue;
    }
    m_icons[i]->SetTipTextFromResource(kIconHints[i]);
  }
  // Three sunken strips, 2 pixels wide, separate the icon groups; they take the ids 104 to 106.
  for (int x : {68, 106, 160})
    ::CreateWindowExA(0, "STATIC", "", child | SS_SUNKEN | SS_WHITERECT, x, 2, 2, 47, m_hWnd,
                      (HMENU)(INT_PTR)(x == 68 ? 104 : x == 106 ? 105 : 106), nullptr, nullptr);

  m_slider = std::make_unique<PKWColorSliderCtrl>();
  m_slider->component = 7;
  // A range of 100 lets SliderPercent return GetComponent unchanged as a percentage.
  m_slider->range = 100;
  if (!m_slider->Create(m_hWnd, kSlider, 15, 57)) m_slider.reset();
  // The label, edit and popup button are placed from the slider's real rectangle, converted from
  // screen to client coordinates. If the slider is missing, this default applies: the edit then
  // starts at x = 125, y = 64, and the popup button at x = 161.
  RECT s{15, 57, 125, 82};
  if (m_slider && m_slider->GetHandle()) {
    ::GetWindowRect(m_slider->GetHandle(), &s);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&s), 2);
  }
  HWND label = ::CreateWindowExA(0, "STATIC", "G:", child | SS_RIGHT, s.left - 18, s.bottom - 18, 18, 18, m_hWnd,
                                 (HMENU)(INT_PTR)kLabel, nullptr, nullptr);
  ::SendMessageA(label, WM_SETFONT, (WPARAM)font, 0);
  m_edit.Create(m_hWnd, child, WS_EX_CLIENTEDGE, kEdit, "", s.right, s.bottom - 18, 36, 18);
  ::SendMessageA(m_edit.GetHandle(), WM_SETFONT, (WPARAM)font, 0);
  m_edit.SetRealFormat(0.0, 100.0, 0.0, 0.0, 1, "%.1f");
  m_edit.SetUnitText("%");
  m_popupButton.Create(m_hWnd, child, 0, kPopupButton, "", s.right + 36, s.bottom - 18, 18, 18);
  SetButtonHint(m_popupButton, kPopupHint);
  m_popup.BindEdit(&m_edit, 1);
  m_popup.m_nPageStep = 5;
  m_popupButton.SetPopup(&m_popup);

  m_nameButton.Create(m_hWnd, child | WS_BORDER, 0, kNameButton, "", 17, 87, 100, 20);
  ::SendMessageA(m_nameButton.GetHandle(), WM_SETFONT, (WPARAM)font, 0);
  m_registerButton.Create(m_hWnd, child, 0, kRegisterButton, "", 117, 87, 20, 20);
  SetButtonBitmap(m_registerButton, kRegisterBitmap);
  SetButtonHint(m_registerButton, kRegisterHint);
  m_deleteButton.Create(m_hWnd, child, 0, kDeleteButton, "", 137, 87, 20, 20);
  SetButtonBitmap(m_deleteButton, kDeleteBitmap);
  SetButtonHint(m_deleteButton, kDeleteHint);

  m_grid = std::make_unique<KxWColorPicker>(KxWColorPicker::kCustomGrid | KxWColorPicker::kNoOtherButton |
                                            KxWColorPicker::kMarkSelection);
  if (!m_grid->CreateChild(m_hWnd, kGrid, 17, 107)) m_grid.reset();
  // Runs last because it works on the icons and the slider made above; it gives the icons their
  // first colour, mark and availability.
  RefreshColorIcons();
}

void PKWColorPalette::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  // Two edges of zero height, at y = 53 and y = 55, draw a groove across the full client width
  // between the icons and the slider.
  RECT line{0, 53, client.right, 53};
  ::DrawEdge(dc, &line, BDR_SUNKENINNER, BF_SOFT | BF_TOPLEFT);
  line = {0, 55, client.right, 55};
  ::DrawEdge(dc, &line, BDR_SUNKENOUTER, BF_SOFT | BF_BOTTOMRIGHT);
}

int PKWColorPalette::SliderPercent() const { return m_slider ? m_slider->GetComponent() : 0; }

void PKWColorPalette::RedrawIcons() {
  for (int i = 0; i < 2; ++i)
    if (m_icons[i] && m_icons[i]->GetHandle()) ::InvalidateRect(m_icons[i]->GetHandle(), nullptr, FALSE);
}

// ---- The logic's operations ----------------------------------------------------------

uint32_t PKWColorPalette::GetGrayColor() { return m_slider ? Word8(m_slider->rgbColor) : (m_savedGray & 0xFFFFFF); }

// Stores the colour even when there is no slider, since GetGrayColor then answers from
// m_savedGray. Callers that want to move only the live grey must save that field before the call
// and restore it afterwards.
void PKWColorPalette::SetGrayColor(uint32_t color) {
  m_savedGray = color;
  if (!m_slider) return;
  // Multiplying by 257 spreads a byte over the full 16-bit range: 0xFF becomes 0xFFFF and 0x7F
  // becomes 0x7F7F. Word8 takes the high byte again, so the colour comes back without loss.
  m_slider->SetComponents((uint16_t)((color & 0xFF) * 257), (uint16_t)(((color >> 8) & 0xFF) * 257),
                          (uint16_t)(((color >> 16) & 0xFF) * 257));
  ::InvalidateRect(m_slider->GetHandle(), nullptr, FALSE);
  int shown = -1;
  if (!m_edit.GetHandle()) return;
  // The edit is rewritten only if it can't be read as a number or shows another percentage.
  if (!m_edit.GetInt(&shown, 0) || shown != SliderPercent()) {
    // Setting the text raises EN_CHANGE, which would run OnEditChanged and feed the value back
    // into the slider; the flag stops that. It is a plain flag and not a counter, so these
    // sections must not be nested.
    m_editing = 1;
    m_edit.SetInt(SliderPercent());
    m_editing = 0;
  }
}

void PKWColorPalette::RefillGrayGrid() {
  if (!m_grid) return;
  const PKColorSet* set = GetCurrentGraySetObject();
  // The loop runs over the grid's cells, not the set's entries, so cells past the end of the set,
  // or all cells when there is no set, turn white.
  for (int i = 0; i < m_grid->GetCount(); ++i)
    m_grid->SetColorAt(set && i < set->GetCount() ? set->GetItem(i)->color : 0xFFFFFF, i, 0);
  ::InvalidateRect(m_grid->GetHandle(), nullptr, FALSE);
}

void PKWColorPalette::UpdateControls() {
  if (const PKColorSet* set = GetCurrentGraySetObject(); set && m_nameButton.GetHandle()) {
    m_nameButton.SetItemText(set->m_strName.GetStr() ? set->m_strName.GetStr() : "", 0);
    m_nameButton.SetItemHint(set->m_strName.GetStr() ? set->m_strName.GetStr() : "", 0, nullptr, 1);
    ::InvalidateRect(m_nameButton.GetHandle(), nullptr, FALSE);
  }
}

uint32_t PKWColorPalette::GetBlackIconColor() { return m_icons[0] ? m_icons[0]->color : 0; }

uint32_t PKWColorPalette::GetWhiteIconColor() { return m_icons[1] ? m_icons[1]->color : 0xFFFFFF; }

uint32_t PKWColorPalette::GetCurrentColor() {
  PKWColorHost* host = pkGetColorHost();
  return host ? host->GetCurrentColor() : 0;
}

// Ignored without a current layer, or when the layer has no colour mode and at most 8 bits of
// depth. Otherwise the colour goes to whichever of the black and white icons is selected; with the
// transparent or tone icon selected nothing changes.
void PKWColorPalette::SetCurrentIconColor(uint32_t color) {
  PKPageView* view = pkGetViewHost()->GetFirstPageView();
  const PKLayer* layer = view ? view->GetCurrentLayer() : nullptr;
  if (!layer || (!layer->GetColorMode() && layer->GetBitDepth() <= 8)) return;
  for (int i = 0; i < 2; ++i) {
    PKWColorIconCtrl* icon = m_icons[i].get();
    if (!icon || !icon->selected) continue;
    icon->color = color;
    if (icon->GetHandle()) ::InvalidateRect(icon->GetHandle(), nullptr, FALSE);
    return;
  }
}

void PKWColorPalette::RefreshToneIcon() { RefreshIcon(3); }

void PKWColorPalette::RefreshIcon(int i) {
  PKWColorIconCtrl* icon = m_icons[i].get();
  if (!icon || !icon->GetHandle()) return;
  uint32_t color = 0;
  int selected = 0, available = 1;
  PKToolPaletteWindows::ColorOfKind(kFirstColorKind + i, color, selected, available);
  icon->enabled = available;
  icon->selected = selected;
  // Only the black and white icons take the colour; for the other two just the mark and
  // availability are updated.
  if (i < 2) icon->color = color;
  // The new state is stored even for a hidden icon, which needs no repaint request now.
  if (::IsWindowVisible(icon->GetHandle())) ::InvalidateRect(icon->GetHandle(), nullptr, FALSE);
}

void PKWColorPalette::RefreshColorIcons() {
  for (int i = 0; i < 4; ++i) RefreshIcon(i);
  if (m_slider && m_slider->GetHandle()) ::InvalidateRect(m_slider->GetHandle(), nullptr, FALSE);
}

// Levels outside 0 to 255 are clamped, then repeated in all three channels. OnRegister converts
// the percentage with integer division, so 50 % gives 12750 / 100 = 127 and the grey 0x7F7F7F.
void PKWColorPalette::SetGrayLevel(int level, int registerLevel) {
  level = std::clamp(level, 0, 255);
  if (registerLevel) {
    int position = 0;
    // Level 0 is never added to the set; position then stays 0 and the first cell is selected. The
    // grid is refilled before the selection so that the new entry is already in its cell.
    if (level > 0 && AddGrayToCurrentSet(level, position)) RefillGrayGrid();
    if (m_grid) m_grid->SetSelectedIndex(position, 1);
  }
  SetGrayColor((uint32_t)level * 0x010101u);
}

// ---- Control events --------------------------------------------------------------------

void PKWColorPalette::OnRegister() { SetGrayLevel(SliderPercent() * 255 / 100, 1); }

// Removes the selected entry and moves the grey to the entry now at the same index. If the last
// entry was removed, its own level is used. Set colours are the inverse of levels, so an entry of
// 0xC0C0C0 stands for level 255 - 192 = 63.
void PKWColorPalette::OnDeleteEntry() {
  PKColorSet* set = GetCurrentGraySetObject();
  if (!set || !m_grid) return;
  const int index = m_grid->GetSelectedIndex();
  if (index < 0 || index >= set->GetCount()) return;
  // Must be read before RemoveAt, after which the entry is no longer in the set.
  const int removed = 255 - (int)(set->GetItem(index)->color & 0xFF);
  set->RemoveAt(index);
  RefillGrayGrid();
  const int level = index < set->GetCount() ? 255 - (int)(set->GetItem(index)->color & 0xFF) : removed;
  const uint32_t saved = m_savedGray;
  SetGrayColor((uint32_t)level * 0x010101u);
  m_savedGray = saved;  // only the live grey follows
}

// Turns the cell's colour into a grey level by inverting its low byte: a cell of 0x404040 gives
// 0xBFBFBF. The saved grey is put back, so a pick changes only the slider and edit.
void PKWColorPalette::OnGridPick(uint32_t cellColor) {
  const uint32_t saved = m_savedGray;
  SetGrayColor(0xFFFFFFu - (cellColor & 0xFF) * 0x010101u);
  m_savedGray = saved;
  RedrawIcons();
}

void PKWColorPalette::OnEditChanged() {
  if (m_editing || !m_slider) return;
  int value = 0;
  m_edit.GetInt(&value, 0);
  // Typed values outside the range keep the slider at its ends.
  m_slider->SetComponentFromPos((uint16_t)std::clamp(value, 0, 100));
  // Cuts the slider's colour to 8 bits per channel and widens it again, so the slider holds just
  // what GetGrayColor reports: 0x7FFF becomes 0x7F7F. m_savedGray is not touched here.
  const uint32_t word = Word8(m_slider->rgbColor);
  m_slider->SetComponents((uint16_t)((word & 0xFF) * 257), (uint16_t)(((word >> 8) & 0xFF) * 257),
                          (uint16_t)(((word >> 16) & 0xFF) * 257));
  ::InvalidateRect(m_slider->GetHandle(), nullptr, FALSE);
  RedrawIcons();
}

void PKWColorPalette::OnSliderChanged() {
  m_editing = 1;
  m_edit.SetInt(SliderPercent());
  m_editing = 0;
  // Passing the live grey back through SetGrayColor records it in m_savedGray, which a grid pick
  // or typed value does not do.
  SetGrayColor(GetGrayColor());
  RedrawIcons();
}

// Control ids and colour kinds run in the same order, so the transparent icon's id 109 gives 47 +
// 109 - 107 = 49.
void PKWColorPalette::OnIconPressed(int id) { PKToolPaletteWindows::SelectColorKind(kFirstColorKind + id - kBlackIcon); }

void PKWColorPalette::ShowGraySetMenu() {
  HMENU loaded = ::LoadMenuA(Module(), MAKEINTRESOURCEA(kSetMenu));
  if (!loaded) return;
  HMENU popup = ::GetSubMenu(loaded, 0);
  if (!CanEditCurrentGraySet()) {
    ::EnableMenuItem(popup, kCmdRenameSet, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(popup, kCmdDeleteSet, MF_BYCOMMAND | MF_GRAYED);
  }
  RECT r{};
  ::GetWindowRect(m_menuButton.GetHandle(), &r);
  // TPM_RETURNCMD makes the call return the chosen id instead of posting WM_COMMAND; 0 means the
  // menu was dismissed. Destroying the loaded menu also frees its submenu, so the command runs
  // when both are gone.
  const int chosen =
      ::TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RETURNCMD, (r.left + r.right) / 2, r.bottom, 0, m_hWnd, nullptr);
  ::DestroyMenu(loaded);
  if (chosen) RunSetCommand(chosen);
}

// ---- Dialogs -------------------------------------------------------------------------------

int PKWColorPalette::AskSetName(uint32_t titleId, const KxString& initial, KxString& name) {
  PKWGetVariantDlg dialog;
  dialog.title = LoadText(titleId);
  dialog.name = initial;
  // On any answer but OK the caller's name is left untouched.
  if (dialog.DoModal(PKToolPaletteWindows::MainFrame()) != IDOK) return 0;
  name = dialog.name;
  return 1;
}

namespace {

int AskSetFile(HWND owner, KxFilePath& path, const char* proposed, bool save) {
  // The buffer serves as both the proposed name and the result. A proposed name longer than 1023
  // bytes is cut, and path is assigned only after the dialog succeeds.
  char file[1024] = {};
  if (proposed) snprintf(file, sizeof file, "%s", proposed);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  // The filter list must end in two null characters: one is written out, the other is the
  // literal's own terminator.
  ofn.lpstrFilter = "ColorSet (*.qls)\0*.qls\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (save ? 0 : OFN_FILEMUSTEXIST);
  if (!(save ? ::GetSaveFileNameA(&ofn) : ::GetOpenFileNameA(&ofn))) return 0;
  path = KxFilePath(file);
  return 1;
}

}  // namespace

int PKWColorPalette::AskImportPath(KxFilePath& path) {
  return AskSetFile(PKToolPaletteWindows::MainFrame(), path, nullptr, false);
}

int PKWColorPalette::AskExportPath(const KxString& proposed, KxFilePath& path) {
  return AskSetFile(nullptr, path, proposed.GetStr(), true);
}

int PKWColorPalette::ConfirmDeleteSet(const KxString& name) {
  KxString format;
  LoadPalettesString(format, kDeleteQuestion);
  char text[512];
  // The loaded string is the format, so its translations must keep exactly one %s for the set's
  // name. Without a string the name alone is shown.
  snprintf(text, sizeof text, format.GetStr() ? format.GetStr() : "%s", name.GetStr() ? name.GetStr() : "");
  return ::MessageBoxA(PKToolPaletteWindows::MainFrame(), text, "", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void PKWColorPalette::ReportError(const KxException& error) {
  KxException copy(error);
  copy.doAlert(PKToolPaletteWindows::MainFrame());
}

// ---- Messages --------------------------------------------------------------------------------

int PKWColorPalette::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  // Only message map 0 is served. Creation and painting are tried first, then the palette's own
  // controls; whatever is left goes to the child controls by reflection and at last to the base
  // window.
  if (mapId != 0) return 0;
  if (RunSelfPaintedMessage(message, result, [&] { CreateControls(); }, [&](HDC dc) { Paint(dc); })) return 1;
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      switch (id) {
        case kMenuButton:
          if (code != BN_CLICKED) break;
          return RunMapEntry(result, [&] { OnPaletteButton(id); });
        case kNameButton:
          if (code != BN_CLICKED) break;
          return RunMapEntry(result, [&] { ShowGraySetChooser(); UpdateControls(); });
        case kRegisterButton:
          if (code != BN_CLICKED) break;
          return RunMapEntry(result, [&] { OnRegister(); });
        case kDeleteButton:
          if (code != BN_CLICKED) break;
          return RunMapEntry(result, [&] { OnDeleteEntry(); });
        case kSlider:
          // A change updates the grey and the edit, while only the release code applies the result
          // to the current layer.
          if (code == PKWColorSliderCtrl::kCodeChanged) return RunMapEntry(result, [&] { OnSliderChanged(); });
          if (code == PKWColorSliderCtrl::kCodeReleased)
            return RunMapEntry(result, [&] { pkGetViewPaletteHost()->ApplyColorSetToCurrentLayer(); });
          break;
        case kEdit:
          // Every notification from the edit is consumed here, though only EN_CHANGE has an
          // effect.
          return RunMapEntry(result, [&] {
            if (code == EN_CHANGE) OnEditChanged();
          });
        case kBlackIcon:
        case kWhiteIcon:
        case kTransIcon:
        case kToneIcon:
          if (code == PKWColorIconCtrl::kCodePressed) return RunMapEntry(result, [&] { OnIconPressed(id); });
          break;
      }
      break;
    }
    case WM_NOTIFY: {
      auto* pick = reinterpret_cast<const KxWColorPickNotify*>(lParam);
      if (pick && (int)wParam == kGrid && pick->code == 1)
        return RunMapEntry(result, [&] { OnGridPick(pick->color); });
      break;
    }
    case 0x2400: return RunMapEntry(result, [] { return 0; });
    // These two go straight to the base window and skip the reflection to child controls below.
    case WM_NCLBUTTONDBLCLK:
    case WM_CLOSE: return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
  }
  if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
  return PKWPaletteWindowT::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
