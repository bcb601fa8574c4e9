// The two submission exports of a story. Print-order data: the plain form's fields
// at their byte offsets, the 8-byte block cipher and the delivered form with the key
// characters in between, the 1-bit page bitmaps and a whole story in submission
// display written, read back and deciphered. Frame-editor exchange: the setting and
// input files, the image sets of single and facing pages, and a stand-in frame
// editor started from the done box that reads what the export wrote.
#include "PkImagePool.h"
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../FormatPlugInSupport.h"
#include "../../document/StoryTestSupport.h"
#include "KxAlert.h"
#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxLength.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKEncryption.h"
#include "PKFPIManager.h"
#include "PKFrameEditorExport.h"
#include "PKNewStoryInfo.h"
#include "PKOutputSupport.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPrintOrderData.h"
#include "PKServices.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "win32/windows.h"

using namespace PKTOOL;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, which later checks use
// to show that an expected image was not written.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
std::string ReadText(const std::string& path) {
  const auto bytes = ReadAll(path);
  return std::string(bytes.begin(), bytes.end());
}
bool Exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}
// Reads four bytes with the lowest first, so 0A 00 00 00 gives 10. The checked access throws when
// the field would run past the end, so a truncated file fails the test instead of reading stray
// memory.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }
// Unlike the integer readers, this does no bounds check: the caller must already know that at + n
// lies within the data.
std::string Bytes(const std::vector<uint8_t>& b, size_t at, size_t n) {
  return std::string(b.begin() + long(at), b.begin() + long(at + n));
}

// Writes bytes to a file (a page image as the package leaves it).
std::string WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the path is handed back.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  return path;
}

// Takes its own copy of the data and deciphers it in place, one 8-byte block at a time. The key
// text has to be set before it is expanded, and both come before the first block. A tail shorter
// than 8 bytes is returned untouched.
std::vector<uint8_t> Decipher(std::vector<uint8_t> data) {
  PKEncryption cipher;
  cipher.SetKeyText(kPrintOrderKeyText);
  cipher.ExpandKey(0);
  for (size_t at = 0; at + 8 <= data.size(); at += 8) cipher.ProcessBlock(&data[at], &data[at]);
  return data;
}

// The application's side as the tests drive it: the save dialog answers a path (or
// cancels), the done box answers a state, the frame editor starts for real.
class SubmissionHost : public PKExportHost {
public:
  PKFPIManager* GetFileFormats() override { return &fpitest::Modules(); }
  int ChoosePrintOrderFile(KxFilePath& path) override {
    ++saveDialogs;
    // An empty chosen path plays the user's cancel: the answer is 2 and the caller's path is left
    // as it was.
    if (chosen.empty()) return 2;
    path = KxFilePath(chosen.c_str());
    return 1;
  }
  KxFilePath GetFrameEditorPath() override { return KxFilePath(editor.c_str()); }
  void RunFrameEditorDoneDialog(int& start, const KxFilePath& path) override {
    // The start argument works both ways. What the export offered is recorded first, then replaced
    // by the test's answer; in the other order the offered state would be lost.
    offeredStart = start;
    offeredEditor = static_cast<const char*>(path);
    start = answerStart;
  }
  int IsPlayingActions() override { return playing; }
  void Wait(uint32_t) override {}

  std::string chosen, editor, offeredEditor;
  // An offeredStart still at -1 means the done box was never opened, which differs from a box
  // offered unchecked (0).
  int saveDialogs = 0, offeredStart = -1, answerStart = 0, playing = 0;
};

// Global because the alert sink is a plain function with no object to count in. The story fixtures
// set it back to 0 before each test.
int g_alerts = 0;
uint32_t g_lastAlertStyle = 0;
int CountingSink(HWND, LPCSTR, LPCSTR, UINT style) {
  ++g_alerts;
  g_lastAlertStyle = style;
  return IDOK;
}

// The temporary files of the program ("NCP" prefix) in its private folder.
int CountOrderTempFiles() {
  // The folder is learned by making a temporary path and asking for its parent. The probe carries
  // the prefix ZZZ, so it could not be counted as one of the program's files, and it is removed
  // before the folder is listed. The result is -1 when no temporary path can be made, which
  // callers must tell apart from a count of 0.
  KxFilePath probe;
  if (!probe.MakeTempPath("ZZZ", 0)) return -1;
  KxFilePath folder;
  probe.GetFolderPath(folder);
  std::remove(static_cast<const char*>(probe));
  int n = 0;
  if (DIR* d = opendir(static_cast<const char*>(folder))) {
    while (dirent* e = readdir(d)) n += std::strncmp(e->d_name, "NCP", 3) == 0 ? 1 : 0;
    closedir(d);
  }
  return n;
}

// ---- The plain form ----

struct LayoutCase {
  // One order to write as a plain form, with the texts and the resolution expected in its header.
  // Lengths of comment and memos count in bytes, not characters.
  const char* name;
  std::string comment;
  std::vector<std::pair<uint32_t, std::string>> pages;  // image length, memo
  double widthCm, heightCm, resolution;
  int binding, sample, entries;
  const char* widthText;
  const char* heightText;
  uint32_t dpi;  // the resolution field
};

class PrintOrderLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
  storytest::TempFolder dir;
};

