// The selection's undo item keeps only the selection blocks a change altered,
// restores the pixels and bounds before and after, selects the whole page
// again for a whole-page state, and survives a selection image replaced by
// one of another size during the change.
#include <gtest/gtest.h>

#include <vector>

#include "CommandPageFixture.h"
#include "PKDoItemSelectArea.h"
#include "PKEditContext.h"

namespace cmdtest {
namespace {

struct SelectUndoTest : ::testing::Test {
  CommandPage page;
  PKSelectArea* area() { return page.doc->GetSelectArea(); }
  PKEditContext Context() {
    PKEditContext context;
    context.document = page.doc.get();
    return context;
  }
  // Selected pixels sampled every 7 pixels over the page, with the bounds.
  std::vector<int> Snapshot() {
    std::vector<int> bits;
    for (int y = 0; y < 1600; y += 7)
      for (int x = 0; x < 1200; x += 7) bits.push_back(area()->IsPointSelected(x, y));
    KxRect bounds;
    area()->GetAreaRect(0, &bounds);
    bits.insert(bits.end(), {int(bounds.left), int(bounds.top), int(bounds.right), int(bounds.bottom)});
    return bits;
  }
};

TEST_F(SelectUndoTest, ASmallChangeKeepsOnlyTheBlocksItAltered) {
  page.Select(KxRect(0, 0, 1024, 1024));  // sixteen or more blocks
  const std::vector<int> before = Snapshot();
  const uint64_t selectionBytes = area()->GetImage()->GetUsedMemory(0);

  PKDoItemSelectArea item;
  item.SaveBefore(*area());
  area()->SelectRect(KxRect(300, 300, 310, 310), PKSelectArea::kModeSubtract);
  ASSERT_EQ(item.SaveAfter(*area()), 1);
  const std::vector<int> after = Snapshot();
  ASSERT_NE(before, after);
  EXPECT_EQ(area()->IsPointSelected(305, 305), 0);

  // The subtraction reported the whole bounds, but one block changed.
  EXPECT_EQ(item.GetSavedPieces().size(), 1u);
  EXPECT_GT(item.GetUsedMemory(0), 0u);
  EXPECT_LT(item.GetUsedMemory(0) * 8, selectionBytes);

  PKEditContext context = Context();
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(item.HasAfterImage());
  EXPECT_LT(item.GetUsedMemory(0) * 4, selectionBytes);
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(Snapshot(), after);
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SelectUndoTest, NothingAlteredGivesNoItem) {
  page.Select(KxRect(100, 100, 400, 400));
  PKDoItemSelectArea nothingReported;
  nothingReported.SaveBefore(*area());
  EXPECT_EQ(nothingReported.SaveAfter(*area()), 0);

  // Adding what is selected already reports its rectangle and changes nothing.
  PKDoItemSelectArea sameAgain;
  sameAgain.SaveBefore(*area());
  area()->SelectRect(KxRect(150, 150, 200, 200), PKSelectArea::kModeAdd);
  EXPECT_EQ(sameAgain.SaveAfter(*area()), 0);
  EXPECT_EQ(sameAgain.GetUsedMemory(0), 0u);
  EXPECT_EQ(area()->GetUndoHook(), nullptr);
}

TEST_F(SelectUndoTest, AWholePageStateIsSelectedAgainWithoutSavedPixels) {
  area()->SelectAll(nullptr);
  ASSERT_EQ(area()->selectAll, 1);
  const std::vector<int> whole = Snapshot();

  PKDoItemSelectArea item;
  item.SaveBefore(*area());
  area()->SelectRect(KxRect(10, 10, 50, 50), PKSelectArea::kModeNew);
  ASSERT_EQ(item.SaveAfter(*area()), 1);
  const std::vector<int> after = Snapshot();

  PKEditContext context = Context();
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(area()->selectAll, 1);
  EXPECT_EQ(Snapshot(), whole);
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(area()->selectAll, 0);
  EXPECT_EQ(Snapshot(), after);
}

TEST_F(SelectUndoTest, ASelectionImageReplacedBySmallerOneIsPutBack) {
  page.Select(KxRect(40, 40, 700, 900));
  const std::vector<int> before = Snapshot();

  PKDoItemSelectArea item;
  item.SaveBefore(*area());
  area()->Clear(1);  // reports the old bounds before the image goes
  area()->CreateLayers(nullptr, page.doc.get(), 300, 200, 600.0);
  area()->GetLayer()->SetPosition(200, 400);  // page pixels (100, 200) at the high resolution
  area()->SelectRect(KxRect(0, 0, 300, 200), PKSelectArea::kModeNew);
  ASSERT_EQ(item.SaveAfter(*area()), 1);
  const std::vector<int> after = Snapshot();
  ASSERT_EQ(area()->IsPointSelected(150, 250), 1);
  ASSERT_EQ(area()->IsPointSelected(50, 50), 0);

  PKEditContext context = Context();
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(area()->GetImage()->GetWidth(), 1200);
  EXPECT_EQ(Snapshot(), before);
  ASSERT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(area()->GetImage()->GetWidth(), 300);
  EXPECT_EQ(Snapshot(), after);
}

TEST_F(SelectUndoTest, AnUndoWithoutRedoKeepsNoAfterState) {
  page.Select(KxRect(100, 100, 200, 200));
  const std::vector<int> before = Snapshot();
  PKDoItemSelectArea item;
  item.SaveBefore(*area());
  area()->SelectRect(KxRect(500, 500, 600, 600), PKSelectArea::kModeAdd);
  ASSERT_EQ(item.SaveAfter(*area()), 1);

  PKEditContext context = Context();
  context.noRedo = 1;
  ASSERT_EQ(item.Undo(&context), 1);
  EXPECT_FALSE(item.HasAfterImage());
  EXPECT_EQ(Snapshot(), before);
  item.Redo(&context);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace cmdtest
