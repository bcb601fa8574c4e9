// The frame-ruler menu's commands on a drawing layer holding a frame-line
// layer: division, merge, border width and panel layers each one undo step
// that undo takes back whole (frames and frame image); rasterising draws the
// frames into the holder; the refusals when nothing fits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandRulerFrameLine.h"
#include "PKCommandSettingsDataRulerFrameLine.h"
#include "PKCommandSettingsDataRulerFrameLineCFG.h"
#include "PKDoItem.h"
#include "PKFrameLineLayer.h"
#include "PKPageLayerBuilders.h"
#include "PKRulerObject.h"
#include "RecordingPalette.h"
#include "kxThrowError.h"
#include "qzw/qzMemory.h"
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
  int RunFrameLineExpandDialog(int, int, int, PKFrameLineExpandValues& v) override {
    ++asked;
    v = expand;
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
  PKFrameLineExpandValues expand;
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
    return AddPolygon(p, 4, selected);
  }
  PKRulerObject* AddPolygon(const KxPointD* p, int count, int selected) {
    PKRulerObject* o = frames->AddRulerFromPoints(p, count, 1, KxLength(0.5, KxLength::kUnitMillimeter), 0);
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
  // The frame image's pixels across the page at height yMm, every quarter millimetre.
  std::vector<int> FrameRow(double yMm) {
    std::vector<int> row;
    for (double x = 0; x < 50; x += 0.25) row.push_back(FramePixel(x, yMm));
    return row;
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
  const std::vector<int> rowBefore = FrameRow(40);
  for (const Case& c : cases) {
    const int steps = Steps();
    ASSERT_EQ(Run(c.number), 1) << c.step;
    // The command drew the frame image itself: drawing it again changes nothing.
    const std::vector<int> rowAfter = FrameRow(40);
    if (c.number != kNumRulerMergeFrameLine) {
      EXPECT_NE(rowAfter, rowBefore) << c.step << ": the edit shows in the image";
    }
    frames->RebuildImage();
    EXPECT_EQ(FrameRow(40), rowAfter) << c.step << ": the frame image was left as it was before the edit";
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
    if (c.number == kNumRulerMergeFrameLine) { EXPECT_NE(FramePixel(62, 40), borderBefore) << "the gap is inside now"; }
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

// The page is 1200 x 1600 pixels at 600 dpi (50.8 x 67.7 mm). A recorded
// expansion played without its dialog asks about the frames it cannot work
// on before it changes anything: in edge mode 1 about frames that are not
// four-sided (or not convex, or beyond the page), refusing outright when none
// fits; in edge mode 0 about frames reaching beyond the page. Cancel stops
// the play with nothing changed.
TEST_F(FrameLineCommandsTest, AnExpansionPlayedWithoutItsDialogAsksAboutTheFramesItCannotWorkOn) {
  using Record = PKCommandSettingsDataRulerFrameLineExpand;
  RecordingPalette recording{host, "expandsteps", "expand"};
  while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));
  AddFrame(5, 5, 20, 30, 1);
  recording.Record(1);
  dialogs.expand = {0, 1, 0, 0, 0, 0};  // edge mode 0, to the left
  ASSERT_EQ(Run(kNumRulerFrameLineExpand), 1);
  recording.Record(0);
  ASSERT_EQ(page.doc->Undo(), 1);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 1);
  action->GetItem(0)->SetShowDialog(0);
  auto* record = dynamic_cast<Record*>(action->GetItem(0)->command->GetSettings());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->left, 1);

  const char* kSomeUnfit = "「向框线尺的一带向平行扩张」被选择了，然而针对部份的框线尺不能应用处理。";
  const char* kNoneFits = "「向框线尺的向平行扩张」被选择了，然而针对选择中的框线尺不能应用处理。";
  const char* kSomeOutside = "选择中的框线尺从网页发现。";
  const KxPointD triangle[] = {{30 * kMm, 5 * kMm}, {45 * kMm, 5 * kMm}, {38 * kMm, 20 * kMm}};
  enum Extra { kNone, kTriangle, kBeyondPage, kOnlyTriangle };
  const struct {
    int edgeMode;
    Extra extra;
    int answer;  // to the question, when one is asked
    const char* alert;
    bool changed;
  } cases[] = {
      {1, kTriangle, IDOK, kSomeUnfit, true},
      {1, kTriangle, IDCANCEL, kSomeUnfit, false},
      {1, kOnlyTriangle, IDOK, kNoneFits, false},
      {0, kBeyondPage, IDOK, kSomeOutside, true},
      {0, kBeyondPage, IDCANCEL, kSomeOutside, false},
      {0, kTriangle, IDOK, nullptr, true},  // a triangle on the page is no question in edge mode 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge mode " << c.edgeMode << " extra " << c.extra << " answer " << c.answer);
    while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));
    PKRulerObject* fit = c.extra == kOnlyTriangle ? nullptr : AddFrame(5, 5, 20, 30, 1);
    if (c.extra == kTriangle || c.extra == kOnlyTriangle) AddPolygon(triangle, 3, 1);
    if (c.extra == kBeyondPage) AddFrame(30, 5, 60, 30, 1);
    frames->RebuildImage();
    record->edgeMode = c.edgeMode;
    const KxRectD before = fit ? fit->GetBounds() : KxRectD();
    const int steps = Steps();
    alerts.shown.clear();
    alerts.answers = {c.answer};
    recording.palette->Select(0, -1);
    recording.palette->PlayActions();
    EXPECT_FALSE(PKActionPalette::IsPlaying());
    if (c.alert) {
      // (A refusal is followed by the play's own question whether to go on.)
      ASSERT_FALSE(alerts.shown.empty());
      const std::string first = pkAnsiToUtf8(alerts.shown[0].text.c_str());
      EXPECT_EQ(first.rfind(c.alert, 0), 0u) << first;
      EXPECT_EQ(alerts.shown.size(), c.edgeMode == 1 && c.extra == kOnlyTriangle ? 2u : 1u);
    } else {
      EXPECT_TRUE(alerts.shown.empty()) << LastAlert();
    }
    EXPECT_EQ(Steps(), steps + (c.changed ? 1 : 0));
    // The fitting frame (the edit may replace the objects: the one of the
    // same right edge) reaches the page's left edge when the step ran.
    if (fit) {
      double left = -1;
      for (int i = 0; i < frames->GetObjectCount(); ++i)
        if (std::abs(frames->GetObjectAt(i)->GetBounds().right - before.right) < 1e-6)
          left = frames->GetObjectAt(i)->GetBounds().left;
      if (c.changed) EXPECT_NEAR(left, 0.0, kMm);
      else EXPECT_EQ(left, before.left);
    }
  }
}

