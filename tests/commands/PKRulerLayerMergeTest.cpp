// Ruler layers merged into one ruler layer by the layer merge and merge lower
// commands (one undo step, the run going or staying), into a frame-line layer
// of their closed rulers, the results that are refused, drawing layers merged
// with the rulers and frame lines attached to them, and a vector layer's
// strokes turned into curve rulers by the type change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataLayerMerge.h"
#include "PKFrameLineLayer.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKRulerVanishLayer.h"
#include "PKVector.h"
#include "win32/user.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

class MergeDialogs : public PKCommandDialogHost {
public:
  int RunNewLayerDialog(const KxLength&, const KxLength&, int32_t, int32_t mode, int32_t,
                        PKNewLayerDialogValues& values) override {
    modes.push_back(mode);
    names.push_back(values.name.GetStr());
    if (answer != IDOK) return answer;
    values = result;
    return IDOK;
  }
  std::vector<int> modes;
  std::vector<std::string> names;
  PKNewLayerDialogValues result;
  int answer = IDOK;
};

class RulerMergeTest : public CommandRunTest<MergeDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    dialogs.result.kind = kUiKindRuler;
    dialogs.result.typeCode = kLayerRuler;
    dialogs.result.name = "merged";
    dialogs.result.keepSource = 0;
  }
  // A ruler layer of the given type whose one straight ruler starts at x.
  PKRulerLayer* AddRulers(const char* name, double x, uint32_t type = kLayerRuler) {
    auto* layer = static_cast<PKRulerLayer*>(CreateLayer(type, -1, page.doc->GetPageInfo()));
    if (auto* special = dynamic_cast<PKRulerVanishLayer*>(layer))
      special->InitializeKind(type, name);
    else
      layer->Initialize(name);
    const KxPointD points[] = {{x, 4800}, {x + 4800, 4800}};
    layer->AddRulerFromPoints(points, 2, 0, KxLength(), kRulerStraight);
    page.doc->InsertLayer(layer, -1, 0);
    return layer;
  }
  // Selects the given layers, the last one current.
  void Select(std::initializer_list<PKLayer*> layers) {
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = 0; i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    for (PKLayer* layer : layers) {
      layer->SetSelected(1);
      list->SetCurrentLayerByPointer(layer, 1, 0);
    }
    page.view.SyncLayerArray();
  }
  // Name and the start x of each ruler, for every ruler-family layer, bottom up.
  std::vector<std::string> Rulers() {
    std::vector<std::string> out;
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i) {
      auto* rulers = dynamic_cast<PKRulerLayer*>(list->GetLayer(i));
      if (!rulers || rulers->IsAttachedRuler()) continue;
      std::string line = std::to_string(rulers->GetTypeCode()) + " " + rulers->GetName().GetStr() + ":";
      for (int k = 0; k < rulers->GetObjectCount(); ++k)
        line += " " + std::to_string(static_cast<int>(rulers->GetObjectAt(k)->GetVertex(0).x));
      out.push_back(line);
    }
    return out;
  }
  std::string Ruler(const char* name, const char* xs) {
    return std::to_string(kLayerRuler) + " " + name + ":" + xs;
  }
  // Every layer above the paper, bottom up: "type name depth", and for the
  // ruler family ":" with the start x of each ruler, "c" after a closed one.
  std::vector<std::string> Layers() {
    std::vector<std::string> out;
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i) {
      PKLayer* layer = list->GetLayer(i);
      std::string line = std::to_string(layer->GetTypeCode()) + " " + layer->GetName().GetStr() + " " +
                         std::to_string(layer->GetFolderDepth());
      if (auto* rulers = dynamic_cast<PKRulerLayer*>(layer)) {
        line += ":";
        for (int k = 0; k < rulers->GetObjectCount(); ++k)
          line += " " + std::to_string(static_cast<int>(rulers->GetObjectAt(k)->GetVertex(0).x)) +
                  (rulers->GetObjectAt(k)->IsClosed() ? "c" : "");
      }
      out.push_back(line);
    }
    return out;
  }
  // A closed rectangle of ruler units from x, 2400 wide, into the layer.
  static void AddFrame(PKRulerLayer* layer, double x) {
    const KxPointD corners[] = {{x, 2400}, {x + 2400, 2400}, {x + 2400, 9600}, {x, 9600}};
    layer->AddRulerFromPoints(corners, 4, 1, KxLength(0.5, KxLength::kUnitMillimeter), kRulerStraight);
  }
  // An 8-bit drawing layer on top, with an attached ruler layer holding a
  // straight ruler at each of rulerXs and, when frameX is not negative, an
  // attached frame-line layer holding one frame there; the attached layers
  // are named after the drawing layer, the frame-line layer 100 more opaque.
  PKLayer* AddDrawing(const std::string& name, std::vector<double> rulerXs, double frameX, int rulerOpacity) {
    PKLayer* layer = page.doc->AddLayer(0, 0, 8, 600.0, name.c_str(), kLayerRasterV3, 1);
    const int at = page.doc->InsertLayer(layer, -1, 1);
    auto* rulers = static_cast<PKRulerLayer*>(layer->CreateAttachedRuler(kLayerRuler));
    rulers->SetName((name + " rulers").c_str());
    rulers->SetOpacity(rulerOpacity);
    for (double x : rulerXs) {
      const KxPointD points[] = {{x, 4800}, {x + 4800, 4800}};
      rulers->AddRulerFromPoints(points, 2, 0, KxLength(), kRulerStraight);
    }
    page.doc->InsertLayer(rulers, at, 0);
    if (frameX >= 0) {
      auto* frames = static_cast<PKFrameLineLayer*>(layer->CreateAttachedRuler(kLayerFrameLine));
      frames->SetName((name + " frames").c_str());
      frames->SetOpacity(rulerOpacity + 100);
      while (frames->GetObjectCount()) frames->RemoveObject(frames->GetObjectAt(0));  // not the page's default frame
      AddFrame(frames, frameX);
      page.doc->InsertLayer(frames, page.doc->GetActiveLayerArray()->IndexOf(layer), 0);
    }
    return layer;
  }

  // Vector layers keep their strokes in the vector engine, as in the program.
  PKServicesScope vectorEngine{pkServicesChanged(PKTOOL::pkWireVectorEngine)};
};

}  // namespace

