// The palette set: only the palettes that exist are made; placements kept in
// the palette folder across runs; hiding and showing all; the tool palette
// commands; the default arrangement.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKLegacyPaletteWindow.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// A palette over a real tool window owned by the main frame; its placement
// is its position and visibility.
struct FakePalette : PKLegacyPaletteWindow {
  FakePalette(HWND owner, const char* code, uint32_t kinds, int w, int h)
      : owner(owner), code(code), kinds(kinds), width(w), height(h) {}
  ~FakePalette() override {
    if (hwnd) DestroyWindow(hwnd);
  }
  HWND GetHandle() const override { return hwnd; }
  int IsVisible() const override { return visible; }
  int IsShaded() const override { return shaded; }
  void SetVisible(int v, int apply) override {
    visible = v;
    if (apply) ShowWindow(hwnd, v ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  void ToggleVisible() override { SetVisible(!visible, 1); }
  void ToggleVisibleNoActivate() override { SetVisible(!visible, 1); }
  void ToggleShade() override { shaded = !shaded; }
  uint32_t GetDocumentKinds() const override { return kinds; }
  void LoadPlacement(KxPreferenceFile* file) override {
    int left = 10, top = 10, shown = 1;
    if (file) {
      file->GetPreferenceFile("Left", left);
      file->GetPreferenceFile("Top", top);
      file->GetPreferenceFile("Visible", shown);
    }
    loadedFromFile = file != nullptr;
    hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", code, WS_POPUP, left, top, width, height, owner, 0, 0, 0);
    SetVisible(shown, 1);
  }
  void SavePlacement(KxPreferenceFile& file) override {
    RECT r;
    GetWindowRect(hwnd, &r);
    file.SetPreferenceFile("Left", (int)r.left);
    file.SetPreferenceFile("Top", (int)r.top);
    file.SetPreferenceFile("Visible", visible);
    DestroyWindow(hwnd);
    hwnd = nullptr;
  }
  void GetDefaultSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  const char* GetKindCode() const override { return code; }
  RECT Rect() const {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
  }

  HWND owner;
  const char* code;
  uint32_t kinds;
  int width, height;
  HWND hwnd = nullptr;
  int visible = 0, shaded = 0;
  bool loadedFromFile = false;
};

struct FakeHost : PKPaletteHost {
  HWND main = nullptr, client = nullptr;
  std::string folder;
  uint32_t documentKind = 0;
  int initialized = 1;
  std::map<int, FakePalette*> made;
  bool propertyPosition = false;

  PKLegacyPaletteWindow* CreatePalette(int slot) override {
    static const std::map<int, const char*> codes = {
        {kTool, "Tool"}, {kToolOption, "ToolOption"}, {kCustomTool, "CustomTool1"}, {kNavigator, "Navigator"},
        {kLayer, "Layer"}, {kTone, "Tone"}, {kMaterial, "Material"}, {kHistory, "History"},
        {kColor, "Color"}, {kProperty, "Property"}, {kTransform, "Transform"}};
    auto it = codes.find(slot);
    if (it == codes.end() || !enabled.count(slot)) return nullptr;  // not built yet
    auto* p = new FakePalette(main, it->second, slot == kLayer ? 2u : 0u, 50 + slot, 30 + 2 * slot);
    made[slot] = p;
    return p;
  }
  HWND GetMainFrame() const override { return main; }
  HWND GetMDIClient() const override { return client; }
  uint32_t GetTopDocumentKind() const override { return documentKind; }
  KxFilePath GetPaletteFolder() const override { return KxFilePath(folder.c_str()); }
  int IsInitialized() const override { return initialized; }
  bool GetPropertyPalettePosition(POINT& p) const override {
    if (propertyPosition) p = {300, 200};
    return propertyPosition;
  }
  std::map<int, bool> enabled;
};

class PaletteSet : public ::testing::Test {
protected:
  void SetUp() override {
    host.main = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, 0, 0, 0, 0);
    host.client = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 800, 600, host.main, 0, 0, 0);
    host.folder = dir.Path();
    for (int slot : {PKPaletteHost::kTool, PKPaletteHost::kNavigator, PKPaletteHost::kLayer,
                     PKPaletteHost::kTransform})
      host.enabled[slot] = true;
  }
  void TearDown() override { DestroyWindow(host.main); }
  FakePalette* P(int slot) { return host.made[slot]; }

  pktest::ScratchFolder dir{"pkpalette"};
  FakeHost host;
};

}  // namespace

