// Story documents: the story file (layout, older layout, damaged files), new
// stories with single pages and spreads, saving in place and as a new story
// folder (all or nothing), renumbering and reopening, recovery at open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "PKStoryDocument.h"
#include "PKNewStoryInfo.h"
#include "PKPageDocument.h"
#include "PKStoryLayer.h"
#include "PKThumbnailLoader.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKJpegImage.h"
#include "PkThrownCode.h"
#include "PkWait.h"
#include "StoryTestSupport.h"

using namespace PKTOOL;
using storytest::FakeHost;
using storytest::TempFolder;

namespace {

// Checks story documents on two levels: as bytes in a memory archive and as real folders in a
// temporary directory. The byte tests write a story, compare its layout, then read it back whole,
// cut, corrupted or made by hand. The folder tests create a story through a fake host that answers
// the dialogs, then save, copy, renumber, combine and reopen it, following each page by the
// contents of its files. Saving and renumbering are separate steps, and the tests depend on their
// order. Failures arrive as thrown codes, and the checks after them look at what was left
// untouched.
constexpr int kFormat = 0x2001000B;
constexpr int kPastEnd = 0x20010008;
// Expected for a version word above the current 1024, such as 0x0500 in the refusal cases.
constexpr int kVersion = 0x2001000C;

// Saves the story into memory and returns the raw file. The archive is used twice: Serialize fills
// it, then SetMode turns it round and the same bytes are read from the start.
std::vector<uint8_t> WriteToBytes(PKStoryDocument& doc) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  doc.Serialize(ar);
  std::vector<uint8_t> bytes(ar.GetLength());
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  ar.Read(bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

// Reads bytes as a story file into doc; answers the error code, 0 when read.
int ReadFromBytes(PKStoryDocument& doc, const std::vector<uint8_t>& bytes) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  // An empty vector may have no data pointer, so nothing is written for it. The cut of length 0 in
  // the damage test comes through here.
  if (!bytes.empty()) ar.Write(bytes.data(), uint32_t(bytes.size()));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  // The exception that Serialize throws is turned into its code, so callers can compare it as a
  // number.
  return pktest::CodeOf([&] { doc.Serialize(ar); });
}

// A story of [single, spread, single] with settings that differ from the defaults.
void FillStory(PKStoryDocument& doc, const KxFilePath& folder) {
  doc.SetTitle(KxString("work"));
  doc.SetStoryNumber(12);
  doc.SetAuthor(KxString("author"));
  doc.SetSubtitle(KxString("sub"));
  doc.SetReadingDirection(0);
  doc.SetFirstPageSide(1);
  PKStoryNumbering numbering;
  numbering.titlePosition = 1;
  numbering.authorPosition = 1;
  numbering.sequencePosition = 0;
  // This and the other switches are set against their defaults, so a setting lost in a round trip
  // shows up instead of being hidden by the constructor's value.
  numbering.nombreOn = 0;
  numbering.nombrePosition = 3;
  // 10.5 has an exact binary form, so the size can be compared both as bytes and with plain
  // equality.
  numbering.nombreFontSize = 10.5;
  numbering.nombreFont = KxString("font");
  numbering.nombrePrefix = KxString("p-");
  numbering.nombreSuffix = KxString("-s");
  numbering.startNumber = 5;
  numbering.renumberOnChange = 0;
  numbering.applyToAllPages = 0;
  numbering.applyScope = 2;
  doc.SetNumbering(numbering);
  PKPageInfo info(1200.0);
  doc.SetPageInfo(info);
  const char* names[] = {"page0001", "page0002-0003", "page0004"};
  for (int i = 0; i < 3; ++i) {
    // The document takes over the entry on insertion; DetachEntry hands it back to the caller.
    auto* e = new PKStoryLayer(folder, 0);
    e->SetFolderName(KxString(names[i]));
    e->SetSingle(i == 1 ? 0 : 1);
    e->SetMemo(KxString(i == 2 ? "memo" : ""));
    doc.InsertEntry(i, e);
  }
  // The page count is a value of its own and is not worked out from the entries, so it is set by
  // hand: 1 + 2 + 1 = 4.
  doc.SetPageCount(4);
}

// Compares two stories field by field. Of the page settings it looks at the base resolution alone,
// and it takes folder names as stored, without their path, so stories in different places can
// still be equal.
void ExpectSameStory(const PKStoryDocument& a, const PKStoryDocument& b) {
  EXPECT_STREQ(a.GetTitle().GetStr(), b.GetTitle().GetStr());
  EXPECT_EQ(a.GetStoryNumber(), b.GetStoryNumber());
  EXPECT_STREQ(a.GetAuthor().GetStr(), b.GetAuthor().GetStr());
  EXPECT_STREQ(a.GetSubtitle().GetStr(), b.GetSubtitle().GetStr());
  EXPECT_EQ(a.GetReadingDirection(), b.GetReadingDirection());
  EXPECT_EQ(a.GetFirstPageSide(), b.GetFirstPageSide());
  EXPECT_EQ(a.IsSubmissionView(), b.IsSubmissionView());
  EXPECT_EQ(a.GetPageCount(), b.GetPageCount());
  EXPECT_EQ(a.GetNumbering().titlePosition, b.GetNumbering().titlePosition);
  EXPECT_EQ(a.GetNumbering().authorPosition, b.GetNumbering().authorPosition);
  EXPECT_EQ(a.GetNumbering().sequencePosition, b.GetNumbering().sequencePosition);
  EXPECT_EQ(a.GetNumbering().nombreOn, b.GetNumbering().nombreOn);
  EXPECT_EQ(a.GetNumbering().nombrePosition, b.GetNumbering().nombrePosition);
  EXPECT_EQ(a.GetNumbering().nombreFontSize, b.GetNumbering().nombreFontSize);
  EXPECT_STREQ(a.GetNumbering().nombreFont.GetStr(), b.GetNumbering().nombreFont.GetStr());
  EXPECT_STREQ(a.GetNumbering().nombrePrefix.GetStr(), b.GetNumbering().nombrePrefix.GetStr());
  EXPECT_STREQ(a.GetNumbering().nombreSuffix.GetStr(), b.GetNumbering().nombreSuffix.GetStr());
  EXPECT_EQ(a.GetNumbering().startNumber, b.GetNumbering().startNumber);
  EXPECT_EQ(a.GetNumbering().renumberOnChange, b.GetNumbering().renumberOnChange);
  EXPECT_EQ(a.GetNumbering().applyToAllPages, b.GetNumbering().applyToAllPages);
  EXPECT_EQ(a.GetNumbering().applyScope, b.GetNumbering().applyScope);
  EXPECT_EQ(a.GetPageInfo().GetBaseResolution(), b.GetPageInfo().GetBaseResolution());
  // A fatal check, because the loop below indexes both stories by the count of the first.
  ASSERT_EQ(a.GetEntryCount(), b.GetEntryCount());
  for (int i = 0; i < a.GetEntryCount(); ++i) {
    const PKStoryLayer* x = a.GetEntry(i);
    const PKStoryLayer* y = b.GetEntry(i);
    EXPECT_EQ(x->IsExtra(), y->IsExtra()) << i;
    EXPECT_EQ(x->IsSingle(), y->IsSingle()) << i;
    EXPECT_STREQ(x->GetStoredFolderName().GetStr(), y->GetStoredFolderName().GetStr()) << i;
    EXPECT_STREQ(x->GetMemo().GetStr(), y->GetMemo().GetStr()) << i;
  }
}

// Each test gets its own host and its own folder. Members are destroyed in reverse order, so the
// folder goes before the host.
class StoryDocumentTest : public ::testing::Test {
 protected:
  FakeHost host;
  TempFolder dir;
};

TEST_F(StoryDocumentTest, ConstructorDefaults) {
  PKStoryDocument doc;
  EXPECT_EQ(doc.GetFileType(), 0x504B5354u);
  EXPECT_EQ(doc.GetCreater(), 0x504B5444u);
  EXPECT_EQ(doc.GetVersion(), 1024);
  EXPECT_EQ(doc.GetReadingDirection(), 1);
  EXPECT_EQ(doc.GetFirstPageSide(), 0);
  EXPECT_EQ(doc.GetPageCount(), 1);
  EXPECT_EQ(doc.GetNumbering().sequencePosition, 2u);
  // On for a new document, while a file of the earlier layout reads with it off; see
  // EarlierLayoutTakesItsDefaults.
  EXPECT_EQ(doc.GetNumbering().nombreOn, 1);
  EXPECT_EQ(doc.GetNumbering().nombrePosition, 1u);
  EXPECT_EQ(doc.GetNumbering().nombreFontSize, 9.0);
  EXPECT_STREQ(doc.GetNumbering().nombreFont.GetStr(), "Quillpage-GA");
  EXPECT_EQ(doc.GetNumbering().startNumber, 1);
  EXPECT_EQ(doc.GetEntryCount(), 0);
}

TEST_F(StoryDocumentTest, FileLayoutAndRoundTrip) {
  PKStoryDocument doc;
  // The entries name folders that do not exist here, and the test is about the file alone, so
  // thumbnails are left out.
  doc.SetSkipThumbnails(1);
  FillStory(doc, KxFilePath(dir.str().c_str()));
  std::vector<uint8_t> bytes = WriteToBytes(doc);
  // Header: kind 'PKST', version 1024, product word; then the information
  // section: its length, the title (u16 length + bytes), the story number.
  const uint8_t head[] = {0x54, 0x53, 0x4B, 0x50, 0x00, 0x04, 0x00, 0x00, 0x00, 0x80};
  // 10 header bytes, the 4-byte section length and 10 more for title and story number make 24, the
  // least that the two comparisons below read.
  ASSERT_GT(bytes.size(), sizeof head + 14);
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  const uint8_t title[] = {0x04, 0x00, 'w', 'o', 'r', 'k', 12, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data() + 14, title, sizeof title), 0);
  // After the author, the subtitle and five counts and flags: the page-number
  // settings, the positions first and the font size a double.
  const std::vector<uint8_t> numbering = {
      1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0,   0,   3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x25, 0x40,
      4, 0, 'f', 'o', 'n', 't', 2, 0, 'p', '-', 2, 0, '-', 's', 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  // The parts before the page-number settings: 14 up to the title, 10 for title and story number,
  // 8 for "author" (2 + 6), 5 for "sub" (2 + 3) and five 4-byte values. That makes 57.
  constexpr size_t kNumberingAt = 14 + 10 + 8 + 5 + 5 * 4;
  ASSERT_GT(bytes.size(), kNumberingAt + numbering.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kNumberingAt, bytes.begin() + kNumberingAt + numbering.size()),
            numbering);

