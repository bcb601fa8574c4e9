// The navigator palette: rotation by the step (the next multiple of the step
// above the angle, wrapping at 360, a step outside 1 to 180 refused), the
// information band's texts in the palette's unit, its preferences, and the
// window's band toggle (50 pixels more or less, the top left kept, the band's
// statics placed above the bottom and the overview shortened).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PKNavigatorPalette.h"
#include "PKPageEditView.h"
#include "PKWNavigatorPalette.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

namespace {

using PKTOOL::PKNavigatorPalette;
using PKTOOL::PKWNavigatorPalette;

TEST(NavigatorPalette, RotationStepGoesToTheNextMultipleOrIsRefused) {
  struct Case {
    int angle, step, next;
  } cases[] = {{45, 90, 90}, {0, 90, 90}, {270, 90, 0}, {350, 45, 0}, {10, 1, 11}, {179, 180, 180},
               {0, 0, -1},   {30, -15, -1}, {30, 181, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(PKNavigatorPalette::NextStepAngle(c.angle, c.step), c.next) << c.angle << " by " << c.step;
}

// The logic without a window: the band's texts are recorded.
class BandRecorder : public PKNavigatorPalette {
public:
  int IsOverviewShown() const override { return 0; }
  int IsInfoShown() const override { return shown; }
  void SetBandText(int control, const char* text) override { texts[control] = text; }
  void SetInfoShown(int value) override { shown = value; }
  std::string At(int control) const {
    const auto it = texts.find(control);
    return it == texts.end() ? "<unset>" : it->second;
  }

  int shown = 0;
  std::map<int, std::string> texts;
};

TEST(NavigatorPalette, LengthsAreShownInTheUnit) {
  struct Case {
    int unit, pixels;
    double dpi;
    const char* text;
  } cases[] = {
      {2, 600, 600, "25.4"},  // millimetres
      {0, 600, 600, "600"},   // pixels as a whole number
      {1, 600, 600, " 2.5"},  // centimetres, four wide
      {3, 300, 600, " 0.5"},  // inches
      {5, 600, 600, "72.0"},  // points
      {0, 0, 600, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PKNavigatorPalette::FormatLengthText(c.unit, c.pixels, c.dpi), c.text) << c.unit << " " << c.pixels;
}

TEST(NavigatorPalette, BandShowsPositionAndTheRectanglesSizeOrEmptiesThem) {
  using P = PKNavigatorPalette;
  BandRecorder band;
  band.SetUnit(0);
  const KxPoint at(600, 1200);
  // A selection of 300 x 400 page pixels: its diagonal is 500.
  band.ShowBand(&at, KxRect(100, 100, 400, 500), 600);
  EXPECT_EQ(band.At(P::kBandX), "600");
  EXPECT_EQ(band.At(P::kBandY), "1200");
  EXPECT_EQ(band.At(P::kBandWidth), "300");
  EXPECT_EQ(band.At(P::kBandHeight), "400");
  EXPECT_EQ(band.At(P::kBandDiagonal), "500");

  // A horizontal line: height 0, diagonal its width; the pointer off the page.
  band.ShowBand(nullptr, KxRect(10, 50, 130, 50), 600);
  EXPECT_EQ(band.At(P::kBandX), "");
  EXPECT_EQ(band.At(P::kBandY), "");
  EXPECT_EQ(band.At(P::kBandWidth), "120");
  EXPECT_EQ(band.At(P::kBandHeight), "0");
  EXPECT_EQ(band.At(P::kBandDiagonal), "120");

  // A point-sized drag (and an inverted one) empties the three.
  for (const KxRect& r : {KxRect(40, 40, 40, 40), KxRect(90, 90, 40, 40)}) {
    band.ShowBand(nullptr, r, 600);
    for (int control : {P::kBandWidth, P::kBandHeight, P::kBandDiagonal})
      EXPECT_EQ(band.At(control), "") << control;
  }

  // Millimetres: the diagonal truncated to whole pixels, at a whole dpi.
  band.SetUnit(2);
  band.ShowBand(nullptr, KxRect(0, 0, 6000, 1), 600.9);
  EXPECT_EQ(band.At(P::kBandWidth), "253.6");
  EXPECT_EQ(band.At(P::kBandHeight), " 0.0");
  EXPECT_EQ(band.At(P::kBandDiagonal), "254.0");
}

TEST(NavigatorPalette, PreferencesKeepTheUnitAndTheBand) {
  pktest::ScratchFolder folder;
  const KxFilePath path((folder.Path() + "/Navigator.pff").c_str());
  BandRecorder written;
  written.SetUnit(6);
  written.shown = 1;
  {
    KxPreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(1, path));
    written.WritePreferences(&file);
  }
  BandRecorder read;
  {
    KxPreferenceFile file;
    ASSERT_TRUE(file.OpenPreferenceFile(0, path));
    read.ReadPreferences(&file);
  }
  EXPECT_EQ(read.GetUnit(), 6);
  EXPECT_EQ(read.shown, 1);

  // No file: millimetres and the band off.
  BandRecorder fresh;
  fresh.shown = 1;
  fresh.ReadPreferences(nullptr);
  EXPECT_EQ(fresh.GetUnit(), 2);
  EXPECT_EQ(fresh.shown, 0);
}

class NavigatorWindow : public ::testing::Test {
protected:
  void SetUp() override {
    palette.Create(nullptr);
    palette.Show(1, 1);
    ASSERT_NE(palette.GetHandle(), nullptr);
  }
  void TearDown() override {
    if (palette.GetHandle()) ::DestroyWindow(palette.GetHandle());
  }
  RECT Window() const {
    RECT r{};
    ::GetWindowRect(palette.GetHandle(), &r);
    return r;
  }
  RECT Child(int id) const {
    RECT r{};
    HWND h = ::GetDlgItem(palette.GetHandle(), id);
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, palette.GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  bool Visible(int id) const { return ::IsWindowVisible(::GetDlgItem(palette.GetHandle(), id)) != 0; }

  PKWNavigatorPalette palette;
};

TEST_F(NavigatorWindow, InfoButtonTogglesTheBandAndFiftyPixels) {
  ::SetWindowPos(palette.GetHandle(), nullptr, 30, 40, 260, 220, SWP_NOZORDER);
  const RECT before = Window();
  KxRect view;
  palette.GetViewRect(view);
  EXPECT_EQ(palette.IsInfoShown(), 0);
  EXPECT_FALSE(Visible(PKNavigatorPalette::kBandX));
  // The band starts with its placeholder texts.
  char text[16] = {};
  ::GetDlgItemTextA(palette.GetHandle(), PKNavigatorPalette::kBandDiagonal, text, sizeof text);
  EXPECT_STREQ(text, "5555");

  ::SendMessageA(palette.GetHandle(), WM_COMMAND, MAKELONG(PKNavigatorPalette::kInfoButton, 0), 0);
  const RECT on = Window();
  EXPECT_EQ(palette.IsInfoShown(), 1);
  EXPECT_EQ(on.left, before.left);
  EXPECT_EQ(on.top, before.top);
  EXPECT_EQ(on.right - on.left, before.right - before.left);
  EXPECT_EQ(on.bottom - on.top, before.bottom - before.top + 50);
  // The overview keeps its height; the band lies below it.
  KxRect shorter;
  palette.GetViewRect(shorter);
  EXPECT_EQ(shorter.Height(), view.Height());
  RECT client{};
  ::GetClientRect(palette.GetHandle(), &client);
  for (int id : {112, 113, int(PKNavigatorPalette::kBandX), 124, int(PKNavigatorPalette::kBandDiagonal)})
    EXPECT_TRUE(Visible(id)) << id;
  EXPECT_EQ(Child(112).left, 2);
  EXPECT_EQ(Child(112).top, client.bottom - 48);
  EXPECT_EQ(Child(112).right - Child(112).left, 16);  // the icon's own size
  EXPECT_EQ(Child(PKNavigatorPalette::kBandY).top, client.bottom - 27);
  EXPECT_EQ(Child(PKNavigatorPalette::kBandDiagonal).left, 161);
  EXPECT_EQ(Child(PKNavigatorPalette::kBandDiagonal).right - Child(PKNavigatorPalette::kBandDiagonal).left, 26);
  EXPECT_GE(Child(112).top, shorter.bottom);

  ::SendMessageA(palette.GetHandle(), WM_COMMAND, MAKELONG(PKNavigatorPalette::kInfoButton, 0), 0);
  const RECT off = Window();
  EXPECT_EQ(palette.IsInfoShown(), 0);
  EXPECT_EQ(off.top, before.top);
  EXPECT_EQ(off.bottom - off.top, before.bottom - before.top);
  EXPECT_FALSE(Visible(PKNavigatorPalette::kBandX));
}

// A navigator over a page view of the test's own.
class NavigatorOverAView : public PKWNavigatorPalette {
public:
  PKTOOL::PKPageEditView* GetTargetView() const override { return view; }
  PKTOOL::PKPageEditView* view = nullptr;
};

// Zoom in is offered only below the view's largest zoom and zoom out only above
// its smallest: at either end its button is disabled.
TEST(NavigatorZoomButtons, EachIsDisabledAtItsEndOfTheViewsZoom) {
  PKTOOL::PKPageEditView view;
  const double shown = view.GetZoomScale();
  ASSERT_GT(shown, 0.0);
  NavigatorOverAView palette;
  palette.view = &view;
  palette.Create(nullptr);
  ASSERT_NE(palette.GetHandle(), nullptr);
  struct Case {
    const char* what;
    double minZoom, maxZoom;
    bool in, out;
  } cases[] = {
      {"between the ends", shown / 2, shown * 2, true, true},
      {"at the largest zoom", shown / 2, shown, false, true},
      {"at the smallest zoom", shown, shown * 2, true, false},
  };
  for (const Case& c : cases) {
    view.minZoom = c.minZoom;
    view.maxZoom = c.maxZoom;
    palette.UpdateControls();
    EXPECT_EQ(::IsWindowEnabled(palette.GetButton(PKNavigatorPalette::kZoomIn).GetHandle()) != 0, c.in) << c.what;
    EXPECT_EQ(::IsWindowEnabled(palette.GetButton(PKNavigatorPalette::kZoomOut).GetHandle()) != 0, c.out) << c.what;
  }
  ::DestroyWindow(palette.GetHandle());
}

TEST_F(NavigatorWindow, WithoutAPageWindowTheToolBarIsDisabledAndTheBandKeepsItsTexts) {
  palette.UpdateControls();
  for (int id : {PKNavigatorPalette::kZoomIn, PKNavigatorPalette::kZoomOut, PKNavigatorPalette::kInfoButton,
                 PKNavigatorPalette::kMenuButton, PKNavigatorPalette::kRotateStep})
    EXPECT_FALSE(::IsWindowEnabled(palette.GetButton(id).GetHandle())) << id;
  EXPECT_FALSE(::IsWindowEnabled(palette.GetZoomEdit().GetHandle()));
  palette.UpdateView(nullptr, nullptr);
  char text[16] = {};
  ::GetDlgItemTextA(palette.GetHandle(), PKNavigatorPalette::kBandX, text, sizeof text);
  EXPECT_STREQ(text, "9999");
}

}  // namespace
