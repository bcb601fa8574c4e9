// UCS-2 strings, their stores, lists, paths and the conversions to and from
// the multibyte encodings.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"
#include "PKiKeyValue.h"
#include "PKiList.h"
#include "PKiStringBuffer.h"

namespace {

// Splits, conversions and similar calls leave their results to the autorelease pool, so raw
// pointers from them are valid until the drain after each test.
class NetStringTest : public ::testing::Test {
 protected:
  void TearDown() override { PKiDrainAutoreleasePool(); }
};

// Copies by size, so zero bytes inside survive, and shows a null buffer as "<null>" to keep it
// apart from an empty one.
std::string bytes(PKiByteBuffer* b) {
  return b ? std::string(reinterpret_cast<const char*>(b->Data()), b->Size()) : std::string("<null>");
}

TEST_F(NetStringTest, SetOnceAssignShares) {
  PKiString a(u"abc");
  EXPECT_EQ(a.SetText(u"x"), -1);  // set already
  PKiString b;
  // Neither refused call leaves b set, so the Assign below still finds it empty.
  EXPECT_EQ(b.SetChars(u"x", 0), -1);
  EXPECT_EQ(b.SetChars(nullptr, 3), -1);
  EXPECT_TRUE(b.IsEmpty());
  b.Assign(a);
  EXPECT_EQ(b.Store(), a.Store());
  PKiString c(a);
  // a, b and c hold the same store, one reference each.
  EXPECT_EQ(c.Store()->RefCount(), 3);
  EXPECT_EQ(PKiString(static_cast<PKiObject*>(a.Store())).Store(), a.Store());
  // An object that is not a string store gives an empty string instead of being taken as text.
  EXPECT_TRUE(PKiString(static_cast<PKiObject*>(PKiCreateList()->Autorelease())).IsEmpty());
  EXPECT_EQ(PKiString().Compare(PKiString(u"")), 0);
  EXPECT_TRUE(PKiString(u"").IsEmpty());
}

TEST_F(NetStringTest, Trim) {
  // Spaces and tabs go from both ends, but carriage returns and line feeds go just from the back:
  // "\r\nx" stays whole while "\t220 ok \r\n" loses both ends.
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"a", u"a"},       {u"  a  ", u"a"},         {u"\r\n", u""},
      {u"\t220 ok \r\n", u"220 ok"}, {u"a b\tc", u"a b\tc"}, {u"\r\nx", u"\r\nx"},
  };
  for (const Case& c : cases) EXPECT_TRUE(PKiString(c.in).Trim().EqualsText(c.out)) << PKiString(c.in).ToUtf8();
  EXPECT_TRUE(PKiString(u" \t\r\n").Trim().IsEmpty());
}

TEST_F(NetStringTest, Split) {
  // Two separators give three pieces. An empty piece keeps its place as a null entry, so the
  // positions of the others hold.
  PKiList* pieces = PKiString(u"a,,b").Split(u",");
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->Count(), 3u);
  EXPECT_TRUE(PKiString(pieces->At(0)).EqualsText(u"a"));
  EXPECT_EQ(pieces->At(1), nullptr);  // the empty middle piece
  EXPECT_TRUE(PKiString(pieces->At(2)).EqualsText(u"b"));
  EXPECT_EQ(PKiString(u"abc").Split(u",")->Count(), 1u);
  // A string with no text gives no list at all, so callers must check for null before counting.
  EXPECT_EQ(PKiString().Split(u","), nullptr);
  // A separator at the very end still opens a last, empty piece.
  PKiList* tail = PKiString(u"k=v;").Split(u";");
  ASSERT_EQ(tail->Count(), 2u);
  EXPECT_EQ(tail->At(1), nullptr);
  PKiList* wide = PKiString(u"1<->2<->3").Split(u"<->");
  ASSERT_EQ(wide->Count(), 3u);
  EXPECT_TRUE(PKiString(wide->At(2)).EqualsText(u"3"));
}

