// The two aligning dialogs of selected ruler sides: the base and the preview
// laid out at preparation, the parallel spacing modes and move directions,
// the base swapped, the side dialog's lines, Cancel putting every ruler back
// and OK keeping one undo step.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxVirtualMemory.h"
#include "PKDoItem.h"
#include "PKDoItemMulti.h"
#include "PKEditContext.h"
#include "PKGeometry.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKRuler.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKUndoManager.h"
#include "PKWRulerParallelDlg.h"
#include "PKWRulerSideDlg.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using Points = std::vector<KxPointD>;

struct KeptItems : PKUndoManager {
  std::vector<std::unique_ptr<PKDoItem>>* items;
  explicit KeptItems(std::vector<std::unique_ptr<PKDoItem>>* list) : items(list) {}
  void AddItem(PKDoItem* item, PKPageViewBase*) override { items->emplace_back(item); }
  int Undo(PKEditContext*) override { return 0; }
  int Redo(PKEditContext*) override { return 0; }
  int UndoTo(PKEditContext*, PKDoItem*) override { return 0; }
  int FinishPendingDraw(int) override { return 0; }
  void SetPendingDraw(PKPendingDrawTool*) override {}
  void ClearRedo() override {}
  void ClearAll() override {}
  int AddLayerToRefresh(PKLayer*) override { return 0; }
  int IsBusy() const override { return 0; }
  void GetLastName(KxString&) const override {}
  void SetLastName(const KxString&) override {}
  int GetUndoCount() const override { return int(items->size()); }
  int GetRedoCount() const override { return 0; }
  PKDoItem* GetUndoItem(int index) const override { return (*items)[index].get(); }
  PKDoItem* GetRedoItem(int) const override { return nullptr; }
};

struct KeptItemsFactory : PKUndoManagerFactory {
  std::vector<std::unique_ptr<PKDoItem>> items;
  std::unique_ptr<PKUndoManager> CreateUndoManager() override { return std::make_unique<KeptItems>(&items); }
};

// 1 mm in ruler units as the dialogs round it.
int Mm(double mm) { return KxLength(mm, KxLength::kUnitMillimeter, 9600.0).GetAsPixel(9600.0); }

struct RulerAlignDialogs : pktest::DialogTest {
  KeptItemsFactory history;
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKPageDocument> doc;
  pktest::HostWindow host{400, 300};
  PKRulerLayer* layer = nullptr;

  void SetUp() override {
    pktest::DialogTest::SetUp();
    pktest::EnsurePool();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.layerRenderer = pktest::DocumentServices().layerRenderer;
      s.undoManagers = &history;
    }));
    doc = std::make_unique<PKPageDocument>();
    doc->SetupNewPage(pktest::PageOf(182, 257, 600));
    layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    ASSERT_NE(layer, nullptr);
    layer->Initialize("rulers");
    doc->GetLayers().InsertLayer(layer, 1, -1);
  }
  void TearDown() override {
    doc.reset();
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  // A straight ruler through the points; its first side selected when asked.
  PKRulerObject* AddSide(const Points& points, bool select = true) {
    PKRulerObject* object = CreateRulerObject(kRulerStraight);
    for (const KxPointD& p : points) object->AddVertex(p);
    object = layer->AddObject(object);
    if (select) layer->GetRuler()->GetDataBase()->SelectSegment(object, 0, 1);
    return object;
  }
  Points Vertices(int index) const {
    Points out;
    const PKRulerObject* object = layer->GetObjectAt(index);
    for (int i = 0; i < object->GetVertexCount(); ++i) out.push_back(object->GetVertex(i));
    return out;
  }
  // The selected sides as the page operation hands them over.
  void Collect(KxTArray<PKLayer*>& layers, KxTArray<PKRulerObject*>& objects, KxTArray<int>& indices) {
    layers.Add(layer);
    layer->CollectSelectedSegments(objects, indices);
  }
  template <class Dialog>
  void Open(Dialog& dialog) {
    dialog.m_targetDocument = doc.get();
    ASSERT_EQ(dialog.Create(host.hwnd), 1);
  }
  int Checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
};

