// The 2DRX and template pages: which pages a group or template layer gets
// and which is shown, the leave question, closing every page together once,
// and the transform tool finished when no move-and-transform page does it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PKDoMng.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKServices.h"
#include "PKImageTransformer.h"
#include "PKTemplateLayer.h"
#include "PKWImport2DRXDlg.h"
#include "PKWProperty2DRXDlg.h"
#include "PKWTransformDlg.h"
#include "PKWTransformFilterDlg.h"
#include "PkImagePool.h"
#include "KxVOffscreen.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

// WS_CHILD is needed because Made() creates the inner pages with the container's window as parent.
// WS_VISIBLE is left out, so creating a page does not show it.
PkDialogTemplate SmallTemplate() {
  PkDialogTemplate t;
  t.style = WS_CHILD;
  t.cx = 100;
  t.cy = 50;
  return t;
}

// An inner page of a kind that answers the leave question and the close as told.
struct InnerPage : PKWPropertyChildDlg {
  // GetTemplate() hands out a pointer to this member, so the template lives exactly as long as the
  // page that uses it.
  PkDialogTemplate tpl = SmallTemplate();
  std::vector<std::string>* log;
  int leave = IDYES;
  InnerPage(int kind, std::vector<std::string>* l) : log(l) { m_nKind = kind; }
  UINT GetTemplateId() override { return 1; }
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
  int QueryLeaveTab() override { return leave; }
  // Answers 1 for the transform kind alone, so a container's own IsModified() shows whether it
  // asked its inner pages: 1 with a transform page, 0 once the pages are closed.
  int IsModified() override { return m_nKind == kKindTransform; }
  // Logs kind and result in the order of the calls. The filter page has kind 0 and the transform
  // page kind 1, so a filter page closed with result 2 writes "close 0 2".
  int OnClose(int result) override {
    log->push_back("close " + std::to_string(m_nKind) + " " + std::to_string(result));
    return 1;
  }
};

// A global, so the entries outlive the pages that wrote them. Clear it just before the call under
// test, or earlier closes end up in the comparison.
std::vector<std::string> g_log;

// Runs the real container logic of Base with InnerPage objects in place of the real inner pages.
// PrepareTransformer is left to the two derived structs, because its parameters differ between the
// two dialogs.
template <class Base>
struct TestPage : Base {
  PKPageDocument* document = nullptr;
  int prepared = 0, preparedMode = 0;
  bool withTransform = true, withFilter = true;
  PKPageDocument* GetActivePageDocument() override { return document; }
  PKWPropertyChildDlg* MakeTransformPage() override { return withTransform ? Made(PKWPropertyChildDlg::kKindTransform) : nullptr; }
  // Ignores the transformer, so this filter page is made even though PrepareTransformer() returns
  // null in the derived test pages. The real pages below leave the tab out in that case.
  PKWPropertyChildDlg* MakeFilterPage(PKImageTransformer*) override { return withFilter ? Made(PKWPropertyChildDlg::kKindOther) : nullptr; }
  void FinishTransformTool(int decide) override { g_log.push_back("finish " + std::to_string(decide)); }
  // The container's window must already exist here, because it becomes the parent. The "this->" is
  // required: m_hWnd belongs to a base that depends on the template parameter.
  InnerPage* Made(int kind) {
    auto* page = new InnerPage(kind, &g_log);
    page->Create(this->m_hWnd, 0);
    return page;
  }
};

struct Test2DRXPage : TestPage<PKWProperty2DRXDlg> {
  PKImageTransformer* PrepareTransformer(PKPageDocument*, PKLayer*, int mode) override {
    ++prepared;
    preparedMode = mode;
    return nullptr;
  }
};

struct TestTemplatePage : TestPage<PKWPropertyTemplateDlg> {
  PKImageTransformer* PrepareTransformer(PKPageDocument*, PKLayer*) override {
    ++prepared;
    return nullptr;
  }
};

// The pages with their real inner pages, on a transformer of the test's.
template <class Base>
struct RealPage : Base {
  PKPageDocument* document = nullptr;
  // Null makes the page go without its filter tab. The page does not take the object over, so it
  // has to outlive the page.
  PKImageTransformer* transformer = nullptr;
  PKPageDocument* GetActivePageDocument() override { return document; }
  void FinishTransformTool(int) override {}
};
struct Real2DRXPage : RealPage<PKWProperty2DRXDlg> {
  PKImageTransformer* PrepareTransformer(PKPageDocument*, PKLayer*, int) override { return transformer; }
};
struct RealTemplatePage : RealPage<PKWPropertyTemplateDlg> {
  PKImageTransformer* PrepareTransformer(PKPageDocument*, PKLayer*) override { return transformer; }
};

