// Changing the type of the current drawing layer: the unchanged settings
// refused, the only drawing layer kept, the rulers going with a converted
// layer, undo and redo, and the recorded step's lines and bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKCommandDialogHost.h"
#include "PKCommandLayerTypeChange.h"
#include "KxVOffscreenAutoLock.h"
#include "PKServices.h"
#include "PKVector.h"
#include "PKCommandSettingsDataLayerTypeChange.h"
#include "win32/codepage.h"
#include "win32/user.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Stands in for the new-layer dialog: it notes what the command passed in, then returns the
// scripted answer. The values are overwritten with result on IDOK alone; any other answer leaves
// them as the command filled them.
class ConversionDialogs : public PKCommandDialogHost {
public:
  int RunNewLayerDialog(const KxLength&, const KxLength&, int32_t, int32_t mode, int32_t form,
                        PKNewLayerDialogValues& values) override {
    modes.push_back(mode);
    forms.push_back(form);
    // Noted before values is overwritten, so this is the name the command proposed, not the one
    // the test answers with.
    names.push_back(values.name.GetStr());
    if (answer != IDOK) return answer;
    values = result;
    return IDOK;
  }
  std::vector<int> modes, forms;
  std::vector<std::string> names;
  PKNewLayerDialogValues result;
  int answer = IDOK;
};

// Unlike a plain name list, each entry also holds folder depth, bit depth and output attribute, so
// comparing snapshots after undo and redo catches a ruler at the wrong depth or a changed output.
// Pixels are not part of it. Entries run from the bottom layer up.
std::vector<std::string> Layers(PKPageDocument* doc) {
  std::vector<std::string> out;
  PKLayerArray* list = doc->GetActiveLayerArray();
  for (int i = list->First(); i < list->GetCount(); ++i) {
    PKLayer* l = list->GetLayer(i);
    if (l->GetName() == "DummyLayer") continue;
    std::string line = std::to_string(l->GetTypeCode()) + " " + l->GetName().GetStr() + " d" +
                       std::to_string(l->GetFolderDepth());
    if (l->GetImage())
      line += " " + std::to_string(l->GetBitDepth()) + "bit o" + std::to_string(l->GetOutputAttribute());
    out.push_back(line);
  }
  return out;
}

// Runs the type change command against a page with the scripted dialog. Tests build drawings with
// AddDrawing, adjust dialogs.result, call Run and compare Layers snapshots around Undo and Redo.
class TypeChangeTest : public CommandRunTest<ConversionDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    // These defaults match the layer AddDrawing makes: 600 dpi, 2-bit, kLayerRasterV3. A test
    // therefore changes just the fields it is about. The name differs from the source's, which
    // does not count as a changed setting.
    dialogs.result.resolution = 600;
    dialogs.result.bitDepth = 2;
    dialogs.result.kind = kUiKindRasterV3;
    dialogs.result.typeCode = kLayerRasterV3;
    dialogs.result.name = "converted";
  }
  // A finished 2-bit drawing layer with a square and, below it, its ruler.
  PKLayer* AddDrawing(const char* name) {
    PKLayer* layer = page.doc->AddLayer(0, 0, 2, 600.0, name, kLayerRasterV3, 1);
    page.doc->InsertLayer(layer, -1, 1);
    layer->GetImage()->RectFill(KxRect(100, 100, 160, 160), 0, 0xFF000000u);
    PKLayer* ruler = layer->CreateAttachedRuler(kLayerRuler);
    ruler->SetFolderDepth(layer->GetFolderDepth() + 1);
    // Inserting at the drawing's own index puts the ruler directly below it and moves the drawing
    // up by one. With a depth one greater than the drawing's, it is the ruler that a conversion
    // copies or removes together with its layer.
    page.doc->GetActiveLayerArray()->InsertLayer(ruler, 1, page.doc->GetActiveLayerArray()->IndexOf(layer));
    SelectOnly(layer);
    return layer;
  }
  void SelectOnly(PKLayer* layer) {
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    // Earlier drawings stay selected otherwise; clearing them all first leaves exactly one
    // selected layer, which is also the current one the command works on. The view is synced last,
    // when the array is in its final state.
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    layer->SetSelected(1);
    list->SetCurrentLayerByPointer(layer, 1, 0);
    page.view.SyncLayerArray();
  }
  // Hides the base class's Run, hence the qualified call; 506 is the command number of the type
  // change.
  int Run() { return CommandRunTest::Run(506); }
};