  PKStoryDocument back;
  back.SetSkipThumbnails(1);
  // Reading goes into a fresh document, so a field missing in the file would show the
  // constructor's value in the comparison.
  ASSERT_EQ(ReadFromBytes(back, bytes), 0);
  ExpectSameStory(doc, back);
}

// A story opens without decoding its thumbnails: a worker decodes them beside the user's work
// and they are handed to their pages as they come, each the image its file reads to; a page
// asked for first is decoded next, and a page whose file changed meanwhile keeps none.
TEST_F(StoryDocumentTest, ThumbnailsAreDecodedBesideTheWorkOnceOpened) {
  constexpr int kPages = 24;
  PKStoryDocument doc;
  doc.SetSkipThumbnails(1);
  const KxFilePath folder(dir.str().c_str());
  for (int i = 0; i < kPages; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "page%04d", i + 1);
    auto* e = new PKStoryLayer(folder, 0);
    e->SetFolderName(KxString(name));
    // The folder has to exist before the picture can be written into it.
    e->CreateFolder();
    // A grey picture of its own per page.
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
    image->Create(kxGetVirtualMemory(), 200, 280, 75);
    {
      // The inner block ends the lock before the image is encoded and deleted.
      KxVOffscreenAutoLock lock(image, 1);
      for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 200; ++x) {
          image->MoveCursor(x, y);
          // The slope depends on the page, so no two pages share a picture and a thumbnail handed
          // to the wrong page would differ. For page index 0 at (10, 2) the value is 10 * 3 + 2 *
          // 7 = 44.
          const int v = (x * (i + 3) + y * 7) & 0xFF;
          // The factor repeats the byte in all three channels: 44 is 0x2C and gives 0x2C2C2C, a
          // pure grey.
          image->Set24BitColor(uint32_t(v) * 0x010101u);
        }
    }
    WriteOffscreenAsJpegFile(KxFilePath((dir.str() + "/" + name + "/page.jpg").c_str()), 0, image, 90);
    // The entry holds no reference to this image; it finds its picture through the file.
    KxVOffscreen::DeleteOffscreen(image);
    doc.InsertEntry(i, e);
  }
  doc.SetPageCount(kPages);
  const std::vector<uint8_t> bytes = WriteToBytes(doc);

  PKStoryDocument opened;
  // A memory archive brings no path with it, so the story's place is set by hand for the entries
  // to find their folders and pictures.
  opened.SetDocumentFilePath(KxFilePath((dir.str() + "/story.qst").c_str()));
  ASSERT_EQ(ReadFromBytes(opened, bytes), 0);
  ASSERT_EQ(opened.GetEntryCount(), kPages);
  int held = 0;
  // The flag is 0 or 1, so the sum is the number of pages that hold a picture.
  for (int i = 0; i < kPages; ++i) held += opened.GetEntry(i)->IsThumbnailLoaded();
  EXPECT_EQ(held, 0) << "thumbnails were decoded while the story opened";
  ASSERT_TRUE(opened.IsLoadingThumbnails());
  PKStoryLayer* last = opened.GetEntry(kPages - 1);
  EXPECT_TRUE(opened.IsThumbnailPending(last));
  opened.PreferThumbnail(last);
  // Repeats the call until at least one picture has been handed over. The others may still be
  // waiting, which the next step makes use of.
  pktest::Await([&] { return opened.TakeDecodedThumbnails() > 0; }, "a first thumbnail");
  // A page's file changed before its thumbnail came in: the decoded one is not taken.
  PKStoryLayer* changed = nullptr;
  // How many pages are still waiting depends on the worker's speed, and there may be none. Then
  // changed stays null, and the checks below expect a picture on every page.
  for (int i = 0; i < kPages && !changed; ++i)
    if (opened.IsThumbnailPending(opened.GetEntry(i))) changed = opened.GetEntry(i);
  KxFilePath changedFile;
  if (changed) {
    changed->GetThumbnailPath(changedFile);
    // Only the file's time changes, not its contents. The page must refuse the decoded picture
    // because of the time, yet a later read still gives the same pixels to compare.
    std::system(("touch -d '2001-01-01' '" + std::string(static_cast<const char*>(changedFile)) + "'").c_str());
  }
  pktest::Await([&] {
    // The count is ignored here: the call is repeated until the worker has nothing left to hand
    // over.
    opened.TakeDecodedThumbnails();
    return !opened.IsLoadingThumbnails();
  }, "every thumbnail to be decoded");
  for (int i = 0; i < kPages; ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    PKStoryLayer* e = opened.GetEntry(i);
    // Checked before GetThumbnail below, which would read the changed page's picture itself.
    EXPECT_EQ(e->IsThumbnailLoaded(), e == changed ? 0 : 1);
    KxFilePath path;
    e->GetThumbnailPath(path);
    // Decoded to 8 bits straight from the file, as the reference for what the worker produced.
    KxVOffscreen* direct = ReadJpegFileToOffscreen(path, 8);
    KxVOffscreen* shown = e->GetThumbnail();  // the one handed over (or, changed, read now)
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->GetWidth(), direct->GetWidth());
    ASSERT_EQ(shown->GetHeight(), direct->GetHeight());
    int differing = 0;
    for (int y = 0; y < direct->GetHeight(); ++y)
      for (int x = 0; x < direct->GetWidth(); ++x) {
        direct->Lock(x, y, 0);
        const int a = direct->Get8BitColor();
        direct->Unlock();
        shown->Lock(x, y, 0);
        differing += shown->Get8BitColor() != a;
        shown->Unlock();
      }
    EXPECT_EQ(differing, 0);
    // The reference image belongs to the test. The shown one belongs to the entry and must not be
    // deleted here.
    KxVOffscreen::DeleteOffscreen(direct);
  }
  // The picture that GetThumbnail read for the changed page does not count, so 23 of 24 remain in
  // that case.
  EXPECT_EQ(opened.GetThumbnailCount(), changed ? kPages - 1 : kPages);
}

