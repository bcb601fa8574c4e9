// The tone-filter dialogs on a page with a grey layer, driven by messages:
// previews always start from the backup, Cancel gives the exact pixels back,
// OK after a preview is one undo step that does not filter twice, the edits'
// ranges and fallbacks, the threshold kinds' controls, the levels handles and
// automatic points, the curve's reset and point limit, and a client that
// edits a chain step.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWPopupSlider.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "PKWContrastDlg.h"
#include "PKWCurveGraph.h"
#include "PKWLevelFilterDlg.h"
#include "PKWModelessHost.h"
#include "PKWPosterizeDlg.h"
#include "PKWThresholdDlg.h"
#include "PKWToneCurveDlg.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

#ifndef STM_GETIMAGE
#define STM_GETIMAGE 0x0173
#endif

using namespace PKTOOL;

namespace {

// The dialogs filter this page instead of the topmost page window's.
template <class Dialog>
struct OnPage : Dialog {
  PKPageDocument* page = nullptr;
  PKPageDocument* GetPage() override { return page; }
  using Dialog::ReadControls;
};

struct Host : PKWModelessHost {
  KxWMessageLoop* GetMessageLoop() override { return nullptr; }
  void RegisterModelessDialog(HWND) override {}
  int UnregisterModelessDialog(HWND) override { return 0; }
  void SetModal(int, int, int, const KxTArray<HWND>*) override {}
};

struct Client : PKFilterStepClient {
  struct Call {
    bool block;
    int final;
    int levelCount;
  };
  std::vector<Call> calls;
  void StepSettingsChanged(const _ADJUSTPARAM* block, int final) override {
    calls.push_back({block != nullptr, final, block ? block->levelsCount : 0});
  }
};

class ToneDialogs : public pktest::DialogTest {
 protected:
  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.modelessHost = &host; }));
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    paper->SetName("DummyLayer");
    doc->GetLayers().InsertLayer(paper, 1, 0);
    grey = doc->AddLayer(0, 0, 8, 600.0, "grey", kLayerRasterV3, 1);
    doc->InsertLayer(grey, -1, 1);
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    view.SyncLayerArray();
    KxVOffscreen* image = grey->GetImage();
    {
      KxVOffscreenAutoLock lock(image, 1);
      for (int x = 0; x < 256; ++x) {
        image->MoveCursor(x, 0);
        image->Set8BitColor(uint8_t(x));
      }
    }
    doc->BackupLayer(grey);
    original = Row();
  }
  void TearDown() override {
    window.reset();
    doc.reset();
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  std::vector<int> Row() {
    std::vector<int> out;
    KxVOffscreen* image = grey->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    for (int x = 0; x < 256; ++x) {
      image->MoveCursor(x, 0);
      out.push_back(image->Get8BitColor());
    }
    return out;
  }
  int Steps() { return doc->GetUndoManager()->GetUndoCount(); }
  template <class Dialog>
  void Open(OnPage<Dialog>& dialog) {
    dialog.page = doc.get();
    ASSERT_EQ(dialog.Create(main.hwnd), 1);
  }
  static void Type(HWND dialog, int id, const char* text) {
    ::SetWindowTextA(::GetDlgItem(dialog, id), text);
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, EN_KILLFOCUS), (LPARAM)::GetDlgItem(dialog, id));
  }
  static void Click(HWND dialog, int id) {
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
  }
  static void SetPreview(HWND dialog, bool on) {
    ::CheckDlgButton(dialog, PKWFilterAdjustDlg::kPreviewId, on ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, PKWFilterAdjustDlg::kPreviewId);
  }
  static void Ok(HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDOK, 0); }
  static void Cancel(HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

  pktest::HostWindow main{300, 200};
  Host host;
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKPageDocument> doc;
  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;
  PKLayer* grey = nullptr;
  std::vector<int> original;
};

