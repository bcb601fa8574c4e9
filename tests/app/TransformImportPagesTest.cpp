// The transform palette while a read image is placed: beside the numeric
// page it shows the layer page (what layer the image becomes) and the filter
// page (up to eight filters over the image, each written into the import job
// at once and rendered). Decide writes the layer page into the job before the
// numeric page places the image; a settings dialog left open never reaches a
// filter page that is gone.
#include <memory>

#include "InkPageApp.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKCommandDialogHost.h"
#include "PKImageTransformer.h"
#include "PKLayerTypes.h"
#include "PKPixelFilter.h"
#include "PKSelectArea.h"
#include "PKTransform.h"
#include "PKWNewLayerCtrl.h"
#include "PKWModelessDlgBase.h"
#include "PKWTransformDlg.h"
#include "PKWTransformFilterDlg.h"
#include "PKWTransformLayerDlg.h"
#include "PKWTransformPalette.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace {

using PKTOOL::PKImageTransformer;
using PKTOOL::PKWTransformFilterDlg;
using PKTOOL::PKWTransformLayerDlg;
using PKTOOL::PKWTransformView;
using PKTOOL::_ADJUSTPARAM;

class TransformImportPages : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("import");
    if (HasFatalFailure()) return;
    // A 100 x 80 grey picture with a 60 % grey square, placed as a plain image.
    KxVOffscreen* picture = KxVOffscreen::CreateOffscreen(8);
    picture->Create(kxGetVirtualMemory(), 100, 80, 600.0);
    picture->RectFill(KxRect(10, 10, 50, 50), 0, 0xFF666666u);
    ASSERT_EQ(doc->ImportImageAsLayer(0, picture, "scan"), 1);
    job = doc->GetTransformer();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->IsPlacing());
    view = std::make_unique<PKWTransformView>();
    ASSERT_EQ(view->CreateAsChild(window->GetHandle()), 1);
    view->Open(doc->GetSelectArea(), doc);
    layerPage = dynamic_cast<PKWTransformLayerDlg*>(view->FindChild(3, 0));
    filterPage = dynamic_cast<PKWTransformFilterDlg*>(view->FindChild(0, 0));
    ASSERT_NE(layerPage, nullptr);
    ASSERT_NE(filterPage, nullptr);
  }
  void TearDown() override {
    if (view) {
      view->OnClickedCancel();
      view->Destroy();
      view.reset();
    }
    if (doc) doc->SetTransformer(nullptr);
    apptest::InkPageApp::TearDown();
  }
  // The placed picture as the page shows it now: a sum over the work
  // layer's pixels.
  uint64_t Shown() const {
    PKTOOL::PKTransform* t = doc->GetSelectArea()->GetTransform();
    KxVOffscreen* image = t && t->workLayer ? t->workLayer->GetImage() : nullptr;
    if (!image) return 0;
    KxVOffscreenAutoLock lock(image, 0);
    uint64_t sum = 0;
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        sum = sum * 31 + image->Get32BitColor();
      }
    return sum;
  }
  static bool Shows(HWND window) { return window && (::GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }
  // Chooses item in a combo box as the user does: the selection, then its notification.
  static void Choose(HWND parent, int id, int item) {
    HWND combo = ::GetDlgItem(parent, id);
    ::SendMessageA(combo, CB_SETCURSEL, item, 0);
    ::SendMessageA(parent, WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), (LPARAM)combo);
  }
  int RowKind(int row) const {
    int kind = -1;
    _ADJUSTPARAM record;
    job->GetStepParams(row, &kind, &record);
    return kind;
  }

  PKImageTransformer* job = nullptr;
  std::unique_ptr<PKWTransformView> view;
  PKWTransformLayerDlg* layerPage = nullptr;
  PKWTransformFilterDlg* filterPage = nullptr;
};

TEST_F(TransformImportPages, AnImportShowsThreeTabsWithTheLayerPageCurrentAndTheAspectKept) {
  EXPECT_EQ(view->GetPageCount(), 3);
  EXPECT_EQ(view->GetCurrentTab(), 1);
  EXPECT_TRUE(Shows(layerPage->GetHandle()));
  EXPECT_FALSE(Shows(filterPage->GetHandle()));
  ASSERT_NE(view->FindTransformDlg(), nullptr);
  EXPECT_TRUE(view->FindTransformDlg()->IsKeepAspect());
  HWND check = ::GetDlgItem(view->GetHandle(), PKWTransformView::kShowPageImage);
  EXPECT_TRUE(Shows(check) && ::IsWindowEnabled(check)) << "\"显示页面图像\" is offered for an import";
  // The current-tab search finds the layer page only.
  EXPECT_EQ(view->FindChild(3, 1), layerPage);
  EXPECT_EQ(view->FindChild(1, 1), nullptr);
}

