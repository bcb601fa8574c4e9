// JPEG and DIB helpers: files checked by an independent reader (python3-pil),
// round trips through the codec, and damaged input refused with clear errors.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "PkImage.h"
#include "PkLibraryLoading.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKJpegImage.h"
#include "pkjpeg/pkJpeg.h"
#include "win32/windows.h"

using namespace PKTOOL;

namespace {

using ImagePtr = PkImagePtr;

// Decoders make images in the process-wide pool: create it before any test runs.
class PoolEnvironment : public ::testing::Environment {
 public:
  // GoogleTest calls this at the start of the run, after main has begun and before the first test
  // body. The pool is therefore not created during static initialisation, when other globals may
  // not be ready.
  void SetUp() override { pktest::EnsurePool(); }
};
// The initialiser registers the environment before main starts. GoogleTest takes ownership of the
// object, so nothing here may delete it.
const auto* const kPool = ::testing::AddGlobalTestEnvironment(new PoolEnvironment);

// The 600 given here differs from the 72 that the read-back tests expect. A resolution of 72 on a
// decoded image therefore cannot have been carried over from the source image.
ImagePtr MakeImage(int depth, int width, int height) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), width, height, 600.0);
  return image;
}

// The lock moves the cursor to the pixel, and its last argument 0 asks for read access. It ends
// with the function, so a loop can read from two images in turn. For 8-bit images the tests take
// the answer as the grey value itself, for deeper ones as a colour word with red in the low byte.
uint32_t Get(KxVOffscreen& image, int x, int y) {
  KxVOffscreenAutoLock lock(&image, x, y, 0);
  return image.GetColor();
}
// The last lock argument 1 asks for write access.
void Set24(KxVOffscreen& image, int x, int y, uint32_t c) {
  KxVOffscreenAutoLock lock(&image, x, y, 1);
  image.Set24BitColor(c);
}

// Channel 0 is red, 1 green, 2 blue and 3 alpha. For 0x000A28C8 they are 200, 40, 10 and 0.
int Channel(uint32_t c, int i) { return int((c >> (8 * i)) & 0xFF); }
// Compares red, green and blue only. The top byte is left out, so callers that care about alpha
// check it themselves.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Channel(actual, i), Channel(expected, i), tolerance) << std::hex << actual;
}

// Four flat quadrants: smooth areas survive JPEG coding within a small tolerance.
constexpr uint32_t kQuad[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00808080};
// The index adds 2 for the lower half and 1 for the right half. In a 64 x 48 image, pixel (56, 8)
// gives 0 * 2 + 1, the green entry. For odd sizes the middle column and row belong to the right
// and lower parts: 5 x 3 splits into 2 + 3 columns and 1 + 2 rows.
ImagePtr QuadrantImage(int w, int h) {
  ImagePtr image = MakeImage(24, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Set24(*image, x, y, kQuad[(y >= h / 2) * 2 + (x >= w / 2)]);
  return image;
}

// Returns only what the command writes to standard output; its exit status is dropped. A command
// that fails shows up as missing output or a missing file, which the calling test has to notice.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  // A line longer than 511 characters arrives in several pieces, which the loop joins again.
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

class JpegTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test builds paths from an
  // empty folder name.
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  // The -A switch counts names that begin with a dot but not the folder's own two entries, so a
  // hidden temporary file left by the encoder would raise the count.
  int FileCount() const { return std::stoi(Shell("ls -A '" + dir_ + "' | wc -l")); }
  // Must stay declared before dir_, because members are initialised in order of declaration and
  // dir_ takes its value from this object. Each test has its own fixture object and so its own
  // scratch_.
  pktest::ScratchFolder scratch_{"jpegtest"};
  std::string dir_ = scratch_.Path();
};

