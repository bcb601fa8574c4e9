/*
 * Moves data between the public fields and the controls of a small naming dialog. The fields have
 * to be set before the dialog opens, because OnInitDialog copies them into the controls once; OnOK
 * copies the name and the tool choice back. The pattern is only borrowed and may be null, in which
 * case the labels are left alone and the preview stays a grey field. The preview is owner-drawn:
 * PaintPreview asks for the toggle's check state at each paint, so a click on the toggle needs
 * only to flip that state and invalidate the window.
 */
#include "PKWRegistBrushPatternDlg.h"

#include <algorithm>
#include <cstdio>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "PKAppPreferences.h"
#include "PKBrushPattern.h"
#include "PKCommandTable.h"
#include "PKDialogReflect.h"
#include "PKPalettesTemplates.h"
#include "PKToolButtonPictures.h"
#include "PKWApp.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint16_t kToggleBitmap = 576;
constexpr uint32_t kToggleHint = kCmdViewTransmitArea;
constexpr COLORREF kTransparentKey = RGB(0xFF, 0x00, 0xFF);

}  // namespace

PKWRegistBrushPatternDlg::PKWRegistBrushPatternDlg() : m_background(KxWFlatButton::kCheck) {}

PKWRegistBrushPatternDlg::~PKWRegistBrushPatternDlg() = default;

const PkDialogTemplate* PKWRegistBrushPatternDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWRegistBrushPatternDlg::BindControls() {
  RegisterControl(&m_nameEdit, kNameEdit);
  RegisterControl(&m_createTool, kCreateTool);
  RegisterControl(&m_background, kBackgroundToggle);
}

KxString PKWRegistBrushPatternDlg::DepthText(int bitCount) {
  static const struct {
    int depth;
    uint32_t text;
  } kTexts[] = {{1, 11507}, {2, 11508}, {8, 11509}, {16, 11510}, {24, 11511}, {32, 11512}};
  // Starts empty and is filled only on an exact match: 8 loads text 11509, while 4 matches no
  // entry and gives an empty string.
  KxString out;
  for (const auto& entry : kTexts)
    if (entry.depth == bitCount) LoadPalettesString(out, entry.text);
  return out;
}

int PKWRegistBrushPatternDlg::OnInitDialog() {
  ::SetWindowTextA(m_nameEdit.GetHandle(), name.GetStr());
  ::SendMessageA(m_createTool.GetHandle(), BM_SETCHECK, createTool ? BST_CHECKED : BST_UNCHECKED, 0);
  // Without a pattern or a held image the depth, resolution and size labels keep the text of the
  // template.
  const KxVOffscreen* image = pattern ? pattern->GetHeldImage() : nullptr;
  if (image) {
    ::SetDlgItemTextA(m_hWnd, kDepthLabel, DepthText(image->GetBitCount()).GetStr());
    const double resolution = image->GetResolution();
    char text[96];
    // The cast drops the fraction, so 599.9 is shown as "599 dpi"; the size below is still worked
    // out from the full value.
    snprintf(text, sizeof text, "%d dpi", static_cast<int>(resolution));
    ::SetDlgItemTextA(m_hWnd, kResolutionLabel, text);
    // Pixels become millimetres through the image's own resolution: 600 pixels at 600 dpi are one
    // inch, shown as 25.4 mm.
    const double width = KxLength(image->GetWidth(), KxLength::kUnitPixel, resolution).GetAs(KxLength::kUnitMillimeter);
    const double height =
        KxLength(image->GetHeight(), KxLength::kUnitPixel, resolution).GetAs(KxLength::kUnitMillimeter);
    snprintf(text, sizeof text, "%.1f mm x %.1f mm", width, height);
    ::SetDlgItemTextA(m_hWnd, kSizeLabel, text);
  }
  m_background.SetStyle(KxWFlatButton::kCheck, 0);
  if (HBITMAP picture = ::LoadBitmapA(static_cast<HMODULE>(pkPalettesModule()), MAKEINTRESOURCEA(kToggleBitmap))) {
    m_background.SetBitmap(picture, 0, 0, 0, 0, kTransparentKey);
    ::DeleteObject(picture);
  }
  KxString hint;
  LoadPalettesString(hint, kToggleHint);
  m_background.SetItemHint(hint.GetStr(), 0, m_background.GetHintWindow(), 1);
  return 1;
}

