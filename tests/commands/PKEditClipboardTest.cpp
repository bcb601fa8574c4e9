// Cut, copy, clear, paste and paste transparent through the layer clipboard on
// real pages: what goes into the clipboard, what the page keeps, undo and redo
// to the same layers and pixels, the refusals, failures halfway that leave the
// page whole, and the steps recorded and played on a fresh page.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "LayerDump.h"
#include "RecordingPalette.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionSet.h"
#include "PKActionSetManager.h"
#include "PKBitmapLayer.h"
#include "PKCommandAdministration.h"
#include "PKCommandBase.h"
#include "PKCommandContext.h"
#include "PKLayerClipboard.h"
#include "PKPageInfo.h"
#include "PKRasterDrawEntry.h"
#include "PKLayerFactory.h"
#include "PKTextFolderLayer.h"
#include "PKTextGroupLayer.h"
#include "PKUndoManager.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The application's clipboard as the commands see it: owned layers, the
// copied area and resolution, the source page's geometry.
class TestClipboard : public PKLayerClipboard {
public:
  void Reset(const PKPageInfo& pageInfo) override {
    items.clear();
    info = pageInfo;
    area = KxRect();
    resolution = 0.0;
  }
  void Add(PKLayer* layer) override {
    layer->SetPageInfo(&info);
    items.emplace_back(layer);
  }
  int GetItemCount() const override { return static_cast<int>(items.size()); }
  PKLayer* GetItem(int index) const override { return items.at(static_cast<size_t>(index)).get(); }
  double GetMaxResolution(int forOutput) const override {
    double best = 0.0;
    for (const auto& l : items) best = std::max(best, l->GetOutputResolution(forOutput));
    return best;
  }
  bool HasPanelLayer() const override { return Has(kLayerPanel); }
  bool HasMaskLayer() const override { return Has(kLayerMask); }
  KxRect GetArea() const override { return area; }
  void SetArea(const KxRect& a) override { area = a; }
  double GetResolution() const override { return resolution; }
  void SetResolution(double r) override { resolution = r; }

  bool Has(uint32_t type) const {
    for (const auto& l : items)
      if (l->GetTypeCode() == type) return true;
    return false;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& l : items) out.push_back(l->GetName().GetStr());
    return out;
  }
  std::vector<std::unique_ptr<PKLayer>> items;
  PKPageInfo info;
  KxRect area;
  double resolution = 0.0;
};

// A drawing layer that fails when it is copied, to break a command halfway.
class FailingLayer : public PKBitmapLayer {
public:
  PKLayer* CopySelectedArea(PKSelectAreaBase*) override { throw std::bad_alloc(); }
  PKLayer* CloneForDocument(int, const PKCloneTarget&, const KxRect*, const char*) override {
    throw std::bad_alloc();
  }
};

class ClipboardTest : public ::testing::Test {
protected:
  ClipboardTest() : m_scope(pkServicesChanged([this](PKServices& s) { s.layerRenderer = &renderer; })) {}
  void SetUp() override {
    host.clipboard = &clipboard;
    page.Show();
    ASSERT_EQ(admin.RegisterAll(), 1);
  }
  PKLayer* AddDrawing(CommandPage& on, const char* name, const KxRect& square, uint32_t color = 0xFF000000u) {
    PKLayer* layer = on.doc->AddLayer(0, 0, 2, 600.0, name, kLayerRasterV3, 1);
    EXPECT_NE(layer, nullptr);
    on.doc->InsertLayer(layer, -1, 0);
    if (!square.IsRectEmpty()) layer->GetImage()->RectFill(square, 0, color);
    on.view.SyncLayerArray();
    return layer;
  }
  void SelectLayers(CommandPage& on, const std::vector<PKLayer*>& layers) {
    PKLayerArray* list = on.doc->GetActiveLayerArray();
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
    for (PKLayer* l : layers) l->SetSelected(1);
    if (!layers.empty()) list->SetCurrentLayerByPointer(layers.back(), 1, 0);
  }
  int Run(int number, int mode = 0) {
    PKCommandContext context;
    host.GetTopDocWindow(context);
    context.mode = mode;
    return admin.Execute(&context, number);
  }
  int Steps() { return page.doc->GetUndoManager()->GetUndoCount(); }
  std::vector<std::string> Layers() { return PageLayers(page.doc.get()); }
  std::string LastAlert() const {
    return alerts.shown.empty() ? "" : pkAnsiToUtf8(alerts.shown.back().text.c_str());
  }

