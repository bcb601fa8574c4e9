#include "PKEncryption.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "IKxAbort.h"
#include "KxException.h"
#include "KxFile.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "KxWControl.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/commctrl.h"
#include "win32/shell.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'

// The substitution table: a fixed permutation of 0..255, shuffled once by a
// xorshift generator from a fixed seed. Files travel between installations,
// so the seed and the shuffle must never change.
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  uint32_t x = 0x6D2B79F5u;
  for (int i = 255; i > 0; --i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const int j = static_cast<int>(x % static_cast<uint32_t>(i + 1));
    const uint8_t s = t[i];
    t[i] = t[j];
    t[j] = s;
  }
  return t;
}
constexpr std::array<uint8_t, 256> kTable = MakeTable();

inline uint8_t S(unsigned v) { return kTable[v & 0xFF]; }
inline uint8_t ByteOf(uint32_t word, int i) { return static_cast<uint8_t>(word >> (8 * i)); }

// Schedule layout: words 0-7 whiten the input bytes, words 8-263 key the 128
// half rounds (two words each, two half rounds a round), words 264-271 whiten
// the output bytes.
constexpr int kInWhite = 0;
constexpr int kRoundWords = 8;
constexpr int kOutWhite = 8 + 4 * PKEncryption::kRounds;
constexpr int kHalfRounds = 2 * PKEncryption::kRounds;

inline uint8_t Nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return static_cast<uint8_t>(c & 0x0F);
}

}  // namespace

PKEncryption::PKEncryption() = default;
PKEncryption::~PKEncryption() {
  // The key of a transfer is a secret: leave nothing of it on the worker's stack.
  volatile uint8_t* k = m_key;
  for (int i = 0; i < kKeyBytes; ++i) k[i] = 0;
  volatile uint32_t* s = m_schedule;
  for (int i = 0; i < kScheduleWords; ++i) s[i] = 0;
}

void PKEncryption::SetKeyText(const char* text) {
  std::memset(m_key, 0, sizeof m_key);
  if (!text) return;
  for (int i = 0; i < 2 * kKeyBytes && text[i]; ++i) {
    const uint8_t v = Nibble(text[i]);
    m_key[i / 2] |= (i % 2 == 0) ? static_cast<uint8_t>(v << 4) : v;
  }
}

// Subkey bytes come from a running state of the 16 key bytes: each new byte
// looks up the table with the sum of one state byte, the table entry of
// another state byte exclusive-or the previous output, and the byte's index;
// the state byte is then stirred with the output. The first 64 bytes are
// dropped so that every subkey depends on every key byte.
void PKEncryption::ExpandKey(int encipher) {
  uint8_t state[kKeyBytes];
  std::memcpy(state, m_key, sizeof state);
  uint8_t prev = 0xA5;
  auto next = [&](unsigned n) {
    const uint8_t a = state[n & 15];
    const uint8_t b = state[(n * 5 + 7) & 15];
    const uint8_t v = S(a + S(b ^ prev) + n);
    state[n & 15] = static_cast<uint8_t>(a ^ S(v + b));
    prev = v;
    return v;
  };
  for (unsigned n = 0; n < 64; ++n) next(n);
  for (int i = 0; i < kScheduleWords; ++i) {
    uint32_t word = 0;
    for (int j = 0; j < 4; ++j) word |= uint32_t{next(64 + 4 * i + j)} << (8 * j);
    m_schedule[i] = word;
  }
  std::memset(state, 0, sizeof state);
  if (encipher) return;
  // The block function is a balanced network of half rounds with whitening on
  // both sides: run with the half-round keys in reverse order and the two
  // whitenings exchanged, it undoes itself.
  for (int h = 0; h < kHalfRounds / 2; ++h) {
    uint32_t* a = m_schedule + kRoundWords + 2 * h;
    uint32_t* b = m_schedule + kRoundWords + 2 * (kHalfRounds - 1 - h);
    std::swap(a[0], b[0]);
    std::swap(a[1], b[1]);
  }
  for (int i = 0; i < 8; ++i) std::swap(m_schedule[kInWhite + i], m_schedule[kOutWhite + i]);
}

// Each half round mixes the right half into the left: the right bytes plus the
// first key word's bytes through the table, exclusive-or the second word's
// bytes, then neighbouring results combined by addition and exclusive-or
// through the table again; the halves change places after every half round.
void PKEncryption::ProcessBlock(const uint8_t* in, uint8_t* out) const {
  uint8_t w[8];
  for (int i = 0; i < 8; ++i) w[i] = static_cast<uint8_t>(in[i] ^ m_schedule[kInWhite + i]);
  uint8_t* left = w;
  uint8_t* right = w + 4;
  for (int h = 0; h < kHalfRounds; ++h) {
    const uint32_t ka = m_schedule[kRoundWords + 2 * h];
    const uint32_t kb = m_schedule[kRoundWords + 2 * h + 1];
    uint8_t t[4];
    for (int j = 0; j < 4; ++j) t[j] = static_cast<uint8_t>(S(right[j] + ByteOf(ka, j)) ^ ByteOf(kb, j));
    left[0] ^= S(t[0] + t[1]);
    left[1] ^= S(t[1] ^ t[2]);
    left[2] ^= S(t[2] + t[3]);
    left[3] ^= S(t[3] ^ t[0]);
    if (h + 1 < kHalfRounds) std::swap(left, right);
  }
  // The halves leave in the order they would have after one more exchange, so
  // that the reversed schedule meets the last half round first.
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>(left[i] ^ m_schedule[kOutWhite + i]);
    out[4 + i] = static_cast<uint8_t>(right[i] ^ m_schedule[kOutWhite + 4 + i]);
  }
}