TEST_F(PaletteSet, MakesOnlyThePalettesThatExistAndKeepsTheirPlacement) {
  {
    PKPaletteSet set(host);
    set.CreatePalettes();
    ASSERT_EQ(set.GetPaletteCount(), 4);  // no stand-ins for the others
    EXPECT_EQ(set.GetPalette(0), P(PKPaletteHost::kTool));
    EXPECT_EQ(set.GetPalette(3), P(PKPaletteHost::kTransform));
    EXPECT_EQ(set.GetSlot(PKPaletteHost::kTone), nullptr);
    EXPECT_FALSE(P(PKPaletteHost::kTool)->loadedFromFile);  // first run: defaults
    MoveWindow(P(PKPaletteHost::kTool)->GetHandle(), 33, 44, 50, 30, FALSE);
    P(PKPaletteHost::kLayer)->ToggleVisible();
    set.DestroyPalettes();
    EXPECT_EQ(set.GetPaletteCount(), 0);
    EXPECT_EQ(set.GetSlot(PKPaletteHost::kTool), nullptr);
  }
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"Layer.pff", "Navigator.pff", "Tool.pff", "Transform.pff"}));

  PKPaletteSet set(host);
  set.CreatePalettes();
  EXPECT_TRUE(P(PKPaletteHost::kTool)->loadedFromFile);
  RECT r = P(PKPaletteHost::kTool)->Rect();
  EXPECT_EQ(r.left, 33);
  EXPECT_EQ(r.top, 44);
  EXPECT_EQ(P(PKPaletteHost::kLayer)->IsVisible(), 0);
  EXPECT_EQ(P(PKPaletteHost::kNavigator)->IsVisible(), 1);

  // Before start-up finished nothing is saved.
  MoveWindow(P(PKPaletteHost::kTool)->GetHandle(), 70, 80, 50, 30, FALSE);
  host.initialized = 0;
  set.DestroyPalettes();
  PKPaletteSet again(host);
  again.CreatePalettes();
  EXPECT_EQ(P(PKPaletteHost::kTool)->Rect().left, 33);
}

TEST_F(PaletteSet, HidingAndShowingAll) {
  PKPaletteSet set(host);
  set.CreatePalettes();
  FakePalette* tool = P(PKPaletteHost::kTool);
  FakePalette* layer = P(PKPaletteHost::kLayer);
  FakePalette* navigator = P(PKPaletteHost::kNavigator);
  FakePalette* transform = P(PKPaletteHost::kTransform);
  host.documentKind = 2;  // a page window: the layer palette serves it
  transform->SetVisible(1, 1);
  navigator->SetVisible(0, 1);  // hidden by the user

  ASSERT_EQ(set.IsAnyPaletteVisible(), 1);
  set.ToggleAllPalettes();
  EXPECT_EQ(tool->IsVisible() + layer->IsVisible() + navigator->IsVisible(), 0);
  EXPECT_EQ(transform->IsVisible(), 1);  // never takes part
  EXPECT_EQ(set.GetRememberedPalettes().size(), 2u);
  EXPECT_EQ(set.IsAnyPaletteVisible(), 0);

  host.documentKind = 4;  // another kind of window: the layer palette stays hidden
  set.ToggleAllPalettes();
  EXPECT_EQ(tool->IsVisible(), 1);
  EXPECT_EQ(layer->IsVisible(), 0);
  EXPECT_EQ(navigator->IsVisible(), 0);  // it was not visible before
  EXPECT_TRUE(set.GetRememberedPalettes().empty());

  // Nothing remembered (the user hid them one by one): every palette serving the kind shows.
  tool->ToggleVisible();
  set.ToggleAllPalettes();
  EXPECT_EQ(tool->IsVisible(), 1);
  EXPECT_EQ(navigator->IsVisible(), 1);
  EXPECT_EQ(layer->IsVisible(), 0);
  EXPECT_EQ(transform->IsVisible(), 1);
  transform->SetVisible(0, 1);
  set.ToggleAllPalettes();
  set.ToggleAllPalettes();
  EXPECT_EQ(transform->IsVisible(), 0);
}

