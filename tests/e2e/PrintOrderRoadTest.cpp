// The print-shop leg of the materials and exchange road, as a person walks it:
// a new story of two small pages, page 1 drawn on with the pen and saved; the
// story shown in submission display (Story > View > Submission display, the
// page count dialog taken as it comes); File > Export > print-shop data with
// a finish size of 3 x 4 cm and a comment typed into the order dialog, the
// checking images switched off; the data file named in the save dialog; the
// "done" alert answered.
//
// The delivered file is read back here, away from the program: the key
// characters taken out, deciphered with the print-order key, then its header,
// its order settings and one record per page number checked against what was
// typed, and the pages' 1-bit images inflated from it: page 1 holds the pen's
// ink, the blank page 2 none. Every file of the road stays in the test's own
// home (nothing is written beside the program). Pictures of each step and of
// page 1's ordered image in build/e2e/<test>/NN-step.png.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKEncryption.h"
#include "PKPrintOrderData.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PkRoadFixture.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  return at + 4 <= d.size() ? uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
                                  uint32_t(d[at + 3]) << 24
                            : 0;
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) {
  return at + 2 <= d.size() ? uint16_t(d[at] | d[at + 1] << 8) : 0;
}
std::string Text(const std::vector<uint8_t>& d, size_t at, size_t n) {
  return at + n <= d.size() ? std::string(d.begin() + long(at), d.begin() + long(at + n)) : std::string();
}

// One page number's record and its image.
struct OrderedPage {
  uint32_t length = 0, width = 0, height = 0;
  std::vector<uint8_t> bitmap;  // rows top to bottom, a set bit is paper
  size_t Stride() const { return (width + 31) / 32 * 4; }
  bool Ink(uint32_t x, uint32_t y) const { return !(bitmap[y * Stride() + x / 8] & (0x80 >> (x % 8))); }
  int InkCount() const {
    int n = 0;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) n += Ink(x, y);
    return n;
  }
};

// The plain form's records and images; why says what did not read.
std::vector<OrderedPage> ReadPages(const std::vector<uint8_t>& d, std::string* why) {
  std::vector<OrderedPage> pages;
  const size_t count = U16(d, 54), comment = U16(d, 82);
  size_t at = 84 + comment;
  for (size_t i = 0; i < count; ++i) {
    if (U16(d, at) != 256 || U16(d, at + 12) != 2) return *why = "record " + std::to_string(i) + " is no page record", pages;
    OrderedPage page;
    page.length = U32(d, at + 6);
    page.width = U32(d, at + 14);
    page.height = U32(d, at + 18);
    if (U16(d, at + 10) != (page.length ? 1 : 0)) return *why = "record " + std::to_string(i) + "'s image flag", pages;
    pages.push_back(page);
    at += U32(d, at + 2);
  }
  // The offsets count from 28: the header counted as 20 bytes, the 30 before it, the rest 18.
  size_t image = U32(d, 36) + 28;
  if (image != at)
    return *why = "the image offset " + std::to_string(image) + " is not where the records end, " +
                  std::to_string(at),
           pages;
  for (OrderedPage& page : pages) {
    if (!page.length) continue;
    const uint32_t packed = U32(d, image);
    if (packed + 4 != page.length || image + page.length > d.size()) return *why = "an image file's length", pages;
    uLongf size = uLongf(page.Stride() * page.height);
    page.bitmap.resize(size);
    if (uncompress(page.bitmap.data(), &size, &d[image + 4], packed) != Z_OK || size != page.bitmap.size())
      return *why = "an image does not inflate to its bitmap", pages;
    image += page.length;
  }
  if (image != U32(d, 40) + 28) *why = "the end offset is not where the images end";
  return pages;
}

using PrintOrderRoad = PkRoadTest;

