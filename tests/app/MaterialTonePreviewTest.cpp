// Screen-tone files in the material palette's upload box: the application
// enters the screen-tone library's previews into the material library, which
// does not link that library. A tone file gets its tone drawn as the large
// upload thumbnail and its shell icon as the small one; the box's icon is the
// tone drawn; a file that is no tone, or a program without the previews,
// gets no thumbnails and leaves no temporary file.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKAppTonePreview.h"
#include "PKJpegImage.h"
#include "PKMaterial.h"
#include "PKMaterialPalette.h"
#include "PKServices.h"
#include "PKTone.h"
#include "PkImage.h"
#include "PkScratchFolder.h"

namespace {

using PKTOOL::PKMaterialPalette;
using PKTOOL::PKTone;

// The mean ink (0 white, 1 black) of a 24-bit image's green channel.
double MeanInk(KxVOffscreen* image) {
  KxVOffscreenAutoLock lock(image, 0);
  double sum = 0;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      const uint8_t* p = PkPixelAddress(image, x, y);
      sum += 1.0 - (p ? p[1] : 255) / 255.0;
    }
  return sum / (image->GetWidth() * image->GetHeight());
}

// The size and ink of a JPEG file; width 0 when it does not read.
struct Read {
  int width = 0, height = 0;
  double ink = 0;
};
Read ReadJpeg(const KxFilePath& file) {
  Read out;
  PkImagePtr image(PKTOOL::ReadJpegFileToOffscreen(file, 24));
  if (!image) return out;
  out.width = image->GetWidth();
  out.height = image->GetHeight();
  out.ink = MeanInk(image.get());
  return out;
}

class MaterialTonePreview : public ::testing::Test {
 protected:
  void SetUp() override {
    pktest::EnsurePool();
    PKTone tone;
    tone.density = 50;
    KxFilePath file(ToneFile().c_str());
    ASSERT_EQ(tone.OnSaveDocument(&file), 1);
    std::FILE* junk = std::fopen(folder.File("junk.tne").c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("no tone here", junk);
    std::fclose(junk);
    scope = std::make_unique<PKServicesScope>(pkServicesChanged(&PKTOOL::pkWireTonePreviews));
  }
  void TearDown() override { scope.reset(); }
  std::string ToneFile() { return folder.File("dots.tne"); }

  pktest::ScratchFolder folder{"tonepreview"};
  std::unique_ptr<PKServicesScope> scope;
};

TEST_F(MaterialTonePreview, AToneFileUploadsItsToneAsTheLargeThumbnailAndItsShellIconAsTheSmallOne) {
  KxFilePath small, large;
  ASSERT_EQ(PKMaterialPalette::MakeUploadThumbnails(KxFilePath(ToneFile().c_str()), small, large), 1);
  const Read big = ReadJpeg(large), little = ReadJpeg(small);
  EXPECT_EQ(big.width, 58);
  EXPECT_EQ(big.height, 58);
  EXPECT_NEAR(big.ink, 0.5, 0.1) << "the large thumbnail is not the 50 % tone";
  EXPECT_EQ(little.width, 16);
  EXPECT_EQ(little.height, 16);
  small.Delete();
  large.Delete();
}

TEST_F(MaterialTonePreview, NoToneOrNoPreviewsGivesNoThumbnailsAndLeavesNoFile) {
  struct Case {
    const char* name;
    std::string file;
    bool wired;
  } cases[] = {{"not a tone", folder.File("junk.tne"), true},
               {"missing", folder.File("gone.tne"), true},
               {"no previews", ToneFile(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.wired) {
      scope.reset();  // the scopes nest: the wired one goes before the empty one comes
      scope = std::make_unique<PKServicesScope>(pkServicesChanged([](PKServices& s) { s.tonePreviews = nullptr; }));
    }
    KxFilePath small, large;
    EXPECT_EQ(PKMaterialPalette::MakeUploadThumbnails(KxFilePath(c.file.c_str()), small, large), 0);
    for (const KxFilePath* made : {&small, &large})
      EXPECT_TRUE(made->IsEmpty() || !made->IsExistence()) << made->GetPathString().GetStr() << " was left";
  }
}

// The upload box's icon of a tone file: the tone drawn at the page resolution
// the box asks for, on the icon's white, or nothing for a file that is no tone.
TEST_F(MaterialTonePreview, TheBoxsIconIsTheToneDrawnAtTheAskedResolution) {
  const auto make = PKTOOL::pkGetTonePreviews().make;
  ASSERT_NE(make, nullptr);
  PkImagePtr at600(make(ToneFile().c_str(), 58, 58, 600.0));
  ASSERT_NE(at600, nullptr);
  EXPECT_EQ(at600->GetWidth(), 58);
  EXPECT_EQ(at600->GetBitCount(), 24);
  EXPECT_NEAR(MeanInk(at600.get()), 0.5, 0.1);
  PkImagePtr at300(make(ToneFile().c_str(), 58, 58, 300.0));
  ASSERT_NE(at300, nullptr);
  EXPECT_DOUBLE_EQ(at300->GetResolution(), 300.0);
  EXPECT_EQ(make(folder.File("junk.tne").c_str(), 58, 58, 600.0), nullptr);
}

}  // namespace

namespace {

// The upload box names a tone file's row after the tone read from it: its
// label ("60L 50%" for the saved dot tone), not the file's title; a file that
// holds no tone has no name.
TEST_F(MaterialTonePreview, AToneFileIsNamedByItsToneNotByItsTitle) {
  const auto name = PKTOOL::pkGetTonePreviews().name;
  ASSERT_NE(name, nullptr);
  PKTone saved;
  saved.density = 50;
  saved.BuildDescription();
  KxString read;
  ASSERT_EQ(name(ToneFile().c_str(), &read), 1);
  EXPECT_STREQ(read.GetStr(), saved.description.GetStr());
  EXPECT_STRNE(read.GetStr(), "dots");
  KxString none("kept");
  EXPECT_EQ(name(folder.File("junk.tne").c_str(), &none), 0);
  EXPECT_EQ(name(folder.File("gone.tne").c_str(), &none), 0);
  EXPECT_STREQ(none.GetStr(), "kept");
}

}  // namespace
