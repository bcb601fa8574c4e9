#include "PKWMTToolBarDlg.h"

#include <strings.h>

#include "KxString.h"
#include "KxWMessageLoop.h"
#include "KxWWindowProcThunk.h"
#include "PKMaterialInternal.h"
#include "PKWMaterialPalette.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {
constexpr int kImageWidth = 16, kImageHeight = 15;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
}  // namespace

const PKWMTToolBarDlg::Button PKWMTToolBarDlg::kButtons[kButtonCount] = {
    {44500, 9200, 0, false}, {44151, 6109, 0, false}, {44150, 6110, 0, false}, {44101, 6107, 0, true},
    {44102, 6108, 0, true},  {44017, 9201, 0, false}, {44013, 9203, 0, false}, {44009, 9202, 0, false},
    {44019, 9204, 0, false}, {44100, 6101, 6102, true}, {44006, 9205, 0, false}, {44007, 9206, 0, false},
    {44152, 9207, 0, false}, {44501, 29000, 0, false}};

PKWMTToolBarDlg::~PKWMTToolBarDlg() {
  if (m_idleRegistered && m_pLoop) m_pLoop->RemoveIdleHandler(this);
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

const PkDialogTemplate* PKWMTToolBarDlg::GetTemplate() { return LoadMaterialTemplate(kTemplateId); }

void PKWMTToolBarDlg::AttachButtons() {
  for (int i = 0; i < kButtonCount; ++i) RegisterControl(&m_buttons[i], kButtons[i].id);
}

KxWFlatButton* PKWMTToolBarDlg::GetButton(int id) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kButtons[i].id == id) return &m_buttons[i];
  return nullptr;
}

UINT PKWMTToolBarDlg::HintOf(int id) const {
  for (const Button& b : kButtons) {
    if (b.id != id) continue;
    if (!b.hiddenHint || !m_palette) return b.hint;
    return m_palette->GetSettings().showTree ? b.hint : b.hiddenHint;
  }
  return 0;
}

void PKWMTToolBarDlg::RefreshTreeHint() {
  for (int i = 0; i < kButtonCount; ++i) {
    if (!kButtons[i].hiddenHint) continue;
    KxString text;
    LoadMaterialString(text, HintOf(kButtons[i].id));
    m_hints.SetHintText(m_buttons[i].GetHandle(), text.GetStr());
  }
}

int PKWMTToolBarDlg::OnInitDialog() {
  if (m_pLoop && !m_idleRegistered) {
    m_pLoop->AddIdleHandler(this);
    m_idleRegistered = true;
  }
  if (HBITMAP strip = LoadMaterialBitmap(kBitmapId)) {
    m_images.SetBitmap(strip, 0, 0, 0, kTransparent);
    ::DeleteObject(strip);
  }
  m_hints.Initialize(m_pLoop, m_hWnd);
  m_cmdUI.SetDialog(m_hWnd);
  for (int i = 0; i < kButtonCount; ++i) {
    const Button& b = kButtons[i];
    m_buttons[i].SetStyle(KxWFlatButton::kImageLeft, 0);
    if (b.check) m_buttons[i].ModifyStyle(0, KxWFlatButton::kCheck, 0);
    if (m_images.m_hImage)
      m_buttons[i].InsertImagePart(&m_images, i * kImageWidth, 0, (i + 1) * kImageWidth, kImageHeight, 0, nullptr,
                                   1, 0);
    KxString text;
    LoadMaterialString(text, HintOf(b.id));
    m_hints.SetHintText(m_buttons[i].GetHandle(), text.GetStr());
    m_cmdUI.AddControl(m_buttons[i].GetHandle(), kCommandGroup);
  }
  m_cmdUI.SetGroup(kCommandGroup);
  return 1;
}

void PKWMTToolBarDlg::RefreshCommandState() {
  if (!m_palette || !m_hWnd) return;
  m_cmdUI.SetGroup(kCommandGroup);
  m_palette->UpdateCommandUI(&m_cmdUI, kCommandGroup);
  m_cmdUI.Update();
}

int PKWMTToolBarDlg::OnIdle() {
  if (!m_hWnd || !::IsWindowVisible(m_hWnd) || !m_palette) return 0;
  HWND palette = m_palette->GetHandle();
  if (!palette || !::IsWindowVisible(palette) || m_palette->IsShaded()) return 0;
  if (HWND main = kxwGetMainWnd())
    if (::IsIconic(main)) return 0;
  if (kxwIsModalDlgVisible() || IsModelessLoopRunning()) return 0;
  RefreshCommandState();
  return 0;
}

int PKWMTToolBarDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND && OnCommand(wParam)) {
    *result = 0;
    return 1;
  }
  // The flat buttons draw themselves from the reflected drawing message.
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_NOTIFY && lParam) OnToolTipText(reinterpret_cast<NMHDR*>(lParam));
  if (message == WM_DESTROY) {
    m_hints.RemoveAll();
    return 0;
  }
  return m_hints.ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKWMTToolBarDlg::OnCommand(WPARAM wParam) {
  if (!GetButton(LOWORD(wParam))) return 0;
  // Only a click sends the command, to the palette.
  if (HIWORD(wParam) == BN_CLICKED && m_palette && m_palette->GetHandle())
    ::PostMessageA(m_palette->GetHandle(), WM_COMMAND, LOWORD(wParam), 0);
  return 1;
}

void PKWMTToolBarDlg::OnToolTipText(NMHDR* header) {
  if (header->code == TTN_GETDISPINFOA) RefreshTreeHint();
}

int PKWMTToolBarDlg::PreTranslateMessage(MSG* msg) {
  // The space bar never presses a button of the bar.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_SPACE && msg->hwnd &&
      ::GetParent(msg->hwnd) == m_hWnd) {
    char cls[16] = "";
    ::GetClassNameA(msg->hwnd, cls, sizeof cls);
    if (strcasecmp(cls, "BUTTON") == 0) return 1;
  }
  return KxWModelessDialogImplT<KxWindow>::PreTranslateMessage(msg);
}

}  // namespace PKTOOL
