// Buffered streams, text lines and local files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "PKiByteBuffer.h"
#include "PKiError.h"
#include "PKiFile.h"
#include "PKiTextIO.h"

namespace {

// A stream over memory that records every call, delivering at most `chunk`
// bytes a read.
struct MemoryStream : PKiStream {
  // Reading starts at pos, so a test can replace data and set pos back to 0 to reuse the stream
  // under a reader already attached to it.
  std::string data;
  size_t pos = 0;
  // The default is larger than any test data here, so a read is then limited just by its request
  // and the bytes left.
  uint32_t chunk = 1u << 30;
  std::vector<uint32_t> reads, writes;
  std::string written;
  int closes = 0;
  int Read(void* dst, uint32_t n, uint32_t* count, int) override {
    reads.push_back(n);
    // The smallest of request, chunk and remainder wins: with 10 bytes, chunk 3 and pos 9, a
    // request for 7 gives 1. pos must not pass data.size(), or the unsigned subtraction would
    // wrap.
    uint32_t k = std::min<uint64_t>({n, chunk, data.size() - pos});
    memcpy(dst, data.data() + pos, k);
    pos += k;
    *count = k;
    // A short read still returns 0; the end is reported by a call that delivers nothing, which
    // includes a request for 0 bytes.
    return k ? 0 : kPKiEnd;
  }
  int Write(const void* src, uint32_t n, uint32_t* count, int) override {
    // One entry per call, so a test can tell a single gathered write from several small ones.
    writes.push_back(n);
    written.append(static_cast<const char*>(src), n);
    *count = n;
    return 0;
  }
  int Close() override {
    ++closes;
    return 0;
  }
};

// Gives each test a cleared error value and a scratch directory. Objects left to the autorelease
// pool are released in TearDown, before the directory is removed, so pointers to them must not
// outlive the test.
class NetStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PKiTakeLastError();
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("pkinet-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    PKiDrainAutoreleasePool();
    std::filesystem::remove_all(dir);
  }
  PKiString Path(const char* name) { return PKiString::FromUtf8((dir / name).string()); }
  std::filesystem::path dir;
};

