// The Gaussian blur dialog on a page with a grey layer, driven by messages:
// the reduced preview layer at the page's lowest resolution and when there
// is none, the progressive preview on its timer, Cancel giving back the exact
// pixels, OK as one undo step (the finished preview not blurred twice and
// equal to the blur run all at once), settings only, and the run without the
// dialog.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDoItem.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "PKWModelessHost.h"
#include "PKWSharpOffFilterDlg.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

struct OnPage : PKWSharpOffFilterDlg {
  PKPageDocument* page = nullptr;
  PKPageDocument* ActivePage() override { return page; }
};

struct Host : PKWModelessHost {
  KxWMessageLoop* GetMessageLoop() override { return nullptr; }
  void RegisterModelessDialog(HWND) override {}
  int UnregisterModelessDialog(HWND) override { return 0; }
  void SetModal(int, int, int, const KxTArray<HWND>*) override {}
};

using Pixels = std::vector<int>;

class GaussBlurDialog : public pktest::DialogTest {
 protected:
  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.modelessHost = &host;
      s.layerRenderer = pktest::DocumentServices().layerRenderer;
    }));
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    paper->SetName("DummyLayer");
    doc->GetLayers().InsertLayer(paper, 1, 0);
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
  }
  void TearDown() override {
    for (const auto& alert : pktest::Alerts()) ADD_FAILURE() << "alert: " << alert.text;
    window.reset();
    doc.reset();
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  // A layer with a full-ink square of 60 pixels at (100, 100), backed up by the page.
  PKLayer* AddSquare(double resolution) {
    PKLayer* layer = doc->AddLayer(0, 0, 8, resolution, "grey", kLayerRasterV3, 1);
    doc->InsertLayer(layer, -1, 1);
    view.SyncLayerArray();
    KxVOffscreen* image = layer->GetImage();
    {
      KxVOffscreenAutoLock lock(image, 1);
      for (int y = 100; y < 160; ++y)
        for (int x = 100; x < 160; ++x) {
          image->MoveCursor(x, y);
          image->Set8BitColor(255);
        }
    }
    doc->BackupLayer(layer);
    return layer;
  }
  // The row through the square's middle.
  static Pixels Row(PKLayer* layer) {
    Pixels out;
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    for (int x = 0; x < 300; ++x) {
      image->MoveCursor(x, 130);
      out.push_back(image->Get8BitColor());
    }
    return out;
  }
  void Open(OnPage& dialog) {
    dialog.page = doc.get();
    dialog.m_pPage = nullptr;
    ASSERT_EQ(dialog.Create(main.hwnd), 1);
  }
  static void SetPreview(HWND dialog, bool on) {
    ::CheckDlgButton(dialog, PKWSharpOffFilterDlg::kPreviewId, on ? BST_CHECKED : BST_UNCHECKED);
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(PKWSharpOffFilterDlg::kPreviewId, BN_CLICKED),
                   (LPARAM)::GetDlgItem(dialog, PKWSharpOffFilterDlg::kPreviewId));
  }
  static void Precision(HWND dialog, int index) {
    HWND combo = ::GetDlgItem(dialog, PKWSharpOffFilterDlg::kPrecisionId);
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(PKWSharpOffFilterDlg::kPrecisionId, CBN_SELCHANGE), (LPARAM)combo);
  }
  // Timer ticks until the progressive preview has finished.
  static int RunTimer(OnPage& dialog) {
    int ticks = 0;
    while (dialog.IsPreviewRunning() && ticks < 1000) {
      ::SendMessageA(dialog.GetHandle(), WM_TIMER, PKWSharpOffFilterDlg::kTimerId, 0);
      ++ticks;
    }
    return ticks;
  }
  int Steps() { return doc->GetUndoManager()->GetUndoCount(); }
  int LayerCount() { return doc->GetLayers().GetCount(); }
  std::string LastStepName() {
    PKUndoManager* undo = doc->GetUndoManager();
    PKDoItem* item = undo->GetUndoItem(undo->GetUndoCount() - 1);
    return item ? pkAnsiToUtf8(item->GetName().GetStr()) : "";
  }

  pktest::HostWindow main{300, 200};
  Host host;
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKPageDocument> doc;
  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;
};

