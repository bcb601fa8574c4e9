// The property palette's panel: page 0 follows the target layer (the layer
// page, or the page saying no layer is chosen), a requested inner page is
// brought forward, pages are found by kind, the material page is closed when
// left, and the palette's own state (target, enable, page kind).
#include <gtest/gtest.h>

#include <functional>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKDoMng.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKTextFolderLayer.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PKUndoManager.h"
#include "PKTone.h"
#include "PKWPropertyContainerDlg.h"
#include "PKWPropertyPalette.h"
#include "PKWPropertyView.h"
#include "PKWToneDesigners.h"
#include "PkFakeToolAppHost.h"
#include "PkImagePool.h"
#include "win32/codepage.h"
#include "win32/user.h"
#include "win32/user_wnd.h"

namespace {

using namespace PKTOOL;

PkDialogTemplate PageTemplate(short width, short height) {
  PkDialogTemplate t;
  t.style = WS_CHILD;
  t.cx = width;
  t.cy = height;
  PkDialogItemTemplate text;
  text.style = WS_CHILD | WS_VISIBLE;
  text.x = 2;
  text.y = 2;
  text.cx = width - 4;
  text.cy = height - 4;
  text.id = 100;
  text.className = "STATIC";
  t.items.push_back(text);
  return t;
}

// A plain inner page of a kind.
struct KindPage : PKWPropertyChildDlg {
  PkDialogTemplate tpl = PageTemplate(120, 60);
  std::vector<int>* closes;
  KindPage(int kind, std::vector<int>* log) : closes(log) { m_nKind = kind; }
  UINT GetTemplateId() override { return 1; }
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
  int OnClose(int result) override {
    if (closes) closes->push_back(m_nKind * 10 + result);
    return 1;
  }
};

// The layer page as the panel sees it: tabs of kinds, SetLayer and the tab
// changes recorded.
struct LayerPage : PKWPropertyContainerDlg {
  PkDialogTemplate tpl = PageTemplate(150, 90);
  std::vector<std::string>* log;
  std::vector<int> closes;
  // The program's layer page starts without tabs: they come with the layer.
  static inline bool tabsAtStart = true;
  explicit LayerPage(std::vector<std::string>* l) : log(l) {
    m_nKind = kKindLayer;
    tpl.items[0].className = "SysTabControl32";
    tpl.items[0].id = 1456;
  }
  UINT GetTemplateId() override { return 1; }
  const PkDialogTemplate* GetTemplate() override { return &tpl; }
  void BindControls() override {
    m_tabs.Attach(::GetDlgItem(m_hWnd, 1456));
    m_controls.Add(&m_tabs);
  }
  int OnInitDialog() override {
    m_tabs.SetOwnerPage(this);
    if (!tabsAtStart) return 0;
    AddTabs();
    return 0;
  }
  void AddTabs() {
    for (uint32_t kind : {0u, 9u, 11u}) {
      auto* page = new KindPage(kind == 11 ? kKindTransform : kKindOther, &closes);
      page->Create(m_hWnd, 0);
      AppendPage(page, 7515);
      m_tabKinds.Add(kind);
    }
  }
  int OnClose(int result) override {
    log->push_back("close " + std::to_string(result));
    return 1;
  }
  int SetLayer(PKLayer* layer, int force, int show) override {
    log->push_back("set " + std::to_string(layer->GetId()) + " " + std::to_string(force) + " " +
                   std::to_string(show));
    // The program's layer page makes its tabs for the layer it is given.
    if (m_tabKinds.GetCount() == 0) AddTabs();
    return 1;
  }
  void OnTabChanged(int n, int o, int a) override {
    log->push_back("tab " + std::to_string(n) + " " + std::to_string(o) + " " + std::to_string(a));
  }
};

// What the layer pages did; it outlives the palette and its pages.
std::vector<std::string> g_log;

struct TestView : PKWPropertyView {
  PKPageDocument* document = nullptr;
  std::vector<std::string>& log = g_log;
  PKPageDocument* GetActivePageDocument() override { return document; }
  PKWPropertyContainerDlg* MakeLayerPage() override { return new LayerPage(&g_log); }
};

struct TestPalette : PKWPropertyPalette {
  PKWPropertyView* MakeView() override { return new TestView; }
  TestView* View() { return static_cast<TestView*>(GetFirstView()); }
};

std::string Text(HWND window, int id) {
  char text[128] = "";
  ::GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

class PropertyViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_log.clear();
    pktest::EnsurePool();
    palette.Create(nullptr);
    ASSERT_NE(palette.View(), nullptr);
  }
  // A raster layer with the id, inserted on top and made current.
  PKLayer* AddLayer(int32_t id) {
    PKLayer* layer = CreateLayer(kLayerRaster, -1, document.GetPageInfo());
    layer->SetId(id);
    document.GetLayers().InsertLayer(layer, document.GetLayers().GetCount(), -1);
    document.GetLayers().SetCurrentLayer(document.GetLayers().GetCount() - 1, 0, 0);
    return layer;
  }
  TestView& View() { return *palette.View(); }