// Panels with content: each panel group holds, in order, the content layer's
// ruler, the content layer with the frame's lines drawn in it, the mask's
// ruler and the mask, opaque outside the frame around it; the content kind
// chooses a raster or a vector content layer.
TEST_F(FrameLineCommandsTest, PanelsWithContentHoldTheFramesLinesAndItsMask) {
  while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));
  AddFrame(5, 5, 20, 30, 1);
  AddFrame(25, 5, 45, 30, 0);
  frames->RebuildImage();
  const struct {
    int kind;
    uint32_t contentType;
  } kinds[] = {{kUiKindRasterV3, kLayerRasterV3}, {kUiKindVector, kLayerVector}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    KxTArray<PKLayer*> made;
    _FRAMEGROUPINFO info;
    info.panelResolution = 600.0;
    info.baseName = "koma";
    info.withContent = 1;
    info.contentResolution = 600.0;
    info.contentName = "content";
    info.contentKind = k.kind;
    info.result = &made;
    const int count = list()->GetCount();
    ASSERT_EQ(page.doc->CreatePanelsFromFrameLines(info), 1);
    ASSERT_EQ(made.GetCount(), 1) << "only the selected frame";
    EXPECT_EQ(list()->GetCount(), count + 1);
    PKLayer* panel = made[0];
    EXPECT_EQ(panel->GetTypeCode(), kLayerPanel);
    PKLayerArray* members = panel->GetChildArray();
    ASSERT_NE(members, nullptr);
    std::vector<uint32_t> types;
    for (int i = members->First(); i < members->GetCount(); ++i) types.push_back(members->GetLayer(i)->GetTypeCode());
    ASSERT_EQ(types, (std::vector<uint32_t>{kLayerRuler, k.contentType, kLayerRuler, kLayerMask}));
    PKLayer* content = members->GetLayer(members->First() + 1);
    PKLayer* mask = members->GetLayer(members->First() + 3);
    EXPECT_EQ(content->GetName(), "content");
    auto at600 = [](double mm) { return int(mm * 600 / 25.4); };
    // The mask hides what lies outside the frame next to it, leaves its
    // inside open and does not reach the other frame's place.
    EXPECT_EQ(CommandPage::PixelAt(mask, at600(12), at600(15)), 0);
    int leftOfFrame = 0, belowFrame = 0;
    for (int d = 1; d <= 12; ++d) {
      leftOfFrame += CommandPage::PixelAt(mask, at600(5) - d, at600(15));
      belowFrame += CommandPage::PixelAt(mask, at600(12), at600(30) + d);
    }
    EXPECT_GT(leftOfFrame, 0);
    EXPECT_GT(belowFrame, 0);
    EXPECT_EQ(CommandPage::PixelAt(mask, at600(35), at600(15)), 0);
    if (k.contentType == kLayerRasterV3) {
      KxVOffscreen* image = content->GetImage();
      ASSERT_NE(image, nullptr);
      KxVOffscreenAutoLock lock(image, 0);
      auto at = [&](int x, int y) {
        image->MoveCursor(x, y);
        return image->Get2BitColor();
      };
      EXPECT_NE(at(at600(5), at600(15)), 0) << "the frame's left line";
      EXPECT_EQ(at(at600(12), at600(15)), 0) << "inside the frame";
      EXPECT_EQ(at(at600(25), at600(15)), 0) << "the other frame's line is not drawn";
    }
    ASSERT_EQ(page.doc->RemoveLayer(panel, 1), 1);
  }
}