  PKRasterDrawEntry renderer;
  TestClipboard clipboard;
  TestHost host;
  AlertLog alerts;
  PKServicesScope m_scope;
  CommandPage page;
  PKCommandAdministration admin;
};

TEST_F(ClipboardTest, CutTakesTheSelectedPixelsOfEachLayerAndUndoesAsOneStep) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 300, 300));
  PKLayer* b = AddDrawing(page, "b", KxRect(200, 200, 400, 400));
  page.Select(KxRect(150, 150, 250, 250));
  SelectLayers(page, {a, b});
  const auto before = Layers();
  const int steps = Steps();

  ASSERT_EQ(Run(101), 1);
  // Top first: b above a.
  EXPECT_EQ(clipboard.Names(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(clipboard.GetArea(), KxRect(150, 150, 250, 250));
  EXPECT_EQ(clipboard.GetResolution(), 600.0);
  EXPECT_EQ(CountSet(clipboard.GetItem(0)), 50 * 50);
  EXPECT_EQ(CountSet(clipboard.GetItem(1)), 100 * 100);
  EXPECT_EQ(PixelValue(a, 160, 160), 0);
  EXPECT_EQ(Steps(), steps + 1);
  const auto cut = Layers();
  EXPECT_NE(cut, before);

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(), cut);
}

TEST_F(ClipboardTest, CopyLeavesThePageAloneAndClearErasesWithoutTouchingTheClipboard) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 300, 300));
  page.Select(KxRect(0, 0, 200, 200));
  SelectLayers(page, {a});
  const auto before = Layers();
  const int steps = Steps();
  ASSERT_EQ(Run(102), 1);
  ASSERT_EQ(clipboard.GetItemCount(), 1);
  EXPECT_EQ(CountSet(clipboard.GetItem(0)), 100 * 100);
  EXPECT_EQ(Layers(), before);
  EXPECT_EQ(Steps(), steps);

  ASSERT_EQ(Run(105), 1);
  EXPECT_EQ(clipboard.GetItemCount(), 1);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(PixelValue(a, 150, 150), 0);
  EXPECT_NE(PixelValue(a, 250, 250), 0);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(), before);

  // Clearing with only a ruler selected still answers 1 but stores no step.
  PKLayer* ruler = CreateLayer(kLayerRuler, -1, page.doc->GetPageInfo());
  ruler->SetName("r");
  page.doc->InsertLayer(ruler, -1, 0);
  page.view.SyncLayerArray();
  SelectLayers(page, {ruler});
  const auto cleared = Layers();
  ASSERT_EQ(Run(105), 1);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(Layers(), cleared);
}

TEST_F(ClipboardTest, CopySkipsBalloonsMadeFromRulersAndSaysSoOnce) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 300, 300));
  std::vector<PKLayer*> selected{a};
  for (const char* name : {"ruler balloon 1", "plain balloon", "ruler balloon 2"}) {
    auto* balloon = new PKTextGroupLayer();
    // A balloon whose frame was made from a ruler layer holds that ruler layer.
    if (std::string(name).find("ruler") == 0) balloon->AddChildOnTop(CreateLayer(kLayerRuler, -1, nullptr));
    ASSERT_EQ(balloon->GetTypeCode(), uint32_t(kLayerTextGroup));
    balloon->SetName(name);
    page.doc->InsertLayer(balloon, -1, 0);
    selected.push_back(balloon);
  }
  page.view.SyncLayerArray();
  page.Select(KxRect(0, 0, 200, 200));
  SelectLayers(page, selected);
  ASSERT_EQ(Run(102), 1);
  EXPECT_EQ(clipboard.Names(), (std::vector<std::string>{"plain balloon", "a"}));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(LastAlert(), "这个对话框材料从尺子图层建立的。从尺子图层建立的对话框材料的不能拷贝。");

  // Only such balloons: nothing copied, still said once.
  SelectLayers(page, {selected[1], selected[3]});
  EXPECT_EQ(Run(102), 0);
  EXPECT_EQ(alerts.shown.size(), 2u);
}

