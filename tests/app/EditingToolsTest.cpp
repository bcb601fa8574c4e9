// The layer move and joint line tools in the started program: made by the
// tool manager for their kinds, dragged on the page window's page, each drag
// one undo step; a move of layers made while an action is recorded becomes a
// step of the action that plays the move back.
#include <memory>
#include <vector>

#include "InkPageApp.h"
#include "KxVOffscreen.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKAppPreferences.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToolLayerMove.h"
#include "PKGradationParam.h"
#include "PKGradationTool.h"
#include "PKLayerArray.h"
#include "PKToneLayer.h"
#include "PKJointLineParam.h"
#include "PKJointLineTool.h"
#include "PKLayerMoveParam.h"
#include "PKLayerMoveTool.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKToolEvent.h"
#include "PKUndoManager.h"

namespace {

using PKTOOL::PKTool;

class EditingTools : public apptest::InkPageApp {
protected:
  void SetUp() override {
    apptest::StartedApp::SetUp();
    OpenInkPage("edited");
  }
  void TearDown() override {
    if (manager && made) {
      manager->SelectTool(hand);
      manager->DeleteTool(made);
    }
    InkPageApp::TearDown();
  }
  PKTool* Select(int kind) {
    made = manager->CreateTool(kind);
    if (!made) return nullptr;
    manager->SelectTool(made);
    manager->SetViewOfAllTools(&window->view);
    return made;
  }
  // A drag of the selected tool over page points, as the page window's view
  // hands a drag of a tool that takes no pen samples to it.
  // Answers the distance moved in page pixels.
  KxPoint Drag(const std::vector<POINT>& pagePoints) {
    PKTOOL::PKPageEditView& v = window->view;
    std::vector<PKTOOL::PKToolEvent> events;
    for (const POINT& p : pagePoints) {
      const KxPoint q = v.PageToWindowPoint(p.x, p.y);
      const KxPoint page = v.WindowToPagePoint(q.x, q.y);
      PKTOOL::PKToolEvent e{};
      e.windowX = q.x;
      e.windowY = q.y;
      e.pageX = page.x;
      e.pageY = page.y;
      e.color = 0xFF000000u;
      events.push_back(e);
    }
    made->view = &v;
    made->OnButtonDown(&events.front());
    for (size_t i = 1; i < events.size(); ++i) made->OnDrag(&events[i]);
    made->OnButtonUp(&events.back());
    return KxPoint(events.back().pageX - events.front().pageX, events.back().pageY - events.front().pageY);
  }
  // Whether the ink layer has ink under the page point.
  bool InkAtPage(int x, int y) {
    const KxPoint p = window->view.PageToLayerPoint(x, y, ink);
    KxVOffscreen* image = ink->GetImage();
    if (p.x < 0 || p.y < 0 || p.x >= image->GetWidth() || p.y >= image->GetHeight()) return false;
    return InkAt(p.x, p.y) != 0;
  }
  // The saved page's ink rectangle (100, 100)-(140, 120) lies moved by d.
  void ExpectInkMovedBy(KxPoint d) {
    EXPECT_TRUE(InkAtPage(100 + d.x, 100 + d.y)) << d.x << "," << d.y;
    EXPECT_TRUE(InkAtPage(139 + d.x, 119 + d.y)) << d.x << "," << d.y;
    EXPECT_FALSE(InkAtPage(99 + d.x, 100 + d.y)) << d.x << "," << d.y;
    EXPECT_FALSE(InkAtPage(100 + d.x, 120 + d.y)) << d.x << "," << d.y;
  }
  int Steps() { return doc->GetUndoManager()->GetUndoCount(); }

