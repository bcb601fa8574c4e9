// A layer pane over a real page: its rows and their parts, scrolling, the
// eye column with its undo step, clicks on rows, drags that reorder layers or
// drop them into a folder, and the picture it draws. The pointer, the keys and
// the menus are scripted; the page windows are the page's test windows.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "../../document/PageTestSupport.h"
#include "KxString.h"
#include "PKDoMng.h"
#include "PKFolderLayer.h"
#include "PKLayerPalette.h"
#include "PKLayerTypes.h"
#include "PKLayerView.h"
#include "PKToolButtonPictures.h"
#include "KxWFBResource.h"
#include "PkFakeToolAppHost.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"

namespace {

using namespace PKTOOL;
using pagetest::PageTest;
using Hit = PKLayerView::LayerViewHit;

struct ThumbnailHost : pktest::FakeToolAppHost {
  int mode = 0;
  int GetLayerPaletteThumbnailMode() const override { return mode; }
};

struct Pane : PKLayerView {
  PKPageDocument* page = nullptr;
  PKPageEditViewBase* view = nullptr;
  std::deque<KxPoint> held;  // pointer positions polled while the button is down
  KxPoint last{0, 0};
  std::set<int> keys;
  std::vector<int> menuCommands, commands;
  int menuAnswer = 0, failures = 0, notified = 0;

  PKPageDocument* GetActivePageDocument() override { return page; }
  PKPageEditViewBase* GetActivePageView() override { return view; }
  PKPageEditViewBase* GetTopPageView() override { return view; }
  void RunPageMenuCommand(int id) override { menuCommands.push_back(id); }
  void RunPageCommand(int number) override { commands.push_back(number); }
  int TrackMenu(int, int, int, int) override { return menuAnswer; }
  int IsPrimaryButtonDown() override { return held.empty() ? 0 : 1; }
  KxPoint GetPointerPos() override {
    if (!held.empty()) {
      last = held.front();
      held.pop_front();
    }
    return last;
  }
  int IsKeyDown(int vk) override { return keys.count(vk) ? 1 : 0; }
  int DispatchWaitingMessages() override { return held.empty() ? 1 : 0; }
  void Pause(int) override {}
  void ShowFailure() override { ++failures; }

  void Press(KxPoint p, std::vector<KxPoint> path, int doubleClick = 0) {
    held.assign(path.begin(), path.end());
    last = p;
    OnLButtonDown(p.x, p.y, doubleClick);
  }
};

// A page whose image category holds, bottom to top: A, B (a member of the
// folder F above it), F and C; and a selection layer S.
class LayerPane : public PageTest {
protected:
  void SetUp() override {
    undo = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.undoManagers = &history; }));
    PageTest::SetUp();
    a = Named(AddRaster(), "A");
    b = Named(AddRaster(), "B");
    f = Named(AddRaster(kLayerFolder), "F");
    c = Named(AddRaster(), "C");
    s = Named(AddRaster(kLayerSelectArea), "S");
    b->SetFolderDepth(1);
    window = &Show();
    window->view.SyncLayerArray();
    doc->GetLayers().SetCurrentLayerByPointer(c, 0, 0);
    window->view.SyncLayerArray();
    pane.page = doc.get();
    pane.view = &window->view;
    pane.Create(nullptr, 101, 2000, KxRect(0, 20, 202, 400), 1);
  }
  void TearDown() override {
    PageTest::TearDown();
    undo.reset();
  }
  static PKLayer* Named(PKLayer* layer, const char* name) {
    layer->SetName(name);
    return layer;
  }
  // The pane's row of a layer, by walking its hit test down the pane.
  KxRect RowOf(PKLayer* layer) {
    for (int y = pane.GetRect().top + 1; y < pane.GetRect().bottom; ++y) {
      Hit hit;
      if (pane.HitTestPoint(100, y, 1, &hit) && hit.position >= 0 &&
          pane.GetRowLayer(hit.category, hit.position, 0) == layer) {
        Hit whole = hit;
        int bottom = y;
        while (pane.HitTestPoint(100, bottom, 1, &whole) && whole.position == hit.position &&
               whole.category == hit.category)
          ++bottom;
        return KxRect(pane.GetRect().left + 1, y, pane.GetRect().right - 1, bottom);
      }
    }
    return KxRect();
  }
  std::vector<std::string> ImageOrder() {
    std::vector<std::string> names;
    PKLayerArray& layers = doc->GetLayers();
    for (int i = layers.First(); i < layers.GetCount(); ++i)
      if (layers.GetLayer(i)->GetRoleKind() == kLayerRaster) names.push_back(layers.GetLayer(i)->GetName().GetStr());
    return names;
  }

  PKDoMngFactory history;
  std::unique_ptr<PKServicesScope> undo;
  ThumbnailHost host;
  pagetest::Window* window = nullptr;
  Pane pane;
  PKLayer *a = nullptr, *b = nullptr, *f = nullptr, *c = nullptr, *s = nullptr;
};