TEST_P(PrintOrderLayout, FieldsSitAtTheirOffsets) {
  const LayoutCase& c = GetParam();
  PKPrintOrderHeader header;
  header.entryCount = c.entries;
  header.binding = c.binding;
  header.outputTone = 1;
  header.outputText = 0;
  header.widthCm = c.widthCm;
  header.heightCm = c.heightCm;
  header.sample = c.sample;
  header.resolution = c.resolution;
  header.comment = c.comment.c_str();
  std::vector<PKPrintOrderPage> pages;
  std::vector<KxFilePath> images;
  for (size_t i = 0; i < c.pages.size(); ++i) {
    PKPrintOrderPage p;
    p.length = c.pages[i].first;
    p.memo = c.pages[i].second.c_str();
    pages.push_back(p);
    // Each page's image is filled with its own byte, A0 for the first, A1 for the second and so
    // on, so the last loop notices images that are swapped, shifted or overlapping. A page of
    // length 0 gets an empty file.
    std::vector<uint8_t> image(p.length, uint8_t(0xA0 + i));
    images.emplace_back(WriteFile(dir.str() + "/img" + std::to_string(i), image).c_str());
  }
  const std::string path = dir.str() + "/plain";
  {
    // The archive lives in its own block and is flushed and closed before the file is read back;
    // otherwise buffered bytes could be missing from the comparison.
    KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, 4096);
    ar.FileCreate(KxFilePath(path.c_str()), 0, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    WritePrintOrderPlain(ar, header, pages, 708, 944, images);
    ar.DoFlush();
    ar.FileClose();
  }
  const auto b = ReadAll(path);
  // The comment is cut at 256 bytes, as each memo is below.
  const size_t T = std::min<size_t>(c.comment.size(), 256);
  size_t records = 0, images_ = 0;
  for (const auto& p : c.pages) {
    records += 24 + std::min<size_t>(p.second.size(), 256);
    images_ += p.first;
  }
  // The fixed part takes 84 bytes, then come the comment, one record of 24 bytes plus memo per
  // page, and the images. For A4At600NoComment that is 84 + 0 + (24 + 24 + 26) + (30 + 0 + 12) =
  // 200.
  ASSERT_EQ(b.size(), 84 + T + records + images_);
  EXPECT_EQ(U32(b, 0), 10u);
  EXPECT_EQ(Bytes(b, 4, 10), "PK00000000");
  EXPECT_EQ(U32(b, 14), 12u);
  // Twelve digits and the terminating zero: a fixed run of eight, then the entry count padded to
  // four. With 12 entries the text ends in 0012.
  char code[13];
  std::snprintf(code, sizeof code, "11016809%04d", c.entries);
  EXPECT_EQ(Bytes(b, 18, 12), code);
  EXPECT_EQ(Bytes(b, 30, 4), "TFPV");
  EXPECT_EQ(U16(b, 34), 256);
  // The stored image offset counts from byte 28 of the file, not from its start. In
  // A4At600NoComment A is 56 + 0 + 74 = 130, so the images begin at byte 158; the next field gives
  // 172, which is the end of the file at 200.
  const uint32_t A = uint32_t(56 + T + records);
  EXPECT_EQ(U32(b, 36), A);
  EXPECT_EQ(U32(b, 40), A + images_);
  EXPECT_EQ(U32(b, 44), 0u);
  EXPECT_EQ(U16(b, 48), 256);
  // Counted from byte 48: 48 + 36 + T is 84 + T, where the first page record starts.
  EXPECT_EQ(U32(b, 50), 36 + T);
  EXPECT_EQ(U16(b, 54), c.pages.size());
  EXPECT_EQ(b[56], 0);
  // The form stores the opposite of the header's binding, twice: binding 0 is written as 1 in both
  // bytes, and any other value as 0.
  EXPECT_EQ(b[57], c.binding ? 0 : 1);
  EXPECT_EQ(b[58], b[57]);
  EXPECT_EQ(b[59], 1);
  EXPECT_EQ(b[60], 0);
  // Width and height are texts in fields of 8 bytes each, at 61 and 69. The string comparison
  // relies on a terminating zero inside the field; the checks of bytes 68 and 76 make sure that
  // even the last byte of each is zero. The widest case, 100.00, uses 6 characters.
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[61]), c.widthText);
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[69]), c.heightText);
  EXPECT_EQ(b[68], 0);
  EXPECT_EQ(b[76], 0);
  EXPECT_EQ(b[77], c.sample);
  EXPECT_EQ(U32(b, 78), c.dpi);
  EXPECT_EQ(U16(b, 82), T);
  EXPECT_EQ(Bytes(b, 84, T), c.comment.substr(0, T));
  size_t at = 84 + T;
  for (const auto& p : c.pages) {
    SCOPED_TRACE(at);
    const size_t n = std::min<size_t>(p.second.size(), 256);
    EXPECT_EQ(U16(b, at), 256);
    // The record states its own full length, fixed part and memo together, so a reader can step to
    // the next one. A memo of 300 bytes is cut to 256 and gives 280.
    EXPECT_EQ(U32(b, at + 2), 24 + n);
    EXPECT_EQ(U32(b, at + 6), p.first);
    // Tells whether the page has an image at all. A page without one still keeps its record, with
    // length 0 and flag 0, so the number of records stays equal to the number of pages.
    EXPECT_EQ(U16(b, at + 10), p.first > 0 ? 1 : 0);
    EXPECT_EQ(U16(b, at + 12), 2);
    // The pixel size is the 708 x 944 passed to the writer, and it is repeated in each record,
    // also for a page that has no image.
    EXPECT_EQ(U32(b, at + 14), 708u);
    EXPECT_EQ(U32(b, at + 18), 944u);
    EXPECT_EQ(U16(b, at + 22), n);
    EXPECT_EQ(Bytes(b, at + 24, n), p.second.substr(0, n));
    at += 24 + n;
  }
  ASSERT_EQ(at, A + 28u);  // the counted header is 20 bytes, the texts before it 30, the rest 18
  for (size_t i = 0; i < c.pages.size(); ++i)
    for (uint32_t k = 0; k < c.pages[i].first; ++k, ++at) ASSERT_EQ(b[at], 0xA0 + i) << "page " << i;
}

