/*
 * Runs the option panel of the joint line tool: three colour buttons that act as one choice, and a
 * width edit with a popup slider. The settings live in the tool's PKJointLineParam, not in the
 * view. Refresh carries them to the controls and OnViewMessage carries the user's changes back.
 * The current layer limits the colours, so Refresh also runs on a layer change and may alter the
 * stored colour.
 */
#include "PKWJointLineOptionView.h"

#include "KxLength.h"
#include "PKJointLineParam.h"
#include "PKLayerKindTable.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKTool.h"
#include "PKToolButtonPictures.h"
#include "PKViewHost.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace PKTOOL {

namespace {

constexpr double kMinJointWidth = 0.1, kMaxJointWidth = 5.0, kFallbackJointWidth = 0.2;
// The three arrays run in parallel, indexed by the stored joint colour: 0 black, 1 white, 2
// transparent.
constexpr int kColorIds[3] = {PKWJointLineOptionView::kBlack, PKWJointLineOptionView::kWhite,
                              PKWJointLineOptionView::kTransparent};
constexpr int kColorBitmaps[3] = {445, 446, 484};
constexpr uint32_t kColorBits[3] = {1, 2, 4};

// The caller must not delete this font, which is either the host's or a stock object.
HFONT ControlFont() {
  PKViewHost* host = pkGetViewHost();
  HFONT font = host ? host->GetUIFont() : nullptr;
  return font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

}  // namespace

PKWJointLineOptionView::PKWJointLineOptionView()
    : PKWToolOptionView(6),
      m_widthPopup(KxWFlatButton::kPopup),
      m_colors{KxWFlatButton(KxWFlatButton::kCheck), KxWFlatButton(KxWFlatButton::kCheck),
               KxWFlatButton(KxWFlatButton::kCheck)} {}

PKWJointLineOptionView::~PKWJointLineOptionView() {
  // Done in the destructor's body, while m_widthPopup still exists; members are destroyed after
  // it.
  DestroyOwnWindows({&m_widthPopup});
}

PKJointLineParam* PKWJointLineOptionView::Param() const { return ToolParam<PKJointLineParam>(); }

void PKWJointLineOptionView::BindControls() {
  RegisterControl(&m_width, kWidth);
  for (int i = 0; i < 3; ++i) RegisterControl(&m_colors[i], kColorIds[i]);
}

int PKWJointLineOptionView::OnInitDialog() {
  for (int i = 0; i < 3; ++i) {
    m_colors[i].SetStyle(KxWFlatButton::kCheck, 0);
    // A picture that fails to load leaves its button without one, and the setup goes on.
    if (HBITMAP picture =
            ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kColorBitmaps[i]))) {
      m_colors[i].SetBitmap(picture, 0, 0, 0, 0, RGB(0xFF, 0x00, 0xFF));
      ::DeleteObject(picture);
    }
  }
  // Widths run from 0.1 to 5.0 with two decimals, and 0.2 is the fallback.
  m_width.SetRealFormat(1, kMaxJointWidth, kMinJointWidth, kFallbackJointWidth, 0, "%.2f");
  if (m_width.GetHandle()) ::SendMessageA(m_width.GetHandle(), WM_SETFONT, (WPARAM)ControlFont(), 0);
  m_width.SetUnitText("mm");
  m_widthSlider.BindEdit(&m_width, 2);
  // The slider's button: a square as high as the edit against its right edge.
  RECT r{};
  ::GetWindowRect(m_width.GetHandle(), &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The edit's rectangle has been mapped from screen to dialog coordinates, which a child window's
  // position needs. An edit 20 high whose right edge is at 90 gets a 20 by 20 button at x 90.
  const int side = r.bottom - r.top;
  m_widthPopup.SetStyle(KxWFlatButton::kPopup, 0);
  if (m_widthPopup.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kWidthPopup, "", r.right, r.top, side, side))
    m_widthPopup.SetPopup(&m_widthSlider);
  return PKWToolOptionView::OnInitDialog();
}

// The low three bits of flags allow black, white and transparent in that order. If none is set,
// the colour comes back unchanged.
int32_t PKWJointLineOptionView::CorrectJointColor(int32_t color, uint32_t flags) {
  if (!(flags & 7)) return color;
  // Each test reads the value as the one before left it.
  if (color == 0 && !(flags & 1)) color = 1;
  // The order lets a replacement be replaced in turn: with flags 4, black (0) becomes 1 here above
  // and then 2. With flags 1, white (1) becomes 2 and then 0.
  if (color == 1 && !(flags & 2)) color = 2;
  if (color == 2 && !(flags & 4)) color = 0;
  return color;
}

// Writes the corrected colour back into the parameters before showing it, so the tool draws with
// the colour the buttons show. Moving back to a layer that allows the former colour does not
// restore it.
void PKWJointLineOptionView::Refresh() {
  PKJointLineParam* p = Param();
  if (!p) return;
  uint32_t flags = 7;  // without a page window every colour is allowed
  if (PKPageEditView* view = GetActivePageEditView())
    if (PKLayer* layer = view->GetCurrentLayer()) flags = GetLayerColorFlags(layer);
  p->jointColor = CorrectJointColor(p->jointColor, flags);
  for (int i = 0; i < 3; ++i) ::EnableWindow(m_colors[i].GetHandle(), (flags & kColorBits[i]) ? TRUE : FALSE);
  ShowJointColor(p->jointColor);
  m_width.SetReal(p->jointWidth.GetData(), nullptr);
}

// The layer passed in is not used, since Refresh asks the active view for its current layer.
void PKWJointLineOptionView::OnLayerChanged(PKLayer*) { Refresh(); }

// Sets all three buttons each time, which keeps at most one checked. A colour outside 0 to 2
// leaves the checks as they are.
void PKWJointLineOptionView::ShowJointColor(int color) {
  if (color < 0 || color > 2) return;
  for (int i = 0; i < 3; ++i) m_colors[i].SetCheck(i == color ? 1 : 0, 1);
}

// Returns 1 and sets the result only for a colour click or a width change; anything else returns 0
// with the result untouched.
int PKWJointLineOptionView::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  if (message != WM_COMMAND) return 0;
  PKJointLineParam* p = Param();
  if (!p) return 0;
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kBlack || id == kWhite || id == kTransparent)) {
    // Relies on the three button ids being consecutive in the order of the colour values. The
    // layer's limits are not tested here, because Refresh has disabled the buttons of colours it
    // does not allow.
    p->jointColor = id - kBlack;
    ShowJointColor(p->jointColor);
  } else if (code == EN_CHANGE && id == kWidth) {
    // Runs on each change of the text, so the stored width follows the typing without waiting for
    // Enter.
    double value = 0;
    m_width.GetReal(&value, 0);
    p->jointWidth.Set(value, KxLength::kUnitKeep, 0.0);
  } else {
    return 0;
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
