// The exported GET of a web address, for pages and downloads of the program,
// and the POST of a page's form.
#include "PKNInterface.h"
#include "PKiError.h"
#include "PKiHTTPConnection.h"
#include "PKiObject.h"
#include "PKiSocket.h"

#include <algorithm>
#include <new>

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
  PKNFetchOptions options{limit, 0, nullptr};
  return PKNFetchURL(url, nullptr, 0, sink, context, &options);
}

int PKNPostURL(const char* url, const void* form, uint32_t formSize, PKNURLSink sink, void* context, uint64_t limit) {
  PKNFetchOptions options{limit, 0, nullptr};
  return PKNFetchURL(url, form, formSize, sink, context, &options);
}

_PKNAbort* PKNCreateAbort() { return reinterpret_cast<_PKNAbort*>(new (std::nothrow) PKiAbortSignal); }

void PKNFireAbort(_PKNAbort* abort) {
  if (abort) reinterpret_cast<PKiAbortSignal*>(abort)->Fire();
}

void PKNFreeAbort(_PKNAbort* abort) { pkiRelease(reinterpret_cast<PKiAbortSignal*>(abort)); }

int PKNFetchURL(const char* url, const void* form, uint32_t formSize, PKNURLSink sink, void* context,
                const PKNFetchOptions* options) {
  if (!url || !sink || (!form && formSize > 0)) {
    PKiSetLastError(kPKiErrBadArgument);
    return -1;
  }
  const PKNFetchOptions none{0, 0, nullptr};
  if (!options) options = &none;
  // What the transfer leaves to the pool goes with this call.
  PKiAutoreleaseScope scope;
  PKiAbortScope cancel(reinterpret_cast<PKiAbortSignal*>(options->abort));
  PKiDeadlineScope whole(static_cast<int>(std::min<uint32_t>(options->totalMs, 0x7FFFFFFF)));
  int64_t total = -1;
  PKiRef<SinkStream> stream = PKiRef<SinkStream>::Adopt(new SinkStream(sink, context, &total));
  return PKiHTTPPostForm(PKNTextIn(url), form, formSize, stream.Get(), options->limit, 5, &total) == 0 ? 0 : -1;
}
