/*
 * Edits one text block live: the format controls change the PKText of a text layer, then
 * OnTextChanged lays the layer out again, redraws the page and stores undo snapshots. SetBalloon,
 * SetTextLayer and SetPendingPage name the targets before OnInitDialog fills the controls from the
 * text, or from the saved settings when the text is new. OnClose keeps or reverts the edit; when
 * the window is destroyed, SaveTextSettings stores the control values and drops the pointers.
 * Character formats come either from the current style, picked by character class, or from the
 * controls.
 */
#include "PKWTextDlg.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "KxLength.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayerUndoRecorders.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKText.h"
#include "PKTextCharacters.h"
#include "PKTextFrameControl.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTextRubi.h"
#include "PKTextSettings.h"
#include "PKTextWord.h"
#include "PKToolAppHost.h"
#include "PKWFontList.h"
#include "win32/codepage.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Leaves out kUpright on purpose: that bit depends on the character's class, so the style code
// adds it word by word after masking.
constexpr int kDecorationMask = PKTextWord::kBold | PKTextWord::kItalic | PKTextWord::kUnderline |
                                PKTextWord::kStrikeOut | PKTextWord::kOutline1 | PKTextWord::kOutline2;
// The colour choices exclude one another, so OnColourChosen clears these bits together before
// setting one.
constexpr uint32_t kColourBits = PKText::kSubColour | PKText::kReversed | PKText::kReversedSub;
constexpr uint32_t kAlignBits = PKText::kCentred | PKText::kAlignEnd;
// First string ids of three lists; entry n of a combo box takes its text from the base plus n, so
// string order and entry meaning are bound together.
constexpr int kAlignStrings = 13000, kInputModeStrings = 13010, kColourStrings = 13020;