class Property2DRXPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_log.clear();
    pktest::EnsurePool();
    doc = std::make_unique<PKPageDocument>();
    doc->SetupNewPage(PKPageInfo(600));
    owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 900, 0, 0, 0, 0);
  }
  void TearDown() override { DestroyWindow(owner); }
  // A current layer of the type; groups get the info flags (and a picture).
  PKLayer* Current(uint32_t type, uint32_t flags = 0, bool picture = false) {
    PKLayer* layer = CreateLayer(type, -1, doc->GetPageInfo());
    // For a layer that is not a group the cast gives null, and the flags and the picture are
    // ignored.
    if (auto* group = dynamic_cast<PKGroupLayer*>(layer)) {
      group->SetInfoFlags(flags);
      // The group owns its picture.
      if (picture) group->Get2DInfo().sourceImage = KxVOffscreen::CreateOffscreen(8);
    }
    // Inserting at GetCount() puts the layer on top. With n layers before, it gets index n, which
    // is GetCount() - 1 in the next line.
    doc->GetLayers().InsertLayer(layer, doc->GetLayers().GetCount(), -1);
    doc->GetLayers().SetCurrentLayer(doc->GetLayers().GetCount() - 1, 0, 0);
    return layer;
  }
  template <class Page>
  void Make(Page& page) {
    // The document has to be set before Create(), since creation already looks at its current
    // layer and builds the tabs from it. The return type is void because ASSERT_EQ needs that; a
    // failure leaves this helper, not the calling test.
    page.document = doc.get();
    ASSERT_EQ(page.Create(owner, 0), 1);
  }
  static std::vector<int> Kinds(PKWPropertyContainerDlg& page) {
    std::vector<int> kinds;
    for (int i = 0; i < page.GetPageCount(); ++i) kinds.push_back(page.GetPageAt(i)->GetKind());
    return kinds;
  }

  // The order of these members matters. They are destroyed from the bottom up: the document goes
  // while the services are still wired, then the scope ends, and the factory it points to goes
  // last.
  PKDoMngFactory undoManagers;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.undoManagers = &undoManagers; })};
  std::unique_ptr<PKPageDocument> doc;
  HWND owner = nullptr;
};

using K = PKWPropertyChildDlg;

TEST_F(Property2DRXPageTest, AGroupGetsItsPagesAndShowsTheSettings) {
  const struct {
    const char* what;
    uint32_t flags;
    bool picture;
    // The mode expected in PrepareTransformer(): 2 for the 3D group that has a picture, which also
    // gets no transform tab, and 1 otherwise.
    int mode;
    std::vector<int> kinds;
    int shown;
  } cases[] = {
      {"2D group", PKGroupLayer::kInfo2D, false, 1, {K::kKindTransform, K::kKindImport2DRX, K::kKindOther}, 1},
      {"3D group with a picture", PKGroupLayer::kInfo3D | PKGroupLayer::kInfo2D, true, 2,
       {K::kKindImport2DRX, K::kKindOther}, 0},
      {"3D group without a picture", PKGroupLayer::kInfo3D | PKGroupLayer::kInfo2D, false, 1,
       {K::kKindTransform, K::kKindImport2DRX, K::kKindOther}, 1},
  };
  for (const auto& c : cases) {
    // Each pass puts one more layer on the same document. The page takes the current layer, so the
    // earlier ones do not matter.
    Current(kLayerGroup, c.flags, c.picture);
    Test2DRXPage page;
    Make(page);
    EXPECT_EQ(page.prepared, 1) << c.what;
    EXPECT_EQ(page.preparedMode, c.mode) << c.what;
    EXPECT_EQ(Kinds(page), c.kinds) << c.what;
    EXPECT_EQ(page.GetCurrentTab(), c.shown) << c.what;
    PKWPropertyChildDlg* settings = page.FindByKind(K::kKindImport2DRX, 1);
    ASSERT_NE(settings, nullptr) << c.what;
    // The style bit is read because the owner window is never shown, and IsWindowVisible() reports
    // false for a child of a hidden window.
    EXPECT_TRUE(::GetWindowLongA(settings->GetHandle(), GWL_STYLE) & WS_VISIBLE) << c.what;
    EXPECT_NE(dynamic_cast<PKWImport2DRXDlg*>(settings), nullptr);
    // With 0 as the second argument the search for kKindOther gives the container itself, although
    // it also holds a filter page of that kind.
    EXPECT_EQ(page.FindByKind(K::kKindOther, 0), &page);
  }
}