TEST_F(ClipboardTest, ModeThreeAndNoClipboardDoNothing) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 300, 300));
  page.Select(KxRect(0, 0, 200, 200));
  SelectLayers(page, {a});
  ASSERT_EQ(Run(102), 1);
  const auto before = Layers();
  const int steps = Steps();
  for (int number : {101, 102, 105}) {
    EXPECT_EQ(Run(number, 3), 0) << number;
    EXPECT_EQ(Layers(), before) << number;
    EXPECT_EQ(clipboard.GetItemCount(), 1) << number;
  }
  host.clipboard = nullptr;
  for (int number : {101, 102, 103, 104}) EXPECT_EQ(Run(number), 0) << number;
  EXPECT_EQ(Layers(), before);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(ClipboardTest, PasteKeepsTheClipboardOrderAboveTheCurrentLayerAndUndoesWhole) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 140, 140));
  PKLayer* b = AddDrawing(page, "b", KxRect(200, 200, 240, 240));
  PKLayer* c = AddDrawing(page, "c", KxRect(300, 300, 340, 340));
  PKLayer* top = AddDrawing(page, "top", KxRect(0, 0, 10, 10));
  page.Select(KxRect(0, 0, 1200, 1600));
  SelectLayers(page, {a, b, c});
  ASSERT_EQ(Run(102), 1);
  ASSERT_EQ(clipboard.Names(), (std::vector<std::string>{"c", "b", "a"}));

  SelectLayers(page, {a});  // current: a
  const auto before = Layers();
  const int steps = Steps();
  ASSERT_EQ(Run(103), 1);
  EXPECT_EQ(Steps(), steps + 1);
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  const int at = list->IndexOf(a);
  ASSERT_EQ(list->IndexOf(top), at + 6);
  const std::string suffix = PKBitmapLayer::GetCopySuffix().GetStr();
  // Directly above a, bottom up: a, b, c copies; the topmost copy of c lies highest.
  for (int k = 0; k < 3; ++k) {
    PKLayer* copy = list->GetLayer(at + 1 + k);
    EXPECT_EQ(std::string(copy->GetName().GetStr()), std::string(1, "abc"[k]) + suffix);
    EXPECT_TRUE(copy->IsSelected());
    EXPECT_EQ(Pixels(copy), Pixels(list->GetLayer(list->IndexOf(k == 0 ? a : k == 1 ? b : c))));
  }
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(page.doc->GetCurrentLayer(), list->GetLayer(at + 3));  // the first pasted: c's copy
  EXPECT_EQ(clipboard.GetItemCount(), 3);  // a paste keeps the clipboard
  const auto pasted = Layers();

  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(Layers(), pasted);
}

// A paste while a closed text folder is current lands above the folder at
// its depth, not among its members, where the folder's merged picture would
// hide it; the folder stays closed with its picture, and the undo takes the
// paste away alone.
TEST_F(ClipboardTest, PasteOverAClosedTextFolderLandsAboveItAndLeavesItClosed) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 140, 140));
  PKLayer* inside = AddDrawing(page, "inside", KxRect(300, 300, 340, 340));
  inside->SetFolderDepth(1);
  auto* folder = dynamic_cast<PKTextFolderLayer*>(CreateLayer(kLayerTextFolder, -1, page.doc->GetPageInfo()));
  ASSERT_NE(folder, nullptr);
  page.doc->InsertLayer(folder, -1, 0);
  page.view.SyncLayerArray();
  PKLayerArray* list = page.doc->GetActiveLayerArray();
  ASSERT_EQ(folder->ToggleOpenInArray(list), 1);
  ASSERT_EQ(folder->IsOpen(), 0);
  ASSERT_NE(folder->GetImage(), nullptr);
  const std::string picture = Pixels(folder);
  page.Select(KxRect(0, 0, 1200, 1600));
  SelectLayers(page, {a});
  ASSERT_EQ(Run(102), 1);

  SelectLayers(page, {folder});
  const auto before = Layers();
  ASSERT_EQ(Run(103), 1);
  const int at = list->IndexOf(folder);
  ASSERT_EQ(list->GetCount(), at + 2);
  PKLayer* copy = list->GetLayer(at + 1);
  EXPECT_EQ(Pixels(copy), Pixels(a));
  EXPECT_EQ(copy->GetFolderDepth(), folder->GetFolderDepth());
  EXPECT_EQ(list->IndexOf(inside), at - 1);
  EXPECT_EQ(inside->GetFolderDepth(), 1);
  EXPECT_EQ(folder->IsOpen(), 0);
  EXPECT_EQ(Pixels(folder), picture);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(), before);
  EXPECT_EQ(folder->IsOpen(), 0);
}