void FillComboFromDialogStrings(HWND combo, uint32_t first, uint32_t last, int selected) {
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Both ends are included, and the entry index is id minus first. The handlers later read that
  // index as the value, so a gap in the ids would shift the meanings.
  for (uint32_t id = first; id <= last; ++id) {
    KxString text;
    LoadDialogsString(text, id);
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  ::SendMessageA(combo, CB_SETCURSEL, (WPARAM)selected, 0);
}

// If several bits are set, the first test wins. ColourFlagsOfEntry is the inverse and must keep
// the same numbering.
int ColourEntryOfFlags(uint32_t flags) {
  if (flags & PKText::kSubColour) return 1;
  if (flags & PKText::kReversed) return 2;
  if (flags & PKText::kReversedSub) return 3;
  return 0;
}

uint32_t ColourFlagsOfEntry(int entry) {
  switch (entry) {
    case 1: return PKText::kSubColour;
    case 2: return PKText::kReversed;
    case 3: return PKText::kReversedSub;
    // Entry 0 has no bits, and neither has -1, which CB_GETCURSEL returns when nothing is
    // selected.
    default: return 0;
  }
}

// The one-pixel frame and the fill of a swatch; transparent swatches are a
// checkerboard of 4 x 4 squares.
void DrawSwatch(HDC dc, const RECT& r, int kind /* 0 black, 1 white, 2 transparent */) {
  if (kind == 2) {
    for (int y = r.top; y < r.bottom; y += 4)
      for (int x = r.left; x < r.right; x += 4) {
        // Counted from the swatch's own corner: at offset (5, 0) the sum is 1 + 0, which is odd,
        // so the cell is grey; at (5, 4) it is 2 and white.
        const bool light = (((x - r.left) / 4) + ((y - r.top) / 4)) % 2 == 0;
        // Cells are cut at the edge: a swatch 13 pixels wide gets columns of 4, 4, 4 and 1.
        RECT cell{x, y, std::min<LONG>(x + 4, r.right), std::min<LONG>(y + 4, r.bottom)};
        HBRUSH b = ::CreateSolidBrush(light ? RGB(255, 255, 255) : RGB(0xC0, 0xC0, 0xC0));
        ::FillRect(dc, &cell, b);
        ::DeleteObject(b);
      }
  } else {
    HBRUSH b = ::CreateSolidBrush(kind == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    ::FillRect(dc, &r, b);
    ::DeleteObject(b);
  }
  // The frame comes last so that the fill does not paint over it.
  HBRUSH frame = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
  ::FrameRect(dc, &r, frame);
  ::DeleteObject(frame);
}

// Whether the word's range [first, last] and the selection overlap the way
// restyling asks: an end of the ruby inside the selection.
bool RubyEndInside(const PKTextRubi& ruby, int first, int last) {
  // A ruby that reaches past the selection on both sides does not count: over words 2 to 8 with 4
  // to 5 selected the result is false, while the overlap test in DeleteRubies would accept it.
  const int f = ruby.GetFirstWord(), l = ruby.GetLastWord();
  return (f >= first && f <= last) || (l >= first && l <= last);
}

}  // namespace

// ---------------------------------------------------------------------------
// Character classes

int GetCharClass(const char* text) {
  // The low bits name the kind of character, and 0x1000 marks a single-byte one. So "7" gives
  // 0x1010, "A" gives 0x1020 and a space 0x1004; empty or null text gives 0.
  if (!text || !*text) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  // A lead byte with nothing after it is handled as a single byte, so the pair below is built from
  // two real bytes.
  if (!::IsDBCSLeadByte(lead) || !text[1]) {
    if (lead >= '0' && lead <= '9') return 0x1010;
    if ((lead >= 'A' && lead <= 'Z') || (lead >= 'a' && lead <= 'z')) return 0x1020;
    return 0x1004;
  }
  const char pair[3] = {text[0], text[1], 0};
  const uint32_t code = TextCharacterCode(pair);
  // Hiragana, katakana and the full-width Latin letters share class 1, so a full-width "A" takes
  // the kana slot of a style and a half-width one the letter slot.
  if ((code >= 0x3041 && code <= 0x3093) || (code >= 0x30A1 && code <= 0x30F6) || (code >= 0xFF21 && code <= 0xFF3A) ||
      (code >= 0xFF41 && code <= 0xFF5A))
    return 1;
  if (code >= 0x4E00 && code <= 0x9FFF) return 2;
  // The Unicode private use area, where user-defined characters live. Whatever no range catches,
  // such as a full-width digit, falls through to symbol.
  if (code >= 0xE000 && code <= 0xF8FF) return 8;
  return 4;
}

// Tests the kind bits from the lowest up and ignores 0x1000: 0x1010 passes the first four tests
// and lands in the digit slot. Class 0 gets the symbol slot.
int StyleSlotOfClass(int charClass) {
  if (charClass & 1) return PKTextStyle::kSlotKana;
  if (charClass & 2) return PKTextStyle::kSlotKanji;
  if (charClass & 4) return PKTextStyle::kSlotSymbol;
  if (charClass & 8) return PKTextStyle::kSlotExternal;
  if (charClass & 0x10) return PKTextStyle::kSlotDigit;
  if (charClass & 0x20) return PKTextStyle::kSlotLetter;
  return PKTextStyle::kSlotSymbol;
}

// ---------------------------------------------------------------------------

PKWTextDlg::PKWTextDlg()
    : m_lineGapButton(KxWFlatButton::kPopup),
      m_wordGapButton(KxWFlatButton::kPopup),
      m_whiteEdgeButton(KxWFlatButton::kPopup) {
  m_nKind = kKindText;
  m_input.SetOwner(this);
}

PKWTextDlg::~PKWTextDlg() {
  if (m_colourIcons) ImageList_Destroy(m_colourIcons);
  // SaveTextSettings frees the same list when the window is destroyed; this call covers a page
  // whose window never came to that, and relies on a freed list being empty.
  FreeTextStyles(m_styles);
}

void PKWTextDlg::SetTextLayer(PKTextLayer* layer) {
  m_layer = layer;
  m_text = layer ? &layer->GetTextBlock() : nullptr;
  if (!layer) return;
  // This copy and the position below serve twice: OnClose restores them on cancel, and RecordApply
  // passes them on as the state before the edit.
  m_savedText = std::make_unique<PKText>(*m_text);
  m_savedOrigin = layer->GetPosition();
  // A balloon's text stays centred on the balloon while it grows.
  layer->BeginEditing(m_balloon ? 1 : 0);
  layer->SetWhiteEdgePreview(Settings().whiteEdgePreview);
}

// Marks the layer as new on this page: OnClose then files it into the text folder when kept and
// removes it when cancelled. While set, this page also takes priority in GetActivePageDocument.
void PKWTextDlg::SetPendingPage(PKPageDocument* page, int creationOption) {
  m_pendingPage = page;
  m_creationOption = creationOption;
}

void PKWTextDlg::SetBalloon(PKTextGroupLayer* balloon, int fitMode, int created, int creationValue) {
  m_balloon = balloon;
  m_balloonFitMode = fitMode;
  // Without a balloon both values are forced to 0, so OnClose cannot act on leftovers from an
  // earlier one.
  m_balloonCreated = balloon ? created : 0;
  m_balloonValue = balloon ? creationValue : 0;
}

PKTextFrameControl* PKWTextDlg::FrameControl() {
  PKPageDocument* page = GetActivePageDocument();
  return page ? page->GetTextFrameControl() : nullptr;
}

const PkDialogTemplate* PKWTextDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWTextDlg::BindControls() {
  RegisterControls({{&m_input, kInputEdit}, {&m_face, kFaceCombo}, {&m_size, kSizeCombo}, {&m_lineGap, kLineGapEdit},
                    {&m_wordGap, kWordGapEdit}, {&m_whiteEdgeWidth, kWhiteEdgeWidthEdit}});
}

PKTextSettings& PKWTextDlg::Settings() { return pkGetToolAppHost()->GetTextSettings(); }
PKWFontList* PKWTextDlg::GetFontList() { return pkGetToolAppHost()->GetFontList(); }

// The pending page wins over m_page, and the active view's document is the last resort. The result
// may be null, which callers check.
PKPageDocument* PKWTextDlg::GetActivePageDocument() {
  if (m_pendingPage) return m_pendingPage;
  if (m_page) return m_page;
  PKPageEditViewBase* view = pkGetPageServices()->GetActivePageEditView();
  return view ? view->GetDocument() : nullptr;
}

// Any nonzero value counts as on, so callers can pass a masked flag such as f & 0x4000 directly.
void PKWTextDlg::SetCheck(int id, int on) { ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
int PKWTextDlg::IsChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED ? 1 : 0; }
void PKWTextDlg::EnableItem(int id, int on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }
// Before the window exists there is no box to read, so the stored setting answers;
// IsVerticalChecked asks the text in the same way.
int PKWTextDlg::IsUseStyleChecked() const {
  return m_hWnd ? IsChecked(kUseStyleCheck) : pkGetToolAppHost()->GetTextSettings().useTextStyle;
}
int PKWTextDlg::IsVerticalChecked() const { return m_hWnd ? IsChecked(kVerticalCheck) : (m_text && m_text->IsVertical()); }

int PKWTextDlg::OnInitDialog() {
  HWND h = m_hWnd;
  PKTextSettings& settings = Settings();
  const int unit = pkGetToolAppHost()->GetTextUnit();
  // 1. The style list and the two undo snapshots.
  try {
    LoadTextStyles(m_styles);
  } catch (...) {
    // Drops whatever was loaded before the failure, so the empty-list case below supplies one
    // standard style in its place.
    FreeTextStyles(m_styles);
  }
  // With at least one entry in the list, CurrentStyle has something to return while the dialog is
  // open.
  if (m_styles.GetCount() == 0) {
    auto* standard = new PKTextStyle;
    LoadDialogsString(standard->name, 10101);
    if (standard->name.IsEmpty()) standard->name = "标准";
    m_styles.Add(standard);
  }
  if (m_text) {
    try {
      m_before = std::make_unique<PKText>(*m_text);
      m_after = std::make_unique<PKText>(*m_text);
    } catch (...) {
      // Snapshots exist as a pair or not at all; the undo methods test both and do nothing without
      // them.
      m_before.reset();
      m_after.reset();
    }
  }
  // 2. A new text starts from the settings.
  const bool isNew = m_text && m_text->GetWordCount() == 0 && !settings.useTextStyle;
  if (isNew && m_text) {
    if (settings.blockFlags & PKText::kWhiteEdge) m_text->SetFlags(m_text->GetFlags() | PKText::kWhiteEdge);
    m_text->SetWhiteEdgeWidth(settings.whiteEdgeWidth);
  }
  // 3. Styles.
  FillStyleCombo();
  // 4. Faces and sizes.
  if (PKWFontList* fonts = GetFontList()) m_face.Fill(fonts);
  if (isNew) m_face.SelectFace(settings.fontName.GetStr());
  m_size.FillSizes();
  m_size.SetUnit(unit);
  if (isNew) m_size.SetSize(settings.fontSize, KxLength::kUnitPoint);
  // 5. The style switch.
  SetCheck(kUseStyleCheck, settings.useTextStyle);
  EnableItem(kStyleCombo, settings.useTextStyle);
  EnableItem(kStyleButton, settings.useTextStyle);
  // 6. Line and character spacing.
  const double resolution = m_text ? m_text->GetResolution() : 600.0;
  m_lineGap.SetRange(unit, KxLength(99.0, KxLength::kUnitPoint), KxLength(0.0, KxLength::kUnitPoint),
                     KxLength(0.0, KxLength::kUnitPoint), &m_lineGapSlider, resolution, 1);
  // Character spacing runs from -99 to 99 points, so characters may be pulled together; line
  // spacing above starts at 0.
  m_wordGap.SetRange(unit, KxLength(99.0, KxLength::kUnitPoint), KxLength(-99.0, KxLength::kUnitPoint),
                     KxLength(0.0, KxLength::kUnitPoint), &m_wordGapSlider, resolution, 1);
  m_lineGap.SetValueIn(KxLength::kUnitPoint, isNew ? settings.lineGap : 0.0);
  m_wordGap.SetValueIn(KxLength::kUnitPoint, isNew ? settings.wordGap : 0.0);
  // Puts a square button against the edit's right side, as high as the edit: an edit ending at x
  // 150 and spanning y 20 to 38 gets an 18 by 18 button at (150, 20).
  auto makeSliderButton = [h](KxWFlatButton& button, KxWPopupSlider& slider, HWND edit, int id) {
    const RECT r = pkRectInDialog(h, edit);
    button.Create(h, WS_CHILD | WS_VISIBLE, 0, id, "", r.right, r.top, r.bottom - r.top, r.bottom - r.top);
    button.SetPopup(&slider);
  };
  makeSliderButton(m_lineGapButton, m_lineGapSlider, m_lineGap.GetHandle(), kLineGapButton);
  makeSliderButton(m_wordGapButton, m_wordGapSlider, m_wordGap.GetHandle(), kWordGapButton);
  // 7. The white edge.
  const uint32_t flags = m_text ? m_text->GetFlags() : settings.blockFlags;
  // The box is also on for a new text when the saved settings ask for a white edge.
  SetCheck(kWhiteEdgeCheck, (flags & PKText::kWhiteEdge) || (isNew && (settings.blockFlags & PKText::kWhiteEdge)));
  SetCheck(kWhiteEdgePreview, settings.whiteEdgePreview);
  m_whiteEdgeWidth.SetRealFormat(1.0, 1.0, 0.1, 0.1, 0, "%.1f");
  m_whiteEdgeWidth.SetUnitText("mm");
  m_whiteEdgeWidth.SetReal(m_text ? m_text->GetWhiteEdgeWidth() : settings.whiteEdgeWidth, "%.1f");
  m_whiteEdgeSlider.BindEdit(&m_whiteEdgeWidth, 1);
  makeSliderButton(m_whiteEdgeButton, m_whiteEdgeSlider, m_whiteEdgeWidth.GetHandle(), kWhiteEdgeButton);
  // 9. Colours, 10. alignment and input mode.
  FillColourCombo();
  FillComboFromDialogStrings(::GetDlgItem(h, kAlignCombo), kAlignStrings, kAlignStrings + 2,
                             (flags & PKText::kCentred) ? 1 : (flags & PKText::kAlignEnd) ? 2 : 0);
  FillComboFromDialogStrings(::GetDlgItem(h, kInputModeCombo), kInputModeStrings, kInputModeStrings + 1, m_inputMode);
  // 8. (after the colour combo, which decides it)
  UpdateWhiteEdgeControls();
  // 11. The user-defined character list below the input area, first free id from 1000.
  HWND input = m_input.GetHandle();
  ::GetWindowRect(input, &m_inputRect);
  m_inputRect = pkRectInDialog(h, input);
  m_extCharListId = 1000;
  while (::GetDlgItem(h, m_extCharListId)) ++m_extCharListId;
  m_extChars.fontList = GetFontList();
  if (m_extChars.Create(h, m_extCharListId, m_inputRect.left, m_inputRect.top, 8, 2)) {
    RECT list{};
    ::GetWindowRect(m_extChars.GetHandle(), &list);
    // The list is created at the top of the input area first because its height is known only
    // afterwards; then it is moved so that its bottom meets the area's bottom.
    const int height = list.bottom - list.top;
    ::SetWindowPos(m_extChars.GetHandle(), nullptr, m_inputRect.left, m_inputRect.bottom - height, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // 12. The text.
  if (m_text && m_text->GetWordCount() > 0) {
    KxString text;
    m_text->GetText(text, 0);
    ::SetWindowTextA(input, text.GetStr());
    ::SendMessageA(input, EM_SETSEL, 0, 0);
  }
  // 13. Direction.
  const bool vertical = m_text ? m_text->IsVertical() : (settings.blockFlags & PKText::kVertical) != 0;
  SetCheck(kVerticalCheck, vertical);
  // Underline and strike-out belong to horizontal text and the upright option to vertical text;
  // OnVerticalClicked keeps the same rule.
  EnableItem(kUnderline, !vertical);
  EnableItem(kStrikeOut, !vertical);
  EnableItem(kUprightCheck, vertical);
  // 14. Decorations.
  if (settings.useTextStyle) {
    RefreshFromStyle();
  } else if (isNew) {
    // The saved block flags also carry the word decorations. The bit values here must match those
    // SaveTextSettings writes, for example 0x4000 for upright.
    const uint32_t f = settings.blockFlags;
    SetCheck(kBold, f & 1);
    SetCheck(kItalic, f & 2);
    SetCheck(kUnderline, f & 4);
    SetCheck(kStrikeOut, f & 8);
    SetCheck(kUprightCheck, f & 0x4000);
    SetCheck(kThinOutline, f & 0x1000);
    SetCheck(kThickOutline, f & 0x2000);
  }
  // 15. The input area.
  LayoutInputArea();
  // 16. A text that shows a story field is edited only in its decorations.
  if (m_layer && m_layer->GetTextKind() != 0) {
    // Wording, face, size and spacing are locked. The decoration buttons remain and act on the
    // whole text, as OnCommand shows.
    for (int id : {int(kInputEdit), int(kUseStyleCheck), int(kStyleCombo), int(kStyleButton), int(kFaceCombo),
                   int(kSizeCombo), int(kLineGapEdit), int(kLineGapButton), int(kWordGapEdit), int(kWordGapButton),
                   int(kInputModeCombo), int(kRubyButton)})
      EnableItem(id, 0);
  }
  if (m_layer && m_text) {
    m_layer->Relayout();
    PKPageDocument* page = GetActivePageDocument();
    // The page's text frame control shows the text's frame while it is edited.
    if (PKPageEditViewBase* view = page ? PKPageDocument::FindPageEditView(page) : nullptr) {
      if (PKTextFrameControl* control = page->GetTextFrameControl()) {
        // Previews, balloon and handles left from an earlier use are cleared before the control is
        // given this layer.
        control->RemovePreviewLayers();
        control->AttachBalloon(nullptr);
        control->ClearHandles();
        control->SetTextLayer(m_layer, 0);
      }
      view->SetTextFrameMode(1);
    }
    if (page) pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
  }
  if (m_text && m_text->GetWordCount() > 0) RefreshFromSelection();
  // 17.
  ::SetFocus(input);
  // Reset after the controls are filled, so that setting up does not count as an edit. The
  // position noted below lets IsModified see a later move.
  m_modified = 0;
  if (m_layer) m_originAtStart = m_layer->GetPosition();
  // The focus was set by hand above; by the dialog convention, 0 keeps the system from moving it
  // to the first control.
  return 0;
}

void PKWTextDlg::FillStyleCombo() {
  HWND combo = ::GetDlgItem(m_hWnd, kStyleCombo);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < m_styles.GetCount(); ++i) ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)m_styles[i]->name.GetStr());
  PKTextSettings& settings = Settings();
  // An index outside the list, for instance after styles were removed, is corrected in the
  // settings themselves and not just in the display.
  if (settings.styleIndex < 0 || settings.styleIndex >= m_styles.GetCount()) settings.styleIndex = 0;
  ::SendMessageA(combo, CB_SETCURSEL, (WPARAM)settings.styleIndex, 0);
}

