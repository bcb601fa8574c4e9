#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PKWTextFramePreviewCtrl.h"
#include "PkGdiCanvas.h"
#include "win32/user.h"

namespace {

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void HoldKey(BYTE vk, bool down) {
  keybd_event(vk, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
  Pump();
}

struct Balloon : PKTextFrameSource {
  int kind = 0x2000001, noTails = 0;
  RECT frame{0, 0, 100, 50};
  int resolution = 254;
  int GetFrameKind() const override { return kind; }
  int IsFrameWithoutTails() const override { return noTails; }
  void GetFrameRect(RECT* out) const override { *out = frame; }
  int GetResolution() const override { return resolution; }
};

struct Dialog {
  static inline std::vector<int>* s_codes = nullptr;
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && s_codes && LOWORD(w) == 50) s_codes->push_back(HIWORD(w));
    return DefWindowProcA(h, m, w, l);
  }
  HWND hwnd;
  Dialog() {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = Proc;
      wc.lpszClassName = "TextFrameTestDialog";
      RegisterClassExA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "TextFrameTestDialog", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0, 0);
  }
  ~Dialog() { DestroyWindow(hwnd); }
};

// 254 pixels per inch: 10 preview pixels to the millimetre; page pixel (0, 0)
// is at the client centre (100, 100). The frame is at (1, 1) mm, 4 x 3 mm:
// client (110, 110) to (150, 140).
struct TextFrameFixture : ::testing::Test {
  Dialog dialog;
  std::vector<int> codes;
  PKWTextFramePreviewCtrl preview;
  void SetUp() override {
    Dialog::s_codes = &codes;
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Pump();
    preview.m_nResolution = 254;
    preview.m_paper = SIZE{1000, 1000};
    ASSERT_EQ(preview.Create(dialog.hwnd, WS_CHILD | WS_VISIBLE, 0, (HMENU)50, nullptr, 0, 0, 200, 200), 1);
    preview.m_dFrameX = preview.m_dFrameY = 1;
    preview.m_dFrameWidth = 4;
    preview.m_dFrameHeight = 3;
    preview.m_dRefWidth = 4;
    preview.m_dRefHeight = 3;
    preview.m_dTextX = 2;
    preview.m_dTextY = 2;
    preview.m_dTextWidth = 1;
    preview.m_dTextHeight = 1;
  }
  void TearDown() override {
    // The window goes before the object it is bound to.
    if (preview.GetHandle()) DestroyWindow(preview.GetHandle());
    Dialog::s_codes = nullptr;
    HoldKey(VK_CONTROL, false);
    HoldKey(VK_SHIFT, false);
  }
  // A drag whose button is already up where it ends: one step.
  void Drag(POINT from, POINT to) {
    POINT s = to;
    ClientToScreen(preview.GetHandle(), &s);
    SetCursorPos(s.x, s.y);
    SendMessageA(preview.GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(from.x, from.y));
  }
  void AddTail(double x0, double y0, double x1, double y1, double x2, double y2) {
    preview.m_tails.Add(PKWTextFrameTail{{x0, x1, x2}, {y0, y1, y2}});
  }
};

