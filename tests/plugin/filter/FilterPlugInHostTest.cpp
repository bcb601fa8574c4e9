// The filter plug-in host over real modules: the scan and its order, the Filter menu's
// plug-in part, runs on a raster layer with what the layer records, failures of modules
// reported without escaping, the callback suites' error channel and memory blocks, and
// the menu run on the current layer of a page window as one undo step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKBitmapLayer.h"
#include "PKFilterPlugInBlock.h"
#include "PKLPIManager.h"
#include "PKUndoManager.h"
#include "PageWindowFixture.h"
#include "PkScratchFolder.h"
#include "qzw/qzMemory.h"
#include "win32/codepage.h"
#include "win32/resources.h"
#include "win32/user_menu.h"

namespace fs = std::filesystem;
using namespace pwtest;

namespace {

const std::string kPlugIns = std::string(PK_BINARY_DIR) + "/PlugIn";
const std::string kTestModules = std::string(PK_BINARY_DIR) + "/test_modules/lpi";

struct Alert {
  std::string text, caption;
  UINT style;
};
std::vector<Alert> g_alerts;
int RecordAlert(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  g_alerts.push_back({text ? text : "", caption ? caption : "", style});
  return IDOK;
}

// The application as the layer model sees it, with the filter plug-ins of one list.
struct FilterApp : pktest::FakeDocApp {
  ::PKLPIManager* filters = nullptr;
  PKTOOL::PKLPIModule* FindPlugInModule(int32_t kindWord) const override {
    return filters ? filters->FindModule(kindWord, 2) : nullptr;
  }
};

uint32_t SettingsCount(const KxHandle& settings) {
  if (settings.IsEmpty() || settings.GetSize() < 4) return 0xFFFFFFFFu;
  const uint32_t count = *static_cast<const uint32_t*>(settings.Lock());
  settings.Unlock();
  return count;
}

class FilterHost : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsurePool();
    client = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, 0, 0, 0, 0);
    app.filters = &manager;
    wiring = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.app = &app;
      s.pageWindow = &host;
    }));
    host.tool = &tool;
    g_alerts.clear();
    previousSink = KxAlert::SetAlertSink(&RecordAlert);
    pkFilterErrorState() = FilterErrorState();
    setenv("PK_TEST_LPI_LOG", log.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PK_TEST_LPI_LOG");
    windows.clear();
    manager.DeleteAllModules();
    KxAlert::SetAlertSink(previousSink);
    pkFilterErrorState() = FilterErrorState();
    wiring.reset();
    DestroyWindow(client);
  }
  // Copies the named test modules into a fresh folder and scans it.
  bool ScanModules(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      fs::copy_file(kTestModules + "/" + name + ".qfl", folder.File(name + ".qfl"), fs::copy_options::overwrite_existing);
    return manager.Scan(KxFilePath(folder.Path().c_str()));
  }
  ::PKLPIModule* Module(const char* name) const {
    for (int i = 0; i < manager.GetModuleCount(); ++i)
      if (manager.FindModule(i, 0)->GetNameCopy().Compare(name) == 0) return manager.FindModule(i, 0);
    return nullptr;
  }
  // A 1200 x 1600 page at 600 dpi with its paper and an empty 1-bit raster layer (the
  // current one), shown in a page window.
  PKBitmapLayer* OpenPage() {
    auto* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    paper->SetName("DummyLayer");
    doc->GetLayers().InsertLayer(paper, 1, 0);
    PKLayer* layer = doc->AddLayer(0, 0, 1, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    windows.push_back(std::make_unique<TestPageWindow>(app, client));
    windows.back()->Show(doc);
    page = doc;
    return dynamic_cast<PKBitmapLayer*>(layer);
  }
  std::string Log() const {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  ::PKLPIManager manager;
  FilterApp app;
  FakeHost host;
  FakeTool tool{7};
  HWND client = nullptr;
  std::unique_ptr<PKServicesScope> wiring;
  std::vector<std::unique_ptr<TestPageWindow>> windows;
  PKPageDocument* page = nullptr;
  pktest::ScratchFolder folder{"lpi"};
  std::string log = folder.File("calls.log");
  KxAlertSink previousSink = nullptr;
};

// ---- The scan ----

TEST_F(FilterHost, ScanKeepsUsableModulesSortedAndLeavesThemUnloaded) {
  ASSERT_TRUE(ScanModules({"marker", "throws", "refuses", "noentry", "badinfo", "baddefaults", "alpha", "code"}));
  // A sub-folder is scanned too; hidden files and other extensions are not.
  fs::create_directory(folder.File("more"));
  fs::copy_file(kTestModules + "/zed.qfl", folder.File("more/zed.qfl"));
  fs::copy_file(kTestModules + "/cancel.qfl", folder.File(".cancel.qfl"));
  fs::copy_file(kTestModules + "/fails.qfl", folder.File("fails.so"));
  manager.DeleteAllModules();
  g_alerts.clear();
  ASSERT_TRUE(manager.Scan(KxFilePath(folder.Path().c_str())));

  std::vector<std::string> names;
  for (int i = 0; i < manager.GetModuleCount(); ++i) {
    ::PKLPIModule* m = manager.FindModule(i, 0);
    names.push_back(m->GetCategoryCopy().GetStr() + std::string("/") + m->GetNameCopy().GetStr());
    EXPECT_FALSE(m->IsLoaded()) << names.back();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Tests/Alpha", "Tests/Code", "Tests/Marker", "Tests/Throws", "tests/Zed"}));
  // The module whose defaults failed told the user once, at the scan.
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0].text, "BadDefaults has no defaults");
  EXPECT_EQ(g_alerts[0].style & 0xF0, UINT(MB_ICONERROR));
  // Load, query, defaults and unload for a module with settings; a refusing module is
  // unloaded at once.
  const std::string calls = Log();
  EXPECT_NE(calls.find("1:0 1:2 1:3 1:1 "), std::string::npos) << calls;
  EXPECT_NE(calls.find("4:0 4:1 "), std::string::npos) << calls;
  EXPECT_EQ(calls.find("4:2"), std::string::npos) << calls;
  EXPECT_EQ(SettingsCount(Module("Marker")->GetSettings()), 0u);

  EXPECT_EQ(manager.FindModule(40001, 2), Module("Marker"));
  EXPECT_EQ(manager.FindModule(40006, 2), nullptr);  // dropped at the scan
  EXPECT_EQ(manager.FindModule(5, 0), nullptr);
  EXPECT_EQ(manager.FindModule(-1, 0), nullptr);
  EXPECT_EQ(manager.FindModule(27000, 1), nullptr);  // no menu built yet
  EXPECT_EQ(manager.FindModule(0, 3), nullptr);

  ::PKLPIManager empty;
  EXPECT_FALSE(empty.Scan(KxFilePath(folder.File("none").c_str())));
  fs::create_directory(folder.File("empty"));
  EXPECT_FALSE(empty.Scan(KxFilePath(folder.File("empty").c_str())));
}