TEST_F(TypeChangeTest, UnchangedSettingsAreRefusedAndTheOnlyDrawingLayerIsKept) {
  PKLayer* only = AddDrawing("ink");
  const auto before = Layers(page.doc.get());
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  // The dialog answers OK here, so the refusal comes from comparing its values with the layer, not
  // from a cancel.
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(LastAlert().find("设置没有更改"), std::string::npos) << LastAlert();
  EXPECT_EQ(Layers(page.doc.get()), before);
  // The only drawing layer: the dialog forces keeping it, whatever it says.
  ASSERT_EQ(dialogs.forms.size(), 1u);
  EXPECT_EQ(dialogs.forms[0], 1);
  EXPECT_EQ(dialogs.modes[0], PKCommandDialogHost::kModeTypeChange);
  EXPECT_EQ(dialogs.names[0], "ink");

  // Only the output changes: converted, the source kept below.
  dialogs.result.sketch = 1;
  // Asks for the source to go, which must be overridden because no other drawing layer exists; the
  // Contains check below proves it.
  dialogs.result.keepSource = 0;
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  PKLayer* made = page.doc->GetCurrentLayer();
  // The conversion makes a new layer object and makes it current instead of altering the source in
  // place.
  ASSERT_NE(made, only);
  EXPECT_EQ(made->GetOutputAttribute(), 2u);
  EXPECT_STREQ(made->GetName().GetStr(), "converted");  // as the dialog named it
  EXPECT_TRUE(page.doc->GetActiveLayerArray()->Contains(only));
  const KxRect content = made->GetContentRect();
  // The content must at least cover the square from 100 to 160 horizontally; a somewhat larger
  // rectangle is accepted.
  EXPECT_LE(content.left, 100);
  EXPECT_GE(content.right, 160);
  const auto after = Layers(page.doc.get());
  EXPECT_EQ(after.size(), before.size() + 2);  // the new layer and its own ruler
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), after);
}

TEST_F(TypeChangeTest, AConvertedLayerTakesCopiesOfItsRulersAndUndoBringsTheSourceBack) {
  // A second drawing layer lets the source be removed. Without it the dialog form would be 1 and
  // keepSource = 0 would have no effect.
  AddDrawing("other");
  PKLayer* source = AddDrawing("ink");
  const auto before = Layers(page.doc.get());
  dialogs.result.bitDepth = 8;
  dialogs.result.method = 1;
  dialogs.result.threshold = 100;
  dialogs.result.keepSource = 0;
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(dialogs.forms.back(), 0);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  EXPECT_FALSE(list->Contains(source));
  PKLayer* made = page.doc->GetCurrentLayer();
  EXPECT_EQ(made->GetBitDepth(), 8);
  EXPECT_EQ(made->GetSubtractiveMethod(), 1);
  // The source's ruler went with it; a copy sits below the new layer.
  const auto after = Layers(page.doc.get());
  // Source and ruler leave while the new layer and the ruler copy arrive, so the count is
  // unchanged. The drawing is on top in both lists, which makes the second entry from the end its
  // ruler; that text must match in name and depth too.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[after.size() - 2], before[before.size() - 2]);
  EXPECT_EQ(list->GetLayer(list->IndexOf(made) - 1)->IsAttachedRuler(), true);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), after);

  // A kind this program cannot make yet makes nothing; a cancelled dialog
  // neither.
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  // Both failing runs are compared with the state after the redo: the layer list and the undo
  // count must stay as they are, so a refused run leaves no empty step behind.
  dialogs.result.typeCode = kLayerTone;
  EXPECT_EQ(Run(), 0);
  dialogs.answer = IDCANCEL;
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Layers(page.doc.get()), after);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps);
}

