// Document base: version information, open and save through a temporary file,
// save-as and copy saves, failures that must leave path, counter and target
// file as they were.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PkThrownCode.h"
#include "PkScratchFolder.h"
#include "KxArchive.h"
#include "KxDocument.h"
#include "KxException.h"
#include "kxThrowError.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The first character goes into the highest byte, so "PKPG" gives 0x504B5047. The casts to uint8_t
// keep a negative char from spreading its sign bits, and the array type accepts only literals of
// four characters.
constexpr uint32_t fourcc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint8_t(s[3]);
}

constexpr auto thrownCode = pktest::CodeOf;

// A scratch folder under /tmp, named the way these tests use it.
struct TempDir : pktest::ScratchFolder {
  TempDir() : ScratchFolder("kxdoc", "/tmp") {}
  std::string operator/(const std::string& name) const { return File(name); }
  const std::string path = Path();
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A page-like document: version information, then one int.
class TestDoc : public KxDocument {
public:
  explicit TestDoc(uint16_t version = 0x0100) : KxDocument(fourcc("PKTD"), fourcc("PKPG"), version) {}
  int payload = 0;
  bool failWhileWriting = false;
  // Both branches must handle the version information first and then the payload, since the stream
  // has no field names to go by.
  void Serialize(KxArchive& ar) override {
    if (ar.IsSaving()) {
      WriteVersionInfo(ar);
      ar << payload;
      // Thrown only after the data has gone into the archive, so the failure comes in the middle
      // of a save.
      if (failWhileWriting) kxThrowError(29);
    } else {
      ReadVersionInfo(ar);
      ar >> payload;
    }
  }
};

TEST(KxDocument, SavedStreamBeginsWithTypeAndVersionLittleEndian) {
  TempDir dir;
  TestDoc doc;
  doc.payload = 0x01020304;
  KxFilePath path((dir / "page.pkp").c_str());
  doc.PushModify();
  EXPECT_EQ(doc.OnSaveDocument(&path), 1);
  // The type is written low byte first, which puts "PKPG" in the file as G, P, K, P; version
  // 0x0100 becomes 00 01, and the payload is reversed likewise.
  EXPECT_EQ(readFile(dir / "page.pkp"), (Bytes{0x47, 0x50, 0x4B, 0x50, 0x00, 0x01, 4, 3, 2, 1}));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(doc.IsNewDocument());
  EXPECT_EQ(doc.GetSaveMode(), 0);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"page.pkp"});  // no temporary file left

  TestDoc back;
  // Marks the document as changed, so that the check below proves that opening clears the counter.
  back.PushModify();
  KxFilePath openPath((dir / "page.pkp").c_str());
  EXPECT_EQ(back.OnOpenDocument(openPath), 1);
  EXPECT_EQ(back.payload, 0x01020304);
  EXPECT_FALSE(back.IsModified());
  KxString name;
  EXPECT_TRUE(back.GetDocumentFileName(name));
  EXPECT_STREQ(name.GetStr(), "page.pkp");
}

TEST(KxDocument, VersionAndTypeChecksOnOpening) {
  struct Case {
    uint16_t docVersion;
    Bytes file;
    int code;
  };
  // Only the high byte of the version decides: 0x0103 opens in a 0x0100 document, but 0x0200 is
  // refused by 0x01FF although it is just one higher.
  const Case cases[] = {
      {0x0100, {0x47, 0x50, 0x4B, 0x50, 0x03, 0x01, 7, 0, 0, 0}, 0},           // newer minor
      {0x0100, {0x47, 0x50, 0x4B, 0x50, 0xFF, 0x00, 7, 0, 0, 0}, 0},           // older major
      {0x01FF, {0x47, 0x50, 0x4B, 0x50, 0x00, 0x02, 7, 0, 0, 0}, 0x2001000C},  // newer major
      {0x0100, {0x54, 0x53, 0x4B, 0x50, 0x00, 0x01, 7, 0, 0, 0}, 0x2001000B},  // a story, not a page
      {0x0100, {0x47, 0x50, 0x4B, 0x50, 0x00, 0x01, 7, 0}, 0x20010008},        // truncated
      {0x0100, {}, 0x20010008},                                                // empty
  };
  TempDir dir;
  for (const auto& c : cases) {
    writeFile(dir / "f", c.file);
    TestDoc doc(c.docVersion);
    KxFilePath path((dir / "f").c_str());
    EXPECT_EQ(thrownCode([&] { doc.OnOpenDocument(path); }), c.code) << (&c - cases);
    if (c.code == 0) {
      EXPECT_EQ(doc.payload, 7);
      // After opening, the serialize version is the one found in the file: bytes 03 01 give
      // 0x0103, not the document's own 0x0100.
      EXPECT_EQ(doc.GetSerializeVersion(), uint16_t(c.file[4] | c.file[5] << 8));
    } else {
      EXPECT_TRUE(doc.IsNewDocument());  // a failed open unbinds the document
    }
  }
  TestDoc missing;
  KxFilePath nowhere((dir / "missing").c_str());
  EXPECT_NE(thrownCode([&] { missing.OnOpenDocument(nowhere); }), 0);
  EXPECT_TRUE(missing.IsNewDocument());
}