TEST_F(LayerPane, RowsFollowTheCategoriesTopLayerFirstWithMembersIndented) {
  EXPECT_EQ(pane.CountRows(PKLayerView::kImage), 4);
  EXPECT_EQ(pane.CountRows(PKLayerView::kSelection), 1);
  EXPECT_EQ(pane.GetContentHeight(), 6 * 14 + 5 * 21);
  // The first header lies at the top of the drawing area, then C, F, B, A.
  Hit hit;
  ASSERT_TRUE(pane.HitTestPoint(8, 21 + 7, 0, &hit));
  EXPECT_EQ(hit.parts, PKLayerView::kHeader | PKLayerView::kShowButton);
  const KxRect rc = RowOf(c), rf = RowOf(f), rb = RowOf(b), ra = RowOf(a);
  EXPECT_EQ(rc.top, 21 + 14);
  EXPECT_EQ(rf.top, rc.bottom);
  EXPECT_EQ(rb.top, rf.bottom);
  EXPECT_EQ(ra.top, rb.bottom);
  EXPECT_EQ(ra.Height(), 21);
  ASSERT_TRUE(pane.HitTestPoint(10, ra.top + 5, 0, &hit));
  EXPECT_EQ(hit.parts, PKLayerView::kLayerRow | PKLayerView::kVisibilityMark);
  ASSERT_TRUE(pane.HitTestPoint(30, ra.top + 5, 0, &hit));
  EXPECT_EQ(hit.parts, PKLayerView::kLayerRow | PKLayerView::kSelectionMark);
  // A member's parts move right by 15 per depth; its columns stay.
  PKLayerView::RowParts pa, pb;
  pane.GetRowParts(a, ra, pa);
  pane.GetRowParts(b, rb, pb);
  EXPECT_EQ(pb.kind.left - pa.kind.left, 15);
  EXPECT_EQ(pb.visibility.left, pa.visibility.left);
  pane.GetRowParts(f, rf, pa);
  EXPECT_FALSE(pa.triangle.IsRectEmpty()) << "a folder has its triangle";
}

TEST_F(LayerPane, AClosedFolderHidesItsMembersAndClosedCategoriesLeaveHeadersOnly) {
  auto* folder = dynamic_cast<PKFolderLayer*>(f);
  ASSERT_NE(folder, nullptr);
  folder->ToggleOpen();
  pane.Rebuild();
  EXPECT_EQ(pane.CountRows(PKLayerView::kImage), 3);
  EXPECT_TRUE(RowOf(b).IsRectEmpty());
  for (int category = 0; category < PKLayerView::kCategories; ++category) pane.ToggleSection(category);
  EXPECT_EQ(pane.GetContentHeight(), 6 * 14);
  EXPECT_EQ(pane.CountRows(-1), 0);
}

TEST_F(LayerPane, ThePressOnAFoldersTriangleClosesItAndMakesItCurrent) {
  const KxRect rf = RowOf(f);
  PKLayerView::RowParts parts;
  pane.GetRowParts(f, rf, parts);
  const KxPoint triangle(parts.triangle.left + 3, rf.top + 5);
  pane.Press(triangle, {triangle});
  EXPECT_FALSE(f->IsOpen());
  EXPECT_EQ(window->view.GetLayerArray()->GetCurrentLayer(), f);
  pane.Rebuild();
  EXPECT_TRUE(RowOf(b).IsRectEmpty()) << "the closed folder's member is listed";
}

TEST_F(LayerPane, ThumbnailModesSetTheRowHeight) {
  const int heights[] = {21, 39, 27};
  for (int mode = 0; mode < 3; ++mode) {
    host.mode = mode;
    EXPECT_EQ(pane.GetRowHeight(), heights[mode]);
    EXPECT_EQ(RowOf(a).Height(), heights[mode]) << "mode " << mode;
  }
}

TEST_F(LayerPane, RowStepsLandOnRowTops) {
  pane.SetRect(KxRect(0, 20, 202, 100), 0);
  pane.UpdateScrollBar();
  struct Step {
    int amount, byRows, expected;
  } steps[] = {
      {1, 1, 14},   // below the first header: C's top
      {1, 1, 35},   // F's top
      {-1, 1, 14},  // back onto C
      {5, 0, 19},   // five pixels into C
      {-1, 1, 14},  // a partly hidden row scrolls to its top
      {-1, 1, 0},   // an aligned layer row below the header: onto the header
      {-1, 1, 0},   // nothing above the first header
  };
  for (const Step& step : steps) {
    pane.ScrollBy(step.amount, step.byRows);
    EXPECT_EQ(pane.GetScrollPos(), step.expected) << step.amount << " " << step.byRows;
  }
}