TEST_F(RulerMergeTest, ARunOfRulerLayersBecomesOneRulerLayerInOneUndoStep) {
  struct Case {
    int number;
    int keep;
    int dialog;  // 1: the merge form of the new-layer dialog was asked
    const char* name;
  } cases[] = {
      {kNumLayerMerge, 0, 1, "merged"},
      {kNumLayerMerge, 1, 1, "merged"},
      {kNumLayerMergeLower, 1, 0, "upper"},  // no conversion: named like the current layer, never kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number * 10 + c.keep);
    PKRulerLayer* lower = AddRulers("lower", 960);
    PKRulerLayer* upper = AddRulers("upper", 2400);
    lower->AddRulerFromPoints(std::vector<KxPointD>{{4800, 0}, {4800, 9600}}.data(), 2, 0, KxLength(),
                              kRulerStraight);
    upper->SetMainColor(0xFF00FF00u);
    Select({lower, upper});
    if (c.number == kNumLayerMergeLower) Select({upper});
    dialogs.result.keepSource = c.keep;
    const auto before = Rulers();
    const int steps = Steps();
    const size_t asked = dialogs.modes.size();

    ASSERT_EQ(Run(c.number), 1) << LastAlert();
    ASSERT_EQ(dialogs.modes.size(), asked + c.dialog);
    if (c.dialog) {
      EXPECT_EQ(dialogs.modes.back(), PKCommandDialogHost::kModeMergeRuler);
      EXPECT_EQ(dialogs.names.back(), "upper");
    }
    auto* merged = dynamic_cast<PKRulerLayer*>(page.doc->GetCurrentLayer());
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetMainColor(), 0xFF00FF00u);
    // The rulers of the run, lowest layer first, above the run when it stays.
    std::vector<std::string> after = {Ruler(c.name, " 960 4800 2400")};
    if (c.keep && c.number == kNumLayerMerge) after.insert(after.begin(), before.begin(), before.end());
    EXPECT_EQ(Rulers(), after);
    EXPECT_EQ(Steps(), steps + 1);

    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(Rulers(), before);
    ASSERT_EQ(page.doc->Redo(), 1);
    EXPECT_EQ(Rulers(), after);
    // An empty page for the next case.
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    for (int i = list->GetCount() - 1; i >= list->First(); --i)
      if (dynamic_cast<PKRulerLayer*>(list->GetLayer(i)) && !list->GetLayer(i)->IsAttachedRuler())
        page.doc->RemoveLayer(list->GetLayer(i), 1);
  }
}

