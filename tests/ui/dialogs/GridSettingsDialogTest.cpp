// The grid page of the property palette: where it finds the origin, the live
// previews, and the one undo step of an accepted edit (none when cancelled).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PKEditContext.h"
#include "PKGridLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKWChangeGridDlg.h"
#include "PageDialogTest.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

struct GridPage : pktest::PageDialogTest {
  PKGridLayer* grid = nullptr;

  void SetUp() override {
    pktest::PageDialogTest::SetUp();
    // The cast gives null when there is no grid layer, and the fatal check then keeps the test
    // body from running on a null pointer. The layer belongs to the document, so the fixture never
    // deletes it.
    grid = dynamic_cast<PKGridLayer*>(doc->GetLayers().GetByType(kLayerGrid, 0));
    ASSERT_NE(grid, nullptr);
  }
  void PlaceOrigin(double x, double y) {
    grid->SetPositionLengths(KxLength(x, KxLength::kUnitMillimeter, 600), KxLength(y, KxLength::kUnitMillimeter, 600));
  }
  // The document and layer are set before Create because the page reads its starting state from
  // them. The check is EXPECT, as ASSERT cannot be used in a function that returns a value.
  // Callers end the page with Finish and then Destroy.
  std::unique_ptr<PKWChangeGridDlg> Open() {
    auto page = std::make_unique<PKWChangeGridDlg>();
    page->m_targetDocument = doc.get();
    page->SetLayer(grid);
    EXPECT_EQ(page->Create(host.hwnd), 1);
    return page;
  }
  HWND Item(PKWChangeGridDlg& page, int id) { return GetDlgItem(page.GetHandle(), id); }
  int Checked(PKWChangeGridDlg& page, int id) { return IsDlgButtonChecked(page.GetHandle(), id) == BST_CHECKED; }
};

TEST_F(GridPage, OpensOnThePlaceTheOriginIsAt) {
  // Stands for an origin that matches no preset, which works as long as no preset control has the
  // id 0.
  constexpr int kNone = 0;
  struct Case {
    double x, y;
    // The presets span 182 by 257 mm, so the centre is 182 / 2 = 91 and 257 / 2 = 128.5. The point
    // (3, 4) lies on none of them.
    int checked;
  } cases[] = {{91, 128.5, PKWChangeGridDlg::kCentreId}, {0, 0, PKWChangeGridDlg::kTopLeftId},
               {182, 257, PKWChangeGridDlg::kBottomRightId}, {0, 257, PKWChangeGridDlg::kBottomLeftId},
               {3, 4, kNone}};
  const int presets[] = {PKWChangeGridDlg::kTopLeftId, PKWChangeGridDlg::kTopRightId, PKWChangeGridDlg::kCentreId,
                         PKWChangeGridDlg::kBottomLeftId, PKWChangeGridDlg::kBottomRightId};
  for (const Case& c : cases) {
    PlaceOrigin(c.x, c.y);
    auto page = Open();
    EXPECT_EQ(Checked(*page, PKWChangeGridDlg::kMoveOriginId), c.checked != kNone) << c.x;
    for (int id : presets) {
      EXPECT_EQ(Checked(*page, id), id == c.checked) << c.x << " " << id;
      // The presets are enabled or disabled together, following the move-origin box and not their
      // own tick.
      EXPECT_EQ(IsWindowEnabled(Item(*page, id)) != 0, c.checked != kNone) << c.x << " " << id;
    }
    EXPECT_EQ(pktest::ItemText(page->GetHandle(), PKWChangeGridDlg::kIntervalId).substr(0, 3), "1.0");
    EXPECT_EQ(pktest::ItemText(page->GetHandle(), PKWChangeGridDlg::kDivisionsId), "4");
    EXPECT_NE(Item(*page, PKWChangeGridDlg::kIntervalButtonId), nullptr);
    EXPECT_NE(Item(*page, PKWChangeGridDlg::kDivisionsButtonId), nullptr);
    // All cases share one grid, so each page is cancelled and destroyed before the next one opens.
    page->Finish(0);
    page->Destroy();
  }
}

