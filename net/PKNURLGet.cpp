// The exported GET of a web address, for pages and downloads of the program,
// and the POST of a page's form.
#include "PKNInterface.h"
#include "PKiError.h"
#include "PKiHTTPConnection.h"
#include "PKiObject.h"

namespace {

constexpr uint32_t kErrStopped = 0x80000004u;

// Hands each written piece to the caller's sink.
class SinkStream : public PKiStream {
 public:
  SinkStream(PKNURLSink sink, void* context, const int64_t* total) : m_sink(sink), m_context(context), m_total(total) {}
  int Read(void*, uint32_t, uint32_t* count, int) override {
    if (count) *count = 0;
    PKiSetLastError(kPKiErrNotSupported);
    return -1;
  }
  int Write(const void* src, uint32_t n, uint32_t* count, int) override {
    if (count) *count = 0;
    if (m_sink(m_context, src, n, *m_total) != 0) {
      PKiSetLastError(kErrStopped);
      return -1;
    }
    if (count) *count = n;
    return 0;
  }

 private:
  PKNURLSink m_sink;
  void* m_context;
  const int64_t* m_total;
};

}  // namespace

int PKNGetURL(const char* url, PKNURLSink sink, void* context, uint64_t limit) {
  return PKNPostURL(url, nullptr, 0, sink, context, limit);
}

int PKNPostURL(const char* url, const void* form, uint32_t formSize, PKNURLSink sink, void* context, uint64_t limit) {
  if (!url || !sink || (!form && formSize > 0)) {
    PKiSetLastError(kPKiErrBadArgument);
    return -1;
  }
  // What the transfer leaves to the pool goes with this call.
  PKiAutoreleaseScope scope;
  int64_t total = -1;
  PKiRef<SinkStream> stream = PKiRef<SinkStream>::Adopt(new SinkStream(sink, context, &total));
  return PKiHTTPPostForm(PKNTextIn(url), form, formSize, stream.Get(), limit, 5, &total) == 0 ? 0 : -1;
}
