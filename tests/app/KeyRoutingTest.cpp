// Key routing: which keys stay with the focused control, which reach the
// document window, which select tools, colours or actions, and which are left
// to the accelerator table of the command shortcuts.
#include <gtest/gtest.h>

#include <set>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "PKAccelerator.h"
#include "PKKeyRouter.h"
#include "PKKeyRoutingHost.h"
#include "PKToolKindHost.h"
#include "PKWKeyRouter.h"
#include "KxException.h"
#include "kxwWindowState.h"
#include "qzw/qzLastError.h"
#include "win32/commctrl.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

struct Call {
  uint32_t key;
  int down;
};

// A program with one document window and one palette; the tools and colours
// are state the router changes through the host.
struct FakeHost : PKKeyRoutingHost {
  HWND main = nullptr, document = nullptr, palette = nullptr, inPlace = nullptr;
  int enabled = 1, documentAnswer = 1, paletteTakesTab = 0, actionVisible = 0, actionRuns = 0;
  int throwInDocument = 0;  // 1 KxException, 2 out of memory, 3 anything else
  int32_t activeTool = 15, selectedTool = 15, color = 47;
  std::vector<Call> documentKeys, modifierKeys;
  std::vector<uint16_t> actions;

  HWND GetMainFrame() const override { return main; }
  HWND GetInPlaceEdit() const override { return inPlace; }
  int IsInterfaceEnabled() const override { return enabled; }
  int GetDocumentWindowCount() const override { return document ? 1 : 0; }
  HWND GetDocumentWindow(int) const override { return document; }
  int GetPaletteWindowCount() const override { return palette ? 1 : 0; }
  HWND GetPaletteWindow(int) const override { return palette; }
  int AcceptsTab(HWND w) const override { return w == palette ? paletteTakesTab : 1; }
  int DocumentKeyDown(HWND, uint32_t key, int down) override {
    if (throwInDocument == 1) throw KxException(5, 0xFFFFFFFFu);
    if (throwInDocument == 2) throw std::bad_alloc();
    if (throwInDocument == 3) throw std::runtime_error("tool failed");
    documentKeys.push_back({key, down});
    return documentAnswer;
  }
  int DocumentModifierKey(HWND, uint32_t key, int down) override {
    modifierKeys.push_back({key, down});
    return documentAnswer;
  }
  int32_t GetActiveToolKind() const override { return activeTool; }
  int32_t GetSelectedToolKind() const override { return selectedTool; }
  void SelectToolKind(int32_t kind) override { selectedTool = activeTool = kind; }
  int32_t GetCurrentColorKind() const override { return color; }
  int SelectColorKind(int32_t kind) override {
    color = kind;
    return 1;
  }
  int IsActionPaletteVisible() const override { return actionVisible; }
  int RunActionByShortcut(uint16_t code) override {
    actions.push_back(code);
    return actionRuns;
  }
};

struct AllTools : PKToolKindHost {
  bool IsToolAvailable(int32_t kind) const override { return kind != 0 && !IsColorKind(kind); }
  bool IsColorEnabled(int32_t) const override { return true; }
};

std::vector<UINT>& Commands() {
  static std::vector<UINT> commands;
  return commands;
}

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) Commands().push_back(LOWORD(wParam));
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void PumpInput() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Presses or releases a key as input, so that the key state reads it.
void SetKey(BYTE vk, bool down) {
  keybd_event(vk, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
  PumpInput();
}

class KeyRouting : public ::testing::Test {
protected:
  void SetUp() override {
    kxwSetMainWnd(nullptr, nullptr);  // the tests decide when a main window is known
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PkKeyTestFrame";
    RegisterClassA(&wc);
    WNDCLASSA slider{};
    slider.lpfnWndProc = DefWindowProcA;
    slider.lpszClassName = "KxwPopupSlider";  // the class names compare without case
    RegisterClassA(&slider);
    host.main = CreateWindowExA(0, "PkKeyTestFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, 0, 0);
    host.document = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 200, 200, host.main, 0, 0, 0);
    panel = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 100, host.document, 0, 0, 0);
    edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, panel, 0, 0, 0);
    combo = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 50, 80, panel, 0, 0, 0);
    tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD, 0, 0, 50, 20, panel, 0, 0, 0);
    popupSlider = CreateWindowExA(0, "KxwPopupSlider", "", WS_CHILD, 0, 0, 50, 20, panel, 0, 0, 0);
    other = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 20, panel, 0, 0, 0);
    host.palette = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 80, 80, host.main, 0, 0, 0);
    paletteButton = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 20, 20, host.palette, 0, 0, 0);
    host.inPlace = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 20, panel, 0, 0, 0);
    ASSERT_TRUE(other && popupSlider && tabs && paletteButton);
    Commands().clear();
  }
  void TearDown() override {
    kxwSetMainWnd(nullptr, nullptr);
    DestroyWindow(host.palette);
    DestroyWindow(host.main);
  }

  AllTools tools;
  PKAccelerator table{&tools};
  FakeHost host;
  PKKeyRouter router{table, host};
  PKWKeyRouter wrouter{router};
  HWND panel = nullptr, edit = nullptr, combo = nullptr, tabs = nullptr, popupSlider = nullptr,
       other = nullptr, paletteButton = nullptr;
};

}  // namespace

