#include "PKVectorSelCopyDel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKDoItemMulti.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRasterEditRecorder.h"
#include "PKRasterUndoRecorder.h"
#include "PKServices.h"
#include "PKSelectArea.h"
#include "PKVector.h"
#include "PKVectorData.h"
#include "PkImage.h"
#include "VectorTestSupport.h"

using namespace PKTOOL;
using namespace vectortest;

namespace {

// A vector layer of 200 x 100 pixels at 600 dpi (8 vector units a pixel)
// with a line across it at y = 400 and one inside the left part.
class SelCopyDelTest : public ::testing::Test {
protected:
  std::optional<PKServicesScope> engine;  // the vector engine behind the layer model
  void SetUp() override {
    pktest::EnsurePool();
    engine.emplace(pkServicesChanged(pkWireVectorEngine));
    layer.reset(CreateLayer(kLayerVector, 1, &page));
    static_cast<PKBitmapLayer*>(layer.get())->CreateImage(200, 100, 2, 600.0, "lines");
    vector = dynamic_cast<PKVector*>(layer->GetVectorData());
    ASSERT_NE(vector, nullptr);
    across = AddPolyline(vector->DataBase(), {{80, 400}, {1500, 400}});
    left = AddPolyline(vector->DataBase(), {{80, 100}, {400, 100}});
    acrossSerial = Store().StrokeAt(across).serial;
    mask = PkNewImage(8, 200, 100);
    KxVOffscreenAutoLock lock(mask.get(), 1);
    mask->RectFill(KxRect(100, 0, 150, 100), 0, 0xFF000000u);  // x 800 .. 1199 in vector units
  }
  void TearDown() override { engine.reset(); }
  PKVectorPacket& Store() { return vector->DataBase().Store(); }
  std::vector<std::pair<int, int>> Extents() {
    std::vector<std::pair<int, int>> out;
    for (int s = Store().GetFirstStroke(); s != 0; s = Store().NextStroke(s)) {
      int last = Store().StrokeAt(s).firstPoint;
      while (Store().NextPoint(last)) last = Store().NextPoint(last);
      out.emplace_back(Store().StrokeAt(s).startX, Store().PointAt(last).endX);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  int Inked() {
    KxVOffscreen* image = layer->GetImage();
    int n = 0;
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        n += image->GetColor() != 0;
      }
    return n;
  }

  PKPageInfo page{600, 2000, 2000};
  std::unique_ptr<PKLayer> layer;
  PKVector* vector = nullptr;
  PkImagePtr mask;
  int across = 0, left = 0, acrossSerial = 0;
};

}  // namespace

TEST_F(SelCopyDelTest, DeleteByRunTypeAndUndoRestoresTheLines) {
  const std::vector<std::pair<int, int>> before = {{80, 400}, {80, 1500}};
  struct Case {
    int type;
    bool deleted;
    std::vector<std::pair<int, int>> left;
  } cases[] = {
      {0, true, {{80, 400}, {80, 800}, {1200, 1500}}},  // the outside parts stay
      {2, true, {{80, 400}}},                           // the whole line goes
      {3, false, before},                               // nothing lies wholly inside
  };
  for (const Case& c : cases) {
    PKDoItemVectorLayer undo(layer->GetId());
    KxRect out;
    bool r = PKVectorSelCopyDel().DeleteInMask(*vector, mask.get(), KxPoint(), KxRect(0, 0, 200, 100), out, &undo,
                                               c.type);
    EXPECT_EQ(r, c.deleted) << c.type;
    EXPECT_EQ(Extents(), c.left) << c.type;
    if (!r) {
      EXPECT_FALSE(undo.IsComplete());
      continue;
    }
    EXPECT_FALSE(out.IsRectEmpty());
    for (int s = Store().GetFirstStroke(); s != 0; s = Store().NextStroke(s))
      if (s != left) { EXPECT_EQ(Store().StrokeAt(s).serial, acrossSerial); }
    ASSERT_TRUE(undo.IsComplete());
    undo.Restore(*vector, PKDoItemVectorLayer::kBefore);
    EXPECT_EQ(Extents(), before) << c.type;
    int whole = Inked();
    undo.Restore(*vector, PKDoItemVectorLayer::kAfter);
    EXPECT_EQ(Extents(), c.left) << c.type;
    EXPECT_LT(Inked(), whole) << c.type;  // the image is drawn anew
    undo.Restore(*vector, PKDoItemVectorLayer::kBefore);
  }
}

TEST_F(SelCopyDelTest, CopyAndCutThroughTheSelection) {
  PKSelectArea selection;
  selection.CreateLayers(nullptr, nullptr, 200, 100, 600.0);
  {
    KxVOffscreenAutoLock lock(selection.GetImage(), 1);
    selection.GetImage()->RectFill(KxRect(0, 0, 150, 100), 0, 0xFF000000u);
  }
  selection.SetAreaRect(KxRect(0, 0, 150, 100));

  PKVectorDataBase clip;
  clip.Initialize();
  clip.Search().Initialize(KxRect(0, 0, 1600, 800));
  KxRect out;
  ASSERT_TRUE(PKVectorSelCopyDel().CopyInSelection(vector->DataBase(), clip, &selection, out, 0));
  EXPECT_EQ(clip.Store().CountStrokes(), 2);  // the left line and the inside part of the long one
  EXPECT_EQ(Store().CountStrokes(), 2);

  // Cut of whole lines inside: only the left one moves.
  PKVectorDataBase moved;
  moved.Initialize();
  moved.Search().Initialize(KxRect(0, 0, 1600, 800));
  PKDoItemVectorLayer undo(layer->GetId());
  ASSERT_TRUE(PKVectorSelCopyDel().MoveSelected(*vector, moved, &selection, out, &undo, 3));
  EXPECT_EQ(moved.Store().CountStrokes(), 1);
  EXPECT_EQ((Extents()), (std::vector<std::pair<int, int>>{{80, 1500}}));
  undo.Restore(*vector, PKDoItemVectorLayer::kBefore);
  EXPECT_EQ(Store().CountStrokes(), 2);

  // An empty selection takes nothing.
  PKSelectArea none;
  EXPECT_FALSE(PKVectorSelCopyDel().DeleteSelected(*vector, &none, out, nullptr, 0));
  EXPECT_FALSE(PKVectorSelCopyDel().CopyInSelection(vector->DataBase(), clip, &none, out, 2));
  clip.Terminate();
  moved.Terminate();
}

TEST_F(SelCopyDelTest, LayerEditsOfTheSelectedLines) {
  EXPECT_EQ(PKVector::RunTypeForSelectSetting(0), 0);
  EXPECT_EQ(PKVector::RunTypeForSelectSetting(1), 2);
  EXPECT_EQ(PKVector::RunTypeForSelectSetting(2), 3);
  EXPECT_EQ(PKVector::RunTypeForSelectSetting(7), 0);

  PKSelectArea selection;
  selection.CreateLayers(nullptr, nullptr, 200, 100, 600.0);
  {
    KxVOffscreenAutoLock lock(selection.GetImage(), 1);
    selection.GetImage()->RectFill(KxRect(0, 0, 150, 100), 0, 0xFF000000u);
  }
  selection.SetAreaRect(KxRect(0, 0, 150, 100));

  // Copy into a new layer: its image shows the copied lines.
  std::unique_ptr<PKLayer> copy(CreateLayer(kLayerVector, 1, &page));
  static_cast<PKBitmapLayer*>(copy.get())->CreateImage(200, 100, 2, 600.0, "copy");
  PKVector* target = dynamic_cast<PKVector*>(copy->GetVectorData());
  ASSERT_TRUE(vector->CopySelectedTo(*target, &selection, 0));
  EXPECT_EQ(target->DataBase().Store().CountStrokes(), 2);
  EXPECT_EQ(Store().CountStrokes(), 2);
  {
    KxVOffscreen* image = copy->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(120, 50);  // on the long line inside the selection
    EXPECT_NE(image->GetColor(), 0u);
    image->MoveCursor(175, 50);  // on it outside the selection: not copied
    EXPECT_EQ(image->GetColor(), 0u);
  }

  // Erase with an undo item: the image is drawn anew without the lines.
  vector->RedrawVectorRect(vector->PixelToVectorRect(KxRect(0, 0, 200, 100)));
  int before = Inked();
  PKDoItemVectorLayer undo(layer->GetId());
  KxRect out;
  ASSERT_TRUE(vector->EraseSelected(&selection, 0, &undo, &out));
  EXPECT_FALSE(out.IsRectEmpty());
  EXPECT_LT(Inked(), before);
  EXPECT_EQ((Extents()), (std::vector<std::pair<int, int>>{{1200, 1500}}));
  EXPECT_TRUE(undo.IsComplete());

  // Keeping what lies inside a rectangle cuts the rest away.
  undo.Restore(*vector, PKDoItemVectorLayer::kBefore);
  ASSERT_TRUE(vector->KeepInsideRect(KxRect(0, 0, 800, 800)));
  EXPECT_EQ((Extents()), (std::vector<std::pair<int, int>>{{80, 400}, {80, 801}}));
}

// The vector layer's selection slots copy, cut and erase strokes (cut at the
// selection's border) and keep the parts inside a page rectangle; the copies
// are vector layers at the same place.
TEST_F(SelCopyDelTest, LayerSlotsWorkOnTheStrokes) {
  PKSelectArea selection;
  selection.CreateLayers(nullptr, nullptr, 200, 100, 600.0);
  {
    KxVOffscreenAutoLock lock(selection.GetImage(), 1);
    selection.GetImage()->RectFill(KxRect(0, 0, 150, 100), 0, 0xFF000000u);
  }
  selection.SetAreaRect(KxRect(0, 0, 150, 100));
  auto* bitmap = static_cast<PKBitmapLayer*>(layer.get());
  auto strokesOf = [](PKLayer* l) { return dynamic_cast<PKVector*>(l->GetVectorData())->DataBase().Store().CountStrokes(); };

  std::unique_ptr<PKLayer> copy(bitmap->CopySelectedArea(&selection));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetTypeCode(), uint32_t(kLayerVector));
  EXPECT_EQ(strokesOf(copy.get()), 2);
  EXPECT_EQ(Store().CountStrokes(), 2);

