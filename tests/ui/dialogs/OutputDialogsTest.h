// What the output dialog tests share: a page shown in a page window whose edit
// view counts its updates, the application's output defaults put back after
// each test, and the settings of a B5 page for the export dialogs.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "KxLength.h"
#include "PKOutputDefaults.h"
#include "PKOutputSettings.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PageDialogTest.h"
#include "PkOutputDefaultsGuard.h"

namespace pktest {

struct CountingView : PKTOOL::PKPageEditViewBase {
  int updates = 0;
  void Update(int, int) override { ++updates; }
};

class OutputDialogTest : public PageDialogTest {
 protected:
  void SetUp() override {
    PageDialogTest::SetUp();
    window = std::make_unique<PKTOOL::PKPageWindowBase>(doc.get(), &view);
  }
  void TearDown() override {
    window.reset();
    defaults.Restore();
    PageDialogTest::TearDown();
  }

  // A B5 page (18.2 x 25.7 cm) at 600 dpi: bleed 17 x 24 cm, finish 16 x 23 cm,
  // selection 1200 x 600 pixels; the whole page at 100 percent.
  static PKTOOL::PKOutputSettings PageSettings(int unit, int spread = 0, int side = 0) {
    PKTOOL::PKOutputSettings s;
    s.Kind = 1;
    s.Spread = spread;
    s.Side = side;
    s.SizeUnit = unit;
    s.SrcResolution = s.DstResolution = 600.0;
    s.Zoom = 100.0;
    s.WholeWidth = ::KxLength(18.2, ::KxLength::kUnitCentimeter);
    s.WholeHeight = ::KxLength(25.7, ::KxLength::kUnitCentimeter);
    s.BleedWidth = ::KxLength(17.0, ::KxLength::kUnitCentimeter);
    s.BleedHeight = ::KxLength(24.0, ::KxLength::kUnitCentimeter);
    s.FinishWidth = ::KxLength(16.0, ::KxLength::kUnitCentimeter);
    s.FinishHeight = ::KxLength(23.0, ::KxLength::kUnitCentimeter);
    s.SelectionWidth = ::KxLength(1200, ::KxLength::kUnitPixel, 600.0);
    s.SelectionHeight = ::KxLength(600, ::KxLength::kUnitPixel, 600.0);
    s.Details.HasTombow = 1;
    s.Details.HasSelection = 1;
    s.Details.OutputArea = 2;
    return s;
  }

  static double Number(HWND dialog, int id) { return std::atof(ItemText(dialog, id).c_str()); }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

  CountingView view;
  std::unique_ptr<PKTOOL::PKPageWindowBase> window;
  // Every output dialog test leaves the defaults as it found them.
  PkOutputDefaultsGuard defaults;
};

}  // namespace pktest
