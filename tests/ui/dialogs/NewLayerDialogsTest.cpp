// The new-layer panel and the new layer, merge and convert dialog: the kinds
// each situation offers, the proposed names, the method area, the refusals
// and the remembered keep-source choice.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogsTestSupport.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerDialogMemory.h"
#include "PKLayerProperties.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "PKWNewLayerCtrl.h"
#include "PKWNewLayerDlg.h"
#include "PKWVectorizeDlg.h"
#include "PkModalDriver.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// Stored new-layer defaults as the preferences would give them.
class NewLayerTestApp : public PKAppHost {
 public:
  // The base fills the record first and only selected fields are replaced, so kinds without a
  // branch here keep the base's defaults.
  void CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const override {
    PKAppHost::CopyLayerKindSettings(out, uiKind);
    if (uiKind == kUiKindRasterV3) {
      out.name = pkUtf8ToAnsi("线稿").c_str();
      // The resolution list has no 450, so the panel has to settle on the next higher entry, 600.
      out.resolution = 450;  // between two choices
      out.bitDepth = 8;
      // With this value the panel opens with the draft button checked, which in turn decides
      // whether the method area is enabled in mode 1.
      out.outputAttribute = 2;
      out.subtractiveMethod = 1;
      out.threshold = 90;
    } else if (uiKind == kUiKindVector) {
      out.name = pkUtf8ToAnsi("矢量").c_str();
    } else if (uiKind == kUiKindTextFolder) {
      out.name = pkUtf8ToAnsi("文本").c_str();
    }
  }
};

struct NewLayerDialogs : pktest::DialogTest {
  void SetUp() override {
    pktest::DialogTest::SetUp();
    // The services hold a plain pointer to the fixture's app, so the scope must be gone before app
    // is destroyed. TearDown resets it, and the member order would give the same result.
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.app = &app; }));
    // The remembered choices live outside any dialog and survive from test to test. Resetting them
    // keeps the result independent of the order in which tests run.
    pkLayerDialogMemory() = PKLayerDialogMemory();
  }
  void TearDown() override {
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  static KxLength Mm(double v) { return KxLength(v, KxLength::kUnitMillimeter); }
  // A panel over a host window, filled as its owner would create it.
  std::unique_ptr<PKWNewLayerCtrl> Panel(int mode, int purpose, pktest::HostWindow& host) {
    // The panel becomes a child of the host window, so the host has to outlive it. The tests
    // declare the host first and destroy the panel before leaving.
    auto panel = std::make_unique<PKWNewLayerCtrl>(Mm(182), Mm(257), 1200, static_cast<int16_t>(mode), purpose);
    panel->Create(host.hwnd);
    return panel;
  }
  NewLayerTestApp app;
  std::unique_ptr<PKServicesScope> scope;
};

