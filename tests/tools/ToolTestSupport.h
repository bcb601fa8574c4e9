// Shared by the tool tests: a page shown in a headless page window whose edit
// view hands its input to the test's tool, a tool host whose answers the test
// sets, a drawing tool that stamps a small square at every pointer event
// through the tool base's raster drawing, a fake clock for the undo delay,
// and a reader of layer pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "../view/PageWindowFixture.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDrawTool.h"
#include "PKRasterDrawEntry.h"
#include "PKToolHost.h"

namespace tooltest {

using namespace PKTOOL;

// The tool host's answers as the test sets them.
struct FakeToolHost : PKToolHost {
  PKTool* selected = nullptr;
  double undoTime = 0.2;
  int autoScroll = 1;
  int wholeSizeView = 0;
  int cursorType = 0;
  int toneInUse = 0;  // a stroke would draw with the tone colour
  std::map<int32_t, std::string> names{{15, "Pen"}, {16, "Pencil"}};
  std::string setting;  // empty: the record holds no tool setting
  uint32_t shortcut = 0;

  PKTool* GetSelectedTool() override { return selected; }
  PKTool* GetActiveTool() override { return selected; }
  double GetUndoTime() override { return undoTime; }
  int IsPageAutoScroll() override { return autoScroll; }
  int IsHandToolWholeSizeView() override { return wholeSizeView; }
  int GetCursorType(int32_t) override { return cursorType; }
  int IsToneColorInUse(PKTool*) override { return toneInUse; }
  int GetToolKindDisplayName(int32_t kind, KxString& out) override {
    auto it = names.find(kind);
    if (it == names.end()) return 0;
    out = it->second.c_str();
    return 1;
  }
  int GetToolSettingName(PKTool*, KxString& out) override {
    if (setting.empty()) return 0;
    out = setting.c_str();
    return 1;
  }
  uint32_t GetToolShortcut(int32_t) override { return shortcut; }
};

// The undo delay's timer on a clock the test moves: arming records the due
// time, and moving the clock past it fires the view's timer as the window
// system would.
struct FakeUndoClock {
  static inline uint64_t now = 0;
  static inline int64_t due = -1;  // -1: not armed
  static inline HWND window = nullptr;
  static inline std::vector<int> armed;  // every elapse the tool asked for

  static void Timer(HWND w, unsigned, int elapse) {
    if (elapse < 0) {
      due = -1;
      return;
    }
    window = w;
    armed.push_back(elapse);
    due = static_cast<int64_t>(now) + elapse;
  }
  static void Reset() {
    now = 0;
    due = -1;
    window = nullptr;
    armed.clear();
  }
};

// A drawing tool of the given kind that stamps a 5 x 5 square (page pixels)
// of the event's colour at the press and every drag, and closes its stroke
// on release as the brush tools do.
struct StampTool : PKDrawTool {
  explicit StampTool(int32_t k = 15) : PKDrawTool(kOptBrushCursor) { kind = k; }
  int WantsDoubleClick() override { return 0; }
  void OnButtonDown(PKToolEvent* e) override {
    PKDrawTool::OnButtonDown(e);
    BeginDraw();
    Stamp(*e);
  }
  void OnDrag(PKToolEvent* e) override {
    PKDrawTool::OnDrag(e);
    Stamp(*e);
  }
  void OnButtonUp(PKToolEvent* e) override {
    PKDrawTool::OnButtonUp(e);
    FinishPendingDraw(0);
  }
  void Stamp(const PKToolEvent& e) {
    PKLayer* layer = GetCurrentLayer();
    if (!layer) return;
    stamped.push_back(KxPoint(e.pageX, e.pageY));
    const KxRect page(e.pageX - 2, e.pageY - 2, e.pageX + 3, e.pageY + 3);
    AddChangedRect(page);
    const KxRect l = GetView()->PageToLayerRect(page, layer);
    const POINT square[4] = {{l.left, l.top}, {l.right - 1, l.top}, {l.right - 1, l.bottom - 1},
                             {l.left, l.bottom - 1}};
    DrawShapeToRaster(layer, square, 4, e.color);
    KxRect changed = page;
    InflateAndClipToPage(changed, layer);
    RedrawRect(changed);
  }
  std::vector<KxPoint> stamped;  // page points, in order
};

// The pixel values of a layer image inside rect, row by row.
inline std::vector<uint32_t> ReadPixels(KxVOffscreen* image, const KxRect& rect) {
  std::vector<uint32_t> out;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      if (!image->GetBlockExist(x, y)) {
        out.push_back(0);
        continue;
      }
      image->MoveCursor(x, y);
      switch (image->GetBitCount()) {
        case 1: out.push_back(image->Get1BitColor()); break;
        case 2: out.push_back(image->Get2BitColor()); break;
        case 8: out.push_back(image->Get8BitColor()); break;
        default: out.push_back(image->GetColor()); break;
      }
    }
  return out;
}

