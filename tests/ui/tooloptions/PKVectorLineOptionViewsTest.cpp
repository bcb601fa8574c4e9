// The option views of the vector line tools (line width, line smoothing, line
// push), headless: the palette shows each tool's view, a refresh shows the
// record without changing it, and what is chosen and typed reaches the record
// the tool reads, clamped, with the value rows enabled as the modes allow.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxLength.h"
#include "PKLineVolumeParam.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolFactory.h"
#include "PKToolManager.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKVectorPushParam.h"
#include "PKVectorSmoothParam.h"
#include "PKWToolOptionPalette.h"
#include "PKWVectorLineOptionViews.h"
#include "win32/user.h"
#include "win32/user_ctl.h"
#include "win32/user_dlg.h"

namespace {

using namespace PKTOOL;
using Volume = PKWVectorLineVolumeOptionView;
using Smooth = PKWVectorSmoothOptionView;
using Push = PKWVectorPushOptionView;

// Creation function for the tool manager. A kind for which CreateToolObject gives null gets a
// plain PKTool, so the manager never receives null from here.
PKTool* RealOrBareTool(int kind) {
  PKTool* tool = CreateToolObject(kind);
  return tool ? tool : new PKTool;
}

// Builds real tools and their option views without a page. The member order carries the lifetimes:
// service and factory exist before scope publishes their addresses, and option, declared last, is
// destroyed first, while both services are still in place.
class VectorLineViews : public ::testing::Test {
protected:
  VectorLineViews()
      : service(std::make_unique<PKToolManager>(&RealOrBareTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
        })) {}
  void SetUp() override {
    option.reset(static_cast<PKWToolOptionPalette*>(factory.CreatePalette(PKToolPaletteProvider::kToolOptionSlot)));
    ASSERT_TRUE(option);
    option->Create(nullptr);
  }
  // Reuses the manager's tool of this kind if there is one, so repeated calls work on the same
  // tool and record.
  PKTool* Tool(int kind) {
    PKTool* tool = service.GetManager().FindTool(kind);
    return tool ? tool : service.GetManager().CreateTool(kind);
  }
  // Rebuilds the palette for the tool and hands out both the view and the record behind it. The
  // result is null if the tool is missing, or if its record or view is not of the requested type,
  // so tests must check it before they use param.
  template <class View, class Param>
  View* Show(int kind, int viewKind, Param*& param) {
    PKTool* tool = Tool(kind);
    if (!tool) return nullptr;
    param = dynamic_cast<Param*>(tool->GetParam());
    option->RebuildViews(tool);
    return param ? dynamic_cast<View*>(option->GetViewOfKind(viewKind)) : nullptr;
  }
  // Toggles the button and then sends the notification a user's click would cause. CheckDlgButton
  // touches this one button only, so clearing the other radios of a group is left to the view.
  // Clicking a radio that is already on would switch it off before the handler runs.
  static void Click(HWND view, int id) {
    ::CheckDlgButton(view, id, ::IsDlgButtonChecked(view, id) ? BST_UNCHECKED : BST_CHECKED);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(view, id));
  }
  // The control ID is taken from the edit itself, so one helper serves every row. EN_CHANGE is
  // sent explicitly so that the handler runs after the new text is in place.
  static void Type(HWND view, KxWEdit& edit, const char* text) {
    ::SetWindowTextA(edit.GetHandle(), text);
    ::SendMessageA(view, WM_COMMAND, MAKELONG(::GetDlgCtrlID(edit.GetHandle()), EN_CHANGE), (LPARAM)edit.GetHandle());
  }
  static std::string Text(HWND view, int id) {
    char text[64] = "";
    ::GetWindowTextA(::GetDlgItem(view, id), text, sizeof text);
    return text;
  }
  // A missing control also reads as disabled, because IsWindowEnabled returns FALSE for a null
  // handle. Tests that expect a disabled control therefore first assert that it exists where that
  // could be in doubt.
  static bool Enabled(HWND view, int id) { return ::IsWindowEnabled(::GetDlgItem(view, id)) != FALSE; }
  static bool Checked(HWND view, int id) { return ::IsDlgButtonChecked(view, id) == BST_CHECKED; }
  static double Mm(const KxLength& l) { return l.GetAs(KxLength::kUnitMillimeter); }

  PKToolService service;
  PKToolPaletteWindows factory;
  PKServicesScope scope;
  std::unique_ptr<PKWToolOptionPalette> option;
};