TEST_F(FilterHost, TheProgramsSampleFilterIsFoundInItsPlugInFolder) {
  ASSERT_TRUE(manager.Scan(KxFilePath(kPlugIns.c_str())));
  ::PKLPIModule* sample = manager.FindModule(30001, 2);
  ASSERT_NE(sample, nullptr);
  EXPECT_STREQ(sample->GetCategoryCopy().GetStr(), "Sample");
  EXPECT_STREQ(sample->GetNameCopy().GetStr(), "Invert");
  EXPECT_EQ(sample->GetFlags(), kPKLPIHasSettings);
  EXPECT_FALSE(sample->IsLoaded());
  // The sample inverts the drawn part of the layer: an inked square becomes clear.
  PKBitmapLayer* layer = OpenPage();
  layer->GetImage()->RectFill(KxRect(100, 100, 164, 164), 0, 0xFF000000u);
  layer->UpdateExtent();
  ASSERT_FALSE(layer->GetContentRect().IsRectEmpty());
  ASSERT_TRUE(sample->RunOnLayer(page, layer, 1));
  EXPECT_TRUE(layer->GetContentRect().IsRectEmpty());
  EXPECT_EQ(layer->GetEffectPlugIn(), sample);
  EXPECT_EQ(SettingsCount(layer->GetEffectPlugInData()), 1u);
}

