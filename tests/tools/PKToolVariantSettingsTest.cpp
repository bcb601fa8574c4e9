#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../view/DocWindowFakes.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKCustombrushParam.h"
#include "PKJpegImage.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolParam.h"
#include "PKToolService.h"
#include "PKToolSettingDialog.h"
#include "PKToolVariant.h"
#include "PkScratchFolder.h"
#include "win32/gdi.h"

namespace tooltest {
namespace {

using namespace PKTOOL;

PKTool* MakeAnyTool(int) { return new PKTool(0); }

// Answers the setting dialog from the test's script and keeps the names it
// was shown.
struct ScriptedDialog : PKToolSettingDialog {
  int ok = 1;
  PKToolSettingAnswer reply;
  std::vector<std::string> shown;
  std::vector<int> shownStyles;
  int Run(int, PKToolSettingAnswer& answer) override {
    shown.push_back(answer.name.GetStr());
    shownStyles.push_back(answer.style);
    if (!ok) return 0;
    answer = reply;
    return 1;
  }
};

class ToolVariantTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    service = std::make_unique<PKToolService>(std::make_unique<PKToolManager>(&MakeAnyTool));
    service->SetSettingDialog(&dialog);
    wiring = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.toolHost = service.get(); }));
    root = KxFilePath(scratch.Path().c_str());
    manager().SetToolRoots(root, KxFilePath());
    pen = manager().CreateTool(15);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(pen->GetParam()->GetVariant(), nullptr);
  }
  void TearDown() override {
    wiring.reset();
    service.reset();
  }
  PKToolManager& manager() { return service->GetManager(); }
  PKToolVariant& variant() { return *pen->GetParam()->GetVariant(); }
  KxFilePath Folder() {
    KxFilePath folder;
    pen->GetParam()->GetSettingsPath().GetFolderPath(folder);
    return folder;
  }
  std::string KindName() {
    KxString name;
    GetToolKindDisplayName(name, 15, kToolKindWantName);
    return name.GetStr();
  }

  pktest::ScratchFolder scratch;
  ScriptedDialog dialog;
  std::unique_ptr<PKToolService> service;
  std::unique_ptr<PKServicesScope> wiring;
  KxFilePath root;
  PKTool* pen = nullptr;
};

// A new setting is proposed under the kind's name and 1, written to a new
// numbered file, and becomes a tool of its own; the current record keeps its
// name and file.
TEST_F(ToolVariantTest, SaveAsNewSettingMakesAToolFromANewFile) {
  const KxFilePath ownPath = pen->GetParam()->GetSettingsPath();
  dialog.reply.name = "Thin";
  PKTool* made = variant().SaveAsNewSetting(Folder());
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0], KindName() + " 1");
  EXPECT_NE(made, pen);
  EXPECT_EQ(manager().GetToolCount(), 2);
  EXPECT_STREQ(made->GetParam()->GetSettingName().GetStr(), "Thin");
  EXPECT_TRUE(made->GetParam()->GetSettingsPath().IsExistence());
  EXPECT_EQ(pen->GetParam()->GetSettingsPath(), ownPath);
  EXPECT_STRNE(pen->GetParam()->GetSettingName().GetStr(), "Thin");
  // The next proposal skips the name in use.
  dialog.reply.name = "Other";
  ASSERT_NE(variant().SaveAsNewSetting(Folder()), nullptr);
  EXPECT_EQ(dialog.shown[1], KindName() + " 1");
}