// The loader decodes its jobs in order, a job preferred before it started first; a file that
// cannot be decoded comes back as failed; nothing is pending once every result was taken.
TEST_F(StoryDocumentTest, ThumbnailLoaderTakesAPreferredJobFirst) {
  std::vector<std::pair<std::string, std::string>> jobs;
  for (int i = 0; i < 5; ++i) {
    const std::string file = dir.P("t" + std::to_string(i) + ".jpg");
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
    // The width marks the job: 16 for k0, 17 for k1 and so on, so a result can be matched to its
    // file.
    image->Create(kxGetVirtualMemory(), 16 + i, 12, 75);
    WriteOffscreenAsJpegFile(KxFilePath(file.c_str()), 0, image, 90);
    KxVOffscreen::DeleteOffscreen(image);
    jobs.emplace_back("k" + std::to_string(i), file);
  }
  dir.Write("bad.jpg", "not a picture");
  jobs.emplace_back("bad", dir.P("bad.jpg"));
  PKThumbnailLoader loader(jobs);
  // Waiting jobs already count as busy, even before the worker is started.
  EXPECT_TRUE(loader.Busy());
  // Preferred before Start, so that the order is certain. Once the worker runs, it might already
  // have taken k0.
  loader.Prefer("k3");
  loader.Start();
  std::vector<PKThumbnailLoader::Result> results;
  pktest::Await([&] {
    // Results are taken before Busy is asked, so the last ones are collected before the wait can
    // end.
    for (auto& r : loader.Take()) results.push_back(std::move(r));
    return !loader.Busy();
  }, "the loader to finish");
  std::vector<std::string> order;
  for (const auto& r : results) order.push_back(r.key);
  // Only k3 moves; the others keep the order in which they were given, and the unreadable file
  // still gets its result.
  EXPECT_EQ(order, (std::vector<std::string>{"k3", "k0", "k1", "k2", "k4", "bad"}));
  for (const auto& r : results) {
    EXPECT_EQ(r.ok, r.key != "bad") << r.key;
    if (r.ok) {
      // The digit in the key gives the index back: k3 must be 16 + 3 = 19 wide.
      EXPECT_EQ(r.pixels.width, 16 + (r.key[1] - '0')) << r.key;
    }
  }
  EXPECT_FALSE(loader.IsPending("k3"));
}

TEST_F(StoryDocumentTest, EarlierLayoutTakesItsDefaults) {
  // Information section ending after the submission-view item; 2 entries
  // although the stored page count says 7.
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  ar << 0x504B5354u << static_cast<unsigned short>(1024) << 0x80000000u;
  ar.BeginSection();
  // In order: title, story number, author, subtitle, page count 7, entry count 2, reading
  // direction 0, first page side 1 and submission view 0.
  ar << KxString("old") << 3 << KxString("") << KxString("") << 7 << 2 << 0 << 1 << 0;
  // Closing the section here is what makes this the earlier layout: the page-number settings are
  // absent, and the reader has to notice that the section has ended.
  ar.EndSection();
  // The page settings stand between the two sections and belong to neither.
  PKPageInfo().Write(ar);
  ar.BeginSection();
  PKStoryLayer a(KxFilePath(dir.str().c_str()), 0), b(KxFilePath(dir.str().c_str()), 0);
  a.SetFolderName(KxString("page0001"));
  b.SetFolderName(KxString("page0002"));
  a.Write(ar);
  b.Write(ar);
  ar.EndSection();
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  PKStoryDocument doc;
  doc.Serialize(ar);
  EXPECT_STREQ(doc.GetTitle().GetStr(), "old");
  EXPECT_EQ(doc.GetPageCount(), 7);
  // The entry count of the file decides how many entries are read; the page count of 7 is kept
  // beside it as stored.
  EXPECT_EQ(doc.GetEntryCount(), 2);
  EXPECT_EQ(doc.GetReadingDirection(), 0);
  EXPECT_EQ(doc.GetNumbering().nombreOn, 0);
  EXPECT_EQ(doc.GetNumbering().sequencePosition, 2u);
  EXPECT_EQ(doc.GetNumbering().nombrePosition, 1u);
  EXPECT_EQ(doc.GetNumbering().nombreFontSize, 9.0);
  EXPECT_STREQ(doc.GetNumbering().nombreFont.GetStr(), "Quillpage-GA");
  EXPECT_EQ(doc.GetNumbering().renumberOnChange, 1);
  EXPECT_EQ(doc.GetNumbering().applyToAllPages, 1);
}

