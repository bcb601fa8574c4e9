// Ruler layers merged into one ruler layer by the layer merge and merge lower
// commands (one undo step, the run going or staying), the results that are
// refused, and a vector layer's strokes turned into curve rulers by the type
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRunFixture.h"
#include "PKBitmapLayer.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataLayerMerge.h"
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
      {kLayerRuler, kLayerFrameLine, IDOK},     // frame-line results are not made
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