void PKEncryption::Progress(unsigned message, uintptr_t wParam, intptr_t lParam) const {
  if (m_pProgress && static_cast<HWND>(*m_pProgress))
    SendMessageA(static_cast<HWND>(*m_pProgress), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

bool PKEncryption::ProcessFile(KxFile& output, KxFile& input, uint64_t start) {
  const uint64_t length = input.GetLength();
  Progress(PBM_SETPOS, 0, 0);
  Progress(PBM_SETRANGE32, 0, static_cast<intptr_t>(length));
  Progress(PBM_SETSTEP, 1, 0);
  std::vector<uint8_t> buffer(kChunkBytes);
  bool result = true;
  for (uint64_t at = start; at < length;) {
    if (m_pAbort && m_pAbort->CheckAbort()) {
      result = false;
      break;
    }
    std::memset(buffer.data(), 0, buffer.size());
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(kChunkBytes, length - at));
    if (count == 0) break;
    input.Read(buffer.data(), count);
    const uint32_t padded = (count + 7u) & ~7u;
    for (uint32_t b = 0; b < padded; b += 8) ProcessBlock(buffer.data() + b, buffer.data() + b);
    output.Write(buffer.data(), padded);
    at += count;
    Progress(PBM_SETPOS, static_cast<uintptr_t>(at), 0);
  }
  Progress(PBM_SETPOS, 0, 0);
  return result;
}

bool PKEncryption::Run(const char* keyText, int encipher, const KxFilePath& output, const KxFilePath& input,
                       bool withHeader) {
  // A key text the reader would refuse is never written.
  const size_t n = keyText ? std::strlen(keyText) : 0;
  if (withHeader && (n < 1 || n > kMaxHeaderKeyText)) kxThrowError(KXERR_INVALID_PARAMETER);
  KxFile in;
  in.Open(input, KxFile::kRead, FILE_SHARE_READ, OPEN_EXISTING, 0);
  KxFile out;
  out.Create(output, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
  SetKeyText(keyText);
  ExpandKey(encipher);
  if (withHeader) {
    const uint8_t le[4] = {static_cast<uint8_t>(n), 0, 0, 0};
    out.Write(le, 4);
    out.Write(keyText, static_cast<uint32_t>(n));
  }
  const bool done = ProcessFile(out, in, 0);
  out.Close();
  in.Close();
  return done;
}

bool PKEncryption::EncryptFile(const char* keyText, const KxFilePath& output, const KxFilePath& input) {
  return Run(keyText, 1, output, input, false);
}

bool PKEncryption::DecryptFile(const char* keyText, const KxFilePath& output, const KxFilePath& input) {
  return Run(keyText, 0, output, input, false);
}

bool PKEncryption::EncryptFileWithKeyText(const char* keyText, const KxFilePath& output,
                                          const KxFilePath& input) {
  return Run(keyText, 1, output, input, true);
}

bool PKEncryption::DecryptFileWithKeyText(const KxFilePath& output, const KxFilePath& input) {
  KxFile in;
  in.Open(input, KxFile::kRead, FILE_SHARE_READ, OPEN_EXISTING, 0);
  const uint64_t length = in.GetLength();
  if (length < 4) return false;
  uint8_t le[4];
  in.Read(le, 4);
  const int32_t n = static_cast<int32_t>(uint32_t{le[0]} | uint32_t{le[1]} << 8 | uint32_t{le[2]} << 16 |
                                         uint32_t{le[3]} << 24);
  if (n < 1 || n > kMaxHeaderKeyText || length < 4u + static_cast<uint32_t>(n)) return false;
  char keyText[kMaxHeaderKeyText + 1] = {};
  in.Read(keyText, static_cast<uint32_t>(n));
  KxFile out;
  out.Create(output, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, 0);
  SetKeyText(keyText);
  std::memset(keyText, 0, sizeof keyText);
  ExpandKey(0);
  ProcessFile(out, in, 4u + static_cast<uint32_t>(n));
  out.Close();
  in.Close();
  return true;
}

void MakeTransferPhrase(KxString& out) {
  uint8_t bytes[PKEncryption::kKeyBytes];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      kxThrowError(errno);
    }
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  char text[2 * sizeof bytes + 1];
  for (size_t i = 0; i < sizeof bytes; ++i) {
    text[2 * i] = kHex[bytes[i] >> 4];
    text[2 * i + 1] = kHex[bytes[i] & 15];
  }
  text[2 * sizeof bytes] = 0;
  out = text;
  std::memset(bytes, 0, sizeof bytes);
  std::memset(text, 0, sizeof text);
}

}  // namespace PKTOOL