// Writes a story file from the values given, for the refusal cases.
std::vector<uint8_t> HandMade(int pageCount, int entryCount, int submission, double fontSize,
                              const std::vector<std::pair<int, std::string>>& entries, uint32_t kind = 0x504B5354u,
                              unsigned short version = 1024) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  ar << kind << version << 0x80000000u;
  ar.BeginSection();
  // The entry count is written as given, independent of the entries that follow, so a case can
  // claim more or fewer than there are.
  ar << KxString("t") << 0 << KxString("") << KxString("") << pageCount << entryCount << 1 << 0 << submission;
  ar << 0u << 0u << 2u << 1 << 1u << fontSize << KxString("f") << KxString("") << KxString("") << 1 << 1 << 1 << 0u;
  ar.EndSection();
  PKPageInfo().Write(ar);
  ar.BeginSection();
  // Each entry has a section of its own inside the section of all entries, beginning with the
  // extra flag and the folder name.
  for (const auto& [extra, name] : entries) {
    ar.BeginSection();
    ar << extra << KxString(name.c_str()) << KxString("") << KxString("") << 1 << 0;
    ar.EndSection();
  }
  ar.EndSection();
  std::vector<uint8_t> bytes(ar.GetLength());
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  ar.Read(bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

TEST_F(StoryDocumentTest, UnsoundFilesAreRefusedAndChangeNothing) {
  const std::vector<std::pair<int, std::string>> two = {{0, "page0001"}, {0, "page0002"}};
  // Each ordered comparison with NaN is false, so a test such as size <= 0 would let it pass. That
  // is why it has a case besides zero.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {"negative entry count", HandMade(2, -1, 0, 9.0, two), kFormat},
      {"entry count beyond the data", HandMade(2, 1000, 0, 9.0, two), kFormat},
      {"negative page count", HandMade(-3, 2, 0, 9.0, two), kFormat},
      {"NaN font size", HandMade(2, 2, 0, nan, two), kFormat},
      {"zero font size", HandMade(2, 2, 0, 0.0, two), kFormat},
      {"extra entry in normal view", HandMade(2, 2, 0, 9.0, {{0, "page0001"}, {1, ""}}), kFormat},
      {"two entries, one folder", HandMade(2, 2, 0, 9.0, {{0, "page0001"}, {0, "PAGE0001"}}), kFormat},
      {"folder outside the story", HandMade(2, 2, 0, 9.0, {{0, "page0001"}, {0, "../x"}}), kFormat},
      {"another kind", HandMade(2, 2, 0, 9.0, two, 0x504B5047u), kFormat},
      {"newer version", HandMade(2, 2, 0, 9.0, two, 0x504B5354u, 0x0500), kVersion},
  };
  for (const Case& c : cases) {
    PKStoryDocument doc;
    doc.SetSkipThumbnails(1);
    // Set beforehand, so that a refused read that had already stored part of the file would be
    // seen.
    doc.SetTitle(KxString("kept"));
    // Each case spoils a single thing. Folder names are compared without regard to case, so
    // page0001 and PAGE0001 count as one folder.
    EXPECT_EQ(ReadFromBytes(doc, c.bytes), c.code) << c.what;
    EXPECT_STREQ(doc.GetTitle().GetStr(), "kept") << c.what;
    EXPECT_EQ(doc.GetEntryCount(), 0) << c.what;
  }
  // The same file with sound values reads.
  PKStoryDocument doc;
  doc.SetSkipThumbnails(1);
  // The counterpart to the cases: the same builder with sound values must be accepted, so the
  // refusals come from the changed value and not from the builder.
  EXPECT_EQ(ReadFromBytes(doc, HandMade(2, 2, 0, 9.0, two)), 0);
  EXPECT_EQ(doc.GetEntryCount(), 2);
  // In submission view an extra entry is welcome, and its folder name is not taken.
  PKStoryDocument sub;
  sub.SetSkipThumbnails(1);
  // Both entries carry the same folder name, which would be refused for two ordinary pages. It
  // passes because the second one is extra and its name is dropped.
  EXPECT_EQ(ReadFromBytes(sub, HandMade(1, 2, 1, 9.0, {{0, "page0001"}, {1, "page0001"}})), 0);
  ASSERT_EQ(sub.GetEntryCount(), 2);
  EXPECT_EQ(sub.GetEntry(1)->IsExtra(), 1);
  EXPECT_TRUE(sub.GetEntry(1)->GetStoredFolderName().IsEmpty());
}

TEST_F(StoryDocumentTest, DamagedFilesGiveClearErrors) {
  PKStoryDocument doc;
  doc.SetSkipThumbnails(1);
  FillStory(doc, KxFilePath(dir.str().c_str()));
  const std::vector<uint8_t> good = WriteToBytes(doc);
  // Every cut: a clear error and nothing read.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    PKStoryDocument back;
    back.SetSkipThumbnails(1);
    const int code = ReadFromBytes(back, cut);
    // Which of the three codes comes depends on where the cut falls, so any of them will do.
    EXPECT_TRUE(code == kFormat || code == kPastEnd || code == kVersion) << n << " " << std::hex << code;
    EXPECT_EQ(back.GetEntryCount(), 0) << n;
  }
  // Seeded corruption: a clear error, or a story whose entries are sound.
  std::mt19937 rng(20261213);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bad = good;
    // Between 1 and 4 bytes are overwritten. A drawn byte may equal the old one, so a round can
    // also leave the file as it was.
    const int flips = 1 + int(rng() % 4);
    // In an assignment the right side is evaluated first, so the new value is drawn before its
    // position. Splitting the line the other way round would change each round.
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] = uint8_t(rng());
    PKStoryDocument back;
    back.SetSkipThumbnails(1);
    const int code = ReadFromBytes(back, bad);
    if (code) {
      ++refused;
      EXPECT_TRUE(code == kFormat || code == kPastEnd || code == kVersion) << round << " " << std::hex << code;
      continue;
    }
    // A corrupted file may still read, with other values than before. What has to hold then is the
    // entry limit and that each name stays a single path element, so it cannot lead out of the
    // story folder.
    EXPECT_LE(back.GetEntryCount(), PKStoryDocument::kMaxEntries);
    for (int i = 0; i < back.GetEntryCount(); ++i) {
      const KxString& name = back.GetEntry(i)->GetStoredFolderName();
      EXPECT_TRUE(name.IsEmpty() || KxFilePath::IsSingleComponent(name.GetStr())) << round;
    }
  }
  // Keeps the test from passing when no round was refused at all.
  EXPECT_GT(refused, 0);
}


// Entries' folder names and whether each is a spread, as "page0001 S|page0002-0003 D".
std::string Layout(const PKStoryDocument& doc) {
  std::string out;
  for (int i = 0; i < doc.GetEntryCount(); ++i) {
    const PKStoryLayer* e = doc.GetEntry(i);
    if (!out.empty()) out += "|";
    // Extra entries have no folder name, so a fixed word stands for them.
    out += e->IsExtra() ? std::string("extra") : std::string(e->GetStoredFolderName().GetStr());
    out += e->IsSingle() ? " S" : " D";
  }
  return out;
}

class NewStoryTest : public StoryDocumentTest {
 protected:
  // Makes a new story in dir through the dialog with the given layout.
  int MakeStory(PKStoryDocument& doc, int pages, int spreads, int direction, int side,
                const char* name = "book") {
    // The host keeps this function after MakeStory has returned, so the values are captured by
    // copy. The name is copied as a pointer only, which is enough because the dialog is answered
    // inside the OnNewDocument call below.
    host.newStory = [=, this](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = name;
      info.pageCount = pages;
      // Structure 0 asks for spreads and 1 for single pages.
      info.pageStructure = spreads ? 0 : 1;
      info.readingDirection = direction;
      info.firstPageSide = side;
      info.title = "title";
    };
    doc.SetSkipThumbnails(1);
    return doc.OnNewDocument();
  }
};

