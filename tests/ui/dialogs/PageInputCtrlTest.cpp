/*
 * Runs the page input panel inside a real host window and checks how it shows, corrects and hands
 * back a page description. The fixture puts a PKPageInfo and a set of mode bits into the control
 * before its window is created; the tests then type, click or set text in the live controls and
 * read the outcome from m_pageInfo. Validate returns 1 when it accepts the fields and 0 when it
 * refuses them, after a beep or an alert. Beeps, alerts and host notifications are recorded
 * outside the control, so a test that opens the panel repeatedly or counts per step has to clear
 * them itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogsTestSupport.h"
#include "PKWPageInputCtrl.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::HostWindow;

namespace {

KxLength Mm(double v) { return KxLength(v, KxLength::kUnitMillimeter); }
double AsMm(const KxLength& l) { return l.GetAs(KxLength::kUnitMillimeter); }

// An A4 page at 600 dpi in millimetres with the given inner sizes on.
PKPageInfo A4Page() {
  PKPageInfo info;
  info.SetBaseResolution(600);
  info.SetPaper(PKPageInfo::kPaperA4, 0);
  info.SetUnit(KxLength::kUnitMillimeter);
  info.SetFinishDimensions(1);
  return info;
}

struct PageInputFixture : pktest::DialogTest {
  HostWindow host{500, 700};
  std::unique_ptr<PKWPageInputCtrl> ctrl = std::make_unique<PKWPageInputCtrl>();

  // A test may already have destroyed its last panel, hence the handle check. The child window has
  // to go before the base fixture clears up and while the host window still exists.
  void TearDown() override {
    if (ctrl->GetHandle()) ctrl->Destroy();
    pktest::DialogTest::TearDown();
  }
  // The page and the mode must be in place before Create, which builds the controls from them. The
  // notification count is zeroed afterwards so that filling the fields doesn't count as a change
  // by the user. One control object serves several openings, provided Destroy was called in
  // between. Create is checked with EXPECT because ASSERT can't be used in a function that returns
  // a value.
  HWND Open(const PKPageInfo& info, uint16_t mode = PKWPageInputCtrl::kStructure | PKWPageInputCtrl::kSizeEditable) {
    ctrl->m_pageInfo = info;
    ctrl->m_wMode = mode;
    EXPECT_EQ(ctrl->Create(host.hwnd), 1);
    HostWindow::ResetNotifications();
    return ctrl->GetHandle();
  }
  HWND Item(int id) { return GetDlgItem(ctrl->GetHandle(), id); }
  HWND Edit(PKWPageInputCtrl::Field f) { return ctrl->LengthEdit(f).GetHandle(); }
  std::string Text(PKWPageInputCtrl::Field f) { return pktest::ItemText(ctrl->GetHandle(), PKWPageInputCtrl::kEditIds[f]); }
  void Type(PKWPageInputCtrl::Field f, const char* text) { pktest::TypeInto(Edit(f), text); }
  // The resolution box is an extended combo box; its text lives in an inner edit control, which
  // has to be asked for by message before text can be read or set.
  HWND ResolutionEdit() {
    return (HWND)SendMessageA(Item(PKWPageInputCtrl::kResolutionBox), CBEM_GETEDITCONTROL, 0, 0);
  }
};

// The tolerance excludes its limit: 209.01 mm is 0.99 mm short of 210 and still counts as A4,
// while 211 mm is exactly 1 mm over and becomes a custom size. Width and height are not swapped
// for the comparison, so 297 x 210 is custom too.
TEST_F(PageInputFixture, PaperPresetIsMatchedWithinOneMillimetrePortraitOnly) {
  struct Case {
    double w, h;
    const char* preset;
  };
  const std::string custom = pkUtf8ToAnsi("自定义"), postcard = pkUtf8ToAnsi("明信片");
  const Case cases[] = {
      {210, 297, "A4"},  {210.5, 297, "A4"}, {209.01, 296.5, "A4"}, {211, 297, nullptr},
      {297, 210, nullptr}, {257, 364, "B4"}, {100, 148, "postcard"}, {297, 420, "A3"},
  };
  for (const Case& c : cases) {
    PKPageInfo info = A4Page();
    info.SetPageSize(Mm(c.w), Mm(c.h));
    Open(info);
    // A null preset stands for the custom entry, and "postcard" is exchanged for the translated
    // entry, as the list text is compared in the ANSI code page.
    const std::string expected = !c.preset ? custom : std::string(c.preset) == "postcard" ? postcard : c.preset;
    EXPECT_EQ(pktest::SelectedText(Item(PKWPageInputCtrl::kPaperBox)), expected) << c.w << " x " << c.h;
    ctrl->Destroy();
  }
}

TEST_F(PageInputFixture, SpreadIsEditedAsOnePageAndComesBackAsItWas) {
  PKPageInfo spread = A4Page();
  // Structure 0 is the spread and 1 the single page. m_pageInfo holds the whole 420 mm throughout,
  // although the width field shows 210.
  spread.SetSpread(0, 1);  // 420 mm wide
  // With the structure choice the width shows one page, and "spread" gives the spread back.
  HWND h = Open(spread);
  EXPECT_EQ(Text(PKWPageInputCtrl::kPaperW), "210.00 mm");
  EXPECT_EQ(IsDlgButtonChecked(h, PKWPageInputCtrl::kSpreadRadio), BST_CHECKED);
  // With the spread button still checked, validation doubles the 210 mm in the field back to 420.
  // Without that, opening and accepting a spread would halve it.
  ASSERT_EQ(ctrl->Validate(), 1);
  EXPECT_EQ(ctrl->m_pageInfo.GetStructure(), 0);
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetPageWidth()), 420);
  // "Single page" makes one page of half the spread's width.
  CheckRadioButton(h, PKWPageInputCtrl::kSingleRadio, PKWPageInputCtrl::kSpreadRadio, PKWPageInputCtrl::kSingleRadio);
  // CheckRadioButton sets the marks without sending a click, so validation has to read the buttons
  // itself to notice the new structure.
  ASSERT_EQ(ctrl->Validate(), 1);
  EXPECT_EQ(ctrl->m_pageInfo.GetStructure(), 1);
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetPageWidth()), 210);
  ctrl->Destroy();

  // Without the choice the whole spread is shown and kept.
  h = Open(spread, PKWPageInputCtrl::kSizeEditable);
  // Without the structure bit the radio buttons don't exist in the panel, so there is nothing to
  // ask whether 210 mm would mean a page or half a spread.
  EXPECT_FALSE(GetDlgItem(h, PKWPageInputCtrl::kSpreadRadio));
  EXPECT_EQ(Text(PKWPageInputCtrl::kPaperW), "420.00 mm");
  ASSERT_EQ(ctrl->Validate(), 1);
  EXPECT_EQ(ctrl->m_pageInfo.GetStructure(), 0);
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetPageWidth()), 420);
}

TEST_F(PageInputFixture, ResolutionMustBeEven) {
  Open(A4Page());
  SetWindowTextA(ResolutionEdit(), "601");
  // An odd value is refused once even though the panel can correct it: 601 becomes 602 in the
  // field, and the user gets to see the new number before a second validation accepts it.
  EXPECT_EQ(ctrl->Validate(), 0);
  ASSERT_EQ(pktest::Beeps().size(), 1u);
  EXPECT_EQ(pktest::Beeps()[0], (UINT)MB_ICONEXCLAMATION);
  // The correction is signalled by the beep alone, with no message box to close.
  EXPECT_TRUE(pktest::Alerts().empty());
  char text[32] = "";
  GetWindowTextA(ResolutionEdit(), text, sizeof text);
  EXPECT_STREQ(text, "602 dpi");
  ASSERT_EQ(ctrl->Validate(), 1);
  EXPECT_DOUBLE_EQ(ctrl->m_pageInfo.GetBaseResolution(), 602);
}

TEST_F(PageInputFixture, PageBelow256PixelsIsRaisedToIt) {
  PKPageInfo info = A4Page();
  // At 72 dpi, 50 mm is about 142 pixels and falls below the minimum, while 297 mm is about 842
  // and passes. So the width is the one side to be raised.
  info.SetPageSize(Mm(50), Mm(297));
  // With the inner sizes off, the nesting rules for finish and frame stay out of this test.
  info.SetFinishDimensions(0);
  Open(info);
  SetWindowTextA(ResolutionEdit(), "72");
  EXPECT_EQ(ctrl->Validate(), 0);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("页面大小请设置256像素以上！"));
  EXPECT_EQ(Text(PKWPageInputCtrl::kPaperW), "90.31 mm");  // 256 pixels at 72 dpi
  // The corrected field is what validation takes the next time.
  ASSERT_EQ(ctrl->Validate(), 1);
  // Taken literally, 90.31 mm is 255.997 pixels. The conversion must yield 256 and not cut it to
  // 255, or the corrected field would be refused again.
  EXPECT_EQ(ctrl->m_pageInfo.GetPageWidth().GetAsPixel(72), 256);
}

// The rules work on both sides of the page. A 149 mm frame in a 182 mm finish leaves (182 - 149) /
// 2 = 16.5 mm per side, so an offset of 16 fits either way and 17 doesn't. The bleed counts twice:
// 206 + 2 * 5 = 216 mm exceeds the 210 mm paper, while 182 + 10 = 192 fits.
TEST_F(PageInputFixture, InnerFramesMustNest) {
  struct Case {
    const char* what;
    double finishW, frameW, frameH, offset, bleed;
    const char* alert;  // null: accepted
  };
  const Case cases[] = {
      {"frame moved 16 mm right", 182, 149, 219, 16, 5, nullptr},
      {"frame moved 16 mm left", 182, 149, 219, -16, 5, nullptr},
      {"frame beyond the right edge", 182, 149, 219, 17, 5, "正稿框不大于基本框一样，请设置！"},
      {"frame beyond the left edge", 182, 149, 219, -17, 5, "正稿框不大于基本框一样，请设置！"},
      {"finish plus bleed beyond the paper", 206, 149, 219, 0, 5, "正稿框的纸张尺寸比裁剪区宽度的数值小，请重新设置！"},
      {"frame wider than the finish", 182, 190, 219, 0, 5, "基本框比正稿框小，请重新设置！"},
      {"frame taller than the finish", 182, 149, 260, 0, 5, "基本框比正稿框小，请重新设置！"},
  };
  for (const Case& c : cases) {
    // The alert list outlives the panel, so an alert from the previous case would spoil the count.
    pktest::Alerts().clear();
    PKPageInfo info = A4Page();
    // The finish height is 257 mm in this whole table, which is what makes the 260 mm frame too
    // tall.
    info.SetFinishSize(Mm(c.finishW), Mm(257));
    info.SetFrameSize(Mm(c.frameW), Mm(c.frameH));
    info.SetFrameOffset(Mm(c.offset));
    info.SetBleed(Mm(c.bleed));
    Open(info);
    const int accepted = ctrl->Validate();
    if (c.alert) {
      EXPECT_EQ(accepted, 0) << c.what;
      ASSERT_EQ(pktest::Alerts().size(), 1u) << c.what;
      EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi(c.alert)) << c.what;
    } else {
      EXPECT_EQ(accepted, 1) << c.what;
      EXPECT_TRUE(pktest::Alerts().empty()) << c.what;
      // The sign of the offset must survive validation, since it tells left from right.
      EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetFrameOffset()), c.offset) << c.what;
    }
    ctrl->Destroy();
  }
}

TEST_F(PageInputFixture, ReadOnlyLeavesOnlyTheUnitAndAcceptsAsItIs) {
  PKPageInfo info = A4Page();
  // The read-only bit wins over the two editing bits given with it, apart from the resolution box
  // checked further down.
  HWND h = Open(info, PKWPageInputCtrl::kReadOnly | PKWPageInputCtrl::kStructure | PKWPageInputCtrl::kSizeEditable);
  for (int f = 0; f < PKWPageInputCtrl::kFieldCount; ++f) {
    // The fields are read-only rather than disabled, so the check looks at the style bit and not
    // at IsWindowEnabled.
    EXPECT_TRUE(GetWindowLongA(Edit((PKWPageInputCtrl::Field)f), GWL_STYLE) & ES_READONLY) << f;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, PKWPageInputCtrl::kButtonIds[f]))) << f;
  }
  for (int id : {PKWPageInputCtrl::kPaperBox, PKWPageInputCtrl::kFinishBox, PKWPageInputCtrl::kFrameBox,
                 PKWPageInputCtrl::kDimensionCheck, PKWPageInputCtrl::kSingleRadio, PKWPageInputCtrl::kSpreadRadio})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id))) << id;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, PKWPageInputCtrl::kUnitBox)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, PKWPageInputCtrl::kResolutionBox)));  // follows the size bit
  SetWindowTextA(ResolutionEdit(), "601");
  // In read-only mode validation accepts without taking over the fields: the odd 601 causes no
  // refusal, and the stored 600 stays.
  EXPECT_EQ(ctrl->Validate(), 1);
  EXPECT_DOUBLE_EQ(ctrl->m_pageInfo.GetBaseResolution(), 600);
  ctrl->Destroy();

  // Without size editing the resolution box and the paper are closed too.
  h = Open(info, PKWPageInputCtrl::kStructure);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, PKWPageInputCtrl::kResolutionBox)));
  EXPECT_FALSE(IsWindowEnabled(Edit(PKWPageInputCtrl::kPaperW)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, PKWPageInputCtrl::kPaperBox)));
  // The size bit covers the paper and the resolution; the finish size can still be edited without
  // it.
  EXPECT_TRUE(IsWindowEnabled(Edit(PKWPageInputCtrl::kFinishW)));
}

TEST_F(PageInputFixture, InnerSizesCheckBoxResetsOrDerivesTheFrames) {
  // Unticked on A4: ticking resets everything to the A4 preset.
  PKPageInfo info = A4Page();
  info.SetFinishDimensions(0);
  // A finish size off the preset makes the reset visible; left at the A4 values, the comparison
  // below would prove nothing.
  info.SetFinishSize(Mm(150), Mm(200));
  HWND h = Open(info);
  EXPECT_FALSE(IsWindowEnabled(Edit(PKWPageInputCtrl::kFinishW)));
  pktest::Click(h, PKWPageInputCtrl::kDimensionCheck);
  EXPECT_TRUE(IsWindowEnabled(Edit(PKWPageInputCtrl::kFinishW)));
  PKPageInfo preset = A4Page();
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetFinishWidth()), AsMm(preset.GetFinishWidth()));
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetFrameHeight()), AsMm(preset.GetFrameHeight()));
  // Ticking rewrites several fields, yet the host is told once.
  EXPECT_EQ(HostWindow::Notifications(), 1);
  ctrl->Destroy();

  // On a custom size the frames are derived from the page.
  info.SetPageSize(Mm(200), Mm(300));
  h = Open(info);
  pktest::Click(h, PKWPageInputCtrl::kDimensionCheck);
  // The expected frames come from PKPageInfo itself, applied to the same page, so panel and page
  // description must agree on the derivation.
  PKPageInfo derived = info;
  derived.SetFinishDimensions(1);
  derived.UpdateFrameLengths();
  EXPECT_NEAR(AsMm(ctrl->m_pageInfo.GetFinishWidth()), AsMm(derived.GetFinishWidth()), 1e-9);
  EXPECT_NEAR(AsMm(ctrl->m_pageInfo.GetFrameWidth()), AsMm(derived.GetFrameWidth()), 1e-9);
  EXPECT_EQ(Text(PKWPageInputCtrl::kFinishW), "170.00 mm");  // 200 - 2 * (0.05 * 200 + 5)
  ctrl->Destroy();

  // Unticking and validating makes finish and frame one page, bleed 0.
  PKPageInfo spread = A4Page();
  spread.SetSpread(0, 1);
  h = Open(spread);
  // The box starts out ticked here, so this click turns the inner sizes off.
  pktest::Click(h, PKWPageInputCtrl::kDimensionCheck);
  ASSERT_EQ(ctrl->Validate(), 1);
  const PKPageInfo& out = ctrl->m_pageInfo;
  EXPECT_EQ(out.GetFinishDimensions(), 0);
  EXPECT_DOUBLE_EQ(AsMm(out.GetPageWidth()), 420);
  // The page stays a 420 mm spread, but the effective finish is one page of it: 420 / 2 = 210 mm.
  EXPECT_NEAR(AsMm(out.GetEffectiveFinishWidth()), 210, 1e-9);
  EXPECT_NEAR(AsMm(out.GetEffectiveFrameHeight()), 297, 1e-9);
  EXPECT_DOUBLE_EQ(AsMm(out.GetEffectiveBleed()), 0);
}

TEST_F(PageInputFixture, ChangesAreToldToTheHostExceptUnitAndResolution) {
  HWND h = Open(A4Page());
  struct Step {
    const char* what;
    std::function<void()> act;
    int notified;
  };
  // The steps share one panel and build on each other. The unit is changed first, so the later
  // sizes are shown in centimetres, and the unreadable "abc" must leave the finish preset's width
  // of 128 mm standing for the checks after the loop.
  const Step steps[] = {
      {"unit", [&] { pktest::ChooseEntry(h, PKWPageInputCtrl::kUnitBox, 0); }, 0},
      {"resolution typed", [&] { pktest::TypeInto(ResolutionEdit(), "300"); }, 0},
      {"paper preset", [&] { pktest::ChooseEntry(h, PKWPageInputCtrl::kPaperBox, 1); }, 1},
      {"finish preset", [&] { pktest::ChooseEntry(h, PKWPageInputCtrl::kFinishBox, 2); }, 1},
      {"invalid finish width still tells", [&] { Type(PKWPageInputCtrl::kFinishW, "abc"); }, 1},
      {"invalid offset does not", [&] { Type(PKWPageInputCtrl::kOffset, "500 cm"); }, 0},
      {"valid bleed", [&] { Type(PKWPageInputCtrl::kBleed, "0.3 cm"); }, 1},
  };
  for (const Step& s : steps) {
    // Resetting per step ties a notification to the action that caused it.
    HostWindow::ResetNotifications();
    s.act();
    EXPECT_EQ(HostWindow::Notifications(), s.notified) << s.what;
  }
  // The unit box changed what the fields show, the resolution what pixels mean.
  EXPECT_EQ(Text(PKWPageInputCtrl::kPaperW), "18.20 cm");  // B5
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetBleed()), 3);
  EXPECT_NEAR(AsMm(ctrl->m_pageInfo.GetFinishWidth()), 128, 1e-9);  // B6 finish preset
  // Pixel entries are converted with the resolution held by the length edit, so a new resolution
  // has to be passed on to the fields, here from 600 to 300.
  EXPECT_DOUBLE_EQ(ctrl->LengthEdit(PKWPageInputCtrl::kPaperW).resolution, 300);
  EXPECT_DOUBLE_EQ(ctrl->LengthEdit(PKWPageInputCtrl::kBleed).resolution, 300);
}

TEST_F(PageInputFixture, TypingThePaperSizeDerivesTheFramesAndShowsPixels) {
  HWND h = Open(A4Page());
  Type(PKWPageInputCtrl::kPaperW, "200 mm");
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetPageWidth()), 200);
  EXPECT_EQ(ctrl->m_pageInfo.GetPaperType(), PKPageInfo::kPaperCustom);
  EXPECT_EQ(Text(PKWPageInputCtrl::kFinishW), "170.00 mm");
  EXPECT_EQ(pktest::SelectedText(GetDlgItem(h, PKWPageInputCtrl::kPaperBox)), pkUtf8ToAnsi("自定义"));
  // The caption shows rounded pixels at 600 dpi: 200 / 25.4 * 600 = 4724.4 and 297 / 25.4 * 600 =
  // 7015.7.
  EXPECT_EQ(pktest::ItemText(h, PKWPageInputCtrl::kPaperGroup), pkUtf8ToAnsi("纸张尺寸") + " (4724 * 7016 pixel)");
  // Set by the program (no focus on the paper fields) the frames stay.
  SetFocus(nullptr);
  SetWindowTextA(Edit(PKWPageInputCtrl::kPaperW), "190 mm");
  EXPECT_DOUBLE_EQ(AsMm(ctrl->m_pageInfo.GetPageWidth()), 190);
  // Deriving again would give 190 - 2 * (0.05 * 190 + 5) = 161 mm. The unchanged 170 shows that
  // the page width was taken without touching the frames.
  EXPECT_EQ(Text(PKWPageInputCtrl::kFinishW), "170.00 mm");
}

TEST_F(PageInputFixture, PanelContentStaysCentredWhenResized) {
  HWND h = Open(A4Page());
  HWND unit = GetDlgItem(h, PKWPageInputCtrl::kUnitBox);
  // Gives a window's rectangle in the panel's client coordinates, so positions can be compared
  // whatever the panel's place on the screen.
  auto at = [&](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, h, (POINT*)&r, 2);
    return r;
  };
  RECT client;
  GetClientRect(h, &client);
  const RECT before = at(unit);
  MoveWindow(h, 0, 0, client.right + 100, client.bottom + 40, TRUE);
  const RECT after = at(unit);
  // The content moves by half the growth: 100 / 2 = 50 across and 40 / 2 = 20 down, and the
  // controls keep their size.
  EXPECT_EQ(after.left - before.left, 50);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(after.right - after.left, before.right - before.left);

  // A stretching child grows with the panel.
  PKWControlResize resize(h);
  HWND extra = CreateWindowExA(0, "STATIC", "", WS_CHILD, 5, 5, 30, 10, h, nullptr, nullptr, nullptr);
  resize.Add(extra, PKWControlResize::kStretch);
  // A null window is ignored, so a control missing from a layout can be added without a check.
  resize.Add(nullptr, PKWControlResize::kStretch);
  EXPECT_EQ(resize.GetCount(), 1);
  // The helper was set up at +100 and +40, so the panel has grown by 10 and 20 since. The child
  // goes from 30 x 10 to 40 x 30.
  MoveWindow(h, 0, 0, client.right + 110, client.bottom + 60, TRUE);
  resize.Apply();
  const RECT grown = at(extra);
  EXPECT_EQ(grown.left, 5);
  EXPECT_EQ(grown.right - grown.left, 40);
  EXPECT_EQ(grown.bottom - grown.top, 30);
}

TEST_F(PageInputFixture, RendersToPng) {
  ShowWindow(Open(A4Page()), SW_SHOW);
  // Painting is forced and pending messages are handled before the picture is taken. The test
  // checks that a file could be saved, not what it shows.
  RedrawWindow(host.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pktest::Pump();
  EXPECT_TRUE(pkSaveWindowPng(ctrl->GetHandle(), PK_BINARY_DIR "/dialogs_page_input.png"));
}

}  // namespace
