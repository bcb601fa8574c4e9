// Pictures from outside whose headers announce more than a picture may take
// (a 733-byte JPEG of 18189 x 29440 pixels took the JPEG module 2.5 GB and 12
// seconds): every reader refuses them from the announced size, before it
// decodes or makes room for a pixel, with the error that says so and, through
// the module host, the file's name. (A BMP file's rows must lie in the file,
// so its size is its own limit.)
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FormatPlugInSupport.h"
#include "KxException.h"
#include "KxHandle.h"
#include "KxString.h"
#include "PKJpegImage.h"
#include "PKPictureBytes.h"
#include "PkPictureBombs.h"
#include "PkScratchFolder.h"
#include "kxPictureLimit.h"
#include "win32/codepage.h"

using namespace fpitest;

namespace {

long PeakKilobytes() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

TEST(OutsidePictures, TheLimitLiesAtAGibibyteOfPixels) {
  struct Case {
    int64_t width, height;
    unsigned bits;
    bool fits;
  };
  const Case cases[] = {
      {16384, 16384, 32, true},  {16384, 16385, 32, false}, {18189, 29440, 24, false}, {32768, 32768, 8, true},
      {32768, 32769, 8, false},  {1, int64_t(1) << 33, 1, true}, {1, (int64_t(1) << 33) + 1, 1, false},
      {int64_t(1) << 40, int64_t(1) << 40, 1, false}, {0, 10, 8, false}, {10, 10, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kxPictureFits(c.width, c.height, c.bits), c.fits) << c.width << " x " << c.height << " x " << c.bits;
}

TEST(OutsidePictures, EveryReaderRefusesWhatTheHeaderAnnouncesBeyondTheLimit) {
  pktest::ScratchFolder folder{"bombs", "/tmp"};
  const std::string jpeg = pktest::JpegAnnouncing(18189, 29440);
  ASSERT_FALSE(jpeg.empty());
  struct Case {
    const char* what;
    const char* extension;  // a file read through the module of this extension, or none
    std::string bytes;
    std::function<void(const std::string& bytes)> read;  // the other readers
  };
  const Case cases[] = {
      {"a JPEG file", "jpg", jpeg, nullptr},
      {"a PNG file", "png", pktest::PngAnnouncing(100000, 100000), nullptr},
      {"a TGA file", "tga", pktest::TgaAnnouncing(65535, 65535), nullptr},
      {"a JPEG decoded for an icon or a thumbnail", nullptr, jpeg,
       [](const std::string& bytes) {
         KxHandle h;
         h.Alloc(uint32_t(bytes.size()));
         h.Copy(bytes.data(), uint32_t(bytes.size()));
         KxVOffscreen::DeleteOffscreen(PKTOOL::DecodeJpegBuffer(h, 24));
       }},
      {"a packed DIB of a depth that brings no rows (the clipboard)", nullptr,
       pktest::BmpAnnouncing(60000, 60000).substr(14, 40),
       [](const std::string& bytes) {
         std::string dib = bytes;
         dib[14] = 32;  // 32 bits a pixel
         KxHandle h;
         h.Alloc(uint32_t(dib.size()));
         h.Copy(dib.data(), uint32_t(dib.size()));
         KxVOffscreen::DeleteOffscreen(PKTOOL::PackedDibToOffscreen(h, 0));
       }},
  };
  const long before = PeakKilobytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KxException e;
    if (c.extension) {
      PKFPIModule* module = ModuleFor(c.extension);
      ASSERT_NE(module, nullptr);
      const std::string file = folder.File(std::string("downloaded.") + c.extension);
      WriteBytes(file, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
      try {
        KxVOffscreen::DeleteOffscreen(module->Import(KxFilePath(file.c_str()), 0));
      } catch (const KxException& thrown) {
        e = thrown;
      }
      KxString message;
      e.GetAlertMessage(message);
      EXPECT_EQ(pkAnsiToUtf8(message.GetStr()).rfind(file + "\n", 0), 0u) << pkAnsiToUtf8(message.GetStr());
    } else {
      try {
        c.read(c.bytes);
      } catch (const KxException& thrown) {
        e = thrown;
      }
    }
    EXPECT_EQ(e.GetErrorCode(), KXERR_PICTURE_TOO_LARGE);
  }
  // The material web page's pictures come through the modules too.
  PKPictureBytes picture;
  EXPECT_FALSE(pkReadPictureBytes(jpeg, Modules(), picture));
  EXPECT_LT(PeakKilobytes() - before, 256 * 1024) << "the refused pictures took memory as if they were read";
}

}  // namespace
