// The transform palette while a picture is placed to become line and tone
// layers: the conversion settings take the second tab, Enter in them is
// theirs, and decide converts the picture once (the settings page makes the
// group, the numeric page's commit only ends the job) as one undo step.
#include <memory>

#include "InkPageApp.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKUndoManager.h"
#include "PKWImport2DRXDlg.h"
#include "PKWTransformDlg.h"
#include "PKWTransformFilterDlg.h"
#include "PKWTransformPalette.h"
#include "win32/user.h"

namespace {

using PKTOOL::PKWImport2DRXDlg;
using PKTOOL::PKWTransformView;

class TransformLineToneImport : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("linetone");
    if (HasFatalFailure()) return;
    before = doc->GetActiveLayerArray()->GetCount();
    undoBefore = doc->GetUndoManager()->GetUndoCount();
    // A grey picture with a black block, placed to be converted.
    KxVOffscreen* picture = KxVOffscreen::CreateOffscreen(8);
    picture->Create(kxGetVirtualMemory(), 200, 160, 600.0);
    picture->RectFill(KxRect(0, 0, 200, 160), 0, 0xFF999999u);
    picture->RectFill(KxRect(20, 20, 80, 80), 0, 0xFF000000u);
    ASSERT_EQ(doc->ImportImageAsLayer(1, picture, "drawing"), 1);
    ASSERT_NE(doc->GetTransformer(), nullptr);
    ASSERT_EQ(doc->GetTransformer()->kind, 1);
    view = std::make_unique<PKWTransformView>();
    ASSERT_EQ(view->CreateAsChild(window->GetHandle()), 1);
    view->Open(doc->GetSelectArea(), doc);
    settings = dynamic_cast<PKWImport2DRXDlg*>(view->FindChild(2, 0));
    ASSERT_NE(settings, nullptr);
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
  // Layers of the page holding members: the conversion's groups.
  int Groups() const {
    const PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
    int groups = 0;
    for (int i = 0; i < layers->GetCount(); ++i) groups += layers->GetLayer(i)->GetChildArray() ? 1 : 0;
    return groups;
  }

  std::unique_ptr<PKWTransformView> view;
  PKWImport2DRXDlg* settings = nullptr;
  int before = 0, undoBefore = 0;
};

TEST_F(TransformLineToneImport, TheSettingsTakeTheSecondTabBesideTheNumbersAndTheFilters) {
  EXPECT_EQ(view->GetPageCount(), 3);
  EXPECT_EQ(view->GetCurrentTab(), 1);
  EXPECT_EQ(view->FindChild(2, 1), settings);
  EXPECT_NE(dynamic_cast<PKTOOL::PKWTransformFilterDlg*>(view->FindChild(0, 0)), nullptr);
  EXPECT_EQ(view->FindChild(3, 0), nullptr) << "no layer page for a conversion";
  ASSERT_NE(view->FindTransformDlg(), nullptr);
  EXPECT_TRUE(view->FindTransformDlg()->IsKeepAspect());
  // Enter with the focus in the settings stays with them.
  ::SetFocus(::GetDlgItem(settings->GetHandle(), PKWImport2DRXDlg::kGroupName));
  view->OnClickedDecide();
  EXPECT_EQ(view->GetPageCount(), 3);
  EXPECT_EQ(Groups(), 0);
}

TEST_F(TransformLineToneImport, DecideConvertsOnceAsOneUndoStepAndEndsTheJob) {
  ::SetDlgItemTextA(settings->GetHandle(), PKWImport2DRXDlg::kGroupName, "converted");
  ::SetFocus(::GetDlgItem(view->GetHandle(), PKWTransformView::kDecide));
  view->OnClickedDecide();
  EXPECT_EQ(view->GetPageCount(), 0);
  EXPECT_EQ(doc->GetTransformer(), nullptr) << "the job stayed after the commit";
  ASSERT_EQ(Groups(), 1) << "not one conversion";
  const PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
  EXPECT_EQ(layers->GetCount(), before + 1) << "a preview or a second group stayed";
  int named = 0;
  for (int i = 0; i < layers->GetCount(); ++i) named += layers->GetLayer(i)->GetName() == "converted" ? 1 : 0;
  EXPECT_EQ(named, 1) << "the group has not the settings page's name";
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undoBefore + 1);
  // One undo takes the whole conversion away.
  doc->Undo();
  EXPECT_EQ(Groups(), 0);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), before);
}

TEST_F(TransformLineToneImport, CancelConvertsNothing) {
  view->OnClickedCancel();
  EXPECT_EQ(doc->GetTransformer(), nullptr);
  EXPECT_EQ(Groups(), 0);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undoBefore);
}

}  // namespace