TEST_F(PrintOrderRoad, AStoryInSubmissionDisplayBecomesPrintShopOrderData) {
  ASSERT_TRUE(StartProgram());
  Shot(0, "start");

  // ---- 1. A story of two pages 6 x 8 cm; page 1 drawn on and saved.
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 2, story, "01-new-story-dialog.png"));
  std::string page1File;
  {
    EnsureMemoryPool();
    PKTOOL::PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the new story does not open";
    KxFilePath page;
    doc.GetEntry(0)->FindPageFile(page);
    page1File = static_cast<const char*>(page);
  }
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  ASSERT_TRUE(FindPage(driver->Settled(main), &page));
  driver->Xdotool("mousemove --window " + W() + " " + N(page.left + 20) + " " + N(page.top + 20));
  driver->Keys("p");
  Stroke("pressure.txt", page.left + 20, page.top + 20);
  Shot(2, "page-1-drawn");
  ASSERT_NO_FATAL_FAILURE(Save(page1File));
  ClosePage();

  // ---- 2. Story > View > Submission display; the page count dialog as it comes.
  driver->AltToMenuBar(main);
  driver->Keys("o");
  driver->Keys("v");
  driver->Keys("n");
  const Window count = WaitDialog(10000);
  ASSERT_NE(count, 0u) << "Story > View > Submission display opened no page count dialog";
  Shot(count, 3, "page-count-dialog");
  PointAtCaption(count);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the page count dialog did not close";
  Shot(4, "submission-display");

  // ---- 3. File > Export > print-shop data: the last paper choice (a size
  // typed in), 3 x 4 cm, a comment, no checking images.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("e");
  driver->Keys("n");
  const Window order = WaitDialog(10000, "导出同人印刷所投稿用数据");
  ASSERT_NE(order, 0u) << "File > Export > print-shop data opened no order dialog (see 04-submission-display.png)";
  PointAtCaption(order);
  driver->Keys("End");
  driver->Keys("alt+w");
  driver->Xdotool("type --delay 40 '3 cm'");
  driver->Keys("alt+h");
  driver->Xdotool("type --delay 40 '4 cm'");
  driver->Keys("alt+c");
  driver->Xdotool("type --delay 40 road");
  // The comment box takes Return itself: the focus leaves it for the
  // checking images' box, which the key also switches off.
  driver->Keys("alt+a");
  Shot(order, 5, "order-dialog");
  driver->Keys("Return");

  const std::string target = root + "/home/order.vpt";
  const Window save = WaitDialog(120000, "另存为");
  ASSERT_NE(save, 0u) << "no save dialog after the order dialog's OK (see 05-order-dialog.png)";
  PointAtCaption(save);
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + target + "'");
  Shot(save, 6, "save-dialog");
  driver->Keys("Return");
  ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(target); }, 60000)) << "no file at " << target;
  const Window done = WaitDialog(60000, PkProgramDriver::kMainTitle);
  ASSERT_NE(done, 0u) << "no \"done\" alert after the order data was written";
  Shot(done, 7, "order-done");
  PointAtCaption(done);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000));

  // ---- 4. The file as the print shop reads it.
  std::vector<uint8_t> data = PKTOOL::ReadDeliveredPrintOrder(KxFilePath(target.c_str()));
  ASSERT_GT(data.size(), 84u);
  ASSERT_EQ(data.size() % 8, 0u) << "the enciphered form is whole 8-byte blocks";
  {
    PKTOOL::PKEncryption cipher;
    cipher.SetKeyText(PKTOOL::kPrintOrderKeyText);
    cipher.ExpandKey(0);
    for (size_t at = 0; at + 8 <= data.size(); at += 8) cipher.ProcessBlock(&data[at], &data[at]);
  }
  EXPECT_EQ(U32(data, 0), 10u);
  EXPECT_EQ(Text(data, 4, 10), "PK00000000");
  const size_t entries = U16(data, 54);
  char code[16];
  std::snprintf(code, sizeof code, "1101%s%04zu", "6809", entries);
  EXPECT_EQ(Text(data, 18, 12), code) << "the order code counts the story's entries";
  EXPECT_EQ(U32(data, 30), 0x56504654u) << "the magic reads T, F, P, V";
  EXPECT_STREQ(reinterpret_cast<const char*>(&data[61]), "3.00");
  EXPECT_STREQ(reinterpret_cast<const char*>(&data[69]), "4.00");
  EXPECT_EQ(data[77], 4) << "the size typed in is choice 4";
  const uint32_t dpi = U32(data, 78);
  EXPECT_EQ(U16(data, 82), 4u);
  EXPECT_EQ(Text(data, 84, 4), "road");

  std::string why;
  const std::vector<OrderedPage> pages = ReadPages(data, &why);
  ASSERT_TRUE(why.empty()) << why;
  ASSERT_GE(pages.size(), 2u) << "one record per page number, the extra pages too";
  std::vector<const OrderedPage*> drawn;
  for (const OrderedPage& p : pages)
    if (p.length) drawn.push_back(&p);
  ASSERT_EQ(drawn.size(), 2u) << "the story's two pages carry images; the extra pages none";
  // The finished 3 x 4 cm with 5 mm around it at the ordered resolution.
  const double perCm = dpi / 2.54;
  for (const OrderedPage* p : drawn) {
    EXPECT_NEAR(p->width, 4.0 * perCm, 2.0);
    EXPECT_NEAR(p->height, 5.0 * perCm, 2.0);
  }
  const int ink1 = drawn[0]->InkCount(), ink2 = drawn[1]->InkCount();
  EXPECT_GT(ink1, 200) << "page 1's pen stroke is not in its ordered image";
  EXPECT_LT(ink2, ink1 / 20) << "the blank page 2 carries ink: " << ink2;
  // Page 1's ordered image, for a person to look at.
  PkShot picture;
  picture.width = int(drawn[0]->width);
  picture.height = int(drawn[0]->height);
  for (uint32_t y = 0; y < drawn[0]->height; ++y)
    for (uint32_t x = 0; x < drawn[0]->width; ++x) picture.pixels.push_back(drawn[0]->Ink(x, y) ? 0 : 0xFFFFFF);
  EXPECT_TRUE(picture.SavePng(shots + "/08-order-page-1.png"));
  KillProgram();
}

}  // namespace