TEST_F(ToneDialogs, ContrastPreviewsFromTheBackupCancelsExactlyAndAppliesOnceOnOk) {
  OnPage<PKWContrastDlg> dialog;
  dialog.m_params.curve[10] = 99;  // a curve left over from elsewhere
  Open(dialog);
  HWND h = dialog.GetHandle();
  EXPECT_EQ(dialog.m_params.curve[10], 10);  // identity at opening
  EXPECT_EQ(::IsDlgButtonChecked(h, PKWFilterAdjustDlg::kPreviewId), BST_UNCHECKED);
  EXPECT_TRUE(Enabled(h, PKWFilterAdjustDlg::kPreviewId));
  EXPECT_TRUE(Enabled(h, PKWContrastDlg::kAutoId));

  Type(h, PKWContrastDlg::kBrightnessId, "150");  // outside -100..100: not taken
  EXPECT_EQ(dialog.m_params.brightness, 0);
  Type(h, PKWContrastDlg::kBrightnessId, "50");
  EXPECT_EQ(dialog.m_params.brightness, 50);
  EXPECT_EQ(Row(), original);  // preview is off
  SetPreview(h, true);
  EXPECT_EQ(Row()[200], 150);
  Type(h, PKWContrastDlg::kBrightnessId, "40");
  EXPECT_EQ(Row()[200], 160);  // from the backup, not from the last preview
  Cancel(h);
  EXPECT_EQ(Row(), original);
  EXPECT_EQ(Steps(), 0);

  // Reopened: preview off again; OK with preview on is one step, filtered once.
  Open(dialog);
  h = dialog.GetHandle();
  EXPECT_EQ(dialog.m_bPreview, 0);
  SetPreview(h, true);
  EXPECT_EQ(Row()[200], 160);
  Ok(h);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(Row()[200], 160);
  EXPECT_EQ(Steps(), 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Row(), original);

  // OK without preview applies it then.
  Open(dialog);
  Ok(dialog.GetHandle());
  EXPECT_EQ(Row()[200], 160);
  EXPECT_EQ(Steps(), 1);
}

TEST_F(ToneDialogs, ContrastSettingsOnlyLeavesThePageAndWithoutAPageThereIsNoPreview) {
  OnPage<PKWContrastDlg> dialog;
  dialog.m_bSettingsOnly = 1;
  Open(dialog);
  HWND h = dialog.GetHandle();
  SetPreview(h, true);
  Type(h, PKWContrastDlg::kContrastId, "-30");
  EXPECT_NE(Row(), original);
  Ok(h);
  EXPECT_EQ(dialog.m_params.contrast, -30);
  EXPECT_EQ(Row(), original);
  EXPECT_EQ(Steps(), 0);

  OnPage<PKWContrastDlg> pageless;  // no page window open
  ASSERT_EQ(pageless.Create(main.hwnd), 1);
  EXPECT_FALSE(Enabled(pageless.GetHandle(), PKWFilterAdjustDlg::kPreviewId));
  EXPECT_FALSE(Enabled(pageless.GetHandle(), PKWContrastDlg::kAutoId));
  Ok(pageless.GetHandle());  // nothing to apply to
  EXPECT_EQ(Steps(), 0);
}

TEST_F(ToneDialogs, ThresholdKindsSwitchTheThresholdControlsAndRangesAreClamped) {
  OnPage<PKWThresholdDlg> dialog;
  Open(dialog);
  HWND h = dialog.GetHandle();
  HWND combo = ::GetDlgItem(h, PKWThresholdDlg::kTypeId);
  EXPECT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  auto choose = [&](int type) {
    ::SendMessageA(combo, CB_SETCURSEL, type, 0);
    ::SendMessageA(h, WM_COMMAND, MAKELONG(PKWThresholdDlg::kTypeId, CBN_SELCHANGE), (LPARAM)combo);
  };
  for (auto [type, on] : {std::pair{1, false}, {2, false}, {0, true}}) {
    choose(type);
    EXPECT_EQ(Enabled(h, PKWThresholdDlg::kThresholdId), on) << type;
    EXPECT_EQ(Enabled(h, PKWThresholdDlg::kThresholdButtonId), on) << type;
  }
  SetPreview(h, true);
  Type(h, PKWThresholdDlg::kThresholdId, "300");  // previews as 255: no ink left
  EXPECT_EQ(Row(), std::vector<int>(256, 0));
  Type(h, PKWThresholdDlg::kThresholdId, "127");
  EXPECT_EQ(Row()[127], 0);
  EXPECT_EQ(Row()[128], 255);
  choose(2);
  const auto first = Row();
  choose(2);  // error diffusion again from the backup: no drift
  EXPECT_EQ(Row(), first);
  Cancel(h);
  EXPECT_EQ(Row(), original);
}

