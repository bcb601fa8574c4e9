#include "PKiHTTPMessage.h"

#include <chrono>
#include <new>
#include <vector>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiError.h"
#include "PKiHTTPConnection.h"
#include "PKiSocket.h"
#include "PKiTextIO.h"

namespace {

uint32_t bytesOf(const PKiString& text) {
  PKiByteBuffer* b = text.ToBytes(kPKiEncodingCP932);
  return b ? b->Size() : 0;
}

int writeText(PKiStream* stream, const PKiString& text) {
  PKiByteBuffer* b = text.ToBytes(kPKiEncodingCP932);
  if (!b || b->Size() == 0) return 0;
  return stream->WriteFully(b->Data(), b->Size(), nullptr, 0) == 0 ? 0 : -1;
}

// A Content-Length value: decimal digits only, at most 18 of them (no wrap).
bool parseLength(const PKiString& value, uint64_t* length) {
  PKiString digits = value.Trim();
  if (digits.IsEmpty() || digits.Length() > 18) return false;
  uint64_t n = 0;
  for (int i = 0; i < digits.Length(); ++i) {
    PKiChar c = digits.CharAt(i);
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + static_cast<uint64_t>(c - u'0');
  }
  *length = n;
  return true;
}

// The socket under a connection stream, when there is one.
PKiSocket* socketUnder(PKiStream* stream) {
  if (auto* buffered = dynamic_cast<PKiBufferedStream*>(stream)) stream = buffered->Inner();
  auto* socketStream = dynamic_cast<PKiSocketStream*>(stream);
  return socketStream ? socketStream->Socket() : nullptr;
}

// A response body read within its deadline: every read ends by baseMs from
// the start plus a second for every rate bytes read before it, so a body
// that comes slower than rate bytes a second on average is out of time
// (0x81010009) however the server paces it. baseMs <= 0 or rate <= 0: no
// deadline of its own.
class PacedBodyStream : public PKiDecoratorStream {
 public:
  PacedBodyStream(PKiStream* inner, int baseMs, int rate)
      : PKiDecoratorStream(inner), m_start(std::chrono::steady_clock::now()), m_baseMs(baseMs), m_rate(rate) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override {
    if (count) *count = 0;
    if (m_baseMs <= 0 || m_rate <= 0) return PKiDecoratorStream::Read(dst, n, count, flags);
    const auto credit = std::chrono::milliseconds(m_baseMs + static_cast<int64_t>(m_nRead * 1000 / static_cast<uint64_t>(m_rate)));
    PKiDeadlineScope deadline(m_start + credit);
    uint32_t got = 0;
    const int r = PKiDecoratorStream::Read(dst, n, &got, flags);
    m_nRead += got;
    if (count) *count = got;
    return r;
  }

 private:
  const std::chrono::steady_clock::time_point m_start;
  const int m_baseMs;
  const int m_rate;
  uint64_t m_nRead = 0;
};

}  // namespace

// ---- header entries

PKiHTTPHeaderEntry::PKiHTTPHeaderEntry(const PKiString& line) {
  int colon = line.IndexOfChar(u':');
  if (colon < 0) return;
  m_name = line.Substring(0, colon);
  int start = colon + 1;
  while (line.CharAt(start) == u' ' || line.CharAt(start) == u'\t') ++start;
  m_value = line.Substring(start, -1);
}

int PKiHTTPHeaderEntry::SetName(const PKiString& name) {
  m_name = name;
  return 0;
}
int PKiHTTPHeaderEntry::SetValue(const PKiString& value) {
  m_value = value;
  return 0;
}
PKiString PKiHTTPHeaderEntry::Line() const { return PKiString::Formatted(u"%s: %s", m_name.Chars(), m_value.Chars()); }

// ---- multipart parts

PKiHTTPContent::~PKiHTTPContent() { pkiRelease(m_pData); }

int PKiHTTPContent::SetPart(const PKiString& disposition, const PKiString& fieldName, const PKiString& fileName) {
  m_disposition = disposition;
  m_fieldName = fieldName;
  m_fileName = fileName;
  return 0;
}

int PKiHTTPContent::SetData(const PKiString& contentType, PKiByteBuffer* data) {
  if (!data) return -1;
  m_contentType = contentType;
  PKiByteBuffer* old = m_pData;
  m_pData = pkiRetain(data);
  pkiRelease(old);
  return 0;
}

