// The type change of a frame-line layer: panels one per frame with the frame
// lines drawn in, one panel for all with a separate image and a ruler layer
// of the frame rulers, each one undo step that undo takes back whole; a frame
// layer attached to a drawing layer draws into it as that layer's own step;
// a recorded step plays without its dialog; a failed panel leaves the page
// as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKAppHost.h"
#include "PKCommandBase.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataLayerTypeChange.h"
#include "PKDoItem.h"
#include "PKFrameLineLayer.h"
#include "PKGroupLayer.h"
#include "PKRulerObject.h"
#include "RecordingPalette.h"
#include "qzw/qzMemory.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

constexpr double kMm = 9600 / 25.4;  // ruler units per millimetre

class FrameChangeDialogs : public PKCommandDialogHost {
public:
  struct Asked {
    int panelsBarred, holderDrawable, keepForced, preset;
  };
  int RunFrameLineChangeDialog(int32_t, int panelsBarred, int holderDrawable, int keepForced,
                               PKFrameLineChangeDialogValues& values) override {
    asked.push_back({panelsBarred, holderDrawable, keepForced, values.preset});
    if (answer != IDOK) return answer;
    values = result;
    return IDOK;
  }
  std::vector<Asked> asked;
  PKFrameLineChangeDialogValues result;
  int answer = IDOK;
};

// The 2-bit value of a layer's image at millimetres x, y of the page.
int PixelAtMm(PKLayer* layer, double xMm, double yMm) {
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return -1;
  const double px = image->GetResolution() / 25.4;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(int(xMm * px), int(yMm * px));
  return image->Get2BitColor();
}

class FrameLineTypeChangeTest : public CommandRunTest<FrameChangeDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    frames = static_cast<PKFrameLineLayer*>(CreateLayer(kLayerFrameLine, -1, page.doc->GetPageInfo()));
    ASSERT_NE(frames, nullptr);
    frames->Initialize("frames");
    page.doc->InsertLayer(frames, -1, 0);
    // Three panels: two side by side above, one across below.
    AddFrame(3, 3, 24, 30);
    AddFrame(27, 3, 48, 30);
    AddFrame(3, 33, 48, 60);
    frames->RebuildImage();
    MakeCurrent(frames);
    v.keepSource = 0;
    v.makeImage = 1;
    v.makeRulerLayer = 0;
    v.makePanels = 1;
    v.marginMm = 2;
    v.onePanel = 0;
    v.imageResolution = 600;
    v.imageBitDepth = 2;
    v.panelColor = 2;
    v.panelResolution = 300;
    v.imageName = "lines";
    v.rulerName = "rulers";
    v.panelName = "koma";
    v.imageKind = kUiKindRasterV3;
    dialogs.result = v;
  }
  PKLayerArray* list() { return page.doc->GetActiveLayerArray(); }
  void AddFrame(double l, double t, double r, double b) {
    const KxPointD p[] = {{l * kMm, t * kMm}, {r * kMm, t * kMm}, {r * kMm, b * kMm}, {l * kMm, b * kMm}};
    frames->AddRulerFromPoints(p, 4, 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
  }
  void MakeCurrent(PKLayer* layer) {
    list()->SetCurrentLayerByPointer(layer, 1, 0);
    for (int i = 0; i < list()->GetCount(); ++i) list()->GetLayer(i)->SetSelected(list()->GetLayer(i) == layer);
    page.view.SyncLayerArray();
  }
  std::vector<std::string> Layers() {
    std::vector<std::string> out;
    for (int i = list()->First(); i < list()->GetCount(); ++i) {
      PKLayer* l = list()->GetLayer(i);
      out.push_back(std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr());
    }
    return out;
  }
  PKLayer* Find(const char* name) {
    for (int i = list()->First(); i < list()->GetCount(); ++i)
      if (list()->GetLayer(i)->GetName() == name) return list()->GetLayer(i);
    return nullptr;
  }
  std::string LastStepName() {
    return pkAnsiToUtf8(page.doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr());
  }
  // The drawing member of a panel group (its first layer with an image that is no mask).
  static PKLayer* Content(PKLayer* panel) {
    PKLayerArray* members = panel ? panel->GetChildArray() : nullptr;
    if (!members) return nullptr;
    for (int i = members->First(); i < members->GetCount(); ++i)
      if (members->GetLayer(i)->GetTypeCode() == kLayerRasterV3) return members->GetLayer(i);
    return nullptr;
  }

  PKFrameLineLayer* frames = nullptr;
  PKFrameLineChangeDialogValues v;
};

}  // namespace

