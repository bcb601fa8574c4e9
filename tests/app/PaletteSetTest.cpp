// The palette set: only the palettes that exist are made; placements kept in
// the palette folder across runs; hiding and showing all; the tool palette
// commands; the default arrangement.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKPaletteWindow.h"
#include "PKWPaletteWindowT.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// A palette over the palette frame, its tool window owned by the main frame;
// its own keys only note that its file was read.
struct FakeLogic : PKPaletteWindow {
  FakeLogic() : PKPaletteWindow(0) {}
};
struct FakePalette : PKWPaletteWindowT<FakeLogic> {
  FakePalette(HWND owner, uint32_t kindBit, uint32_t needs, int w, int h)
      : owner(owner), needs(needs), width(w), height(h) {
    // Set in the body because FakeLogic's constructor takes no arguments and so cannot pass the
    // bit on.
    kind = kindBit;
  }
  ~FakePalette() override {
    // The window may already be gone, for instance destroyed along with its owner, so the handle
    // is tested first.
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  void GetWndClassName(KxString* out) override { *out = "PKFakePalette"; }
  HWND CreateWindowHandle() override {
    return Create(owner, PKWPaletteWindowDefs::kStyle, PKWPaletteWindowDefs::kExStyle, nullptr, "palette",
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT)
               ? m_hWnd
               : nullptr;
  }
  uint32_t GetRequiredDocKinds() const override { return needs; }
  void GetDefaultRect(KxRect* out) const override { *out = KxRect(10, 10, 10 + width, 10 + height); }
  void ReadPreferences(KxPreferenceFile*) override { loadedFromFile = true; }
  void PrepareShow() override { ++prepared; }
  RECT Rect() const {
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    return r;
  }

  HWND owner;
  // Bits of the document kinds the palette serves; 0 means it does not depend on the document
  // window.
  uint32_t needs;
  int width, height;
  bool loadedFromFile = false;
  int prepared = 0;
};

// Plays the program to the palette set, which asks it for palettes, windows, the folder and the
// kind of the top document. Tests steer the set by changing these fields between calls.
struct FakeHost : PKPaletteHost {
  HWND main = nullptr, client = nullptr;
  std::string folder;
  uint32_t documentKind = 0;
  // While this is 0 the set does not save placements when it destroys its palettes.
  int initialized = 1;
  // The latest palette made for each slot. A second CreatePalettes overwrites the entries, so
  // pointers taken earlier do not follow.
  std::map<int, FakePalette*> made;
  bool propertyPosition = false;

  PKPaletteWindow* CreatePalette(int slot) override {
    static const std::map<int, uint32_t> kinds = {
        {kTool, PKPaletteWindow::kTool},         {kToolOption, PKPaletteWindow::kToolOption},
        {kCustomTool, PKPaletteWindow::kCustomTool}, {kNavigator, PKPaletteWindow::kNavigator},
        {kLayer, PKPaletteWindow::kLayer},       {kTone, PKPaletteWindow::kTone},
        {kMaterial, PKPaletteWindow::kMaterial}, {kHistory, PKPaletteWindow::kHistory},
        {kColor, PKPaletteWindow::kColor},       {kProperty, PKPaletteWindow::kProperty},
        {kTransform, PKPaletteWindow::kTransform}};
    auto it = kinds.find(slot);
    // count() looks for the key and not its value: a slot is left out by having no entry in
    // enabled, not by an entry of false.
    if (it == kinds.end() || !enabled.count(slot)) return nullptr;  // not built yet
    // The size depends on the slot, so palettes differ in the arrangement checks: slot 3 would be
    // 53 wide and 36 high. Of all the slots the layer palette alone is tied to a document kind,
    // bit 2.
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
    // The scratch folder lasts for the whole test, so a second set in the same test reads what the
    // first one saved.
    host.folder = dir.Path();
    for (int slot : {PKPaletteHost::kTool, PKPaletteHost::kNavigator, PKPaletteHost::kLayer,
                     PKPaletteHost::kTransform})
      host.enabled[slot] = true;
  }
  // Destroying the main window takes the client, its child, with it.
  void TearDown() override { DestroyWindow(host.main); }
  // A slot that was never made gives null.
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
    // GetPalette counts through the palettes that were made, while GetSlot takes the slot number
    // and gives null for a slot without one.
    EXPECT_EQ(set.GetPalette(0), P(PKPaletteHost::kTool));
    EXPECT_EQ(set.GetPalette(3), P(PKPaletteHost::kTransform));
    EXPECT_EQ(set.GetSlot(PKPaletteHost::kTone), nullptr);
    EXPECT_FALSE(P(PKPaletteHost::kTool)->loadedFromFile);  // first run: defaults, hidden
    EXPECT_EQ(P(PKPaletteHost::kTool)->IsShownFlag(), 0);
    // 10 is the left edge from GetDefaultRect, as no file exists yet.
    EXPECT_EQ(P(PKPaletteHost::kTool)->Rect().left, 10);
    // The window is moved directly, without telling the set, so the new place must be read from
    // the window when it is saved.
    MoveWindow(P(PKPaletteHost::kTool)->GetHandle(), 33, 44, 50, 30, FALSE);
    P(PKPaletteHost::kLayer)->ToggleVisible();
    set.DestroyPalettes();
    EXPECT_EQ(set.GetPaletteCount(), 0);
    EXPECT_EQ(set.GetSlot(PKPaletteHost::kTool), nullptr);
  }
  // Each palette has its file, including the two that were neither moved nor toggled.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"Layer.pff", "Navigator.pff", "Tool.pff", "Transform.pff"}));

