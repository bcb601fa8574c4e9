// A report-view list of 10,000 items scrolled one line at a time, painting the
// visible screen after each step, against drawing the same visible rows with
// DrawTextA directly into a DC of the same window (background fill, then each
// cell's text with the same format flags). Before the timing, the list scrolled a few lines
// is compared with the reference's drawing of the same rows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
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

// The list of kItems items in a host window.
struct List {
  HWND host = MakeHost();
  HWND lv = nullptr;
  List() {
    lv = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0, kWidth,
                         kHeight, host, nullptr, nullptr, nullptr);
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
  }
  ~List() { DestroyWindow(host); }
  // One line down (back to the top at the end), painted.
  void Step(int perPage) {
    if ((int)SendMessageA(lv, LVM_GETTOPINDEX, 0, 0) + perPage >= kItems) SendMessageA(lv, WM_VSCROLL, SB_TOP, 0);
    else SendMessageA(lv, WM_VSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(lv);
  }
};

// The reference: the visible rows from `top` drawn with DrawTextA straight into the window.
struct Direct {
  HWND host = MakeHost();
  std::vector<std::string> cells;
  int rowHeight = 0, perPage = 0;
  HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
  Direct() {
    cells.reserve(kItems * kColumns);
    for (int i = 0; i < kItems; ++i)
      for (int c = 0; c < kColumns; ++c) cells.push_back(CellText(i, c));
    HDC probe = GetDC(host);
    HGDIOBJ oldFont = SelectObject(probe, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(probe, &tm);
    SelectObject(probe, oldFont);
    ReleaseDC(host, probe);
    rowHeight = (int)tm.tmHeight + 2, perPage = kHeight / rowHeight;
  }
  ~Direct() { DestroyWindow(host); }
  void Draw(int top) {
    HDC dc = GetDC(host);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, window);
    for (int row = 0; row <= perPage && top + row < kItems; ++row) {
      int x = 0;
      for (int c = 0; c < kColumns; ++c) {
        RECT cell{x + (c == 0 ? 5 : 3), row * rowHeight, x + kColumnWidths[c] - 3, (row + 1) * rowHeight};
        const std::string& t = cells[(size_t)(top + row) * kColumns + c];
        DrawTextA(dc, t.c_str(), (int)t.size(), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        x += kColumnWidths[c];
      }
    }
    SelectObject(dc, old);
    ReleaseDC(host, dc);
  }
};

// A window's client pixels (kWidth x kHeight at most), read through a DIB section.
std::vector<uint32_t> Capture(HWND w) {
  HDC dc = GetDC(w);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = kWidth;
  bi.bmiHeader.biHeight = -kHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
  std::vector<uint32_t> out;
  if (bits) out.assign(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(kWidth) * kHeight);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  ReleaseDC(w, dc);
  return out;
}

// Once per process: after the list has scrolled a few lines, what it shows and what the
// reference draws for the same top row are compared over the list's client area (the
// list's scroll bar narrows it), pixel for pixel.
bool ListMatches() {
  static const bool same = [] {
    List list;
    Direct direct;
    const int perPage = (int)SendMessageA(list.lv, LVM_GETCOUNTPERPAGE, 0, 0);
    for (int i = 0; i < 7; ++i) list.Step(perPage);
    const int top = (int)SendMessageA(list.lv, LVM_GETTOPINDEX, 0, 0);
    direct.Draw(top);
    RECT client{};
    GetClientRect(list.lv, &client);
    const std::vector<uint32_t> a = Capture(list.lv), b = Capture(direct.host);
    if (a.empty() || a.size() != b.size() || top != 7) return false;
    int64_t differ = 0, compared = 0, inkA = 0, inkB = 0;
    for (int y = 0; y < client.bottom && y < kHeight; ++y)
      for (int x = 0; x < client.right && x < kWidth; ++x) {
        const uint32_t pa = a[size_t(y) * kWidth + x] & 0xFFFFFF, pb = b[size_t(y) * kWidth + x] & 0xFFFFFF;
        differ += pa != pb, ++compared;
        inkA += pa != 0xFFFFFF, inkB += pb != 0xFFFFFF;
      }
    std::fprintf(stderr, "ListView: top %d, %lld of %lld pixels differ (ink %lld against %lld)\n", top,
                 (long long)differ, (long long)compared, (long long)inkA, (long long)inkB);
    return differ == 0;
  }();
  return same;
}

void BM_ListViewScroll(benchmark::State& state) {
  if (!ListMatches()) return state.SkipWithError("the list shows other pixels than the text drawn directly");
  List list;
  int steps = 0;
  const int perPage = (int)SendMessageA(list.lv, LVM_GETCOUNTPERPAGE, 0, 0);
  for (auto _ : state) {
    list.Step(perPage);
    ++steps;
  }
  state.SetItemsProcessed(steps);
}
BENCHMARK(BM_ListViewScroll)->Unit(benchmark::kMicrosecond);

void BM_ListViewScroll_Ref(benchmark::State& state) {
  if (!ListMatches()) return state.SkipWithError("the list shows other pixels than the text drawn directly");
  Direct direct;
  int top = 0;
  for (auto _ : state) {
    top = top + direct.perPage >= kItems ? 0 : top + 1;
    direct.Draw(top);
  }
}
BENCHMARK(BM_ListViewScroll_Ref)->Unit(benchmark::kMicrosecond);

}  // namespace
