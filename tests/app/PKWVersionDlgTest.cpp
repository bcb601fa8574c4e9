// The version dialog run from Help > Version: its texts and lists, and the
// export file it writes for support requests.
#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>

#include "AppTestSupport.h"
#include "KxString.h"
#include "PKApp.h"
#include "PKAppPreferences.h"
#include "PKWVersionDlg.h"
#include "PkModalDriver.h"
#include "win32/commctrl.h"

namespace {

using PKTOOL::PKWVersionDlg;
using System = PKWVersionDlg::SystemVersion;

std::string Item(HWND dialog, int id) {
  char text[512] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The row travels in the message's wParam and the column in iSubItem. The buffer starts empty, so
// a cell the list does not fill in reads as "".
std::string Cell(HWND list, int row, int column) {
  char text[256] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)row, (LPARAM)&item);
  return text;
}

TEST(VersionDialogSystem, TheSystemNameFollowsPlatformVersionAndProduct) {
  struct Case {
    System v;
    const char* name;
  };
  // The fifth value tells whether the extended record was read: with 0 the product and suite after
  // it are ignored, so VER_SUITE_PERSONAL gives Home Edition with 1 but Professional with 0. In
  // 0x040A07CE the high word repeats version 4.10, and the low word 0x07CE is 1998. A combination
  // that is not recognised gives an empty name.
  const Case cases[] = {
      {{VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x040A07CE, 0, 0, 0, 0}, "Windows 98"},  // build 1998 in the low word
      {{VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222, 0, 0, 0, 0}, "Windows 98 SE"},
      {{VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1111, 0, 0, 0, 0}, ""},
      {{VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, 0, 0, 0, 0}, "Windows Me"},
      // Without the extended record the product is a workstation.
      {{VER_PLATFORM_WIN32_NT, 5, 0, 2195, 0, 3, 0, 0}, "Windows 2000 Professional"},
      {{VER_PLATFORM_WIN32_NT, 5, 0, 2195, 1, 3, 0, 0}, "Windows 2000 Server"},
      {{VER_PLATFORM_WIN32_NT, 5, 0, 2195, 1, 2, 0, 0}, ""},
      {{VER_PLATFORM_WIN32_NT, 5, 1, 2600, 1, 1, 0, 1}, "Windows XP Tablet PC Edition"},
      {{VER_PLATFORM_WIN32_NT, 5, 2, 3790, 1, 3, 0, 0}, "Windows XP"},
      {{VER_PLATFORM_WIN32_NT, 5, 1, 2600, 1, 1, VER_SUITE_PERSONAL, 0}, "Windows XP Home Edition"},
      {{VER_PLATFORM_WIN32_NT, 5, 1, 2600, 0, 0, VER_SUITE_PERSONAL, 0}, "Windows XP Professional"},
      {{VER_PLATFORM_WIN32_NT, 6, 0, 6000, 1, 1, 0, 0}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PKWVersionDlg::SystemName(c.v), c.name);
  }
}

class VersionDialog : public apptest::StartedApp {};

// The command runs the dialog modally, so the driver's steps are queued before it. The first
// copies what the controls show into locals, because the checks run after the dialog has closed.
TEST_F(VersionDialog, HelpVersionShowsTheProgramTheSystemAndTheComponents) {
  std::string name, system, servicePack;
  // -1 tells a step that never ran from a list that is empty.
  int rows = -1, plugIns = -1;
  std::string fourPlane[4], firstPlugIn;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    // The step reports false, not done, until a dialog holding the libraries list is up.
    if (!d || !GetDlgItem(d, PKWVersionDlg::kLibrariesId)) return false;
    char caption[64] = "";
    GetWindowTextA(d, caption, sizeof caption);
    EXPECT_EQ(pkAnsiToUtf8(caption), "版本信息");
    name = Item(d, PKWVersionDlg::kNameId);
    system = Item(d, PKWVersionDlg::kSystemId);
    servicePack = Item(d, PKWVersionDlg::kServicePackId);
    HWND libraries = GetDlgItem(d, PKWVersionDlg::kLibrariesId);
    rows = (int)SendMessageA(libraries, LVM_GETITEMCOUNT, 0, 0);
    plugIns = (int)SendMessageA(GetDlgItem(d, PKWVersionDlg::kPlugInsId), LVM_GETITEMCOUNT, 0, 0);
    firstPlugIn = Cell(GetDlgItem(d, PKWVersionDlg::kPlugInsId), 0, 0);
    // The view library is found by name, as its row is not fixed. If it is missing, the array
    // stays empty and the name check below fails.
    for (int r = 0; r < rows; ++r)
      if (Cell(libraries, r, 0) == "pkw3DRX4.so")
        for (int c = 0; c < 4; ++c) fourPlane[c] = Cell(libraries, r, c);
    return true;
  });
  driver.Press(IDOK);
  ASSERT_EQ(app->OnCommand(40001), 1);
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(name.find('/'), std::string::npos);  // the file name without its folder
  // The platform layer answers as the system the program was made for.
  EXPECT_EQ(system, "Windows XP Professional");
  EXPECT_EQ(servicePack, "Service Pack 2");
  EXPECT_GE(rows, 2);  // the program's libraries and the four-plane view library
  // The file-format plug-ins and the filter plug-in the program found in its PlugIn folder.
  EXPECT_EQ(plugIns, 6);
  EXPECT_EQ(firstPlugIn, "pkwBMP.qsl");
  // The four-plane view module is built beside the program: its file's date and size.
  EXPECT_EQ(fourPlane[0], "pkw3DRX4.so");
  // Empty rather than N/A, which is what a row shows for a file that does not exist.
  EXPECT_EQ(fourPlane[1], "");
  EXPECT_NE(fourPlane[2], "N/A");
  // atol gives 0 for text that is not a number, so N/A fails here too.
  EXPECT_GT(std::atol(fourPlane[3].c_str()), 0);
}

