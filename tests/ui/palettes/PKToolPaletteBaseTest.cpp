/*
 * Checks how a palette flows its items into rows, sizes its window, draws separators and keeps its
 * buttons in step with the tool manager. CountingPalette supplies a fixed client area and frame
 * and records the calls that would reach a window, so results are read from its vectors and
 * counters. The layout tests pass no manager; the ToolPaletteTest cases get a fresh one each, and
 * its tools may sit on several buttons and palettes at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KxGdi.h"
#include "PkGdiCanvas.h"
#include "PKCustomToolBarItem.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteBase.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKToolPaletteToolItem.h"

namespace {

using namespace PKTOOL;

// The requested kind is ignored here, yet the tests find tools by kind, so the kind has to be set
// by the manager's CreateTool.
PKTool* PaletteTestMakeTool(int) { return new PKTool(0); }

// A palette whose window side only counts what it is asked.
struct CountingPalette : PKToolPaletteBase {
  // The default width of 55 holds two 24-pixel buttons in a row (48); a third would need 72.
  explicit CountingPalette(PKToolManager* m, int width = 55) : PKToolPaletteBase(kStyleMainPalette), manager(m) {
    client = KxRect(0, 0, width, 200);
  }
  PKToolManager* GetToolManager() const override { return manager; }
  KxRect GetClientRect() const override { return client; }
  KxSize GetFrameExtra() const override { return KxSize(6, 20); }
  void SetDigitizingMode(int on) override { digitizing.push_back(on); }
  void RebuildOptionViews(PKTool* tool) override { optionViews.push_back(tool); }
  // The running count is also the result, which lets a caller's return value show whether a button
  // was recreated.
  int RecreateToolButton(PKToolPaletteItem*) override { return ++recreated; }
  void ResizeWindow(KxSize s) override { sizes.push_back(s); }
  void RefreshPalette() override { ++refreshed; }

  PKToolManager* manager;
  KxRect client;
  std::vector<int> digitizing;
  std::vector<PKTool*> optionViews;
  std::vector<KxSize> sizes;
  int recreated = 0, refreshed = 0;
};

// Items from a pattern: 'T' a tool button, 'S' a separator, 'M' a menu button.
void PaletteTestFill(PKToolPaletteBase& p, const char* pattern) {
  // Letters other than these three add nothing.
  for (const char* c = pattern; *c; ++c) {
    if (*c == 'T') p.AddItem(new PKToolPaletteToolItem);
    if (*c == 'S') p.AddItem(new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
    if (*c == 'M') p.AddItem(new PKToolPaletteMenuItem);
  }
}

// Buttons are 24 x 22 and separators 5 thick. The separator stays in the row if the group after it
// still fits: in "TTST" 48 + 5 + 24 = 77 is within 100, while "TTTST" needs 72 + 5 + 24 = 101 and
// gets a line from y 22 to 27, with the next row starting at 27.
TEST(ToolPaletteLayout, ItemsFlowIntoRowsAndSeparatorsBecomeBarsOrLines) {
  const struct {
    const char* pattern;
    int width;
    std::vector<KxRect> rects;
  } cases[] = {
      // The group after the separator does not fit the row: a full-width line.
      {"TTSTTT", 55,
       {KxRect(0, 0, 24, 22), KxRect(24, 0, 48, 22), KxRect(0, 22, 55, 27), KxRect(0, 27, 24, 49),
        KxRect(24, 27, 48, 49), KxRect(0, 49, 24, 71)}},
      // It fits: a vertical bar as high as the row.
      {"TTST", 100, {KxRect(0, 0, 24, 22), KxRect(24, 0, 48, 22), KxRect(48, 0, 53, 22), KxRect(53, 0, 77, 22)}},
      // One pixel too wide for the row.
      {"TTTST", 100,
       {KxRect(0, 0, 24, 22), KxRect(24, 0, 48, 22), KxRect(48, 0, 72, 22), KxRect(0, 22, 100, 27),
        KxRect(0, 27, 24, 49)}},
      // A separator after a wrapped row is always a full-width line.
      {"TTTST", 55,
       {KxRect(0, 0, 24, 22), KxRect(24, 0, 48, 22), KxRect(0, 22, 24, 44), KxRect(0, 44, 55, 49),
        KxRect(0, 49, 24, 71)}},
  };
  // In the last case 24 + 5 + 24 = 53 would fit into 55, but the row before the separator has
  // wrapped, so it becomes a line all the same.
  for (const auto& c : cases) {
    CountingPalette p(nullptr, c.width);
    PaletteTestFill(p, c.pattern);
    p.LayoutItems(0, 0, c.width, 200);
    ASSERT_EQ(p.GetItems().size(), c.rects.size());
    for (size_t i = 0; i < c.rects.size(); ++i)
      EXPECT_EQ(p.GetItems()[i]->rect, c.rects[i]) << c.pattern << " width " << c.width << " item " << i;
  }
}

TEST(ToolPaletteLayout, WindowSizeIsTheItemsBoundsPlusTheFrame) {
  CountingPalette empty(nullptr);
  empty.CreateItemWindows();
  ASSERT_EQ(empty.sizes.size(), 1u);
  // With no items the bounds are empty and the frame alone remains.
  EXPECT_EQ(empty.sizes[0], KxSize(6, 20));
  CountingPalette p(nullptr);
  PaletteTestFill(p, "TTSTTT");
  // The separator line reaches x = 55, but the width counted is the 48 of the two buttons. The
  // height is the bottom of the third row, 71.
  EXPECT_EQ(p.RelayoutAndResize(), KxSize(48 + 6, 71 + 20));
  // Item sizes by kind; the tone choice is the big one.
  EXPECT_EQ(PKToolPaletteColorItem(PKToolPaletteColorItem::kTone).width, 48);
  EXPECT_EQ(PKToolPaletteColorItem(PKToolPaletteColorItem::kMainColor).height, 22);
  EXPECT_EQ(PKToolPaletteItem(PKToolPaletteItem::kMenu).width, 0);
  EXPECT_EQ(PKCustomToolBarItem().fixed, 1);
  EXPECT_EQ(PKCustomToolBarItem().width, 98);
}

TEST(ToolPaletteLayout, SeparatorsDrawAsThinGreyLines) {
  CountingPalette p(nullptr, 55);
  PaletteTestFill(p, "TTSTTT");
  // The rectangles are set by hand after filling, as no layout runs here; the direction of a line
  // follows from which side is longer.
  p.GetItems()[2]->rect = KxRect(2, 3, 20, 8);      // wider: horizontal at top + 2
  p.AddItem(new PKToolPaletteItem);
  // Index 6 is the item just added behind the six of the pattern; an item built without a kind is
  // a separator.
  p.GetItems()[6]->rect = KxRect(30, 10, 35, 30);   // taller: vertical at left + 2
  GdiCanvas canvas(40, 40);
  KxGdi gdi(canvas.dc);
  p.DrawSeparators(&gdi);
  const COLORREF grey = RGB(0x96, 0x96, 0x96);
  EXPECT_EQ(canvas.at(2, 5), grey);
  EXPECT_EQ(canvas.at(19, 5), grey);
  EXPECT_NE(canvas.at(2, 4), grey);
  EXPECT_EQ(canvas.at(32, 10), grey);
  EXPECT_EQ(canvas.at(32, 29), grey);
  EXPECT_NE(canvas.at(31, 20), grey);
  // The right and bottom edges are exclusive: x 2 to 19 gives 18 pixels and y 10 to 29 gives 20.
  // The exact sum shows that nothing else was drawn in this grey.
  EXPECT_EQ(canvas.count(grey), 18 + 20);
}

class ToolPaletteTest : public ::testing::Test {
protected:
  void SetUp() override { manager = std::make_unique<PKToolManager>(&PaletteTestMakeTool); }
  PKTool* Make(int kind) { return manager->CreateTool(kind); }
  PKToolPaletteToolItem* Button(PKToolPaletteBase& p, std::initializer_list<PKTool*> tools) {
    auto* item = new PKToolPaletteToolItem;
    for (PKTool* t : tools) item->tools.AddTool(t);
    p.AddItem(item);
    return item;
  }
  std::unique_ptr<PKToolManager> manager;
};

TEST_F(ToolPaletteTest, FindsButtonsByToolKindAndId) {
  CountingPalette p(manager.get());
  PKTool *pen = Make(15), *pencil = Make(16), *eraser = Make(18);
  p.AddItem(new PKToolPaletteColorItem(PKToolPaletteColorItem::kMainColor));
  // Fixed is set by hand, which keeps the colour item out of the editable items and the copies
  // below.
  p.GetItems()[0]->fixed = 1;
  PKToolPaletteToolItem* a = Button(p, {pen, pencil});
  p.AddItem(new PKToolPaletteItem);
  PKToolPaletteToolItem* b = Button(p, {eraser, pen});
  b->controlId = 1234;
  // The pen is on both buttons, and the first in palette order is found.
  EXPECT_EQ(p.FindItemByTool(pen), a);
  EXPECT_EQ(p.FindItemByTool(eraser), b);
  EXPECT_EQ(p.FindItemByToolKind(18), b);
  EXPECT_EQ(p.FindItemByToolKind(19), nullptr);
  EXPECT_EQ(p.FindItemById(1234), b);
  EXPECT_EQ(p.FindItemById(99), nullptr);
  std::vector<int> kinds;
  // Four tools sit on the buttons, but the pen's kind is reported once.
  EXPECT_EQ(p.CollectToolKinds(kinds), 3);
  EXPECT_EQ(kinds, (std::vector<int>{15, 16, 18}));
  std::vector<PKToolPaletteItem*> editable;
  p.CollectItems(editable, 1);
  EXPECT_EQ(editable.size(), 3u);
  // The dialog gets single-tool buttons and new separators; fixed items stay out.
  std::vector<PKToolPaletteItem*> copies;
  p.CopyItemsForEditing(copies, 1);
  // Five copies: pen and pencil from the first button, the separator, then eraser and pen from the
  // second. A tool held twice is copied twice.
  ASSERT_EQ(copies.size(), 5u);
  EXPECT_EQ(copies[0]->GetToolList()->GetToolAt(0), pen);
  EXPECT_EQ(copies[1]->GetToolList()->GetToolAt(0), pencil);
  EXPECT_TRUE(copies[2]->IsSeparator());
  EXPECT_NE(copies[2], p.GetItems()[2]);
  // Replacing the contents keeps the fixed colour item in front.
  p.ReplaceEditableItems(copies, 1);
  // The replaced items have left the palette without being deleted, so the test frees them; the
  // copies are in the palette now. The total of 6 is the fixed item plus the five copies.
  for (PKToolPaletteItem* old : editable) delete old;
  ASSERT_EQ(p.GetItems().size(), 6u);
  EXPECT_EQ(p.GetItems()[0]->kind, PKToolPaletteItem::kColor);
  EXPECT_EQ(p.GetItems()[1], copies[0]);
}

TEST_F(ToolPaletteTest, SelectingGoesThroughTheManagerOnceAndShowsOnEveryPalette) {
  CountingPalette p(manager.get()), other(manager.get());
  PKTool *pen = Make(15), *pencil = Make(16), *hand = Make(1);
  PKToolPaletteToolItem* a = Button(p, {pen, pencil});
  Button(p, {hand});
  PKToolPaletteToolItem* mirror = Button(other, {pencil, pen});
  // The kind leads to the button, the button's current tool moves to index 1, and pen input and
  // option views are each told once.
  p.SelectToolKind(16);
  EXPECT_EQ(manager->GetSelectedTool(), pencil);
  EXPECT_EQ(a->tools.GetCurrentIndex(), 1);
  EXPECT_EQ(p.digitizing, (std::vector<int>{1}));
  EXPECT_EQ(p.optionViews, (std::vector<PKTool*>{pencil}));
  // Already selected: nothing is touched.
  p.SelectTool(pencil);
  // The button's current tool is the pencil, which is selected already, so it is returned without
  // a second round of notifications.
  EXPECT_EQ(p.SelectItemTool(a), pencil);
  EXPECT_EQ(p.digitizing.size(), 1u);
  EXPECT_EQ(p.optionViews.size(), 1u);
  p.SelectToolKind(42);  // no button holds it
  EXPECT_EQ(manager->GetSelectedTool(), pencil);
  p.SelectTool(hand);
  EXPECT_EQ(p.digitizing.back(), 0);  // the hand takes no pen input
  ShowToolSelectionOnOtherPalettes(pen, &p);
  // The mirror button holds the same tools in reverse, so index 1 is the pen here. The call names
  // just the palette to skip, so the others are reached without being passed in.
  EXPECT_EQ(mirror->tools.GetCurrentIndex(), 1);
  RefreshOtherToolPalettes(&p);
  EXPECT_EQ(p.refreshed, 0);
  EXPECT_EQ(other.refreshed, 1);
}

TEST_F(ToolPaletteTest, RemovingTheLastToolDeletesTheButtonAndShrinksThePalette) {
  CountingPalette p(manager.get());
  PKTool *pen = Make(15), *pencil = Make(16), *eraser = Make(18);
  Button(p, {pen, pencil});
  Button(p, {eraser});
  Button(p, {Make(19)});
  p.CreateItemWindows();
  // Three buttons at width 55 take two rows: 2 x 24 = 48 wide and 2 x 22 = 44 high, plus the
  // frame.
  ASSERT_EQ(p.sizes.back(), KxSize(48 + 6, 44 + 20));
  // A tool the button does not hold: the button is refreshed all the same.
  EXPECT_EQ(p.RemoveToolFromButton(eraser, pen), 1);
  EXPECT_EQ(p.recreated, 1);
  // The first tool is the one to remove and the second finds the button. The 2 is the count from
  // RecreateToolButton, as this button still has a tool.
  EXPECT_EQ(p.RemoveToolFromButton(pencil, pen), 2);
  EXPECT_EQ(p.FindItemByTool(pen)->tools.GetCount(), 1);
  // This result is 1 and not 3: the emptied button is deleted instead of recreated.
  EXPECT_EQ(p.RemoveToolFromButton(eraser, eraser), 1);
  EXPECT_EQ(p.GetItems().size(), 2u);
  // The last button moves up beside the first, which leaves one row.
  EXPECT_EQ(p.sizes.back(), KxSize(48 + 6, 22 + 20));
  EXPECT_EQ(p.RemoveToolFromButton(eraser, eraser), 0);  // no button holds it now
  // The eraser outlived its button, so it can join the one that holds the pen.
  p.AddToolToButton(eraser, pen);
  EXPECT_EQ(p.FindItemByTool(eraser), p.FindItemByTool(pen));
}

}  // namespace
