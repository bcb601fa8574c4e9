/*
 * Turns rows of the command table into flat buttons and keeps them in step with the application.
 * MakeButtons derives each button's id, picture columns and menu group once, and the other methods
 * work from that array, where index i also selects m_buttons[i]. OnInitDialog joins the buttons to
 * images, hints and the command updater; clicks then leave through ProcessWindowMessage as posted
 * commands, while OnIdle brings the enabled and checked states back.
 */
#include "PKWToolBarDlg.h"

#include <strings.h>

#include "KxWWindowProcThunk.h"
#include "PKApp.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The menu group whose command-state update concerns a button of the category.
constexpr int32_t GroupOfCategory(int32_t category) {
  switch (category) {
    case pkcmd::kCategoryFile:
      return kMenuGroupFile;
    case pkcmd::kCategoryEdit:
      return kMenuGroupEdit;
    case pkcmd::kCategoryWindow:
      return kMenuGroupWindow;
    default:
      return 0;
  }
}

constexpr std::array<PKWToolBarDlg::ButtonInfo, PKWToolBarDlg::kButtonCount> MakeButtons() {
  std::array<PKWToolBarDlg::ButtonInfo, PKWToolBarDlg::kButtonCount> out{};
  const auto rows = pkcmd::BarRows();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const pkcmd::Row& row = *rows[i];
    // Pictures start every 16 pixels in the strip: slot 3 with a width of 16 covers columns 48 to
    // 64.
    const int32_t left = row.bar.slot * 16;
    out[i] = {row.id, left, left + row.bar.width, GroupOfCategory(row.category), row.bar.check};
  }
  return out;
}

}  // namespace

// The tool-bar column of the command table, in slot order.
const std::array<PKWToolBarDlg::ButtonInfo, PKWToolBarDlg::kButtonCount> PKWToolBarDlg::kButtons = MakeButtons();

namespace {
constexpr int kImageHeight = 15;
// Magenta is the colour the button bitmap is loaded with as transparent.
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr int kGroups[] = {kMenuGroupFile, kMenuGroupEdit, kMenuGroupWindow};
}  // namespace

PKWToolBarDlg::PKWToolBarDlg(PKApp* app) : m_pApp(app) {
  for (KxWFlatButton& b : m_buttons) b.SetStyle(KxWFlatButton::kImageLeft, 0);
}

PKWToolBarDlg::~PKWToolBarDlg() {
  // The loop was given a pointer to this object, so it must be taken back before the object goes.
  if (m_idleRegistered && m_pLoop) m_pLoop->RemoveIdleHandler(this);
  // Destroying the window here lets WM_DESTROY arrive while the buttons and hints still exist.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

int PKWToolBarDlg::IndexOfId(int id) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kButtons[i].id == id) return i;
  return -1;
}

int PKWToolBarDlg::CreateInLoop(KxWMessageLoop* loop, HWND parent) {
  return KxWModelessDialogImplT<KxWindow>::CreateInLoop(loop, parent ? parent : kxwGetMainWnd());
}

void PKWToolBarDlg::BindControls() {
  for (int i = 0; i < kButtonCount; ++i) RegisterControl(&m_buttons[i], kButtons[i].id);
}

int PKWToolBarDlg::OnInitDialog() {
  // The flag keeps the handler from being added twice and tells the destructor whether there is
  // one to remove.
  if (m_pLoop && !m_idleRegistered) {
    m_pLoop->AddIdleHandler(this);
    m_idleRegistered = true;
  }
  m_images.LoadFromResource(kBitmapId, 0, kTransparent);
  m_hints.Initialize(m_pLoop, m_hWnd);
  m_cmdUI.SetDialog(m_hWnd);
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonInfo& b = kButtons[i];
    if (b.check) m_buttons[i].ModifyStyle(0, KxWFlatButton::kCheck, 0);
    // Without the bitmap the buttons merely lack pictures; hints and command states are still set
    // up.
    if (m_images.m_hImage)
      m_buttons[i].InsertImagePart(&m_images, b.imageLeft, 0, b.imageRight, kImageHeight, 0, nullptr, 1, 0);
    m_hints.SetHintTextFromResource(m_buttons[i].GetHandle(), (UINT)b.id);
    m_cmdUI.AddControl(m_buttons[i].GetHandle(), b.group);
  }
  return 1;
}

int PKWToolBarDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    // Commands from ids outside the button table are left unhandled.
    if (IndexOfId(id) < 0) return 0;
    // Only a click sends the command; other notifications of the button do not.
    if (HIWORD(wParam) == BN_CLICKED) ::PostMessageA(kxwGetMainWnd(), WM_COMMAND, (WPARAM)(unsigned)id, 0);
    *result = 0;
    return 1;
  }
  // The flat buttons draw themselves from the reflected drawing message.
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  if (message == WM_DESTROY) {
    m_hints.RemoveAll();
    // The hints go while the child buttons still exist, and 0 lets the message continue to other
    // handling.
    return 0;
  }
  if (m_hints.ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId)) return 1;
  return 0;
}

int PKWToolBarDlg::PreTranslateMessage(MSG* msg) {
  // Space never presses a tool-bar button: it stays free for the hand tool.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam == VK_SPACE && msg->hwnd &&
      ::GetParent(msg->hwnd) == m_hWnd) {
    char cls[16] = "";
    ::GetClassNameA(msg->hwnd, cls, sizeof cls);
    // Only direct children of the BUTTON class are caught; Space for another kind of control goes
    // on to the base class.
    if (strcasecmp(cls, "BUTTON") == 0) return 1;
  }
  return KxWModelessDialogImplT<KxWindow>::PreTranslateMessage(msg);
}

int PKWToolBarDlg::OnIdle() {
  if (!m_hWnd || !::IsWindowVisible(m_hWnd)) return 0;
  // During a modal dialog, or while the application is disabled, each group is switched off as a
  // whole instead of being asked for its states.
  const bool ready = m_pApp && m_pApp->IsEnabled() && !kxwIsModalDlgVisible();
  for (int group : kGroups) {
    m_cmdUI.SetGroup(group);
    if (ready) m_pApp->UpdateCommandUI(&m_cmdUI, group);
    else m_cmdUI.EnableWholeMenu(0);
    m_cmdUI.Update();
  }
  return 0;
}

}  // namespace PKTOOL
