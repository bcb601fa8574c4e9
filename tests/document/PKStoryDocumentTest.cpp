// Story documents: the story file (layout, older layout, damaged files), new
// stories with single pages and spreads, saving in place and as a new story
// folder (all or nothing), renumbering and reopening, recovery at open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "StoryTestSupport.h"

using namespace PKTOOL;
using storytest::FakeHost;
using storytest::TempFolder;

namespace {

constexpr int kFormat = 0x2001000B;
constexpr int kPastEnd = 0x20010008;
constexpr int kVersion = 0x2001000C;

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
  if (!bytes.empty()) ar.Write(bytes.data(), uint32_t(bytes.size()));
  ar.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  try {
    doc.Serialize(ar);
  } catch (const KxException& e) {
    return e.GetErrorCode();
  }
  return 0;
}

// A story of [single, spread, single] with settings that differ from the defaults.
void FillStory(PKStoryDocument& doc, const KxFilePath& folder) {
  doc.SetTitle(KxString("work"));
  doc.SetStoryNumber(12);
  doc.SetAuthor(KxString("author"));
  doc.SetSubtitle(KxString("sub"));
  doc.SetReadingDirection(0);
  doc.SetFirstPageSide(1);
  doc.SetTitlePosition(1);
  doc.SetAuthorPosition(1);
  doc.SetSequencePosition(0);
  doc.SetNombreOn(0);
  doc.SetNombrePosition(3);
  doc.SetNombreFontSize(10.5);
  doc.SetNombreFont(KxString("font"));
  doc.SetNombrePrefix(KxString("p-"));
  doc.SetNombreSuffix(KxString("-s"));
  doc.SetStartNumber(5);
  doc.SetRenumberOnChange(0);
  doc.SetApplyToAllPages(0);
  doc.SetApplyScope(2);
  PKPageInfo info(1200.0);
  doc.SetPageInfo(info);
  const char* names[] = {"page0001", "page0002-0003", "page0004"};
  for (int i = 0; i < 3; ++i) {
    auto* e = new PKStoryLayer(folder, 0);
    e->SetFolderName(KxString(names[i]));
    e->SetSingle(i == 1 ? 0 : 1);
    e->SetMemo(KxString(i == 2 ? "memo" : ""));
    doc.InsertEntry(i, e);
  }
  doc.SetPageCount(4);
}

void ExpectSameStory(const PKStoryDocument& a, const PKStoryDocument& b) {
  EXPECT_STREQ(a.GetTitle().GetStr(), b.GetTitle().GetStr());
  EXPECT_EQ(a.GetStoryNumber(), b.GetStoryNumber());
  EXPECT_STREQ(a.GetAuthor().GetStr(), b.GetAuthor().GetStr());
  EXPECT_STREQ(a.GetSubtitle().GetStr(), b.GetSubtitle().GetStr());
  EXPECT_EQ(a.GetReadingDirection(), b.GetReadingDirection());
  EXPECT_EQ(a.GetFirstPageSide(), b.GetFirstPageSide());
  EXPECT_EQ(a.IsSubmissionView(), b.IsSubmissionView());
  EXPECT_EQ(a.GetPageCount(), b.GetPageCount());
  EXPECT_EQ(a.GetTitlePosition(), b.GetTitlePosition());
  EXPECT_EQ(a.GetAuthorPosition(), b.GetAuthorPosition());
  EXPECT_EQ(a.GetSequencePosition(), b.GetSequencePosition());
  EXPECT_EQ(a.GetNombreOn(), b.GetNombreOn());
  EXPECT_EQ(a.GetNombrePosition(), b.GetNombrePosition());
  EXPECT_EQ(a.GetNombreFontSize(), b.GetNombreFontSize());
  EXPECT_STREQ(a.GetNombreFont().GetStr(), b.GetNombreFont().GetStr());
  EXPECT_STREQ(a.GetNombrePrefix().GetStr(), b.GetNombrePrefix().GetStr());
  EXPECT_STREQ(a.GetNombreSuffix().GetStr(), b.GetNombreSuffix().GetStr());
  EXPECT_EQ(a.GetStartNumber(), b.GetStartNumber());
  EXPECT_EQ(a.GetRenumberOnChange(), b.GetRenumberOnChange());
  EXPECT_EQ(a.GetApplyToAllPages(), b.GetApplyToAllPages());
  EXPECT_EQ(a.GetApplyScope(), b.GetApplyScope());
  EXPECT_EQ(a.GetPageInfo().GetBaseResolution(), b.GetPageInfo().GetBaseResolution());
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
  EXPECT_EQ(doc.GetSequencePosition(), 2u);
  EXPECT_EQ(doc.GetNombreOn(), 1);
  EXPECT_EQ(doc.GetNombrePosition(), 1u);
  EXPECT_EQ(doc.GetNombreFontSize(), 9.0);
  EXPECT_STREQ(doc.GetNombreFont().GetStr(), "Quillpage-GA");
  EXPECT_EQ(doc.GetStartNumber(), 1);
  EXPECT_EQ(doc.GetEntryCount(), 0);
}