  PKPageDocument document;
  TestPalette palette;
};

TEST_F(PropertyViewTest, WithoutAPageWindowTheLayerPageSaysNoLayerIsChosen) {
  View().Refresh();
  PKWPropertyChildDlg* page0 = View().GetPageAt(0);
  ASSERT_NE(page0, nullptr);
  EXPECT_EQ(page0->IsErrorPage(), 1);
  EXPECT_EQ(Text(page0->GetHandle(), PKWPropertyErrorDlg::kMessageControl), pkUtf8ToAnsi("图层没被选择"));
  char title[64] = "";
  ::GetWindowTextA(palette.GetHandle(), title, sizeof title);
  EXPECT_EQ(std::string(title), pkUtf8ToAnsi("图层属性"));
  EXPECT_EQ(View().GetPageCount(), 3);
  EXPECT_EQ(View().GetPageAt(1), nullptr);
  EXPECT_EQ(palette.GetTargetLayer(), nullptr);
}

TEST_F(PropertyViewTest, ATargetLayerBringsTheLayerPageAndItsLossTheErrorPageBack) {
  AddLayer(5);
  PKLayer* current = AddLayer(6);
  View().document = &document;
  View().Refresh();
  PKWPropertyChildDlg* page0 = View().GetPageAt(0);
  ASSERT_NE(page0, nullptr);
  EXPECT_EQ(page0->GetKind(), PKWPropertyChildDlg::kKindLayer);
  EXPECT_TRUE(::GetWindowLongA(page0->GetHandle(), GWL_STYLE) & WS_VISIBLE);
  // No target id: the current layer, on the attribute tab, shown.
  EXPECT_EQ(View().log, (std::vector<std::string>{"set 6 0 1", "tab 0 0 7"}));
  // A target id that no longer exists falls back to the current layer.
  View().log.clear();
  palette.SetTarget(current, PKPropertyPalette::kNoPageKind);
  current->SetId(60);
  View().Refresh();
  EXPECT_EQ(View().log, (std::vector<std::string>{"set 60 0 1", "tab 0 0 7"}));
  // The page window goes: the layer page is closed as cancelled.
  View().log.clear();
  View().document = nullptr;
  View().Refresh();
  EXPECT_EQ(View().log, (std::vector<std::string>{"close 2"}));
  ASSERT_NE(View().GetPageAt(0), nullptr);
  EXPECT_EQ(View().GetPageAt(0)->IsErrorPage(), 1);
  // A second refresh without a layer changes nothing.
  PKWPropertyChildDlg* error = View().GetPageAt(0);
  View().Refresh();
  EXPECT_EQ(View().GetPageAt(0), error);
}

TEST_F(PropertyViewTest, ARequestedPageKindSelectsItsTabOnceAndKindZeroIsConsumed) {
  PKLayer* layer = AddLayer(3);
  View().document = &document;
  View().Refresh();
  auto* page = dynamic_cast<PKWPropertyContainerDlg*>(View().GetPageAt(0));
  ASSERT_NE(page, nullptr);
  View().log.clear();
  palette.SetTarget(layer, 11);
  EXPECT_EQ(palette.GetTargetLayerId(), 3);
  View().Refresh();
  EXPECT_EQ(View().log, (std::vector<std::string>{"set 3 0 0", "tab 2 0 7"}));
  EXPECT_EQ(page->GetCurrentTab(), 2);
  EXPECT_EQ(palette.GetRequestedPageKind(), 11);
  // Kind 0: the attribute page, and the palette forgets the request.
  View().log.clear();
  palette.SetTarget(layer, 0);
  View().Refresh();
  EXPECT_EQ(View().log.front(), "set 3 0 1");
  EXPECT_EQ(palette.GetTargetLayerId(), -1);
  EXPECT_EQ(palette.GetRequestedPageKind(), PKPropertyPalette::kNoPageKind);
}

TEST_F(PropertyViewTest, ARequestedPageKindComesUpOnALayerPageMadeInPlaceOfTheErrorPage) {
  // The text tool's new text: the palette said no layer was chosen, and the
  // layer page made now has no tabs until it is given the layer.
  View().Refresh();
  ASSERT_EQ(View().GetPageAt(0)->IsErrorPage(), 1);
  LayerPage::tabsAtStart = false;
  PKLayer* layer = AddLayer(4);
  View().document = &document;
  palette.SetTarget(layer, 11);
  View().Refresh();
  LayerPage::tabsAtStart = true;
  auto* page = dynamic_cast<PKWPropertyContainerDlg*>(View().GetPageAt(0));
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(View().log.empty());
  EXPECT_EQ(View().log.front(), "set 4 0 0");
  EXPECT_EQ(page->GetCurrentTab(), 2) << "the page asked for is not shown";
}

