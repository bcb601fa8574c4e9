// Named mutexes (lock files) and the hand-off to the running instance over a
// UNIX socket beside the lock. Requests are one line each ("VERB window a b c"
// or "FIND class"), answered with one number; only processes of the same user
// may connect, and only top-level windows of the serving process are reached.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "UserState.h"

namespace pkuser {
namespace {

// The view one handle has of a mutex. An unnamed mutex keeps lockFd at -1. holder is true when
// this handle won the file lock, and socketPath is set only then. serverFd can still be -1 for a
// holder if StartServer failed, so test the two separately.
struct NamedMutex {
  std::string name;
  int lockFd = -1;
  bool holder = false;
  int serverFd = -1;
  std::string socketPath;
};

// A window of another process: the socket that reaches it and the handle value it has over there.
// The map key is a separate local handle from NewHandle.
struct Remote {
  std::string socketPath;
  long long window;
};

// Guarded by S().lock, which is never held during a socket exchange.
struct InstanceState {
  std::map<uintptr_t, std::unique_ptr<NamedMutex>> mutexes;
  std::map<uintptr_t, Remote> remotes;
  std::vector<PkCloseHandler> closers;
};

// Never freed, because the detached server thread may still use it while the process exits.
InstanceState& I() {
  static auto* s = new InstanceState;
  return *s;
}

// The private folder of locks and sockets; empty when it cannot be made safely.
std::string Folder() {
  std::string base;
  if (const char* r = getenv("XDG_RUNTIME_DIR"); r && *r) base = std::string(r) + "/pkmax";
  else base = "/tmp/pkmax-" + std::to_string(getuid());
  // The result is ignored because the folder usually exists already; the check below decides.
  mkdir(base.c_str(), 0700);
  struct stat st;
  // lstat does not follow a link, so a link under this name fails the directory test. Mode 0700
  // passes, while 0750 is refused.
  if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077))
    return "";
  return base;
}

// The name as a file name: letters, digits, '.', '-' and '_' kept, the rest '_'.
std::string FileName(const char* name) {
  // For example "My App/1" becomes "My_App_1", and ".a" becomes "m.a".
  std::string out;
  for (const char* p = name; *p && out.size() < 64; ++p) {
    char c = *p;
    out += (isalnum((unsigned char)c) || c == '.' || c == '-' || c == '_') ? c : '_';
  }
  return out.empty() || out[0] == '.' ? "m" + out : out;
}

