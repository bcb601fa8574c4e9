// The settings page of the line-and-tone conversion: the controls it shows
// for a record, the record it reads back, the sliders it links, the previews
// and the conversion it asks of the placement, and OK and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsTestSupport.h"
#include "PK2DRXSettings.h"
#include "PKWImport2DRXDlg.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

// The placement as the page sees it: what it was asked, in order.
struct FakeJob : PK2DRXConversionJob {
  struct Call {
    std::string what;
    int value;
    PK2DRXSettings settings;
  };
  void SetConversionSettings(const PK2DRXSettings& s) override { last = s; }
  void RenderPreview(int kind) override { calls.push_back({"render", kind, last}); }
  int Execute(int preview, int colour, int resolution, const char* text) override {
    calls.push_back({preview ? "preview" : "convert", preview, last});
    this->colour = colour, this->resolution = resolution, name = text ? text : "";
    return 1;
  }
  PKLayer* GetTargetLayer() override { return nullptr; }
  KxString GetName() override { return KxString(jobName.c_str()); }
  PK2DRXSettings last;
  std::vector<Call> calls;
  int colour = 0, resolution = 0;
  std::string name, jobName;
};

class Import2DRXDialog : public pktest::DialogTest {
protected:
  // The page made for the record, its placement watched.
  HWND Open(const PK2DRXSettings& settings, int mode = 0) {
    auto fake = std::make_unique<FakeJob>();
    job = fake.get();
    dialog.SetJob(std::move(fake));
    dialog.SetTarget(nullptr, settings, mode, 0);
    EXPECT_EQ(dialog.CreateAsChild(host.hwnd), 1);
    return dialog.GetHandle();
  }
  int Checked(int id) { return IsDlgButtonChecked(dialog.GetHandle(), id) == BST_CHECKED; }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog.GetHandle(), id)) != 0; }
  void Click(int id) { pktest::Click(dialog.GetHandle(), id); }
  PK2DRXSettings Read() {
    PK2DRXSettings s;
    EXPECT_EQ(dialog.ReadControls(s), 1);
    return s;
  }
  void Slide(PKWToneSliderCtrl& slider, int from, int to) {
    SendMessageA(slider.GetHandle(), WM_LBUTTONDOWN, 0, MAKELONG(from, 12));
    SendMessageA(slider.GetHandle(), WM_MOUSEMOVE, 0, MAKELONG(to, 12));
    SendMessageA(slider.GetHandle(), WM_LBUTTONUP, 0, MAKELONG(to, 12));
  }

  pktest::HostWindow host{400, 560};
  PKWImport2DRXDlg dialog;
  FakeJob* job = nullptr;
};

TEST_F(Import2DRXDialog, ShowsTheRecordAndReadsItBack) {
  PK2DRXSettings s;  // the program's defaults: three tone ranges, multi-layer tone
  s.LineWidth = -2;
  s.Noise = 2;
  s.LineThreshold = 140;
  s.LineLeft = 0;
  s.ShadeArea = 2.5;
  HWND h = Open(s);
  EXPECT_TRUE(Checked(PKWImport2DRXDlg::kFinished));
  EXPECT_TRUE(Checked(PKWImport2DRXDlg::kShade));
  EXPECT_TRUE(Checked(PKWImport2DRXDlg::kMultiTone));
  EXPECT_TRUE(Checked(PKWImport2DRXDlg::kAlgorithm1));
  EXPECT_FALSE(Enabled(PKWImport2DRXDlg::kLow));
  EXPECT_TRUE(Enabled(PKWImport2DRXDlg::kLineThreshold));
  EXPECT_EQ(pktest::SelectedText(GetDlgItem(h, PKWImport2DRXDlg::kLineWidth)), "-2");
  EXPECT_EQ(pktest::ItemText(h, PKWImport2DRXDlg::kGroupName), pkUtf8ToAnsi("2DRX组群图层"));
  // Two thumbs for the levels below white, their densities in the list from the right.
  EXPECT_EQ(dialog.toneSlider.GetThumbCount(), 2);
  EXPECT_EQ(dialog.blackSlider.GetThumbCount(), 1);
  EXPECT_EQ(dialog.densityList.densities[1], 30);
  EXPECT_EQ(dialog.densityList.densities[2], 70);
  // The first live preview ran with the tones.
  ASSERT_FALSE(job->calls.empty());
  EXPECT_EQ(job->calls[0].what, "render");
  EXPECT_EQ(job->calls[0].value, 2);
  EXPECT_EQ(dialog.IsChanged(), 0);

  const PK2DRXSettings r = Read();
  EXPECT_EQ(r.LayersType, 4);
  EXPECT_EQ(r.BitCount, 2);
  EXPECT_EQ(r.LineWidth, -2);
  EXPECT_EQ(r.Noise, 2);
  EXPECT_EQ(r.LineThreshold, 140);
  EXPECT_EQ(r.LineLeft, 0);
  EXPECT_EQ(r.LineTop, 1);
  EXPECT_DOUBLE_EQ(r.ShadeArea, 2.5);
  EXPECT_EQ(r.ToneCount, 3);
  // Levels come back through the slider's pixels: within a level of what went in.
  EXPECT_NEAR(r.Tone[0], 54, 1);
  EXPECT_NEAR(r.Tone[1], 114, 1);
  EXPECT_EQ(r.Tone[2], 255);
  EXPECT_EQ(r.DensityCount, 3);
  EXPECT_EQ(r.Density[0], 70);
  EXPECT_EQ(r.Density[1], 30);
  EXPECT_EQ(r.Density[2], 0);
  EXPECT_EQ(r.FakeCount, 1);
  EXPECT_EQ(r.Black, 1);
  EXPECT_NEAR(r.BlackPos, 56, 1);
}