TEST_F(ToneDialogs, PosterizeCountIsClampedOrFallsBackAndAClientHearsOnlyValidCounts) {
  // Typed count -> count taken on OK (settings only).
  for (auto [text, count] : {std::pair{"25", 20}, {"1", 2}, {"abc", 10}, {"4", 4}}) {
    OnPage<PKWPosterizeDlg> dialog;
    dialog.m_bSettingsOnly = 1;
    Open(dialog);
    ::SetWindowTextA(::GetDlgItem(dialog.GetHandle(), PKWPosterizeDlg::kCountId), text);
    dialog.ReadControls();
    EXPECT_EQ(dialog.m_nLevelCount, count) << text;
    Cancel(dialog.GetHandle());
  }

  Client client;
  OnPage<PKWPosterizeDlg> dialog;
  dialog.SetClient(&client);
  dialog.m_params.levelsCount = 0;
  Open(dialog);
  HWND h = dialog.GetHandle();
  char text[16] = {};
  ::GetWindowTextA(::GetDlgItem(h, PKWPosterizeDlg::kCountId), text, sizeof text);
  EXPECT_STREQ(text, "2");  // a client's block without a count opens at 2
  SetPreview(h, true);
  Type(h, PKWPosterizeDlg::kCountId, "abc");
  Type(h, PKWPosterizeDlg::kCountId, "5");
  Ok(h);
  ASSERT_EQ(client.calls.size(), 3u);  // preview on (2), the invalid text sends nothing, 5, then OK
  EXPECT_EQ(client.calls[1].levelCount, 5);
  EXPECT_EQ(client.calls[1].final, 1);
  EXPECT_EQ(client.calls[2].final, 0);
  EXPECT_EQ(dialog.m_params.curve[255], 255);  // the block carries the posterize table
  EXPECT_EQ(Row(), original);                  // a client's dialog never touches the page
  EXPECT_EQ(Steps(), 0);
}

TEST_F(ToneDialogs, LevelsHandlesBecomeTheLevelsGroupAndReopenWhereTheyWere) {
  OnPage<PKWLevelFilterDlg> dialog;
  Open(dialog);
  HWND h = dialog.GetHandle();
  ASSERT_TRUE(dialog.m_input);
  RECT r{};
  ::GetClientRect(dialog.m_input->GetHandle(), &r);
  const int a = r.right - 11;
  ASSERT_GT(a, 0);
  // The counters hold the densities 0..255 of the first row, by brightness:
  // one pixel each, and the rest of the layer (empty) at brightness 255.
  EXPECT_EQ(dialog.m_counts[0], 1u);
  EXPECT_EQ(dialog.m_counts[100], 1u);

  // Black handle at a quarter, white at the end, gamma 1: the middle lies halfway.
  dialog.m_input->blackX = a / 4 + 5;
  dialog.m_input->whiteX = a + 5;
  dialog.m_input->gamma = 1.0;
  dialog.ComputeLevels();  // the handles' levels, shown on the page
  const double s = 255.0 / a;
  EXPECT_DOUBLE_EQ(dialog.m_params.levelInput[0], 255.0);
  EXPECT_DOUBLE_EQ(dialog.m_params.levelInput[2], s * (a / 4));
  EXPECT_DOUBLE_EQ(dialog.m_params.levelInput[1], (255.0 + s * (a / 4)) / 2);
  EXPECT_EQ(dialog.m_params.reserved3, a);
  EXPECT_EQ(dialog.m_params.reserved5[0], a / 4);
  EXPECT_NE(Row(), original);
  Click(h, PKWFilterAdjustDlg::kPreviewId);  // preview still off: the layer goes back
  EXPECT_EQ(Row(), original);

  SetPreview(h, true);
  ::SendMessageA(h, WM_COMMAND, MAKELONG(PKWLevelFilterDlg::kSliderId, PKWLevelSliderCtrl::kCodeChanged), 0);
  EXPECT_NE(Row(), original);
  EXPECT_EQ(Row()[255], 255);  // the darkest stays full ink
  Ok(h);
  EXPECT_EQ(Steps(), 1);

  // Reopened with the block, the handles are where they were.
  Open(dialog);
  EXPECT_EQ(dialog.m_input->blackX, a / 4 + 5);
  EXPECT_EQ(dialog.m_input->whiteX, a + 5);
  Cancel(dialog.GetHandle());
}