// In a Chinese interface the sample's menu texts are its Chinese resources.
TEST_F(FilterHost, TheSampleFiltersTextsFollowTheInterfaceLanguage) {
  const LANGID before = pkGetUILanguage();
  pkSetUILanguage(PK_LANG_ZH_CN);
  const bool scanned = manager.Scan(KxFilePath(kPlugIns.c_str()));
  pkSetUILanguage(before);
  ASSERT_TRUE(scanned);
  ::PKLPIModule* sample = manager.FindModule(30001, 2);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(std::string(sample->GetCategoryCopy().GetStr()), pkUtf8ToAnsi("示例"));
  EXPECT_EQ(std::string(sample->GetNameCopy().GetStr()), pkUtf8ToAnsi("翻转阶调"));
}

// ---- The Filter menu ----

TEST_F(FilterHost, FilterMenuListsModulesByCategoryAfterTheMenusOwnItems) {
  struct Case {
    std::vector<std::string> modules;
    int modal;
    std::vector<std::string> top;  // texts after the own item ("-" a separator)
    std::vector<std::vector<std::string>> items;
  } cases[] = {
      {{}, 0, {}, {}},
      {{"marker", "alpha", "zed"}, 0, {"-", "Tests", "tests"}, {{"Alpha...", "Marker..."}, {"Zed..."}}},
      {{"marker"}, 1, {"-", "Tests"}, {{"Marker..."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modules.size());
    manager.DeleteAllModules();
    for (const auto& f : folder.Files()) fs::remove(folder.File(f));
    if (!c.modules.empty()) { ASSERT_TRUE(ScanModules(c.modules)); }
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 26999, "(none)");
    for (int round = 0; round < 2; ++round) {  // a rebuild gives the same menu
      manager.BuildFilterMenu(menu, c.modal, 1);
      ASSERT_EQ(GetMenuItemCount(menu), 1 + int(c.top.size()));
      EXPECT_EQ(GetMenuItemID(menu, 0), 26999u);
      int32_t id = ::PKLPIModule::kFirstCommandId;
      for (size_t t = 0; t < c.top.size(); ++t) {
        const int pos = int(t) + 1;
        char text[64] = {};
        GetMenuStringA(menu, pos, text, sizeof text, MF_BYPOSITION);
        if (c.top[t] == "-") {
          EXPECT_NE(GetMenuState(menu, pos, MF_BYPOSITION) & MF_SEPARATOR, 0u);
          continue;
        }
        EXPECT_EQ(text, c.top[t]);
        EXPECT_EQ((GetMenuState(menu, pos, MF_BYPOSITION) & MF_GRAYED) != 0, c.modal != 0);
        HMENU sub = GetSubMenu(menu, pos);
        ASSERT_NE(sub, nullptr);
        const auto& expected = c.items[t - 1];
        ASSERT_EQ(GetMenuItemCount(sub), int(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i, ++id) {
          GetMenuStringA(sub, int(i), text, sizeof text, MF_BYPOSITION);
          EXPECT_EQ(text, expected[i]);
          EXPECT_EQ(GetMenuItemID(sub, int(i)), UINT(id));
          ASSERT_NE(manager.FindModule(id, 1), nullptr);
          EXPECT_EQ(manager.FindModule(id, 1)->GetNameCopy().GetStr() + std::string("..."), expected[i]);
        }
      }
      EXPECT_EQ(id, ::PKLPIModule::kFirstCommandId + manager.GetModuleCount());
    }
    DestroyMenu(menu);
  }
}

// ---- Runs ----

TEST_F(FilterHost, MenuRunsWorkOnACopyAndTheLayerKeepsTheFilterWithItsSettings) {
  ASSERT_TRUE(ScanModules({"marker", "alpha"}));
  ::PKLPIModule* marker = Module("Marker");
  ::PKLPIModule* alpha = Module("Alpha");
  PKBitmapLayer* layer = OpenPage();
  ASSERT_TRUE(layer->GetContentRect().IsRectEmpty());

  ASSERT_TRUE(marker->RunOnLayer(page, layer, 1));
  EXPECT_FALSE(layer->GetContentRect().IsRectEmpty());
  EXPECT_FALSE(marker->IsLoaded());
  EXPECT_EQ(layer->GetEffectPlugIn(), marker);
  EXPECT_EQ(SettingsCount(layer->GetEffectPlugInData()), 1u);
  EXPECT_EQ(SettingsCount(marker->GetSettings()), 0u);  // the module's own block is untouched

  // The layer's re-run starts from, and stores back, the layer's settings.
  ASSERT_EQ(layer->EditLayerSettings(), 1);
  EXPECT_EQ(SettingsCount(layer->GetEffectPlugInData()), 2u);

  // A run with settings changes the caller's block and records nothing.
  KxHandle mine(marker->GetSettings());
  ASSERT_TRUE(marker->RunWithSettings(page, layer, &mine, 0));
  EXPECT_EQ(SettingsCount(mine), 1u);
  EXPECT_EQ(SettingsCount(layer->GetEffectPlugInData()), 2u);

  // A module that leaves no record keeps the layer's earlier one.
  ASSERT_TRUE(alpha->RunOnLayer(page, layer, 1));
  EXPECT_EQ(layer->GetEffectPlugIn(), marker);
  EXPECT_EQ(SettingsCount(layer->GetEffectPlugInData()), 2u);
}

TEST_F(FilterHost, FailingModulesAreReportedAndNeverEscape) {
  ASSERT_TRUE(ScanModules({"throws", "fails", "cancel", "code", "hostfails"}));
  struct Case {
    const char* module;
    int thrown;        // 0: the run answers false
    int alerts;        // shown to the user
    const char* text;  // the alert's text, when one
  } cases[] = {
      {"Throws", 0, 1, nullptr},
      {"Fails", 0, 1, "Fails cannot run"},
      {"Cancel", KXERR_USER_ABORT, 0, nullptr},
      {"Code", 0x6001138A, 0, nullptr},
      {"HostFails", -1, 0, nullptr},
  };
  PKBitmapLayer* layer = OpenPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    g_alerts.clear();
    ::PKLPIModule* module = Module(c.module);
    ASSERT_NE(module, nullptr);
    int thrown = 0;
    bool ran = true;
    try {
      ran = module->RunOnLayer(page, layer, 1);
    } catch (const KxException& e) {
      thrown = e.GetErrorCode();
    } catch (...) {
      thrown = -1;
    }
    EXPECT_EQ(thrown, c.thrown);
    if (!c.thrown) { EXPECT_FALSE(ran); }
    ASSERT_EQ(int(g_alerts.size()), c.alerts);
    if (c.text) {
      EXPECT_EQ(g_alerts[0].text, c.text);
      EXPECT_EQ(g_alerts[0].style & 0xF0, UINT(MB_ICONWARNING));
      EXPECT_EQ(g_alerts[0].caption, "test_filter_host");
    } else if (c.alerts) {
      EXPECT_FALSE(g_alerts[0].text.empty());
    }
    EXPECT_EQ(pkFilterHasError(), 0);
    EXPECT_FALSE(module->IsLoaded());
    EXPECT_TRUE(layer->GetContentRect().IsRectEmpty());
    EXPECT_EQ(layer->GetEffectPlugIn(), nullptr);
  }
}

// ---- The menu run with its undo step ----

TEST_F(FilterHost, MenuRunOnTheCurrentLayerIsOneUndoStepKeptByLayerId) {
  ASSERT_TRUE(ScanModules({"marker"}));
  ::PKLPIModule* marker = Module("Marker");
  PKBitmapLayer* layer = OpenPage();
  const int id = layer->GetId();
  ASSERT_TRUE(marker->CanRunOnCurrentLayer());
  const int undos = page->GetUndoManager()->GetUndoCount();
  ASSERT_TRUE(marker->RunOnCurrentLayer());
  ASSERT_EQ(page->GetUndoManager()->GetUndoCount(), undos + 1);
  EXPECT_FALSE(layer->GetContentRect().IsRectEmpty());

  // Undo and redo replace the layer object: it is found again by its id.
  ASSERT_EQ(page->Undo(), 1);
  auto* restored = dynamic_cast<PKBitmapLayer*>(page->GetLayers().FindById(id));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->GetContentRect().IsRectEmpty());
  EXPECT_EQ(restored->GetEffectPlugIn(), nullptr);
  ASSERT_EQ(page->Redo(), 1);
  auto* redone = dynamic_cast<PKBitmapLayer*>(page->GetLayers().FindById(id));
  ASSERT_NE(redone, nullptr);
  EXPECT_FALSE(redone->GetContentRect().IsRectEmpty());
  // The filter and its settings came back through the layer file.
  EXPECT_EQ(redone->GetEffectPlugIn(), marker);
  EXPECT_EQ(SettingsCount(redone->GetEffectPlugInData()), 1u);

  // A vector layer is refused before the module is loaded.
  PKLayer* vector = CreateLayer(kLayerVector, -1, page->GetPageInfo());
  ASSERT_NE(vector, nullptr);
  page->GetLayers().InsertLayer(vector, 1, -1);
  PKPageEditView& view = windows.back()->view;
  view.ReloadLayerArray(0);
  view.GetLayerArray()->SetCurrentLayerByPointer(vector, 0, 0);
  ASSERT_EQ(view.GetCurrentLayer(), vector);
  const size_t before = Log().size();
  EXPECT_FALSE(marker->CanRunOnCurrentLayer());
  EXPECT_FALSE(marker->RunOnCurrentLayer());
  EXPECT_EQ(Log().size(), before);
  EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), undos + 1);
}

