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
//
// Then the same story, back in normal display (Story > View > Normal
// display, the submission pages let go), goes out as web submission data
// (File > Export > web submission data) into a folder of a Chinese name,
// "导出 稿件", made in the home beforehand and chosen in the program's folder
// chooser by the keyboard, from the root down; the "done" dialog is answered.
// The folder holds the setting file and each image set's three pictures under
// their names (P<set>_<size><S|D>.tmp); PIL opens every picture as a BMP of
// its size's width, page 1's large one with the pen's ink in it, the blank
// page 2's without (PNG copies in build/e2e/<test>/12-*.png). The program
// runs from a folder of the test's own, as the export writes the frame
// editor's input file beside the program.
#include <gtest/gtest.h>
#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKEncryption.h"
#include "PKPrintOrderData.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PkPdfTools.h"
#include "PkRoadFixture.h"
#include "win32/codepage.h"
#include "win32/shlobj.h"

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

// The judge of the web submission's pictures: for each file in FOLDER ending
// in .tmp, "<name> <format> <width>x<height> <dark pixels>", and a PNG copy of
// it in SHOTS.
constexpr char kPicturesJudge[] = R"(
import os
from PIL import Image
for name in sorted(os.listdir(FOLDER)):
    if not name.endswith('.tmp'):
        continue
    try:
        im = Image.open(os.path.join(FOLDER, name))
        im.load()
    except Exception as e:
        print(name, 'unreadable', repr(e).replace('\n', ' '))
        continue
    grey = im.convert('L')
    dark = sum(grey.point(lambda v: 255 if v < 128 else 0).histogram()[255:])
    print(name, im.format, '%dx%d' % im.size, dark)
    grey.save(os.path.join(SHOTS, '12-' + name[:-4] + '.png'))
)";