TEST_F(NetStringTest, Searches) {
  PKiString s(u"abcabc");
  EXPECT_EQ(s.IndexOfChar(u'c'), 2);
  EXPECT_EQ(s.IndexOfCharFrom(u'c', 3), 5);
  // A start at the length of the string finds nothing and is not an error.
  EXPECT_EQ(s.IndexOfCharFrom(u'c', 6), -1);
  EXPECT_EQ(s.LastIndexOfChar(u'a'), 3);
  // Searches backwards from index 2, so the 'a' at 3 is passed over and the one at 0 found.
  EXPECT_EQ(s.LastIndexOfCharFrom(u'a', 2), 0);
  // A match at index 0 must stay distinct from the -1 of no match.
  EXPECT_EQ(PKiString(u"/x").LastIndexOfChar(u'/'), 0);
  EXPECT_EQ(s.IndexOf(u"ca"), 2);
  EXPECT_EQ(s.IndexOfFrom(u"abc", 1), 3);
  EXPECT_EQ(s.IndexOf(u"zz"), -1);
  EXPECT_EQ(s.SuffixIndex(u"bc"), 4);
  // This is not a plain backward search: one starting at 3 would find the "bc" at 1.
  EXPECT_EQ(s.SuffixIndexFrom(u"bc", 3), -1);
  EXPECT_TRUE(s.EndsWith(s));
  EXPECT_TRUE(s.EndsWith(u"c"));
  EXPECT_FALSE(s.EndsWith(u"b"));
  EXPECT_TRUE(s.StartsWith(PKiString()));
  EXPECT_TRUE(s.StartsWith(u"ab"));
  EXPECT_FALSE(PKiString(u"ab").StartsWith(u"abc"));
  EXPECT_EQ(PKiString().IndexOfChar(u'a'), -1);
  EXPECT_EQ(s.CharAt(1), u'b');
  // Reading at the length gives 0, like a terminator.
  EXPECT_EQ(s.CharAt(6), 0);
}

TEST_F(NetStringTest, Compare) {
  EXPECT_EQ(PKiString(u"Content-Length").CompareNoCase(u"content-length"), 0);
  EXPECT_NE(PKiString(u"Content-Length").Compare(u"content-length"), 0);
  EXPECT_EQ(PKiString(u"a").Compare(u"b"), -1);
  EXPECT_EQ(PKiString(u"b").Compare(u"a"), 1);
  // A string sorts after its own prefix.
  EXPECT_EQ(PKiString(u"ab").Compare(u"a"), 1);
  EXPECT_EQ(PKiString(u"A").CompareNoCaseText(u"b"), -1);
  // Null text compares as empty: below "x" and equal to a string without text.
  EXPECT_EQ(PKiString(u"x").CompareText(nullptr), 1);
  EXPECT_EQ(PKiString().CompareText(nullptr), 0);
}