  std::unique_ptr<PKLayer> cut(bitmap->CutSelectedArea(0, &selection, 0));
  ASSERT_TRUE(cut);
  EXPECT_EQ(strokesOf(cut.get()), 2);
  EXPECT_EQ((Extents()), (std::vector<std::pair<int, int>>{{1200, 1500}}));
  // Nothing left under the selection: no cut layer.
  EXPECT_FALSE(std::unique_ptr<PKLayer>(bitmap->CutSelectedArea(0, &selection, 0)));

  // Erase without a recorder, then keep inside the left half of the page.
  auto restored = [&]() {
    for (int s = Store().GetFirstStroke(); s != 0; s = Store().GetFirstStroke()) vector->DataBase().DeleteStroke(s);
    AddPolyline(vector->DataBase(), {{80, 400}, {1500, 400}});
    AddPolyline(vector->DataBase(), {{80, 100}, {400, 100}});
  };
  restored();
  KxRect erased;
  bitmap->EraseSelectedArea(&selection, nullptr, &erased);
  EXPECT_FALSE(erased.IsRectEmpty());
  EXPECT_EQ((Extents()), (std::vector<std::pair<int, int>>{{1200, 1500}}));
  restored();
  layer->ClearOutRect(KxRect(0, 0, 100, 100));  // page pixels: vector units 0 to 800
  const auto kept = Extents();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], (std::pair<int, int>{80, 400}));
  EXPECT_EQ(kept[1].first, 80);
  EXPECT_NEAR(kept[1].second, 800, 2);  // cut at the rectangle's edge
}

