/*
 * Holds the plumbing the common dialogs share. An error code is kept per thread: a dialog clears
 * it before opening and sets it on failure, and the caller reads it afterwards through
 * CommDlgExtendedError. Texts come from string resources by number. Path helpers split and join on
 * '/', and paths obtained from the system pass through pkPathFromKernel first.
 */
#include "DialogCommon.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "../user/UserState.h"
#include "win32/resources.h"
#include "win32/shell.h"

PK_DECLARE_RESOURCES(pkWin32);

namespace {
thread_local DWORD t_error = 0;
}

DWORD CommDlgExtendedError() { return t_error; }

namespace pkcomdlg {

void SetError(DWORD code) { t_error = code; }

// The buffer starts empty, so an id that cannot be loaded gives an empty text; a longer text is
// cut at 511 bytes.
std::string DialogText(UINT id) {
  char text[512] = "";
  LoadStringA(pkResourceModule(pk_resources_pkWin32()), id, text, sizeof text);
  return text;
}

// One pass over the format, so a placeholder inside an inserted value stays as it is: "%s, %s"
// with the single value "a%s" gives "a%s, %s". Placeholders beyond the last value are kept, and
// surplus values are ignored.
std::string DialogText(UINT id, std::initializer_list<std::string> values) {
  const std::string format = DialogText(id);
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'u') &&
        next != values.end()) {
      out += *next++;
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

void AddItem(PkDialogTemplate& t, const char* cls, const std::string& text, DWORD style, int x, int y, int cx,
             int cy, DWORD id) {
  t.AddItem(cls, text, style, x, y, cx, cy, id);
}

PkDialogTemplate Frame(const std::string& caption, int cx, int cy) {
  PkDialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = caption;
  t.cx = (SHORT)cx;
  t.cy = (SHORT)cy;
  return t;
}

void CenterOver(HWND dlg, HWND owner) { pkuser::CenterDialog(dlg, owner); }

std::string WindowText(HWND h) {
  int n = h ? GetWindowTextLengthA(h) : 0;
  if (n <= 0) return {};
  std::string s((size_t)n + 1, '\0');
  int got = GetWindowTextA(h, s.data(), n + 1);
  // The length asked for beforehand may exceed what is copied, so the string is cut to the real
  // count, which also drops the terminator.
  s.resize((size_t)std::max(0, got));
  return s;
}

// Nothing is copied in part: "abc" needs 4, so a size of 3 leaves the buffer untouched and still
// answers 4.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
  size_t need = text.size() + 1;
  if (buffer && size >= need) std::memcpy((char*)buffer, text.c_str(), need);
  return (LRESULT)need;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "";
  if (h.empty())
    if (const passwd* pw = getpwuid(getuid())) h = pw->pw_dir ? pw->pw_dir : "";
  if (h.empty()) return "/";
  return Normalize(pkPathFromKernel(h.c_str()), "/");
}

// Falls back to the home folder when getcwd fails, as for a path too long for the buffer.
std::string WorkingFolder() {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return HomeFolder();
  return pkPathFromKernel(buf);
}

// Works on the text alone and does not resolve symbolic links. "../x/./y" from "/a/b" pushes a and
// b, drops b, then adds x and y: "/a/x/y". A ".." at the root is ignored, and an empty path gives
// the base.
std::string Normalize(const std::string& path, const std::string& base) {
  std::string full = !path.empty() && path[0] == '/' ? path : base + "/" + path;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= full.size()) {
    size_t j = full.find('/', i);
    if (j == std::string::npos) j = full.size();
    std::string part = full.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

bool IsFolder(const std::string& path) { return PathIsDirectoryA(path.c_str()) != FALSE; }
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string FolderOf(const std::string& path) {
  size_t s = path.rfind('/');
  if (s == std::string::npos) return ".";
  return s == 0 ? "/" : path.substr(0, s);
}

std::string NameOf(const std::string& path) {
  size_t s = path.rfind('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

INT_PTR Answer(HWND dlg, LRESULT value) {
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, value);
  return TRUE;
}

}  // namespace pkcomdlg