class PrintOrderRoad : public PkRoadTest {
 protected:
  // The folder the folder chooser's status line names (the program's texts
  // come to the test in UTF-8); empty when
  // the chooser shows none.
  std::string ChosenFolder(Window chooser) {
    for (const std::string& line : driver->Describe(chooser)) {
      std::vector<std::string> fields;
      for (size_t at = 0;;) {
        const size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      if (fields.size() >= 10 && fields[0] == "W" && fields[3] == N(PK_BFF_STATUS)) return fields[9];
    }
    return std::string();
  }
  // Walks the folder chooser's tree by the keyboard from its root "/" down to
  // `target` (UTF-8), as a person does: Right opens the folder in hand and
  // goes to its first sub-folder, Down and Up go along the sub-folders (shown
  // by name, case aside, the hidden ones left out) to the next one on the
  // way, each step read back from the status line. False with the folder
  // reached when the way is lost.
  bool ChooseFolder(Window chooser, const std::string& target, std::string* reached) {
    std::string at = ChosenFolder(chooser);
    *reached = at;
    if (at != "/") return false;
    size_t from = 1;
    while (at != target) {
      const size_t end = target.find('/', from);
      const std::string part = target.substr(from, end == std::string::npos ? std::string::npos : end - from);
      from = end == std::string::npos ? target.size() : end + 1;
      if (part.empty()) continue;
      const std::string want = (at == "/" ? "" : at) + "/" + part;
      for (int i = 0; i < 3 && ChosenFolder(chooser) == at; ++i) driver->Keys("Right");
      // The sub-folders before the wanted one, in the chooser's order.
      const std::string ansiPart = pkUtf8ToAnsi(part);
      int before = 0;
      std::error_code error;
      for (const auto& e : std::filesystem::directory_iterator(at, error)) {
        const std::string name = e.path().filename().string();
        if (!e.is_directory(error) || name[0] == '.') continue;
        if (strcasecmp(pkUtf8ToAnsi(name).c_str(), ansiPart.c_str()) < 0) ++before;
      }
      std::string keys;
      for (int i = 0; i < before; ++i) keys += " Down";
      if (!keys.empty()) driver->Xdotool("key --delay 8" + keys);
      // Folders made or removed meanwhile (others share /tmp): a few steps more.
      for (int i = 0; i < 40; ++i) {
        const std::string now = ChosenFolder(chooser);
        if (now == want) break;
        const std::string name = pkUtf8ToAnsi(std::filesystem::path(now).filename().string());
        driver->Keys(strcasecmp(name.c_str(), ansiPart.c_str()) < 0 ? "Down" : "Up");
      }
      *reached = ChosenFolder(chooser);
      if (*reached != want) return false;
      at = want;
    }
    return true;
  }
};

TEST_F(PrintOrderRoad, AStoryInSubmissionDisplayBecomesPrintShopOrderData) {
  driver->SetProgram(ProgramCopy("program"));  // the program in a folder of the test's own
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

  // ---- 5. Story > View > Normal display; File > Export > web submission
  // data into "导出 稿件", chosen in the folder chooser; the "done" dialog.
  const std::string desk = root + "/home/导出 稿件";
  ASSERT_TRUE(std::filesystem::create_directory(desk));
  driver->AltToMenuBar(main);
  driver->Keys("o");
  driver->Keys("v");
  driver->Keys("d");
  // The question whether the submission pages may go: 是(Y).
  const Window question = WaitDialog(10000, PkProgramDriver::kMainTitle);
  ASSERT_NE(question, 0u) << "Story > View > Normal display asked nothing about the submission pages";
  Shot(question, 9, "normal-display-question");
  PointAtCaption(question);
  driver->Keys("y");
  ASSERT_TRUE(DialogsGone(10000)) << "the question did not close";
  Shot(9, "normal-display");
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("e");
  driver->Keys("d");
  const Window chooser = WaitDialog(10000);
  ASSERT_NE(chooser, 0u) << "File > Export > web submission data opened no folder chooser (see 09-normal-display.png)";
  PointAtCaption(chooser);
  std::string reached;
  const bool chosen = ChooseFolder(chooser, desk, &reached);
  Shot(chooser, 10, "folder-chooser");
  ASSERT_TRUE(chosen) << "the folder chooser did not lead to " << desk << ": it stands at \"" << reached << "\"";
  driver->Keys("Return");
  // The "done" dialog of the export, or an alert of the program's saying why not.
  Window answer = 0;
  std::string title;
  driver->WaitFor(
      [&] {
        for (Window w : driver->Shown("DIALOG")) {
          title = driver->Title(w);
          if (title == "导出网络投稿用数据" || title == PkProgramDriver::kMainTitle) answer = w;
        }
        return answer != 0;
      },
      120000);
  ASSERT_NE(answer, 0u) << "no \"done\" dialog after the folder chooser's OK";
  Shot(answer, 11, "web-done");
  if (title != "导出网络投稿用数据") {
    std::string said;
    // The message's texts: its controls' but the buttons'.
    for (const std::string& line : driver->Describe(answer)) {
      if (line.rfind("W\t1\t", 0) != 0 || strncasecmp(line.c_str() + 4, "button\t", 7) == 0) continue;
      said += line.substr(line.rfind('\t') + 1) + " ";
    }
    ADD_FAILURE() << "the web submission export stopped with the alert: " << said;
  }
  PointAtCaption(answer);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000));
  ASSERT_EQ(title, "导出网络投稿用数据");

  // ---- 6. The folder as the frame editor reads it.
  std::string setting;
  {
    std::ifstream in(desk + "/Setting.ini", std::ios::binary);
    setting.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(setting.find("NumberOfPages = 0002\r\n"), std::string::npos) << setting;
  const size_t imagesAt = setting.find("NumberOfImages = ");
  ASSERT_NE(imagesAt, std::string::npos) << "no Setting.ini with its image count in " << desk << ":\n" << setting;
  const int sets = std::atoi(setting.c_str() + imagesAt + 17);
  EXPECT_GE(sets, 1);
  EXPECT_LE(sets, 2);
  // The input file beside the program points the editor at that setting file.
  {
    std::ifstream in(root + "/program/bin/PKFEditor/PKFEditorInput.ini", std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(input.find("ReadFilePath = " + pkUtf8ToAnsi(desk + "/Setting.ini") + "\r\n"), std::string::npos)
        << input;
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(desk)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string listed;
  for (const std::string& n : names) listed += n + " ";
  // Each set's large, medium and small picture (932, 466 and 50 pixels a page).
  auto said = [&] {
    std::ofstream(root + "/judge.py") << "FOLDER = '" << desk << "'\nSHOTS = '" << shots << "'\n" << kPicturesJudge;
    std::string out;
    EXPECT_EQ(pktest::RunTool("/usr/bin/python3 '" + root + "/judge.py'", &out), 0) << out;
    std::map<std::string, std::string> rows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.find(' ') != std::string::npos) rows[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
    return rows;
  }();
  std::vector<std::string> expected{"Setting.ini"};
  int firstInk = 0;
  for (int n = 1; n <= sets; ++n) {
    // A set of two facing pages is "D", twice as wide.
    char twoName[32];
    std::snprintf(twoName, sizeof twoName, "P%03d_00100D.tmp", n);
    const bool two = std::find(names.begin(), names.end(), twoName) != names.end();
    for (const auto& [number, width] : {std::pair<const char*, int>{"00100", 932}, {"00050", 466}, {"00000", 50}}) {
      char name[32];
      std::snprintf(name, sizeof name, "P%03d_%s%c.tmp", n, number, two ? 'D' : 'S');
      expected.push_back(name);
      SCOPED_TRACE(name);
      const std::string row = said.count(name) ? said[name] : std::string("(not read)");
      int w = 0, h = 0, dark = -1;
      char format[16] = "";
      ASSERT_EQ(std::sscanf(row.c_str(), "%15s %dx%d %d", format, &w, &h, &dark), 4) << row;
      EXPECT_STREQ(format, "BMP");
      EXPECT_EQ(w, width * (two ? 2 : 1)) << row;
      EXPECT_GT(h, w / (two ? 2 : 1)) << "a page is taller than wide: " << row;
      if (width == 932 && n == 1) {
        firstInk = dark;
        EXPECT_GT(dark, 50) << "page 1's pen stroke is not in its large picture";
      }
      if (width == 932 && n == 2) {
        EXPECT_LT(dark, std::max(firstInk / 20, 1)) << "the blank page 2 carries ink";
      }
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected) << "the folder holds: " << listed;
  KillProgram();
}

}  // namespace
