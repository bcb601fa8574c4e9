/*
 * Drives two colour icon controls through real window messages and compares painted pixels,
 * selection state, notifications and tip text with expected values. A fake colour host supplies
 * the tool state, so a test sets its fields and the next paint or tip request is answered from
 * them. A parent window records what the controls send. Pixel checks repaint first, which lets
 * tests assign control fields directly without invalidating anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKServices.h"
#include "PKWColorIconCtrl.h"
#include "PKWTransIconCtrl.h"
#include "PkColourControlHost.h"
#include "kxwWindowState.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"

namespace {

struct ColourIconFixture : ::testing::Test {
  // Must precede the scope: members are destroyed in reverse order, so the services stop pointing
  // at this object before it goes.
  PkFakeColorHost colours;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.colorHost = &colours; })};
  PKWColorIconCtrl icon;
  PKWTransIconCtrl trans;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{300, 200};
  // Both icons are 30 by 30 pixels, since RECT holds edges and not sizes. The ids 107 and 109 tell
  // their notifications apart later. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(icon.Create(host.hwnd, 107, RECT{10, 10, 40, 40}), 1);
    ASSERT_EQ(trans.Create(host.hwnd, 109, RECT{50, 10, 80, 40}), 1);
  }
  static COLORREF Px(PKWColorIconCtrl& c, int x, int y) {
    PkColourControlHost::Paint(c.GetHandle());
    return PkColourControlHost::Pixel(c.GetHandle(), x, y);
  }
  // The text sent in reply to the tool tip's request for it.
  std::string TipText(PKWColorIconCtrl& c) {
    // Zeroed so that a request nobody fills in reads back as an empty string.
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = c.toolTip.GetHandle();
    info.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(c.GetHandle(), WM_NOTIFY, 0, (LPARAM)&info);
    return info.szText;
  }
  // The literals here are UTF-8 while the controls hold ANSI text, so expected strings are
  // converted before comparing.
  static std::string Ansi(const char* utf8) { return pkUtf8ToAnsi(utf8); }
};

// Cells: R = (1, 1, 29, 29); the first cell spans (2, 2) .. (7, 7); cells alternate every 5 pixels.
TEST_F(ColourIconFixture, FullOpacityMakesBothCellKindsAlike) {
  // Colours keep red in the low byte, so 0x0000FF is red. Full black reads 1 in each channel, not
  // 0, and a channel already at 255 stays there.
  struct Case {
    uint32_t colour;
    COLORREF cell;
  };
  for (const Case& c : {Case{0x000000, RGB(1, 1, 1)}, Case{0xFFFFFF, RGB(255, 255, 255)},
                        Case{0x0000FF, RGB(255, 1, 1)}}) {
    icon.color = c.colour;
    EXPECT_EQ(Px(icon, 3, 3), c.cell);
    EXPECT_EQ(Px(icon, 8, 3), c.cell);
  }
  EXPECT_EQ(Px(icon, 1, 10), RGB(100, 100, 100));  // the frame
  EXPECT_EQ(Px(icon, 0, 10), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ColourIconFixture, LayerOpacityLightensTheInkOverACheckerboard) {
  colours.tool.hasColorParam = 1;
  colours.tool.hasLayer = 1;
  colours.tool.layerAlpha = 0;  // no ink at all: grey and white cells whatever the colour
  icon.color = 0x000000;
  EXPECT_EQ(Px(icon, 3, 3), RGB(192, 192, 192));
  EXPECT_EQ(Px(icon, 8, 3), RGB(255, 255, 255));
  EXPECT_EQ(Px(icon, 3, 8), RGB(255, 255, 255));
  // One cell across and one down changes parity twice, so this cell is grey like the first.
  EXPECT_EQ(Px(icon, 8, 8), RGB(192, 192, 192));
  // Black ink is subtracted from the paper: 224 - 127 = 97 on grey and 255 - 127 = 128 on white.
  colours.tool.layerAlpha = 128;  // s = 128, ink 127; grey paper 224
  EXPECT_EQ(Px(icon, 3, 3), RGB(97, 97, 97));
  EXPECT_EQ(Px(icon, 8, 3), RGB(128, 128, 128));
  colours.tool.hasLayer = 0;  // colour parameters but no layer: full opacity
  EXPECT_EQ(Px(icon, 3, 3), RGB(1, 1, 1));
}

TEST_F(ColourIconFixture, GreyToolTakesThePaletteLevelOrPaintsNothing) {
  colours.tool.toolKind = 36;
  icon.color = 0x000000;
  EXPECT_EQ(Px(icon, 10, 10), GetSysColor(COLOR_BTNFACE));  // no colour palette
  colours.tool.hasPalette = 1;
  // Level 0 gives a bare checkerboard although the colour is black, so the palette level decides
  // the ink here.
  colours.tool.grayLevel = 0.0;
  EXPECT_EQ(Px(icon, 3, 3), RGB(192, 192, 192));
  EXPECT_EQ(Px(icon, 8, 3), RGB(255, 255, 255));
}

// Column 2 lies just inside the grey frame: it shows the cell until the icon is selected, then the
// red frame. Disabling wins over the selection, which is still set when the last two pixels are
// read.
TEST_F(ColourIconFixture, SelectionFrameAndDisabledEdge) {
  icon.color = 0xFFFFFF;
  EXPECT_EQ(Px(icon, 2, 10), RGB(255, 255, 255));
  icon.selected = 1;
  EXPECT_EQ(Px(icon, 2, 10), RGB(255, 0, 0));
  EXPECT_EQ(Px(icon, 3, 10), RGB(255, 0, 0));  // pen 2
  icon.enabled = 0;
  EXPECT_EQ(Px(icon, 10, 10), GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(Px(icon, 1, 10), GetSysColor(COLOR_BTNFACE));  // the etched edge
}

TEST_F(ColourIconFixture, TransparentIconShowsABareCheckerboard) {
  trans.color = 0x000000;
  EXPECT_EQ(Px(trans, 3, 3), RGB(192, 192, 192));
  EXPECT_EQ(Px(trans, 8, 3), RGB(255, 255, 255));
  EXPECT_EQ(Px(trans, 8, 8), RGB(192, 192, 192));
  // R excludes its right and bottom edges at 29, so 28 is the last row and column it covers.
  EXPECT_EQ(Px(trans, 28, 28), RGB(100, 100, 100));  // the frame's corner, inside the client
}

TEST_F(ColourIconFixture, PressSelectsAndNotifiesDoubleClickBringsUpThePalette) {
  // The cast gives both list elements one type, which a braced list in a range-based for needs.
  for (PKWColorIconCtrl* c : {&icon, static_cast<PKWColorIconCtrl*>(&trans)}) {
    SendMessageA(c->GetHandle(), WM_LBUTTONDOWN, 0, 0);
    SendMessageA(c->GetHandle(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(c->selected, 1);
  }
  // One code per icon although each got a press and a release. The ASSERT also guards the indexing
  // below.
  ASSERT_EQ(host.Codes(), (std::vector<UINT>{1, 1}));
  EXPECT_EQ(host.events[0].id, 107u);
  EXPECT_EQ(host.events[1].id, 109u);
  EXPECT_EQ((HWND)host.events[1].lParam, trans.GetHandle());
  // Cleared so that the double click has to set it again by itself.
  icon.selected = 0;
  SendMessageA(icon.GetHandle(), WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(icon.selected, 1);
  EXPECT_EQ(colours.paletteCalls, 1);
  EXPECT_EQ(host.Codes().size(), 2u);  // no notification for the double click

  // A disabled icon does nothing.
  host.events.clear();
  icon.enabled = trans.enabled = 0;
  icon.selected = trans.selected = 0;
  for (PKWColorIconCtrl* c : {&icon, static_cast<PKWColorIconCtrl*>(&trans)}) {
    SendMessageA(c->GetHandle(), WM_LBUTTONDOWN, 0, 0);
    SendMessageA(c->GetHandle(), WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(c->selected, 0);
  }
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(colours.paletteCalls, 1);
}

TEST_F(ColourIconFixture, TipTextSplitsBetweenStatusBarAndToolTip) {
  ASSERT_TRUE(icon.toolTip.GetHandle());  // made when the icon was created
  EXPECT_EQ(icon.SetTipTextFromResource(5330), 1);
  colours.tool.hasColorParam = 1;
  colours.tool.hasLayer = 1;
  colours.tool.layerAlpha = 128;
  colours.tool.opacityPercent = 80;
  colours.tool.hasPalette = 1;
  colours.tool.grayLevel = 0.5;
  KxString text;
  icon.GetTipText(&text);
  // The head before the line feed takes 80 from opacityPercent and 50 from grayLevel 0.5. The tool
  // tip gets only the part after the line feed.
  EXPECT_EQ(std::string(text.GetStr()),
            Ansi("现在工具的不透明度[80 %] x 灰色调色板的浓度[50 %]\n黑 描画浓度[50 %]"));
  EXPECT_EQ(TipText(icon), Ansi("黑 描画浓度[50 %]"));

  // The host stands in as main window to receive the status bar messages: 2025 with the head when
  // the tip shows, 2024 with the icon's handle when it pops.
  kxwSetMainWnd(host.hwnd, nullptr);
  host.textMessages = {2025};
  NMHDR show{icon.toolTip.GetHandle(), 0, TTN_SHOW};
  SendMessageA(icon.GetHandle(), WM_NOTIFY, 0, (LPARAM)&show);
  NMHDR pop{icon.toolTip.GetHandle(), 0, TTN_POP};
  SendMessageA(icon.GetHandle(), WM_NOTIFY, 0, (LPARAM)&pop);
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0].message, 2025u);
  EXPECT_EQ(host.events[0].text, Ansi("现在工具的不透明度[80 %] x 灰色调色板的浓度[50 %]"));
  EXPECT_EQ(host.events[1].message, 2024u);
  EXPECT_EQ((HWND)host.events[1].wParam, icon.GetHandle());

  // Without tool colour parameters or a palette the tip has no head and no line feed.
  colours.tool = PKWToolColorState{};
  host.events.clear();
  SendMessageA(icon.GetHandle(), WM_NOTIFY, 0, (LPARAM)&show);
  EXPECT_TRUE(host.events.empty());  // no head, no line feed: nothing for the status bar
  EXPECT_EQ(TipText(icon), Ansi("黑"));
  // The main window setting outlives the fixture, so it is cleared before the host window is
  // destroyed.
  kxwSetMainWnd(nullptr, nullptr);
}

// szText holds 80 bytes including the terminator, which leaves 79. The single-byte "a" makes that
// limit fall between characters: 1 + 39 x 2 = 79.
TEST_F(ColourIconFixture, LongTipsAreCutToTheBufferOnACharacterBoundary) {
  std::string name = "a";
  for (int i = 0; i < 60; ++i) name += Ansi("黑");  // 1 + 120 bytes
  icon.text = name.c_str();
  const std::string shown = TipText(icon);
  EXPECT_EQ(shown.size(), 79u);  // 1 + 39 characters of 2 bytes
  EXPECT_EQ(shown, name.substr(0, 79));
  EXPECT_EQ(TipText(trans), "");
  trans.text = "x";
  EXPECT_EQ(TipText(trans), "x");
}

}  // namespace
