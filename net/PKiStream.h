// The stream model: every byte of the library moves through PKiStream.
// Status values: 0 done, 0x10001 end of data, 0x10002 partly done,
// 0x80000002 bad argument, other negative values failure. Read and Write move
// up to n bytes and report the count; the flags word is passed down unchanged.
#pragma once

#include "PKiObject.h"

class PKiByteArray;

class PKiStream : public PKiObject {
 public:
  virtual int Read(void* dst, uint32_t n, uint32_t* count, int flags) = 0;
  virtual int Write(const void* src, uint32_t n, uint32_t* count, int flags) = 0;
  // Repeats Read until n bytes came or a status other than 0: 0 when all came,
  // 0x10002 when some did, else the last status.
  virtual int ReadFully(void* dst, uint32_t n, uint32_t* count, int flags);
  virtual int WriteFully(const void* src, uint32_t n, uint32_t* count, int flags);
  virtual int Close() { return 0; }
};

// Forwards to an inner stream.
class PKiDecoratorStream : public PKiStream {
 public:
  explicit PKiDecoratorStream(PKiStream* inner) : m_inner(PKiRef<PKiStream>::Share(inner)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override;
  int Write(const void* src, uint32_t n, uint32_t* count, int flags) override;
  int Close() override;
  virtual PKiStream* Inner() const { return m_inner.Get(); }

 protected:
  PKiRef<PKiStream> m_inner;
};

// A buffer in front of a stream, in one direction at a time. Positions:
// take <= fill <= capacity, both 0 when the buffer is empty.
class PKiStreamBuffer : public PKiObject {
 public:
  enum Mode { kNone = 0, kReading = 0x72, kWriting = 0x77 };
  ~PKiStreamBuffer() override;

  // 0x10001 when attached already; -1 for a NULL stream or no memory.
  virtual int Attach(PKiStream* stream, uint32_t size);
  // Leaving writing flushes; leaving reading with unread bytes fails (-1).
  virtual int SetMode(int mode);
  virtual int Fill();
  virtual int Take(void* dst, uint32_t n, uint32_t* count);
  virtual int Put(const void* src, uint32_t n, uint32_t* count);
  virtual int Flush();
  virtual int Read(void* dst, uint32_t n, uint32_t* count, int flags);
  virtual int Write(const void* src, uint32_t n, uint32_t* count, int flags);
  virtual int Reset();
  virtual int EndWrite();
  virtual uint32_t FreeSpace() const { return Capacity() - m_nFill; }
  virtual uint32_t Pending() const { return m_nFill - m_nTake; }
  virtual uint32_t Capacity() const;
  // Takes back the last n bytes put.
  virtual int Unput(uint32_t n);
  int Mode() const { return m_nMode; }

 private:
  uint8_t* Bytes() const;

  PKiRef<PKiStream> m_stream;
  PKiByteArray* m_pArray = nullptr;
  uint32_t m_nTake = 0;
  uint32_t m_nFill = 0;
  int m_nMode = kNone;
};

PKiStreamBuffer* PKiCreateStreamBuffer(PKiStream* stream, uint32_t size);

// A stream behind a buffer: small reads and writes are gathered, transfers
// larger than the buffer go to the inner stream directly. Destroying it
// closes it (pending bytes are written, the inner stream closed).
class PKiBufferedStream : public PKiStream {
 public:
  ~PKiBufferedStream() override;
  int Read(void* dst, uint32_t n, uint32_t* count, int flags) override;
  int Write(const void* src, uint32_t n, uint32_t* count, int flags) override;
  int Close() override;
  // 0x10001 when attached already; -1 for a NULL stream, size 0 or no buffer.
  virtual int Attach(PKiStream* stream, uint32_t size);
  PKiStream* Inner() const { return m_inner.Get(); }
  // Bytes read ahead and not yet handed out.
  uint32_t Buffered() const;

 private:
  PKiRef<PKiStream> m_inner;
  PKiStreamBuffer* m_pBuffer = nullptr;
};

// Size of the buffer the library puts in front of files and sockets.
constexpr uint32_t kPKiStreamBufferSize = 1024;
PKiBufferedStream* PKiCreateBufferedStream(PKiStream* stream, uint32_t size);
