// KxFilePath text operations: joining, splitting, comparison, relative paths.
#include <gtest/gtest.h>

#include <string>

#include "KxFilePath.h"

namespace {

// Checks what KxFilePath makes of a path's characters; the paths are made up and need not exist on
// the disk. Each test builds a path from a literal, runs one operation and compares the resulting
// text. Some operations change the path itself, others fill a KxString, a caller's buffer or a
// second KxFilePath. The table-driven tests print the case's input when it fails, because the line
// number is the same for every row. This helper covers one append and returns a copy that outlives
// the local path.
std::string joined(const char* path, const char* element) {
  KxFilePath p(path);
  p += element;
  return static_cast<const char*>(p);
}

TEST(FilePathTest, AppendingOneElement) {
  EXPECT_EQ(joined("/a/", "/b/"), "/a/b");
  // An empty path still gets the separator, so appending a plain name to it gives an absolute
  // path.
  EXPECT_EQ(joined("", "b"), "/b");
  EXPECT_EQ(joined("/a", ""), "/a");
  EXPECT_EQ(joined("/", "b"), "/b");
  // Separators are trimmed only where the two parts meet and at the end; the one inside b/c stays.
  EXPECT_EQ(joined("/a//", "//b/c//"), "/a/b/c");
  KxFilePath win("/a");
  win.CatSubPathForWin("b\\c.txt");
  EXPECT_STREQ(win, "/a/b/c.txt");
  KxFilePath mac("/a");
  mac.CatSubPathForMac("b:c");
  EXPECT_STREQ(mac, "/a/b/c");
  // A double-byte character whose trail byte is '\' stays whole.
  KxFilePath dbcs("/a");
  dbcs.CatSubPathForWin("\x95\x5C");
  EXPECT_STREQ(dbcs, "/a/\x95\x5C");
}

TEST(FilePathTest, ComparisonDropsOneTrailingSeparatorAndIgnoresCase) {
  EXPECT_TRUE(KxFilePath("/A/") == KxFilePath("/a"));
  EXPECT_TRUE(KxFilePath("/a") == "/A");
  EXPECT_FALSE(KxFilePath("/a//") == KxFilePath("/a"));
  EXPECT_TRUE(KxFilePath("/a/b") != "/a/c");
}

TEST(FilePathTest, Splitting) {
  // The trailing separator does not count as an empty last name: every query below works on
  // name.tar.gz.
  KxFilePath p("/x/y/name.tar.gz/");
  KxString name, stem, ext;
  p.GetFileName(name);
  EXPECT_STREQ(name, "name.tar.gz");
  // The split is at the last dot, so "tar" stays in the stem and IsExtensionFile("tar") is false
  // below.
  p.GetNameAndExtension(stem, ext);
  EXPECT_STREQ(stem, "name.tar");
  EXPECT_STREQ(ext, "gz");
  // The name has 11 characters and needs 12 bytes with its terminator, so 8 are too few.
  char buf[8];
  EXPECT_FALSE(p.GetFileName(buf, sizeof buf));  // does not fit: empty, no overflow
  EXPECT_STREQ(buf, "");
  char e[16];
  // Null stands for the part that is not wanted.
  p.GetNameAndExtension(nullptr, e, sizeof e);
  EXPECT_STREQ(e, "gz");
  EXPECT_TRUE(p.IsExtensionFile("GZ"));
  EXPECT_FALSE(p.IsExtensionFile("tar"));
  KxFilePath folder;
  p.GetFolderPath(folder);
  EXPECT_STREQ(folder, "/x/y");
  folder.GetFolderPath(folder);  // in place
  EXPECT_STREQ(folder, "/x");
  folder.GetFolderPath(folder);
  EXPECT_STREQ(folder, "/");
  KxFilePath root;
  p.GetRootPath(root);
  EXPECT_STREQ(root, "/");
  // A leading dot starts the name and not an extension.
  KxFilePath(".hidden").GetNameAndExtension(stem, ext);
  EXPECT_STREQ(stem, ".hidden");
  EXPECT_STREQ(ext, "");
}

TEST(FilePathTest, ChangingNameAndExtension) {
  KxFilePath p("/d/page.pkd");
  p.ChangeExtension("tmp");
  EXPECT_STREQ(p, "/d/page.tmp");
  p.ChangeName("story");
  EXPECT_STREQ(p, "/d/story.tmp");
  // The extension may come with its dot or without it, as "tmp" did above; one dot results either
  // way.
  p.SetNameAndExtension("a", ".b");
  EXPECT_STREQ(p, "/d/a.b");
  // Replaces the whole last name, so the old extension goes too.
  p.SetFileName("other");
  EXPECT_STREQ(p, "/d/other");
}

TEST(FilePathTest, DelimiterHelpers) {
  char a[] = "//a/b//";
  // The text is shortened in place, which needs a writable array, and the number of removed
  // separators is returned.
  EXPECT_EQ(KxFilePath::DeleteFrontDelimiter(a), 2);
  EXPECT_STREQ(a, "a/b//");
  EXPECT_EQ(KxFilePath::DeleteBackDelimiter(a), 2);
  EXPECT_STREQ(a, "a/b");
  KxString s("a/b");
  KxFilePath::ConvertWinToMacSubPath(s);
  EXPECT_STREQ(s, "a:b");
  KxFilePath::ConvertMacToWinSubPath(s);
  EXPECT_STREQ(s, "a/b");
  KxString stored("..\\c\\d.txt");
  KxFilePath::FromStoredSeparators(stored);
  EXPECT_STREQ(stored, "../c/d.txt");
  KxFilePath::ToStoredSeparators(stored);
  EXPECT_STREQ(stored, "..\\c\\d.txt");
}

TEST(FilePathTest, SingleComponentNames) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"page0001", true}, {"a.b", true},    {"", false},        {".", false},
      {"..", false},      {"a/b", false},   {"a\\b", false},    {"../x", false},
      {"...", true},      {"\x95\x5C", true},  // trail byte '\' is not a separator
  };
  for (const auto& c : cases) EXPECT_EQ(KxFilePath::IsSingleComponent(c.name), c.ok) << c.name;
  EXPECT_FALSE(KxFilePath::IsSingleComponent(nullptr));
  // The longest accepted name has 255 bytes; this pair tests both sides of that limit.
  EXPECT_FALSE(KxFilePath::IsSingleComponent(std::string(256, 'a').c_str()));
  EXPECT_TRUE(KxFilePath::IsSingleComponent(std::string(255, 'a').c_str()));
}