TEST_F(PaletteSet, ToolPaletteCommands) {
  host.enabled[PKPaletteHost::kCustomTool] = true;
  PKPaletteSet set(host);
  set.CreatePalettes();
  FakePalette* tool = P(PKPaletteHost::kTool);
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdToolPalette), 1);
  EXPECT_EQ(tool->IsVisible(), 0);
  tool->ToggleVisible();
  tool->ToggleShade();
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdToolPalette), 1);
  EXPECT_EQ(tool->IsShaded(), 0);  // a shaded palette is unshaded, not hidden
  EXPECT_EQ(tool->IsVisible(), 1);
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdCustomToolPalette), 1);
  EXPECT_EQ(P(PKPaletteHost::kCustomTool)->IsVisible(), 0);
  EXPECT_EQ(set.ToggleToolPaletteCommand(39012), 0);
  // The tool option palette does not exist yet: its command is handled and does nothing.
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdToolOptionPalette), 1);

  int enabled = -1, checked = -1;
  EXPECT_TRUE(set.UpdateToolPaletteCommands(PKPaletteSet::kCmdToolPalette, enabled, checked));
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(set.UpdateToolPaletteCommands(PKPaletteSet::kCmdCustomToolPalette, enabled, checked));
  EXPECT_EQ(checked, 0);
  EXPECT_TRUE(set.UpdateToolPaletteCommands(PKPaletteSet::kCmdToolOptionPalette, enabled, checked));
  EXPECT_EQ(enabled + checked, 0);
  EXPECT_FALSE(set.UpdateToolPaletteCommands(39012, enabled, checked));
  // A palette serving page windows only is disabled without one.
  set.UpdatePaletteCommand(P(PKPaletteHost::kLayer), enabled, checked);
  EXPECT_EQ(enabled, 0);
  host.documentKind = 2;
  set.UpdatePaletteCommand(P(PKPaletteHost::kLayer), enabled, checked);
  EXPECT_EQ(enabled, 1);
}

TEST_F(PaletteSet, DefaultArrangement) {
  for (int slot : {PKPaletteHost::kToolOption, PKPaletteHost::kCustomTool, PKPaletteHost::kTone,
                   PKPaletteHost::kMaterial, PKPaletteHost::kHistory, PKPaletteHost::kColor})
    host.enabled[slot] = true;
  PKPaletteSet set(host);
  set.CreatePalettes();
  P(PKPaletteHost::kTool)->ToggleShade();
  P(PKPaletteHost::kHistory)->SetVisible(0, 1);
  P(PKPaletteHost::kLayer)->SetVisible(0, 1);
  P(PKPaletteHost::kTransform)->SetVisible(0, 1);
  set.ArrangePalettes();

  RECT c;
  GetWindowRect(host.client, &c);
  const int ex = GetSystemMetrics(SM_CXEDGE), ey = GetSystemMetrics(SM_CYEDGE);
  const LONG left = c.left + ex, right = c.right - ex, top = c.top + ey + 22, bottom = c.bottom - ey;
  auto R = [&](int slot) { return P(slot)->Rect(); };
  using H = PKPaletteHost;
  EXPECT_EQ(R(H::kTool).left, left);
  EXPECT_EQ(R(H::kTool).top, top);
  EXPECT_EQ(R(H::kTool).right - R(H::kTool).left, 50 + H::kTool);  // its default size
  EXPECT_EQ(P(H::kTool)->IsShaded(), 0);
  EXPECT_EQ(R(H::kCustomTool).left, R(H::kTool).right);
  EXPECT_EQ(R(H::kCustomTool).top, top);
  EXPECT_EQ(R(H::kNavigator).right, right);
  EXPECT_EQ(R(H::kToolOption).right, R(H::kNavigator).left);
  EXPECT_EQ(R(H::kLayer).top, R(H::kNavigator).bottom);
  EXPECT_EQ(R(H::kTone).bottom, bottom);
  EXPECT_EQ(R(H::kTone).right, right);
  EXPECT_EQ(R(H::kMaterial).right, R(H::kTone).left);
  EXPECT_EQ(R(H::kHistory).right, R(H::kToolOption).right);
  EXPECT_EQ(R(H::kHistory).top, R(H::kToolOption).bottom);
  EXPECT_EQ(R(H::kColor).top, R(H::kHistory).bottom);
  EXPECT_EQ(R(H::kTransform).top, R(H::kToolOption).bottom);
  EXPECT_EQ(P(H::kHistory)->IsVisible(), 1);       // placed palettes are shown
  EXPECT_EQ(IsWindowVisible(P(H::kLayer)->GetHandle()), FALSE);  // but one not serving the window waits
  EXPECT_EQ(P(H::kLayer)->IsVisible(), 1);
  EXPECT_EQ(P(H::kTransform)->IsVisible(), 0);
}
