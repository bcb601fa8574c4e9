// A balloon's edit on a page (its settings changed through the balloon
// dialogs' record) is one undo step of the page named "更改图层设置": undo
// brings the balloon back as it was, redo as it was made.
#include <gtest/gtest.h>

#include "PKBitmapLayer.h"
#include "PKDoItem.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageBalloonHost.h"
#include "PKServices.h"
#include "PKStoryHost.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKUndoManager.h"
#include "PageTestSupport.h"
#include "win32/codepage.h"
#include "win32/user.h"

namespace {

using namespace pagetest;

// Takes a balloon layer through its edit cycle on a page document while watching the undo manager,
// then offers a balloon design to a fake material host. AddBalloon builds the state both edit
// tests start from: a listed balloon with a template and a text layer. An edit opens with
// BeginEditUndo and ends either in ApplyTemplateAndSettings, which leaves one undo item, or in
// CancelEdit, which leaves none. The last test makes no edit; it swaps the story host in the
// services and compares the alerts and registrations recorded there.
class BalloonEditTest : public PageTest {
protected:
  PKTextGroupLayer* AddBalloon() {
    auto* b = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, doc->GetPageInfo()));
    EXPECT_NE(b, nullptr);
    b->SetResolution(600.0);
    b->SetBitDepth(2);
    PKLayer* frame = doc->AddLayer(0, 0, 1, 600.0, nullptr, kLayerRaster, -1);
    b->AddChildOnTop(frame);
    doc->GetLayers().InsertLayer(b, 1, -1);
    b->AddTextLayer();  // the frame becomes the template
    return b;
  }
};

TEST_F(BalloonEditTest, ChangedSettingsAreOneNamedUndoStepThatUndoAndRedoRestore) {
  PKTextGroupLayer* b = AddBalloon();
  ASSERT_NE(b->GetTemplate(), nullptr);
  // After Undo and Redo the balloon is looked up again by this id and b is not touched, so the
  // test holds even if the layer object is replaced.
  const int id = b->GetId();
  const int undos = doc->GetUndoManager()->GetUndoCount();

  BalloonSettings settings;
  b->GetSettings(settings);
  settings.outlineColour = 0xFF0000FFu;
  settings.lineWidth = 2.5;
  b->BeginEditUndo(doc.get());
  b->ApplyTemplateAndSettings(settings);
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), undos + 1);
  // Index 0 must be the step just made, however many items were there before.
  PKDoItem* item = doc->GetUndoManager()->GetUndoItem(0);
  ASSERT_NE(item, nullptr);
  // The item's name is in the ANSI code page, so the UTF-8 literal is converted before comparing.
  EXPECT_EQ(std::string(item->GetName().GetStr()), pkUtf8ToAnsi("更改图层设置"));

  ASSERT_EQ(doc->Undo(), 1);
  auto* before = dynamic_cast<PKTextGroupLayer*>(doc->GetLayers().FindById(id));
  ASSERT_NE(before, nullptr);
  // AddBalloon sets no outline colour, so undo must bring back the initial opaque black.
  EXPECT_EQ(before->GetOutlineColour(), 0xFF000000u);
  EXPECT_NE(before->GetTemplate(), nullptr);
  EXPECT_NE(before->FindLastTextLayer(), nullptr);
  ASSERT_EQ(doc->Redo(), 1);
  auto* after = dynamic_cast<PKTextGroupLayer*>(doc->GetLayers().FindById(id));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetOutlineColour(), 0xFF0000FFu);
  EXPECT_NEAR(after->GetLineWidth().GetAs(KxLength::kUnitMillimeter), 2.5, 1e-9);
}

TEST_F(BalloonEditTest, ACancelledEditLeavesNoStep) {
  PKTextGroupLayer* b = AddBalloon();
  const int undos = doc->GetUndoManager()->GetUndoCount();
  b->BeginEditUndo(doc.get());
  ASSERT_TRUE(b->HasPendingEdit());
  // With these arguments cancelling also takes away the text layer and the template that
  // AddBalloon had set up.
  b->CancelEdit(1, 1);
  EXPECT_FALSE(b->HasPendingEdit());
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undos);
  EXPECT_EQ(b->FindLastTextLayer(), nullptr);
  EXPECT_EQ(b->GetTemplate(), nullptr);
}


// The material side a balloon design is offered to: the alerts shown with
// the answer given to the question, and the balloons registered.
struct OfferHost : PKStoryHost {
  int answer = IDYES;
  int registerResult = kMaterialRegistered;
  std::vector<uint32_t> alerts;
  std::vector<PKLayer*> registered;
  int Alert(uint32_t id, const char*, const char*) override {
    alerts.push_back(id);
    return id == 0xD0000833u ? answer : IDOK;
  }
  // The balloon is recorded before the result is returned, so a refused registration still counts
  // as one call: the third case expects 1 registered but result 0.
  int RegisterBalloonMaterial(PKLayer* balloon) override {
    registered.push_back(balloon);
    return registerResult;
  }
};

TEST_F(BalloonEditTest, ADesignIsRegisteredOnlyOnYesAndTheRegistrationIsConfirmed) {
  auto* design = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, doc->GetPageInfo()));
  ASSERT_NE(design, nullptr);
  doc->GetLayers().InsertLayer(design, 1, -1);
  const struct {
    const char* what;
    int answer, registerResult;
    std::vector<uint32_t> alerts;
    size_t registered;
    int result;
  } cases[] = {
      {"yes", IDYES, PKStoryHost::kMaterialRegistered, {0xD0000833u, 0x82000835u}, 1, 1},
      {"no", IDNO, PKStoryHost::kMaterialRegistered, {0xD0000833u}, 0, 0},
      {"yes, the palette refuses", IDYES, PKStoryHost::kMaterialFolderRefuses, {0xD0000833u}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OfferHost materials;
    materials.answer = c.answer;
    materials.registerResult = c.registerResult;
    // Declared after materials, so it is destroyed first and the services in force never point at
    // a dead host.
    PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.storyHost = &materials; }));
    PKPageBalloonHost host;
    EXPECT_EQ(host.OfferMaterialRegistration(design), c.result);
    EXPECT_EQ(materials.alerts, c.alerts);
    ASSERT_EQ(materials.registered.size(), c.registered);
    if (c.registered) { EXPECT_EQ(materials.registered[0], design); }
  }
}

}  // namespace
