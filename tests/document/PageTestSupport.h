// Fixture pieces of the page document tests: a page with its paper layer,
// page windows with edit views, services that record what the page asked of
// the window subsystem, and helpers for 1-bit images.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PkImagePool.h"
#include "win32/user.h"

namespace pagetest {

using namespace PKTOOL;

struct RecordingServices : PKPageServices {
  struct Call {
    std::string what;
    int flag;
  };
  std::vector<Call> calls;
  uint32_t keys = 0;
  int cursorSet = 0;
  int errorsShown = 0;
  int abortWaitCursor = 0;  // 1: the wait cursor throws a user abort (a failure with no alert)

  void NotifyLayerListChanged(PKPageDocument* doc, int flag) override {
    calls.push_back({"notify", flag});
    PKPageServices::NotifyLayerListChanged(doc, flag);
  }
  void UpdatePageViews(PKPageDocument* doc, PageViewUpdate update) override {
    calls.push_back({"update", Has(update, PageViewUpdate::Invalidate) ? 1 : 0});
    PKPageServices::UpdatePageViews(doc, update);
  }
  void SetActionWait() override { calls.push_back({"actionWait", 1}); }
  uint32_t GetModifierKeys() override { return keys; }
  void ShowError(const KxException&) override { ++errorsShown; }
  void ShowErrorCode(uint32_t) override { ++errorsShown; }
  void SetCursorResource(int id) override { cursorSet = id; }
  void SetWaitCursor(int on) override {
    if (on && abortWaitCursor) throw KxException(KXERR_USER_ABORT, 0u);
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const Call& c : calls) n += c.what == what;
    return n;
  }
};

// Answers alerts in turn and keeps whether each was a question.
struct Alerts {
  static inline std::vector<int> answers;
  static inline std::vector<bool> questions;
  static int Sink(HWND, LPCSTR, LPCSTR, UINT flags) {
    const size_t n = questions.size();
    questions.push_back((flags & 0xF) == MB_YESNO);
    return n < answers.size() ? answers[n] : IDNO;
  }
  explicit Alerts(std::vector<int> a) {
    answers = std::move(a);
    questions.clear();
    m_previous = KxAlert::SetAlertSink(&Sink);
  }
  ~Alerts() { KxAlert::SetAlertSink(m_previous); }
  KxAlertSink m_previous;
};

// A page window with its own edit view.
struct Window {
  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;
  explicit Window(PKPageDocument* doc, PKLayer* frame = nullptr) {
    window = std::make_unique<PKPageWindowBase>(doc, &view);
    window->frameLayer = frame;
    view.SyncLayerArray();
  }
};

using pktest::EnsurePool;

// A 1200 x 1600 pixel page at 600 dpi (high resolution 1200) whose list holds
// the paper layer at entry 0.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsurePool();
    wiring = std::make_unique<PKServicesScope>(
        pkServicesChanged([this](PKServices& s) { s.pageServices = &services; }));
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, 1200, 1600);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    paper->SetName("DummyLayer");
    doc->GetLayers().InsertLayer(paper, 1, 0);
    doc->GetLayers().SetCurrentIndex(0);
  }
  void TearDown() override {
    windows.clear();
    doc.reset();
    wiring.reset();
  }
  Window& Show(PKLayer* frame = nullptr) {
    windows.push_back(std::make_unique<Window>(doc.get(), frame));
    return *windows.back();
  }
  // A raster layer of the page's size placed on top of the list.
  PKLayer* AddRaster(uint32_t type = 1, int bits = 1) {
    PKLayer* layer = doc->AddLayer(0, 0, bits, 600.0, nullptr, type, -1);
    doc->GetLayers().InsertLayer(layer, 1, -1);
    return layer;
  }
  // A visible selection layer with the rectangle set (page pixels).
  PKLayer* AddSelectionLayer(const KxRect& set) {
    PKLayer* layer = AddRaster(kLayerSelectArea, 1);
    layer->GetImage()->RectFill(set, 0, 0xFF000000u);
    return layer;
  }
  void SizeSelection() { doc->GetSelectArea()->CreateLayers(nullptr, doc.get(), 1200, 1600, 600.0); }
  void Select(const KxRect& rect) {
    doc->GetSelectArea()->GetLayer()->GetImage()->RectFill(rect, 0, 0xFF000000u);
    doc->GetSelectArea()->UpdateBounds(KxRect(0, 0, 1200, 1600));
  }

  RecordingServices services;
  std::unique_ptr<PKServicesScope> wiring;
  std::unique_ptr<PKPageDocument> doc;
  std::vector<std::unique_ptr<Window>> windows;
};

// Whether the selection holds exactly the pixels of the rectangles (page pixels).
inline int SelectedAt(PKPageDocument& doc, int x, int y) {
  PKLayer* layer = doc.GetSelectArea()->GetLayer();
  if (!layer || !layer->GetImage()) return 0;
  KxVOffscreen* image = layer->GetImage();
  KxPoint pos = layer->GetPosition();
  const double toBase = doc.GetPageInfo()->GetBaseResolution() / doc.GetPageInfo()->GetHighResolution();
  int lx = x - static_cast<int>(pos.x * toBase);
  int ly = y - static_cast<int>(pos.y * toBase);
  if (lx < 0 || ly < 0 || lx >= image->GetWidth() || ly >= image->GetHeight()) return 0;
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(lx, ly);
  return image->Get1BitColor();
}

}  // namespace pagetest