TEST_F(RulerAlignDialogs, ParallelPreviewsEachSpacingModeAndCancelPutsTheRulersBack) {
  // The second side lies below the first (the base), so it goes to the line below.
  AddSide({{1000, 1000}, {5000, 1000}});
  AddSide({{2000, 4000}, {6000, 4000}});
  const Points before0 = Vertices(0), before1 = Vertices(1);
  KxTArray<PKLayer*> layers;
  KxTArray<PKRulerObject*> objects;
  KxTArray<int> indices;
  Collect(layers, objects, indices);

  PKWRulerParallelDlg dialog;
  dialog.Prepare(layers, objects, indices, nullptr, 3.0, 4.0, 5.0);
  // A horizontal base: points move vertically by the vertical set value, at once.
  EXPECT_EQ(dialog.GetBaseIndex(), 0);
  EXPECT_EQ(dialog.GetMoveDirection(), 0);
  EXPECT_EQ(dialog.GetSpacingMode(), PKWRulerParallelDlg::kSpacingVertical);
  EXPECT_EQ(Vertices(0), before0);
  EXPECT_EQ(Vertices(1), (Points{{2000, 1000.0 + Mm(4)}, {6000, 1000.0 + Mm(4)}}));

  Open(dialog);
  HWND d = dialog.GetHandle();
  EXPECT_TRUE(Checked(d, PKWRulerParallelDlg::kMoveVerticallyId));
  EXPECT_TRUE(Checked(d, PKWRulerParallelDlg::kUseVerticalId));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PKWRulerParallelDlg::kSpecifiedId)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PKWRulerAlignDlgBase::kMajorAxisId)));  // no ellipse
  EXPECT_EQ(pktest::ItemText(d, PKWRulerParallelDlg::kSpecifiedId), "5.0 mm");
  EXPECT_EQ(pktest::ItemText(d, PKWRulerParallelDlg::kVerticalValueId), "4.0 mm");
  EXPECT_EQ(pktest::ItemText(d, PKWRulerParallelDlg::kHorizontalValueId), "3.0 mm");

  struct Step {
    int click;
    const char* typed;
    double mm;
  } steps[] = {
      {PKWRulerParallelDlg::kUseSpecifiedId, nullptr, 5.0},
      {0, "12.5", 12.5},
      {PKWRulerParallelDlg::kUseHorizontalId, nullptr, 3.0},
      {PKWRulerParallelDlg::kUseVerticalId, nullptr, 4.0},
  };
  for (const Step& s : steps) {
    if (s.click) pktest::Click(d, s.click);
    if (s.typed) pktest::TypeInto(GetDlgItem(d, PKWRulerParallelDlg::kSpecifiedId), s.typed);
    const double y = 1000.0 + Mm(s.mm);
    EXPECT_EQ(Vertices(1), (Points{{2000, y}, {6000, y}})) << s.mm;
    EXPECT_EQ(Vertices(0), before0) << s.mm;
  }
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, PKWRulerParallelDlg::kSpecifiedId)) != 0, false);
  EXPECT_DOUBLE_EQ(dialog.GetSpecifiedSpacing(), 12.5);

  pktest::Click(d, IDCANCEL);
  EXPECT_EQ(Vertices(0), before0);
  EXPECT_EQ(Vertices(1), before1);
  EXPECT_TRUE(history.items.empty());
  EXPECT_EQ(dialog.GetPendingGroup(), nullptr);
}

