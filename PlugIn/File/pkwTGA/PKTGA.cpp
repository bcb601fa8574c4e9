/*
 * Moves Targa images between files and the host's picture. Both import calls read the whole file
 * afresh and check its header, so nothing is kept from ImportGetInfo for ImportRead. ImportRead
 * then decodes into top-down rows and copies them to the host's image. ExportWrite goes the other
 * way, packing one image row at a time between a fixed header and footer.
 */
#include "PKTGA.h"

#include <cstring>
#include <vector>

#include "KxArchiveFile.h"
#include "PKFPIPixelAccess.h"
#include "PKFPIPlugIn.h"
#include "PKTGAFormat.h"
#include "kxPictureLimit.h"

PKFPI_DEFINE_CREATE_INSTANCE(PKTGA)

namespace {

constexpr PKFPIFormat kFormat = {kPKFPICanImport | kPKFPICanExport, "Targa", "tga", PKFourCC("TPIC")};

// The whole file; the header checked.
std::vector<uint8_t> ReadFile(PKFPIObjectBase& owner, const PKFPIParam* p, pktga::Header& h) {
  PKFPIObjectBase::ArchiveScope scope(owner);
  owner.OpenArchive(scope.archive, p, 1);
  std::vector<uint8_t> bytes(scope.archive.GetLength());
  // An empty file skips the read and is then refused by ParseHeader, which needs at least 18
  // bytes.
  if (!bytes.empty()) scope.archive.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  scope.Close();
  if (!pktga::ParseHeader(bytes.data(), bytes.size(), h)) kxThrowError(kPKFPIFormatNotSupported);
  // Decoded whole, at the file's bits a pixel: the announced size decides first.
  kxCheckPictureSize(h.width, h.height, h.bitsPerPixel);
  return bytes;
}

}  // namespace

PKTGA::PKTGA() : PKFPIObjectBase(kFormat) {}

int32_t PKTGA::ImportGetInfo(PKFPIParam* p) {
  return Guard([&] {
    pktga::Header h;
    // Only the header is used here; damaged run-length packets come to light in ImportRead, which
    // decodes them.
    ReadFile(*this, p, h);
    p->width = h.width;
    p->height = h.height;
    p->depth = h.bitsPerPixel;
    p->fileResolution = -1;
    p->layerCount = 1;
    return 0;
  });
}

int32_t PKTGA::ImportRead(PKFPIParam* p) {
  return Guard([&] {
    pktga::Header h;
    const std::vector<uint8_t> bytes = ReadFile(*this, p, h);
    std::vector<uint8_t> pixels;
    if (!pktga::Decode(h, bytes.data() + h.dataOffset, bytes.size() - h.dataOffset, pixels))
      kxThrowError(kPKFPIFormatNotSupported);

    PKFPIPixelAccess image(p, 1);
    // Only the part common to file and image is copied. Source rows keep the file's stride: at 24
    // bits and 100 pixels wide, row 2 starts at byte 600 even if the image takes 80 pixels.
    const int width = image->GetWidth() < h.width ? image->GetWidth() : h.width;
    const int height = image->GetHeight() < h.height ? image->GetHeight() : h.height;
    // The decoded rows are the pixel formats' bytes already (blue, green, red, alpha); grey
    // becomes ink density.
    const size_t bpp = h.bitsPerPixel / 8;
    const int32_t format = bpp == 1 ? kPKPixels8Bit : bpp == 3 ? kPKPixels24Bit : kPKPixels32Bit;
    if (bpp == 1)
      for (uint8_t& v : pixels) v = static_cast<uint8_t>(255 - v);
    for (int y = 0; y < height; ++y)
      image->WritePixels(0, y, width, format, pixels.data() + static_cast<size_t>(y) * h.width * bpp);
    return 0;
  });
}

int32_t PKTGA::ExportWrite(PKFPIParam* p) {
  return Guard([&] {
    PKFPIPixelAccess image(p, 0);
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    // The header holds each side in 16 bits, so larger images are refused before the target is
    // opened.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) kxThrowError(kPKFPIFormatNotSupported);
    const bool alpha = image->GetDepth() == 32;
    const int bpp = alpha ? 4 : 3;

    ArchiveScope scope(*this);
    KxArchiveFile& ar = scope.archive;
    OpenArchive(ar, p, 0);
    // Run-length true colour, rows bottom-up; a 32-bit file says its 8 alpha bits.
    uint8_t header[pktga::kHeaderBytes] = {0, 0, 10};
    // Low byte first: width 300 is stored as 44, 1.
    header[12] = static_cast<uint8_t>(width);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = static_cast<uint8_t>(bpp * 8);
    header[17] = alpha ? 8 : 0;
    ar.Write(header, sizeof header);

    std::vector<uint8_t> row(static_cast<size_t>(width) * bpp);
    std::vector<uint8_t> packed;
    // Worst case: every pixel in its own packet, one count byte and four colour bytes.
    packed.reserve(static_cast<size_t>(width) * 5);
    for (int r = 0; r < height; ++r) {
      image->ReadPixels(0, height - 1 - r, width, alpha ? kPKPixels32Bit : kPKPixels24Bit, row.data());
      packed.clear();
      pktga::EncodeRow(row.data(), width, bpp, packed);
      ar.Write(packed.data(), static_cast<uint32_t>(packed.size()));
    }
    // Eight zero bytes, 17 characters and the literal's terminator make the 26 bytes; the final
    // zero belongs to the footer.
    static const char kFooter[pktga::kFooterBytes] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
    ar.Write(kFooter, sizeof kFooter);
    scope.Close();
    return 0;
  });
}
