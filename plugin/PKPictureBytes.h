// A picture that arrived as bytes (a web page's image), read through the
// file-format plug-ins: its kind is told by its first bytes (JPEG, PNG or
// BMP; the address it came from need not end in it), the plug-ins read it
// from a private temporary file of that kind, at 24 bits, into a packed DIB.
// A picture of more than kPKPictureMaxPixels pixels is refused before it is
// read: a few bytes may claim one of gigabytes, and a page's pictures are small.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PKFPIManager;

constexpr uint64_t kPKPictureMaxPixels = 4096u * 4096u;

struct PKPictureBytes {
  int width = 0, height = 0;
  std::vector<uint8_t> dib;  // packed DIB: header, then the rows
};

// False (and the picture left empty) for another kind, a picture the plug-ins
// cannot read, or no temporary file; never throws.
bool pkReadPictureBytes(const std::string& bytes, PKFPIManager& formats, PKPictureBytes& out);