TEST_F(KeyRouting, ControlsKeepTheirKeys) {
  struct Case {
    const char* what;
    HWND* window;
    uint32_t key;
    int result;
    bool reachesDocument;
  };
  const Case cases[] = {
      {"letters stay in an edit", &edit, 'P', 1, false},
      {"pad digits type in an edit", &edit, VK_NUMPAD0 + 4, 1, false},
      {"the in-place name edit gets every key", &host.inPlace, VK_ESCAPE, 1, false},
      {"Up stays in a combo box", &combo, VK_UP, 1, false},
      {"Down stays in a popup slider", &popupSlider, VK_DOWN, 1, false},
      {"Left stays in a tab control", &tabs, VK_LEFT, 1, false},
      {"Right stays in a tab control", &tabs, VK_RIGHT, 1, false},
      {"other keys of a combo box go on", &combo, 'P', 0, true},
      {"Up in a tab control goes on", &tabs, VK_UP, 1, true},
      {"Left in a combo box goes on", &combo, VK_LEFT, 1, true},
      {"Tab in a palette that does not take it is dropped", &paletteButton, VK_TAB, 0, false},
      {"Tab in the document window goes on (to the accelerator)", &other, VK_TAB, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.documentKeys.clear();
    host.selectedTool = host.activeTool = 1;
    EXPECT_EQ(wrouter.OnKey(*c.window, c.key, 1), c.result);
    EXPECT_EQ(!host.documentKeys.empty(), c.reachesDocument);
  }
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, panel, 0, 0, 0);
  DestroyWindow(gone);
  host.documentKeys.clear();
  EXPECT_EQ(wrouter.OnKey(gone, 'P', 1), 0);  // dropped
  EXPECT_TRUE(host.documentKeys.empty());
}

TEST_F(KeyRouting, ContainingWindowOfAControl) {
  EXPECT_EQ(wrouter.FindContainingWindow(edit), host.document);
  EXPECT_EQ(wrouter.FindContainingWindow(paletteButton), host.palette);
  EXPECT_EQ(wrouter.FindContainingWindow(host.document), nullptr);  // the walk starts at the parent
  host.paletteTakesTab = 1;
  EXPECT_EQ(wrouter.OnKey(paletteButton, VK_TAB, 1), 1);  // a palette that takes Tab lets it go on
}

TEST_F(KeyRouting, PadDigitsAndEscape) {
  // Over the page a pad digit is the main row's digit: '5' is the second colour's key.
  EXPECT_EQ(wrouter.OnKey(other, VK_NUMPAD0 + 5, 1), 0);
  ASSERT_FALSE(host.documentKeys.empty());
  EXPECT_EQ(host.documentKeys.back().key, (uint32_t)'5');
  EXPECT_EQ(host.color, 48);
  // Escape in an edit moves the focus to the main frame, then is routed like any key.
  SetFocus(edit);
  host.documentKeys.clear();
  wrouter.OnKey(edit, VK_ESCAPE, 1);
  EXPECT_EQ(GetFocus(), host.main);
  ASSERT_EQ(host.documentKeys.size(), 1u);
  // Releases go straight to the document window and select nothing.
  host.selectedTool = 1;
  EXPECT_EQ(wrouter.OnKey(edit, 'P', 0), 1);
  EXPECT_EQ(host.documentKeys.back().down, 0);
  EXPECT_EQ(host.selectedTool, 1);
}

TEST_F(KeyRouting, PlainKeysSelectToolsColoursAndActions) {
  // Pressing a tool key again and again cycles through its tools, then starts over.
  std::vector<int32_t> walked;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(router.OnKey(other, 'P', 1), 0);
    walked.push_back(host.selectedTool);
  }
  EXPECT_EQ(walked, (std::vector<int32_t>{16, 17, 15, 16}));

  // A key shared by two colour entries switches between them from the current colour.
  table.FindToolKey(47)->m_keyCode = 'C';
  table.FindToolKey(48)->m_keyCode = 'C';
  host.color = 47;
  EXPECT_EQ(router.FindShortcut('C'), 0);
  EXPECT_EQ(host.color, 48);
  EXPECT_EQ(router.FindShortcut('C'), 0);
  EXPECT_EQ(host.color, 47);

  struct Case {
    const char* what;
    uint32_t key;
    int actionVisible, actionRuns, result;
    size_t actionsAsked;
  };
  const Case cases[] = {
      {"bound only to a command: left to the accelerator table", 'Z', 1, 1, 1, 0},
      {"a cursor key has no code", VK_LEFT, 1, 1, 1, 0},
      {"no action palette", 'Y', 0, 1, 1, 0},
      {"an action runs", 'Y', 1, 1, 0, 1},
      {"no action for it", 'Y', 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.actions.clear();
    host.actionVisible = c.actionVisible;
    host.actionRuns = c.actionRuns;
    EXPECT_EQ(router.FindShortcut(c.key), c.result);
    EXPECT_EQ(host.actions.size(), c.actionsAsked);
  }
  // A plain key that is a tool key and a command: the tool wins.
  table.AddShortcut(39013, 'P', 0);
  host.selectedTool = 1;
  EXPECT_EQ(router.FindShortcut('P'), 0);
  EXPECT_EQ(host.selectedTool, 15);
}

