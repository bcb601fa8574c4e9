// The frame-ruler menu's commands on a drawing layer holding a frame-line
// layer: division, merge, border width and panel layers each one undo step
// that undo takes back whole (frames and frame image); rasterising draws the
// frames into the holder; the refusals when nothing fits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKCommandDialogHost.h"
#include "PKCommandRulerFrameLine.h"
#include "PKCommandSettingsDataRulerFrameLine.h"
#include "PKCommandSettingsDataRulerFrameLineCFG.h"
#include "PKDoItem.h"
#include "PKFrameLineLayer.h"
#include "PKRulerObject.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

constexpr double kMm = 9600 / 25.4;  // ruler units per millimetre

class FrameDialogs : public PKCommandDialogHost {
public:
  int RunFrameLineSeparateDialog(int someUnfit, int noneFit, PKFrameLineSeparateValues& v) override {
    ++asked;
    v = separate;
    return answer;
  }
  int RunFrameLineWidthDialog(PKFrameLineWidthValues& v) override {
    ++asked;
    widthIn = v;
    v = width;
    return answer;
  }
  int RunFrameLinePanelDialog(int32_t, PKFrameLinePanelDialogValues& v) override {
    ++asked;
    v = panels;
    return answer;
  }
  int asked = 0;
  int answer = IDOK;
  PKFrameLineSeparateValues separate;
  PKFrameLineWidthValues width, widthIn;
  PKFrameLinePanelDialogValues panels;
};

class FrameLineCommandsTest : public CommandRunTest<FrameDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    drawing = page.doc->AddLayer(0, 0, 2, 600.0, "drawing", kLayerRasterV3, 1);
    page.doc->InsertLayer(drawing, -1, 1);
    frames = static_cast<PKFrameLineLayer*>(drawing->CreateAttachedRuler(kLayerFrameLine));
    ASSERT_NE(frames, nullptr);
    list()->InsertLayer(frames, 1, list()->IndexOf(drawing));
    while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));
    // Two panels side by side, 5 mm apart, both selected.
    left = AddFrame(10, 10, 60, 80, 1);
    AddFrame(65, 10, 120, 80, 1);
    frames->RebuildImage();
    MakeCurrent(drawing);
  }
  PKLayerArray* list() { return page.doc->GetActiveLayerArray(); }
  PKRulerObject* AddFrame(double l, double t, double r, double b, int selected) {
    const KxPointD p[] = {{l * kMm, t * kMm}, {r * kMm, t * kMm}, {r * kMm, b * kMm}, {l * kMm, b * kMm}};
    PKRulerObject* o = frames->AddRulerFromPoints(p, 4, 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
    PKRulerLayer::SetObjectSelected(o, selected);
    return o;
  }
  void MakeCurrent(PKLayer* layer) {
    list()->SetCurrentLayerByPointer(layer, 1, 0);
    for (int i = 0; i < list()->GetCount(); ++i) list()->GetLayer(i)->SetSelected(list()->GetLayer(i) == layer);
    page.view.SyncLayerArray();
  }
  std::string LastStepName() {
    return pkAnsiToUtf8(page.doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr());
  }
  // Frame image pixels (1/9600 inch scaled to the image) at millimetres x, y.
  int FramePixel(double xMm, double yMm) {
    KxVOffscreen* image = frames->GetImage();
    if (!image) return -1;
    const double px = image->GetResolution() / 25.4;
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(int(xMm * px), int(yMm * px));
    return image->GetBitCount() == 8 ? image->Get8BitColor() : image->Get2BitColor();
  }
  PKLayer* FindLayer(const char* name) {
    for (int i = list()->First(); i < list()->GetCount(); ++i)
      if (list()->GetLayer(i)->GetName() == name) return list()->GetLayer(i);
    return nullptr;
  }

  PKLayer* drawing = nullptr;
  PKFrameLineLayer* frames = nullptr;
  PKRulerObject* left = nullptr;
};

}  // namespace

