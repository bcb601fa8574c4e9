// The text tool: a click on paper makes a text layer there and opens the
// property palette on it, a press picks and moves a text or a balloon as one
// history entry, the probe below the pointer, Shift, locked and hidden texts,
// the cursor, and a balloon moved inside a closed text folder.
#include <gtest/gtest.h>

#include "KxCursor.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKTextFolderLayer.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTextParam.h"
#include "PKTextTool.h"
#include "PKToolPaletteProvider.h"
#include "PKDoItem.h"
#include "PKUndoManager.h"
#include "ToolTestSupport.h"
#include "win32/codepage.h"

namespace tooltest {
namespace {

// Records what the tool asks of the property palette.
struct FakePalettes : PKToolPaletteProvider {
  // The two stubs return null and 0, so a test that relies on a real palette window or tool kind
  // gets nothing from them.
  PKPaletteWindow* CreatePalette(int) override { return nullptr; }
  int SelectToolKind(int32_t) override { return 0; }
  // A null layer is recorded as -1, so the call still counts and shows up as a wrong id in a
  // comparison instead of crashing the test.
  void OpenPropertyPaletteOnText(PKLayer* layer) override { opened.push_back(layer ? layer->GetId() : -1); }
  std::vector<int> opened;
};

class TextToolTest : public ToolViewTest {
protected:
  // The base fixture is set up first, and TearDown undoes the steps in reverse: the palette wiring
  // goes before the base fixture does.
  void SetUp() override {
    ToolViewTest::SetUp();
    // The changed services point at this fixture's own palettes member, so the scope must not
    // outlive the fixture.
    paletteWiring = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.toolPalettes = &palettes; }));
    // 7 is just a recognisable value: the first test expects to read it back from the layer that a
    // click makes.
    param.textFolder = 7;
    tool.SetParam(&param);
    tool.kind = 29;
  }
  void TearDown() override {
    paletteWiring.reset();
    ToolViewTest::TearDown();
  }

  // A text layer laid out with "ABC" at the page pixel point.
  PKTextLayer* MakeText(PKPageDocument* doc, KxPoint at) {
    auto* text = static_cast<PKTextLayer*>(CreateLayer(kLayerText, -1, doc->GetPageInfo()));
    const double high = doc->GetPageInfo()->GetHighResolution(), base = doc->GetPageInfo()->GetBaseResolution();
    // Layer positions are in high resolution pixels, so page pixels are scaled by high / base.
    // With a ratio of 4, for example, page point 200 becomes 800. The int cast drops any fraction.
    const KxPoint position(int(at.x * high / base), int(at.y * high / base));
    text->SetResolutionAndPosition(base, &position);
    text->SetVertical(0);
    text->SetText("ABC");
    // The tests work out their click points from the text's frame, so the text is laid out before
    // it is handed out. The caller still has to insert it into a layer list or a balloon.
    text->Relayout();
    return text;
  }
  // The page, a raster layer current; the texts are added by the test.
  PKPageDocument* NewPage() {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    doc->GetLayers().InsertLayer(paper, 1, 0);
    PKLayer* raster = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(raster, 1, -1);
    // With the raster layer current at the start, a later check that a text is current proves that
    // the tool changed the selection.
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    return doc;
  }
  // Both hosts must name the same tool, the fixture's member, before any pointer event is sent.
  // Call this after the layers are inserted, since it opens the document in a window.
  pwtest::TestPageWindow& Show(PKPageDocument* doc) {
    pwtest::TestPageWindow& w = Open(doc);
    host.tool = &tool;
    toolHost.selected = &tool;
    return w;
  }
  // Tests state points in page pixels while the view's mouse handlers take window pixels, so the
  // helpers below convert here first.
  KxPoint Window(pwtest::TestPageWindow& w, KxPoint page) { return w.view.PageToWindowPoint(page.x, page.y); }
  void ClickAt(pwtest::TestPageWindow& w, KxPoint page) {
    const KxPoint p = Window(w, page);
    w.view.OnLButtonDown(p.x, p.y, 0);
    w.view.OnLButtonUp(p.x, p.y);
  }
  // The last argument of 1 marks the press as a double click; ClickAt and DragFrom pass 0. Only
  // this one press is sent, with no ordinary click before it.
  void DoubleClickAt(pwtest::TestPageWindow& w, KxPoint page) {
    const KxPoint p = Window(w, page);
    w.view.OnLButtonDown(p.x, p.y, 1);
    w.view.OnLButtonUp(p.x, p.y);
  }
  // The end point is given both as the host's cursor and as a pen packet, so the move is seen
  // whichever one is read. The release comes at the same point and adds no distance of its own.
  void DragFrom(pwtest::TestPageWindow& w, KxPoint a, KxPoint b) {
    const KxPoint p = Window(w, a), q = Window(w, b);
    w.view.OnLButtonDown(p.x, p.y, 0);
    host.cursor = POINT{q.x, q.y};
    PKPenPacket packet{};
    packet.x = q.x;
    packet.y = q.y;
    packet.pressure = 1.0;
    w.view.OnPenPackets(&packet, 1);
    w.view.OnLButtonUp(q.x, q.y);
  }
  // Tests look a layer up by id in the view's array, so they check and change the very layer the
  // tool works on.
  PKLayer* InView(pwtest::TestPageWindow& w, int id) { return w.view.GetLayerArray()->FindById(id); }
  int CountTexts(pwtest::TestPageWindow& w) {
    int n = 0;
    PKLayerArray* a = w.view.GetLayerArray();
    // The comparison yields 0 or 1, so the sum is the number of texts; hidden ones count too.
    for (int i = 0; i < a->GetCount(); ++i) n += a->GetLayer(i)->GetTypeCode() == kLayerText;
    return n;
  }
  // A point inside the text's frame (page pixels).
  static KxPoint Inside(const PKTextLayer* text) {
    // The centre of the frame keeps the point well clear of the edges, so rounding to window
    // pixels can't push it outside.
    KxRect r;
    text->GetPageFrameRect(r);
    return KxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  PKTextTool tool;
  PKTextParam param;
  FakePalettes palettes;
  // Declared after palettes, so it is destroyed first even if TearDown did not reset it.
  std::unique_ptr<PKServicesScope> paletteWiring;
};