TEST_F(NetStringTest, ToInteger) {
  // Leading blanks and a plus sign are skipped and reading stops at the first character that is no
  // digit in the radix: "1a" in 16 is 1 * 16 + 10 = 26. Too large a number gives the 32-bit
  // maximum, and no digits give 0, the same as a real zero.
  struct Case {
    const char16_t* text;
    int radix;
    uint32_t value;
  } cases[] = {
      {u" 200 OK", 10, 200}, {u"no digits", 10, 0}, {u"1a\r\n", 16, 26}, {u"FF;ext", 16, 255},
      {u"99999999999", 10, 4294967295u}, {u"+42", 10, 42}, {u"\t7x", 10, 7}, {u"", 10, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PKiString(c.text).ToInteger(c.radix), c.value) << PKiString(c.text).ToUtf8();
}

TEST_F(NetStringTest, FormatAndAppend) {
  EXPECT_TRUE(PKiString::Formatted(u"%s", u"").IsEmpty());
  // 4000000000 is beyond a signed 32-bit int and must print unsigned; "%-3s" pads on the right and
  // "%5d" on the left.
  EXPECT_TRUE(PKiString::Formatted(u"%04d/%02d %s:%u %x|%-3s|%5d", 7, 3, u"host", 4000000000u, 255, u"a", -12)
                  .EqualsText(u"0007/03 host:4000000000 ff|a  |  -12"));
  EXPECT_TRUE(PKiString::Formatted(u"%d%%", 50).EqualsText(u"50%"));
  PKiString set(u"x");
  // Format follows the set-once rule of SetText.
  EXPECT_EQ(set.Format(u"%d", 1), -1);

  PKiMutableString builder;
  builder.Append(u"ab");
  // Each pass adds a digit and a comma, so 300 passes add the 600 characters counted below.
  for (int i = 0; i < 300; ++i) builder.AppendFormat(u"%d,", i % 10);
  EXPECT_EQ(builder.Length(), 2 + 600);
  EXPECT_TRUE(builder.Substring(0, 6).EqualsText(u"ab0,1,"));
  // A builder starts from a copy: the string it copied stays as it was.
  PKiString shared(u"base");
  PKiMutableString grown;
  grown.SetString(shared);
  grown.Append(u"+more");
  EXPECT_TRUE(shared.EqualsText(u"base"));
  EXPECT_TRUE(grown.EqualsText(u"base+more"));
  EXPECT_TRUE(PKiString(u"ab").Concat(u"cd").EqualsText(u"abcd"));
  // A count of -1 means up to the end, while 0 means no characters.
  EXPECT_TRUE(PKiString(u"abcd").Substring(1, -1).EqualsText(u"bcd"));
  EXPECT_TRUE(PKiString(u"abcd").Substring(1, 0).IsEmpty());
}

TEST_F(NetStringTest, ConversionToCodePage932) {
  // "日本語テスト" with a half-width katakana, an ASCII tail and the yen-free backslash.
  PKiString text(u"日本ｶﾅ\\a");
  // Kanji take two bytes each and half-width katakana one. The literal is split before "a" because
  // the hex escape would otherwise swallow that letter as a digit.
  EXPECT_EQ(bytes(text.ToBytes(kPKiEncodingCP932)), "\x93\xfa\x96\x7b\xb6\xc5\x5c" "a");
  // A character without a code page 932 form cuts the text before it.
  EXPECT_EQ(bytes(PKiString(u"ab\u00e9cd").ToBytes(kPKiEncodingCP932)), "ab");
  // The very first character has no form, so the result is an empty buffer; a string without text
  // gives null instead.
  EXPECT_EQ(bytes(PKiString(u"\U0001F600x").ToBytes(kPKiEncodingCP932)), "");
  EXPECT_EQ(PKiString().ToBytes(kPKiEncodingCP932), nullptr);
  // Back: stops at a zero byte and at an invalid sequence.
  EXPECT_TRUE(PKiString::FromBytes("\x83\x65\x83\x58\x83\x67\0zz", 9, 0).EqualsText(u"テスト"));
  // 0x81 starts a two-byte character whose second byte is missing, so it is left out.
  EXPECT_TRUE(PKiString::FromBytes("ok\x81", 3, 0).EqualsText(u"ok"));
}

TEST_F(NetStringTest, ConversionByCodePoint) {
  // The program's GBK text reaches code page 932 through its code points: the
  // same characters, different bytes; one that 932 lacks ends the text.
  PKiString fromProgram = PKiString::FromBytes("\xc8\xd5\xb1\xbe\xb8\xf6\xcb\xb5\x61", 9, kPKiEncodingCP936);
  EXPECT_TRUE(fromProgram.EqualsText(u"日本个说a"));
  // 个 exists in code page 932 and 说 does not, so three characters come through and the "a" after
  // the gap is lost too.
  EXPECT_EQ(bytes(fromProgram.ToBytes(kPKiEncodingCP932)), "\x93\xfa\x96\x7b\x98\xa2");
  EXPECT_TRUE(PKiString::FromUtf8("f\xc3\xa9.txt").EqualsText(u"fé.txt"));
  EXPECT_EQ(PKiString(u"fé.txt").ToUtf8(), "f\xc3\xa9.txt");

  // A dummy non-null value, never dereferenced, so the failing call has to be seen resetting it to
  // null.
  PKiByteBuffer* out = reinterpret_cast<PKiByteBuffer*>(1);
  EXPECT_EQ(PKiConvertText(0, nullptr, 3, 1, &out), kPKiBadArgument);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(PKiConvertText(0, "x", 0, 1, &out), kPKiBadArgument);
  EXPECT_EQ(PKiConvertBuffer(0, nullptr, 1, &out), kPKiBadArgument);
  // Equal encodings copy the bytes.
  ASSERT_EQ(PKiConvertText(0, "a\0b", 3, 0, &out), 0);
  EXPECT_EQ(bytes(out), std::string("a\0b", 3));

  char* block = PKiToMultiByte(u"名前.txt");
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "\x96\xbc\x91\x4f.txt");
  // The block is a raw allocation the caller must let go; this hands it to the pool, so it stays
  // readable until the drain.
  PKiAutoreleaseMemory(block);
  EXPECT_EQ(PKiToMultiByte(nullptr), nullptr);
}

