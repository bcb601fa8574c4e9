// Ordered insertion, removal, the current layer and the work layer, folders
// and their inherited flags, moving blocks of layers, groups.
#include <memory>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKFolderLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Tests the layer array as an ordered list whose entry 0 may be a work layer, with higher entries
// stacked above lower ones. Make creates layers on a shared page and the tests insert them, mostly
// at the end, then move, remove or select them and check both the order and the current layer.
// Folders are not containers here: membership follows from order and folder depth, whereas groups
// hold a child array of their own. RulerObjectTest builds on the same fixture with a set of
// attached and page-level rulers.
class LayerArrayTest : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  // The layer is created with a pointer to the fixture's page and is not inserted; the caller
  // hands it to an array or deletes it.
  PKLayer* Make(uint32_t type, const char* name = "") {
    PKLayer* l = CreateLayer(type, 1, &page);
    l->SetName(name);
    return l;
  }
  // An array with a work layer at entry 0.
  void AddWork() {
    // Has to run before other layers are added: the work layer is appended, and it reaches entry 0
    // only in an empty array.
    auto* work = static_cast<PKBitmapLayer*>(Make(1, "DummyLayer"));
    work->CreateImage(0, 0, 2, 600, "DummyLayer");
    array.InsertLayer(work, 1, -1);
    array.SetHasWorkLayer(1);
  }
  // Declared before the array and so destroyed after it, because the layers were given a pointer
  // to this page.
  PKPageInfo page{600, 1000, 1000};
  PKLayerArray array;
};

}  // namespace

