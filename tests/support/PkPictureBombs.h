// Pictures of a few hundred bytes whose headers announce sizes of gigabytes,
// as a web page or a download may bring them: a JPEG (a real small one made
// by the codec, its frame header then made to announce another size), a PNG
// (its header chunk, its checksum right), a BMP and a TGA header, each with
// almost no pixels behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pkjpeg/pkJpeg.h"

namespace pktest {

// A JPEG of 16 x 8 grey-blue pixels announcing width x height.
inline std::string JpegAnnouncing(uint16_t width, uint16_t height) {
  std::vector<uint8_t> pixels(16 * 8 * 3, 0x80), out(64 * 1024);
  PKJpegProperties p;
  if (pkJpegInit(&p) != PKJPEG_OK) return "";
  p.dibBytes = pixels.data();
  p.dibWidth = 16;
  p.dibHeight = 8;
  p.dibChannels = 3;
  p.dibColor = PKJPEG_COLOR_BGR;
  p.jpegBytes = out.data();
  p.jpegSize = static_cast<uint32_t>(out.size());
  p.quality = 50;
  const bool written = pkJpegWrite(&p, PKJPEG_WRITE_IMAGE) == PKJPEG_OK;
  const uint32_t size = p.jpegSizeOut;
  pkJpegFree(&p);
  if (!written) return "";
  std::string jpeg(reinterpret_cast<const char*>(out.data()), size);
  // The frame header (SOF0 or SOF2): length, precision, then height and width.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (uint8_t(jpeg[i]) == 0xFF && (uint8_t(jpeg[i + 1]) == 0xC0 || uint8_t(jpeg[i + 1]) == 0xC2)) {
      jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height);
      jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width);
      return jpeg;
    }
  return "";
}

namespace bombs {
inline std::string Be32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }
inline std::string Le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string Le16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }
// The chunk checksum (CRC-32 of the type and the body).
inline uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= uint8_t(c);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}
inline std::string PngChunk(const char* type, const std::string& body) {
  const std::string typed = type + body;
  return Be32(uint32_t(body.size())) + typed + Be32(Crc32(typed));
}
}  // namespace bombs

// An 8-bit colour PNG announcing width x height, with one empty data chunk.
inline std::string PngAnnouncing(uint32_t width, uint32_t height) {
  using namespace bombs;
  const std::string header = Be32(width) + Be32(height) + std::string{8, 2, 0, 0, 0};
  const std::string nothing{0x78, 0x01, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};  // zlib of no bytes
  return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", header) + PngChunk("IDAT", nothing) + PngChunk("IEND", "");
}

// A 24-bit BMP announcing width x height, with one row of pixels.
inline std::string BmpAnnouncing(int32_t width, int32_t height) {
  using namespace bombs;
  const std::string info = Le32(40) + Le32(uint32_t(width)) + Le32(uint32_t(height)) + Le16(1) + Le16(24) + Le32(0) +
                           Le32(0) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
  const std::string pixels(64, '\x40');
  return "BM" + Le32(uint32_t(14 + info.size() + pixels.size())) + Le32(0) + Le32(14 + 40) + info + pixels;
}

// An uncompressed 24-bit TGA announcing width x height, with a few pixels.
inline std::string TgaAnnouncing(uint16_t width, uint16_t height) {
  using namespace bombs;
  return std::string{0, 0, 2} + std::string(5, '\0') + Le16(0) + Le16(0) + Le16(width) + Le16(height) +
         std::string{24, 0x20} + std::string(48, '\x40');
}

}  // namespace pktest
