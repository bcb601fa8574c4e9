// The layer page of the property palette: the tabs a layer gets by its kind,
// the simple and detailed attribute pages showing the layer, changes written
// at once and kept by OK as one undo step (Cancel takes them back, a step the
// undo manager refuses leaves the layer as it was), the locked layer's error
// page, the question when leaving an editor tab with changes and the tone
// designer on a tone layer's tone tab (Cancel puts the tone back, OK keeps
// the edit as one undo step).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "KxLength.h"
#include "PKW3DRXView.h"
#include "PKBitmapLayer.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKDoItem.h"
#include "PKDoMng.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLPIModule.h"
#include "PKLayerArray.h"
#include "PKWPropertyGridDlg.h"
#include "PKStoryHost.h"
#include "PKWInsertTextFrameDlg.h"
#include "PKGridLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRasterV3Layer.h"
#include "PKServices.h"
#include "PKPageBalloonHost.h"
#include "PKRasterDrawEntry.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "PKTone.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
#include "PKTonePaste.h"
#include "PKUndoManager.h"
#include "PKWPropertyLayerDlg.h"
#include "PKWPropertyLayerPrDlg.h"
#include "PKWPropertyLayerPrSDlg.h"
#include "PKWPropertyTombowDlg.h"
#include "PKWPropertyView.h"
#include "PKWTextDlg.h"
#include "PKWToneDesigners.h"
#include "PkFakeToolAppHost.h"
#include "PkImagePool.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

// An attribute page whose undo manager refuses the step.
template <class Base>
struct RefusingPage : Base {
  using Base::Base;
  // Deletes the step and throws, so nothing reaches the undo manager and the page has to put the
  // layer back by itself.
  void AddToUndoManager(PKPageDocument*, PKDoItem* item) override {
    delete item;
    throw std::bad_alloc();
  }
};

// The point designer working on the test's page.
struct TestPointDesigner : PKWPointToneDesigner {
  // Must be set before the designer works on a tone, since it is handed out as the active page.
  PKPageDocument* document = nullptr;
  PKPageDocument* GetActivePageDocument() override { return document; }
};

struct TestLayerPage : PKWPropertyLayerDlg {
  PKPageDocument* document = nullptr;
  // 1 gives the simple attribute page, 0 the detailed one. The mode button changes this value
  // through SetDisplayMode().
  int mode = 1;
  int refuseUndo = 0;
  int answer = IDYES;
  int asked = 0;
  int inStory = 0;
  PKPageDocument* GetActivePageDocument() override { return document; }
  int IsTopPageInStory() override { return inStory; }
  int GetDisplayMode() override { return mode; }
  void SetDisplayMode(int m) override { mode = m; }
  int AskApplyChanges() override {
    ++asked;
    return answer;
  }
  // The real page picks the designer first, so the choice by tone stays under test. A point
  // designer is then thrown away and replaced by one that knows the test's document. Other
  // results, null included, fail the cast and pass through unchanged.
  PKWToneDesigner* MakeToneDesigner(const PKTone* tone) override {
    PKWToneDesigner* made = PKWPropertyLayerDlg::MakeToneDesigner(tone);
    if (!dynamic_cast<PKWPointToneDesigner*>(made)) return made;
    delete made;
    auto* designer = new TestPointDesigner;
    designer->document = document;
    return designer;
  }
  // Both variants are real attribute pages with the same arguments. The refusing ones differ only
  // in how they hand over the undo step.
  PKWPropertyLayerAttrDlg* MakeAttributePage(int simple, int32_t id, uint32_t flags) override {
    if (!refuseUndo) return PKWPropertyLayerDlg::MakeAttributePage(simple, id, flags);
    if (simple) return new RefusingPage<PKWPropertyLayerPrSDlg>(id, flags);
    return new RefusingPage<PKWPropertyLayerPrDlg>(id, flags);
  }
};