TEST_F(LayerArrayTest, OrderedInsertionFollowsTheStackingOrder) {
  AddWork();
  PKLayer* tmpl = Make(kLayerTemplate, "template");
  // Entry 0 belongs to the work layer, so the lowest place for an ordinary layer is 1.
  EXPECT_EQ(array.InsertLayerOrdered(tmpl, 1, -1), 1);
  EXPECT_EQ(array.InsertLayerOrdered(Make(1, "A"), 1, -1), 2);
  EXPECT_EQ(array.InsertLayerOrdered(Make(kLayerRuler, "ruler"), 1, -1), 2);  // below rasters
  // [work, template, ruler, A]: a new raster goes above A
  EXPECT_EQ(array.InsertLayerOrdered(Make(1, "B"), 1, -1), 4);
  EXPECT_EQ(array.InsertLayerOrdered(Make(kLayerMask, "mask"), 1, -1), 5);
  EXPECT_EQ(array.GetLayer(5)->GetName(), "mask");
  EXPECT_EQ(array.InsertLayerOrdered(Make(kLayerSelectArea, "sel"), 1, -1), 6);
  EXPECT_EQ(array.InsertLayerOrdered(Make(kLayerGrid, "grid"), 1, -1), 2);  // just above the template
  // Explicit positions keep a kind's run together.
  EXPECT_EQ(array.InsertLayerOrdered(Make(1, "C"), 1, 5), 5);
  // Before C came in, entry 5 was B. C takes that entry and pushes B to 6, which is still within
  // the run of rasters.
  const char* order[] = {"DummyLayer", "template", "grid", "ruler", "A", "C", "B", "mask", "sel"};
  ASSERT_EQ(array.GetCount(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(array.GetLayer(i)->GetName(), order[i]) << i;
}

TEST_F(LayerArrayTest, RemovalKeepsTheCurrentLayerValid) {
  AddWork();
  for (int i = 0; i < 5; ++i) array.InsertLayer(Make(1), 1, -1);
  array.SetCurrentLayer(5, 0, 1);
  // The current layer is the last of six entries, so after the removal index 5 would point past
  // the end and the index steps down to 4.
  array.RemoveAtKeepCurrent(5, 1);
  EXPECT_EQ(array.GetCurrentIndex(), 4);
  PKLayerArray small;
  small.SetHasWorkLayer(1);
  small.InsertLayer(Make(1), 1, -1);
  small.InsertLayer(Make(1), 1, -1);
  small.SetCurrentIndex(1);
  // Only entry 0, the work layer's place, is left, so the current index falls back to it.
  small.RemoveAtKeepCurrent(1, 1);
  EXPECT_EQ(small.GetCurrentIndex(), 0);
  // A layer that is not in the array is still deleted when asked; entries stay.
  int before = array.GetCount();
  array.RemoveLayer(Make(1), 1);
  EXPECT_EQ(array.GetCount(), before);
}

TEST_F(LayerArrayTest, WorkLayerFollowsTheCurrentLayer) {
  AddWork();
  auto* a = static_cast<PKBitmapLayer*>(Make(1, "2bit"));
  a->CreateImage(100, 100, 2, 600, "2bit");
  auto* b = static_cast<PKBitmapLayer*>(Make(1, "8bit"));
  b->CreateImage(100, 100, 8, 600, "8bit");
  auto* c = static_cast<PKBitmapLayer*>(Make(1, "8bit too"));
  c->CreateImage(100, 100, 8, 600, "8bit too");
  c->SetOpacity(77);
  c->SetMainColor(0x99);
  array.InsertLayer(a, 1, -1);
  array.InsertLayer(b, 1, -1);
  array.InsertLayer(c, 1, -1);
  array.SetCurrentLayer(1, 0, 1);
  PKLayer* work = array.GetLayer(0);
  EXPECT_EQ(work->GetBitDepth(), 2);
  array.SetCurrentLayer(2, 0, 0);
  // Fetched from the array again, since the change from 2 to 8 bits may have put another layer at
  // entry 0.
  PKLayer* work8 = array.GetLayer(0);
  EXPECT_EQ(work8->GetBitDepth(), 8);
  EXPECT_EQ(work8->GetName(), "DummyLayer");
  EXPECT_EQ(array.GetLayer(2)->IsSelected(), 1);
  EXPECT_EQ(array.GetLayer(1)->IsSelected(), 0);
  array.SetCurrentLayer(3, 0, 0);
  EXPECT_EQ(array.GetLayer(0), work8);  // same resolution, depth and position: kept
  // A work layer that is kept still takes over the opacity and main colour of the new current
  // layer, c.
  EXPECT_EQ(work8->GetOpacity(), 77);
  EXPECT_EQ(work8->GetMainColor(), 0x99u);
}

TEST_F(LayerArrayTest, FolderMembersAndInheritedFlags) {
  PKLayer* below = Make(1, "below");
  PKLayer* m3 = Make(1, "m3");
  PKLayer* m2 = Make(1, "m2");
  PKLayer* m1 = Make(1, "m1");
  PKLayer* folder = Make(kLayerFolder, "folder");
  // Depth and order make the tree: members lie below their folder in the array. The layer named
  // below keeps out of it by ending the run of deeper layers.
  m1->SetFolderDepth(1);
  m2->SetFolderDepth(1);
  m3->SetFolderDepth(2);
  for (PKLayer* l : {below, m3, m2, m1, folder}) array.InsertLayer(l, 1, -1);
  EXPECT_EQ(array.CountFolderMembers(folder, 0), 3);
  // With 1 the folder itself is counted as well: 3 + 1.
  EXPECT_EQ(array.CountFolderMembers(folder, 1), 4);
  // The parent is found by depth and not by type: m2 is a raster, yet as the next layer above with
  // a smaller depth it is the parent of m3.
  EXPECT_EQ(array.GetParentFolder(m3), m2);
  EXPECT_EQ(array.GetParentFolder(m1), folder);
  EXPECT_EQ(array.GetParentFolder(below), nullptr);
  KxTArray<PKLayer*> ancestors;
  EXPECT_EQ(array.CollectAncestorFolders(m3, ancestors), 2);
  // Ancestors come from the innermost outwards.
  EXPECT_EQ(ancestors[0], m2);
  EXPECT_EQ(ancestors[1], folder);
  // A member of another role kind ends the folder.
  m2->SetRoleKind(kLayerRuler);
  PKLayerArray other;
  // m3 and m1 already belong to the fixture's array, so a second owning array would delete them
  // twice.
  other.SetOwnsLayers(0);
  PKLayer* r = Make(kLayerRuler);
  r->SetFolderDepth(1);
  PKLayer* f2 = Make(kLayerFolder);
  other.InsertLayer(m3, 1, -1);
  other.InsertLayer(r, 1, -1);
  other.InsertLayer(m1, 1, -1);
  other.InsertLayer(f2, 1, -1);
  // The count runs down from f2: m1 is counted, r has another role kind and stops it, and m3
  // beneath r is not reached.
  EXPECT_EQ(other.CountFolderMembers(f2, 0), 1);
  // The array does not own its layers, so the two made just for it are freed by hand.
  delete r;
  delete f2;

  folder->SetVisible(0);
  folder->SetLocked(1);
  folder->SetSelected(1);
  // m2 still has the ruler role from above, yet the flags pass it and reach m3.
  array.UpdateInheritedFlags(folder);
  EXPECT_EQ(m3->GetInheritedVisible(), 0);
  EXPECT_EQ(m3->GetInheritedLock(), 1);
  EXPECT_EQ(m3->GetInheritedSelected(), 1);
  // m3's own flag was not touched; the effective visibility comes out 0 through the inherited one.
  EXPECT_EQ(m3->IsVisibleEffective(), 0);
  EXPECT_EQ(below->GetInheritedVisible(), 1);
}

TEST_F(LayerArrayTest, RestoreSelectStatus) {
  AddWork();
  PKLayer* grid = Make(kLayerGrid);
  array.InsertLayer(grid, 1, -1);
  array.SaveSelectStatus();
  array.RestoreSelectStatus();
  EXPECT_EQ(array.GetCurrentIndex(), 1);  // no raster or selection layer: entry 1

  PKLayer* a = Make(1, "a");
  PKLayer* b = Make(1, "b");
  array.InsertLayer(a, 1, -1);
  array.InsertLayer(b, 1, -1);
  // Entries are work, grid, a, b, so index 3 is b. Selecting a as well gives the save two selected
  // layers to remember.
  array.SetCurrentLayer(3, 0, 1);
  a->SetSelected(1);
  array.SaveSelectStatus();
  // Makes the grid current and changes the selection, so that the restore has something to undo.
  array.SetCurrentLayer(1, 0, 0);
  b->SetVisible(0);
  array.RestoreSelectStatus();
  EXPECT_EQ(array.GetCurrentLayer(), b);
  // b was hidden after the save; restoring it as the current layer shows it again.
  EXPECT_EQ(b->IsVisible(), 1);
  EXPECT_EQ(a->IsSelected(), 1);
  EXPECT_EQ(grid->IsSelected(), 0);
}

// A view that records the refreshes a restore asks for and which layer was
// current when the palette was asked to show it.
struct RefreshView : PKPageViewBase {
  // Keeps the order of the calls, not just their number.
  std::vector<std::string> calls;
  PKLayer* paletteCurrent = nullptr;
  void RedrawPageWindow() override { calls.push_back("window"); }
  void RefreshLayerPalette() override {
    calls.push_back("palette");
    // Read at the moment of the call: a palette refresh that came before the restore would record
    // a instead of b.
    paletteCurrent = layerArray ? layerArray->GetCurrentLayer() : nullptr;
  }
};

TEST_F(LayerArrayTest, RestoreAndRefreshRedrawsTheWindowAndPaletteAfterRestoring) {
  AddWork();
  PKLayer* a = Make(1, "a");
  PKLayer* b = Make(1, "b");
  array.InsertLayer(a, 1, -1);
  array.InsertLayer(b, 1, -1);
  array.SetCurrentLayer(2, 0, 1);
  array.SaveSelectStatus();
  array.SetCurrentLayer(1, 0, 0);
  RefreshView view;
  view.layerArray = &array;
  array.RestoreAndRefresh(&view);
  EXPECT_EQ(array.GetCurrentLayer(), b);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"window", "palette"}));
  EXPECT_EQ(view.paletteCurrent, b);  // the palette is refreshed after the restore
  // Without a view the states are restored alone.
  array.SaveSelectStatus();
  array.SetCurrentLayer(1, 0, 0);
  array.RestoreAndRefresh(nullptr);
  EXPECT_EQ(array.GetCurrentLayer(), b);
}

