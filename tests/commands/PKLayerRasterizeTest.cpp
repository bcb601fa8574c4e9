// Rasterizing the current layer into a 2-bit drawing layer with its own
// ruler: the keep-source question, its recorded answer, undo and redo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKCommandLayerRasterize.h"
#include "PKCommandSettingsDataLayerRasterize.h"
#include "PKCommandTextLayerTypeChange.h"
#include "PKRasterDrawEntry.h"
#include "PKUndoManager.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Type, name, bit depth and resolution of each layer above the paper.
std::vector<std::string> Layers(PKPageDocument* doc) {
  // Entries follow the array's own order, bottom layer first, so back() is the topmost layer. The
  // text doubles as a snapshot: comparing two lists shows whether undo restored order, type, name
  // and image format, though not the pixels.
  std::vector<std::string> out;
  PKLayerArray* list = doc->GetActiveLayerArray();
  for (int i = list->First(); i < list->GetCount(); ++i) {
    PKLayer* l = list->GetLayer(i);
    if (l->GetName() == "DummyLayer") continue;
    std::string line = std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr();
    // A layer without an image, such as a ruler, gets type and name alone. The resolution is cut
    // to a whole number, which gives lines such as "5 ink 2bit 600dpi".
    if (l->GetImage()) line += " " + std::to_string(l->GetImage()->GetBitCount()) + "bit " +
                               std::to_string(static_cast<int>(l->GetResolution())) + "dpi";
    out.push_back(line);
  }
  return out;
}

// Each test starts with an 8-bit source as the current layer and an empty action selected in the
// palette. Member order matters: the services scope holds the address of renderer and the host
// points at palette, so renderer is declared before the scope, and palette comes last and is
// destroyed first.
class RasterizeTest : public ::testing::Test {
protected:
  RasterizeTest() : m_scope(pkServicesChanged([this](PKServices& s) { s.layerRenderer = &renderer; })) {}
  void SetUp() override {
    page.Show();
    // An 8-bit drawing layer at half the page's resolution with a black square.
    source = page.doc->AddLayer(0, 0, 8, 300.0, "ink", kLayerRasterV3, 1);
    ASSERT_NE(source, nullptr);
    page.doc->InsertLayer(source, page.doc->PlaceLayerAboveCurrent(source), 1);
    // At 300 dpi this square covers 50 to 100; on the 600 dpi result the same area is 100 to 200,
    // which the pixel checks rely on.
    source->GetImage()->RectFill(KxRect(50, 50, 100, 100), 0, 0xFF000000u);
    page.doc->GetActiveLayerArray()->SetCurrentLayerByPointer(source, 0, 0);
    page.view.SyncLayerArray();
    palette = std::make_unique<PKActionPalette>(new PKActionSetManager(KxFilePath(actions.Path().c_str())));
    host.palette = palette.get();
    palette->GetManager()->Rescan(nullptr);
    ASSERT_TRUE(palette->GetManager()->New(KxString("set"), 0));
    // Recording and playback both work on the selected action, so a set and an action must exist
    // before Select(0, -1) picks the first one.
    auto* action = new PKAction();
    action->name = "steps";
    palette->GetManager()->GetCurrentSet()->AddAction(action);
    palette->Select(0, -1);
  }
  void TearDown() override {
    // The host outlives the palette, because members are destroyed in reverse order, so its
    // pointer is cleared here before the palette goes.
    palette->SetRecording(0);
    host.palette = nullptr;
  }
  // The caller keeps the command, so one object can be run repeatedly; the context is built anew
  // for each run and picks up the current layer state.
  int Run(PKCommandBase& command) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    return command.Execute(&context);
  }
  // Whether the page's current layer is black at page pixel (x, y).
  int BlackAt(int x, int y) {
    PKLayer* layer = page.doc->GetCurrentLayer();
    KxVOffscreen* image = layer->GetImage();
    // The pixel is read through the image's cursor while the lock is held. Get2BitColor fits the
    // 2-bit result, not the 8-bit source, so call this after a conversion.
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get2BitColor() != 0;
  }
  PKAction* Steps() { return palette->GetManager()->GetCurrentSet()->GetAction(0); }

  PKRasterDrawEntry renderer;
  PKServicesScope m_scope;
  pktest::ScratchFolder actions{"rasterize"};
  TestHost host;
  AlertLog alerts;
  CommandPage page;
  PKLayer* source = nullptr;
  std::unique_ptr<PKActionPalette> palette;
};

