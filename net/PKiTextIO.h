// Text lines over streams. The reader takes one byte at a time and never reads
// past the line end it returns, so that protocol code can go on with the raw
// bytes of the same stream after the last header line.
#pragma once

#include "PKiObject.h"
#include "PKiString.h"

class PKiByteBuffer;
class PKiStream;

class PKiBaseWriter : public PKiObject {
 public:
  // 0x10001 when attached, 0x80000002 for NULL, else 0.
  virtual int Attach(PKiStream* stream);
  // WriteFully of the bytes; 0x80000002 without stream.
  virtual int WriteBytes(const void* data, uint32_t n, int flags);

 protected:
  PKiRef<PKiStream> m_stream;
};

class PKiTextWriter : public PKiBaseWriter {
 public:
  virtual int SetEncoding(int encoding) {
    m_nEncoding = encoding;
    return 0;
  }
  virtual int Encoding() const { return m_nEncoding; }
  // The bytes (none for NULL), then CR LF; -1 when a write fails.
  virtual int WriteBytesLine(const PKiByteBuffer* bytes);
  virtual int WriteLine(const PKiString& line);
  virtual int FormatLine(const PKiChar* format, ...);

 private:
  int m_nEncoding = 0;
};

PKiTextWriter* PKiCreateTextWriter(PKiStream* stream, int encoding);

// False when the text holds a carriage return or a line feed. A protocol line
// built from outside text (a file name, a folder, a header value) must stay one
// line: an embedded line end would let that text add commands or headers of its own.
bool PKiIsOneLine(const PKiString& text);

class PKiTextReader : public PKiObject {
 public:
  // -1 when attached already or for NULL.
  virtual int Attach(PKiStream* stream);
  // The next line decoded from code page 932 with its line end; the empty
  // string at the end of the data.
  virtual PKiString ReadLine();
  // Reads into dst up to and including a line feed, leaving room for a zero
  // byte: 0 for a whole line, 0x10002 when the space ran out or the stream
  // stopped after some bytes, the stream's status when nothing was read.
  virtual int ReadLineBytes(void* dst, uint32_t n, uint32_t* count);
  // The next line as an autoreleased buffer, grown by doubling; NULL when no
  // byte could be read. A line longer than the reader's limit ends with the
  // bytes read so far and records 0x80000003.
  virtual PKiByteBuffer* ReadLineBuffer(uint32_t sizeHint);
  // Longest line ReadLineBuffer and ReadLine return (bytes); 0 for no limit.
  void SetLineLimit(uint32_t limit) { m_nLineLimit = limit; }
  // True when the last line was cut at the limit.
  bool LineTooLong() const { return m_bTooLong; }

 private:
  PKiRef<PKiStream> m_stream;
  uint32_t m_nLineLimit = kPKiDefaultLineLimit;
  bool m_bTooLong = false;

 public:
  static constexpr uint32_t kPKiDefaultLineLimit = 64 * 1024;
};

PKiTextReader* PKiCreateTextReader(PKiStream* stream);