// [frame (attached to v3), ruler (attached to v3), v3, lone ruler], each ruler
// layer with objects of the special-ruler keys 4, 5 and 6.
class RulerObjectTest : public LayerArrayTest {
protected:
  // The base SetUp has to come first, as it prepares the pool before layers are made.
  void SetUp() override {
    LayerArrayTest::SetUp();
    v3 = static_cast<PKFolderLayer*>(Make(5, "v3"));
    ruler = static_cast<PKRulerLayer*>(v3->CreateAttachedRuler(0x2000001));
    frame = static_cast<PKRulerLayer*>(v3->CreateAttachedRuler(0x400001));
    lone = static_cast<PKRulerLayer*>(Make(kLayerRuler, "lone"));
    // Depth 0 puts this ruler at page level, in contrast to the two attached to v3.
    lone->SetFolderDepth(0);
    // Attached rulers go in before their holder, so they lie directly below it in the array.
    array.InsertLayer(frame, 1, -1);
    array.InsertLayer(ruler, 1, -1);
    array.InsertLayer(v3, 1, -1);
    array.InsertLayer(lone, 1, -1);
    // A plain object of the vanishing-point kind stands in for that ruler.
    rulerVanish = new PKRulerObject(kRulerVanishV3);
    ruler->AddObject(rulerVanish);
    rulerRadial = ruler->AddRulerObject(4);
    frameRadial = frame->AddRulerObject(4);
    loneRadial = lone->AddRulerObject(4);
    loneParallel = lone->AddRulerObject(5);
    // Selects one object in an attached ruler and one in the lone ruler; the frame's object stays
    // unselected, which the counts and lists below rely on.
    PKRulerLayer::SetObjectSelected(rulerRadial, 1);
    PKRulerLayer::SetObjectSelected(loneRadial, 1);
  }
  std::vector<PKRulerObject*> Collect(int key, int onlySelected) {
    KxTArray<PKRulerObject*> out;
    const int n = array.CollectRulerObjects(out, key, onlySelected);
    // The returned count has to agree with the list, which starts empty here.
    EXPECT_EQ(n, out.GetCount());
    return std::vector<PKRulerObject*>(out.begin(), out.end());
  }
  PKFolderLayer* v3 = nullptr;
  PKRulerLayer *ruler = nullptr, *frame = nullptr, *lone = nullptr;
  PKRulerObject *rulerVanish, *rulerRadial, *frameRadial, *loneRadial, *loneParallel;
};