TEST_F(FrameLineTypeChangeTest, PanelsOnePerFrameHoldTheFrameLinesAndNoImageLayerIsMade) {
  const auto before = Layers();
  const int steps = Steps();
  ASSERT_EQ(Run(kNumLayerTypeChange), 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].panelsBarred, 0);
  EXPECT_EQ(dialogs.asked[0].holderDrawable, 0);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "转换图层");
  EXPECT_FALSE(list()->Contains(frames));
  EXPECT_EQ(Find("lines"), nullptr);
  // Panel n takes frame n's lines: the left border of each, not the others'.
  const struct {
    const char* name;
    double borderX, borderY, insideX, insideY, otherX, otherY;
  } panels[] = {{"koma 1", 3, 15, 13, 15, 27, 15}, {"koma 2", 27, 15, 37, 15, 3, 15},
                {"koma 3", 3, 45, 25, 45, 3, 15}};
  for (const auto& p : panels) {
    PKLayer* panel = Find(p.name);
    ASSERT_NE(panel, nullptr) << p.name;
    EXPECT_EQ(panel->GetTypeCode(), kLayerPanel) << p.name;
    PKLayer* content = Content(panel);
    ASSERT_NE(content, nullptr) << p.name;
    EXPECT_NE(PixelAtMm(content, p.borderX, p.borderY), 0) << p.name;
    EXPECT_EQ(PixelAtMm(content, p.insideX, p.insideY), 0) << p.name;
    EXPECT_EQ(PixelAtMm(content, p.otherX, p.otherY), 0) << p.name;
  }
  const auto after = Layers();
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(), after);
}

TEST_F(FrameLineTypeChangeTest, OnePanelForAllGoesWithAnImageLayerAndARulerLayerOfTheFrames) {
  dialogs.result.onePanel = 1;
  dialogs.result.makeRulerLayer = 1;
  dialogs.result.keepSource = 1;
  const auto before = Layers();
  const int steps = Steps();
  ASSERT_EQ(Run(kNumLayerTypeChange), 1);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_TRUE(list()->Contains(frames));
  PKLayer* panel = Find("koma");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTypeCode(), kLayerPanel);
  // One panel: around all three frames with the 2 mm margin, at 300 dpi.
  const KxRect rect = panel->GetLayerRect();
  EXPECT_NEAR(rect.left, (3 - 2) * 300 / 25.4, 2);
  EXPECT_NEAR(rect.right, (48 + 2) * 300 / 25.4, 2);
  EXPECT_NEAR(rect.bottom, (60 + 2) * 300 / 25.4, 2);
  // The frames' lines in a layer of their own: on each border, not inside.
  PKLayer* image = Find("lines");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetTypeCode(), kLayerRasterV3);
  for (auto [x, y] : {std::pair{3.0, 15.0}, {48.0, 15.0}, {27.0, 20.0}, {25.0, 60.0}})
    EXPECT_NE(PixelAtMm(image, x, y), 0) << x << "," << y;
  EXPECT_EQ(PixelAtMm(image, 13, 15), 0);
  EXPECT_EQ(PixelAtMm(image, 25.5, 15), 0) << "the gap between the panels";
  // The ruler layer: the frames where they were, as closed rulers.
  auto* rulers = dynamic_cast<PKRulerLayer*>(Find("rulers"));
  ASSERT_NE(rulers, nullptr);
  EXPECT_EQ(rulers->GetTypeCode(), kLayerRuler);
  ASSERT_EQ(rulers->GetObjectCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rulers->GetObjectAt(i)->IsClosed(), 1);
    const KxRectD a = rulers->GetObjectAt(i)->GetBounds(), b = frames->GetObjectAt(i)->GetBounds();
    EXPECT_DOUBLE_EQ(a.left, b.left);
    EXPECT_DOUBLE_EQ(a.bottom, b.bottom);
  }
  EXPECT_EQ(list()->GetCurrentLayer(), rulers);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(), before);
}

TEST_F(FrameLineTypeChangeTest, AFrameLayerOfADrawingLayerDrawsIntoItAsItsOwnStep) {
  PKLayer* drawing = page.doc->AddLayer(0, 0, 2, 600.0, "drawing", kLayerRasterV3, 1);
  page.doc->InsertLayer(drawing, -1, 1);
  auto* held = static_cast<PKFrameLineLayer*>(drawing->CreateAttachedRuler(kLayerFrameLine));
  list()->InsertLayer(held, 1, list()->IndexOf(drawing));
  ASSERT_TRUE(held->IsFrameLineAsRaster());
  while (held->GetObjectCount()) held->RemoveObject(held->GetObjectAt(0));
  const KxPointD square[] = {{5 * kMm, 5 * kMm}, {30 * kMm, 5 * kMm}, {30 * kMm, 40 * kMm}, {5 * kMm, 40 * kMm}};
  held->AddRulerFromPoints(square, 4, 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
  held->RebuildImage();
  MakeCurrent(held);
  dialogs.result.imageKind = kUiKindRaster;
  dialogs.result.makePanels = 0;
  const auto before = Layers();
  const int steps = Steps();
  // Drawing into the holder makes nothing of the conversion's own: 0.
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].panelsBarred, 1);
  EXPECT_EQ(dialogs.asked[0].holderDrawable, 1);
  EXPECT_EQ(Layers(), before);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "框线尺栅格化");
  const double x = 5, y = 20;  // on the frame's left border
  EXPECT_NE(PixelAtMm(drawing, x, y), 0);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(PixelAtMm(drawing, x, y), 0);

  // A locked holder is no target: the dialog offers none.
  drawing->SetLocked(1);
  MakeCurrent(held);
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked.back().holderDrawable, 0);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(FrameLineTypeChangeTest, NothingWithoutFramesOrOnCancelAndALockedLayerStays) {
  dialogs.answer = IDCANCEL;
  const auto before = Layers();
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);
  EXPECT_EQ(Layers(), before);
  dialogs.answer = IDOK;
  frames->SetLocked(1);
  ASSERT_EQ(Run(kNumLayerTypeChange), 1);
  EXPECT_EQ(dialogs.asked.back().keepForced, 1);
  EXPECT_TRUE(list()->Contains(frames)) << "a locked frame-line layer stays whatever the dialog says";
  frames->SetLocked(0);
  while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));
  const size_t asked = dialogs.asked.size();
  EXPECT_EQ(Run(kNumLayerTypeChange), 0);
  EXPECT_EQ(dialogs.asked.size(), asked) << "no frames, no dialog";
}

