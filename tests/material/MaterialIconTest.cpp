// Icons of materials and material folders made through the program's BMP
// file-format plug-in: the folder icon made from an image file, image
// materials with their icons, and the fallbacks for icons that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKMaterial.h"
#include "PKServices.h"
#include "PkImagePool.h"
#include "PkScratchFolder.h"
#include "win32/gdi.h"

namespace {

using namespace PKTOOL;
using ImagePtr = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;

// An application host that has the program's file-format plug-ins.
struct PlugInHost : PKAppHost {
  PKFPIManager formats;
  PKFPIManager* GetFileFormatPlugIns() override { return &formats; }
};

class MaterialIconTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    ASSERT_FALSE(scratch.Path().empty());
    host.formats.Scan(KxFilePath((std::string(PK_BINARY_DIR) + "/PlugIn").c_str()));
    bmp = host.formats.FindModuleForFile(KxFilePath("x.bmp"), kPKFPICanImport | kPKFPICanExport);
    if (!bmp) GTEST_SKIP() << "the BMP plug-in is not built";
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.app = &host; }));
  }
  // A w x h 24-bit BMP, white with a black rectangle over all of it.
  KxFilePath BlackBmp(const std::string& name, int w, int h) {
    ImagePtr image(KxVOffscreen::CreateOffscreen(24), &KxVOffscreen::DeleteOffscreen);
    image->Create(kxGetVirtualMemory(), w, h, 600.0);
    image->RectFill(KxRect(0, 0, w, h), 0, 0x00000000u);
    KxFilePath path((scratch.File(name)).c_str());
    EXPECT_EQ(bmp->Export(image.get(), path, 600.0, 0), 1);
    return path;
  }
  static bool Dark(KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return (image->Get24BitColor() & 0xFF) < 128;
  }

  pktest::ScratchFolder scratch{"materialicon"};
  PlugInHost host;
  PKFPIModule* bmp = nullptr;
  std::unique_ptr<PKServicesScope> scope;
};

TEST_F(MaterialIconTest, FolderIconsKeepExactSizesCentreSmallAndFitLargePictures) {
  {
    ImagePtr exact(MakeThumbnailFromImageFile(BlackBmp("exact.bmp", 58, 58)), &KxVOffscreen::DeleteOffscreen);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->GetWidth(), 58);
    EXPECT_TRUE(Dark(exact.get(), 0, 0));
    EXPECT_TRUE(Dark(exact.get(), 57, 57));
  }
  {
    // 57 x 40 is copied unscaled to (0, 9).
    ImagePtr small(MakeThumbnailFromImageFile(BlackBmp("small.bmp", 57, 40)), &KxVOffscreen::DeleteOffscreen);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(small->GetWidth(), 58);
    ASSERT_EQ(small->GetHeight(), 58);
    EXPECT_TRUE(Dark(small.get(), 0, 9));
    EXPECT_TRUE(Dark(small.get(), 56, 48));
    EXPECT_FALSE(Dark(small.get(), 0, 8));
    EXPECT_FALSE(Dark(small.get(), 57, 9));
    EXPECT_FALSE(Dark(small.get(), 56, 49));
  }
  {
    // 300 x 100 is scaled to the full width and centred upright.
    ImagePtr wide(MakeThumbnailFromImageFile(BlackBmp("wide.bmp", 300, 100)), &KxVOffscreen::DeleteOffscreen);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->GetWidth(), 58);
    EXPECT_TRUE(Dark(wide.get(), 0, 29));
    EXPECT_TRUE(Dark(wide.get(), 57, 29));
    EXPECT_FALSE(Dark(wide.get(), 29, 0));
    EXPECT_FALSE(Dark(wide.get(), 29, 57));
  }
  // A file no plug-in reads gives none.
  std::ofstream(scratch.File("notes.txt")) << "text";
  EXPECT_EQ(MakeThumbnailFromImageFile(KxFilePath(scratch.File("notes.txt").c_str())), nullptr);
}

TEST_F(MaterialIconTest, ImageFilesBecomeImageMaterialsWithAFittedIcon) {
  const KxFilePath picture = BlackBmp("tall.bmp", 20, 200);
  EXPECT_EQ(GetMaterialKindOfFile(picture), kMaterialImage);
  std::filesystem::create_directories(scratch.File("lib"));
  PKMaterial m;
  ASSERT_EQ(m.CreateFromFile(KxFilePath(scratch.File("lib").c_str()), picture, nullptr), 0);
  EXPECT_EQ(m.GetKind(), kMaterialImage);
  EXPECT_STREQ(m.GetName().GetStr(), "tall.bmp");
  ASSERT_TRUE(m.GetIconPath().IsExistence());
  ImagePtr image(m.OpenImage(), &KxVOffscreen::DeleteOffscreen);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetHeight(), 200);

  // The list bitmap is the 58 x 58 icon; an icon that cannot be read falls back
  // to the file's shell icon, still 58 x 58.
  for (bool damaged : {false, true}) {
    if (damaged) std::ofstream(static_cast<const char*>(m.GetIconPath())) << "not a JPEG";
    HBITMAP bitmap = m.GetIconBitmap();
    ASSERT_NE(bitmap, nullptr) << damaged;
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, kMaterialIconEdge);
    EXPECT_EQ(info.bmHeight, kMaterialIconEdge);
    DeleteObject(bitmap);
  }
}

TEST_F(MaterialIconTest, FolderIconsComeFromTheChosenImageOrTheDefaultPicture) {
  std::filesystem::create_directories(scratch.File("lib/people"));
  PKMaterialFolder folder;
  ASSERT_TRUE(folder.Open(KxFilePath(scratch.File("lib/people").c_str()), 0));
  EXPECT_TRUE(folder.GetIconPath().IsEmpty());
  HBITMAP fallback = folder.GetIconBitmap();
  ASSERT_NE(fallback, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(fallback, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, kMaterialIconEdge);
  DeleteObject(fallback);

  folder.SetIconFromImageFile(BlackBmp("face.bmp", 120, 120));
  ASSERT_TRUE(folder.GetIconPath().IsExistence());
  PKMaterialFolder reopened;
  ASSERT_TRUE(reopened.Open(folder.GetPath(), 0));
  EXPECT_TRUE(reopened.GetIconPath() == folder.GetIconPath());
}

}  // namespace
