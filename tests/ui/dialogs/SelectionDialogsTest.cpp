// The selection operation dialogs: colour and density choices, the colour
// words they give, the remembered border settings and the width units of
// expanding and reducing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKLayerDialogMemory.h"
#include "PKSelectionColorWords.h"
#include "PKWDrawEdgeGrayDlg.h"
#include "PKWDrawEdgeMonoDlg.h"
#include "PKWSelectAreaExpandDlg.h"
#include "PKWSelectAreaFillGrayscaleDlg.h"
#include "PKWSelectAreaFillMonochromeDlg.h"
#include "PKWSelectAreaReduceDlg.h"
#include "PKWSelectAreaSpecificGrayscaleDlg.h"
#include "PKWSelectAreaSpecificMonochromeDlg.h"
#include "PkModalDriver.h"

using namespace PKTOOL;

namespace {

// The item id is how a step recognises its dialog: a window without that control gets false and is
// left alone.
PkModalDriver::Step InSelectionDialog(int itemId, std::function<void(HWND)> act) {
  return [itemId, act](HWND a) {
    if (!a || !GetDlgItem(a, itemId)) return false;
    act(a);
    return true;
  };
}

// Asks the control for its state. A control that does not exist answers 0 and so counts as
// unchecked.
bool FlatChecked(HWND d, int id) { return SendDlgItemMessageA(d, id, BM_GETCHECK, 0, 0) == 1; }

struct SelectionDialogs : pktest::DialogTest {
  void SetUp() override {
    pktest::DialogTest::SetUp();
    // This memory is shared by the dialogs and outlives a test. Without the reset, the border size
    // 2.5 left by one test would reach the next, and the border test's starting values of 1 and
    // 1.0 would depend on the order of the tests.
    pkLayerDialogMemory() = PKLayerDialogMemory();
  }
};

TEST_F(SelectionDialogs, MonochromeChoiceMovesOffAColourTheLayerLacksExceptWhenSelecting) {
  struct Case {
    int black, white, clear;
    int expected;
    uint32_t word;
  };
  // The choice falls on the first colour present in the order black, white, clear. With {0, 1, 1}
  // black is lacking, so button 1 is checked and the word is white's 0xFFFFFFFF; with {0, 0, 1} it
  // moves on to button 2 and the word 0.
  const Case cases[] = {{1, 1, 1, 0, 0xFF000000u}, {0, 1, 1, 1, 0xFFFFFFFFu}, {0, 0, 1, 2, 0u}};
  for (const Case& c : cases) {
    PKWSelectAreaFillMonochromeDlg fill(c.black, c.white, c.clear);
    // Set before the dialog opens and not touched in it, so the 2 must survive the trip through
    // the controls and OK.
    fill.m_nMode = 2;
    bool checkedAsExpected = false;
    PkModalDriver driver;
    driver
        .Then(InSelectionDialog(PKSelectColorChoice::kBlackId, [&](HWND d) {
          checkedAsExpected = FlatChecked(d, PKSelectColorChoice::kBlackId + c.expected);
          // The three colour buttons have consecutive ids from black on. Checking the other two as
          // well proves that the choice moved and did not leave a second button checked.
          for (int i = 0; i < 3; ++i)
            if (i != c.expected) checkedAsExpected = checkedAsExpected && !FlatChecked(d, PKSelectColorChoice::kBlackId + i);
        }))
        .Press(IDOK);
    ASSERT_EQ(fill.DoModal(nullptr), IDOK);
    EXPECT_TRUE(checkedAsExpected) << c.expected;
    EXPECT_EQ(fill.m_nChoice, c.expected);
    EXPECT_EQ(fill.m_nColor, c.word);
    EXPECT_EQ(fill.m_nMode, 2);
  }
  // Selecting by colour keeps black chosen, only disabled.
  PKWSelectAreaSpecificMonochromeDlg select(0, 1, 1);
  // Both start at the opposite of what is expected, so a step that never ran cannot pass.
  bool blackChecked = false, blackEnabled = true;
  PkModalDriver driver;
  driver
      .Then(InSelectionDialog(PKSelectColorChoice::kBlackId, [&](HWND d) {
        blackChecked = FlatChecked(d, PKSelectColorChoice::kBlackId);
        blackEnabled = IsWindowEnabled(GetDlgItem(d, PKSelectColorChoice::kBlackId));
        // The mode buttons are numbered in sequence as well, so the first id plus 3 comes back as
        // mode 3.
        pktest::Click(d, PKWSelectAreaSpecificBaseDlg::kFirstModeId + 3);
      }))
      .Press(IDOK);
  ASSERT_EQ(select.DoModal(nullptr), IDOK);
  EXPECT_TRUE(blackChecked);
  EXPECT_FALSE(blackEnabled);
  // Being disabled does not take the colour away: black's word is still the one handed back.
  EXPECT_EQ(select.m_nColor, 0xFF000000u);
  EXPECT_EQ(select.m_nMode, 3);
}

TEST_F(SelectionDialogs, DensitiesBecomeColourWords) {
  struct Case {
    int density;
    uint32_t fill, select;
  };
  // The density in percent is first scaled to a byte: 50 * 255 / 100 = 127.5, cut to 127. A fill
  // uses its complement as an opaque grey, 255 - 127 = 128 = 0x80, giving 0xFF808080. A selection
  // puts the byte itself in the top eight bits, 127 << 24. So density 0 is white for a fill but 0
  // for a selection.
  const Case cases[] = {{50, 0xFF808080u, 127u << 24}, {100, 0xFF000000u, 255u << 24}, {0, 0xFFFFFFFFu, 0u}};
  for (const Case& c : cases) {
    EXPECT_EQ(pkGreyFillColor(c.density), c.fill) << c.density;
    EXPECT_EQ(pkGreySelectColor(c.density), c.select) << c.density;
  }
  // 10 * 255 / 100 is 25.5, and the fraction is dropped, not rounded up.
  EXPECT_EQ(pkDensityByte(10), 25u);
  // Typed into the edit, the density moves the slider, whose value OK reads.
  PKWSelectAreaFillGrayscaleDlg fill;
  PkModalDriver driver;
  driver
      .Then(InSelectionDialog(PKSelectDensityChoice::kEditId, [](HWND d) {
        pktest::TypeInto(GetDlgItem(d, PKSelectDensityChoice::kEditId), "50");
        // The fill modes take their ids from a table here, not from a first id plus an offset;
        // entry 4 must come back as mode 4.
        pktest::Click(d, PKWSelectAreaFillBaseDlg::kModeIds[4]);
      }))
      .Press(IDOK);
  ASSERT_EQ(fill.DoModal(nullptr), IDOK);
  EXPECT_EQ(fill.m_nDensity, 50);
  EXPECT_EQ(fill.m_nColor, 0xFF808080u);
  EXPECT_EQ(fill.m_nMode, 4);

  PKWSelectAreaSpecificGrayscaleDlg select;
  PkModalDriver second;
  second
      .Then(InSelectionDialog(PKWSelectAreaSpecificBaseDlg::kToleranceId, [](HWND d) {
        pktest::TypeInto(GetDlgItem(d, PKSelectDensityChoice::kEditId), "50");
        SetDlgItemTextA(d, PKWSelectAreaSpecificBaseDlg::kToleranceId, "10");
      }))
      .Press(IDOK);
  ASSERT_EQ(select.DoModal(nullptr), IDOK);
  EXPECT_EQ(select.m_nColor, 127u << 24);
  // The tolerance is kept in both forms: the typed 10 percent and the byte 25 that the density
  // rule makes of it.
  EXPECT_EQ(select.m_nToleranceByte, 25);
  EXPECT_EQ(select.m_nTolerance, 10);
  // No mode button was clicked, so this is the mode the dialog starts with.
  EXPECT_EQ(select.m_nMode, 0);
}

TEST_F(SelectionDialogs, BorderPositionAndSizeAreRememberedForTheNextDialog) {
  {
    // The first dialog lives in its own block and is gone before the next is built, so the values
    // the next one starts with have to come from the shared memory.
    PKWDrawEdgeMonoDlg first(1, 1, 0);
    EXPECT_EQ(first.m_nPosition, 1);
    EXPECT_DOUBLE_EQ(first.m_dSize, 1.0);
    PkModalDriver driver;
    driver
        .Then(InSelectionDialog(PKWDrawEdgeBaseDlg::kSizeId, [](HWND d) {
          pktest::Click(d, PKWDrawEdgeBaseDlg::kInsideId);
          SetDlgItemTextA(d, PKWDrawEdgeBaseDlg::kSizeId, "2.5");
        }))
        .Press(IDOK);
    ASSERT_EQ(first.DoModal(nullptr), IDOK);
  }
  PKWDrawEdgeGrayDlg next;
  // Compared before DoModal, which shows that the constructor already loads the remembered values.
  // The inside button clicked above is stored as position 2.
  EXPECT_EQ(next.m_nPosition, 2);
  EXPECT_DOUBLE_EQ(next.m_dSize, 2.5);
  PkModalDriver driver;
  driver.Then(InSelectionDialog(PKWDrawEdgeBaseDlg::kSizeId, [](HWND d) { SetDlgItemTextA(d, PKWDrawEdgeBaseDlg::kSizeId, "4"); }))
      .Press(IDCANCEL);
  EXPECT_EQ(next.DoModal(nullptr), IDCANCEL);
  EXPECT_DOUBLE_EQ(pkLayerDialogMemory().borderSize, 2.5);  // a cancelled dialog changes nothing
}

TEST_F(SelectionDialogs, ExpandWidthSwitchesUnitsWithinBothRanges) {
  PKWSelectAreaExpandDlg expand;
  // 5 / 25.4 * 600 is 118.1, so 118 whole pixels fit in the range.
  EXPECT_EQ(PKWSelectAreaScaleBaseDlg::MaxPixels(), 118);  // 5 mm at 600 dpi
  std::string pixels, backInMm, clamped;
  bool pixelShown = false, mmHidden = false;
  PkModalDriver driver;
  driver
      .Then(InSelectionDialog(PKWSelectAreaScaleBaseDlg::kUnitId, [&](HWND d) {
        // Choosing a unit is what converts the width and swaps the visible field, so the step
        // changes the unit first and reads the text afterwards. 0.1 mm is 2.36 pixels at 600 dpi
        // and shows as 2.
        pktest::ChooseEntry(d, PKWSelectAreaScaleBaseDlg::kUnitId, 1);
        pixels = pktest::ItemText(d, PKWSelectAreaScaleBaseDlg::kPixelId);
        pixelShown = IsWindowVisible(GetDlgItem(d, PKWSelectAreaScaleBaseDlg::kPixelId));
        mmHidden = !IsWindowVisible(GetDlgItem(d, PKWSelectAreaScaleBaseDlg::kMmId));
        // The upper bound in pixels must convert to the upper bound in millimetres: 118 pixels are
        // 4.995 mm, shown as 5.0.
        SetDlgItemTextA(d, PKWSelectAreaScaleBaseDlg::kPixelId, "118");
        pktest::ChooseEntry(d, PKWSelectAreaScaleBaseDlg::kUnitId, 0);
        backInMm = pktest::ItemText(d, PKWSelectAreaScaleBaseDlg::kMmId);
        // 9 mm lies beyond the 5 mm limit and would be about 213 pixels. The change of unit brings
        // it back to 118.
        SetDlgItemTextA(d, PKWSelectAreaScaleBaseDlg::kMmId, "9");
        pktest::ChooseEntry(d, PKWSelectAreaScaleBaseDlg::kUnitId, 1);
        clamped = pktest::ItemText(d, PKWSelectAreaScaleBaseDlg::kPixelId);
        pktest::Click(d, PKWSelectAreaScaleBaseDlg::kFirstShapeId + 2);
      }))
      .Press(IDOK);
  ASSERT_EQ(expand.DoModal(nullptr), IDOK);
  EXPECT_EQ(pixels, "2 pixel");  // 0.1 mm
  EXPECT_TRUE(pixelShown);
  EXPECT_TRUE(mmHidden);
  EXPECT_EQ(backInMm, "5.0 mm");
  EXPECT_EQ(clamped, "118 pixel");
  // The width is returned in the unit that was selected when OK was pressed and is not brought
  // back to millimetres.
  EXPECT_EQ(expand.m_width.GetUnit(), KxLength::kUnitPixel);
  EXPECT_DOUBLE_EQ(expand.m_width.GetData(), 118.0);
  EXPECT_EQ(expand.m_nShape, 2);

  // A width held in pixels opens on the pixel set.
  PKWSelectAreaReduceDlg reduce;
  // The length carries its own resolution, which is needed to turn its 10 pixels into millimetres.
  reduce.m_width = KxLength(10, KxLength::kUnitPixel, 600);
  std::string unit;
  PkModalDriver second;
  second.Then(InSelectionDialog(PKWSelectAreaScaleBaseDlg::kUnitId, [&](HWND d) {
          unit = pktest::SelectedText(GetDlgItem(d, PKWSelectAreaScaleBaseDlg::kUnitId));
          pktest::ChooseEntry(d, PKWSelectAreaScaleBaseDlg::kUnitId, 0);
        }))
      .Press(IDOK);
  ASSERT_EQ(reduce.DoModal(nullptr), IDOK);
  EXPECT_EQ(unit, "pixel");
  EXPECT_EQ(reduce.m_width.GetUnit(), KxLength::kUnitMillimeter);
  // 10 / 600 * 25.4 is 0.4233, but the field shows 0.4 and the result follows the field. The
  // tolerance of 0.001 is tight enough to reject the unrounded value.
  EXPECT_NEAR(reduce.m_width.GetData(), 0.4, 0.001);  // 10 px at 600 dpi, shown to one decimal
}

}  // namespace