TEST_F(PropertyViewTest, PagesAreFoundByKindInTheCurrentPageOrEverywhere) {
  AddLayer(1);
  View().document = &document;
  View().Refresh();
  auto* page = dynamic_cast<PKWPropertyContainerDlg*>(View().GetPageAt(0));
  ASSERT_NE(page, nullptr);
  // The layer page itself, and its inner transform page (tab 2, not current).
  EXPECT_EQ(palette.FindLayerDlg(1), page);
  EXPECT_EQ(palette.FindTransformDlg(0), page->GetPageAt(2));
  EXPECT_EQ(palette.FindTransformDlg(1), nullptr);
  page->SelectTab(2);
  EXPECT_EQ(palette.FindTransformDlg(1), page->GetPageAt(2));
  EXPECT_EQ(palette.FindToneDesigner(0), nullptr);
  // On the tone page nothing of the layer page is current.
  View().ShowPage(0, 1, 1);
  EXPECT_EQ(palette.FindLayerDlg(1), nullptr);
  EXPECT_EQ(palette.FindLayerDlg(0), page);
}

TEST_F(PropertyViewTest, LeavingTheMaterialPageClosesItAndLeavesItsEntryEmpty) {
  View().ShowErrorPage(PKWPropertyView::kStringError, PKWPropertyView::kStringTabMaterial, 2);
  PKWPropertyChildDlg* material = View().GetPageAt(2);
  ASSERT_NE(material, nullptr);
  HWND window = material->GetHandle();
  View().ShowPage(0, 2, 1);
  char title[64] = "";
  ::GetWindowTextA(palette.GetHandle(), title, sizeof title);
  EXPECT_EQ(std::string(title), pkUtf8ToAnsi("素材的属性"));
  View().ShowPage(2, 0, 1);
  EXPECT_EQ(View().GetPageAt(2), nullptr);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(View().GetCurrentPage(), 0);
}

TEST_F(PropertyViewTest, AToneShownOpensItsDesignerOnTheTonePage) {
  palette.Show(0, 1);
  palette.ShowTone(nullptr, 0, 1, nullptr, 1);
  PKWPropertyChildDlg* tone = View().GetPageAt(1);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->IsErrorPage(), 0);
  EXPECT_EQ(tone->GetKind(), PKWPropertyChildDlg::kKindToneDesigner);
  EXPECT_EQ(View().GetCurrentPage(), 1);
  EXPECT_TRUE(::IsWindowVisible(palette.GetHandle()));
  EXPECT_EQ(palette.IsOpenedForEdit(), 1);
  // Without activation the palette stays on the page it shows.
  View().ShowPage(1, 0, 1);
  palette.ShowTone(nullptr, 0, 1, nullptr, 0);
  EXPECT_EQ(View().GetCurrentPage(), 0);
  ASSERT_NE(View().GetPageAt(1), nullptr);
  EXPECT_EQ(View().GetPageAt(1)->GetKind(), PKWPropertyChildDlg::kKindToneDesigner);
}

TEST_F(PropertyViewTest, ThePaletteKeepsItsTargetEnableAndPageKind) {
  EXPECT_EQ(palette.GetModeFlag(), 1);
  palette.SetEnable(0);
  EXPECT_EQ(palette.GetModeFlag(), 0);
  palette.SetEnable(0);
  EXPECT_EQ(palette.IsEnabled(), 0);
  palette.SetEnable(1);
  palette.SetEnable(1);
  EXPECT_EQ(palette.IsEnabled(), 1);
  palette.SetPageKind(9);
  EXPECT_EQ(palette.GetPageKind(), 9);
  // A new document refreshes; the same one does nothing.
  AddLayer(4);
  View().document = &document;
  palette.SetPageDocument(&document);
  EXPECT_EQ(palette.GetPageDocument(), &document);
  ASSERT_FALSE(View().log.empty());
  View().log.clear();
  palette.SetDocument(&document);
  EXPECT_TRUE(View().log.empty());
}

}  // namespace

// ---- The page image around a layer under edit ----

#include "PKPropertyViewImage.h"