// The program's layer settings, as the fixture had them, until the given
// number of layers has been made: the next one fails.
class FailingLayerApp : public PKAppHost {
public:
  explicit FailingLayerApp(int skip)
      : previous(pkServices().app), left(skip), m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  void CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const override {
    if (left-- == 0) kxThrowError(8);
    if (previous) previous->CopyLayerKindSettings(out, uiKind);
    else PKAppHost::CopyLayerKindSettings(out, uiKind);
  }
  PKAppHost* previous;
  mutable int left;

private:
  PKServicesScope m_wiring;
};

// A panel that cannot be made takes back the panels made before it: the
// page's layers, their order, names, selection and the current layer are as
// before, and the result list names none of them. Each allocation of the
// utility library in turn, then each layer made in turn, is made to fail
// until the whole request goes through; the two-frame request fails at more
// layers than the one-frame one, so failures after a finished first panel
// are among them.
TEST_F(FrameLineCommandsTest, AFailedPanelLeavesThePageAsItWas) {
  struct Layer {
    PKLayer* layer;
    std::string name;
    int selected, visible;
    bool operator==(const Layer&) const = default;
  };
  auto snapshot = [&] {
    std::vector<Layer> out;
    for (int i = 0; i < list()->GetCount(); ++i) {
      PKLayer* l = list()->GetLayer(i);
      out.push_back({l, l->GetName().GetStr(), l->IsSelected(), l->IsVisible()});
    }
    return out;
  };
  enum { kAllocation, kLayer };
  auto failures = [&](int selectedFrames, int where) {
    for (int i = 0; i < frames->GetObjectCount(); ++i)
      PKRulerLayer::SetObjectSelected(frames->GetObjectAt(i), i < selectedFrames);
    const std::vector<Layer> before = snapshot();
    PKLayer* current = list()->GetCurrentLayer();
    int failed = 0;
    for (int skip = 0; skip < 5000; ++skip) {
      SCOPED_TRACE(skip);
      KxTArray<PKLayer*> made;
      _FRAMEGROUPINFO info;
      info.panelResolution = 600.0;
      info.baseName = "koma";
      info.selectedOnly = 1;
      info.withContent = 1;
      info.contentResolution = 600.0;
      info.contentName = "content";
      info.contentKind = kUiKindRasterV3;
      info.result = &made;
      int done;
      if (where == kAllocation) {
        qzFailAllocationAfter(skip);
        done = page.doc->CreatePanelsFromFrameLines(info);
        qzFailAllocationAfter(-1);
      } else {
        FailingLayerApp failing(skip);
        done = page.doc->CreatePanelsFromFrameLines(info);
      }
      if (done) {
        EXPECT_EQ(made.GetCount(), selectedFrames);
        for (PKLayer* panel : made) EXPECT_EQ(page.doc->RemoveLayer(panel, 1), 1);
        break;
      }
      ++failed;
      EXPECT_EQ(made.GetCount(), 0);
      EXPECT_TRUE(snapshot() == before);
      EXPECT_EQ(list()->GetCurrentLayer(), current);
      if (HasFailure()) break;
    }
    return failed;
  };
  EXPECT_GT(failures(2, kAllocation), 0);
  const int one = failures(1, kLayer);
  const int two = failures(2, kLayer);
  EXPECT_GT(one, 0);
  EXPECT_GT(two, one);
}
