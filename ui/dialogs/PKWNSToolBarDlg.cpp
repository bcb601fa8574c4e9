/*
 * Shows a row of flat buttons cut from one bitmap strip and passes their clicks to the window two
 * levels up. The button index ties the parts together: index i has the command id kFirstId + i,
 * picture i of the strip and hint i of the table, so the three orders must stay in step.
 */
#include "PKWNSToolBarDlg.h"

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKDialogsModule.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr int kImageWidth = 16, kImageHeight = 15;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
// The hint of each button, in button order.
constexpr UINT kHints[PKWNSToolBarDlg::kButtonCount] = {15807, 15808, 15800, 15801, 15806,
                                                        15809, 15803, 15804, 15805, 15802};
}  // namespace

const PkDialogTemplate* PKWNSToolBarDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWNSToolBarDlg::BindControls() {
  for (int i = 0; i < kButtonCount; ++i) RegisterControl(&m_buttons[i], kFirstId + i);
}

// Id 1517 gives index 0 and 1526 gives index 9; 1516 and 1527 give null, by which the message
// handler leaves foreign commands alone.
KxWFlatButton* PKWNSToolBarDlg::GetButton(int id) {
  const int i = id - kFirstId;
  return i >= 0 && i < kButtonCount ? &m_buttons[i] : nullptr;
}

int PKWNSToolBarDlg::OnInitDialog() {
  if (HBITMAP strip = ::LoadBitmapA(pkDialogsModule(), MAKEINTRESOURCEA(kBitmapId))) {
    m_images.SetBitmap(strip, 0, 0, 0, kTransparent);
    ::DeleteObject(strip);
  }
  m_hints.Initialize(m_pLoop, m_hWnd);
  for (int i = 0; i < kButtonCount; ++i) {
    KxWFlatButton& button = m_buttons[i];
    button.SetStyle(KxWFlatButton::kImageLeft, 0);
    // The three view buttons show which view the list has.
    if (kFirstId + i >= 1523 && kFirstId + i <= 1525) button.ModifyStyle(0, KxWFlatButton::kCheck, 0);
    // Without a strip the button still gets its style and hint. Button 2 takes the columns from 32
    // up to 48.
    if (m_images.m_hImage)
      button.InsertImagePart(&m_images, i * kImageWidth, 0, (i + 1) * kImageWidth, kImageHeight, 0, nullptr, 1, 0);
    KxString hint;
    LoadDialogsString(hint, kHints[i]);
    m_hints.SetHintText(button.GetHandle(), hint.GetStr());
  }
  return 1;
}

int PKWNSToolBarDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  // Each notification of the ten buttons ends here, but only a click goes on. It is posted, so the
  // browser acts on it from the message loop and not inside the button's own notification.
  if (message == WM_COMMAND && GetButton(LOWORD(wParam))) {
    if (HIWORD(wParam) == BN_CLICKED) {
      // The bar sits in its dialog bar inside the browser.
      HWND browser = ::GetParent(::GetParent(m_hWnd));
      if (browser) {
        ::SetFocus(browser);
        ::PostMessageA(browser, WM_COMMAND, LOWORD(wParam), 0);
      }
    }
    *result = 0;
    return 1;
  }
  // The flat buttons draw themselves from the reflected drawing message.
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  // Returns 0 so that the destruction is still processed further once the hints are gone.
  if (message == WM_DESTROY) {
    m_hints.RemoveAll();
    return 0;
  }
  return m_hints.ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
