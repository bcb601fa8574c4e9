// Drawing lines along the selected rulers: into a new raster or vector layer
// or into the current layer, each one undo step; the targets offered when the
// current layer takes no drawing; the recorded step, its text, and its replay
// from a saved action without the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKCommandDialogHost.h"
#include "PKCommandRulerDrawLine.h"
#include "PKCommandSettingsDataRulerDrawLine.h"
#include "PKDoItem.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKVector.h"
#include "RecordingPalette.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

using Record = PKCommandSettingsDataRulerDrawLine;

class DrawLineDialogs : public PKCommandDialogHost {
public:
  int RunRulerDrawLineDialog(int32_t base, int newLayerForced, PKRulerChangeDialogValues& values) override {
    asked.push_back({newLayerForced, values});
    if (answer != IDOK) return answer;
    values = result;
    return IDOK;
  }
  struct Asked {
    int forced;
    PKRulerChangeDialogValues values;
  };
  std::vector<Asked> asked;
  PKRulerChangeDialogValues result;
  int answer = IDOK;
};

int Pixel(PKLayer* layer, int x, int y) {
  KxVOffscreen* image = layer->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get2BitColor();
}

// The strokes of a vector layer: their count and the first one's start (vector units).
struct Strokes {
  int count = 0;
  int startX = 0, startY = 0;
};
Strokes StrokesOf(PKLayer* layer) {
  Strokes out;
  auto* vector = dynamic_cast<PKVector*>(layer->GetVectorData());
  if (!vector) return out;
  const PKVectorPacket& store = vector->DataBase().Store();
  for (int s = store.GetFirstStroke(); s != 0; s = store.NextStroke(s)) {
    if (out.count++ == 0) out.startX = store.StrokeAt(s).startX, out.startY = store.StrokeAt(s).startY;
  }
  return out;
}

class RulerDrawLineTest : public CommandRunTest<DrawLineDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    dialogs.result.target = Record::kTargetRaster;
    dialogs.result.resolution = 600;
    dialogs.result.name = "lines";
    dialogs.result.lineWidth = KxLength(0.5, KxLength::kUnitMillimeter, 9600.0);  // 12 pixels at 600 dpi
    // A drawing layer holding a ruler layer with two rulers: the selected one
    // 1/2 inch down from 1/4 to 1 inch across, the other an inch lower.
    drawing = page.doc->AddLayer(0, 0, 2, 600.0, "drawing", kLayerRasterV3, 1);
    page.doc->InsertLayer(drawing, -1, 1);
    rulers = static_cast<PKRulerLayer*>(drawing->CreateAttachedRuler(kLayerRuler));
    list()->InsertLayer(rulers, 1, list()->IndexOf(drawing));
    selected = AddLine(4800);
    AddLine(14400);
    rulers->GetRuler()->GetDataBase()->SelectObject(selected, 1);
    MakeCurrent(drawing);
  }
  PKLayerArray* list() { return page.doc->GetActiveLayerArray(); }
  PKRulerObject* AddLine(double y) {
    const KxPointD points[] = {{2400, y}, {9600, y}};
    return rulers->AddRulerFromPoints(points, 2, 0, KxLength(), kRulerStraight);
  }
  void MakeCurrent(PKLayer* layer) {
    list()->SetCurrentLayerByPointer(layer, 1, 0);
    for (int i = 0; i < list()->GetCount(); ++i) list()->GetLayer(i)->SetSelected(list()->GetLayer(i) == layer);
    page.view.SyncLayerArray();
  }
  PKLayer* Find(const char* name) {
    for (int i = list()->First(); i < list()->GetCount(); ++i)
      if (list()->GetLayer(i)->GetName() == name) return list()->GetLayer(i);
    return nullptr;
  }

  // Vector layers keep their strokes in the vector engine, as in the program.
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  PKLayer* drawing = nullptr;
  PKRulerLayer* rulers = nullptr;
  PKRulerObject* selected = nullptr;
};

}  // namespace

