/*
 * Moves whole blocks over streams that may transfer less than asked, and puts one buffer between a
 * caller and a stream. The buffer serves one direction at a time: switching from writing to
 * reading flushes first, and unread bytes block a switch away from reading. Reads take buffered
 * bytes before asking the stream, while writes collect until the buffer is full. The buffered
 * stream passes reads and writes to that buffer, but closes the inner stream itself, after the
 * buffer has been flushed.
 */
#include "PKiStream.h"

#include <new>

#include "PKiByteArray.h"
#include "PKiError.h"

namespace {

// Repeats step until n bytes have moved or it returns nonzero; a step that returns 0 must have
// moved something, or the loop does not advance.
template <class Step>
int transferFully(uint32_t n, uint32_t* count, Step step) {
  uint32_t done = 0;
  int status = 0;
  while (status == 0 && done < n) {
    uint32_t moved = 0;
    status = step(done, n - done, &moved);
    done += moved;
  }
  if (count) *count = done;
  // A full count wins over the last step's status. With n = 10, a step that moves 6 and then one
  // that ends with 0 give kPKiPartial and a count of 6; the step's own status comes back only when
  // nothing moved.
  if (done == n) return 0;
  if (done == 0) return status;
  return kPKiPartial;
}

}  // namespace

int PKiStream::ReadFully(void* dst, uint32_t n, uint32_t* count, int flags) {
  return transferFully(n, count, [&](uint32_t done, uint32_t left, uint32_t* moved) {
    return Read(static_cast<uint8_t*>(dst) + done, left, moved, flags);
  });
}

int PKiStream::WriteFully(const void* src, uint32_t n, uint32_t* count, int flags) {
  return transferFully(n, count, [&](uint32_t done, uint32_t left, uint32_t* moved) {
    return Write(static_cast<const uint8_t*>(src) + done, left, moved, flags);
  });
}

int PKiDecoratorStream::Read(void* dst, uint32_t n, uint32_t* count, int flags) {
  return m_inner ? m_inner->Read(dst, n, count, flags) : kPKiBadArgument;
}
int PKiDecoratorStream::Write(const void* src, uint32_t n, uint32_t* count, int flags) {
  return m_inner ? m_inner->Write(src, n, count, flags) : kPKiBadArgument;
}
int PKiDecoratorStream::Close() { return m_inner ? m_inner->Close() : kPKiBadArgument; }

// ---- PKiStreamBuffer

PKiStreamBuffer::~PKiStreamBuffer() {
  // Last chance for unsent bytes; a failure here reaches nobody.
  if (m_nMode == kWriting) Flush();
  pkiRelease(m_pArray);
}

int PKiStreamBuffer::Attach(PKiStream* stream, uint32_t size) {
  if (m_pArray) return kPKiEnd;
  if (!stream) return -1;
  m_pArray = PKiCreateByteArray(size);
  if (!m_pArray) return -1;
  m_stream = PKiRef<PKiStream>::Share(stream);
  return 0;
}

uint8_t* PKiStreamBuffer::Bytes() const { return m_pArray ? m_pArray->At(0) : nullptr; }
uint32_t PKiStreamBuffer::Capacity() const { return m_pArray ? m_pArray->Size() : 0; }

// A failed flush leaves both the mode and the unsent bytes in place, so the switch can be tried
// again.
int PKiStreamBuffer::SetMode(int mode) {
  if (mode == m_nMode) return 0;
  if (m_nMode == kWriting) {
    int status = Flush();
    if (status != 0) return status;
  } else if (m_nMode == kReading && Pending() > 0) {
    return -1;  // the buffered bytes would be lost
  }
  m_nMode = mode;
  m_nTake = m_nFill = 0;
  return 0;
}

int PKiStreamBuffer::Fill() {
  if (m_nMode != kReading || !m_stream) return -1;
  if (FreeSpace() == 0) return 0;
  uint32_t count = 0;
  int status = m_stream->Read(Bytes() + m_nFill, FreeSpace(), &count, 0);
  // Counted whatever the status, so bytes that arrive together with an end or error are kept.
  m_nFill += count;
  return status;
}

int PKiStreamBuffer::Take(void* dst, uint32_t n, uint32_t* count) {
  if (m_nMode == kWriting) return -1;
  uint32_t k = n < Pending() ? n : Pending();
  if (k) PKiCopyMemory(dst, Bytes() + m_nTake, k);
  m_nTake += k;
  // Rewinding an emptied buffer makes its whole capacity usable again, since new bytes go in only
  // at m_nFill.
  if (m_nTake == m_nFill) m_nTake = m_nFill = 0;
  if (count) *count = k;
  return 0;
}

int PKiStreamBuffer::Put(const void* src, uint32_t n, uint32_t* count) {
  if (m_nMode == kReading) return -1;
  uint32_t k = n < FreeSpace() ? n : FreeSpace();
  if (k) PKiCopyMemory(Bytes() + m_nFill, src, k);
  m_nFill += k;
  if (count) *count = k;
  return 0;
}

int PKiStreamBuffer::Unput(uint32_t n) {
  uint32_t k = n < Pending() ? n : Pending();
  m_nFill -= k;
  if (m_nTake == m_nFill) m_nTake = m_nFill = 0;
  return 0;
}

