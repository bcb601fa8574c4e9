// A report-view list of 10,000 items scrolled one line at a time, painting the
// visible screen after each step, against drawing the same visible rows with
// DrawTextA directly into a DC of the same window (background fill, then each
// cell's text with the same format flags).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "win32/commctrl.h"

namespace {

constexpr int kItems = 10000, kColumns = 3, kWidth = 420, kHeight = 600;
const int kColumnWidths[kColumns] = {180, 100, 140};

std::string CellText(int item, int column) {
  switch (column) {
    case 0: return "Page " + std::to_string(item + 1) + " - line art";
    case 1: return std::to_string(item * 7 % 1000) + " KB";
    default: return "2026-12-" + std::to_string(1 + item % 28);
  }
}

HWND MakeHost() {
  WNDCLASSEXA wc{sizeof wc};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PkBenchHost";
  RegisterClassExA(&wc);
  return CreateWindowExA(0, "PkBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                         nullptr, nullptr);
}

void BM_ListViewScroll(benchmark::State& state) {
  HWND host = MakeHost();
  HWND lv = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0,
                            kWidth, kHeight, host, nullptr, nullptr, nullptr);
  for (int c = 0; c < kColumns; ++c) {
    LVCOLUMNA col{LVCF_WIDTH, LVCFMT_LEFT, kColumnWidths[c], nullptr, 0, c};
    SendMessageA(lv, LVM_INSERTCOLUMNA, c, (LPARAM)&col);
  }
  for (int i = 0; i < kItems; ++i) {
    std::string t = CellText(i, 0);
    LVITEMA it{LVIF_TEXT, i, 0, 0, 0, t.data()};
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    for (int c = 1; c < kColumns; ++c) {
      std::string s = CellText(i, c);
      LVITEMA sub{0, 0, c, 0, 0, s.data()};
      SendMessageA(lv, LVM_SETITEMTEXTA, i, (LPARAM)&sub);
    }
  }
  UpdateWindow(lv);
  int steps = 0;
  const int perPage = (int)SendMessageA(lv, LVM_GETCOUNTPERPAGE, 0, 0);
  for (auto _ : state) {
    if ((int)SendMessageA(lv, LVM_GETTOPINDEX, 0, 0) + perPage >= kItems) SendMessageA(lv, WM_VSCROLL, SB_TOP, 0);
    else SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(lv);
    ++steps;
  }
  state.SetItemsProcessed(steps);
  DestroyWindow(host);
}
BENCHMARK(BM_ListViewScroll)->Unit(benchmark::kMicrosecond);

void BM_ListViewScroll_Ref(benchmark::State& state) {
  HWND host = MakeHost();
  std::vector<std::string> cells;
  cells.reserve(kItems * kColumns);
  for (int i = 0; i < kItems; ++i)
    for (int c = 0; c < kColumns; ++c) cells.push_back(CellText(i, c));
  HDC probe = GetDC(host);
  HGDIOBJ oldFont = SelectObject(probe, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(probe, &tm);
  SelectObject(probe, oldFont);
  ReleaseDC(host, probe);
  const int rowHeight = (int)tm.tmHeight + 2, perPage = kHeight / rowHeight;
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  int top = 0;
  for (auto _ : state) {
    top = top + perPage >= kItems ? 0 : top + 1;
    HDC dc = GetDC(host);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, window);
    for (int row = 0; row <= perPage && top + row < kItems; ++row) {
      int x = 0;
      for (int c = 0; c < kColumns; ++c) {
        RECT cell{x + 3, row * rowHeight, x + kColumnWidths[c] - 3, (row + 1) * rowHeight};
        const std::string& t = cells[(size_t)(top + row) * kColumns + c];
        DrawTextA(dc, t.c_str(), (int)t.size(), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        x += kColumnWidths[c];
      }
    }
    SelectObject(dc, old);
    ReleaseDC(host, dc);
  }
  DestroyWindow(host);
}
BENCHMARK(BM_ListViewScroll_Ref)->Unit(benchmark::kMicrosecond);

}  // namespace