TEST_F(LayerPane, AScrolledPictureMatchesOneDrawnWhole) {
  for (int i = 0; i < 30; ++i) AddRaster();
  window->view.SyncLayerArray();
  pane.Rebuild();
  pane.SetRect(KxRect(0, 20, 202, 220), 0);
  pane.Update();
  auto picture = [&] {
    std::vector<COLORREF> pixels;
    for (int y = 1; y < 199; ++y)
      for (int x = 1; x < 180; ++x) pixels.push_back(::GetPixel(pane.GetPictureDC(), x, y));
    return pixels;
  };
  // Down by rows and pixels, then back up by a part of a row and by rows.
  const int steps[][2] = {{1, 1}, {1, 1}, {7, 0}, {1, 1}, {-1, 1}, {-3, 0}, {-1, 1}, {-1, 1}};
  for (const auto& step : steps) {
    ASSERT_TRUE(pane.ScrollBy(step[0], step[1]));
    const std::vector<COLORREF> scrolled = picture();
    pane.Render();
    EXPECT_EQ(scrolled, picture()) << "after a step of " << step[0] << (step[1] ? " rows" : " pixels");
  }
}

TEST_F(LayerPane, TheEyeHidesAndUndoShowsAgain) {
  const KxRect ra = RowOf(a);
  pane.Press(KxPoint(10, ra.top + 5), {});
  EXPECT_FALSE(a->IsVisible());
  EXPECT_TRUE(c->IsVisible());
  ASSERT_TRUE(doc->Undo());
  EXPECT_TRUE(a->IsVisible());
}

TEST_F(LayerPane, DraggingDownTheEyeColumnHidesEveryRowPassed) {
  const KxRect rc = RowOf(c), ra = RowOf(a);
  pane.Press(KxPoint(10, rc.top + 5), {KxPoint(10, rc.top + 8), KxPoint(10, ra.top + 5), KxPoint(10, ra.top + 6)});
  for (PKLayer* layer : {c, f, b, a}) EXPECT_FALSE(layer->IsVisible()) << layer->GetName().GetStr();
  EXPECT_TRUE(s->IsVisible());
  ASSERT_TRUE(doc->Undo());
  for (PKLayer* layer : {c, f, b, a}) EXPECT_TRUE(layer->IsVisible()) << layer->GetName().GetStr();
}

TEST_F(LayerPane, ShowingAMemberShowsItsHiddenFolder) {
  f->SetVisible(0);
  b->SetVisible(0);
  doc->GetLayers().UpdateAllInheritedFlags();
  pane.Press(KxPoint(10, RowOf(b).top + 5), {});
  EXPECT_TRUE(b->IsVisible());
  EXPECT_TRUE(f->IsVisible());
}

TEST_F(LayerPane, ClickingAHiddenLayersNameMakesItCurrentAndVisible) {
  a->SetVisible(0);
  pane.Press(KxPoint(120, RowOf(a).top + 5), {});
  EXPECT_EQ(window->view.GetLayerArray()->GetCurrentLayer(), a);
  EXPECT_TRUE(a->IsVisible());
}

