// A contained control offers its messages to its owner's map first, under the
// owner's map number, and answers the rest itself; made by itself it has the
// "KxL:" class, attached it gives the control its procedure back at the end.
#include <gtest/gtest.h>

#include <vector>

#include "KxWContainedWindowT.h"
#include "KxWStatic.h"
#include "win32/user.h"

namespace {

constexpr UINT kAsked = WM_USER + 5;

struct Owner : KxWMessageMap {
  std::vector<DWORD> maps;
  int ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT* result, DWORD mapId) override {
    if (message != kAsked) return 0;
    maps.push_back(mapId);
    *result = 77;
    return 1;
  }
};

TEST(ContainedWindow, TheOwnersMapAnswersFirstAndTheControlTheRest) {
  Owner owner;
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  {
    KxWContainedWindowT<KxWStatic> made(&owner, 1);
    ASSERT_TRUE(made.Create(parent, WS_CHILD | WS_VISIBLE, 0, 10, "made", 0, 0, 50, 20));
    char name[64] = "";
    GetClassNameA(made.GetHandle(), name, sizeof name);
    EXPECT_STREQ(name, "KxL:STATIC");
    EXPECT_EQ(SendMessageA(made.GetHandle(), kAsked, 0, 0), 77);
    // Not answered by the owner: the static keeps its text as the system's does.
    SendMessageA(made.GetHandle(), WM_SETTEXT, 0, (LPARAM) "changed");
    char text[32] = "";
    GetWindowTextA(made.GetHandle(), text, sizeof text);
    EXPECT_STREQ(text, "changed");
  }
  HWND existing = CreateWindowExA(0, "STATIC", "old", WS_CHILD, 0, 0, 50, 20, parent, (HMENU)11, nullptr, nullptr);
  const LONG_PTR procedure = GetWindowLongPtrA(existing, GWLP_WNDPROC);
  KxWContainedWindowT<KxWStatic> attached(&owner, 3);
  attached.SubclassWindow(existing);
  EXPECT_EQ(SendMessageA(existing, kAsked, 0, 0), 77);
  EXPECT_EQ(owner.maps, (std::vector<DWORD>{1, 3}));
  EXPECT_NE(GetWindowLongPtrA(existing, GWLP_WNDPROC), procedure);
  DestroyWindow(existing);
  EXPECT_EQ(attached.GetHandle(), nullptr);
  DestroyWindow(parent);
}

}  // namespace
