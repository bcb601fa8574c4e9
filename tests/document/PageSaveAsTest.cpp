// The page save-as dialog laying out a page folder, with the dialog faked.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <memory>

#include "PageFileFixture.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVirtualMemory.h"
#include "PKPageDocument.h"
#include "PKPageFileServices.h"
#include "PKServices.h"

using namespace PKTOOL;

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

class FakeSaveAs : public PKPageFileServices {
 public:
  int RunSaveAsDialog(int flags, double, KxString& name, KxFilePath& folder, int& saveAsCopy, int& older) override {
    shownFlags = flags;
    offeredName = name.GetStr();
    if (!newName.empty()) name = newName.c_str();
    folder = KxFilePath(target.c_str());
    saveAsCopy = copy;
    older = olderFormat;
    return answer;
  }
  int answer = kIdOk;
  int shownFlags = 0;
  std::string offeredName, newName, target;
  int copy = 0, olderFormat = 0;
};

class PageSaveAsTest : public pagetest::PageFileFixture<FakeSaveAs> {};

TEST_F(PageSaveAsTest, SaveAsDialogLaysOutAPageFolder) {
  fake_.target = dir_;
  PKPageDocument doc;
  KxFilePath path;
  ASSERT_EQ(doc.FileSaveDialog(path, 0), kIdOk);
  const std::string base = "\xD2\xB3\xC3\xE6\xCE\xC4\xBC\xFE";  // "页面文件" in code page 936
  EXPECT_EQ(fake_.shownFlags, 2);
  EXPECT_EQ(fake_.offeredName, base);
  EXPECT_STREQ(static_cast<const char*>(path), (dir_ + "/" + base + "/" + base + ".qpg").c_str());
  KxFilePath pageFolder;
  path.GetFolderPath(pageFolder);
  EXPECT_TRUE(pageFolder.IsExistence());
  EXPECT_EQ(doc.GetSaveMode(), 0);

  // The default name is taken: the next numbered one is offered. A copy in
  // the older format sets the copy mode and version 768.
  fake_.copy = 1;
  fake_.olderFormat = 1;
  ASSERT_EQ(doc.FileSaveDialog(path, 1), kIdOk);
  EXPECT_EQ(fake_.shownFlags, 4098);
  EXPECT_EQ(fake_.offeredName, base + "01");
  EXPECT_EQ(doc.GetSaveMode(), KxDocument::kCopySave);
  EXPECT_EQ(doc.GetSerializeVersion(), 768);
  EXPECT_EQ(fake_.saveAsCopyChoice, 1);

  // A name is one path component: it can never lead out of the chosen folder.
  fake_.newName = "../escape";
  EXPECT_THROW(doc.FileSaveDialog(path, 0), KxException);
  EXPECT_FALSE(KxFilePath((dir_ + "/../escape").c_str()).IsExistence());
  fake_.answer = kIdCancel;
  EXPECT_EQ(doc.FileSaveDialog(path, 0), kIdCancel);
}

}  // namespace
