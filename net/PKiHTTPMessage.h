// HTTP/1.1 messages: a request with headers and a URL-encoded or multipart
// body, its parts and header entries, a response with its status line,
// headers and body, and the decoder of chunked bodies.
#pragma once

#include "PKiList.h"
#include "PKiStream.h"
#include "PKiString.h"

class PKiByteBuffer;
class PKiHTTPChunkedStream;
class PKiHTTPConnection;

class PKiHTTPHeaderEntry : public PKiObject {
 public:
  // From a received line: the name before the first ':', the value after it
  // without leading blanks; a line without ':' gives an empty name and value.
  explicit PKiHTTPHeaderEntry(const PKiString& line);
  PKiHTTPHeaderEntry(const PKiString& name, const PKiString& value) : m_name(name), m_value(value) {}
  virtual PKiString Name() const { return m_name; }
  virtual int SetName(const PKiString& name);
  virtual PKiString Value() const { return m_value; }
  virtual int SetValue(const PKiString& value);
  virtual PKiString Line() const;

 private:
  PKiString m_name;
  PKiString m_value;
};

// One part of a multipart form.
class PKiHTTPContent : public PKiObject {
 public:
  ~PKiHTTPContent() override;
  // The file name is empty for a plain field.
  virtual int SetPart(const PKiString& disposition, const PKiString& fieldName, const PKiString& fileName);
  // -1 for NULL data; the data is retained.
  virtual int SetData(const PKiString& contentType, PKiByteBuffer* data);
  // The bytes Write sends: headers, empty line, data and CR LF.
  virtual uint32_t Size() const;
  virtual int Write(PKiStream* stream) const;
  virtual int WriteHeaders(PKiStream* stream) const;

 private:
  PKiString HeaderText() const;

  PKiString m_disposition;
  PKiString m_fieldName;
  PKiString m_fileName;
  PKiString m_contentType;
  PKiByteBuffer* m_pData = nullptr;
};

class PKiHTTPRequest : public PKiObject {
 public:
  PKiHTTPRequest();
  ~PKiHTTPRequest() override;
  virtual int SetMethod(const PKiString& method);
  virtual int SetURI(const PKiString& uri);
  // Appends a "Host" header entry.
  virtual int SetHost(const PKiString& host);
  virtual int Reserved() { return -1; }
  virtual PKiString Version() const { return m_version; }
  // A PKiHTTPContent part, or one PKiByteBuffer for a URL-encoded body.
  virtual int AddContent(PKiObject* content);
  virtual int SetBoundary(const PKiString& boundary);
  virtual uint32_t ContentLength() const;
  virtual uint32_t BoundaryLineLength() const;
  virtual int WriteHeaders(PKiStream* stream) const;
  virtual int WriteMultipartBody(PKiStream* stream) const;
  virtual int WriteBody(PKiStream* stream) const;
  virtual int WriteBoundary(PKiStream* stream) const;
  virtual int WriteClosingBoundary(PKiStream* stream) const;
  virtual int SendOn(PKiHTTPConnection* connection) const;
  // Any further header line, in the order added ("Content-Length" is left out: the request writes its own).
  int AddHeader(const PKiString& name, const PKiString& value);
  PKiString Method() const { return m_method; }
  PKiString URI() const { return m_uri; }

 private:
  PKiString m_method;
  PKiString m_uri;
  PKiString m_version;
  PKiList* m_pHeaders;
  PKiList* m_pContents;
  PKiString m_boundary;
};

PKiHTTPRequest* PKiCreateHTTPRequest();

// Limits on what a response may send before its body.
struct PKiHTTPLimits {
  uint32_t lineBytes = 8 * 1024;     // one status or header line
  uint32_t headerBytes = 64 * 1024;  // all header lines together
  uint32_t headerCount = 200;
};

class PKiHTTPResponse : public PKiObject {
 public:
  PKiHTTPResponse();
  ~PKiHTTPResponse() override;
  // Reads the status line and the headers; 0, or -1 (0x80000003 pending when
  // a line or the header block passed its limit, 0x9002000E for a
  // Content-Length that is not one decimal number or two that differ).
  virtual int Parse(PKiStream* stream);
  // The body: the connection stream itself, or a chunk decoder over it,
  // read within the body's deadline (PKiTimeouts::minBodyRate): it runs from
  // the end of the head, by the head deadline plus a second for every
  // minBodyRate bytes read so far.
  virtual PKiStream* Body() const { return m_pBody; }
  // The announced body length, 64 bits wide: a length past 4 GiB is not cut to a small one.
  virtual uint64_t ContentLength() const { return m_nContentLength; }
  virtual PKiString Version() const { return m_version; }
  virtual int Status() const { return m_nStatus; }
  // -1 for a line without a blank.
  virtual int ParseStatusLine(const PKiString& line);

  bool HasContentLength() const { return m_bHasLength; }
  bool IsChunked() const { return m_bChunked; }
  // The value of the first header of that name (any case), or the empty string.
  PKiString Header(const PKiString& name) const;
  PKiList* Headers() const { return m_pHeaders; }
  // Reads the whole body into sink: exactly Content-Length bytes when the
  // response names them, to the last chunk when chunked, else to the end of
  // the data. Fails (-1) when the body passes limit bytes (0: no limit;
  // 0x9002000F, before reading when its length is announced), or
  // (0x9002000B) ends before its announced length or the server sends more
  // than it announced.
  int ReadBody(PKiStream* sink, uint64_t limit);
  // The same into an autoreleased buffer (NULL on failure).
  PKiByteBuffer* ReadBodyBuffer(uint64_t limit);
  void SetLimits(const PKiHTTPLimits& limits) { m_limits = limits; }

 private:
  PKiString m_version;
  int m_nStatus = 0;
  PKiList* m_pHeaders;
  PKiStream* m_pBody = nullptr;  // retained: the paced stream over the chunk decoder or m_pStream
  PKiHTTPChunkedStream* m_pChunked = nullptr;  // retained; NULL unless chunked
  PKiStream* m_pStream = nullptr;  // retained: the stream the response came on
  uint64_t m_nContentLength = 0;
  bool m_bHasLength = false;
  bool m_bChunked = false;
  PKiHTTPLimits m_limits;
};

// A new parsed response, or NULL.
PKiHTTPResponse* PKiReadHTTPResponse(PKiStream* stream, const PKiHTTPLimits& limits = PKiHTTPLimits());

// A chunked body over the connection stream. Read returns -1 once the last
// chunk (size 0) has been seen; Write always fails.
class PKiHTTPChunkedStream : public PKiStream {
 public:
  explicit PKiHTTPChunkedStream(PKiStream* inner) : m_inner(PKiRef<PKiStream>::Share(inner)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override;
  int Write(const void*, uint32_t, uint32_t* count, int) override {
    if (count) *count = 0;
    return -1;
  }
  int Close() override { return 0; }
  // The next chunk's size, -1 for a missing or empty line.
  virtual int64_t ReadChunkSize();
  // The CR LF after a chunk's data: 0, else -1.
  virtual int ReadChunkEnd();
  // True once the last chunk was read: the body ended as it should.
  bool Finished() const { return m_bFinished; }

 private:
  PKiRef<PKiStream> m_inner;
  uint32_t m_nLeft = 0;
  bool m_bFinished = false;
};
