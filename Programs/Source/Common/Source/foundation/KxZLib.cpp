#include "KxZLib.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "qzw/qzLastError.h"
#include "kxThrowError.h"

namespace {

// Piece size: the source is fed to deflate and the archive's stream bytes to
// inflate in pieces of this many bytes, so the staging memory stays bounded
// whatever the data size.
constexpr uint32_t kPiece = 262144;
// The movable output block keeps at least this much room past the stream.
constexpr uint32_t kSlack = 260;

[[noreturn]] void throwCode(int code) { kxThrowError(code, KXALERT_FROM_CODE, "", "", "", "", ""); }

void putLength(void* block, uint32_t n, int bigEndian) {
  auto* p = static_cast<uint8_t*>(block);
  if (bigEndian) {
    p[0] = uint8_t(n >> 24), p[1] = uint8_t(n >> 16), p[2] = uint8_t(n >> 8), p[3] = uint8_t(n);
  } else {
    p[0] = uint8_t(n), p[1] = uint8_t(n >> 8), p[2] = uint8_t(n >> 16), p[3] = uint8_t(n >> 24);
  }
}

uint32_t getLength(const void* block, int bigEndian) {
  const auto* p = static_cast<const uint8_t*>(block);
  if (bigEndian) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The output block under construction: a fixed block (qzAllocPtr) or a movable
// block (qzAlloc). Freed on unwinding unless released.
class OutputBlock {
public:
  explicit OutputBlock(bool fixed) : m_fixed(fixed) {}
  ~OutputBlock() {
    if (!m_block) return;
    if (m_fixed) qzFreePtr(m_block);
    else qzFree(static_cast<QZHANDLE>(m_block));
  }
  OutputBlock(const OutputBlock&) = delete;
  OutputBlock& operator=(const OutputBlock&) = delete;

  uint8_t* data() const { return static_cast<uint8_t*>(m_block); }
  uint32_t size() const { return m_size; }

  void resize(uint32_t size) {
    int err = 0;
    void* grown;
    if (m_fixed) {
      grown = m_block ? qzReAllocPtr(m_block, size, 0, &err) : qzAllocPtr(size, 0, &err);
    } else {
      grown = m_block ? qzReAlloc(static_cast<QZHANDLE>(m_block), size, 0, &err)
                      : qzAlloc(size, 0, &err);
    }
    if (!grown) throwCode(err ? err : qzGetLastError());
    m_block = grown;
    m_size = size;
  }

  void* release() {
    void* b = m_block;
    m_block = nullptr;
    return b;
  }

private:
  bool m_fixed;
  void* m_block = nullptr;
  uint32_t m_size = 0;
};

// Ends an inflate stream on every way out of a call.
struct InflateGuard {
  z_stream* zs;
  ~InflateGuard() { inflateEnd(zs); }
};

// Supplies the compressed bytes to inflate: pieces read from an archive into a
// staging buffer.
class StreamSource {
public:
  virtual ~StreamSource() = default;
  // Points the stream at the next compressed bytes; false when none are left.
  virtual bool Refill(z_stream& zs) = 0;
};

class ArchiveSource final : public StreamSource {
public:
  ArchiveSource(KxArchive& ar, uint32_t length) : m_ar(ar), m_left(length) {}
  ~ArchiveSource() override {
    if (m_buffer) qzFreePtr(m_buffer);
  }
  bool Refill(z_stream& zs) override {
    if (m_left == 0) return false;
    uint32_t n = std::min(m_left, kPiece);
    if (!m_buffer) {
      int err = 0;
      m_buffer = qzAllocPtr(std::min(m_left, kPiece), 0, &err);
      if (!m_buffer) throwCode(err ? err : qzGetLastError());
    }
    m_ar.Read(m_buffer, n);
    m_left -= n;
    zs.next_in = static_cast<Bytef*>(m_buffer);
    zs.avail_in = n;
    return true;
  }
  uint32_t Left() const { return m_left; }

private:
  KxArchive& m_ar;
  uint32_t m_left;
  void* m_buffer = nullptr;
};

// Inflates into the destination; answers the bytes written.
uint32_t inflateFrom(StreamSource& source, void* destination, uint32_t destinationSize) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throwCode(KXERR_OUT_OF_MEMORY);
  InflateGuard guard{&zs};
  // zlib refuses a null output pointer even with no room; an empty destination
  // still has to accept an empty stream.
  Bytef dummy = 0;
  zs.next_out = destination ? static_cast<Bytef*>(destination) : &dummy;
  zs.avail_out = destination ? destinationSize : 0;
  for (;;) {
    if (zs.avail_in == 0 && !source.Refill(zs)) throwCode(KXERR_OUT_OF_MEMORY);  // truncated stream
    int r = inflate(&zs, Z_NO_FLUSH);
    if (r == Z_STREAM_END) return static_cast<uint32_t>(zs.total_out);
    // Z_BUF_ERROR here means the destination is full with output pending.
    if (r != Z_OK) throwCode(KXERR_OUT_OF_MEMORY);
  }
}

}  // namespace

KxZLib::KxZLib() : m_level(Z_DEFAULT_COMPRESSION) {}

KxZLib::~KxZLib() {
  if (m_inflater) libdeflate_free_decompressor(m_inflater);
  if (!m_deflate) return;
  deflateEnd(m_deflate);
  delete m_deflate;
}

z_stream_s& KxZLib::DeflateStream() {
  if (m_deflate && m_deflateLevel == m_level && deflateReset(m_deflate) == Z_OK) return *m_deflate;
  if (m_deflate) {
    deflateEnd(m_deflate);
    delete m_deflate;
    m_deflate = nullptr;
  }
  auto zs = std::make_unique<z_stream>();
  if (deflateInit(zs.get(), m_level) != Z_OK) throwCode(KXERR_OUT_OF_MEMORY);
  m_deflate = zs.release();
  m_deflateLevel = m_level;
  return *m_deflate;
}