TEST_F(ClipboardTest, PastedContentOffTheFrameIsBroughtToItsCentre) {
  struct Case {
    const char* what;
    KxPoint at;     // page pixels of the copied layer's square (100 x 100)
    bool centred;   // moved to the page's centre, else left where it was
  } cases[] = {
      {"wholly outside", KxPoint(2000, 2000), true},
      {"one pixel on the page", KxPoint(1199, 1599), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clipboard.Reset(*page.doc->GetPageInfo());
    clipboard.SetResolution(600.0);
    PKLayer* source = page.doc->AddLayer(0, 0, 2, 600.0, "far", kLayerRasterV3, 1);
    ASSERT_NE(source, nullptr);
    source->GetImage()->RectFill(KxRect(0, 0, 100, 100), 0, 0xFF000000u);
    source->SetPosition(c.at.x * 2, c.at.y * 2);  // position units: 1200 dpi
    clipboard.Add(source);
    const KxRect copied = source->GetContentRect();
    ASSERT_EQ(copied, KxRect(c.at.x, c.at.y, c.at.x + 100, c.at.y + 100));
    ASSERT_EQ(Run(103), 1);
    const KxRect pasted = page.doc->GetCurrentLayer()->GetContentRect();
    if (c.centred)
      EXPECT_EQ(pasted, KxRect(550, 750, 650, 850));
    else
      EXPECT_EQ(pasted, copied);
  }
}

TEST_F(ClipboardTest, PasteRefusalsLeavePageAndClipboardAlone) {
  AddDrawing(page, "a", KxRect(0, 0, 10, 10));
  const auto before = Layers();
  const int steps = Steps();

  // A mask layer needs an opened panel.
  clipboard.Reset(*page.doc->GetPageInfo());
  clipboard.Add(CreateLayer(kLayerMask, -1, page.doc->GetPageInfo()));
  EXPECT_EQ(Run(103), 0);
  EXPECT_NE(LastAlert().find("遮罩图层只能在格群组图层内建立"), std::string::npos) << LastAlert();

  // Finer than the page: the question, answered Cancel.
  clipboard.Reset(*page.doc->GetPageInfo());
  PKLayer* fine = page.doc->AddLayer(0, 0, 2, 1200.0, "fine", kLayerRasterV3, 1);
  ASSERT_NE(fine, nullptr);
  clipboard.Add(fine);
  alerts.answers.push_back(IDCANCEL);
  const size_t shown = alerts.shown.size();
  EXPECT_EQ(Run(103), 0);
  EXPECT_EQ(alerts.shown.size(), shown + 1);
  EXPECT_EQ(Layers(), before);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(clipboard.GetItemCount(), 1);
}

TEST_F(ClipboardTest, RulersPastedOntoADrawingLayerSwitchItsRulersToLayersUntilUndone) {
  PKLayer* a = AddDrawing(page, "a", KxRect(0, 0, 10, 10));
  ASSERT_TRUE(a->CanHoldRulers());
  ASSERT_EQ(a->GetRulerAsLayer(), 0);
  SelectLayers(page, {a});
  clipboard.Reset(*page.doc->GetPageInfo());
  PKLayer* ruler = CreateLayer(kLayerRuler, -1, page.doc->GetPageInfo());
  ruler->SetName("r");
  clipboard.Add(ruler);
  const auto before = Layers();
  ASSERT_EQ(Run(103), 1);
  EXPECT_EQ(a->GetRulerAsLayer(), 1);
  EXPECT_EQ(ruler->GetRoleKind(), a->GetRoleKind());
  EXPECT_EQ(Layers().size(), before.size() + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(a->GetRulerAsLayer(), 0);
  EXPECT_EQ(Layers(), before);
  ASSERT_EQ(page.doc->Redo(), 1);
  EXPECT_EQ(a->GetRulerAsLayer(), 1);
}

TEST_F(ClipboardTest, PasteTransparentDropsTheWhiteOfTwoBitLayers) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 200, 200));
  a->GetImage()->RectFill(KxRect(300, 300, 400, 400), 0, 0xFFFFFFFFu);  // white
  page.Select(KxRect(0, 0, 600, 600));
  SelectLayers(page, {a});
  ASSERT_EQ(Run(102), 1);
  ASSERT_EQ(Run(103), 1);
  EXPECT_EQ(CountSet(page.doc->GetCurrentLayer()), 2 * 100 * 100);
  ASSERT_EQ(page.doc->Undo(), 1);
  SelectLayers(page, {a});
  const int steps = Steps();
  ASSERT_EQ(Run(104), 1);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(CountSet(page.doc->GetCurrentLayer()), 100 * 100);
  EXPECT_EQ(PixelValue(page.doc->GetCurrentLayer(), 350, 350), 0);
}

