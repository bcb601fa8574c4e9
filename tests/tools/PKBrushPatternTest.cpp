// Brush pattern documents: the file round trip with lazy loading, damaged
// files, the folder scan and its order, and the references that settings files
// keep to their patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "BrushTestImages.h"
#include "KxPreferenceFile.h"
#include "PKBrushPattern.h"
#include "PKBrushPatternList.h"
#include "PKCustombrushParam.h"
#include "PKLayerFile.h"
#include "PkSaveKills.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"

using namespace PKTOOL;
using namespace brushtest;

namespace {

// A saved pattern with a 2-bit image: a black bar on white.
void SavePattern(const std::string& path, const char* name, int barWidth = 3) {
  PKBrushPattern pattern;
  auto image = MakeImage(2, 12, 8);
  FillRect(image.get(), 0, 0, 12, 8, 2);
  FillRect(image.get(), 0, 0, barWidth, 8, 3);
  pattern.SetImage(image.release());
  pattern.SetName(name);
  KxFilePath file(path.c_str());
  pattern.OnSaveDocument(&file);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BrushPattern, SavedPatternReopensWithNameOnlyAndLoadsItsImagesOnDemand) {
  pktest::ScratchFolder folder;
  SavePattern(folder.File("bar.brp"), "Bar");

  PKBrushPattern pattern;
  KxFilePath path(folder.File("bar.brp").c_str());
  ASSERT_EQ(pattern.OnOpenDocument(path), 1);
  EXPECT_STREQ(pattern.GetName().GetStr(), "Bar");
  EXPECT_FALSE(pattern.IsImageLoaded());
  EXPECT_NE(pattern.GetImageOffset(), 0u);

  pattern.LoadImage();
  ASSERT_TRUE(pattern.IsImageLoaded());
  KxVOffscreen* image = pattern.GetHeldImage();
  EXPECT_EQ(image->GetWidth(), 12);
  EXPECT_EQ(image->GetBitCount(), 2);
  EXPECT_EQ(Get(image, 1, 4), 3u);
  EXPECT_EQ(Get(image, 8, 4), 2u);

  pattern.LoadThumbnail();
  KxVOffscreen* thumb = pattern.GetThumbnail();
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->GetWidth(), 64);
  EXPECT_EQ(thumb->GetHeight(), 64);
  EXPECT_EQ(thumb->GetBitCount(), 24);
  // The 12 x 8 image fits 64 wide: its black bar fills the left quarter.
  EXPECT_EQ(Get(thumb, 4, 32), 0x000000u);
  EXPECT_EQ(Get(thumb, 40, 32), 0xFFFFFFu);

  pattern.UnloadImages();
  EXPECT_FALSE(pattern.IsImageLoaded());
  pattern.LoadImage();
  EXPECT_TRUE(pattern.IsImageLoaded());

  // A copy takes the name and offsets, not the images, and loads its own.
  PKBrushPattern copy(pattern);
  EXPECT_STREQ(copy.GetName().GetStr(), "Bar");
  EXPECT_FALSE(copy.IsImageLoaded());
  copy.LoadImage();
  EXPECT_TRUE(copy.IsImageLoaded());
}

TEST(BrushPattern, EmptyNameIsListedWithTheDefaultText) {
  pktest::ScratchFolder folder;
  SavePattern(folder.File("x.brp"), "");
  PKBrushPattern pattern;
  KxFilePath path(folder.File("x.brp").c_str());
  pattern.OnOpenDocument(path);
  EXPECT_STREQ(pattern.GetName().GetStr(), "\xCD\xBC\xD0\xCE");  // the default text in the ANSI code page
}

// A pattern saved as "ok.brp" in the folder: its bytes and where its image lies.
uint32_t SaveAndLocateImage(const pktest::ScratchFolder& folder, std::string& bytes) {
  SavePattern(folder.File("ok.brp"), "Ok");
  bytes = ReadBytes(folder.File("ok.brp"));
  PKBrushPattern probe;
  KxFilePath okPath(folder.File("ok.brp").c_str());
  probe.OnOpenDocument(okPath);
  return probe.GetImageOffset();
}