namespace {

// The application's vector selection setting.
class SelectTypeApp : public PKAppHost {
public:
  SelectTypeApp() : m_wiring(pkServicesChanged([this](PKServices& s) { s.app = this; })) {}
  int32_t GetVectorSelectType() const override { return selectType; }
  int32_t selectType = 0;

private:
  PKServicesScope m_wiring;
};

// Keeps the undo items handed to it, as an action's group would.
class KeepingRecorder : public PKRasterEditRecorder {
public:
  void BackupLayer(PKLayer*) override { ++rasterCalls; }
  void BeginEdit(PKLayer*) override { ++rasterCalls; }
  void FinishEdit(PKLayer*, const KxRect&) override { ++rasterCalls; }
  bool AddUndoItem(PKDoItem* item) override {
    items.emplace_back(static_cast<PKDoItemVectorLayer*>(item));
    return true;
  }
  std::vector<std::unique_ptr<PKDoItemVectorLayer>> items;
  int rasterCalls = 0;
};

}  // namespace

// Deleting the selected area of a vector layer inside an action deletes the
// lines the application's vector selection setting names, draws the picture
// again and hands the action one undo step that brings the lines back; the
// pixels alone are never edited. A selection over no line leaves no step.
TEST_F(SelCopyDelTest, EraseSelectedAreaWithARecorderKeepsStrokesAndPictureTogether) {
  SelectTypeApp app;
  PKSelectArea selection;
  selection.CreateLayers(nullptr, nullptr, 200, 100, 600.0);
  {
    KxVOffscreenAutoLock lock(selection.GetImage(), 1);
    selection.GetImage()->RectFill(KxRect(0, 0, 150, 100), 0, 0xFF000000u);
  }
  selection.SetAreaRect(KxRect(0, 0, 150, 100));
  auto* bitmap = static_cast<PKBitmapLayer*>(layer.get());
  vector->RedrawVectorRect(KxRect(0, 0, 1600, 800));
  const int inkBefore = Inked();
  const auto before = Extents();
  struct Case {
    int setting;
    std::vector<std::pair<int, int>> left;
  } cases[] = {
      {0, {{1200, 1500}}},           // cut at the selection's border
      {1, {}},                       // whole lines it touches
      {2, {{80, 1500}}},             // whole lines inside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    app.selectType = c.setting;
    KeepingRecorder recorder;
    KxRect erased;
    bitmap->EraseSelectedArea(&selection, &recorder, &erased);
    EXPECT_FALSE(erased.IsRectEmpty());
    EXPECT_EQ(Extents(), c.left);
    EXPECT_LT(Inked(), inkBefore);
    EXPECT_EQ(recorder.rasterCalls, 0);
    ASSERT_EQ(recorder.items.size(), 1u);
    EXPECT_EQ(recorder.items[0]->GetLayerId(), layer->GetId());
    recorder.items[0]->Restore(*vector, PKDoItemVectorLayer::kBefore);
    EXPECT_EQ(Extents(), before);
    EXPECT_EQ(Inked(), inkBefore);
  }
  // The commands' recorder puts the step into the action's group.
  {
    PKDoItemMulti group;
    PKRasterUndoRecorder commandRecorder(nullptr, &group);
    bitmap->EraseSelectedArea(&selection, &commandRecorder, nullptr);
    ASSERT_EQ(group.GetChildCount(), 1);
    auto* step = dynamic_cast<PKDoItemVectorLayer*>(group.GetChild(0));
    ASSERT_NE(step, nullptr);
    step->Restore(*vector, PKDoItemVectorLayer::kBefore);
    EXPECT_EQ(Extents(), before);
  }
  KeepingRecorder recorder;
  selection.SetAreaRect(KxRect());
  KxRect erased;
  bitmap->EraseSelectedArea(&selection, &recorder, &erased);
  EXPECT_TRUE(erased.IsRectEmpty());
  EXPECT_TRUE(recorder.items.empty());
  EXPECT_EQ(Extents(), before);
}