// The layer and selection dialogs in one picture under build/ for a person to look at.
#include "PKWGroupLayerDlg.h"
#include "PKWLayerPropertyDlg.h"
#include "PKWNewLayerDlg.h"
#include "PkGalleryShot.h"

namespace {

// Judges no looks: it checks that six pictures were taken and that the file could be saved.
TEST_F(SelectionDialogs, LayerAndSelectionDialogsGallery) {
  PkGalleryShot shot;
  auto take = [&shot](HWND d) {
    // Repaints the window and its children at once and then lets pending messages run, so that the
    // picture is taken of finished controls.
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pktest::Pump();
    shot.Add(d);
  };
  // Recognises a dialog by its Cancel button, which the six dialogs have in common, takes the
  // picture while the modal loop runs, and then cancels so that no dialog stores its settings.
  auto run = [&](KxWDialogImplT<KxWindow>& dialog) {
    PkModalDriver driver;
    driver.Then([&](HWND a) {
            if (!a || !GetDlgItem(a, IDCANCEL)) return false;
            take(a);
            return true;
          })
        .Press(IDCANCEL);
    dialog.DoModal(nullptr);
  };
  const KxLength w(182, KxLength::kUnitMillimeter), h(257, KxLength::kUnitMillimeter);
  PKWNewLayerDlg newLayer(PKNewLayerRecord{w, h, 600, 2, 0});
  run(newLayer);
  PKWLayerPropertyDlg property(1200, 0x3fff);
  // The kind and the properties are filled in before the dialog runs, so that it opens on a raster
  // layer of 8 bits at 600.
  property.m_nKind = kUiKindRasterV3;
  property.m_props.bitDepth = 8;
  property.m_props.resolution = 600;
  run(property);
  PKWGroupLayerDlg group(PKGroupLayerRecord{w, h, 1, 1, 0});
  run(group);
  PKWSelectAreaFillGrayscaleDlg fill;
  run(fill);
  PKWSelectAreaSpecificMonochromeDlg select(1, 1, 0);
  run(select);
  PKWSelectAreaExpandDlg expand;
  run(expand);
  // One picture for each run above. A dialog whose step never ran would leave the count short.
  EXPECT_EQ(shot.Count(), 6);
  EXPECT_TRUE(shot.Save(PK_BINARY_DIR "/dialogs_layer_selection.png"));
}

}  // namespace