// Saving under an existing name asks; No creates nothing and writes no icon
// even when an icon was picked; cancel creates nothing either.
TEST_F(ToolVariantTest, ExistingNameAnsweredNoCreatesNothing) {
  dialog.reply.name = "Thin";
  ASSERT_NE(variant().SaveAsNewSetting(Folder()), nullptr);
  const int tools = manager().GetToolCount();

  pktest::AlertScript alerts({IDNO});
  dialog.reply.iconFile = KxFilePath((scratch.Path() + "/picked.jpg").c_str());
  EXPECT_EQ(variant().SaveAsNewSetting(Folder()), nullptr);
  EXPECT_EQ(alerts.Asked(), 1);
  EXPECT_EQ(manager().GetToolCount(), tools);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Path()))
    EXPECT_NE(entry.path().extension(), ".jpg") << entry.path();

  dialog.ok = 0;
  EXPECT_EQ(variant().SaveAsNewSetting(Folder()), nullptr);
  EXPECT_EQ(manager().GetToolCount(), tools);
}

// Renaming to another setting's name keeps the old name and says so;
// renaming to its own name is accepted.
TEST_F(ToolVariantTest, EditInfoRefusesAnotherSettingsName) {
  dialog.reply.name = "Thin";
  PKTool* thin = variant().SaveAsNewSetting(Folder());
  ASSERT_NE(thin, nullptr);
  PKToolVariant* thinVariant = thin->GetParam()->GetVariant();
  ASSERT_NE(thinVariant, nullptr);

  pktest::AlertScript alerts({IDOK});
  pen->GetParam()->SetSettingName("Bold");
  dialog.reply.name = "Thin";
  EXPECT_EQ(variant().EditInfo(), 1);
  EXPECT_EQ(alerts.Asked(), 1);
  EXPECT_STREQ(pen->GetParam()->GetSettingName().GetStr(), "Bold");

  dialog.reply.name = "Thin";
  EXPECT_EQ(thinVariant->EditInfo(), 1);
  EXPECT_EQ(alerts.Asked(), 1);
  dialog.reply.name = "Fine";
  EXPECT_EQ(thinVariant->EditInfo(), 1);
  EXPECT_STREQ(thin->GetParam()->GetSettingName().GetStr(), "Fine");
  dialog.ok = 0;
  EXPECT_EQ(thinVariant->EditInfo(), 0);
  EXPECT_STREQ(thin->GetParam()->GetSettingName().GetStr(), "Fine");
}

// A custom brush saved with a chosen style is saved in that style while the
// current brush keeps its own; "the current settings" keep the style. Editing
// shows the setting's style and takes the chosen one.
TEST_F(ToolVariantTest, CustomBrushStyleIsSavedAndEdited) {
  PKTool* brush = manager().CreateTool(kToolKindCustombrush);
  ASSERT_NE(brush, nullptr);
  auto* param = dynamic_cast<PKCustombrushParam*>(brush->GetParam());
  ASSERT_NE(param, nullptr);
  ASSERT_NE(param->GetVariant(), nullptr);
  param->brushStyle = PKCustombrushParam::kStyleStamp;
  KxFilePath folder;
  param->GetSettingsPath().GetFolderPath(folder);
  struct Case {
    const char* name;
    int chosen, saved;
  } cases[] = {{"Inked", PKCustombrushParam::kStylePen, PKCustombrushParam::kStylePen},
               {"Same", 0, PKCustombrushParam::kStyleStamp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.reply.name = c.name;
    dialog.reply.style = c.chosen;
    PKTool* made = param->GetVariant()->SaveAsNewSetting(folder);
    ASSERT_NE(made, nullptr);
    auto* saved = dynamic_cast<PKCustombrushParam*>(made->GetParam());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->brushStyle, c.saved);
    EXPECT_EQ(param->brushStyle, PKCustombrushParam::kStyleStamp);
  }
  dialog.reply.name = param->GetSettingName();
  dialog.reply.style = PKCustombrushParam::kStyleAirbrush;
  EXPECT_EQ(param->GetVariant()->EditInfo(), 1);
  EXPECT_EQ(dialog.shownStyles.back(), PKCustombrushParam::kStyleStamp);
  EXPECT_EQ(param->brushStyle, PKCustombrushParam::kStyleAirbrush);
}