TEST_F(TextToolTest, AClickOnPaperMakesOneNewTextThereAndOpensThePaletteOnIt) {
  pwtest::TestPageWindow& w = Show(NewPage());
  ClickAt(w, KxPoint(300, 400));
  ASSERT_EQ(CountTexts(w), 1);
  // The checked cast gives null if the raster layer is still current, and the assertion below then
  // ends the test before made is used.
  auto* made = dynamic_cast<PKTextLayer*>(w.view.GetCurrentLayer());
  ASSERT_NE(made, nullptr);
  const PKPageInfo* info = w.view.GetDocument()->GetPageInfo();
  const double scale = info->GetHighResolution() / info->GetBaseResolution();
  // The click passes through whole window pixels, so it may miss by about one page pixel, which is
  // scale high resolution pixels, plus 1 for rounding.
  EXPECT_NEAR(made->GetPosition().x, 300 * scale, scale + 1);
  EXPECT_NEAR(made->GetPosition().y, 400 * scale, scale + 1);
  EXPECT_EQ(made->GetNewLayerMark(), 1);
  EXPECT_EQ(made->GetNewLayerParam(), 7);  // the tool's "TextFolder"
  ASSERT_EQ(palettes.opened.size(), 1u);
  EXPECT_EQ(palettes.opened[0], made->GetId());
  EXPECT_EQ(w.view.GetDocument()->GetUndoManager()->GetUndoCount(), 0);  // the text page records it
}

TEST_F(TextToolTest, APressPicksTheTopmostVisibleTextAndShiftMakesANewOne) {
  PKPageDocument* doc = NewPage();
  PKTextLayer* lower = MakeText(doc, KxPoint(200, 200));
  doc->GetLayers().InsertLayer(lower, 1, -1);
  // Both texts sit at the same position, so one point hits both frames and only the stacking order
  // decides. The one inserted later is expected on top.
  PKTextLayer* upper = MakeText(doc, KxPoint(200, 200));
  doc->GetLayers().InsertLayer(upper, 1, -1);
  doc->GetLayers().SetCurrentLayer(1, 0, 0);
  pwtest::TestPageWindow& w = Show(doc);
  const KxPoint in = Inside(upper);

  ClickAt(w, in);
  EXPECT_EQ(w.view.GetCurrentLayer()->GetId(), upper->GetId());
  EXPECT_EQ(CountTexts(w), 2);
  // Hiding the upper text leaves it in the list but out of the search, so the same click must now
  // reach the lower one.
  InView(w, upper->GetId())->SetVisible(0);
  ClickAt(w, in);
  EXPECT_EQ(w.view.GetCurrentLayer()->GetId(), lower->GetId());

  host.keysDown[VK_SHIFT] = 1;
  ClickAt(w, in);
  host.keysDown[VK_SHIFT] = 0;
  // Three are the hidden upper text, the lower one and the new one. The id check below is needed
  // because the lower text was already current before this click.
  EXPECT_EQ(CountTexts(w), 3);
  EXPECT_EQ(w.view.GetCurrentLayer()->GetTypeCode(), uint32_t(kLayerText));
  EXPECT_NE(w.view.GetCurrentLayer()->GetId(), lower->GetId());
}