namespace {

TEST(PropertyViewImage, CaptureNotesTheVisibleLayersThePageImageHides) {
  pktest::EnsurePool();
  PKPageDocument document;
  struct Layer {
    uint32_t type;
    int visible;
    bool noted;
  } layers[] = {
      {kLayerRaster, 1, true},   {kLayerRaster, 0, false}, {kLayerTemplate, 1, true},
      {kLayerTombow, 1, false},  {kLayerRasterV3, 1, true},
  };
  // With a work layer, entry 0 is the work entry, never noted.
  if (document.GetLayers().HasWorkLayer())
    document.GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, document.GetPageInfo()), 0, -1);
  std::vector<int32_t> expected;
  int32_t id = 100;
  for (const Layer& l : layers) {
    PKLayer* layer = CreateLayer(l.type, -1, document.GetPageInfo());
    ASSERT_NE(layer, nullptr);
    layer->SetId(++id);
    layer->SetVisible(l.visible);
    document.GetLayers().InsertLayer(layer, document.GetLayers().GetCount(), -1);
    if (l.noted) expected.insert(expected.begin(), id);  // noted from the top down
  }
  PKPropertyViewImage image;
  image.Capture(&document);
  std::vector<int32_t> noted;
  for (int i = 0; i < image.GetLayerIds().GetCount(); ++i) noted.push_back(image.GetLayerIds()[i]);
  EXPECT_EQ(noted, expected);
  EXPECT_EQ(image.GetMode(), PKPropertyViewImage::kNoPanel);
  image.Clear();
  EXPECT_EQ(image.GetLayerIds().GetCount(), 0);
}

// When a modal edit ends, the palette puts the layer in view back: a text
// folder whose members were being edited on the page composes itself again,
// and the closed folder holding the current layer becomes current.
TEST_F(PropertyViewTest, TheEndOfAModalEditEndsTheMemberEditingOfTheTextFolderInView) {
  // A text folder on top holding one text.
  PKLayerArray& layers = document.GetLayers();
  PKLayer* text = CreateLayer(kLayerText, 1, document.GetPageInfo());
  ASSERT_NE(text, nullptr);
  text->SetId(71);
  text->SetFolderDepth(1);
  layers.InsertLayer(text, 0, -1);
  auto* folder = static_cast<PKTextFolderLayer*>(CreateLayer(kLayerTextFolder, 1, document.GetPageInfo()));
  ASSERT_NE(folder, nullptr);
  folder->SetId(70);
  layers.InsertLayer(folder, 0, -1);
  PKPageEditViewBase view;
  PKPageWindowBase window(&document, &view);
  view.SyncLayerArray();
  PKLayerArray* shown = view.GetLayerArray();
  ASSERT_NE(shown, nullptr);
  palette.SetPageDocument(&document);
  for (PKLayer* current : {static_cast<PKLayer*>(folder), text}) {
    SCOPED_TRACE(current->GetId());
    shown->SetCurrentLayerByPointer(current, 0, 0);
    ASSERT_EQ(shown->GetCurrentLayer(), current);
    folder->SetEditing(1, shown);
    ASSERT_EQ(folder->IsEditing(), 1);
    palette.SetEnable(0);
    palette.SetEnable(1);
    EXPECT_EQ(folder->IsEditing(), 0);
    EXPECT_EQ(shown->GetCurrentLayer(), current);  // an open folder keeps its member current
  }
  // Closed, the folder is the layer in view for its member.
  ASSERT_EQ(folder->ToggleOpenInArray(shown), 1);
  ASSERT_EQ(folder->IsOpen(), 0);
  shown->SetCurrentLayerByPointer(text, 0, 0);
  palette.SetEnable(0);
  palette.SetEnable(1);
  EXPECT_EQ(shown->GetCurrentLayer(), folder);
  EXPECT_EQ(folder->IsEditing(), 0);
}

}  // namespace

// ---- The page windows' way to the palette ----

#include "PKToolPaletteWindows.h"

namespace {

TEST_F(PropertyViewTest, ThePageWindowsReachTheLivePaletteThroughThePalettesProvider) {
  PKToolPaletteWindows windows;
  EXPECT_EQ(windows.HasPropertyPalette(), 1);
  EXPECT_EQ(windows.GetPropertyPaletteMode(), 1);
  palette.SetEnable(0);
  EXPECT_EQ(windows.GetPropertyPaletteMode(), 0);
  palette.SetEnable(1);
  EXPECT_EQ(windows.IsPropertyPaletteShown(), 0);
  windows.ShowPropertyPalette();
  EXPECT_EQ(windows.IsPropertyPaletteShown(), 1);
  AddLayer(8);
  View().document = &document;
  windows.SetPropertyPaletteDocument(&document);
  EXPECT_EQ(palette.GetPageDocument(), &document);
  ASSERT_NE(View().GetPageAt(0), nullptr);
  EXPECT_EQ(View().GetPageAt(0)->GetKind(), PKWPropertyChildDlg::kKindLayer);
  // A refresh after an edit reaches the layer page.
  g_log.clear();
  windows.RefreshPropertyPalette();
  EXPECT_FALSE(g_log.empty());
}

TEST(PropertyPaletteGone, ThePalettesProviderAnswersWithoutOne) {
  PKToolPaletteWindows windows;
  EXPECT_EQ(windows.HasPropertyPalette(), 0);
  EXPECT_EQ(windows.GetPropertyPaletteMode(), 1);
  windows.RefreshPropertyPalette();
  windows.SetPropertyPaletteDocument(nullptr);
}

}  // namespace