// Each mode's radio enables only its own value row; a stored mode outside
// 0-4 checks nothing and enables no row; the values of disabled rows stay.
TEST_F(VectorLineViews, TheLineWidthModesEnableOnlyTheirOwnValue) {
  PKLineVolumeParam* p = nullptr;
  Volume* view = Show<Volume>(21, 43, p);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{1, 43}));
  const HWND v = view->GetHandle();
  // Written after the view was built, so its edit may still show the earlier value. If a mode
  // click copied the edits back into the record, the check after the loop would notice that 1.5
  // was lost.
  p->multiplier = 1.5;
  for (int mode = 0; mode < Volume::kModeCount; ++mode) {
    SCOPED_TRACE(mode);
    Click(v, Volume::kModeRadios[mode]);
    EXPECT_EQ(p->volumeMode, mode);
    for (int i = 0; i < Volume::kModeCount; ++i) {
      EXPECT_EQ(Checked(v, Volume::kModeRadios[i]), i == mode) << i;
      EXPECT_EQ(Enabled(v, Volume::kModeEdits[i]), i == mode) << i;
      ASSERT_NE(::GetDlgItem(v, Volume::kModePopups[i]), nullptr) << i;
      EXPECT_EQ(Enabled(v, Volume::kModePopups[i]), i == mode) << i;
    }
  }
  EXPECT_EQ(p->multiplier, 1.5);
  p->volumeMode = 7;
  option->RefreshViews();
  for (int i = 0; i < Volume::kModeCount; ++i) {
    EXPECT_FALSE(Checked(v, Volume::kModeRadios[i])) << i;
    EXPECT_FALSE(Enabled(v, Volume::kModeEdits[i])) << i;
  }
  // Click toggles, so the expected 1 also relies on the box being off by default.
  Click(v, Volume::kWholeLine);
  EXPECT_EQ(p->wholeLine, 1);
}

// Typed widths and ratios are stored clamped; an empty edit stores the
// fallback. A refresh shows a width rounded but leaves the stored one alone.
TEST_F(VectorLineViews, TheLineWidthValuesAreStoredClampedAndARefreshChangesNone) {
  PKLineVolumeParam* p = nullptr;
  Volume* view = Show<Volume>(21, 43, p);
  ASSERT_NE(view, nullptr);
  const HWND v = view->GetHandle();
  // The cases probe the limits and the fallbacks for empty text. In mode 0, "5" is cut to 2.0
  // while "0.25" passes unchanged; in mode 3, "0.05" rises to 0.1 and "2" drops to 1.0.
  const struct {
    int mode;
    const char* text;
    double expected;
  } cases[] = {{0, "5", 2.0}, {0, "0.25", 0.25}, {1, "", 0.1}, {2, "0.5", 1.0}, {2, "3", 3.0},
               {3, "0.05", 0.1}, {3, "2", 1.0}, {4, "12", 10.0}, {4, "", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " '" + c.text + "'");
    // The mode radios are never clicked here, so values are also typed into rows whose mode is not
    // selected; storing a value does not depend on the selected mode.
    Type(v, view->ModeEdit(c.mode), c.text);
    const double got = c.mode == 0 ? Mm(p->addWidth) : c.mode == 1 ? Mm(p->subtractWidth)
                       : c.mode == 2 ? p->multiplier : c.mode == 3 ? p->divisor : Mm(p->constantWidth);
    EXPECT_NEAR(got, c.expected, 1e-9);
  }
  p->addWidth.Set(0.123, KxLength::kUnitKeep, 0.0);
  option->RefreshViews();
  // rfind with position 0 tests for a prefix, so whatever follows "0.12" in the edit does not
  // matter.
  EXPECT_EQ(Text(v, Volume::kModeEdits[0]).rfind("0.12", 0), 0u) << Text(v, Volume::kModeEdits[0]);
  // Had the refresh written the rounded 0.12 back, the difference of 0.003 would far exceed the
  // tolerance.
  EXPECT_NEAR(Mm(p->addWidth), 0.123, 1e-9);
}

