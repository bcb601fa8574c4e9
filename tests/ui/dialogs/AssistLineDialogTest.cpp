// The assist-line dialog of a vanishing point: how it opens, its live changes
// of the ruler, "all points" taken back, Cancel putting the ruler back, and
// OK keeping one undo step.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKEditContext.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKRulerLayer.h"
#include "PKRulerVanishV3.h"
#include "PKWAssistLineDlg.h"
#include "PageDialogTest.h"
#include "win32/codepage.h"

using namespace PKTOOL;
using Info = PKRulerVanishV3::_VANISHPOINTINFO2;

namespace {

struct AssistLines : pktest::PageDialogTest {
  PKRulerLayer* layer = nullptr;
  PKRulerVanishV3* ruler = nullptr;

  void SetUp() override {
    pktest::PageDialogTest::SetUp();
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