namespace {
// A name inside the quotes of a disposition line: a quote or a line end in it
// would end the name or the part's headers early, so they travel as %22, %0D
// and %0A, as browsers send them.
PKiString quotedName(const PKiString& name) {
  if (name.IndexOfChar(u'"') < 0 && PKiIsOneLine(name)) return name;
  PKiMutableString out;
  for (int i = 0; i < name.Length(); ++i) {
    PKiChar c = name.CharAt(i);
    if (c == u'"') out.Append(u"%22");
    else if (c == u'\r') out.Append(u"%0D");
    else if (c == u'\n') out.Append(u"%0A");
    else out.Append(name.Substring(i, 1));
  }
  return out;
}
}  // namespace

PKiString PKiHTTPContent::HeaderText() const {
  PKiMutableString text;
  if (m_fileName.IsEmpty())
    text.Format(u"Content-Disposition: form-data; name=\"%s\"\r\n", quotedName(m_fieldName).Chars());
  else
    text.Format(u"Content-Disposition: form-data; name=\"%s\"; filename=\"%s\"\r\n", quotedName(m_fieldName).Chars(),
                quotedName(m_fileName).Chars());
  if (!m_contentType.IsEmpty()) text.AppendFormat(u"Content-Type: %s\r\n", m_contentType.Chars());
  text.Append(u"\r\n");
  return text;
}

uint32_t PKiHTTPContent::Size() const { return bytesOf(HeaderText()) + (m_pData ? m_pData->Size() : 0) + 2; }

int PKiHTTPContent::WriteHeaders(PKiStream* stream) const { return stream ? writeText(stream, HeaderText()) : -1; }

int PKiHTTPContent::Write(PKiStream* stream) const {
  if (!stream || WriteHeaders(stream) != 0) return -1;
  if (m_pData && m_pData->Size() && stream->WriteFully(m_pData->Data(), m_pData->Size(), nullptr, 0) != 0) return -1;
  return stream->WriteFully("\r\n", 2, nullptr, 0) == 0 ? 0 : -1;
}

// ---- requests

PKiHTTPRequest::PKiHTTPRequest()
    : m_method(u"GET"), m_version(u"1.1"), m_pHeaders(PKiCreateList()), m_pContents(PKiCreateList()) {}

PKiHTTPRequest::~PKiHTTPRequest() {
  pkiRelease(m_pHeaders);
  pkiRelease(m_pContents);
}

int PKiHTTPRequest::SetMethod(const PKiString& method) {
  m_method = method;
  return 0;
}
int PKiHTTPRequest::SetURI(const PKiString& uri) {
  m_uri = uri;
  return 0;
}
int PKiHTTPRequest::SetHost(const PKiString& host) { return AddHeader(u"Host", host); }

int PKiHTTPRequest::AddHeader(const PKiString& name, const PKiString& value) {
  if (!m_pHeaders) return -1;
  auto* entry = new (std::nothrow) PKiHTTPHeaderEntry(name, value);
  if (!entry) return -1;
  int r = m_pHeaders->Add(entry);
  entry->Release();
  return r;
}

int PKiHTTPRequest::AddContent(PKiObject* content) { return m_pContents && content ? m_pContents->Add(content) : -1; }

int PKiHTTPRequest::SetBoundary(const PKiString& boundary) {
  m_boundary = boundary;
  return 0;
}

uint32_t PKiHTTPRequest::BoundaryLineLength() const { return bytesOf(m_boundary) + 4; }

uint32_t PKiHTTPRequest::ContentLength() const {
  if (!m_pContents || m_pContents->Count() == 0) return 0;
  uint32_t a = BoundaryLineLength();
  uint32_t total = a + 2;
  for (uint32_t i = 0; i < m_pContents->Count(); ++i)
    if (auto* part = dynamic_cast<PKiHTTPContent*>(m_pContents->At(i))) total += a + part->Size();
  return total;
}

namespace {
// A request is a multipart form as soon as it holds one part; otherwise its
// one byte buffer is a URL-encoded body. A form of one field is a form too:
// counted by items alone it would announce a URL-encoded body of no length,
// and its part, not being a byte buffer, could not be written as one, so the
// post would fail after its headers had gone out.
bool isMultipart(const PKiList* contents) {
  for (uint32_t i = 0; contents && i < contents->Count(); ++i)
    if (dynamic_cast<PKiHTTPContent*>(contents->At(i))) return true;
  return false;
}
}  // namespace