// The export is called from a driver step, while the dialog is open inside DoModal. The file is
// read back after OK has closed it.
TEST_F(VersionDialog, TheExportHoldsTheHeaderTheMemoryAndBothListsAndReplacesTheFileInOneStep) {
  const std::string folder = runtime.Path() + "/export";
  mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/version.txt";
  {
    // The inner block closes the stream, so the old text is on disk before the export replaces it.
    std::ofstream old(path);
    old << "old contents";
  }
  // Set before the dialog opens: the 40 has to come back as "40 %" in the line labelled by string
  // 613.
  app->GetPreferences().MemoryAllocateProcess = 1;
  app->GetPreferences().MemoryAllocatePercent = 40;
  PKWVersionDlg dialog;
  PkModalDriver driver;
  driver.Then([&](HWND d) {
    if (!d || !GetDlgItem(d, PKWVersionDlg::kLibrariesId)) return false;
    dialog.ExportTo(KxFilePath(path.c_str()));
    return true;
  });
  driver.Press(IDOK);
  dialog.DoModal(frame);

  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Gives the first line that begins with start, without its line break, or "" if there is none.
  // The search includes the break before the line, so the very first line of the file is not
  // found. In "A\r\nB\t1\r\n" a search for "B" has at = 1, begins at 3, finds the next break at 6
  // and takes 6 - 1 - 2 = 3 characters: "B\t1".
  auto lineOf = [&](const std::string& start) {
    const size_t at = text.find("\r\n" + start);
    return at == std::string::npos ? std::string() : text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
  };
  auto label = [](unsigned id) {
    KxString s;
    s.LoadStringA(id, 0, PKTOOL::pkAppModule());
    return std::string(s.GetStr());
  };
  EXPECT_EQ(text.find("old contents"), std::string::npos);
  EXPECT_EQ(lineOf(label(601)), label(601) + "\tWindows XP Professional");
  EXPECT_EQ(lineOf(label(602)), label(602) + "\tService Pack 2");
  EXPECT_EQ(lineOf(label(611)), label(611) + "\t" + label(612));  // no swap folder of the user's
  EXPECT_EQ(lineOf(label(613)), label(613) + "\t40 %");
  const std::string fourPlane = lineOf("pkw3DRX4.so");
  // Two tabs in a row are the empty version column between name and date.
  EXPECT_EQ(fourPlane.rfind("pkw3DRX4.so\t\t", 0), 0u) << fourPlane;
  EXPECT_EQ(fourPlane.find("N/A"), std::string::npos) << "the module is built beside the program";
  // The plug-ins' heading and then one row for each file-format plug-in.
  const std::string plugInHeading = "\r\n" + label(621) + "\r\n";
  const size_t heading = text.find(plugInHeading);
  ASSERT_NE(heading, std::string::npos);
  // Eleven characters are the ten of the name and the tab after it, so the first row must follow
  // the heading directly.
  EXPECT_EQ(text.substr(heading + plugInHeading.size(), 11), "pkwBMP.qsl\t");
  for (const char* module : {"pkwJPEG.qsl", "pkwPNG.qsl", "pkwTGA.qsl"}) EXPECT_GT(text.find(module), heading);
  // Nothing but the file is left in its folder.
  int entries = 0;
  // Names beginning with a dot, "." and ".." among them, are not counted. If the folder cannot be
  // opened the count stays 0 and the check fails.
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