TEST_F(Import2DRXDialog, TypesShowAndReadAsTheirRadios) {
  struct Case {
    int type, sketch, shade, raster, tonesEnabled, read;
  };
  // Type 7 shows as 4; sketch with shade and raster tone reads 1.
  for (const Case& c : {Case{0, 1, 0, 1, 0, 0}, Case{1, 1, 1, 1, 1, 1}, Case{2, 0, 0, 1, 0, 2}, Case{3, 0, 1, 1, 1, 3},
                        Case{4, 0, 1, 0, 1, 4}, Case{7, 0, 1, 0, 1, 4}}) {
    SCOPED_TRACE(c.type);
    PKWImport2DRXDlg page;
    auto fake = std::make_unique<FakeJob>();
    page.SetJob(std::move(fake));
    PK2DRXSettings s;
    s.LayersType = c.type;
    page.SetTarget(nullptr, s, 0, 0);
    ASSERT_EQ(page.CreateAsChild(host.hwnd), 1);
    HWND h = page.GetHandle();
    EXPECT_EQ(IsDlgButtonChecked(h, PKWImport2DRXDlg::kSketch) == BST_CHECKED, c.sketch == 1);
    EXPECT_EQ(IsDlgButtonChecked(h, PKWImport2DRXDlg::kShade) == BST_CHECKED, c.shade == 1);
    EXPECT_EQ(IsDlgButtonChecked(h, PKWImport2DRXDlg::kRasterTone) == BST_CHECKED, c.raster == 1);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, PKWImport2DRXDlg::kMultiTone)) != 0, c.tonesEnabled == 1);
    PK2DRXSettings r;
    ASSERT_EQ(page.ReadControls(r), 1);
    EXPECT_EQ(r.LayersType, c.read);
    EXPECT_EQ(r.BitCount, c.sketch ? 1 : 2);
  }
}

TEST_F(Import2DRXDialog, SketchAllowsRasterToneOnly) {
  PK2DRXSettings s;
  s.LayersType = 4;
  HWND h = Open(s);
  Click(PKWImport2DRXDlg::kSketch);
  EXPECT_TRUE(Checked(PKWImport2DRXDlg::kRasterTone));
  EXPECT_FALSE(Enabled(PKWImport2DRXDlg::kMultiTone));
  EXPECT_EQ(Read().LayersType, 1);
  // Multi-layer tone forced on under sketch still reads as sketch without tone.
  CheckDlgButton(h, PKWImport2DRXDlg::kRasterTone, BST_UNCHECKED);
  CheckDlgButton(h, PKWImport2DRXDlg::kMultiTone, BST_CHECKED);
  EXPECT_EQ(Read().LayersType, 0);
  EXPECT_EQ(dialog.IsChanged(), 1);
}

TEST_F(Import2DRXDialog, LinkedGradationMovesTheRasterThumbsWithTheToneThumbs) {
  PK2DRXSettings s;
  s.LinkGradation = 1;
  Open(s);
  EXPECT_EQ(dialog.fakeSlider.IsLocked(), 1);
  EXPECT_FALSE(Enabled(PKWImport2DRXDlg::kShave));
  // Linked at set-up: the raster levels are the tone levels.
  EXPECT_EQ(dialog.fakeSlider.GetThumbCount(), 2);
  const int x = dialog.toneSlider.thumbs[0].x;
  Slide(dialog.toneSlider, x, x - 20);
  int32_t tone[10] = {}, fake[10] = {};
  dialog.toneSlider.GetThumbLevels(tone);
  dialog.fakeSlider.GetThumbLevels(fake);
  EXPECT_EQ(fake[0], tone[0]);
  EXPECT_EQ(fake[1], tone[1]);
  // The raster slider itself cannot be dragged.
  const int fx = dialog.fakeSlider.thumbs[0].x;
  Slide(dialog.fakeSlider, fx, fx - 30);
  EXPECT_EQ(dialog.fakeSlider.thumbs[0].x, fx);
  // Unlinked, the raster slider is free again.
  Click(PKWImport2DRXDlg::kLinkGradation);
  EXPECT_EQ(dialog.fakeSlider.IsLocked(), 0);
  EXPECT_TRUE(Enabled(PKWImport2DRXDlg::kShave));
  EXPECT_EQ(Read().LinkGradation, 0);
}