// Each switch enables its value row; the values stay when it is off.
TEST_F(VectorLineViews, TheSmoothingSwitchesEnableTheirRowsAndTheValuesAreClamped) {
  PKVectorSmoothParam* p = nullptr;
  Smooth* view = Show<Smooth>(23, 44, p);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{1, 44}));
  const HWND v = view->GetHandle();
  EXPECT_TRUE(Enabled(v, Smooth::kConnectPower));
  EXPECT_FALSE(Enabled(v, Smooth::kDustSize));  // speck removal is off by default
  Click(v, Smooth::kUseDust);
  EXPECT_EQ(p->useDust, 1);
  EXPECT_TRUE(Enabled(v, Smooth::kDustSize));
  EXPECT_TRUE(Enabled(v, Smooth::kPopups[2]));
  // Typed while the row is enabled; the switch then goes off, and the later check for 3.5 shows
  // that disabling the row did not clear the value.
  Type(v, view->RowEdit(2), "3.5");
  Click(v, Smooth::kUseDust);
  EXPECT_EQ(p->useDust, 0);
  EXPECT_FALSE(Enabled(v, Smooth::kDustSize));
  EXPECT_FALSE(Enabled(v, Smooth::kPopups[2]));
  EXPECT_NEAR(Mm(p->dustSize), 3.5, 1e-9);
  Click(v, Smooth::kUseConnect);
  EXPECT_EQ(p->useConnect, 0);
  EXPECT_FALSE(Enabled(v, Smooth::kConnectPower));
  // The connect switch is off by now, yet its row still stores what is typed: "30" is cut to 20.
  // The empty text in row 1 gives the fallback 4.
  Type(v, view->RowEdit(0), "30");
  Type(v, view->RowEdit(1), "");
  EXPECT_EQ(p->connectPower, 20);
  EXPECT_EQ(p->smoothPower, 4);
  Click(v, Smooth::kWholeLine);
  EXPECT_EQ(p->wholeLine, 1);
  p->dustSize.Set(2.24, KxLength::kUnitKeep, 0.0);
  option->RefreshViews();
  EXPECT_EQ(Text(v, Smooth::kDustSize).rfind("2.2", 0), 0u);
  EXPECT_NEAR(Mm(p->dustSize), 2.24, 1e-9);
}

// Moving the whole line in parallel leaves no grip to set; the magnet switch
// alone (not the layer) enables its strength.
TEST_F(VectorLineViews, ThePushModesAndTheMagnet) {
  PKVectorPushParam* p = nullptr;
  Push* view = Show<Push>(22, 45, p);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(option->GetShownPanels(), (std::vector<int>{1, 45}));
  const HWND v = view->GetHandle();
  ASSERT_NE(::GetDlgItem(v, Push::kPowerPopup), nullptr);
  ASSERT_NE(::GetDlgItem(v, Push::kPushSizePopup), nullptr);
  // Mode 3 comes up twice, so the grip row is seen being disabled and enabled again, and all four
  // modes are visited. No mode follows itself, because Click would then clear the radio that is
  // on.
  for (int mode : {3, 1, 3, 0, 2}) {
    SCOPED_TRACE(mode);
    Click(v, Push::kModeRadios[mode]);
    EXPECT_EQ(p->pushMode, mode);
    for (int i = 0; i < Push::kModeCount; ++i) EXPECT_EQ(Checked(v, Push::kModeRadios[i]), i == mode) << i;
    EXPECT_EQ(Enabled(v, Push::kPower), mode != 3);
    EXPECT_EQ(Enabled(v, Push::kPowerPopup), mode != 3);
  }
  // Zero is below the smallest size, so 0.1 is stored.
  Type(v, view->SizeEdit(), "0");
  EXPECT_NEAR(Mm(p->pushSize), 0.1, 1e-9);
  Type(v, view->PowerEdit(), "7");
  EXPECT_EQ(p->pushPower, 7);
  EXPECT_FALSE(Enabled(v, Push::kMagnetPower));
  Click(v, Push::kMagnetOn);
  EXPECT_EQ(p->magnetOn, 1);
  EXPECT_TRUE(Enabled(v, Push::kMagnetPower));
  ::SendDlgItemMessageA(v, Push::kMagnetPower, CB_SETCURSEL, 2, 0);
  ::SendMessageA(v, WM_COMMAND, MAKELONG(Push::kMagnetPower, CBN_SELCHANGE), (LPARAM)::GetDlgItem(v, Push::kMagnetPower));
  // The list index counts from 0 and the strength from 1, so entry 2 stores 3.
  EXPECT_EQ(p->magnetPower, 3);
  // Strength 0 matches no entry, and the refresh is expected to leave the list at index 2 instead
  // of clearing the choice.
  p->magnetPower = 0;
  option->RefreshViews();
  EXPECT_EQ(::SendDlgItemMessageA(v, Push::kMagnetPower, CB_GETCURSEL, 0, 0), 2);
  EXPECT_NEAR(Mm(p->pushSize), 0.1, 1e-9);
}

}  // namespace