void PKWTextDlg::FillColourCombo() {
  HWND combo = ::GetDlgItem(m_hWnd, kColourCombo);
  // The icons are built once and reused when the combo box is filled again; the destructor frees
  // them.
  if (!m_colourIcons) {
    m_colourIcons = ImageList_Create(32, 16, ILC_COLOR8 | ILC_MASK, 4, 0);
    // Text swatch, ground swatch: black/transparent, white/transparent,
    // transparent/black, transparent/white.
    static const int kinds[4][2] = {{0, 2}, {1, 2}, {2, 0}, {2, 1}};
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    for (const auto& k : kinds) {
      // Made from the screen's device context because a fresh memory context holds a monochrome
      // bitmap, and a bitmap compatible with it would lose its colours.
      HBITMAP icon = ::CreateCompatibleBitmap(screen, 32, 16);
      HGDIOBJ old = ::SelectObject(dc, icon);
      RECT all{0, 0, 32, 16};
      ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
      DrawSwatch(dc, RECT{2, 2, 15, 14}, k[0]);
      DrawSwatch(dc, RECT{17, 2, 30, 14}, k[1]);
      ::SelectObject(dc, old);
      // The icon has to be out of the device context by now, since an image list cannot take a
      // bitmap that is still selected.
      if (m_colourIcons) ImageList_Add(m_colourIcons, icon, nullptr);
      ::DeleteObject(icon);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
  }
  if (m_colourIcons) ::SendMessageA(combo, CBEM_SETIMAGELIST, 0, (LPARAM)m_colourIcons);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Entry i pairs string i with icon i, and its index must agree with ColourFlagsOfEntry.
  for (int i = 0; i < 4; ++i) {
    KxString text;
    LoadDialogsString(text, kColourStrings + i);
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
    item.iItem = i;
    item.pszText = const_cast<char*>(text.GetStr());
    item.iImage = item.iSelectedImage = i;
    ::SendMessageA(combo, CBEM_INSERTITEMA, 0, (LPARAM)&item);
  }
  ::SendMessageA(combo, CB_SETCURSEL, (WPARAM)ColourEntryOfFlags(m_text ? m_text->GetFlags() : 0), 0);
}

void PKWTextDlg::UpdateWhiteEdgeControls() {
  const int entry = (int)::SendDlgItemMessageA(m_hWnd, kColourCombo, CB_GETCURSEL, 0, 0);
  // A white edge goes with the plain colour entry alone; -1 for no selection is taken as plain
  // too. Under another colour the box is greyed but keeps its check.
  const int allowed = entry <= 0 ? 1 : 0;
  const int on = allowed && IsChecked(kWhiteEdgeCheck);
  EnableItem(kWhiteEdgeCheck, allowed);
  EnableItem(kWhiteEdgeWidthEdit, on);
  EnableItem(kWhiteEdgeButton, on);
  EnableItem(kWhiteEdgePreview, on);
}

void PKWTextDlg::SetInputMode(int mode) {
  // Any nonzero mode becomes 1. Without a window the mode is just stored, and OnInitDialog applies
  // it later.
  m_inputMode = mode ? 1 : 0;
  if (m_hWnd) {
    ::SendDlgItemMessageA(m_hWnd, kInputModeCombo, CB_SETCURSEL, (WPARAM)m_inputMode, 0);
    LayoutInputArea();
  }
}

void PKWTextDlg::LayoutInputArea() {
  HWND input = m_input.GetHandle();
  HWND list = m_extChars.GetHandle();
  // Starts from the full area saved at the beginning, so switching modes back and forth does not
  // shrink the input box step by step.
  RECT r = m_inputRect;
  if (m_inputMode == 1 && list) {
    RECT l{};
    ::GetWindowRect(list, &l);
    l = pkRectInDialog(m_hWnd, list);
    // Leaves four pixels between box and list: with the list's top at 180 the box ends at 176. The
    // height is held at 0 or more in the move below.
    r.bottom = l.top - 4;
    ::ShowWindow(list, SW_SHOW);
  } else if (list) {
    ::ShowWindow(list, SW_HIDE);
  }
  ::MoveWindow(input, r.left, r.top, r.right - r.left, std::max<LONG>(r.bottom - r.top, 0), TRUE);
}

// ---------------------------------------------------------------------------
// Selection, refresh, changes

bool PKWTextDlg::SelectedWords(int& first, int& last, int lineBreaksAllowed) {
  // A bare caret gives false, so formatting commands built on this change nothing without a real
  // selection.
  return m_input.HasSelection() && m_input.GetSelectedWords(first, last, lineBreaksAllowed, 0);
}

void PKWTextDlg::RefreshFromSelection() {
  if (!m_text || !m_hWnd) return;
  if (m_text->GetWordCount() == 0) {
    RefreshFromStyle();
    return;
  }
  int first = 0, last = 0;
  const bool words = m_input.GetSelectedWords(first, last, 0, 0);
  int found = -1;
  if (words) {
    // Walks back from the selection's start to the nearest word that is no line break. The clamp
    // covers a caret behind the end: with 5 words, position 5 starts the search at 4.
    for (int i = std::min(first, m_text->GetWordCount() - 1); i >= 0; --i)
      if (!m_text->GetWord(i)->IsLineBreak()) {
        found = i;
        break;
      }
  }
  if (found >= 0) {
    const PKTextWord& w = *m_text->GetWord(found);
    const int32_t f = w.GetFlags();
    SetCheck(kBold, f & PKTextWord::kBold);
    SetCheck(kItalic, f & PKTextWord::kItalic);
    SetCheck(kUnderline, f & PKTextWord::kUnderline);
    SetCheck(kStrikeOut, f & PKTextWord::kStrikeOut);
    SetCheck(kUprightCheck, f & PKTextWord::kUpright);
    SetCheck(kThinOutline, f & PKTextWord::kOutline1);
    SetCheck(kThickOutline, f & PKTextWord::kOutline2);
    m_face.SelectFace(w.GetFontName().GetStr());
    m_size.SetSize(w.GetSize(), KxLength::kUnitPoint);
    m_wordGap.SetValueIn(KxLength::kUnitPoint, w.GetGap());
    bool ruby = false;
    for (int i = 0; i < m_text->GetRubyCount() && !ruby; ++i) {
      const PKTextRubi& r = *m_text->GetRuby(i);
      // Any overlap is enough: a ruby over words 3 to 6 enables the delete button when word 5
      // alone is selected.
      ruby = r.GetFirstWord() <= last && r.GetLastWord() >= first;
    }
    EnableItem(kDeleteRubyButton, ruby);
  } else {
    EnableItem(kDeleteRubyButton, 0);
    EnableItem(kRubyButton, 0);
  }
  int firstLine = 0, lastLine = 0;
  if (m_input.GetSelectedLines(firstLine, lastLine, 1)) {
    m_lineGap.SetValueIn(KxLength::kUnitPoint, m_text->GetLineGap(std::min(firstLine, PKText::kMaxLines - 1)));
    // A ruby needs a word to stand on, a selection within one line, and a text that does not show
    // a story field.
    EnableItem(kRubyButton, firstLine == lastLine && found >= 0 && (!m_layer || m_layer->GetTextKind() == 0));
  } else {
    EnableItem(kRubyButton, 0);
  }
}

// The shared last step of an edit. The text must already hold the change, because the layout, the
// redraw and the snapshot are taken from it; a push of 0 skips the snapshot.
void PKWTextDlg::OnTextChanged(int push) {
  if (!m_text) return;
  double width = 0.0;
  if (m_hWnd && m_whiteEdgeWidth.GetHandle() && m_whiteEdgeWidth.GetReal(&width, 0)) m_text->SetWhiteEdgeWidth(width);
  if (m_layer) {
    m_layer->SetWhiteEdgePreview(Settings().whiteEdgePreview);
    m_layer->Relayout();
    // The page's text frame control follows the text at the next drawing.
    m_layer->SetFrameNotify(1);
  }
  if (PKPageDocument* page = GetActivePageDocument())
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
  if (push) PushUndoSnapshot();
  m_modified = 1;
}

void PKWTextDlg::PushUndoSnapshot() {
  if (!m_before || !m_after || !m_text) return;
  try {
    // Both copies are made before either member is replaced, so a failed allocation cannot leave a
    // mixed pair. After edits A, B, C the pair holds B and C.
    auto before = std::make_unique<PKText>(*m_after);
    auto after = std::make_unique<PKText>(*m_text);
    m_before = std::move(before);
    m_after = std::move(after);
  } catch (...) {
    // Both snapshots stay as they were.
  }
}

void PKWTextDlg::UndoLastChange() {
  if (!m_before || !m_after || !m_text) return;
  try {
    // Swaps text and older snapshot: with text B and snapshot A the text becomes A and the
    // snapshot B, so a second call brings B back. There is one level of undo.
    auto taken = std::make_unique<PKText>(*m_text);
    *m_text = *m_before;
    m_before = std::move(taken);
    m_after = std::make_unique<PKText>(*m_text);
  } catch (...) {
  }
}

double PKWTextDlg::LineGapValue() {
  double points = 0.0;
  if (!m_hWnd || !m_lineGap.GetValueIn(KxLength::kUnitPoint, &points, 0)) return 0.0;
  return points;
}

// Moving the layer counts as a change even when no text or format was touched.
int PKWTextDlg::IsModified() {
  if (m_modified) return 1;
  if (!m_layer) return 0;
  const KxPoint now = m_layer->GetPosition();
  return (now.x != m_originAtStart.x || now.y != m_originAtStart.y) ? 1 : 0;
}

KxString PKWTextDlg::NameFromText(const PKText& text) {
  KxString plain;
  text.GetText(plain, 1);
  const char* s = plain.GetStr();
  const int length = (int)std::strlen(s);
  int cut = 0;
  while (cut < length) {
    // Steps over a two-byte character as a unit, so the cut at kMaxNameBytes drops it whole
    // instead of leaving half of it. A lead byte at the very end counts as one.
    const int step = (::IsDBCSLeadByte((BYTE)s[cut]) && cut + 1 < length) ? 2 : 1;
    if (cut + step > kMaxNameBytes) break;
    cut += step;
  }
  return KxString(std::string(s, (size_t)cut).c_str());
}

// ---------------------------------------------------------------------------
// Closing

void PKWTextDlg::RecordApply() {
  PKPageDocument* page = GetActivePageDocument();
  if (!page || !m_layer) return;
  // A pending layer is recorded by filing it into the text folder; an existing one is recorded as
  // a change from the saved text and position.
  if (m_pendingPage) {
    page->SetCurrentLayer(m_layer);
    AddTextLayerToTextFolder(page, m_layer, m_creationOption);
  } else if (m_savedText) {
    RecordTextBlockChange(page, *m_savedText, m_savedOrigin, m_layer);
  }
}

int PKWTextDlg::OnClose(int mode) {
  // Runs once: a second call returns here, so the edit cannot be recorded or reverted twice.
  if (++m_nCloseCount > 1) return 1;
  PKPageDocument* page = GetActivePageDocument();
  PKPageEditViewBase* view = page ? PKPageDocument::FindPageEditView(page) : nullptr;
  if (view) view->SetTextFrameMode(0);
  if (!m_layer) return 1;
  // Mode 1 keeps the edit; any other value cancels it.
  if (mode == 1) {
    // How far the text was moved in the balloon while it was edited.
    KxPoint moved(0, 0);
    if (m_balloon && !m_balloonCreated) {
      const KxPoint anchor = m_layer->GetEditAnchor();
      // An existing balloon follows the text: an anchor that went from (100, 50) to (110, 45)
      // passes a move of 10 and -5 to BuildFrame. A balloon just created gets no move.
      moved = KxPoint(anchor.x - m_savedOrigin.x, anchor.y - m_savedOrigin.y);
    }
    m_layer->SetNameWithInfoKind(NameFromText(*m_text).GetStr());
    m_layer->SetNewLayerMark(0, 0);
    m_layer->MarkModified();
    // A balloon's text is one step with its balloon, recorded by the balloon.
    if (!m_balloon) RecordApply();
    m_layer->SetEditing(0, 0);
    if (m_balloon) {
      m_balloon->BuildFrame(m_balloonFitMode, moved.x, moved.y);
      m_balloon->FinishEdit(0);
    }
    if (PKTextFrameControl* control = FrameControl()) control->SetTextLayer(nullptr, 0);
  } else {
    // The text is put back first, before the layer is removed or laid out again.
    if (m_savedText) *m_text = *m_savedText;
    if (m_pendingPage) {
      m_layer->SetEditing(0, 0);
      m_pendingPage->RemoveLayer(m_layer, 1);
      // The layer was just removed from its page, so both pointers are cleared to keep later code
      // away from it.
      m_layer = nullptr;
      m_text = nullptr;
    } else {
      m_layer->SetEditing(0, 1);
      m_layer->SetNewLayerMark(0, 0);
      m_layer->SetPosition(m_savedOrigin.x, m_savedOrigin.y);
      m_layer->Relayout();
    }
    if (m_balloon) {
      // A text layer the balloon made for this page goes with the cancel.
      if (m_balloonCreated == 1) {
        // The frame control lets go of the layer before CancelEdit takes that layer away.
        if (PKTextFrameControl* control = FrameControl()) control->SetTextLayer(nullptr, 0);
        m_layer = nullptr;
        m_text = nullptr;
      }
      m_balloon->CancelEdit(m_balloonCreated, m_balloonValue);
    }
    if (!view) return 1;
    if (PKTextFrameControl* control = FrameControl()) control->SetTextLayer(nullptr, 0);
  }
  if (page)
    pkGetPageServices()->UpdatePageViews(
        page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  return 1;
}

// Called from WM_DESTROY, which reaches the parent while its child controls still exist and can be
// read. The flag lets it run once.
void PKWTextDlg::SaveTextSettings() {
  if (m_settingsSaved || !m_hWnd) return;
  m_settingsSaved = 1;
  PKTextSettings& s = Settings();
  m_face.GetSelectedFace(s.fontName);
  double value = 0.0;
  // A field that cannot be read leaves the earlier setting in place; this holds for size, both
  // spacings and the white edge width.
  if (m_size.GetSize(&value, KxLength::kUnitPoint, 0)) s.fontSize = value;
  if (m_lineGap.GetValueIn(KxLength::kUnitPoint, &value, 0)) s.lineGap = value;
  if (m_wordGap.GetValueIn(KxLength::kUnitPoint, &value, 0)) s.wordGap = value;
  uint32_t f = 0;
  if (IsChecked(kBold)) f |= 1;
  if (IsChecked(kItalic)) f |= 2;
  // Underline and strike-out are not saved for vertical text, even if their greyed boxes are still
  // checked.
  if (IsChecked(kVerticalCheck)) {
    f |= PKText::kVertical;
  } else {
    if (IsChecked(kUnderline)) f |= 4;
    if (IsChecked(kStrikeOut)) f |= 8;
  }
  if (IsChecked(kThinOutline)) f |= 0x1000;
  if (IsChecked(kThickOutline)) f |= 0x2000;
  if (IsChecked(kUprightCheck)) f |= 0x4000;
  if (IsChecked(kWhiteEdgeCheck)) {
    f |= PKText::kWhiteEdge;
    if (m_whiteEdgeWidth.GetReal(&value, 0)) s.whiteEdgeWidth = value;
  }
  f |= ColourFlagsOfEntry((int)::SendDlgItemMessageA(m_hWnd, kColourCombo, CB_GETCURSEL, 0, 0));
  const int align = (int)::SendDlgItemMessageA(m_hWnd, kAlignCombo, CB_GETCURSEL, 0, 0);
  if (align == 1) f |= PKText::kCentred;
  if (align == 2) f |= PKText::kAlignEnd;
  s.blockFlags = f;
  // Snapshots and pointers are dropped here, so handlers that test m_text or m_layer do nothing
  // from now on.
  m_before.reset();
  m_after.reset();
  m_pendingPage = nullptr;
  m_page = nullptr;
  m_layer = nullptr;
  m_text = nullptr;
  try {
    SaveTextStyles(m_styles);
  } catch (const KxException&) {
    // The folder keeps the styles it had.
  }
  // Freed only after the attempt to save, which still reads the list.
  FreeTextStyles(m_styles);
}

void PKWTextDlg::OnFinalMessage(HWND hwnd) { PKWPropertyChildDlg::OnFinalMessage(hwnd); }

// ---------------------------------------------------------------------------
// Formatting

PKTextStyle* PKWTextDlg::CurrentStyle() {
  if (m_styles.GetCount() == 0) return nullptr;
  int index = Settings().styleIndex;
  // A bad index falls back to the first style for this call; unlike FillStyleCombo, the setting is
  // not corrected.
  if (index < 0 || index >= m_styles.GetCount()) index = 0;
  return m_styles[index];
}

// Gives a newly typed character its format: from the style's slot for its class if styles are on,
// otherwise from the controls, or from the saved settings where there is no window.
void PKWTextDlg::FormatNewCharacter(PKTextWord& word, const char* text) {
  const int cls = GetCharClass(text);
  PKTextStyle* style = IsUseStyleChecked() ? CurrentStyle() : nullptr;
  if (style) {
    const int slot = StyleSlotOfClass(cls);
    word.SetFontName(style->fontNames[slot].GetStr());
    word.SetSize(style->fontSizes[slot]);
    int32_t flags = (int32_t)style->wordFlags & kDecorationMask;
    if (IsVerticalChecked()) flags &= ~(PKTextWord::kUnderline | PKTextWord::kStrikeOut);
    // Half-width characters are set upright when the style asks for it, except a space: "7" has
    // class 0x1010 and gets the bit, a kanji has class 2 and does not.
    if (style->autoUpright && (cls & 0x1000) && !(text && text[0] == ' ' && !text[1])) flags |= PKTextWord::kUpright;
    word.SetFlags(flags);
    word.SetGap(style->characterGap);
    return;
  }
  KxString face;
  if (m_hWnd) m_face.GetSelectedFace(face);
  // With no face chosen in the box, the face of the saved settings is used.
  if (face.IsEmpty()) face = Settings().fontName;
  word.SetFontName(face.GetStr());
  double size = Settings().fontSize;
  if (m_hWnd) m_size.GetSize(&size, KxLength::kUnitPoint, 0);
  word.SetSize(size);
  double gap = 0.0;
  if (m_hWnd && !m_wordGap.GetValueIn(KxLength::kUnitPoint, &gap, 0)) gap = 0.0;
  word.SetGap(gap);
  int32_t flags = 0;
  if (m_hWnd) {
    if (IsChecked(kBold)) flags |= PKTextWord::kBold;
    if (IsChecked(kItalic)) flags |= PKTextWord::kItalic;
    if (!IsChecked(kVerticalCheck)) {
      if (IsChecked(kUnderline)) flags |= PKTextWord::kUnderline;
      if (IsChecked(kStrikeOut)) flags |= PKTextWord::kStrikeOut;
    }
    if (IsChecked(kThinOutline)) flags |= PKTextWord::kOutline1;
    if (IsChecked(kThickOutline)) flags |= PKTextWord::kOutline2;
  }
  word.SetFlags(flags);
}

void PKWTextDlg::ApplyStyleToSelection() {
  if (!m_text || !Settings().useTextStyle) return;
  PKTextStyle* style = CurrentStyle();
  if (!style) return;
  // The half-width mask belongs to the whole block, so it is set even when nothing is selected and
  // the method returns just below.
  m_text->SetHalfWidthMask(style->halfWidthMask);
  int first = 0, last = 0;
  if (!m_input.HasSelection() || !m_input.GetSelectedWords(first, last, 1, 0)) return;
  // 3. Each character from the slot of its class.
  for (int i = first; i <= last; ++i) {
    PKTextWord& w = *m_text->GetWord(i);
    if (w.IsLineBreak()) continue;
    const int cls = GetCharClass(w.GetText().GetStr());
    const int slot = StyleSlotOfClass(cls);
    w.SetFontName(style->fontNames[slot].GetStr());
    w.SetSize(style->fontSizes[slot]);
    int32_t flags = (int32_t)style->wordFlags & kDecorationMask;
    const bool blank = std::strcmp(w.GetText().GetStr(), " ") == 0;
    if (style->autoUpright && (cls & 0x1000) && !blank) flags |= PKTextWord::kUpright;
    w.SetFlags(flags);
    w.SetGap(style->characterGap);
  }
  // 4. Runs of half-width digits.
  auto isDigit = [&](int i) {
    // Full-width digits carry neither bit and so do not belong to a run.
    const PKTextWord& w = *m_text->GetWord(i);
    return !w.IsLineBreak() && (GetCharClass(w.GetText().GetStr()) & 0x10) && (GetCharClass(w.GetText().GetStr()) & 0x1000);
  };
  for (int i = first; i <= last;) {
    if (!isDigit(i)) {
      ++i;
      continue;
    }
    int end = i;
    while (end + 1 <= last && isDigit(end + 1)) ++end;
    // Runs of one or two digits keep the per-character format from step 3. In "12 2024" the first
    // run has 2 digits and is left alone, the second has 4 and is restyled. Digits outside the
    // selection are not counted.
    if (end - i + 1 >= 3) {
      for (int k = i; k <= end; ++k) {
        PKTextWord& w = *m_text->GetWord(k);
        if (style->thirdWidthDigits) {
          w.SetFontName(style->fontNames[PKTextStyle::kSlotThirdDigit].GetStr());
          w.SetSize(style->fontSizes[PKTextStyle::kSlotThirdDigit]);
          w.SetFlags(w.GetFlags() | PKTextWord::kUpright);
        } else {
          w.SetFontName(style->fontNames[PKTextStyle::kSlotDigit].GetStr());
          w.SetSize(style->fontSizes[PKTextStyle::kSlotDigit]);
          // The upright bit is set or cleared to match autoUpright, so nothing from the earlier
          // pass lingers.
          w.SetFlags(style->autoUpright ? (w.GetFlags() | PKTextWord::kUpright) : (w.GetFlags() & ~PKTextWord::kUpright));
        }
      }
    }
    i = end + 1;
  }
  // 5. Rubies of the selection.
  for (int r = 0; r < m_text->GetRubyCount(); ++r) {
    PKTextRubi& ruby = *m_text->GetRuby(r);
    if (!RubyEndInside(ruby, first, last)) continue;
    ruby.SetFace(style->rubyFontName.GetStr());
    ruby.SetSize(style->rubySize);
    ruby.SetFlags(style->rubyFlags);
    ruby.SetDistance(style->rubyDistance);
    ruby.SetShift(style->rubyShift);
    if (style->rubyFlags & PKTextRubi::kFixedSpacing) ruby.SetSpacing(style->rubySpacing);
  }
  // 6. The lines' spacing.
  const int firstLine = m_text->CountLineBreaksBefore(first);
  // Line gaps exist for kMaxLines lines, so the last line is clamped to the table's end. Lines
  // with a ruby get the wider-purpose rubyLineGap, others the plain one.
  const int lastLine = std::min(m_text->CountLineBreaksBefore(last), PKText::kMaxLines - 1);
  for (int line = firstLine; line <= lastLine; ++line)
    m_text->SetLineGap(line, m_text->HasRubyOnLine(line) ? style->rubyLineGap : style->lineGap);
  RefreshFromStyle();
}

void PKWTextDlg::RefreshFromStyle() {
  if (!m_hWnd || !Settings().useTextStyle) return;
  PKTextStyle* style = CurrentStyle();
  if (!style) return;
  const uint32_t f = style->wordFlags;
  SetCheck(kBold, f & 1);
  SetCheck(kItalic, f & 2);
  SetCheck(kUnderline, f & 4);
  SetCheck(kStrikeOut, f & 8);
  SetCheck(kUprightCheck, f & 0x4000);
  SetCheck(kThinOutline, f & 0x1000);
  SetCheck(kThickOutline, f & 0x2000);
  // The boxes can show just one face and size, so the kana slot stands for the whole style.
  m_face.SelectFace(style->fontNames[PKTextStyle::kSlotKana].GetStr());
  m_size.SetSize(style->fontSizes[PKTextStyle::kSlotKana], KxLength::kUnitPoint);
  m_wordGap.SetValueIn(KxLength::kUnitPoint, style->characterGap);
  m_lineGap.SetValueIn(KxLength::kUnitPoint, style->lineGap);
}

// ---------------------------------------------------------------------------
// Control handlers

void PKWTextDlg::SetSelectedFlags(int32_t clear, int32_t set, int allWords) {
  if (!m_text) return;
  int first = 0, last = 0;
  if (allWords) {
    if (m_text->GetWordCount() == 0) return;
    first = 0;
    last = m_text->GetWordCount() - 1;
  } else if (!SelectedWords(first, last, 0)) {
    return;
  }
  for (int i = first; i <= last; ++i) {
    PKTextWord& w = *m_text->GetWord(i);
    if (w.IsLineBreak()) continue;
    // Clearing comes before setting, so one call can exchange bits: clear kOutline2 and set
    // kOutline1 turns a thick outline into a thin one and leaves the rest.
    w.SetFlags((w.GetFlags() & ~clear) | set);
  }
  OnTextChanged(1);
}

void PKWTextDlg::OnFaceChosen() {
  int first = 0, last = 0;
  if (!m_text || !SelectedWords(first, last, 0)) return;
  KxString face;
  m_face.GetSelectedFace(face);
  if (face.IsEmpty()) return;
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    PKTextWord& w = *m_text->GetWord(i);
    if (w.IsLineBreak() || std::strcmp(w.GetFontName().GetStr(), face.GetStr()) == 0) continue;
    w.SetFontName(face.GetStr());
    changed = true;
  }
  // Pushing without a real change would replace the older snapshot with the current text and waste
  // the single undo step.
  if (changed) OnTextChanged(1);
}

void PKWTextDlg::OnSizeChanged() {
  int first = 0, last = 0;
  if (!m_text || !SelectedWords(first, last, 0)) return;
  double size = 0.0;
  m_size.GetSize(&size, KxLength::kUnitPoint, 0);
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    PKTextWord& w = *m_text->GetWord(i);
    if (w.IsLineBreak() || w.GetSize() == size) continue;
    w.SetSize(size);
    changed = true;
  }
  if (changed) OnTextChanged(1);
}

