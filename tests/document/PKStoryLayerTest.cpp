// Story page entries: page files in page folders, renumbering through temporary
// names with undo on failure, recovery after an interrupted renumbering, and
// names read from story files confined to the story folder.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKJpegImage.h"
#include "PkScratchFolder.h"
#include "PKStoryLayer.h"

using namespace PKTOOL;

namespace {

// GoogleTest runs SetUp of a global environment once, ahead of the first test, so EnsurePool has
// been called before a test here creates an image or an entry.
class PoolEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { pktest::EnsurePool(); }
};
// Registration happens while statics are initialized, before main runs the tests. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
const auto* const kPool = ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

// Owns the entries of an imagined story in a scratch folder. Tests build folders and entries
// separately, so the disk and the stored names can be made to disagree, as after an interruption.
class StoryLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    entries_.clear();
  }
  std::string P(const std::string& name) const { return dir_ + "/" + name; }
  // The marker file identifies a folder after it has been renamed: finding "a" under page0001
  // proves that the contents moved, not merely that a folder of that name exists.
  void MakeFolder(const std::string& name, const std::string& marker) {
    mkdir(P(name).c_str(), 0700);
    std::ofstream(P(name) + "/" + marker) << marker;
  }
  bool Exists(const std::string& name) const { return access(P(name).c_str(), F_OK) == 0; }
  // A single of 1 is one page, 0 a spread that takes two page numbers. A null folder leaves the
  // name unset. The returned pointer stays valid as entries_ grows, because the vector moves only
  // the owning pointers.
  PKStoryLayer* Add(const char* folder, int single) {
    entries_.push_back(std::make_unique<PKStoryLayer>(KxFilePath(dir_.c_str()), 0));
    entries_.back()->SetSingle(single);
    if (folder) entries_.back()->SetFolderName(KxString(folder));
    return entries_.back().get();
  }
  // An entry without a story folder or name; renumbering passes over it and gives it no page
  // number.
  PKStoryLayer* AddExtra() {
    entries_.push_back(std::make_unique<PKStoryLayer>());
    return entries_.back().get();
  }
  std::vector<PKStoryLayer*> List() {
    std::vector<PKStoryLayer*> list;
    for (auto& e : entries_) list.push_back(e.get());
    return list;
  }
  // Reads the stored name, not GetFolderName, which finds a free name for an entry that has none.
  std::string Name(int i) const { return entries_[i]->GetStoredFolderName().GetStr(); }
  pktest::ScratchFolder scratch_{"storytest"};
  // Initialized from scratch_, so scratch_ must stay declared before it.
  std::string dir_ = scratch_.Path();
  std::vector<std::unique_ptr<PKStoryLayer>> entries_;
};

// Stands in for writing the story file; context points to the test's counter.
void CountSave(void* context) { ++*static_cast<int*>(context); }

TEST_F(StoryLayerTest, PageFileAndThumbnailPaths) {
  PKStoryLayer* e = Add("page0001", 1);
  e->CreateFolder();
  KxFilePath page;
  e->FindPageFile(page);
  // With no page file present the default name is still returned, so a path alone does not prove
  // that the file exists; HasPageFile tells the two apart.
  EXPECT_TRUE(page == P("page0001/page.qpg").c_str());
  EXPECT_EQ(e->HasPageFile(), 0);
  // A name starting with a dot is passed over, so b.qpg is the one found.
  std::ofstream(P("page0001/.a.qpg")) << "x";
  std::ofstream(P("page0001/b.qpg")) << "x";
  e->FindPageFile(page);
  EXPECT_TRUE(page == P("page0001/b.qpg").c_str());
  EXPECT_EQ(e->HasPageFile(), 1);
  KxFilePath thumb;
  e->GetThumbnailPath(thumb);
  EXPECT_TRUE(thumb == P("page0001/page.jpg").c_str());
  std::ofstream(P("page0001/b.jpg")) << "x";
  e->GetThumbnailPath(thumb);
  EXPECT_TRUE(thumb == P("page0001/b.jpg").c_str());

  // A fresh entry takes the first free "page" name.
  PKStoryLayer* fresh = Add(nullptr, 1);
  KxString name;
  fresh->GetFolderName(name);
  EXPECT_STREQ(name.GetStr(), "page0002");
  PKStoryLayer extra;
  EXPECT_EQ(extra.HasPageFile(), 0);
  EXPECT_EQ(extra.GetThumbnail(), nullptr);
}