TEST_F(FilterHost, SilentReplayRunsWithTheRecordedSettingsAndNoDialog) {
  ASSERT_TRUE(ScanModules({"marker"}));
  ::PKLPIModule* marker = Module("Marker");
  PKBitmapLayer* layer = OpenPage();
  const int undos = page->GetUndoManager()->GetUndoCount();
  KxHandle recorded(marker->GetSettings());
  const size_t before = Log().size();
  ASSERT_TRUE(marker->ReplayOnCurrentLayerSilently(&recorded));
  const std::string calls = Log().substr(before);
  EXPECT_EQ(calls.find("1:4"), std::string::npos) << calls;
  EXPECT_NE(calls.find("1:5"), std::string::npos) << calls;
  EXPECT_EQ(SettingsCount(recorded), 1u);  // the plug-in's changes stay in the caller's block
  EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), undos + 1);
  EXPECT_FALSE(layer->GetContentRect().IsRectEmpty());
  EXPECT_EQ(layer->GetEffectPlugIn(), nullptr);  // a replay records no filter in the layer
}

TEST_F(FilterHost, CancelledMenuRunLeavesNoUndoStep) {
  ASSERT_TRUE(ScanModules({"cancel"}));
  PKBitmapLayer* layer = OpenPage();
  const int undos = page->GetUndoManager()->GetUndoCount();
  EXPECT_THROW(Module("Cancel")->RunOnCurrentLayer(), KxException);
  EXPECT_EQ(page->GetUndoManager()->GetUndoCount(), undos);
  EXPECT_TRUE(layer->GetContentRect().IsRectEmpty());
  EXPECT_TRUE(g_alerts.empty());
}