// The cases vary one concern at a time: no comment, texts of several bytes per character, a memo
// over the limit, a size with three digits before the point, and resolutions outside the 32-bit
// field. The case name becomes part of the test name, so it must be unique and hold only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintOrderLayout,
    ::testing::Values(
        LayoutCase{"A4At600NoComment", "", {{30, ""}, {0, ""}, {12, "p3"}}, 21.0, 29.7, 600.0, 0, 1, 3, "21.00", "29.70",
                   600},
        LayoutCase{"CommentAndMemos", "请在第二页注意", {{5, "第一页"}, {7, "note"}}, 18.2, 25.7, 1200.0, 1, 2, 4, "18.20",
                   "25.70", 1200},
        LayoutCase{"LongMemoCutAt256", "x", {{1, std::string(300, 'm')}}, 14.8, 21.0, 600.0, 0, 3, 1, "14.80", "21.00",
                   600},
        LayoutCase{"WideCustomSize", "", {{2, ""}}, 100.0, 99.99, 600.0, 1, 4, 12, "100.00", "99.99", 600},
        // A resolution beyond the field (a figure the print-order fuzz target found)
        // is held at its end, and one below it at 0, instead of being converted
        // into a number the field cannot hold.
        LayoutCase{"ResolutionBeyondTheField", "", {{2, ""}}, 21.0, 29.7, 5.48612e+303, 0, 1, 1, "21.00", "29.70",
                   4294967295u},
        LayoutCase{"NegativeResolution", "", {{2, ""}}, 21.0, 29.7, -3.0, 0, 1, 1, "21.00", "29.70", 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// ---- Enciphering and the delivered form ----

TEST(PrintOrderCipher, APlainFormOf1003BytesIsDelivered1016BytesLongAndDeciphersBack) {
  // The lengths follow from the block size: 1003 is 125 blocks and 3 bytes, so it is filled up to
  // 126 blocks or 1008 bytes, and the 8 key characters bring the delivered file to 1016.
  storytest::TempFolder dir;
  std::vector<uint8_t> plain(1003);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7 + 3);
  const std::string plainPath = WriteFile(dir.str() + "/plain", plain);
  const std::string enc = dir.str() + "/enc", out = dir.str() + "/order.vpt";
  EncipherPrintOrderFile(KxFilePath(plainPath.c_str()), KxFilePath(enc.c_str()));
  ASSERT_EQ(ReadAll(enc).size(), 1008u);
  WriteDeliveredPrintOrder(KxFilePath(enc.c_str()), KxFilePath(out.c_str()));
  const auto delivered = ReadAll(out);
  ASSERT_EQ(delivered.size(), 1016u);
  // The key characters sit after each of the first eight groups of 10 bytes.
  for (int g = 0; g < 8; ++g) EXPECT_EQ(char(delivered[size_t(10 + 11 * g)]), kPrintOrderKeyText[g]) << g;
  // Reading the delivered form undoes the interleaving only: it returns the key characters
  // separately and the bytes still enciphered, equal to the file made before delivery.
  KxString key;
  const auto enciphered = ReadDeliveredPrintOrder(KxFilePath(out.c_str()), &key);
  EXPECT_STREQ(key.GetStr(), kPrintOrderKeyText);
  EXPECT_EQ(enciphered, ReadAll(enc));
  // Only the first 1003 bytes are compared, because vectors of different length would differ
  // anyway and the check would prove nothing about the cipher.
  EXPECT_NE(std::vector<uint8_t>(enciphered.begin(), enciphered.begin() + 1003), plain);
  auto back = Decipher(enciphered);
  std::vector<uint8_t> padded = plain;
  // The deciphered data keeps the fill, so the expected bytes are the original followed by five
  // zeros. A reader has to find the real end from the offsets inside the form.
  padded.resize(1008, 0);
  EXPECT_EQ(back, padded);
}

// ---- Page bitmaps ----

TEST(PrintOrderBitmap, InkIsClearPaperAndEmptyBlocksAndPaddingAreSet) {
  pktest::EnsurePool();
  // Two blocks across (300 pixels), not a multiple of 8 wide.
  const int W = 301, H = 20;
  OutputImagePtr image = NewOutputImage(1, RequireOutputPool(), W, H, 100.0);
  {
    // Drawing happens under the lock, and the inner block ends it before the image is packed.
    KxVOffscreenAutoLock lock(image.get(), 1);
    for (int y = 5; y < 8; ++y)
      for (int x = 3; x < 11; ++x) {
        image->MoveCursor(x, y);
        image->Set1BitColor(1);
      }
  }
  const auto bitmap = PackPrintOrderBitmap(*image, W, H);
  // Rows are rounded up to whole 32-bit units: (301 + 31) / 32 is 10, times 4 is 40 bytes, or 320
  // bits. The last 19 bits of a row are therefore padding.
  const size_t row = size_t((W + 31) / 32) * 4;
  ASSERT_EQ(row, 40u);
  ASSERT_EQ(bitmap.size(), row * H);
  // The leftmost pixel of a byte is its highest bit. The ink from x 3 to 10 crosses a byte
  // boundary on purpose: in rows 5 to 7 the first byte is E0 and the second 1F, so a reversed bit
  // order would show.
  auto bit = [&](int x, int y) { return (bitmap[size_t(y) * row + size_t(x / 8)] >> (7 - x % 8)) & 1; };
  // The inner loop runs over all 320 bits of the row, not just the 301 pixels, so the padding is
  // checked to be set as well.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < int(row) * 8; ++x) {
      const bool ink = y >= 5 && y < 8 && x >= 3 && x < 11;
      ASSERT_EQ(bit(x, y), ink ? 0 : 1) << x << "," << y;
    }
}

