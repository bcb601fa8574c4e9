// The layer palette's pane over a page of 200 layers scrolled one row at a
// time, rendering its visible rows and painting them into a window, against a
// report-view list of the same 200 names scrolled one line and painted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKLayerView.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "win32/commctrl.h"
#include "win32/windows.h"

namespace {

using namespace PKTOOL;

constexpr int kLayers = 200, kWidth = 240, kHeight = 600;

HWND MakeHost() {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PkLayerBenchHost";
  RegisterClassExA(&wc);
  return CreateWindowExA(0, "PkLayerBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                         nullptr, nullptr);
}

struct Page {
  std::unique_ptr<PKPageDocument> doc;
  PKPageEditViewBase view;
  std::unique_ptr<PKPageWindowBase> window;
  Page() {
    static bool pool = [] {
      kxCreateVirtualMemoryInFolder(1, 20, nullptr);
      return true;
    }();
    (void)pool;
    doc = std::make_unique<PKPageDocument>();
    for (int i = 0; i < kLayers; ++i) {
      PKLayer* layer = doc->AddLayer(0, 0, 1, 600.0, nullptr, kLayerRaster, -1);
      layer->SetName(("Layer " + std::to_string(i + 1)).c_str());
      doc->GetLayers().InsertLayer(layer, 1, -1);
    }
    window = std::make_unique<PKPageWindowBase>(doc.get(), &view);
    view.SyncLayerArray();
  }
};

struct Pane : PKLayerView {
  PKPageEditViewBase* view = nullptr;
  PKPageDocument* GetActivePageDocument() override { return view->GetDocument(); }
  PKPageEditViewBase* GetActivePageView() override { return view; }
  PKPageEditViewBase* GetTopPageView() override { return view; }
};

void BM_LayerPaletteScroll(benchmark::State& state) {
  Page page;
  HWND host = MakeHost();
  Pane pane;
  pane.view = &page.view;
  pane.Create(host, 101, 2000, KxRect(0, 0, kWidth, kHeight), 1);
  int steps = 0;
  for (auto _ : state) {
    if (!pane.ScrollBy(1, 1)) pane.ScrollBy(-pane.GetContentHeight(), 0);
    HDC dc = GetDC(host);
    pane.Paint(dc, nullptr);
    ReleaseDC(host, dc);
    ++steps;
  }
  state.SetItemsProcessed(steps);
  DestroyWindow(host);
}
BENCHMARK(BM_LayerPaletteScroll)->Unit(benchmark::kMicrosecond);

void BM_LayerPaletteScroll_Ref(benchmark::State& state) {
  HWND host = MakeHost();
  HWND lv = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0, kWidth,
                            kHeight, host, nullptr, nullptr, nullptr);
  LVCOLUMNA col{LVCF_WIDTH, LVCFMT_LEFT, kWidth - 20, nullptr, 0, 0};
  SendMessageA(lv, LVM_INSERTCOLUMNA, 0, (LPARAM)&col);
  for (int i = 0; i < kLayers; ++i) {
    std::string t = "Layer " + std::to_string(kLayers - i);
    LVITEMA it{LVIF_TEXT, i, 0, 0, 0, t.data()};
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  UpdateWindow(lv);
  const int perPage = (int)SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0);
  for (auto _ : state) {
    if ((int)SendMessageA(lv, LVM_GETTOPINDEX, 0, 0) + perPage >= kLayers)
      SendMessageA(lv, WM_VSCROLL, SB_TOP, 0);
    else
      SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(lv);
  }
  DestroyWindow(host);
}
BENCHMARK(BM_LayerPaletteScroll_Ref)->Unit(benchmark::kMicrosecond);

}  // namespace
