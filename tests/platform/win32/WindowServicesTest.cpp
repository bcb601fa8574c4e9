/*
 * Tests the clipboard and files dropped on a window, both of which pass data in movable global
 * memory blocks. The clipboard test steps through opening, setting, reading and emptying; the drop
 * test lets a window procedure record paths and point in globals, then queries a block built by
 * hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win32/kernel.h"
#include "win32/user.h"

namespace {

// Copies exactly size bytes, so the caller decides about the terminator: 6 for "hello" takes it
// in, 3 for "abc" leaves it out.
HGLOBAL Text(const char* s, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  memcpy(GlobalLock(h), s, size);
  GlobalUnlock(h);
  return h;
}

TEST(Clipboard, TextRoundTripsAndUnterminatedTextIsRefused) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(SetClipboardData(CF_TEXT, Text("hello", 6)));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // only while open
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(h);
  EXPECT_STREQ((const char*)GlobalLock(h), "hello");
  GlobalUnlock(h);
  HGLOBAL bad = Text("abc", 3);
  EXPECT_EQ(SetClipboardData(CF_TEXT, bad), nullptr);
  // A refused block still belongs to the caller; an accepted one passes to the clipboard and must
  // not be freed here.
  GlobalFree(bad);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));  // the old text stays
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  CloseClipboard();
  EXPECT_FALSE(EmptyClipboard());  // not open
}

std::vector<std::string> g_dropped;
POINT g_dropPoint;
LRESULT DropTarget(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DROPFILES) {
    HDROP d = (HDROP)w;
    // This index asks for the number of files instead of a path.
    UINT n = DragQueryFileA(d, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char buf[MAX_PATH];
      EXPECT_EQ(DragQueryFileA(d, i, nullptr, 0), DragQueryFileA(d, i, buf, sizeof buf));
      g_dropped.push_back(buf);
    }
    EXPECT_TRUE(DragQueryPoint(d, &g_dropPoint));
    // Frees the drop block, so every query has to come before it.
    DragFinish(d);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

TEST(DroppedFiles, TheAcceptingAncestorGetsThePathsInOrder) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = DropTarget;
  wc.lpszClassName = "TestDropWnd";
  RegisterClassExA(&wc);
  HWND top = CreateWindowExA(0, "TestDropWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, 0);
  HWND child = CreateWindowExA(0, "TestDropWnd", "", WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, top, (HMENU)1, 0, 0);
  const char* paths[] = {"/tmp/a.qpg", "/tmp/b c.qpg"};
  EXPECT_FALSE(pkDropFiles({60, 60}, paths, 2));  // nobody accepts files yet
  DragAcceptFiles(top, TRUE);
  g_dropped.clear();
  // The point lies in the child, which does not accept files, so the drop goes up to its parent.
  // The point is reported as (60, 70), in the parent's coordinates, not as the child's (10, 20).
  EXPECT_TRUE(pkDropFiles({60, 70}, paths, 2));
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(g_dropped, (std::vector<std::string>{"/tmp/a.qpg", "/tmp/b c.qpg"}));
  EXPECT_EQ(g_dropPoint.x, 60);
  EXPECT_EQ(g_dropPoint.y, 70);
  (void)child;
  // A block whose list runs past its end is cut there.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + 4);
  char* p = (char*)GlobalLock(block);
  // The first field is the offset of the path list, here right behind the header; the last FALSE
  // marks single-byte characters.
  DROPFILES h{sizeof(DROPFILES), {0, 0}, FALSE, FALSE};
  memcpy(p, &h, sizeof h);
  memcpy(p + sizeof h, "abcd", 4);  // no terminator
  GlobalUnlock(block);
  char buf[16];
  EXPECT_EQ(DragQueryFileA((HDROP)block, 0xFFFFFFFF, nullptr, 0), 1u);
  EXPECT_EQ(DragQueryFileA((HDROP)block, 0, buf, sizeof buf), 4u);
  EXPECT_EQ(DragQueryFileA((HDROP)block, 5, buf, sizeof buf), 0u);
  DragFinish((HDROP)block);
  DestroyWindow(top);
}

}  // namespace
