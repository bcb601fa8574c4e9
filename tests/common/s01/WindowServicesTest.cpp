/*
 * Checks the window service wrappers against real windows, memory blocks and bitmaps. The drop
 * test builds a file-drop block step by step and reads its raw bytes, because other programs rely
 * on that layout. The remaining tests call the system lookups, compare the theme functions with
 * their exported symbols and copy pixels between two memory bitmaps. Each test makes its own
 * handles and shares no state with the others in this code.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

#include "kxwSystemServices.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

TEST(KxwDropFiles, BlockGrowsPathByPathAndMarksNonClientDrops) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "TestDropTarget";
  RegisterClassExA(&wc);
  HWND target = CreateWindowExA(0, "TestDropTarget", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0, 0);
  RECT c;
  GetClientRect(target, &c);
  POINT inClient{0, 0};
  ClientToScreen(target, &inClient);
  inClient.x += 10;
  inClient.y += 5;
  HGLOBAL block = kxwDragCreateFiles(target, inClient);
  ASSERT_TRUE(block);
  // A 20-byte header and one zero byte that ends the still empty list. Each path then adds its
  // length plus a terminator: 21 + 9 = 30, and 30 + 2 = 32.
  EXPECT_EQ(GlobalSize(block), 21u);
  // The handle is passed by address since growing a block may give it a new one; keep using the
  // updated variable.
  ASSERT_EQ(kxwDragAppendFile(&block, "/a/b.qpg"), 1);  // 8 characters
  EXPECT_EQ(GlobalSize(block), 30u);
  ASSERT_EQ(kxwDragAppendFile(&block, "x"), 1);
  ASSERT_EQ(GlobalSize(block), 32u);
  const BYTE* p = (const BYTE*)GlobalLock(block);
  int32_t v[5];
  // The header is five 32-bit values: offset of the path list, x, y, the non-client flag and the
  // wide-character flag. The point went in as screen coordinates and is stored relative to the
  // client area, hence 10 and 5.
  memcpy(v, p, sizeof v);
  EXPECT_EQ(v[0], 20);
  EXPECT_EQ(v[1], 10);
  EXPECT_EQ(v[2], 5);
  EXPECT_EQ(v[3], 0);
  EXPECT_EQ(v[4], 0);
  EXPECT_EQ(memcmp(p + 20, "/a/b.qpg\0x\0\0", 12), 0);
  // The second path starts at 20 + 8 + 1 = 29, right after the first one's terminator.
  EXPECT_EQ(p[29], 'x');
  GlobalUnlock(block);
  GlobalFree(block);
  // A drop on the title bar.
  RECT w;
  GetWindowRect(target, &w);
  // A point 8 pixels below the window's top edge is above the client area, so the flag becomes 1.
  HGLOBAL onCaption = kxwDragCreateFiles(target, {w.left + 40, w.top + 8});
  p = (const BYTE*)GlobalLock(onCaption);
  memcpy(v, p, sizeof v);
  EXPECT_EQ(v[3], 1);
  GlobalUnlock(onCaption);
  GlobalFree(onCaption);
  HGLOBAL none = nullptr;
  EXPECT_EQ(kxwDragAppendFile(&none, "x"), 0);
  DestroyWindow(target);
}

TEST(KxwServices, LookupsFindTheSystemServices) {
  MEMORYSTATUSEX st;
  // The record is passed uninitialised: the wrapper fills in dwLength itself, which the system
  // call requires.
  kxwGlobalMemoryStatus(&st);
  EXPECT_EQ(st.dwLength, 64u);
  EXPECT_GT(st.ullTotalPhys, 0u);
  EXPECT_EQ(kxwIsUseCommCtlVersion60(), 1);  // the stand-in common controls are version 6
  EXPECT_EQ(kxwIsUseCommCtlVersion60(), 1);
  char path[MAX_PATH] = "";
  EXPECT_NE(kxwSHGetFolderPath(nullptr, 0x1A, nullptr, 0, path), (HRESULT)0x80004005);
  // No theme library: the documented fallbacks.
  EXPECT_EQ(kxwOpenThemeData(nullptr, L"Toolbar"), nullptr);
  EXPECT_EQ(kxwCloseThemeData(nullptr), 1);
  EXPECT_EQ(kxwIsEnableThemeAPI(), 0);
}

// The theme functions are found by their own names in the loaded library,
// as a module that looks them up at run time does.
TEST(KxwServices, ThemeFunctionsAreExportedByName) {
  const struct {
    const char* name;
    void* address;
  } entries[] = {
      {"kxwIsEnableThemeAPI", (void*)&kxwIsEnableThemeAPI},
      {"kxwOpenThemeData", (void*)&kxwOpenThemeData},
      {"kxwCloseThemeData", (void*)&kxwCloseThemeData},
      {"kxwDrawThemeBackground", (void*)&kxwDrawThemeBackground},
      {"kxwGetThemeColor", (void*)&kxwGetThemeColor},
  };
  // The lookup by plain name works only with C linkage; a C++ function's symbol would carry its
  // parameter types.
  for (const auto& e : entries) EXPECT_EQ(dlsym(RTLD_DEFAULT, e.name), e.address) << e.name;
}

TEST(KxwServices, TransparentBlitLeavesOutTheKeyColour) {
  HDC screen = GetDC(nullptr);
  HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
  HBITMAP sb = CreateCompatibleBitmap(screen, 4, 1), db = CreateCompatibleBitmap(screen, 4, 1);
  SelectObject(src, sb);
  SelectObject(dst, db);
  const COLORREF magenta = RGB(255, 0, 255);
  for (int x = 0; x < 4; ++x) {
    SetPixel(src, x, 0, x % 2 ? magenta : RGB(10, 20, 30));
    SetPixel(dst, x, 0, RGB(200, 200, 200));
  }
  kxwTransparentBlt(dst, 0, 0, 4, 1, src, 0, 0, 4, 1, magenta);
  // Even pixels hold the picture colour and are copied, odd ones hold the key colour and keep the
  // grey of the target. The mask drops the top byte before comparing.
  EXPECT_EQ(GetPixel(dst, 0, 0) & 0xFFFFFF, RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dst, 1, 0) & 0xFFFFFF, RGB(200, 200, 200));
  // The device contexts go first, because a bitmap still selected into one can't be deleted.
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(sb);
  DeleteObject(db);
  ReleaseDC(nullptr, screen);
}

}  // namespace