// A missing file and an empty file both give an empty vector. A test that compares contents must
// first make sure that there are some.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Asks for exactly as many bytes as the vector holds, so input that a test cuts short is also
// announced as short.
KxHandle HandleOf(const std::vector<uint8_t>& bytes) {
  KxHandle h;
  h.Alloc(static_cast<uint32_t>(bytes.size()));
  h.Copy(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return h;
}

// Each sampled point lies in a 16 x 16 block of one flat colour: x = 8 and 56 fall in columns 0-15
// and 48-63, y = 8 and 40 in rows 0-15 and 32-47. Halved chroma therefore mixes no neighbouring
// quadrant into the samples.
TEST_F(JpegTest, ThumbnailFileIsBaselineJpegAtQuality100With420Sampling) {
  ImagePtr image = QuadrantImage(64, 48);
  const std::string file = Path("page.jpg");
  WriteOffscreenAsJpegFile(KxFilePath(file.c_str()), 0x504B5444, image.get(), 100);
  // Independent reader: size, mode, chroma subsampling (2 = 4:2:0) and that quality
  // 100 gives all-one quantisation tables; then the four quadrant colours.
  const std::string out = Shell(
      "/usr/bin/python3 -c \"import sys;from PIL import Image, JpegImagePlugin as J;"
      "im=Image.open(sys.argv[1]);print(im.size[0],im.size[1],im.mode,J.get_sampling(im),"
      "int(all(v==1 for t in im.quantization.values() for v in t)));"
      "[print(*im.getpixel(p)) for p in ((8,8),(56,8),(8,40),(56,40))]\" '" + file + "'");
  // The script prints one line of five values and then one line for each point. If it prints
  // nothing, the starting values stay and the comparisons below fail.
  std::istringstream s(out);
  int w = 0, h = 0, sampling = -1, ones = 0;
  std::string mode;
  s >> w >> h >> mode >> sampling >> ones;
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  EXPECT_EQ(mode, "RGB");
  EXPECT_EQ(sampling, 2);
  EXPECT_EQ(ones, 1);
  // The script's points run top left, top right, bottom left, bottom right, the order of kQuad.
  // Missing numbers leave -1 in all three, which makes 0xFFFFFFFF, far from each of the quadrant
  // colours.
  for (uint32_t expected : kQuad) {
    int r = -1, g = -1, b = -1;
    s >> r >> g >> b;
    ExpectNear(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16), expected, 3);
  }
}

// The encoder's rows of a 32-bit image: each pixel's colour as the image answers it pixel by
// pixel (white where a block has no memory), across block edges, a partial last block column
// and row, and the padding of a row of 3 x 301 bytes.
TEST(JpegDibTest, ThirtyTwoBitRowsMatchTheImagePixelByPixel) {
  // With blocks of 256 pixels this size leaves a last block column of 45 pixels and a last block
  // row of 14.
  const int w = 301, h = 270;
  ImagePtr image = MakeImage(32, w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x >= 256 && y >= 256) continue;  // this block stays without memory
      // The multiplication wraps at 32 bits, giving the same varied colours on each run, with the
      // top byte filled as well.
      seed = seed * 1664525u + 1013904223u;
      KxVOffscreenAutoLock lock(image.get(), x, y, 1);
      image->Set32BitColor(seed);
    }
  {
    // Confirms the premise of the white case: the corner block really has no memory. The inner
    // scope ends this lock before the image is converted.
    KxVOffscreenAutoLock lock(image.get(), 280, 260, 0);
    ASSERT_EQ(image->GetCurrentAddress(), nullptr);
  }
  uint8_t* work = OffscreenToJpegDib(image.get());
  ASSERT_NE(work, nullptr);
  // Rows are padded to a multiple of four bytes: 301 pixels take 903 bytes, and (903 + 3) with the
  // low two bits cleared is 904.
  const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
  // Mismatches are counted and checked once, since an expectation for each of the 81270 pixels
  // could flood the output.
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      KxVOffscreenAutoLock lock(image.get(), x, y, 0);
      const uint32_t c = image->Get24BitImage();
      // The pixels follow a 40-byte header, and row y is found without turning the order round, so
      // the top row comes first. Within a pixel the bytes are blue, green, red, which is why the
      // first one is compared with bits 16 to 23 of the colour.
      const uint8_t* p = work + 40 + size_t(y) * row + size_t(x) * 3;
      wrong += p[0] != uint8_t(c >> 16) || p[1] != uint8_t(c >> 8) || p[2] != uint8_t(c);
    }
  ReleaseVirtualBlock(work);
  EXPECT_EQ(wrong, 0);
}