TEST_F(TextToolTest, TheProbeReachesOneTextLineBelowThePointerAndSetsTheCursor) {
  PKPageDocument* doc = NewPage();
  PKTextLayer* text = MakeText(doc, KxPoint(200, 200));
  doc->GetLayers().InsertLayer(text, 1, -1);
  pwtest::TestPageWindow& w = Show(doc);
  // No press comes first in this test, so the view is set by hand before the tool's methods are
  // called directly.
  tool.view = &w.view;
  KxRect frame;
  text->GetPageFrameRect(frame);
  const KxPoint top = Window(w, KxPoint((frame.left + frame.right) / 2, frame.top));
  // 10 window pixels above the frame: found; 30 above: not.
  EXPECT_EQ(tool.FindTextLayerAt(0, tool.HitRect(top.x, top.y - 10)), InView(w, text->GetId()));
  EXPECT_EQ(tool.FindTextLayerAt(0, tool.HitRect(top.x, top.y - 30)), nullptr);

  KxCursor cursor(nullptr);
  // Two pixels below the top edge is inside the frame, so the move cursor is due. With Shift held
  // a press there would make a new text, hence the text cursor next.
  tool.SetCursor(cursor, top.x, top.y + 2);
  EXPECT_EQ(tool.GetCursorId(), PKTextTool::kMoveCursorId);
  host.keysDown[VK_SHIFT] = 1;
  tool.SetCursor(cursor, top.x, top.y + 2);
  host.keysDown[VK_SHIFT] = 0;
  EXPECT_EQ(tool.GetCursorId(), PKTextTool::kTextCursorId);
  // 40 pixels above the frame is beyond the probe's reach, as 30 already finds nothing.
  tool.SetCursor(cursor, top.x, top.y - 40);
  EXPECT_EQ(tool.GetCursorId(), PKTextTool::kTextCursorId);
}

TEST_F(TextToolTest, DraggingMovesTheTextAsOneHistoryEntryAndALockedTextStays) {
  PKPageDocument* doc = NewPage();
  PKTextLayer* text = MakeText(doc, KxPoint(200, 200));
  doc->GetLayers().InsertLayer(text, 1, -1);
  pwtest::TestPageWindow& w = Show(doc);
  PKLayer* shown = InView(w, text->GetId());
  const KxPoint before = shown->GetPosition();
  const KxPoint in = Inside(text);

  DragFrom(w, in, KxPoint(in.x + 100, in.y + 50));
  const PKPageInfo* info = doc->GetPageInfo();
  const double scale = info->GetHighResolution() / info->GetBaseResolution();
  // A distance depends on two converted points, so the tolerance allows two page pixels where a
  // single click allows one.
  EXPECT_NEAR(shown->GetPosition().x - before.x, 100 * scale, 2 * scale + 1);
  EXPECT_NEAR(shown->GetPosition().y - before.y, 50 * scale, 2 * scale + 1);
  EXPECT_EQ(CountTexts(w), 1);  // a drag that picked makes no new text
  PKUndoManager* undo = doc->GetUndoManager();
  ASSERT_EQ(undo->GetUndoCount(), 1);
  // The literal is UTF-8 while the entry's name is in the ANSI code page, so it is converted
  // before the comparison.
  EXPECT_EQ(std::string(undo->GetUndoItem(0)->GetName().GetStr()), pkUtf8ToAnsi("移动图层"));
  doc->Undo();
  EXPECT_EQ(shown->GetPosition(), before);

  shown->SetLocked(1);
  DragFrom(w, in, KxPoint(in.x + 100, in.y + 50));
  EXPECT_EQ(shown->GetPosition(), before);
  // The undo above brought the count back to 0, so any entry from the locked drag would show here.
  EXPECT_EQ(undo->GetUndoCount(), 0);
  DoubleClickAt(w, in);
  EXPECT_TRUE(palettes.opened.empty());  // a locked text is not opened
}