TEST_F(RulerMergeTest, ResultsThatCannotHoldTheRunAreRefusedAndNothingChanges) {
  struct Case {
    uint32_t lowerType;
    uint32_t resultType;  // the dialog's answer
    int answer;
  } cases[] = {
      {kLayerRulerVanish, kLayerRuler, IDOK},   // a perspective ruler never merges with a plain one
      {kLayerRuler, kLayerFrameLine, IDOK},     // a frame-line layer of open rulers only
      {kLayerRuler, kLayerRuler, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lowerType);
    PKRulerLayer* lower = AddRulers("lower", 960, c.lowerType);
    PKRulerLayer* upper = AddRulers("upper", 2400);
    Select({lower, upper});
    dialogs.result.typeCode = c.resultType;
    dialogs.result.kind = c.resultType == kLayerFrameLine ? kUiKindFrameLine : kUiKindRuler;
    dialogs.answer = c.answer;
    const auto before = Rulers();
    const int steps = Steps();
    const size_t shown = alerts.shown.size();
    EXPECT_EQ(Run(kNumLayerMerge), 0);
    EXPECT_EQ(alerts.shown.size(), shown + (c.answer == IDOK ? 1 : 0));
    EXPECT_EQ(Rulers(), before);
    EXPECT_EQ(Steps(), steps);
    page.doc->RemoveLayer(lower, 1);
    page.doc->RemoveLayer(upper, 1);
  }
}