TEST_F(Import2DRXDialog, ToneThumbChangesReachTheListAndThePreview) {
  PK2DRXSettings s;
  Open(s);
  job->calls.clear();
  // A click left of both thumbs adds one at a density between 100 % and 70 %.
  Slide(dialog.toneSlider, 20, 20);
  EXPECT_EQ(dialog.toneSlider.GetThumbCount(), 3);
  EXPECT_EQ(dialog.densityList.densities[3], dialog.toneSlider.thumbs[2].density);
  EXPECT_GT(dialog.densityList.densities[3], 70);
  ASSERT_FALSE(job->calls.empty());
  EXPECT_EQ(job->calls.back().settings.ToneCount, 4);
  EXPECT_EQ(dialog.IsChanged(), 1);
  // Dragged off the left end the thumb goes, and so does its row.
  Slide(dialog.toneSlider, dialog.toneSlider.thumbs[2].x, 2);
  EXPECT_EQ(dialog.toneSlider.GetThumbCount(), 2);
  EXPECT_EQ(job->calls.back().settings.ToneCount, 3);
}

TEST_F(Import2DRXDialog, OKConvertsWithTheChosenNameAndCorrectsAnEmptyToneTable) {
  PK2DRXSettings s;
  s.ToneCount = 1;  // multi-layer tone without a level
  s.Tone[0] = 255;
  HWND h = Open(s);
  SetDlgItemTextA(h, PKWImport2DRXDlg::kGroupName, "");
  ASSERT_EQ(dialog.OnClose(1), 1);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  EXPECT_NE(pktest::Alerts()[0].text.find(pkUtf8ToAnsi("网纸阶调没被设置")), std::string::npos);
  ASSERT_FALSE(job->calls.empty());
  EXPECT_EQ(job->calls.back().what, "convert");
  EXPECT_EQ(job->calls.back().settings.LayersType, 2);  // lines only
  EXPECT_EQ(job->name, pkUtf8ToAnsi("2DRX组群图层"));
  EXPECT_EQ(pktest::ItemText(h, PKWImport2DRXDlg::kGroupName), job->name);
  EXPECT_GT(job->resolution, 0);
  // Only the first close acts.
  const size_t calls = job->calls.size();
  EXPECT_EQ(dialog.OnClose(1), 1);
  EXPECT_EQ(job->calls.size(), calls);
}

TEST_F(Import2DRXDialog, PreviewButtonRunsTheConversionWithLines) {
  PK2DRXSettings s;
  s.LayersType = 3;
  s.FakeCount = 1;
  Open(s);
  job->calls.clear();
  Click(PKWImport2DRXDlg::kPreview);
  ASSERT_EQ(pktest::Alerts().size(), 1u);
  ASSERT_EQ(job->calls.size(), 1u);
  EXPECT_EQ(job->calls[0].what, "preview");
  EXPECT_EQ(job->calls[0].settings.LayersType, 2);
}

TEST_F(Import2DRXDialog, RegroupedPageKeepsItsGroupSettings) {
  PK2DRXSettings s;
  HWND h = Open(s, 2);
  EXPECT_FALSE(Enabled(PKWImport2DRXDlg::kGroupName));
  EXPECT_FALSE(Enabled(PKWImport2DRXDlg::kPreviewResolution));
  EXPECT_FALSE(Enabled(PKWImport2DRXDlg::kDisplayColour));
  EXPECT_EQ(GetFocus(), GetDlgItem(h, PKWImport2DRXDlg::kResolution));
  EXPECT_EQ(dialog.Validate(), PKWImport2DRXDlg::kGo);
  EXPECT_EQ(dialog.OnClose(2), 1);
  EXPECT_TRUE(job->calls.empty() || job->calls.back().what == "render");
}

TEST_F(Import2DRXDialog, RendersToPng) {
  PK2DRXSettings s;
  HWND h = Open(s);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_LE(r.right - r.left, 400);
  EXPECT_LE(r.bottom - r.top, 560);
  ShowWindow(h, SW_SHOW);
  RedrawWindow(host.hwnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pktest::Pump();
  EXPECT_TRUE(pkSaveWindowPng(host.hwnd, PK_BINARY_DIR "/dialogs_import_2drx.png"));
}

}  // namespace