TEST_F(StoryLayerTest, ThumbnailIsCachedUntilTheFileChanges) {
  PKStoryLayer* e = Add("page0001", 1);
  e->CreateFolder();
  EXPECT_EQ(e->GetThumbnail(), nullptr);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
  image->Create(kxGetVirtualMemory(), 20, 10, 600);
  WriteOffscreenAsJpegFile(KxFilePath(P("page0001/page.jpg").c_str()), 0, image, 100);
  KxVOffscreen* first = e->GetThumbnail();
  ASSERT_NE(first, nullptr);
  // The written image has 24 bits per pixel but the thumbnail 8, so the cached image is a
  // converted one.
  EXPECT_EQ(first->GetBitCount(), 8);
  EXPECT_EQ(e->GetThumbnail(), first);
  KxVOffscreen::DeleteOffscreen(image);
  image = KxVOffscreen::CreateOffscreen(24);
  image->Create(kxGetVirtualMemory(), 30, 10, 600);
  WriteOffscreenAsJpegFile(KxFilePath(P("page0001/page.jpg").c_str()), 0, image, 100);
  KxVOffscreen::DeleteOffscreen(image);
  // Both writes may fall within one tick of the file clock, so the time is set by hand. 2001 is
  // older than the first write, so a check for newer files alone would miss this change.
  std::system(("touch -d '2001-01-01' '" + P("page0001/page.jpg") + "'").c_str());
  KxVOffscreen* second = e->GetThumbnail();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetWidth(), 30);
}

TEST_F(StoryLayerTest, RenumberThroughTemporaryNames) {
  MakeFolder("page0003", "a");
  MakeFolder("page0001", "b");
  MakeFolder("page0002", "c");
  Add("page0003", 1);
  AddExtra();
  Add("page0001", 0);
  Add("page0002", 1);
  auto list = List();
  int saves = 0;
  // Numbers follow list order: the first entry takes 1, the extra none, the spread 2 and 3, the
  // last 4. The new page0001 is still another entry's folder at the start, which is why the
  // renames pass through temporary names.
  EXPECT_EQ(PKStoryLayer::RenumberFolders(list, KxFilePath(dir_.c_str()), CountSave, &saves), 1);
  // One save follows each pass: first with the temporary names stored, then with the final ones.
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(Name(0), "page0001");
  EXPECT_EQ(Name(2), "page0002-0003");
  EXPECT_EQ(Name(3), "page0004");
  EXPECT_TRUE(Exists("page0001/a"));
  EXPECT_TRUE(Exists("page0002-0003/b"));
  EXPECT_TRUE(Exists("page0004/c"));
  EXPECT_FALSE(Exists("page0003"));
  // Already in order: nothing to do.
  EXPECT_EQ(PKStoryLayer::RenumberFolders(list, KxFilePath(dir_.c_str()), CountSave, &saves), 0);
  EXPECT_EQ(saves, 2);
}

TEST_F(StoryLayerTest, FailedRenameUndoesEveryRename) {
  MakeFolder("page0003", "a");
  MakeFolder("page0001", "b");
  // The marker also keeps this folder non-empty; POSIX rename() may replace an empty directory,
  // and then nothing would fail.
  MakeFolder("_tmp0002-0003", "blocker");  // the second rename cannot take this name
  Add("page0003", 1);
  Add("page0001", 0);
  auto list = List();
  int saves = 0;
  EXPECT_EQ(PKStoryLayer::RenumberFolders(list, KxFilePath(dir_.c_str()), CountSave, &saves), 0);
  EXPECT_EQ(Name(0), "page0003");
  EXPECT_EQ(Name(1), "page0001");
  EXPECT_TRUE(Exists("page0003/a"));
  EXPECT_TRUE(Exists("page0001/b"));
  // The first rename had succeeded, so its folder must have been moved back.
  EXPECT_FALSE(Exists("_tmp0001"));
  EXPECT_TRUE(Exists("_tmp0002-0003/blocker"));
}

