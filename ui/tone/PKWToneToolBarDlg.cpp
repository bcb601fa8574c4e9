#include "PKWToneToolBarDlg.h"

#include <strings.h>

#include "KxString.h"
#include "KxWMessageLoop.h"
#include "KxWWindowProcThunk.h"
#include "PKToneUIModule.h"
#include "PKWModelessHost.h"
#include "PKWTonePalette.h"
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

const PKWToneToolBarDlg::Button PKWToneToolBarDlg::kButtons[kButtonCount] = {
    {38000, 0, 6100, 0, false},      {38001, 16, 6115, 0, false},     {38005, 32, 6109, 0, false},
    {38006, 48, 6110, 0, false},     {38104, 64, 6107, 0, true},      {38105, 80, 6108, 0, true},
    {38011, 96, 6113, 0, false},     {38150, 112, 6112, 0, false},    {38152, 128, 6111, 0, false},
    {38013, 144, 6114, 0, false},    {38100, 160, 6101, 6102, true},  {38101, 176, 6103, 6104, true},
    {38102, 192, 6105, 6106, true},  {38103, 208, 6117, 6118, true},  {38503, 224, 6119, 0, false}};

PKWToneToolBarDlg::~PKWToneToolBarDlg() {
  if (m_idleRegistered && m_pLoop) m_pLoop->RemoveIdleHandler(this);
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

const PkDialogTemplate* PKWToneToolBarDlg::GetTemplate() { return LoadToneUITemplate(kTemplateId); }

void PKWToneToolBarDlg::BindControls() {
  for (int i = 0; i < kButtonCount; ++i) RegisterControl(&m_buttons[i], kButtons[i].id);
}

KxWFlatButton* PKWToneToolBarDlg::GetButton(int id) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kButtons[i].id == id) return &m_buttons[i];
  return nullptr;
}

UINT PKWToneToolBarDlg::HintOf(int id) const {
  for (const Button& b : kButtons) {
    if (b.id != id) continue;
    if (!b.hiddenHint || !m_palette) return b.hint;
    const PKToneViewSettings& s = m_palette->GetSettings();
    const int shown = id == PKWTonePalette::kCmdShowTree        ? s.showTree
                      : id == PKWTonePalette::kCmdShowPreview   ? s.showPreview
                      : id == PKWTonePalette::kCmdShowFavourites ? s.showFavourites
                                                                 : s.showHistory;
    return shown ? b.hint : b.hiddenHint;
  }
  return 0;
}

void PKWToneToolBarDlg::RefreshShowHints() {
  for (int i = 0; i < kButtonCount; ++i) {
    if (!kButtons[i].hiddenHint) continue;
    KxString text;
    LoadToneUIString(text, HintOf(kButtons[i].id));
    m_hints.SetHintText(m_buttons[i].GetHandle(), text.GetStr());
  }
}

int PKWToneToolBarDlg::OnInitDialog() {
  if (m_pLoop && !m_idleRegistered) {
    m_pLoop->AddIdleHandler(this);
    m_idleRegistered = true;
  }
  if (HBITMAP strip = LoadToneUIBitmap(kBitmapId)) {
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
      m_buttons[i].InsertImagePart(&m_images, b.imageLeft, 0, b.imageLeft + kImageWidth, kImageHeight, 0, nullptr,
                                   1, 0);
    KxString text;
    LoadToneUIString(text, HintOf(b.id));
    m_hints.SetHintText(m_buttons[i].GetHandle(), text.GetStr());
    m_cmdUI.AddControl(m_buttons[i].GetHandle(), kCommandGroup);
  }
  m_cmdUI.SetGroup(kCommandGroup);
  return 1;
}

void PKWToneToolBarDlg::RefreshCommandState() {
  if (!m_palette || !m_hWnd) return;
  m_cmdUI.SetGroup(kCommandGroup);
  m_palette->UpdateCommandUI(&m_cmdUI, kCommandGroup);
  m_cmdUI.Update();
}

int PKWToneToolBarDlg::OnIdle() {
  if (!m_hWnd || !::IsWindowVisible(m_hWnd) || !m_palette) return 0;
  HWND palette = m_palette->GetHandle();
  if (!palette || !::IsWindowVisible(palette) || m_palette->IsShaded()) return 0;
  if (HWND main = kxwGetMainWnd())
    if (::IsIconic(main)) return 0;
  if (kxwIsModalDlgVisible() || IsModelessLoopRunning()) return 0;
  RefreshCommandState();
  return 0;
}

int PKWToneToolBarDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND && GetButton(LOWORD(wParam))) {
    // Only a click sends the command, to the palette.
    if (HIWORD(wParam) == BN_CLICKED && m_palette && m_palette->GetHandle())
      ::PostMessageA(m_palette->GetHandle(), WM_COMMAND, LOWORD(wParam), 0);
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

int PKWToneToolBarDlg::PreTranslateMessage(MSG* msg) {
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
