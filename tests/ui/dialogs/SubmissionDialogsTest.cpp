// The print-shop submission dialog and the done box of a web submission: the paper
// kinds and the typed size, the resolution choice, the checking images and their
// checks, the comment that is never kept, and the frame editor box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "KxLength.h"
#include "PKWOutputNCPDlg.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using pktest::ItemText;

namespace {

using Dlg = PKWOutputNCPDlg;

// Drives two modal dialogs through a scripted PkModalDriver. Each test queues its steps first,
// because DoModal returns only once the box has closed, and the steps act on the window while it
// is open. What a step sees goes into locals captured by reference, and these are compared after
// DoModal together with the dialog's own members. The fixture supplies the item readers, the
// output settings and a scratch folder that serves as a usable target path.
struct SubmissionDialogs : pktest::DialogTest {
  // Wraps an action so that it runs only when the active window has the given item. Until then the
  // step returns false and leaves act uncalled, so an action may rely on the item being there.
  static PkModalDriver::Step When(int itemId, std::function<void(HWND)> act) {
    return [itemId, act](HWND active) {
      if (!active || !GetDlgItem(active, itemId)) return false;
      act(active);
      return true;
    };
  }
  static bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != FALSE; }
  static bool Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
  // The number in a size edit (its unit cut off).
  static double Number(HWND d, int id) { return std::atof(ItemText(d, id).c_str()); }

  // The 18.2 x 25.7 cm set here differs from the sizes the paper test expects, so a shown 21.0 x
  // 29.7 can't have come from these settings. The lengths are built with the same resolution that
  // is stored beside them.
  PKOutputSettings Settings(double resolution) {
    PKOutputSettings s;
    s.DstResolution = resolution;
    s.Width = KxLength(18.2, KxLength::kUnitCentimeter, resolution);
    s.Height = KxLength(25.7, KxLength::kUnitCentimeter, resolution);
    return s;
  }
  pktest::ScratchFolder out{"ncpout"};
};