// Window text comes back in the ANSI code page, which is why expected Chinese texts go through
// pkUtf8ToAnsi() first. Text longer than 255 bytes is cut.
std::string Text(HWND window, int id) {
  char text[256] = "";
  ::GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

// The tab control copies the title into the buffer named in the item, so pszText and cchTextMax
// must be set before the message. If the message fails, the result stays empty.
std::string TabTitle(HWND tabs, int index) {
  char text[64] = "";
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(tabs, TCM_GETITEMA, (WPARAM)index, (LPARAM)&item);
  return text;
}

class PropertyLayerPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    doc = std::make_unique<PKPageDocument>();
    PKPageInfo info(600);
    info.SetUnit(KxLength::kUnitMillimeter);
    doc->SetupNewPage(info);
    ink = Add(kLayerRaster, "ink");
    ink->SetOpacity(100, 1);
    owner = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 800, 0, 0, 0, 0);
    // Taken after the ink layer is in place, so Steps() counts from the start of the test itself.
    // A test that prepares more undoable work takes this base again.
    steps = doc->GetUndoManager()->GetUndoCount();
  }
  void TearDown() override {
    // The page goes before its owner. Destroying the owner first would also destroy the child
    // windows under a page object that is still alive.
    page.reset();
    DestroyWindow(owner);
  }

  // A layer of the type on top of the page, made current.
  // A balloon whose frame is one raster layer, on top of the page; its frame
  // is drawn through the program's renderer.
  PKTextGroupLayer* AddBalloon() {
    // Kept in a member, not in a local, so the renderer stays wired after this helper returns and
    // for the rest of the test.
    renderer = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.layerRenderer = &rasterDraw; }));
    auto* balloon = dynamic_cast<PKTextGroupLayer*>(Add(kLayerTextGroup, "balloon"));
    if (!balloon) return nullptr;
    balloon->SetResolution(600.0);
    balloon->SetBitDepth(2);
    auto* frame = dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, doc->GetPageInfo()));
    if (!frame) return nullptr;
    // 600 by 300 pixels at 600 dpi, so the frame is one inch wide and half an inch high.
    frame->CreateImage(600, 300, 8, 600.0, "frame");
    balloon->AddChildOnTop(frame);
    return balloon;
  }
  PKLayer* Add(uint32_t type, const char* name) {
    PKLayer* layer = CreateLayer(type, -1, doc->GetPageInfo());
    EXPECT_NE(layer, nullptr);
    layer->SetName(name);
    // An id no layer of the page has yet (the page's own layers, rulers made
    // along the way included), as the program gives them.
    while (doc->GetLayers().FindById(nextId) || (doc->GetActiveLayerArray() && doc->GetActiveLayerArray()->FindById(nextId)))
      ++nextId;
    layer->SetId(nextId++);
    PKLayerArray& layers = doc->GetLayers();
    // Inserted straight into the array, which records no undo step. A test may add layers after
    // SetUp() and still count its own steps from zero.
    layers.InsertLayer(layer, layers.GetCount(), -1);
    layers.SetCurrentLayer(layers.GetCount() - 1, 0, 0);
    return layer;
  }
  TestLayerPage& Open(PKLayer* layer, int mode = 1, int refuseUndo = 0) {
    // The assignment destroys an earlier page before the new one creates its window, so two pages
    // never share the owner. The fields are filled in before Create() and SetLayer(), which build
    // the tabs from them.
    page = std::make_unique<TestLayerPage>();
    page->document = doc.get();
    page->mode = mode;
    page->refuseUndo = refuseUndo;
    EXPECT_EQ(page->Create(owner, 0), 1);
    page->SetLayer(layer, 0, 1);
    return *page;
  }
  // Looked up again at each call, because a change of display mode replaces the attribute page and
  // its window.
  HWND Attr() { return page->GetAttributePage()->GetHandle(); }
  // Typing into an edit of the attribute page and leaving it.
  void Type(int id, const char* text) {
    // Setting the text from code moves no focus, so the EN_KILLFOCUS that makes the page take the
    // value is sent by hand.
    HWND edit = ::GetDlgItem(Attr(), id);
    ::SetWindowTextA(edit, text);
    ::SendMessageA(Attr(), WM_COMMAND, MAKELONG(id, EN_KILLFOCUS), (LPARAM)edit);
  }
  // Sends just the notification, not a real click, so a check box does not change its own mark.
  // The page has to act on the notification alone.
  void Click(HWND dialog, int id) {
    ::SendMessageA(dialog, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
  }
  // OK and Cancel of the layer page, as clicked.
  void Ok() { ::SendMessageA(page->GetHandle(), WM_COMMAND, PKWPropertyChildDlg::kDecideButton, 0); }
  // The bare id equals MAKELONG(id, BN_CLICKED), because BN_CLICKED is 0.
  void CancelClicked() { ::SendMessageA(page->GetHandle(), WM_COMMAND, PKWPropertyChildDlg::kCancelButton, 0); }
  bool ButtonEnabled(int id) { return ::IsWindowEnabled(::GetDlgItem(page->GetHandle(), id)) != 0; }
  int Steps() { return doc->GetUndoManager()->GetUndoCount() - steps; }
  std::string LastStepName() {
    PKDoItem* item = doc->GetUndoManager()->GetUndoItem(0);  // the newest
    return item ? item->GetName().GetStr() : "";
  }
  // The user changes tabs: the tab control asks the page and tells it.
  void ChooseTab(int index) {
    // TCM_SETCURSEL sends no change notification, so the test does both halves itself. The old
    // selection must be read before the new one is set, because the page needs it to go back to
    // the tab it came from.
    PKWPropertyTabCtrl& tabs = page->GetTabs();
    tabs.m_nPreviousSelection = (int)::SendMessageA(tabs.GetHandle(), TCM_GETCURSEL, 0, 0);
    ::SendMessageA(tabs.GetHandle(), TCM_SETCURSEL, (WPARAM)index, 0);
    tabs.OnSelChanged();
  }

  // Destruction runs from the bottom up. The renderer scope ends before the draw entry it points
  // to, and the document goes while the undo managers and the tone engine are still wired.
  PKDoMngFactory undoManagers;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) {
    pkWireToneEngine(s);
    s.undoManagers = &undoManagers;
  })};
  std::unique_ptr<PKPageDocument> doc;
  std::unique_ptr<TestLayerPage> page;
  PKLayer* ink = nullptr;
  HWND owner = nullptr;
  int steps = 0;
  int32_t nextId = 500;
  PKRasterDrawEntry rasterDraw;
  std::unique_ptr<PKServicesScope> renderer;
};

TEST_F(PropertyLayerPageTest, ALayerGetsTheAttributeTabAndATabForEachKindOfItsData) {
  struct Case {
    uint32_t type;
    uint32_t groupFlags;
    std::vector<uint32_t> kinds;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {kLayerRaster, 0, {0}, {"属性"}},
      {kLayerTone, 0, {0, 1}, {"属性", "网纸"}},
      {kLayerText, 0, {0, 2, 3}, {"属性", "文本", "对话框"}},
      {kLayerGrid, 0, {0, 10}, {"属性", "栅格"}},
      {kLayerTemplate, 0, {0, 11}, {"属性", "草稿设置"}},
      {kLayerGroup, PKGroupLayer::kInfo2D, {0, 4}, {"属性", "2DRX"}},
      {kLayerGroup, PKGroupLayer::kInfo3D, {0, 5}, {"属性", "3DRX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PKLayer* layer = Add(c.type, "layer");
    // The flags must be set before Open(), because the tabs are chosen when the page gets the
    // layer. The same group type gives kind 4 with the 2D flag and kind 5 with the 3D flag.
    if (c.groupFlags) dynamic_cast<PKGroupLayer*>(layer)->SetInfoFlags(c.groupFlags);
    Open(layer);
    const KxTArray<uint32_t>& kinds = page->GetTabKinds();
    ASSERT_EQ(kinds.GetCount(), (int)c.kinds.size());
    for (int i = 0; i < kinds.GetCount(); ++i) {
      EXPECT_EQ(kinds[i], c.kinds[i]);
      EXPECT_EQ(TabTitle(page->GetTabs().GetHandle(), i), pkUtf8ToAnsi(c.titles[i].c_str()));
    }
    // This counts tabs, not finished pages: an editor page is made when its tab is chosen, and
    // GetPageAt() can give null until then.
    EXPECT_EQ(page->GetTabs().GetPageCount(), kinds.GetCount());
  }
  // The crop-mark layer the new page has.
  Open(doc->GetLayers().GetByType(kLayerTombow, 0));
  ASSERT_EQ(page->GetTabKinds().GetCount(), 2);
  EXPECT_EQ(page->GetTabKinds()[1], 9u);
  EXPECT_EQ(TabTitle(page->GetTabs().GetHandle(), 1), pkUtf8ToAnsi("裁剪线/基本框"));
}

TEST_F(PropertyLayerPageTest, TheDisplayModeChoosesTheSimpleOrTheDetailedPageAndTheButtonNamesTheOther) {
  Open(ink, 1);
  EXPECT_NE(dynamic_cast<PKWPropertyLayerPrSDlg*>(page->GetAttributePage()), nullptr);
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerAttrDlg::kNameControl), "ink");
  EXPECT_EQ(Text(page->GetHandle(), PKWPropertyLayerDlg::kModeButton), pkUtf8ToAnsi("详细显示"));
  // The button switches the mode; the next refresh makes the other page.
  Click(page->GetHandle(), PKWPropertyLayerDlg::kModeButton);
  // The click stores the new mode and changes the button's text. The attribute page itself stays
  // until the next SetLayer().
  EXPECT_EQ(page->mode, 0);
  EXPECT_EQ(Text(page->GetHandle(), PKWPropertyLayerDlg::kModeButton), pkUtf8ToAnsi("简易显示"));
  // 1 means the tabs were built anew, here because the mode no longer fits the page. The same call
  // further down gives 0, as neither layer nor mode has changed.
  EXPECT_EQ(page->SetLayer(ink, 0, 1), 1);
  auto* detailed = dynamic_cast<PKWPropertyLayerPrDlg*>(page->GetAttributePage());
  ASSERT_NE(detailed, nullptr);
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerPrDlg::kOpacityControl), "100 %");
  // The same layer again only refreshes: the page stays.
  EXPECT_EQ(page->SetLayer(ink, 0, 1), 0);
  EXPECT_EQ(page->GetAttributePage(), detailed);
}