TEST_F(NewStoryTest, SpreadsFollowDirectionAndFirstSide) {
  // When direction and side are equal, the first two pages face each other and form a spread. When
  // they differ, page 1 stands alone, which with four pages leaves page 4 alone as well.
  struct Case {
    int direction, side;
    const char* layout;
  } cases[] = {
      {0, 0, "page0001-0002 D|page0003-0004 D"},
      {0, 1, "page0001 S|page0002-0003 D|page0004 S"},
      {1, 1, "page0001-0002 D|page0003-0004 D"},
      {1, 0, "page0001 S|page0002-0003 D|page0004 S"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case needs a name of its own, since all the stories are made in the same temporary
    // folder.
    const std::string name = "book" + std::to_string(n++);
    PKStoryDocument doc;
    ASSERT_EQ(MakeStory(doc, 4, 1, c.direction, c.side, name.c_str()), 1);
    EXPECT_EQ(Layout(doc), c.layout) << c.direction << c.side;
    EXPECT_EQ(doc.GetPageCount(), 4);
    for (int i = 0; i < doc.GetEntryCount(); ++i) {
      EXPECT_TRUE(dir.Exists(name + "/" + doc.GetEntry(i)->GetStoredFolderName().GetStr()));
    }
    // Exactly the page folders of the entries: the partners' folders are gone.
    int folders = 0;
    KxFindFile find;
    for (bool more = find.First(dir.P(name).c_str()); more; more = find.Next()) {
      // The listing also returns the entry for the parent folder, which would make the count too
      // high.
      if (find.IsFolder() && !find.IsParentFolder()) ++folders;
    }
    EXPECT_EQ(folders, doc.GetEntryCount());
    ASSERT_TRUE(dir.Exists(name + "/" + name + ".qst"));
    ASSERT_FALSE(host.recent.empty());
    // A new story enters the list of recent files under its full path.
    EXPECT_EQ(host.recent.back(), dir.P(name + "/" + name + ".qst"));

    // The layout is also read back from disk, so the single and spread flags must have been saved,
    // not just set in memory.
    PKStoryDocument back;
    back.SetSkipThumbnails(1);
    KxFilePath path(dir.P(name + "/" + name + ".qst").c_str());
    ASSERT_EQ(back.OnOpenDocument(path), 1);
    EXPECT_EQ(Layout(back), c.layout);
    EXPECT_STREQ(back.GetTitle().GetStr(), "title");
  }
}

TEST_F(NewStoryTest, CancelTakenNameAndBadInput) {
  PKStoryDocument doc;
  EXPECT_EQ(doc.OnNewDocument(), 0);  // no dialog answer: cancelled
  // During playback the same cancel is thrown as an error instead of being answered with 0.
  host.playing = 1;
  try {
    doc.OnNewDocument();
    ADD_FAILURE() << "a cancel during playback ends it";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 0x20010004);
  }
  // Put back, because the stories made below are meant to run outside playback.
  host.playing = 0;

  // A story folder of the default name exists: a numbered name is offered and,
  // when kept, the defaults remember the plain name.
  host.defaultName = "book";
  host.SetFolderPath(KxFilePath(dir.str().c_str()), 3);
  dir.MakeFolder("book");
  // The save name is left alone, so the story takes the name the dialog was offered.
  host.newStory = [this](PKNewStoryInfo& info) {
    info.location = dir.str().c_str();
    info.pageCount = 2;
  };
  PKStoryDocument numbered;
  numbered.SetSkipThumbnails(1);
  ASSERT_EQ(numbered.OnNewDocument(), 1);
  // The offered name has the number and the stored default does not, so numbers do not pile up
  // from one story to the next.
  EXPECT_EQ(host.offeredName, "book01");
  EXPECT_EQ(host.storedName, "book");
  EXPECT_TRUE(dir.Exists("book01/book01.qst"));
  // The page structure was not set either; the default gives single pages.
  EXPECT_EQ(Layout(numbered), "page0001 S|page0002 S");

  // A name that is not one path element never becomes a folder.
  for (const char* bad : {"../escape", "a/b", ".."}) {
    host.newStory = [this, bad](PKNewStoryInfo& info) {
      info.location = dir.str().c_str();
      info.saveName = bad;
    };
    PKStoryDocument doc2;
    // The name is refused with an exception rather than repaired, and the document is left without
    // entries.
    EXPECT_THROW(doc2.OnNewDocument(), KxException) << bad;
    EXPECT_EQ(doc2.GetEntryCount(), 0);
  }
  EXPECT_FALSE(dir.Exists("../escape"));
}

TEST_F(NewStoryTest, PagesWithTemplateCopyItsFiles) {
  dir.MakeFolder("template");
  dir.Write("template/layout.txt", "frame");
  // A name with a leading dot marks a hidden file, which is not to be copied into the pages.
  dir.Write("template/.hidden", "x");
  host.newStory = [this](PKNewStoryInfo& info) {
    info.location = dir.str().c_str();
    info.saveName = "tpl";
    info.pageCount = 2;
    info.templateFolder = dir.P("template").c_str();
  };
  PKStoryDocument doc;
  doc.SetSkipThumbnails(1);
  ASSERT_EQ(doc.OnNewDocument(), 1);
  EXPECT_EQ(dir.Read("tpl/page0001/layout.txt"), "frame");
  EXPECT_EQ(dir.Read("tpl/page0002/layout.txt"), "frame");
  EXPECT_FALSE(dir.Exists("tpl/page0001/.hidden"));
}

TEST_F(NewStoryTest, SeveralPagesAndSpreadsSaveRenumberAndReopen) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 6, 0, 1, 1), 1);
  // Mark each page folder so that its contents can be followed.
  for (int i = 0; i < doc.GetEntryCount(); ++i) {
    KxFilePath folder;
    doc.GetEntry(i)->GetFolderPath(folder);
    // The stream is a temporary, so the file is closed and written at the end of this statement.
    std::ofstream(std::string(folder) + "/page.qpg") << "page " << i;
  }
  // Combining asks first; No leaves the story as it was.
  host.answer = 7;
  ASSERT_EQ(doc.CombinePages(0, 1), 0);
  EXPECT_EQ(doc.GetEntryCount(), 6);
  ASSERT_FALSE(host.alerts.empty());
  EXPECT_EQ(host.alerts.back(), 0xD400044Fu);
  // The question names the pages by number, counted from 1, for the entry indices 0 and 1.
  EXPECT_EQ(host.alertTexts.back(), "1|2");
  // Move the last page to the front and make page 3+4 a spread by hand.
  PKStoryLayer* last = doc.DetachEntry(5);
  doc.InsertEntry(0, last);
  PKStoryLayer* third = doc.GetEntry(3);
  third->SetSingle(0);
  // A detached entry belongs to the caller, who has to delete it. This drops the entry but not its
  // folder on disk.
  delete doc.DetachEntry(4);  // its partner; the folder stays as an orphan
  doc.SetPageCount(6);
  // The new order is saved under the old folder names first; the folders are renamed in the step
  // after it.
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  doc.RenumberPageFolders();
  EXPECT_EQ(Layout(doc), "page0001 S|page0002 S|page0003 S|page0004-0005 D|page0006 S");
  // The marks show that the folders moved along with their entries: the page brought to the front
  // is now page0001, and the spread holds the contents of page 2.
  EXPECT_EQ(dir.Read("book/page0001/page.qpg"), "page 5");
  EXPECT_EQ(dir.Read("book/page0002/page.qpg"), "page 0");
  EXPECT_EQ(dir.Read("book/page0004-0005/page.qpg"), "page 2");
  EXPECT_EQ(dir.Read("book/page0006/page.qpg"), "page 4");
  // Renumbering changes the folder names and still leaves nothing to be saved.
  EXPECT_FALSE(doc.IsModified());

  PKStoryDocument back;
  back.SetSkipThumbnails(1);
  KxFilePath path(dir.P("book/book.qst").c_str());
  ASSERT_EQ(back.OnOpenDocument(path), 1);
  ExpectSameStory(doc, back);
  KxFilePath page;
  back.GetEntry(3)->FindPageFile(page);
  EXPECT_TRUE(page == dir.P("book/page0004-0005/page.qpg").c_str());
}