// Drawing layers that carry rulers and frame lines merge into one drawing
// layer; all their rulers go to one new ruler layer below it and their frames
// to one new frame-line layer, both its members, named after the topmost of
// the run's when the dialog was asked and after the lowest otherwise.
TEST_F(RulerMergeTest, TheRulersAndFrameLinesOfMergedDrawingLayersGoToNewLayersBelowTheResult) {
  struct Case {
    int number;
    const char* result;  // the merged layer's name
    const char* named;   // the drawing layer whose ruler layer names the new ones
    int opacity;         // of that ruler layer (its frame-line layer's is 100 more)
  } cases[] = {
      {kNumLayerMerge, "merged", "upper", 70},
      {kNumLayerMergeLower, "lower", "lower", 40},  // equal layers: no dialog
  };
  dialogs.result.kind = kUiKindRasterV3;
  dialogs.result.typeCode = kLayerRasterV3;
  dialogs.result.bitDepth = 8;
  dialogs.result.resolution = 600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    PKLayer* lower = AddDrawing("lower", {960}, 600, 40);
    PKLayer* upper = AddDrawing("upper", {2400, 4800}, 7200, 70);
    const uint32_t role = upper->GetRoleKind();
    if (c.number == kNumLayerMerge)
      Select({lower, upper});
    else
      Select({upper});
    const auto before = Layers();
    const int steps = Steps();

    ASSERT_EQ(Run(c.number), 1) << LastAlert();
    PKLayer* merged = page.doc->GetCurrentLayer();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetName(), c.result);
    const std::string d = std::to_string(merged->GetFolderDepth());
    const std::string member = std::to_string(merged->GetFolderDepth() + 1);
    const std::string named = c.named;
    const std::vector<std::string> after = {
        std::to_string(kLayerRuler) + " " + named + " rulers " + member + ": 960 2400 4800",
        std::to_string(kLayerFrameLine) + " " + named + " frames " + member + ": 600c 7200c",
        std::to_string(kLayerRasterV3) + " " + c.result + " " + d,
    };
    EXPECT_EQ(Layers(), after);
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    const int at = list->IndexOf(merged);
    for (int i : {at - 1, at - 2}) {
      PKLayer* attached = list->GetLayer(i);
      EXPECT_TRUE(attached->IsAttachedRuler()) << attached->GetName().GetStr();
      EXPECT_EQ(attached->GetRoleKind(), role) << attached->GetName().GetStr();
      EXPECT_EQ(attached->GetOpacity(), c.opacity + (i == at - 1 ? 100 : 0)) << attached->GetName().GetStr();
      EXPECT_EQ(attached->GetMainColor(), pkGetAppHost()->GetDefaultRulerColor() | 0xff000000u);
    }
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(Layers(), before);
    ASSERT_EQ(page.doc->Redo(), 1);
    EXPECT_EQ(Layers(), after);
    ASSERT_EQ(page.doc->Undo(), 1);
    for (int i = list->GetCount() - 1; i >= list->First(); --i) page.doc->RemoveLayer(list->GetLayer(i), 1);
  }
}

// A merge into a frame-line layer takes the closed rulers of the run: with
// open ones among them only when the user agrees to leave those out, and
// never without a closed one.
TEST_F(RulerMergeTest, AFrameLineResultTakesTheClosedRulersOfTheRun) {
  struct Case {
    bool lowerOpen, lowerClosed;  // the upper layer holds one closed ruler unless upperEmpty
    bool upperEmpty;
    int answer;               // to the question about the open rulers
    int merged;               // the command's answer
    const char* alert;        // the start of the text shown (asked or refused); "" for none
  } cases[] = {
      {true, true, false, IDYES, 1, "因为不能登记在框线尺图层闭合的尺子"},
      {true, true, false, IDNO, 0, "因为不能登记在框线尺图层闭合的尺子"},
      {false, true, false, IDNO, 1, ""},  // nothing to ask about
      {true, false, true, IDYES, 0, "因为不存在闭合的尺子，所以不能作为框线尺图层而合并。"},
  };
  dialogs.result.kind = kUiKindFrameLine;
  dialogs.result.typeCode = kLayerFrameLine;
  dialogs.result.name = "panels";
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lowerOpen << c.lowerClosed << c.upperEmpty << " " << c.answer);
    auto* lower = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page.doc->GetPageInfo()));
    lower->Initialize("lower");
    if (c.lowerOpen) {
      const KxPointD points[] = {{960, 4800}, {5760, 4800}};
      lower->AddRulerFromPoints(points, 2, 0, KxLength(), kRulerStraight);
    }
    if (c.lowerClosed) AddFrame(lower, 1200);
    page.doc->InsertLayer(lower, -1, 0);
    auto* upper = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, page.doc->GetPageInfo()));
    upper->Initialize("upper");
    if (!c.upperEmpty) AddFrame(upper, 6000);
    upper->SetMainColor(0xFF0000FFu);
    page.doc->InsertLayer(upper, -1, 0);
    Select({lower, upper});
    alerts.answers.push_back(c.answer);
    const auto before = Layers();
    const int steps = Steps();
    const size_t shown = alerts.shown.size();

    EXPECT_EQ(Run(kNumLayerMerge), c.merged);
    ASSERT_EQ(alerts.shown.size(), shown + (*c.alert ? 1 : 0));
    if (*c.alert) {
      EXPECT_EQ(LastAlert().rfind(c.alert, 0), 0u) << "[" << LastAlert() << "]";
    }
    if (c.merged) {
      const std::vector<std::string> after = {std::to_string(kLayerFrameLine) + " panels 0: 1200c 6000c"};
      EXPECT_EQ(Layers(), after);
      auto* frames = dynamic_cast<PKFrameLineLayer*>(page.doc->GetCurrentLayer());
      ASSERT_NE(frames, nullptr);
      EXPECT_EQ(frames->GetMainColor(), 0xFF0000FFu);
      EXPECT_NE(frames->GetImage(), nullptr) << "the frames are not drawn";
      EXPECT_EQ(Steps(), steps + 1);
      ASSERT_EQ(page.doc->Undo(), 1);
    } else {
      EXPECT_EQ(Steps(), steps);
    }
    EXPECT_EQ(Layers(), before);
    alerts.answers.clear();
    for (int i = list->GetCount() - 1; i >= list->First(); --i) page.doc->RemoveLayer(list->GetLayer(i), 1);
  }
}

