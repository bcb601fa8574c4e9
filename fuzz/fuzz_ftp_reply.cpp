// The FTP client's reply reader: replies of one or more lines read one after
// the other from arbitrary bytes until the data ends, with the reader's limits.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "PKiError.h"
#include "PKiFTPConnection.h"

namespace {

struct Input : PKiStream {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  Input(const uint8_t* d, size_t n) : data(d), size(n) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int) override {
    uint32_t k = static_cast<uint32_t>(std::min<size_t>(n, size - pos));
    std::memcpy(dst, data + pos, k);
    pos += k;
    *count = k;
    return k ? 0 : kPKiEnd;
  }
  int Write(const void*, uint32_t, uint32_t* count, int) override {
    *count = 0;
    return -1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PKiRef<Input> in = PKiRef<Input>::Adopt(new Input(data, size));
  for (int replies = 0; replies < 4096; ++replies) {
    PKiRef<PKiFTPResponse> reply = PKiRef<PKiFTPResponse>::Adopt(PKiReadFTPResponse(in.Get()));
    if (!reply || reply->LineCount() == 0) break;
    reply->Code();
    reply->Line(reply->LineCount() - 1).ToUtf8();
  }
  PKiTakeLastError();
  PKiDrainAutoreleasePool();
  return 0;
}
