// Colour set files: the bytes a set writes, reading them back into a set that
// already holds entries, the header and count checks, and copying sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "PKColorSet.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "kxErrorCodes.h"

namespace {

using PKTOOL::PKColorSet;
using pktest::Bytes;

// The bytes of a set file with the given header, name and stored count; the
// colours become entry sections (entryLength each) when there are any.
Bytes SetFile(uint32_t kind, uint16_t version, const char* name, int32_t count, const std::vector<uint32_t>& colors,
              uint32_t entryLength = 4) {
  Bytes b;
  b.u32(kind).u16(version);
  b.section(Bytes().str(name));
  b.section(Bytes().i32(count));
  if (!colors.empty() || count != 0) {
    Bytes entries;
    for (uint32_t c : colors) {
      Bytes entry;
      entry.u32(c);
      while (entry.data.size() < entryLength) entry.u8(0xEE);
      entries.section(entry);
    }
    b.section(entries);
  }
  return b;
}

// A set file whose one entry's section is empty, followed by a stray colour.
Bytes ShortEntryFile() {
  Bytes b;
  b.u32(PKColorSet::kKind).u16(0x0100);
  b.section(Bytes().str("short"));
  b.section(Bytes().i32(1));
  b.section(Bytes().u32(0).u32(7));
  return b;
}

std::vector<uint32_t> Colors(const PKColorSet& set) {
  std::vector<uint32_t> out;
  for (int i = 0; i < set.GetCount(); ++i) out.push_back(set.GetItem(i)->color);
  return out;
}

int ReadInto(PKColorSet& set, const Bytes& bytes) {
  return pktest::CodeOf([&] {
    pktest::MemIn in(bytes.data);
    set.Serialize(in.ar);
  });
}

TEST(ColorSet, WritesTheFileLayoutByteForByte) {
  PKColorSet set;
  set.m_strName = "Grey";
  set.AddColor(0x00FFFFFF);
  set.AddColor(0x00373737);
  pktest::MemOut out;
  set.Serialize(out.ar);
  EXPECT_EQ(out.Bytes(), SetFile(PKColorSet::kKind, 0x0100, "Grey", 2, {0x00FFFFFF, 0x00373737}).data);
  // The kind code's first character is stored last.
  EXPECT_EQ(out.Bytes()[0], 'S');
  EXPECT_EQ(out.Bytes()[3], 'Q');

  // An empty set ends after the count's section.
  PKColorSet empty;
  pktest::MemOut emptyOut;
  empty.Serialize(emptyOut.ar);
  EXPECT_EQ(emptyOut.Bytes(), SetFile(PKColorSet::kKind, 0x0100, "ColorSet", 0, {}).data);
}

TEST(ColorSet, ReadingReplacesTheEntriesAndSkipsLongerSections) {
  PKColorSet set;
  set.m_strName = "old";
  for (uint32_t c : {1u, 2u, 3u}) set.AddColor(c);
  // Minor versions are accepted; extra bytes in an entry are skipped.
  EXPECT_EQ(ReadInto(set, SetFile(PKColorSet::kKind, 0x0105, "New", 2, {0xAA, 0xBB}, 7)), 0);
  EXPECT_EQ(set.GetNameCopy(), KxString("New"));
  EXPECT_EQ(Colors(set), (std::vector<uint32_t>{0xAA, 0xBB}));
  EXPECT_EQ(set.GetSerializeVersion(), 0x0105);

  // A name with CR LF is kept as CR alone on disk, and comes back with it.
  PKColorSet crlf;
  crlf.m_strName = "a\r\nb";
  pktest::MemOut out;
  crlf.Serialize(out.ar);
  PKColorSet back;
  pktest::MemIn in(out.Bytes());
  back.Serialize(in.ar);
  EXPECT_EQ(back.GetNameCopy(), KxString("a\r\nb"));
}

TEST(ColorSet, BadFilesFailWithTheirCodeOrReadAsEmpty) {
  struct Case {
    const char* what;
    Bytes bytes;
    int code;
    int count;
  } cases[] = {
      {"negative count", SetFile(PKColorSet::kKind, 0x0100, "neg", -5, {}), 0, 0},
      {"empty set", SetFile(PKColorSet::kKind, 0x0100, "e", 0, {}), 0, 0},
      {"newer major version", SetFile(PKColorSet::kKind, 0x0200, "v", 1, {1}), KXERR_FILE_VERSION, 0},
      {"another kind", SetFile(0x504B4143, 0x0100, "k", 1, {1}), KXERR_FILE_FORMAT, 0},
      {"count beyond its section", SetFile(PKColorSet::kKind, 0x0100, "big", 0x7FFFFFFF, {1, 2}), KXERR_FILE_FORMAT, 0},
      {"entry shorter than a colour", ShortEntryFile(), KXERR_FILE_FORMAT, 0},
  };
  for (Case& c : cases) {
    PKColorSet set;
    set.AddColor(9);
    EXPECT_EQ(ReadInto(set, c.bytes), c.code) << c.what;
    EXPECT_EQ(set.GetCount(), c.count) << c.what;
  }
  // A truncated file fails; the set keeps what was read before the end.
  PKColorSet cut;
  Bytes whole = SetFile(PKColorSet::kKind, 0x0100, "cut", 1, {5});
  whole.data.resize(12);
  EXPECT_NE(ReadInto(cut, whole), 0);
  EXPECT_EQ(cut.GetNameCopy(), KxString("ColorSet"));
  EXPECT_EQ(cut.GetCount(), 0);
}

TEST(ColorSet, SavesThroughATemporaryAndOpensWithItsPath) {
  pktest::ScratchFolder folder;
  KxFilePath path((folder.Path() + "/001.qls").c_str());
  PKColorSet set;
  set.m_strName = "Saved";
  for (uint32_t c = 0; c < 16; ++c) set.AddColor(c * 0x010101);
  ASSERT_EQ(set.OnSaveDocument(&path), 1);
  KxFilePath kept;
  ASSERT_TRUE(set.GetDocumentFilePath(kept));
  EXPECT_EQ(kept, path);

  // Assign copies the name, the entries in order and the document path.
  PKColorSet read;
  ASSERT_EQ(read.OnOpenDocument(path), 1);
  PKColorSet small;
  for (uint32_t c : {1u, 2u, 3u}) small.AddColor(c);
  small.Assign(read);
  EXPECT_EQ(Colors(small), Colors(set));
  EXPECT_EQ(small.GetNameCopy(), KxString("Saved"));
  KxFilePath copied;
  ASSERT_TRUE(small.GetDocumentFilePath(copied));
  EXPECT_EQ(copied, path);

  // A file that is not a set: the open fails and the path is forgotten.
  KxFilePath other((folder.Path() + "/002.qls").c_str());
  FILE* f = fopen((const char*)other, "wb");
  fputs("not a colour set", f);
  fclose(f);
  PKColorSet bad;
  EXPECT_EQ(pktest::CodeOf([&] { bad.OnOpenDocument(other); }), KXERR_FILE_FORMAT);
  KxFilePath none;
  EXPECT_FALSE(bad.GetDocumentFilePath(none));
}

TEST(ColorSet, EditsKeepPositionsInRange) {
  PKColorSet set;
  for (uint32_t c : {10u, 20u, 30u}) set.AddColor(c);
  set.InsertColor(3, 40);  // at the count: appends
  set.InsertColor(0, 5);
  EXPECT_EQ(Colors(set), (std::vector<uint32_t>{5, 10, 20, 30, 40}));
  EXPECT_EQ(set.SetColorAt(7, 1), 7);
  set.RemoveAt(-1);
  set.RemoveAt(5);
  set.RemoveAt(1);
  EXPECT_EQ(Colors(set), (std::vector<uint32_t>{5, 20, 30, 40}));
  set.m_strName = "x";
  EXPECT_EQ(set.OnNewDocument(), 1);
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.GetNameCopy(), KxString("ColorSet"));
}

}  // namespace
