// Opening a document with the desktop's handler.
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
#include <string>

#include "win32/codepage.h"
#include "win32/shell.h"

extern char** environ;

namespace {
std::atomic<PkShellExecuteSink> g_sink{nullptr};
}

PkShellExecuteSink pkSetShellExecuteSink(PkShellExecuteSink sink) { return g_sink.exchange(sink); }

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
  if (verb && std::strcmp(verb, "open") != 0) return (HINSTANCE)(INT_PTR)SE_ERR_NOASSOC;
  // An empty target opens nothing; one that starts with '-' would be read by
  // the handler as an option, not as a document.
  if (!file || !*file || *file == '-') return (HINSTANCE)(INT_PTR)2;
  if (PkShellExecuteSink sink = g_sink.load()) return (HINSTANCE)sink(owner, verb, file, show);
  std::string target = pkConvert(file, GetACP(), CP_UTF8);
  char program[] = "xdg-open";
  char* argv[] = {program, target.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return (HINSTANCE)(INT_PTR)SE_ERR_NOASSOC;
  // xdg-open hands the document over and ends; reap it so no zombie stays.
  int status = 0;
  waitpid(pid, &status, 0);
  return (HINSTANCE)(INT_PTR)(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 42 : SE_ERR_NOASSOC);
}