// A document with nested sections and strings, as the program's kinds are.
class SectionDoc : public KxDocument {
public:
  SectionDoc() : KxDocument(fourcc("PKTD"), fourcc("PKLY"), 0x0102) {}
  KxString name;
  std::vector<int> values;
  void Serialize(KxArchive& ar) override {
    if (ar.IsSaving()) {
      WriteVersionInfo(ar);
      // Every BeginSection needs its EndSection, and loading must nest them in the same way as
      // saving did.
      ar.BeginSection();
      ar << name << int(values.size());
      for (int v : values) {
        ar.BeginSection();
        ar << v;
        ar.EndSection();
      }
      ar.EndSection();
    } else {
      ReadVersionInfo(ar);
      ar.BeginSection();
      int n = 0;
      ar >> name >> n;
      // Each value takes a 4-byte length and 4 bytes of data, so the bytes left limit the count:
      // four values leave 32 bytes, and 32 / 8 = 4. A larger count is refused before the loop
      // starts.
      if (n < 0 || uint32_t(n) > ar.GetRemainingSectionSize() / 8) kxThrowError(0x2001000B);
      values.clear();
      for (int i = 0; i < n; ++i) {
        ar.BeginSection();
        int v = 0;
        ar >> v;
        values.push_back(v);
        ar.EndSection();
      }
      ar.EndSection();
    }
  }
};

TEST(KxDocument, FileCutAtEveryLengthFailsCleanly) {
  TempDir dir;
  SectionDoc doc;
  // The line break checks that the string comes back byte for byte, without conversion of line
  // ends.
  doc.name = "layer\r\nname";
  doc.values = {1, -2, 3, 400000};
  KxFilePath path((dir / "layer").c_str());
  doc.OnSaveDocument(&path);
  Bytes whole = readFile(dir / "layer");
  SectionDoc back;
  back.OnOpenDocument(path);
  EXPECT_STREQ(back.name.GetStr(), "layer\r\nname");
  EXPECT_EQ(back.values, doc.values);

  // Stops one byte short of the whole file, so every round must fail.
  for (size_t n = 0; n < whole.size(); ++n) {
    writeFile(dir / "cut", Bytes(whole.begin(), whole.begin() + long(n)));
    SectionDoc cut;
    KxFilePath cutPath((dir / "cut").c_str());
    int code = thrownCode([&] { cut.OnOpenDocument(cutPath); });
    // Which of the two codes appears depends on where the cut falls, in plain data or in a place
    // where a count or length no longer fits.
    EXPECT_TRUE(code == 0x20010008 || code == 0x2001000B) << "length " << n << " code " << code;
    EXPECT_TRUE(cut.IsNewDocument());
  }
}

TEST(KxDocument, CopySaveKeepsPathAndModifiedState) {
  TempDir dir;
  TestDoc doc;
  KxFilePath own((dir / "own").c_str());
  doc.OnSaveDocument(&own);
  // Two changes are counted so that the single PopModify further down can tell an untouched
  // counter from one that was cleared or lowered.
  doc.PushModify();
  doc.PushModify();
  doc.payload = 5;
  // The copy mode and the older version hold for one save only; afterwards the mode is 0 and the
  // version 0x0100 again.
  doc.SetSaveMode(KxDocument::kCopySave);
  doc.SetSerializeVersion(0x0001);  // a copy in an older format
  KxFilePath copy((dir / "copy").c_str());
  EXPECT_EQ(doc.OnSaveDocument(&copy), 1);
  KxFilePath now;
  EXPECT_TRUE(doc.GetDocumentFilePath(now));
  EXPECT_TRUE(now == own);
  EXPECT_TRUE(doc.IsModified());
  doc.PopModify();
  EXPECT_TRUE(doc.IsModified());  // still 1 of the 2 changes
  EXPECT_EQ(doc.GetSaveMode(), 0);
  EXPECT_EQ(doc.GetSerializeVersion(), 0x0100);
  Bytes c = readFile(dir / "copy");
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c[4], 0x01);  // version 0x0001 was written
  EXPECT_EQ(c[5], 0x00);
  EXPECT_EQ(c[6], 5);
}