void* KxZLib::InternalCompress(const void* source, uint32_t size, uint32_t* written, int fixedBlock,
                               int bigEndian) {
  if (!source && size > 0) throwCode(KXERR_INVALID_PARAMETER);
  z_stream& zs = DeflateStream();

  OutputBlock out(fixedBlock != 0);
  // A fixed block grows by one piece at a time and is cut to the exact length at
  // the end; a movable block starts with one piece and doubles.
  uint64_t bound = uint64_t(deflateBound(&zs, size)) + 4 + kSlack;
  out.resize(uint32_t(std::min<uint64_t>(bound, uint64_t(kPiece) + 4)));

  const auto* src = static_cast<const Bytef*>(source);
  uint32_t consumed = 0;
  int flush = Z_NO_FLUSH;
  auto feed = [&] {
    uint32_t n = std::min(kPiece, size - consumed);
    // Fewer than a whole piece beyond what is consumed: this is the last one.
    flush = uint64_t(consumed) + kPiece > size ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = const_cast<Bytef*>(src) + consumed;
    zs.avail_in = n;
    consumed += n;
  };
  feed();
  zs.next_out = out.data() + 4;
  zs.avail_out = out.size() - 4;
  for (;;) {
    if (zs.avail_out == 0) {
      uint64_t used = zs.total_out + 4;
      uint64_t grown = fixedBlock ? used + kPiece : uint64_t(out.size()) * 2;
      if (grown > UINT32_MAX) throwCode(KXERR_OUT_OF_MEMORY);
      out.resize(uint32_t(grown));
      zs.next_out = out.data() + used;
      zs.avail_out = uint32_t(grown - used);
    }
    int r = deflate(&zs, flush);
    if (r == Z_STREAM_END) break;
    if (r != Z_OK) throwCode(KXERR_OUT_OF_MEMORY);
    if (zs.avail_in == 0 && flush != Z_FINISH) feed();
  }
  if (zs.total_out > UINT32_MAX - 4) throwCode(KXERR_OUT_OF_MEMORY);
  uint32_t n = uint32_t(zs.total_out);
  if (fixedBlock) {
    if (out.size() != n + 4) out.resize(n + 4);
  } else if (out.size() - 4 - n > 2 * kPiece + kSlack) {
    // A generous first guess for well-compressible data: give back the excess.
    out.resize(n + 4 + kSlack);
  }
  putLength(out.data(), n, bigEndian);
  if (written) *written = n + 4;
  return out.release();
}

void KxZLib::InternalDecompress(const void* stream, void* destination, uint32_t streamLength,
                                uint32_t destinationSize) {
  m_decompressed = 0;
  if (!m_inflater && !(m_inflater = libdeflate_alloc_decompressor())) throwCode(KXERR_OUT_OF_MEMORY);
  // Bytes of the block behind the end of the zlib stream are not looked at; a stream
  // that inflates to more than the destination fails without writing past it.
  uint8_t dummy = 0;
  size_t written = 0;
  const libdeflate_result r =
      libdeflate_zlib_decompress_ex(m_inflater, stream, streamLength, destination ? destination : &dummy,
                                    destination ? destinationSize : 0, nullptr, &written);
  if (r != LIBDEFLATE_SUCCESS) throwCode(KXERR_OUT_OF_MEMORY);
  m_decompressed = static_cast<uint32_t>(written);
}

void KxZLib::Compress(KxArchive& ar, void* source, uint32_t size, uint32_t* written) {
  uint32_t total = 0;
  void* block = InternalCompress(source, size, &total, 1, ar.GetEndianMode() == 8);
  struct Free {
    void* p;
    ~Free() { qzFreePtr(p); }
  } freeBlock{block};
  ar.Write(block, total);
  if (written) *written = total;
}

void KxZLib::Compress(void** out, void* source, uint32_t size, uint32_t* written, int bigEndian) {
  *out = InternalCompress(source, size, written, 1, bigEndian);
}

void KxZLib::CompressToHandle(QZHANDLE& out, void* source, uint32_t size, uint32_t* written,
                              int bigEndian) {
  out = static_cast<QZHANDLE>(InternalCompress(source, size, written, 0, bigEndian));
}

void KxZLib::Decompress(KxArchive& ar, void* destination, uint32_t destinationSize) {
  if (!destination && destinationSize > 0) throwCode(KXERR_INVALID_PARAMETER);
  uint32_t n = 0;
  ar >> n;
  // The length word comes from the file: never trust it beyond what is there.
  if (ar.IsLoading() && n > ar.GetLength() - ar.GetPosition()) throwCode(KXERR_INVALID_PARAMETER);
  ArchiveSource source(ar, n);
  m_decompressed = 0;
  m_decompressed = inflateFrom(source, destination, destinationSize);
  // Bytes of the block behind the end of the zlib stream: leave the archive
  // after the whole block.
  for (uint32_t left = source.Left(); left > 0;) {
    uint32_t step = std::min<uint32_t>(left, 0x40000000);
    ar.Seek(int(step), 1);
    left -= step;
  }
}

void KxZLib::Decompress(void* block, void* destination, uint32_t destinationSize, int bigEndian) {
  if (!block || (!destination && destinationSize > 0)) throwCode(KXERR_INVALID_PARAMETER);
  uint32_t n = getLength(block, bigEndian);
  InternalDecompress(static_cast<const uint8_t*>(block) + 4, destination, n, destinationSize);
}