TEST_F(NetStringTest, ConversionsRunOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 2000; ++i) {
        // Odd threads start from UTF-16 text and even ones from code page 932 bytes, so different
        // texts are converted at the same time and shared state would show as a mismatch.
        PKiString s = t % 2 ? PKiString(u"日本語テキスト") : PKiString::FromBytes("\x93\xfa\x96\x7b", 4, 0);
        PKiByteBuffer* b = s.ToBytes(0);
        PKiString back = PKiString::FromBytes(b->Data(), b->Size(), 0);
        if (!back.Equals(s)) ++wrong;
        // Comes after the last use of b. The four threads drain at unrelated moments, which works
        // as long as one thread's drain leaves the others' buffers alone.
        PKiDrainAutoreleasePool();
      }
    });
  // Joining comes before the counter is read and before it goes out of scope, since the threads
  // hold a reference to it.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(NetStringTest, StringListSharesStores) {
  PKiRef<PKiStringList> list = PKiRef<PKiStringList>::Adopt(new PKiStringList);
  PKiString a(u"one"), b(u"two");
  list->Add(a);
  // An empty string takes up a slot of its own.
  list->Add(PKiString());
  list->Add(b);
  EXPECT_EQ(list->Count(), 3u);
  EXPECT_EQ(list->At(0).Store(), a.Store());
  EXPECT_TRUE(list->At(1).IsEmpty());
  // An index past the end also gives an empty string, so the caller needs Count to tell it from an
  // empty entry.
  EXPECT_TRUE(list->At(9).IsEmpty());
  // The later entries move down by one: "two" goes from index 2 to 1.
  EXPECT_EQ(list->Remove(a), 0);
  EXPECT_TRUE(list->At(1).EqualsText(u"two"));
  // Entries are matched by store, not by text, so equal characters are not enough.
  EXPECT_EQ(list->Remove(PKiString(u"two")), -1);  // another store with the same text

  PKiKeyValue kv(u"k", u"v");
  kv.SetValue(u"w");
  EXPECT_TRUE(kv.Value().EqualsText(u"w"));
  EXPECT_TRUE(kv.Key().EqualsText(u"k"));
}

TEST_F(NetStringTest, PathStrings) {
  // Doubled and trailing separators vanish from the text while a leading one stays. A path under
  // the root, such as "/top", has a parent; a lone name has none, even when written "x///".
  struct Case {
    const char16_t* path;
    const char16_t* text;
    const char16_t* name;
    bool parent;
  } cases[] = {
      {u"a//b/", u"a/b", u"b", true},
      {u"/dir/sub/file.bin", u"/dir/sub/file.bin", u"file.bin", true},
      {u"/top", u"/top", u"top", true},
      {u"name", u"name", u"name", false},
      {u"x///", u"x", u"x", false},
  };
  for (const Case& c : cases) {
    PKiRef<PKiPathString> path = PKiRef<PKiPathString>::Adopt(new PKiPathString(c.path, u"/"));
    EXPECT_TRUE(path->ToString().EqualsText(c.text)) << path->ToString().ToUtf8();
    EXPECT_TRUE(path->Name().EqualsText(c.name));
    EXPECT_EQ(path->Parent() != nullptr, c.parent) << PKiString(c.path).ToUtf8();
  }
  // The separator is given by the caller, so the same rules serve backslash paths; the doubled one
  // before "in" collapses.
  PKiRef<PKiPathString> local = PKiRef<PKiPathString>::Adopt(new PKiPathString(u"C:\\work\\\\in", u"\\"));
  EXPECT_TRUE(local->Parent()->ToString().EqualsText(u"C:\\work"));
  // An explicit null parent acts like none given.
  PKiRef<PKiPathString> child = PKiRef<PKiPathString>::Adopt(new PKiPathString(u"f.qzz", u"/", nullptr));
  EXPECT_TRUE(child->ToString().EqualsText(u"f.qzz"));
  PKiRef<PKiPathString> folder = PKiRef<PKiPathString>::Adopt(new PKiPathString(u"up/in", u"/"));
  PKiRef<PKiPathString> file = PKiRef<PKiPathString>::Adopt(new PKiPathString(u"m.bin", u"/", folder.Get()));
  EXPECT_TRUE(file->ToString().EqualsText(u"up/in/m.bin"));
  // Replaces just the last element; the folder part comes from the parent and stays.
  file->SetName(u"n.bin");
  EXPECT_TRUE(file->ToString().EqualsText(u"up/in/n.bin"));
  // Filled in beforehand to show that a failed split leaves the caller's output as it was.
  PKiString head(u"keep"), tail(u"keep");
  EXPECT_EQ(PKiPathStringImpl::Shared()->Split(PKiString(), u"/", &head, &tail), -1);
  EXPECT_TRUE(head.EqualsText(u"keep"));
}

}  // namespace