TEST_F(NetStreamTest, ReadFullyCountsAndStatuses) {
  PKiRef<MemoryStream> m = PKiRef<MemoryStream>::Adopt(new MemoryStream);
  m->data = "0123456789";
  // Forces ReadFully to loop: the ten bytes arrive as 3, 3, 3 and 1 before the stream reports its
  // end.
  m->chunk = 3;
  char buf[16];
  // A value no call would give, so the zero-length read has to be seen setting the count to 0.
  uint32_t count = 99;
  EXPECT_EQ(m->ReadFully(buf, 0, &count, 0), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(m->ReadFully(buf, 16, &count, 0), kPKiPartial);
  EXPECT_EQ(count, 10u);
  // The partial result above consumed the data; the end is reported on its own once nothing more
  // arrives.
  EXPECT_EQ(m->ReadFully(buf, 16, &count, 0), kPKiEnd);
  EXPECT_EQ(count, 0u);
}

TEST_F(NetStreamTest, BufferedWritesGatherAndLargeOnesGoDirect) {
  PKiRef<MemoryStream> m = PKiRef<MemoryStream>::Adopt(new MemoryStream);
  PKiRef<PKiBufferedStream> s = PKiRef<PKiBufferedStream>::Adopt(PKiCreateBufferedStream(m.Get(), 1024));
  uint32_t count = 0;
  EXPECT_EQ(s->Write("head", 4, &count, 0), 0);
  EXPECT_TRUE(m->writes.empty());  // gathered
  std::string big(3000, 'x');
  // Four bytes are pending, so 1020 of these fill the 1024-byte buffer and the other 1980, more
  // than a whole buffer, bypass it.
  EXPECT_EQ(s->Write(big.data(), 3000, &count, 0), 0);
  EXPECT_EQ(count, 3000u);
  // The buffer was filled up, flushed in one write, and the rest went in one direct write.
  ASSERT_EQ(m->writes.size(), 2u);
  EXPECT_EQ(m->writes[0], 1024u);
  EXPECT_EQ(m->writes[1], 3000u - 1020u);
  EXPECT_EQ(s->Write("tail", 4, &count, 0), 0);
  // Must come before the checks below, since "tail" is still in the buffer. m keeps its own
  // reference, so its records stay readable.
  s.Reset();  // destroying flushes and closes
  EXPECT_EQ(m->written, "head" + big + "tail");
  EXPECT_EQ(m->closes, 1);
}

TEST_F(NetStreamTest, ModeSwitches) {
  PKiRef<MemoryStream> m = PKiRef<MemoryStream>::Adopt(new MemoryStream);
  m->data = "abcdef";
  PKiRef<PKiBufferedStream> s = PKiRef<PKiBufferedStream>::Adopt(PKiCreateBufferedStream(m.Get(), 1024));
  uint32_t count = 0;
  s->Write("req", 3, &count, 0);
  char buf[2];
  // Reading after writing sends the pending bytes first.
  EXPECT_EQ(s->Read(buf, 2, &count, 0), 0);
  EXPECT_EQ(m->written, "req");
  EXPECT_EQ(std::string(buf, 2), "ab");
  // The first read took all six bytes into the buffer and delivered two of them.
  EXPECT_EQ(s->Buffered(), 4u);
  // Writing after a partial read would lose the buffered bytes.
  EXPECT_LT(s->Write("x", 1, &count, 0), 0);
  EXPECT_EQ(count, 0u);
}

TEST_F(NetStreamTest, ReadDeliversBufferedBytesWithoutWaiting) {
  PKiRef<MemoryStream> m = PKiRef<MemoryStream>::Adopt(new MemoryStream);
  m->data = std::string(100, 'a') + std::string(5000, 'b');
  // The first fill gets 100 bytes although the buffer has room for 1024, so later data is still
  // unread in the stream.
  m->chunk = 100;
  PKiRef<PKiBufferedStream> s = PKiRef<PKiBufferedStream>::Adopt(PKiCreateBufferedStream(m.Get(), 1024));
  char one;
  uint32_t count = 0;
  // Pulls in all 100 'a' bytes and hands out one, which leaves the 99 counted below.
  s->Read(&one, 1, &count, 0);
  std::vector<char> big(4096);
  EXPECT_EQ(s->Read(big.data(), 4096, &count, 0), 0);
  EXPECT_EQ(count, 99u);  // what was buffered, no further read
  EXPECT_EQ(m->reads.size(), 1u);
  // The buffer is empty by now and the next request exceeds its 1024 bytes, so the request reaches
  // the stream at its full size.
  m->chunk = 1u << 30;
  EXPECT_EQ(s->Read(big.data(), 4096, &count, 0), 0);
  EXPECT_EQ(count, 4096u);  // straight into the caller's block
  EXPECT_EQ(m->reads.back(), 4096u);
}

TEST_F(NetStreamTest, LinesGrowAndKeepTheirEnds) {
  PKiRef<MemoryStream> m = PKiRef<MemoryStream>::Adopt(new MemoryStream);
  m->data = std::string(100, 'L') + "\n" + "220 ready\r\n" + "body-after";
  PKiRef<PKiTextReader> r = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(m.Get()));
  PKiByteBuffer* line = r->ReadLineBuffer(0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Size(), 101u);
  EXPECT_EQ(line->Data()[100], '\n');
  PKiString text = r->ReadLine();
  EXPECT_TRUE(text.EqualsText(u"220 ready\r\n"));
  EXPECT_TRUE(text.Trim().EqualsText(u"220 ready"));
  // The reader never read ahead: the bytes after the line are still in the stream.
  EXPECT_EQ(m->data.substr(m->pos), "body-after");
  EXPECT_TRUE(r->ReadLine().EqualsText(u"body-after"));  // a last line without line feed
  // Lines keep their line feed, so a blank line would not come back empty; an empty string here
  // means the end, which ReadLineBuffer reports as null.
  EXPECT_TRUE(r->ReadLine().IsEmpty());
  EXPECT_EQ(r->ReadLineBuffer(0), nullptr);

  char small[4];
  uint32_t count = 0;
  // Swapping the data under the reader works because it holds no bytes read ahead.
  m->data = "abcdef\n";
  m->pos = 0;
  // The block has to hold a terminating zero too, so size 4 takes three characters and size 1
  // takes none.
  EXPECT_EQ(r->ReadLineBytes(small, 4, &count), kPKiPartial);
  EXPECT_EQ(count, 3u);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(r->ReadLineBytes(small, 1, &count), 0);
}

TEST_F(NetStreamTest, EndlessLineStopsAtTheLimit) {
  PKiRef<MemoryStream> m = PKiRef<MemoryStream>::Adopt(new MemoryStream);
  m->data = std::string(10000, 'x');
  PKiRef<PKiTextReader> r = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(m.Get()));
  r->SetLineLimit(512);
  PKiByteBuffer* line = r->ReadLineBuffer(0);
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(r->LineTooLong());
  // The limit is where reading stops, not an exact size: the line may run past 512 but stays well
  // short of the 10000 bytes on offer.
  EXPECT_GE(line->Size(), 512u);
  EXPECT_LT(line->Size(), 1024u);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrLineTooLong);
}