TEST_F(TransformImportPages, TheLayerPageStartsFromTheImportDefaultsAndATemplateTurnsWhiteTransparencyOff) {
  PKTOOL::PKWNewLayerCtrl& panel = layerPage->Panel();
  EXPECT_EQ(panel.m_nKind, PKTOOL::kUiKindRasterV3);
  EXPECT_EQ(panel.m_nResolution, 600);
  EXPECT_EQ(panel.m_nDepth, 2);
  EXPECT_EQ(panel.m_bDraft, 0);
  EXPECT_EQ(panel.m_nBinarize, 100);
  EXPECT_EQ(panel.m_nThreshold, 127);
  char name[64] = "";
  ::GetDlgItemTextA(panel.GetHandle(), PKTOOL::PKWNewLayerCtrl::kNameId, name, sizeof name);
  EXPECT_STREQ(name, "scan") << "the placed image's name, as it is";
  HWND white = layerPage->WhiteTransparent().GetHandle();
  EXPECT_EQ(layerPage->WhiteTransparent().GetCheck(), 1);
  EXPECT_TRUE(::IsWindowEnabled(white));
  EXPECT_EQ(job->mode, 0);
  EXPECT_EQ(layerPage->IsModified(), 0);

  // The template kind: processing mode 2, the check box disabled.
  Choose(panel.GetHandle(), PKTOOL::PKWNewLayerCtrl::kKindId, 1);
  EXPECT_EQ(panel.m_nKind, PKTOOL::kUiKindTemplate);
  EXPECT_EQ(job->mode, 2);
  EXPECT_FALSE(::IsWindowEnabled(white));
  EXPECT_EQ(layerPage->IsModified(), 1);
}

TEST_F(TransformImportPages, DecideWritesTheLayerPageIntoTheJobAndPlacesTheImage) {
  // A threshold typed into the panel reaches the job at once.
  HWND threshold = ::GetDlgItem(layerPage->Panel().GetHandle(), PKTOOL::PKWNewLayerCtrl::kThresholdId);
  ::SetWindowTextA(threshold, "90");
  layerPage->OnThresholdChanged();
  EXPECT_EQ(job->threshold, 90);
  const int before = doc->GetActiveLayerArray()->GetCount();
  ::SetFocus(view->GetHandle());
  view->OnClickedDecide();
  EXPECT_EQ(view->GetPageCount(), 0);
  EXPECT_EQ(doc->GetTransformer(), nullptr) << "the numeric page placed the image last";
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), before + 1);
  job = nullptr;
}

TEST_F(TransformImportPages, AFilterRowWritesItsKindIntoTheJobAndTheImageIsRenderedThroughIt) {
  const uint64_t grey = Shown();
  // Kinds 5 and 6 only in the first row.
  EXPECT_EQ(::SendMessageA(filterPage->List(0).GetHandle(), CB_GETCOUNT, 0, 0), 7);
  EXPECT_EQ(::SendMessageA(filterPage->List(1).GetHandle(), CB_GETCOUNT, 0, 0), 5);

  // "阶调翻转" in row 1: the job's row takes it and the picture is inverted.
  Choose(filterPage->GetHandle(), PKWTransformFilterDlg::kFirstList + 2, PKWTransformFilterDlg::kInvert);
  EXPECT_EQ(RowKind(1), PKWTransformFilterDlg::kInvert);
  EXPECT_NE(Shown(), grey) << "the image was rendered through the row";
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(filterPage->GetHandle(), PKWTransformFilterDlg::kFirstButton + 2)));
  EXPECT_EQ(filterPage->IsModified(), 1);

  // "没有": the row is off (its values kept) and the picture is as it was.
  Choose(filterPage->GetHandle(), PKWTransformFilterDlg::kFirstList + 2, PKWTransformFilterDlg::kNone);
  EXPECT_EQ(RowKind(1), PKWTransformFilterDlg::kNone);
  EXPECT_EQ(Shown(), grey);

  // "亮度/对比度" starts from nothing: no values, the identity table, the
  // button enabled.
  Choose(filterPage->GetHandle(), PKWTransformFilterDlg::kFirstList, PKWTransformFilterDlg::kContrast);
  _ADJUSTPARAM row;
  int kind = 0;
  job->GetStepParams(0, &kind, &row);
  EXPECT_EQ(kind, PKWTransformFilterDlg::kContrast);
  EXPECT_EQ(row.brightness, 0);
  EXPECT_EQ(row.contrast, 0);
  for (int i : {0, 100, 255}) EXPECT_EQ(row.curve[i], i);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(filterPage->GetHandle(), PKWTransformFilterDlg::kFirstButton)));
}