// The type change offers a ruler layer for a vector layer: each stroke
// becomes an open curve ruler (one vector unit is two ruler units).
TEST_F(RulerMergeTest, AVectorLayerChangesIntoARulerLayerOfItsStrokes) {
  PKLayer* other = page.doc->AddLayer(0, 0, 2, 600.0, "other", kLayerRasterV3, 1);
  page.doc->InsertLayer(other, -1, 1);
  PKLayer* source = page.doc->AddLayer(0, 0, 2, 600.0, "strokes", kLayerVector, 1);
  page.doc->InsertLayer(source, -1, 1);
  ASSERT_EQ(source->GetTypeCode(), kLayerVector);
  auto* vector = dynamic_cast<PKVector*>(source->GetVectorData());
  ASSERT_NE(vector, nullptr);
  _VSTROKEHEADER header{};
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = 10.0f;
  const _VCURVE bend[2] = {{100, 200, 300, 0, 500, 200, 0, 0, 0, 0}, {500, 200, 700, 400, 900, 200, 0, 0, 0, 0}};
  const _VCURVE line[1] = {{40, 40, 60, 40, 80, 40, 0, 0, 0, 0}};
  ASSERT_NE(vector->DataBase().AddStroke(bend, 2, nullptr, 0, header), 0);
  ASSERT_NE(vector->DataBase().AddStroke(line, 1, nullptr, 0, header), 0);
  Select({source});
  dialogs.result.name = "from strokes";
  const int steps = Steps();

  ASSERT_EQ(Run(kNumLayerTypeChange), 1) << LastAlert();
  ASSERT_FALSE(dialogs.modes.empty());
  EXPECT_EQ(dialogs.modes.back(), PKCommandDialogHost::kModeTypeChange);
  EXPECT_EQ(Rulers(), std::vector<std::string>{Ruler("from strokes", " 200 80")});
  auto* rulers = dynamic_cast<PKRulerLayer*>(page.doc->GetCurrentLayer());
  ASSERT_NE(rulers, nullptr);
  const PKRulerObject* bent = rulers->GetObjectAt(0);
  EXPECT_EQ(bent->GetKind(), uint32_t(kRulerCurve));
  EXPECT_EQ(bent->IsClosed(), 0);
  ASSERT_EQ(bent->GetVertexCount(), 7);
  EXPECT_DOUBLE_EQ(bent->GetVertex(6).x, 1800);
  EXPECT_DOUBLE_EQ(bent->GetVertex(6).y, 400);
  EXPECT_FALSE(page.doc->GetActiveLayerArray()->Contains(source));
  EXPECT_EQ(Steps(), steps + 1);

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_TRUE(Rulers().empty());
  PKLayer* back = page.doc->GetCurrentLayer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTypeCode(), kLayerVector);
}