  PKPaletteSet set(host);
  set.CreatePalettes();
  EXPECT_TRUE(P(PKPaletteHost::kTool)->loadedFromFile);
  RECT r = P(PKPaletteHost::kTool)->Rect();
  EXPECT_EQ(r.left, 33);
  EXPECT_EQ(r.top, 44);
  EXPECT_EQ(P(PKPaletteHost::kLayer)->IsShownFlag(), 1);
  EXPECT_FALSE(IsWindowVisible(P(PKPaletteHost::kLayer)->GetHandle()));  // until a page window is active
  EXPECT_EQ(P(PKPaletteHost::kNavigator)->IsShownFlag(), 0);

  // Before start-up finished nothing is saved.
  MoveWindow(P(PKPaletteHost::kTool)->GetHandle(), 70, 80, 50, 30, FALSE);
  // The move to 70 is therefore lost, and the next set reads 33 from the file of the first run.
  host.initialized = 0;
  set.DestroyPalettes();
  PKPaletteSet again(host);
  again.CreatePalettes();
  EXPECT_EQ(P(PKPaletteHost::kTool)->Rect().left, 33);
}

// IsShownFlag is the wish to be shown, which can be 1 while the window itself is hidden. Toggling
// all works on these wishes and remembers which ones it cleared.
TEST_F(PaletteSet, HidingAndShowingAll) {
  PKPaletteSet set(host);
  set.CreatePalettes();
  FakePalette* tool = P(PKPaletteHost::kTool);
  FakePalette* layer = P(PKPaletteHost::kLayer);
  FakePalette* navigator = P(PKPaletteHost::kNavigator);
  FakePalette* transform = P(PKPaletteHost::kTransform);
  host.documentKind = 2;  // a page window: the layer palette serves it
  tool->Show(1, 1);
  layer->Show(1, 1);
  transform->Show(1, 1);
  navigator->Show(0, 1);  // hidden by the user

  ASSERT_EQ(set.IsAnyPaletteVisible(), 1);
  set.ToggleAllPalettes();
  EXPECT_EQ(tool->IsShownFlag() + layer->IsShownFlag() + navigator->IsShownFlag(), 0);
  EXPECT_EQ(transform->IsShownFlag(), 1);  // never takes part
  // The tool and layer palettes. The navigator was already hidden and the transform palette is
  // left out.
  EXPECT_EQ(set.GetRememberedPalettes().size(), 2u);
  EXPECT_EQ(set.IsAnyPaletteVisible(), 0);

  host.documentKind = 4;  // another kind of window: the layer palette stays hidden
  set.ToggleAllPalettes();
  EXPECT_EQ(tool->IsShownFlag(), 1);
  EXPECT_EQ(layer->IsShownFlag(), 0);
  EXPECT_EQ(navigator->IsShownFlag(), 0);  // it was not visible before
  // The list is emptied even though the layer palette in it was not brought back for this kind of
  // window.
  EXPECT_TRUE(set.GetRememberedPalettes().empty());

  // Nothing remembered (the user hid them one by one): every palette serving the kind shows.
  tool->ToggleVisible();
  // The transform palette is still shown but does not count as visible here, so this call shows
  // palettes instead of hiding them. The navigator comes up although it was never remembered.
  set.ToggleAllPalettes();
  EXPECT_EQ(tool->IsShownFlag(), 1);
  EXPECT_EQ(navigator->IsShownFlag(), 1);
  EXPECT_EQ(layer->IsShownFlag(), 0);
  EXPECT_EQ(transform->IsShownFlag(), 1);
  transform->Show(0, 1);
  // The first call hides the tool and navigator palettes and the second brings them back; neither
  // direction may touch the transform palette.
  set.ToggleAllPalettes();
  set.ToggleAllPalettes();
  EXPECT_EQ(transform->IsShownFlag(), 0);
}