// ---- The suites ----

TEST_F(FilterHost, ErrorSuiteKeepsCodeAndMessageUntilShown) {
  PKFilterPlugInBlock block;
  PKLPIErrorSuite* e = block.GetParam().errorSuite;
  ASSERT_EQ(e->size, sizeof(PKLPIErrorSuite));
  EXPECT_EQ(e->HasError(), 0);
  e->SetErrorCode(42);
  e->SetErrorMessage("0123456789", 1);
  EXPECT_EQ(e->HasError(), 1);
  EXPECT_EQ(e->GetErrorCode(), 42);
  char text[8];
  std::memset(text, 'x', sizeof text);
  e->GetErrorText(text, 4);
  EXPECT_EQ(std::string(text, 8), "0123xxxx");  // four bytes, no terminator

  e->ShowError(nullptr);
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0].text, "0123456789");
  EXPECT_EQ(g_alerts[0].caption, "test_filter_host");
  EXPECT_EQ(g_alerts[0].style & 0xF0, UINT(MB_ICONWARNING));
  EXPECT_EQ(e->HasError(), 0);

  // An unknown icon kind is never shown and stays pending.
  e->SetErrorMessage("odd", 7);
  e->ShowError(nullptr);
  EXPECT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(e->HasError(), 1);
  // A code is shown as the alert of that code.
  e->SetErrorCode(0x6001138E);
  e->ShowError(nullptr);
  ASSERT_EQ(g_alerts.size(), 2u);
  EXPECT_EQ(e->HasError(), 0);
}

