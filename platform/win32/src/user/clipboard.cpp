// The CF_TEXT clipboard and dropped files.
#include <cstring>
#include <map>

#include "UserState.h"
#include "win32/kernel.h"

namespace {

// The process's own clipboard, guarded by State::lock. It owns the handles in `data` and frees
// them when they are replaced or emptied.
struct Clipboard {
  HWND openBy = nullptr;
  bool open = false;
  std::thread::id thread;
  HWND owner = nullptr;
  bool changed = false;  // taken or written since it was opened: the display is told on closing
  bool fetched = false;  // another program's text was taken while open: handles given out stay valid
  std::map<UINT, HANDLE> data;
};

// Created on first use and never deleted, so it stays usable while static objects are destroyed at
// exit.
Clipboard& C() {
  static auto* c = new Clipboard;
  return *c;
}

// The opening belongs to a thread, not to a window. The caller holds the lock.
bool OpenedHere() { return C().open && C().thread == std::this_thread::get_id(); }

// Handles that GetClipboardData gave out earlier are invalid after this. The caller holds the
// lock.
void FreeAll() {
  for (auto& [f, h] : C().data)
    if (h) GlobalFree(h);
  C().data.clear();
}

// The file list of a drop block, checked against the block's size.
std::vector<std::string> Paths(HDROP drop, DROPFILES* header) {
  std::vector<std::string> out;
  SIZE_T size = GlobalSize((HGLOBAL)drop);
  // Too small a block gives an empty list and leaves `header` untouched.
  if (size < sizeof(DROPFILES)) return out;
  const char* p = (const char*)GlobalLock((HGLOBAL)drop);
  if (!p) return out;
  DROPFILES h;
  memcpy(&h, p, sizeof h);
  if (header) *header = h;
  SIZE_T at = h.pFiles;
  // An empty string ends the list. With "a" and "bc" stored from offset 20, `at` goes 20, 22, 25
  // and stops at the null there. Both loops also stop at the block's size, so a list without its
  // final null is not read past the end.
  while (at < size && p[at]) {
    SIZE_T end = at;
    while (end < size && p[end]) ++end;
    out.emplace_back(p + at, end - at);
    at = end + 1;
  }
  GlobalUnlock((HGLOBAL)drop);
  return out;
}

}  // namespace

using namespace pkuser;

BOOL OpenClipboard(HWND owner) {
  Lock lk(S().lock);
  // The thread that already has the clipboard open may open it again; the new window then replaces
  // the old one.
  if (C().open && !OpenedHere()) return FALSE;
  C().open = true;
  C().fetched = false;
  C().openBy = owner;
  C().thread = std::this_thread::get_id();
  return TRUE;
}

// Copies the text under the lock and tells the display after releasing it, since the display's
// event thread may need that lock.
BOOL CloseClipboard() {
  PkDisplay* display;
  bool changed, hasText = false;
  std::string text;
  {
    Lock lk(S().lock);
    if (!OpenedHere()) return FALSE;
    C().open = false;
    C().openBy = nullptr;
    changed = C().changed;
    C().changed = false;
    display = S().display;
    auto it = C().data.find(CF_TEXT);
    if (changed && display && it != C().data.end() && it->second) {
      const char* p = (const char*)GlobalLock(it->second);
      // The length is bounded by the block's size, because the program may have altered the block
      // after handing it over.
      if (p) text.assign(p, strnlen(p, GlobalSize(it->second)));
      GlobalUnlock(it->second);
      hasText = p != nullptr;
    }
  }
  // A change that left no text is passed on as null.
  if (changed && display) display->ClipboardChanged(hasText ? text.c_str() : nullptr);
  return TRUE;
}

// The window that opened the clipboard becomes its owner. Marking the change here means the
// display hears of an emptied clipboard even if nothing is put in afterwards.
BOOL EmptyClipboard() {
  Lock lk(S().lock);
  if (!OpenedHere()) return FALSE;
  FreeAll();
  C().owner = C().openBy;
  C().changed = true;
  return TRUE;
}