TEST(FilePathTest, RelativePaths) {
  // Whole names are compared, ignoring case: /a/bc and /a/bd share only /a, although their texts
  // agree up to /a/b. Each base name left over adds one "../", so /a/b/c to /a gives "../../". A
  // base that is not absolute gives false and the target unchanged.
  const struct {
    const char* base;
    const char* target;
    const char* out;
    bool relative;
  } cases[] = {
      {"/a/b", "/a/c/d.txt", "../c/d.txt", true},
      {"/a", "/a/b/c", "b/c", true},
      {"/a/b/c", "/a", "../../", true},
      {"/a/b", "/a/b/", "", true},
      {"/a/bc", "/a/bd", "../bd", true},
      {"/a/b", "/a/bc", "../bc", true},
      {"/A/b", "/a/c", "../c", true},
      {"rel/a", "/a/b", "/a/b", false},
      {"", "/a/b", "/a/b", false},
  };
  for (const auto& c : cases) {
    KxString out;
    EXPECT_EQ(KxFilePath::MakeRelativePath(out, KxFilePath(c.base), KxFilePath(c.target)), c.relative)
        << c.base << " -> " << c.target;
    EXPECT_STREQ(out, c.out) << c.base << " -> " << c.target;
  }
}

TEST(FilePathTest, RebuildingRelativePaths) {
  // Both kinds of separator are accepted, and climbing with "../../" leaves no trailing separator.
  // Text that starts with '/' or ':' is taken as it is, and the result is false.
  const struct {
    const char* relative;
    const char* base;
    const char* out;
    bool rebuilt;
  } cases[] = {
      {"../c/d.txt", "/a/b", "/a/c/d.txt", true},
      {"..\\c\\d.txt", "/a/b", "/a/c/d.txt", true},
      {"b/c", "/a", "/a/b/c", true},
      {"../../", "/a/b/c", "/a", true},
      {"", "/a", "/a", true},
      {"/abs/x", "/a", "/abs/x", false},
      {":mac", "/a", ":mac", false},
  };
  for (const auto& c : cases) {
    KxFilePath p;
    EXPECT_EQ(p.RemakePath(c.relative, KxFilePath(c.base)), c.rebuilt) << c.relative;
    EXPECT_STREQ(p, c.out) << c.relative;
  }
  // Round trip.
  KxString rel;
  // Two names of the base are left after /p, so the text in between is ../../s/t.txt.
  KxFilePath::MakeRelativePath(rel, KxFilePath("/p/q/r"), KxFilePath("/p/s/t.txt"));
  KxFilePath back;
  back.RemakePath(rel, KxFilePath("/p/q/r"));
  EXPECT_STREQ(back, "/p/s/t.txt");
}

}  // namespace
