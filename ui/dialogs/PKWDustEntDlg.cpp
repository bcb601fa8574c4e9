/*
 * Shows the specks' colour and the replacing colour as two rows of three buttons, kept in one
 * array: 0 to 2 for the specks, 3 to 5 for the replacement. Clicks and OnInitDialog both go
 * through SetDustColour and SetDrawColour, which store the code, press the matching button and
 * switch OK on or off. OnInitDialog first fits the remembered codes to the current layer, then
 * hands over to the base class, which starts the loop.
 */
#include "PKWDustEntDlg.h"

#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKDialogsModule.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "qzw/qzwDdb.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The order must match m_colours, since one index is used for both arrays. Index 4 is the white
// button of the second row.
constexpr int kIds[6] = {PKWDustEntDlg::kDustBlackId, PKWDustEntDlg::kDustWhiteId, PKWDustEntDlg::kDustClearId,
                         PKWDustEntDlg::kDrawBlackId, PKWDustEntDlg::kDrawWhiteId, PKWDustEntDlg::kDrawClearId};
// The codes of a row's buttons, left to right.
constexpr uint8_t kCodes[3] = {3, 2, 0};  // black, white, transparent
constexpr uint16_t kTransparentBitmap = 520;
constexpr COLORREF kBitmapKey = 0xFF00FF;

// The two-bit code 1 has no button and gives -1, which the two setters use to refuse it.
int IndexOfCode(uint8_t code) { return code == 3 ? 0 : code == 2 ? 1 : code == 0 ? 2 : -1; }

// The button's hint from the dialog library's strings.
void Hint(KxWFlatButton& button, uint32_t id) {
  KxString text;
  LoadDialogsString(text, id);
  button.SetItemHint(text.GetStr(), 0, nullptr, 0);
}

}  // namespace

PKWDustEntDlg::PKWDustEntDlg()
    : m_colours{KxWFlatButton(KxWFlatButton::kCheck | KxWFlatButton::kColor),
                KxWFlatButton(KxWFlatButton::kCheck | KxWFlatButton::kColor), KxWFlatButton(KxWFlatButton::kCheck),
                KxWFlatButton(KxWFlatButton::kCheck | KxWFlatButton::kColor),
                KxWFlatButton(KxWFlatButton::kCheck | KxWFlatButton::kColor), KxWFlatButton(KxWFlatButton::kCheck)} {}

PKWDustEntDlg::~PKWDustEntDlg() = default;

const PkDialogTemplate* PKWDustEntDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWDustEntDlg::AttachControls() {
  PKWDustEntBaseDlg::BindControls();
  for (int i = 0; i < 6; ++i) RegisterControl(&m_colours[i], kIds[i]);
}

void PKWDustEntDlg::ShowRow(int first, uint8_t code) {
  // Code 2 gives 1, so the middle button of the row is pressed and its neighbours are released.
  const int chosen = IndexOfCode(code);
  for (int i = 0; i < 3; ++i) m_colours[first + i].SetCheck(i == chosen ? 1 : 0, 1);
}

void PKWDustEntDlg::SetDustColour(uint8_t code) {
  // A refused code leaves the stored colour, the buttons and OK as they were.
  if (IndexOfCode(code) < 0) return;
  m_dustColour = code;
  ShowRow(0, code);
  UpdateOkButton();
}

void PKWDustEntDlg::SetDrawColour(uint8_t code) {
  if (IndexOfCode(code) < 0) return;
  m_drawColour = code;
  ShowRow(3, code);
  UpdateOkButton();
}

void PKWDustEntDlg::UpdateOkButton() {
  // With equal codes the filter would replace specks by their own colour. Before the window exists
  // there is no button to switch, so the call does nothing.
  if (m_hWnd) ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_dustColour != m_drawColour ? TRUE : FALSE);
}

int PKWDustEntDlg::OnInitDialog() {
  for (int row = 0; row < 2; ++row) {
    KxWFlatButton& black = m_colours[row * 3];
    KxWFlatButton& white = m_colours[row * 3 + 1];
    KxWFlatButton& clear = m_colours[row * 3 + 2];
    black.SetColor(0x000000, 0);
    Hint(black, 5330);
    white.SetColor(0xFFFFFF, 0);
    Hint(white, 5331);
    int err = 0;
    // If the bitmap can't be loaded, the button still gets its hint below.
    if (HBITMAP bitmap = qzwOpenResourceDDB(m_hWnd, 0, kTransparentBitmap, 0, pkDialogsModule(), &err)) {
      clear.SetBitmap(bitmap, 0, 0, 0, 0, kBitmapKey);
      ::DeleteObject(bitmap);
    }
    Hint(clear, 5332);
  }
  if (PKPageDocument* page = GetPage()) {
    PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
    PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
    PKLayer* layer = list ? list->GetCurrentLayer() : nullptr;
    const int type = layer ? int(layer->GetTypeCode()) : 0;
    const int depth = layer && layer->GetImage() ? layer->GetImage()->GetBitCount() : 0;
    if (LayerTypeHas(uint32_t(type), kColPlainRaster) && (depth == 1 || depth == 8)) {
      // No white on these layers: a remembered white becomes transparent.
      ::EnableWindow(m_colours[1].GetHandle(), FALSE);
      ::EnableWindow(m_colours[4].GetHandle(), FALSE);
      // Both rows may end up transparent: specks 2 with drawing 0 become 0 and 0. OK then stays
      // off until one of them is changed.
      if (m_dustColour == KxVOffscreen::cbWhite2Bit) m_dustColour = KxVOffscreen::cbTransmit2Bit;
      if (m_drawColour == KxVOffscreen::cbWhite2Bit) m_drawColour = KxVOffscreen::cbTransmit2Bit;
    } else if (type == kLayerVector) {
      for (KxWFlatButton& b : m_colours) ::EnableWindow(b.GetHandle(), FALSE);
      ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewId), FALSE);
      m_dustColour = KxVOffscreen::cbBlack2Bit;
      m_drawColour = KxVOffscreen::cbTransmit2Bit;
      m_bPreview = 0;
    }
  }
  // Called even when the codes did not change, because the setters also press the buttons. Both
  // members are final by now, so the state of OK is right from the first call.
  SetDustColour(m_dustColour);
  SetDrawColour(m_drawColour);
  // Comes last because the base class starts the dialog's loop, and the colours must be shown
  // before that.
  return PKWDustEntBaseDlg::OnInitDialog();
}

int PKWDustEntDlg::OnOK() { return PKWDustEntBaseDlg::OnOK() != 0 ? 1 : 0; }

int PKWDustEntDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    for (int i = 0; i < 6; ++i) {
      if (id != kIds[i]) continue;
      return RunMapEntry(result, [this, i] {
        // Indexes 3 to 5 are shifted back by 3 to reach the same code table: button 5 gives
        // kCodes[2], transparent.
        if (i < 3) SetDustColour(kCodes[i]);
        else SetDrawColour(kCodes[i - 3]);
        PreviewIfOn();
      });
    }
  }
  return PKWDustEntBaseDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