TEST_F(FrameLineCommandsTest, DivideMergeAndWidthAreEachOneStepThatUndoTakesBackWithTheFrameImage) {
  const int borderBefore = FramePixel(10, 40);  // on the left panel's border
  struct Case {
    int number;
    const char* step;
    int framesAfter;
  } cases[] = {
      {kNumRulerFrameLineSeparate, "框线尺区域分割", 4},  // each of the two into two columns
      {kNumRulerMergeFrameLine, "合并2个框线尺", 1},
      {kNumRulerChangeFrameLineWidth, "更改框线设置", 2},
  };
  dialogs.separate = {0, 1, 0, 2, 2, 0};
  dialogs.width.width = KxLength(3.0, KxLength::kUnitMillimeter, 600.0);
  dialogs.width.gap = KxLength(2.0, KxLength::kUnitMillimeter, 600.0);
  dialogs.width.doubleLine = 1;
  for (const Case& c : cases) {
    const int steps = Steps();
    ASSERT_EQ(Run(c.number), 1) << c.step;
    EXPECT_EQ(frames->GetObjectCount(), c.framesAfter) << c.step;
    EXPECT_EQ(Steps(), steps + 1) << c.step;
    EXPECT_EQ(LastStepName(), c.step);
    EXPECT_FALSE(frames->IsImageStale()) << c.step << ": the frame image follows the edit";
    if (c.number == kNumRulerChangeFrameLineWidth) {
      EXPECT_NEAR(frames->GetObjectAt(0)->GetWidth().GetAs(KxLength::kUnitMillimeter), 3.0, 1e-9);
      EXPECT_EQ(frames->GetObjectAt(1)->GetWidthMode(), 1);
      // The dialog opened with the frames' common border.
      EXPECT_NEAR(dialogs.widthIn.width.GetAs(KxLength::kUnitMillimeter), 0.5, 1e-9);
      EXPECT_EQ(dialogs.widthIn.doubleLine, 0);
    }
    if (c.number == kNumRulerMergeFrameLine) EXPECT_NE(FramePixel(62, 40), borderBefore) << "the gap is inside now";
    ASSERT_EQ(page.doc->Undo(), 1) << c.step;
    EXPECT_EQ(frames->GetObjectCount(), 2) << c.step;
    EXPECT_EQ(FramePixel(10, 40), borderBefore) << c.step;
    for (int i = 0; i < 2; ++i) PKRulerLayer::SetObjectSelected(frames->GetObjectAt(i), 1);
  }
  EXPECT_NEAR(frames->GetObjectAt(0)->GetWidth().GetAs(KxLength::kUnitMillimeter), 0.5, 1e-9);
}

TEST_F(FrameLineCommandsTest, NoSelectedFrameOrTheWrongCountIsRefusedWithoutAStep) {
  struct Case {
    int number;
    int selected;  // how many of the two frames
    const char* alert;
  } cases[] = {
      {kNumRulerFrameLineSeparate, 0, "没有选择框线尺或者只有部分选择"},
      {kNumRulerChangeFrameLineWidth, 0, "没有选择框线尺或者只有部分选择"},
      {kNumRulerCreateFrameGroup2, 0, "没有选择框线尺或者只有部分选择"},
      {kNumRulerMergeFrameLine, 0, "没有选择框线尺或者只有部分选择"},
      {kNumRulerMergeFrameLine, 1, "因为没选择2个框线尺"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 2; ++i) PKRulerLayer::SetObjectSelected(frames->GetObjectAt(i), i < c.selected);
    const int steps = Steps(), asked = dialogs.asked;
    alerts.shown.clear();
    EXPECT_EQ(Run(c.number), 0) << c.number;
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(dialogs.asked, asked) << "no dialog before the refusal";
    EXPECT_EQ(LastAlert().rfind(c.alert, 0), 0u) << c.number << ": " << LastAlert();
    EXPECT_EQ(frames->GetObjectCount(), 2);
  }
}

