// Fixture pieces of the page view tests: a page document with its paper
// layer, a headless host window with the two scroll bars, a parent that
// answers a fixed view rectangle, and a view host with page views in window
// order and a zoom list.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageView.h"
#include "PKPageViewParent.h"
#include "PKServices.h"
#include "PKViewHost.h"
#include "PkImagePool.h"
#include "win32/windows.h"

namespace viewtest {

using namespace PKTOOL;

struct FakeParent : PKPageViewParent {
  PKPageDocument* doc = nullptr;
  HWND hwnd = nullptr;
  KxRect rect;
  int changed = 0;
  int navigatorNotified = 0;
  PKPageDocument* GetDocument() override { return doc; }
  void GetViewRect(KxRect& out) override { out = rect; }
  void OnViewChanged(int) override { ++changed; }
  void NotifyNavigator() override { ++navigatorNotified; }
  HWND GetParentHandle() override { return hwnd; }
};

// Installed for its lifetime.
struct FakeHost : PKViewHost {
  std::vector<PKPageView*> views;  // window order, top first
  PKPageView* navigator = nullptr;
  int zoomList[kZoomListSize] = {};
  double printScale = 100.0;
  int link = 0;
  int asked = 0;
  int toolPaints = 0;
  int quality = 1;  // the page display quality
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.viewHost = this; })};

  int GetZoomListEntry(int i) const override { return zoomList[i]; }
  double GetPrintScaleView() const override { return printScale; }
  int GetPageViewLink() const override { return link; }
  PKPageView* GetFirstPageView() const override { return views.empty() ? nullptr : views[0]; }
  PKPageView* GetNextPageView(const PKPageView* view) const override {
    for (size_t i = 0; i + 1 < views.size(); ++i)
      if (views[i] == view) return views[i + 1];
    return nullptr;
  }
  PKPageView* GetNavigatorView() const override { return navigator; }
  int AskPrintScalePreferences() override { return ++asked, 0; }
  void OnToolViewPaint(PKPageView*) override { ++toolPaints; }
  int GetPageQualityType() const override { return quality; }
};

using pktest::EnsurePool;

// A window with the view's two scroll bars (16 pixels thick) as children.
struct HostWindow {
  static constexpr int kBar = 16;
  HWND hwnd = nullptr;
  HostWindow(int width, int height) {
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXA wc{sizeof wc};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "PKViewTestHost";
      RegisterClassExA(&wc);
      registered = true;
    }
    hwnd = CreateWindowExA(0, "PKViewTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0, 0, 0);
    CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, height - kBar, width - kBar, kBar, hwnd,
                    (HMENU)(intptr_t)PKPageView::kScrollBarH, 0, 0);
    CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, width - kBar, 0, kBar, height - kBar, hwnd,
                    (HMENU)(intptr_t)PKPageView::kScrollBarV, 0, 0);
  }
  ~HostWindow() { DestroyWindow(hwnd); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
};

// A page of 1000 x 800 pixels at 600 dpi (high resolution 1200) with its
// paper layer, shown in a view whose parent rect is 1202 x 1002 plus the
// scroll bars: the view rect is (1, 1, 1201, 1001).
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsurePool();
    *doc.GetPageInfo() = PKPageInfo(600.0, 1000, 800);
    PKLayer* paper = CreateLayer(kLayerRaster, -1, doc.GetPageInfo());
    doc.GetLayers().InsertLayer(paper, 1, 0);
    doc.GetLayers().SetCurrentIndex(0);
    Bind(view, parent);
    host.views.push_back(&view);
  }
  void Bind(PKPageView& v, FakeParent& p) {
    p.doc = &doc;
    p.hwnd = window.hwnd;
    p.rect = KxRect(0, 0, 1202 + HostWindow::kBar, 1002 + HostWindow::kBar);
    v.parent = &p;
    v.Attach(window.hwnd);
  }
  // Sizes the view and scrolls it to the canvas origin.
  void Size(PKPageView& v) {
    v.OnSize();
    v.SetScrollX(0);
    v.SetScrollY(0);
  }

  FakeHost host;
  PKPageDocument doc;
  HostWindow window{1300, 1100};
  FakeParent parent;
  PKPageView view;
};

}  // namespace viewtest
