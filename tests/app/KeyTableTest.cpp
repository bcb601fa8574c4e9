// Every default key of the command table pressed on an open page with each
// tool kind of the tool palette selected, through the program's own message
// filters (the main frame's key routing, then its accelerator table) in the
// program as its entry wires it (palettes, tools, dialogs). A key either runs
// its command, seen as a change of what the program shows or keeps (a view
// switch, a palette, a layer, an undo step, the tool's options, a dialog, an
// alert, or the status bar saying why the tool takes no such option), or its
// menu item is off where the page stands and nothing changes; which items are
// off here, and why, is the table below. The tool option keys are also
// checked against the option each tool kind keeps.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "KxVOffscreen.h"
#include "PKAccelKeys.h"
#include "PKAccelItem.h"
#include "PKAccelerator.h"
#include "PKClipboard.h"
#include "PKCommandTable.h"
#include "PKDialogsWiring.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKRulerLayer.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolHost.h"
#include "PKToolManager.h"
#include "PKToolPaletteWindows.h"
#include "PKToolParam.h"
#include "PKToolService.h"
#include "PKUndoManager.h"
#include "PKWLayerPalette.h"
#include "PKWMaterialPalette.h"
#include "PKWToolOptionPalette.h"
#include "PkModalDriver.h"
#include "SavedDocuments.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

namespace pkcmd = PKTOOL::pkcmd;
using PKTOOL::PKPageDocument;
using PKTOOL::PKPageWindow;
using PKTOOL::PKTool;

// The tool kinds of the tool palette's buttons.
constexpr int kPaletteToolKinds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                     19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 36, 37, 40, 44, 45};

// The option keys the tools of a few kinds take, by the option each keeps:
// the pen its tapers, correction and size, the magic wand its all-layers
// switch, the hand none.
const std::map<int, std::set<std::string>> kHandledOptionKeys = {
    {15, {"ToolCheckSmoothIn", "ToolCheckSmoothOut", "ToolCheckSampling", "ToolBrushSizePlus", "ToolBrushSizeMinus"}},
    {8, {"ToolCheckTargetAllLayer"}},
    {1, {}},
};

