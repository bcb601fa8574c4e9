// The layer property dialog on a property record and the group layers dialog.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogsTestSupport.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKServices.h"
#include "PKWGroupLayerDlg.h"
#include "PKWLayerPropertyDlg.h"
#include "PkModalDriver.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using Dlg = PKWLayerPropertyDlg;

// Wraps an action so that it runs only once the active window is the property dialog, recognised
// by its lock control. The action is copied into the step, but locals it captures by reference
// must outlive the modal run.
PkModalDriver::Step InPropertyDialog(std::function<void(HWND)> act) {
  return [act](HWND a) {
    if (!a || !GetDlgItem(a, Dlg::kLockId)) return false;
    act(a);
    return true;
  };
}

// A raster layer's record at 8 bits with screen-tone conversion.
PKLayerProperties RasterRecord() {
  PKLayerProperties p;
  p.name = "ink";
  p.resolution = 450;
  p.bitDepth = 8;
  p.subtractiveMethod = 3;
  p.threshold = 60;
  p.toneAreaOpacity = 100;
  // The top byte differs between the two colours (0x80 and 0xFF), so a test can tell whether it
  // stayed in its slot or travelled with the colour.
  p.mainColor = 0x80000000u;
  p.subColor = 0xFFFFFFFFu;
  p.outputAttribute = 1;
  return p;
}

struct LayerDialogs : pktest::DialogTest {};