namespace {

TEST_F(PropertyViewTest, ASelectedToneComesToTheTonePageOnlyWhenActivatedOrADesignerIsOpen) {
  // Not activated, hidden or without a designer: nothing changes.
  EXPECT_EQ(pkShowToneInPropertyPalette(nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(View().GetPageAt(1), nullptr);
  palette.Show(1, 1);
  EXPECT_EQ(pkShowToneInPropertyPalette(nullptr, 0, nullptr, 0), 1);
  EXPECT_EQ(View().GetPageAt(1), nullptr);
  EXPECT_EQ(View().GetCurrentPage(), 0);
  // Activated: the tone page comes forward with a designer of a new tone.
  palette.Show(0, 1);
  EXPECT_EQ(pkShowToneInPropertyPalette(nullptr, 0, nullptr, 1), 1);
  auto* designer = dynamic_cast<PKWPointToneDesigner*>(View().GetPageAt(1));
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->IsNewTone(), 1);
  EXPECT_EQ(View().GetCurrentPage(), 1);
  EXPECT_TRUE(::IsWindowVisible(palette.GetHandle()));
  EXPECT_NE(palette.FindToneDesigner(1), nullptr);
  // With the designer open a tone chosen in a list follows into a new one,
  // which keeps the display settings of the last.
  const int shown = designer->IsShowingPreview();
  ::SendMessageA(designer->GetHandle(), WM_COMMAND, MAKELONG(PKWToneDesigner::kShowPreviewBox, BN_CLICKED), 0);
  ASSERT_EQ(designer->IsShowingPreview(), !shown);
  PKTone tone;
  tone.kind = PKTone::kImageTemplate;
  EXPECT_EQ(pkShowToneInPropertyPalette(&tone, 1, nullptr, 0), 1);
  auto* pattern = dynamic_cast<PKWPatternToneDesigner*>(View().GetPageAt(1));
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->GetCurrentTone(), &tone);
  EXPECT_EQ(pattern->IsShowingPreview(), !shown);
  // A tone that goes is let go by its designer.
  palette.ReleaseTone(&tone);
  EXPECT_EQ(pattern->GetCurrentTone(), nullptr);
}

TEST_F(PropertyViewTest, TheDesignersCloseHidesOrRollsUpAPaletteOpenedForItAndPasteKeepsItShown) {
  PKTone tone;
  // Hidden: shown for the designer, read-only as asked; the same tone again
  // does not make a new designer.
  palette.ShowTone(&tone, 1, 1, nullptr, 1);
  auto* designer = dynamic_cast<PKWToneDesigner*>(View().GetPageAt(1));
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->IsReadOnly(), 1);
  EXPECT_EQ(palette.IsOpenedForEdit(), 1);
  palette.ShowTone(&tone, 1, 1, nullptr, 1);
  EXPECT_EQ(View().GetPageAt(1), designer);
  // While the designer holds the program the palette is disabled.
  View().OnToneDesignerModal(designer, 1);
  EXPECT_EQ(palette.IsEnabled(), 0);
  View().OnToneDesignerModal(designer, 0);
  EXPECT_EQ(palette.IsEnabled(), 1);
  // Close: the layer page's place shows again and the palette hides again.
  ::SendMessageA(designer->GetHandle(), WM_COMMAND, MAKELONG(PKWToneDesigner::kCloseButton, BN_CLICKED), 0);
  EXPECT_EQ(View().GetCurrentPage(), 0);
  EXPECT_FALSE(::IsWindowVisible(designer->GetHandle()));
  EXPECT_FALSE(::IsWindowVisible(palette.GetHandle()));
  EXPECT_EQ(palette.IsOpenedForEdit(), 0);

