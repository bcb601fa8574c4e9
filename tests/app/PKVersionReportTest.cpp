/*
 * Checks how a version report is built up: component paths are put in order, a path becomes a row
 * of text fields, and a header with two lists of rows becomes one exported text. The tests pass
 * their own paths and rows in and share no data, except that listing the loaded libraries looks at
 * the running test process itself. Labels are loaded from the program's string table by id, so the
 * export is compared with the same text the program would load.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "KxString.h"
#include "PKApp.h"
#include "PKVersionReport.h"
#include "PkScratchFolder.h"

namespace {

using PKTOOL::PKVersionReport;

std::string VersionTestText(uint32_t id) {
  KxString s;
  s.LoadStringA(id, 0, PKTOOL::pkAppModule());
  return s.GetStr();
}

TEST(VersionReport, ComponentsSortByGroupThenName) {
  std::vector<KxFilePath> files;
  for (const char* f : {"/x/zzz.so", "/x/libpkwNet.so", "/p/a.qfl", "/p/b.qsl", "/x/libqzwUtl.so", "/x/zlib.dll",
                        "/x/libpkwCmn.so", "/p/B.qsl"})
    files.push_back(KxFilePath(f));
  // The two .so names with a known prefix and the .dll lead, then come .qsl, .qfl and the
  // unmatched zzz.so. b.qsl goes in before B.qsl, so a sort that held them equal and kept the
  // input order would fail.
  PKVersionReport::SortComponents(files);
  std::vector<std::string> names;
  for (const KxFilePath& f : files) names.push_back(static_cast<const char*>(f));
  EXPECT_EQ(names, (std::vector<std::string>{"/x/libpkwCmn.so", "/x/libpkwNet.so", "/x/libqzwUtl.so", "/x/zlib.dll",
                                             "/p/B.qsl", "/p/b.qsl", "/p/a.qfl", "/x/zzz.so"}));
}

TEST(VersionReport, RowsShowVersionDateAndSizeOrNotAvailable) {
  const PKVersionReport::Row missing = PKVersionReport::MakeRow(KxFilePath("/nonexistent/pkw3DRX4.so"));
  EXPECT_STREQ(missing.name.GetStr(), "pkw3DRX4.so");
  EXPECT_STREQ(missing.version.GetStr(), "N/A");
  EXPECT_STREQ(missing.date.GetStr(), "N/A");
  EXPECT_STREQ(missing.size.GetStr(), "N/A");
  pktest::ScratchFolder folder;
  // The stream is a temporary, closed at the end of this statement, so all five bytes are on disk
  // before the size is read.
  std::ofstream(folder.File("plug.qsl")) << "12345";
  const PKVersionReport::Row row = PKVersionReport::MakeRow(KxFilePath(folder.File("plug.qsl").c_str()));
  EXPECT_STREQ(row.size.GetStr(), "5");
  EXPECT_TRUE(std::regex_match(row.date.GetStr(), std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d)"))) << row.date.GetStr();
  // This process has the program's libraries loaded and no system library is listed.
  std::vector<KxFilePath> loaded;
  PKVersionReport::ListLoadedLibraries(loaded);
  bool own = false;
  for (const KxFilePath& f : loaded) {
    const std::string p = static_cast<const char*>(f);
    EXPECT_EQ(p.rfind("/usr/lib", 0), std::string::npos) << p;
    own = own || p.find("libpkwCmn") != std::string::npos;
  }
  // Without this an empty list would pass the loop above.
  EXPECT_TRUE(own);
}

TEST(VersionReport, ExportListsHeaderMemoryAndBothLists) {
  PKVersionReport::Header h;
  h.programName = "PK_MAX";
  h.productVersion = "1.0";
  PKVersionReport::Row lib;
  lib.name = "libpkwCmn.so";
  lib.version = "1.0";
  lib.date = "2026/01/02 03:04";
  lib.size = "42";
  const std::string text = PKVersionReport::ExportText(h, {lib}, {});
  const std::string plugIns = VersionTestText(621);
  // With an empty label the last check would compare just the final line break and prove nothing.
  ASSERT_FALSE(plugIns.empty());
  EXPECT_EQ(text.rfind("PK_MAX\r\n" + VersionTestText(600) + "\t1.0\r\n", 0), 0u);
  EXPECT_NE(text.find(VersionTestText(620) + "\r\nlibpkwCmn.so\t1.0\t2026/01/02 03:04\t42\r\n"), std::string::npos);
  // No plug-in: the heading ends the file.
  EXPECT_EQ(text.substr(text.size() - plugIns.size() - 2), plugIns + "\r\n");
}

}  // namespace