TEST_F(TextFrameFixture, GeometryAndHitTesting) {
  RECT f = preview.GetFrameClientRect(0);
  EXPECT_EQ(f.left, 110);
  EXPECT_EQ(f.top, 110);
  EXPECT_EQ(f.right, 150);
  EXPECT_EQ(f.bottom, 140);
  preview.m_dMarginLeft = 1;
  preview.m_dMarginBottom = 0.5;
  RECT e = preview.GetFrameRect(1);
  EXPECT_EQ(e.left, 0);
  EXPECT_EQ(e.bottom, 45);
  RECT h = preview.GetHandleRect(PKWTextFramePreviewCtrl::kHitRight);
  EXPECT_EQ(h.left, 146);
  EXPECT_EQ(h.top, 121);
  EXPECT_EQ(h.right, 154);
  EXPECT_TRUE(IsRectEmpty(&(h = preview.GetHandleRect(11))));

  AddTail(0, 3, 0, 5, 0, 7);  // straight down from the frame's bottom-left corner
  struct Case {
    POINT at;
    int code, tail;
  } cases[] = {
      {{110, 110}, 1, -1}, {{150, 110}, 3, -1}, {{110, 140}, 11, 0},  // the tail's point 0 is on handle 2
      {{150, 140}, 4, -1}, {{130, 110}, 6, -1}, {{125, 125}, 10, -1}, {{140, 115}, 9, -1},
      {{110, 180}, 13, 0}, {{113, 163}, 12, 0}, {{106, 136}, 11, 0},  // the square is [p-4, p+4)
      {{114, 144}, 0, -1}, {{110, 150}, 0, -1}, {{160, 160}, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(preview.HitTest(c.at.x, c.at.y), c.code) << c.at.x << "," << c.at.y;
    EXPECT_EQ(preview.m_nSelectedTail, c.tail) << c.at.x << "," << c.at.y;
  }
  // Without tails the same points hit the frame's handles or nothing.
  preview.m_bNoTails = 1;
  EXPECT_EQ(preview.HitTest(110, 140), 2);
  EXPECT_EQ(preview.HitTest(110, 180), 0);
  EXPECT_EQ(preview.m_nSelectedTail, -1);
}

TEST_F(TextFrameFixture, LayerGivesFrameSizeAndTailKind) {
  Balloon b;
  b.frame = RECT{0, 0, 100, 50};  // 10 x 5 mm at 254 pixels per inch
  struct Case {
    int kind, noTails;
    int wantKind, wantNoTails;
  } cases[] = {{0x2000001, 0, 0x2000001, 0}, {0x2000001, 1, 0x2000001, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}};
  for (const Case& c : cases) {
    b.kind = c.kind;
    b.noTails = c.noTails;
    preview.SetLayer(&b);
    EXPECT_EQ(preview.m_nLayerKind, c.wantKind);
    EXPECT_EQ(preview.m_bNoTails, c.wantNoTails);
  }
  EXPECT_DOUBLE_EQ(preview.m_dFrameWidth, 10);
  EXPECT_DOUBLE_EQ(preview.m_dRefHeight, 5);
  EXPECT_EQ(preview.m_dFrameX, 0);

  // Without a layer, the preview's rectangle gives the size in its rectangle mode.
  preview.m_nMode = 1;
  preview.m_rcMode = RECT{0, 0, 60, 30};
  preview.SetLayer(nullptr);
  EXPECT_DOUBLE_EQ(preview.m_dFrameWidth, 6);
  EXPECT_DOUBLE_EQ(preview.m_dFrameHeight, 3);

  preview.m_bKeepAspect = 1;
  preview.SetFrameHeight(4.4, 0);
  EXPECT_DOUBLE_EQ(preview.m_dFrameWidth, 9);  // 4.4 x 6 / 3 = 8.8, whole millimetres
  RECT r{10, 20, 50, 100};
  preview.SetFrameRect(&r, 1);
  EXPECT_DOUBLE_EQ(preview.m_dFrameX, 1);
  EXPECT_DOUBLE_EQ(preview.m_dFrameHeight, 8);
  EXPECT_DOUBLE_EQ(preview.m_dFrameWidth, 16);  // the height decides last
}

TEST_F(TextFrameFixture, ResizeStopsBeforeTheOppositeEdgeAndKeepsTheAspect) {
  // Each handle dragged far past the opposite edge stops 0.1 mm before it.
  struct Case {
    POINT handle, to;
    double x, y, w, h;
  } cases[] = {
      {{110, 125}, {190, 125}, 4.9, 1, 0.1, 3},  // left
      {{150, 125}, {20, 125}, 1, 1, 0.1, 3},     // right
      {{130, 110}, {130, 190}, 1, 3.9, 4, 0.1},  // top
      {{130, 140}, {130, 20}, 1, 1, 4, 0.1},     // bottom
  };
  for (const Case& c : cases) {
    preview.m_dFrameX = preview.m_dFrameY = 1;
    preview.m_dFrameWidth = 4;
    preview.m_dFrameHeight = 3;
    codes.clear();
    Drag(c.handle, c.to);
    EXPECT_NEAR(preview.m_dFrameX, c.x, 1e-9) << c.handle.x << "," << c.handle.y;
    EXPECT_NEAR(preview.m_dFrameY, c.y, 1e-9) << c.handle.x << "," << c.handle.y;
    EXPECT_NEAR(preview.m_dFrameWidth, c.w, 1e-9) << c.handle.x << "," << c.handle.y;
    EXPECT_NEAR(preview.m_dFrameHeight, c.h, 1e-9) << c.handle.x << "," << c.handle.y;
    EXPECT_EQ(codes, (std::vector<int>{1, 2}));
  }
  preview.m_dFrameHeight = 3;

  preview.m_dFrameX = 1;
  preview.m_dFrameWidth = 4;
  preview.m_dRefWidth = 10;
  preview.m_dRefHeight = 5;
  preview.m_bKeepAspect = 1;
  AddTail(3, 3.5, 3, 5, 3, 7);
  Drag(POINT{150, 140}, POINT{180, 170});  // right-bottom to x = 8 mm: width 7
  EXPECT_DOUBLE_EQ(preview.m_dFrameWidth, 7);
  EXPECT_DOUBLE_EQ(preview.m_dFrameHeight, 4);  // 3.5 rounded
  EXPECT_DOUBLE_EQ(preview.m_dFrameY, 1);
  // The tail scales with the frame from the first step.
  EXPECT_DOUBLE_EQ(preview.m_tails[0].x[2], 3 * 7.0 / 4);
  EXPECT_DOUBLE_EQ(preview.m_tails[0].y[2], 7 * 4.0 / 3);
}

TEST_F(TextFrameFixture, TailPointsAndCtrl) {
  // d1 = 2 and L = 4 make the middle follow its far end by a third of the step.
  struct Case {
    POINT from, to;
    bool ctrl;
    PKWTextFrameTail want;
  } cases[] = {
      {{110, 140}, {120, 150}, false, {{1, 1, 1}, {4, 6, 8}}},  // point 0 drags the whole tail
      {{110, 140}, {120, 150}, true, {{1, 0, 0}, {4, 5, 7}}},   // with Ctrl only point 0
      {{110, 180}, {113, 180}, false, {{0, 0.1, 0.3}, {3, 5, 7}}},
      {{110, 180}, {113, 180}, true, {{0, 0, 0.3}, {3, 5, 7}}},
      {{110, 160}, {112, 160}, false, {{0, 0.2, 0}, {3, 5, 7}}},
  };
  for (const Case& c : cases) {
    preview.m_tails.SetSize(0);
    AddTail(0, 3, 0, 5, 0, 7);
    codes.clear();
    HoldKey(VK_CONTROL, c.ctrl);
    Drag(c.from, c.to);
    HoldKey(VK_CONTROL, false);
    const PKWTextFrameTail& t = preview.m_tails[0];
    for (int p = 0; p < 3; ++p) {
      EXPECT_NEAR(t.x[p], c.want.x[p], 1e-9) << c.from.y << " " << c.ctrl << " point " << p;
      EXPECT_NEAR(t.y[p], c.want.y[p], 1e-9) << c.from.y << " " << c.ctrl << " point " << p;
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 2}));
  }
}