TEST_F(StoryDocumentTest, FileLayoutAndRoundTrip) {
  PKStoryDocument doc;
  doc.SetSkipThumbnails(1);
  FillStory(doc, KxFilePath(dir.str().c_str()));
  std::vector<uint8_t> bytes = WriteToBytes(doc);
  // Header: kind 'PKST', version 1024, product word; then the information
  // section: its length, the title (u16 length + bytes), the story number.
  const uint8_t head[] = {0x54, 0x53, 0x4B, 0x50, 0x00, 0x04, 0x00, 0x00, 0x00, 0x80};
  ASSERT_GT(bytes.size(), sizeof head + 14);
  EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
  const uint8_t title[] = {0x04, 0x00, 'w', 'o', 'r', 'k', 12, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data() + 14, title, sizeof title), 0);

  PKStoryDocument back;
  back.SetSkipThumbnails(1);
  ASSERT_EQ(ReadFromBytes(back, bytes), 0);
  ExpectSameStory(doc, back);
}

TEST_F(StoryDocumentTest, EarlierLayoutTakesItsDefaults) {
  // Information section ending after the submission-view item; 2 entries
  // although the stored page count says 7.
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  ar << 0x504B5354u << static_cast<unsigned short>(1024) << 0x80000000u;
  ar.BeginSection();
  ar << KxString("old") << 3 << KxString("") << KxString("") << 7 << 2 << 0 << 1 << 0;
  ar.EndSection();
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
  EXPECT_EQ(doc.GetEntryCount(), 2);
  EXPECT_EQ(doc.GetReadingDirection(), 0);
  EXPECT_EQ(doc.GetNombreOn(), 0);
  EXPECT_EQ(doc.GetSequencePosition(), 2u);
  EXPECT_EQ(doc.GetNombrePosition(), 1u);
  EXPECT_EQ(doc.GetNombreFontSize(), 9.0);
  EXPECT_STREQ(doc.GetNombreFont().GetStr(), "Quillpage-GA");
  EXPECT_EQ(doc.GetRenumberOnChange(), 1);
  EXPECT_EQ(doc.GetApplyToAllPages(), 1);
}

// Writes a story file from the values given, for the refusal cases.
std::vector<uint8_t> HandMade(int pageCount, int entryCount, int submission, double fontSize,
                              const std::vector<std::pair<int, std::string>>& entries, uint32_t kind = 0x504B5354u,
                              unsigned short version = 1024) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  ar << kind << version << 0x80000000u;
  ar.BeginSection();
  ar << KxString("t") << 0 << KxString("") << KxString("") << pageCount << entryCount << 1 << 0 << submission;
  ar << 0u << 0u << 2u << 1 << 1u << fontSize << KxString("f") << KxString("") << KxString("") << 1 << 1 << 1 << 0u;
  ar.EndSection();
  PKPageInfo().Write(ar);
  ar.BeginSection();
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
    doc.SetTitle(KxString("kept"));
    EXPECT_EQ(ReadFromBytes(doc, c.bytes), c.code) << c.what;
    EXPECT_STREQ(doc.GetTitle().GetStr(), "kept") << c.what;
    EXPECT_EQ(doc.GetEntryCount(), 0) << c.what;
  }
  // The same file with sound values reads.
  PKStoryDocument doc;
  doc.SetSkipThumbnails(1);
  EXPECT_EQ(ReadFromBytes(doc, HandMade(2, 2, 0, 9.0, two)), 0);
  EXPECT_EQ(doc.GetEntryCount(), 2);
  // In submission view an extra entry is welcome, and its folder name is not taken.
  PKStoryDocument sub;
  sub.SetSkipThumbnails(1);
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
    EXPECT_TRUE(code == kFormat || code == kPastEnd || code == kVersion) << n << " " << std::hex << code;
    EXPECT_EQ(back.GetEntryCount(), 0) << n;
  }
  // Seeded corruption: a clear error, or a story whose entries are sound.
  std::mt19937 rng(20261213);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bad = good;
    const int flips = 1 + int(rng() % 4);
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] = uint8_t(rng());
    PKStoryDocument back;
    back.SetSkipThumbnails(1);
    const int code = ReadFromBytes(back, bad);
    if (code) {
      ++refused;
      EXPECT_TRUE(code == kFormat || code == kPastEnd || code == kVersion) << round << " " << std::hex << code;
      continue;
    }
    EXPECT_LE(back.GetEntryCount(), PKStoryDocument::kMaxEntries);
    for (int i = 0; i < back.GetEntryCount(); ++i) {
      const KxString& name = back.GetEntry(i)->GetStoredFolderName();
      EXPECT_TRUE(name.IsEmpty() || KxFilePath::IsSingleComponent(name.GetStr())) << round;
    }
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