TEST_F(PropertyLayerPageTest, NameAndOpacityShowAtOnceAndOkKeepsThemAsOneUndoStep) {
  Open(ink, 0);
  EXPECT_FALSE(ButtonEnabled(PKWPropertyChildDlg::kDecideButton));
  Type(PKWPropertyLayerAttrDlg::kNameControl, "outline");
  Type(PKWPropertyLayerPrDlg::kOpacityControl, "40");
  // Written into the layer at once; the step waits for OK.
  EXPECT_STREQ(ink->GetName().GetStr(), "outline");
  EXPECT_EQ(ink->GetOpacity(1), 40);
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(ButtonEnabled(PKWPropertyChildDlg::kDecideButton));
  EXPECT_TRUE(ButtonEnabled(PKWPropertyChildDlg::kCancelButton));
  Ok();
  ASSERT_EQ(Steps(), 1);
  // Two kinds of change were made, name and opacity, so the step gets the general name. A single
  // kind gets a name of its own, as the next test shows.
  EXPECT_EQ(LastStepName(), pkUtf8ToAnsi("更改图层属性"));
  EXPECT_FALSE(ButtonEnabled(PKWPropertyChildDlg::kDecideButton));
  // One undo brings both back, one redo both again.
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_STREQ(ink->GetName().GetStr(), "ink");
  EXPECT_EQ(ink->GetOpacity(1), 100);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_STREQ(ink->GetName().GetStr(), "outline");
  EXPECT_EQ(ink->GetOpacity(1), 40);
  // The page shows the layer as the undo left it.
  doc->Undo();
  // An undo changes the layer, not the open page. Setting the same layer again makes the controls
  // read it afresh.
  page->SetLayer(ink, 0, 1);
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerAttrDlg::kNameControl), "ink");
}

TEST_F(PropertyLayerPageTest, OneKindOfChangeCarriesItsOwnHistoryName) {
  struct Case {
    int mode;
    const char* name;
  };
  for (const Case& c : {Case{1, "更改图层名"}, Case{0, "更改图层名"}}) {
    Open(ink, c.mode);
    // The texts differ by mode so that the second pass is a real change too: the first pass leaves
    // the layer named "aa". Typing twice checks that repeated renames still count as one kind of
    // change.
    Type(PKWPropertyLayerAttrDlg::kNameControl, c.mode ? "a" : "b");
    Type(PKWPropertyLayerAttrDlg::kNameControl, c.mode ? "aa" : "bb");
    Ok();
    EXPECT_EQ(LastStepName(), pkUtf8ToAnsi(c.name));
  }
  // The lock on the simple page: one step, undone to unlocked.
  Open(ink, 1);
  // The two passes above have already left steps on the document, so the lock is counted from
  // here.
  const int before = Steps();
  Click(Attr(), PKWPropertyLayerAttrDlg::kLockControl);
  EXPECT_EQ(ink->IsLocked(), 1);
  Ok();
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(LastStepName(), pkUtf8ToAnsi("切换图层锁"));
  doc->Undo();
  EXPECT_EQ(ink->IsLocked(), 0);
}

TEST_F(PropertyLayerPageTest, CancelPutsTheLayerBackWithoutAStep) {
  Open(ink, 0);
  Type(PKWPropertyLayerAttrDlg::kNameControl, "outline");
  Type(PKWPropertyLayerPrDlg::kOpacityControl, "25");
  Click(Attr(), PKWPropertyLayerAttrDlg::kLockControl);
  // Three changes of different kinds are pending at this point, and Cancel has to take back all of
  // them, not just the last.
  CancelClicked();
  EXPECT_STREQ(ink->GetName().GetStr(), "ink");
  EXPECT_EQ(ink->GetOpacity(1), 100);
  EXPECT_EQ(ink->IsLocked(), 0);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerAttrDlg::kNameControl), "ink");
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerPrDlg::kOpacityControl), "100 %");
  EXPECT_FALSE(ButtonEnabled(PKWPropertyChildDlg::kCancelButton));
}

TEST_F(PropertyLayerPageTest, AStepTheUndoManagerRefusesLeavesTheLayerAsItWas) {
  Open(ink, 0, 1);
  Type(PKWPropertyLayerAttrDlg::kNameControl, "outline");
  Type(PKWPropertyLayerPrDlg::kOpacityControl, "40");
  // Checked before OK, to prove that the value had reached the layer. Otherwise the 100 expected
  // below would also hold if nothing had ever been written.
  EXPECT_EQ(ink->GetOpacity(1), 40);
  Ok();
  EXPECT_EQ(Steps(), 0);
  EXPECT_STREQ(ink->GetName().GetStr(), "ink");
  EXPECT_EQ(ink->GetOpacity(1), 100);
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerAttrDlg::kNameControl), "ink");
  // The refused change is dropped, not kept for another try, so closing the page later has nothing
  // to hand over.
  EXPECT_EQ(page->GetAttributePage()->HasPendingStep(), 0);
}

TEST_F(PropertyLayerPageTest, AnEmptyNameIsRefusedAndAnotherLayerKeepsTheChangesMadeSoFar) {
  PKLayer* second = Add(kLayerRaster, "second");
  Open(ink, 1);
  Type(PKWPropertyLayerAttrDlg::kNameControl, "");
  // The refusal also puts the layer's old name back into the edit, so the control does not stay
  // empty.
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerAttrDlg::kNameControl), "ink");
  EXPECT_EQ(page->GetAttributePage()->HasPendingStep(), 0);
  Type(PKWPropertyLayerAttrDlg::kNameControl, "outline");
  // Another layer chosen: the page stays (simple mode) and the change is kept.
  PKWPropertyLayerAttrDlg* attribute = page->GetAttributePage();
  page->SetLayer(second, 0, 1);
  EXPECT_EQ(page->GetAttributePage(), attribute);
  // Moving to another layer works like OK for the pending change: it becomes one step of the layer
  // just left, before the page shows the new one.
  EXPECT_EQ(Steps(), 1);
  EXPECT_STREQ(ink->GetName().GetStr(), "outline");
  EXPECT_EQ(Text(Attr(), PKWPropertyLayerAttrDlg::kNameControl), "second");
}