TEST_F(ToneDialogs, AutomaticLevelsLeaveTheLastCounterOutAndAnEmptyHistogramDrawsNoBars) {
  OnPage<PKWLevelFilterDlg> dialog;
  Open(dialog);
  HWND h = dialog.GetHandle();
  std::fill(std::begin(dialog.m_counts), std::end(dialog.m_counts), 0u);
  dialog.m_counts[255] = 1000000;  // ignored for the largest counter and the white point
  dialog.m_counts[0] = 5;          // below a tenth of the largest: not a black point
  dialog.m_counts[30] = 100;
  dialog.m_counts[200] = 100;
  dialog.m_input->gamma = 0.5;
  Click(h, PKWLevelFilterDlg::kAutoId);
  RECT frame{};
  ::GetClientRect(::GetDlgItem(h, PKWLevelFilterDlg::kHistogramId), &frame);
  const int w = frame.right;
  EXPECT_EQ(dialog.m_input->blackX, 30 * w / 256 + 5);
  EXPECT_EQ(dialog.m_input->whiteX, 200 * w / 256 + 5);
  EXPECT_EQ(dialog.m_input->gamma, 1.0);
  Cancel(h);

  // Without counts the histogram is plain white.
  OnPage<PKWLevelFilterDlg> pageless;
  ASSERT_EQ(pageless.Create(main.hwnd), 1);
  HWND picture = ::GetDlgItem(pageless.GetHandle(), PKWLevelFilterDlg::kHistogramId);
  HBITMAP bars = (HBITMAP)::SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0);
  ASSERT_NE(bars, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bars);
  BITMAP info{};
  ::GetObjectA(bars, sizeof info, &info);
  int dark = 0;
  for (int x = 0; x < info.bmWidth; ++x)
    if (::GetPixel(dc, x, info.bmHeight - 1) != RGB(255, 255, 255)) ++dark;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  EXPECT_EQ(dark, 0);
  Cancel(pageless.GetHandle());
}

TEST_F(ToneDialogs, CurveResetGivesIdentityAndTheEditorHoldsThirtyTwoPoints) {
  OnPage<PKWToneCurveDlg> dialog;
  dialog.m_params.pointCount = 3;
  dialog.m_params.points[0] = {0, 0};
  dialog.m_params.points[1] = {128, 40};  // a darkening curve... lighter: output below input
  dialog.m_params.points[2] = {255, 255};
  Open(dialog);
  HWND h = dialog.GetHandle();
  ASSERT_NE(dialog.GetEditor(), nullptr);
  EXPECT_EQ(dialog.GetEditor()->maxPoints, 32u);
  SetPreview(h, true);
  EXPECT_LT(Row()[128], 128);
  Click(h, PKWToneCurveDlg::kResetId);
  EXPECT_EQ(Row(), original);  // identity again
  EXPECT_EQ(dialog.m_params.pointCount, 2);
  for (int i : {0, 77, 255}) EXPECT_EQ(dialog.m_params.curve[i], i);
  EXPECT_EQ(dialog.m_params.brightness, 0);
  EXPECT_EQ(dialog.m_params.contrast, 0);
  Cancel(h);
  EXPECT_EQ(Row(), original);
}

}  // namespace
