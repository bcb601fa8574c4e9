// The factory tones made at build time into the build folder's Settings/Tone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KxFilePath.h"
#include "PKTone.h"
#include "PKToneFolder.h"
#include "PkImagePool.h"
#include "win32/codepage.h"

using namespace PKTOOL;

// Walks the direct subfolders of the built tone root, opens each as a tone folder that must be
// locked, and loads every .tne file in it to check its description and icon size. Totals and two
// flags gathered on the way are checked after the loops, so an empty root fails instead of passing
// unchecked.
TEST(FactoryTones, EveryFolderIsALockedToneFolderOfReadableTones) {
  pktest::EnsurePool();
  const std::filesystem::path root = std::filesystem::path(PK_BINARY_DIR) / "Settings" / "Tone";
  // Stops here if the root is missing, since directory_iterator would throw on it.
  ASSERT_TRUE(std::filesystem::is_directory(root));
  int folders = 0, tones = 0;
  bool sawDots = false, sawGradation = false;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    ++folders;
    PKToneFolder folder(KxFilePath(pkUtf8ToAnsi(entry.path().string()).c_str()));
    ASSERT_TRUE(folder.Open()) << entry.path();
    EXPECT_TRUE(folder.IsLocked()) << entry.path();
    for (const auto& file : std::filesystem::directory_iterator(entry.path())) {
      if (file.path().extension() != ".tne") continue;
      ++tones;
      KxFilePath path(pkUtf8ToAnsi(file.path().string()).c_str());
      // A fresh tone per file keeps values from the previous load out of these checks.
      PKTone tone;
      tone.OnOpenDocument(path);
      EXPECT_FALSE(tone.description.IsEmpty()) << file.path();
      EXPECT_EQ(tone.iconSize, PKTone::kIconBytes);
      const std::string label = tone.description.GetStr();
      if (file.path().filename() == "60L_30.tne") {
        sawDots = true;
        EXPECT_EQ(label, "60L 30%");
      }
      // The label is not just the file name: 2.5cm there reads 2.50cm here.
      if (file.path().filename() == "60L_2.5cm.tne") {
        sawGradation = true;
        EXPECT_EQ(label, "60L 2.50cm");
      }
    }
  }
  EXPECT_GE(folders, 4);
  EXPECT_GE(tones, 30);
  // Without these flags, a missing or renamed sample file would silently skip its label check.
  EXPECT_TRUE(sawDots);
  EXPECT_TRUE(sawGradation);
}