// Decoded rows made into a grey image over several blocks (the last column and row short):
// every pixel is the grey of the colour the colour image of the same rows holds there, for
// blue-green-red rows and for red-green-blue-alpha rows, which come bottom row first; rows
// made grey beforehand give the same image.
TEST(JpegPixelsTest, GreyImageOfRowsAcrossBlocksIsTheColourImageInGrey) {
  const int w = 301, h = 270;
  const struct {
    int channels, color;
  } kinds[] = {{3, PKJPEG_COLOR_BGR}, {4, PKJPEG_COLOR_RGBA}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.channels);
    // Three channels need 903 bytes and are padded to 904; four channels need 1204, which is
    // already a multiple of four.
    const size_t row = (size_t(w) * kind.channels + 3) & ~size_t(3);
    std::vector<uint8_t> rows(row * h);
    uint32_t seed = 777;
    // Takes the top byte of each step, because the low bits of such a sequence repeat after a few
    // values. The padding byte of the three-channel rows gets noise too, so code that read it as a
    // pixel would give a wrong image.
    for (uint8_t& b : rows) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    // A depth of -1 leaves the choice to the pixels, while 8 on the next line asks for grey. Both
    // images come from the same rows, so the comparison needs no tolerance.
    ImagePtr colour(JpegPixelsToOffscreen(-1, rows.data(), w, h, kind.channels, kind.color));
    ImagePtr grey(JpegPixelsToOffscreen(8, rows.data(), w, h, kind.channels, kind.color));
    ASSERT_EQ(grey->GetBitCount(), 8);
    ASSERT_EQ(grey->GetWidth(), w);
    ASSERT_EQ(grey->GetHeight(), h);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = Get(*colour, x, y);
        // The division drops the remainder: red 200, green 40 and blue 10 give 200 + 160 + 20 =
        // 380, and 380 / 7 is 54.
        const int expected = (Channel(c, 0) + 4 * Channel(c, 1) + 2 * Channel(c, 2)) / 7;
        wrong += int(Get(*grey, x, y)) != expected;
      }
    EXPECT_EQ(wrong, 0);
    // Made grey first (as the thumbnail worker does), the rows give the same grey image.
    PKJpegPixels pixels;
    pixels.width = w, pixels.height = h, pixels.channels = kind.channels, pixels.color = kind.color;
    pixels.rows = rows;
    // Leaves one channel a pixel. The result must still match for the rows that come bottom first,
    // so their order may not get lost in this step.
    GreyJpegPixels(pixels);
    EXPECT_EQ(pixels.channels, 1);
    ImagePtr fromGrey(JpegPixelsToOffscreen(pixels, 8));
    int differ = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differ += Get(*fromGrey, x, y) != Get(*grey, x, y);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(JpegTest, FileReadsBackAt24And8Bits) {
  ImagePtr image = QuadrantImage(40, 40);
  const KxFilePath file(Path("a.jpg").c_str());
  WriteOffscreenAsJpegFile(file, 0, image.get(), 100);
  ImagePtr colour(ReadJpegFileToOffscreen(file, -1));
  ASSERT_EQ(colour->GetBitCount(), 24);
  EXPECT_EQ(colour->GetWidth(), 40);
  EXPECT_EQ(colour->GetHeight(), 40);
  // The source image had a resolution of 600; the file does not bring that back.
  EXPECT_DOUBLE_EQ(colour->GetResolution(), 72.0);
  ExpectNear(Get(*colour, 5, 5), kQuad[0], 3);
  ExpectNear(Get(*colour, 35, 35), kQuad[3], 3);
  ImagePtr grey(ReadJpegFileToOffscreen(file, 8));
  ASSERT_EQ(grey->GetBitCount(), 8);
  // (red + 4 green + 2 blue) / 7 of the decoded colour.
  const uint32_t green = Get(*colour, 35, 5);
  // Exact, not near: both reads decode the same file, so the grey must follow from the very colour
  // that the first read gave. A pure green of 255 would give 1020 / 7 = 145.
  const int expected = (Channel(green, 0) + 4 * Channel(green, 1) + 2 * Channel(green, 2)) / 7;
  EXPECT_EQ(int(Get(*grey, 35, 5)), expected);
}