TEST_F(RasterizeTest, RemovingTheSourceIsOneStepThatUndoesAndRedoes) {
  const auto before = Layers(page.doc.get());
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  PKCommandLayerRasterize rasterize;
  alerts.answers = {IDNO};
  palette->SetRecording(1);
  ASSERT_EQ(Run(rasterize), 1);
  palette->SetRecording(0);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_NE(pkAnsiToUtf8(alerts.shown[0].text.c_str()).find("保留原图层"), std::string::npos);

  // A 2-bit drawing layer at the page's 600 dpi over an empty ruler layer,
  // with the square where it was; the source is gone.
  const auto after = Layers(page.doc.get());
  ASSERT_EQ(after.size(), 2u);
  // rfind with position 0 is a prefix test: the entry must start with the ruler's type code, and
  // its name is left open.
  EXPECT_EQ(after[0].rfind(std::to_string(kLayerRuler) + " ", 0), 0u) << after[0];
  EXPECT_EQ(after[1], "5 ink 2bit 600dpi");
  // (150, 150) is the middle of the scaled square, 100 to 200; (210, 210) lies just past its
  // corner and would turn black if the scaling overshot.
  EXPECT_EQ(BlackAt(150, 150), 1);
  EXPECT_EQ(BlackAt(210, 210), 0);
  // Adding the raster and its ruler and removing the source count as one step together, so a
  // single Undo must bring back the whole earlier list.
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), after);

  // The answer is the recorded step's setting; its line reads "取消".
  ASSERT_EQ(Steps()->GetCount(), 1);
  auto* record = static_cast<PKCommandSettingsDataLayerRasterize*>(Steps()->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->answer, IDNO);
  KxString line;
  record->Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "取消");
}

TEST_F(RasterizeTest, KeepingTheSourceAddsAboveIt) {
  PKCommandLayerRasterize rasterize;
  alerts.answers = {IDYES};
  ASSERT_EQ(Run(rasterize), 1);
  const auto after = Layers(page.doc.get());
  ASSERT_EQ(after.size(), 3u);
  // The source stays at the bottom with its own depth and resolution; index 1 is the new ruler and
  // index 2 the new raster.
  EXPECT_EQ(after[0], "5 ink 8bit 300dpi");
  EXPECT_EQ(after[2], "5 ink 2bit 600dpi");
}

TEST_F(RasterizeTest, RefusalsChangeNothing) {
  const auto before = Layers(page.doc.get());
  PKCommandLayerRasterize rasterize;
  PKCommandTextLayerTypeChange text;
  struct Case {
    const char* what;
    PKCommandBase* command;
    int hidden;
    int answer;
    // How many alerts the run may show: 0 means the command refuses before it asks, 1 that the
    // question itself was answered with cancel.
    size_t asked;
  };
  const Case cases[] = {
      {"hidden layer", &rasterize, 1, IDNO, 0},
      {"question cancelled", &rasterize, 0, IDCANCEL, 1},
      {"not a text layer", &text, 0, IDNO, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    alerts.answers = {c.answer};
    // Set for every row, so the hidden state of the first case does not carry over into the next
    // ones.
    source->SetVisible(c.hidden ? 0 : 1);
    EXPECT_EQ(Run(*c.command), 0);
    EXPECT_EQ(alerts.shown.size(), c.asked);
    EXPECT_EQ(Layers(page.doc.get()), before);
  }
  // Several selected layers: refused before anything is asked.
  source->SetVisible(1);
  PKLayer* other = page.doc->AddLayer(0, 0, 2, 600.0, "other", kLayerRasterV3, 1);
  page.doc->InsertLayer(other, page.doc->PlaceLayerAboveCurrent(other), 0);
  other->SetSelected(1);
  source->SetSelected(1);
  alerts.shown.clear();
  EXPECT_EQ(Run(rasterize), 0);
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(RasterizeTest, PlayedStepWithItsDialogOffUsesTheRecordedAnswer) {
  auto* step = new PKCommandLayerRasterize();
  // The settings record must exist before its answer can be set; it stands in for a recorded run
  // that was answered with IDNO.
  step->CreateSettingsRecord();
  static_cast<PKCommandSettingsDataLayerRasterize*>(step->GetSettings())->answer = IDNO;
  auto* item = new PKActionItem();
  item->SetCommand(step);
  // With the dialog off, playback takes the answer from the record. No alert answer is scripted,
  // and the empty alert list below proves that nothing was asked.
  item->SetShowDialog(0);
  Steps()->AddItem(item);
  palette->Select(0, -1);
  palette->PlayActions();
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(Layers(page.doc.get()).back(), "5 ink 2bit 600dpi");
  EXPECT_FALSE(page.doc->GetActiveLayerArray()->Contains(source));
}

}  // namespace