TEST(BrushPattern, DamagedFilesFailCleanlyOrDrawNothing) {
  pktest::ScratchFolder folder;
  std::string bytes;
  const uint32_t imageOffset = SaveAndLocateImage(folder, bytes);
  ASSERT_GT(imageOffset, 0u);

  // Garbage inside the image section: the pattern opens but has no image.
  std::string damaged = bytes;
  for (size_t i = imageOffset + 8; i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xA5);
  std::ofstream(folder.File("damaged.brp"), std::ios::binary) << damaged;
  PKBrushPattern pattern;
  KxFilePath path(folder.File("damaged.brp").c_str());
  ASSERT_EQ(pattern.OnOpenDocument(path), 1);
  EXPECT_STREQ(pattern.GetName().GetStr(), "Ok");
  pattern.LoadImage();
  EXPECT_FALSE(pattern.IsImageLoaded());
  auto target = MakeImage(8, 32, 32);
  KxRect out;
  PKBrushPatternStamp stamp;
  stamp.x = stamp.y = 16;
  EXPECT_EQ(pattern.StampInto(out, target.get(), 16, stamp, KxRect()), 0);

  // Cut short anywhere before the image section, or not a pattern at all: the
  // open fails with an error code.
  for (size_t cut : {size_t{3}, size_t{9}, static_cast<size_t>(imageOffset) - 2}) {
    std::ofstream(folder.File("cut.brp"), std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
    PKBrushPattern p;
    KxFilePath cutPath(folder.File("cut.brp").c_str());
    EXPECT_NE(pktest::CodeOf([&] { p.OnOpenDocument(cutPath); }), 0) << cut;
  }
}

// A tiled image may state any size with hardly any data (its absent blocks
// are blank). A pattern image loads at any size a layer can have, and handing
// it out resized reads each absent block once, not pixel by pixel; an image
// larger than a layer can be is refused.
TEST(BrushPattern, SparseImagesLoadAtAnyLayerSizeAndResizeByWhatTheyHold) {
  pktest::ScratchFolder folder;
  std::string bytes;
  const uint32_t imageOffset = SaveAndLocateImage(folder, bytes);  // 12 x 8, 2 bits: one block stored
  ASSERT_GT(imageOffset, 0u);
  // One block of 256 x 256 at full ink, 8 bits.
  {
    PKBrushPattern inked;
    auto image = MakeImage(8, 256, 256);
    FillRect(image.get(), 0, 0, 256, 256, 255);
    inked.SetImage(image.release());
    KxFilePath file(folder.File("inked.brp").c_str());
    inked.OnSaveDocument(&file);
  }
  const std::string inkedBytes = ReadBytes(folder.File("inked.brp"));
  PKBrushPattern probe;
  KxFilePath inkedPath(folder.File("inked.brp").c_str());
  ASSERT_EQ(probe.OnOpenDocument(inkedPath), 1);
  const uint32_t inkedOffset = probe.GetImageOffset();

  // The file with another size written into its image stream's header (two
  // section lengths, the version, then width and height), opened and loaded.
  auto loadStated = [&](const std::string& file, uint32_t imageAt, int32_t width, int32_t height,
                        PKBrushPattern& pattern) {
    std::string stated = file;
    const size_t widthAt = imageAt + 10, heightAt = widthAt + 4;
    for (int i = 0; i < 4; ++i) {
      stated[widthAt + i] = static_cast<char>(uint32_t(width) >> (8 * i));
      stated[heightAt + i] = static_cast<char>(uint32_t(height) >> (8 * i));
    }
    std::ofstream(folder.File("stated.brp"), std::ios::binary | std::ios::trunc) << stated;
    KxFilePath path(folder.File("stated.brp").c_str());
    if (pattern.OnOpenDocument(path) != 1) return false;
    pattern.LoadImage();
    return pattern.IsImageLoaded() != 0;
  };
  struct Case {
    int32_t width, height;
    bool loads;
  } cases[] = {{12, 256 * 256, true},
               {4096, 4097, true},
               {kMaxLayerPixels, 8, true},
               {1 << 17, 1 << 17, true},
               {12, kMaxLayerPixels + 1, false},
               {kMaxLayerPixels + 1, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    PKBrushPattern pattern;
    ASSERT_EQ(loadStated(bytes, imageOffset, c.width, c.height, pattern), c.loads);
    if (c.loads) {
      EXPECT_EQ(pattern.GetHeldImage()->GetWidth(), c.width);
      EXPECT_EQ(pattern.GetHeldImage()->GetHeight(), c.height);
    }
  }

  // The largest a tiled image stream holds (512 x 512 blocks) with one block
  // of 65536 pixels stored in 2^34. Down to 512 x 512 each pixel is one
  // block's mean: full ink where the block is, none elsewhere.
  PKBrushPattern sparse;
  ASSERT_TRUE(loadStated(inkedBytes, inkedOffset, 1 << 17, 1 << 17, sparse));
  PKBrushPatternImageRef ref;
  ASSERT_EQ(sparse.GetImage(ref, 512, 512, 1), 1);
  EXPECT_EQ(ref.owned, 1);
  EXPECT_EQ(Get(ref.image, 0, 0), 255u);
  EXPECT_EQ(Get(ref.image, 1, 0), 0u);
  EXPECT_EQ(Get(ref.image, 0, 1), 0u);
  EXPECT_EQ(Get(ref.image, 511, 511), 0u);
  PKBrushPattern::ReleaseImage(ref);

  // Found by fuzzing: an image 24 pixels wide and 16777232 high in a 633-byte
  // file kept a resize busy for minutes; it is higher than a layer can be.
  PKBrushPattern found;
  KxFilePath foundPath((std::string(PK_TEST_DATA_DIR) + "/readers/brush-pattern-sparse-height.brp").c_str());
  ASSERT_EQ(found.OnOpenDocument(foundPath), 1);
  found.LoadImage();
  EXPECT_FALSE(found.IsImageLoaded());
  EXPECT_EQ(found.GetImage(ref, 32, 24, 1), 0);
}

TEST(BrushPattern, ResizedImageIsAnOwnedCopy) {
  PKBrushPattern pattern;
  auto image = MakeImage(8, 10, 20);
  FillRect(image.get(), 0, 0, 10, 20, 200);
  pattern.SetImage(image.release());
  PKBrushPatternImageRef ref;
  ASSERT_EQ(pattern.GetImage(ref, 5, 10, 1), 1);
  EXPECT_EQ(ref.owned, 1);
  EXPECT_EQ(ref.image->GetWidth(), 5);
  EXPECT_EQ(ref.image->GetHeight(), 10);
  EXPECT_EQ(Get(ref.image, 2, 5), 200u);
  PKBrushPattern::ReleaseImage(ref);
  ASSERT_EQ(pattern.GetImage(ref, 10, 20, 1), 1);
  EXPECT_EQ(ref.owned, 0);
  EXPECT_EQ(ref.image, pattern.GetHeldImage());
  PKBrushPattern empty;
  EXPECT_EQ(empty.GetImage(ref, 10, 20, 1), 0);
}

TEST(BrushPatternList, ScanFindsSubFoldersAndSortsByFileNameIgnoringCase) {
  pktest::ScratchFolder folder;
  std::filesystem::create_directory(folder.File("sub"));
  SavePattern(folder.File("b.brp"), "B");
  SavePattern(folder.File("sub/A.brp"), "A");
  SavePattern(folder.File("c.brp"), "C");
  std::ofstream(folder.File("notes.txt")) << "not a pattern";
  PKBrushPatternList list;
  EXPECT_TRUE(ScanBrushPatternFolder(KxFilePath(folder.Path().c_str()), list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_STREQ(list[0].name.GetStr(), "A");
  EXPECT_STREQ(list[1].name.GetStr(), "B");
  EXPECT_STREQ(list[2].name.GetStr(), "C");
  EXPECT_EQ(list[0].path, KxFilePath(folder.File("sub/A.brp").c_str()));

  // A broken pattern ends its own folder's scan (false); the parent goes on.
  std::filesystem::create_directory(folder.File("bad"));
  std::ofstream(folder.File("bad/broken.brp")) << "junk";
  PKBrushPatternList again;
  EXPECT_TRUE(ScanBrushPatternFolder(KxFilePath(folder.Path().c_str()), again));
  EXPECT_EQ(again.size(), 3u);
  PKBrushPatternList bad;
  EXPECT_FALSE(ScanBrushPatternFolder(KxFilePath(folder.File("bad").c_str()), bad));
  EXPECT_TRUE(bad.empty());
}

TEST(BrushPatternList, SetEntryIgnoresIndicesOutsideTheList) {
  PKBrushPatternList list(2);
  PKBrushPattern::PATTERNFILEINFO entry{KxString("n"), KxFilePath("/x/n.brp")};
  SetPatternListEntry(list, 1, entry);
  SetPatternListEntry(list, 2, entry);
  SetPatternListEntry(list, -1, entry);
  EXPECT_STREQ(list[1].name.GetStr(), "n");
  EXPECT_TRUE(list[0].name.IsEmpty());
  EXPECT_EQ(list.size(), 2u);
}

TEST(BrushPattern, SettingsKeepCopiesBesideThemWithoutOverwritingOtherPatterns) {
  pktest::ScratchFolder source, settings;
  SavePattern(source.File("leaf.brp"), "Leaf", 3);
  // A different pattern already holds the name beside the settings file.
  SavePattern(settings.File("leaf.brp"), "Other", 7);
  const std::string otherBytes = ReadBytes(settings.File("leaf.brp"));
  const KxFilePath settingsPath(settings.File("Tool001.tpf").c_str());

  PKBrushPattern pattern;
  KxFilePath leafPath(source.File("leaf.brp").c_str());
  pattern.OnOpenDocument(leafPath);
  {
    KxPreferenceFile out;
    ASSERT_TRUE(out.OpenPreferenceFile(1, settingsPath));
    pattern.WriteSettingsPath(out, "PatternData_01", settingsPath);
    // Written again (the settings are saved often): the identical copy is reused.
    pattern.WriteSettingsPath(out, "PatternData_02", settingsPath);
    PKBrushPattern unsaved;
    unsaved.WriteSettingsPath(out, "PatternData_03", settingsPath);
  }
  EXPECT_EQ(ReadBytes(settings.File("leaf.brp")), otherBytes);
  ASSERT_TRUE(settings.Exists("leaf_2.brp"));
  EXPECT_FALSE(settings.Exists("leaf_3.brp"));

  KxPreferenceFile in;
  ASSERT_TRUE(in.OpenPreferenceFile(0, settingsPath));
  for (const char* key : {"PatternData_01", "PatternData_02"}) {
    PKBrushPattern back;
    ASSERT_EQ(back.ReadSettingsPath(in, key, settingsPath), 1) << key;
    EXPECT_STREQ(back.GetName().GetStr(), "Leaf");
  }
  PKBrushPattern none;
  EXPECT_EQ(none.ReadSettingsPath(in, "PatternData_03", settingsPath), 0);
  EXPECT_EQ(none.ReadSettingsPath(in, "Missing", settingsPath), 0);
}

TEST(BrushPattern, SettingsReferenceOutsideItsFolderIsNotFollowed) {
  pktest::ScratchFolder folder;
  std::filesystem::create_directory(folder.File("settings"));
  SavePattern(folder.File("outside.brp"), "Outside");
  const KxFilePath settingsPath(folder.File("settings/Tool.tpf").c_str());
  {
    KxPreferenceFile out;
    ASSERT_TRUE(out.OpenPreferenceFile(1, settingsPath));
    out.SetPreferenceFile("Up", "../outside.brp");
    out.SetPreferenceFile("UpStored", "..\\outside.brp");
    out.SetPreferenceFile("Absolute", folder.File("outside.brp").c_str());
    out.SetPreferenceFile("NotBrp", "Tool.tpf");
  }
  KxPreferenceFile in;
  ASSERT_TRUE(in.OpenPreferenceFile(0, settingsPath));
  for (const char* key : {"Up", "UpStored", "Absolute", "NotBrp"}) {
    PKBrushPattern p;
    EXPECT_EQ(p.ReadSettingsPath(in, key, settingsPath), 0) << key;
  }
}

// Pattern files copied beside a tool's settings (the custom brush's own
// pattern file, a pattern's copy next to the settings that name it): a kill
// in the middle of a copy leaves a temporary there, which the next copy
// removes, whichever step the kill came at; a copy that fails names the
// file it was writing and the reason.
TEST(BrushPattern, CopiesCutShortLeaveNothingOnceTheNextCopyIsDoneAndFailuresNameTheFile) {
  pktest::ScratchFolder source;
  SavePattern(source.File("leaf.brp"), "Leaf", 3);
  const KxFilePath leaf(source.File("leaf.brp").c_str());
  struct Saver {
    const char* what;
    const char* copy;  // the file the copy writes, beside the settings
    std::function<void(const KxFilePath& settings)> save;
  };
  const Saver savers[] = {
      {"the custom brush's pattern file", "Tool004.brp",
       [&](const KxFilePath& settings) {
         PKCustombrushParam p;
         p.SetSettingsPath(settings);
         p.SetPatternFile(leaf, 0);
       }},
      {"a pattern's copy beside its settings", "leaf.brp",
       [&](const KxFilePath& settings) {
         KxFilePath folder;
         settings.GetFolderPath(folder);
         std::remove((std::string(static_cast<const char*>(folder)) + "/leaf.brp").c_str());  // copied again each time
         PKBrushPattern pattern;
         KxFilePath own = leaf;
         pattern.OnOpenDocument(own);
         KxPreferenceFile out;
         out.OpenPreferenceFile(1, settings);
         pattern.WriteSettingsPath(out, "PatternData_01", settings);
         out.ClosePreferenceFile();
       }},
  };
  for (const Saver& saver : savers) {
    SCOPED_TRACE(saver.what);
    pktest::ScratchFolder settings;
    const KxFilePath settingsPath(settings.File("Tool004.tpf").c_str());
    const auto save = [&] { saver.save(settingsPath); };
    const pktest::SaveKills kills = pktest::KillAtEverySaveStep(settings.Path(), save);
    EXPECT_GT(kills.points, 3);
    EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the copy";
    for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
    for (const std::string& failure : pktest::FailEveryKindOfSaveStep(settings.Path(), settings.File(saver.copy), save))
      ADD_FAILURE() << failure;
  }
}

}  // namespace
