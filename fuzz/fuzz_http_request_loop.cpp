// The HTTP client's whole request as the program's pages and downloads make
// it: the request written, the response read, redirections followed within
// the service and the body read to the caller's limit, every connection's
// server bytes taken from the input (FuzzNetSocket.h). The first byte chooses
// the scheme, a form post, the limit and the redirections allowed.
#include <cstdint>
#include <string>

#include "FuzzNetSocket.h"
#include "PKiError.h"
#include "PKiHTTPConnection.h"

namespace {

struct Sink : PKiStream {
  uint64_t total = 0;
  int Read(void*, uint32_t, uint32_t* count, int) override {
    *count = 0;
    return -1;
  }
  int Write(const void*, uint32_t n, uint32_t* count, int) override {
    total += n;
    if (count) *count = n;
    return 0;
  }
};

void Quiet(const PKiString&, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool quiet = [] {
    PKiSetTraceSink(Quiet, nullptr);
    PKiSetProxySettings(PKiProxySettings());
    return true;
  }();
  (void)quiet;
  const uint8_t choice = data[0];
  FuzzServerBytes server(data + 1, size - 1);
  const PKiString url = choice & 1 ? PKiString(u"https://127.0.0.1:8443/relaydesk/page.html?a=1")
                                   : PKiString(u"http://127.0.0.1/relaydesk/page.html");
  const uint64_t limits[] = {0, 1, 100, 1 << 16};
  const uint64_t limit = limits[(choice >> 1) & 3];
  const int redirects = (choice >> 3) & 7;
  PKiRef<Sink> sink = PKiRef<Sink>::Adopt(new Sink);
  int64_t length = 0;
  static const char form[] = "txIUID=artist&txIPWD=secret";
  if (choice & 0x40)
    PKiHTTPPostForm(url, form, sizeof form - 1, sink.Get(), limit, redirects, &length);
  else
    PKiHTTPGet(url, sink.Get(), limit, redirects, &length);
  if (limit && sink->total > limit) __builtin_trap();  // the limit is the limit
  PKiTakeLastError();
  PKiDrainAutoreleasePool();
  return 0;
}