TEST_F(ClipboardTest, AFailureHalfwayLeavesOneWholeStepOrThePageAsItWas) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 300, 300));
  auto* failing = new FailingLayer;
  failing->SetTypeCode(kLayerRasterV3);
  failing->SetPageInfo(page.doc->GetPageInfo());
  failing->SetName("failing");
  page.doc->InsertLayer(failing, page.doc->GetActiveLayerArray()->IndexOf(a), 0);  // below a: visited after it
  page.view.SyncLayerArray();
  page.Select(KxRect(150, 150, 250, 250));
  SelectLayers(page, {failing, a});
  const auto before = Layers();
  const int steps = Steps();

  // Cut erases a, then fails on the layer below: the erase is one undo step.
  EXPECT_EQ(Run(101), 1);
  EXPECT_EQ(clipboard.Names(), std::vector<std::string>{"a"});
  EXPECT_EQ(Steps(), steps + 1);
  ASSERT_EQ(page.doc->Undo(), 1);
  EXPECT_EQ(Layers(), before);

  // Paste fails on its second layer: the first is taken out again.
  clipboard.Reset(*page.doc->GetPageInfo());
  PKLayer* good = page.doc->AddLayer(0, 0, 2, 600.0, "good", kLayerRasterV3, 1);
  clipboard.Add(good);
  auto* bad = new FailingLayer;
  bad->SetTypeCode(kLayerRasterV3);
  clipboard.Add(bad);
  const int undone = Steps();
  EXPECT_EQ(Run(103), 0);
  EXPECT_EQ(Layers(), before);
  EXPECT_EQ(Steps(), undone);
}

class ClipboardActionTest : public ClipboardTest {
protected:
  RecordingPalette recording{host, "clipactions", "clip"};
};

TEST_F(ClipboardActionTest, CopyAndPasteRecordedPlayOnAFreshPage) {
  PKLayer* a = AddDrawing(page, "a", KxRect(100, 100, 300, 300));
  page.Select(KxRect(0, 0, 200, 200));
  SelectLayers(page, {a});
  recording.Record(1);
  ASSERT_EQ(Run(102), 1);
  ASSERT_EQ(Run(103), 1);
  ASSERT_EQ(Run(105), 1);
  recording.Record(0);
  PKAction* action = recording.Action();
  ASSERT_EQ(action->GetCount(), 3);
  EXPECT_EQ(action->GetItem(0)->command->GetNumber(), 102);
  EXPECT_EQ(action->GetItem(1)->command->GetNumber(), 103);
  EXPECT_EQ(action->GetItem(2)->command->GetNumber(), 105);
  ASSERT_TRUE(recording.palette->GetManager()->SaveModified());
  const std::string copied = Pixels(page.doc->GetCurrentLayer());

  std::unique_ptr<PKActionPalette> player = recording.ReadBack();
  page.window.reset();
  CommandPage fresh;
  fresh.Show();
  PKLayer* x = AddDrawing(fresh, "x", KxRect(100, 100, 300, 300));
  fresh.Select(KxRect(0, 0, 200, 200));
  SelectLayers(fresh, {x});
  player->Select(0, -1);
  player->PlayActions();
  // The copy lies above x; the clear then erased the copy's selected pixels.
  PKLayerArray* list = fresh.doc->GetActiveLayerArray();
  ASSERT_EQ(list->IndexOf(x) + 1, list->GetCount() - 1);
  PKLayer* pasted = list->GetLayer(list->GetCount() - 1);
  EXPECT_EQ(Pixels(pasted), copied);
  EXPECT_EQ(PixelValue(pasted, 150, 150), 0);
  EXPECT_NE(PixelValue(x, 150, 150), 0);
  recording.Restore();
}

}  // namespace
