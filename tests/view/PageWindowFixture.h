// Fixture of the page window and page edit view tests: a page of one raster
// layer shown in a headless page window (a child of a window standing in for
// the MDI client) with the bar's scroll bar, a tool and a page-window host
// that record what the window and the view ask of them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DocWindowFakes.h"
#include "KxVirtualMemory.h"
#include "PKFilterControl.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPrintControl.h"
#include "PKTextFrameControl.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKPageWindowHost.h"
#include "PKServices.h"
#include "PKTool.h"
#include "KxVOffscreen.h"
#include "PkImagePool.h"
#include "win32/user.h"

namespace pwtest {

using namespace PKTOOL;

// Records every call with the event's window point.
struct FakeTool : PKTool {
  explicit FakeTool(int32_t k) { kind = k; }
  struct Call {
    std::string what;
    int x, y;
    double pressure;
    int device;
  };
  std::vector<Call> calls;
  int canStart = 1, handlesDouble = 1, rightUpAnswer = 1, keyAnswer = 1, movingSelection = 0;
  int throwOnDown = 0;

  void Add(const char* what, int x, int y, double p = 0, int device = 0) { calls.push_back({what, x, y, p, device}); }
  int CanStart() override { return canStart; }
  int WantsDoubleClick() override { return handlesDouble; }
  void OnButtonDown(PKToolEvent* e) override {
    Add("down", e->windowX, e->windowY);
    if (throwOnDown) throw KxException(KXERR_USER_ABORT, 0u);
  }
  void OnDrag(PKToolEvent* e) override { Add("drag", e->windowX, e->windowY, e->packet.pressure, e->packet.device); }
  void OnButtonUp(PKToolEvent* e) override { Add("up", e->windowX, e->windowY, e->packet.pressure); }
  int OnDoubleClick(PKToolEvent* e) override {
    Add("double", e->windowX, e->windowY);
    return 1;
  }
  void OnRightButtonDown(PKToolEvent* e) override { Add("rdown", e->windowX, e->windowY); }
  void OnRightDrag(PKToolEvent* e) override { Add("rdrag", e->windowX, e->windowY); }
  int OnRightButtonUp(PKToolEvent* e) override {
    Add("rup", e->windowX, e->windowY);
    return rightUpAnswer;
  }
  void OnMove(PKToolHoverEvent* e) override { Add("move", e->windowX, e->windowY); }
  void OnLeave() override { Add("leave", 0, 0); }
  int OnKeyDown(PKToolKeyEvent* e) override {
    Add("key", e->virtualKey, e->down);
    return keyAnswer;
  }
  int OnKeyUp(PKToolKeyEvent* e) override {
    Add("modifier", e->virtualKey, e->down);
    return keyAnswer;
  }
  int IsMovingSelection() const override { return movingSelection; }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }
};

struct FakeHost : PKPageWindowHost {
  PKTool* tool = nullptr;
  int keysDown[256] = {};
  POINT cursor{0, 0};
  int propertyPalette = 0, propertyMode = 0, propertyShown = 0, propertyShows = 0;
  int busyAllowed = 0, plugIns = 0;
  std::vector<int> shortcutsMatching;  // commands whose shortcut matches any key
  std::vector<std::pair<int32_t, PKPageCommandRequest>> commands;
  int blurResult = 1, blurRuns = 0;
  std::vector<std::string> calls;

  PKTool* GetActiveTool() override { return tool; }
  PKTool* GetSelectedTool() override { return tool; }
  int GetToolOptionKind(int32_t kind) override { return kind == 1 ? 2 : 0; }
  int IsKeyDown(int vk) override { return vk >= 0 && vk < 256 ? keysDown[vk] : 0; }
  void GetCursorClientPos(HWND, POINT& out) override { out = cursor; }
  int HasPropertyPalette() override { return propertyPalette; }
  int GetPropertyPaletteMode() override { return propertyMode; }
  int IsPropertyPaletteShown() override { return propertyShown; }
  void ShowPropertyPalette() override { ++propertyShows; }
  int MatchesShortcut(int32_t command, int, int) override {
    for (int c : shortcutsMatching)
      if (c == command) return 1;
    return 0;
  }
  int MayRunWhileBusy(int32_t number) override { return number == busyAllowed ? 1 : 0; }
  int ExecuteCommand(const PKPageCommandRequest& request, int32_t number) override {
    commands.push_back({number, request});
    return 1;
  }
  int GetFilterPlugInCount() override { return plugIns; }
  void AttachDigitizer(HWND h) override { calls.push_back(h ? "attach" : "detach"); }
  void EnableDigitizer(int on) override { calls.push_back(on ? "enable" : "disable"); }
  void SetViewForAll(PKPageEditView* v) override { calls.push_back(v ? "view" : "noview"); }
  int RunBlur(PKPageDocument*, PKLayer* layer, int strength) override;
  KxRect sharpenRect;
  int RunSharpen(PKPageDocument* d, PKLayer* layer, const KxRect& rect, int strong) override {
    sharpenRect = rect;
    return RunBlur(d, layer, strong);
  }
  std::function<PKPageWindow*()> newWindow;
  PKPageWindow* NewPageWindow() override { return newWindow ? newWindow() : nullptr; }
};