namespace {
// When another program owns the display's clipboard, its text replaces the
// process's own clipboard. Asked outside the lock: the display waits for its
// event thread, which takes the lock to deliver input.
void TakeForeignText() {
  {
    Lock lk(S().lock);
    // Text is fetched once per opening. A second fetch would free the handle that GetClipboardData
    // has already returned.
    if (C().open && C().fetched) return;
  }
  PkDisplay* display = pkGetDisplay();
  std::string text;
  int got = display ? display->ForeignClipboardText(&text) : -1;
  // A negative answer keeps the process's own data, zero drops it, and a positive one replaces it
  // with the text received.
  if (got < 0) return;
  if (got == 0) {
    Lock lk(S().lock);
    FreeAll();
    C().owner = nullptr;
    if (C().open) C().fetched = true;
    return;
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (!block) return;
  char* p = (char*)GlobalLock(block);
  memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  // The block is complete before the lock is taken, and a failed allocation has returned with the
  // old contents intact. Whether the clipboard is open is read again below, as it may have changed
  // meanwhile.
  Lock lk(S().lock);
  FreeAll();
  C().data[CF_TEXT] = block;
  C().owner = nullptr;
  if (C().open) C().fetched = true;
}
}  // namespace

// On success the clipboard owns `data` and the caller must not free it; on failure it stays with
// the caller.
HANDLE SetClipboardData(UINT format, HANDLE data) {
  Lock lk(S().lock);
  if (!OpenedHere()) {
    SetLastError(1418);  // clipboard not open
    return nullptr;
  }
  if (format == CF_TEXT && data) {
    // Text must end inside its block; otherwise it is refused.
    SIZE_T size = GlobalSize(data);
    const char* p = (const char*)GlobalLock(data);
    bool ok = p && size && memchr(p, 0, size);
    GlobalUnlock(data);
    if (!ok) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  auto it = C().data.find(format);
  // Setting the same handle again must not free it, or the entry would point at a dead block.
  if (it != C().data.end() && it->second && it->second != data) GlobalFree(it->second);
  C().data[format] = data;
  C().changed = true;
  return data;
}

// The returned handle still belongs to the clipboard; the caller must not free it.
HANDLE GetClipboardData(UINT format) {
  {
    Lock lk(S().lock);
    if (!OpenedHere()) return nullptr;
  }
  if (format == CF_TEXT) TakeForeignText();
  Lock lk(S().lock);
  // Checked again because the lock was released during the fetch, when another thread could have
  // changed the state.
  if (!OpenedHere()) return nullptr;
  auto it = C().data.find(format);
  return it == C().data.end() ? nullptr : it->second;
}

// Works without opening the clipboard. While it is closed `fetched` is not set, so each question
// about CF_TEXT asks the display anew.
BOOL IsClipboardFormatAvailable(UINT format) {
  if (format == CF_TEXT) TakeForeignText();
  Lock lk(S().lock);
  auto it = C().data.find(format);
  return it != C().data.end() && it->second;
}

int CountClipboardFormats() {
  Lock lk(S().lock);
  return (int)C().data.size();
}

HWND GetClipboardOwner() {
  Lock lk(S().lock);
  return C().owner;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  LONG ex = GetWindowLongA(hwnd, GWL_EXSTYLE);
  SetWindowLongA(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

// Index 0xFFFFFFFF asks for the number of files, and a null buffer for a name's length without its
// null. Long names are cut to fit: "abcdef" with size 4 gives "abc" and returns 3.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  std::vector<std::string> paths = Paths(drop, nullptr);
  if (index == 0xFFFFFFFF) return (UINT)paths.size();
  if (index >= paths.size()) return 0;
  const std::string& p = paths[index];
  if (!buffer) return (UINT)p.size();
  if (!size) return 0;
  UINT n = (UINT)std::min<size_t>(p.size(), size - 1);
  memcpy(buffer, p.data(), n);
  buffer[n] = 0;
  return n;
}

// The result tells whether the drop point lies in the client area.
BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  DROPFILES h{};
  if (GlobalSize((HGLOBAL)drop) < sizeof h) return FALSE;
  Paths(drop, &h);
  if (point) *point = h.pt;
  return !h.fNC;
}

void DragFinish(HDROP drop) { GlobalFree((HGLOBAL)drop); }

namespace {
// Climbs from the window under the point through child windows only. A window without WS_CHILD
// ends the search, because GetParent could return its owner there.
HWND DropTarget(POINT screen) {
  HWND target = WindowFromPoint(screen);
  while (target && !(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
    target = (GetWindowLongA(target, GWL_STYLE) & WS_CHILD) ? GetParent(target) : nullptr;
  return target;
}
}  // namespace

BOOL pkAcceptsFiles(POINT screen) { return DropTarget(screen) != nullptr; }

BOOL pkDropFiles(POINT screen, const char* const* paths, int count) {
  HWND target = DropTarget(screen);
  if (!target) return FALSE;
  // The extra byte is the empty string that ends the list; GMEM_ZEROINIT has already set it to
  // zero.
  SIZE_T total = sizeof(DROPFILES) + 1;
  for (int i = 0; i < count; ++i) total += strlen(paths[i]) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
  if (!block) return FALSE;
  char* p = (char*)GlobalLock(block);
  DROPFILES h{sizeof(DROPFILES), screen, FALSE, FALSE};
  ScreenToClient(target, &h.pt);
  // The hit test takes screen coordinates, while the point stored in the header is in client
  // coordinates.
  h.fNC = SendMessageA(target, WM_NCHITTEST, 0, MAKELONG((WORD)screen.x, (WORD)screen.y)) != HTCLIENT;
  memcpy(p, &h, sizeof h);
  SIZE_T at = sizeof h;
  for (int i = 0; i < count; ++i) {
    size_t n = strlen(paths[i]);
    memcpy(p + at, paths[i], n + 1);
    at += n + 1;
  }
  GlobalUnlock(block);
  // Once posted, the block belongs to the receiver, which releases it with DragFinish. If posting
  // fails nobody else will, so it is freed here.
  if (!PostMessageA(target, WM_DROPFILES, (WPARAM)block, 0)) {
    GlobalFree(block);
    return FALSE;
  }
  return TRUE;
}