TEST_F(RulerObjectTest, CountsObjectsOfAKeyInTheVisibleActiveRulers) {
  EXPECT_EQ(array.CountRulerObjects(4, 0), 3);
  EXPECT_EQ(array.CountRulerObjects(4, 1), 2);
  // Key 6 finds the object made with kRulerVanishV3.
  EXPECT_EQ(array.CountRulerObjects(6, 0), 1);
  EXPECT_EQ(array.CountRulerObjects(6, 1), 0);
  EXPECT_EQ(array.CountRulerObjects(2, 0), 0);
  lone->SetVisible(0);  // a hidden ruler layer is not active
  // Hiding lone takes away one of three objects, and one of the two selected ones.
  EXPECT_EQ(array.CountRulerObjects(4, 0), 2);
  EXPECT_EQ(array.CountRulerObjects(4, 1), 1);
}

TEST_F(RulerObjectTest, SelectingAnObjectDeselectsEveryOther) {
  array.SelectRulerObject(loneParallel);
  EXPECT_EQ(loneParallel->IsSelected(), 1);
  for (PKRulerObject* o : {rulerVanish, rulerRadial, frameRadial, loneRadial}) EXPECT_EQ(o->IsSelected(), 0);
  EXPECT_EQ(array.CountRulerObjects(4, 1), 0);
  EXPECT_EQ(array.CountRulerObjects(5, 1), 1);
  // Objects of a hidden ruler layer are left as they are.
  PKRulerLayer::SetObjectSelected(frameRadial, 1);
  // Hidden only after its object was selected, so the next call has a selected object that it must
  // pass over.
  frame->SetVisible(0);
  array.SelectRulerObject(rulerRadial);
  EXPECT_EQ(frameRadial->IsSelected(), 1);
  EXPECT_EQ(loneParallel->IsSelected(), 0);
}

