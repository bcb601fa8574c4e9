// The PSD plug-in's layered export, judged by an outside reader
// (python3-psd-tools): layer names, groups, order, opacity and pixels; and
// the PackBits packets it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IKxVOffscreenImplT.h"
#include "IPKLayerImplT.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PkImage.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"

namespace {

// Drives the PSD module through its raw call interface and checks the resulting file from outside.
// The fixture loads the library before each test and unloads it afterwards; a test then sends
// ExportWrite with a parameter block, once per layer from the bottom up, and closes the file with
// ExportEnd. Most results are judged by a Python one-off whose printed text is compared whole,
// while the packing test searches the raw bytes. Images, accessors and layers are locals linked by
// pointers, so they have to stay alive until ExportEnd returns.
const std::string kPsdModule = std::string(PK_BINARY_DIR) + "/PlugIn/pkwPSD.qsl";

// Succeeds when Python can import the package, going by the exit status. Tests that need the
// reader skip without it; the identity and packing tests run regardless.
bool HasPsdTools() { return std::system("/usr/bin/python3 -c 'import psd_tools' 2>/dev/null") == 0; }

// Returns whatever the command printed, or an empty string if it could not be started. The exit
// status is dropped, so callers add 2>&1: a Python traceback then lands in the text and shows in
// the failed comparison.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// A 32-bit layer image filled with one colour word.
PkImagePtr Filled(int w, int h, uint32_t colour) {
  PkImagePtr image = PkNewImage(32, w, h, 300.0);
  // The lock lasts until the function returns; the image lives on in the returned pointer.
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->MoveCursor(x, y), image->Set32BitColor(colour);
  return image;
}

class PsdPlugInTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(module.QueryInfo()) << kPsdModule;
    ASSERT_NE(module.Load(), nullptr);
  }
  // gtest calls this even after a failed assertion in SetUp, so Unload may meet a module that was
  // never loaded.
  void TearDown() override { module.Unload(); }

  // Zeroes the block first, so groups, hidden, composite and layer are off unless a test sets
  // them. The path is only pointed at: the caller's string must outlive the block, and a temporary
  // would leave it dangling. The layer count is the running number during writes and the total at
  // the end.
  PKFPIParam Block(const std::string& path, int layerCount) {
    PKFPIParam p{};
    p.size = sizeof p;
    p.width = 12, p.height = 10, p.depth = 24, p.resolution = 300.0;
    p.path = path.c_str();
    p.layerCount = layerCount;
    return p;
  }

  PKFPIModule module{KxFilePath(kPsdModule.c_str())};
  pktest::ScratchFolder scratch{"psdplugin"};
};

TEST_F(PsdPlugInTest, IdentityIsALayeredExportOnlyFormat) {
  EXPECT_STREQ(module.GetFormatName().GetStr(), "Photoshop");
  // Compared for equality, not bit by bit, so a module that also claimed to import would fail.
  EXPECT_EQ(module.GetCapabilities(), kPKFPICanExport | kPKFPIWritesLayers);
  EXPECT_EQ(module.GetFileTypeCode(0), PKFourCC("8BPS"));
  ASSERT_EQ(module.GetExtensionCount(), 1);
  EXPECT_STREQ(module.GetExtension(0).GetStr(), "psd");
}