void PKWTextDlg::OnLineGapChanged() {
  if (!m_text) return;
  double gap = 0.0;
  if (!m_lineGap.GetValueIn(KxLength::kUnitPoint, &gap, 0)) return;
  int firstLine = 0, lastLine = 0;
  if (!m_input.GetSelectedLines(firstLine, lastLine, 1)) {
    // A caret past the last word: the last line.
    firstLine = lastLine = std::max(0, m_text->GetLineCount() - 1);
  } else if (lastLine > firstLine) {
    ++lastLine;  // from the first line to the line after the last
  }
  lastLine = std::min(lastLine, PKText::kMaxLines - 1);
  bool changed = false;
  for (int line = firstLine; line <= lastLine; ++line) {
    if (m_text->GetLineGap(line) == gap) continue;
    m_text->SetLineGap(line, gap);
    changed = true;
  }
  if (changed) OnTextChanged(1);
}

void PKWTextDlg::OnWordGapChanged() {
  if (!m_text || m_text->GetWordCount() == 0) return;
  double gap = 0.0;
  if (!m_wordGap.GetValueIn(KxLength::kUnitPoint, &gap, 0)) return;
  int first = 0, last = 0;
  if (m_input.HasSelection()) {
    if (!m_input.GetSelectedWords(first, last, 0, 0)) return;
    // With words 3 to 7 selected the gap goes to 4 to 7; a single selected character gets it
    // itself.
    if (last > first) ++first;  // the first selected character keeps its spacing
  } else {
    // The character after the caret.
    int start = 0, end = 0;
    PKWTextInputEdit::GetEditSelectionBytes(m_input.GetHandle(), start, end);
    first = last = m_text->WordOfOffset(start);
    // A caret behind the last character has nothing after it to change.
    if (first >= m_text->GetWordCount()) return;
  }
  bool changed = false;
  for (int i = first; i <= last; ++i) {
    PKTextWord& w = *m_text->GetWord(i);
    if (w.IsLineBreak() || w.GetGap() == gap) continue;
    w.SetGap(gap);
    changed = true;
  }
  if (changed) OnTextChanged(1);
}