TEST_F(RulerDrawLineTest, TheSelectedRulerBecomesLinesOfANewRasterOrVectorLayerAsOneStep) {
  for (int32_t target : {Record::kTargetRaster, Record::kTargetVector}) {
    dialogs.result.target = target;
    MakeCurrent(drawing);
    const int steps = Steps();
    ASSERT_EQ(Run(kNumRulerDrawLine), 1) << target;
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].forced, 0);
    EXPECT_EQ(dialogs.asked[0].values.preset, 0);
    dialogs.asked.clear();
    PKLayer* lines = Find("lines");
    ASSERT_NE(lines, nullptr) << target;
    EXPECT_EQ(list()->GetCurrentLayer(), lines);
    EXPECT_EQ(list()->IndexOf(lines), list()->IndexOf(drawing) + 1);  // just above
    if (target == Record::kTargetRaster) {
      EXPECT_EQ(lines->GetTypeCode(), kLayerRasterV3);
      // About y 300 (rows 295 to 305), from x 150 to 600; the unselected ruler at 900 is not drawn.
      for (int y : {295, 300, 305}) EXPECT_EQ(Pixel(lines, 400, y), 3) << y;
      for (int y : {293, 307, 900}) EXPECT_EQ(Pixel(lines, 400, y), 0) << y;
      EXPECT_EQ(Pixel(lines, 100, 300), 0);
    } else {
      EXPECT_EQ(lines->GetTypeCode(), kLayerVector);
      // One stroke (vector units of 1/4800 inch) starting at the ruler's start.
      const Strokes strokes = StrokesOf(lines);
      EXPECT_EQ(strokes.count, 1);
      EXPECT_EQ(strokes.startX, 1200);
      EXPECT_EQ(strokes.startY, 2400);
    }
    EXPECT_EQ(Pixel(drawing, 400, 300), 0);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(pkAnsiToUtf8(page.doc->GetUndoManager()->GetUndoItem(0)->GetName().GetStr()), "沿选择中的尺子描画线条");

    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(Find("lines"), nullptr) << target;
    EXPECT_EQ(rulers->GetObjectCount(), 2);  // the rulers stay
  }
}

// The new raster layer takes the resolution the dialog answered, not the
// page's: on this 600 dpi page a 300 dpi layer holds the ruler half an inch
// down at row 150 (at 600 dpi row 300), and a 150 dpi layer at row 75.
TEST_F(RulerDrawLineTest, TheNewRasterLayerTakesTheDialogsResolution) {
  ASSERT_EQ(page.doc->GetPageInfo()->GetBaseResolution(), 600);
  struct Case {
    int32_t resolution;
    int row;  // the ruler's row in the new layer's pixels
  } cases[] = {{300, 150}, {150, 75}, {600, 300}};
  for (const Case& c : cases) {
    dialogs.result.resolution = c.resolution;
    dialogs.result.name = ("lines " + std::to_string(c.resolution)).c_str();
    MakeCurrent(drawing);
    ASSERT_EQ(Run(kNumRulerDrawLine), 1) << c.resolution;
    PKLayer* lines = Find(dialogs.result.name.GetStr());
    ASSERT_NE(lines, nullptr) << c.resolution;
    EXPECT_EQ(lines->GetResolution(), c.resolution);
    ASSERT_NE(lines->GetImage(), nullptr);
    EXPECT_EQ(lines->GetImage()->GetResolution(), c.resolution);
    // The page's 1200 x 1600 pixels in the layer's.
    EXPECT_EQ(lines->GetImage()->GetHeight(), page.doc->GetPageInfo()->GetPagePixelHeight() * c.resolution / 600);
    // From x 1/4 inch to 1 inch across: inked at 1/2 inch, clear past 1 1/8.
    EXPECT_EQ(Pixel(lines, c.resolution / 2, c.row), 3) << c.resolution;
    EXPECT_EQ(Pixel(lines, c.resolution * 9 / 8, c.row), 0) << c.resolution;
    EXPECT_EQ(Pixel(lines, c.resolution / 2, c.row * 3), 0) << "the unselected ruler " << c.resolution;
  }
}