TEST_F(PropertyLayerPageTest, ClosingThePageKeepsTheChangesAsTheirStep) {
  Open(ink, 0);
  Type(PKWPropertyLayerPrDlg::kOpacityControl, "30");
  // Ownership is given up here because Close() ends the page. TearDown() then finds an empty
  // pointer and does not delete the page again.
  TestLayerPage* closing = page.release();
  // Closing is not cancelling: the opacity of 30 stays in the layer and becomes an undo step.
  EXPECT_EQ(closing->Close(0, 1), 1);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(ink->GetOpacity(1), 30);
  doc->Undo();
  EXPECT_EQ(ink->GetOpacity(1), 100);
}

TEST_F(PropertyLayerPageTest, ALockedLayersEditorTabSaysSoAndOkFinishesAnEditorTab) {
  PKLayer* marks = doc->GetLayers().GetByType(kLayerTombow, 0);
  marks->SetLocked(1);
  Open(marks, 1);
  ChooseTab(1);
  PKWPropertyChildDlg* shown = page->GetPageAt(1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->IsErrorPage(), 1);
  EXPECT_EQ(static_cast<PKWPropertyErrorDlg*>(shown)->GetMessageId(), PKWPropertyLayerDlg::kStringLocked);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page->GetHandle(), PKWPropertyLayerDlg::kPageImageCheck)));
  ChooseTab(0);
  EXPECT_EQ(page->GetCurrentTab(), 0);

  // Unlocked, the tab shows the crop-mark page; OK finishes it and the
  // attribute tab comes back.
  marks->SetLocked(0);
  Open(marks, 1);
  ChooseTab(1);
  shown = page->GetPageAt(1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->IsErrorPage(), 0);
  // OK is enabled although nothing was changed, since on an editor tab it is also the way to
  // finish and return to the attribute tab.
  EXPECT_TRUE(ButtonEnabled(PKWPropertyChildDlg::kDecideButton));
  Ok();
  EXPECT_EQ(page->GetCurrentTab(), 0);
  // Finishing drops the editor page but keeps its tab. Choosing the tab again makes a new page.
  EXPECT_EQ(page->GetPageAt(1), nullptr);
}

TEST_F(PropertyLayerPageTest, AGridLayersGridTabShowsItsSettingsCancelPutsThemBackOkIsOneStep) {
  // The grid the new page has.
  auto* grid = dynamic_cast<PKGridLayer*>(doc->GetLayers().GetByType(kLayerGrid, 0));
  ASSERT_NE(grid, nullptr);
  const int divisions = grid->GetDivisions();
  ASSERT_GE(divisions, 1);
  // Finds the page again at each call, because Cancel and OK discard it. Selecting the whole text
  // and replacing it makes the edit send its change notification, as typing would. An ASSERT that
  // fails here leaves the lambda, not the test.
  auto type = [this](const char* text) {
    auto* shown = dynamic_cast<PKWPropertyGridDlg*>(page->GetPageAt(1));
    ASSERT_NE(shown, nullptr) << "the grid tab holds no grid page";
    HWND edit = ::GetDlgItem(shown->GetGridPage().GetHandle(), PKWChangeGridDlg::kDivisionsId);
    ASSERT_NE(edit, nullptr);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, EM_REPLACESEL, 0, (LPARAM)text);
  };
  // Always differs from the grid's own value: 7 becomes 3, and anything else becomes 7. Without
  // that the edit might change nothing and the checks below would prove nothing.
  const int other = divisions == 7 ? 3 : 7;
  const std::string typed = std::to_string(other);
  // The change shows at once; Cancel puts the grid back, without a step.
  Open(grid, 1);
  ChooseTab(1);
  type(typed.c_str());
  EXPECT_EQ(grid->GetDivisions(), other);
  EXPECT_EQ(page->GetPageAt(1)->IsModified(), 1);
  CancelClicked();
  EXPECT_EQ(grid->GetDivisions(), divisions);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(page->GetCurrentTab(), 0);
  // OK keeps it as one step, which undo takes back.
  Open(grid, 1);
  ChooseTab(1);
  type(typed.c_str());
  Ok();
  EXPECT_EQ(grid->GetDivisions(), other);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(doc->Undo(), 1);
  EXPECT_EQ(grid->GetDivisions(), divisions);
}

TEST_F(PropertyLayerPageTest, ATextLayersTextTabEditsItsTextOkIsOneStepAndANewTextJoinsOnlyOnOk) {
  auto typeInto = [this](const char* text) {
    auto* shown = dynamic_cast<PKWTextDlg*>(page->GetPageAt(1));
    ASSERT_NE(shown, nullptr) << "the text tab holds no text page";
    HWND edit = shown->GetInputEdit().GetHandle();
    ::SetFocus(edit);
    // One WM_CHAR for each byte, sent straight to the edit. The cast to BYTE keeps a byte above
    // 127 from being sign-extended into the message parameter.
    for (const char* p = text; *p; ++p) ::SendMessageA(edit, WM_CHAR, (BYTE)*p, 0x001E0001);
  };
  auto* text = dynamic_cast<PKTextLayer*>(Add(kLayerText, "text"));
  ASSERT_NE(text, nullptr);
  text->SetText("ab");
  // Cancel puts the text back without a step.
  Open(text, 1);
  ChooseTab(1);
  typeInto("x");
  // The caret stands in front of the existing text, so the typed "x" gives "xab" and not "abx".
  EXPECT_EQ(std::string(text->GetText().GetStr()), "xab");
  CancelClicked();
  EXPECT_EQ(std::string(text->GetText().GetStr()), "ab");
  EXPECT_EQ(Steps(), 0);
  // OK keeps it as one step, which undo takes back.
  Open(text, 1);
  ChooseTab(1);
  typeInto("y");
  Ok();
  EXPECT_EQ(std::string(text->GetText().GetStr()), "yab");
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), pkUtf8ToAnsi("更改图层设置"));
  EXPECT_EQ(doc->Undo(), 1);
  // The layer is fetched again because undo may put another object in its place. The old pointer
  // is not used after it.
  auto* undone = dynamic_cast<PKTextLayer*>(doc->GetLayers().GetByType(kLayerText, 0));
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(std::string(undone->GetText().GetStr()), "ab");
  // A text the text tool made just now: Cancel removes it, OK makes it one step.
  const int before = doc->GetLayers().GetCount();
  auto* fresh = dynamic_cast<PKTextLayer*>(doc->CreateTextLayerAt(KxPoint(10, 10), 1));
  ASSERT_NE(fresh, nullptr);
  Open(fresh, 1);
  ChooseTab(1);
  typeInto("n");
  CancelClicked();
  // Cancel on a text that was just created removes the layer as well. For the older text above it
  // only restored the contents.
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
  fresh = dynamic_cast<PKTextLayer*>(doc->CreateTextLayerAt(KxPoint(10, 10), 1));
  Open(fresh, 1);
  ChooseTab(1);
  typeInto("m");
  // Taken after the layer was made and typed into, so the one step counted below is the step that
  // OK adds.
  const int stepsBefore = Steps();
  Ok();
  EXPECT_EQ(Steps(), stepsBefore + 1);
  EXPECT_EQ(LastStepName(), pkUtf8ToAnsi("新建文本"));
  EXPECT_EQ(doc->GetCurrentLayer(), fresh);
  EXPECT_EQ(std::string(fresh->GetText().GetStr()), "m");
  // OK clears the mark of a new text, so from here on the layer counts as an ordinary one.
  EXPECT_EQ(fresh->GetNewLayerMark(), 0);
}