// ---- A story's order ----

// A small page without crop marks: 400 x 600 pixels at 100 dpi.
PKPageInfo SmallPage() {
  PKPageInfo info(100.0, 400, 600);
  info.SetFinishDimensions(0);
  return info;
}

// Saves a small page over a page file with a black rectangle (page pixels) on a
// raster layer.
bool SaveInkedPage(const KxFilePath& file, const KxRect& black) {
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = SmallPage();
  // Entry 0 is the page's reserved layer; the ink goes above it.
  doc.GetLayers().InsertLayer(doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer",
                                           kLayerRaster, -1),
                              1, 0);
  PKLayer* ink = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
  dynamic_cast<PKBitmapLayer*>(ink)->CreateImage(400, 600, 8, 100.0, "ink");
  ink->GetImage()->RectFill(black, 0, 0xFF000000u);
  doc.GetLayers().InsertLayer(ink, 1, -1);
  KxFilePath path(file);
  return doc.OnSaveDocument(&path) == 1;
}

// The page bitmap of page image file `path` (u32 length, zlib stream).
std::vector<uint8_t> PageBitmap(const KxFilePath& path, size_t bytes) {
  // Gives an empty vector for a file that is missing or too short, a length that does not match,
  // or a stream that does not expand to exactly the expected size. The size test comes first
  // because reading the length needs four bytes.
  const auto file = ReadAll(static_cast<const char*>(path));
  // One byte more than expected is offered to the decompression. With an exact buffer, a bitmap
  // that is one byte too long could not be told from a buffer that is too small; here it is seen
  // as a wrong size.
  std::vector<uint8_t> bitmap(bytes + 1);
  uLongf size = bitmap.size();
  if (file.size() < 4 || U32(file, 0) != file.size() - 4 ||
      uncompress(bitmap.data(), &size, &file[4], file.size() - 4) != Z_OK || size != bytes)
    return {};
  bitmap.resize(size);
  return bitmap;
}

class PrintOrderStory : public ::testing::Test {
protected:
  void SetUp() override {
    previousSink = KxAlert::SetAlertSink(CountingSink);
    g_alerts = 0;
    pktest::EnsurePool();
    // The story asks for its name, folder and page count through this callback, so it must be in
    // place before the new document is made.
    stories.newStory = [this](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = "book";
      info.pageCount = 3;
    };
    story.SetSkipThumbnails(1);
    ASSERT_EQ(story.OnNewDocument(), 1);
    story.SetPageInfo(SmallPage());
    for (int i = 0; i < story.GetEntryCount(); ++i)
      ASSERT_EQ(story.GetEntry(i)->CreatePageFile(story.GetPageInfo()), 1);
    story.GetEntry(1)->SetSubmissionMemo("second");
    // A book total of four against three pages leaves one page number without a real page. Its
    // entry is the extra one the tests below expect to have a record but no image.
    stories.bookTotal = 4;
    ASSERT_EQ(story.SetSubmissionView(1), 1);
    // As the story command fills them, ordered 2 x 3 cm at 600 dpi: 472 x 709
    // pixels, the margin 118.
    story.FillSubmissionOutputSettings(settings, 1);
    settings.DstResolution = 600.0;
    settings.Width = KxLength(2.0, KxLength::kUnitCentimeter, 600.0);
    settings.Height = KxLength(3.0, KxLength::kUnitCentimeter, 600.0);
    // Guards the figures used throughout: 2 cm at 600 dpi is 472.44 pixels and gives 472, 3 cm is
    // 708.66 and gives 709. The 5 mm margin is 118.1 and gives 118.
    ASSERT_EQ(settings.Width.GetAsPixel(600.0), 472);
    ASSERT_EQ(settings.Height.GetAsPixel(600.0), 709);
    order.Sample = 4;
    order.CheckOther = 0;
    order.Comment = "thanks";
    // One slot for each page number. The export fills in the paths of the page images it makes and
    // leaves deleting them to the caller, which TearDown does here.
    paths.resize(size_t(story.GetTotalPageCount()));
  }
  void TearDown() override {
    for (const KxFilePath& p : paths)
      if (!p.IsEmpty()) std::remove(static_cast<const char*>(p));
    KxAlert::SetAlertSink(previousSink);
  }

