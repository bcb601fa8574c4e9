#include "PKTGAFormat.h"

#include <cstring>

namespace pktga {

namespace {

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool ParseHeader(const uint8_t* bytes, size_t size, Header& h) {
  if (size < kHeaderBytes) return false;
  h.idLength = bytes[0];
  h.colorMapType = bytes[1];
  h.imageType = bytes[2];
  h.colorMapLength = U16(bytes + 5);
  h.colorMapEntryBits = bytes[7];
  h.width = U16(bytes + 12);
  h.height = U16(bytes + 14);
  h.bitsPerPixel = bytes[16];
  h.descriptor = bytes[17];
  if (h.bitsPerPixel != 8 && h.bitsPerPixel != 24 && h.bitsPerPixel != 32) return false;
  if (h.imageType != 2 && h.imageType != 3 && h.imageType != 10 && h.imageType != 11) return false;
  if (h.width == 0 || h.height == 0) return false;
  size_t offset = kHeaderBytes + h.idLength;
  if (h.colorMapType == 1) offset += (static_cast<size_t>(h.colorMapLength) * h.colorMapEntryBits + 7) / 8;
  if (offset > size) return false;
  h.dataOffset = offset;
  return true;
}

bool Decode(const Header& h, const uint8_t* data, size_t size, std::vector<uint8_t>& pixels) {
  const size_t bpp = h.bitsPerPixel / 8;
  const size_t width = h.width, height = h.height;
  const size_t rowBytes = width * bpp;
  // The data must be able to hold the image before room is made for it: plain rows take
  // their bytes, a run-length packet (a header and at least one pixel) at most 128 pixels.
  const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
  const uint64_t most = (h.imageType == 2 || h.imageType == 3) ? size / bpp : size / (1 + bpp) * 128;
  if (pixelCount > most) return false;
  pixels.assign(rowBytes * height, 0);
  const bool topDown = (h.descriptor & 0x20) != 0;
  const bool rightToLeft = (h.descriptor & 0x10) != 0;
  // Where file row r and file column c land in the top-down, left-to-right result.
  auto place = [&](size_t r, size_t c) -> uint8_t* {
    const size_t y = topDown ? r : height - 1 - r;
    const size_t x = rightToLeft ? width - 1 - c : c;
    return pixels.data() + y * rowBytes + x * bpp;
  };

  if (h.imageType == 2 || h.imageType == 3) {
    if (size / rowBytes < height) return false;
    for (size_t r = 0; r < height; ++r)
      for (size_t c = 0; c < width; ++c) std::memcpy(place(r, c), data + (r * width + c) * bpp, bpp);
    return true;
  }

  size_t at = 0;
  for (size_t r = 0; r < height; ++r) {
    size_t c = 0;
    while (c < width) {
      if (at >= size) return false;
      const uint8_t packet = data[at++];
      const size_t count = (packet & 0x7F) + 1u;
      if (packet & 0x80) {
        if (size - at < bpp) return false;
        for (size_t i = 0; i < count && c < width; ++i, ++c) std::memcpy(place(r, c), data + at, bpp);
        at += bpp;
      } else {
        if ((size - at) / bpp < count) return false;
        for (size_t i = 0; i < count; ++i, at += bpp)
          if (c < width) std::memcpy(place(r, c++), data + at, bpp);  // past the row's end: dropped
      }
    }
  }
  return true;
}

void EncodeRow(const uint8_t* row, int width, int bytesPerPixel, std::vector<uint8_t>& out) {
  const size_t bpp = static_cast<size_t>(bytesPerPixel);
  auto same = [&](int a, int b) { return std::memcmp(row + a * bpp, row + b * bpp, bpp) == 0; };
  int i = 0;
  while (i < width) {
    int run = 1;
    while (i + run < width && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), row + i * bpp, row + (i + 1) * bpp);
      i += run;
      continue;
    }
    // A raw packet ends at 128 pixels, at the row's end, or where a run begins.
    int end = i + 1;
    while (end < width && end - i < 128 && !(end + 1 < width && same(end, end + 1))) ++end;
    out.push_back(static_cast<uint8_t>(end - i - 1));
    out.insert(out.end(), row + i * bpp, row + end * bpp);
    i = end;
  }
}

}  // namespace pktga