TEST_F(StoryLayerTest, RecoverAfterInterruptedRenumbering) {
  // Stopped in the first pass: the story file still names page0003 and page0001,
  // one folder already moved to its temporary name.
  MakeFolder("_tmp0001", "a");
  MakeFolder("page0001", "b");
  Add("page0003", 1);
  Add("page0001", 1);
  auto list = List();
  // The temporary number gives the position in the list: _tmp0001 belongs to the first entry,
  // whose stored name is page0003, so the folder moves back there.
  EXPECT_EQ(PKStoryLayer::RecoverFolders(list, KxFilePath(dir_.c_str())), 1);
  EXPECT_TRUE(Exists("page0003/a"));
  EXPECT_EQ(Name(0), "page0003");

  // Stopped in the second pass: the story file names the temporary folders, one
  // of which is final already.
  std::system(("rm -rf '" + P("page0003") + "' '" + P("page0001") + "'").c_str());
  MakeFolder("page0001", "a");
  MakeFolder("_tmp0002", "b");
  entries_[0]->SetFolderName(KxString("_tmp0001"));
  entries_[1]->SetFolderName(KxString("_tmp0002"));
  // The first entry's _tmp0001 is gone but page0001 exists, so only its stored name changes.
  // _tmp0002 is still on disk and stays as named, left for the next renumbering to finish.
  EXPECT_EQ(PKStoryLayer::RecoverFolders(list, KxFilePath(dir_.c_str())), 1);
  EXPECT_EQ(Name(0), "page0001");
  EXPECT_EQ(Name(1), "_tmp0002");
  // A null save callback is accepted.
  EXPECT_EQ(PKStoryLayer::RenumberFolders(list, KxFilePath(dir_.c_str()), nullptr, nullptr), 1);
  EXPECT_TRUE(Exists("page0001/a"));
  EXPECT_TRUE(Exists("page0002/b"));
}

TEST_F(StoryLayerTest, ClearAndDeletePage) {
  MakeFolder("page0001", "a");
  MakeFolder("page0002", "b");
  PKStoryLayer* e = Add("page0001", 1);
  e->ClearPage(0);
  EXPECT_FALSE(Exists("page0001"));
  EXPECT_EQ(Name(0), "page0003");  // the next free name after page0002
  EXPECT_TRUE(Exists("page0003"));
  EXPECT_FALSE(Exists("page0003/a"));
  PKStoryLayer* other = Add("page0002", 1);
  // Unlike ClearPage, this leaves no new folder behind.
  other->DeletePage(0);
  EXPECT_FALSE(Exists("page0002"));
  EXPECT_TRUE(Exists("page0003"));
}

TEST_F(StoryLayerTest, NoStoryFolderMeansNoFileOperation) {
  // An entry read from a story that has no folder yet never reaches "/page0001".
  PKStoryLayer e(KxFilePath(), 0);
  e.SetFolderName(KxString("page0001"));
  KxFilePath path;
  e.GetFolderPath(path);
  EXPECT_TRUE(path.IsEmpty());
  e.FindPageFile(path);
  EXPECT_TRUE(path.IsEmpty());
  e.GetThumbnailPath(path);
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(e.HasPageFile(), 0);
  EXPECT_EQ(e.GetThumbnail(), nullptr);
  // Creating or clearing needs a place for a folder and throws without one; deleting has nothing
  // to remove and returns quietly.
  EXPECT_THROW(e.CreateFolder(), KxException);
  EXPECT_NO_THROW(e.DeletePage(0));
  EXPECT_THROW(e.ClearPage(0), KxException);
  EXPECT_STREQ(e.GetStoredFolderName().GetStr(), "page0001");
}

TEST_F(StoryLayerTest, RecordRoundTripAndUnsafeNamesRefused) {
  PKStoryLayer* e = Add("page0007", 0);
  e->SetMemo(KxString("memo"));
  e->SetSavedPosition(3);
  KxArchiveMem ar(KxArchive::kSaving, 0);
  e->Serialize(ar);
  // Switching the mode lets the record just saved be read back from the same archive.
  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  PKStoryLayer back(KxFilePath(dir_.c_str()), 0);
  back.Serialize(ar);
  EXPECT_STREQ(back.GetStoredFolderName().GetStr(), "page0007");
  EXPECT_EQ(back.IsSingle(), 0);
  EXPECT_EQ(back.GetSavedPosition(), 3);
  EXPECT_STREQ(back.GetMemo().GetStr(), "memo");

  // Joined to the story folder, "." would be that folder itself, ".." its parent, and a name with
  // a slash a path further away; a folder name must be one plain component.
  for (const char* bad : {"..", "../outside", "a/b", "."}) {
    KxArchiveMem w(KxArchive::kSaving, 0);
    w.BeginSection();
    // The record is written by hand, in the order Read takes its fields, to put the bad name
    // straight into the data.
    w << 0 << KxString(bad) << KxString("") << KxString("") << 1;
    w.EndSection();
    w.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
    try {
      back.Read(w);
      // Reached only when Read accepted the name without throwing.
      ADD_FAILURE() << bad;
    } catch (const KxException& ex) {
      EXPECT_EQ(ex.GetErrorCode(), 0x2001000B) << bad;
    }
    // A refused record must leave the name from the round trip in place.
    EXPECT_STREQ(back.GetStoredFolderName().GetStr(), "page0007") << bad;
  }
}

}  // namespace