void PKWTextDlg::OnWhiteEdgeWidthChanged() {
  if (!m_text) return;
  double width = 0.0;
  // An equal width returns early, so a repeated notification does not use up the undo step.
  if (!m_whiteEdgeWidth.GetReal(&width, 0) || width == m_text->GetWhiteEdgeWidth()) return;
  m_text->SetWhiteEdgeWidth(width);
  OnTextChanged(1);
}

void PKWTextDlg::OnVerticalClicked() {
  if (!m_text) return;
  const int vertical = IsChecked(kVerticalCheck);
  m_text->SetFlags(vertical ? (m_text->GetFlags() | PKText::kVertical) : (m_text->GetFlags() & ~PKText::kVertical));
  EnableItem(kUnderline, !vertical);
  EnableItem(kStrikeOut, !vertical);
  EnableItem(kUprightCheck, vertical);
  OnTextChanged(1);
}

void PKWTextDlg::OnColourChosen() {
  if (!m_text) return;
  const int entry = (int)::SendDlgItemMessageA(m_hWnd, kColourCombo, CB_GETCURSEL, 0, 0);
  m_text->SetFlags((m_text->GetFlags() & ~kColourBits) | ColourFlagsOfEntry(entry));
  // The colour decides whether a white edge is allowed, so its controls are updated along with it.
  UpdateWhiteEdgeControls();
  OnTextChanged(1);
}

