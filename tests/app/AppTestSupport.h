// A started application object for headless tests: the real PKWApp with its
// main frame, whose document opening is recorded (and made to fail on request)
// and whose alerts are collected instead of shown.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestEnvironment.h"
#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKServicesWiring.h"
#include "PKToolHost.h"
#include "PKWApp.h"
#include "PkScratchFolder.h"
#include "PkWait.h"
#include "kxwWindowState.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/device_input.h"
#include "win32/windows.h"

namespace apptest {

inline std::vector<std::string>& Alerts() {
  static std::vector<std::string> alerts;
  return alerts;
}

inline int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  Alerts().push_back(pkAnsiToUtf8(text ? text : ""));
  return IDOK;
}

class RecordingApp : public PKTOOL::PKWApp {
public:
  int OpenDocument(const KxFilePath& path) override {
    opened.push_back((const char*)path);
    for (const std::string& f : failing)
      if (f == (const char*)path) throw KxException(0x20012EE2, 0xFFFFFFFFu);
    if (openForReal) return PKTOOL::PKApp::OpenDocument(path);
    return succeed ? 1 : 0;
  }
  void SetUpSettings() override {
    ++setUps;
    PKTOOL::PKWApp::SetUpSettings();
  }
  // The start-up notices are counted, not shown, unless a test drives the
  // real dialogs (realNotices); the probe's flags can be set in their place.
  int RunRequirementsDialog(int flags) override {
    requirementFlagsShown.push_back(flags);
    return realNotices ? PKTOOL::PKWApp::RunRequirementsDialog(flags) : hideRequirements;
  }
  void RunInformationDialog() override {
    ++informationNotices;
    if (realNotices) PKTOOL::PKWApp::RunInformationDialog();
  }
  void SetRequirementFlags(int flags) { m_nRequirementFlags = flags; }
  PKTOOL::PKMainFrameSettings& Frame() { return *GetMainFrameSettings(); }
  std::vector<std::string> opened;
  int setUps = 0;
  std::vector<int> requirementFlagsShown;
  int hideRequirements = 0;
  int informationNotices = 0;
  int realNotices = 0;
  std::vector<std::string> failing;
  int succeed = 0;
  int openForReal = 0;  // the application's own opening, after the record
};

// Starts the application headless for one test and tears it down after. Its
// preferences, data and temporary folders lie in the test's scratch folder.
class StartedApp : public pktest::AppTestEnvironment {
protected:
  void SetUp() override {
    pktest::AppTestEnvironment::SetUp();
    // A runtime folder of the test's own: the single-instance lock and the global
    // atoms of other programs and tests of this user never meet the test's.
    if (const char* old = getenv("XDG_RUNTIME_DIR")) previousRuntime = old;
    ASSERT_FALSE(runtime.Path().empty());
    chmod(runtime.Path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    previousInstance = kxwSetInstanceHandle(PKTOOL::pkAppModule());
    Alerts().clear();
    app = new RecordingApp;
    // The program's registry as the entry wires it headless (pages keep their
    // undo history), then the application object's part.
    pkInstallServices(Wiring());
    pkWireApplication(app);
    app->InitInstance();
    KxAlert::SetAlertSink(RecordAlert);
    frame = app->GetMainWindow();
  }
  void TearDown() override {
    KxAlert::SetAlertSink(nullptr);
    if (IsWindow(frame)) {
      app->ExitInstance();
      DestroyWindow(frame);
    }
    Pump();
    delete app;
    // A test that wired the tools leaves their manager (one per process)
    // without this application's settings folders, which go with the test.
    if (PKTOOL::PKToolHost* tools = pkServices().toolHost) tools->SetSettingsFolders(KxFilePath(), KxFilePath());
    pkInstallServices(pkDefaultServices());
    if (previousRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", previousRuntime.c_str(), 1);
    // Later tests load their texts from the test program again.
    kxwSetInstanceHandle(previousInstance);
    pktest::AppTestEnvironment::TearDown();
  }
  // The registry the application starts with; a test of the whole program
  // adds what its entry adds (palettes, tools, dialogs).
  virtual PKServices Wiring() { return pkDefaultServices(); }
  static void Pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        quitSeen = true;
        quitCode = (int)m.wParam;
        continue;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // Runs the messages (by `pump`: as Pump does) until the thread is idle:
  // nothing left to handle and no work a timer holds (a view's drawing
  // passes). A minute without it fails the test.
  static void PumpUntilIdle(const std::function<void()>& pump = Pump) {
    auto idle = std::make_shared<bool>(false);  // the answer may outlive a failed wait
    const DWORD thread = GetCurrentThreadId();
    pkAskWhenIdle(nullptr, [idle, thread] {
      *idle = true;
      PostThreadMessageA(thread, WM_NULL, 0, 0);
    });
    pktest::Await(
        [&] {
          pump();
          if (*idle) return true;
          WaitMessage();
          return false;
        },
        "the application's thread to handle its messages and go idle");
  }
  std::string StatusText() const {
    char text[256] = "";
    SendMessageA(app->GetMainFrame().GetStatusBar(), SB_GETTEXTA, 1, (LPARAM)text);
    return pkAnsiToUtf8(text);
  }

  pktest::ScratchFolder runtime{"apprun"};
  std::string previousRuntime;
  HMODULE previousInstance = nullptr;
  RecordingApp* app = nullptr;
  HWND frame = nullptr;
  static inline bool quitSeen = false;
  static inline int quitCode = -1;
};

}  // namespace apptest