// The icon bitmap: 32 x 32 for a size below 1; other sizes take the nearest
// source pixel, so a 64 x 16 bitmap repeats columns and an 8 x 8 one skips
// them. The picture has a red left half and a blue right half, flat in
// JPEG's blocks.
TEST_F(ToolVariantTest, IconBitmapSizes) {
  KxVOffscreen* picture = KxVOffscreen::CreateOffscreen(24);
  picture->Create(kxGetVirtualMemory(), 32, 32, 600.0);
  picture->RectFill(KxRect(0, 0, 16, 32), 0, 0x0000ffu);
  picture->RectFill(KxRect(16, 0, 32, 32), 0, 0xff0000u);
  KxString iconName;
  GetSettingIconFileName(iconName, *pen->GetParam());
  KxFilePath iconPath = Folder();
  iconPath += iconName;
  WriteOffscreenAsJpegFile(iconPath, 0, picture, 100);
  KxVOffscreen::DeleteOffscreen(picture);
  variant().SetIconPath(iconPath);

  struct Case {
    int w, h, outW, outH;
  };
  for (const Case c : {Case{0, 0, 32, 32}, Case{64, 16, 64, 16}, Case{8, 8, 8, 8}}) {
    HBITMAP bitmap = variant().GetIconBitmap(c.w, c.h);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib;
    ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, c.outW);
    EXPECT_EQ(dib.dsBm.bmHeight, c.outH);
    const uint8_t* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
    for (int x = 0; x < c.outW; ++x) {
      const uint8_t* px = bits + x * 3;  // the bottom row
      const int source = x * 32 / c.outW;
      // JPEG's chroma upsampling softens the two columns either side of the edge.
      if (source >= 14 && source < 18) continue;
      const bool left = source < 16;
      EXPECT_NEAR(px[2], left ? 255 : 0, 8) << x;  // red
      EXPECT_NEAR(px[0], left ? 0 : 255, 8) << x;  // blue
    }
    DeleteObject(bitmap);
  }
}

// Rows map the same way, and the bitmap is stored bottom-up: a picture with a
// red top half and a blue bottom half gives red in the bitmap's last rows in
// memory and blue in its first, at every height.
TEST_F(ToolVariantTest, IconBitmapRowsComeFromTheirPlaceInThePicture) {
  KxVOffscreen* picture = KxVOffscreen::CreateOffscreen(24);
  picture->Create(kxGetVirtualMemory(), 32, 32, 600.0);
  picture->RectFill(KxRect(0, 0, 32, 16), 0, 0x0000ffu);
  picture->RectFill(KxRect(0, 16, 32, 32), 0, 0xff0000u);
  KxString iconName;
  GetSettingIconFileName(iconName, *pen->GetParam());
  KxFilePath iconPath = Folder();
  iconPath += iconName;
  WriteOffscreenAsJpegFile(iconPath, 0, picture, 100);
  KxVOffscreen::DeleteOffscreen(picture);
  variant().SetIconPath(iconPath);
  for (const int h : {64, 20, 8}) {
    HBITMAP bitmap = variant().GetIconBitmap(16, h);
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib;
    ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib));
    ASSERT_EQ(dib.dsBm.bmHeight, h);
    const uint8_t* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
    for (int y = 0; y < h; ++y) {
      const int source = y * 32 / h;
      if (source >= 14 && source < 18) continue;  // softened by JPEG at the edge
      const bool top = source < 16;
      const uint8_t* px = bits + static_cast<size_t>(h - 1 - y) * dib.dsBm.bmWidthBytes + 8 * 3;
      EXPECT_NEAR(px[2], top ? 255 : 0, 8) << h << " row " << y;  // red
      EXPECT_NEAR(px[0], top ? 0 : 255, 8) << h << " row " << y;  // blue
    }
    DeleteObject(bitmap);
  }
}

}  // namespace
}  // namespace tooltest
