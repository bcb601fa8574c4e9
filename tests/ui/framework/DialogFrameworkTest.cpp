/*
 * Checks the dialog classes and control wrappers on live windows built from in-memory templates. A
 * dialog binds its controls when it is created, validates them on OK, and lets go of them when its
 * window is destroyed. Modal dialogs raise a global modal level and disable the main window's
 * other windows for as long as they run. Modeless ones work through a message loop instead: as a
 * filter in it, or by running it until they are done. FakeApp plays both that loop and the host
 * the dialogs register with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KxString.h"
#include "KxWComboBox.h"
#include "KxWEdit.h"
#include "KxWIdleHandler.h"
#include "KxWMessageLoop.h"
#include "KxWModelessDialogImplT.h"
#include "KxWWindowDC.h"
#include "PKWFontList.h"
#include "PKWFontSizeComboBox.h"
#include "PKWModelessDlg.h"
#include "PKWModelessHost.h"
#include "kxwWindowState.h"
#include "win32/user.h"
#include "PKServices.h"

namespace {

// Only queues the press and the release; they take effect when some loop fetches them, so a test
// can call this before it starts a modal dialog.
void Key(BYTE vk) {
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
}

PkDialogTemplate MakeTemplate(DWORD style) {
  PkDialogTemplate t;
  t.style = style;
  t.cx = 120;
  t.cy = 60;
  t.caption = "Dialog";
  auto add = [&](DWORD st, DWORD id, const char* cls, const char* text) {
    PkDialogItemTemplate it;
    it.style = st | WS_VISIBLE;
    it.x = 5;
    // Stacks the items 16 units apart: 5, 21 and 37 for the three below, each 12 high.
    it.y = (SHORT)(5 + 16 * t.items.size());
    it.cx = 60;
    it.cy = 12;
    it.id = id;
    it.className = cls;
    it.text = text;
    t.items.push_back(it);
  };
  // The edit starts with text in it, so OK passes validation unless a test empties the field.
  add(WS_TABSTOP, 100, "EDIT", "7");
  add(WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, "BUTTON", "OK");
  add(WS_TABSTOP, IDCANCEL, "BUTTON", "Cancel");
  return t;
}

// An edit that accepts only non-empty text.
struct CheckedEdit : KxWEdit {
  int validations = 0;
  int Validate() override {
    ++validations;
    char buf[16];
    return GetWindowTextA(m_hWnd, buf, sizeof buf) > 0;
  }
};

struct TestDialog : KxWDialogImplT<KxWindow> {
  PkDialogTemplate tpl = MakeTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE);
  CheckedEdit edit;
  int oks = 0, cancels = 0, finals = 0, okAnswer = 1;
  std::vector<WPARAM> commands;
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
  // Registering the control subclasses it and puts it on the list that OK validates.
  void BindControls() override { RegisterControl(&edit, 100); }
  // Counts the call, then returns okAnswer; 0 keeps the dialog open.
  int OnOK() override { return ++oks, okAnswer; }
  int OnCancel() override { return ++cancels, 1; }
  void OnFinalMessage(HWND) override { ++finals; }
  // Stands in for a message map. It claims each WM_COMMAND that reaches it, but records only OK
  // and Cancel, so the edit's own notifications do not disturb the count.
  int ProcessWindowMessage(HWND, UINT m, WPARAM w, LPARAM, LRESULT* r, DWORD id) override {
    if (id || m != WM_COMMAND) return 0;
    if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) commands.push_back(w);
    *r = 0;
    return 1;
  }
};

TEST(DialogSteps, OkValidatesTheRegisteredControlsFirst) {
  TestDialog d;
  ASSERT_EQ(d.Create(nullptr, 0), 1);
  HWND h = d.GetHandle();
  ASSERT_TRUE(h);
  EXPECT_EQ(d.m_controls.GetCount(), 1);
  EXPECT_TRUE(d.edit.IsSubclassed());
  // Invalid content: neither OnOK nor the end.
  SetDlgItemTextA(h, 100, "");
  SendMessageA(h, WM_COMMAND, MAKELONG(IDOK, 0), 0);
  EXPECT_EQ(d.edit.validations, 1);
  EXPECT_EQ(d.oks, 0);
  EXPECT_TRUE(IsWindow(h));
  // OK as an accelerator (code 1) goes to the map instead.
  SendMessageA(h, WM_COMMAND, MAKELONG(IDOK, 1), 0);
  ASSERT_EQ(d.commands.size(), 1u);
  EXPECT_EQ(d.commands[0], (WPARAM)MAKELONG(IDOK, 1));
  // A modeless dialog whose OnOK answers 0 stays open.
  SetDlgItemTextA(h, 100, "3");
  d.okAnswer = 0;
  SendMessageA(h, WM_COMMAND, MAKELONG(IDOK, 0), 0);
  EXPECT_EQ(d.oks, 1);
  EXPECT_TRUE(IsWindow(h));
  // Cancel does not validate.
  int before = d.edit.validations;
  SendMessageA(h, WM_COMMAND, MAKELONG(IDCANCEL, 0), 0);
  EXPECT_EQ(d.edit.validations, before);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(d.finals, 1);
  // The end of the window clears the wrapper's state as well: the handle, the control list and the
  // subclassing of the edit.
  EXPECT_EQ(d.GetHandle(), nullptr);
  EXPECT_EQ(d.m_controls.GetCount(), 0);
  EXPECT_FALSE(d.edit.IsSubclassed());
}

TEST(DialogSteps, ModalDialogBracketsTheModalLevel) {
  HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, 0);
  // Owned by the main window and therefore one of the windows the modal dialog has to disable.
  HWND tool = CreateWindowExA(0, "STATIC", "palette", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, main, 0, 0, 0);
  kxwSetMainWnd(main, nullptr);
  struct Probe : TestDialog {
    HWND tool;
    int levelInside = -1, toolEnabledInside = -1;
    // Runs inside DoModal, the only time the raised level and the disabled window can be seen, so
    // the values are kept for checking afterwards.
    int OnInitDialog() override {
      levelInside = kxwIsModalDlgVisible();
      toolEnabledInside = IsWindowEnabled(tool);
      return 1;
    }
  } d;
  d.tool = tool;
  // Queued first, because DoModal returns only after the dialog has ended; Enter then presses the
  // default button and the result is 1.
  Key(VK_RETURN);
  EXPECT_EQ(d.DoModal(nullptr, 0), 1);
  EXPECT_EQ(d.levelInside, 1);
  EXPECT_EQ(d.toolEnabledInside, 0);  // the main window's other windows were disabled
  EXPECT_EQ(kxwIsModalDlgVisible(), 0);
  EXPECT_TRUE(IsWindowEnabled(tool));
  EXPECT_TRUE(IsWindowEnabled(main));
  // The main window is global state, so it is cleared before the window is destroyed and cannot
  // reach another test as a dead handle. Destroying main takes the owned palette with it.
  kxwSetMainWnd(nullptr, nullptr);
  DestroyWindow(main);
}

TEST(ControlWrappers, DestroyingTheWindowEndsSubclassingAndTheWrapperSurvives) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, 0);
  KxWComboBox combo;
  ASSERT_EQ(combo.Create(parent, WS_CHILD | CBS_DROPDOWNLIST, 0, 5, "", 0, 0, 80, 100), 1);
  HWND h = combo.GetHandle();
  SendMessageA(h, CB_ADDSTRING, 0, (LPARAM) "a");
  SendMessageA(h, CB_ADDSTRING, 0, (LPARAM) "b");
  EXPECT_EQ(combo.SetCurSel(1), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  // Destroying the parent destroys the combo box too, and the wrapper notices this by itself,
  // without a call on it.
  DestroyWindow(parent);
  EXPECT_EQ(combo.GetHandle(), nullptr);
  EXPECT_FALSE(combo.IsSubclassed());
  {
    KxWComboBox gone(h);  // a handle that no longer exists: nothing is touched
    EXPECT_FALSE(gone.IsSubclassed());
  }
}

TEST(ControlWrappers, FontSizesAndFontList) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, 0, 0, 0, 0);
  PKWFontSizeComboBox sizes;
  ASSERT_EQ(sizes.Create(parent, WS_CHILD | CBS_DROPDOWN, 0, 6, "", 0, 0, 80, 100), 1);
  sizes.FillSizes();
  EXPECT_EQ(SendMessageA(sizes.GetHandle(), CB_GETCOUNT, 0, 0), 25);
  SetWindowTextA(sizes.GetHandle(), "10");
  // Looks up the typed text among the 25 sizes: "10" is the entry at index 7, while "19" is not in
  // the list.
  sizes.SelectTextSize();
  EXPECT_EQ(sizes.GetCurSel(), 7);
  SetWindowTextA(sizes.GetHandle(), "19");
  sizes.SelectTextSize();
  EXPECT_EQ(sizes.GetCurSel(), 7);  // no match: the selection stays
  DestroyWindow(parent);

  PKWFontList list;
  // One structure is reused for each name, so the list has to keep its own copies. After the loop
  // it still holds "Arial", which the list of one entry relies on.
  PKWFontList::_FONT_INFO f{};
  for (const char* name : {"Serif", "Mono", "Sans", "Arial"}) {
    snprintf(f.faceName, sizeof f.faceName, "%s", name);
    list.AddFontInfo(f);
  }
  list.SortFontInfos(PKWFontList::FaceNameLess);
  std::vector<std::string> got;
  for (int i = 0; i < list.GetCount(); ++i) got.push_back((const char*)list.GetFaceName(i));
  EXPECT_EQ(got, (std::vector<std::string>{"Arial", "Mono", "Sans", "Serif"}));
  PKWFontList one;
  one.AddFontInfo(f);
  one.SortFontInfos(PKWFontList::FaceNameLess);
  EXPECT_STREQ((const char*)one.GetFaceName(0), "Arial");

  // Never opened on a window, so there is nothing to release and the answer is 0.
  KxWWindowDC empty;
  EXPECT_EQ(ReleaseWindowDC(empty), 0);
}

// --- Modeless dialogs -----------------------------------------------------------

struct FakeApp : KxWMessageLoop, PKWModelessHost {
  KxTArray<HWND> modeless;
  std::vector<int> modalCalls;
  KxWMessageLoop* GetMessageLoop() override { return this; }
  void RegisterModelessDialog(HWND h) override { modeless.Add(h); }
  int UnregisterModelessDialog(HWND h) override { return PKWRemoveModelessEntry(modeless, h); }
  // Keeps only the enable flag, enough to see that other windows are switched off and on again in
  // that order.
  void SetModal(int enable, int, int, const KxTArray<HWND>*) override { modalCalls.push_back(enable); }
};

// A child dialog, as a tool bar hosts it, in contrast to the popup dialogs above.
struct ToolBarDialog : KxWModelessDialogImplT<KxWindow> {
  PkDialogTemplate tpl = MakeTemplate(WS_CHILD | WS_VISIBLE);
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
};

struct Shortcut : KxWMessageFilter {
  int enters = 0;
  int PreTranslateMessage(MSG* m) override {
    if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN) ++enters;
    // Returns 0 so that it only watches: the message goes on to the other filters and to its
    // window.
    return 0;
  }
};

TEST(ModelessDialogs, EnterInAToolBarDialogStaysOpenAndReachesTheOtherFilters) {
  FakeApp app;
  Shortcut frameKeys;
  app.AddMessageFilter(&frameKeys);
  HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, 0);
  ToolBarDialog bar;
  ASSERT_EQ(bar.CreateInLoop(&app, frame), 1);
  SetFocus(GetDlgItem(bar.GetHandle(), 100));
  Key(VK_RETURN);
  MSG m;
  // Pumps as an application would: what a filter has used up is not dispatched.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (!app.PreTranslateMessage(&m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  EXPECT_TRUE(IsWindow(bar.GetHandle()));
  EXPECT_EQ(frameKeys.enters, 1);
  EXPECT_EQ(app.m_filters.GetCount(), 2);
  DestroyWindow(frame);
  EXPECT_EQ(app.m_filters.GetCount(), 1);  // the dialog's filter left with it
}

// Created without WS_VISIBLE, so showing it is left to the dialog class.
struct LoopedDialog : PKWModelessDlg {
  PkDialogTemplate tpl = MakeTemplate(WS_POPUP | WS_CAPTION);
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
};

TEST(ModelessDialogs, LoopedDialogCentresThenReopensWhereItClosed) {
  FakeApp app;
  // Makes app the modeless host, through which the dialog finds the loop that the idle handlers
  // below are added to.
  PKServicesScope wiring(pkServicesChanged([&app](PKServices& s) { s.modelessHost = &app; }));
  LoopedDialog d;
  struct Mover : KxWIdleHandler {
    LoopedDialog* d;
    int step = 0;
    int OnIdle() override {
      // First idle period of the loop: the dialog is up; check, move, then OK.
      if (step++ == 0) {
        EXPECT_TRUE(IsModelessLoopRunning());
        EXPECT_EQ(d->m_bDone, 0);
        RECT r;
        GetWindowRect(d->GetHandle(), &r);
        MONITORINFO mi{sizeof mi};
        GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
        // Halving the centres once more lets a rounding difference pass: 960 and 961 both give
        // 480.
        EXPECT_EQ((r.left + r.right) / 2 / 2, (mi.rcWork.left + mi.rcWork.right) / 2 / 2);
        SetWindowPos(d->GetHandle(), nullptr, 11, 22, 300, 200, SWP_NOZORDER);
        // Posted, not sent, so the dialog ends from the loop and not while this idle handler is
        // still running.
        PostMessageA(d->GetHandle(), WM_COMMAND, IDOK, 0);
      }
      return 0;
    }
  } mover;
  mover.d = &d;
  app.AddIdleHandler(&mover);
  EXPECT_EQ(d.DoModal(nullptr, 0), 1);
  EXPECT_FALSE(IsModelessLoopRunning());
  // The other windows were disabled when the dialog opened and enabled once when it closed.
  EXPECT_EQ(app.modalCalls, (std::vector<int>{0, 1}));
  EXPECT_EQ(app.modeless.GetCount(), 0);
  // The rectangle is taken when the dialog closes, so it holds the moved position and not the
  // centred one.
  EXPECT_EQ(d.m_rcLast.left, 11);
  EXPECT_EQ(d.m_rcLast.right - d.m_rcLast.left, 300);
  EXPECT_EQ(kxwIsModalDlgVisible(), 0);
  // Second run: Escape cancels; the dialog opens at the remembered rectangle.
  app.RemoveIdleHandler(&mover);
  struct Checker : KxWIdleHandler {
    LoopedDialog* d;
    bool done = false;
    int OnIdle() override {
      // An idle call may come while no dialog window exists, so the handle is tested, and the flag
      // limits the checks to one run.
      if (!done && d->GetHandle()) {
        done = true;
        RECT r;
        GetWindowRect(d->GetHandle(), &r);
        EXPECT_EQ(r.left, 11);
        EXPECT_EQ(r.bottom - r.top, 200);
        PostMessageA(d->GetHandle(), WM_COMMAND, IDCANCEL, 0);
      }
      return 0;
    }
  } checker;
  checker.d = &d;
  app.AddIdleHandler(&checker);
  EXPECT_EQ(d.DoModal(nullptr, 0), 2);
  // Without this the test could pass although the checks in the idle handler never ran.
  EXPECT_TRUE(checker.done);
}

TEST(ModelessDialogs, CentringKeepsALargeDialogInsideTheWorkArea) {
  // The owner's centre is at x 1800, so a dialog 400 wide would span 1600 to 2000. The check
  // relies on a work area that ends no further right than that.
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 1700, 100, 200, 200, 0, 0, 0, 0);
  HWND dlg = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, owner, 0, 0, 0);
  kxwCenterDialog(dlg, nullptr);
  RECT r;
  GetWindowRect(dlg, &r);
  MONITORINFO mi{sizeof mi};
  GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &mi);
  EXPECT_EQ(r.right, mi.rcWork.right);  // an owner near the right edge
  // Only the size changes; when both edges cannot fit, the left and top win, so the caption stays
  // within reach.
  SetWindowPos(dlg, nullptr, 0, 0, 5000, 5000, SWP_NOMOVE);
  kxwCenterDialog(dlg, nullptr);
  GetWindowRect(dlg, &r);
  EXPECT_EQ(r.left, mi.rcWork.left);  // larger than the area: its left and top edges
  EXPECT_EQ(r.top, mi.rcWork.top);
  KxTArray<HWND> list;
  EXPECT_EQ(PKWRemoveModelessEntry(list, dlg), 0);
  list.Add(owner);
  // The answer is not a sign of removal: dlg was never in the list and the count stays 1. In both
  // calls it equals the number of entries left.
  EXPECT_EQ(PKWRemoveModelessEntry(list, dlg), 1);
  EXPECT_EQ(list.GetCount(), 1);
  DestroyWindow(owner);
}

}  // namespace