// Reads single bytes so that nothing past the newline is consumed. End of stream, an error, a
// timeout or 1024 bytes without a newline all give false.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  char c;
  while (line.size() < 1024) {
    ssize_t n = read(fd, &c, 1);
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

// A single write may take only part of the text, so the rest is offered again.
bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

bool SameUser(int fd) {
  struct ucred cred;
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// A top-level window of this process named by a request, or 0.
HWND LocalTopLevel(long long value) {
  HWND h = (HWND)(uintptr_t)value;
  // A handle that stands for a window elsewhere is refused, so a request is not passed on to a
  // third process.
  if (!::IsWindow(h) || IsRemote(h)) return nullptr;
  return (GetWindowLongA(h, GWL_STYLE) & WS_CHILD) ? nullptr : h;
}

// Runs on the server thread. The answer 0 also covers an unknown verb and a window that was
// refused.
long long Serve(const std::string& line) {
  char verb[16] = "";
  int used = 0;
  // %n does not count in the result of sscanf. For "FIND My Class" used becomes 5, so the rest
  // keeps the class name with its space.
  if (sscanf(line.c_str(), "%15s %n", verb, &used) < 1) return 0;
  std::string rest = line.substr((size_t)used);
  if (strcmp(verb, "FIND") == 0) {
    HWND h = FindWindowExA(nullptr, nullptr, rest.c_str(), nullptr);
    return (long long)(uintptr_t)h;
  }
  long long w = 0, a = 0, b = 0, c = 0;
  sscanf(rest.c_str(), "%lld %lld %lld %lld", &w, &a, &b, &c);
  HWND h = LocalTopLevel(w);
  if (!h) return 0;
  if (strcmp(verb, "VISIBLE") == 0) return IsWindowVisible(h);
  // Changes to a window run on the thread that owns it.
  if (strcmp(verb, "TOP") == 0) return SendMessageA(h, PK_WM_REMOTECALL, kRemoteBringToTop, 0);
  if (strcmp(verb, "SHOW") == 0) return SendMessageA(h, PK_WM_REMOTECALL, kRemoteShow, (LPARAM)a);
  if (strcmp(verb, "POPUP") == 0) return (long long)(uintptr_t)GetLastActivePopup(h);
  if (strcmp(verb, "NOTIFY") == 0) return SendNotifyMessageA(h, (UINT)a, (WPARAM)b, (LPARAM)c);
  if (strcmp(verb, "POST") == 0) return PostMessageA(h, (UINT)a, (WPARAM)b, (LPARAM)c);
  return 0;
}

void ServerLoop(int serverFd) {
  for (;;) {
    int fd = accept4(serverFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // the socket was closed
    }
    std::string line;
    // A refused client is closed without an answer, which Ask reports as a failure.
    if (SameUser(fd) && ReadLine(fd, line)) WriteAll(fd, std::to_string(Serve(line)) + "\n");
    close(fd);
  }
}

// Returns the listening descriptor, or -1. The caller owns it, and the thread runs until it is
// shut down.
int StartServer(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path and its terminating zero must fit, or strcpy would write past sun_path.
  if (path.size() >= sizeof addr.sun_path) {
    close(fd);
    return -1;
  }
  strcpy(addr.sun_path, path.c_str());
  unlink(path.c_str());  // a stale socket of an instance that ended; we hold the lock
  if (bind(fd, (sockaddr*)&addr, sizeof addr) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  std::thread(ServerLoop, fd).detach();
  return fd;
}

// ok tells a real answer of 0 from no answer at all.
long long Ask(const std::string& path, const std::string& request, bool* ok) {
  *ok = false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    close(fd);
    return 0;
  }
  strcpy(addr.sun_path, path.c_str());
  // Limits each read to five seconds, so a silent instance does not block the caller forever.
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string answer;
  long long v = 0;
  if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0 && WriteAll(fd, request + "\n") && ReadLine(fd, answer)) {
    v = atoll(answer.c_str());
    *ok = true;
  }
  close(fd);
  return v;
}

// The same remote window keeps the same local handle, so callers can compare handles.
HWND MakeRemote(const std::string& path, long long window) {
  Lock lk(S().lock);
  for (auto& [h, r] : I().remotes)
    if (r.socketPath == path && r.window == window) return (HWND)h;
  HWND h = NewHandle();
  I().remotes[(uintptr_t)h] = {path, window};
  return h;
}

}  // namespace

bool IsRemote(HWND hwnd) {
  if (!hwnd) return false;
  Lock lk(S().lock);
  return I().remotes.count((uintptr_t)hwnd) != 0;
}

HWND FindRemoteWindow(LPCSTR className) {
  std::string folder = Folder();
  // A newline in the class name would end the request line early.
  if (folder.empty() || strchr(className, '\n')) return nullptr;
  std::vector<std::string> sockets;
  {
    Lock lk(S().lock);
    for (auto& [h, m] : I().mutexes)
      if (m->holder) return nullptr;  // this process is the running instance
  }
  // Every running instance of the user serves a socket beside its lock.
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".sock") == 0) sockets.push_back(folder + "/" + n);
    }
    closedir(d);
  }
  // Sockets left by ended instances fail to connect and are passed over; the first window found
  // wins.
  for (const std::string& path : sockets) {
    bool ok;
    long long w = Ask(path, std::string("FIND ") + className, &ok);
    if (ok && w) return MakeRemote(path, w);
  }
  return nullptr;
}

