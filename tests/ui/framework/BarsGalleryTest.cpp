// The framework's own controls on one window, written to
// build/controls_gallery_bars.png for a person to look at: a docked tool bar, a
// pane with its caption, a balloon frame preview and the status bar with a
// progress bar. A few pixels are checked so a control that stops painting is
// noticed.
#include <gtest/gtest.h>

#include <string>

#include "GalleryPanels.h"
#include "KxWDialogBar.h"
#include "KxWDialogBarBase.h"
#include "KxWMessageLoop.h"
#include "KxWModelessDialogImplT.h"
#include "PKWPaneCaption.h"
#include "PKWProgressStatusBar.h"
#include "PKWTextFramePreviewCtrl.h"
#include "win32/gdi_user.h"
#include "win32/user.h"

namespace {

struct Loop : KxWMessageLoop {};

struct ToolButtons : KxWModelessDialogImplT<KxWindow> {
  PkDialogTemplate tpl;
  ToolButtons() {
    tpl.style = WS_CHILD;
    tpl.cx = 120;
    tpl.cy = 14;
    const char* names[] = {"New", "Open", "Save"};
    for (int i = 0; i < 3; ++i) {
      PkDialogItemTemplate it;
      it.style = WS_CHILD | WS_VISIBLE;
      it.x = (SHORT)(2 + 38 * i);
      it.y = 2;
      it.cx = 36;
      it.cy = 10;
      it.id = (DWORD)(100 + i);
      it.className = "BUTTON";
      it.text = names[i];
      tpl.items.push_back(it);
    }
  }
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
};

PKWPaneCaption* g_caption = nullptr;

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT && g_caption) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    g_caption->DrawItem(&ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

// A docked tool bar, a pane with its caption, a balloon frame preview and the
// status bar with a progress bar on one window.
void BarsGallery(PkGalleryShot& shot) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = HostProc;
  wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
  wc.lpszClassName = "BarsGalleryHost";
  RegisterClassExA(&wc);
  HWND host = CreateWindowExA(0, "BarsGalleryHost", "Framework", WS_POPUP | WS_VISIBLE, 0, 0, 520, 360, 0, 0,
                              0, 0);

  Loop loop;
  ToolButtons buttons;
  KxWDialogBar bar;
  KxWDialogBarBase bars;
  ASSERT_EQ(bars.AddDialogBar(&bar, &buttons, &loop, host, 1, 0, 0, "Tools"), 1);
  KxWDialogBarPlacement docked{0, 0, 0, 0, 1, 1, 0};
  bar.SetPlacement(&docked);

  HWND pane = CreateWindowExA(WS_EX_CLIENTEDGE, "STATIC", "", WS_CHILD | WS_VISIBLE, 8, 70, 200, 220, host, 0, 0, 0);
  PKWPaneCaption caption;
  caption.m_pane.Attach(pane);
  caption.m_title = "Pane caption with a long title";
  caption.m_hFont = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  caption.m_nState = PKWPaneCaption::kHover;
  g_caption = &caption;

  PKWTextFramePreviewCtrl preview;
  preview.m_nResolution = 254;
  preview.m_paper = SIZE{600, 800};
  preview.m_nScale = 25;
  preview.m_ptScroll = POINT{75, 100};  // the page centred
  ASSERT_EQ(preview.Create(host, WS_CHILD | WS_VISIBLE, 0, (HMENU)50, nullptr, 230, 50, 280, 250), 1);
  preview.m_dFrameX = 10;
  preview.m_dFrameY = 12;
  preview.m_dFrameWidth = 30;
  preview.m_dFrameHeight = 20;
  preview.m_dTextX = 16;
  preview.m_dTextY = 16;
  preview.m_dTextWidth = 18;
  preview.m_dTextHeight = 12;
  preview.m_nTextAreaSetting = 1;
  preview.m_tails.Add(PKWTextFrameTail{{8, 4, -6}, {20, 30, 40}});
  preview.RedrawPreview();

  PKWProgressStatusBar status;
  ASSERT_EQ(status.Create(host, WS_CHILD | WS_VISIBLE, 0, 101, "", 0, 0, 0, 0), 1);
  ASSERT_EQ(status.ShowProgress(10, "Converting pages"), 1);
  for (int i = 0; i < 6; ++i) status.StepProgress();

  RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  EXPECT_TRUE(shot.Add(host));

  HDC dc = GetDC(host);
  EXPECT_EQ(GetPixel(dc, 8, 50), GetSysColor(COLOR_3DDKSHADOW));  // the caption's frame
  EXPECT_EQ(GetPixel(dc, 3, 3), GetSysColor(COLOR_BTNHIGHLIGHT));  // the tool bar's gripper
  ReleaseDC(host, dc);
  g_caption = nullptr;
  DestroyWindow(host);
}

namespace {

TEST(BarsGallery, ToolBarCaptionPreviewAndProgress) {
  PkGalleryShot shot;
  BarsGallery(shot);
  EXPECT_TRUE(shot.Save(std::string(PK_BINARY_DIR) + "/controls_gallery_bars.png"));
}

}  // namespace