TEST_F(FilterHost, SuitesAnswerFailuresInsteadOfThrowing) {
  PKFilterPlugInBlock block;
  PKLPIParam& p = block.GetParam();
  EXPECT_EQ(p.size, sizeof(PKLPIParam));
  EXPECT_EQ(p.info->size, sizeof(PKLPIInfo));
  EXPECT_EQ(p.dialogResult, 0);

  // An impossible allocation answers 0 and leaves the utility library's error.
  KxHandle settings;
  auto* handle = reinterpret_cast<PKLPIHandleObject*>(&settings);
  qzFailAllocationAfter(0);
  EXPECT_EQ(p.handleSuite->Alloc(handle, 64), 0);
  EXPECT_EQ(p.errorSuite->HasError(), 1);
  EXPECT_EQ(p.errorSuite->GetErrorCode(), 8);
  EXPECT_EQ(p.handleSuite->IsValid(handle), 0);
  EXPECT_EQ(p.handleSuite->Alloc(handle, 16), 1);
  EXPECT_EQ(p.handleSuite->GetSize(handle), 16u);

  EXPECT_EQ(p.imageAllocSuite->NewImage(2), nullptr);
  PKLPIImageObject* image = p.imageAllocSuite->NewImage(1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(p.imageSuite->Create(image, 300, 200, 8, 100.0), 1);
  EXPECT_EQ(p.imageSuite->GetBlockWidth(image), 256);
  EXPECT_EQ(p.imageSuite->GetBlockHeight(image), 256);
  EXPECT_EQ(p.imageSuite->GetWidth(image), 300);
  p.imageAllocSuite->DeleteImage(image, 0);  // not deleted
  EXPECT_EQ(p.imageSuite->GetHeight(image), 200);
  p.imageAllocSuite->DeleteImage(image, 1);

  // A host failure inside an entry comes back out of the call, not into the module.
  uint32_t value = 7;
  EXPECT_NO_THROW(p.archiveSuite->ReadU32(nullptr, &value));
  EXPECT_EQ(value, 7u);
}

}  // namespace
