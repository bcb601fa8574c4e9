#include "PKiConvert.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "PKiByteBuffer.h"
#include "PKiError.h"

namespace {

const char* iconvName(int encoding) {
  switch (encoding) {
    case kPKiEncodingCP932: return "CP932";
    // UTF-16 rather than strict UCS-2: a surrogate pair from a UTF-8 file name
    // survives the round trip; code page 932 and 936 have none, so a pair cuts
    // the text there as any other character they cannot hold.
    case kPKiEncodingUCS2: return "UTF-16LE";
    case kPKiEncodingUTF8: return "UTF-8";
    case kPKiEncodingCP936: return "GBK";
    default: return nullptr;
  }
}

// The calling thread's open converters, closed when the thread ends.
struct Converters {
  iconv_t cd[4][4];
  Converters() {
    for (auto& row : cd)
      for (auto& c : row) c = (iconv_t)-1;
  }
  ~Converters() {
    for (auto& row : cd)
      for (auto& c : row)
        if (c != (iconv_t)-1) iconv_close(c);
  }
  iconv_t Get(int from, int to) {
    iconv_t& c = cd[from][to];
    if (c == (iconv_t)-1) c = iconv_open(iconvName(to), iconvName(from));
    return c;
  }
};
thread_local Converters t_converters;

// Bytes of the input before its terminator: a zero unit for UCS-2, a zero byte otherwise.
uint32_t textBytes(int from, const uint8_t* data, uint32_t n) {
  if (from == kPKiEncodingUCS2) {
    uint32_t i = 0;
    for (; i + 1 < n; i += 2)
      if (data[i] == 0 && data[i + 1] == 0) break;
    return i;
  }
  const void* zero = std::memchr(data, 0, n);
  return zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - data) : n;
}

}  // namespace

int PKiConvertText(int from, const void* data, uint32_t n, int to, PKiByteBuffer** out) {
  if (out) *out = nullptr;
  if (!out || !data || n == 0) return kPKiBadArgument;
  if (!iconvName(from) || !iconvName(to)) return kPKiBadArgument;
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t inBytes = from == to ? n : textBytes(from, bytes, n);
  // Worst case: three UTF-8 bytes for a UCS-2 unit, two UCS-2 bytes for a byte.
  uint64_t room = static_cast<uint64_t>(inBytes) * 3 + 2;
  if (room > UINT32_MAX) return -1;
  PKiByteBuffer* buffer = PKiCreateByteBuffer(static_cast<uint32_t>(room));
  if (!buffer) return -1;
  uint32_t written = 0;
  if (from == to) {
    if (inBytes) PKiCopyMemory(buffer->Data(), bytes, inBytes);
    written = inBytes;
  } else if (inBytes) {
    iconv_t cd = t_converters.Get(from, to);
    if (cd == (iconv_t)-1) {
      buffer->Release();
      return -1;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
    size_t inLeft = inBytes;
    char* dst = reinterpret_cast<char*>(buffer->Data());
    size_t outLeft = room - 2;
    // Stops at the first character without a form in the target (EILSEQ) or an
    // incomplete one at the end (EINVAL): the text is cut before it.
    iconv(cd, &in, &inLeft, &dst, &outLeft);
    written = static_cast<uint32_t>(dst - reinterpret_cast<char*>(buffer->Data()));
  }
  buffer->Data()[written] = 0;
  buffer->Data()[written + 1] = 0;
  buffer->Resize(written);
  *out = pkiAutorelease(buffer);
  return 0;
}

int PKiConvertBuffer(int from, const PKiByteBuffer* buffer, int to, PKiByteBuffer** out) {
  if (!buffer) {
    if (out) *out = nullptr;
    return kPKiBadArgument;
  }
  return PKiConvertText(from, buffer->Data(), buffer->Size(), to, out);
}

char* PKiToMultiByte(const PKiChar* text) {
  if (!text) return nullptr;
  PKiString string(text);
  PKiByteBuffer* bytes = string.ToBytes(kPKiEncodingCP932);
  uint32_t n = bytes ? bytes->Size() : 0;
  char* block = static_cast<char*>(PKiAlloc(n + 1));
  if (!block) return nullptr;
  if (n) PKiCopyMemory(block, bytes->Data(), n);
  block[n] = 0;
  return block;
}
