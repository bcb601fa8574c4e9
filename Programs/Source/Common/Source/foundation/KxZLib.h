// Compressed blocks: a u32 length word N followed by N bytes of a zlib stream
// (header, deflate data, Adler-32 trailer). The length word is big- or
// little-endian as the caller asks; the archive forms use the archive's order.
//
// Data is compressed in one call from a memory area of known size and
// decompressed into a destination whose size the caller knows from its own
// records. A block held whole in memory is inflated in one call by libdeflate
// (the same zlib format, header and Adler-32 checked as zlib checks them); a
// block read from an archive is inflated by zlib in 256 KiB pieces, so its
// staging memory stays bounded. The compressor's and the decompressor's state
// are kept from one block to the next.
#pragma once

#include <cstdint>

#include "qzw/qzMemory.h"

class KxArchive;
struct z_stream_s;
struct libdeflate_decompressor;

class KxZLib {
public:
  KxZLib();
  virtual ~KxZLib();
  KxZLib(const KxZLib&) = delete;
  KxZLib& operator=(const KxZLib&) = delete;

  // zlib level: -1 (zlib's default) or 0 (store) to 9 (smallest).
  void SetCompressionLevel(int level) { m_level = level; }
  int GetCompressionLevel() const { return m_level; }

  // Writes one whole block (N + 4 bytes) to the archive; written gets N + 4.
  void Compress(KxArchive& ar, void* source, uint32_t size, uint32_t* written);
  // A fixed block (free it with qzFreePtr) of exactly N + 4 bytes.
  void Compress(void** out, void* source, uint32_t size, uint32_t* written, int bigEndian);
  // A movable block that may be larger than N + 4; written is exact.
  void CompressToHandle(QZHANDLE& out, void* source, uint32_t size, uint32_t* written, int bigEndian);

  // Reads a block from the archive and inflates it into the destination; a
  // stream that is corrupt, truncated or larger than the destination throws 8.
  void Decompress(KxArchive& ar, void* destination, uint32_t destinationSize);
  void Decompress(void* block, void* destination, uint32_t destinationSize, int bigEndian);
  // Bytes the last Decompress wrote (a stream may inflate to less than the
  // destination's size).
  uint32_t GetDecompressedSize() const { return m_decompressed; }

protected:
  // Returns the fixed (fixedBlock != 0) or movable block with the length word set.
  void* InternalCompress(const void* source, uint32_t size, uint32_t* written, int fixedBlock,
                         int bigEndian);
  void InternalDecompress(const void* stream, void* destination, uint32_t streamLength,
                          uint32_t destinationSize);

private:
  // The compressor's state, kept from one block to the next (reset between them: the
  // same bytes as a fresh one) and made again when the level changes.
  z_stream_s& DeflateStream();

  int m_level;
  uint32_t m_decompressed = 0;
  z_stream_s* m_deflate = nullptr;
  int m_deflateLevel = 0;
  // The whole-block decompressor, made at the first block held in memory.
  libdeflate_decompressor* m_inflater = nullptr;
};