TEST_F(RulerAlignDialogs, ParallelMovesAlongTheChosenDirectionOntoTheNearerLine) {
  // A steep base (63 degrees: not horizontal) from (0, 4000) to (2000, 0);
  // the other side lies to its upper left, nearer the line on that side.
  const int s = Mm(2);
  struct Case {
    int click;  // 0: the direction chosen at preparation (horizontal moves)
    bool horizontally;
  } cases[] = {{0, true}, {PKWRulerParallelDlg::kMoveVerticallyId, false}};
  for (const Case& c : cases) {
    while (layer->GetObjectCount()) layer->RemoveObject(layer->GetObjectAt(0));
    AddSide({{0, 4000}, {2000, 0}});
    AddSide({{-3000, -1000}, {-2000, -3000}});
    KxTArray<PKLayer*> layers;
    KxTArray<PKRulerObject*> objects;
    KxTArray<int> indices;
    Collect(layers, objects, indices);
    PKWRulerParallelDlg dialog;
    dialog.Prepare(layers, objects, indices, nullptr, 2.0, 9.0, 5.0);
    EXPECT_EQ(dialog.GetMoveDirection(), 1);
    EXPECT_EQ(dialog.GetSpacingMode(), PKWRulerParallelDlg::kSpacingHorizontal);
    Open(dialog);
    if (c.click) pktest::Click(dialog.GetHandle(), c.click);
    // The line on that side: the base shifted by s along its normal to the upper left.
    const int degrees = DirectionCode(0, 4000, 2000, 0) * 360 / 4096;
    const double r = (degrees + 90) * 3.14159265358979323846 / 180.0;
    const double ox = s * std::cos(r), oy = -s * std::sin(r);
    const KxPointD g0(0 + ox, 4000 + oy), g1(2000 + ox, 0 + oy);
    for (const KxPointD& p : Vertices(1)) {
      // The point lies on the guide line...
      const double cross = (g1.x - g0.x) * (p.y - g0.y) - (g1.y - g0.y) * (p.x - g0.x);
      EXPECT_NEAR(cross / std::hypot(g1.x - g0.x, g1.y - g0.y), 0.0, 1e-6) << c.horizontally;
    }
    // ... and kept the coordinate across the move.
    const Points after = Vertices(1);
    if (c.horizontally) {
      EXPECT_DOUBLE_EQ(after[0].y, -1000);
      EXPECT_DOUBLE_EQ(after[1].y, -3000);
      EXPECT_NE(after[0].x, -3000.0);
    } else {
      EXPECT_DOUBLE_EQ(after[0].x, -3000);
      EXPECT_DOUBLE_EQ(after[1].x, -2000);
      EXPECT_NE(after[0].y, -1000.0);
    }
    pktest::Click(dialog.GetHandle(), IDCANCEL);
  }
}

TEST_F(RulerAlignDialogs, OkKeepsOneUndoStepEvenWithoutAChange) {
  AddSide({{1000, 1000}, {5000, 1000}});
  AddSide({{2000, 1000.0 + Mm(4)}, {6000, 1000.0 + Mm(4)}});  // already where it would go
  AddSide({{0, 9000}, {100, 9000}}, false);
  const Points before = Vertices(1);
  KxTArray<PKLayer*> layers;
  KxTArray<PKRulerObject*> objects;
  KxTArray<int> indices;
  Collect(layers, objects, indices);
  for (const char* typed : {"", "10"}) {
    history.items.clear();
    PKWRulerParallelDlg dialog;
    dialog.Prepare(layers, objects, indices, nullptr, 3.0, 4.0, 5.0);
    Open(dialog);
    if (*typed) {
      pktest::Click(dialog.GetHandle(), PKWRulerParallelDlg::kUseSpecifiedId);
      pktest::TypeInto(GetDlgItem(dialog.GetHandle(), PKWRulerParallelDlg::kSpecifiedId), typed);
    }
    pktest::Click(dialog.GetHandle(), IDOK);
    ASSERT_EQ(history.items.size(), 1u) << typed;
    auto* group = dynamic_cast<PKDoItemMulti*>(history.items[0].get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetChildCount(), 1);
    EXPECT_EQ(pkAnsiToUtf8(group->GetName().GetStr()), "作尺子平行");
    const double y = 1000.0 + Mm(*typed ? 10 : 4);
    EXPECT_EQ(Vertices(1), (Points{{2000, y}, {6000, y}})) << typed;

    PKEditContext context;
    doc->BeginLayerEdit(context);
    ASSERT_EQ(group->Undo(&context), 1);
    EXPECT_EQ(Vertices(1), before) << typed;
    ASSERT_EQ(group->Redo(&context), 1);
    EXPECT_EQ(Vertices(1), (Points{{2000, y}, {6000, y}})) << typed;
    ASSERT_EQ(group->Undo(&context), 1);
    // The layer holds copies now: the next run takes its sides afresh.
    objects.RemoveAll();
    indices.RemoveAll();
    layer->CollectSelectedSegments(objects, indices);
    ASSERT_EQ(objects.GetCount(), 2);
  }
}