int PKiHTTPRequest::WriteHeaders(PKiStream* stream) const {
  PKiRef<PKiTextWriter> writer = PKiRef<PKiTextWriter>::Adopt(PKiCreateTextWriter(stream, kPKiEncodingCP932));
  if (!writer) return -1;
  for (uint32_t i = 0; m_pHeaders && i < m_pHeaders->Count(); ++i) {
    auto* entry = static_cast<PKiHTTPHeaderEntry*>(m_pHeaders->At(i));
    if (entry->Name().CompareNoCase(u"content-length") == 0) continue;
    if (!PKiIsOneLine(entry->Name()) || !PKiIsOneLine(entry->Value())) {
      PKiSetLastError(kPKiErrBadArgument);
      return -1;
    }
    if (writer->WriteLine(entry->Line()) != 0) return -1;
  }
  int status = 0;
  if (isMultipart(m_pContents)) {
    status |= writer->FormatLine(u"Content-Length: %u", ContentLength());
    status |= writer->FormatLine(u"Content-Type: multipart/form-data; boundary=\"%s\"", m_boundary.Chars());
  } else {
    auto* body = m_pContents ? dynamic_cast<PKiByteBuffer*>(m_pContents->At(0)) : nullptr;
    if (body) status |= writer->FormatLine(u"Content-Length: %u", body->Size());
    status |= writer->WriteLine(u"Content-Type: application/x-www-form-urlencoded");
  }
  status |= writer->WriteLine(PKiString());
  return status == 0 ? 0 : -1;
}

int PKiHTTPRequest::WriteBoundary(PKiStream* stream) const {
  if (stream->WriteFully("--", 2, nullptr, 0) != 0) return -1;
  PKiRef<PKiTextWriter> writer = PKiRef<PKiTextWriter>::Adopt(PKiCreateTextWriter(stream, kPKiEncodingCP932));
  return writer && writer->WriteLine(m_boundary) == 0 ? 0 : -1;
}

int PKiHTTPRequest::WriteClosingBoundary(PKiStream* stream) const {
  PKiRef<PKiTextWriter> writer = PKiRef<PKiTextWriter>::Adopt(PKiCreateTextWriter(stream, kPKiEncodingCP932));
  return writer && writer->FormatLine(u"--%s--", m_boundary.Chars()) == 0 ? 0 : -1;
}

int PKiHTTPRequest::WriteMultipartBody(PKiStream* stream) const {
  for (uint32_t i = 0; m_pContents && i < m_pContents->Count(); ++i) {
    auto* part = dynamic_cast<PKiHTTPContent*>(m_pContents->At(i));
    if (!part) continue;
    if (WriteBoundary(stream) != 0 || part->Write(stream) != 0) return -1;
  }
  return WriteClosingBoundary(stream);
}

int PKiHTTPRequest::WriteBody(PKiStream* stream) const {
  if (!m_pContents || !stream) return -1;
  if (m_pContents->Count() == 0) return 0;
  if (isMultipart(m_pContents)) return WriteMultipartBody(stream);
  auto* body = dynamic_cast<PKiByteBuffer*>(m_pContents->At(0));
  if (!body) return -1;
  if (body->Size() == 0) return 0;
  return stream->WriteFully(body->Data(), body->Size(), nullptr, 0) == 0 ? 0 : -1;
}

int PKiHTTPRequest::SendOn(PKiHTTPConnection* connection) const {
  if (!connection || !connection->Stream()) return -1;
  connection->WriteRequestLine(m_method, m_uri);
  if (WriteHeaders(connection->Stream()) < 0) return -1;
  if (ContentLength() == 0) return 0;
  return WriteBody(connection->Stream()) < 0 ? -1 : 0;
}

PKiHTTPRequest* PKiCreateHTTPRequest() {
  auto* request = new (std::nothrow) PKiHTTPRequest;
  return request;
}

// ---- responses

PKiHTTPResponse::PKiHTTPResponse() : m_pHeaders(PKiCreateList()) {}

PKiHTTPResponse::~PKiHTTPResponse() {
  pkiRelease(m_pHeaders);
  pkiRelease(m_pBody);
  pkiRelease(m_pChunked);
  pkiRelease(m_pStream);
}

int PKiHTTPResponse::ParseStatusLine(const PKiString& line) {
  int space = line.IndexOfChar(u' ');
  if (space < 0) return -1;
  m_version = line.Substring(0, space);
  m_nStatus = static_cast<int>(line.Substring(space + 1, -1).ToInteger(10));
  return 0;
}