  PKTool* made = nullptr;
};

TEST_F(EditingTools, TheLayerMoveToolMovesTheInkAndItsRecordedMovePlaysBack) {
  ASSERT_FALSE(HasFatalFailure());
  auto* tool = dynamic_cast<PKTOOL::PKLayerMoveTool*>(Select(24));
  ASSERT_NE(tool, nullptr);
  auto* options = dynamic_cast<PKTOOL::PKLayerMoveParam*>(tool->GetParam());
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(window->view.GetCurrentLayer(), ink);
  PKTOOL::PKActionPalette* palette = PKTOOL::pkGetCommandHost()->GetActionPalette();
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(palette->GetCurrentSet(), nullptr);
  auto* action = new PKTOOL::PKAction();
  action->name = "layer moved";
  palette->GetCurrentSet()->AddAction(action);
  palette->Select(palette->GetCurrentSet()->GetCount() - 1, -1);

  const double base = doc->GetPageInfo()->GetBaseResolution();
  ExpectInkMovedBy(KxPoint(0, 0));
  const int steps = Steps();
  options->actionAddMode = 1;  // by the distance moved
  palette->SetRecording(1);
  const KxPoint d = Drag({POINT{120, 110}, POINT{150, 120}, POINT{180, 130}});
  palette->SetRecording(0);
  ASSERT_GT(d.x, 30);
  ExpectInkMovedBy(d);
  EXPECT_EQ(Steps(), steps + 1);

  ASSERT_EQ(action->GetCount(), 1);
  PKTOOL::PKCommandBase* step = action->GetItem(0)->command;
  EXPECT_EQ(step->GetNumber(), 2006);
  auto* record = dynamic_cast<PKTOOL::PKCommandSettingsDataToolLayerMove*>(step->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mode, PKTOOL::PKCommandSettingsDataToolLayerMove::kByAmount);
  EXPECT_NEAR(record->x, d.x / base * 25.4, 1e-6);
  EXPECT_NEAR(record->y, d.y / base * 25.4, 1e-6);

  // Undone, then played back: the same move again.
  ASSERT_EQ(doc->Undo(), 1);
  ExpectInkMovedBy(KxPoint(0, 0));
  PKTOOL::PKCommandContext context;
  PKTOOL::pkGetCommandHost()->GetTopDocWindow(context);
  ASSERT_EQ(step->Execute(&context), 1);
  ExpectInkMovedBy(d);
}

// The arrow keys move by the preferences' steps: 5 mm is 118 pixels at
// 600 dpi, ten times as far with Shift; the release of the key closes one
// undo step.
TEST_F(EditingTools, TheLayerMoveToolsArrowKeysMoveByThePreferencesStep) {
  ASSERT_FALSE(HasFatalFailure());
  PKTool* tool = Select(24);
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(doc->GetPageInfo()->GetBaseResolution(), 600.0);
  app->GetPreferences().PageHorzLayerMove = 5.0;
  app->GetPreferences().PageVertLayerMove = 1.0;  // 24 pixels
  const int steps = Steps();
  auto key = [&](int vk, int down) {
    PKTOOL::PKToolKeyEvent event{};
    event.virtualKey = vk;
    event.down = down;
    return tool->OnKeyDown(&event);
  };
  EXPECT_EQ(key(VK_RIGHT, 1), 0);
  EXPECT_EQ(key(VK_DOWN, 1), 0);
  key(VK_DOWN, 0);
  key(VK_RIGHT, 0);
  ExpectInkMovedBy(KxPoint(118, 24));
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_EQ(doc->Undo(), 1);
  ExpectInkMovedBy(KxPoint(0, 0));
}

TEST_F(EditingTools, TheJointLineToolClosesAGapOnTheInkInOneUndoStep) {
  ASSERT_FALSE(HasFatalFailure());
  auto* tool = dynamic_cast<PKTOOL::PKJointLineTool*>(Select(30));
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(window->view.GetCurrentLayer(), ink);
  // A second fragment 3 pixels right of the ink's (100, 100)-(140, 120).
  ink->GetImage()->RectFill(KxRect(143, 100, 180, 120), 0, 0xFF000000u);
  doc->BackupLayer(ink);
  // The join is a line across the gap, columns 140 to 142, somewhere along
  // the fragments' facing ends (rows 100 to 119).
  auto gapInked = [&] {
    int n = 0;
    for (int y = 100; y < 120; ++y)
      for (int x = 140; x < 143; ++x) n += InkAt(x, y) != 0;
    return n;
  };
  ASSERT_EQ(gapInked(), 0);
  const int steps = Steps();
  Drag({POINT{90, 90}, POINT{140, 110}, POINT{190, 130}});
  EXPECT_GT(gapInked(), 0);
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(gapInked(), 0);
}


// The gradation tool made for its kind: a line drag lays a new gradation
// tone layer over the page, named after its ruling and length, as one undo
// step; with "draw on the selected layer" the same drag paints the
// gradation's densities into the grey ink layer instead.
TEST_F(EditingTools, TheGradationToolLaysAToneLayerOrPaintsTheInkLayer) {
  ASSERT_FALSE(HasFatalFailure());
  auto* tool = dynamic_cast<PKTOOL::PKGradationTool*>(Select(26));
  ASSERT_NE(tool, nullptr) << "the tool palette's gradation button makes no tool";
  auto* options = dynamic_cast<PKTOOL::PKGradationParam*>(tool->GetParam());
  ASSERT_NE(options, nullptr);
  ASSERT_GE(options->curveCount, 2);
  PKTOOL::PKLayerArray& layers = doc->GetLayers();
  const int count = layers.GetCount(), steps = Steps();
  options->createTone = 0;
  options->createMode = 0;
  const KxPoint d = Drag({POINT{20, 200}, POINT{200, 200}, POINT{380, 200}});
  ASSERT_GT(d.x, 300);
  auto* made = dynamic_cast<PKTOOL::PKToneLayer*>(window->view.GetCurrentLayer());
  ASSERT_NE(made, nullptr) << "no tone layer made";
  EXPECT_EQ(layers.GetCount(), count + 1);
  EXPECT_EQ(Steps(), steps + 1);
  char name[64];
  PKTOOL::PKGradationTool::LayerName(name, sizeof name, options->tone.screenRuling,
                                     d.x / doc->GetPageInfo()->GetBaseResolution() * 2.54);
  EXPECT_STREQ(made->GetName(), name);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(layers.GetCount(), count);
  ASSERT_EQ(window->view.GetCurrentLayer(), ink);

  options->createTone = 1;
  ASSERT_EQ(ink->GetImage()->GetBitCount(), 8);
  ASSERT_EQ(InkAt(40, 250), 0);
  Drag({POINT{20, 200}, POINT{200, 200}, POINT{380, 200}});
  EXPECT_EQ(layers.GetCount(), count) << "painted into the ink layer, no new layer";
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_GT(InkAt(40, 250), InkAt(200, 250)) << "darker at the start";
  EXPECT_GT(InkAt(200, 250), InkAt(360, 250));
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(InkAt(40, 250), 0);
}

}  // namespace
