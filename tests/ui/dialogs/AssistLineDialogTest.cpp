// The assist-line dialog of a vanishing point: how it opens, its live changes
// of the ruler, "all points" taken back, Cancel putting the ruler back, and
// OK keeping one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxVirtualMemory.h"
#include "PKDoItem.h"
#include "PKEditContext.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "PKUndoManager.h"
#include "PKWAssistLineDlg.h"
#include "TemplateLibrary.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using Info = PKRulerVanishV3::_VANISHPOINTINFO2;

namespace {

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

struct AssistLines : pktest::DialogTest {
  KeptItemsFactory history;
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKPageDocument> doc;
  pktest::HostWindow host{400, 300};
  PKRulerLayer* layer = nullptr;
  PKRulerVanishV3* ruler = nullptr;

  void SetUp() override {
    pktest::DialogTest::SetUp();
    kxCreateVirtualMemoryInFolder(1, 20, nullptr);
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.layerRenderer = pktest::DocumentServices().layerRenderer;
      s.undoManagers = &history;
    }));
    doc = std::make_unique<PKPageDocument>();
    doc->SetupNewPage(pktest::PageOf(182, 257, 600));
    layer = static_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, doc->GetPageInfo()));
    ASSERT_NE(layer, nullptr);
    ruler = new PKRulerVanishV3;
    // Point 1 shows its lines every 10 degrees in red; the others hide theirs.
    Info p = ruler->GetEntry(1);
    p.showAssist = 1;
    p.assistInterval = 10;
    p.assistColor = 0xFF0000FFu;
    ruler->SetVanishPoint(p, 1);
    layer->AddObject(ruler);
    doc->GetLayers().InsertLayer(layer, 1, -1);
  }
  void TearDown() override {
    doc.reset();
    scope.reset();
    pktest::DialogTest::TearDown();
  }
  std::unique_ptr<PKWAssistLineDlg> Open(int point) {
    auto dialog = std::make_unique<PKWAssistLineDlg>();
    dialog->m_targetDocument = doc.get();
    dialog->SetTarget(layer, ruler, point);
    EXPECT_EQ(dialog->Create(host.hwnd), 1);
    return dialog;
  }
  HWND Item(PKWAssistLineDlg& d, int id) { return GetDlgItem(d.GetHandle(), id); }
  int Checked(PKWAssistLineDlg& d, int id) { return IsDlgButtonChecked(d.GetHandle(), id) == BST_CHECKED; }
  // The ruler in the layer now (an undo step puts copies in).
  PKRulerVanishV3* Ruler() { return dynamic_cast<PKRulerVanishV3*>(layer->GetObjectAt(0)); }
};

TEST_F(AssistLines, OpensOnThePointsSettings) {
  struct Case {
    int point;
    bool shown;
    const char* interval;
  } cases[] = {{0, false, "5.00"}, {1, true, "10.00"}};
  for (const Case& c : cases) {
    auto d = Open(c.point);
    EXPECT_EQ(Checked(*d, PKWAssistLineDlg::kHideId), !c.shown) << c.point;
    EXPECT_EQ(Checked(*d, PKWAssistLineDlg::kShowId), c.shown) << c.point;
    for (int id : {PKWAssistLineDlg::kIntervalId, PKWAssistLineDlg::kSliderButtonId, PKWAssistLineDlg::kColorId})
      EXPECT_EQ(IsWindowEnabled(Item(*d, id)) != 0, c.shown) << c.point << " " << id;
    EXPECT_EQ(pktest::ItemText(d->GetHandle(), PKWAssistLineDlg::kIntervalId), c.interval);
    pktest::Click(d->GetHandle(), IDCANCEL);
  }
}

TEST_F(AssistLines, ChangesShowAtOnceAndCancelPutsTheRulerBack) {
  auto d = Open(1);
  pktest::TypeInto(Item(*d, PKWAssistLineDlg::kIntervalId), "2.5");
  EXPECT_DOUBLE_EQ(ruler->GetEntry(1).assistInterval, 2.5);
  pktest::Click(d->GetHandle(), PKWAssistLineDlg::kHideId);
  EXPECT_EQ(ruler->GetEntry(1).showAssist, 0);
  EXPECT_FALSE(IsWindowEnabled(Item(*d, PKWAssistLineDlg::kIntervalId)));
  // All points take the settings, and taking it back leaves the others as they were.
  pktest::Click(d->GetHandle(), PKWAssistLineDlg::kShowId);
  pktest::Click(d->GetHandle(), PKWAssistLineDlg::kApplyToAllId);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ruler->GetEntry(i).showAssist, 1) << i;
    EXPECT_DOUBLE_EQ(ruler->GetEntry(i).assistInterval, 2.5) << i;
    EXPECT_EQ(ruler->GetEntry(i).applyToAll, 1) << i;
  }
  pktest::Click(d->GetHandle(), PKWAssistLineDlg::kApplyToAllId);
  for (int i : {0, 2}) {
    EXPECT_EQ(ruler->GetEntry(i).showAssist, 0) << i;
    EXPECT_DOUBLE_EQ(ruler->GetEntry(i).assistInterval, 5.0) << i;
    EXPECT_EQ(ruler->GetEntry(i).applyToAll, 0) << i;
  }
  pktest::Click(d->GetHandle(), IDCANCEL);
  EXPECT_DOUBLE_EQ(ruler->GetEntry(1).assistInterval, 10.0);
  EXPECT_EQ(ruler->GetEntry(1).showAssist, 1);
  EXPECT_TRUE(history.items.empty());
}

TEST_F(AssistLines, OkKeepsOneUndoStepEvenWithoutAChange) {
  for (const char* typed : {"", "7"}) {
    history.items.clear();
    auto d = Open(1);
    if (*typed) pktest::TypeInto(Item(*d, PKWAssistLineDlg::kIntervalId), typed);
    pktest::Click(d->GetHandle(), IDOK);
    ASSERT_EQ(history.items.size(), 1u) << typed;
    EXPECT_EQ(pkAnsiToUtf8(history.items[0]->GetName().GetStr()), "更改辅助线设置");
    const double after = *typed ? 7.0 : 10.0;
    EXPECT_DOUBLE_EQ(Ruler()->GetEntry(1).assistInterval, after) << typed;
    EXPECT_EQ(Ruler()->GetEntry(1).assistColor, 0xFF0000FFu) << typed;  // opaque as chosen

    PKEditContext context;
    doc->BeginLayerEdit(context);
    ASSERT_EQ(history.items[0]->Undo(&context), 1);
    EXPECT_DOUBLE_EQ(Ruler()->GetEntry(1).assistInterval, 10.0) << typed;
    ASSERT_EQ(history.items[0]->Redo(&context), 1);
    EXPECT_DOUBLE_EQ(Ruler()->GetEntry(1).assistInterval, after) << typed;
    ruler = Ruler();  // the next opening edits the ruler the layer now holds
  }
}

}  // namespace