TEST_F(KeyRouting, WhenKeysSelectNothing) {
  host.selectedTool = 1;
  host.documentAnswer = 0;  // the document window consumes the key
  EXPECT_EQ(router.OnKey(other, 'P', 1), 0);
  EXPECT_EQ(host.selectedTool, 1);
  host.documentAnswer = 1;

  host.activeTool = PKKeyRouter::kFreeTransformTool;  // transforming
  EXPECT_EQ(router.OnKey(other, 'P', 1), 1);
  EXPECT_EQ(host.selectedTool, 1);
  host.activeTool = 1;

  host.enabled = 0;  // modal work: only Enter, Escape and Space reach the document
  host.documentKeys.clear();
  EXPECT_EQ(router.OnKey(other, 'P', 1), 1);
  EXPECT_EQ(router.OnKey(other, VK_RETURN, 1), 1);
  EXPECT_EQ(router.OnKey(other, VK_SPACE, 1), 1);
  ASSERT_EQ(host.documentKeys.size(), 2u);
  EXPECT_EQ(host.documentKeys[0].key, (uint32_t)VK_RETURN);
  EXPECT_EQ(host.selectedTool, 1);
  host.enabled = 1;

  SetFocus(host.main);
  SetKey(VK_CONTROL, true);  // with a modifier down the key is the accelerator table's
  EXPECT_EQ(router.OnKey(other, 'P', 1), 1);
  SetKey(VK_CONTROL, false);
  EXPECT_EQ(host.selectedTool, 1);
  EXPECT_EQ(router.OnKey(other, 'P', 1), 0);
  EXPECT_EQ(host.selectedTool, 15);
}

TEST_F(KeyRouting, ModifiersAndFailuresInTheDocumentWindow) {
  EXPECT_EQ(router.OnModifierKey(other, VK_SHIFT, 1), 1);
  ASSERT_EQ(host.modifierKeys.size(), 1u);
  EXPECT_EQ(host.modifierKeys[0].key, (uint32_t)VK_SHIFT);
  host.documentAnswer = 0;
  EXPECT_EQ(router.OnModifierKey(other, VK_MENU, 0), 0);
  HWND document = host.document;
  host.document = nullptr;
  EXPECT_EQ(router.OnModifierKey(other, VK_MENU, 0), 1);  // no document window
  host.document = document;

  static std::vector<std::string> shown;
  KxAlertSink previous = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT) {
    shown.push_back(text);
    return 1;
  });
  // A failure is shown and the key is not consumed; a failure without a code
  // shows nothing, since the last error was cleared before the key was handled.
  for (int kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    shown.clear();
    host.throwInDocument = kind;
    host.selectedTool = 1;
    qzSetLastError(5);
    EXPECT_EQ(router.OnKey(other, 'P', 1), 1);
    EXPECT_EQ(host.selectedTool, 1);
    EXPECT_EQ(shown.size(), kind == 3 ? 0u : 1u);
  }
  KxAlert::SetAlertSink(previous);
}

TEST_F(KeyRouting, AcceleratorTableFollowsTheShortcuts) {
  MSG f2{host.main, WM_KEYDOWN, VK_F2, 0, 0, {0, 0}};
  MSG f3{host.main, WM_KEYDOWN, VK_F2 + 1, 0, 0, {0, 0}};
  EXPECT_EQ(wrouter.TranslateAccelerator(&f2), 0);  // no main window known yet
  EXPECT_EQ(wrouter.RebuildAccelerators(), 0);
  kxwSetMainWnd(host.main, nullptr);
  EXPECT_NE(wrouter.TranslateAccelerator(&f2), 0);
  ASSERT_NE(wrouter.GetAcceleratorTable(), nullptr);
  EXPECT_EQ(Commands(), std::vector<UINT>{39010});

  PKAccelItem* item = table.FindByCommand(39010);
  item->Set(39010, 0x1600, 0);  // the tool palette moves from F2 to F3
  ASSERT_NE(wrouter.RebuildAccelerators(), 0);
  Commands().clear();
  EXPECT_EQ(wrouter.TranslateAccelerator(&f2), 0);
  EXPECT_NE(wrouter.TranslateAccelerator(&f3), 0);
  EXPECT_EQ(Commands(), (std::vector<UINT>{39010}));  // F3 was the tool option palette's too; first wins

  table.ClearItems();
  EXPECT_EQ(wrouter.RebuildAccelerators(), 0);
  EXPECT_EQ(wrouter.TranslateAccelerator(&f3), 0);
}