int PKWRegistBrushPatternDlg::OnOK() {
  // Holds 255 bytes and the terminator; a longer name is cut there, and an empty edit gives an
  // empty name.
  char text[256] = "";
  ::GetWindowTextA(m_nameEdit.GetHandle(), text, sizeof text);
  name = text;
  createTool = ::SendMessageA(m_createTool.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  return 1;
}

uint32_t PKWRegistBrushPatternDlg::PageTransparencyColor() const {
  PKWApp* app = pkGetApp();
  // White stands in while there is no application object to ask for preferences.
  return app ? app->GetPreferences().PageTransparenceColor : kWhite;
}

uint32_t PKWRegistBrushPatternDlg::PreviewBackground() const {
  const bool page = ::SendMessageA(m_background.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
  // Keeps the three colour bytes and forces the top one to FF, so white 0x00FFFFFF comes out as
  // 0xFFFFFFFF.
  return ((page ? PageTransparencyColor() : kWhite) & 0xFFFFFF) | 0xFF000000;
}

// Draws into a memory bitmap and copies it over in one step, so the grey field and the frame do
// not flicker before the figure appears. The old bitmap is selected back before the new one is
// deleted, since GDI does not delete a bitmap that is still selected.
void PKWRegistBrushPatternDlg::PaintPreview(const DRAWITEMSTRUCT& item) {
  RECT r{};
  ::GetClientRect(item.hwndItem, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC memory = ::CreateCompatibleDC(item.hDC);
  HBITMAP bitmap = ::CreateCompatibleBitmap(item.hDC, width, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  HBRUSH grey = ::CreateSolidBrush(kPreviewGrey);
  ::FillRect(memory, &r, grey);
  ::DeleteObject(grey);
  RECT edge = r;
  ::DrawEdge(memory, &edge, BDR_SUNKENINNER, BF_SOFT | BF_TOPLEFT);
  ::DrawEdge(memory, &edge, BDR_SUNKENOUTER, BF_SOFT | BF_BOTTOMRIGHT);
  if (pattern) {
    // True when this paint has to load the image itself. Only then is it unloaded afterwards, so
    // an image that was already loaded stays so.
    const bool loaded = !pattern->IsImageLoaded();
    if (loaded) pattern->LoadImage();
    PKBrushPatternStamp stamp;
    stamp.x = width / 2;
    stamp.y = height / 2;
    KxGdi gdi(memory);
    KxRect drawn;
    // The shorter side is passed as the size: a field of 120 by 80 gives 80, with the stamp at 60,
    // 40.
    pattern->DrawPreview(drawn, gdi, std::min(width, height), stamp, KxRect(0, 0, width, height),
                         PreviewBackground(), 1);
    if (loaded) pattern->UnloadImages();
  }
  ::BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

int PKWRegistBrushPatternDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                   LRESULT* result, DWORD mapId) {
  // Only the dialog's main message map is served here.
  if (mapId != 0) return 0;
  if (message == WM_DRAWITEM && wParam == kPreview) {
    PaintPreview(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return 1;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kBackgroundToggle && HIWORD(wParam) == BN_CLICKED) {
    // The button does not change its check on a click here, so the handler reads the state and
    // sets the opposite one before the repaint reads it again.
    const bool on = ::SendMessageA(m_background.GetHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    m_background.SetCheck(on ? 0 : 1, 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    *result = 0;
    return 1;
  }
  // The toggle draws itself; its clicks are handled above.
  if (message != WM_COMMAND) return pkReflectToFrameworkControl(m_hWnd, message, wParam, lParam, result);
  return 0;
}

}  // namespace PKTOOL