TEST_F(JpegTest, GreyJpegReadsAsEqualChannels) {
  const std::string file = Path("grey.jpg");
  Shell("/usr/bin/python3 -c \"import sys;from PIL import Image;im=Image.new('L',(16,8),90);"
      "im.paste(200,(8,0,16,8));im.save(sys.argv[1],quality=100)\" '" + file + "'");
  ImagePtr image(ReadJpegFileToOffscreen(KxFilePath(file.c_str()), -1));
  ASSERT_EQ(image->GetBitCount(), 24);
  // The two columns lie in different 8 x 8 blocks, each of one flat grey, so the edge at x = 8
  // does not disturb either value.
  for (int x : {2, 13}) {
    const uint32_t c = Get(*image, x, 4);
    EXPECT_EQ(Channel(c, 0), Channel(c, 1));
    EXPECT_EQ(Channel(c, 1), Channel(c, 2));
    EXPECT_NEAR(Channel(c, 0), x < 8 ? 90 : 200, 2);
  }
}

TEST_F(JpegTest, FourChannelJpegReadsAs32BitWithAlpha) {
  // Encode a 4-channel image (red-green-blue-alpha rows) with the codec directly.
  const int w = 16, h = 16;
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      // The colour is the same everywhere and only alpha changes after eight rows. The first rows
      // of the buffer are expected back as the top of the decoded image.
      p[0] = 200; p[1] = 40; p[2] = 10; p[3] = y < 8 ? 255 : 64;
    }
  PKJpegProperties props;
  ASSERT_EQ(pkJpegInit(&props), PKJPEG_OK);
  // The raw pixels take 16 * 16 * 4 = 1024 bytes, so 64 KiB leaves ample room for the encoded
  // image.
  std::vector<uint8_t> out(64 * 1024);
  props.dibBytes = rgba.data();
  props.dibWidth = w;
  props.dibHeight = h;
  props.dibChannels = 4;
  props.dibColor = PKJPEG_COLOR_RGBA;
  props.jpegBytes = out.data();
  props.jpegSize = static_cast<uint32_t>(out.size());
  props.jpegColor = PKJPEG_COLOR_YCBCRA;
  props.jpegChannels = 4;
  props.quality = 100;
  ASSERT_EQ(pkJpegWrite(&props, PKJPEG_WRITE_IMAGE), PKJPEG_OK);
  // Cuts the buffer to the bytes written, so the decoder is not handed the unused rest. The length
  // has to be taken from the block before it is freed.
  out.resize(props.jpegSizeOut);
  pkJpegFree(&props);

  KxHandle data = HandleOf(out);
  ImagePtr image(DecodeJpegBuffer(data, -1));
  ASSERT_EQ(image->GetBitCount(), 32);
  const uint32_t top = Get(*image, 4, 2), bottom = Get(*image, 4, 13);
  // The expected word holds blue 10, green 40 and red 200 from the high byte down; alpha is
  // compared separately below.
  ExpectNear(top, 0x000A28C8, 3);
  EXPECT_NEAR(int(top >> 24), 255, 2);
  EXPECT_NEAR(int(bottom >> 24), 64, 2);
}

