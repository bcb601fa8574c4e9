// The plug-ins at start-up: the file-format plug-ins found in the program's PlugIn folder,
// the module named "COMMON" dropped, and a folder without any told to the user, who goes
// on without; the filter plug-ins of the same folder, listed in the Filter menu.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxMenu.h"
#include "PKApp.h"
#include "win32/user_menu.h"

namespace {

namespace fs = std::filesystem;

class AppPlugIns : public apptest::StartedApp {
protected:
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    PKFPIManager& formats = app->GetFPIManager();
    for (int i = 0; i < formats.CountModules(0); ++i) names.push_back(formats.GetModule(i, 0)->GetFormatName().GetStr());
    return names;
  }
  // Loads the plug-ins again from a folder of the test modules named.
  void LoadModules(const std::vector<std::string>& modules) {
    const fs::path folder = m_scratch.File("prefix/PlugIn");
    fs::create_directories(folder);
    for (const std::string& m : modules)
      fs::copy_file(std::string(PK_BINARY_DIR) + "/test_modules/fpi/" + m + ".qsl", folder / (m + ".qsl"));
    app->LoadPlugIns(KxFilePath(folder.c_str()));
  }
};

TEST_F(AppPlugIns, TheProgramsFormatsAreListedAtStartSortedByName) {
  EXPECT_EQ(Names(), (std::vector<std::string>{"BMP", "JPEG", "PNG", "Photoshop", "Targa"}));
  EXPECT_TRUE(apptest::Alerts().empty());
  KxString filter;
  ASSERT_TRUE(app->GetFPIManager().BuildFileFilter(filter, 1, 1, '|'));
  EXPECT_NE(pkAnsiToUtf8(filter.GetStr()).find("全部图像文件|*.bmp;*.dib;*.jpg;*.jpe;*.jpeg;*.png;*.tga|"),
            std::string::npos);
}

TEST_F(AppPlugIns, TheCommonModuleIsNotAFormat) {
  LoadModules({"common", "cancel"});
  EXPECT_EQ(Names(), std::vector<std::string>{"Cancel"});
  EXPECT_TRUE(apptest::Alerts().empty());
}

TEST_F(AppPlugIns, NoPlugInsAreToldAndTheProgramGoesOn) {
  LoadModules({"badinit", "nofactory"});
  EXPECT_TRUE(Names().empty());
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0], "没有发现插件！\n请确认是否已经正确安装！");
  EXPECT_EQ(app->IsInitialized(), 1);
}

// A plug-in file or folder that another user could change is not loaded: one
// message names what was refused (a file, or the folder that holds several),
// each once, and the other plug-ins load as before.
TEST_F(AppPlugIns, PlugInsOtherUsersCanChangeAreRefusedWithOneMessage) {
  const fs::path folder = m_scratch.File("prefix/PlugIn");
  fs::create_directories(folder / "open");
  fs::copy_file(std::string(PK_BINARY_DIR) + "/test_modules/fpi/cancel.qsl", folder / "cancel.qsl");
  fs::copy_file(std::string(PK_BINARY_DIR) + "/test_modules/fpi/recorder.qsl", folder / "writable.qsl");
  fs::copy_file(std::string(PK_BINARY_DIR) + "/test_modules/fpi/throws.qsl", folder / "open" / "a.qsl");
  fs::copy_file(std::string(PK_BINARY_DIR) + "/test_modules/fpi/recorder.qsl", folder / "open" / "b.qsl");
  fs::copy_file(std::string(PK_BINARY_DIR) + "/PlugIn/pkwSampleFilter.qfl", folder / "open" / "filter.qfl");
  chmod((folder / "writable.qsl").c_str(), 0775);
  chmod((folder / "open").c_str(), 0777);
  app->LoadPlugIns(KxFilePath(folder.c_str()));
  app->LoadFilterPlugIns(KxFilePath(folder.c_str()));
  EXPECT_EQ(Names(), std::vector<std::string>{"Cancel"});
  EXPECT_EQ(app->GetLPIManager().GetModuleCount(), 0);
  ASSERT_EQ(apptest::Alerts().size(), 1u);
  EXPECT_EQ(apptest::Alerts()[0],
            "以下插件没有载入，因为其他用户也能改写它们的文件或文件夹：\nPlugIn/open\nPlugIn/writable.qsl\n"
            "请确认是否已经正确安装！");
  // Put right, they load.
  chmod((folder / "writable.qsl").c_str(), 0755);
  chmod((folder / "open").c_str(), 0755);
  apptest::Alerts().clear();
  app->LoadPlugIns(KxFilePath(folder.c_str()));
  app->LoadFilterPlugIns(KxFilePath(folder.c_str()));
  EXPECT_EQ(Names().size(), 4u);
  EXPECT_EQ(app->GetLPIManager().GetModuleCount(), 1);
  EXPECT_TRUE(apptest::Alerts().empty());
}

TEST_F(AppPlugIns, TheSampleFilterIsFoundAndListedInTheFilterMenu) {
  ::PKLPIModule* sample = app->GetLPIManager().FindModule(30001, 2);
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(app->FindPlugInModule(30001), sample);
  KxMenu bar;
  bar.LoadMenuA(581, 1, PKTOOL::pkAppModule());
  HMENU filter = ::GetSubMenu(bar, 0);
  ASSERT_NE(filter, nullptr);
  const int own = ::GetMenuItemCount(filter);
  for (int round = 0; round < 2; ++round) {
    app->BuildFilterMenu(filter);
    ASSERT_EQ(::GetMenuItemCount(filter), own + 2);  // a separator and the "Sample" category
    char text[64] = {};
    ::GetMenuStringA(filter, own + 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Sample");
    HMENU items = ::GetSubMenu(filter, own + 1);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(::GetMenuItemID(items, 0), 27000u);
  }
  EXPECT_EQ(sample->GetCommandId(), 27000);
}

}  // namespace