TEST_F(NewStoryTest, OpenFinishesAnInterruptedRenumbering) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 3, 0, 1, 0), 1);
  // A crash in the second pass: the story file names the temporary folders,
  // the first of which already has its final name.
  dir.Write("book/page0001/mark", "a");
  dir.Write("book/page0002/mark", "b");
  dir.Write("book/page0003/mark", "c");
  // This rename has to come first. It frees the name page0001 for the next one, which could not
  // replace a folder that has files in it.
  std::rename(dir.P("book/page0001").c_str(), dir.P("book/_tmp0002").c_str());
  std::rename(dir.P("book/page0002").c_str(), dir.P("book/page0001").c_str());
  std::rename(dir.P("book/page0003").c_str(), dir.P("book/_tmp0003").c_str());
  doc.GetEntry(0)->SetFolderName(KxString("_tmp0002"));
  // The story names _tmp0001, but that folder was already renamed to page0001. The open has to
  // find it under its final name.
  doc.GetEntry(1)->SetFolderName(KxString("_tmp0001"));
  doc.GetEntry(2)->SetFolderName(KxString("_tmp0003"));
  // Puts the entries in the order of their new numbers: _tmp0001 with mark b, _tmp0002 with mark
  // a, _tmp0003 with mark c.
  PKStoryLayer* moved = doc.DetachEntry(1);
  doc.InsertEntry(0, moved);
  // Writes the temporary names into the story file, as the interrupted run would have left them.
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);

  PKStoryDocument back;
  back.SetSkipThumbnails(1);
  KxFilePath path(dir.P("book/book.qst").c_str());
  ASSERT_EQ(back.OnOpenDocument(path), 1);
  EXPECT_EQ(Layout(back), "page0001 S|page0002 S|page0003 S");
  EXPECT_EQ(dir.Read("book/page0001/mark"), "b");
  EXPECT_EQ(dir.Read("book/page0002/mark"), "a");
  EXPECT_EQ(dir.Read("book/page0003/mark"), "c");
  EXPECT_FALSE(dir.Exists("book/_tmp0002"));
  // The story file was written with the final names.
  PKStoryDocument again;
  again.SetSkipThumbnails(1);
  // A second open finds no temporary names to resolve, which shows that the first one saved its
  // repair.
  ASSERT_EQ(again.OnOpenDocument(path), 1);
  EXPECT_EQ(Layout(again), "page0001 S|page0002 S|page0003 S");
}

TEST_F(NewStoryTest, SaveInPlaceIsAtomic) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 2, 0, 1, 0), 1);
  const std::string before = dir.Read("book/book.qst");
  // Only the story file is made read-only. The folder still takes new files, so one could be left
  // behind, which is counted below.
  chmod(dir.P("book/book.qst").c_str(), 0444);
  doc.SetTitle(KxString("changed"));
  try {
    doc.OnSaveDocument(nullptr);
    ADD_FAILURE() << "a read-only story file is not replaced";
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), 5);
  }
  // Compared byte for byte, so even a partial write would show.
  EXPECT_EQ(dir.Read("book/book.qst"), before);
  // No temporary file is left beside it.
  int files = 0;
  KxFindFile find;
  for (bool more = find.First(dir.P("book").c_str()); more; more = find.Next()) {
    if (!find.IsFolder()) ++files;
  }
  // The page folders are empty and not counted, so the one file is the story file itself.
  EXPECT_EQ(files, 1);
}

TEST_F(NewStoryTest, SaveAsMovesOrCopiesTheStory) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 2, 0, 1, 0), 1);
  dir.Write("book/page0001/page.qpg", "one");
  // Not a page of the story, yet a copy in the current format takes it along. The older format
  // leaves such folders out, as SaveAsCopyInTheOlderFormat shows.
  dir.MakeFolder("book/extra folder");

  // A copy: the new folder has everything, the document stays with the old one.
  doc.SetSaveMode(KxDocument::kCopySave);
  KxFilePath copyPath(dir.P("copy/copy.qst").c_str());
  ASSERT_EQ(doc.OnSaveDocument(&copyPath), 1);
  EXPECT_EQ(dir.Read("copy/page0001/page.qpg"), "one");
  EXPECT_TRUE(dir.Exists("copy/page0002"));
  EXPECT_TRUE(dir.Exists("copy/extra folder"));
  EXPECT_TRUE(dir.Exists("copy/copy.qst"));
  KxFilePath folder;
  doc.GetStoryFolder(folder);
  // After a copy, both the document and its entries still point to the old folder, so later saves
  // go there.
  EXPECT_TRUE(folder == dir.P("book").c_str());
  doc.GetEntry(0)->GetFolderPath(folder);
  EXPECT_TRUE(folder == dir.P("book/page0001").c_str());

  // A plain save as: the document and its entries move to the new folder.
  doc.SetSaveMode(KxDocument::kSaveAs);
  KxFilePath movedPath(dir.P("moved/moved.qst").c_str());
  ASSERT_EQ(doc.OnSaveDocument(&movedPath), 1);
  doc.GetEntry(0)->GetFolderPath(folder);
  EXPECT_TRUE(folder == dir.P("moved/page0001").c_str());
  KxFilePath docPath;
  doc.GetDocumentFilePath(docPath);
  EXPECT_TRUE(docPath == movedPath);

  // Refused while a page is open.
  KxFilePath page;
  doc.GetEntry(1)->FindPageFile(page);
  // The host now reports this page as open. The save must then stop before it creates anything, so
  // the target folder does not exist afterwards.
  host.open.insert(static_cast<const char*>(page));
  KxFilePath third(dir.P("third/third.qst").c_str());
  EXPECT_EQ(doc.OnSaveDocument(&third), 0);
  EXPECT_EQ(host.alerts.back(), 0x800004B0u);
  EXPECT_FALSE(dir.Exists("third"));
}