TEST_F(JpegTest, TooSmallOutputBufferIsReportedForRetry) {
  // A row takes 32 * 3 = 96 bytes and needs no padding. Sixteen bytes of output cannot even hold a
  // JPEG file's opening segments.
  std::vector<uint8_t> bgr(32 * 32 * 3, 0x55), out(16);
  PKJpegProperties props;
  ASSERT_EQ(pkJpegInit(&props), PKJPEG_OK);
  props.dibBytes = bgr.data();
  props.dibWidth = props.dibHeight = 32;
  props.jpegBytes = out.data();
  props.jpegSize = 16;
  props.quality = 100;
  // The error has its own code, so a caller can tell a lack of room from a failed encoding. The
  // block stays initialised after it: the first free succeeds, and only the second finds nothing
  // to free.
  EXPECT_EQ(pkJpegWrite(&props, PKJPEG_WRITE_IMAGE), PKJPEG_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(pkJpegFree(&props), PKJPEG_OK);
  EXPECT_EQ(pkJpegFree(&props), PKJPEG_ERR_NOT_INITIALISED);
}

TEST_F(JpegTest, FailedEncodingLeavesExistingFileAndNoTemporaryFile) {
  ImagePtr image = QuadrantImage(32, 32);
  const std::string file = Path("keep.jpg");
  WriteOffscreenAsJpegFile(KxFilePath(file.c_str()), 0, image.get(), 100);
  const std::vector<uint8_t> before = ReadAll(file);
  // ReadAll answers a missing file with no bytes, so without this check the later comparison could
  // pass on two empty vectors.
  ASSERT_FALSE(before.empty());
  // Quality 0 is refused by the codec: the encoder reports its own error.
  try {
    WriteOffscreenAsJpegFile(KxFilePath(file.c_str()), 0, image.get(), 0);
    FAIL() << "no exception";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), kErrJpegEncode);
  }
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_EQ(FileCount(), 1);
  // A successful rewrite replaces the file whole.
  ImagePtr small = QuadrantImage(8, 8);
  // The new image is 8 pixels wide and the old one 32, so the width read back tells which of them
  // the file holds.
  WriteOffscreenAsJpegFile(KxFilePath(file.c_str()), 0, small.get(), 100);
  ImagePtr back(ReadJpegFileToOffscreen(KxFilePath(file.c_str()), -1));
  EXPECT_EQ(back->GetWidth(), 8);
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(JpegTest, DamagedJpegDataGivesDecodeError) {
  ImagePtr image = QuadrantImage(32, 32);
  KxHandle good;
  int bytes = 0;
  EncodeOffscreenAsJpeg(good, bytes, image.get(), 100);
  // Keeps the two cuts below apart and within the data: half of the bytes is then at least 50,
  // more than the 20 of the header case.
  ASSERT_GT(bytes, 100);
  // The handle is locked twice, once for each end of the range, so two unlocks have to follow.
  std::vector<uint8_t> all(static_cast<uint8_t*>(good.Lock()), static_cast<uint8_t*>(good.Lock()) + bytes);
  good.Unlock();
  good.Unlock();
  const std::vector<std::vector<uint8_t>> damaged = {
      std::vector<uint8_t>(all.begin(), all.begin() + bytes / 2),  // truncated in the scan
      std::vector<uint8_t>(all.begin(), all.begin() + 20),           // truncated in the header
      std::vector<uint8_t>(64, 0xAB),                                // not a JPEG
  };
  for (const auto& bad : damaged) {
    KxHandle h = HandleOf(bad);
    try {
      ImagePtr none(DecodeJpegBuffer(h, -1));
      // A non-fatal failure, so the remaining damaged inputs are still tried. Had one decoded, the
      // pointer above would own the image.
      ADD_FAILURE() << "decoded " << bad.size() << " bytes";
    } catch (const KxException& e) {
      EXPECT_EQ(e.GetErrorCode(), kErrJpegDecode);
    }
  }
  // An empty file is refused too.
  const std::string empty = Path("empty.jpg");
  std::ofstream(empty).close();
  EXPECT_THROW(ReadJpegFileToOffscreen(KxFilePath(empty.c_str()), -1), KxException);
}

// ---- The JPEG library, loaded on first use ----
// Each scenario runs in a fresh copy of this test program, as a start of the
// program would (the copy runs the test's body again up to its statement).

