// What the dialog tests share: a host window that records the page-setting
// notifications of its children, recorders of alerts and beeps, the wired
// services a document needs, and helpers to read and set a dialog's items.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxAlert.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace pktest {

struct AlertRecord {
  std::string text;
  UINT style;
};

inline std::vector<AlertRecord>& Alerts() {
  static std::vector<AlertRecord> alerts;
  return alerts;
}
// The answer the recorder gives to the next question (IDYES or IDNO).
inline int& AlertAnswer() {
  static int answer = IDOK;
  return answer;
}
inline std::vector<UINT>& Beeps() {
  static std::vector<UINT> beeps;
  return beeps;
}

// Installs the recorders for one test; the alerts' texts come from the test
// program itself, which carries the program's resources.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Alerts().clear();
    Beeps().clear();
    AlertAnswer() = IDOK;
    m_previousSink = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT style) {
      Alerts().push_back({text ? text : "", style});
      return (style & 0xF) == MB_YESNO ? AlertAnswer() : IDOK;
    });
    m_previousBeep = pkSetBeepSink([](UINT type) { Beeps().push_back(type); });
  }
  void TearDown() override {
    pkSetBeepSink(m_previousBeep);
    KxAlert::SetAlertSink(m_previousSink);
  }

 private:
  KxAlertSink m_previousSink = nullptr;
  PkBeepSink m_previousBeep = nullptr;
};

// The services a story or page document needs here: the layer renderer.
inline PKServices DocumentServices() {
  static PKTOOL::PKRasterDrawEntry renderer;
  PKServices services = pkServices();
  services.layerRenderer = &renderer;
  return services;
}

inline void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

inline std::string ItemText(HWND dialog, int id) {
  char buffer[512] = "";
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Types a text over an edit's whole text the way the user does: with the
// focus on it, so handlers that only act while the user types see it, and
// with the edit's change notification.
inline void TypeInto(HWND edit, const char* text) {
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_REPLACESEL, 0, (LPARAM)text);
}

// Chooses an entry of a combo box and tells the parent, as a click in the list does.
inline void ChooseEntry(HWND dialog, int id, int entry) {
  HWND box = GetDlgItem(dialog, id);
  SendMessageA(box, CB_SETCURSEL, (WPARAM)entry, 0);
  SendMessageA(dialog, WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), (LPARAM)box);
}

inline void Click(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  SendMessageA(button, BM_CLICK, 0, 0);
}

inline std::string SelectedText(HWND box) {
  int i = (int)SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (i < 0) return "";
  char buffer[256] = "";
  SendMessageA(box, CB_GETLBTEXT, (WPARAM)i, (LPARAM)buffer);
  return buffer;
}

// A plain top-level window that hosts panels and counts the page-setting
// changed messages they send it.
class HostWindow {
 public:
  HostWindow(int width, int height) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &HostWindow::Proc;
      wc.lpszClassName = "PkDialogsTestHost";
      wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
      RegisterClassA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "PkDialogsTestHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
    s_notifications = 0;
  }
  ~HostWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  static int Notifications() { return s_notifications; }
  // The notification codes of the WM_COMMAND messages its children sent it.
  static std::vector<WORD>& CommandCodes() {
    static std::vector<WORD> codes;
    return codes;
  }
  static void ResetNotifications() { s_notifications = 0; }
  HWND hwnd = nullptr;

 private:
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == 0x2500 && LOWORD(w) == 1) ++s_notifications;
    if (m == WM_COMMAND && l) CommandCodes().push_back(HIWORD(w));
    return DefWindowProcA(h, m, w, l);
  }
  static inline int s_notifications = 0;
};

}  // namespace pktest