// The alerts of the run: counted, and every question answered Cancel (or No)
// so that closing and ending keep the page.
int& AlertCount() {
  static int n = 0;
  return n;
}
int CancelEveryAlert(HWND, LPCSTR text, LPCSTR, UINT type) {
  ++AlertCount();
  apptest::Alerts().push_back(pkAnsiToUtf8(text ? text : ""));
  switch (type & 0xF) {
    case MB_YESNOCANCEL:
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

class KeyTable : public apptest::StartedApp, public ::testing::WithParamInterface<int> {
protected:
  PKServices Wiring() override {
    PKServices services = pkDefaultServices();
    pkWirePalettes(services);
    pkWireLayerPalette(services);
    pkWireTools(services);
    PKTOOL::pkWireDialogs(services);
    PKTOOL::pkWireMaterialPalette(services);
    return services;
  }
  void SetUp() override {
    apptest::StartedApp::SetUp();
    if (HasFatalFailure()) return;
    KxAlert::SetAlertSink(CancelEveryAlert);
    std::string path;
    ASSERT_TRUE(apptest::SavePage(runtime.Path() + "/docs", "keys", 400, 300, KxRect(100, 100, 140, 120), &path));
    pageFile = path;
    ASSERT_EQ(app->PKApp::OpenDocument(KxFilePath(path.c_str())), 1);
    window = static_cast<PKPageWindow*>(app->FindTopDocWindow(PKTOOL::PKWindow::kPageWindow));
    ASSERT_NE(window, nullptr);
    doc = window->GetPageDocument();
    // A small page window: after most keys the view paints the page again
    // (tones dot by dot: two thirds of the walk's time in a window of the main
    // frame's size), and what a key changed is read from the program's
    // state, never from the view's pixels.
    MoveWindow(window->GetHandle(), 0, 0, 160, 120, TRUE);
    // A grid and a guide layer, which the view keys show and hide.
    const double base = doc->GetPageInfo()->GetBaseResolution();
    for (uint32_t type : {PKTOOL::kLayerGrid, PKTOOL::kLayerGuide})
      doc->InsertLayer(doc->AddLayer(0, 0, 2, base, nullptr, type, -1), -1, 0);
    manager = PKTOOL::pkGetToolManager();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override {
    KxAlert::SetAlertSink(nullptr);
    while (PKTOOL::PKDocWindow* w = app ? app->FindTopDocWindow(0) : nullptr) {
      w->Destroy();
      delete w;
    }
    if (app) apptest::StartedApp::TearDown();
  }

  // The program's loop for the messages waiting: through the main frame's
  // filters first, as the program's message loop takes them.
  void Run() {
    MSG m;
    for (int guard = 0; guard < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
      if (m.message == WM_QUIT) continue;
      if (app->PreTranslateMessage(&m)) continue;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  // The key with its modifiers typed into the page window, as a person types it.
  void Type(uint32_t vk, int16_t flags) {
    SetFocus(window->GetHandle());
    const std::pair<int16_t, BYTE> mods[] = {
        {pkcmd::kCtrl, VK_CONTROL}, {pkcmd::kShift, VK_SHIFT}, {pkcmd::kAlt, VK_MENU}};
    for (auto [bit, key] : mods)
      if (flags & bit) keybd_event(key, 0, 0, 0);
    Run();
    keybd_event((BYTE)vk, 0, 0, 0);
    Run();
    keybd_event((BYTE)vk, 0, KEYEVENTF_KEYUP, 0);
    Run();
    for (auto [bit, key] : mods)
      if (flags & bit) keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    Run();
  }
  std::string StatusLine() const {
    char text[512] = "";
    SendMessageA(app->GetMainFrame().GetStatusBar(), SB_GETTEXTA, 1, (LPARAM)text);
    return text;
  }
  // The selected tool's option values as its settings file keeps them.
  std::string ToolValues() {
    PKTool* tool = manager->GetSelectedTool();
    PKTOOL::PKToolParam* param = tool ? tool->GetParam() : nullptr;
    if (!param) return "-";
    const std::string file = runtime.Path() + "/values.pff";
    {
      KxPreferenceFile out;
      out.OpenPreferenceFile(1, KxFilePath(file.c_str()));
      param->WriteValues(out);
      out.ClosePreferenceFile();
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A digest of a layer's image: every third pixel of every third row.
  static uint64_t Pixels(PKTOOL::PKLayer* layer) {
    KxVOffscreen* image = layer->GetImage();
    if (!image || image->GetBitCount() > 8) return 0;
    uint64_t sum = 0;
    image->Lock(0, 0, 0);
    for (int y = 0; y < image->GetHeight(); y += 3)
      for (int x = 0; x < image->GetWidth(); x += 3) {
        image->MoveCursor(x, y);
        const int bits = image->GetBitCount();
        const uint32_t v = bits == 1 ? image->Get1BitColor() : bits == 2 ? image->Get2BitColor() : image->Get8BitColor();
        sum = sum * 31 + v + 1;
      }
    image->Unlock();
    return sum;
  }
  // What a command can change, by name.
  std::map<std::string, std::string> State() {
    std::map<std::string, std::string> s;
    auto put = [&](const char* name, auto value) {
      std::ostringstream o;
      o << value;
      s[name] = o.str();
    };
    int windows = 0;
    for (PKTOOL::PKDocWindow* w = app->FindTopDocWindow(0); w; w = app->FindNextDocWindow(w, 0)) ++windows;
    put("windows", windows);
    put("alerts", AlertCount());
    put("dialogs", dialogs);
    put("status", pkAnsiToUtf8(StatusLine().c_str()));
    PKTool* selected = manager->GetSelectedTool();
    put("tool", selected ? selected->kind : 0);
    put("tool values", ToolValues());
    if (auto* option = PKTOOL::PKToolPaletteWindows::OptionPalette()) put("detailed options", option->detailMode);
    for (int slot = 0; slot < PKTOOL::PKPaletteHost::kSlotCount; ++slot)
      if (PKTOOL::PKPaletteWindow* p = app->GetPaletteSet().GetSlot(slot))
        s["palette " + std::to_string(slot)] = std::to_string(p->IsShownFlag());
    put("clipboard", PKTOOL::PKClipboard::Instance().GetItemCount());
    put("vector selection", PKTOOL::pkGetPageWindowHost()->GetVectorSelectionMode());
    if (windows == 0 || app->FindTopDocWindow(PKTOOL::PKWindow::kPageWindow) != window) return s;
    put("undo", doc->GetUndoManager()->GetUndoCount());
    put("redo", doc->GetUndoManager()->GetRedoCount());
    put("modified", doc->IsModified());
    PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
    put("layers", layers->GetCount());
    if (PKTOOL::PKLayer* current = doc->GetCurrentLayer()) {
      put("current", current->GetId());
      put("current pixels", Pixels(current));
      put("current locked", current->IsLocked());
      put("current colour", current->GetColorMode());
    }
    int shown = 0;
    for (int i = layers->First(); i < layers->GetCount(); ++i) shown = shown * 2 + layers->GetLayer(i)->IsVisible();
    put("layers shown", shown);
    PKTOOL::PKSelectArea* area = doc->GetSelectArea();
    put("selection", area && !area->IsEmpty());
    put("quick mask", doc->IsQuickMaskMode());
    put("exclusion", doc->IsExclusionMode());
    struct stat st {};
    stat(pageFile.c_str(), &st);
    put("saved", st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec);
    const auto& v = window->view;
    put("zoom", v.zoom);
    put("angle", v.angle);
    put("mirror", v.mirrorH * 2 + v.mirrorV);
    put("rulers", v.display.rulers);
    put("areas", v.display.gridArea * 4 + v.display.textArea * 2 + v.display.transparent);
    put("snaps", v.snap * 8 + v.snapToGuides * 4 + v.snapToGrid * 2 + v.snapToRuler);
    put("snap rulers", v.vanishRulerActive * 4 + v.concentrateRulerActive * 2 + v.parallelRulerActive);
    put("ruler manipulator", v.display.rulerManipulator);
    put("page image", v.pageDisplayFlag1 * 2 + v.pageDisplayFlag2);
    put("selection transform", v.selectionTransform);
    return s;
  }
  static std::string Changes(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::string out;
    for (const auto& [k, v] : b) {
      auto it = a.find(k);
      if (it == a.end() || it->second != v) out += k + ": " + (it == a.end() ? "-" : it->second) + " -> " + v + "; ";
    }
    for (const auto& [k, v] : a)
      if (!b.count(k)) out += k + " gone; ";
    return out;
  }
  // Whether the main frame's menu lets the key's command through, as the
  // accelerator table asks it (a command not on the menu bar is let through).
  bool MenuLetsThrough(int32_t id) {
    HMENU menu = GetMenu(frame);
    if (!menu || GetMenuState(menu, id, MF_BYCOMMAND) == (UINT)-1) return true;
    SendMessageA(frame, WM_INITMENU, (WPARAM)menu, 0);
    const UINT state = GetMenuState(GetMenu(frame), id, MF_BYCOMMAND);
    return state == (UINT)-1 || !(state & (MF_GRAYED | MF_DISABLED));
  }
  void Select(int kind) {
    PKTool* tool = nullptr;
    for (PKTool* t : made)
      if (t->kind == kind) tool = t;
    if (!tool) {
      tool = manager->CreateTool(kind);
      ASSERT_NE(tool, nullptr) << kind;
      made.push_back(tool);
    }
    manager->SelectTool(tool);
    manager->SetViewOfAllTools(&window->view);
    Run();
  }

  std::string pageFile;
  PKPageWindow* window = nullptr;
  PKPageDocument* doc = nullptr;
  PKTOOL::PKToolManager* manager = nullptr;
  std::vector<PKTool*> made;
  int dialogs = 0;
  bool typing = false;
  HWND cancelled = nullptr;
  int tries = 0;
};

// Whether a ruler layer of the page (attached ones included) holds a ruler.
bool HasRuler(PKPageDocument* doc) {
  std::function<bool(PKTOOL::PKLayerArray*)> walk = [&](PKTOOL::PKLayerArray* layers) {
    for (int i = layers->First(); i < layers->GetCount(); ++i) {
      PKTOOL::PKLayer* layer = layers->GetLayer(i);
      if (auto* ruler = dynamic_cast<PKTOOL::PKRulerLayer*>(layer); ruler && ruler->CountRulerObjects() > 0) return true;
      if (PKTOOL::PKLayerArray* children = layer->IsGroupLayer() ? layer->GetChildArray() : nullptr)
        if (walk(children)) return true;
    }
    return false;
  };
  return walk(&doc->GetLayers());
}

TEST_P(KeyTable, EveryDefaultKeyRunsItsCommandOrSaysWhyNot) {
  const int kind = GetParam();
  if (HasFatalFailure()) return;
  // Modal windows the commands open are counted and cancelled as a person
  // presses Cancel (one that stays is ended).
  PkModalDriver closer;
  closer.Then([&](HWND active) {
    if (!active || active == frame || !typing) return false;
    if (GetWindowLongA(active, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return false;
    if (active != cancelled) {
      ++dialogs;
      cancelled = active;
      tries = 0;
      PostMessageA(active, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(active, IDCANCEL));
    } else if (++tries % 20 == 0) {
      EndDialog(active, IDCANCEL);
    }
    return false;
  });
  // What some keys need of the page to do their work, set up just before
  // them, and what ends a mode a key starts, after it.
  auto modified = [&] { doc->GetCurrentLayer()->MarkModified(); };
  auto selectAll = [&] { window->OnCommand(PKTOOL::kCmdSelectAll); };
  auto deselect = [&] { window->OnCommand(PKTOOL::kCmdSelectDeselect); };
  auto lock = [&] { window->OnCommand(PKTOOL::kCmdLayerLock); };
  // Return over the page decides a transform (the transform palette's OK).
  auto decide = [&] { Type(VK_RETURN, 0); };
  auto ink = [&] {
    // The drawing layer current and inked again: cut, clear and fill work on it.
    PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
    for (int i = layers->First(); i < layers->GetCount(); ++i)
      if (layers->GetLayer(i)->GetName() == "ink") layers->SetCurrentLayerByPointer(layers->GetLayer(i), 0, 1);
    doc->GetCurrentLayer()->GetImage()->RectFill(KxRect(100, 100, 140, 120), 0, 0xFF000000u);
    selectAll();
  };
  struct Setup {
    std::function<void()> prepare, after;
  };
  const std::map<std::string, Setup> setups = {
      {"FileClose", {modified, nullptr}},
      {"FileSave", {modified, nullptr}},
      {"FileSaveAll", {modified, nullptr}},
      {"FileExit", {modified, nullptr}},
      {"EditUndo", {lock, nullptr}},
      {"EditRedo", {nullptr, lock}},
      {"EditCut", {ink, deselect}},
      {"EditCopy", {[&] { ink(); PKTOOL::PKClipboard::Instance().Clear(); }, deselect}},
      {"EditClear", {ink, deselect}},
      {"EditFilterPaint", {ink, deselect}},
      {"EditFilterCurrentPaint", {ink, deselect}},
      {"EditZoom", {ink, [&] { decide(); deselect(); }}},
      {"EditFree", {ink, [&] { decide(); deselect(); }}},
      {"SelectDeselect", {selectAll, nullptr}},
      {"SelectInvert", {selectAll, deselect}},
      {"SelectToLayer", {ink, deselect}},
      {"SelectToSelect", {nullptr, deselect}},
      {"SelectAddSelect", {nullptr, deselect}},
      {"SelectDelSelect", {selectAll, deselect}},
      {"SelectQuickMaskOn", {nullptr, [&] { window->OnCommand(PKTOOL::kCmdSelectQuickMaskOn); }}},
      {"SelectExclusionOn", {nullptr, [&] { window->OnCommand(PKTOOL::kCmdSelectExclusionOn); }}},
      {"SelectVectorCut", {[&] { PKTOOL::pkGetPageWindowHost()->SetVectorSelectionMode(2); }, nullptr}},
      {"LayerColorize", {ink, deselect}},
      {"LayerCopy", {ink, deselect}},
      {"LayerTypeChange", {ink, deselect}},
      {"LayerMerge", {ink, deselect}},
      {"LayerMergeLower", {ink, deselect}},
      {"LayerGrouping", {ink, deselect}},
      {"LayerLock", {nullptr, lock}},
  };
  // The keys that change nothing on this page, and why; each reason is
  // checked to hold.
  struct Quiet {
    const char* why;
    std::function<bool()> holds;
  };
  auto noRuler = [&] { return !HasRuler(doc); };
  const Quiet rulerKey{"the ruler keys move the current layer's rulers, and the page has none", noRuler};
  const Quiet rulerMenu{"a ruler command, off: the page has no ruler", noRuler};
  const std::map<std::string, Quiet> quiet = {
      {"StoryPageOpen", {"a story window's command, off in a page window",
                         [&] { return app->FindTopDocWindow(0) == window; }}},
      {"ViewOtherLayer", {"only a window on an opened panel frame hides the rest of the page",
                          [&] { return window->view.openedFrame == nullptr; }}},
      {"ViewOutside", {"only a window on an opened panel frame shows the page around it",
                       [&] { return window->view.openedFrame == nullptr; }}},
      {"ViewSnapRulerConcentrate", {"the page has no concentration ruler to snap to", noRuler}},
      {"ViewSnapRulerParallel", {"the page has no parallel ruler to snap to", noRuler}},
      {"LayerGroupCancel", {"the current layer is no group to take apart",
                            [&] { return !doc->GetCurrentLayer()->IsGroupLayer(); }}},
      {"RulerCut", rulerMenu}, {"RulerCopy", rulerMenu}, {"RulerPaste", rulerMenu},
      {"RulerDeleteRulerPoint", rulerMenu}, {"RulerInsertRulerPoint", rulerMenu}, {"RulerDrawLine", rulerMenu},
      {"RulerAlignVert", rulerMenu}, {"RulerAlignHorz", rulerMenu}, {"RulerAlignSide", rulerMenu},
      {"RulerCreateVanish", rulerMenu}, {"RulerCreateConcentrate", rulerMenu}, {"RulerCreateParallel", rulerMenu},
      {"RulerScalePlus", rulerKey}, {"RulerScaleMinus", rulerKey}, {"RulerRotatePlus", rulerKey},
      {"RulerRotateMinus", rulerKey}, {"RulerOriginMove", rulerKey},
      {"EditClear@31", {"the ruler-object tool takes Delete for the selected rulers and guides, and none is selected",
                        [&] { return !HasRuler(doc); }}},
  };
  Select(kind);
  if (HasFatalFailure()) return;
  {
    for (const pkcmd::Row* row : pkcmd::ShortcutRows()) {
      SCOPED_TRACE(std::string(row->name) + " with tool kind " + std::to_string(kind));
      const uint32_t vk = PKTOOL::KeyCodeToVirtualKey(row->key.code);
      ASSERT_NE(vk, 0u);
      ASSERT_NE(app->FindTopDocWindow(PKTOOL::PKWindow::kPageWindow), nullptr) << "the page window went";
      if (manager->GetSelectedTool()->kind != kind) Select(kind);
      const auto setup = setups.find(row->name);
      if (setup != setups.end() && setup->second.prepare) setup->second.prepare();
      const bool through = MenuLetsThrough(row->id);
      const auto before = State();
      typing = true;
      Type(vk, row->key.flags);
      typing = false;
      const auto after = State();
      auto reason = quiet.find(row->name + std::string("@") + std::to_string(kind));
      if (reason == quiet.end()) reason = quiet.find(row->name);
      if (reason == quiet.end()) {
        EXPECT_TRUE(through) << "its menu item is off";
        EXPECT_NE(before, after) << "nothing changed";
      } else {
        EXPECT_TRUE(reason->second.holds()) << "it is to do nothing because " << reason->second.why;
        // Nothing changes but, for a command only its key reaches, the status
        // bar, which says why the command is off.
        auto unchanged = after;
        unchanged["status"] = before.at("status");
        EXPECT_EQ(before, unchanged) << Changes(before, after);
        HMENU bar = GetMenu(frame);
        const bool keyOnly = !bar || GetMenuState(bar, row->id, MF_BYCOMMAND) == (UINT)-1;
        if (keyOnly && row->group != pkcmd::kGroupNone) {
          EXPECT_NE(after.at("status").find("不能使用“"), std::string::npos)
              << "the key says why on the status bar: " << after.at("status");
        }
      }
      // A tool option key either changes the tool's options or says why not.
      if (row->category == pkcmd::kCategoryToolAccel || row->category == pkcmd::kCategorySelectAccel) {
        const bool changedOptions = before.at("tool values") != after.at("tool values");
        const bool saidWhyNot =
            after.at("status") != before.at("status") && after.at("status").find("当前的工具不能使用") == 0;
        EXPECT_NE(changedOptions, saidWhyNot) << "options changed: " << changedOptions << ", status: " << after.at("status");
        if (auto handled = kHandledOptionKeys.find(kind); handled != kHandledOptionKeys.end()) {
          EXPECT_EQ(changedOptions, handled->second.count(row->name) == 1) << "the tool kind's options";
        }
      }
      if (setup != setups.end() && setup->second.after) setup->second.after();
    }
  }
}

// The detailed-mode command has no factory key: bound to one by the user,
// the key switches the option palette between its simple and its detailed
// views, whichever tool is chosen.
TEST_F(KeyTable, AKeyBoundToTheDetailedModeSwitchesTheOptionPalette) {
  if (HasFatalFailure()) return;
  PKTOOL::PKAccelerator* table = app->GetAccelerator();
  ASSERT_NE(table, nullptr);
  table->AddShortcut(PKTOOL::kCmdToolCheckViewDetails, 'J', PKTOOL::PKAccelItem::kCtrl);
  app->RebuildAccelerators();
  PKTOOL::PKWToolOptionPalette* option = PKTOOL::PKToolPaletteWindows::OptionPalette();
  ASSERT_NE(option, nullptr);
  for (int kind : {15, 1}) {
    SCOPED_TRACE(kind);
    Select(kind);
    const int mode = option->detailMode;
    Type('J', pkcmd::kCtrl);
    EXPECT_EQ(option->detailMode, mode ? 0 : 1);
    Type('J', pkcmd::kCtrl);
    EXPECT_EQ(option->detailMode, mode);
  }
}

INSTANTIATE_TEST_SUITE_P(ToolKinds, KeyTable, ::testing::ValuesIn(kPaletteToolKinds),
                         [](const ::testing::TestParamInfo<int>& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