  KxAlertSink previousSink = nullptr;
  storytest::FakeHost stories;
  storytest::TempFolder dir;
  SubmissionHost host;
  // Members are destroyed in reverse order, so the story goes first, then this scope, then the
  // host. Moving the host below the scope would leave the services pointing at a destroyed object
  // for a while.
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.exportHost = &host; })};
  PKStoryDocument story;
  PKOutputSettings settings;
  PKPrintOrderSettings order;
  std::vector<KxFilePath> paths;
};

TEST_F(PrintOrderStory, EveryPageNumberBecomesARecordAndAnImageOfTheOrderedSizeWithItsMargin) {
  host.chosen = dir.str() + "/order.vpt";
  ASSERT_EQ(story.GetTotalPageCount(), 4);
  ASSERT_EQ(WritePrintOrderPackage(&story, settings, order, paths), 1);
  EXPECT_NEAR(settings.Zoom, 118.0, 1e-9);  // the smaller of 472 / 400 and 709 / 600

  auto plain = Decipher(ReadDeliveredPrintOrder(KxFilePath(host.chosen.c_str())));
  const uint16_t N = U16(plain, 54);
  ASSERT_EQ(N, 4);
  EXPECT_EQ(Bytes(plain, 18, 12), "110168090004");
  EXPECT_EQ(U32(plain, 78), 600u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&plain[61]), "2.00");
  EXPECT_EQ(U16(plain, 82), 6);
  // 708 x 945 pixels: the ordered size with the margin on both sides. A row is then (708 + 31) /
  // 32 = 23 units, or 92 bytes.
  const uint32_t W = 472 + 2 * 118, H = 709 + 2 * 118;
  const size_t rowBytes = (W + 31) / 32 * 4;
  // Two positions move through the form side by side: the records start after the 84 fixed bytes
  // and the 6 of the comment, the images at the stored offset plus 28.
  size_t at = 84 + 6, image = U32(plain, 36) + 28;
  int extras = 0;
  for (int i = 0; i < N; ++i) {
    SCOPED_TRACE(i);
    // Records follow the page numbers, not the order of the story's entries, so each number is
    // translated to its entry before memo and kind are compared.
    const int index = story.GetPageIndexBySide(i);
    PKStoryLayer* entry = story.GetEntry(index);
    const uint32_t L = U32(plain, at + 6);
    EXPECT_EQ(U32(plain, at + 14), W);
    EXPECT_EQ(U32(plain, at + 18), H);
    EXPECT_EQ(Bytes(plain, at + 24, U16(plain, at + 22)), entry->GetSubmissionMemo().GetStr());
    if (entry->IsExtra()) {
      ++extras;
      EXPECT_EQ(L, 0u);
      EXPECT_EQ(U16(plain, at + 10), 0);
    } else {
      EXPECT_EQ(U16(plain, at + 10), 1);
      // The image: the u32 length and a zlib stream of the whole bitmap, all paper
      // for a blank page.
      ASSERT_GT(L, 4u);
      EXPECT_EQ(U32(plain, image), L - 4);
      std::vector<uint8_t> bitmap(rowBytes * H + 1);
      uLongf size = bitmap.size();
      ASSERT_EQ(uncompress(bitmap.data(), &size, &plain[image + 4], L - 4), Z_OK);
      ASSERT_EQ(size, rowBytes * H);
      bitmap.resize(size);
      // Paper and row padding are both set bits, so a blank page is FF in every byte. One clear
      // bit anywhere makes the count fall short.
      EXPECT_EQ(std::count(bitmap.begin(), bitmap.end(), 0xFF), long(bitmap.size()));
    }
    // The record's length is the size of the page image file. For the extra page both are 0.
    EXPECT_EQ(U32(plain, at + 6), uint32_t(ReadAll(static_cast<const char*>(paths[size_t(i)])).size()));
    image += L;
    at += 24 + U16(plain, at + 22);
  }
  EXPECT_EQ(extras, 1);
  EXPECT_EQ(U32(plain, 40) + 28, image);  // the end offset counts the same way
  // The fill is 0 to 7 bytes; the outer remainder turns the 8 of an already aligned form into 0.
  EXPECT_EQ(plain.size() - image, (8 - image % 8) % 8) << "only the cipher's padding follows";
}