int PKiStreamBuffer::Flush() {
  if (m_nMode != kWriting || !m_stream) return -1;
  if (Pending() == 0) return 0;
  uint32_t written = 0;
  int status = m_stream->WriteFully(Bytes() + m_nTake, Pending(), &written, 0);
  // After a partial write, the next flush resumes at the first unsent byte.
  m_nTake += written;
  if (m_nTake == m_nFill) m_nTake = m_nFill = 0;
  return status;
}

int PKiStreamBuffer::Read(void* dst, uint32_t n, uint32_t* count, int flags) {
  if (!m_stream || !count) return -1;
  *count = 0;
  // When the flush of earlier writes fails, the mode stays kWriting and Take below returns -1.
  SetMode(kReading);
  auto* out = static_cast<uint8_t*>(dst);
  uint32_t done = 0;
  int status = Take(out, n, &done);
  if (status < 0) return status;
  // Bytes already buffered are delivered without waiting for more.
  if (done == 0 && n > 0) {
    // Reached only with an empty buffer, so bypassing it cannot reorder data.
    if (n > Capacity()) {
      // Larger than the buffer: straight into the caller's block, as much as one read gives.
      status = m_stream->Read(out, n, &done, flags);
    } else {
      status = Fill();
      if (Pending() > 0) Take(out, n, &done);
    }
    // An error is reported only when no bytes came; otherwise the caller gets the bytes and 0.
    if (done == 0 && status < 0) return status;
  }
  *count = done;
  return done == 0 ? kPKiEnd : 0;
}

int PKiStreamBuffer::Write(const void* src, uint32_t n, uint32_t* count, int flags) {
  if (!m_stream || !count) return -1;
  *count = 0;
  int status = SetMode(kWriting);
  if (status < 0) return status;
  const auto* in = static_cast<const uint8_t*>(src);
  uint32_t put = 0;
  status = Put(in, n, &put);
  if (status < 0) return status;
  if (put == n) {
    *count = n;
    return 0;
  }
  status = Flush();
  if (status != 0) {
    // The call reports nothing consumed, so what is still buffered from it is withdrawn; older
    // unsent bytes stay.
    Unput(put);
    return status < 0 ? status : -1;
  }
  uint32_t done = put;
  // With an empty buffer of 1024, a write of 3000 buffers and flushes 1024, then sends 1976
  // directly; a write of 1500 leaves 476 buffered.
  if (n - done > Capacity()) {
    uint32_t moved = 0;
    status = m_stream->WriteFully(in + done, n - done, &moved, flags);
    done += moved;
    *count = done;
    return status < 0 && done == put ? status : 0;
  }
  Put(in + done, n - done, &put);
  *count = done + put;
  return 0;
}

// Drops unread and unsent bytes without flushing.
int PKiStreamBuffer::Reset() {
  m_nTake = m_nFill = 0;
  m_nMode = kNone;
  return 0;
}

int PKiStreamBuffer::EndWrite() { return m_nMode == kWriting ? SetMode(kNone) : 0; }

PKiStreamBuffer* PKiCreateStreamBuffer(PKiStream* stream, uint32_t size) {
  auto* buffer = new (std::nothrow) PKiStreamBuffer;
  if (buffer && buffer->Attach(stream, size) != 0) {
    buffer->Release();
    return nullptr;
  }
  return buffer;
}

// ---- PKiBufferedStream

PKiBufferedStream::~PKiBufferedStream() {
  // Destruction also closes the inner stream, even if others share it or Close was called before.
  if (m_pBuffer) Close();
  pkiRelease(m_pBuffer);
}

int PKiBufferedStream::Attach(PKiStream* stream, uint32_t size) {
  if (m_pBuffer) return kPKiEnd;
  if (!stream || size == 0) return -1;
  m_pBuffer = PKiCreateStreamBuffer(stream, size);
  if (!m_pBuffer) return -1;
  m_inner = PKiRef<PKiStream>::Share(stream);
  return 0;
}

int PKiBufferedStream::Read(void* dst, uint32_t n, uint32_t* count, int flags) {
  return m_pBuffer ? m_pBuffer->Read(dst, n, count, flags) : -1;
}
int PKiBufferedStream::Write(const void* src, uint32_t n, uint32_t* count, int flags) {
  return m_pBuffer ? m_pBuffer->Write(src, n, count, flags) : -1;
}
int PKiBufferedStream::Close() {
  if (!m_pBuffer) return -1;
  // The flush must precede the inner close; that close runs even when the flush fails, whose
  // status is then the one returned.
  int status = m_pBuffer->EndWrite();
  int closed = m_inner->Close();
  return status != 0 ? status : closed;
}
// Unsent bytes are not counted.
uint32_t PKiBufferedStream::Buffered() const {
  return m_pBuffer && m_pBuffer->Mode() == PKiStreamBuffer::kReading ? m_pBuffer->Pending() : 0;
}

PKiBufferedStream* PKiCreateBufferedStream(PKiStream* stream, uint32_t size) {
  auto* buffered = new (std::nothrow) PKiBufferedStream;
  if (buffered && buffered->Attach(stream, size) != 0) {
    buffered->Release();
    return nullptr;
  }
  return buffered;
}