void PKWTextDlg::OnAlignChosen() {
  if (!m_text) return;
  const int entry = (int)::SendDlgItemMessageA(m_hWnd, kAlignCombo, CB_GETCURSEL, 0, 0);
  uint32_t bits = entry == 1 ? uint32_t(PKText::kCentred) : entry == 2 ? uint32_t(PKText::kAlignEnd) : 0u;
  m_text->SetFlags((m_text->GetFlags() & ~kAlignBits) | bits);
  OnTextChanged(1);
}

void PKWTextDlg::OnStyleChosen() {
  PKTextSettings& s = Settings();
  const int index = (int)::SendDlgItemMessageA(m_hWnd, kStyleCombo, CB_GETCURSEL, 0, 0);
  if (index >= 0 && index < m_styles.GetCount()) s.styleIndex = index;
  if (PKTextStyle* style = CurrentStyle()) m_extChars.SetFontName(style->fontNames[PKTextStyle::kSlotExternal].GetStr());
  ApplyStyleToSelection();
  // Called even when no character was selected, because the style also sets the block's half-width
  // mask.
  OnTextChanged(1);
}

void PKWTextDlg::DeleteRubies() {
  int first = 0, last = 0;
  if (!m_text || !m_input.GetSelectedWords(first, last, 1, 0)) return;
  bool deleted = false;
  // Counts down, since deleting a ruby shifts the indices behind it but not those still to be
  // visited.
  for (int i = m_text->GetRubyCount() - 1; i >= 0; --i) {
    const PKTextRubi& r = *m_text->GetRuby(i);
    if (r.GetFirstWord() <= last && r.GetLastWord() >= first) {
      m_text->DeleteRuby(i);
      deleted = true;
    }
  }
  if (!deleted) return;
  m_text->SortRubies();
  OnTextChanged(1);
  RefreshFromSelection();
}