TEST_F(RulerObjectTest, CollectsTheCurrentLayersRulersWithAttachedOnesOnlyWhenSelected) {
  // With 1 as the second argument v3 becomes current without being selected; the calls with 0 in
  // the other tests select the layer too.
  array.SetCurrentLayer(array.IndexOf(v3), 1, 1);
  // Neither the attached rulers nor their holder are selected: only the page-level ruler.
  EXPECT_EQ(Collect(4, 0), (std::vector<PKRulerObject*>{loneRadial}));
  v3->SetSelected(1);
  // The attached ruler comes before the frame although it lies above it in the array, and the
  // page-level ruler follows both.
  EXPECT_EQ(Collect(4, 0), (std::vector<PKRulerObject*>{rulerRadial, frameRadial, loneRadial}));
  // The frame's object drops out because it was not selected in SetUp.
  EXPECT_EQ(Collect(4, 1), (std::vector<PKRulerObject*>{rulerRadial, loneRadial}));
  v3->SetSelected(0);
  frame->SetSelected(1);  // an attached ruler selected by itself
  EXPECT_EQ(Collect(4, 0), (std::vector<PKRulerObject*>{frameRadial, loneRadial}));
  // A ruler layer that is current comes last.
  v3->SetSelected(1);
  array.SetCurrentLayer(array.IndexOf(lone), 1, 1);
  EXPECT_EQ(Collect(4, 0), (std::vector<PKRulerObject*>{rulerRadial, frameRadial, loneRadial}));
  EXPECT_EQ(Collect(6, 0), (std::vector<PKRulerObject*>{rulerVanish}));
  EXPECT_EQ(Collect(5, 1), (std::vector<PKRulerObject*>{}));
}