std::string NameText(const PKWNewLayerCtrl& p) { return pktest::ItemText(p.GetHandle(), PKWNewLayerCtrl::kNameId); }
bool Enabled(const PKWNewLayerCtrl& p, int id) { return IsWindowEnabled(GetDlgItem(p.GetHandle(), id)); }
// The owner shows the panel; its items' own visibility is what the panel decides.
bool Shown(const PKWNewLayerCtrl& p, int id) {
  // The style bit is tested directly because IsWindowVisible is also false when a parent is
  // hidden, and the panel is not shown in these tests.
  return (GetWindowLongA(GetDlgItem(p.GetHandle(), id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// A 0 in a list stands for a separator line. The panels are not given a window here, which shows
// that the constructor alone builds the kind list and picks the default, in these cases the first
// entry.
TEST_F(NewLayerDialogs, KindListsFollowModeAndPurpose) {
  struct Case {
    int mode, purpose;
    std::vector<int> kinds;
    int defaultKind;
  };
  const Case cases[] = {
      {0, 0, {269, 263, 259, 0, 272, 0, 267, 268, 0, 513, 0, 769, 770, 0, 1025, 0, 1537}, 269},
      {1, 0, {269, 1283}, 269},
      {3, 0, {513}, 513},
      {5, 0, {269, 263, 272, 259, 513}, 269},  // no page view: the first five only
      {9, 0, {269}, 269},
      {0, 7, {1537, 0, 769}, 1537},
  };
  for (const Case& c : cases) {
    PKWNewLayerCtrl panel(Mm(100), Mm(100), 1200, static_cast<int16_t>(c.mode), c.purpose);
    std::vector<int> kinds;
    for (int i = 0; i < panel.GetKindList().GetCount(); ++i) kinds.push_back(panel.GetKindList()[i]);
    EXPECT_EQ(kinds, c.kinds) << c.mode << "/" << c.purpose;
    EXPECT_EQ(panel.m_nKind, c.defaultKind) << c.mode << "/" << c.purpose;
  }
  EXPECT_EQ(PKWNewLayerCtrl::LayerTypeFromItem(1537), 0x100001u);
  // 262 is in none of the lists above, and a number without a layer type yields 0.
  EXPECT_EQ(PKWNewLayerCtrl::LayerTypeFromItem(262), 0u);
}

TEST_F(NewLayerDialogs, OpensOnRasterWithStoredDefaultsAndANameUniqueInThePage) {
  pktest::EnsurePool();
  // Replaces just the renderer and leaves the test app in place, since the stored names are still
  // needed below. Being a local, this scope ends before TearDown removes the fixture's own.
  PKServicesScope documents(pkServicesChanged([](PKServices& s) { s.layerRenderer = pktest::DocumentServices().layerRenderer; }));
  auto doc = std::make_unique<PKPageDocument>();
  doc->SetupNewPage(pktest::PageOf(182, 257, 600));
  PKPageEditViewBase view;
  PKPageWindowBase window(doc.get(), &view);
  view.SyncLayerArray();
  ASSERT_NE(view.GetLayerArray(), nullptr);
  ASSERT_GT(view.GetLayerArray()->GetCount(), view.GetLayerArray()->First());
  // The page's first layer gets exactly the stored default name before the panel is made. The
  // panel is not handed the view, so it must find the open page by itself and then propose the
  // name with a 2 added.
  view.GetLayerArray()->GetLayer(view.GetLayerArray()->First())->SetName(pkUtf8ToAnsi("线稿").c_str());

  pktest::HostWindow host(500, 300);
  auto panel = Panel(0, 0, host);
  EXPECT_EQ(pktest::SelectedText(GetDlgItem(panel->GetHandle(), PKWNewLayerCtrl::kKindId)), pkUtf8ToAnsi("光栅图层"));
  EXPECT_EQ(NameText(*panel), pkUtf8ToAnsi("线稿 2"));
  // 450 dpi is no choice: the first above it; depth 8 stored.
  EXPECT_EQ(pktest::SelectedText(GetDlgItem(panel->GetHandle(), PKWNewLayerCtrl::kResolutionId)), " 600dpi");
  EXPECT_EQ(panel->m_nDepth, 8);
  EXPECT_EQ(IsDlgButtonChecked(panel->GetHandle(), PKWNewLayerCtrl::kDraftId), (UINT)BST_CHECKED);
  // Mode 0 at 8 bits: the reduction list enabled, the threshold following item 1 ("阈值").
  EXPECT_TRUE(Enabled(*panel, PKWNewLayerCtrl::kReductionId));
  EXPECT_TRUE(Enabled(*panel, PKWNewLayerCtrl::kThresholdId));
  EXPECT_FALSE(Shown(*panel, PKWNewLayerCtrl::kBinarizeId));
  EXPECT_FALSE(Shown(*panel, PKWNewLayerCtrl::kVectorizeId));
  panel->Destroy();
}

// As long as the name box holds an untouched proposal, each change of kind replaces it with the
// new kind's stored name. Once the user has typed "mine", later changes must leave it alone.
TEST_F(NewLayerDialogs, TypedNameSurvivesAKindChangeAndTextFoldersRelabelThePreview) {
  pktest::HostWindow host(500, 300);
  auto panel = Panel(0, 0, host);
  HWND p = panel->GetHandle();
  // Creating the panel may already have notified the host, so the list is emptied to hold just the
  // codes of the two actions that follow.
  pktest::HostWindow::CommandCodes().clear();
  pktest::ChooseEntry(p, PKWNewLayerCtrl::kKindId, 1);  // vector: untouched proposal replaced
  SendMessageA(p, KxWPopupSlider::kNotify, KxWPopupSlider::kDestroyed, 0);  // the threshold's slider closed
  // The order counts as well: the kind change is reported first, then the threshold. The host
  // learns of the slider through the panel, which turns the slider's closing message into its own
  // code.
  EXPECT_EQ(pktest::HostWindow::CommandCodes(),
            (std::vector<WORD>{PKWNewLayerCtrl::kChangedKind, PKWNewLayerCtrl::kChangedThreshold}));
  EXPECT_EQ(NameText(*panel), pkUtf8ToAnsi("矢量"));
  EXPECT_TRUE(Enabled(*panel, PKWNewLayerCtrl::kVectorizeId));
  pktest::ChooseEntry(p, PKWNewLayerCtrl::kKindId, 7);  // text folder
  EXPECT_EQ(NameText(*panel), pkUtf8ToAnsi("文本"));
  EXPECT_EQ(pktest::ItemText(p, PKWNewLayerCtrl::kResolutionLabelId), pkUtf8ToAnsi("预览分辨率:"));
  EXPECT_EQ(pktest::ItemText(p, PKWNewLayerCtrl::kDepthLabelId), pkUtf8ToAnsi("预览的表现色:"));
  SetWindowTextA(GetDlgItem(p, PKWNewLayerCtrl::kNameId), "mine");
  pktest::ChooseEntry(p, PKWNewLayerCtrl::kKindId, 0);
  EXPECT_EQ(NameText(*panel), "mine");
  // Returning to the raster kind has to undo the preview wording set by the text folder.
  EXPECT_EQ(pktest::ItemText(p, PKWNewLayerCtrl::kResolutionLabelId), pkUtf8ToAnsi("分辨率:"));
  // A separator disables the settings, and validation refuses it without a word.
  pktest::ChooseEntry(p, PKWNewLayerCtrl::kKindId, 3);
  EXPECT_FALSE(Enabled(*panel, PKWNewLayerCtrl::kNameId));
  // Entry 3 is the separator after 259. Validation returns 0 for it, and the empty alert list
  // shows that the refusal is silent.
  EXPECT_EQ(panel->Validate(0), 0);
  EXPECT_TRUE(pktest::Alerts().empty());
  panel->Destroy();
}

// The arrow keys step from kind to kind over the separator lines; where only
// separators follow, the choice stays.
TEST_F(NewLayerDialogs, ArrowKeysStepOverSeparators) {
  pktest::HostWindow host(500, 300);
  auto panel = Panel(0, 0, host);  // 269, 263, 259, -, 272, -, 267, 268, -, 513, -, 769, 770, -, 1025, -, 1537
  HWND p = panel->GetHandle();
  HWND kinds = GetDlgItem(p, PKWNewLayerCtrl::kKindId);
  // Sends the key straight to the combo box, so no keyboard focus is needed, and returns the entry
  // selected afterwards.
  auto key = [&](WPARAM k) {
    SendMessageA(kinds, WM_KEYDOWN, k, 0);
    return static_cast<int>(SendMessageA(kinds, CB_GETCURSEL, 0, 0));
  };
  pktest::ChooseEntry(p, PKWNewLayerCtrl::kKindId, 2);
  // From entry 2 the next line, 3, is a separator, so one press lands on 4. The kind and the
  // controls must follow the new entry, not the skipped line, or the settings would stay disabled.
  EXPECT_EQ(key(VK_DOWN), 4);
  EXPECT_EQ(panel->m_nKind, kUiKindReverse);
  EXPECT_TRUE(Enabled(*panel, PKWNewLayerCtrl::kNameId));
  EXPECT_EQ(key(VK_DOWN), 6);
  EXPECT_EQ(key(VK_DOWN), 7);  // no separator between: one step
  EXPECT_EQ(key(VK_UP), 6);
  EXPECT_EQ(key(VK_UP), 4);
  EXPECT_EQ(panel->m_nKind, kUiKindReverse);
  pktest::ChooseEntry(p, PKWNewLayerCtrl::kKindId, 16);
  // Entry 16 is the last in the list, so the selection and the kind both stay.
  EXPECT_EQ(key(VK_DOWN), 16);
  EXPECT_EQ(panel->m_nKind, kUiKindMask);
  panel->Destroy();
}

TEST_F(NewLayerDialogs, TransformTargetMethodAreaFollowsDepthAndOutputAttribute) {
  pktest::HostWindow host(500, 300);
  // Raster at 8 bits stored as draft: "不做减色" chosen and disabled, threshold disabled.
  auto draft = Panel(1, 0, host);
  EXPECT_TRUE(Shown(*draft, PKWNewLayerCtrl::kReductionId));
  EXPECT_FALSE(Enabled(*draft, PKWNewLayerCtrl::kReductionId));
  EXPECT_EQ(pktest::SelectedText(GetDlgItem(draft->GetHandle(), PKWNewLayerCtrl::kReductionId)), pkUtf8ToAnsi("不做减色"));
  EXPECT_FALSE(Enabled(*draft, PKWNewLayerCtrl::kThresholdId));
  // Clicking "正稿" alone changes nothing here; a change of depth does.
  pktest::Click(draft->GetHandle(), PKWNewLayerCtrl::kFinishedId);
  EXPECT_FALSE(Enabled(*draft, PKWNewLayerCtrl::kReductionId));
  draft->Destroy();
  // Preset as finished at 8 bits, threshold method: the list and threshold enabled.
  PKWNewLayerCtrl finished(Mm(182), Mm(257), 1200, 1, 0);
  // Makes the panel start from the fields below. Without it the stored raster defaults would
  // apply, and those open as draft with the list disabled.
  finished.m_bUsePreset = 1;
  finished.m_nDepth = 8;
  finished.m_nResolution = 600;
  finished.m_nReduction = 1;
  finished.Create(host.hwnd);
  EXPECT_TRUE(Enabled(finished, PKWNewLayerCtrl::kReductionId));
  EXPECT_TRUE(Enabled(finished, PKWNewLayerCtrl::kThresholdId));
  // Entry 2 is a method without a threshold, so the field is disabled. Choosing two bits next
  // enables it again, as the binarisation list takes over.
  pktest::ChooseEntry(finished.GetHandle(), PKWNewLayerCtrl::kReductionId, 2);
  EXPECT_FALSE(Enabled(finished, PKWNewLayerCtrl::kThresholdId));
  // Two bits: the binarisation list replaces the reduction list.
  pktest::ChooseEntry(finished.GetHandle(), PKWNewLayerCtrl::kDepthId, 1);
  EXPECT_TRUE(Shown(finished, PKWNewLayerCtrl::kBinarizeId));
  EXPECT_FALSE(Shown(finished, PKWNewLayerCtrl::kReductionId));
  EXPECT_TRUE(Enabled(finished, PKWNewLayerCtrl::kThresholdId));
  finished.Destroy();
  // Mode 8: two binarisation methods, the name fixed.
  auto imported = Panel(8, 0, host);
  EXPECT_EQ(SendDlgItemMessageA(imported->GetHandle(), PKWNewLayerCtrl::kBinarizeId, CB_GETCOUNT, 0, 0), 2);
  EXPECT_FALSE(Enabled(*imported, PKWNewLayerCtrl::kNameId));
  imported->Destroy();
}

// A call with 0 disables the controls that are enabled and remembers exactly those, replacing what
// was remembered before. A call with 1 gives back only that set, so two calls with 0 in a row lose
// the first set.
TEST_F(NewLayerDialogs, EnableControlsRestoresOnlyWhatItDisabled) {
  pktest::HostWindow host(500, 300);
  auto panel = Panel(0, 0, host);
  panel->EnableControls(0);
  EXPECT_FALSE(Enabled(*panel, PKWNewLayerCtrl::kNameId));
  panel->EnableControls(0);  // nothing is enabled now: nothing more remembered
  panel->EnableControls(1);
  // The second call with 0 found nothing enabled and left an empty set, so the name box stays
  // disabled.
  EXPECT_FALSE(Enabled(*panel, PKWNewLayerCtrl::kNameId));
  panel->EnableControls(0);
  EnableWindow(panel->GetHandle(), TRUE);
  // Only the panel and its name box are enabled by hand, so the next call with 0 can remember no
  // more than these. The kind list and the threshold field therefore stay off at the end.
  EnableWindow(GetDlgItem(panel->GetHandle(), PKWNewLayerCtrl::kNameId), TRUE);
  panel->EnableControls(0);
  panel->EnableControls(1);
  EXPECT_TRUE(Enabled(*panel, PKWNewLayerCtrl::kNameId));
  EXPECT_FALSE(Enabled(*panel, PKWNewLayerCtrl::kKindId));
  EXPECT_FALSE(Enabled(*panel, PKWNewLayerCtrl::kThresholdId));
  panel->Destroy();
}

TEST_F(NewLayerDialogs, MaskOutsideAFrameAndALargeTemplateLayerAreRefusedInTheDialog) {
  pktest::EnsurePool();
  auto doc = std::make_unique<PKPageDocument>();
  PKPageEditViewBase view;
  PKPageWindowBase window(doc.get(), &view);
  // Mask kind (purpose 2) with no opened frame.
  {
    // The record holds width, height, resolution, mode and purpose in that order: here mode 0 with
    // purpose 2.
    PKNewLayerRecord record{Mm(182), Mm(257), 600, 0, 2};
    PKWNewLayerDlg dialog(record);
    int stillOpen = 0;
    PkModalDriver driver;
    driver.Press(IDOK)
        .Then([&](HWND a) {
          // The keep-source box serves to recognise the layer dialog: finding it in the active
          // window shows that the refused OK did not close the dialog. Returning false makes the
          // driver wait until then.
          stillOpen = a && GetDlgItem(a, PKWNewLayerDlg::kKeepSourceId) != nullptr;
          return stillOpen != 0;
        })
        .Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(stillOpen, 1);
    ASSERT_EQ(pktest::Alerts().size(), 1u);
    EXPECT_EQ(pktest::Alerts()[0].text, pkUtf8ToAnsi("遮罩图层只能在格群组图层内建立。"));
  }
  // A template layer on an A0 page at the standard resolution: the question, declined, then accepted.
  pktest::Alerts().clear();
  for (int answer : {IDNO, IDYES}) {
    pktest::AlertAnswer() = answer;
    PKNewLayerRecord record{Mm(841), Mm(1189), 1200, 1, 0};
    PKWNewLayerDlg dialog(record);
    dialog.SetKind(kUiKindTemplate);
    PkModalDriver driver;
    driver.Press(IDOK);
    // A declined question leaves the dialog open, so only that round needs a cancel to end its
    // loop.
    if (answer == IDNO) driver.Press(IDCANCEL);
    EXPECT_EQ(dialog.DoModal(nullptr), answer == IDYES ? IDOK : IDCANCEL);
  }
  // One question per round; the list was cleared before the loop, so the mask message is not
  // counted.
  ASSERT_EQ(pktest::Alerts().size(), 2u);
  // The low four bits of a message box style hold the button set; icon and default-button flags
  // lie above them and are masked out.
  EXPECT_EQ(pktest::Alerts()[0].style & 0xF, (UINT)MB_YESNO);
}

TEST_F(NewLayerDialogs, KeepSourceBoxAndItsRememberedChoice) {
  struct Run {
    int mode;
    bool uncheck;
    int press;
  };
  // Runs one dialog from opening to closing and returns its keep-source result. The box is read
  // before it is unchecked, so the three flags describe how the dialog opened and not what the run
  // did to it.
  auto run = [&](Run r, bool& shown, bool& enabled, bool& checked) {
    PKWNewLayerDlg dialog(PKNewLayerRecord{Mm(182), Mm(257), 600, r.mode, 0});
    PkModalDriver driver;
    driver
        .Then([&](HWND a) {
          if (!a || !GetDlgItem(a, PKWNewLayerDlg::kKeepSourceId)) return false;
          HWND box = GetDlgItem(a, PKWNewLayerDlg::kKeepSourceId);
          shown = IsWindowVisible(box);
          enabled = IsWindowEnabled(box);
          checked = IsDlgButtonChecked(a, PKWNewLayerDlg::kKeepSourceId) == BST_CHECKED;
          if (r.uncheck) CheckDlgButton(a, PKWNewLayerDlg::kKeepSourceId, BST_UNCHECKED);
          return true;
        })
        .Press(r.press);
    dialog.DoModal(nullptr);
    return dialog.GetKeepSource();
  };
  bool shown, enabled, checked;
  // The runs build on one another through the remembered choice, so their order matters.
  // Unchecking with cancel must not be remembered, while unchecking with OK must reach the next
  // dialog, even in another mode.
  run({0, false, IDOK}, shown, enabled, checked);
  EXPECT_FALSE(shown);  // a new layer never shows it
  run({2, true, IDCANCEL}, shown, enabled, checked);
  EXPECT_TRUE(shown && enabled && checked);
  run({5, false, IDCANCEL}, shown, enabled, checked);
  EXPECT_TRUE(checked);  // cancelling kept the choice
  run({2, true, IDOK}, shown, enabled, checked);
  run({5, false, IDCANCEL}, shown, enabled, checked);
  EXPECT_FALSE(checked);  // a confirmed merge turned it off for the next conversion
  // By now the remembered choice is off, yet mode 6 still returns 1: there the box is disabled and
  // the source is kept whatever was remembered.
  EXPECT_EQ(run({6, false, IDOK}, shown, enabled, checked), 1);
  EXPECT_FALSE(enabled);
}

TEST_F(NewLayerDialogs, VectorizeSettingsComeBackAndOutliveThePanelAfterValidation) {
  PKWVectorizeDlg dialog;
  dialog.m_dMaxWidth = 3.0;
  PkModalDriver driver;
  std::string shown;
  driver
      .Then([&](HWND a) {
        if (!a || !GetDlgItem(a, PKWVectorizeDlg::kWhiteId)) return false;
        // Read before the new text is set, so it shows how the stored 3.0 is formatted, with one
        // decimal and the unit. The "40" below is typed without a unit and has to be accepted as
        // millimetres.
        shown = pktest::ItemText(a, PKWVectorizeDlg::kWidthId);
        SetDlgItemTextA(a, PKWVectorizeDlg::kWidthId, "40");  // clamped to 10 mm
        SetDlgItemTextA(a, PKWVectorizeDlg::kCorrectionId, "7");
        CheckDlgButton(a, PKWVectorizeDlg::kWhiteId, BST_CHECKED);
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(shown, "3.0 mm");
  EXPECT_DOUBLE_EQ(dialog.m_dMaxWidth, 10.0);
  EXPECT_EQ(dialog.m_nCorrection, 7);
  EXPECT_EQ(dialog.m_bWhite, 1);

  pktest::HostWindow host(500, 300);
  auto panel = Panel(2, 0, host);
  panel->m_dVectorizeWidth = 5.5;
  // Successful validation is what stores the width in the shared memory; changing the panel's
  // field alone does not show that it is kept.
  ASSERT_EQ(panel->Validate(1), 1);
  panel->Destroy();
  PKWNewLayerCtrl next(Mm(100), Mm(100), 600, 2, 0);
  // This panel has another size and resolution and gets no window, so the 5.5 can only come from
  // the memory read by the constructor.
  EXPECT_DOUBLE_EQ(next.m_dVectorizeWidth, 5.5);
}

}  // namespace
