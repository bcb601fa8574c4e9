// The HTTP client's response reader: a status line, headers and a body
// (plain, of a named length, or chunked) from arbitrary bytes, read the way
// the client reads a server's answer, with its limits.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "PKiError.h"
#include "PKiHTTPMessage.h"

namespace {

struct Input : PKiStream {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  Input(const uint8_t* d, size_t n) : data(d), size(n) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int) override {
    // Small reads now and then, as a socket gives them.
    uint32_t k = static_cast<uint32_t>(std::min<size_t>({size_t(n), size - pos, pos % 7 == 3 ? size_t(5) : size}));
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
  PKiRef<PKiHTTPResponse> response = PKiRef<PKiHTTPResponse>::Adopt(PKiReadHTTPResponse(in.Get()));
  if (response) {
    response->Header(u"Content-Type");
    response->ReadBodyBuffer(1 << 20);
  }
  PKiTakeLastError();
  PKiDrainAutoreleasePool();
  return 0;
}