TEST_F(GridPage, PreviewsAtOnceAndCancelPutsEverythingBack) {
  PlaceOrigin(3, 4);
  auto page = Open();
  // The field is in centimetres while the check is in millimetres: 2.5 typed gives 25.0, and the
  // default 10 mm shows as 1.0.
  pktest::TypeInto(Item(*page, PKWChangeGridDlg::kIntervalId), "2.5");
  EXPECT_DOUBLE_EQ(Mm(grid->GetInterval()), 25.0);
  EXPECT_EQ(page->GetChanged(), 1);
  // Checking the box moves the origin to the chosen place at once.
  CheckDlgButton(page->GetHandle(), PKWChangeGridDlg::kCentreId, BST_CHECKED);
  // The origin (3, 4) left this box unticked, so the click ticks it and applies the centre chosen
  // just before.
  pktest::Click(page->GetHandle(), PKWChangeGridDlg::kMoveOriginId);
  EXPECT_TRUE(IsWindowEnabled(Item(*page, PKWChangeGridDlg::kCentreId)));
  EXPECT_DOUBLE_EQ(Mm(grid->GetOriginX()), 91.0);
  EXPECT_DOUBLE_EQ(Mm(grid->GetOriginY()), 128.5);
  pktest::Click(page->GetHandle(), PKWChangeGridDlg::kTopRightId);
  EXPECT_DOUBLE_EQ(Mm(grid->GetOriginX()), 182.0);
  EXPECT_DOUBLE_EQ(Mm(grid->GetOriginY()), 0.0);
  // Unchecking leaves the origin where the preview put it.
  pktest::Click(page->GetHandle(), PKWChangeGridDlg::kMoveOriginId);
  EXPECT_FALSE(IsWindowEnabled(Item(*page, PKWChangeGridDlg::kTopRightId)));
  EXPECT_DOUBLE_EQ(Mm(grid->GetOriginX()), 182.0);
  // While previews run, the grid itself holds the pending undo; finishing the page clears it.
  EXPECT_NE(grid->GetPendingSettingsUndo(), nullptr);

  page->Finish(0);
  // Cancel returns to the values from before the first preview, not to the previous preview, and
  // adds nothing to the history.
  EXPECT_DOUBLE_EQ(Mm(grid->GetInterval()), 10.0);
  EXPECT_EQ(grid->GetDivisions(), 4);
  EXPECT_DOUBLE_EQ(Mm(grid->GetOriginX()), 3.0);
  EXPECT_DOUBLE_EQ(Mm(grid->GetOriginY()), 4.0);
  EXPECT_EQ(grid->GetPendingSettingsUndo(), nullptr);
  EXPECT_TRUE(history.items.empty());
  page->Destroy();
}

TEST_F(GridPage, AcceptingKeepsOneUndoStepHoweverManyPreviews) {
  auto page = Open();
  for (const char* typed : {"2", "3.5", "0", "9"}) pktest::TypeInto(Item(*page, PKWChangeGridDlg::kIntervalId), typed);
  // 0 and -3 fall below the range of 1 to 10 and 12 above it; the last value, 5, is valid and is
  // the one kept.
  for (const char* typed : {"0", "-3", "12", "5"}) {
    pktest::TypeInto(Item(*page, PKWChangeGridDlg::kDivisionsId), typed);
    EXPECT_GE(grid->GetDivisions(), 1) << typed;  // never 0 or below, even while typing
    EXPECT_LE(grid->GetDivisions(), 10) << typed;
  }
  // Only the lower limit is checked here; the upper one shows after Finish, where the typed 9 cm
  // ends as 50 mm.
  EXPECT_GE(Mm(grid->GetInterval()), 5.0);
  page->Finish(1);
  // Neither a repeated accept nor a late cancel may add a second step or roll back the accepted
  // values.
  page->Finish(1);  // only the first finish acts
  page->Finish(0);
  ASSERT_EQ(history.items.size(), 1u);
  EXPECT_EQ(pkAnsiToUtf8(history.items[0]->GetName().GetStr()), "更改图层设置");
  EXPECT_DOUBLE_EQ(Mm(grid->GetInterval()), 50.0);
  EXPECT_EQ(grid->GetDivisions(), 5);

  PKEditContext context;
  doc->BeginLayerEdit(context);
  // One undo goes straight from 50 mm and 5 divisions to 10 mm and 4, skipping the eight values
  // typed in between. The item is run directly, so it needs the context prepared by
  // BeginLayerEdit.
  ASSERT_EQ(history.items[0]->Undo(&context), 1);
  EXPECT_DOUBLE_EQ(Mm(grid->GetInterval()), 10.0);
  EXPECT_EQ(grid->GetDivisions(), 4);
  ASSERT_EQ(history.items[0]->Redo(&context), 1);
  EXPECT_DOUBLE_EQ(Mm(grid->GetInterval()), 50.0);
  page->Destroy();
}

}  // namespace