TEST_F(TransformImportPages, ASettingsDialogPreviewsCommitsAndRevertsTheOpenRow) {
  Choose(filterPage->GetHandle(), PKWTransformFilterDlg::kFirstList, PKWTransformFilterDlg::kContrast);
  const uint64_t plain = Shown();
  filterPage->OpenSettings(0);
  ASSERT_EQ(filterPage->GetOpenRow(), 0);
  ASSERT_NE(filterPage->GetSettingsDialog(), nullptr) << "the application's brightness and contrast dialog";
  EXPECT_EQ(filterPage->GetSettingsDialog()->GetClient(), filterPage);

  _ADJUSTPARAM brighter = filterPage->GetCommitted(0);
  brighter.brightness = 60;
  // Preview: the job's row changes, the committed record does not.
  EXPECT_EQ(filterPage->ApplyRecord(&brighter, 1), 1);
  EXPECT_NE(Shown(), plain);
  EXPECT_EQ(filterPage->GetCommitted(0).brightness, 0);
  // The same record again renders nothing.
  EXPECT_EQ(filterPage->ApplyRecord(&brighter, 1), 0);
  // Revert: the committed record goes back into the job.
  EXPECT_EQ(filterPage->ApplyRecord(nullptr, 0), 1);
  EXPECT_EQ(Shown(), plain);
  // Commit keeps it, and the kind stays.
  EXPECT_EQ(filterPage->ApplyRecord(&brighter, 0), 1);
  EXPECT_EQ(filterPage->GetCommitted(0).brightness, 60);
  EXPECT_EQ(RowKind(0), PKWTransformFilterDlg::kContrast);
}

TEST_F(TransformImportPages, ASettingsDialogLeftOpenNeverReachesTheClosedFilterPage) {
  Choose(filterPage->GetHandle(), PKWTransformFilterDlg::kFirstList, PKWTransformFilterDlg::kContrast);
  filterPage->OpenSettings(0);
  PKTOOL::PKWFilterAdjustDlg* dialog = filterPage->GetSettingsDialog();
  ASSERT_NE(dialog, nullptr);
  HWND window = dialog->GetHandle();
  ASSERT_TRUE(::IsWindow(window));
  // The transform is cancelled while the dialog is open (Escape in the page):
  // the pages are closed and deleted.
  view->OnClickedCancel();
  EXPECT_EQ(view->GetPageCount(), 0);
  EXPECT_FALSE(::IsWindow(window)) << "the dialog went with its page";
  EXPECT_EQ(dialog->GetClient(), nullptr);
  job = nullptr;
}

TEST_F(TransformImportPages, AutoAdjustOpensThePlacementPopupWhosePixelRatioScalesAboutTheCentre) {
  PKTOOL::PKWTransformDlg* numeric = view->FindTransformDlg();
  ASSERT_NE(numeric, nullptr);
  HWND button = ::GetDlgItem(numeric->GetHandle(), PKTOOL::PKWTransformDlg::kAutoAdjust);
  EXPECT_TRUE(::IsWindowEnabled(button)) << "\"自动调整...\" is offered while an image is placed";
  PKTOOL::PKTransform* t = doc->GetSelectArea()->GetTransform();
  ASSERT_NE(t, nullptr);
  // The frame is moved away first: the ratio puts it back on the source.
  const KxPointD moved[4] = {{0, 0}, {0, 30}, {60, 30}, {60, 0}};
  numeric->PlaceCorners(moved, 0);
  const KxPoint kept[4] = {t->quad[0], t->quad[1], t->quad[2], t->quad[3]};
  const int steps = numeric->GetUndoCount();
  // A ratio of nothing is refused: the frame stays and no step is taken.
  numeric->ScaleAboutCentre(0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t->quad[i], kept[i]) << i;
  EXPECT_EQ(numeric->GetUndoCount(), steps);

  ::SendMessageA(numeric->GetHandle(), WM_COMMAND, MAKELONG(PKTOOL::PKWTransformDlg::kAutoAdjust, BN_CLICKED),
                 (LPARAM)button);
  PKWModelessDlgBase* popup = numeric->GetAdjustPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(::IsWindow(popup->GetHandle()));
  Choose(popup->GetHandle(), 1388, 0);  // "100%"
  const KxPoint* s = t->initialQuad;
  const double cx = (s[0].x + s[1].x + s[2].x + s[3].x) / 4, cy = (s[0].y + s[1].y + s[2].y + s[3].y) / 4;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(t->quad[i].x, cx + (s[i].x - cx) * job->previewScale, 1) << i;
    EXPECT_NEAR(t->quad[i].y, cy + (s[i].y - cy) * job->previewScale, 1) << i;
  }
  EXPECT_EQ(numeric->GetUndoCount(), steps + 1);
}

}  // namespace