TEST_F(PrintOrderStory, ThePageIsCentredInItsImageWithTheFiveMillimetreMarginAroundIt) {
  // Page 1: black from (100, 150) to (300, 450) of its 400 x 600 pixels.
  const int index = story.GetPageIndexBySide(0);
  // The page drawn on must be a real one, since the extra page gets no image and the probes would
  // have nothing to look at.
  ASSERT_FALSE(story.GetEntry(index)->IsExtra());
  KxFilePath file;
  story.GetEntry(index)->FindPageFile(file);
  // The inked page replaces the page file before the export runs, which has to pick it up from
  // there.
  ASSERT_TRUE(SaveInkedPage(file, KxRect(100, 150, 300, 450)));
  host.chosen = dir.str() + "/order.vpt";
  ASSERT_EQ(WritePrintOrderPackage(&story, settings, order, paths), 1);
  const int W = 472 + 2 * 118, H = 709 + 2 * 118;
  const size_t row = size_t((W + 31) / 32) * 4;
  const auto bitmap = PageBitmap(paths[0], row * H);
  ASSERT_FALSE(bitmap.empty());
  auto ink = [&](int x, int y) { return ((bitmap[size_t(y) * row + size_t(x / 8)] >> (7 - x % 8)) & 1) == 0; };
  // The page starts after the 118-pixel margin and is scaled by 1.18: its black
  // rectangle covers about x 236-472 and y 295-649 of the image.
  struct Probe {
    // The edges follow from margin plus scaled position: 118 + 100 x 1.18 = 236 on the left and
    // 118 + 300 x 1.18 = 472 on the right. Probes sit 3 pixels inside and 4 outside each edge, so
    // rounding in the scaling does not matter but a shifted page does.
    int x, y;
    bool ink;
  } probes[] = {{354, 472, true}, {239, 472, true}, {469, 472, true}, {354, 298, true}, {354, 646, true},
                {232, 472, false}, {476, 472, false}, {354, 291, false}, {354, 653, false},
                {10, 10, false},  {W - 1, H - 1, false}, {118, 118, false}};
  for (const Probe& p : probes) EXPECT_EQ(ink(p.x, p.y), p.ink) << p.x << "," << p.y;
  long inked = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) inked += ink(x, y) ? 1 : 0;
  // The scaled rectangle is 236 x 354 = 83544 pixels. The 3 percent allowed, about 2500, covers
  // soft edges while still catching a hollow or wrongly scaled shape.
  EXPECT_NEAR(double(inked), 236.0 * 354.0, 236.0 * 354.0 * 0.03);
}

TEST_F(PrintOrderStory, CheckingImagesAreWrittenPerPageNumberWithTheOrderedName) {
  host.chosen = dir.str() + "/order.vpt";
  order.CheckOther = 1;
  order.BaseFileName = "check";
  order.Folder = KxFilePath(dir.str().c_str());
  order.FileType = "bmp";
  ASSERT_EQ(WritePrintOrderPackage(&story, settings, order, paths), 1);
  int written = 0;
  for (int i = 1; i <= 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/check%04d.bmp", i);
    // An absent file reads as empty, and this is how the extra page is checked to have no checking
    // image. Its number is skipped rather than reused, so the names keep matching the page
    // numbers.
    const auto bmp = ReadAll(dir.str() + name);
    const int index = story.GetPageIndexBySide(i - 1);
    if (story.GetEntry(index)->IsExtra()) {
      EXPECT_TRUE(bmp.empty()) << name;
      continue;
    }
    // Width and height are the four-byte fields at 18 and 22 of a BMP header, so more than 26
    // bytes are needed before reading them. They show the full image size with its margins.
    ASSERT_GT(bmp.size(), 26u) << name;
    EXPECT_EQ(U32(bmp, 18), 708u) << name;
    EXPECT_EQ(U32(bmp, 22), 945u) << name;
    ++written;
  }
  EXPECT_EQ(written, 3);
}

TEST_F(PrintOrderStory, CancellingTheSaveDialogWritesNothingAndLeavesNoTemporaryForm) {
  // Counted before the export because the folder may already hold such files; the test looks only
  // at the difference.
  const int before = CountOrderTempFiles();
  ASSERT_GE(before, 0);
  // No path was chosen for the host, so the save dialog answers with a cancel.
  EXPECT_EQ(WritePrintOrderPackage(&story, settings, order, paths), 0);
  EXPECT_EQ(host.saveDialogs, 1);
  // Only the page images stay, for the caller to delete.
  int pageImages = 0;
  for (const KxFilePath& p : paths) pageImages += p.IsEmpty() ? 0 : 1;
  EXPECT_EQ(pageImages, 4);
  // The page images are temporary files with the same prefix. The count may therefore rise by four
  // and no more; a plain or enciphered form left behind would make it five.
  EXPECT_EQ(CountOrderTempFiles(), before + pageImages);

  host.playing = 1;
  try {
    // Calls the data file step alone, reusing the page images the cancelled export left. During
    // playback the cancel comes out as an exception instead of a 0, and the temporary forms must
    // be gone on that way out too.
    WritePrintOrderFile(&story, settings, order, 708, 945, paths);
    ADD_FAILURE() << "a cancel during action playback ends the playback";
  } catch (const KxException& e) {
    EXPECT_EQ(uint32_t(e.GetErrorCode()), 0x20010004u);
  }
  EXPECT_EQ(CountOrderTempFiles(), before + pageImages);
}

TEST_F(PrintOrderStory, APageNeverWrittenFailsTheDataFileInsteadOfLeavingAHole) {
  host.chosen = dir.str() + "/order.vpt";
  ASSERT_EQ(WritePrintOrderPackage(&story, settings, order, paths), 1);
  // Both the image file and its path are taken away, so the second page number looks like one that
  // was never written. The delivered file of the first export is deleted as well; otherwise its
  // presence would hide whether the failing call made one.
  std::remove(static_cast<const char*>(paths[1]));
  paths[1].Empty();
  std::remove(host.chosen.c_str());
  EXPECT_THROW(WritePrintOrderFile(&story, settings, order, 708, 945, paths), KxException);
  EXPECT_FALSE(Exists(host.chosen));
}

// ---- Frame-editor exchange ----