TEST_F(LayerPane, ShiftSelectsTheRangeAndCtrlTogglesOneRow) {
  pane.keys = {VK_SHIFT};
  pane.Press(KxPoint(120, RowOf(b).top + 5), {});
  EXPECT_EQ(window->view.GetLayerArray()->GetCurrentLayer(), c);
  EXPECT_TRUE(c->IsSelected());
  EXPECT_TRUE(f->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  pane.keys = {VK_CONTROL};
  pane.Press(KxPoint(120, RowOf(f).top + 5), {});  // a selected row: chosen on release
  EXPECT_FALSE(f->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  // Ctrl on a row of another category is a plain click.
  pane.Press(KxPoint(120, RowOf(s).top + 5), {});
  EXPECT_EQ(window->view.GetLayerArray()->GetCurrentLayer(), s);
}

TEST_F(LayerPane, DraggingARowReordersItAsOneUndoStep) {
  const std::vector<std::string> before = ImageOrder();
  ASSERT_EQ(before, (std::vector<std::string>{"A", "B", "F", "C"}));
  // C (selected, current) dragged down into the lower half of A's row: below A.
  const KxRect rc = RowOf(c), ra = RowOf(a);
  pane.Press(KxPoint(120, rc.top + 5), {KxPoint(120, rc.top + 20), KxPoint(120, ra.top + 12), KxPoint(120, ra.top + 12)});
  const std::vector<std::string> after = ImageOrder();
  EXPECT_EQ(after, (std::vector<std::string>{"C", "A", "B", "F"}));
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(ImageOrder(), before);
}

TEST_F(LayerPane, ARowReleasedOnItsOwnPlaceMovesNothing) {
  const std::vector<std::string> before = ImageOrder();
  const KxRect rc = RowOf(c);
  pane.Press(KxPoint(120, rc.top + 5), {KxPoint(120, rc.top + 25), KxPoint(120, rc.top + 8), KxPoint(120, rc.top + 8)});
  EXPECT_EQ(ImageOrder(), before);
}

TEST_F(LayerPane, DroppingOnTheMiddleOfAFolderPutsTheLayersIntoIt) {
  const KxRect rc = RowOf(c), rf = RowOf(f);
  const int middle = rf.top + rf.Height() / 2;
  pane.Press(KxPoint(120, rc.top + 5), {KxPoint(120, rc.top + 15), KxPoint(120, middle), KxPoint(120, middle)});
  EXPECT_EQ(c->GetFolderDepth(), 1);
  EXPECT_EQ(doc->GetLayers().GetParentFolder(c), f);
  ASSERT_TRUE(doc->Undo());
  EXPECT_EQ(c->GetFolderDepth(), 0);
}

TEST_F(LayerPane, CanDropRefusesRowsBelowCropMarksAndRulersBesideOrdinaryLayers) {
  Hit drop;
  drop.category = PKLayerView::kImage;
  drop.position = 0;  // A
  // Downward onto A with nothing below: allowed for ordinary layers, not
  // for attached rulers without a folder.
  EXPECT_TRUE(pane.CanDrop(0, drop, 1, 0, nullptr));
  EXPECT_FALSE(pane.CanDrop(0, drop, 0, 1, nullptr));
  // A crop-mark layer, in the paper category under a template layer: nothing
  // goes directly below it, while upward onto it (above it) is allowed.
  PKLayer* paper = AddRaster(kLayerTemplate);
  PKLayer* marks = AddRaster(kLayerTombow);
  (void)paper;
  window->view.SyncLayerArray();
  pane.Rebuild();
  drop.category = PKLayerView::SectionOf(marks);
  ASSERT_GE(drop.category, 0) << "crop marks are listed";
  KxTArray<PKLayer*> rows;
  pane.CollectSectionLayers(drop.category, rows, 0);
  drop.position = rows.GetCount() - 1;
  ASSERT_EQ(pane.GetRowLayer(drop.category, drop.position, 0), marks);
  EXPECT_FALSE(pane.CanDrop(0, drop, 1, 0, nullptr)) << "nothing goes directly below crop marks";
  EXPECT_TRUE(pane.CanDrop(1, drop, 1, 0, nullptr));
}

TEST_F(LayerPane, HeaderMenusRunTheChosenNewLayerCommand) {
  pane.menuAnswer = kCmdLayerVectorLayerNew;
  pane.OnRButtonDown(60, 21 + 7);
  EXPECT_EQ(pane.menuCommands, std::vector<int>{kCmdLayerVectorLayerNew});
  doc->SetQuickMaskState(1);
  pane.OnRButtonDown(60, 21 + 7);
  EXPECT_EQ(pane.menuCommands.size(), 1u) << "no header menu in quick mask mode";
  doc->SetQuickMaskState(0);
}

TEST_F(LayerPane, TheEyeMenuHidesEveryOtherLayerOfTheCategory) {
  pane.menuAnswer = 34202;
  pane.OnRButtonDown(10, RowOf(f).top + 5);
  EXPECT_TRUE(f->IsVisible());
  for (PKLayer* layer : {a, b, c}) EXPECT_FALSE(layer->IsVisible());
  EXPECT_TRUE(s->IsVisible());
}

TEST_F(LayerPane, ThePictureShowsTheEyeOfVisibleLayersOnly) {
  a->SetVisible(0);
  pane.Render();
  auto eyeCentre = [&](PKLayer* layer) {
    const KxRect r = RowOf(layer);
    // The eye's pupil lies at the middle of the visibility column.
    return ::GetPixel(pane.GetPictureDC(), r.left + 2 + 10 - pane.GetRect().left,
                      r.top + r.Height() / 2 - pane.GetRect().top) & 0xFFFFFF;
  };
  EXPECT_EQ(eyeCentre(c), 0x202020u);
  EXPECT_NE(eyeCentre(a), 0x202020u);
}

// The header parts' tool hints over a pane in a window: each hint lies over
// its part where the part is drawn now, none over a part scrolled out, and the
// texts say what a press would do now.
TEST_F(LayerPane, HintsLieOverTheHeaderPartsAndSayWhatAPressDoes) {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PkLayerHintHost";
  ::RegisterClassExA(&wc);
  HWND host = ::CreateWindowExA(0, "PkLayerHintHost", "", WS_POPUP, 0, 0, 202, 400, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  {
    Pane hinted;
    hinted.page = doc.get();
    hinted.view = &window->view;
    hinted.Create(host, 101, 2000, KxRect(0, 20, 202, 400), 1);
    KxWToolHintContainer& hints = hinted.GetHints();
    ASSERT_EQ(hints.m_hints.GetCount(), PKLayerView::kHints);
    auto place = [&](int key) {
      TOOLINFOA ti{};
      ti.cbSize = sizeof ti;
      ti.hwnd = host;
      ti.uId = static_cast<UINT_PTR>(key);
      ::SendMessageA(hints.m_toolTip.GetHandle(), TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti));
      return KxRect(ti.rect.left, ti.rect.top, ti.rect.right, ti.rect.bottom);
    };
    auto text = [&](int key) {
      KxWToolHintInfo* hint = hints.FindHint(key, 0);
      return std::string(hint && hint->m_text.GetStr() ? hint->m_text.GetStr() : "");
    };
    const struct {
      int key, category;
      uint32_t part;
    } parts[] = {
        {2000, PKLayerView::kImage, PKLayerView::kNewLayerButton},
        {2001, PKLayerView::kMask, PKLayerView::kNewLayerButton},
        {2002, PKLayerView::kSelection, PKLayerView::kNewLayerButton},
        {2003, PKLayerView::kRuler, PKLayerView::kNewLayerButton},
        {2004, PKLayerView::kGuide, PKLayerView::kNewLayerButton},
        {2005, PKLayerView::kSelection, PKLayerView::kSelectionToLayerButton},
        {2006, PKLayerView::kSelection, PKLayerView::kLayerToSelectionButton},
        {2007, PKLayerView::kSelection, PKLayerView::kQuickMaskButton},
        {2008, PKLayerView::kSelection, PKLayerView::kExclusionButton},
        {2009, PKLayerView::kImage, PKLayerView::kShowButton},
        {2010, PKLayerView::kMask, PKLayerView::kShowButton},
        {2011, PKLayerView::kSelection, PKLayerView::kShowButton},
        {2012, PKLayerView::kRuler, PKLayerView::kShowButton},
        {2013, PKLayerView::kGuide, PKLayerView::kShowButton},
        {2014, PKLayerView::kTemplate, PKLayerView::kShowButton},
    };
    auto expectOverTheirParts = [&](const char* when) {
      for (const auto& p : parts) {
        const KxRect r = place(p.key);
        ASSERT_FALSE(r.IsRectEmpty()) << when << ": hint " << p.key << " has no place";
        Hit hit;
        ASSERT_TRUE(hinted.HitTestPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, &hit)) << p.key;
        EXPECT_EQ(hit.category, p.category) << when << ": hint " << p.key;
        EXPECT_TRUE(hit.parts & p.part) << when << ": hint " << p.key << " lies over parts " << hit.parts;
      }
    };
    expectOverTheirParts("all categories open");
    EXPECT_EQ(text(2000), pkUtf8ToAnsi("新建图像图层"));
    EXPECT_EQ(text(2005), pkUtf8ToAnsi("图层变换为选区"));
    EXPECT_EQ(text(2006), pkUtf8ToAnsi("图层转换成选区"));
    EXPECT_EQ(text(2009), pkUtf8ToAnsi("隐藏这个范畴"));

    // Closing the image category moves the headers below it up.
    const KxRect maskBefore = place(2001);
    hinted.ToggleSection(PKLayerView::kImage);
    EXPECT_EQ(text(2009), pkUtf8ToAnsi("显示这个范畴"));
    EXPECT_LT(place(2001).top, maskBefore.top);
    expectOverTheirParts("the image category closed");
    hinted.ToggleSection(PKLayerView::kImage);
    EXPECT_EQ(text(2009), pkUtf8ToAnsi("隐藏这个范畴"));

    // The mode buttons' hints name the way back while a mode is on.
    doc->SetQuickMaskState(1);
    hinted.Render();
    EXPECT_EQ(text(2007), pkUtf8ToAnsi("解除快速蒙板"));
    doc->SetQuickMaskState(0);
    hinted.Render();
    EXPECT_EQ(text(2007), pkUtf8ToAnsi("使用快速蒙板"));
    EXPECT_EQ(text(2008), pkUtf8ToAnsi("使用快速选择"));

    // A short pane shows the first headers only: the parts below have no hint place.
    hinted.SetRect(KxRect(0, 20, 202, 60), 1);
    EXPECT_FALSE(place(2009).IsRectEmpty());
    EXPECT_TRUE(place(2014).IsRectEmpty()) << "the template category's header lies below the pane";
    EXPECT_LE(place(2009).bottom, 60);
  }
  ::DestroyWindow(host);
}

TEST(LayerPalette, StatusTextNamesKindResolutionDepthAndOutput) {
  pagetest::EnsurePool();
  PKPageDocument doc;
  PKLayer* layer = doc.AddLayer(0, 0, 1, 600.0, nullptr, kLayerRaster, -1);
  KxString text;
  PKLayerPalette::GetStatusText(layer, text);
  const std::string s = text.GetStr();
  EXPECT_NE(s.find("600dpi"), std::string::npos) << s;
  int width = 10, height = 10;
  PKLayerPalette::ClampSize(width, height);
  EXPECT_EQ(width, 202);
  EXPECT_EQ(height, 250);
  delete layer;
}

}  // namespace