TEST_F(TextFrameFixture, FrameAndTextMoveByTheWholeDrag) {
  Drag(POINT{140, 115}, POINT{160, 105});
  EXPECT_DOUBLE_EQ(preview.m_dFrameX, 3);
  EXPECT_DOUBLE_EQ(preview.m_dFrameY, 0);
  EXPECT_EQ(codes, (std::vector<int>{1}));  // moving the frame ends without code 2
  preview.m_bTextOnly = 1;
  Drag(POINT{125, 105}, POINT{135, 115});  // the text area now lies at (120, 120)
  EXPECT_DOUBLE_EQ(preview.m_dTextX, 2);
  Drag(POINT{125, 125}, POINT{135, 115});
  EXPECT_DOUBLE_EQ(preview.m_dTextX, 3);
  EXPECT_DOUBLE_EQ(preview.m_dTextY, 1);
  EXPECT_DOUBLE_EQ(preview.m_dFrameX, 4);  // the frame moves with the text
  EXPECT_DOUBLE_EQ(preview.m_dFrameY, -1);
}

TEST_F(TextFrameFixture, ShiftOrNoInteractionLeavesTheFrame) {
  HoldKey(VK_SHIFT, true);
  Drag(POINT{150, 140}, POINT{190, 190});
  HoldKey(VK_SHIFT, false);
  EXPECT_DOUBLE_EQ(preview.m_dFrameWidth, 4);
  preview.SetInteractive(0);
  Drag(POINT{150, 140}, POINT{190, 190});
  EXPECT_DOUBLE_EQ(preview.m_dFrameWidth, 4);
  EXPECT_TRUE(codes.empty());
}