  // Rolled up: unrolled for the designer and rolled up again by Close; a
  // tone of a writable folder is not read-only.
  palette.Show(1, 1);
  palette.ToggleShade();
  ASSERT_EQ(palette.IsShaded(), 1);
  PKTone other;
  palette.ShowTone(&other, 0, 1, nullptr, 1);
  designer = dynamic_cast<PKWToneDesigner*>(View().GetPageAt(1));
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->IsReadOnly(), 0);
  EXPECT_EQ(palette.IsShaded(), 0);
  EXPECT_EQ(View().GetCurrentPage(), 1);
  ::SendMessageA(designer->GetHandle(), WM_COMMAND, MAKELONG(PKWToneDesigner::kCloseButton, BN_CLICKED), 0);
  EXPECT_EQ(palette.IsShaded(), 1);
  EXPECT_TRUE(::IsWindowVisible(palette.GetHandle()));
  palette.ToggleShade();

  // Paste leaves a palette opened for the designer shown.
  palette.Show(0, 1);
  palette.ShowTone(&tone, 0, 1, nullptr, 1);
  designer = dynamic_cast<PKWToneDesigner*>(View().GetPageAt(1));
  ASSERT_NE(designer, nullptr);
  ::SendMessageA(designer->GetHandle(), WM_COMMAND, MAKELONG(PKWToneDesigner::kPasteButton, BN_CLICKED), 0);
  EXPECT_EQ(View().GetCurrentPage(), 0);
  EXPECT_TRUE(::IsWindowVisible(palette.GetHandle()));
  EXPECT_EQ(palette.IsOpenedForEdit(), 0);
}

// The tone the designer shows, chosen again: not activated, nothing happens,
// even to a hidden palette; activated, the hidden palette shows again with the
// same designer. Chosen while another page is in front, it gets a new one.
TEST_F(PropertyViewTest, TheToneTheDesignerShowsChosenAgainKeepsItsDesigner) {
  PKTone tone;
  palette.ShowTone(&tone, 0, 1, nullptr, 1);
  auto* designer = dynamic_cast<PKWToneDesigner*>(View().GetPageAt(1));
  ASSERT_NE(designer, nullptr);
  ASSERT_EQ(View().GetCurrentPage(), 1);
  palette.Show(0, 1);
  ASSERT_FALSE(::IsWindowVisible(palette.GetHandle()));
  palette.ShowTone(&tone, 0, 1, nullptr, 0);
  EXPECT_EQ(View().GetPageAt(1), designer);
  EXPECT_FALSE(::IsWindowVisible(palette.GetHandle()));
  palette.ShowTone(&tone, 0, 1, nullptr, 1);
  EXPECT_EQ(View().GetPageAt(1), designer);
  EXPECT_EQ(designer->GetCurrentTone(), &tone);
  EXPECT_TRUE(::IsWindowVisible(palette.GetHandle()));
  EXPECT_EQ(View().GetCurrentPage(), 1);

  View().ShowPage(1, 0, 1);
  ASSERT_EQ(View().GetCurrentPage(), 0);
  palette.ShowTone(&tone, 0, 1, nullptr, 1);
  EXPECT_NE(View().GetPageAt(1), nullptr);
  EXPECT_EQ(View().GetCurrentPage(), 1);
  auto* again = dynamic_cast<PKWToneDesigner*>(View().GetPageAt(1));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetCurrentTone(), &tone);
  palette.ReleaseTone(&tone);  // the tone goes before the palette
}

// The application's memory of the palette's places.
struct PlacesHost : pktest::FakeToolAppHost {
  std::map<int, POINT> points;
  int GetStoredWindowPoint(int index, POINT* out) const override {
    const auto found = points.find(index);
    *out = found != points.end() ? found->second : POINT{0, 0};
    return found != points.end();
  }
  void SetStoredWindowPoint(int index, int x, int y) override { points[index] = POINT{x, y}; }
};

RECT WindowRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