TEST_F(NewStoryTest, FailedSaveAsRemovesOnlyWhatItMade) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 2, 0, 1, 0), 1);
  // Into an existing folder that already holds a page0002: nothing is merged,
  // the copies made before the clash go, the folder's own files stay.
  dir.MakeFolder("busy");
  dir.MakeFolder("busy/page0002");
  dir.Write("busy/page0002/mine", "keep");
  dir.Write("busy/notes.txt", "keep");
  KxFilePath busy(dir.P("busy/busy.qst").c_str());
  // page0001 can be copied into the folder, but page0002 is already there. The error has to take
  // back page0001 and must leave alone what was in the folder before.
  EXPECT_THROW(doc.OnSaveDocument(&busy), KxException);
  EXPECT_EQ(dir.Read("busy/page0002/mine"), "keep");
  EXPECT_EQ(dir.Read("busy/notes.txt"), "keep");
  EXPECT_FALSE(dir.Exists("busy/page0001"));
  EXPECT_FALSE(dir.Exists("busy/busy.qst"));
  KxFilePath folder;
  doc.GetEntry(0)->GetFolderPath(folder);
  // The entries move to the new place only when the whole save succeeds, so they still name the
  // old folder here.
  EXPECT_TRUE(folder == dir.P("book/page0001").c_str());

  // A new folder whose story file cannot be written (a folder of that name
  // comes along with the copied sub-folders): the new folder goes entirely.
  dir.MakeFolder("book/x.qst");
  KxFilePath clash(dir.P("fresh/x.qst").c_str());
  EXPECT_THROW(doc.OnSaveDocument(&clash), KxException);
  // The folder was created by this save, so it is removed as a whole, unlike busy above, which was
  // there before.
  EXPECT_FALSE(dir.Exists("fresh"));
  KxFilePath docPath;
  doc.GetDocumentFilePath(docPath);
  EXPECT_TRUE(docPath == dir.P("book/book.qst").c_str());
  EXPECT_TRUE(dir.Exists("book/page0001"));
}

TEST_F(StoryDocumentTest, SaveDialogSetsPathAndModes) {
  PKStoryDocument doc;
  host.saveChoice = [this](PKStorySaveChoice& c) {
    c.location = dir.str().c_str();
    c.name = "mine";
    c.copy = 1;
    // The choice of the older format shows up as version 768 on the document; the path alone does
    // not tell it.
    c.olderFormat = 1;
  };
  host.SetSaveAsCopyChoice(1);
  KxFilePath path;
  ASSERT_EQ(doc.FileSaveDialog(path, 1), 1);
  // A story gets a folder of its own: the chosen name is used once for the folder and once for the
  // file in it.
  EXPECT_TRUE(path == dir.P("mine/mine.qst").c_str());
  EXPECT_EQ(host.offeredCopy, 1);
  EXPECT_TRUE(doc.IsCopySave());
  EXPECT_EQ(doc.GetSerializeVersion(), 768);
  // The dialog has set the version and the copy mode on the document, where they would carry over
  // into the next part of the test.
  doc.ClearSerializeVersion();
  doc.SetSaveMode(0);

  // A plain save: neither copy nor older format.
  host.saveChoice = [this](PKStorySaveChoice& c) {
    c.location = dir.str().c_str();
    c.name = "plain";
  };
  ASSERT_EQ(doc.FileSaveDialog(path, 0), 1);
  EXPECT_EQ(host.offeredCopy, 0);
  EXPECT_FALSE(doc.IsSaveAs());
  EXPECT_EQ(doc.GetSerializeVersion(), 1024);

  host.saveChoice = [this](PKStorySaveChoice& c) {
    c.location = dir.str().c_str();
    c.name = "../up";
  };
  EXPECT_THROW(doc.FileSaveDialog(path, 0), KxException);
  host.saveChoice = nullptr;
  // Without an answer from the dialog the result is 2, apart from the 1 of an accepted choice; a
  // bad name throws instead.
  EXPECT_EQ(doc.FileSaveDialog(path, 0), 2);
}

TEST_F(NewStoryTest, DamagedThumbnailDoesNotStopTheOpen) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 1, 0, 1, 0), 1);
  dir.Write("book/page0001/page.jpg", "not a jpeg at all");
  // Skipping thumbnails is left off here on purpose, since the open has to meet the damaged
  // picture.
  PKStoryDocument back;
  KxFilePath path(dir.P("book/book.qst").c_str());
  ASSERT_EQ(back.OnOpenDocument(path), 1);
  EXPECT_EQ(back.GetEntryCount(), 1);
  // The error is kept for the moment the picture is asked for, so the story itself stays usable.
  EXPECT_THROW(back.GetEntry(0)->GetThumbnail(), KxException);
}

TEST_F(StoryDocumentTest, DeletedPagesCloseTheirWindowsAndMayBeKept) {
  dir.MakeFolder("page0001");
  dir.Write("page0001/page.qpg", "x");
  dir.MakeFolder("page0002");
  dir.Write("page0002/page.qpg", "y");
  // The entries stand alone without a document: deleting and clearing need just the story folder
  // and the host.
  PKStoryLayer a(KxFilePath(dir.str().c_str()), 0), b(KxFilePath(dir.str().c_str()), 0);
  a.SetFolderName(KxString("page0001"));
  b.SetFolderName(KxString("page0002"));
  // Mode 1 hands the page file to the host to be kept before the folder goes, and the page's
  // window is closed as well.
  a.DeletePage(1);
  ASSERT_EQ(host.kept.size(), 1u);
  EXPECT_EQ(host.kept[0], dir.P("page0001/page.qpg"));
  EXPECT_EQ(host.closed.back(), dir.P("page0001/page.qpg"));
  EXPECT_FALSE(dir.Exists("page0001"));
  // Mode 0 keeps nothing; a clear gives the entry a fresh folder.
  b.ClearPage(0);
  EXPECT_EQ(host.kept.size(), 1u);
  EXPECT_EQ(host.closed.back(), dir.P("page0002/page.qpg"));
  EXPECT_FALSE(dir.Exists("page0002"));
  // The number freed by deleting page0001 is not used again here; the fresh name follows the
  // highest folder present.
  EXPECT_STREQ(b.GetStoredFolderName().GetStr(), "page0003");  // named while page0002 was there
  EXPECT_TRUE(dir.Exists("page0003"));
}

// The version word of a file of the program's own kinds (after the kind code).
int FileVersion(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[6] = {};
  // A missing file or one shorter than 6 bytes makes the read fail, and the function answers -1.
  in.read(reinterpret_cast<char*>(head), 6);
  // The version is stored low byte first: 00 04 gives 1024 and 00 03 gives 768.
  return in ? head[4] | head[5] << 8 : -1;
}

