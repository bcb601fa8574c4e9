// The ruler conversion dialog: the targets offered, the controls each target
// allows, a locked ruler layer that must stay, and the values OK hands back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogsTestSupport.h"
#include "PKWRulerChangeDlg.h"
#include "PkModalDriver.h"

using namespace PKTOOL;

namespace {

using Dlg = PKWRulerChangeDlg;

// Builds a driver step that runs act only once the window handed in has the width field, which is
// how the ruler dialog is told from other windows. For a null or different window it returns false
// and leaves act unrun. The closure holds its own copy of act, but what act captures by reference
// must outlive the modal loop.
PkModalDriver::Step InRulerDialog(std::function<void(HWND)> act) {
  return [act](HWND a) {
    if (!a || !GetDlgItem(a, Dlg::kWidthId)) return false;
    act(a);
    return true;
  };
}

// A missing control reads as disabled too, because GetDlgItem then gives null and IsWindowEnabled
// answers false for it.
bool Enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)); }

struct RulerChangeDialog : pktest::DialogTest {};

}  // namespace

TEST_F(RulerChangeDialog, TheHolderTargetDisablesTheNewLayerControls) {
  // A first argument of 1 puts the holder in the list, giving three entries; with 0 the next test
  // counts two. The second argument, 0 here, leaves the keep box free.
  Dlg dialog(1, 0);
  dialog.m_name = "lines";
  int entries = 0, lastCode = 0;
  // Each flag starts at the opposite of what is expected below, so the test fails if the step
  // never runs.
  bool nameBefore = false, nameAfter = true, keepAfter = true, resolutionAfter = true;
  bool labelBefore = false, labelAfter = true, labelShown = true, radiosShownOrEnabled = true;
  PkModalDriver driver;
  driver
      .Then(InRulerDialog([&](HWND d) {
        entries = int(SendDlgItemMessageA(d, Dlg::kTargetId, CB_GETCOUNT, 0, 0));
        lastCode = int(SendDlgItemMessageA(d, Dlg::kTargetId, CB_GETITEMDATA, 2, 0));
        nameBefore = Enabled(d, Dlg::kNameId);
        labelBefore = Enabled(d, Dlg::kKindLabelId);
        labelShown = IsWindowVisible(GetDlgItem(d, Dlg::kKindLabelId));
        // Cleared first because the loop only ORs into it; the starting true would otherwise
        // stick.
        radiosShownOrEnabled = false;
        for (int id : {Dlg::kOnCurrentId, Dlg::kOnNewId}) {
          HWND radio = GetDlgItem(d, id);
          // A missing button counts as a failure as well, so a final false proves that both exist,
          // hidden and disabled.
          radiosShownOrEnabled |= !radio || IsWindowVisible(radio) || IsWindowEnabled(radio);
        }
        pktest::ChooseEntry(d, Dlg::kTargetId, 0);  // the holder
        nameAfter = Enabled(d, Dlg::kNameId);
        labelAfter = Enabled(d, Dlg::kKindLabelId);
        keepAfter = Enabled(d, Dlg::kKeepId);
        resolutionAfter = Enabled(d, Dlg::kResolutionId);
      }))
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(entries, 3);  // the holder, a new raster and a new vector layer
  EXPECT_EQ(lastCode, Dlg::kTargetVector);
  EXPECT_TRUE(nameBefore);
  EXPECT_FALSE(nameAfter);
  // The layer-kind label follows the name edit but stays hidden; the two
  // drawing-place buttons are present, hidden and disabled.
  EXPECT_TRUE(labelBefore);
  EXPECT_FALSE(labelAfter);
  EXPECT_FALSE(labelShown);
  EXPECT_FALSE(radiosShownOrEnabled);
  EXPECT_FALSE(keepAfter);
  EXPECT_FALSE(resolutionAfter);
  EXPECT_EQ(dialog.m_target, Dlg::kTargetHolder);
  EXPECT_EQ(dialog.m_newLayer, 0);
}

