// The version dialog's component order (rank, then name with case) and the stored
// file path of list entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKComponentFileOrder.h"
#include "PKStoredFilePath.h"

using namespace PKTOOL;

namespace {

TEST(ComponentFileOrder, RanksByExtensionFirstThenPrefixThenName) {
  const struct {
    const char* path;
    int rank;
  } cases[] = {
      {"/bin/pkwCmn.dll", 0},     {"/bin/PKWCMN.DLL", 0},      {"/lib/libpkwNet.so", 0}, {"/bin/qzwUtl.dll", 1},
      {"/bin/QzWDib.dll", 1},     {"/bin/zlib.dll", 2},        {"/bin/ZLIB.DLL", 2},     {"/bin/ijl15.dll", 2},
      {"/bin/zlib1.dll", 5},      {"/PlugIn/pkwPNG.qsl", 3},   {"/PlugIn/a.QSL", 3},     {"/PlugIn/pkwSample.qfl", 4},
      {"/PlugIn/other.qfl", 4},   {"/bin/pk", 5},              {"/bin/readme.txt", 5},   {"/bin/libpkLayers.so", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(GetComponentFileRank(KxFilePath(c.path)), c.rank) << c.path;
}

int Before(const char* a, const char* b) {
  const KxFilePath fa(a), fb(b);
  const KxFilePath* pa = &fa;
  const KxFilePath* pb = &fb;
  return CompareComponentFiles(&pa, &pb);
}

TEST(ComponentFileOrder, ComparesRankThenNameWithCase) {
  EXPECT_EQ(Before("/x/pkwBMP.dll", "/x/pkwCmn.dll"), 1);
  EXPECT_EQ(Before("/x/pkwCmn.dll", "/x/pkwBMP.dll"), 0);
  // Upper-case letters compare lower than lower-case ones.
  EXPECT_EQ(Before("/x/Zeta.txt", "/x/alpha.txt"), 1);
  EXPECT_EQ(Before("/x/alpha.txt", "/x/Zeta.txt"), 0);
  // A lower rank goes first whatever the names.
  EXPECT_EQ(Before("/x/zzz.qsl", "/x/aaa.qfl"), 1);
  EXPECT_EQ(Before("/x/qzwUtl.dll", "/x/pkwCmn.dll"), 0);
  // A name that is a prefix of the other compares lower.
  EXPECT_EQ(Before("/x/abc", "/x/abcd"), 1);
  // The same name in two folders: neither goes first.
  EXPECT_EQ(Before("/a/pkwCmn.dll", "/b/pkwCmn.dll"), 0);
  EXPECT_EQ(Before("/b/pkwCmn.dll", "/a/pkwCmn.dll"), 0);
}

TEST(ComponentFileOrder, DoubleByteCharactersCompareAsOneValue) {
  // "\xB0\x41" is one character (lead 0xB0, trail 'A'): its trail byte is not
  // case-folded, so it does not start with "pkw" in any case and is no prefix match.
  EXPECT_EQ(GetComponentFileRank(KxFilePath("/x/\xB0\x41pkw.dll")), 5);
  // A double-byte character (0xB041) compares above every single byte.
  EXPECT_EQ(Before("/x/z.txt", "/x/\xB0\x41.txt"), 1);
  EXPECT_EQ(Before("/x/\xB0\x41.txt", "/x/\xB0\x42.txt"), 1);
}

TEST(StoredFilePath, CopiesTheEntrysTextAsItStands) {
  PKStoredPathEntry entry;
  EXPECT_STREQ(static_cast<const char*>(GetStoredFilePath(entry)), "");
  entry.path = "/data/templates/../B4 page/";
  const KxFilePath path = GetStoredFilePath(entry);
  EXPECT_STREQ(static_cast<const char*>(path), "/data/templates/../B4 page/");
  EXPECT_STREQ(entry.path.GetStr(), "/data/templates/../B4 page/");
}

}  // namespace