TEST_F(TypeChangeTest, AVectorKindTracesTheLinesAndUndoTakesTheLayerAway) {
  // The vector engine is wired into the services for this test's duration; the scope object must
  // live until the conversions are done.
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  AddDrawing("other");
  PKLayer* ink = AddDrawing("ink");
  // A line 3 pixels wide across the square's layer.
  ink->GetImage()->RectFill(KxRect(200, 300, 500, 303), 0, 0xFF000000u);
  const auto before = Layers(page.doc.get());
  dialogs.result.typeCode = kLayerVector;
  dialogs.result.kind = kUiKindVector;
  dialogs.result.keepSource = 1;
  ASSERT_EQ(Run(), 1);
  PKLayer* made = page.doc->GetCurrentLayer();
  ASSERT_EQ(made->GetTypeCode(), uint32_t(kLayerVector));
  auto* strokes = dynamic_cast<PKVector*>(made->GetVectorData());
  ASSERT_NE(strokes, nullptr);
  // The square and the line are separate shapes, so at least two strokes result. The bound is open
  // upwards because a shape may be traced as several strokes.
  EXPECT_GE(strokes->DataBase().Store().CountStrokes(), 2);
  // Its picture shows the line where the source has it.
  KxVOffscreen* picture = made->GetImage();
  // Both layers are at the base resolution; positions are high-resolution pixels.
  const double scale = 600.0 / page.doc->GetPageInfo()->GetHighResolution();
  // (350, 301) is the middle of the line, which spans 200 to 500 across and rows 300 to 302. The
  // difference of the two layer positions is added because the new layer's image need not start at
  // the same page point as the source's.
  const KxPoint at(350 + int((ink->GetPosition().x - made->GetPosition().x) * scale),
                   301 + int((ink->GetPosition().y - made->GetPosition().y) * scale));
  {
    KxVOffscreenAutoLock lock(picture, 0);
    picture->MoveCursor(at.x, at.y);
    EXPECT_EQ(picture->Get2BitColor(), KxVOffscreen::cbBlack2Bit);
  }
  const auto after = Layers(page.doc.get());
  EXPECT_EQ(after.size(), before.size() + 2);  // the layer and its new ruler
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), after);
}

// More dots than one vector layer holds: the rest go on in a further layer
// of the same name directly above the result, in the same undo step.
TEST_F(TypeChangeTest, AVectorLayerThatFillsSpillsIntoALayerAboveItInOneStep) {
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  AddDrawing("other");
  PKLayer* ink = AddDrawing("ink");
  ink->GetImage()->RectFill(KxRect(100, 100, 160, 160), 1, 0);  // only the dots
  // 109 times 125 gives 13625 dots, the number of strokes expected at the end.
  constexpr int kAcross = 109, kDown = 125;
  {
    KxVOffscreen* image = ink->GetImage();
    // The lock is taken with 1 for writing, where the reading code passes 0, and it is released at
    // the end of this block, before the command uses the image.
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < kDown; ++y)
      for (int x = 0; x < kAcross; ++x) {
        // Dots are 11 pixels apart with ten blank ones between, so no two touch and each becomes a
        // stroke of its own. The last one sits at x = 11 * 108 + 2 = 1190, y = 11 * 124 + 2 =
        // 1366.
        image->MoveCursor(11 * x + 2, 11 * y + 2);
        image->Set2BitColor(KxVOffscreen::cbBlack2Bit);
      }
  }
  const auto before = Layers(page.doc.get());
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  dialogs.result.typeCode = kLayerVector;
  dialogs.result.kind = kUiKindVector;
  dialogs.result.keepSource = 0;
  ASSERT_EQ(Run(), 1);
  PKLayer* made = page.doc->GetCurrentLayer();
  ASSERT_EQ(made->GetTypeCode(), uint32_t(kLayerVector));
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  const int at = list->IndexOf(made);
  // Must hold before the layer above is fetched; if nothing had spilled and the result were
  // topmost, at + 1 would be past the end.
  ASSERT_GT(list->GetCount(), at + 1);
  PKLayer* more = list->GetLayer(at + 1);
  ASSERT_EQ(more->GetTypeCode(), uint32_t(kLayerVector)) << "nothing spilled above the result";
  EXPECT_EQ(more->GetName(), "converted");
  EXPECT_EQ(more->GetFolderDepth(), made->GetFolderDepth());
  // The cast result is used without a check, so call this on vector layers alone; the type asserts
  // above ensure that for both.
  auto count = [](PKLayer* l) { return dynamic_cast<PKVector*>(l->GetVectorData())->DataBase().Store().CountStrokes(); };
  // The two layers must add up to all 13625 dots: none lost at the spill and none stored twice.
  // How they are divided is left open.
  EXPECT_EQ(count(made) + count(more), kAcross * kDown);
  EXPECT_FALSE(list->Contains(ink));
  // Two vector layers appear and the source goes, yet one Undo has to reverse all of it.
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  const auto after = Layers(page.doc.get());
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), after);
}