TEST_F(RulerDrawLineTest, TheCurrentLayerTakesTheLinesOnlyWhenARulerIsSelected) {
  dialogs.result.target = Record::kTargetCurrent;
  rulers->ClearRulerSelection();
  EXPECT_EQ(page.doc->RulerDrawLine(1), 0);  // the menu entry is off
  const int steps = Steps();
  EXPECT_EQ(Run(kNumRulerDrawLine), 0);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Pixel(drawing, 400, 300), 0);
  EXPECT_TRUE(alerts.shown.empty());

  rulers->GetRuler()->GetDataBase()->SelectObject(rulers->GetObjectAt(0), 1);
  EXPECT_EQ(page.doc->RulerDrawLine(1), 1);
  EXPECT_EQ(page.doc->RulerDrawLine(0), 0);  // the drawing is the command's
  ASSERT_EQ(Run(kNumRulerDrawLine), 1);
  EXPECT_EQ(Pixel(drawing, 400, 300), 3);
  EXPECT_EQ(Pixel(drawing, 400, 900), 0);
  EXPECT_EQ(Find("lines"), nullptr);
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Pixel(drawing, 400, 300), 0);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Pixel(drawing, 400, 300), 3);
}

TEST_F(RulerDrawLineTest, ALayerThatTakesNoDrawingForcesANewLayerAndCancelDoesNothing) {
  MakeCurrent(rulers);
  dialogs.answer = IDCANCEL;
  const int steps = Steps();
  EXPECT_EQ(Run(kNumRulerDrawLine), 0);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].forced, 1);
  EXPECT_EQ(Steps(), steps);
  // A current-layer answer cannot apply to it either.
  dialogs.answer = IDOK;
  dialogs.result.target = Record::kTargetCurrent;
  EXPECT_EQ(Run(kNumRulerDrawLine), 0);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(RulerDrawLineTest, TheRecordedStepDescribesItselfAndReplaysWithoutItsDialog) {
  RecordingPalette recording{host, "drawlines", "lines"};
  dialogs.result.lineWidth = KxLength(0.3, KxLength::kUnitMillimeter, 9600.0);
  recording.Record(1);
  dialogs.result.target = Record::kTargetCurrent;
  ASSERT_EQ(Run(kNumRulerDrawLine), 1);
  dialogs.result.target = Record::kTargetVector;
  ASSERT_EQ(Run(kNumRulerDrawLine), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 2);
  auto* current = dynamic_cast<Record*>(action->GetItem(0)->command->GetSettings());
  auto* vector = dynamic_cast<Record*>(action->GetItem(1)->command->GetSettings());
  ASSERT_NE(vector, nullptr);
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(vector->mode, Record::kModeNewLayer);
  EXPECT_EQ(vector->GetTarget(), Record::kTargetVector);
  EXPECT_EQ(current->mode, Record::kModeCurrentLayer);
  auto lines = [](Record* r) {
    std::vector<std::string> out;
    for (int i = 0; i < r->GetLineCount(); ++i) {
      KxString line;
      r->Describe(line, i);
      out.push_back(pkAnsiToUtf8(line.GetStr()));
    }
    return out;
  };
  EXPECT_EQ(lines(current), (std::vector<std::string>{"对现在作业对象的图层进行描画", "线粗细 : 0.3 mm"}));
  const std::vector<std::string> described = lines(vector);
  ASSERT_EQ(described.size(), 6u);
  EXPECT_EQ(described[0], "基本分辨率 600 dpi");
  EXPECT_EQ(described[1], "新建图层描画");
  EXPECT_EQ(described[3], "新建图层名: lines");
  EXPECT_EQ(described[5], "线粗细 : 0.3 mm");
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());

  // Played from the saved set on a fresh page whose current layer is a ruler
  // layer: the current-layer step cannot run there and asks with the
  // dialog's own values; the vector step runs as recorded, its name numbered
  // past the layer "lines" already there.
  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  page.window.reset();
  {
    CommandPage fresh;
    fresh.Show();
    PKLayer* holder = fresh.doc->AddLayer(0, 0, 2, 600.0, "lines", kLayerRasterV3, 1);
    fresh.doc->InsertLayer(holder, -1, 1);
    auto* own = static_cast<PKRulerLayer*>(holder->CreateAttachedRuler(kLayerRuler));
    PKLayerArray* l = fresh.doc->GetActiveLayerArray();
    l->InsertLayer(own, 1, l->IndexOf(holder));
    const KxPointD points[] = {{2400, 4800}, {9600, 4800}};
    own->GetRuler()->GetDataBase()->SelectObject(own->AddRulerFromPoints(points, 2, 0, KxLength(), kRulerStraight), 1);
    l->SetCurrentLayerByPointer(own, 1, 0);
    fresh.view.SyncLayerArray();
    dialogs.asked.clear();
    dialogs.result.target = Record::kTargetRaster;
    dialogs.result.name = "asked";
    player->Select(0, -1);
    player->PlayActions();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].forced, 1);
    EXPECT_EQ(dialogs.asked[0].values.preset, 0);
    auto find = [&](const char* name) -> PKLayer* {
      for (int i = l->First(); i < l->GetCount(); ++i)
        if (l->GetLayer(i)->GetName() == name) return l->GetLayer(i);
      return nullptr;
    };
    PKLayer* asked = find("asked");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(Pixel(asked, 400, 300), 3);
    PKLayer* made = find("lines 2");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeCode(), kLayerVector);
  }
  recording.Restore();
}