TEST_F(RulerAlignDialogs, SwappingTheBaseTwiceWithTwoSidesBringsTheFirstBack) {
  AddSide({{1000, 1000}, {5000, 1000}});
  AddSide({{2000, 4000}, {6000, 4000}});
  const Points before0 = Vertices(0);
  KxTArray<PKLayer*> layers;
  KxTArray<PKRulerObject*> objects;
  KxTArray<int> indices;
  Collect(layers, objects, indices);
  PKWRulerParallelDlg dialog;
  dialog.Prepare(layers, objects, indices, nullptr, 3.0, 4.0, 5.0);
  Open(dialog);
  pktest::Click(dialog.GetHandle(), PKWRulerAlignDlgBase::kSwapBaseId);
  EXPECT_EQ(dialog.GetBaseIndex(), 1);
  // The second side is the base now: the first goes to the line above it.
  EXPECT_EQ(Vertices(1), (Points{{2000, 4000}, {6000, 4000}}));
  EXPECT_EQ(Vertices(0), (Points{{1000, 4000.0 - Mm(4)}, {5000, 4000.0 - Mm(4)}}));
  pktest::Click(dialog.GetHandle(), PKWRulerAlignDlgBase::kSwapBaseId);
  EXPECT_EQ(dialog.GetBaseIndex(), 0);
  EXPECT_EQ(Vertices(0), before0);
  EXPECT_EQ(Vertices(1), (Points{{2000, 1000.0 + Mm(4)}, {6000, 1000.0 + Mm(4)}}));
  pktest::Click(dialog.GetHandle(), IDCANCEL);
}

TEST_F(RulerAlignDialogs, SideDialogPutsTheOtherSidesOnTheBaseLine) {
  struct Case {
    const char* name;
    Points base, other, expected;
  } cases[] = {
      // A gently rising base counts as horizontal: the points move vertically onto it.
      {"horizontal", {{0, 0}, {9600, 960}}, {{1000, 5000}, {5000, 6000}}, {{1000, 100}, {5000, 500}}},
      // A vertical base: the points move across onto it.
      {"vertical", {{200, 0}, {200, 9600}}, {{3000, 1000}, {4000, 2000}}, {{200, 1000}, {200, 2000}}},
      // A steep base: across, by the line through its ends.
      {"steep", {{0, 0}, {1000, 5000}}, {{3000, 1000}, {4000, 2500}}, {{200, 1000}, {500, 2500}}},
  };
  for (const Case& c : cases) {
    while (layer->GetObjectCount()) layer->RemoveObject(layer->GetObjectAt(0));
    AddSide(c.base);
    AddSide(c.other);
    KxTArray<PKLayer*> layers;
    KxTArray<PKRulerObject*> objects;
    KxTArray<int> indices;
    Collect(layers, objects, indices);
    history.items.clear();
    PKWRulerSideDlg dialog;
    dialog.Prepare(layers, objects, indices, nullptr);
    EXPECT_EQ(Vertices(1), c.expected) << c.name;
    EXPECT_EQ(Vertices(0), c.base) << c.name;
    Open(dialog);
    pktest::Click(dialog.GetHandle(), IDOK);
    ASSERT_EQ(history.items.size(), 1u) << c.name;
    EXPECT_EQ(pkAnsiToUtf8(history.items[0]->GetName().GetStr()), "使尺子的边对齐");
    EXPECT_EQ(Vertices(1), c.expected) << c.name;
  }
}