// ---- Sizing the palette by an edge -------------------------------------------

#include "PKWLayerPalette.h"
#include "win32/user_msg.h"

namespace {

TEST(LayerPaletteSizing, TheDraggedEdgeMovesWithinTheLeastAndTheMonitorsSize) {
  using PKTOOL::PKWLayerPalette;
  const SIZE least{210, 280}, most{800, 600};
  const struct {
    int edge;
    RECT proposed, expected;
  } cases[] = {
      // Too small from the left: the right side stays.
      {WMSZ_LEFT, {500, 100, 600, 500}, {390, 100, 600, 500}},
      // Too small from the top-left: the bottom-right corner stays.
      {WMSZ_TOPLEFT, {500, 400, 600, 500}, {390, 220, 600, 500}},
      // Too large to the right and down: the top-left corner stays.
      {WMSZ_BOTTOMRIGHT, {0, 0, 1000, 900}, {0, 0, 800, 600}},
      // Too large from the top-right: the bottom-left corner stays.
      {WMSZ_TOPRIGHT, {10, -500, 1000, 400}, {10, -200, 810, 400}},
      // From the bottom-left: the top-right corner stays.
      {WMSZ_BOTTOMLEFT, {300, 50, 400, 100}, {190, 50, 400, 330}},
      // Inside the limits nothing changes.
      {WMSZ_BOTTOM, {20, 30, 320, 430}, {20, 30, 320, 430}},
  };
  for (const auto& c : cases) {
    const RECT r = PKWLayerPalette::SizingRect(c.proposed, c.edge, least, most);
    EXPECT_EQ(r.left, c.expected.left) << c.edge;
    EXPECT_EQ(r.top, c.expected.top) << c.edge;
    EXPECT_EQ(r.right, c.expected.right) << c.edge;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.edge;
  }
}

}  // namespace