TEST_F(FrameLineTypeChangeTest, ARecordedStepPlaysWithoutItsDialogUnlessTheLayerMustStay) {
  using Record = PKCommandSettingsDataLayerTypeChange;
  RecordingPalette recording{host, "framechange", "change"};
  dialogs.result.onePanel = 1;
  dialogs.result.keepSource = 0;
  recording.Record(1);
  ASSERT_EQ(Run(kNumLayerTypeChange), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  auto* record = dynamic_cast<Record*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mode, Record::kModeFrameLine);
  EXPECT_EQ(record->frameLine.onePanel, 1);
  EXPECT_EQ(record->frameLine.margin, 2);
  EXPECT_EQ(record->frameLine.panelName, "koma");
  ASSERT_EQ(page.doc->Undo(), 1);
  action->GetItem(0)->SetShowDialog(0);

  // Played: the same change without the dialog; the names made unique. The
  // undo put back a copy of the removed layer: it is found again by name.
  frames = static_cast<PKFrameLineLayer*>(Find("frames"));
  ASSERT_NE(frames, nullptr);
  MakeCurrent(frames);
  const size_t asked = dialogs.asked.size();
  const int steps = Steps();
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  EXPECT_EQ(dialogs.asked.size(), asked);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_FALSE(list()->Contains(frames));
  EXPECT_NE(Find("koma"), nullptr);
  ASSERT_EQ(page.doc->Undo(), 1);

  // A locked layer that the step would remove: the dialog is shown, preset.
  frames = static_cast<PKFrameLineLayer*>(Find("frames"));
  ASSERT_NE(frames, nullptr);
  MakeCurrent(frames);
  frames->SetLocked(1);
  dialogs.answer = IDCANCEL;
  recording.palette->Select(0, -1);
  recording.palette->PlayActions();
  ASSERT_EQ(dialogs.asked.size(), asked + 1);
  EXPECT_EQ(dialogs.asked.back().keepForced, 1);
  EXPECT_EQ(dialogs.asked.back().preset, 0);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(FrameLineTypeChangeTest, AFailureOnTheWayLeavesThePageAsItWas) {
  dialogs.result.onePanel = 1;  // a panel, an image layer and its ruler, a ruler layer
  dialogs.result.makeRulerLayer = 1;
  const auto before = Layers();
  const int steps = Steps();
  int failed = 0;
  // Every early allocation, then every 97th: the run takes thousands.
  for (int skip = 0; skip < 100000; skip += skip < 300 ? 1 : 97) {
    SCOPED_TRACE(skip);
    MakeCurrent(frames);
    qzFailAllocationAfter(skip);
    const int done = Run(kNumLayerTypeChange);
    qzFailAllocationAfter(-1);
    if (done) break;
    ++failed;
    EXPECT_EQ(Layers(), before);
    EXPECT_EQ(Steps(), steps);
    if (HasFailure()) break;
  }
  EXPECT_GT(failed, 0);
  EXPECT_EQ(Steps(), steps + 1);
}

TEST(FrameLineTypeChangeRecord, ANewRecordStartsFromTheRememberedFrameLineChoices) {
  PKAppHost* app = pkGetAppHost();
  PKAppHost::FrameBorderDefaults saved;
  app->GetFrameBorderDefaults(saved);
  PKAppHost::FrameBorderDefaults remembered;
  remembered.rasterLayerName = "lines";
  remembered.rulerLayerName = "rulers";
  remembered.frameLayerName = "koma";
  remembered.frameSingle = 1;
  remembered.leaveLayer = 0;
  remembered.outputRaster = 0;
  remembered.outputRuler = 1;
  remembered.outputFrame = 0;
  app->SetFrameBorderDefaults(remembered);
  PKCommandSettingsDataLayerTypeChange record;
  app->SetFrameBorderDefaults(saved);
  const auto& f = record.frameLine;
  EXPECT_EQ(f.imageName, "lines");
  EXPECT_EQ(f.rulerName, "rulers");
  EXPECT_EQ(f.panelName, "koma");
  EXPECT_EQ(f.onePanel, 1);
  EXPECT_EQ(f.keepSource, 0);
  EXPECT_EQ(f.makeImage, 0);
  EXPECT_EQ(f.makeRulerLayer, 1);
  EXPECT_EQ(f.makePanels, 0);
}