TEST_F(NewStoryTest, PageFilesAreMadeOpenedAndConverted) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 2, 0, 1, 0), 1);
  PKStoryLayer* spread = doc.GetEntry(1);
  // The entry is switched to a spread before its file exists. The page file must follow the
  // entry's flag, while page 1, made from the same story settings, reads as a single page.
  spread->SetSingle(0);
  ASSERT_EQ(spread->CreatePageFile(doc.GetPageInfo()), 1);
  EXPECT_EQ(spread->CreatePageFile(doc.GetPageInfo()), 0);  // there already
  PKPageInfo read;
  PKPageDocument::ReadPageInfoFromFile(read, KxFilePath(dir.P("book/page0002/page.qpg").c_str()));
  EXPECT_TRUE(read.IsSpread());
  EXPECT_EQ(FileVersion(dir.P("book/page0002/page.qpg")), 1024);
  {
    // A new page with its layers, not an empty record.
    PKPageDocument made;
    KxFilePath file(dir.P("book/page0002/page.qpg").c_str());
    ASSERT_EQ(made.OnOpenDocument(file), 1);
    EXPECT_GT(made.GetLayers().GetCount(), 1);
    EXPECT_TRUE(made.GetPageInfo()->IsSpread());
  }

  // Opening makes the missing page file first.
  ASSERT_EQ(doc.GetEntry(0)->OpenPage(doc.GetPageInfo(), 1), 1);
  ASSERT_EQ(host.opened.size(), 1u);
  // The host notes a read-only opening with the suffix, which comes from the 1 passed as second
  // argument.
  EXPECT_EQ(host.opened[0], dir.P("book/page0001/page.qpg") + " ro");
  EXPECT_TRUE(dir.Exists("book/page0001/page.qpg"));
  PKPageDocument::ReadPageInfoFromFile(read, KxFilePath(dir.P("book/page0001/page.qpg").c_str()));
  EXPECT_FALSE(read.IsSpread());
  // An entry made without a folder is an extra one; there is no page to open, so the answer is 0.
  PKStoryLayer extra;
  EXPECT_EQ(extra.OpenPage(doc.GetPageInfo(), 0), 0);

  // A page of the older version copied into an entry is brought up to date.
  {
    PKPageDocument older;
    *older.GetPageInfo() = doc.GetPageInfo();
    older.SetDocumentFilePath(KxFilePath(dir.P("book/page0001/page.qpg").c_str()));
    dir.MakeFolder("old");
    // Saved as a copy in the older version, so the page file that belongs to the story stays as it
    // is.
    older.SetSaveMode(KxDocument::kCopySave);
    older.SetSerializeVersion(768);
    KxFilePath target(dir.P("old/old.qpg").c_str());
    older.OnSaveDocument(&target);
  }
  // Makes sure the source really is old; otherwise the check on the copied page would prove
  // nothing.
  ASSERT_EQ(FileVersion(dir.P("old/old.qpg")), 768);
  PKStoryLayer fresh(KxFilePath(dir.P("book").c_str()), 1);
  fresh.CopyPageFrom(KxFilePath(dir.P("old").c_str()));
  KxFilePath copied;
  fresh.FindPageFile(copied);
  EXPECT_EQ(FileVersion(static_cast<const char*>(copied)), 1024);
  // The conversion works on the copy, so the file it was taken from keeps its version.
  EXPECT_EQ(FileVersion(dir.P("old/old.qpg")), 768);
}

TEST_F(NewStoryTest, SaveAsCopyInTheOlderFormat) {
  PKStoryDocument doc;
  ASSERT_EQ(MakeStory(doc, 3, 0, 1, 0), 1);
  ASSERT_EQ(doc.GetEntry(0)->CreatePageFile(doc.GetPageInfo()), 1);
  // Entry 1 is left without a page file on purpose: its folder must still appear in the copy, but
  // with no file made for it.
  ASSERT_EQ(doc.GetEntry(2)->CreatePageFile(doc.GetPageInfo()), 1);
  dir.MakeFolder("book/other");  // not a page folder: not taken into the older format
  doc.SetSaveMode(KxDocument::kCopySave);
  doc.SetSerializeVersion(768);
  KxFilePath path(dir.P("older/older.qst").c_str());
  ASSERT_EQ(doc.OnSaveDocument(&path), 1);
  EXPECT_EQ(FileVersion(dir.P("older/page0001/page.qpg")), 768);
  EXPECT_EQ(FileVersion(dir.P("older/page0003/page.qpg")), 768);
  EXPECT_TRUE(dir.Exists("older/page0002"));
  EXPECT_FALSE(dir.Exists("older/page0002/page.qpg"));
  EXPECT_FALSE(dir.Exists("older/other"));
  EXPECT_EQ(FileVersion(dir.P("older/older.qst")), 768);
  // The pages are converted in the new folder, and the originals keep the current version.
  EXPECT_EQ(FileVersion(dir.P("book/page0001/page.qpg")), 1024);
  // The story stays with its own folder and its own version.
  KxFilePath folder;
  doc.GetEntry(0)->GetFolderPath(folder);
  EXPECT_TRUE(folder == dir.P("book/page0001").c_str());
  // The older version counts for that one save. Were it to stay set, the save in place below would
  // write the story's own file in the old format.
  EXPECT_EQ(doc.GetSerializeVersion(), 1024);
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  EXPECT_EQ(FileVersion(dir.P("book/book.qst")), 1024);

  // The copy reads back as a story.
  PKStoryDocument back;
  back.SetSkipThumbnails(1);
  ASSERT_EQ(back.OnOpenDocument(path), 1);
  // Also shows that the current reader accepts a story file of version 768.
  EXPECT_EQ(Layout(back), "page0001 S|page0002 S|page0003 S");
}

TEST_F(NewStoryTest, CombiningPagesWithFilesMakesOneSpreadPage) {
  PKStoryDocument doc;
  // With direction 1 and side 1 the first two pages face each other, so they can become a spread.
  ASSERT_EQ(MakeStory(doc, 2, 0, 1, 1), 1);
  ASSERT_EQ(doc.GetEntry(0)->CreatePageFile(doc.GetPageInfo()), 1);
  ASSERT_EQ(doc.GetEntry(1)->CreatePageFile(doc.GetPageInfo()), 1);
  // The indices are given in reverse order; the result is still one spread in place of the two
  // entries.
  ASSERT_EQ(doc.CombinePages(1, 0), 1);
  ASSERT_EQ(doc.GetEntryCount(), 1);
  EXPECT_EQ(doc.GetEntry(0)->IsSingle(), 0);
  // Two entries became one, but a spread counts as two pages, so the page count does not change.
  EXPECT_EQ(doc.GetPageCount(), 2);
  KxFilePath page;
  doc.GetEntry(0)->FindPageFile(page);
  PKPageDocument spread;
  ASSERT_EQ(spread.OnOpenDocument(page), 1);
  EXPECT_TRUE(spread.GetPageInfo()->IsSpread());
  // The old folders stay until the story file that no longer names them is saved.
  EXPECT_TRUE(dir.Exists("book/page0001"));
  ASSERT_EQ(doc.OnSaveDocument(nullptr), 1);
  // The save is what removes them. Until then the story file on disk still named these folders,
  // and a reopened story would have needed them.
  EXPECT_FALSE(dir.Exists("book/page0001"));
  EXPECT_FALSE(dir.Exists("book/page0002"));
  // Done after the save, once page0001 and page0002 are gone; the spread's folder then gets a name
  // made of both page numbers.
  doc.RenumberPageFolders();
  EXPECT_EQ(Layout(doc), "page0001-0002 D");
  EXPECT_TRUE(dir.Exists("book/page0001-0002/page.qpg"));
}

}  // namespace