TEST_F(FrameLineCommandsTest, PanelLayersAreNumberedFromTheNameAndUndoneAsOneStep) {
  dialogs.panels.name = "koma";
  dialogs.panels.previewResolution = 300;
  dialogs.panels.previewColour = 2;
  dialogs.panels.marginMm = 2;
  dialogs.panels.single = 0;
  const int count = list()->GetCount(), steps = Steps();
  ASSERT_EQ(Run(kNumRulerCreateFrameGroup2), 1);
  PKLayer* first = FindLayer("koma 1");
  PKLayer* second = FindLayer("koma 2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetTypeCode(), kLayerPanel);
  EXPECT_EQ(list()->GetCount(), count + 2);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "新建图层");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(list()->GetCount(), count);
  EXPECT_EQ(FindLayer("koma 1"), nullptr);

  // One panel around both frames takes the name as it stands.
  dialogs.panels.single = 1;
  ASSERT_EQ(Run(kNumRulerCreateFrameGroup2), 1);
  EXPECT_NE(FindLayer("koma"), nullptr);
  EXPECT_EQ(list()->GetCount(), count + 1);
  // A cancelled dialog makes nothing.
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(kNumRulerCreateFrameGroup2), 0);
  EXPECT_EQ(list()->GetCount(), count + 1);
}

TEST_F(FrameLineCommandsTest, RasterisingDrawsTheFramesIntoTheHolderAsOneStep) {
  MakeCurrent(frames);
  auto holderPixel = [&](double xMm, double yMm) {
    KxVOffscreen* image = drawing->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    const double px = image->GetResolution() / 25.4;
    image->MoveCursor(int(xMm * px), int(yMm * px));
    return image->Get2BitColor();
  };
  EXPECT_EQ(holderPixel(10, 40), 0);
  const int steps = Steps();
  ASSERT_EQ(Run(kNumRulerRenderFrameLine), 1);
  EXPECT_NE(holderPixel(10, 40), 0) << "the left panel's border";
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(LastStepName(), "框线尺栅格化");
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(holderPixel(10, 40), 0);

  // Two layers selected: refused even with the frame-line layer current.
  MakeCurrent(frames);
  drawing->SetSelected(1);
  page.view.SyncLayerArray();
  alerts.shown.clear();
  EXPECT_EQ(Run(kNumRulerRenderFrameLine), 0);
  EXPECT_EQ(LastAlert(), "因为选择了多张图层，不能实行框线尺的栅格化。");
  EXPECT_EQ(Steps(), steps);
}

TEST_F(FrameLineCommandsTest, ThePanelStepRecordKeepsItsFieldsInOneSection) {
  PKCommandSettingsDataRulerFrameLineCFG record;
  record.marginMm = 3;
  record.layerName = "panel";
  record.previewResolution = 150;
  record.previewColour = 1;
  record.single = 1;
  record.baseResolution = 1200;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  // The header (version, length of the rest), then the fields as one section.
  Bytes body;
  Put32(body, 3);
  PutString(body, "panel");
  Put32(body, 150);
  Put32(body, 1);
  Put32(body, 1);
  Put32(body, 1200);
  Bytes expected;
  Put16(expected, 0x0101);
  Put32(expected, uint32_t(body.size() + 4));
  PutSection(expected, body);
  EXPECT_EQ(BytesOf(saving), expected);

  PKCommandSettingsDataRulerFrameLineCFG read;
  read.Serialize(*Loading(expected));
  EXPECT_EQ(read.marginMm, 3);
  EXPECT_EQ(read.layerName, "panel");
  EXPECT_EQ(read.previewResolution, 150);
  EXPECT_EQ(read.previewColour, 1);
  EXPECT_EQ(read.single, 1);
  EXPECT_EQ(read.baseResolution, 1200);
}
