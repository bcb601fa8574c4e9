#include "PKWinMain.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "KxWIdleHandler.h"
#include "KxWaitCursor.h"
#include "PKCaughtException.h"
#include "PKServicesWiring.h"
#include "PKWApp.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/codepage.h"
#include "win32/resources.h"

namespace PKTOOL {

namespace {

void ThrowBadAlloc() { throw std::bad_alloc(); }

constexpr DWORD kMainMenuId = 109;  // the main window class's menu

// For the start-up benchmark: "i" and the milliseconds the start waited for
// the start-up picture's minimum time, to the descriptor named in
// $PK_BENCH_IDLE_FD, when the message loop first runs out of messages.
class FirstIdleSignal : public KxWIdleHandler {
public:
  explicit FirstIdleSignal(const PKWApp* app) : m_app(app) {
    const char* fd = getenv("PK_BENCH_IDLE_FD");
    m_fd = fd && *fd ? atoi(fd) : -1;
  }
  bool Wanted() const { return m_fd >= 0; }
  int OnIdle() override {
    if (m_fd >= 0) {
      char text[32];
      const int n = snprintf(text, sizeof text, "i%u\n", m_app ? m_app->GetSplashHoldTime() : 0u);
      if (write(m_fd, text, (size_t)n) != n) perror("PK_MAX: idle signal");
      close(m_fd);
      m_fd = -1;
    }
    return 0;
  }

private:
  const PKWApp* m_app;
  int m_fd;
};

std::string Absolute(const char* path) {
  if (!path || path[0] == '/') return path ? path : "";
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return pkUtf8ToAnsi(cwd) + "/" + path;
}

}  // namespace

int pkHandOffDocuments(int count, const char* const* arguments) {
  HWND running = FindWindowA(PKWMainFrm::kClassName, nullptr);
  if (!running || !IsWindowVisible(running)) return 0;
  HWND popup = GetLastActivePopup(running);
  BringWindowToTop(running);
  if (popup && popup != running) BringWindowToTop(popup);
  ShowWindow(running, SW_SHOWNORMAL);
  int sent = 0;
  for (int i = count - 1; i >= 1; --i) {
    std::string path = Absolute(arguments[i]);
    ATOM atom = GlobalAddAtomA(path.c_str());
    if (!atom) {
      fprintf(stderr, "PK_MAX: not handed to the running copy (path too long): %s\n", path.c_str());
      continue;
    }
    if (SendNotifyMessageA(running, PKWMainFrm::kMsgOpenAtom, atom, 0)) ++sent;
    else GlobalDeleteAtom(atom);
  }
  return sent;
}

}  // namespace PKTOOL

using namespace PKTOOL;

int pkProgramMain(int count, char** argv) {
  const std::vector<std::string> arguments = pkProgramArguments(count, argv);
  std::vector<const char*> paths;
  for (const std::string& argument : arguments) paths.push_back(argument.c_str());
  HANDLE mutex = CreateMutexA(nullptr, FALSE, PK_SINGLE_INSTANCE_NAME);
  if (!mutex) {
    // No lock could be made (the lock folder is another user's or open to
    // others): nobody can be handed the documents, so this copy runs alone.
    fprintf(stderr,
            "PK_MAX: the single-instance lock cannot be made in the runtime folder (not this user's own, "
            "or open to others); starting without handing documents to a running copy\n");
  } else if (GetLastError() == ERROR_ALREADY_EXISTS) {
    pkHandOffDocuments((int)paths.size(), paths.data());
    CloseHandle(mutex);
    return 0;
  }
  std::new_handler previousHandler = std::set_new_handler(ThrowBadAlloc);
  kxwSetInstanceHandle(pkAppModule());
  // The interface speaks the language of the program's own menus; the texts
  // the platform supplies (the buttons of message boxes) follow it.
  if (const PkResourceEntry* menu = pkFindResource(pkAppModule(), PK_RT_MENU, kMainMenuId)) pkSetUILanguage(menu->lang);
  if (!pkWireServices()) fprintf(stderr, "PK_MAX: the display cannot be opened; running without one\n");
  int result = 0;
  qzSetLastError(0);
  PKWApp* app = nullptr;
  bool started = false;
  try {
    KxWaitCursor wait;
    app = new PKWApp;
    pkWireApplication(app);
    app->InitInstance();
    started = true;
  } catch (...) {
    pkAlertCaughtException(kxwGetMainWnd());
    if (app) app->ExitInstance();
  }
  FirstIdleSignal idleSignal(app);
  if (started) {
    if (paths.size() > 1) app->OpenFiles((int)paths.size() - 1, "", paths.data());
    if (idleSignal.Wanted()) app->AddIdleHandler(&idleSignal);
    result = app->Run();
  }
  delete app;
  pkUnwireServices();
  std::set_new_handler(previousHandler);
  if (mutex) CloseHandle(mutex);
  return result;
}