int PKiHTTPResponse::Parse(PKiStream* stream) {
  PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(stream));
  if (!reader || !m_pHeaders) return -1;
  reader->SetLineLimit(m_limits.lineBytes);
  auto readLine = [&](PKiString* line) {
    PKiByteBuffer* bytes = reader->ReadLineBuffer(0);
    if (!bytes || reader->LineTooLong()) return false;
    *line = PKiString();
    line->SetByteBuffer(bytes, kPKiEncodingCP932);
    *line = line->Trim();
    return true;
  };
  PKiString status;
  if (!readLine(&status)) return -1;
  PKiTrace(u"==> %s", status.Chars());
  if (ParseStatusLine(status) != 0) return -1;
  uint32_t headerBytes = 0;
  for (;;) {
    PKiString line;
    if (!readLine(&line)) return -1;  // the connection ended inside the headers
    if (line.IsEmpty()) break;
    PKiTrace(u"==> %s", line.Chars());
    headerBytes += static_cast<uint32_t>(line.Length());
    if (headerBytes > m_limits.headerBytes || m_pHeaders->Count() >= m_limits.headerCount) {
      PKiSetLastError(kPKiErrLineTooLong);
      return -1;
    }
    auto* entry = new (std::nothrow) PKiHTTPHeaderEntry(line);
    if (!entry) return -1;
    m_pHeaders->Add(entry);
    entry->Release();
    if (entry->Name().CompareNoCase(u"content-length") == 0) {
      uint64_t length = 0;
      if (!parseLength(entry->Value(), &length) || (m_bHasLength && length != m_nContentLength)) {
        PKiSetLastError(kPKiErrHTTPMalformed);
        return -1;
      }
      m_nContentLength = length;
      m_bHasLength = true;
    } else if (!m_pChunked && entry->Name().CompareNoCase(u"transfer-encoding") == 0 &&
               entry->Value().CompareNoCase(u"chunked") == 0) {
      m_pChunked = new (std::nothrow) PKiHTTPChunkedStream(stream);
      m_bChunked = m_pChunked != nullptr;
    }
  }
  // The body's deadline starts now, with the head read.
  PKiSocket* socket = socketUnder(stream);
  const PKiTimeouts timeouts = socket ? socket->Timeouts() : PKiDefaultTimeouts();
  m_pBody = new (std::nothrow)
      PacedBodyStream(m_pChunked ? static_cast<PKiStream*>(m_pChunked) : stream, timeouts.headMs, timeouts.minBodyRate);
  if (!m_pBody) return -1;
  m_pStream = pkiRetain(stream);
  return 0;
}

PKiString PKiHTTPResponse::Header(const PKiString& name) const {
  for (uint32_t i = 0; m_pHeaders && i < m_pHeaders->Count(); ++i) {
    auto* entry = static_cast<PKiHTTPHeaderEntry*>(m_pHeaders->At(i));
    if (entry->Name().CompareNoCase(name) == 0) return entry->Value();
  }
  return PKiString();
}

int PKiHTTPResponse::ReadBody(PKiStream* sink, uint64_t limit) {
  if (!m_pBody) return -1;
  if (m_nStatus == 204) return 0;  // "no content": nothing follows the headers
  // An announced body over the limit is refused before a byte of it is read.
  if (m_bHasLength && !m_bChunked && limit && m_nContentLength > limit) {
    PKiSetLastError(kPKiErrHTTPTooLarge);
    return -1;
  }
  std::vector<uint8_t> block(256 * 1024);
  uint64_t total = 0;
  bool exact = m_bHasLength && !m_bChunked;
  for (;;) {
    uint32_t want = static_cast<uint32_t>(block.size());
    if (exact) {
      uint64_t left = m_nContentLength - total;
      if (left == 0) break;
      if (left < want) want = static_cast<uint32_t>(left);
    }
    uint32_t got = 0;
    int status = m_pBody->Read(block.data(), want, &got, 0);
    if (got == 0) {
      if (m_bChunked) {
        if (!m_pChunked->Finished()) {
          PKiSetLastError(kPKiErrHTTPMalformed);
          return -1;
        }
        break;
      }
      if (status < 0) return -1;  // the socket's code (time-out, reset) is pending
      if (exact) {
        PKiSetLastError(kPKiErrHTTPBody);  // ended before the announced length
        return -1;
      }
      break;
    }
    if (status < 0 && m_bChunked) {
      PKiSetLastError(kPKiErrHTTPMalformed);  // a chunk's data not followed by CR LF
      return -1;
    }
    total += got;
    if (limit && total > limit) {
      PKiSetLastError(kPKiErrHTTPTooLarge);
      return -1;
    }
    if (sink && sink->WriteFully(block.data(), got, nullptr, 0) != 0) return -1;
  }
  if (exact) {
    // Bytes behind the announced body: the server sent more than it said.
    auto* buffered = dynamic_cast<PKiBufferedStream*>(m_pStream);
    PKiSocket* socket = socketUnder(m_pStream);
    if ((buffered && buffered->Buffered() > 0) || (socket && socket->HasPendingData())) {
      PKiSetLastError(kPKiErrHTTPBody);
      return -1;
    }
  }
  return 0;
}