TEST_F(RulerDrawLineTest, ACurrentVectorLayerTakesStrokesAndUndoTakesThemBack) {
  PKLayer* lines = page.doc->AddLayer(0, 0, 2, 600.0, "strokes", kLayerVector, -1);
  page.doc->InsertLayer(lines, -1, 1);
  auto* own = static_cast<PKRulerLayer*>(lines->CreateAttachedRuler(kLayerRuler));
  list()->InsertLayer(own, 1, list()->IndexOf(lines));
  const KxPointD points[] = {{2400, 4800}, {9600, 4800}};
  own->GetRuler()->GetDataBase()->SelectObject(own->AddRulerFromPoints(points, 2, 0, KxLength(), kRulerStraight), 1);
  MakeCurrent(lines);
  rulers->ClearRulerSelection();  // the layer's own ruler alone is selected
  dialogs.result.target = Record::kTargetCurrent;
  const int steps = Steps();
  ASSERT_EQ(Run(kNumRulerDrawLine), 1);
  EXPECT_EQ(dialogs.asked.back().forced, 0);
  PKLayer* drawn = Find("strokes");
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(StrokesOf(drawn).count, 1);
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  ASSERT_NE(Find("strokes"), nullptr);
  EXPECT_EQ(StrokesOf(Find("strokes")).count, 0);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(StrokesOf(Find("strokes")).count, 1);
}

namespace {

uint32_t Get32(const Bytes& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | bytes[at + i];
  return v;
}

// Rewrites the big-endian length word at byte at, less by.
void Shorten(Bytes& bytes, size_t at, uint32_t by) {
  const uint32_t v = Get32(bytes, at) - by;
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(v >> (24 - 8 * i));
}

}  // namespace

TEST_F(RulerDrawLineTest, TheRecordKeepsItsFieldsAndAnOlderOneWithoutTheKindTakesItFromTheMode) {
  Record record;
  record.SetTarget(Record::kTargetVector);
  record.layerResolution = 300;
  record.layerName = "made";
  record.lineWidth = KxLength(0.7, KxLength::kUnitMillimeter, 9600.0);
  record.baseResolution = 1200;
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  Bytes bytes = BytesOf(saving);
  // The header (version, length of the rest), then one section ending in the kind.
  ASSERT_GT(bytes.size(), 14u);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(Get32(bytes, 2), bytes.size() - 6);
  EXPECT_EQ(Get32(bytes, 6), bytes.size() - 10);
  EXPECT_EQ(Get32(bytes, bytes.size() - 4), uint32_t(Record::kTargetVector));

  Record read;
  read.Serialize(*Loading(bytes));
  EXPECT_EQ(read.GetTarget(), Record::kTargetVector);
  EXPECT_EQ(read.layerResolution, 300);
  EXPECT_EQ(read.layerName, "made");
  EXPECT_DOUBLE_EQ(read.lineWidth.GetAs(KxLength::kUnitMillimeter), 0.7);
  EXPECT_EQ(read.baseResolution, 1200);

  // Written before the kind was kept: a new layer is a raster one.
  bytes.resize(bytes.size() - 4);
  Shorten(bytes, 2, 4);
  Shorten(bytes, 6, 4);
  Record older;
  older.targetKind = Record::kTargetVector;
  older.Serialize(*Loading(bytes));
  EXPECT_EQ(older.targetKind, 0);
  EXPECT_EQ(older.GetTarget(), Record::kTargetRaster);
  EXPECT_EQ(older.layerName, "made");
  EXPECT_EQ(older.baseResolution, 1200);
}
