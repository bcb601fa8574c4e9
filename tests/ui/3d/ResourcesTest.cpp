/*
 * Checks that the module returned by pk3DUIModule() holds the cursors and dialog templates that
 * the controls name through their own constants. An id changed in a control without a matching
 * resource fails here, and the failure message prints the number of the missing cursor.
 */
#include <gtest/gtest.h>

#include "CDeleteWarningDialog.h"
#include "CMTImport3DLightWnd.h"
#include "CMTImport3DToneGradWnd.h"
#include "CMTImport3dDepthDlg.h"
#include "PK3DUIModule.h"
#include "win32/user.h"

using namespace PKTOOL;

TEST(Resources3DUI, EveryPointerAndTemplateTheControlsAskFor) {
  const int cursors[] = {CMTImport3dDepthWnd::kCursorPoint,      CMTImport3dDepthWnd::kCursorDelete,
                         CMTImport3DLightWnd::kCursorIdle,       CMTImport3DLightWnd::kCursorTurning,
                         CMTImport3DToneGradWnd::kCursorHandle,  CMTImport3DToneGradWnd::kCursorAdd};
  for (int id : cursors) EXPECT_NE(LoadCursorA(pk3DUIModule(), MAKEINTRESOURCEA(id)), nullptr) << id;
  EXPECT_NE(Load3DUITemplate(CMTImport3dDepthDlg::kTemplateId), nullptr);
  EXPECT_NE(Load3DUITemplate(CDeleteWarningDialog::kTemplateId), nullptr);
  EXPECT_EQ(Load3DUITemplate(791), nullptr);  // the render page's own template is not this library's
}