TEST_F(GaussBlurDialog, LowPrecisionPreviewsOnAReducedCopyAndCancelGivesTheExactLayerBack) {
  PKLayer* grey = AddSquare(600.0);
  const Pixels original = Row(grey);
  const int layers = LayerCount();
  OnPage dialog;
  Open(dialog);
  HWND h = dialog.GetHandle();
  // A hidden copy at the page's lowest resolution (150 dpi) above the layer.
  PKLayer* reduced = dialog.GetReducedLayer();
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(LayerCount(), layers + 1);
  EXPECT_EQ(reduced->GetResolution(), 150.0);
  EXPECT_EQ(reduced->GetImage()->GetWidth(), grey->GetImage()->GetWidth() / 4);
  EXPECT_FALSE(reduced->IsVisible());
  {
    // The copy holds the whole square at a quarter of its size.
    KxVOffscreen* small = reduced->GetImage();
    KxVOffscreenAutoLock lock(small, 0);
    int inked = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        small->MoveCursor(x, y);
        inked += small->Get8BitColor() != 0;
      }
    EXPECT_EQ(inked, 15 * 15);
  }
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, PKWSharpOffFilterDlg::kPrecisionId)));
  EXPECT_EQ(::SendMessageA(::GetDlgItem(h, PKWSharpOffFilterDlg::kPrecisionId), CB_GETCURSEL, 0, 0), 0);

  const int edgeBefore = [&] {
    KxVOffscreenAutoLock lock(reduced->GetImage(), 0);
    reduced->GetImage()->MoveCursor(23, 32);  // just left of the square's edge at 25
    return int(reduced->GetImage()->Get8BitColor());
  }();
  SetPreview(h, true);
  EXPECT_TRUE(reduced->IsVisible());
  EXPECT_FALSE(grey->IsVisible());
  EXPECT_TRUE(dialog.IsPreviewRunning());
  EXPECT_GT(RunTimer(dialog), 0);
  {
    KxVOffscreenAutoLock lock(reduced->GetImage(), 0);
    reduced->GetImage()->MoveCursor(23, 32);
    EXPECT_GT(reduced->GetImage()->Get8BitColor(), edgeBefore);  // ink spread over the edge
  }
  EXPECT_EQ(Row(grey), original);  // the layer itself is untouched

  ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(Row(grey), original);
  EXPECT_TRUE(grey->IsVisible());
  EXPECT_EQ(dialog.GetReducedLayer(), nullptr);
  EXPECT_EQ(LayerCount(), layers);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(GaussBlurDialog, OkIsOneStepAndAFinishedPreviewEqualsTheBlurRunAtOnce) {
  PKLayer* grey = AddSquare(600.0);
  const Pixels original = Row(grey);
  OnPage dialog;
  dialog.m_dBlurRange = 1.0;
  Open(dialog);
  HWND h = dialog.GetHandle();
  Precision(h, 1);  // high: the preview runs on the layer itself
  EXPECT_FALSE(dialog.IsUsingReduced());
  SetPreview(h, true);
  RunTimer(dialog);
  const Pixels previewed = Row(grey);
  EXPECT_NE(previewed, original);
  EXPECT_EQ(previewed[299], 0);  // far from the square nothing changes
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(Row(grey), previewed);  // not blurred a second time
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), "滤镜[高斯模糊]");
  EXPECT_EQ(dialog.GetReducedLayer(), nullptr);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Row(grey), original);

  // The same range without the dialog: the whole blur at once, the same pixels.
  dialog.m_dBlurRange = 1.0;
  EXPECT_EQ(dialog.BlurCurrentLayer(doc.get()), 1);
  EXPECT_EQ(Row(grey), previewed);
  EXPECT_EQ(LastStepName(), "滤镜[高斯模糊]");

  // OK after a low-precision preview blurs the layer itself at full resolution.
  ASSERT_EQ(doc->Undo(), 1);
  Open(dialog);
  h = dialog.GetHandle();
  SetPreview(h, true);
  RunTimer(dialog);
  EXPECT_EQ(Row(grey), original);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Row(grey), previewed);
  EXPECT_TRUE(grey->IsVisible());
}

TEST_F(GaussBlurDialog, ALayerAtTheLowestResolutionHasNoReducedCopyAndSettingsOnlyKeepsThePage) {
  PKLayer* grey = AddSquare(150.0);
  const Pixels original = Row(grey);
  const int layers = LayerCount();
  OnPage dialog;
  dialog.m_bSettingsOnly = 1;
  Open(dialog);
  HWND h = dialog.GetHandle();
  EXPECT_EQ(dialog.GetReducedLayer(), nullptr);
  EXPECT_EQ(LayerCount(), layers);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, PKWSharpOffFilterDlg::kPrecisionId)));
  SetPreview(h, true);
  RunTimer(dialog);
  EXPECT_NE(Row(grey), original);
  HWND edit = ::GetDlgItem(h, PKWSharpOffFilterDlg::kRangeId);
  ::SetWindowTextA(edit, "3.5");
  ::SendMessageA(h, WM_COMMAND, MAKELONG(PKWSharpOffFilterDlg::kRangeId, EN_KILLFOCUS), (LPARAM)edit);
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(dialog.GetBlurRange(), 3.5);
  EXPECT_EQ(Row(grey), original);
  EXPECT_EQ(Steps(), 0);
}

}  // namespace