// The application's memory of the palette's places and of the page-image check.
struct RememberingHost : pktest::FakeToolAppHost {
  std::map<int, POINT> points;
  int viewImage = 1;
  // Returns 0 when no place is stored and still fills the output with 0,0, so a caller must go by
  // the return value, not by the point.
  int GetStoredWindowPoint(int index, POINT* out) const override {
    const auto found = points.find(index);
    *out = found != points.end() ? found->second : POINT{0, 0};
    return found != points.end();
  }
  void SetStoredWindowPoint(int index, int x, int y) override { points[index] = POINT{x, y}; }
  int GetPropertyViewImage() const override { return viewImage; }
  void SetPropertyViewImage(int state) override { viewImage = state; }
};

// The crop marks of a page of a story belong to the story: their tab only
// shows the geometry there.
TEST_F(PropertyLayerPageTest, TheCropMarkTabOfAStoryPageOnlyShowsTheGeometry) {
  PKLayer* marks = doc->GetLayers().GetByType(kLayerTombow, 0);
  for (int inStory : {0, 1}) {
    SCOPED_TRACE(inStory);
    // Built by hand because Open() cannot pass inStory, and the flag has to be set before the
    // crop-mark tab makes its page.
    page = std::make_unique<TestLayerPage>();
    page->document = doc.get();
    page->inStory = inStory;
    ASSERT_EQ(page->Create(owner, 0), 1);
    page->SetLayer(marks, 0, 1);
    ChooseTab(1);
    auto* shown = dynamic_cast<PKWPropertyTombowDlg*>(page->GetPageAt(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->IsReadOnly(), inStory);
  }
}

TEST_F(PropertyLayerPageTest, ThePalettesPlacePerTabAndThePageImageCheckAreRemembered) {
  // Never passed to the page: constructing it is enough to make it the application that the
  // palette asks and tells.
  RememberingHost app;
  PKLayer* marks = doc->GetLayers().GetByType(kLayerTombow, 0);
  ASSERT_NE(marks, nullptr);
  // Gives "unset" where nothing was stored, so a missing place cannot be mistaken for a stored
  // 0,0.
  auto at = [&](int index) {
    const auto found = app.points.find(index);
    return found == app.points.end() ? std::string("unset")
                                     : std::to_string(found->second.x) + "," + std::to_string(found->second.y);
  };
  HWND check = nullptr;
  // Leaving the attribute tab keeps the palette's place there (here the owner window stands for it).
  ::SetWindowPos(owner, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Open(marks, 1);
  ChooseTab(1);
  // Index 0 holds the place for the attribute tab. The editor tabs use their kind as the index, as
  // the crop-mark check below shows.
  EXPECT_EQ(at(0), "100,120");
  check = ::GetDlgItem(page->GetHandle(), PKWPropertyLayerDlg::kPageImageCheck);
  EXPECT_EQ(::SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  // Finishing the crop-mark tab keeps the palette's place for that kind and the check.
  ::SendMessageA(check, BM_SETCHECK, BST_UNCHECKED, 0);
  ::SetWindowPos(owner, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Cancel drops edits of the layer, but the palette's place and the check mark are settings of
  // the user and are stored all the same.
  CancelClicked();
  EXPECT_EQ(at(PKWPropertyLayerDlg::kPageCropMark), "300,200");
  EXPECT_EQ(app.viewImage, 0);
  // The next editor tab opens with the check as it was left.
  Open(marks, 1);
  ChooseTab(1);
  check = ::GetDlgItem(page->GetHandle(), PKWPropertyLayerDlg::kPageImageCheck);
  EXPECT_EQ(::SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Finishes the tab while the host is still there: as a local it is destroyed before TearDown()
  // takes the page down.
  CancelClicked();
}

// The 3D tab edits a working copy of the group put above it while the group
// itself is hidden; the copy and its work layer cover the page at the 150 dpi
// of the group (not at the page's 600); Cancel takes the copy out, and a 3D
// group that never held a scene goes with it.
TEST_F(PropertyLayerPageTest, TheThreeDTabEditsAWorkingCopyAndCancelTakesItOut) {
  auto* group = dynamic_cast<PKGroupLayer*>(Add(kLayerGroup, "3d"));
  ASSERT_NE(group, nullptr);
  // Far smaller than the page on purpose. If the working copy took over this 60 by 80 size, the
  // checks against the page's size below would fail.
  group->CreateImage(60, 80, 32, 150.0, "3d");
  group->SetInfoFlags(PKGroupLayer::kInfo3D);
  PKLayerArray& layers = doc->GetLayers();
  const int count = layers.GetCount();
  Open(group, 1);
  ASSERT_EQ(page->GetTabKinds()[1], (uint32_t)PKWPropertyLayerDlg::kPage3DRX);
  ChooseTab(1);
  auto* view = dynamic_cast<PKW3DRXView*>(page->GetPageAt(1));
  ASSERT_NE(view, nullptr) << "the 3D tab shows the 3D page";
  EXPECT_EQ(view->GetSourceLayer(), group);
  EXPECT_FALSE(group->IsVisible());
  ASSERT_EQ(layers.GetCount(), count + 1);
  PKGroupLayer* working = view->GetWorkingLayer();
  ASSERT_NE(working, nullptr);
  // The copy sits directly above the hidden group, so it appears at the same place in the layer
  // order.
  EXPECT_EQ(layers.IndexOf(working), layers.IndexOf(group) + 1);
  EXPECT_TRUE(working->GetInfoFlags() & PKGroupLayer::kInfo3D);
  // The cast is needed for the comparison: the layer knows the page by its view interface, and a
  // pointer to a base class can differ in value from a pointer to the whole object.
  EXPECT_EQ(working->Get3DView(), static_cast<PK3DLayerView*>(view));
  ASSERT_NE(working->GetImage(), nullptr);
  const PKPageInfo* info = doc->GetPageInfo();
  // The page's lengths turned into pixels at the group's resolution. One inch gives 150 pixels
  // here and would give 600 at the page's own resolution, so a mix-up of the two shows as a factor
  // of four.
  const KxSize pagePixels(info->GetPageWidth().GetAsPixel(150.0), info->GetPageHeight().GetAsPixel(150.0));
  ASSERT_EQ(working->GetChildArray()->GetCount(), 1);
  auto* work = dynamic_cast<PKBitmapLayer*>(working->GetChildArray()->GetLayer(0));
  ASSERT_NE(work, nullptr);
  ASSERT_NE(work->GetImage(), nullptr);
  // The copy's own picture has 32 bits and its work layer 8, but both must have the same size and
  // resolution.
  for (auto [image, depth] : {std::pair{working->GetImage(), 32}, std::pair{work->GetImage(), 8}}) {
    EXPECT_EQ(image->GetResolution(), 150.0) << depth << "-bit image";
    EXPECT_EQ(image->GetWidth(), pagePixels.cx) << depth << "-bit image";
    EXPECT_EQ(image->GetHeight(), pagePixels.cy) << depth << "-bit image";
    EXPECT_EQ(image->GetBitCount(), depth);
  }
  CancelClicked();
  EXPECT_EQ(page->GetCurrentTab(), 0);
  // The count was taken with the group in it. Taking out the copy gives count again, and dropping
  // the group itself gives count - 1.
  EXPECT_EQ(layers.GetCount(), count - 1);
  EXPECT_EQ(layers.IndexOf(group), -1) << "a new 3D layer without a scene is dropped";
}

// A filter plug-in that inks a square of the layer each time it runs.
struct InkingPlugIn : PKLPIModule {
  int32_t GetKindWord() const override { return 0x494E4B53; }
  uint32_t GetFlags() const override { return 1; }
  int ReadSettings(KxArchive&, KxHandle&) override { return 1; }
  int RunOnLayer(PKBitmapLayer* layer, int) override {
    ++runs;
    // The square runs from 40 to 104, so it is 64 pixels a side and lies well inside the 200 by
    // 200 picture of the tests.
    layer->GetImage()->RectFill(KxRect(40, 40, 104, 104), 0, 0xFF000000u);
    // The picture was written to directly, so the layer has to work out its extent again. The test
    // reads that extent through GetContentRect().
    layer->UpdateExtent();
    return 1;
  }
  KxString GetNameCopy() const override { return KxString("Inking"); }
  int runs = 0;
};

TEST_F(PropertyLayerPageTest, APlugInsTabIsNamedByItRunsItAgainAsOneStepAndNeverStaysSelected) {
  auto* raster = dynamic_cast<PKBitmapLayer*>(Add(kLayerRasterV3, "filtered"));
  ASSERT_NE(raster, nullptr);
  raster->SetBitDepth(2);
  raster->CreateImage(200, 200, 2, 600.0, "filtered");
  ASSERT_NE(raster->GetImage(), nullptr);
  InkingPlugIn plugIn;
  // Set before Open(), because the plug-in is what gives the layer its second tab. The layer only
  // points to this local object, so it must be detached before the test ends.
  raster->SetEffectPlugIn(&plugIn);
  // The layer is found by id later on, since undo and redo can replace the object behind the
  // pointer.
  const int32_t id = raster->GetId();
  Open(raster, 1);
  ASSERT_EQ(page->GetTabKinds().GetCount(), 2);
  EXPECT_EQ(page->GetTabKinds()[1], (uint32_t)PKWPropertyLayerDlg::kPageFilterPlugIn);
  EXPECT_EQ(TabTitle(page->GetTabs().GetHandle(), 1), "Inking");
  // Choosing the tab runs the plug-in at once and puts the selection back to 0. That is why the
  // same tab can be chosen again, and why the second pass expects 2 runs and 2 steps.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ChooseTab(1);
    EXPECT_EQ(plugIn.runs, run);
    EXPECT_EQ(page->GetCurrentTab(), 0);
    EXPECT_EQ(page->GetPageAt(1), nullptr);
    EXPECT_EQ(Steps(), run);
  }
  PKLayer* inked = doc->GetLayers().FindById(id);
  ASSERT_NE(inked, nullptr);
  EXPECT_FALSE(inked->GetContentRect().IsRectEmpty());
  ASSERT_EQ(doc->Undo(), 1);
  ASSERT_EQ(doc->Undo(), 1);
  PKLayer* restored = doc->GetLayers().FindById(id);
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->GetContentRect().IsRectEmpty());
  // The restored copies name the module, which the test owns.
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i)
    if (auto* bitmap = dynamic_cast<PKBitmapLayer*>(doc->GetLayers().GetLayer(i))) bitmap->SetEffectPlugIn(nullptr);
  // Redo brings back copies that point to the module once more, so they are detached a second time
  // before the local plug-in is destroyed.
  ASSERT_EQ(doc->Redo(), 1);
  for (int i = 0; i < doc->GetLayers().GetCount(); ++i)
    if (auto* bitmap = dynamic_cast<PKBitmapLayer*>(doc->GetLayers().GetLayer(i))) bitmap->SetEffectPlugIn(nullptr);
}

TEST_F(PropertyLayerPageTest, APlugInTabWhoseModuleWentAwayShowsTheErrorPage) {
  auto* raster = dynamic_cast<PKBitmapLayer*>(Add(kLayerRasterV3, "filtered"));
  ASSERT_NE(raster, nullptr);
  raster->SetBitDepth(2);
  raster->CreateImage(200, 200, 2, 600.0, "filtered");
  ASSERT_NE(raster->GetImage(), nullptr);
  InkingPlugIn plugIn;
  raster->SetEffectPlugIn(&plugIn);
  Open(raster, 1);
  ASSERT_EQ(page->GetTabKinds().GetCount(), 2);
  ASSERT_EQ(page->GetTabKinds()[1], (uint32_t)PKWPropertyLayerDlg::kPageFilterPlugIn);
  // Removed after the tabs were made, so the tab is still there but has nothing to run. The
  // plug-in is looked up when the tab is chosen.
  raster->SetEffectPlugIn(nullptr);
  ChooseTab(1);
  EXPECT_EQ(plugIn.runs, 0);
  PKWPropertyChildDlg* shown = page->GetPageAt(1);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->IsErrorPage(), 1);
  EXPECT_EQ(static_cast<PKWPropertyErrorDlg*>(shown)->GetMessageId(), PKWPropertyLayerDlg::kStringError);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(PropertyLayerPageTest, AToneLayersToneTabHoldsTheDesignerCancelPutsBackOkIsOneStep) {
  PKTone made;
  made.linesPerInch = 60.0;
  made.description = "Dots";
  PKToneLayer* layer = PasteToneAsLayer(doc.get(), made, 1, 0);
  ASSERT_NE(layer, nullptr);
  PKTone* tone = pkToneOfLayer(layer);
  ASSERT_NE(tone, nullptr);
  // Taken again after the paste, so a step made by pasting the tone layer is not counted.
  steps = doc->GetUndoManager()->GetUndoCount();
  auto lines = [this](const char* text) {
    auto* designer = dynamic_cast<PKWPointToneDesigner*>(page->GetPageAt(1));
    ASSERT_NE(designer, nullptr);
    HWND edit = ::GetDlgItem(designer->GetHandle(), PKWPointToneDesigner::kLinesEdit);
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, text);
    ::SendMessageA(designer->GetHandle(), WM_COMMAND, MAKELONG(PKWPointToneDesigner::kLinesEdit, EN_CHANGE), (LPARAM)edit);
  };

  // The tab holds the designer of the layer's own tone, edited in place.
  Open(layer, 1);
  ChooseTab(1);
  auto* designer = dynamic_cast<PKWToneDesigner*>(page->GetPageAt(1));
  ASSERT_NE(designer, nullptr) << "the tone tab holds no designer";
  EXPECT_EQ(designer->IsErrorPage(), 0);
  // The same pointer, not an equal copy: the designer writes into the layer's own tone, and the
  // new line count can be read there before OK.
  EXPECT_EQ(designer->GetCurrentTone(), tone);
  EXPECT_EQ(designer->GetEditedLayer(), layer);
  EXPECT_NE(::GetWindowLongA(designer->GetHandle(), GWL_STYLE) & WS_VISIBLE, 0) << "the designer is not shown";
  EXPECT_TRUE(ButtonEnabled(PKWPropertyChildDlg::kDecideButton));
  lines("27.5");
  EXPECT_EQ(tone->linesPerInch, 27.5);

  // Cancel: the tone as it was, no step, back on the attribute tab.
  CancelClicked();
  EXPECT_EQ(tone->linesPerInch, 60.0);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(page->GetCurrentTab(), 0);
  EXPECT_EQ(page->GetPageAt(1), nullptr);

  // OK: the change stays as one undo step, which takes it back.
  ChooseTab(1);
  ASSERT_NE(dynamic_cast<PKWToneDesigner*>(page->GetPageAt(1)), nullptr);
  lines("85");
  Ok();
  EXPECT_EQ(page->GetCurrentTab(), 0);
  EXPECT_EQ(Steps(), 1);
  // The tone is asked for again through the layer, because the tone object may have been replaced
  // by the step. The earlier pointer is no longer used here.
  EXPECT_EQ(pkToneOfLayer(layer)->linesPerInch, 85.0);
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(pkToneOfLayer(layer)->linesPerInch, 60.0);
}

TEST_F(PropertyLayerPageTest, AToneTabOfARasterLayerShowsTheErrorPageOrNothingWhenNoLongerEightBit) {
  struct Case {
    int depthWhenChosen;
    UINT error;  // 0: no page at all
  };
  // An 8-bit raster layer keeps no tone to design; one that stopped being
  // 8-bit after its tabs were made gets neither a page nor an error page.
  const Case cases[] = {{8, PKWPropertyLayerDlg::kStringError}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depthWhenChosen);
    auto* raster = dynamic_cast<PKRasterV3Layer*>(Add(kLayerRasterV3, "screened"));
    ASSERT_NE(raster, nullptr);
    // The depth must be 8 while the tabs are made, or the layer would get no tone tab to choose.
    raster->SetBitDepth(8);
    raster->SetSubtractiveMethod(3, 128);
    Open(raster, 1);
    ASSERT_EQ(page->GetTabKinds().GetCount(), 2);
    ASSERT_EQ(page->GetTabKinds()[1], (uint32_t)PKWPropertyLayerDlg::kPageTone);
    // The depth is looked at again when the tab is chosen. With 8 the page turns to its error
    // message; with 2 the tab made earlier stays without a page.
    raster->SetBitDepth(c.depthWhenChosen);
    ChooseTab(1);
    PKWPropertyChildDlg* shown = page->GetPageAt(1);
    if (!c.error) {
      EXPECT_EQ(shown, nullptr);
      continue;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->IsErrorPage(), 1);
    EXPECT_EQ(static_cast<PKWPropertyErrorDlg*>(shown)->GetMessageId(), c.error);
  }
}

}  // namespace