long long RemoteCall(HWND hwnd, const char* verb, long long a, long long b, long long c) {
  Remote r;
  {
    Lock lk(S().lock);
    auto it = I().remotes.find((uintptr_t)hwnd);
    if (it == I().remotes.end()) return 0;
    // Copied so that the lock is free during the exchange, which may take seconds.
    r = it->second;
  }
  bool ok;
  char req[160];
  snprintf(req, sizeof req, "%s %lld %lld %lld %lld", verb, r.window, a, b, c);
  long long v = Ask(r.socketPath, req, &ok);
  // The popup is a handle of the other process and needs a local one before a caller can use it.
  if (ok && strcmp(verb, "POPUP") == 0) return v ? (long long)(uintptr_t)MakeRemote(r.socketPath, v) : 0;
  return ok ? v : 0;
}

}  // namespace pkuser

using namespace pkuser;

// A handle is returned even when another holder exists; only the last error tells the cases apart.
// The first two arguments have no effect.
HANDLE CreateMutexA(void*, BOOL, LPCSTR name) {
  auto m = std::make_unique<NamedMutex>();
  bool exists = false;
  if (name && *name) {
    std::string folder = Folder();
    if (folder.empty()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    m->name = name;
    std::string base = folder + "/" + FileName(name);
    // O_CLOEXEC keeps started programs from inheriting the descriptor, which would keep the lock
    // alive after this process ends.
    m->lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m->lockFd < 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // The lock belongs to this open of the file, so a second call with the same name in this
    // process also finds it taken. The kernel drops it when the process ends, so a leftover file
    // does not block a new start.
    if (flock(m->lockFd, LOCK_EX | LOCK_NB) == 0) {
      m->holder = true;
      m->socketPath = base + ".sock";
      // Only after the lock is won, since StartServer deletes whatever socket is at this path.
      m->serverFd = StartServer(m->socketPath);
    } else {
      exists = true;
    }
  }
  Lock lk(S().lock);
  HANDLE h = (HANDLE)NewHandle();
  I().mutexes[(uintptr_t)h] = std::move(m);
  SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

// Only reports whether the handle is known; the file lock lasts until CloseHandle.
BOOL ReleaseMutex(HANDLE mutex) {
  Lock lk(S().lock);
  return I().mutexes.count((uintptr_t)mutex) ? TRUE : FALSE;
}

// The entry is taken out under the lock but shut down outside it, and the handlers are copied so
// that they also run without it.
BOOL CloseHandle(HANDLE handle) {
  std::unique_ptr<NamedMutex> m;
  std::vector<PkCloseHandler> closers;
  {
    Lock lk(S().lock);
    auto it = I().mutexes.find((uintptr_t)handle);
    if (it != I().mutexes.end()) {
      m = std::move(it->second);
      I().mutexes.erase(it);
    }
    closers = I().closers;
  }
  if (m) {
    if (m->serverFd >= 0) {
      // The socket goes while the lock is still held; otherwise a new holder's fresh socket could
      // be deleted here.
      unlink(m->socketPath.c_str());
      // Wakes the server thread from accept4, which close alone would not do.
      shutdown(m->serverFd, SHUT_RDWR);
      close(m->serverFd);
    }
    if (m->lockFd >= 0) close(m->lockFd);  // releases the lock
    return TRUE;
  }
  for (PkCloseHandler c : closers)
    if (c(handle)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

void pkAddCloseHandler(PkCloseHandler handler) {
  Lock lk(S().lock);
  I().closers.push_back(handler);
}

HWND GetLastActivePopup(HWND hwnd) {
  // Comes before the lock is taken, because the call waits on a socket.
  if (IsRemote(hwnd)) return (HWND)(uintptr_t)RemoteCall(hwnd, "POPUP");
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return nullptr;
  HWND p = w->lastActivePopup;
  Window* pw = W(p);
  // A popup that is gone, being destroyed, hidden or disabled does not count, and the window
  // itself is returned.
  if (pw && !pw->destroying && (pw->style & WS_VISIBLE) && !(pw->style & WS_DISABLED)) return p;
  return hwnd;
}