PKJpegProperties GreyBgrBlock(std::vector<uint8_t>& bgr, std::vector<uint8_t>& out) {
  // The returned block points into both vectors, so the caller must keep them alive and must not
  // resize them while it uses the block. Channels, colour order and quality stay as pkJpegInit set
  // them. The check is non-fatal because a function that returns a value cannot use the fatal
  // form.
  PKJpegProperties props;
  EXPECT_EQ(pkJpegInit(&props), PKJPEG_OK);
  bgr.assign(16 * 16 * 3, 0x80);
  out.assign(16 * 1024, 0);
  props.dibBytes = bgr.data();
  props.dibWidth = props.dibHeight = 16;
  props.jpegBytes = out.data();
  props.jpegSize = static_cast<uint32_t>(out.size());
  return props;
}

// The order of the steps is the test: the library must be absent at the start and still absent
// after pkJpegInit, and be mapped once the first image has been written.
void FirstImageLoadsTheLibrary() {
  EXPECT_EQ(pktest::LoadedLibrary("libjpeg.so"), "") << "mapped by the start";
  std::vector<uint8_t> bgr, out;
  PKJpegProperties props = GreyBgrBlock(bgr, out);
  EXPECT_EQ(pktest::LoadedLibrary("libjpeg.so"), "") << "mapped for the codec's block";
  EXPECT_EQ(pkJpegWrite(&props, PKJPEG_WRITE_IMAGE), PKJPEG_OK);
  EXPECT_GT(props.jpegSizeOut, 0u);
  EXPECT_NE(pktest::LoadedLibrary("libjpeg.so"), "");
  pkJpegFree(&props);
}