namespace {

// A story host that knows one balloon material (or none) and reads it as a
// raster-framed balloon.
struct BalloonMaterialHost : PKStoryHost {
  int count = 1;
  int opened = 0;
  // Lists the same material as often as count says. With 0 the list stays empty, which leads the
  // balloon tab to its error page.
  void CollectBalloonMaterials(std::vector<BalloonMaterial>& out) override {
    for (int i = 0; i < count; ++i) out.push_back(BalloonMaterial{KxString("cloud"), KxFilePath("/materials/mt0001")});
  }
  // Ignores the path and builds a new balloon at each call, leaving the new layer to the caller.
  // The counter shows how often the dialog really opens a material.
  PKLayer* OpenBalloonMaterial(const KxFilePath&, PKPageInfo* page) override {
    ++opened;
    auto* balloon = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, page));
    balloon->SetResolution(600.0);
    auto* frame = dynamic_cast<PKBitmapLayer*>(CreateLayer(kLayerRasterV3, 1, page));
    frame->CreateImage(600, 300, 8, 600.0, "frame");
    balloon->AddChildOnTop(frame);
    return balloon;
  }
};

TEST_F(PropertyLayerPageTest, ATextsBalloonTabShowsTheBalloonFramePageAndCancelLeavesTheLayersAsTheyWere) {
  BalloonMaterialHost materials;
  // Declared after the host it points to, so the service is taken back before the host is
  // destroyed.
  PKServicesScope story{pkServicesChanged([&](PKServices& s) { s.storyHost = &materials; })};
  PKLayer* text = Add(kLayerText, "words");
  auto layers = [this] {
    std::vector<PKLayer*> out;
    for (int i = 0; i < doc->GetLayers().GetCount(); ++i) out.push_back(doc->GetLayers().GetLayer(i));
    return out;
  };
  // Pointers in their order, so the comparison after Cancel notices a layer that was added,
  // removed or moved.
  const std::vector<PKLayer*> before = layers();
  Open(text, 1);
  // A text layer has the tabs attribute, text and balloon, so index 2 is the balloon tab.
  ChooseTab(2);
  auto* shown = dynamic_cast<PKWInsertTextFrameDlg*>(page->GetPageAt(2));
  ASSERT_NE(shown, nullptr) << "the balloon tab holds no balloon frame page";
  EXPECT_EQ(shown->IsErrorPage(), 0);
  EXPECT_EQ(shown->GetRecord().textLayer, text);
  // The frame list holds the material, whose balloon is the frame shown first.
  ASSERT_EQ(shown->GetMaterials().size(), 1u);
  EXPECT_EQ(::SendDlgItemMessageA(shown->GetHandle(), PKWInsertTextFrameDlg::kFrameList, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(materials.opened, 1);
  CancelClicked();
  EXPECT_EQ(layers(), before);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(PropertyLayerPageTest, ATextsBalloonTabWithoutBalloonMaterialsShowsItsErrorPage) {
  BalloonMaterialHost materials;
  materials.count = 0;
  PKServicesScope story{pkServicesChanged([&](PKServices& s) { s.storyHost = &materials; })};
  Open(Add(kLayerText, "words"), 1);
  ChooseTab(2);
  PKWPropertyChildDlg* shown = page->GetPageAt(2);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->IsErrorPage(), 1);
  EXPECT_EQ(static_cast<PKWPropertyErrorDlg*>(shown)->GetMessageId(), PKWPropertyLayerDlg::kStringNoBalloonMaterial);
}

}  // namespace

namespace {

TEST_F(PropertyLayerPageTest, ABalloonsTextTabMakesItsTextLayerAndCancelTakesItAway) {
  PKServicesScope balloons(pkServicesChanged(&pkWirePageBalloonHost));
  PKTextGroupLayer* balloon = AddBalloon();
  ASSERT_NE(balloon, nullptr);
  // The balloon must start without a text. Otherwise the layer found below could be an old one and
  // not the one made for the page.
  ASSERT_EQ(balloon->FindLastTextLayer(), nullptr);
  Open(balloon, 1);
  ChooseTab(1);
  auto* text = dynamic_cast<PKWTextDlg*>(page->GetPageAt(1));
  ASSERT_NE(text, nullptr) << "the balloon's text tab holds no text page";
  EXPECT_EQ(text->GetBalloon(), balloon);
  PKTextLayer* made = balloon->FindLastTextLayer();
  ASSERT_NE(made, nullptr) << "the balloon made no text layer for the page";
  EXPECT_EQ(text->GetTextLayer(), made);
  CancelClicked();
  EXPECT_EQ(balloon->FindLastTextLayer(), nullptr) << "the text layer made for the page stays";
  // The edit begun on the balloon must be closed as well. Taking away the new text layer alone
  // would leave it open.
  EXPECT_FALSE(balloon->HasPendingEdit());
  EXPECT_EQ(Steps(), 0);
}

TEST_F(PropertyLayerPageTest, ABalloonsOwnTextHasNoBalloonTabAndItsTextPageKnowsTheBalloon) {
  PKTextGroupLayer* balloon = AddBalloon();
  ASSERT_NE(balloon, nullptr);
  balloon->AddTextLayer();
  PKTextLayer* member = balloon->FindLastTextLayer();
  ASSERT_NE(member, nullptr);
  PKLayer* free = Add(kLayerText, "free");
  struct Case {
    const char* what;
    PKLayer* text;
    // A free text has three tabs. One inside a balloon has two, because it already has a balloon
    // and gets no tab to choose one.
    int tabs;
    PKTextGroupLayer* link;
  } cases[] = {{"a text of its own", free, 3, nullptr}, {"the text of a balloon opened on the page", member, 2, balloon}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.text, 1);
    EXPECT_EQ((int)::SendMessageA(page->GetTabs().GetHandle(), TCM_GETITEMCOUNT, 0, 0), c.tabs);
    ChooseTab(1);
    auto* shown = dynamic_cast<PKWTextDlg*>(page->GetPageAt(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetTextLayer(), c.text);
    // The link names the balloon the text belongs to. GetBalloon() is set only when the balloon
    // itself was opened, so it stays null in both cases.
    EXPECT_EQ(shown->GetBalloonLink(), c.link);
    EXPECT_EQ(shown->GetBalloon(), nullptr) << "the balloon itself is not being edited";
    CancelClicked();
    page.reset();
  }
  EXPECT_EQ(Steps(), 0);
}

TEST_F(PropertyLayerPageTest, ABalloonsEditedTextIsOneStepOfTheBalloonThatUndoTakesBack) {
  PKServicesScope balloons(pkServicesChanged(&pkWirePageBalloonHost));
  PKTextGroupLayer* balloon = AddBalloon();
  ASSERT_NE(balloon, nullptr);
  balloon->AddTextLayer();
  ASSERT_NE(balloon->FindLastTextLayer(), nullptr);
  balloon->FindLastTextLayer()->GetTextBlock().SetText("old");
  // Kept because OK and undo can put another balloon object in the page, and the id is what finds
  // it again.
  const int id = balloon->GetId();
  Open(balloon, 1);
  ChooseTab(1);
  auto* text = dynamic_cast<PKWTextDlg*>(page->GetPageAt(1));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetTextLayer(), balloon->FindLastTextLayer()) << "the balloon's own text is edited";
  text->GetTextBlock()->SetText("new");
  // The text was changed in the block directly, without typing, so the page has to be told.
  // Without this call it would not learn of the change.
  text->OnTextChanged(1);
  Ok();
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(LastStepName(), pkUtf8ToAnsi("更改图层设置"));
  auto* after = dynamic_cast<PKTextGroupLayer*>(doc->GetLayers().FindById(id));
  ASSERT_NE(after, nullptr);
  // Taking over the text also renames the balloon after it, so the layer's name shows that the
  // step was applied.
  EXPECT_EQ(std::string(after->GetName().GetStr()), "new");
  ASSERT_EQ(doc->Undo(), 1);
  auto* before = dynamic_cast<PKTextGroupLayer*>(doc->GetLayers().FindById(id));
  ASSERT_NE(before, nullptr);
  ASSERT_NE(before->FindLastTextLayer(), nullptr);
  EXPECT_EQ(std::string(before->FindLastTextLayer()->GetText().GetStr()), "old");
}

}  // namespace