TEST_F(RulerChangeDialog, OkReadsNameWidthAndKeepAndALockedLayerStays) {
  // Both cases untick the box. With keepForced 0, m_keep comes back 0; with 1 the box is disabled
  // and m_keep stays 1 whatever its tick says.
  struct Case {
    int keepForced;
    bool untick;
    int keep;
  } cases[] = {{0, true, 0}, {1, true, 1}};
  for (const Case& c : cases) {
    Dlg dialog(0, c.keepForced);
    bool keepEnabled = true;
    int entries = 0;
    PkModalDriver driver;
    driver
        .Then(InRulerDialog([&](HWND d) {
          entries = int(SendDlgItemMessageA(d, Dlg::kTargetId, CB_GETCOUNT, 0, 0));
          keepEnabled = Enabled(d, Dlg::kKeepId);
          SetDlgItemTextA(d, Dlg::kNameId, "speed lines");
          SetDlgItemTextA(d, Dlg::kWidthId, "2.5");
          // CheckDlgButton works on a disabled box too and sends no click notification, so this
          // reaches the forced case where a user's click could not.
          if (c.untick) CheckDlgButton(d, Dlg::kKeepId, BST_UNCHECKED);
        }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(keepEnabled, !c.keepForced);
    // The step never touches the target list, so this is the preselected entry.
    EXPECT_EQ(dialog.m_target, Dlg::kTargetRaster);
    EXPECT_EQ(dialog.m_newLayer, 1);
    EXPECT_EQ(std::string(dialog.m_name.GetStr()), "speed lines");
    EXPECT_DOUBLE_EQ(dialog.m_widthMm, 2.5);
    EXPECT_DOUBLE_EQ(dialog.GetLineWidth().GetAs(KxLength::kUnitMillimeter), 2.5);
    EXPECT_EQ(dialog.m_keep, c.keep) << c.keepForced;
  }
}

TEST_F(RulerChangeDialog, TheDrawingFormOffersTheCurrentLayerAndANewVectorLayer) {
  // vectorEntry is a list index: without the current layer the list shrinks from three to two and
  // the vector entry moves from 2 to 1.
  struct Case {
    int currentExcluded;
    int entries;
    int vectorEntry;
  } cases[] = {{0, 3, 2}, {1, 2, 1}};
  for (const Case& c : cases) {
    Dlg dialog(600, c.currentExcluded, 0, 1);
    dialog.m_name = "lines";
    int entries = 0;
    int firstCode = 0;
    bool nameOnCurrent = true, resolutionOnVector = true, nameOnVector = false, keepOnVector = true;
    PkModalDriver driver;
    driver
        .Then(InRulerDialog([&](HWND d) {
          entries = int(SendDlgItemMessageA(d, Dlg::kTargetId, CB_GETCOUNT, 0, 0));
          firstCode = int(SendDlgItemMessageA(d, Dlg::kTargetId, CB_GETITEMDATA, 0, 0));
          // Choosing the current layer first disables the name, so the vector choice after it must
          // also enable it again.
          if (!c.currentExcluded) {
            pktest::ChooseEntry(d, Dlg::kTargetId, 0);
            nameOnCurrent = Enabled(d, Dlg::kNameId);
          }
          pktest::ChooseEntry(d, Dlg::kTargetId, c.vectorEntry);
          resolutionOnVector = Enabled(d, Dlg::kResolutionId);
          nameOnVector = Enabled(d, Dlg::kNameId);
          keepOnVector = Enabled(d, Dlg::kKeepId);
        }))
        .Press(IDOK);
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(firstCode, c.currentExcluded ? Dlg::kTargetRaster : Dlg::kTargetCurrent);
    // Without a current layer entry nameOnCurrent keeps its starting true, so it is checked only
    // where it was read.
    if (!c.currentExcluded) { EXPECT_FALSE(nameOnCurrent); }
    EXPECT_FALSE(resolutionOnVector);
    EXPECT_TRUE(nameOnVector);
    EXPECT_FALSE(keepOnVector);  // the ruler layer always stays
    EXPECT_EQ(dialog.m_target, Dlg::kTargetVector);
    EXPECT_EQ(dialog.m_newLayer, 1);
    EXPECT_EQ(dialog.m_keep, 1);
  }
}