TEST_F(RulerAlignDialogs, AnEllipseTurnsItsChosenAxisOntoTheBaseDirection) {
  AddSide({{0, 0}, {9600, 0}});
  // An ellipse ruler 4000 wide and 2000 high about (5000, 5000), its major axis across.
  PKRulerObject* ellipse = CreateRulerObject(kRulerCurve);
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979323846 / 4;
    ellipse->AddVertex(KxPointD(5000 + 2000 * std::cos(a), 5000 + 1000 * std::sin(a)));
  }
  ellipse->SetClosed(1);
  ellipse = layer->AddObject(ellipse);
  ellipse->SetEllipseMode(1);
  ASSERT_TRUE(ellipse->IsEllipse());
  PKRulerLayer::SetObjectSelected(ellipse, 1);
  KxTArray<PKLayer*> layers;
  KxTArray<PKRulerObject*> objects;
  KxTArray<int> indices;
  Collect(layers, objects, indices);
  ASSERT_EQ(objects.GetCount(), 2);

  // The half extents of the ellipse about its centre, and the centre.
  auto shape = [&] {
    PKRulerObject* o = layer->GetObjectAt(1);
    const int n = o->GetVertexCount();
    KxPointD c;
    for (int i = 0; i < n; ++i) c.x += o->GetVertex(i).x / n, c.y += o->GetVertex(i).y / n;
    double w = 0, h = 0;
    for (int i = 0; i < n; ++i) {
      w = std::max(w, std::fabs(o->GetVertex(i).x - c.x));
      h = std::max(h, std::fabs(o->GetVertex(i).y - c.y));
    }
    return std::make_pair(std::make_pair(std::lround(w), std::lround(h)), std::make_pair(std::lround(c.x), std::lround(c.y)));
  };
  using Size = std::pair<long, long>;
  PKWRulerSideDlg dialog;
  dialog.Prepare(layers, objects, indices, nullptr);
  EXPECT_EQ(dialog.GetBaseIndex(), 1);  // an ellipse takes the base
  EXPECT_EQ(shape().first, Size(2000, 1000));
  Open(dialog);
  HWND d = dialog.GetHandle();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, PKWRulerAlignDlgBase::kMajorAxisId)));
  EXPECT_TRUE(Checked(d, PKWRulerAlignDlgBase::kMinorAxisId));
  // The straight side becomes the base: the ellipse's minor axis goes onto
  // its line, so the ellipse stands upright with its centre on the line.
  pktest::Click(d, PKWRulerAlignDlgBase::kSwapBaseId);
  EXPECT_EQ(dialog.GetBaseIndex(), 0);
  EXPECT_EQ(shape().first, Size(1000, 2000));
  EXPECT_EQ(shape().second, Size(5000, 0));
  EXPECT_EQ(Vertices(0), (Points{{0, 0}, {9600, 0}}));
  pktest::Click(d, PKWRulerAlignDlgBase::kMajorAxisId);
  EXPECT_EQ(dialog.GetEllipseChoice(), 1);
  EXPECT_EQ(shape().first, Size(2000, 1000));
  EXPECT_EQ(shape().second, Size(5000, 0));
  pktest::Click(d, IDCANCEL);
  EXPECT_EQ(shape().first, Size(2000, 1000));
  EXPECT_EQ(shape().second, Size(5000, 5000));
  EXPECT_TRUE(history.items.empty());
}

}  // namespace