struct SettingCase {
  const char* name;
  PKFrameEditorStory story;
  std::vector<const char*> lines;
};

class FrameEditorSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(FrameEditorSetting, LinesEndInCrLfExceptTheLast) {
  const SettingCase& c = GetParam();
  std::string expected;
  // The line end goes between lines and not after the last one.
  for (size_t i = 0; i < c.lines.size(); ++i) expected += std::string(c.lines[i]) + (i + 1 < c.lines.size() ? "\r\n" : "");
  EXPECT_EQ(FrameEditorSettingText(c.story), expected);
}

// The parameters are in the order of the case tables: pages, two-page sets, binding, first page's
// side, title, author, image sets.
PKFrameEditorStory Story(int pages, int two, int binding, int first, const char* title, const char* author, int sets) {
  PKFrameEditorStory s;
  s.pageCount = pages;
  s.twoPageSets = two;
  s.binding = binding;
  s.firstPageSide = first;
  s.title = title;
  s.author = author;
  s.imageSets = sets;
  return s;
}

// The file's figures are not the story's own: binding 0 is written as EndingPosition 2 and binding
// 1 as 1, a first page on side 1 as StartingPage 1 and on side 0 as 2. In the last case each
// line-break character becomes one space, so CR LF in the title leaves two spaces and the text
// stays on its own line.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameEditorSetting,
    ::testing::Values(
        SettingCase{"OneSinglePage",
                    Story(1, 0, 0, 1, "T", "A", 1),
                    {"[QuillpageExporterOutput]", "Version = 1000", "[StoryInformation]", "NumberOfPages = 0001",
                     "PageStructure = 1", "EndingPosition = 2", "StartingPage = 1", "Title = T", "Author = A",
                     "NumberOfImages = 0001"}},
        SettingCase{"BoundFirstOnTheLeft",
                    Story(24, 1, 1, 0, "故事", "", 13),
                    {"[QuillpageExporterOutput]", "Version = 1000", "[StoryInformation]", "NumberOfPages = 0024",
                     "PageStructure = 2", "EndingPosition = 1", "StartingPage = 2", "Title = 故事", "Author = ",
                     "NumberOfImages = 0013"}},
        SettingCase{"LineBreaksInTextsCannotAddKeys",
                    Story(2, 0, 0, 1, "a\r\nNumberOfImages = 9999", "b\nc", 2),
                    {"[QuillpageExporterOutput]", "Version = 1000", "[StoryInformation]", "NumberOfPages = 0002",
                     "PageStructure = 1", "EndingPosition = 2", "StartingPage = 1", "Title = a  NumberOfImages = 9999",
                     "Author = b c", "NumberOfImages = 0002"}}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

TEST(FrameEditorNames, SetsAreNumberedWithTheSizeAndTheirPageStructure) {
  // The second argument picks the size: 0 gives 00100, 1 gives 00050 and 2 gives 00000. The last
  // one picks S for a single page or D for two facing pages.
  EXPECT_EQ(FrameEditorImageName(1, 0, 0), "P001_00100S");
  EXPECT_EQ(FrameEditorImageName(1, 1, 0), "P001_00050S");
  EXPECT_EQ(FrameEditorImageName(12, 2, 1), "P012_00000D");
  // Unlike the setting file, the input file does end its last line with CR LF.
  EXPECT_EQ(FrameEditorInputText(KxFilePath("/out/Setting.ini")),
            "[QuillpageFrameEditor]\r\nVersion = 1000\r\n[FilePath]\r\nReadFilePath = /out/Setting.ini\r\n");
}

class FrameEditorStory : public ::testing::Test {
protected:
  void SetUp() override {
    previousSink = KxAlert::SetAlertSink(CountingSink);
    g_alerts = 0;
    pktest::EnsurePool();
    // The callback reads pageCount when it is called, not now, so MakeStory can choose the number
    // of pages later as long as it does so before making the document.
    stories.newStory = [this](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = "web";
      info.pageCount = pageCount;
    };
    out = dir.str() + "/out";
    mkdir(out.c_str(), 0700);
    target.Folder = KxFilePath(out.c_str());
    target.FirstPage = 1;
  }
  void TearDown() override { KxAlert::SetAlertSink(previousSink); }
  void MakeStory(int pages) {
    pageCount = pages;
    story.SetSkipThumbnails(1);
    ASSERT_EQ(story.OnNewDocument(), 1);
    story.SetPageInfo(SmallPage());
    for (int i = 0; i < story.GetEntryCount(); ++i)
      ASSERT_EQ(story.GetEntry(i)->CreatePageFile(story.GetPageInfo()), 1);
    story.FillSubmissionOutputSettings(settings, 0);
    target.LastPage = story.GetPageCount();
  }
  uint32_t BmpWidth(const std::string& name) {
    const auto b = ReadAll(out + "/" + name);
    // Gives 0 for a missing or too short file, so a width check fails plainly instead of throwing.
    return b.size() > 26 ? U32(b, 18) : 0;
  }

  int pageCount = 1;
  KxAlertSink previousSink = nullptr;
  storytest::FakeHost stories;
  storytest::TempFolder dir;
  SubmissionHost host;
  PKServicesScope scope{pkServicesChanged([this](PKServices& s) { s.exportHost = &host; })};
  PKStoryDocument story;
  PKOutputSettings settings;
  PKOutputTarget target;
  std::string out;
};

TEST_F(FrameEditorStory, OneSinglePageGivesOneSetOfThreeWidths) {
  MakeStory(1);
  ASSERT_EQ(ExportForFrameEditor(&story, settings, target), 1);
  for (const char* name : {"P001_00100S.tmp", "P001_00050S.tmp", "P001_00000S.tmp"}) EXPECT_TRUE(Exists(out + "/" + name)) << name;
  // The images stay under their .tmp names even though their content is a bitmap with a BMP
  // header.
  EXPECT_FALSE(Exists(out + "/P001_00100S.bmp"));
  EXPECT_NEAR(BmpWidth("P001_00100S.tmp"), 932, 1);
  EXPECT_NEAR(BmpWidth("P001_00050S.tmp"), 466, 1);
  EXPECT_NEAR(BmpWidth("P001_00000S.tmp"), 50, 1);
  const std::string setting = ReadText(out + "/Setting.ini");
  EXPECT_NE(setting.find("PageStructure = 1\r\n"), std::string::npos);
  // The compared tail is exactly 23 characters long, which also proves that nothing follows the
  // last line.
  EXPECT_EQ(setting.substr(setting.size() - 23), "\r\nNumberOfImages = 0001");
  // The input file is written to the program's own folder, not to the export folder, and names the
  // setting file by its full path.
  const std::string input = ReadText(static_cast<const char*>(FrameEditorInputFolder()) + std::string("/PKFEditorInput.ini"));
  EXPECT_EQ(input, FrameEditorInputText(KxFilePath((out + "/Setting.ini").c_str())));
  // The done box was offered checked; without a frame editor nothing starts.
  EXPECT_EQ(host.offeredStart, 1);
  EXPECT_EQ(g_alerts, 0);
}

TEST_F(FrameEditorStory, TwoFacingPagesShareOneDoubleWidthSet) {
  MakeStory(2);
  story.SetReadingDirection(0);
  story.SetFirstPageSide(0);  // page 1 on the left, page 2 beside it
  ASSERT_EQ(story.HasFacingPage(1), 1);
  ASSERT_EQ(ExportForFrameEditor(&story, settings, target), 1);
  // Twice the widths of a single page, with the tolerance doubled too.
  EXPECT_NEAR(BmpWidth("P001_00100D.tmp"), 1864, 2);
  EXPECT_NEAR(BmpWidth("P001_00050D.tmp"), 932, 2);
  EXPECT_NEAR(BmpWidth("P001_00000D.tmp"), 100, 2);
  // The set is named after its first page; the page beside it gets no set of its own.
  EXPECT_FALSE(Exists(out + "/P002_00100D.tmp"));
  const std::string setting = ReadText(out + "/Setting.ini");
  EXPECT_NE(setting.find("PageStructure = 2\r\n"), std::string::npos);
  EXPECT_NE(setting.find("EndingPosition = 2\r\nStartingPage = 2\r\n"), std::string::npos);
  EXPECT_NE(setting.find("NumberOfImages = 0001"), std::string::npos);
}

TEST_F(FrameEditorStory, AFrameEditorThatCannotStartIsReportedAndTheExportStillSucceeds) {
  MakeStory(1);
  host.answerStart = 1;  // the box left checked
  // Three ways to fail: no path at all, a path where nothing exists, and a file that exists but is
  // no program. The setting file serves for the last one, as the earlier passes have written it.
  for (const std::string& editor : {std::string(), dir.str() + "/missing-editor", out + "/Setting.ini"}) {
    SCOPED_TRACE(editor);
    host.editor = editor;
    // Cleared in each pass so that one alert per failed start is checked, not a total.
    g_alerts = 0;
    ASSERT_EQ(ExportForFrameEditor(&story, settings, target), 1);
    EXPECT_EQ(g_alerts, 1);
  }
}

TEST_F(FrameEditorStory, TheStandInFrameEditorStartsAndFindsEveryImageThroughTheInputFile) {
  MakeStory(3);
  // Page 1 alone, pages 2 and 3 facing: two sets.
  ASSERT_EQ(story.HasFacingPage(1), 0);
  ASSERT_EQ(story.HasFacingPage(2), 1);
  const std::string report = out + "/FrameEditorReport.txt";
  host.editor = FRAME_EDITOR_STAND_IN;
  host.answerStart = 1;
  const std::string programFolder = static_cast<const char*>(FrameEditorInputFolder());
  // Set before the export because a started process takes over the environment as it is at that
  // moment.
  setenv("PK_FRAME_EDITOR_HOME", programFolder.c_str(), 1);
  ASSERT_EQ(ExportForFrameEditor(&story, settings, target), 1);
  EXPECT_EQ(host.offeredEditor, FRAME_EDITOR_STAND_IN);
  EXPECT_EQ(g_alerts, 0);
  // The frame editor runs as a separate process, so its report may come after the export returns.
  // The wait ends as soon as the file appears and gives up after 200 x 50 ms, or 10 seconds.
  for (int i = 0; i < 200 && !Exists(report); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Two sets in three sizes each make the six images, and all of them are found by following the
  // input file to the setting file.
  EXPECT_EQ(ReadText(report), "pages 3 sets 2 images 6 found 6\n");
  unsetenv("PK_FRAME_EDITOR_HOME");
}

}  // namespace