// Runs the command twice: first the drawing is traced into strokes, then that vector layer is
// converted into rulers. The stroke ends are copied out in between, to be compared with the rulers
// afterwards.
TEST_F(TypeChangeTest, AVectorLayersStrokesBecomeRulersAlongThemAsOneStep) {
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
  AddDrawing("other");
  PKLayer* ink = AddDrawing("ink");
  ink->GetImage()->RectFill(KxRect(200, 300, 500, 303), 0, 0xFF000000u);
  dialogs.result.typeCode = kLayerVector;
  dialogs.result.kind = kUiKindVector;
  dialogs.result.keepSource = 1;
  ASSERT_EQ(Run(), 1);
  PKLayer* strokes = page.doc->GetCurrentLayer();
  ASSERT_EQ(strokes->GetTypeCode(), uint32_t(kLayerVector));
  // Each stroke's start and end in ruler units (a vector unit is two).
  std::vector<std::pair<KxPointD, KxPointD>> ends;
  const PKVectorPacket& store = dynamic_cast<PKVector*>(strokes->GetVectorData())->DataBase().Store();
  // Strokes and points are chained by number, with 0 marking the end of a chain, so both loops
  // stop at 0.
  for (int s = store.GetFirstStroke(); s != 0; s = store.NextStroke(s)) {
    const _VPACKET& stroke = store.StrokeAt(s);
    int last = 0;
    // Walks the chain to its final point; that point's end is the end of the stroke. A last of 0
    // would mean a stroke without points.
    for (int p = stroke.firstPoint; p != 0; p = store.NextPoint(p)) last = p;
    ASSERT_NE(last, 0);
    // Doubling turns vector units into ruler units: a start at x = 100 is expected as a ruler
    // vertex at x = 200.
    ends.push_back({KxPointD(stroke.startX * 2.0, stroke.startY * 2.0),
                    KxPointD(store.PointAt(last).endX * 2.0, store.PointAt(last).endY * 2.0)});
  }
  // Keeps the later loop from passing without having compared anything.
  ASSERT_FALSE(ends.empty());

  dialogs.result.typeCode = kLayerRuler;
  dialogs.result.kind = kUiKindRuler;
  dialogs.result.name = "rulers";
  dialogs.result.keepSource = 0;
  // Taken after the first conversion, so the Undo below must return to the vector layer, not to
  // the state before tracing.
  const auto before = Layers(page.doc.get());
  const int steps = page.doc->GetUndoManager()->GetUndoCount();
  ASSERT_EQ(Run(), 1);
  EXPECT_EQ(page.doc->GetUndoManager()->GetUndoCount(), steps + 1);
  auto* rulers = dynamic_cast<PKRulerLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(rulers, nullptr);
  EXPECT_EQ(rulers->GetTypeCode(), uint32_t(kLayerRuler));
  EXPECT_STREQ(rulers->GetName().GetStr(), "rulers");
  // The pointer is still used for comparison after the layer has left the page; its contents are
  // not read again, which is why the ends were collected earlier.
  EXPECT_FALSE(page.doc->GetActiveLayerArray()->Contains(strokes));
  // One open curve ruler per stroke, in the strokes' order, from each
  // stroke's start to its end.
  ASSERT_EQ(rulers->GetObjectCount(), int(ends.size()));
  for (int i = 0; i < rulers->GetObjectCount(); ++i) {
    PKRulerObject* ruler = rulers->GetObjectAt(i);
    EXPECT_EQ(ruler->GetKind(), uint32_t(kRulerCurve));
    EXPECT_EQ(ruler->IsClosed(), 0);
    // First and last vertex are enough here: the test fixes direction and end points, not the
    // vertices between them.
    const KxPointD first = ruler->GetVertex(0), last = ruler->GetVertex(ruler->GetVertexCount() - 1);
    EXPECT_DOUBLE_EQ(first.x, ends[i].first.x) << i;
    EXPECT_DOUBLE_EQ(first.y, ends[i].first.y) << i;
    EXPECT_DOUBLE_EQ(last.x, ends[i].second.x) << i;
    EXPECT_DOUBLE_EQ(last.y, ends[i].second.y) << i;
  }
  const auto after = Layers(page.doc.get());
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), after);
}

// Calls the conversion function directly, without dialog or undo. The layer it returns is never
// inserted into the page, so the test owns it and frees it through unique_ptr.
TEST_F(TypeChangeTest, OneBitKindsTakeWhatTheSourceShows) {
  PKLayer* source = AddDrawing("ink");  // black square 100..160
  for (uint32_t type : {uint32_t(kLayerReverse), uint32_t(kLayerSelectArea), uint32_t(kLayerMask)}) {
    // A copy for each type, so the scripted dialog result keeps its values.
    PKNewLayerDialogValues v = dialogs.result;
    v.typeCode = type;
    v.bitDepth = 2;  // these kinds have one depth only
    std::unique_ptr<PKLayer> made(pkConvertLayerForTypeChange(page.doc.get(), source, v));
    ASSERT_NE(made, nullptr) << type;
    EXPECT_EQ(made->GetTypeCode(), type);
    // The requested depth of 2 is overruled: each of these kinds comes out with depth 1.
    EXPECT_EQ(made->GetBitDepth(), 1) << type;
    // (130, 130) lies inside the source's square and (300, 300) far outside, so a result that is
    // completely filled or inverted fails as well as an empty one.
    EXPECT_NE(CommandPage::PixelAt(made.get(), 130, 130), 0) << type;
    EXPECT_EQ(CommandPage::PixelAt(made.get(), 300, 300), 0) << type;
  }
}

