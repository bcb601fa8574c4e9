#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <thread>

#include "KxFilePath.h"
#include "KxString.h"
#include "MaterialTestSupport.h"
#include "PKEncryption.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "win32/commctrl.h"

using PKTOOL::PKEncryption;
using namespace pktest;

namespace {

std::array<uint8_t, 16> KeyOf(const char* text) {
  PKEncryption e;
  e.SetKeyText(text);
  std::array<uint8_t, 16> key;
  std::memcpy(key.data(), e.Key(), key.size());
  return key;
}

std::array<uint8_t, 8> Block(const char* keyText, int encipher, std::array<uint8_t, 8> in) {
  PKEncryption e;
  e.SetKeyText(keyText);
  e.ExpandKey(encipher);
  std::array<uint8_t, 8> out;
  e.ProcessBlock(in.data(), out.data());
  return out;
}

int DifferingBits(const std::array<uint8_t, 8>& a, const std::array<uint8_t, 8>& b) {
  int n = 0;
  for (int i = 0; i < 8; ++i) n += __builtin_popcount(a[i] ^ b[i]);
  return n;
}

}  // namespace

TEST(ManuscriptCipher, KeyTextGivesKeyBytes) {
  const struct {
    const char* text;
    std::array<uint8_t, 16> key;
  } cases[] = {
      // Eight characters fill bytes 0-3, the rest stay 0.
      {"01a2B3c4", {0x01, 0xA2, 0xB3, 0xC4}},
      // Characters other than hexadecimal digits give their low 4 bits: 'g' is 0x67, ' ' 0x20.
      {"g z", {0x70, 0xA0}},
      // An odd count leaves the low half of the last byte 0.
      {"fff", {0xFF, 0xF0}},
      // Characters after the 32nd are ignored.
      {"00112233445566778899aabbccddeeffFF",
       {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOf(c.text), c.key) << c.text;
  EXPECT_EQ(KeyOf("ABCDEF0123456789abcdef"), KeyOf("abcdef0123456789ABCDEF"));
}

// Files enciphered by one installation are deciphered by another, so the
// cipher's constants never change: this vector pins them.
TEST(ManuscriptCipher, KnownAnswerAndInverse) {
  const char* key = "0123456789abcdef0123456789abcdef";
  const std::array<uint8_t, 8> plain = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::array<uint8_t, 8> expected = {0xF0, 0xAC, 0xFD, 0x2D, 0x40, 0x55, 0x87, 0xA7};
  const auto cipher = Block(key, 1, plain);
  EXPECT_EQ(cipher, expected);
  EXPECT_EQ(Block(key, 0, cipher), plain);
  // A changed key bit or plain bit changes about half the output bits.
  EXPECT_GE(DifferingBits(cipher, Block("1123456789abcdef0123456789abcdef", 1, plain)), 16);
  EXPECT_GE(DifferingBits(cipher, Block(key, 1, {1, 1, 2, 3, 4, 5, 6, 7})), 16);
  EXPECT_GE(DifferingBits(cipher, Block(key, 1, {0, 1, 2, 3, 4, 5, 6, 0x87})), 16);
}

TEST(ManuscriptCipher, PlainLayoutPadsAndRoundTrips) {
  ScratchFolder dir("pkcipher");
  for (size_t size : {size_t{0}, size_t{1}, size_t{8}, size_t{51200}, size_t{51201}, size_t{102405}}) {
    SCOPED_TRACE(size);
    const auto plain = Pattern(size, static_cast<uint32_t>(size) + 7);
    WriteBytes(dir.File("plain"), plain);
    PKEncryption enc;
    ASSERT_TRUE(enc.EncryptFile("5a5a0f0f", KxFilePath(dir.File("enc").c_str()), KxFilePath(dir.File("plain").c_str())));
    const auto enciphered = ReadBytes(dir.File("enc"));
    const size_t padded = (size + 7) / 8 * 8;
    ASSERT_EQ(enciphered.size(), padded);
    if (size >= 8) {
      EXPECT_NE(std::vector<uint8_t>(enciphered.begin(), enciphered.begin() + 8),
                               std::vector<uint8_t>(plain.begin(), plain.begin() + 8));
    }
    PKEncryption dec;
    ASSERT_TRUE(dec.DecryptFile("5A5A0F0F", KxFilePath(dir.File("dec").c_str()), KxFilePath(dir.File("enc").c_str())));
    auto deciphered = ReadBytes(dir.File("dec"));
    ASSERT_EQ(deciphered.size(), padded);
    for (size_t i = size; i < padded; ++i) EXPECT_EQ(deciphered[i], 0) << i;
    deciphered.resize(size);
    EXPECT_EQ(deciphered, plain);
  }
}

TEST(ManuscriptCipher, KeyTextLayout) {
  ScratchFolder dir("pkcipher");
  const auto plain = Pattern(1000, 3);
  WriteBytes(dir.File("plain"), plain);
  PKEncryption enc;
  ASSERT_TRUE(enc.EncryptFileWithKeyText("c0ffee", KxFilePath(dir.File("enc").c_str()), KxFilePath(dir.File("plain").c_str())));
  const auto file = ReadBytes(dir.File("enc"));
  ASSERT_EQ(file.size(), 4u + 6u + 1000u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 10),
            (std::vector<uint8_t>{6, 0, 0, 0, 'c', '0', 'f', 'f', 'e', 'e'}));
  ProgressRecorder bar;
  PKEncryption dec;
  dec.m_pProgress = bar.Control();
  ASSERT_TRUE(dec.DecryptFileWithKeyText(KxFilePath(dir.File("dec").c_str()), KxFilePath(dir.File("enc").c_str())));
  EXPECT_EQ(ReadBytes(dir.File("dec")), plain);
  // Progress counts positions in the whole input, the header included.
  EXPECT_EQ(bar.Messages(), (std::vector<SentMessage>{{PBM_SETPOS, 0, 0}, {PBM_SETRANGE32, 0, 1010},
                                                       {PBM_SETSTEP, 1, 0}, {PBM_SETPOS, 1010, 0}, {PBM_SETPOS, 0, 0}}));

  // An empty input gives just the header.
  WriteBytes(dir.File("empty"), {});
  ASSERT_TRUE(enc.EncryptFileWithKeyText("k", KxFilePath(dir.File("empty.enc").c_str()), KxFilePath(dir.File("empty").c_str())));
  EXPECT_EQ(ReadBytes(dir.File("empty.enc")), (std::vector<uint8_t>{1, 0, 0, 0, 'k'}));

  // A key text the reader would refuse is never written.
  const std::string thirty(30, 'a');
  EXPECT_EQ(CodeOf([&] { enc.EncryptFileWithKeyText(thirty.c_str(), KxFilePath(dir.File("w").c_str()), KxFilePath(dir.File("plain").c_str())); }),
            KXERR_INVALID_PARAMETER);
  EXPECT_FALSE(dir.Exists("w"));
}

TEST(ManuscriptCipher, KeyTextHeaderOutsideItsRangeIsRefused) {
  ScratchFolder dir("pkcipher");
  const std::vector<uint8_t> body(16, 0xAB);
  const struct {
    const char* what;
    std::vector<uint8_t> header;
  } cases[] = {
      {"length 0", {0, 0, 0, 0}},
      {"length 30", {30, 0, 0, 0}},
      {"negative length", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"length beyond the file", {29, 0, 0, 0, 'a', 'b'}},
      {"a cut length word", {5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = c.header;
    if (c.header.size() == 4) file.insert(file.end(), body.begin(), body.end());
    WriteBytes(dir.File("in"), file);
    PKEncryption dec;
    EXPECT_FALSE(dec.DecryptFileWithKeyText(KxFilePath(dir.File("out").c_str()), KxFilePath(dir.File("in").c_str())));
    EXPECT_FALSE(dir.Exists("out"));
  }
  // 29 is the longest key text read.
  WriteBytes(dir.File("plain"), body);
  const std::string longest(29, '7');
  PKEncryption enc;
  ASSERT_TRUE(enc.EncryptFileWithKeyText(longest.c_str(), KxFilePath(dir.File("enc").c_str()), KxFilePath(dir.File("plain").c_str())));
  PKEncryption dec;
  EXPECT_TRUE(dec.DecryptFileWithKeyText(KxFilePath(dir.File("out").c_str()), KxFilePath(dir.File("enc").c_str())));
  EXPECT_EQ(ReadBytes(dir.File("out")), body);
}

TEST(ManuscriptCipher, ProgressAndCancelBetweenChunks) {
  ScratchFolder dir("pkcipher");
  WriteBytes(dir.File("plain"), Pattern(3 * 51200 + 5, 11));
  {
    ProgressRecorder bar;
    PKEncryption enc;
    enc.m_pProgress = bar.Control();
    ASSERT_TRUE(enc.EncryptFile("1", KxFilePath(dir.File("enc").c_str()), KxFilePath(dir.File("plain").c_str())));
    const std::vector<SentMessage> expected = {
        {PBM_SETPOS, 0, 0},      {PBM_SETRANGE32, 0, 153605}, {PBM_SETSTEP, 1, 0}, {PBM_SETPOS, 51200, 0},
        {PBM_SETPOS, 102400, 0}, {PBM_SETPOS, 153600, 0},     {PBM_SETPOS, 153605, 0}, {PBM_SETPOS, 0, 0}};
    EXPECT_EQ(bar.Messages(), expected);
  }
  // The poll is read before each chunk; two chunks pass before the stop.
  StopAfter stop(2);
  PKEncryption enc;
  enc.m_pAbort = &stop;
  EXPECT_FALSE(enc.EncryptFile("1", KxFilePath(dir.File("cut").c_str()), KxFilePath(dir.File("plain").c_str())));
  EXPECT_EQ(ReadBytes(dir.File("cut")).size(), 2u * 51200u);
  EXPECT_EQ(stop.Calls(), 3);
}

TEST(ManuscriptCipher, MissingInputCreatesNothing) {
  ScratchFolder dir("pkcipher");
  PKEncryption enc;
  EXPECT_NE(CodeOf([&] { enc.EncryptFile("1", KxFilePath(dir.File("out").c_str()), KxFilePath(dir.File("none").c_str())); }), 0);
  EXPECT_FALSE(dir.Exists("out"));
}

// Each operation keeps its own expanded key: two transfers enciphering with
// different keys at the same time give the bytes each gives alone.
TEST(ManuscriptCipher, TwoOperationsAtOnceKeepTheirKeys) {
  ScratchFolder dir("pkcipher");
  WriteBytes(dir.File("plain"), Pattern(8 * 51200, 5));
  const char* keys[2] = {"0123456789abcdef", "fedcba9876543210"};
  std::vector<uint8_t> alone[2];
  for (int k = 0; k < 2; ++k) {
    PKEncryption enc;
    const std::string out = dir.File("alone" + std::to_string(k));
    ASSERT_TRUE(enc.EncryptFile(keys[k], KxFilePath(out.c_str()), KxFilePath(dir.File("plain").c_str())));
    alone[k] = ReadBytes(out);
  }
  ASSERT_NE(alone[0], alone[1]);
  for (int round = 0; round < 4; ++round) {
    std::thread workers[2];
    for (int k = 0; k < 2; ++k)
      workers[k] = std::thread([&, k] {
        PKEncryption enc;
        const std::string out = dir.File("both" + std::to_string(k));
        enc.EncryptFile(keys[k], KxFilePath(out.c_str()), KxFilePath(dir.File("plain").c_str()));
      });
    for (auto& w : workers) w.join();
    for (int k = 0; k < 2; ++k) EXPECT_EQ(ReadBytes(dir.File("both" + std::to_string(k))), alone[k]) << k;
  }
}

TEST(ManuscriptCipher, TransferPhraseIsAWholeRandomKey) {
  KxString a, b;
  PKTOOL::MakeTransferPhrase(a);
  PKTOOL::MakeTransferPhrase(b);
  ASSERT_EQ(a.GetLength(), 32);
  for (const char* p = a.GetStr(); *p; ++p) EXPECT_TRUE((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')) << *p;
  EXPECT_NE(std::string(a.GetStr()), std::string(b.GetStr()));
}