TEST_F(Property2DRXPageTest, TheInnerPagesAreTheMoveAndTransformPageAndTheFilterPageOnTheTransformer) {
  PKImageTransformer job;
  // A 2D group: the move-and-transform page, the settings, the filters.
  Current(kLayerGroup, PKGroupLayer::kInfo2D);
  {
    Real2DRXPage page;
    page.transformer = &job;
    Make(page);
    ASSERT_EQ(Kinds(page), (std::vector<int>{K::kKindTransform, K::kKindImport2DRX, K::kKindOther}));
    auto* transform = dynamic_cast<PKWTransformDlg*>(page.GetPageAt(0));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(::GetParent(transform->GetHandle()), page.GetHandle());
    EXPECT_EQ(transform->IsKeepAspect(), 0);
    EXPECT_NE(dynamic_cast<PKWTransformFilterDlg*>(page.GetPageAt(2)), nullptr);
    EXPECT_EQ(page.FindByKind(K::kKindTransform, 0), transform);
    page.OnClose(0);
  }
  // Without a transformer the filter tab is left out.
  {
    Real2DRXPage page;
    Make(page);
    EXPECT_EQ(Kinds(page), (std::vector<int>{K::kKindTransform, K::kKindImport2DRX}));
    page.OnClose(0);
  }
  // A template placed with the aspect kept starts with it kept.
  auto* templ = static_cast<PKTemplateLayer*>(Current(kLayerTemplate));
  const KxPointD corners[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  for (const int option : {0, 1}) {
    // The same layer gets each option in turn. It is set before the page is made, because the
    // transform page takes its start value from the layer at that time.
    templ->SetCorners(corners, option);
    RealTemplatePage page;
    page.transformer = &job;
    Make(page);
    ASSERT_EQ(Kinds(page), (std::vector<int>{K::kKindTransform, K::kKindOther})) << option;
    auto* transform = dynamic_cast<PKWTransformDlg*>(page.GetPageAt(0));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->IsKeepAspect(), option);
    EXPECT_NE(dynamic_cast<PKWTransformFilterDlg*>(page.GetPageAt(1)), nullptr);
    page.OnClose(0);
  }
}

TEST_F(Property2DRXPageTest, ClosingClosesEveryPageOnceAndFinishesTheToolWithoutATransformPage) {
  Current(kLayerGroup, PKGroupLayer::kInfo3D | PKGroupLayer::kInfo2D, true);
  auto* page = new Test2DRXPage;
  page->withFilter = true;
  Make(*page);
  ASSERT_EQ(page->GetPageCount(), 2);
  g_log.clear();
  // The result 2 reaches the inner page unchanged, while the transform tool is finished with 0.
  EXPECT_EQ(page->OnClose(2), 1);
  // The filter page, the settings page (which says nothing), then the tool.
  EXPECT_EQ(g_log, (std::vector<std::string>{"close 0 2", "finish 0"}));
  EXPECT_EQ(page->GetPageCount(), 0);
  EXPECT_EQ(page->IsModified(), 0);
  g_log.clear();
  // A second close finds no pages left. It still succeeds, but neither a page nor the tool is told
  // again.
  EXPECT_EQ(page->OnClose(1), 1);
  EXPECT_TRUE(g_log.empty());
  page->Close(1, 1);
}

TEST_F(Property2DRXPageTest, WithATransformPageTheToolIsLeftToIt) {
  Current(kLayerGroup, PKGroupLayer::kInfo2D);
  Test2DRXPage page;
  Make(page);
  EXPECT_EQ(page.IsModified(), 1);  // the transform page holds changes
  g_log.clear();
  page.OnClose(1);
  // Pages are closed from the last tab to the first: filter (0), then settings, which logs
  // nothing, then transform (1). There is no "finish" entry, because the transform page is there
  // to do that.
  EXPECT_EQ(g_log, (std::vector<std::string>{"close 0 1", "close 1 1"}));
}

TEST_F(Property2DRXPageTest, AnInnerPageWithBadInputTakesTheTabBack) {
  Current(kLayerGroup, PKGroupLayer::kInfo2D);
  Test2DRXPage page;
  Make(page);
  EXPECT_EQ(page.QueryLeaveTab(), IDYES);
  static_cast<InnerPage*>(page.GetPageAt(0))->leave = IDNO;
  // The tab the user came from is set by hand, because no real tab click happens here. Page 0
  // refuses, yet the selection goes back from 2 to this remembered tab 1, not to the page that
  // refused.
  page.GetTabs().m_nPreviousSelection = 1;
  page.SelectTab(2);
  EXPECT_EQ(page.QueryLeaveTab(), IDCANCEL);
  EXPECT_EQ(page.GetCurrentTab(), 1);
}

TEST_F(Property2DRXPageTest, TheTemplatePageHoldsTransformAndFilterForATemplateLayerOnly) {
  Current(kLayerTemplate);
  TestTemplatePage page;
  Make(page);
  EXPECT_EQ(page.prepared, 1);
  EXPECT_EQ(Kinds(page), (std::vector<int>{K::kKindTransform, K::kKindOther}));
  EXPECT_EQ(page.GetCurrentTab(), 0);
  // Closing leaves the tool alone.
  g_log.clear();
  page.OnClose(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"close 0 1", "close 1 1"}));
  // Another layer: an empty page.
  Current(kLayerRaster);
  TestTemplatePage empty;
  Make(empty);
  // A raster layer is turned down before a transformer is prepared, not after.
  EXPECT_EQ(empty.prepared, 0);
  EXPECT_EQ(empty.GetPageCount(), 0);
}

}  // namespace
