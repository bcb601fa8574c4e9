// The polygon brush head dialog, headless: the vertex count replaces the
// polygon only when it changes, and reset brings back the polygon handed in.
#include <gtest/gtest.h>

#include <vector>

#include "PKWBrushHeadSettingDlg.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

std::vector<std::pair<int, int>> Vertices(PKWBrushHeadSettingDlg& dialog) {
  POINT points[16] = {};
  const int n = dialog.Editor().GetPolygon(points, 16);
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < n; ++i) out.emplace_back(points[i].x, points[i].y);
  return out;
}

// The user types a count into the edit.
void TypeCount(PKWBrushHeadSettingDlg& dialog, const char* text) {
  HWND edit = dialog.CountEdit().GetHandle();
  ::SetWindowTextA(edit, text);
  ::SendMessageA(dialog.GetHandle(), WM_COMMAND, MAKELONG(PKWBrushHeadSettingDlg::kCountEdit, EN_CHANGE),
                 (LPARAM)edit);
}

TEST(PolygonHeadDialog, TheCountReplacesThePolygonOnlyWhenItChangesAndResetBringsItBack) {
  const POINT pentagon[] = {{0, -30}, {28, -9}, {17, 24}, {-17, 24}, {-28, -9}};
  PKWBrushHeadSettingDlg dialog;
  dialog.SetPoints(pentagon, 5, 30, 30);
  ASSERT_TRUE(dialog.Create(nullptr));
  const auto handedIn = Vertices(dialog);
  ASSERT_EQ(handedIn.size(), 5u);
  char text[16] = "";
  ::GetWindowTextA(dialog.CountEdit().GetHandle(), text, sizeof text);
  EXPECT_STREQ(text, "5");
  // A dragged vertex stays while the count stays.
  POINT moved[5];
  std::copy(pentagon, pentagon + 5, moved);
  moved[1] = POINT{25, -12};
  dialog.Editor().SetPolygon(moved, 5, 30, 30);
  TypeCount(dialog, "5");
  EXPECT_EQ(Vertices(dialog)[1], std::make_pair(25, -12));
  // Another count gives the regular polygon of that count.
  TypeCount(dialog, "4");
  EXPECT_EQ(Vertices(dialog).size(), 4u);
  TypeCount(dialog, "7");
  EXPECT_EQ(Vertices(dialog).size(), 7u);
  // Reset: the polygon handed in, and its count in the edit.
  ::SendMessageA(dialog.GetHandle(), WM_COMMAND, MAKELONG(PKWBrushHeadSettingDlg::kReset, BN_CLICKED), 0);
  EXPECT_EQ(Vertices(dialog), handedIn);
  ::GetWindowTextA(dialog.CountEdit().GetHandle(), text, sizeof text);
  EXPECT_STREQ(text, "5");
  dialog.Destroy();
}

}  // namespace