TEST_F(PaletteSet, ToolPaletteCommands) {
  host.enabled[PKPaletteHost::kCustomTool] = true;
  PKPaletteSet set(host);
  set.CreatePalettes();
  FakePalette* tool = P(PKPaletteHost::kTool);
  tool->Show(1, 1);
  P(PKPaletteHost::kCustomTool)->Show(1, 1);
  // The result tells whether the id was one of the tool palette commands, not whether a palette
  // changed: 39012 below gives 0, the missing tool option palette still 1.
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdToolPalette), 1);
  EXPECT_EQ(tool->IsShownFlag(), 0);
  tool->ToggleVisible();
  tool->ToggleShade();
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdToolPalette), 1);
  EXPECT_EQ(tool->IsShaded(), 0);  // a shaded palette is unshaded, not hidden
  EXPECT_EQ(tool->IsShownFlag(), 1);
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdCustomToolPalette), 1);
  EXPECT_EQ(P(PKPaletteHost::kCustomTool)->IsShownFlag(), 0);
  EXPECT_EQ(set.ToggleToolPaletteCommand(39012), 0);
  // The tool option palette does not exist yet: its command is handled and does nothing.
  EXPECT_EQ(set.ToggleToolPaletteCommand(PKPaletteSet::kCmdToolOptionPalette), 1);

  // Neither -1 is a valid state, so a call that left the values alone would show.
  int enabled = -1, checked = -1;
  EXPECT_TRUE(set.UpdateToolPaletteCommands(PKPaletteSet::kCmdToolPalette, enabled, checked));
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(set.UpdateToolPaletteCommands(PKPaletteSet::kCmdCustomToolPalette, enabled, checked));
  EXPECT_EQ(checked, 0);
  EXPECT_TRUE(set.UpdateToolPaletteCommands(PKPaletteSet::kCmdToolOptionPalette, enabled, checked));
  // Both are flags of 0 or 1, so a sum of 0 means neither is set.
  EXPECT_EQ(enabled + checked, 0);
  EXPECT_FALSE(set.UpdateToolPaletteCommands(39012, enabled, checked));
  // A palette serving page windows only is disabled without one.
  set.UpdatePaletteCommand(P(PKPaletteHost::kLayer), enabled, checked);
  // documentKind is still 0, which does not contain the layer palette's bit 2.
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
  // The state is disturbed first: the arrangement has to undo the shading and show the hidden
  // palettes again, all but the transform palette.
  P(PKPaletteHost::kTool)->ToggleShade();
  P(PKPaletteHost::kHistory)->Show(0, 1);
  P(PKPaletteHost::kLayer)->Show(0, 1);
  P(PKPaletteHost::kTransform)->Show(0, 1);
  set.ArrangePalettes();

  RECT c;
  GetWindowRect(host.client, &c);
  const int ex = GetSystemMetrics(SM_CXEDGE), ey = GetSystemMetrics(SM_CYEDGE);
  // The area to fill is the client's window rectangle less its edges, and 22 pixels lower at the
  // top. A client from 0,0 to 800,600 with edges of 2 would give left 2, right 798, top 24 and
  // bottom 598.
  const LONG left = c.left + ex, right = c.right - ex, top = c.top + ey + 22, bottom = c.bottom - ey;
  auto R = [&](int slot) { return P(slot)->Rect(); };
  using H = PKPaletteHost;
  EXPECT_EQ(R(H::kTool).left, left);
  EXPECT_EQ(R(H::kTool).top, top);
  EXPECT_EQ(R(H::kTool).right - R(H::kTool).left, 50 + H::kTool);  // its default size
  EXPECT_EQ(P(H::kTool)->IsShaded(), 0);
  // Custom tools stand directly right of the tools, growing from the left edge.
  EXPECT_EQ(R(H::kCustomTool).left, R(H::kTool).right);
  EXPECT_EQ(R(H::kCustomTool).top, top);
  // The right side is filled from the edge inwards: the navigator, then the tool options to its
  // left. The layer palette hangs below the navigator, and history and colour below the tool
  // options.
  EXPECT_EQ(R(H::kNavigator).right, right);
  EXPECT_EQ(R(H::kToolOption).right, R(H::kNavigator).left);
  EXPECT_EQ(R(H::kLayer).top, R(H::kNavigator).bottom);
  // Tone and material are built up from the bottom right corner instead.
  EXPECT_EQ(R(H::kTone).bottom, bottom);
  EXPECT_EQ(R(H::kTone).right, right);
  EXPECT_EQ(R(H::kMaterial).right, R(H::kTone).left);
  EXPECT_EQ(R(H::kHistory).right, R(H::kToolOption).right);
  EXPECT_EQ(R(H::kHistory).top, R(H::kToolOption).bottom);
  EXPECT_EQ(R(H::kColor).top, R(H::kHistory).bottom);
  // The same top as the history palette gets; of the two only history is shown.
  EXPECT_EQ(R(H::kTransform).top, R(H::kToolOption).bottom);
  EXPECT_EQ(P(H::kHistory)->IsShownFlag(), 1);       // placed palettes are shown
  EXPECT_EQ(IsWindowVisible(P(H::kLayer)->GetHandle()), FALSE);  // but one not serving the window waits
  EXPECT_EQ(P(H::kLayer)->IsShownFlag(), 1);
  EXPECT_EQ(P(H::kTransform)->IsShownFlag(), 0);
}