void PKWTextDlg::OnCommand(int id, int code, HWND control) {
  (void)control;
  const bool clicked = code == BN_CLICKED;
  // Edits send EN_CHANGE for text set by code as well. The focus test lets typing through and
  // keeps RefreshFromSelection from writing the shown values back into the text.
  auto focused = [&](HWND edit) { return ::GetFocus() == edit; };
  switch (id) {
    case kUseStyleCheck:
      if (!clicked) return;
      Settings().useTextStyle = IsChecked(kUseStyleCheck);
      EnableItem(kStyleCombo, Settings().useTextStyle);
      EnableItem(kStyleButton, Settings().useTextStyle);
      // Switching styles on restyles the selection at once; switching them off leaves the words as
      // they are.
      if (Settings().useTextStyle) OnStyleChosen();
      return;
    case kStyleCombo:
      if (code == CBN_SELCHANGE) OnStyleChosen();
      return;
    case kStyleButton:
      if (clicked) EditStyles();
      return;
    case kFaceCombo:
      if (code == CBN_SELCHANGE) OnFaceChosen();
      return;
    case kSizeCombo:
      if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) &&
          (::GetFocus() == m_size.GetHandle() || ::IsChild(m_size.GetHandle(), ::GetFocus())))
        OnSizeChanged();
      return;
    case kLineGapEdit:
      if (code == EN_CHANGE && focused(m_lineGap.GetHandle())) OnLineGapChanged();
      return;
    case kWordGapEdit:
      if (code == EN_CHANGE && focused(m_wordGap.GetHandle())) OnWordGapChanged();
      return;
    case kWhiteEdgeWidthEdit:
      if (code == EN_CHANGE && focused(m_whiteEdgeWidth.GetHandle())) OnWhiteEdgeWidthChanged();
      return;
    case kBold:
    case kItalic:
    case kUnderline:
    case kStrikeOut: {
      if (!clicked) return;
      const int32_t bit = id == kBold ? 1 : id == kItalic ? 2 : id == kUnderline ? 4 : 8;
      // A text that shows a story field has its input box disabled, so there is no selection to
      // use and the decoration goes to every word.
      const int all = m_layer && m_layer->GetTextKind() != 0;
      if (IsChecked(id)) SetSelectedFlags(0, bit, all);
      else SetSelectedFlags(bit, 0, all);
      return;
    }
    case kThinOutline:
    case kThickOutline: {
      if (!clicked) return;
      const int32_t bit = id == kThinOutline ? PKTextWord::kOutline1 : PKTextWord::kOutline2;
      const int32_t other = id == kThinOutline ? PKTextWord::kOutline2 : PKTextWord::kOutline1;
      const int all = m_layer && m_layer->GetTextKind() != 0;
      if (IsChecked(id)) {
        // Thin and thick outline exclude each other: the other box is unchecked by hand, and its
        // bit is cleared in the call below.
        SetCheck(id == kThinOutline ? kThickOutline : kThinOutline, 0);
        SetSelectedFlags(other, bit, all);
      } else {
        SetSelectedFlags(bit, 0, all);
      }
      return;
    }
    case kUprightCheck:
      if (!clicked) return;
      if (IsChecked(id)) SetSelectedFlags(0, PKTextWord::kUpright, 0);
      else SetSelectedFlags(PKTextWord::kUpright, 0, 0);
      return;
    case kWhiteEdgeCheck:
      if (!clicked || !m_text) return;
      m_text->SetFlags(IsChecked(id) ? (m_text->GetFlags() | PKText::kWhiteEdge) : (m_text->GetFlags() & ~PKText::kWhiteEdge));
      UpdateWhiteEdgeControls();
      OnTextChanged(1);
      return;
    case kWhiteEdgePreview:
      if (!clicked) return;
      // The preview choice is kept in the settings, not in the text; OnTextChanged carries it to
      // the layer.
      Settings().whiteEdgePreview = IsChecked(id);
      OnTextChanged(1);
      return;
    case kVerticalCheck:
      if (clicked) OnVerticalClicked();
      return;
    case kRubyButton:
      if (clicked) EditRuby();
      return;
    case kDeleteRubyButton:
      if (clicked) DeleteRubies();
      return;
    case kColourCombo:
      if (code == CBN_SELCHANGE) OnColourChosen();
      return;
    case kAlignCombo:
      if (code == CBN_SELCHANGE) OnAlignChosen();
      return;
    case kInputModeCombo:
      if (code == CBN_SELCHANGE) SetInputMode((int)::SendDlgItemMessageA(m_hWnd, kInputModeCombo, CB_GETCURSEL, 0, 0));
      return;
    default: return;
  }
}

int PKWTextDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                     DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_DESTROY:
      SaveTextSettings();
      // Returns 0 so that the message still gets its normal handling after the settings are saved.
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Enter and Escape arrive as these ids in a dialog. They are swallowed here so that the keys
      // do not close the page.
      if (id == IDOK || id == IDCANCEL) {
        *result = 0;
        return 1;
      }
      OnCommand(id, HIWORD(wParam), (HWND)lParam);
      break;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr && m_extChars.GetHandle() && hdr->hwndFrom == m_extChars.GetHandle() &&
          hdr->code == PKWExtCharList::kCodeSelected) {
        const auto* notify = reinterpret_cast<const PKWExtCharNotify*>(lParam);
        // The code holds the lead byte in its upper half: 0xA1A2 becomes the bytes A1 and A2,
        // followed by the terminator.
        const char text[3] = {(char)(notify->charCode >> 8), (char)(notify->charCode & 0xFF), 0};
        m_input.InsertExternalChar(text, 0);
        *result = 0;
        return 1;
      }
      break;
    }
    default:
      // A slider moves without its edit having the focus, which OnCommand would ignore, so its
      // change goes straight to the handler.
      if (message == KxWPopupSlider::kNotify && wParam == 2) {
        const HWND slider = (HWND)lParam;
        // A slider not yet created may have a null handle; the test keeps a null lParam from
        // matching it.
        if (slider && slider == m_lineGapSlider.GetHandle()) OnLineGapChanged();
        else if (slider && slider == m_wordGapSlider.GetHandle()) OnWordGapChanged();
        else if (slider && slider == m_whiteEdgeSlider.GetHandle()) OnWhiteEdgeWidthChanged();
      }
      break;
  }
  // Commands handled above come here too, so the framework controls also see their own
  // notifications.
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