// A page window whose edit view sends its input to the stamp tool, with the
// fake tool host and the fake undo clock installed.
class ToolViewTest : public pwtest::PageWindowTest {
protected:
  void SetUp() override {
    pwtest::PageWindowTest::SetUp();
    FakeUndoClock::Reset();
    toolWiring = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.undoDelayTimer = &FakeUndoClock::Timer;
      s.toolHost = &toolHost;
      s.layerRenderer = &rasterDraw;
    }));
    host.tool = &stamp;
    toolHost.selected = &stamp;
  }
  void TearDown() override {
    windows.clear();
    toolWiring.reset();
    pwtest::PageWindowTest::TearDown();
  }

  // A page of 1200 x 1600 pixels at 600 dpi whose current layer is a raster
  // layer of the depth, shown in a window, with the layer backed up as the
  // page keeps its current layer.
  pwtest::TestPageWindow& OpenWithDepth(int depth) {
    PKPageDocument* doc = new PKPageDocument;
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    paper->SetName("DummyLayer");
    doc->GetLayers().InsertLayer(paper, 1, 0);
    PKLayer* layer = doc->AddLayer(0, 0, depth, 600.0, nullptr, kLayerRaster, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    doc->GetLayers().SetCurrentLayer(1, 0, 0);
    pwtest::TestPageWindow& w = Open(doc);
    doc->BackupLayer(w.view.GetCurrentLayer());
    return w;
  }

  // A pen stroke through the view over the page points: press, one packet
  // per point, release; the packets name the pen end that draws.
  void Stroke(pwtest::TestPageWindow& w, const std::vector<POINT>& pagePoints,
              uint8_t penEnd = kGeneralStylusUnknown) {
    std::vector<POINT> points;
    for (const POINT& p : pagePoints) {
      const KxPoint q = w.view.PageToWindowPoint(p.x, p.y);
      points.push_back(POINT{q.x, q.y});
    }
    w.view.OnLButtonDown(points[0].x, points[0].y, 0);
    std::vector<PKPenPacket> packets;
    for (const POINT& p : points) {
      PKPenPacket packet{};
      packet.x = p.x;
      packet.y = p.y;
      packet.pressure = 1.0;
      packet.device = 2;
      packet.generalType = penEnd;
      packets.push_back(packet);
    }
    w.view.OnPenPackets(packets.data(), static_cast<int>(packets.size()));
    w.view.OnLButtonUp(points.back().x, points.back().y);
  }

  // Moves the fake clock; a due undo timer fires into the view.
  void Advance(pwtest::TestPageWindow& w, uint64_t ms) {
    FakeUndoClock::now += ms;
    if (FakeUndoClock::due >= 0 && FakeUndoClock::now >= static_cast<uint64_t>(FakeUndoClock::due)) {
      FakeUndoClock::due = -1;
      w.view.OnViewTimer(PKDrawTool::kTimerPendingDraw);
    }
  }

  FakeToolHost toolHost;
  PKRasterDrawEntry rasterDraw;  // the program's layer renderer: the redraw paints for real
  StampTool stamp;
  std::unique_ptr<PKServicesScope> toolWiring;
};

}  // namespace tooltest