TEST_F(PaletteSet, PalettesNeedingAPageWindowFollowIt) {
  host.enabled[PKPaletteHost::kHistory] = true;
  PKPaletteSet set(host);
  set.CreatePalettes();
  FakePalette* layer = P(PKPaletteHost::kLayer);  // needs page windows
  FakePalette* tool = P(PKPaletteHost::kTool);    // needs none
  FakePalette* history = P(PKPaletteHost::kHistory);
  // CreatePalette gives just the layer palette a kind, so this one is changed afterwards. The set
  // sees it because GetRequiredDocKinds reads the field at each call.
  history->needs = PKWindow::kPageWindow;
  tool->Show(1, 1);
  layer->Show(1, 0);  // wanted, waiting for a page
  history->Show(0, 0);  // not wanted
  MoveWindow(layer->GetHandle(), 400, 300, 80, 60, FALSE);
  // The kind arrives as the argument; host.documentKind stays 0 through the whole test.
  set.OnDocumentActivated(PKWindow::kPageWindow);
  EXPECT_TRUE(IsWindowVisible(layer->GetHandle()));
  EXPECT_EQ(layer->prepared, 1);  // refreshed for the page before it shows
  // The place given while the window was hidden is kept; showing it does not return it to the
  // default 10.
  EXPECT_EQ(layer->Rect().left, 400);
  // It serves page windows, but that is not enough without the wish to be shown.
  EXPECT_FALSE(IsWindowVisible(history->GetHandle()));
  EXPECT_TRUE(IsWindowVisible(tool->GetHandle()));
  // A story window: palettes of pages hide, wishes kept.
  set.OnDocumentActivated(PKWindow::kStoryWindow);
  EXPECT_FALSE(IsWindowVisible(layer->GetHandle()));
  EXPECT_EQ(layer->IsShownFlag(), 1);
  // The kept wish alone brings the palette back, with no further call to Show.
  set.OnDocumentActivated(PKWindow::kPageWindow);
  EXPECT_TRUE(IsWindowVisible(layer->GetHandle()));
  set.OnLastDocumentClosed(PKWindow::kPageWindow);
  EXPECT_FALSE(IsWindowVisible(layer->GetHandle()));
  EXPECT_EQ(layer->IsShownFlag(), 1);
  EXPECT_TRUE(IsWindowVisible(tool->GetHandle()));
}

// The set is the list a dragged palette snaps to.
TEST_F(PaletteSet, PalettesSnapToTheOthersOfTheSet) {
  PKPaletteSet set(host);
  set.CreatePalettes();
  FakePalette* tool = P(PKPaletteHost::kTool);
  FakePalette* navigator = P(PKPaletteHost::kNavigator);
  // SWP_NOSIZE makes the two zeros count for nothing, so the navigator keeps its size. It has to
  // be visible to be a target.
  SetWindowPos(navigator->GetHandle(), nullptr, 500, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  const RECT n = navigator->Rect();
  // A rectangle of 50 by 20 whose left edge is 5 pixels from the navigator's right edge. Snapping
  // changes the rectangle passed in, closing that gap to 0.
  KxRect r(n.right + 5, n.top + 5, n.right + 5 + 50, n.top + 25);  // beside it, within its height
  EXPECT_EQ(tool->SnapRect(&r), 1);
  EXPECT_EQ(r.left, n.right);
  navigator->Show(0, 1);  // a hidden palette is no target
  // The same rectangle as before, so the hidden navigator is the one difference.
  KxRect again(n.right + 5, n.top + 5, n.right + 55, n.top + 25);
  EXPECT_EQ(tool->SnapRect(&again), 0);
}