TEST_F(PropertyViewTest, LayerSettingsBringThePaletteToTheKindsPlaceOnTheScreenAtItsTab) {
  PlacesHost app;
  PKLayer* layer = AddLayer(3);
  View().document = &document;
  View().Refresh();
  palette.Show(0, 1);
  ::SetWindowPos(palette.GetHandle(), nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The place kept for the template kind lies left of the screen.
  app.points[11] = POINT{-400, 60};
  View().log.clear();
  EXPECT_EQ(palette.ShowLayerSettings(layer, 11), 1);
  // The place it left is the attribute page's.
  ASSERT_EQ(app.points.count(0), 1u);
  EXPECT_EQ(app.points[0].x, 40);
  EXPECT_EQ(app.points[0].y, 50);
  EXPECT_TRUE(::IsWindowVisible(palette.GetHandle()));
  const RECT r = WindowRect(palette.GetHandle());
  EXPECT_EQ(r.left, 0) << "moved onto the screen";
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(View().log, (std::vector<std::string>{"set 3 0 0", "tab 2 0 7"}));

  // Page 0 brings the palette back from the tone page to the layer page at the attribute page's place.
  PKTone tone;
  palette.ShowTone(&tone, 0, 1, nullptr, 1);
  ASSERT_EQ(View().GetCurrentPage(), 1);
  EXPECT_EQ(palette.ShowLayerSettings(layer, 0), 1);
  EXPECT_EQ(View().GetCurrentPage(), 0);
  EXPECT_EQ(WindowRect(palette.GetHandle()).left, 40);
  EXPECT_EQ(WindowRect(palette.GetHandle()).top, 50);
  palette.ReleaseTone(&tone);
}

TEST_F(PropertyViewTest, FittingOntoTheScreenWhileMovesAreHeldBackStartsFromWhereThePaletteIsToGo) {
  palette.Show(1, 1);
  ::SetWindowPos(palette.GetHandle(), nullptr, 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT before = WindowRect(palette.GetHandle());
  palette.LockMoveWindow();
  palette.MoveWindow(-200, 70, 0, 0, 1);
  palette.FitToMonitor();
  // Nothing moves until the hold ends.
  EXPECT_EQ(WindowRect(palette.GetHandle()).left, before.left);
  palette.UnlockMoveWindow();
  const RECT after = WindowRect(palette.GetHandle());
  EXPECT_EQ(after.left, 0);
  EXPECT_EQ(after.top, 70);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(PropertyViewTest, TheTextToolsPaletteAtItsTextPageStaysInsideTheWorkArea) {
  PlacesHost app;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(::GetMonitorInfoA(::MonitorFromWindow(palette.GetHandle(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  PKLayer* layer = AddLayer(5);
  View().document = &document;
  palette.Show(1, 1);
  // First where the palette is, 120 pixels above the bottom of the screen.
  ::SetWindowPos(palette.GetHandle(), nullptr, work.left + 30, work.bottom - 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT before = WindowRect(palette.GetHandle());
  PKToolPaletteWindows windows;
  windows.OpenPropertyPaletteOnText(layer);
  RECT after = WindowRect(palette.GetHandle());
  ASSERT_GT(before.bottom, work.bottom) << "the palette must be taller than the room below it";
  EXPECT_EQ(after.bottom, work.bottom) << "runs off the bottom of the screen";
  EXPECT_GE(after.top, work.top);
  EXPECT_EQ(after.left, work.left + 30);
  EXPECT_EQ(app.points[0].y, work.bottom - 120) << "the palette's own place is kept";
  // Then at the place kept for the text page, 60 pixels above the bottom.
  app.points[2] = POINT{work.left + 50, work.bottom - 60};
  ::SetWindowPos(palette.GetHandle(), nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  windows.OpenPropertyPaletteOnText(layer);
  after = WindowRect(palette.GetHandle());
  EXPECT_EQ(after.left, work.left + 50);
  EXPECT_EQ(after.bottom, work.bottom);
}

}  // namespace

namespace {

// The panel as the program makes it: its own layer page.
struct ProgramView : PKWPropertyView {
  PKPageDocument* document = nullptr;
  PKPageDocument* GetActivePageDocument() override { return document; }
};
struct ProgramPalette : PKWPropertyPalette {
  PKWPropertyView* MakeView() override { return new ProgramView; }
};

TEST(PropertyViewProgram, TheCurrentLayerBringsTheLayerPageWithItsAttributePage) {
  pktest::EnsurePool();
  PKPageDocument document;
  PKLayer* layer = CreateLayer(kLayerRaster, -1, document.GetPageInfo());
  layer->SetId(7);
  layer->SetName("ink");
  document.GetLayers().InsertLayer(layer, document.GetLayers().GetCount(), -1);
  document.GetLayers().SetCurrentLayer(document.GetLayers().GetCount() - 1, 0, 0);
  ProgramPalette palette;
  palette.Create(nullptr);
  auto* view = static_cast<ProgramView*>(palette.GetFirstView());
  ASSERT_NE(view, nullptr);
  view->document = &document;
  view->Refresh();
  auto* page0 = dynamic_cast<PKWPropertyContainerDlg*>(view->GetPageAt(0));
  ASSERT_NE(page0, nullptr) << "page 0 is not the layer page";
  EXPECT_EQ(page0->GetKind(), PKWPropertyChildDlg::kKindLayer);
  ASSERT_GT(page0->GetPageCount(), 0);
  PKWPropertyChildDlg* attribute = page0->GetPageAt(0);
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(Text(attribute->GetHandle(), 1013), "ink");
  EXPECT_NE(::GetWindowLongA(attribute->GetHandle(), GWL_STYLE) & WS_VISIBLE, 0) << "the attribute page is hidden";
}

}  // namespace

namespace {

// Designers of the tone page that work on the test's page.
struct PageDesigner : PKWPointToneDesigner {
  PKPageDocument* page = nullptr;
  PKPageDocument* GetActivePageDocument() override { return page; }
};
struct PastingView : PKWPropertyView {
  PKPageDocument* document = nullptr;
  PKPageDocument* GetActivePageDocument() override { return document; }
  PKWToneDesigner* MakeToneDesigner(const PKTone*) override {
    auto* designer = new PageDesigner;
    designer->page = document;
    return designer;
  }
};
struct PastingPalette : PKWPropertyPalette {
  PKWPropertyView* MakeView() override { return new PastingView; }
};

TEST(PropertyViewTone, LeavingTheTonePageLaysATonesShownOnThePageThereAsOneStep) {
  pktest::EnsurePool();
  PKDoMngFactory undoManagers;
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) {
    pkWireToneEngine(s);
    s.undoManagers = &undoManagers;
  }));
  PKPageDocument doc;
  PKPageInfo info(600);
  info.SetFinishDimensions(1);
  doc.SetupNewPage(info);
  // The tone outlives the palette: closing the designer at the palette's end
  // still reads it.
  PKTone tone;
  PastingPalette palette;
  palette.Create(nullptr);
  auto* view = static_cast<PastingView*>(palette.GetFirstView());
  ASSERT_NE(view, nullptr);
  view->document = &doc;

  palette.ShowTone(&tone, 0, 1, nullptr, 1);
  auto* designer = dynamic_cast<PageDesigner*>(view->GetPageAt(PKPropertyPalette::kPageTone));
  ASSERT_NE(designer, nullptr);
  HWND w = designer->GetHandle();
  const int layers = doc.GetLayers().GetCount();
  const int steps = doc.GetUndoManager()->GetUndoCount();
  // Leaving the page with the tone only in the designer lays nothing.
  palette.ShowPage(PKPropertyPalette::kPageTone, PKPropertyPalette::kPageLayer, 1);
  EXPECT_EQ(doc.GetLayers().GetCount(), layers);
  palette.ShowPage(PKPropertyPalette::kPageLayer, PKPropertyPalette::kPageTone, 1);

  ::SendMessageA(::GetDlgItem(w, PKWToneDesigner::kShowOnPageBox), BM_SETCHECK, BST_CHECKED, 0);
  ::SendMessageA(w, WM_COMMAND, MAKELONG(PKWToneDesigner::kShowOnPageBox, BN_CLICKED), 0);
  ASSERT_NE(designer->GetPagePreviewLayer(), nullptr);
  const int shown = doc.GetLayers().GetCount();
  palette.ShowPage(PKPropertyPalette::kPageTone, PKPropertyPalette::kPageLayer, 1);
  // The shown layer stays as the pasted tone, one step; the showing is over.
  EXPECT_EQ(designer->GetPagePreviewLayer(), nullptr);
  EXPECT_EQ(doc.GetLayers().GetCount(), shown);
  EXPECT_EQ(doc.GetUndoManager()->GetUndoCount(), steps + 1);
  EXPECT_EQ(designer->IsShowingOnPage(), 0);
  EXPECT_EQ(doc.Undo(), 1);
  EXPECT_EQ(doc.GetLayers().GetCount(), layers);
}

// The tone page's designer follows the page in view: when the page window
// that was on top goes, a refresh of the palette (or of its current page, as
// a page window coming to the top asks) turns its paste off; with a page
// again, on.
TEST(PropertyViewTone, TheDesignerFollowsThePageInViewOnARefresh) {
  pktest::EnsurePool();
  PKServicesScope wiring(pkServicesChanged([&](PKServices& s) { pkWireToneEngine(s); }));
  PKPageDocument doc;
  PKPageInfo info(600);
  info.SetFinishDimensions(1);
  doc.SetupNewPage(info);
  PKTone tone;
  PastingPalette palette;
  palette.Create(nullptr);
  auto* view = static_cast<PastingView*>(palette.GetFirstView());
  ASSERT_NE(view, nullptr);
  view->document = &doc;
  palette.ShowTone(&tone, 0, 1, nullptr, 1);
  auto* designer = dynamic_cast<PageDesigner*>(view->GetPageAt(PKPropertyPalette::kPageTone));
  ASSERT_NE(designer, nullptr);
  ASSERT_EQ(palette.GetCurrentPage(), PKPropertyPalette::kPageTone);
  HWND paste = ::GetDlgItem(designer->GetHandle(), PKWToneDesigner::kPasteButton);
  ASSERT_TRUE(::IsWindowEnabled(paste));
  const struct {
    const char* how;
    std::function<void()> refresh;
  } ways[] = {{"the palette's refresh", [&] { palette.Update(0); }},
              {"its current page's refresh", [&] { palette.RefreshCurrentPage(); }}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    designer->page = nullptr;
    view->document = nullptr;
    way.refresh();
    EXPECT_FALSE(::IsWindowEnabled(paste)) << "the designer pastes with no page in view";
    designer->page = &doc;
    view->document = &doc;
    way.refresh();
    EXPECT_TRUE(::IsWindowEnabled(paste)) << "the designer does not paste on the page come back";
  }
}

}  // namespace
