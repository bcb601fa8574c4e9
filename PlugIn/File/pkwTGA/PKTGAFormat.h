// The TGA file layout as pkwTGA reads and writes it, apart from the plug-in object so that
// tests and a fuzz target can reach the decoder and the row encoder on bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pktga {

constexpr size_t kHeaderBytes = 18;
constexpr size_t kFooterBytes = 26;

struct Header {
  uint8_t idLength = 0;
  uint8_t colorMapType = 0;
  uint8_t imageType = 0;     // 2 true colour, 3 grey, 10 and 11 their run-length forms
  uint16_t colorMapLength = 0;
  uint8_t colorMapEntryBits = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t bitsPerPixel = 0;  // 8, 24 or 32
  uint8_t descriptor = 0;    // bits 4 and 5: the pixel order
  // Bytes before the pixel data: the header, the image ID and any colour map.
  size_t dataOffset = 0;
};

// Parses and checks the header of a file of `size` bytes: types 2, 3, 10 and 11 at 8, 24
// or 32 bits, non-zero sides, the ID and colour map inside the file. False for anything
// else.
bool ParseHeader(const uint8_t* bytes, size_t size, Header& out);

// Decodes the pixel data (what follows dataOffset) into top-down, left-to-right rows of
// bitsPerPixel / 8 bytes per pixel, as stored (blue, green, red, alpha; or grey). Run-length
// packets are cut at the row's end. False when the data holds fewer pixels than the image.
bool Decode(const Header& h, const uint8_t* data, size_t size, std::vector<uint8_t>& pixels);

// Appends one row of `width` pixels of `bytesPerPixel` bytes, run-length encoded: runs of
// two or more equal pixels as repeat packets, other pixels in raw packets, at most 128
// pixels a packet, no packet crossing the row's end.
void EncodeRow(const uint8_t* row, int width, int bytesPerPixel, std::vector<uint8_t>& out);

}  // namespace pktga