TEST(KxDocument, FailedSavesLeaveDocumentAndTargetAsTheyWere) {
  TempDir dir;
  TestDoc doc;
  doc.payload = 1;
  KxFilePath target((dir / "doc").c_str());
  doc.OnSaveDocument(&target);
  Bytes before = readFile(dir / "doc");
  doc.PushModify();

  // Save in place that fails halfway: target untouched, no temporary file.
  doc.payload = 2;
  doc.failWhileWriting = true;
  // A null path saves to the document's own file.
  EXPECT_EQ(thrownCode([&] { doc.OnSaveDocument(nullptr); }), 29);
  EXPECT_EQ(readFile(dir / "doc"), before);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"doc"});
  EXPECT_TRUE(doc.IsModified());

  // Save-as that fails: path and counter back as before the call.
  KxFilePath other((dir / "other").c_str());
  // Set so that the failed call also has to bring the serialize version back to 0x0100.
  doc.SetSerializeVersion(0x0001);
  EXPECT_EQ(thrownCode([&] { doc.OnSaveDocument(&other); }), 29);
  KxFilePath now;
  doc.GetDocumentFilePath(now);
  EXPECT_TRUE(now == target);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetSaveMode(), 0);
  EXPECT_EQ(doc.GetSerializeVersion(), 0x0100);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"doc"});

  // Save-as into a folder that does not exist.
  doc.failWhileWriting = false;
  KxFilePath nowhere((dir / "no/such/doc").c_str());
  EXPECT_NE(thrownCode([&] { doc.OnSaveDocument(&nowhere); }), 0);
  doc.GetDocumentFilePath(now);
  EXPECT_TRUE(now == target);
  EXPECT_EQ(readFile(dir / "doc"), before);
}

TEST(KxDocument, SavedFileKeepsTargetPermissions) {
  TempDir dir;
  TestDoc doc;
  // A new file gets what the mask of the moment allows, not the temporary's 0600.
  const mode_t before = umask(0027);
  KxFilePath second((dir / "second").c_str());
  doc.OnSaveDocument(&second);
  umask(0022);
  KxFilePath target((dir / "doc").c_str());
  doc.OnSaveDocument(&target);
  umask(before);
  struct stat st;
  ASSERT_EQ(stat((dir / "second").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(stat((dir / "doc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  // Saving again must take over the mode of the existing file instead of working it out from the
  // mask.
  chmod((dir / "doc").c_str(), 0640);
  doc.OnSaveDocument(nullptr);
  ASSERT_EQ(stat((dir / "doc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(KxDocument, ReadOnlyFileMakesReadOnlyDocument) {
  TempDir dir;
  TestDoc doc;
  KxFilePath path((dir / "doc").c_str());
  doc.OnSaveDocument(&path);
  EXPECT_FALSE(doc.IsReadOnly());
  // The attribute is changed on the file itself, and the document notices without being opened
  // again.
  path.SetReadOnly(1);
  EXPECT_TRUE(doc.IsReadOnly());
  // Saving over a read-only file is refused and leaves it as it was.
  Bytes before = readFile(dir / "doc");
  doc.payload = 9;
  EXPECT_EQ(thrownCode([&] { doc.OnSaveDocument(nullptr); }), 5);
  EXPECT_EQ(readFile(dir / "doc"), before);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"doc"});
  path.SetReadOnly(0);
  EXPECT_FALSE(doc.IsReadOnly());
}

TEST(KxDocument, CountersFlagsAndCopies) {
  TestDoc doc;
  // The counter stops at zero. If it went to -1, the next PushModify would bring it to 0 and the
  // change would be missed.
  doc.PopModify();
  EXPECT_FALSE(doc.IsModified());
  doc.PushModify();
  EXPECT_TRUE(doc.IsModified());
  doc.InitModify();
  EXPECT_FALSE(doc.IsModified());

  // The flag is remembered while the document has no path and takes effect once one is set.
  doc.SetReadOnly(1);
  EXPECT_FALSE(doc.IsReadOnly());  // a new document is never read-only
  doc.SetNewDocumentName("Untitled");
  KxString name;
  EXPECT_TRUE(doc.GetNewDocumentName(name));
  EXPECT_STREQ(name.GetStr(), "Untitled");
  doc.SetDocumentFilePath(KxFilePath("/tmp/x"));
  EXPECT_TRUE(doc.IsReadOnly());
  // The name for a new document is given out only as long as no path is bound.
  EXPECT_FALSE(doc.GetNewDocumentName(name));

  doc.PushModify();
  // The backup holds the path and the change counter; both are altered before PopBackup has to
  // bring them back.
  doc.PushBackup();
  doc.SetDocumentFilePath(KxFilePath("/tmp/y"));
  doc.InitModify();
  doc.PopBackup();
  KxFilePath p;
  doc.GetDocumentFilePath(p);
  EXPECT_TRUE(p == KxFilePath("/tmp/x"));
  EXPECT_TRUE(doc.IsModified());

  TestDoc copy;
  // Assignment carries over the type, creator, change counter and read-only state.
  copy = doc;
  EXPECT_EQ(copy.GetFileType(), fourcc("PKPG"));
  EXPECT_EQ(copy.GetCreater(), fourcc("PKTD"));
  EXPECT_TRUE(copy.IsModified());
  EXPECT_TRUE(copy.IsReadOnly());

  KxDocument plain;
  EXPECT_EQ(plain.GetVersion(), 0x0100);
  EXPECT_EQ(plain.GetEndianMode(1), 4u);
  KxFilePath chosen;
  EXPECT_EQ(plain.FileOpenDialog(chosen), 2);
  EXPECT_EQ(plain.OnNewDocument(), 1);
  EXPECT_TRUE(plain.IsNewDocument());
}

}  // namespace
