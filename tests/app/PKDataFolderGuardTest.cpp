#include <gtest/gtest.h>

#include "PKDataFolderGuard.h"

namespace {

using PKTOOL::PKDataFolderGuard;

TEST(DataFolderGuard, OnlyOrdinaryUserFoldersMayBeReset) {
  const KxFilePath install("/opt/pkmax"), home("/home/ann");
  const struct {
    const char* folder;
    bool resettable;
  } cases[] = {
      {"/home/ann/.local/share/pkmax/Settings", true},
      {"/home/ann/Documents/PK", true},
      {"/srv/pkdata", true},
      {"/usrdata/pk", true},        // whole components: not /usr
      {"/opt/pkmax2/Settings", true},
      {"/", false},
      {"/usr", false},
      {"/usr/share/pk", false},
      {"/etc/pk", false},
      {"/home/ann", false},         // the home folder itself
      {"/home/ann/", false},
      {"/home", false},             // above it
      {"/home/ann/x/..", false},
      {"/opt/pkmax", false},        // the install folder
      {"/opt/pkmax/Settings", false},
      {"/opt", false},
      {"relative/Settings", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PKDataFolderGuard::IsResettable(KxFilePath(c.folder), install, home), c.resettable) << c.folder;
  // Without a known home or install folder the others still hold.
  EXPECT_FALSE(PKDataFolderGuard::IsResettable(KxFilePath("/"), KxFilePath(), KxFilePath()));
  EXPECT_TRUE(PKDataFolderGuard::IsResettable(KxFilePath("/srv/pk"), KxFilePath(), KxFilePath()));
}

}  // namespace
