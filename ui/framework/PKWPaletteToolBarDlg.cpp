#include "PKWPaletteToolBarDlg.h"

#include <strings.h>

#include "KxString.h"
#include "KxWMessageLoop.h"
#include "KxWWindowProcThunk.h"
#include "PKWModelessHost.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/restemplates.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {
constexpr int kImageWidth = 16, kImageHeight = 15;
constexpr COLORREF kTransparent = RGB(255, 0, 255);
}  // namespace

PKWPaletteToolBarDlg::PKWPaletteToolBarDlg(const Button* buttons, int count, int commandGroup,
                                           const Resources& resources)
    : m_table(buttons),
      m_count(count < kMaxButtons ? count : kMaxButtons),
      m_commandGroup(commandGroup),
      m_resources(resources) {}

PKWPaletteToolBarDlg::~PKWPaletteToolBarDlg() {
  if (m_idleRegistered && m_pLoop) m_pLoop->RemoveIdleHandler(this);
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

const PkDialogTemplate* PKWPaletteToolBarDlg::GetTemplate() {
  return pkCachedDialogTemplate(m_resources.module(), m_resources.templateId);
}

void PKWPaletteToolBarDlg::LoadHint(KxString& text, UINT id) const {
  if (text.LoadStringA(id, 0, m_resources.module()) <= 0) text.Empty();
}

void PKWPaletteToolBarDlg::BindControls() {
  for (int i = 0; i < m_count; ++i) RegisterControl(&m_buttons[i], m_table[i].id);
}

KxWFlatButton* PKWPaletteToolBarDlg::GetButton(int id) {
  for (int i = 0; i < m_count; ++i)
    if (m_table[i].id == id) return &m_buttons[i];
  return nullptr;
}

UINT PKWPaletteToolBarDlg::HintOf(int id) const {
  for (int i = 0; i < m_count; ++i) {
    const Button& b = m_table[i];
    if (b.id != id) continue;
    if (!b.hiddenHint) return b.hint;
    return PaneShown(id) ? b.hint : b.hiddenHint;
  }
  return 0;
}

void PKWPaletteToolBarDlg::RefreshShowHints() {
  for (int i = 0; i < m_count; ++i) {
    if (!m_table[i].hiddenHint) continue;
    KxString text;
    LoadHint(text, HintOf(m_table[i].id));
    m_hints.SetHintText(m_buttons[i].GetHandle(), text.GetStr());
  }
}

int PKWPaletteToolBarDlg::OnInitDialog() {
  if (m_pLoop && !m_idleRegistered) {
    m_pLoop->AddIdleHandler(this);
    m_idleRegistered = true;
  }
  if (HBITMAP strip = ::LoadBitmapA(m_resources.module(), MAKEINTRESOURCEA(m_resources.bitmapId))) {
    m_images.SetBitmap(strip, 0, 0, 0, kTransparent);
    ::DeleteObject(strip);
  }
  m_hints.Initialize(m_pLoop, m_hWnd);
  m_cmdUI.SetDialog(m_hWnd);
  for (int i = 0; i < m_count; ++i) {
    const Button& b = m_table[i];
    m_buttons[i].SetStyle(KxWFlatButton::kImageLeft, 0);
    if (b.check) m_buttons[i].ModifyStyle(0, KxWFlatButton::kCheck, 0);
    if (m_images.m_hImage)
      m_buttons[i].InsertImagePart(&m_images, b.imageLeft, 0, b.imageLeft + kImageWidth, kImageHeight, 0, nullptr,
                                   1, 0);
    KxString text;
    LoadHint(text, HintOf(b.id));
    m_hints.SetHintText(m_buttons[i].GetHandle(), text.GetStr());
    m_cmdUI.AddControl(m_buttons[i].GetHandle(), m_commandGroup);
  }
  m_cmdUI.SetGroup(m_commandGroup);
  return 1;
}

void PKWPaletteToolBarDlg::RefreshCommandState() {
  if (!m_hWnd) return;
  m_cmdUI.SetGroup(m_commandGroup);
  UpdatePaletteCommandUI(&m_cmdUI, m_commandGroup);
  m_cmdUI.Update();
}

int PKWPaletteToolBarDlg::OnIdle() {
  if (!m_hWnd || !::IsWindowVisible(m_hWnd)) return 0;
  HWND palette = PaletteWindow();
  if (!palette || !::IsWindowVisible(palette) || PaletteShaded()) return 0;
  if (HWND main = kxwGetMainWnd())
    if (::IsIconic(main)) return 0;
  if (kxwIsModalDlgVisible() || IsModelessLoopRunning()) return 0;
  RefreshCommandState();
  return 0;
}

int PKWPaletteToolBarDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND && GetButton(LOWORD(wParam))) {
    // Only a click sends the command, to the palette.
    if (HIWORD(wParam) == BN_CLICKED)
      if (HWND palette = PaletteWindow()) ::PostMessageA(palette, WM_COMMAND, LOWORD(wParam), 0);
    *result = 0;
    return 1;
  }
  // The flat buttons draw themselves from the reflected drawing message.
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_NOTIFY && lParam && reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOA)
    RefreshShowHints();
  if (message == WM_DESTROY) {
    m_hints.RemoveAll();
    return 0;
  }
  return m_hints.ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKWPaletteToolBarDlg::PreTranslateMessage(MSG* msg) {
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
