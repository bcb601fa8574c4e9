// An MDI frame with a menu bar, a document child and a modal message box,
// driven from inside the box's modal loop; the whole screen is written to
// build/ui_mdi_modal.png for people to look at.
#include <gtest/gtest.h>

#include <string>

#include "PkModalDriver.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefFrameProcA(h, GetWindow(h, GW_CHILD), m, w, l);
}

void RegisterOnce(const char* name, WNDPROC proc) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
  RegisterClassExA(&wc);
}

// Copies the frame and the box (both top-level windows with surfaces of their
// own) into one picture at their screen places, as a screen would show them.
bool SaveScreenPng(HWND frame, HWND box, const std::string& path) {
  RECT fr{}, br{};
  GetWindowRect(frame, &fr);
  GetWindowRect(box, &br);
  int w = fr.right - fr.left, h = fr.bottom - fr.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  for (HWND top : {frame, box}) {
    RECT r{};
    GetWindowRect(top, &r);
    HDC dc = GetWindowDC(top);
    BitBlt(mem, r.left - fr.left, r.top - fr.top, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
    ReleaseDC(top, dc);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  bool ok = pkSaveBitmapPng(bmp, path.c_str()) != FALSE;
  DeleteObject(bmp);
  return ok;
}

TEST(ModalHarness, DrivesAMessageBoxOverAnMdiFrameAndDumpsTheWindows) {
  RegisterOnce("HarnessFrame", FrameProc);
  RegisterOnce("HarnessDoc", DefMDIChildProcA);
  PkMenuItemDesc fileItems[] = {{0, 100, "&New", nullptr, 0}, {MF_SEPARATOR, 0, nullptr, nullptr, 0},
                                {0, 101, "E&xit", nullptr, 0}};
  PkMenuItemDesc barItems[] = {{MF_POPUP, 0, "&File", fileItems, 3}, {MF_POPUP, 0, "&Edit", fileItems, 1},
                               {MF_POPUP, 0, "&Window", fileItems, 1}};
  HMENU bar = pkCreateMenuFromDesc(barItems, 3, FALSE);
  HWND frame = CreateWindowExA(0, "HarnessFrame", "Manuscript", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 640,
                               440, 0, bar, 0, 0);
  ASSERT_TRUE(frame);
  RECT client{};
  GetClientRect(frame, &client);
  CLIENTCREATESTRUCT ccs{nullptr, 1000};
  HWND mdi = CreateWindowExA(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, frame,
                             (HMENU)1, 0, &ccs);
  ASSERT_TRUE(mdi);
  HWND doc = CreateMDIWindowA("HarnessDoc", "Page 1", WS_VISIBLE, 10, 10, 300, 220, mdi, nullptr, 0);
  ASSERT_TRUE(doc);
  DrawMenuBar(frame);
  UpdateWindow(frame);

  std::string frameTree, boxTree;
  const std::string png = std::string(PK_BINARY_DIR) + "/ui_mdi_modal.png";
  remove(png.c_str());
  HWND seenBox = nullptr;
  bool ownerDisabled = false;
  PkModalDriver driver;
  driver
      .Then([&](HWND active) {
        if (!active || active == frame) return false;  // the box is not up yet
        seenBox = active;
        UpdateWindow(active);
        ownerDisabled = !IsWindowEnabled(frame);
        frameTree = PkDumpWindowTree(frame);
        boxTree = PkDumpWindowTree(active);
        SaveScreenPng(frame, active, png);
        return true;
      })
      .Press(IDNO);
  int answer = MessageBoxA(frame, "Save the changes to Page 1?", "Manuscript", MB_YESNOCANCEL | MB_ICONQUESTION);

  EXPECT_EQ(answer, IDNO);  // the driver answered from inside the modal loop
  EXPECT_EQ(driver.Pending(), 0u);
  ASSERT_NE(seenBox, nullptr);
  EXPECT_FALSE(IsWindow(seenBox));
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(frame));  // enabled again once the box is gone

  // The frame holds the MDI client, which holds the document window.
  EXPECT_EQ(frameTree.rfind("HarnessFrame \"Manuscript\"", 0), 0u) << frameTree;
  EXPECT_NE(frameTree.find("\n  MDICLIENT \"\""), std::string::npos) << frameTree;
  EXPECT_NE(frameTree.find("\n    HarnessDoc \"Page 1\""), std::string::npos) << frameTree;
  EXPECT_NE(boxTree.find("\"Save the changes to Page 1?\""), std::string::npos) << boxTree;
  EXPECT_NE(boxTree.find("id=7"), std::string::npos) << boxTree;  // the No button
  FILE* f = fopen(png.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  fclose(f);

  // The menu bar shows its titles: text-coloured pixels in the band under the caption.
  RECT wr{}, cr{};
  GetWindowRect(frame, &wr);
  GetClientRect(frame, &cr);
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  int bandBottom = origin.y - wr.top;  // the menu band ends where the client area starts
  int bandTop = bandBottom - GetSystemMetrics(SM_CYMENU);
  HDC dc = GetWindowDC(frame);
  int ink = 0;
  for (int y = bandTop; y < bandBottom; ++y)
    for (int x = 0; x < 120; ++x) ink += GetPixel(dc, x, y) == GetSysColor(COLOR_MENUTEXT);
  ReleaseDC(frame, dc);
  EXPECT_GT(ink, 20);
  DestroyWindow(frame);
}

}  // namespace