TEST_F(NetStreamTest, TextWriterLines) {
  PKiRef<MemoryStream> m = PKiRef<MemoryStream>::Adopt(new MemoryStream);
  // Encoding 0 writes code page 932, as the bytes expected for 名前 show.
  PKiRef<PKiTextWriter> w = PKiRef<PKiTextWriter>::Adopt(PKiCreateTextWriter(m.Get(), 0));
  EXPECT_EQ(w->WriteLine(u"USER 名前"), 0);
  EXPECT_EQ(w->WriteLine(PKiString()), 0);
  EXPECT_EQ(w->FormatLine(u"%s: %u", u"Content-Length", 17u), 0);
  // A null buffer, like the empty string above, still writes the line end.
  EXPECT_EQ(w->WriteBytesLine(nullptr), 0);
  EXPECT_EQ(m->written, "USER \x96\xbc\x91\x4f\r\n\r\nContent-Length: 17\r\n\r\n");
  EXPECT_EQ(w->FormatLine(nullptr), kPKiBadArgument);
  // The writer got its stream at creation and refuses another attach.
  EXPECT_EQ(w->Attach(m.Get()), kPKiEnd);
}

TEST_F(NetStreamTest, LocalFiles) {
  PKiRef<PKiLocalFile> f = PKiRef<PKiLocalFile>::Adopt(new PKiLocalFile);
  // A name with characters outside ASCII reaches the disk as UTF-8.
  PKiString name = Path("原稿.bin");
  ASSERT_EQ(f->Create(name), 0);
  uint32_t count = 0;
  EXPECT_EQ(f->Write("0123456789", 10, &count), 0);
  EXPECT_EQ(f->Size(), 10u);
  f->Close();
  EXPECT_TRUE(std::filesystem::exists(dir / "原稿.bin"));

  ASSERT_EQ(f->Open(name), 0);
  // The stream is not adopted here; the autorelease pool owns it.
  PKiStream* s = f->OpenStream();
  char buf[16];
  EXPECT_EQ(s->ReadFully(buf, 16, &count, 0), kPKiPartial);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(s->Read(buf, 16, &count, 0), kPKiEnd);

  // Create on an existing file empties it; append goes to the end.
  PKiRef<PKiLocalFile> g = PKiRef<PKiLocalFile>::Adopt(new PKiLocalFile);
  // f still has the same file open; creating it again through g truncates it all the same.
  ASSERT_EQ(g->Create(name), 0);
  EXPECT_EQ(g->Size(), 0u);
  g->Write("ab", 2, &count);
  g->Close();
  ASSERT_EQ(g->OpenAppend(name), 0);
  g->Write("cd", 2, &count);
  EXPECT_EQ(g->Size(), 4u);
  // File times in seconds since 1970: 00:00:10 UTC is 10.
  timespec times[2] = {{10, 0}, {20, 500000000}};
  // Set after the last write, which would otherwise move the write time again. The half second in
  // 20.5 is dropped, giving 20.
  ASSERT_EQ(utimensat(AT_FDCWD, (dir / "原稿.bin").c_str(), times, 0), 0);
  EXPECT_EQ(g->AccessTime(), 10u);
  EXPECT_EQ(g->WriteTime(), 20u);
  // utimensat changes just the access and write times, so this one stays at the present.
  EXPECT_GT(g->CreationTime(), 20u);  // made just now
  // Unlike ReadFully, a write of zero bytes is an error.
  EXPECT_EQ(g->Write("x", 0, &count), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrBadArgument);
  g->Close();
  EXPECT_EQ(g->Close(), -1);
  EXPECT_EQ(g->WriteTime(), 0u);

  EXPECT_EQ(g->Open(Path("missing")), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFileOpen);
  EXPECT_EQ(g->Create(Path("no/such/dir/f")), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFileCreate);
  // Fails without recording an error, so a result of -1 does not guarantee an error code.
  EXPECT_EQ(g->Open(PKiString()), -1);
  EXPECT_EQ(PKiTakeLastError(), 0u);
}

TEST_F(NetStreamTest, BufferedFileStreamWritesOnDestruction) {
  PKiString name = Path("small.txt");
  {
    PKiRef<PKiLocalFile> f = PKiRef<PKiLocalFile>::Adopt(new PKiLocalFile);
    ASSERT_EQ(f->Create(name), 0);
    uint32_t count = 0;
    // The ten bytes wait in the stream's own buffer, so the file is still empty.
    f->OpenStream()->Write("10 bytes..", 10, &count, 0);
    EXPECT_EQ(f->Size(), 0u);  // still in the buffer
    // Destroys the stream, which flushes its bytes into the file, while f is still held; the file
    // is read back after both are gone.
    PKiDrainAutoreleasePool();
  }
  std::ifstream in(dir / "small.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "10 bytes..");
}

}  // namespace