namespace {

TEST(LayerDrag, TheDropPointerIsThePalettesOwnCursor) {
  HCURSOR drop = ::LoadCursorA(static_cast<HMODULE>(pkPalettesModule()),
                               MAKEINTRESOURCEA(PKTOOL::PKLayerView::kDropCursor));
  EXPECT_NE(drop, nullptr);
  EXPECT_NE(drop, ::LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

// ---- The palette window ------------------------------------------------------

namespace {

using PKTOOL::PKLayerPalette;
using PKTOOL::PKWLayerPalette;

// The tool row's flat buttons carry their hints (status text, a line feed
// and the tip) and the colour button is a check button.
TEST(LayerPaletteWindow, TheToolRowsButtonsCarryTheirHints) {
  PKWLayerPalette palette;
  palette.Create(nullptr);
  ASSERT_NE(palette.GetHandle(), nullptr);
  const struct {
    int id;
    const char* hint;
  } buttons[] = {
      {PKLayerPalette::kColorButton, "转换图层显示色彩\n彩色显示"},
      {PKLayerPalette::kSliderButton, "更改不透明度\n不透明度"},
      {PKLayerPalette::kNewLayerButton, "新建图层\n新建图层"},
      {PKLayerPalette::kNewFolderButton, "新建图层文件夹\n新建图层文件夹"},
      {PKLayerPalette::kDeleteButton, "删除图层\n图层删除"},
      {PKLayerPalette::kLockButton, "切换图层锁"},
  };
  for (const auto& b : buttons) {
    KxWFlatButton* button = palette.GetButton(b.id);
    ASSERT_NE(button, nullptr) << b.id;
    ASSERT_EQ(::GetDlgItem(palette.GetHandle(), b.id), button->GetHandle()) << b.id;
    ASSERT_GT(button->GetItemCount(), 0) << b.id;
    EXPECT_EQ(std::string(button->GetItem(0)->resource->m_strHint.GetStr()), pkUtf8ToAnsi(b.hint)) << b.id;
  }
  EXPECT_TRUE(palette.GetButton(PKLayerPalette::kColorButton)->GetStyle() & KxWFlatButton::kCheck);
  EXPECT_EQ(::GetDlgItem(palette.GetHandle(), PKLayerPalette::kOpacityEdit), palette.GetOpacityEdit().GetHandle());
  EXPECT_EQ(palette.GetOpacityEdit().m_strUnit, KxString("%"));
  EXPECT_EQ(palette.GetSlider().m_pEdit, &palette.GetOpacityEdit());
  EXPECT_EQ(palette.GetSlider().m_nPageStep, 10);
}

// A palette about to show with a page window draws its panes first, while
// its window is still hidden: the window never shows an older picture.
TEST(LayerPaletteWindow, PreparingToShowDrawsThePanesWhileTheWindowIsHidden) {
  PKWLayerPalette palette;
  palette.Create(nullptr);
  ASSERT_NE(palette.GetHandle(), nullptr);
  // Kept shown by the user, hidden while no page window is open.
  palette.Show(1, 0);
  ::ShowWindow(palette.GetHandle(), SW_HIDE);
  PKTOOL::PKLayerView& lower = palette.GetPane(1);
  ASSERT_FALSE(lower.GetRect().IsRectEmpty());
  const COLORREF stale = RGB(0x12, 0x34, 0x56);
  HBRUSH brush = ::CreateSolidBrush(stale);
  const RECT all{0, 0, lower.GetRect().Width(), lower.GetRect().Height()};
  ::FillRect(lower.GetPictureDC(), &all, brush);
  ::DeleteObject(brush);
  palette.PrepareShow();
  EXPECT_NE(::GetPixel(lower.GetPictureDC(), 10, 10) & 0xFFFFFF, stale) << "the pane kept its old picture";
}

}  // namespace

#include "KxPreferenceFile.h"
#include "PkScratchFolder.h"

namespace {

// The layer palette's own key in its file: "ColorSquareMode", 203 when the
// file has none.
TEST(LayerPaletteFile, TheColourSquareModeIsKeptAndAMissingKeyGives203) {
  pktest::ScratchFolder folder;
  const KxFilePath path((folder.Path() + "/Layer.pff").c_str());
  PKTOOL::PKLayerPalette written;
  written.SetColorSquareMode(205);
  KxPreferenceFile out;
  out.OpenPreferenceFile(1, path);
  written.WritePreferences(&out);
  out.ClosePreferenceFile();
  PKTOOL::PKLayerPalette read;
  KxPreferenceFile in;
  in.OpenPreferenceFile(0, path);
  read.ReadPreferences(&in);
  in.ClosePreferenceFile();
  EXPECT_EQ(read.GetColorSquareMode(), 205);

  const KxFilePath empty((folder.Path() + "/Empty.pff").c_str());
  KxPreferenceFile blank;
  blank.OpenPreferenceFile(1, empty);
  blank.SetPreferenceFile("Other", 1);
  blank.ClosePreferenceFile();
  KxPreferenceFile none;
  none.OpenPreferenceFile(0, empty);
  read.ReadPreferences(&none);
  none.ClosePreferenceFile();
  EXPECT_EQ(read.GetColorSquareMode(), 203);
  KxRect r;
  read.GetDefaultRect(&r);
  EXPECT_EQ(r, KxRect(0, 0, 202, 350));
}

}  // namespace

// ---- The opacity slider over a page window ----------------------------------

#include "KxWPopupSlider.h"
#include "PKLayerFactory.h"
#include "PKServices.h"
#include "PKWPageWindow.h"
#include "PkImagePool.h"
#include "PkMdiFrame.h"

namespace {

using namespace PKTOOL;

// The slider opens at the current layer's opacity, shows each position on the
// layer at once and leaves the last one on it at the end; a notification of
// another window changes nothing.
TEST(LayerPaletteSlider, OpensAtTheLayersOpacityTracksItAndKeepsTheEnd) {
  pktest::EnsurePool();
  pktest::MdiWalkApp app;
  PKServicesScope scope{pkServicesChanged([&](PKServices& s) { s.app = &app; })};
  pktest::MdiFrame mdi{1000, 800};
  auto* doc = new PKPageDocument;
  *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
  doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
  PKWPageWindow* window = NewPageWindow();
  window->PKDocWindow::document = doc;
  ASSERT_TRUE(window->CreateWindowHandle());
  window->InitialUpdate();
  ASSERT_EQ(GetActivePageDocument(), doc);
  // The view's own array: its last entry is the page's layer.
  PKLayerArray* active = doc->GetActiveLayerArray();
  ASSERT_GT(active->GetCount(), 0);
  active->SetCurrentLayer(active->GetCount() - 1, 0, 1);
  PKLayer* layer = active->GetCurrentLayer();
  ASSERT_NE(layer, nullptr);
  layer->SetOpacity(70, 1);

  PKWLayerPalette palette;
  palette.Create(nullptr);
  HWND h = palette.GetHandle();
  ASSERT_NE(h, nullptr);
  KxWPopupSlider& slider = palette.GetSlider();
  ASSERT_TRUE(slider.Show(h, 0));
  auto notify = [&](int phase, HWND from) {
    ::SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, phase), (LPARAM)from);
  };
  slider.SetPos(5);
  notify(1, slider.GetHandle());
  EXPECT_EQ(slider.GetPos(), 70);
  for (int position : {40, 95}) {
    slider.SetPos(position);
    notify(2, slider.GetHandle());
    EXPECT_EQ(layer->GetOpacity(1), position);
  }
  // Another sender is ignored.
  slider.SetPos(10);
  notify(2, h);
  EXPECT_EQ(layer->GetOpacity(1), 95);
  slider.SetPos(30);
  notify(4, slider.GetHandle());
  EXPECT_EQ(layer->GetOpacity(1), 30);
  ::DestroyWindow(h);
  window->Destroy();
  delete window;
}

}  // namespace

// ---- The opacity slider's view updates by the layer's kind ------------------

namespace {

using namespace PKTOOL;

// A page view that keeps its updates as (invalidate, relayout) pairs.
struct CountingView : PKPageEditViewBase {
  int textArea = 0, frameArea = 0;
  std::vector<std::pair<int, int>> updates;
  void Update(int invalidate, int relayout) override { updates.emplace_back(invalidate, relayout); }
  int IsTextAreaShown() const override { return textArea; }
  int IsFrameAreaShown() const override { return frameArea; }
};

struct SliderPalette : PKWLayerPalette {
  PKPageEditViewBase* view = nullptr;
  PKPageEditViewBase* GetActiveView() override { return view; }
};

class LayerSliderViews : public pagetest::PageTest {
protected:
  void SetUp() override {
    undo = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.undoManagers = &history; }));
    PageTest::SetUp();
  }
  void TearDown() override {
    PageTest::TearDown();
    undo.reset();
  }
  PKDoMngFactory history;
  std::unique_ptr<PKServicesScope> undo;
};

