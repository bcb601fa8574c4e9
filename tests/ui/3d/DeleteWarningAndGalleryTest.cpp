/*
 * Runs the delete warning modally once per way of answering it, then builds the render page's
 * controls in one host window and paints them together. Captions and item texts are UTF-8 in the
 * source and ANSI in the windows, so they are converted on the way in or out. Both tests save a
 * picture; the second checks only two pixels of it.
 */
#include <gtest/gtest.h>

#include <string>

#include "CDeleteWarningDialog.h"
#include "CListCtrlEdit.h"
#include "CMTImport3DLightWnd.h"
#include "CMTImport3DToneGradWnd.h"
#include "PKWMultipleTreeView.h"
#include "Pk3DTestHost.h"
#include "PkGalleryShot.h"
#include "PkModalDriver.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

std::string Text(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

}  // namespace

TEST(DeleteWarningDialog, AsksWithItsOwnTextsAndEscapeAnswersCancel) {
  Pk3DTestHost owner;
  const struct {
    const char* what;
    // Exactly one of key and button is set in a row: the Escape row queues no button press, so the
    // key alone has to close the dialog.
    int key;     // a key pressed in the dialog, or 0
    int button;  // else a button pressed
    INT_PTR answer;
  } cases[] = {{"OK", 0, IDOK, 1}, {"Cancel", 0, IDCANCEL, 2}, {"Escape", VK_ESCAPE, 0, 2}};
  for (const auto& c : cases) {
    CDeleteWarningDialog dialog;
    std::string caption, question;
    PkGalleryShot shot;
    PkModalDriver driver;
    // Returns false while no dialog is up or the owner is still active. The texts are copied here
    // because the window is gone once DoModal returns. The key is posted, not sent, so that it
    // passes through the dialog's message loop, where Windows turns Escape into a cancel.
    driver.Then([&](HWND d) {
      if (!d || d == owner.hwnd) return false;
      caption = pkAnsiToUtf8(Text(d).c_str());
      question = pkAnsiToUtf8(Text(GetDlgItem(d, 1081)).c_str());
      shot.Add(d);
      if (c.key) PostMessageA(GetFocus() ? GetFocus() : d, WM_KEYDOWN, c.key, 0);
      return true;
    });
    if (c.button) driver.Press(c.button);
    EXPECT_EQ(dialog.DoModal(owner.hwnd), c.answer) << c.what;
    EXPECT_EQ(caption, "警告") << c.what;
    EXPECT_EQ(question, "对象中包含部件关系设置。全部删除对象中相关部件对象，确定吗？") << c.what;
    if (c.key) { EXPECT_TRUE(shot.Save(PK_BINARY_DIR "/ui_3d_delete_warning.png")); }
  }
}

// The render page's controls where the page places them (light window and
// gradation bar at fixed pixels, the tone list) and an object tree, for a person
// to look at.
TEST(Render3DControlsGallery, ControlsAsThePagesPlaceThem) {
  Pk3DTestHost page(290, 330);
  CMTImport3DLightWnd light;
  ASSERT_TRUE(light.Create(page.hwnd, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE, (HMENU)9002, "", 28, 150, 87, 87));
  CMTImport3DToneGradWnd bar;
  ASSERT_EQ(bar.Create(RECT{23, 255, 253, 293}, page.hwnd, 9003), 1);
  const int levels[] = {220, 160, 90}, greys[] = {230, 140, 40};
  for (int i = 0; i < 3; ++i) bar.SetStopLevel(i, levels[i]);
  bar.RebuildOrder();
  // Greys go by place in the rebuilt order, not by stop number, so the levels must be set and the
  // order rebuilt first.
  for (int i = 0; i < 3; ++i) bar.SetStopGrey(bar.OrderAt(i), greys[i]);

  CListCtrlEdit list;
  HWND raw = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER,
                             130, 150, 90, 87, page.hwnd, (HMENU)1405, nullptr, nullptr);
  list.SubclassWindow(raw);
  SendMessageA(raw, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The columns take 45 + 40 = 85 pixels, within the 88 left inside the borders of the 90 pixel
  // list.
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_WIDTH;
    col.cx = c == 0 ? 45 : 40;
    SendMessageA(raw, LVM_INSERTCOLUMNA, c, (LPARAM)&col);
  }
  const char* rows[][2] = {{"线数", "60."}, {"浓度1", "10"}, {"浓度2", "45"}, {"浓度3", "85"}};
  for (int r = 0; r < 4; ++r) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    // Must outlive the insert message, since the item holds only a pointer to its characters.
    const std::string name = pkUtf8ToAnsi(rows[r][0]);
    item.pszText = const_cast<char*>(name.c_str());
    SendMessageA(raw, LVM_INSERTITEMA, 0, (LPARAM)&item);
    list.SetItemText(r, 1, rows[r][1]);
  }

  PKWMultipleTreeView tree;
  HWND rawTree = CreateWindowExA(0, WC_TREEVIEWA, "",
                                 WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                 23, 10, 200, 120, page.hwnd, (HMENU)1077, nullptr, nullptr);
  tree.SubclassWindow(rawTree);
  HTREEITEM items[4];
  const char* names[] = {"照相机", "桌子", "椅子", "台灯"};
  for (int i = 0; i < 4; ++i) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    const std::string name = pkUtf8ToAnsi(names[i]);
    ins.item.pszText = const_cast<char*>(name.c_str());
    items[i] = tree.InsertItem(&ins);
  }
  tree.SelectItem(items[1]);
  tree.ToggleItem(items[3]);  // the caret's mark kept, a second object marked

  // Paints the page and its children before returning, so the pixels below can be read.
  RedrawWindow(page.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // Level 50 lies below the lowest stop, 90, and shows the third grey, 40.
  EXPECT_EQ(Pk3DTestHost::Pixel(bar.GetHandle(), bar.LevelX(50) + 4, 5), RGB(40, 40, 40));
  EXPECT_EQ(Pk3DTestHost::Pixel(rawTree, 2, 2), RGB(255, 255, 255));
  PkGalleryShot shot;
  ASSERT_TRUE(shot.Add(page.hwnd));
  EXPECT_TRUE(shot.Save(PK_BINARY_DIR "/ui_3d_render_controls.png"));
}
