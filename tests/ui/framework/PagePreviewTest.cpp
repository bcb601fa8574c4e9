#include <gtest/gtest.h>

#include <memory>

#include "PKWPagePreviewCtrl.h"
#include "win32/user.h"

namespace {

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// A page of the given size whose picture, when it has one, is painted green
// wherever the window asks for it.
struct FakePage : PKPagePreviewSource {
  SIZE paper{};
  double base = 600;
  int renders = 0, pages = 0, fail = 0, hasFolder = 0;
  RECT folder{};
  bool picture = false;
  PKPagePreviewRender last;
  RECT lastArea{};
  double GetBaseResolution() const override { return base; }
  SIZE GetPaperSize() const override { return paper; }
  int Render(const PKPagePreviewRender& render) override {
    ++renders;
    last = render;
    if (render.area) lastArea = *render.area;
    picture = !fail;
    return picture ? 1 : 0;
  }
  int HasPicture() const override { return picture; }
  SIZE GetPictureSize() const override { return SIZE{}; }
  void DrawPicture(HDC dc, const RECT& to, const RECT&) override {
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(dc, &to, green);
    DeleteObject(green);
  }
  void DrawPage(HDC, const RECT&) override { ++pages; }
  int GetEnteredFolderRect(RECT* out) const override {
    if (hasFolder) *out = folder;
    return hasFolder;
  }
};

struct Host {
  HWND hwnd;
  Host() {
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "PagePreviewTestHost";
      return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    hwnd = CreateWindowExA(0, "PagePreviewTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 800, 0, 0, 0, 0);
  }
  ~Host() { DestroyWindow(hwnd); }
};

struct PagePreview : ::testing::Test {
  Host host;
  FakePage page;
  std::unique_ptr<PKWPagePreviewCtrl> preview = std::make_unique<PKWPagePreviewCtrl>();
  void TearDown() override {
    if (preview->GetHandle()) DestroyWindow(preview->GetHandle());
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Pump();
  }
  // Made with a client area of exactly width x height.
  void Make(int width, int height) {
    preview->SetSource(&page, 150);
    ASSERT_EQ(preview->CreatePreview(host.hwnd, 7, 0, 0, width, height), 1);
    RECT client{};
    GetClientRect(preview->GetHandle(), &client);
    SetWindowPos(preview->GetHandle(), nullptr, 0, 0, 2 * width - client.right, 2 * height - client.bottom,
                 SWP_NOZORDER | SWP_NOMOVE);
    ShowWindow(preview->GetHandle(), SW_SHOW);
  }
  HWND Wnd() { return preview->GetHandle(); }
  COLORREF BufferPixel(POINT p) { return GetPixel(preview->GetPictureDC(), p.x, p.y); }
  POINT ClientCentre() {
    RECT c{};
    GetClientRect(Wnd(), &c);
    return POINT{c.right / 2, c.bottom / 2};
  }
};

TEST_F(PagePreview, FitsThePaperByItsLongerSideAndClampsZooms) {
  page.paper = SIZE{4961, 7016};
  Make(300, 400);
  EXPECT_EQ(page.renders, 1);  // made with the window
  preview->ZoomToFit();
  EXPECT_EQ(preview->GetZoom(), 5);  // 7016 x 6 % = 421 reaches 400; 5 % fits
  // The paper's centre is the window's centre.
  const POINT mid = preview->PageToWindow(POINT{4961 / 2, 7016 / 2});
  EXPECT_EQ(mid.x, ClientCentre().x);
  EXPECT_EQ(mid.y, ClientCentre().y);
  struct Case {
    int asked, got;
  } cases[] = {{0, 1}, {-5, 1}, {150, 100}, {37, 37}};
  for (const Case& c : cases) {
    preview->SetZoom(c.asked);
    EXPECT_EQ(preview->GetZoom(), c.got) << c.asked;
  }
  // SetZoom keeps the page point under the centre; SetZoomAt centres the point given.
  preview->SetZoomAt(POINT{1000, 2000}, 20);
  POINT at = preview->PageToWindow(POINT{1000, 2000});
  EXPECT_EQ(at.x, ClientCentre().x);
  EXPECT_EQ(at.y, ClientCentre().y);
  preview->SetZoom(40);
  at = preview->WindowToPage(ClientCentre());
  EXPECT_NEAR(at.x, 1000, 3);
  EXPECT_NEAR(at.y, 2000, 3);
  // A wide paper compares the widths; no paper gives 24 %.
  page.paper = SIZE{1000, 100};
  preview->SetSource(&page, 150);
  preview->ZoomToFit();
  EXPECT_EQ(preview->GetZoom(), 29);  // 1000 x 30 % = 300
  page.paper = SIZE{};
  preview->SetSource(&page, 150);
  preview->ZoomToFit();
  EXPECT_EQ(preview->GetZoom(), 24);
}

TEST_F(PagePreview, FolderZoomAndFrames) {
  page.paper = SIZE{1000, 1000};
  Make(200, 200);
  // Without an entered folder the paper is fitted.
  preview->ZoomToFolder();
  EXPECT_EQ(preview->GetZoom(), 20);
  page.hasFolder = 1;
  page.folder = RECT{0, 0, 500, 400};  // 200 / 500 and 200 / 400: the smaller
  preview->ZoomToFolder();
  EXPECT_EQ(preview->GetZoom(), 40);
  page.folder = RECT{400, 400, 600, 500};
  preview->ZoomToFolder();
  EXPECT_EQ(preview->GetZoom(), 100);  // never beyond 100 %
  page.folder = RECT{100, 100, 300, 300};
  preview->SetZoomAt(POINT{200, 200}, 10);
  // The picture fills the paper, the folder is framed red, the paper blue,
  // and the page's crop marks are drawn.
  page.pages = 0;
  preview->Refresh();
  EXPECT_EQ(page.pages, 1);
  RECT paper{0, 0, 1000, 1000}, folder = page.folder;
  preview->MapRect(&paper);
  preview->MapRect(&folder);
  EXPECT_EQ(BufferPixel(POINT{paper.left + 30, paper.top + 3}), RGB(0, 255, 0));
  EXPECT_EQ(BufferPixel(POINT{paper.left, paper.top + 50}), RGB(0, 0, 255));
  EXPECT_EQ(BufferPixel(POINT{folder.left, folder.top + 5}), RGB(255, 0, 0));
  EXPECT_EQ(BufferPixel(POINT{folder.left + 1, folder.top + 5}), RGB(255, 0, 0));
  EXPECT_EQ(BufferPixel(POINT{paper.left - 3, paper.top + 50}), GetSysColor(COLOR_BTNFACE));
  // Off the paper the folder frames nothing and zooms to 1 %.
  page.folder = RECT{2000, 2000, 2100, 2100};
  preview->ZoomToFolder();
  EXPECT_EQ(preview->GetZoom(), 1);
  // The picture hidden: the paper is white.
  preview->SetZoom(10);
  preview->ShowImage(0);
  preview->MapRect(&(paper = RECT{0, 0, 1000, 1000}));
  EXPECT_EQ(BufferPixel(POINT{paper.left + 30, paper.top + 3}), RGB(255, 255, 255));
}

TEST_F(PagePreview, AreaModeRendersTheAreaAndScrollsOverItOnly) {
  page.paper = SIZE{4000, 4000};
  Make(200, 200);
  preview->SetArea(1, RECT{1000, 1000, 1400, 1200});
  preview->SetRenderMode(0);
  preview->SetRenderFlags(3);
  ASSERT_EQ(preview->Rerender(), 1);
  EXPECT_EQ(page.lastArea.left, 1000);
  EXPECT_EQ(page.lastArea.bottom, 1200);
  EXPECT_EQ(page.last.flags, 3);
  EXPECT_EQ(page.last.resolution, 150);
  page.pages = 0;
  preview->SetZoomAt(POINT{200, 100}, 50);
  EXPECT_EQ(page.pages, 0);  // no crop marks in area mode
  SCROLLINFO si{sizeof si, SIF_ALL};
  GetScrollInfo(Wnd(), SB_HORZ, &si);
  EXPECT_EQ(si.nMax, 200 + 300);  // the area at 50 % and one and a half client widths
  EXPECT_EQ((int)si.nPage, 200);
  // Scrolling beyond the end, by the thumb or by dragging, stops at max - page + 1.
  SendMessageA(Wnd(), WM_HSCROLL, MAKELONG(SB_THUMBPOSITION, 5000), 0);
  EXPECT_EQ(GetScrollPos(Wnd(), SB_HORZ), 301);
  GetScrollInfo(Wnd(), SB_VERT, &si);
  const int vmax = si.nMax - (int)si.nPage + 1;
  SendMessageA(Wnd(), WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 0), 0);
  POINT release{50, 10};
  ClientToScreen(Wnd(), &release);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Pump();
  SetCursorPos(release.x, release.y);
  SendMessageA(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(50, 190));  // dragged 180 up
  EXPECT_EQ(GetScrollPos(Wnd(), SB_VERT), std::min(180, vmax));
  SendMessageA(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(50, 190));
  EXPECT_EQ(GetScrollPos(Wnd(), SB_VERT), vmax);
  // Line steps move by one.
  SendMessageA(Wnd(), WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(GetScrollPos(Wnd(), SB_VERT), vmax - 1);
}

TEST_F(PagePreview, RenderingFailuresRefuseTheWindowOrLeaveAWhitePaper) {
  page.paper = SIZE{1000, 1000};
  page.fail = 1;
  preview->SetSource(&page, 150);
  EXPECT_EQ(preview->CreatePreview(host.hwnd, 7, 0, 0, 200, 200), 0);
  EXPECT_FALSE(preview->GetHandle() && IsWindow(preview->GetHandle()));
  preview = std::make_unique<PKWPagePreviewCtrl>();
  page.fail = 0;
  Make(200, 200);
  page.fail = 1;
  EXPECT_EQ(preview->Rerender(), 0);
  RECT paper{0, 0, 1000, 1000};
  preview->MapRect(&paper);
  EXPECT_EQ(BufferPixel(POINT{paper.left + 30, paper.top + 3}), RGB(255, 255, 255));
}

}  // namespace
