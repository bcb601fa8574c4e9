// Tone folders and their index files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PKToneFolder.h"
#include "PkSaveKills.h"
#include "ToneTestSupport.h"

using PKTOOL::PKToneFolder;
using namespace tonetest;

TEST(ToneFolder, ANewFolderHasAnEightByteIndex) {
  Folder dir;
  PKToneFolder folder;
  ASSERT_TRUE(folder.CreateFolder(dir.PathOf("Dots"), 3));
  // Two little-endian words: the icon number, then the lock.
  EXPECT_EQ(ReadAll(dir.File("Dots/jmw.fif")), (std::vector<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(folder.IsLocked());
  // Only the index is in the folder: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("Dots")), {}), 1);

  PKToneFolder again;
  // An existing folder is refused, and its index keeps icon 3 instead of taking the 5.
  EXPECT_FALSE(again.CreateFolder(dir.PathOf("Dots"), 5));
  EXPECT_EQ(ReadAll(dir.File("Dots/jmw.fif"))[0], 3);
}

TEST(ToneFolder, OpenFindsAnyIndexAndReadsTheLock) {
  Folder dir;
  std::filesystem::create_directories(dir.File("Locked/sub.fif"));  // a folder is no index
  WriteAll(dir.File("Locked/a.tne"), {1, 2, 3});
  // Neither the name nor the case of the extension matters, and a lock word of 2 counts as locked.
  WriteAll(dir.File("Locked/factory.FIF"), {7, 0, 0, 0, 2, 0, 0, 0});
  PKToneFolder locked(dir.PathOf("Locked"));
  ASSERT_TRUE(locked.Open());
  EXPECT_EQ(locked.iconIndex, 7);
  EXPECT_TRUE(locked.IsLocked());

  std::filesystem::create_directories(dir.File("Plain"));
  WriteAll(dir.File("Plain/a.tne"), {1});
  PKToneFolder plain(dir.PathOf("Plain"));
  // The folder exists, but a tone file without an index does not make it a tone folder.
  EXPECT_FALSE(plain.Open());
  PKToneFolder missing(dir.PathOf("Missing"));
  EXPECT_FALSE(missing.Open());
  PKToneFolder empty;
  EXPECT_FALSE(empty.Open());
}

TEST(ToneFolder, ADamagedIndexIsRebuilt) {
  Folder dir;
  std::filesystem::create_directories(dir.File("Broken"));
  WriteAll(dir.File("Broken/jmw.fif"), {5, 0, 0});
  PKToneFolder folder(dir.PathOf("Broken"));
  ASSERT_TRUE(folder.Open());
  // The 5 still readable in the three bytes is not rescued; a damaged index starts again from
  // zeros.
  EXPECT_EQ(folder.iconIndex, 0);
  EXPECT_FALSE(folder.IsLocked());
  EXPECT_EQ(ReadAll(dir.File("Broken/jmw.fif")), std::vector<uint8_t>(8, 0));
}

TEST(ToneFolder, RenameKeepsAnExistingNameAndTheIconOnRequest) {
  Folder dir;
  PKToneFolder folder;
  ASSERT_TRUE(folder.CreateFolder(dir.PathOf("A"), 4));
  std::filesystem::create_directories(dir.File("Taken"));

  // The call succeeds although the name is taken: the folder stays where it is, yet the new icon 9
  // is written.
  ASSERT_TRUE(folder.Rename(9, "Taken"));
  EXPECT_TRUE(dir.Exists("A"));
  EXPECT_EQ(ReadAll(dir.File("A/jmw.fif"))[0], 9);

  // An icon of -1 keeps the stored one, so the index still says 9 after the move. The folder
  // object follows to the new path.
  ASSERT_TRUE(folder.Rename(-1, "B"));
  EXPECT_FALSE(dir.Exists("A"));
  EXPECT_EQ(ReadAll(dir.File("B/jmw.fif"))[0], 9);
  EXPECT_STREQ(static_cast<const char*>(folder.GetIndexPath()), dir.File("B/jmw.fif").c_str());

  std::filesystem::remove_all(dir.File("B"));
  // With the folder gone from disk there is nothing to rename, and the call reports failure.
  EXPECT_FALSE(folder.Rename(1, "C"));
}

// A kill while the index is written leaves a temporary in the tone folder;
// the folder's next index save removes it, whichever step the kill came at.
// A save that fails names the index file and the reason.
TEST(ToneFolder, AnIndexSaveCutShortLeavesNothingOnceTheNextSaveIsDone) {
  Folder dir;
  PKToneFolder folder;
  ASSERT_TRUE(folder.CreateFolder(dir.PathOf("Dots"), 3));
  WriteAll(dir.File("Dots/a.tne"), {1, 2, 3});
  const auto save = [&] {
    // The icon changes with each save, so a new index never has the same bytes as the one it
    // replaces. The remainder keeps the number within 0 to 19.
    folder.iconIndex = (folder.iconIndex + 1) % 20;
    folder.WriteIndex();
  };
  const pktest::SaveKills kills = pktest::KillAtEverySaveStep(dir.File("Dots"), save);
  EXPECT_GT(kills.points, 3);
  // Without this check the test could pass with kills that never hit the moment a temporary
  // exists.
  EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the save";
  for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
  // Here the steps fail instead of being cut off; the index path is passed along because the error
  // has to name it.
  for (const std::string& failure : pktest::FailEveryKindOfSaveStep(dir.File("Dots"), dir.File("Dots/jmw.fif"), save))
    ADD_FAILURE() << failure;
}