TEST_F(LayerArrayTest, MoveSelectedBlockAndDepths) {
  const char* names[] = {"r0", "r1", "r2", "r3", "r4"};
  PKLayer* layers[5];
  for (int i = 0; i < 5; ++i) array.InsertLayer(layers[i] = Make(1, names[i]), 1, -1);
  layers[1]->SetSelected(1);
  layers[2]->SetSelected(1);
  array.SetCurrentIndex(1);
  // What moves is the selection, as one block: r1 and r2 go from entries 1 and 2 to 3 and 4 and
  // keep their order.
  array.MoveLayer(1, 4, 1);  // move up above r4
  const char* order[] = {"r0", "r3", "r4", "r1", "r2"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(array.GetLayer(i)->GetName(), order[i]) << i;
  // The current index has to follow its layer: r1 was at 1 and is now at 3.
  EXPECT_EQ(array.GetCurrentLayer(), layers[1]);
  // Moving into an open folder takes the folder's member depth.
  PKLayerArray f;
  PKLayer* x = Make(1, "x");
  PKLayer* member = Make(1, "member");
  PKLayer* folder = Make(kLayerFolder, "folder");
  folder->SetRoleKind(1);
  member->SetFolderDepth(1);
  f.InsertLayer(x, 1, -1);
  f.InsertLayer(member, 1, -1);
  f.InsertLayer(folder, 1, -1);
  x->SetSelected(1);
  // x starts at entry 0 and is found by its selection. Afterwards the order is member, x, folder.
  f.MoveLayer(1, 1, 0);  // above the member, below the folder
  EXPECT_EQ(f.GetLayer(1), x);
  // x had not been given a depth; it takes 1 from its new place among the folder's members.
  EXPECT_EQ(x->GetFolderDepth(), 1);
}

TEST_F(LayerArrayTest, GroupsAreSearchedDepthFirst) {
  PKLayer* group = Make(kLayerGroup, "group");
  PKLayer* inner = Make(kLayerPanel, "panel");
  PKLayer* child = Make(1, "child");
  PKLayer* deep = Make(1, "deep");
  inner->GetChildArray()->InsertLayer(deep, 1, -1);
  group->GetChildArray()->InsertLayer(child, 1, -1);
  group->GetChildArray()->InsertLayer(inner, 1, -1);
  array.InsertLayer(Make(1, "top"), 1, -1);
  array.InsertLayer(group, 1, -1);
  EXPECT_EQ(array.FindById(deep->GetId()), deep);
  // A child array is returned for the id of a layer that holds one; a raster's id gives null.
  EXPECT_EQ(array.FindChildArrayById(group->GetId()), group->GetChildArray());
  EXPECT_EQ(array.FindChildArrayById(child->GetId()), nullptr);
  int32_t groupId = 0;
  // Returns the array that directly holds the id and reports the group owning that array, or -1
  // when it is the array searched from.
  EXPECT_EQ(PKLayerArray::FindArrayHoldingId(&array, deep->GetId(), groupId), inner->GetChildArray());
  EXPECT_EQ(groupId, inner->GetId());
  EXPECT_EQ(PKLayerArray::FindArrayHoldingId(&array, group->GetId(), groupId), &array);
  EXPECT_EQ(groupId, -1);
  EXPECT_EQ(group->CountLayers(), 2);
  // The group was made as kLayerGroup but answers as a panel layer with a panel inside it.
  EXPECT_EQ(group->IsPanelLayer(), 1);
  // Called on the top array although the layer lies two levels down.
  array.RemoveLayerDeep(deep, 1);
  EXPECT_EQ(inner->GetChildArray()->GetCount(), 0);
  EXPECT_EQ(array.FindById(child->GetId()), child);
}

TEST_F(LayerArrayTest, ActiveRulers) {
  auto* v3 = static_cast<PKFolderLayer*>(Make(5, "v3"));
  PKLayer* ruler = v3->CreateAttachedRuler(kLayerRuler);
  PKLayer* frame = v3->CreateAttachedRuler(kLayerFrameLine);
  PKLayer* lone = Make(kLayerRuler, "lone");
  lone->SetFolderDepth(0);
  array.InsertLayer(frame, 1, -1);
  array.InsertLayer(ruler, 1, -1);
  array.InsertLayer(v3, 1, -1);
  array.InsertLayer(lone, 1, -1);
  KxTArray<PKLayer*> out;
  // The return value is not the number found: it is 1 while three layers are collected.
  EXPECT_EQ(array.CollectActiveRulerLayers(out), 1);
  EXPECT_EQ(out.GetCount(), 3);  // rulers draw their own image
  KxTArray<PKLayer*> of;
  array.CollectRulerLayersOf(of, v3);
  // The lone page-level ruler counts for v3 as well, which makes three; the attached layers alone
  // are two.
  EXPECT_EQ(of.GetCount(), 3);
  EXPECT_EQ(of[0], ruler);
  KxTArray<PKLayer*> attached;
  EXPECT_EQ(array.CollectAttachedLayers(v3, 0, attached), 2);
}