TEST(JpegLibrary, LoadedByTheFirstImageNotByTheStartOrTheCodecsBlock) {
  // In this style the child process starts the program afresh instead of continuing as a fork, so
  // libraries that earlier tests loaded in this process are not mapped in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations that fail in the child do not reach this process by themselves, so they are
  // turned into exit code 1. The same pattern is used in the second library test.
  EXPECT_EXIT(
      {
        FirstImageLoadsTheLibrary();
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

void ImagesFailWithoutTheLibrary() {
  std::vector<uint8_t> bgr, out;
  PKJpegProperties props = GreyBgrBlock(bgr, out);
  EXPECT_EQ(pkJpegWrite(&props, PKJPEG_WRITE_IMAGE), PKJPEG_ERR_ENCODE);
  EXPECT_EQ(pktest::LoadedLibrary("libjpeg.so").rfind(pktest::StandInFolder() + "/", 0), 0u)
      << "the stand-in was not the library found: " << pktest::LoadedLibrary("libjpeg.so");
  // The start of a JFIF file: the start marker, then a segment that announces 16 bytes and its
  // name. The data ends inside that segment.
  const std::vector<uint8_t> start = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
  props.jpegBytes = const_cast<uint8_t*>(start.data());
  props.jpegSize = static_cast<uint32_t>(start.size());
  // The block is used again after the failed write, so that failure must leave it fit for another
  // call and for the free below.
  EXPECT_EQ(pkJpegRead(&props, PKJPEG_READ_PARAMS), PKJPEG_ERR_BAD_DATA);
  EXPECT_EQ(pkJpegFree(&props), PKJPEG_OK);

  KxHandle data = HandleOf(start);
  EXPECT_EQ(pktest::CodeOf([&] { ImagePtr none(DecodeJpegBuffer(data, -1)); }), kErrJpegDecode);
  pktest::ScratchFolder folder("jpeglib");
  const std::string file = folder.File("none.jpg");
  ImagePtr image = QuadrantImage(8, 8);
  EXPECT_EQ(pktest::CodeOf([&] { WriteOffscreenAsJpegFile(KxFilePath(file.c_str()), 0, image.get(), 90); }),
            kErrJpegEncode);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{});
}

// A library found without its functions (or none found): reads and writes
// fail with the codec's own errors, the helpers throw theirs and leave no
// file, and stderr says why.
TEST(JpegLibrary, WithoutItsFunctionsImagesFailWithTheCodecsErrors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Set before the child starts, because the dynamic loader takes the search path from the
  // environment when a process begins. The child must therefore be a newly started program, as the
  // threadsafe style makes it.
  pktest::ScopedEnv standIns("LD_LIBRARY_PATH", pktest::StandInFirst("libjpeg.so"));
  EXPECT_EXIT(
      {
        ImagesFailWithoutTheLibrary();
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "JPEG: libjpeg[^ ]* lacks jpeg_std_error; images cannot be read or written");
}

// ---- Packed DIBs ----

std::vector<uint8_t> Header40(int w, int h, int bits, uint32_t colours, uint32_t compression = 0) {
  // The empty braces clear the fields that are not set below. Only the 40 header bytes are
  // returned; callers append the colour table and rows or cut the vector short. A colour count of
  // 0 stands for the full table of the depth.
  BITMAPINFOHEADER hd{};
  hd.biSize = 40;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = WORD(bits);
  hd.biCompression = compression;
  hd.biClrUsed = colours;
  std::vector<uint8_t> v(40);
  std::memcpy(v.data(), &hd, 40);
  return v;
}

TEST(PackedDibTest, RoundTripThroughPackedDib) {
  ImagePtr image = QuadrantImage(5, 3);  // odd width: padded rows
  // One pixel with three different channels at the top left makes swapped channels or rows in the
  // wrong order visible.
  Set24(*image, 0, 0, 0x00123456);
  KxHandle dib;
  EXPECT_EQ(OffscreenToPackedDib(dib, image.get()), 1);
  // Five pixels take 15 bytes, padded to 16, for each of three rows, after a header of 40 bytes
  // and no colour table.
  EXPECT_EQ(dib.GetSize(), 40u + 16u * 3u);
  ImagePtr back(PackedDibToOffscreen(dib, 0));
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->GetResolution(), 72.0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(*back, x, y) & 0xFFFFFF, Get(*image, x, y) & 0xFFFFFF);
}

TEST(PackedDibTest, CoreHeaderConvertsLikeFullHeader) {
  // 1-bit, 9 x 2: bottom row all set, top row alternating from the MSB.
  const uint8_t rows[2][4] = {{0xFF, 0x80, 0, 0}, {0xAA, 0x80, 0, 0}};
  std::vector<uint8_t> full = Header40(9, 2, 1, 0);
  const uint8_t table4[8] = {0x10, 0x20, 0x30, 0, 0xF0, 0xE0, 0xD0, 0};
  full.insert(full.end(), table4, table4 + 8);
  // The short header holds its size 12, then width 9, height 2, one plane and one bit, each in 16
  // bits. Its colour entries have three bytes, where the full header's have four.
  std::vector<uint8_t> core = {12, 0, 0, 0, 9, 0, 2, 0, 1, 0, 1, 0};
  const uint8_t table3[6] = {0x10, 0x20, 0x30, 0xF0, 0xE0, 0xD0};
  core.insert(core.end(), table3, table3 + 6);
  // Both forms get the same rows. Nine pixels need two bytes, padded to four: 0xFF 0x80 sets all
  // nine bits, 0xAA 0x80 sets the even columns from 0 to 8.
  for (auto* v : {&full, &core}) v->insert(v->end(), &rows[0][0], &rows[0][0] + 8);

  KxHandle a = HandleOf(full), b = HandleOf(core);
  ImagePtr fromFull(PackedDibToOffscreen(a, 0)), fromCore(PackedDibToOffscreen(b, 0));
  ASSERT_TRUE(fromFull && fromCore);
  // Table entries are stored blue, green, red. F0 E0 D0 therefore becomes a word with blue 0xF0 in
  // bits 16 to 23 and red 0xD0 in the low byte.
  const uint32_t set = 0x00F0E0D0u, clear = 0x00102030u;
  for (int x = 0; x < 9; ++x) {
    EXPECT_EQ(Get(*fromFull, x, 1) & 0xFFFFFF, set) << x;  // bottom row, entry 1
    const uint32_t top = (x % 2 == 0) ? set : clear;
    EXPECT_EQ(Get(*fromFull, x, 0) & 0xFFFFFF, top) << x;
    EXPECT_EQ(Get(*fromCore, x, 0), Get(*fromFull, x, 0)) << x;
    EXPECT_EQ(Get(*fromCore, x, 1), Get(*fromFull, x, 1)) << x;
  }
}

TEST(PackedDibTest, CompressedIsRefusedAndDamagedHeadersThrow) {
  std::vector<uint8_t> rle = Header40(4, 4, 8, 0, 1);
  // Room for 256 colour entries of four bytes and some data, so the refusal comes from the
  // compression and not from missing bytes. It is a null result, whereas the damaged headers below
  // throw.
  rle.resize(40 + 1024 + 64);
  KxHandle h = HandleOf(rle);
  EXPECT_EQ(PackedDibToOffscreen(h, 0), nullptr);

  struct Case { const char* what; std::vector<uint8_t> bytes; };
  std::vector<Case> cases;
  std::vector<uint8_t> cut = Header40(4, 4, 24, 0);
  cut.resize(30);
  cases.push_back({"header cut short", cut});
  std::vector<uint8_t> rows = Header40(4, 4, 24, 0);
  rows.resize(40 + 12 * 3 + 4);  // needs 4 rows of 12 bytes
  cases.push_back({"pixel rows cut short", rows});
  std::vector<uint8_t> table = Header40(2, 2, 8, 256);
  table.resize(40 + 100);
  cases.push_back({"colour table past the end", table});
  std::vector<uint8_t> many = Header40(2, 2, 1, 100000);
  // One bit a pixel allows two colours, so a count of 100000 contradicts the depth and also
  // reaches far beyond the 64 bytes behind the header.
  many.resize(40 + 64);
  cases.push_back({"colour count beyond the depth", many});
  // A row of this width would take over 6.4 thousand million bytes, more than 32 bits can hold, so
  // a row size worked out in 32 bits would wrap to a smaller one.
  std::vector<uint8_t> huge = Header40(0x7FFFFFFF, 2, 24, 0);
  huge.resize(64);
  cases.push_back({"absurd width", huge});
  for (const Case& c : cases) {
    KxHandle d = HandleOf(c.bytes);
    try {
      ImagePtr none(PackedDibToOffscreen(d, 0));
      ADD_FAILURE() << c.what;
    } catch (const KxException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0x2001000B) << c.what;
    }
  }
}

TEST(HBitmapTest, BitmapConvertsTopRowFirst) {
  // A 24-bit DIB section: bottom-up rows, so memory row 0 is the bitmap's bottom row.
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  // The section hands out a pointer to pixel memory that belongs to the bitmap. It is valid until
  // DeleteObject, so everything that reads the pixels has to run before that.
  HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bmp);
  uint8_t* p = static_cast<uint8_t*>(bits);
  // Three pixels take 9 bytes, padded to 12, so the two rows fill 24 bytes and the second begins
  // at offset 12.
  std::memset(p, 0, 24);
  p[0] = 0x11; p[1] = 0x22; p[2] = 0x33;       // bottom-left
  p[12] = 0xAA; p[13] = 0xBB; p[14] = 0xCC;    // top-left
  ImagePtr image(HBitmapToOffscreen(bmp));
  ASSERT_EQ(image->GetBitCount(), 24);
  EXPECT_EQ(Get(*image, 0, 0) & 0xFFFFFF, 0x00AABBCCu);
  EXPECT_EQ(Get(*image, 0, 1) & 0xFFFFFF, 0x00112233u);
  KxHandle jpeg;
  int bytes = 0;
  EncodeHBitmapAsJpeg(jpeg, bytes, bmp, 100);
  EXPECT_GT(bytes, 0);
  DeleteObject(bmp);
}

}  // namespace