// Blur stands in by filling a square of the layer's top row, the next one
// each run, so that every run changes pixels; the answer says whether the
// layer changed.
inline int FakeHost::RunBlur(PKPageDocument*, PKLayer* layer, int) {
  ++blurRuns;
  if (blurResult) layer->GetImage()->RectFill(KxRect(8 * (blurRuns - 1), 0, 8 * blurRuns, 8), 0, 0xFF000000u);
  return blurResult;
}

// The process-wide image pool; later calls do nothing.
using pktest::EnsurePool;

// The headless MDI client stand-in and the page window's handle inside it.
class TestPageWindow : public PKPageWindow {
public:
  explicit TestPageWindow(pktest::FakeDocApp& app, HWND client) : m_app(app), m_client(client) {
    app.windows.insert(app.windows.begin(), this);
  }
  ~TestPageWindow() override {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    auto& w = m_app.windows;
    w.erase(std::remove(w.begin(), w.end(), static_cast<PKDocWindow*>(this)), w.end());
  }
  HWND CreateWindowHandle() override {
    HWND h = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10, 600, 500, m_client, 0, 0, 0);
    RECT r;
    ::GetClientRect(h, &r);
    CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, r.right - 16, kBarHeight, 16,
                    r.bottom - kBarHeight - 16, h, reinterpret_cast<HMENU>(PKPageView::kScrollBarV), 0, 0);
    // The bar controls the tests read: zoom and angle boxes, zoom buttons,
    // the manipulator and snap buttons.
    for (int id : {100, 107, 118})
      CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, h, reinterpret_cast<HMENU>(intptr_t(id)), 0, 0);
    for (int id : {102, 103, 110, 115, 116, 120, 121})
      CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 20, 20, h,
                      reinterpret_cast<HMENU>(intptr_t(id)), 0, 0);
    return h;
  }
  PKDocument* CreateDocument() override { return new PKPageDocument; }
  // Gives the window a document and a handle as the show sequence does.
  void Show(PKPageDocument* doc) {
    PKDocWindow::document = doc;
    Attach(CreateWindowHandle());
    InitialUpdate();
  }

private:
  pktest::FakeDocApp& m_app;
  HWND m_client;
};

class PageWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsurePool();
    client = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, 0, 0, 0, 0);
    wiring = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.app = &app;
      s.pageWindow = &host;
    }));
    host.tool = &tool;
  }
  void TearDown() override {
    windows.clear();
    wiring.reset();
    DestroyWindow(client);
  }
  // A page of 1200 x 1600 pixels at 600 dpi with its paper layer and one
  // 8-bit raster layer (current), shown in a new window.
  TestPageWindow& Open(PKPageDocument* shared = nullptr) {
    PKPageDocument* doc = shared;
    if (!doc) {
      doc = new PKPageDocument;
      *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
      PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
      paper->SetName("DummyLayer");
      doc->GetLayers().InsertLayer(paper, 1, 0);
      PKLayer* layer = doc->AddLayer(0, 0, 8, 600.0, nullptr, kLayerRaster, -1);
      doc->GetLayers().InsertLayer(layer, 1, -1);
      doc->GetLayers().SetCurrentLayer(1, 0, 0);
    }
    windows.push_back(std::make_unique<TestPageWindow>(app, client));
    windows.back()->Show(doc);
    return *windows.back();
  }

  pktest::FakeDocApp app;
  FakeHost host;
  FakeTool tool{7};  // a digitizing kind
  HWND client = nullptr;
  std::unique_ptr<PKServicesScope> wiring;
  std::vector<std::unique_ptr<TestPageWindow>> windows;
};

}  // namespace pwtest
