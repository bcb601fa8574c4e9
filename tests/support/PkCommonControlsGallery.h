// Every common control in its main states on one window, built for the
// pictures people look at (build/controls_gallery*.png): the platform's own
// test and the whole program's gallery both build it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ControlTestSupport.h"
#include "PkGalleryShot.h"

inline HIMAGELIST pkGallerySwatches(int size) {
  const uint32_t colours[] = {0x00D04040, 0x0040A040, 0x004060D0, 0x00D0A020, 0x00A040C0};
  HIMAGELIST il = ImageList_Create(size, size, ILC_MASK | ILC_COLOR32, 5, 0);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size * 5, -size, 1, 32};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = (uint32_t*)bits;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size * 5; ++x) {
      int lx = x % size;
      bool corner = (lx < 2 || lx >= size - 2) && (y < 2 || y >= size - 2);
      px[y * size * 5 + x] = corner ? 0x00FF00FF : colours[x / size];  // magenta corners are masked out
    }
  ImageList_AddMasked(il, bm, RGB(255, 0, 255));
  DeleteObject(bm);
  return il;
}

// Builds every common control in its main states on one window, checks a few
// pixels so a control that stops painting is noticed, and adds the window and
// the two tips (top-level windows of their own) to the shot.
inline void pkCommonControlsGallery(PkGalleryShot& shot) {
  PkControlHost host(760, 560);
  HWND h = host.hwnd;
  HIMAGELIST small = pkGallerySwatches(16), large = pkGallerySwatches(32);

  // Tool bar: plain, checked group, disabled, drop-down, with a hot button.
  HWND tb = host.Child(TOOLBARCLASSNAMEA, TBSTYLE_FLAT | CCS_NORESIZE | CCS_NODIVIDER, 8, 2, 360, 40, 1);
  SendMessageA(tb, TB_SETIMAGELIST, 0, (LPARAM)small);
  SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  TBBUTTON buttons[] = {
      {0, 11, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},       {0, 0, 0, BTNS_SEP, {}, 0, 0},
      {1, 12, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, 0},
      {2, 13, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, 0},   {0, 0, 0, BTNS_SEP, {}, 0, 0},
      {3, 14, 0, BTNS_BUTTON, {}, 0, 0},                     {4, 15, TBSTATE_ENABLED, BTNS_DROPDOWN, {}, 0, 0},
      {4, 16, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, (INT_PTR) "Text"},
  };
  SendMessageA(tb, TB_ADDBUTTONSA, 8, (LPARAM)buttons);
  SendMessageA(tb, TB_SETHOTITEM, 0, 0);

  // Tab control with three tabs, the second selected.
  HWND tab = host.Child(WC_TABCONTROLA, 0, 8, 46, 360, 90, 2);
  SendMessageA(tab, TCM_SETIMAGELIST, 0, (LPARAM)small);
  const char* tabs[] = {"General", "Layers", "Export"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA it{TCIF_TEXT | TCIF_IMAGE, 0, 0, (LPSTR)tabs[i], 0, i, 0};
    SendMessageA(tab, TCM_INSERTITEMA, i, (LPARAM)&it);
  }
  SendMessageA(tab, TCM_SETCURSEL, 1, 0);

  // Progress bars and trackbars.
  HWND pb = host.Child(PROGRESS_CLASSA, 0, 8, 144, 170, 14, 3);
  SendMessageA(pb, PBM_SETPOS, 65, 0);
  HWND pbv = host.Child(PROGRESS_CLASSA, PBS_VERTICAL, 186, 144, 14, 60, 4);
  SendMessageA(pbv, PBM_SETPOS, 30, 0);
  HWND tr = host.Child(TRACKBAR_CLASSA, TBS_AUTOTICKS, 8, 166, 170, 30, 5);
  SendMessageA(tr, TBM_SETTICFREQ, 10, 0);
  SendMessageA(tr, TBM_SETPOS, TRUE, 40);
  HWND trv = host.Child(TRACKBAR_CLASSA, TBS_VERT | TBS_AUTOTICKS, 208, 144, 30, 80, 6);
  SendMessageA(trv, TBM_SETTICFREQ, 20, 0);
  SendMessageA(trv, TBM_SETPOS, TRUE, 70);
  HWND trd = host.Child(TRACKBAR_CLASSA, WS_DISABLED, 8, 198, 170, 26, 7);
  SendMessageA(trd, TBM_SETPOS, TRUE, 80);

  // ComboBoxEx with images.
  HWND cbx = host.Child(WC_COMBOBOXEXA, CBS_DROPDOWNLIST, 246, 144, 122, 24, 8);
  SendMessageA(cbx, CBEM_SETIMAGELIST, 0, (LPARAM)small);
  const char* sizes[] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    COMBOBOXEXITEMA it{CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE, -1, (LPSTR)sizes[i], 0, i, i, 0, 0, 0};
    SendMessageA(cbx, CBEM_INSERTITEMA, 0, (LPARAM)&it);
  }
  SendMessageA(cbx, CB_SETCURSEL, 1, 0);
  HWND cbe = host.Child(WC_COMBOBOXEXA, CBS_DROPDOWN, 246, 176, 122, 24, 9);
  COMBOBOXEXITEMA size{CBEIF_TEXT, -1, (LPSTR) "12", 0, 0, 0, 0, 0, 0};
  SendMessageA(cbe, CBEM_INSERTITEMA, 0, (LPARAM)&size);
  SendMessageA(cbe, CB_SETCURSEL, 0, 0);

  // Tree view: expanded and collapsed branches, a selection, a drop target.
  HWND tv = host.Child(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 8, 232,
                       200, 200, 10);
  SendMessageA(tv, TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)small);
  auto add = [&](HTREEITEM parent, const char* text, int image) {
    TVINSERTSTRUCTA ins{parent, TVI_LAST, {}};
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = (LPSTR)text;
    ins.item.iImage = ins.item.iSelectedImage = image;
    return (HTREEITEM)SendMessageA(tv, TVM_INSERTITEMA, 0, (LPARAM)&ins);
  };
  HTREEITEM story = add(TVI_ROOT, "Story", 0);
  HTREEITEM p1 = add(story, "Page 1", 1);
  add(p1, "Line art", 2);
  HTREEITEM tone = add(p1, "Tone", 3);
  add(story, "Page 2", 1);
  HTREEITEM p3 = add(story, "Page 3", 1);
  add(p3, "Text", 4);
  add(TVI_ROOT, "Materials", 0);
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)story);
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)p1);
  SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)tone);
  SendMessageA(tv, TVM_SELECTITEM, TVGN_DROPHILITE, (LPARAM)p3);

  // List view in report view (selection, focus, grid lines) and in icon view.
  HWND lv = host.Child(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS, 216, 232, 300, 200, 11);
  SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  SendMessageA(lv, LVM_SETIMAGELIST, LVSIL_SMALL, (LPARAM)small);
  const char* heads[] = {"Name", "Pages", "Size"};
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, c ? LVCFMT_RIGHT : LVCFMT_LEFT, c ? 70 : 150, (LPSTR)heads[c], 0, c};
    SendMessageA(lv, LVM_INSERTCOLUMNA, c, (LPARAM)&col);
  }
  for (int i = 0; i < 12; ++i) {
    std::string name = "Chapter " + std::to_string(i + 1), pages = std::to_string(8 + i * 2),
                kb = std::to_string(120 + i * 37) + " KB";
    LVITEMA it{LVIF_TEXT | LVIF_IMAGE, i, 0, 0, 0, name.data(), 0, i % 5, 0, 0};
    SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    LVITEMA sub{0, 0, 1, 0, 0, pages.data()};
    SendMessageA(lv, LVM_SETITEMTEXTA, i, (LPARAM)&sub);
    sub.iSubItem = 2;
    sub.pszText = kb.data();
    SendMessageA(lv, LVM_SETITEMTEXTA, i, (LPARAM)&sub);
  }
  LVITEMA sel{};
  sel.state = sel.stateMask = LVIS_SELECTED;
  SendMessageA(lv, LVM_SETITEMSTATE, 2, (LPARAM)&sel);
  SendMessageA(lv, LVM_SETITEMSTATE, 3, (LPARAM)&sel);
  HWND icons = host.Child(WC_LISTVIEWA, LVS_ICON | LVS_SHOWSELALWAYS, 524, 232, 228, 200, 12);
  SendMessageA(icons, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)large);
  for (int i = 0; i < 6; ++i) {
    std::string name = "Brush " + std::to_string(i + 1);
    LVITEMA it{LVIF_TEXT | LVIF_IMAGE, i, 0, 0, 0, name.data(), 0, i % 5, 0, 0};
    SendMessageA(icons, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
  SendMessageA(icons, LVM_SETITEMSTATE, 1, (LPARAM)&sel);

  // Tooltips: a plain tip and a balloon, tracked into place.
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, h, nullptr, nullptr, nullptr);
  TOOLINFOA ti{sizeof ti, TTF_TRACK | TTF_ABSOLUTE, h, 1, {}, nullptr, (LPSTR) "Pen tool (P)", 0};
  SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  SendMessageA(tip, TTM_TRACKPOSITION, 0, PkPoint(400, 20));
  SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
  HWND balloon = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP | TTS_BALLOON, 0, 0, 0, 0, h,
                                 nullptr, nullptr, nullptr);
  ti.lpszText = (LPSTR) "A balloon tip";
  SendMessageA(balloon, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  SendMessageA(balloon, TTM_TRACKPOSITION, 0, PkPoint(400, 60));
  SendMessageA(balloon, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);

  // Status bar with parts, one of them owner-drawn, at the bottom.
  HWND sb = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "", h, 13);
  int rights[] = {200, 400, -1};
  SendMessageA(sb, SB_SETPARTS, 3, (LPARAM)rights);
  SendMessageA(sb, SB_SETTEXTA, 0, (LPARAM) "Ready");
  SendMessageA(sb, SB_SETTEXTA, 1, (LPARAM) "Page 3 of 12");
  SendMessageA(sb, SB_SETTEXTA, 2 | SBT_OWNERDRAW, (LPARAM) "owner drawn");

  SetFocus(lv);
  // Tooltip windows are top-level: the gallery shows them beside the host, composed by hand.
  UpdateWindow(h);
  EXPECT_TRUE(shot.Add(h));
  EXPECT_TRUE(shot.Add(tip));
  EXPECT_TRUE(shot.Add(balloon));

  // A few pixels: the selected report row, the progress fill, the checked tool button.
  auto pixel = [&](HWND w, int x, int y) {
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(w, dc);
    return c;
  };
  RECT row{LVIR_BOUNDS};
  SendMessageA(lv, LVM_GETITEMRECT, 2, (LPARAM)&row);
  EXPECT_EQ(pixel(lv, row.right - 3, row.top + 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(pixel(pb, 20, 7), GetSysColor(COLOR_HIGHLIGHT));
  RECT checked{};
  SendMessageA(tb, TB_GETRECT, 12, (LPARAM)&checked);
  EXPECT_EQ(pixel(tb, checked.left + 2, checked.top + 2), GetSysColor(COLOR_BTNSHADOW));
  DestroyWindow(tip);
  DestroyWindow(balloon);
  DestroyWindow(h);
  ImageList_Destroy(small);
  ImageList_Destroy(large);
}

