#include "PKiTextIO.h"

#include <new>

#include "PKiByteBuffer.h"
#include "PKiError.h"
#include "PKiStream.h"

int PKiBaseWriter::Attach(PKiStream* stream) {
  if (m_stream) return kPKiEnd;
  if (!stream) return kPKiBadArgument;
  m_stream = PKiRef<PKiStream>::Share(stream);
  return 0;
}

int PKiBaseWriter::WriteBytes(const void* data, uint32_t n, int flags) {
  if (!m_stream) return kPKiBadArgument;
  return m_stream->WriteFully(data, n, nullptr, flags);
}

int PKiTextWriter::WriteBytesLine(const PKiByteBuffer* bytes) {
  if (bytes && bytes->Size() && WriteBytes(bytes->Data(), bytes->Size(), 0) != 0) return -1;
  return WriteBytes("\r\n", 2, 0) != 0 ? -1 : 0;
}

int PKiTextWriter::WriteLine(const PKiString& line) { return WriteBytesLine(line.ToBytes(m_nEncoding)); }

int PKiTextWriter::FormatLine(const PKiChar* format, ...) {
  if (!format) return kPKiBadArgument;
  PKiString line;
  va_list args;
  va_start(args, format);
  line.FormatV(format, args);
  va_end(args);
  return WriteLine(line);
}

PKiTextWriter* PKiCreateTextWriter(PKiStream* stream, int encoding) {
  auto* writer = new (std::nothrow) PKiTextWriter;
  if (writer && writer->Attach(stream) != 0) {
    writer->Release();
    return nullptr;
  }
  if (writer) writer->SetEncoding(encoding);
  return writer;
}

bool PKiIsOneLine(const PKiString& text) { return text.IndexOfChar(u'\r') < 0 && text.IndexOfChar(u'\n') < 0; }

int PKiTextReader::Attach(PKiStream* stream) {
  if (m_stream || !stream) return -1;
  m_stream = PKiRef<PKiStream>::Share(stream);
  return 0;
}

int PKiTextReader::ReadLineBytes(void* dst, uint32_t n, uint32_t* count) {
  if (!dst || n == 0 || !m_stream) return -1;
  auto* out = static_cast<uint8_t*>(dst);
  uint32_t pos = 0;
  int status = 0;
  bool lineEnd = false;
  while (pos + 1 < n) {
    uint32_t got = 0;
    status = m_stream->Read(out + pos, 1, &got, 0);
    if (status != 0 || got == 0) break;
    if (out[pos++] == '\n') {
      lineEnd = true;
      break;
    }
  }
  out[pos] = 0;
  if (count) *count = pos;
  if (pos == 0) return n == 1 ? 0 : (status != 0 ? status : kPKiEnd);
  return lineEnd ? 0 : kPKiPartial;
}

PKiByteBuffer* PKiTextReader::ReadLineBuffer(uint32_t) {
  m_bTooLong = false;
  PKiByteBuffer* buffer = PKiCreateByteBuffer(8);
  if (!buffer) return nullptr;
  uint32_t used = 0;
  for (;;) {
    uint32_t got = 0;
    int status = ReadLineBytes(buffer->Data() + used, buffer->Size() - used, &got);
    used += got;
    if (status != kPKiPartial) {
      if (used == 0) {
        buffer->Release();
        return nullptr;
      }
      break;
    }
    if (got == 0) break;  // the stream stopped in the middle of a line
    if (m_nLineLimit && used >= m_nLineLimit) {
      m_bTooLong = true;
      PKiSetLastError(kPKiErrLineTooLong);
      break;
    }
    if (buffer->Size() - used < 8 && buffer->Resize(buffer->Size() * 2) != 0) break;
  }
  buffer->Resize(used);
  return pkiAutorelease(buffer);
}

PKiString PKiTextReader::ReadLine() {
  PKiByteBuffer* line = ReadLineBuffer(0);
  PKiString text;
  if (line) text.SetByteBuffer(line, 0);
  return text;
}

PKiTextReader* PKiCreateTextReader(PKiStream* stream) {
  auto* reader = new (std::nothrow) PKiTextReader;
  if (reader && reader->Attach(stream) != 0) {
    reader->Release();
    return nullptr;
  }
  return reader;
}
