/*
 * Plays a program started twice. The test process acts as the running instance: it holds a named
 * mutex and a window, then spawns its own executable filtered to the other test, which acts as the
 * second start. Environment variables tell the two roles apart and give both the same mutex name.
 * The second start finds the window, restores it and sends it three messages, while the first
 * pumps its queue until the child exits, then checks what arrived and that the mutex can be
 * created afresh.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "PkScratchFolder.h"
#include "win32/user.h"

extern char** environ;

namespace {

// The second start runs in a child process of the test (this same executable
// with a filter); the first instance is the test itself.
std::string MutexName() { return std::string("PkTestInstance-") + (getenv("PK_TEST_MUTEX_OWNER") ? getenv("PK_TEST_MUTEX_OWNER") : std::to_string(getpid())); }

TEST(SingleInstance, SecondStart) {
  if (!getenv("PK_TEST_SECOND_INSTANCE")) GTEST_SKIP() << "run by SingleInstance.HandOffReachesTheRunningInstance";
  HANDLE m = CreateMutexA(nullptr, FALSE, MutexName().c_str());
  ASSERT_TRUE(m);
  // A valid handle comes back whether or not the mutex existed, so only the last error shows that
  // another instance holds it.
  ASSERT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  HWND running = FindWindowA("PkTestRunningApp", nullptr);
  ASSERT_TRUE(running);
  ASSERT_TRUE(IsWindowVisible(running));
  HWND popup = GetLastActivePopup(running);
  BringWindowToTop(running);
  if (popup != running) BringWindowToTop(popup);
  ShowWindow(running, SW_SHOWNORMAL);
  // Descending values make the order visible: the receiver must see exactly 3, 2, 1.
  for (WPARAM v : {3, 2, 1}) EXPECT_TRUE(SendNotifyMessageA(running, WM_USER + 1, v, 0));
  CloseHandle(m);
}

std::vector<WPARAM> g_received;
LRESULT RunningProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) {
    g_received.push_back(w);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST(SingleInstance, HandOffReachesTheRunningInstance) {
  if (getenv("PK_TEST_SECOND_INSTANCE")) GTEST_SKIP();
  // Under /tmp: the hand-off socket's path must stay short.
  pktest::ScratchFolder dir("pkinst", "/tmp");
  ASSERT_FALSE(dir.Path().empty());
  setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
  std::string owner = std::to_string(getpid());
  // Without this the child would build the name from its own process id and find no existing
  // mutex.
  setenv("PK_TEST_MUTEX_OWNER", owner.c_str(), 1);
  HANDLE m = CreateMutexA(nullptr, FALSE, MutexName().c_str());
  ASSERT_TRUE(m);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  HANDLE again = CreateMutexA(nullptr, FALSE, MutexName().c_str());
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
  CloseHandle(again);

  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = RunningProc;
  wc.lpszClassName = "PkTestRunningApp";
  RegisterClassExA(&wc);
  HWND frame = CreateWindowExA(0, "PkTestRunningApp", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, 0);
  // Minimized first, so that the IsIconic check below can tell whether the second start restored
  // the window.
  ShowWindow(frame, SW_MINIMIZE);

  // The child inherits the environment at the spawn, so the variable is needed only around that
  // call; left set, it would put this process in the second role too.
  setenv("PK_TEST_SECOND_INSTANCE", "1", 1);
  std::string self = "/proc/self/exe";
  std::vector<std::string> args = {self, "--gtest_filter=SingleInstance.SecondStart"};
  char* argv[] = {args[0].data(), args[1].data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
  unsetenv("PK_TEST_SECOND_INSTANCE");
  // Keep the message loop running while the second start talks to us.
  int status = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    usleep(1000);
  }
  // Messages may have come in between the last peek and the child's exit, so the queue is drained
  // once more.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(g_received, (std::vector<WPARAM>{3, 2, 1}));
  EXPECT_FALSE(IsIconic(frame));  // restored by the second start
  DestroyWindow(frame);
  CloseHandle(m);
  // The lock is free again: a new start is the first instance.
  HANDLE next = CreateMutexA(nullptr, FALSE, MutexName().c_str());
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);
  CloseHandle(next);
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