TEST_F(TextFrameFixture, RightClickOnATailPointDeletesIt) {
  AddTail(0, 3, 0, 5, 0, 7);
  AddTail(4, 3, 5, 5, 6, 7);
  SetFocus(dialog.hwnd);
  for (BYTE k : {VK_ESCAPE}) {
    keybd_event(k, 0, 0, 0);
    keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
  }
  SendMessageA(preview.GetHandle(), WM_RBUTTONUP, 0, MAKELONG(170, 180));  // second tail, far end
  EXPECT_EQ(preview.m_tails.GetCount(), 2);
  for (BYTE k : {VK_DOWN, VK_RETURN}) {
    keybd_event(k, 0, 0, 0);
    keybd_event(k, 0, KEYEVENTF_KEYUP, 0);
  }
  SendMessageA(preview.GetHandle(), WM_RBUTTONUP, 0, MAKELONG(170, 180));
  ASSERT_EQ(preview.m_tails.GetCount(), 1);
  EXPECT_DOUBLE_EQ(preview.m_tails[0].x[0], 0);  // the first tail stays
  EXPECT_EQ(preview.m_nSelectedTail, -1);
  EXPECT_EQ(codes, (std::vector<int>{3}));
}

TEST_F(TextFrameFixture, DrawsFrameHandlesTailsAndText) {
  AddTail(0, 3, 0, 5, 0, 7);
  PKWTextFramePicture text;
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } info{};
  info.h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 8, 8, 1, 1};
  void* bits = nullptr;
  HBITMAP mono = CreateDIBSection(nullptr, (BITMAPINFO*)&info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(mono && bits);
  std::memset(bits, 0, 32);  // all index 0: ink
  text.bitmap.Attach(mono);
  text.ink = RGB(10, 200, 30);
  preview.m_pTextImage = &text;
  preview.RedrawPreview();
  GdiCanvas c(200, 200);
  BitBlt(c.dc, 0, 0, 200, 200, preview.GetPictureDC(), 0, 0, SRCCOPY);
  EXPECT_EQ(c.at(120, 110), (COLORREF)0xFF0000);  // frame outline
  EXPECT_EQ(c.at(100, 100), (COLORREF)0xFF0000);  // page outline
  EXPECT_EQ(c.at(146, 121), (COLORREF)0xC0C0C0);  // right handle's frame
  EXPECT_EQ(c.at(149, 124), RGB(255, 255, 255));  // and its white inside
  EXPECT_EQ(c.at(110, 150), (COLORREF)0x0000FF);  // the tail's line
  EXPECT_EQ(c.at(125, 125), RGB(10, 200, 30));    // the text picture in its ink
  EXPECT_EQ(c.at(60, 60), GetSysColor(COLOR_BTNFACE));

  text.ink = 0;
  text.paper = RGB(255, 255, 255);  // pure white stays visible as near-white
  std::memset(bits, 0xFF, 32);  // all index 1: paper
  preview.RedrawPreview();
  BitBlt(c.dc, 0, 0, 200, 200, preview.GetPictureDC(), 0, 0, SRCCOPY);
  EXPECT_EQ(c.at(125, 125), RGB(254, 254, 254));
  preview.m_pTextImage = nullptr;
}

}  // namespace