TEST_F(PsdPlugInTest, LayersAndGroupsOpenInPsdToolsWithTheirNamesOrderAndPixels) {
  if (!HasPsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
  const std::string path = scratch.File("layers.psd");
  // Bottom first: a background, a group's closing marker, two members, the group's opening.
  PkImagePtr background = Filled(12, 10, 0xFF0000FFu);  // opaque red
  // Alpha 0x80 belongs to the pixels and is separate from the layer's opacity of 128 set below;
  // the reader must report the two apart, as (0, 0, 255, 128) and 128.
  PkImagePtr inner = Filled(4, 3, 0x80FF0000u);          // half blue
  PkImagePtr top = Filled(2, 2, 0xFF00FF00u);            // green
  // Declared after the images and before the layers, so that destruction in reverse order never
  // leaves a pointer to something already gone.
  IKxVOffscreenImplT<IKxOffscreen> a(background.get()), b(inner.get()), c(top.get());
  // The name goes in through the code page but must print as the same characters in the reader's
  // UTF-8 output.
  const std::string background16 = pkUtf8ToAnsi("背景");  // the system code page
  IPKLayerImplT<IKxLayer> backgroundLayer(&a, RECT{0, 0, 12, 10}, background16.c_str(), 255);
  IPKLayerImplT<IKxLayer> innerLayer(&b, RECT{2, 1, 6, 4}, "inner", 128);
  IPKLayerImplT<IKxLayer> topLayer(&c, RECT{9, 7, 11, 9}, "top", 255);
  // A group has no pixels of its own, hence no accessor and an empty rectangle.
  IPKLayerImplT<IKxLayer> groupLayer(nullptr, RECT{0, 0, 0, 0}, "folder", 255);

  struct Call {
    IKxLayer* layer;
    int groupStart, groupEnd, groupOpen;
  } calls[] = {{&backgroundLayer, 0, 0, 0}, {nullptr, 0, 1, 0}, {&innerLayer, 0, 0, 0},
               {&topLayer, 0, 0, 0},         {&groupLayer, 1, 0, 0}};
  int count = 0;
  for (const Call& call : calls) {
    // Every call counts, the group's closing marker with its null layer included, so the numbers
    // run from 1 to 5 and ExportEnd gets 5.
    PKFPIParam p = Block(path, ++count);
    p.layer = call.layer;
    p.groupStart = call.groupStart, p.groupEnd = call.groupEnd, p.groupOpen = call.groupOpen;
    ASSERT_EQ(module.Call(&IPKFPIObject::ExportWrite, &p), 0);
  }
  PKFPIParam end = Block(path, count);
  ASSERT_EQ(module.Call(&IPKFPIObject::ExportEnd, &end), 0);
  // Has to come before check.py is written, since that goes into the same folder.
  EXPECT_EQ(scratch.Files(), std::vector<std::string>{"layers.psd"}) << "no temporary left behind";

  const std::string script =
      "from psd_tools import PSDImage\n"
      "p = PSDImage.open('" + path + "')\n"
      "print(p.width, p.height, p.channels, p.depth, p.color_mode)\n"
      "for l in p.descendants():\n"
      "  print(l.name, l.kind, l.parent.name if l.parent is not p else '-', l.bbox, l.opacity,"
      " l.is_group() and l.is_visible())\n"
      "  if l.kind == 'pixel': print(' ', l.topil().convert('RGBA').getpixel((0, 0)))\n";
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before Python opens it.
  std::ofstream(scratch.File("check.py")) << script;
  const std::string out = Output("/usr/bin/python3 " + scratch.File("check.py") + " 2>&1");
  // The first line is width, height, channels, bits and colour mode, where 3 is RGB. The folder's
  // box is the union of its members: (2, 1, 6, 4) and (9, 7, 11, 9) give (2, 1, 11, 9). The last
  // column is False for every pixel layer because it asks for a visible group.
  const std::string expected =
      "12 10 4 8 3\n"
      "背景 pixel - (0, 0, 12, 10) 255 False\n"
      "  (255, 0, 0, 255)\n"
      "folder group - (2, 1, 11, 9) 255 True\n"
      "inner pixel folder (2, 1, 6, 4) 128 False\n"
      "  (0, 0, 255, 128)\n"
      "top pixel folder (9, 7, 11, 9) 255 False\n"
      "  (0, 255, 0, 255)\n";
  EXPECT_EQ(out, expected);
}

// A layered file with the host's merged image (handed with ExportEnd) and a hidden layer:
// psd-tools reads the merged image and the layers' eyes, and PIL reads the merged image
// and finds every channel of every layer, though a layer's packed rows take an odd number
// of bytes (PIL steps over a pad byte after an odd channel: every channel ends even).
TEST_F(PsdPlugInTest, ALayeredFileCarriesTheHostsMergedImageAndHiddenLayersAndOpensInPil) {
  if (!HasPsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
  const std::string path = scratch.File("merged.psd");
  PkImagePtr background = Filled(12, 10, 0xFFFFFFFFu);
  PkImagePtr hidden = Filled(4, 3, 0xFF0000FFu);
  // One channel takes 2 bytes for the compression, 3 x 2 for the row counts and 3 x 3 for the
  // packets: 17, so a pad byte is needed to end even.
  PkImagePtr odd = Filled(2, 3, 0xFF00FF00u);  // rows of two bytes pack as three: odd channels
  PkImagePtr merged = PkNewImage(24, 12, 10, 300.0);
  {
    KxVOffscreenAutoLock lock(merged.get(), 1);
    // Unlike any of the layers, so the reader can only get (16, 32, 48) from the merged image
    // itself.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) merged->MoveCursor(x, y), merged->Set24BitColor(x < 6 ? 0x00302010u : 0x00FFFFFFu);
  }
  IKxVOffscreenImplT<IKxOffscreen> a(background.get()), b(hidden.get()), c(odd.get()), m(merged.get());
  IPKLayerImplT<IKxLayer> backgroundLayer(&a, RECT{0, 0, 12, 10}, "paper", 255);
  IPKLayerImplT<IKxLayer> hiddenLayer(&b, RECT{2, 1, 6, 4}, "hidden", 255);
  IPKLayerImplT<IKxLayer> oddLayer(&c, RECT{9, 6, 11, 9}, "odd", 255);
  IPKLayerImplT<IKxLayer> mergedLayer(&m, RECT{0, 0, 12, 10}, "", 255);
  int count = 0;
  for (IKxLayer* layer : {(IKxLayer*)&backgroundLayer, (IKxLayer*)&hiddenLayer, (IKxLayer*)&oddLayer}) {
    PKFPIParam p = Block(path, ++count);
    p.layer = layer;
    // Set for the middle layer alone; the visible ones on both sides show that the flag does not
    // carry over between calls.
    p.hidden = layer == &hiddenLayer;
    ASSERT_EQ(module.Call(&IPKFPIObject::ExportWrite, &p), 0);
  }
  PKFPIParam end = Block(path, count);
  // The merged image travels in the closing block, marked as composite, and is not counted as a
  // layer: the count stays at 3.
  end.layer = &mergedLayer;
  end.composite = 1;
  ASSERT_EQ(module.Call(&IPKFPIObject::ExportEnd, &end), 0);
  const std::string out = Output(
      "/usr/bin/python3 -c \"from psd_tools import PSDImage;from PIL import Image;p=PSDImage.open('" + path +
      "');i=p.topil();print(p.channels,[(l.name,l.visible) for l in p],i.getpixel((0,0)),i.getpixel((11,9)));"
      "q=Image.open('" + path + "');q.load();print(q.mode,q.getpixel((0,0)),[len(l[3]) for l in q.layers])\" 2>&1");
  // With a merged image the file has 3 channels. PIL's list holds the channels it found per layer,
  // red, green, blue and alpha, so a misplaced pad byte would upset the later entries.
  EXPECT_EQ(out,
            "3 [('paper', True), ('hidden', False), ('odd', True)] (16, 32, 48) (255, 255, 255)\n"
            "RGB (16, 32, 48) [4, 4, 4]\n");
}

TEST_F(PsdPlugInTest, AFlatColourExportWritesTheCompositeAndNoLayers) {
  if (!HasPsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
  const std::string path = scratch.File("flat.psd");
  PkImagePtr image = PkNewImage(24, 12, 10, 300.0);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) image->MoveCursor(x, y), image->Set24BitColor(x < 6 ? 0x00302010u : 0x00FFFFFFu);
  }
  IKxVOffscreenImplT<IKxOffscreen> accessor(image.get());
  IPKLayerImplT<IKxLayer> layer(&accessor, RECT{0, 0, 12, 10}, "flat", 255);
  // A count of 0 with composite set makes this a flat picture: the layer object merely carries the
  // pixels, and the reader must find no layers. The same block serves both calls.
  PKFPIParam p = Block(path, 0);
  p.layer = &layer;
  p.composite = 1;
  ASSERT_EQ(module.Call(&IPKFPIObject::ExportWrite, &p), 0);
  ASSERT_EQ(module.Call(&IPKFPIObject::ExportEnd, &p), 0);
  const std::string out = Output(
      "/usr/bin/python3 -c \"from psd_tools import PSDImage;p=PSDImage.open('" + path +
      "');i=p.topil();print(p.channels, len(list(p)), i.getpixel((0,0)), i.getpixel((11,9)), "
      "p.image_resources.get_data(1005).horizontal//65536)\" 2>&1");
  // Resource 1005 holds the resolution as 16.16 fixed point, so 300 is stored as 19660800 and the
  // division by 65536 brings it back.
  EXPECT_EQ(out, "3 0 (16, 32, 48) (255, 255, 255) 300\n");
}

// In PackBits a count byte n above 128 repeats the next byte 257 - n times, and one below 128
// announces n + 1 literal bytes. A row of 300 is thus 128 + 128 + 44, with 0x81, 0x81 and 0xD5;
// 129 leaves one byte over, written as the literal 0x00 0xFF.
TEST_F(PsdPlugInTest, LongRunsArePackedIn128ByteRepeatsAndALeftOverByteIsALiteral) {
  struct Case {
    int width;
    std::vector<uint8_t> channel;  // compression, the row's count, the packets of the opaque alpha row
  } cases[] = {
      {300, {0, 1, 0, 6, 0x81, 0xFF, 0x81, 0xFF, 0xD5, 0xFF}},
      {129, {0, 1, 0, 4, 0x81, 0xFF, 0x00, 0xFF}},
      {2, {0, 1, 0, 3, 0x01, 0xFF, 0xFF}},  // too short for a run
  };
  for (const Case& c : cases) {
    const std::string path = scratch.File("run" + std::to_string(c.width) + ".psd");
    // Opaque black makes the colour channels all 0, so a run of 0xFF can be told apart as the
    // alpha channel.
    PkImagePtr image = Filled(c.width, 1, 0xFF000000u);
    IKxVOffscreenImplT<IKxOffscreen> accessor(image.get());
    IPKLayerImplT<IKxLayer> layer(&accessor, RECT{0, 0, c.width, 1}, "run", 255);
    PKFPIParam p = Block(path, 1);
    // Replaces the block's usual 12 x 10, which would not match the one-row image.
    p.width = c.width, p.height = 1;
    p.layer = &layer;
    ASSERT_EQ(module.Call(&IPKFPIObject::ExportWrite, &p), 0);
    ASSERT_EQ(module.Call(&IPKFPIObject::ExportEnd, &p), 0);
    module.Unload();
    // Loaded again so that the next width has a working module, and TearDown one to unload.
    ASSERT_NE(module.Load(), nullptr);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching for the whole sequence avoids parsing the headers; the compression and row count
    // in front tie the packets to the start of a channel.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), c.channel.begin(), c.channel.end()), bytes.end()) << c.width;
  }
}

}  // namespace