namespace {
// Collects what it is given into a byte buffer that doubles as it grows.
struct BufferSink : PKiStream {
  std::vector<uint8_t> bytes;
  int Read(void*, uint32_t, uint32_t* count, int) override {
    if (count) *count = 0;
    return -1;
  }
  int Write(const void* src, uint32_t n, uint32_t* count, int) override {
    bytes.insert(bytes.end(), static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + n);
    if (count) *count = n;
    return 0;
  }
};
}  // namespace

PKiByteBuffer* PKiHTTPResponse::ReadBodyBuffer(uint64_t limit) {
  PKiRef<BufferSink> sink = PKiRef<BufferSink>::Adopt(new (std::nothrow) BufferSink);
  if (!sink || ReadBody(sink.Get(), limit) != 0) return nullptr;
  auto* buffer = new (std::nothrow) PKiByteBuffer;
  if (!buffer) return nullptr;
  if (!sink->bytes.empty()) {
    if (buffer->Allocate(static_cast<uint32_t>(sink->bytes.size())) != 0) {
      buffer->Release();
      return nullptr;
    }
    buffer->Assign(sink->bytes.data(), static_cast<uint32_t>(sink->bytes.size()));
  }
  return pkiAutorelease(buffer);
}

PKiHTTPResponse* PKiReadHTTPResponse(PKiStream* stream, const PKiHTTPLimits& limits) {
  auto* response = new (std::nothrow) PKiHTTPResponse;
  if (!response) return nullptr;
  response->SetLimits(limits);
  if (response->Parse(stream) != 0) {
    response->Release();
    return nullptr;
  }
  return response;
}

// ---- chunked bodies

int64_t PKiHTTPChunkedStream::ReadChunkSize() {
  PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(m_inner.Get()));
  if (!reader) return -1;
  reader->SetLineLimit(1024);
  PKiString line = reader->ReadLine();
  if (reader->LineTooLong()) return -1;
  line = line.Trim();
  if (line.IsEmpty()) return -1;
  PKiChar first = line.CharAt(0);
  bool hex = (first >= u'0' && first <= u'9') || (first >= u'a' && first <= u'f') || (first >= u'A' && first <= u'F');
  if (!hex) return -1;
  return line.ToInteger(16);
}

int PKiHTTPChunkedStream::ReadChunkEnd() {
  char end[2];
  uint32_t count = 0;
  int status = m_inner->ReadFully(end, 2, &count, 0);
  if (status != 0) return status < 0 ? status : -1;
  return end[0] == '\r' && end[1] == '\n' ? 0 : -1;
}

int PKiHTTPChunkedStream::Read(void* dst, uint32_t n, uint32_t* count, int flags) {
  if (count) *count = 0;
  if (m_bFinished || !m_inner) return -1;
  if (m_nLeft == 0) {
    int64_t size = ReadChunkSize();
    if (size <= 0) {
      if (size == 0) {
        m_bFinished = true;
        // The trailer: header lines up to an empty one.
        PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(m_inner.Get()));
        for (int i = 0; reader && i < 64; ++i)
          if (reader->ReadLine().Trim().IsEmpty()) break;
      }
      return -1;
    }
    m_nLeft = static_cast<uint32_t>(size);
  }
  uint32_t want = n < m_nLeft ? n : m_nLeft;
  uint32_t got = 0;
  int status = m_inner->Read(dst, want, &got, flags);
  if (count) *count = got;
  if (status != 0) return status;
  m_nLeft -= got;
  if (m_nLeft == 0) return ReadChunkEnd();
  return 0;
}
