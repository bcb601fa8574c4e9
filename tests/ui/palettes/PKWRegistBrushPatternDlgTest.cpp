// The register-brush-pattern dialog, headless: the facts it shows of the
// figure, the preview's background toggle, and what OK and Cancel hand back.
#include <gtest/gtest.h>

#include <memory>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBrushPattern.h"
#include "PKWRegistBrushPatternDlg.h"
#include "PkImagePool.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;

struct PageColourDlg : PKWRegistBrushPatternDlg {
  uint32_t PageTransparencyColor() const override { return 0x123456; }
};

std::string Text(HWND dialog, int id) {
  char text[128] = "";
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TEST(RegistBrushPatternDialog, ShowsTheFiguresFactsAndHandsBackNameAndChoiceOnOkOnly) {
  pktest::EnsurePool();
  PKBrushPattern pattern;
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(1);
  image->Create(kxGetVirtualMemory(), 1200, 600, 600);
  pattern.SetImage(image);
  for (int ok : {0, 1}) {
    PageColourDlg dialog;
    dialog.name = "Figure";
    dialog.createTool = 1;
    dialog.pattern = &pattern;
    ASSERT_TRUE(dialog.Create(nullptr));
    HWND h = dialog.GetHandle();
    EXPECT_EQ(Text(h, PKWRegistBrushPatternDlg::kDepthLabel), PKWRegistBrushPatternDlg::DepthText(1).GetStr());
    EXPECT_EQ(Text(h, PKWRegistBrushPatternDlg::kResolutionLabel), "600 dpi");
    EXPECT_EQ(Text(h, PKWRegistBrushPatternDlg::kSizeLabel), "50.8 mm x 25.4 mm");
    EXPECT_EQ(Text(h, PKWRegistBrushPatternDlg::kNameEdit), "Figure");
    // The toggle beside the preview switches the background to the page's
    // transparency colour and back.
    EXPECT_EQ(dialog.PreviewBackground(), 0xFFFFFFFFu);
    HWND toggle = ::GetDlgItem(h, PKWRegistBrushPatternDlg::kBackgroundToggle);
    ::SendMessageA(h, WM_COMMAND, MAKELONG(PKWRegistBrushPatternDlg::kBackgroundToggle, BN_CLICKED), (LPARAM)toggle);
    EXPECT_EQ(dialog.PreviewBackground(), 0xFF123456u);
    ::SendMessageA(h, WM_COMMAND, MAKELONG(PKWRegistBrushPatternDlg::kBackgroundToggle, BN_CLICKED), (LPARAM)toggle);
    EXPECT_EQ(dialog.PreviewBackground(), 0xFFFFFFFFu);
    // The user renames it and wants no tool setting.
    ::SetDlgItemTextA(h, PKWRegistBrushPatternDlg::kNameEdit, "Leaves");
    ::SendDlgItemMessageA(h, PKWRegistBrushPatternDlg::kCreateTool, BM_SETCHECK, BST_UNCHECKED, 0);
    if (ok) {
      ASSERT_EQ(dialog.OnOK(), 1);
      EXPECT_STREQ(dialog.name.GetStr(), "Leaves");
      EXPECT_EQ(dialog.createTool, 0);
    } else {
      EXPECT_STREQ(dialog.name.GetStr(), "Figure");
      EXPECT_EQ(dialog.createTool, 1);
    }
    dialog.Destroy();
  }
  // Depths the dialog knows have their own text; others none.
  EXPECT_FALSE(PKWRegistBrushPatternDlg::DepthText(1).IsEmpty());
  EXPECT_NE(std::string(PKWRegistBrushPatternDlg::DepthText(1).GetStr()), PKWRegistBrushPatternDlg::DepthText(8).GetStr());
  EXPECT_TRUE(PKWRegistBrushPatternDlg::DepthText(4).IsEmpty());
}

}  // namespace
