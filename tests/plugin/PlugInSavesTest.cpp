// The saves of the file-format modules' exports and of the JPEG image file:
// a kill in the middle of one leaves a temporary beside the file, which the
// next save of that file removes, whichever step the kill came at; a save
// that fails names the file and the reason, and leaves nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FormatPlugInSupport.h"
#include "KxException.h"
#include "PKJpegImage.h"
#include "PkSaveKills.h"
#include "PkScratchFolder.h"

using namespace fpitest;

namespace {

TEST(PlugInSaves, AnExportCutShortLeavesNothingOnceTheNextIsDoneAndAFailureNamesTheFile) {
  PkImagePtr image = PkNewImage(24, 40, 30, 350);
  struct Saver {
    const char* what;
    const char* file;
    std::function<void(const std::string&)> save;
  };
  const auto exportAs = [&](const char* extension, int composite) {
    return [&image, extension, composite](const std::string& path) {
      PKFPIModule* module = ModuleFor(extension);
      ASSERT_NE(module, nullptr) << extension;
      module->Export(image.get(), KxFilePath(path.c_str()), 0, composite);
    };
  };
  const Saver savers[] = {
      {"BMP", "page.bmp", exportAs("bmp", 1)},
      {"TGA", "page.tga", exportAs("tga", 1)},
      {"PNG", "page.png", exportAs("png", 1)},
      {"JPEG", "page.jpg", exportAs("jpg", 1)},
      {"PSD of a layer", "page.psd", exportAs("psd", 0)},
      {"JPEG image file", "thumb.jpg",
       [&](const std::string& path) { PKTOOL::WriteOffscreenAsJpegFile(KxFilePath(path.c_str()), 0, image.get(), 90); }},
  };
  for (const Saver& saver : savers) {
    SCOPED_TRACE(saver.what);
    pktest::ScratchFolder folder{"pluginsaves", "/tmp"};
    const std::string path = folder.File(saver.file);
    const auto save = [&] { saver.save(path); };
    const pktest::SaveKills kills = pktest::KillAtEverySaveStep(folder.Path(), save);
    EXPECT_GT(kills.points, 3);
    EXPECT_GT(kills.leftByKills, 0) << "no kill point left a temporary: the kills missed the save";
    for (const std::string& failure : kills.failures) ADD_FAILURE() << failure;
    for (const std::string& failure : pktest::FailEveryKindOfSaveStep(folder.Path(), path, save))
      ADD_FAILURE() << failure;
  }
}

}  // namespace