// With reduction method 3 the tone area must be usable although the caller did not ask for it,
// while the threshold stays closed. OK must then store the edited opacity and leave the main
// colour's top byte alone.
TEST_F(LayerDialogs, ToneConversionOpensTheToneAreaAndColoursKeepTheirTopByte) {
  const uint32_t flags = Dlg::kEditName | Dlg::kEditResolution | Dlg::kEditDepth | Dlg::kEditMain |
                         Dlg::kEditOutput | Dlg::kEditReduction | Dlg::kEditOpacity;  // no tone-area bit
  Dlg dialog(1200, flags);
  dialog.m_nKind = kUiKindRasterV3;
  dialog.m_props = RasterRecord();
  bool toneEnabled = false, thresholdEnabled = true;
  std::string resolution;
  PkModalDriver driver;
  driver
      .Then(InPropertyDialog([&](HWND d) {
        toneEnabled = IsWindowEnabled(GetDlgItem(d, Dlg::kToneOpacityId));
        thresholdEnabled = IsWindowEnabled(GetDlgItem(d, Dlg::kThresholdId));
        resolution = pktest::SelectedText(GetDlgItem(d, Dlg::kResolutionId));
        // Typed over the record's 100, so the 40 read back can only come from the control.
        SetDlgItemTextA(d, Dlg::kToneOpacityId, "40");
        CheckDlgButton(d, Dlg::kToneShownId, BST_CHECKED);
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_TRUE(toneEnabled);
  EXPECT_FALSE(thresholdEnabled);
  EXPECT_EQ(resolution, pkUtf8ToAnsi("高分辨率"));
  const PKLayerProperties& p = dialog.m_props;
  EXPECT_EQ(p.resolution, 600);  // 450 showed the first level above it
  EXPECT_EQ(p.toneAreaOpacity, 40);
  EXPECT_EQ(p.toneType, 1);
  EXPECT_EQ(p.mainColor, 0x80000000u);
  EXPECT_EQ(p.subtractiveMethod, 3);
}

// At 8 bits the sub colour is closed and the reduction open; choosing 2 bits turns both around.
// Values in the closed reduction controls must not reach the record.
TEST_F(LayerDialogs, TwoBitsOffersTheSubColourAndKeepsTheReductionSettings) {
  Dlg dialog(1200, Dlg::kEditDepth | Dlg::kEditSub | Dlg::kEditReduction | Dlg::kEditOutput);
  dialog.m_nKind = kUiKindRasterV3;
  dialog.m_props = RasterRecord();
  dialog.m_props.outputAttribute = 0;  // the kind has none
  bool subBefore = true, subAfter = false, reductionAfter = true;
  PkModalDriver driver;
  driver
      .Then(InPropertyDialog([&](HWND d) {
        subBefore = IsWindowEnabled(GetDlgItem(d, Dlg::kSubId));
        pktest::ChooseEntry(d, Dlg::kDepthId, 1);  // 2 bits
        subAfter = IsWindowEnabled(GetDlgItem(d, Dlg::kSubId));
        reductionAfter = IsWindowEnabled(GetDlgItem(d, Dlg::kReductionId));
        // Changes the closed reduction controls on purpose. The record must still hold method 3
        // and threshold 60 after OK, not this entry and 200.
        pktest::ChooseEntry(d, Dlg::kReductionId, 1);
        SetDlgItemTextA(d, Dlg::kThresholdId, "200");
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_FALSE(subBefore);
  EXPECT_TRUE(subAfter);
  EXPECT_FALSE(reductionAfter);
  EXPECT_EQ(dialog.m_props.bitDepth, 2);
  EXPECT_EQ(dialog.m_props.subtractiveMethod, 3);
  EXPECT_EQ(dialog.m_props.threshold, 60);
  EXPECT_EQ(dialog.m_props.outputAttribute, 0u);
}

// Runs the same dialog object twice: the cancelled run must leave the name as it was, and the
// second run then starts from that untouched record.
TEST_F(LayerDialogs, CancelLeavesTheRecordAndSwappedColoursKeepTheirTopBytes) {
  Dlg dialog(1200, Dlg::kEditLock | Dlg::kEditName | Dlg::kEditMain | Dlg::kEditSub);
  dialog.m_nKind = kUiKindVector;
  dialog.m_props = RasterRecord();
  PkModalDriver driver;
  driver.Then(InPropertyDialog([](HWND d) { SetDlgItemTextA(d, Dlg::kNameId, "other"); })).Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
  EXPECT_STREQ(dialog.m_props.name.GetStr(), "ink");
  PkModalDriver again;
  again.Then(InPropertyDialog([](HWND d) {
         pktest::Click(d, Dlg::kLockId);
         pktest::Click(d, Dlg::kSwapId);
       }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(dialog.m_props.lock, 1);
  // Only the low 24 bits change places. Main 0x80000000 takes FFFFFF from the sub colour and keeps
  // 0x80; sub 0xFFFFFFFF takes 000000 and keeps 0xFF.
  EXPECT_EQ(dialog.m_props.mainColor, 0x80FFFFFFu);  // white, with the old top byte
  EXPECT_EQ(dialog.m_props.subColor, 0xFF000000u);
}

// Stored defaults of the two group kinds.
class GroupTestApp : public PKAppHost {
 public:
  // Lets the base class fill the record first and then replaces three fields. Name and resolution
  // differ by kind, so a test can see from them which kind's defaults the dialog loaded.
  void CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const override {
    PKAppHost::CopyLayerKindSettings(out, uiKind);
    out.name = uiKind == kUiKindPanel ? "frame" : "packed";
    out.resolution = uiKind == kUiKindPanel ? 300 : 150;
    out.bitDepth = 32;
  }
};

// Swaps in the test app for the lifetime of the fixture. The app is declared before the scope, so
// it exists when the scope installs its address and is destroyed only after the scope has been
// undone.
struct GroupDialog : pktest::DialogTest {
  GroupTestApp app;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.app = &app; })};
  static KxLength Mm(double v) { return KxLength(v, KxLength::kUnitMillimeter); }
};

// Does for the group dialog what InPropertyDialog does for the other one, with the whole page
// control as the sign that it is up.
PkModalDriver::Step InGroupDialog(std::function<void(HWND)> act) {
  return [act](HWND a) {
    if (!a || !GetDlgItem(a, PKWGroupLayerDlg::kWholePageId)) return false;
    act(a);
    return true;
  };
}

// The first case permits only the compressed kind, so the frame button and the margin are closed.
// The second opens on the frame kind and then switches, which must replace both the name and the
// resolution.
TEST_F(GroupDialog, CallerFlagsChooseTheKindAndSwitchingReloadsItsDefaults) {
  struct Case {
    int compressedDefault, frameAllowed;
    bool frameChecked, frameEnabled, marginEnabled;
    const char* name;
  };
  const Case cases[] = {{1, 0, false, false, false, "packed"}, {0, 1, true, true, true, "frame"}};
  for (const Case& c : cases) {
    PKWGroupLayerDlg dialog(PKGroupLayerRecord{Mm(182), Mm(257), c.compressedDefault, c.frameAllowed, 0});
    bool checked = false, enabled = false, margin = false;
    std::string name, switched;
    PkModalDriver driver;
    driver
        .Then(InGroupDialog([&](HWND d) {
          checked = IsDlgButtonChecked(d, PKWGroupLayerDlg::kFrameId) == BST_CHECKED;
          enabled = IsWindowEnabled(GetDlgItem(d, PKWGroupLayerDlg::kFrameId));
          margin = IsWindowEnabled(GetDlgItem(d, PKWGroupLayerDlg::kMarginId));
          name = pktest::ItemText(d, PKWGroupLayerDlg::kNameId);
          if (c.frameAllowed) {
            // Reading the name right after the click shows that the defaults are reloaded at the
            // switch, not only at OK.
            pktest::Click(d, PKWGroupLayerDlg::kCompressedId);
            switched = pktest::ItemText(d, PKWGroupLayerDlg::kNameId);
          }
        }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(checked, c.frameChecked);
    EXPECT_EQ(enabled, c.frameEnabled);
    EXPECT_EQ(margin, c.marginEnabled);
    EXPECT_EQ(name, c.name);
    if (c.frameAllowed) {
      EXPECT_EQ(switched, "packed");
      // Kind 0 is the compressed group; 150 is the resolution the test app stores for it, in place
      // of the frame's 300.
      EXPECT_EQ(dialog.m_nGroupKind, 0);
      EXPECT_EQ(dialog.m_nResolution, 150);
    }
    EXPECT_EQ(dialog.m_nDepth, 32);
  }
}

// The first OK is answered with No and must leave the dialog open; the second is answered with Yes
// and must close it.
TEST_F(GroupDialog, LargePreviewAt32BitsAsksBeforeAccepting) {
  pktest::EnsurePool();
  // A0 at 600 dpi in 32 bits, doubled: past the pool's budget, and past 4 GiB.
  PKWGroupLayerDlg dialog(PKGroupLayerRecord{Mm(841), Mm(1189), 0, 1, 1});
  // Set before the dialog runs, because the question is asked while OK is being handled.
  pktest::AlertAnswer() = IDNO;
  bool cancelEnabled = true;
  int asked = 0;
  PkModalDriver driver;
  driver
      .Then(InGroupDialog([&](HWND d) {
        cancelEnabled = IsWindowEnabled(GetDlgItem(d, IDCANCEL));
        pktest::ChooseEntry(d, PKWGroupLayerDlg::kResolutionId, 2);  // 600 dpi
      }))
      .Press(IDOK)
      .Then(InGroupDialog([&](HWND) {
        // This step finds the dialog still open after the first OK, with exactly one question
        // asked. Changing the answer here lets the next OK through.
        asked = (int)pktest::Alerts().size();
        pktest::AlertAnswer() = IDYES;
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_FALSE(cancelEnabled);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(pktest::Alerts().size(), 2u);
  EXPECT_EQ(dialog.m_nResolution, 600);
  // At 600 dpi the page is about 19866 x 28087 pixels. Four bytes each, doubled, make about 4.46
  // billion, above the 4294967296 of 4 GiB; a 32-bit result would wrap to about 169 million and
  // raise no question.
  EXPECT_GT(dialog.PreviewMemoryEstimate(), uint64_t(1) << 32);
  // At 2 bits it never asks.
  dialog.m_nDepth = 2;
  EXPECT_EQ(dialog.PreviewMemoryEstimate(), 0u);
  EXPECT_DOUBLE_EQ(dialog.GetMarginLength().GetAs(KxLength::kUnitMillimeter), dialog.m_nMargin);
}

}  // namespace