TEST_F(SubmissionDialogs, PaperKindsShowTheirSizesAndOnlyACustomSizeCanBeTyped) {
  PKPrintOrderSettings order;
  order.Sample = Dlg::kA4;
  order.CheckOther = 0;
  Dlg dialog(Settings(600.0), order, 1, 4);
  struct Seen {
    double w, h;
    bool editable;
  } a4{}, custom{}, b4{};
  // Editable needs both edits and the width button enabled together; one disabled control is
  // enough to make it false.
  auto look = [](HWND d) {
    return Seen{Number(d, Dlg::kWidthId), Number(d, Dlg::kHeightId),
                Enabled(d, Dlg::kWidthId) && Enabled(d, Dlg::kHeightId) && Enabled(d, Dlg::kWidthButtonId)};
  };
  PkModalDriver driver;
  driver.Then(When(Dlg::kSampleId, [&](HWND d) { a4 = look(d); }))
      .Then(When(Dlg::kSampleId, [&](HWND d) {
        // Nothing is typed before this look, so the size it reads is the one left over from A4.
        pktest::ChooseEntry(d, Dlg::kSampleId, Dlg::kCustom);
        custom = look(d);
        SetDlgItemTextA(d, Dlg::kWidthId, "12.5 cm");
        SetDlgItemTextA(d, Dlg::kHeightId, "20 cm");
      }))
      .Then(When(Dlg::kSampleId, [&](HWND d) {
        // Leaving the custom kind must replace the typed 12.5 x 20 with B4's own 25.7 x 36.4.
        // Custom then starts from B4's size, which is why both numbers are typed again before OK.
        pktest::ChooseEntry(d, Dlg::kSampleId, Dlg::kB4);
        b4 = look(d);
        pktest::ChooseEntry(d, Dlg::kSampleId, Dlg::kCustom);
        SetDlgItemTextA(d, Dlg::kWidthId, "12.5 cm");
        SetDlgItemTextA(d, Dlg::kHeightId, "20 cm");
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_DOUBLE_EQ(a4.w, 21.0);
  EXPECT_DOUBLE_EQ(a4.h, 29.7);
  EXPECT_FALSE(a4.editable);
  // The custom kind keeps what the previous kind showed, now editable.
  EXPECT_DOUBLE_EQ(custom.w, 21.0);
  EXPECT_DOUBLE_EQ(custom.h, 29.7);
  EXPECT_TRUE(custom.editable);
  EXPECT_DOUBLE_EQ(b4.w, 25.7);
  EXPECT_DOUBLE_EQ(b4.h, 36.4);
  EXPECT_FALSE(b4.editable);
  EXPECT_EQ(dialog.m_order.Sample, Dlg::kCustom);
  EXPECT_DOUBLE_EQ(dialog.m_width, 12.5);
  EXPECT_DOUBLE_EQ(dialog.m_height, 20.0);
}

TEST_F(SubmissionDialogs, OnlyExactly1200DpiKeeps1200) {
  // 1000 lies nearer to 1200 than to 600 and still ends as 600, so the rule is an exact match and
  // not rounding to the nearest choice. The shown text of the lower choice begins with a space.
  struct Case {
    double stored;
    const char* shown;
    double chosen;
  } cases[] = {{1200.0, "1200dpi", 1200.0}, {1000.0, " 600dpi", 600.0}, {600.0, " 600dpi", 600.0},
               {350.0, " 600dpi", 600.0}};
  for (const Case& c : cases) {
    PKPrintOrderSettings order;
    order.CheckOther = 0;
    Dlg dialog(Settings(c.stored), order, 1, 2);
    std::string shown;
    PkModalDriver driver;
    driver.Then(When(Dlg::kResolutionId, [&](HWND d) { shown = pktest::SelectedText(GetDlgItem(d, Dlg::kResolutionId)); }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK) << c.stored;
    EXPECT_EQ(shown, c.shown) << c.stored;
    EXPECT_EQ(dialog.m_resolution, c.chosen) << c.stored;
    EXPECT_EQ(dialog.m_details.Resolution, c.chosen) << c.stored;
  }
}

TEST_F(SubmissionDialogs, WithoutCheckingImagesNeitherNameNorFolderIsCheckedNorTheTypeRemembered) {
  PKPrintOrderSettings order;
  order.CheckOther = 1;
  order.Comment = "kept from last time";
  Dlg dialog(Settings(600.0), order, 1, 3);
  // A marker value: it must still be 7 after OK, which shows that the type was not written back
  // while the checking images are off.
  dialog.m_nFilterIndex = 7;
  bool disabledAfterUntick = false;
  // Starts as something other than empty, so that a step that never read the comment can't pass
  // for an empty one.
  std::string comment = "?";
  PkModalDriver driver;
  driver.Then(When(Dlg::kCheckOtherId, [&](HWND d) {
          comment = ItemText(d, Dlg::kCommentId);
          // Both fields are blanked on purpose. With the box ticked an empty name is refused, so
          // closing without an alert shows that unticking skips the checks.
          SetDlgItemTextA(d, Dlg::kBaseNameId, "");
          SetDlgItemTextA(d, Dlg::kFolderId, "");
          pktest::Click(d, Dlg::kCheckOtherId);
          disabledAfterUntick = !Enabled(d, Dlg::kBaseNameId) && !Enabled(d, Dlg::kFolderId) &&
                                !Enabled(d, Dlg::kTypeId) && !Enabled(d, Dlg::kBrowseId);
          SetDlgItemTextA(d, Dlg::kCommentId, "A5, please");
        }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(comment, "") << "the comment is empty on every opening";
  EXPECT_TRUE(disabledAfterUntick);
  EXPECT_TRUE(pktest::Alerts().empty());
  EXPECT_EQ(dialog.m_order.CheckOther, 0);
  EXPECT_EQ(dialog.m_nFilterIndex, 7);
  EXPECT_STREQ(dialog.m_order.Comment.GetStr(), "A5, please");
}

TEST_F(SubmissionDialogs, CheckingImagesNeedABaseNameAndAUsableFolder) {
  PKPrintOrderSettings order;
  order.CheckOther = 1;
  Dlg dialog(Settings(600.0), order, 1, 3);
  // Counts the steps that still find the dialog open after an OK. Each refused OK has one fault
  // only: first an empty name with a usable folder, then a good name with a folder that was never
  // created. The third OK has both right and closes the box, giving two reopened steps and two
  // alerts.
  int openAfterRefusals = 0;
  PkModalDriver driver;
  driver.Then(When(Dlg::kBaseNameId, [&](HWND d) {
          EXPECT_EQ(ItemText(d, Dlg::kBaseNameId), pkUtf8ToAnsi("无题"));
          SetDlgItemTextA(d, Dlg::kBaseNameId, "");
          SetDlgItemTextA(d, Dlg::kFolderId, out.Path().c_str());
        }))
      .Press(IDOK)
      .Then(When(Dlg::kBaseNameId, [&](HWND d) {
        ++openAfterRefusals;
        SetDlgItemTextA(d, Dlg::kBaseNameId, "check");
        SetDlgItemTextA(d, Dlg::kFolderId, out.File("missing").c_str());
      }))
      .Press(IDOK)
      .Then(When(Dlg::kBaseNameId, [&](HWND d) {
        ++openAfterRefusals;
        SetDlgItemTextA(d, Dlg::kFolderId, out.Path().c_str());
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(openAfterRefusals, 2);
  EXPECT_EQ(pktest::Alerts().size(), 2u);
  EXPECT_STREQ(dialog.m_order.BaseFileName.GetStr(), "check");
  EXPECT_STREQ(static_cast<const char*>(dialog.m_order.Folder), out.Path().c_str());
}

TEST_F(SubmissionDialogs, TheDoneBoxOffersTheFrameEditorOnlyWhenOneIsSet) {
  // The first row asks for a start without an editor path: the box is disabled and unchecked, and
  // the requested 1 comes back as 0. With a path set, the start value alone decides the check and
  // the result.
  struct Case {
    const char* editor;
    int start;
    bool enabled, checked;
    int result;
  } cases[] = {{"", 1, false, false, 0}, {"/opt/frames/editor", 1, true, true, 1}, {"/opt/frames/editor", 0, true, false, 0}};
  for (const Case& c : cases) {
    PKWOutputFrameEditorDlg dialog(c.start, KxFilePath(c.editor));
    bool enabled = false, checked = false;
    std::string text;
    PkModalDriver driver;
    driver.Then(When(PKWOutputFrameEditorDlg::kStartEditorId, [&](HWND d) {
            enabled = Enabled(d, PKWOutputFrameEditorDlg::kStartEditorId);
            checked = Checked(d, PKWOutputFrameEditorDlg::kStartEditorId);
            char caption[128] = "";
            GetWindowTextA(d, caption, sizeof caption);
            text = caption;
          }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK) << c.editor;
    EXPECT_EQ(enabled, c.enabled) << c.editor;
    EXPECT_EQ(checked, c.checked) << c.editor;
    EXPECT_EQ(dialog.m_nStart, c.result) << c.editor;
    EXPECT_EQ(text, pkUtf8ToAnsi("导出网络投稿用数据"));
  }
}

}  // namespace