// A waiting release is taken before the stroke's next tick, so the pointer's
// last move may come with the release alone: the picked text ends where the
// button went up.
TEST_F(TextToolTest, TheReleasePointIsTheDragsLastStep) {
  PKPageDocument* doc = NewPage();
  PKTextLayer* text = MakeText(doc, KxPoint(200, 200));
  doc->GetLayers().InsertLayer(text, 1, -1);
  pwtest::TestPageWindow& w = Show(doc);
  PKLayer* shown = InView(w, text->GetId());
  const KxPoint before = shown->GetPosition();
  const KxPoint in = Inside(text);
  const KxPoint p = Window(w, in), step = Window(w, KxPoint(in.x + 30, in.y + 10)),
                up = Window(w, KxPoint(in.x + 100, in.y + 50));
  w.view.OnLButtonDown(p.x, p.y, 0);
  host.cursor = POINT{step.x, step.y};
  PKPenPacket packet{};
  packet.x = step.x;
  packet.y = step.y;
  packet.pressure = 1.0;
  w.view.OnPenPackets(&packet, 1);
  // The cursor moves on from the step to the release point with no packet for it, so only the
  // release can carry the text the rest of the way.
  host.cursor = POINT{up.x, up.y};
  w.view.OnLButtonUp(up.x, up.y);
  const PKPageInfo* info = doc->GetPageInfo();
  const double scale = info->GetHighResolution() / info->GetBaseResolution();
  // A text left at the packet's point would have moved 30 * scale instead of 100 * scale, far
  // outside the tolerance.
  EXPECT_NEAR(shown->GetPosition().x - before.x, 100 * scale, 2 * scale + 1);
  EXPECT_NEAR(shown->GetPosition().y - before.y, 50 * scale, 2 * scale + 1);
  EXPECT_EQ(CountTexts(w), 1);
  // The step taken at the release belongs to the same entry as the packet's, so one undo goes back
  // to the position before the press.
  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  doc->Undo();
  EXPECT_EQ(shown->GetPosition(), before);
}

TEST_F(TextToolTest, ADoubleClickOpensTheTextAndClearsItsNewMark) {
  PKPageDocument* doc = NewPage();
  PKTextLayer* text = MakeText(doc, KxPoint(200, 200));
  // The mark starts at 1 so that reading 0 after the double click shows it was cleared.
  text->SetNewLayerMark(1, 3);
  doc->GetLayers().InsertLayer(text, 1, -1);
  pwtest::TestPageWindow& w = Show(doc);
  DoubleClickAt(w, Inside(text));
  ASSERT_EQ(palettes.opened.size(), 1u);
  EXPECT_EQ(palettes.opened[0], text->GetId());
  EXPECT_EQ(static_cast<PKTextLayer*>(InView(w, text->GetId()))->GetNewLayerMark(), 0);
  EXPECT_EQ(CountTexts(w), 1);
}

TEST_F(TextToolTest, ABalloonInAClosedTextFolderMovesAndLeavesTheFolderCurrent) {
  PKPageDocument* doc = NewPage();
  auto* folder = static_cast<PKTextFolderLayer*>(CreateLayer(kLayerTextFolder, -1, doc->GetPageInfo()));
  doc->GetLayers().InsertLayer(folder, 1, -1);
  auto* balloon = static_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, doc->GetPageInfo()));
  balloon->SetFolderDepth(1);
  PKTextLayer* text = MakeText(doc, KxPoint(300, 300));
  // The text is a child of the balloon and is not inserted into the page's list itself.
  balloon->AddChildOnTop(text);
  // Members lie below their folder in the list.
  doc->GetLayers().InsertLayer(balloon, 1, doc->GetLayers().IndexOf(folder));
  // Checks the setup: depth 1 and a place right by the folder must make the balloon its member, or
  // the rest would test a loose balloon.
  ASSERT_EQ(doc->GetLayers().GetParentFolder(balloon), folder);
  pwtest::TestPageWindow& w = Show(doc);
  auto* shownFolder = static_cast<PKTextFolderLayer*>(InView(w, folder->GetId()));
  // The folder is open until this toggle. It is closed after Show because the rebuild needs the
  // view's layer array.
  shownFolder->ToggleOpenAndRebuild(w.view.GetLayerArray());
  ASSERT_FALSE(shownFolder->IsOpen());

  // The balloon is picked by its text's frame.
  const KxPoint in = Inside(text);
  PKLayer* shownBalloon = InView(w, balloon->GetId());
  const KxPoint before = shownBalloon->GetPosition();
  DragFrom(w, in, KxPoint(in.x + 60, in.y));
  EXPECT_GT(shownBalloon->GetPosition().x, before.x);
  // The moved balloon is hidden inside the closed folder, so the folder is expected as the current
  // layer, not the balloon.
  EXPECT_EQ(w.view.GetCurrentLayer()->GetId(), folder->GetId());
  EXPECT_FALSE(shownFolder->IsEditing());
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
}

}  // namespace
}  // namespace tooltest