// Tracking repaints the active view and lays it out again only for what the
// layout draws of the layer (text or panel areas the view shows, rulers the
// layer carries; every overlay kind); the end leaves the active view alone and
// brings the others up to date by the layer's kind. The work layer follows
// the pixel kinds it stands in for, not a template.
TEST_F(LayerSliderViews, TrackingAndTheEndUpdateTheViewsByTheLayersKind) {
  using Update = std::pair<int, int>;
  const struct {
    const char* what;
    uint32_t type;
    int textArea, frameArea;
    Update tracking, others;
  } cases[] = {
      {"raster", kLayerRaster, 1, 1, {1, 0}, {1, 0}},
      {"tone (carries rulers)", kLayerTone, 0, 0, {1, 1}, {1, 0}},
      {"mask (carries rulers)", kLayerMask, 0, 0, {1, 1}, {1, 0}},
      {"template", kLayerTemplate, 1, 1, {1, 0}, {1, 0}},
      {"text, areas shown", kLayerText, 1, 0, {1, 1}, {1, 0}},
      {"text, areas hidden", kLayerText, 0, 1, {1, 0}, {1, 0}},
      {"balloon group, areas shown", kLayerTextGroup, 1, 0, {1, 1}, {1, 1}},
      {"balloon group, areas hidden", kLayerTextGroup, 0, 1, {1, 0}, {1, 1}},
      {"panel group, frames shown", kLayerPanel, 0, 1, {1, 1}, {1, 1}},
      {"panel group, frames hidden", kLayerPanel, 1, 0, {1, 0}, {1, 1}},
      {"frame line", kLayerFrameLine, 0, 0, {1, 1}, {0, 1}},
      {"ruler", kLayerRuler, 0, 0, {1, 1}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PKLayer* layer = AddRaster(c.type);
    ASSERT_EQ(layer->GetTypeCode(), c.type);
    layer->SetOpacity(80, 1);
    CountingView other, active;
    PKPageWindowBase otherWindow(doc.get(), &other), activeWindow(doc.get(), &active);
    active.textArea = other.textArea = c.textArea;
    active.frameArea = other.frameArea = c.frameArea;
    doc->GetLayers().SetCurrentLayerByPointer(layer, 0, 0);
    other.SyncLayerArray();
    active.SyncLayerArray();
    ASSERT_EQ(doc->GetActiveLayerArray()->GetCurrentLayer(), layer);
    PKLayerArray* list = active.GetLayerArray();
    ASSERT_TRUE(list->HasWorkLayer());
    PKLayer* work = list->GetLayer(0);
    work->SetOpacity(100, 1);

    SliderPalette palette;
    palette.view = &active;
    palette.Create(nullptr);
    const HWND h = palette.GetHandle();
    ASSERT_NE(h, nullptr);
    KxWPopupSlider& slider = palette.GetSlider();
    ASSERT_TRUE(slider.Show(h, 0));
    auto notify = [&](int phase) {
      ::SendMessageA(h, KxWPopupSlider::kNotify, MAKELONG(0, phase), (LPARAM)slider.GetHandle());
    };
    notify(1);
    slider.SetPos(40);
    notify(2);
    EXPECT_EQ(layer->GetOpacity(1), 40);
    EXPECT_EQ(active.updates, std::vector<Update>{c.tracking});
    EXPECT_TRUE(other.updates.empty());
    const bool workFollows = c.type != kLayerFrameLine && c.type != kLayerRuler && c.type != kLayerTemplate;
    EXPECT_EQ(work->GetOpacity(1), workFollows ? 40 : 100);

    active.updates.clear();
    slider.SetPos(30);
    notify(4);
    EXPECT_EQ(layer->GetOpacity(1), 30);
    EXPECT_TRUE(active.updates.empty());
    EXPECT_EQ(other.updates, std::vector<Update>{c.others});
    ::DestroyWindow(h);
  }
}

}  // namespace