TEST_F(TypeChangeTest, ADrawingLayerBecomesASelectionLayerAsOneStep) {
  AddDrawing("other");
  PKLayer* source = AddDrawing("ink");
  const auto before = Layers(page.doc.get());
  // The same conversion as the direct call for this kind, now through the command, which adds the
  // layer replacement and the undo step.
  dialogs.result.kind = kUiKindSelectArea;
  dialogs.result.typeCode = kLayerSelectArea;
  dialogs.result.bitDepth = 1;
  ASSERT_EQ(Run(), 1);
  PKLayer* made = page.doc->GetCurrentLayer();
  ASSERT_EQ(made->GetTypeCode(), uint32_t(kLayerSelectArea));
  EXPECT_NE(CommandPage::PixelAt(made, 130, 130), 0);
  EXPECT_FALSE(page.doc->GetActiveLayerArray()->Contains(source));
  const auto after = Layers(page.doc.get());
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(page.doc.get()), after);
}

// Needs no page: it works on the settings record alone. The number of lines and their meaning
// depend on mode, kind and flags, so the count is checked before lines are read after each change.
TEST(TypeChangeRecord, LinesFollowTheConversionAndEverySectionReadsBack) {
  PKCommandSettingsDataLayerTypeChange r;
  r.name = "x";
  r.kind = kUiKindRasterV3;
  r.bitDepth = 8;
  r.method = 1;
  r.threshold = 90;
  r.keepSource = 0;
  ASSERT_EQ(r.GetLineCount(), 8);
  KxString line;
  // With eight lines the last index is 7, which holds the threshold.
  r.Describe(line, 7);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "阈值 : 90");
  r.keepSource = 1;
  // Keeping the source appends a line, so index 8 becomes valid, one past the earlier last line.
  r.Describe(line, 8);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "合并后保留原图层");
  r.kind = kUiKindVector;
  r.white = 1;
  ASSERT_EQ(r.GetLineCount(), 6);
  r.Describe(line, 4);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "白色做矢量化 : 确定");
  // From here the mode picks the lines; the raster and vector values set above remain in the
  // record but are no longer described.
  r.mode = PKCommandSettingsDataLayerTypeChange::kModeFrameLine;
  r.frameLine.makeImage = 0;
  r.frameLine.makeRulerLayer = 1;
  ASSERT_EQ(r.GetLineCount(), 2);
  r.Describe(line, 0);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "尺子数据转换为尺子图层");
  r.mode = PKCommandSettingsDataLayerTypeChange::kModeRuler;
  r.ruler.newLayer = 0;
  ASSERT_EQ(r.GetLineCount(), 2);
  r.Describe(line, 1);
  EXPECT_EQ(pkAnsiToUtf8(line.GetStr()), "线粗细 : 0.1 mm");

  // Four sections, every conversion's values read back.
  r.frameLine.imageKind = kUiKindVector;
  r.ruler.kind = kUiKindRaster;
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  r.Serialize(out);
  PKCommandSettingsDataLayerTypeChange back;
  // Serialize handles both directions: the archive decides whether it writes or reads, so the
  // order of fields is the same for both.
  auto in = Loading(BytesOf(out));
  back.Serialize(*in);
  EXPECT_EQ(back.mode, PKCommandSettingsDataLayerTypeChange::kModeRuler);
  EXPECT_EQ(back.threshold, 90);
  EXPECT_EQ(back.frameLine.imageKind, uint32_t(kUiKindVector));
  EXPECT_EQ(back.ruler.kind, uint32_t(kUiKindRaster));
  EXPECT_EQ(back.ruler.newLayer, 0);
  // Compared with a tolerance, since the width passes through a unit conversion and 0.1 has no
  // exact binary form.
  EXPECT_NEAR(back.ruler.lineWidth.GetAs(KxLength::kUnitMillimeter), 0.1, 1e-9);
}

}  // namespace
